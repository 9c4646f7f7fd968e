<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>AddAsDialog</name>
    <message>
        <source>Add as</source>
        <translation>Hinzufügen als</translation>
    </message>
    <message>
        <source>BASIC (listing or program)</source>
        <translation>BASIC (Listing oder Programm)</translation>
    </message>
    <message>
        <source>SCREEN$ from a PNG picture</source>
        <translation>SCREEN$ aus einem PNG-Bild</translation>
    </message>
    <message>
        <source>SCREEN$ (SAM form)</source>
        <translation>SCREEN$ (SAM-Form)</translation>
    </message>
    <message>
        <source>Numeric array</source>
        <translation>Zahlenfeld</translation>
    </message>
    <message>
        <source>String array</source>
        <translation>Zeichenkettenfeld</translation>
    </message>
    <message>
        <source>&amp;Fit a picture of any size</source>
        <translation>Bild beliebiger Größe an&amp;passen</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>Ordered</source>
        <translation>Geordnet</translation>
    </message>
    <message>
        <source>R&amp;un after booting (AUTO name)</source>
        <translation>Nach dem Booten &amp;starten (AUTO-Name)</translation>
    </message>
    <message>
        <source>&amp;Protected</source>
        <translation>&amp;Geschützt</translation>
    </message>
    <message>
        <source>&amp;Hidden</source>
        <translation>&amp;Versteckt</translation>
    </message>
    <message>
        <source>&amp;Type:</source>
        <translation>&amp;Typ:</translation>
    </message>
    <message>
        <source>&amp;Name:</source>
        <translation>&amp;Name:</translation>
    </message>
    <message>
        <source>&amp;Load address:</source>
        <translation>&amp;Ladeadresse:</translation>
    </message>
    <message>
        <source>&amp;Execution address:</source>
        <translation>&amp;Startadresse:</translation>
    </message>
    <message>
        <source>&amp;Auto-run line:</source>
        <translation>&amp;Autostartzeile:</translation>
    </message>
    <message>
        <source>Screen &amp;mode:</source>
        <translation>Bildschirm&amp;modus:</translation>
    </message>
    <message>
        <source>&amp;Dither:</source>
        <translation>&amp;Rasterung:</translation>
    </message>
    <message>
        <source>What kind of SAM file the PC file becomes</source>
        <translation>Welche Art SAM-Datei aus der PC-Datei wird</translation>
    </message>
    <message>
        <source>The SAM file&apos;s name, up to 10 characters; empty takes the PC file&apos;s name</source>
        <translation>Der Name der SAM-Datei, bis zu 10 Zeichen; leer übernimmt den Namen der PC-Datei</translation>
    </message>
    <message>
        <source>Scales a picture of another size to the screen</source>
        <translation>Passt ein Bild anderer Größe an den Bildschirm an</translation>
    </message>
    <message>
        <source>Dither</source>
        <translation>Rasterung</translation>
    </message>
    <message>
        <source>How the colours the screen lacks are mixed from those it has</source>
        <translation>Wie die Farben, die dem Bildschirm fehlen, aus seinen gemischt werden</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>The picture as the SAM screen will show it</source>
        <translation>Das Bild, wie der SAM-Bildschirm es zeigen wird</translation>
    </message>
    <message>
        <source>Names the file so that the DOS runs it after booting</source>
        <translation>Benennt die Datei so, dass das DOS sie nach dem Booten startet</translation>
    </message>
</context>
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
    <message>
        <source>Booting</source>
        <translation>Booten</translation>
    </message>
</context>
<context>
    <name>DocumentCommands</name>
    <message>
        <source>Save diskimage as ...</source>
        <translation>Disk-Image speichern unter ...</translation>
    </message>
    <message>
        <source>Open diskimage</source>
        <translation>Disk-Image öffnen</translation>
    </message>
    <message>
        <source>Disk images (%1)</source>
        <translation>Disk-Images (%1)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <source>%1 is a CPC emulator&apos;s disk file (%2), which this program reads but does not write.<byte value="xd"/>
Replace it with a plain %3 image of %4 ?<byte value="xd"/>
No saves it under another name.</source>
        <translation>%1 ist eine Diskettendatei eines CPC-Emulators (%2), die dieses Programm liest, aber nicht schreibt.<byte value="xd"/>
Durch ein einfaches %3-Image von %4 ersetzen ?<byte value="xd"/>
Nein speichert unter einem anderen Namen.</translation>
    </message>
    <message>
        <source>Revert to the saved %1 ?<byte value="xd"/>
Every change since it was saved is lost.</source>
        <translation>Zum gespeicherten %1 zurückkehren ?<byte value="xd"/>
Alle Änderungen seit dem Speichern gehen verloren.</translation>
    </message>
</context>
<context>
    <name>FileCommands</name>
    <message>
        <source>Change disk name</source>
        <translation>Disknamen ändern</translation>
    </message>
    <message>
        <source>Add file</source>
        <translation>Datei hinzufügen</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Delete the protected file %1 from diskimage ?</source>
        <translation>Die geschützte Datei %1 aus dem Disk-Image löschen ?</translation>
    </message>
    <message>
        <source>Delete %1 from diskimage ?</source>
        <translation>%1 aus dem Disk-Image löschen ?</translation>
    </message>
    <message>
        <source>Delete these %1 files from diskimage ?</source>
        <translation>Diese %1 Dateien aus dem Disk-Image löschen ?</translation>
    </message>
    <message>
        <source>%1 is protected.</source>
        <translation>%1 ist geschützt.</translation>
    </message>
    <message>
        <source>%1 of them are protected: %2</source>
        <translation>%1 davon sind geschützt: %2</translation>
    </message>
    <message>
        <source>Rename file</source>
        <translation>Datei umbenennen</translation>
    </message>
    <message>
        <source>Extract %1 files into folder</source>
        <translation>%1 Dateien in einen Ordner extrahieren</translation>
    </message>
    <message>
        <source>A SAM-DOS disk has no name: naming it &quot;%1&quot; makes it a MasterDOS disk.<byte value="xd"/>
Its files stay as they are. Make it MasterDOS ?</source>
        <translation>Eine SAM-DOS-Disk hat keinen Namen: der Name &quot;%1&quot; macht sie zu einer MasterDOS-Disk.<byte value="xd"/>
Ihre Dateien bleiben, wie sie sind. Zu MasterDOS machen ?</translation>
    </message>
    <message>
        <source>File %1 (%2) is damaged: %3.</source>
        <translation>Datei %1 (%2) ist beschädigt: %3.</translation>
    </message>
    <message>
        <source>It was written anyway, with zeros where the chain ends.</source>
        <translation>Sie wurde trotzdem geschrieben, mit Nullen, wo die Kette endet.</translation>
    </message>
    <message>
        <source>Damaged files were written anyway, with zeros where the chain ends.</source>
        <translation>Beschädigte Dateien wurden trotzdem geschrieben, mit Nullen, wo die Kette endet.</translation>
    </message>
    <message>
        <source>%1 exists already in %2.<byte value="xd"/>
Replace it, keep both (the new one as %3), or skip this file ?</source>
        <translation>%1 gibt es schon in %2.<byte value="xd"/>
Ersetzen, beide behalten (die neue als %3), oder diese Datei überspringen ?</translation>
    </message>
    <message>
        <source>There is a file named &quot;%1&quot; already (file %2), and no free name beside it.<byte value="xd"/>
Replace it, or skip this file ?</source>
        <translation>Es gibt schon eine Datei namens &quot;%1&quot; (Datei %2), und keinen freien Namen daneben.<byte value="xd"/>
Ersetzen, oder diese Datei überspringen ?</translation>
    </message>
    <message>
        <source>There is a file named &quot;%1&quot; already (file %2).<byte value="xd"/>
Replace it, keep both (the new one named &quot;%3&quot;), or skip this file ?</source>
        <translation>Es gibt schon eine Datei namens &quot;%1&quot; (Datei %2).<byte value="xd"/>
Ersetzen, beide behalten (die neue namens &quot;%3&quot;), oder diese Datei überspringen ?</translation>
    </message>
</context>
<context>
    <name>FloppyCommands</name>
    <message>
        <source>Saving SAM disk ...</source>
        <translation>SAM-Diskette wird gespeichert ...</translation>
    </message>
    <message>
        <source>Loading SAM disk ...</source>
        <translation>SAM-Diskette wird geladen ...</translation>
    </message>
    <message>
        <source>Overwrite the whole disk in %1?</source>
        <translation>Die ganze Diskette in %1 überschreiben?</translation>
    </message>
</context>
<context>
    <name>ImageHistory</name>
    <message>
        <source>%1 files</source>
        <translation>%1 Dateien</translation>
    </message>
</context>
<context>
    <name>PropertiesDialog</name>
    <message>
        <source>Properties</source>
        <translation>Eigenschaften</translation>
    </message>
    <message>
        <source>Numeric array</source>
        <translation>Zahlenfeld</translation>
    </message>
    <message>
        <source>String array</source>
        <translation>Zeichenkettenfeld</translation>
    </message>
    <message>
        <source>&amp;Protected</source>
        <translation>&amp;Geschützt</translation>
    </message>
    <message>
        <source>&amp;Hidden</source>
        <translation>&amp;Versteckt</translation>
    </message>
    <message>
        <source>&amp;Name:</source>
        <translation>&amp;Name:</translation>
    </message>
    <message>
        <source>&amp;Type:</source>
        <translation>&amp;Typ:</translation>
    </message>
    <message>
        <source>&amp;Load address:</source>
        <translation>&amp;Ladeadresse:</translation>
    </message>
    <message>
        <source>&amp;Execution address:</source>
        <translation>&amp;Startadresse:</translation>
    </message>
    <message>
        <source>&amp;Auto-run line:</source>
        <translation>&amp;Autostartzeile:</translation>
    </message>
    <message>
        <source>Screen &amp;mode:</source>
        <translation>Bildschirm&amp;modus:</translation>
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
        <translation>Nr.</translation>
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
    <message>
        <source>%1 format</source>
        <translation>%1-Format</translation>
    </message>
    <message>
        <source>Disk has no name</source>
        <translation>Disk ohne Namen</translation>
    </message>
    <message>
        <source>Disk name: %1</source>
        <translation>Diskname: %1</translation>
    </message>
    <message>
        <source>%1 Files</source>
        <translation>%1 Dateien</translation>
    </message>
    <message>
        <source>%1 Corrupted files</source>
        <translation>%1 beschädigt</translation>
    </message>
    <message>
        <source>%1 K free</source>
        <translation>%1 K frei</translation>
    </message>
    <message>
        <source>This does not look like a SAM disk: %1 of %2 files are damaged</source>
        <translation>Das sieht nicht nach einer SAM-Disk aus: %1 von %2 Dateien sind beschädigt</translation>
    </message>
    <message>
        <source>The selected file as View File shows it</source>
        <translation>Die ausgewählte Datei, wie „Datei ansehen“ sie zeigt</translation>
    </message>
    <message>
        <source>How to open a disk image, and the images opened lately</source>
        <translation>Wie man ein Disk-Image öffnet, und die zuletzt geöffneten</translation>
    </message>
    <message>
        <source>1 selected, %1K</source>
        <translation>1 ausgewählt, %1K</translation>
    </message>
    <message>
        <source>%1 selected, %2K</source>
        <translation>%1 ausgewählt, %2K</translation>
    </message>
    <message>
        <source>%1 selected</source>
        <translation>%1 ausgewählt</translation>
    </message>
</context>
<context>
    <name>TOKBottomDlg</name>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Associations</source>
        <translation>Verknüpfungen</translation>
    </message>
    <message>
        <source>Open .dsk disk images with this program</source>
        <translation>.dsk-Disk-Images mit diesem Programm öffnen</translation>
    </message>
    <message>
        <source>Open .sad disk images with this program</source>
        <translation>.sad-Disk-Images mit diesem Programm öffnen</translation>
    </message>
    <message>
        <source>Icon of the disk image files</source>
        <translation>Symbol der Disk-Image-Dateien</translation>
    </message>
    <message>
        <source>Choose the icon</source>
        <translation>Symbol wählen</translation>
    </message>
    <message>
        <source>The up and down arrow keys choose the icon the disk image files show</source>
        <translation>Die Pfeiltasten hoch und runter wählen das Symbol der Disk-Image-Dateien</translation>
    </message>
    <message>
        <source>Previous icon</source>
        <translation>Voriges Symbol</translation>
    </message>
    <message>
        <source>Next icon</source>
        <translation>Nächstes Symbol</translation>
    </message>
    <message>
        <source>Accessibility</source>
        <translation>Erreichbarkeit</translation>
    </message>
    <message>
        <source>Add to Desktop</source>
        <translation>Auf den Desktop</translation>
    </message>
    <message>
        <source>Add to Quick launch bar</source>
        <translation>In die Schnellstartleiste</translation>
    </message>
    <message>
        <source>Add to Start menu</source>
        <translation>Ins Startmenü</translation>
    </message>
    <message>
        <source>Add to Send to folder</source>
        <translation>In den Ordner „Senden an“</translation>
    </message>
    <message>
        <source>Create Program group</source>
        <translation>Programmgruppe anlegen</translation>
    </message>
    <message>
        <source>Add to the desktop</source>
        <translation>Auf die Arbeitsfläche</translation>
    </message>
    <message>
        <source>Add to the applications menu</source>
        <translation>Ins Anwendungsmenü</translation>
    </message>
    <message>
        <source>Create a menu folder</source>
        <translation>Menüordner anlegen</translation>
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
<context>
    <name>TypedCommands</name>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>The SAM file&apos;s name, up to 10 characters</source>
        <translation>Der Name der SAM-Datei, bis zu 10 Zeichen</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Typ</translation>
    </message>
    <message>
        <source>The kind of SAM file</source>
        <translation>Die Art der SAM-Datei</translation>
    </message>
    <message>
        <source>Load address</source>
        <translation>Ladeadresse</translation>
    </message>
    <message>
        <source>Where the CODE loads in memory: decimal, or hexadecimal after 0x or &amp;</source>
        <translation>Wohin der CODE in den Speicher geladen wird: dezimal, oder hexadezimal nach 0x oder &amp;</translation>
    </message>
    <message>
        <source>Execution address</source>
        <translation>Startadresse</translation>
    </message>
    <message>
        <source>Where the CODE starts when it is run; empty for none</source>
        <translation>Wo der CODE beim Start beginnt; leer für keine</translation>
    </message>
    <message>
        <source>Auto-run line</source>
        <translation>Autostartzeile</translation>
    </message>
    <message>
        <source>The line the BASIC program runs from when loaded; empty for none</source>
        <translation>Die Zeile, ab der das BASIC-Programm nach dem Laden läuft; leer für keine</translation>
    </message>
    <message>
        <source>Screen mode</source>
        <translation>Bildschirmmodus</translation>
    </message>
    <message>
        <source>The screen mode of the SCREEN$, 1 to 4</source>
        <translation>Der Bildschirmmodus des SCREEN$, 1 bis 4</translation>
    </message>
    <message>
        <source>The SAM will not erase or overwrite a protected file</source>
        <translation>Der SAM löscht oder überschreibt eine geschützte Datei nicht</translation>
    </message>
    <message>
        <source>A hidden file is left out of the SAM&apos;s directory listing</source>
        <translation>Eine versteckte Datei fehlt im Verzeichnis des SAM</translation>
    </message>
    <message>
        <source>none</source>
        <translation>keine</translation>
    </message>
    <message>
        <source>%1 must be a number (decimal, or hexadecimal after 0x or &amp;), or empty for none.</source>
        <translation>%1 muss eine Zahl sein (dezimal, oder hexadezimal nach 0x oder &amp;), oder leer für keine.</translation>
    </message>
    <message>
        <source>Refusal</source>
        <translation>Ablehnung</translation>
    </message>
    <message>
        <source>Why the request was refused</source>
        <translation>Warum die Anfrage abgelehnt wurde</translation>
    </message>
    <message>
        <source>The load address</source>
        <translation>Die Ladeadresse</translation>
    </message>
    <message>
        <source>The execution address</source>
        <translation>Die Startadresse</translation>
    </message>
    <message>
        <source>The auto-run line</source>
        <translation>Die Autostartzeile</translation>
    </message>
    <message>
        <source>Add as</source>
        <translation>Hinzufügen als</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Make bootable: choose the DOS file</source>
        <translation>Startfähig machen: die DOS-Datei wählen</translation>
    </message>
    <message>
        <source>Make bootable</source>
        <translation>Startfähig machen</translation>
    </message>
</context>
<context>
    <name>UserDialogs</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Ja</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;Nein</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>Ö&amp;ffnen</translation>
    </message>
    <message>
        <source>&amp;Add</source>
        <translation>&amp;Hinzufügen</translation>
    </message>
    <message>
        <source>&amp;Replace</source>
        <translation>&amp;Ersetzen</translation>
    </message>
    <message>
        <source>&amp;Keep both</source>
        <translation>&amp;Beide behalten</translation>
    </message>
    <message>
        <source>&amp;Skip</source>
        <translation>Ü&amp;berspringen</translation>
    </message>
    <message>
        <source>Apply to &amp;all</source>
        <translation>Auf &amp;alle anwenden</translation>
    </message>
</context>
<context>
    <name>ViewerWindow</name>
    <message>
        <source>Find text</source>
        <translation>Text suchen</translation>
    </message>
    <message>
        <source>Find text, or bytes in hex (C9 3E 01)</source>
        <translation>Text suchen, oder Bytes in Hex (C9 3E 01)</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Not found</source>
        <translation>Nicht gefunden</translation>
    </message>
    <message>
        <source>Problem</source>
        <translation>Problem</translation>
    </message>
    <message>
        <source>Why the file cannot be shown whole, or as what it is</source>
        <translation>Warum die Datei nicht ganz oder nicht als das gezeigt werden kann, was sie ist</translation>
    </message>
    <message>
        <source>This file is damaged: %1.</source>
        <translation>Diese Datei ist beschädigt: %1.</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Save as text...</source>
        <translation>Als Text speichern...</translation>
    </message>
    <message>
        <source>The file is empty.</source>
        <translation>Die Datei ist leer.</translation>
    </message>
    <message>
        <source>Screen picture</source>
        <translation>Bildschirmbild</translation>
    </message>
    <message>
        <source>The SAM screen as the file holds it</source>
        <translation>Der SAM-Bildschirm, wie die Datei ihn enthält</translation>
    </message>
    <message>
        <source>ZX Spectrum screen</source>
        <translation>ZX-Spectrum-Bildschirm</translation>
    </message>
    <message>
        <source>Mode %1 screen</source>
        <translation>Bildschirm in Modus %1</translation>
    </message>
    <message>
        <source>%1, %2 × %3 pixels</source>
        <translation>%1, %2 × %3 Pixel</translation>
    </message>
    <message>
        <source>Save picture as PNG...</source>
        <translation>Bild als PNG speichern...</translation>
    </message>
    <message>
        <source>File contents</source>
        <translation>Dateiinhalt</translation>
    </message>
    <message>
        <source>The BASIC listing of the file, or its bytes in hex</source>
        <translation>Das BASIC-Listing der Datei, oder ihre Bytes in Hex</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Save picture as PNG</source>
        <translation>Bild als PNG speichern</translation>
    </message>
    <message>
        <source>PNG picture (*.png)</source>
        <translation>PNG-Bild (*.png)</translation>
    </message>
    <message>
        <source>Save as text</source>
        <translation>Als Text speichern</translation>
    </message>
    <message>
        <source>Text file (*.txt)</source>
        <translation>Textdatei (*.txt)</translation>
    </message>
</context>
<context>
    <name>WindowBoxes</name>
    <message>
        <source>Confirm</source>
        <translation>Bestätigen</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Not enough memory to finish the command.</source>
        <translation>Nicht genug Speicher, um den Befehl abzuschließen.</translation>
    </message>
    <message>
        <source>The command failed: %1</source>
        <translation>Der Befehl ist fehlgeschlagen: %1</translation>
    </message>
</context>
<context>
    <name>boxes</name>
    <message>
        <source><byte value="xd"/>Invalid diskimage</source>
        <translation><byte value="xd"/>Ungültiges Disk-Image</translation>
    </message>
    <message>
        <source>Save changes to diskimage ?</source>
        <translation>Änderungen am Disk-Image speichern ?</translation>
    </message>
    <message>
        <source>Save changes to diskimage %1 ?</source>
        <translation>Änderungen am Disk-Image %1 speichern ?</translation>
    </message>
    <message>
        <source> has been changed on disk since it was opened.<byte value="xd"/>
Replace it with this diskimage ?</source>
        <translation> wurde seit dem Öffnen auf der Festplatte geändert.<byte value="xd"/>
Durch dieses Disk-Image ersetzen ?</translation>
    </message>
    <message>
        <source>Delete this file from diskimage ?</source>
        <translation>Diese Datei aus dem Disk-Image löschen ?</translation>
    </message>
    <message>
        <source><byte value="xd"/>
Disk Loading Error</source>
        <translation><byte value="xd"/>
Fehler beim Laden der Diskette</translation>
    </message>
    <message>
        <source><byte value="xd"/>
Disk write Error</source>
        <translation><byte value="xd"/>
Fehler beim Schreiben der Diskette</translation>
    </message>
</context>
</TS>
