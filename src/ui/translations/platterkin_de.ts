<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>CheckWindow</name>
    <message>
        <source>Check disk - %1</source>
        <translation>Disk prüfen - %1</translation>
    </message>
    <message>
        <source>No damage found.</source>
        <translation>Keine Schäden gefunden.</translation>
    </message>
    <message>
        <source>1 problem found:</source>
        <translation>1 Problem gefunden:</translation>
    </message>
    <message>
        <source>%1 problems found:</source>
        <translation>%1 Probleme gefunden:</translation>
    </message>
    <message>
        <source>Findings</source>
        <translation>Befunde</translation>
    </message>
    <message>
        <source>One line for each damaged file or sector found on the disk</source>
        <translation>Eine Zeile für jede beschädigte Datei und jeden beschädigten Sektor der Disk</translation>
    </message>
    <message>
        <source>Summary</source>
        <translation>Zusammenfassung</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
</context>
<context>
    <name>TAboutBox</name>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>&amp;Load from %1</source>
        <translation>&amp;Laden von %1</translation>
    </message>
    <message>
        <source>&amp;Save to %1</source>
        <translation>&amp;Speichern auf %1</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Open diskimage</source>
        <translation>Disk-Image ö&amp;ffnen</translation>
    </message>
    <message>
        <source>Open &amp;in new window...</source>
        <translation>&amp;In neuem Fenster öffnen...</translation>
    </message>
    <message>
        <source>Recent &amp;files</source>
        <translation>&amp;Zuletzt geöffnet</translation>
    </message>
    <message>
        <source>&amp;Save diskimage</source>
        <translation>Disk-Image &amp;speichern</translation>
    </message>
    <message>
        <source>Save diskimage &amp;as ...</source>
        <translation>Disk-Image speichern unte&amp;r ...</translation>
    </message>
    <message>
        <source>Rever&amp;t</source>
        <translation>Zurückse&amp;tzen</translation>
    </message>
    <message>
        <source>&amp;New diskimage</source>
        <translation>&amp;Neues Disk-Image</translation>
    </message>
    <message>
        <source>Ne&amp;w window</source>
        <translation>Neues Fenst&amp;er</translation>
    </message>
    <message>
        <source>&amp;Change diskname</source>
        <translation>&amp;Diskname ändern</translation>
    </message>
    <message>
        <source>&amp;Extract File</source>
        <translation>Datei e&amp;xtrahieren</translation>
    </message>
    <message>
        <source>&amp;View File</source>
        <translation>Datei &amp;ansehen</translation>
    </message>
    <message>
        <source>&amp;Add File</source>
        <translation>Datei &amp;hinzufügen</translation>
    </message>
    <message>
        <source>&amp;Rename File</source>
        <translation>Datei &amp;umbenennen</translation>
    </message>
    <message>
        <source>&amp;Delete File</source>
        <translation>Datei &amp;löschen</translation>
    </message>
    <message>
        <source>Add a&amp;s...</source>
        <translation>Hinzufügen al&amp;s...</translation>
    </message>
    <message>
        <source>&amp;Properties...</source>
        <translation>&amp;Eigenschaften...</translation>
    </message>
    <message>
        <source>Make &amp;bootable...</source>
        <translation>Start&amp;fähig machen...</translation>
    </message>
    <message>
        <source>&amp;Keep SAM header on extract</source>
        <translation>SAM-&amp;Kopf beim Extrahieren behalten</translation>
    </message>
    <message>
        <source>C&amp;heck disk</source>
        <translation>Disk &amp;prüfen</translation>
    </message>
    <message>
        <source>C&amp;lose</source>
        <translation>S&amp;chließen</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Wiederholen</translation>
    </message>
    <message>
        <source>Select &amp;All</source>
        <translation>&amp;Alles auswählen</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>&amp;Preview pane</source>
        <translation>&amp;Vorschau</translation>
    </message>
    <message>
        <source>&amp;SAM disk</source>
        <translation>&amp;SAM-Diskette</translation>
    </message>
    <message>
        <source>&amp;Load</source>
        <translation>&amp;Laden</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>&amp;Format</source>
        <translation>&amp;Formatieren</translation>
    </message>
    <message>
        <source>&amp;Ask before overwriting a disk</source>
        <translation>Vor dem Überschreiben einer Diskette &amp;fragen</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>&amp;Optionen</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>Ü&amp;ber</translation>
    </message>
</context>
<context>
    <name>TOKBottomDlg1</name>
    <message>
        <source>New diskimage</source>
        <translation>Neues Disk-Image</translation>
    </message>
    <message>
        <source>Disk format</source>
        <translation>Diskformat</translation>
    </message>
    <message>
        <source>SAM-DOS format (no disk name)</source>
        <translation>SAM-DOS-Format (ohne Disknamen)</translation>
    </message>
    <message>
        <source>MasterDOS format (10 character disk name)</source>
        <translation>MasterDOS-Format (Diskname mit 10 Zeichen)</translation>
    </message>
    <message>
        <source>B-DOS format (16 character disk name)</source>
        <translation>B-DOS-Format (Diskname mit 16 Zeichen)</translation>
    </message>
    <message>
        <source>Disk name</source>
        <translation>Diskname</translation>
    </message>
    <message>
        <source>The new disk&apos;s name: up to 10 characters for MasterDOS, 16 for B-DOS</source>
        <translation>Der Name der neuen Disk: bis zu 10 Zeichen bei MasterDOS, 16 bei B-DOS</translation>
    </message>
    <message>
        <source>The directory format of the new disk</source>
        <translation>Das Verzeichnisformat der neuen Disk</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
</context>
<context>
    <name>TOKBottomDlg2</name>
    <message>
        <source>Change disk name</source>
        <translation>Disknamen ändern</translation>
    </message>
    <message>
        <source>Enter new name:</source>
        <translation>Neuer Name:</translation>
    </message>
    <message>
        <source>New name</source>
        <translation>Neuer Name</translation>
    </message>
    <message>
        <source>The name as the SAM shows it; the box takes as many characters as the name may have</source>
        <translation>Der Name, wie der SAM ihn zeigt; das Feld nimmt so viele Zeichen, wie der Name haben darf</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
</context>
</TS>
