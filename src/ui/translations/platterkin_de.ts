<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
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
</TS>
