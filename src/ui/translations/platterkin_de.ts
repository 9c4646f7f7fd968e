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
    <message>
        <source>File #</source>
        <translation>Datei-Nr.</translation>
    </message>
    <message>
        <source>Filename</source>
        <translation>Dateiname</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Typ</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>Date stamp</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Load address %1, length %2 bytes, %3</source>
        <translation>Ladeadresse %1, Länge %2 Bytes, %3</translation>
    </message>
    <message>
        <source>execution address %1</source>
        <translation>Startadresse %1</translation>
    </message>
    <message>
        <source>no execution address</source>
        <translation>keine Startadresse</translation>
    </message>
    <message>
        <source>ZX Spectrum code: start address %1, length %2 bytes</source>
        <translation>ZX-Spectrum-Code: Anfangsadresse %1, Länge %2 Bytes</translation>
    </message>
    <message>
        <source>Runs from line %1 when loaded</source>
        <translation>Startet beim Laden ab Zeile %1</translation>
    </message>
    <message>
        <source>Protected</source>
        <translation>Geschützt</translation>
    </message>
    <message>
        <source>Hidden</source>
        <translation>Versteckt</translation>
    </message>
    <message>
        <source>Hidden and protected</source>
        <translation>Versteckt und geschützt</translation>
    </message>
    <message>
        <source>Damaged: the file&apos;s sector chain is broken</source>
        <translation>Beschädigt: die Sektorkette der Datei ist unterbrochen</translation>
    </message>
    <message>
        <source>SAM BASIC program that runs when loaded</source>
        <translation>SAM-BASIC-Programm, das beim Laden startet</translation>
    </message>
    <message>
        <source>SAM CODE that runs when loaded</source>
        <translation>SAM-CODE, der beim Laden startet</translation>
    </message>
    <message>
        <source>SAM CODE that begins with the bootable code sequence</source>
        <translation>SAM-CODE, der mit der Bootsequenz beginnt</translation>
    </message>
    <message>
        <source>Directory format</source>
        <translation>Verzeichnisformat</translation>
    </message>
    <message>
        <source>Disk name</source>
        <translation>Diskname</translation>
    </message>
    <message>
        <source>Number of files</source>
        <translation>Anzahl der Dateien</translation>
    </message>
    <message>
        <source>Corrupted files</source>
        <translation>Beschädigte Dateien</translation>
    </message>
    <message>
        <source>Free space</source>
        <translation>Freier Platz</translation>
    </message>
    <message>
        <source>The directory format of the disk: SAM-DOS, MasterDOS or B-DOS</source>
        <translation>Das Verzeichnisformat der Disk: SAM-DOS, MasterDOS oder B-DOS</translation>
    </message>
    <message>
        <source>The name of the disk, for the formats that have one</source>
        <translation>Der Name der Disk, bei den Formaten, die einen haben</translation>
    </message>
    <message>
        <source>How many files the disk holds</source>
        <translation>Wie viele Dateien die Disk enthält</translation>
    </message>
    <message>
        <source>How many files are damaged</source>
        <translation>Wie viele Dateien beschädigt sind</translation>
    </message>
    <message>
        <source>How much room is left on the disk, in K</source>
        <translation>Wie viel Platz auf der Disk frei ist, in K</translation>
    </message>
    <message>
        <source>Disk warning</source>
        <translation>Warnung zur Disk</translation>
    </message>
    <message>
        <source>Why the image does not look like a SAM disk</source>
        <translation>Warum das Image nicht wie eine SAM-Disk aussieht</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>No file selected</source>
        <translation>Keine Datei ausgewählt</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <source>Change disk name</source>
        <translation>Disknamen ändern</translation>
    </message>
    <message>
        <source>Add as</source>
        <translation>Hinzufügen als</translation>
    </message>
    <message>
        <source>Properties of</source>
        <translation>Eigenschaften von</translation>
    </message>
    <message>
        <source>Files on the disk</source>
        <translation>Dateien auf der Disk</translation>
    </message>
    <message>
        <source>The disk&apos;s directory: a row for each file, with its number, name, size, type, details and date</source>
        <translation>Das Verzeichnis der Disk: eine Zeile je Datei, mit Nummer, Name, Größe, Typ, Details und Datum</translation>
    </message>
    <message>
        <source>Selected files</source>
        <translation>Ausgewählte Dateien</translation>
    </message>
    <message>
        <source>How many files are selected, and their length in bytes</source>
        <translation>Wie viele Dateien ausgewählt sind, und ihre Länge in Bytes</translation>
    </message>
    <message>
        <source>1 selected, %1 bytes</source>
        <translation>1 ausgewählt, %1 Bytes</translation>
    </message>
    <message>
        <source>%1 selected, %2 bytes</source>
        <translation>%1 ausgewählt, %2 Bytes</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>Free space: %1 of %2 K used</source>
        <translation>Freier Platz: %1 von %2 K belegt</translation>
    </message>
    <message>
        <source> - No diskimage loaded</source>
        <translation> - Kein Disk-Image geladen</translation>
    </message>
    <message>
        <source>%1: no such file</source>
        <translation>%1: Datei nicht gefunden</translation>
    </message>
    <message>
        <source>(none)</source>
        <translation>(keine)</translation>
    </message>
    <message>
        <source>&amp;Clear the list</source>
        <translation>Liste &amp;leeren</translation>
    </message>
    <message>
        <source>Drop a disk image here, or use File &gt; Open</source>
        <translation>Ein Disk-Image hier ablegen, oder Datei &gt; Öffnen wählen</translation>
    </message>
    <message>
        <source>Recent files:</source>
        <translation>Zuletzt geöffnet:</translation>
    </message>
    <message>
        <source>%1: a folder, not a diskimage file</source>
        <translation>%1: ein Ordner, keine Disk-Image-Datei</translation>
    </message>
    <message>
        <source>%1 is a diskimage.<byte value="xd"/>
Open it, or add it to this diskimage as a file ?</source>
        <translation>%1 ist ein Disk-Image.<byte value="xd"/>
Öffnen, oder als Datei zu diesem Disk-Image hinzufügen ?</translation>
    </message>
    <message>
        <source>Drop</source>
        <translation>Ablegen</translation>
    </message>
    <message>
        <source>Copy in</source>
        <translation>Hineinkopieren</translation>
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
