<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="de_DE">
<context>
    <name>LightTypes</name>
    <message>
        <source>Soundpunkt</source>
        <translation>Soundpoint</translation>
    </message>
    <message>
        <source>Glühbirne</source>
        <translation>Lamp</translation>
    </message>
    <message>
        <source>Neonlampe</source>
        <translation>Neon lamp</translation>
    </message>
    <message>
        <source>Hauslicht</source>
        <translation>House light</translation>
    </message>
    <message>
        <source>Blinklicht</source>
        <translation>Flashing light</translation>
    </message>
    <message>
        <source>Lichtkette</source>
        <translation>Light chain</translation>
    </message>
    <message>
        <source>Dimmer</source>
        <translation>dimmed light</translation>
    </message>
    <message>
        <source>Funktion</source>
        <translation>Function</translation>
    </message>
    <message>
        <source>Einsatz Licht</source>
        <translation>Operation light</translation>
    </message>
    <message>
        <source>Einsatz Blitzlicht</source>
        <translation>Operation flashlight</translation>
    </message>
    <message>
        <source>Blitzlicht</source>
        <translation>Flashlight</translation>
    </message>
    <message>
        <source>Baustelle</source>
        <translation>Building site</translation>
    </message>
    <message>
        <source>Schweisslicht</source>
        <translation>Welding light</translation>
    </message>
    <message>
        <source>Feuer</source>
        <translation>Fire</translation>
    </message>
    <message>
        <source>Gaslaterne</source>
        <translation>Gas street lamp</translation>
    </message>
    <message>
        <source>Gasdrucklampe</source>
        <translation>Compession street lamp</translation>
    </message>
    <message>
        <source>Scheinwerfer</source>
        <translation>Flood light</translation>
    </message>
    <message>
        <source>Zufall</source>
        <translation>Random</translation>
    </message>
    <message>
        <source>Kirmes 1</source>
        <translation>Funfair 1</translation>
    </message>
    <message>
        <source>Kirmes 2</source>
        <translation>Funfair 2</translation>
    </message>
    <message>
        <source>Kirmes 3</source>
        <translation>Funfair 3</translation>
    </message>
    <message>
        <source>Kirmes 4</source>
        <translation>Funfair 4</translation>
    </message>
    <message>
        <source>Kirmes 5</source>
        <translation>Funfair 5</translation>
    </message>
    <message>
        <source>Kirmes 6</source>
        <translation>Funfair 6</translation>
    </message>
    <message>
        <source>Kirmes 7</source>
        <translation>Funfair 7</translation>
    </message>
    <message>
        <source>Kirmes 8</source>
        <translation>Funfair 8</translation>
    </message>
    <message>
        <source>Kirmes 9</source>
        <translation>Funfair 9</translation>
    </message>
    <message>
        <source>Kirmes 10</source>
        <translation>FunFair 10</translation>
    </message>
    <message>
        <source>Kirmes Gruppe 1</source>
        <translation>Funfair Group 1</translation>
    </message>
    <message>
        <source>Kirmes Gruppe 2</source>
        <translation>Funfair Group 2</translation>
    </message>
    <message>
        <source>Kirmes Gruppe 3</source>
        <translation>Funfair Group 3</translation>
    </message>
    <message>
        <source>Kirmes Gruppe 4</source>
        <translation>Funfair Group 4</translation>
    </message>
    <message>
        <source>Kirmes Gruppe Zufall</source>
        <translation>Funfair Random Group</translation>
    </message>
    <message>
        <source>Ampel Schlaf</source>
        <translation>Traffic light sleep</translation>
    </message>
    <message>
        <source>Ampel Kreuzung</source>
        <translation>Traffic light cross</translation>
    </message>
    <message>
        <source>Stellwerk</source>
        <translation>Signal post</translation>
    </message>
    <message>
        <source>Fernseher</source>
        <translation>Television</translation>
    </message>
    <message>
        <source>Baustellenanhänger</source>
        <translation>Construction car</translation>
    </message>
    <message>
        <source>Funkturm</source>
        <translation>Radio tower</translation>
    </message>
    <message>
        <source>Schornstein</source>
        <translation>Chimney</translation>
    </message>
    <message>
        <source>Ampel einfach</source>
        <translation>Traffic light simple</translation>
    </message>
    <message>
        <source>Autoblinker</source>
        <translation>Car flashing light</translation>
    </message>
    <message>
        <source>Bahnübergang</source>
        <translation>Railroad crossing</translation>
    </message>
    <message>
        <source>Gewitterblitz</source>
        <translation>Thunderstorm</translation>
    </message>
    <message>
        <source>Feuerwerk1</source>
        <translation>Fireworks 1</translation>
    </message>
    <message>
        <source>Feuerwerk2</source>
        <translation>Fireworks 2</translation>
    </message>
    <message>
        <source>Feuerwerk3</source>
        <translation>Fireworks 3</translation>
    </message>
    <message>
        <source>Telefonzelle</source>
        <translation>Telephone box</translation>
    </message>
    <message>
        <source>Zigarre</source>
        <translation>Cigar</translation>
    </message>
    <message>
        <source>Haus Zimmer</source>
        <translation>House room</translation>
    </message>
    <message>
        <source>Haus Flur</source>
        <translation>House hall</translation>
    </message>
    <message>
        <source>Reklame 1</source>
        <translation>Neon Sign 1</translation>
    </message>
    <message>
        <source>Reklame 2</source>
        <translation>Neon Sign 2</translation>
    </message>
    <message>
        <source>Reklame 3</source>
        <translation>Neon Sign 3</translation>
    </message>
    <message>
        <source>Reklame 4</source>
        <translation>Neon Sign 4</translation>
    </message>
    <message>
        <source>Reklame 5</source>
        <translation>Neon Sign 5</translation>
    </message>
    <message>
        <source>Reklame 6</source>
        <translation>Neon Sign 6</translation>
    </message>
    <message>
        <source>Reklame 7</source>
        <translation>Neon Sign 7</translation>
    </message>
    <message>
        <source>Reklame 8</source>
        <translation>Neon Sign 8</translation>
    </message>
    <message>
        <source>Reklame Gruppe 1</source>
        <translation>Neon Sign Group 1</translation>
    </message>
    <message>
        <source>Reklame Gruppe 2</source>
        <translation>Neon Sign Group 2</translation>
    </message>
    <message>
        <source>Reklame Gruppe 3</source>
        <translation>Neon Sign Group 3</translation>
    </message>
    <message>
        <source>Reklame Gruppe 4</source>
        <translation>Neon Sign Group 4</translation>
    </message>
    <message>
        <source>Reklame Gruppe 5</source>
        <translation>Neon Sign Group 5</translation>
    </message>
    <message>
        <source>Reklame Gruppe 6</source>
        <translation>Neon Sign Group 6</translation>
    </message>
    <message>
        <source>Reklame Gruppe 7</source>
        <translation>Neon Sign Group 7</translation>
    </message>
    <message>
        <source>Reklame Zufall</source>
        <translation>Neon Sign Random</translation>
    </message>
    <message>
        <source>Relais Bipolar</source>
        <translation>Relais bipol.</translation>
    </message>
    <message>
        <source>Kurzimpuls</source>
        <translation>Short pulse</translation>
    </message>
    <message>
        <source>Solarium</source>
        <translation>Solarium</translation>
    </message>
    <message>
        <source>Erotikzimmer</source>
        <translation>Red-light room</translation>
    </message>
    <message>
        <source>Prinzessin Lillifee</source>
        <translation>Prinzessin Lillifee</translation>
    </message>
    <message>
        <source>Ampel Baustelle</source>
        <translation>Traffic light building site</translation>
    </message>
    <message>
        <source>Einsatz Frontblitzer</source>
        <translation>Operation front flasher</translation>
    </message>
    <message>
        <source>Fahrrad</source>
        <translation>Bicycle</translation>
    </message>
    <message>
        <source>Einsatz 4x Rundum</source>
        <translation>Operation 4x beacon</translation>
    </message>
    <message>
        <source>Strasse 3x Neon</source>
        <translation>Street 3x neon</translation>
    </message>
    <message>
        <source>Strasse 3x Gas</source>
        <translation>Street 3x gas</translation>
    </message>
    <message>
        <source>Einsatz Frontblitzer 2</source>
        <translation>Operation front flasher 2</translation>
    </message>
    <message>
        <source>Zubehördecoder</source>
        <translation>Accessory decoder</translation>
    </message>
    <message>
        <source>Lokdecoder</source>
        <translation>Locomotive decoder</translation>
    </message>
    <message>
        <source>NMRA Licht</source>
        <translation>NMRA light</translation>
    </message>
</context>
<context>
    <name>MainTexts</name>
    <message>
        <source>Morgen</source>
        <translation>Morning</translation>
    </message>
    <message>
        <source>Tag</source>
        <translation>Day</translation>
    </message>
    <message>
        <source>Abend</source>
        <translation>Evening</translation>
    </message>
    <message>
        <source>Nacht</source>
        <translation>Night</translation>
    </message>
    <message>
        <source>Systemzeit</source>
        <translation>System time</translation>
    </message>
    <message>
        <source>Grollen</source>
        <translation>Rumbling</translation>
    </message>
    <message>
        <source>Regen</source>
        <translation>Rain</translation>
    </message>
    <message>
        <source>Gewitter</source>
        <translation>Thunderstorm</translation>
    </message>
    <message>
        <source>Nahes Gewitter</source>
        <translation>Nearby thunderstorm</translation>
    </message>
    <message>
        <source>Wolken</source>
        <translation>Clouds</translation>
    </message>
    <message>
        <source>Nahblitz</source>
        <translation>Nearby lightning</translation>
    </message>
    <message>
        <source>Start leider nicht möglich, weil Ausgänge mehrfach konfiguriert. Die zu ändernden Lichtpunkte sind rot markiert !</source>
        <translation>Cannot start: some outputs are configured more than once. The light points to change are marked red!</translation>
    </message>
    <message>
        <source>Raumlicht Treiber kann nicht gestartet werden</source>
        <translation>Room light driver cannot be started</translation>
    </message>
    <message>
        <source>Kein Sound möglich. Bitte Lautsprecher anschließen oder DirectX Treiber prüfen.</source>
        <translation>No sound possible. Please connect speakers or check the sound driver.</translation>
    </message>
    <message>
        <source>Die Option %1 wird nicht mehr unterstützt. Bitte verwenden sie entsprechende Einstellungen im Datenbank- oder Netzwerk- Manager.</source>
        <translation>The option %1 is no longer supported. Please use the matching settings in the database or network manager.</translation>
    </message>
    <message>
        <source>Archivfunktion ist nicht möglich<byte value="xd"/>

In einer Netzwerkinstallation müssen Archive außerhalb von Korvell vom Netzwerk- oder Datenbankadministrator ausgeführt werden.</source>
        <translation>Archives are not available<byte value="xd"/>

In a network installation, archives must be made outside Korvell by the network or database administrator.</translation>
    </message>
    <message>
        <source>Sollen alle bestehenden Daten durch den Inhalt des Archivs &quot;%1&quot; ersetzt werden ?</source>
        <translation>Replace all existing data with the contents of the archive &quot;%1&quot;?</translation>
    </message>
    <message>
        <source>Alle bisherigen Lichtpunkte, Schaltgruppen und Konfigurationen werden ersetzt!<byte value="xd"/>
Sind Sie sich da wirklich sicher ?</source>
        <translation>All existing light points, switching groups and configurations will be replaced!<byte value="xd"/>
Are you really sure?</translation>
    </message>
    <message>
        <source>Sollen eventuell gemachte Änderungen dieser Liste gespeichert werden?</source>
        <translation>Save any changes made to this list?</translation>
    </message>
    <message>
        <source>Dieser Befehl ist nur zur Fehlersuche gedacht. Wirklich ausführen?</source>
        <translation>This command is meant for troubleshooting only. Run it anyway?</translation>
    </message>
    <message>
        <source>Korvell muss jetzt neu gestartet werden.</source>
        <translation>Korvell must be restarted now.</translation>
    </message>
    <message>
        <source>Die Archivierung &quot;%1&quot; ist fehlgeschlagen.</source>
        <translation>Archiving &quot;%1&quot; failed.</translation>
    </message>
    <message>
        <source>Das Archiv &quot;%1&quot; entspricht nicht dem erwarteten Format.<byte value="xd"/>
Alte Daten bleiben erhalten.</source>
        <translation>The archive &quot;%1&quot; does not have the expected format.<byte value="xd"/>
The existing data is kept.</translation>
    </message>
    <message>
        <source>Ein Archiv von Korvell 2 kann leider nicht mehr importiert werden.<byte value="xd"/>

Sie benötigen mindestens Archive aus Korvell Version 3</source>
        <translation>An archive of Korvell 2 can no longer be imported.<byte value="xd"/>

You need archives of at least Korvell version 3</translation>
    </message>
    <message>
        <source>Korvell muss jetzt leider neu gestartet werden.<byte value="xd"/>

Programm wird beendet!</source>
        <translation>Korvell now has to be restarted.<byte value="xd"/>

The program will close!</translation>
    </message>
    <message>
        <source>Archiv (*.kvArc)</source>
        <translation>Archive (*.kvArc)</translation>
    </message>
    <message>
        <source>Nicht übernommen wurden:</source>
        <translation>Not taken over:</translation>
    </message>
    <message>
        <source>Sollen alle Daten und Einstellungen vom %1 wieder hergestellt werden?</source>
        <translation>Restore all data and settings of %1?</translation>
    </message>
    <message>
        <source>Die bisherigen Daten werden überschrieben!</source>
        <translation>The current data will be overwritten!</translation>
    </message>
    <message>
        <source>Diese Änderung wird leider erst nach einem Neustart von Korvell wirksam.</source>
        <translation>Unfortunately this change only takes effect after Korvell is restarted.</translation>
    </message>
    <message>
        <source>Jetzt beenden?</source>
        <translation>Quit now?</translation>
    </message>
</context>
<context>
    <name>kv::TBackupListForm</name>
    <message>
        <source>Alte Daten wiederherstellen</source>
        <translation>Restore old data</translation>
    </message>
    <message>
        <source>Datum der Sicherungen</source>
        <translation>Date of the backups</translation>
    </message>
    <message>
        <source>Wiederherstellen</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>Die Sicherung vom %1 konnte nicht wiederhergestellt werden. Die bisherigen Daten bleiben erhalten.</source>
        <translation>The backup of %1 could not be restored. The current data is kept.</translation>
    </message>
</context>
<context>
    <name>kv::TDMXMonitorForm</name>
    <message>
        <source>Kanal %1</source>
        <translation>Channel %1</translation>
    </message>
    <message>
        <source>Schliessen</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>kv::TEditListSoundForm</name>
    <message>
        <source>Test</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>Datei wählen ...</source>
        <translation>Choose file ...</translation>
    </message>
    <message>
        <source>Sounddatei wählen</source>
        <translation>Choose sound file</translation>
    </message>
    <message>
        <source>Sounddateien (*.wav *.kvs);;Alle Dateien (*)</source>
        <translation>Sound files (*.wav *.kvs);;All files (*)</translation>
    </message>
</context>
<context>
    <name>kv::TEinschaltForm</name>
    <message>
        <source>Einschaltwerte für Zelnet Interface</source>
        <translation>Switch-on values for the Zelnet interface</translation>
    </message>
    <message>
        <source>Standard Bus</source>
        <translation>Standard bus</translation>
    </message>
    <message>
        <source>Q-Bus</source>
        <translation>Q bus</translation>
    </message>
    <message>
        <source>DMX</source>
        <translation>DMX</translation>
    </message>
    <message>
        <source>Programmieren</source>
        <translation>Program</translation>
    </message>
    <message>
        <source>Beenden</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Der Einschaltwert konnte nicht gespeichert werden.</source>
        <translation>The switch-on value could not be stored.</translation>
    </message>
    <message>
        <source>Der Controller erhält beim Programmieren nur die Zeilen 1 bis %1. Die übrigen Zeilen werden gespeichert, aber nicht gesendet.</source>
        <translation>When programming, the controller receives only rows 1 to %1. The other rows are stored but not sent.</translation>
    </message>
    <message>
        <source>Die Werte des Q-Bus werden nur gespeichert; der Controller erhält sie nicht.</source>
        <translation>The Q bus values are only stored; the controller does not receive them.</translation>
    </message>
    <message>
        <source>Die Werte der Kanäle 1 bis 12 werden beim Programmieren an den Controller gesendet.</source>
        <translation>The values of channels 1 to 12 are sent to the controller when programming.</translation>
    </message>
</context>
<context>
    <name>kv::TGeneratorOptionForm</name>
    <message>
        <source>USB Generator einstellen</source>
        <translation>Set up USB generator</translation>
    </message>
    <message>
        <source>Automatisch starten</source>
        <translation>Start automatically</translation>
    </message>
    <message>
        <source>Kurzschluß ignorieren</source>
        <translation>Ignore short circuits</translation>
    </message>
    <message>
        <source>Schnell</source>
        <translation>Fast</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Langsam</source>
        <translation>Slow</translation>
    </message>
    <message>
        <source>Abschaltverzögerung</source>
        <translation>Switch-off delay</translation>
    </message>
    <message>
        <source> s</source>
        <translation> s</translation>
    </message>
    <message>
        <source>Pause nach Kurzschluß</source>
        <translation>Pause after a short circuit</translation>
    </message>
    <message>
        <source>Kurzschluß ignorieren nach Einschalten</source>
        <translation>Ignore short circuits after switching on</translation>
    </message>
    <message>
        <source>Kompatible DCC Adressen</source>
        <translation>Compatible DCC addresses</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>kv::TGruppenModel</name>
    <message>
        <source>Nr.</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Modul</source>
        <translation>Module</translation>
    </message>
    <message>
        <source>Eingang</source>
        <translation>Input</translation>
    </message>
    <message>
        <source>Wetter</source>
        <translation>Weather</translation>
    </message>
    <message>
        <source>LED Modul</source>
        <translation>LED module</translation>
    </message>
    <message>
        <source>LED Rot</source>
        <translation>LED red</translation>
    </message>
    <message>
        <source>LED Grün</source>
        <translation>LED green</translation>
    </message>
    <message>
        <source>LED Blau</source>
        <translation>LED blue</translation>
    </message>
    <message>
        <source>Laufzeit</source>
        <translation>Run time</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Manuell</source>
        <translation>Manual</translation>
    </message>
    <message>
        <source>&lt;Manuell&gt;</source>
        <translation>&lt;Manual&gt;</translation>
    </message>
    <message>
        <source>&lt;Immer&gt;</source>
        <translation>&lt;Always&gt;</translation>
    </message>
</context>
<context>
    <name>kv::THelpBrowser</name>
    <message>
        <source>Korvell-Hilfe</source>
        <translation>Korvell Help</translation>
    </message>
    <message>
        <source>Zurück</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>Vorwärts</source>
        <translation>Forward</translation>
    </message>
    <message>
        <source>Inhalt</source>
        <translation>Contents</translation>
    </message>
</context>
<context>
    <name>kv::TInfoForm</name>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Version %1 (Build %2)</source>
        <translation>Version %1 (build %2)</translation>
    </message>
    <message>
        <source>Lichtsteuerung für Modellbahnanlagen</source>
        <translation>Light control for model railway layouts</translation>
    </message>
    <message>
        <source>Mit Qt %1</source>
        <translation>With Qt %1</translation>
    </message>
</context>
<context>
    <name>kv::TLayoutView</name>
    <message>
        <source>LED low</source>
        <translation>LED low</translation>
    </message>
    <message>
        <source>LED normal</source>
        <translation>LED normal</translation>
    </message>
    <message>
        <source>Birne klein</source>
        <translation>Small bulb</translation>
    </message>
    <message>
        <source>Birne groß</source>
        <translation>Large bulb</translation>
    </message>
    <message>
        <source>Gruppe 500mA</source>
        <translation>Group 500mA</translation>
    </message>
    <message>
        <source>Gruppe 1A</source>
        <translation>Group 1A</translation>
    </message>
</context>
<context>
    <name>kv::TLightListModel</name>
    <message>
        <source>Aktiviert oder deaktiviert diesen Lichtpunkt im System.</source>
        <translation>Activates or deactivates this light point in the system.</translation>
    </message>
    <message>
        <source>Gruppe</source>
        <translation>Group</translation>
    </message>
    <message>
        <source>Lichteffekt</source>
        <translation>Light effect</translation>
    </message>
    <message>
        <source>Der Lichteffekt dieses Lichtpunkts.</source>
        <translation>The light effect of this light point.</translation>
    </message>
    <message>
        <source>Schaltgruppe</source>
        <translation>Switching group</translation>
    </message>
    <message>
        <source>Die Schaltgruppe, die diesen Lichtpunkt ein- und ausschaltet.</source>
        <translation>The switching group that switches this light point on and off.</translation>
    </message>
    <message>
        <source>Geschw.</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>Die Geschwindigkeit des Effekts.</source>
        <translation>The speed of the effect.</translation>
    </message>
    <message>
        <source>Mod.</source>
        <translation>Mod.</translation>
    </message>
    <message>
        <source>Das Lichtmodul dieses Ausgangs.</source>
        <translation>The light module of this output.</translation>
    </message>
    <message>
        <source>Ausg.</source>
        <translation>Outp.</translation>
    </message>
    <message>
        <source>Der Ausgang am Lichtmodul.</source>
        <translation>The output on the light module.</translation>
    </message>
    <message>
        <source>Bis</source>
        <translation>To</translation>
    </message>
    <message>
        <source>Anzahl der weiteren für diesen Effekt belegten Ausgänge. Sie werden in dieser Liste ausgeblendet und abgeschaltet.</source>
        <translation>Number of further outputs this effect uses. They are hidden in this list and switched off.</translation>
    </message>
    <message>
        <source>Adresse</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>Die DCC-Adresse des Decoders.</source>
        <translation>The DCC address of the decoder.</translation>
    </message>
    <message>
        <source>Typ</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Die Art des Decoders.</source>
        <translation>The kind of decoder.</translation>
    </message>
    <message>
        <source>Der Decoderausgang ist bei Lokdecodern 0 bis 32 für Funktion F0..F32.</source>
        <translation>For locomotive decoders the decoder output is 0 to 32 for function F0..F32.</translation>
    </message>
    <message>
        <source>Kommentar</source>
        <translation>Comment</translation>
    </message>
    <message>
        <source>Ein Kommentar zu diesem Lichtpunkt.</source>
        <translation>A comment on this light point.</translation>
    </message>
    <message>
        <source>Verbrauch</source>
        <translation>Consumption</translation>
    </message>
    <message>
        <source>Durchschnittlicher Stromverbrauch des Lichtpunkts. Wird für Statistiken verwendet.</source>
        <translation>Average current consumption of the light point. Used for statistics.</translation>
    </message>
    <message>
        <source>Sound</source>
        <translation>Sound</translation>
    </message>
    <message>
        <source>Spielt beim Einschalten den Sound des Effekts.</source>
        <translation>Plays the effect&apos;s sound when switched on.</translation>
    </message>
    <message>
        <source>Das Modul des Tasters, der diesen Lichtpunkt schaltet.</source>
        <translation>The module of the push-button that switches this light point.</translation>
    </message>
    <message>
        <source>Eing.</source>
        <translation>Inp.</translation>
    </message>
    <message>
        <source>Der Eingang des Tasters, der diesen Lichtpunkt schaltet.</source>
        <translation>The input of the push-button that switches this light point.</translation>
    </message>
    <message>
        <source>Dauer</source>
        <translation>Duration</translation>
    </message>
    <message>
        <source>Die Dauer des Effekts in Sekunden.</source>
        <translation>The duration of the effect in seconds.</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Die Pause des Effekts in Sekunden.</source>
        <translation>The pause of the effect in seconds.</translation>
    </message>
    <message>
        <source>Hell.</source>
        <translation>Bright.</translation>
    </message>
    <message>
        <source>Sehr Schnell</source>
        <translation>Very fast</translation>
    </message>
    <message>
        <source>Schnell</source>
        <translation>Fast</translation>
    </message>
    <message>
        <source>Mittel</source>
        <translation>Medium</translation>
    </message>
    <message>
        <source>Langsam</source>
        <translation>Slow</translation>
    </message>
    <message>
        <source>Sehr Langsam</source>
        <translation>Very slow</translation>
    </message>
    <message>
        <source>Zubehördecoder</source>
        <translation>Accessory decoder</translation>
    </message>
    <message>
        <source>Lokdecoder</source>
        <translation>Locomotive decoder</translation>
    </message>
    <message>
        <source>NMRA Licht</source>
        <translation>NMRA light</translation>
    </message>
    <message>
        <source>&lt;Unbestimmt&gt;</source>
        <translation>&lt;Undefined&gt;</translation>
    </message>
    <message>
        <source>LED low</source>
        <translation>LED low</translation>
    </message>
    <message>
        <source>LED normal</source>
        <translation>LED normal</translation>
    </message>
    <message>
        <source>Birne klein</source>
        <translation>Small bulb</translation>
    </message>
    <message>
        <source>Birne gross</source>
        <translation>Large bulb</translation>
    </message>
    <message>
        <source>Gruppe 500mA</source>
        <translation>Group 500mA</translation>
    </message>
    <message>
        <source>Gruppe 1A</source>
        <translation>Group 1A</translation>
    </message>
</context>
<context>
    <name>kv::TListPreview</name>
    <message>
        <source>Als PDF speichern</source>
        <translation>Save as PDF</translation>
    </message>
    <message>
        <source>PDF-Dateien (*.pdf)</source>
        <translation>PDF files (*.pdf)</translation>
    </message>
    <message>
        <source>Die Datei &quot;%1&quot; konnte nicht geschrieben werden.</source>
        <translation>The file &quot;%1&quot; could not be written.</translation>
    </message>
</context>
<context>
    <name>kv::TListPrinter</name>
    <message>
        <source>Liste Lichtpunkte</source>
        <translation>List of light points</translation>
    </message>
    <message>
        <source>Modul</source>
        <translation>Module</translation>
    </message>
    <message>
        <source>Typ</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Verbrauch</source>
        <translation>Consumption</translation>
    </message>
    <message>
        <source>Schaltgruppe</source>
        <translation>Switching group</translation>
    </message>
    <message>
        <source>Zeiten</source>
        <translation>Times</translation>
    </message>
    <message>
        <source>Snd</source>
        <translation>Snd</translation>
    </message>
    <message>
        <source>Kommentar</source>
        <translation>Comment</translation>
    </message>
    <message>
        <source>Stromverbrauch Module</source>
        <translation>Module power consumption</translation>
    </message>
    <message>
        <source>Stromverbrauch (mA)</source>
        <translation>Current consumption (mA)</translation>
    </message>
    <message>
        <source>%1 von %2</source>
        <translation>%1 of %2</translation>
    </message>
    <message>
        <source>(Liste enthält nur konfigurierte Lichtpunkte)</source>
        <translation>(List contains configured light points only)</translation>
    </message>
</context>
<context>
    <name>kv::TPrintLists</name>
    <message>
        <source>Unbekannt</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>LED normal</source>
        <translation>LED normal</translation>
    </message>
    <message>
        <source>zu hoch !</source>
        <translation>too high !</translation>
    </message>
    <message>
        <source>LED low</source>
        <translation>LED low</translation>
    </message>
    <message>
        <source>Birne klein</source>
        <translation>Small bulb</translation>
    </message>
    <message>
        <source>Birne groß</source>
        <translation>Large bulb</translation>
    </message>
    <message>
        <source>Gruppe 500mA</source>
        <translation>Group 500mA</translation>
    </message>
    <message>
        <source>Gruppe 1A</source>
        <translation>Group 1A</translation>
    </message>
</context>
<context>
    <name>kv::TRaumlichtForm</name>
    <message>
        <source>Raumlichtsteuerung</source>
        <translation>Room light control</translation>
    </message>
    <message>
        <source>Kein Raumlicht</source>
        <translation>No room light</translation>
    </message>
    <message>
        <source>DMX4ALL (serielle Schnittstelle)</source>
        <translation>DMX4ALL (serial port)</translation>
    </message>
    <message>
        <source>USB DMX Interface</source>
        <translation>USB DMX interface</translation>
    </message>
    <message>
        <source>USB DMX Interface (2006)</source>
        <translation>USB DMX interface (2006)</translation>
    </message>
    <message>
        <source>DMX-Ausgang des Zelnet</source>
        <translation>DMX output of the Zelnet</translation>
    </message>
    <message>
        <source>DMX-Ausgang im zweiten Netzwerk</source>
        <translation>DMX output in the second network</translation>
    </message>
    <message>
        <source>Schnittstelle</source>
        <translation>Interface</translation>
    </message>
    <message>
        <source>Anschluss</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Hub</source>
        <translation>Hub</translation>
    </message>
    <message>
        <source>Modul</source>
        <translation>Module</translation>
    </message>
    <message>
        <source>Kanal</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>Startwert</source>
        <translation>Start value</translation>
    </message>
    <message>
        <source>Weiss bei Wolken</source>
        <translation>White under clouds</translation>
    </message>
    <message>
        <source>Morgendämmerung</source>
        <translation>Dawn</translation>
    </message>
    <message>
        <source>Abenddämmerung</source>
        <translation>Dusk</translation>
    </message>
    <message>
        <source>Weiss</source>
        <translation>White</translation>
    </message>
    <message>
        <source>Rot</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>Grün</source>
        <translation>Green</translation>
    </message>
    <message>
        <source>Blau</source>
        <translation>Blue</translation>
    </message>
    <message>
        <source>RGB Licht</source>
        <translation>RGB light</translation>
    </message>
    <message>
        <source>Kein Weiss vorhanden</source>
        <translation>No white present</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Stopp</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Morgendämmerung testen</source>
        <translation>Test dawn</translation>
    </message>
    <message>
        <source>Abenddämmerung testen</source>
        <translation>Test dusk</translation>
    </message>
    <message>
        <source>Standardwerte für Morgendämmerung setzen</source>
        <translation>Set default values for dawn</translation>
    </message>
    <message>
        <source>Standardwerte für Abenddämmerung setzen</source>
        <translation>Set default values for dusk</translation>
    </message>
    <message>
        <source>Standardwerte für Adressen setzen</source>
        <translation>Set default values for addresses</translation>
    </message>
    <message>
        <source>Das Raumlicht ist aktiviert. Aber alle Lichtfarben sind ausgeschaltet.<byte value="xd"/>
</source>
        <translation>The room light is enabled. But all light colours are switched off.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Das Raumlicht ist aktiviert. Aber nicht für alle Lichtfarben wurde eine Adresse eingestellt.<byte value="xd"/>
</source>
        <translation>The room light is enabled. But not every light colour has an address.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Die weisse Licht bei Wolken ist nicht dunkler als das Tageslicht. Das Licht wird sich bei Regen nicht verdunkeln.<byte value="xd"/>
</source>
        <translation>The white light under clouds is not darker than daylight. The light will not dim when it rains.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Für den angegebenen Raumlichttyp wurde im Dialog &quot;Schnittstellen&quot; keine passende Schnittstelle gewählt. Das Raumlicht wird nicht funktionieren.<byte value="xd"/>
</source>
        <translation>No matching interface was chosen in the &quot;Interfaces&quot; dialog for this room light type. The room light will not work.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Das wird beim Start zu unerwünschten Ergebnissen führen!<byte value="xd"/>

Bitte korrigieren Sie dies!</source>
        <translation>This will lead to unwanted results at the start!<byte value="xd"/>

Please correct this!</translation>
    </message>
    <message>
        <source>Sollen die bisherigen Einstellungen für den Farbverlauf der Morgendämmerung ersetzt werden?</source>
        <translation>Should the current settings of the dawn colour run be replaced?</translation>
    </message>
    <message>
        <source>Sollen die bisherigen Einstellungen für den Farbverlauf der Abenddämmerung ersetzt werden?</source>
        <translation>Should the current settings of the dusk colour run be replaced?</translation>
    </message>
    <message>
        <source>Sollen die bisherigen Einstellungen der Adressen und Farben ersetzt werden?</source>
        <translation>Should the current settings of the addresses and colours be replaced?</translation>
    </message>
</context>
<context>
    <name>kv::TSchaltzeitenForm</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Schaltgruppen und Schaltzeiten</source>
        <translation>Switching groups and switching times</translation>
    </message>
    <message>
        <source>Neue Gruppe</source>
        <translation>New group</translation>
    </message>
    <message>
        <source>Gruppe löschen</source>
        <translation>Delete group</translation>
    </message>
    <message>
        <source>Neue Zeit</source>
        <translation>New time</translation>
    </message>
    <message>
        <source>Zeit löschen</source>
        <translation>Delete time</translation>
    </message>
    <message>
        <source>Namen einer neuen Schaltgruppe eintragen</source>
        <translation>Enter the name of a new switching group</translation>
    </message>
    <message>
        <source>Zeiten: </source>
        <translation>Times: </translation>
    </message>
    <message>
        <source>Einträge für &lt;Manuell&gt; und &lt;Immer&gt; dürfen nicht gelöscht werden</source>
        <translation>Entries for &lt;Manual&gt; and &lt;Always&gt; must not be deleted</translation>
    </message>
    <message>
        <source>Es sind keine Schaltgruppen definiert.<byte value="xd"/>
</source>
        <translation>No switching groups are defined.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Zu einer oder mehr Schaltgruppen fehlen Ein- und Ausschaltzeiten.<byte value="xd"/>
</source>
        <translation>One or more switching groups have no switch-on and switch-off times.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Dadurch können manche Lichtpunkte nicht geschaltet werden!<byte value="xd"/>

Bitte korrigieren Sie dies!</source>
        <translation>Some light points cannot be switched because of this!<byte value="xd"/>

Please correct this!</translation>
    </message>
</context>
<context>
    <name>kv::TSchnittstelleForm</name>
    <message>
        <source>Schnittstellen</source>
        <translation>Interfaces</translation>
    </message>
    <message>
        <source>VIZ Zelnet</source>
        <translation>VIZ Zelnet</translation>
    </message>
    <message>
        <source>IP Adresse</source>
        <translation>IP address</translation>
    </message>
    <message>
        <source>Normalerweise 11081</source>
        <translation>Usually 11081</translation>
    </message>
    <message>
        <source>UDP Senden</source>
        <translation>UDP send</translation>
    </message>
    <message>
        <source>0 = vom System gewählt</source>
        <translation>0 = chosen by the system</translation>
    </message>
    <message>
        <source>UDP Empfangen</source>
        <translation>UDP receive</translation>
    </message>
    <message>
        <source>Programmieren</source>
        <translation>Program</translation>
    </message>
    <message>
        <source>Vantor System</source>
        <translation>Vantor system</translation>
    </message>
    <message>
        <source>Korvell Devo</source>
        <translation>Korvell Devo</translation>
    </message>
    <message>
        <source>Seriennummer</source>
        <translation>Serial number</translation>
    </message>
    <message>
        <source>Anzahl RGB LEDs</source>
        <translation>Number of RGB LEDs</translation>
    </message>
    <message>
        <source>Selbsttändig arbeiten</source>
        <translation>Work on its own</translation>
    </message>
    <message>
        <source>DCC-Generator</source>
        <translation>DCC generator</translation>
    </message>
    <message>
        <source>Schaltartikel länger senden</source>
        <translation>Send accessory commands longer</translation>
    </message>
    <message>
        <source>HSI-88</source>
        <translation>HSI-88</translation>
    </message>
    <message>
        <source>Anschluss</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>Module</source>
        <translation>Modules</translation>
    </message>
    <message>
        <source>Nummer</source>
        <translation>Number</translation>
    </message>
    <message>
        <source>Typ</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Ports</source>
        <translation>Ports</translation>
    </message>
    <message>
        <source>Die Module konnten nicht gespeichert werden.</source>
        <translation>The modules could not be saved.</translation>
    </message>
    <message>
        <source>Es ist das Steuerungssystem &quot;%1&quot; konfiguriert, aber dafür nötige Einstellungen fehlen.<byte value="xd"/>
</source>
        <translation>The control system &quot;%1&quot; is configured, but settings it needs are missing.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Die Elektronik wird nicht korrekt arbeiten oder Fehler anzeigen!<byte value="xd"/>
Korvell wird nicht arbeiten!<byte value="xd"/>

Bitte korrigieren Sie dies!</source>
        <translation>The electronics will not work correctly or will show errors!<byte value="xd"/>
Korvell will not work!<byte value="xd"/>

Please correct this!</translation>
    </message>
    <message>
        <source>DCC Generator</source>
        <translation>DCC generator</translation>
    </message>
</context>
<context>
    <name>kv::TSoundListModel</name>
    <message>
        <source>Nr.</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>X</source>
        <translation>X</translation>
    </message>
    <message>
        <source>Y</source>
        <translation>Y</translation>
    </message>
    <message>
        <source>Gruppe</source>
        <translation>Group</translation>
    </message>
    <message>
        <source>Lautstärke</source>
        <translation>Volume</translation>
    </message>
    <message>
        <source>Kommentar</source>
        <translation>Comment</translation>
    </message>
    <message>
        <source>Schleife</source>
        <translation>Loop</translation>
    </message>
    <message>
        <source>Datei</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Aktiv</source>
        <translation>Active</translation>
    </message>
</context>
<context>
    <name>kv::TSplash</name>
    <message>
        <source>Korvell wird gestartet …</source>
        <translation>Korvell is starting …</translation>
    </message>
    <message>
        <source>Korvell wird beendet …</source>
        <translation>Korvell is closing …</translation>
    </message>
    <message>
        <source>Lichtsteuerung für Modellbahnanlagen</source>
        <translation>Light control for model railway layouts</translation>
    </message>
</context>
<context>
    <name>kv::TStartValueModel</name>
    <message>
        <source>Kanal</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>Nr</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>Wert</source>
        <translation>Value</translation>
    </message>
</context>
<context>
    <name>kv::TSyncIPModel</name>
    <message>
        <source>IP-Adresse</source>
        <translation>IP address</translation>
    </message>
    <message>
        <source>MAC-Adresse</source>
        <translation>MAC address</translation>
    </message>
    <message>
        <source>Herunterfahren</source>
        <translation>Shut down</translation>
    </message>
    <message>
        <source>Wake-on-LAN</source>
        <translation>Wake-on-LAN</translation>
    </message>
</context>
<context>
    <name>kv::TTageszeitenForm</name>
    <message>
        <source>Morgendämmerung</source>
        <translation>Dawn</translation>
    </message>
    <message>
        <source>Tag</source>
        <translation>Day</translation>
    </message>
    <message>
        <source>Abenddämmerung</source>
        <translation>Dusk</translation>
    </message>
    <message>
        <source>Nacht</source>
        <translation>Night</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Tageszeiten</source>
        <translation>Times of day</translation>
    </message>
    <message>
        <source>Beginn</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Geschwindigkeit</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>Dauer (Sekunden)</source>
        <translation>Duration (seconds)</translation>
    </message>
    <message>
        <source>Die Tageszeiten sind nicht aufsteigend eingestellt.<byte value="xd"/>
</source>
        <translation>The times of day are not in ascending order.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Morgen, Tag, Abend und Nacht müssen in dieser zeitlichen Reihenfolge liegen!<byte value="xd"/>

Bitte korrigieren Sie dies!</source>
        <translation>Morning, day, evening and night must follow in this order!<byte value="xd"/>

Please correct this!</translation>
    </message>
</context>
<context>
    <name>kv::TTamselForm</name>
    <message>
        <source>Daten exportieren</source>
        <translation>Export data</translation>
    </message>
    <message>
        <source>Daten importieren</source>
        <translation>Import data</translation>
    </message>
    <message>
        <source>Alte Daten wiederherstellen</source>
        <translation>Restore old data</translation>
    </message>
    <message>
        <source>Lichtpunkte listen</source>
        <translation>List light points</translation>
    </message>
    <message>
        <source>Stromverbrauch Module</source>
        <translation>Module power consumption</translation>
    </message>
    <message>
        <source>Ende</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Morgen</source>
        <translation>Morning</translation>
    </message>
    <message>
        <source>Tag</source>
        <translation>Day</translation>
    </message>
    <message>
        <source>Abend</source>
        <translation>Evening</translation>
    </message>
    <message>
        <source>Nacht</source>
        <translation>Night</translation>
    </message>
    <message>
        <source>Dauerlicht</source>
        <translation>Permanent light</translation>
    </message>
    <message>
        <source>Start Wolken</source>
        <translation>Start clouds</translation>
    </message>
    <message>
        <source>Start Regen</source>
        <translation>Start rain</translation>
    </message>
    <message>
        <source>Start Gewitter</source>
        <translation>Start thunderstorm</translation>
    </message>
    <message>
        <source>Wetter Aus</source>
        <translation>Weather off</translation>
    </message>
    <message>
        <source>Alles ein</source>
        <translation>All on</translation>
    </message>
    <message>
        <source>Alles aus</source>
        <translation>All off</translation>
    </message>
    <message>
        <source>Weiß ein</source>
        <translation>White on</translation>
    </message>
    <message>
        <source>Weiß aus</source>
        <translation>White off</translation>
    </message>
    <message>
        <source>Rot ein</source>
        <translation>Red on</translation>
    </message>
    <message>
        <source>Rot aus</source>
        <translation>Red off</translation>
    </message>
    <message>
        <source>Grün ein</source>
        <translation>Green on</translation>
    </message>
    <message>
        <source>Grün aus</source>
        <translation>Green off</translation>
    </message>
    <message>
        <source>Blau ein</source>
        <translation>Blue on</translation>
    </message>
    <message>
        <source>Blau aus</source>
        <translation>Blue off</translation>
    </message>
    <message>
        <source>Effekteinstellungen</source>
        <translation>Effect settings</translation>
    </message>
    <message>
        <source>Zelnet Einschaltwerte</source>
        <translation>Zelnet switch-on values</translation>
    </message>
    <message>
        <source>DCC Generator konfigurieren</source>
        <translation>Configure DCC generator</translation>
    </message>
    <message>
        <source>Raumlicht</source>
        <translation>Room light</translation>
    </message>
    <message>
        <source>Wettersimulation</source>
        <translation>Weather simulation</translation>
    </message>
    <message>
        <source>Netzwerk Manager</source>
        <translation>Network manager</translation>
    </message>
    <message>
        <source>Datenbank Manager</source>
        <translation>Database manager</translation>
    </message>
    <message>
        <source>Dunkelgrau (Standard)</source>
        <translation>Dark grey (default)</translation>
    </message>
    <message>
        <source>Schwarz</source>
        <translation>Black</translation>
    </message>
    <message>
        <source>Systemfarben</source>
        <translation>System colours</translation>
    </message>
    <message>
        <source>Widerstand berechnen</source>
        <translation>Calculate resistor</translation>
    </message>
    <message>
        <source>Runterfahren</source>
        <translation>Shut down clocks</translation>
    </message>
    <message>
        <source>Hilfe</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Webseiten</source>
        <translation>Web pages</translation>
    </message>
    <message>
        <source>Bestellen</source>
        <translation>Order</translation>
    </message>
    <message>
        <source>Über ...</source>
        <translation>About ...</translation>
    </message>
    <message>
        <source>DEBUG Convert 3-4</source>
        <translation>DEBUG Convert 3-4</translation>
    </message>
    <message>
        <source>DEBUG Service</source>
        <translation>DEBUG Service</translation>
    </message>
    <message>
        <source>Datei</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Betrieb</source>
        <translation>Operation</translation>
    </message>
    <message>
        <source>Wetter</source>
        <translation>Weather</translation>
    </message>
    <message>
        <source>Einstellungen</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Sprache</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Darstellung</source>
        <translation>Appearance</translation>
    </message>
    <message>
        <source>Extras</source>
        <translation>Extras</translation>
    </message>
    <message>
        <source>Zeit</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Jetzt</source>
        <translation>Now</translation>
    </message>
    <message>
        <source>Geschw.</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>Objekte am Raster ausrichten</source>
        <translation>Align objects to the grid</translation>
    </message>
    <message>
        <source>Raster anzeigen</source>
        <translation>Show grid</translation>
    </message>
    <message>
        <source>Geschwindigkeit der Modellzeit</source>
        <translation>Speed of the model time</translation>
    </message>
    <message>
        <source>Startzeit (hh:mm)</source>
        <translation>Start time (hh:mm)</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Licht</source>
        <translation>Light</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Linie</source>
        <translation>Line</translation>
    </message>
    <message>
        <source>Löschen</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Finder</source>
        <translation>Finder</translation>
    </message>
    <message>
        <source>Lichtpunkte aufräumen</source>
        <translation>Tidy up light points</translation>
    </message>
    <message>
        <source>VIZ Licht</source>
        <translation>VIZ light</translation>
    </message>
    <message>
        <source>RGB Licht</source>
        <translation>RGB light</translation>
    </message>
    <message>
        <source>DC Licht</source>
        <translation>DC light</translation>
    </message>
    <message>
        <source>DCC Licht</source>
        <translation>DCC light</translation>
    </message>
    <message>
        <source>Sound</source>
        <translation>Sound</translation>
    </message>
    <message>
        <source>Tageszeiten</source>
        <translation>Times of day</translation>
    </message>
    <message>
        <source>Schaltgruppen</source>
        <translation>Switching groups</translation>
    </message>
    <message>
        <source>Zeitsteuerung</source>
        <translation>Time control</translation>
    </message>
    <message>
        <source>Schnittstellen</source>
        <translation>Interfaces</translation>
    </message>
    <message>
        <source>USB Fehler beim Erkennen von Korvell Devo oder DCC-Generator</source>
        <translation>USB error while detecting Korvell Devo or DCC generator</translation>
    </message>
    <message>
        <source>Web-Zugang</source>
        <translation>Web access</translation>
    </message>
    <message>
        <source>Demonstration beenden</source>
        <translation>End demonstration</translation>
    </message>
    <message>
        <source>Demonstration ...</source>
        <translation>Demonstration ...</translation>
    </message>
    <message>
        <source>Die Demonstration wird beendet und Korvell mit Ihrer Anlage neu gestartet.

Jetzt neu starten?</source>
        <translation>The demonstration ends and Korvell starts again with your layout.

Restart now?</translation>
    </message>
    <message>
        <source>Korvell wird beendet und als Demonstration mit einer eigenen Beispielanlage auf simulierten Geräten neu gestartet. Ihre Anlage und Ihre Einstellungen bleiben unverändert.

Jetzt neu starten?</source>
        <translation>Korvell closes and starts again as a demonstration with an example layout of its own on simulated devices. Your layout and your settings stay unchanged.

Restart now?</translation>
    </message>
    <message>
        <source>Diagnose kopieren</source>
        <translation>Copy diagnostics</translation>
    </message>
    <message>
        <source>Die Diagnose wurde in die Zwischenablage kopiert.</source>
        <translation>The diagnostics were copied to the clipboard.</translation>
    </message>
</context>
<context>
    <name>kv::TWebAccessForm</name>
    <message>
        <source>Web-Zugang</source>
        <translation>Web access</translation>
    </message>
    <message>
        <source>Web-Panel einschalten</source>
        <translation>Switch the web panel on</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>Zugriff aus dem Netzwerk erlauben (sonst nur von diesem PC)</source>
        <translation>Allow access from the network (otherwise only from this PC)</translation>
    </message>
    <message>
        <source>Adresse der Seite:</source>
        <translation>Page address:</translation>
    </message>
    <message>
        <source>Kopplungscode:</source>
        <translation>Pairing code:</translation>
    </message>
    <message>
        <source>Neuen Code erzeugen</source>
        <translation>Make a new code</translation>
    </message>
    <message>
        <source>(Web-Panel ist aus)</source>
        <translation>(web panel is off)</translation>
    </message>
    <message>
        <source>Notieren Sie den Code jetzt: er wird nicht gespeichert und später nicht mehr angezeigt. Er gilt nach OK.</source>
        <translation>Write the code down now: it is not stored and will not be shown again. It applies after OK.</translation>
    </message>
    <message>
        <source>Ein Code ist gesetzt; er wird nur beim Erzeugen angezeigt.</source>
        <translation>A code is set; it is shown only when it is made.</translation>
    </message>
    <message>
        <source>Ohne Code kann sich kein Gerät aus dem Netzwerk verbinden.</source>
        <translation>Without a code no device from the network can connect.</translation>
    </message>
    <message>
        <source>Noch kein Code gesetzt.</source>
        <translation>No code set yet.</translation>
    </message>
</context>
<context>
    <name>kv::TWetterForm</name>
    <message>
        <source>Wettersimulation</source>
        <translation>Weather simulation</translation>
    </message>
    <message>
        <source>Wolken</source>
        <translation>Clouds</translation>
    </message>
    <message>
        <source>Regen</source>
        <translation>Rain</translation>
    </message>
    <message>
        <source>Gewitter</source>
        <translation>Thunderstorm</translation>
    </message>
    <message>
        <source>Mit Sound</source>
        <translation>With sound</translation>
    </message>
    <message>
        <source>Wolken und Regen</source>
        <translation>Clouds and rain</translation>
    </message>
    <message>
        <source>Zusatzeffekte</source>
        <translation>Extra effects</translation>
    </message>
    <message>
        <source>Wolken und Regen pro Tag (min/max)</source>
        <translation>Clouds and rain per day (min/max)</translation>
    </message>
    <message>
        <source>Dauer in Sekunden (min/max)</source>
        <translation>Duration in seconds (min/max)</translation>
    </message>
    <message>
        <source>Gewitter pro Tag (min/max)</source>
        <translation>Thunderstorms per day (min/max)</translation>
    </message>
    <message>
        <source>Zusatzblitz: DMX-Kanal</source>
        <translation>Extra flash: DMX channel</translation>
    </message>
    <message>
        <source>Zusatzblitz: Art</source>
        <translation>Extra flash: kind</translation>
    </message>
    <message>
        <source>Zusatzblitz: Dauer in ms (min/max)</source>
        <translation>Extra flash: duration in ms (min/max)</translation>
    </message>
    <message>
        <source>Flackern in ms</source>
        <translation>Flicker in ms</translation>
    </message>
    <message>
        <source>Luftzug: Kanal und Stufe</source>
        <translation>Air draught: channel and level</translation>
    </message>
    <message>
        <source>Nebel: Kanal und Stufe</source>
        <translation>Fog: channel and level</translation>
    </message>
    <message>
        <source>Himmel: Kanal und Stufe</source>
        <translation>Sky: channel and level</translation>
    </message>
    <message>
        <source>Stroboskop</source>
        <translation>Stroboscope</translation>
    </message>
    <message>
        <source>1 Ausgang</source>
        <translation>1 output</translation>
    </message>
    <message>
        <source>2 Ausgänge</source>
        <translation>2 outputs</translation>
    </message>
    <message>
        <source>3 Ausgänge</source>
        <translation>3 outputs</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Zwischen %1% bis %2% jeden Tages gibt es Regen oder Gewitter!!</source>
        <translation>Between %1% and %2% of every day has rain or thunderstorms!!</translation>
    </message>
    <message>
        <source>Bis zu %1% jeden Tages gibt es Regen oder Gewitter!!</source>
        <translation>Up to %1% of every day has rain or thunderstorms!!</translation>
    </message>
    <message>
        <source>Es sind Wolken oder Regen aktiviert. Aber die maximale Anzahl ist kleiner als der minimale Anzahl.<byte value="xd"/>
</source>
        <translation>Clouds or rain are enabled. But the maximum number is less than the minimum number.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Es sind Gewitter aktiviert. Aber die maximale Anzahl der Gewitter ist kleiner als der minimale Anzahl.<byte value="xd"/>
</source>
        <translation>Thunderstorms are enabled. But the maximum number of thunderstorms is less than the minimum number.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Es sind Adressen für Luftzug, Nebel oder Blitz eingestellt. Aber es wurde im Dialog &quot;Raumlicht&quot; kein Raumlichttyp eingestellt.<byte value="xd"/>
</source>
        <translation>Addresses for air draught, fog or flash are set. But no room light type was set in the &quot;Room light&quot; dialog.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Sollen die Standardwerte wieder hergestellt werden ?</source>
        <translation>Should the default values be restored ?</translation>
    </message>
    <message>
        <source>Die Einstellungen werden beim Start zu Fehlern führen!<byte value="xd"/>

Bitte korrigieren Sie dies!</source>
        <translation>The settings will cause errors at the start!<byte value="xd"/>

Please correct this!</translation>
    </message>
</context>
<context>
    <name>kv::TWiderstandForm</name>
    <message>
        <source>Vorwiderstand berechnen</source>
        <translation>Calculate series resistor</translation>
    </message>
    <message>
        <source>Spannung des Transformators am Modul.</source>
        <translation>Voltage of the transformer at the module.</translation>
    </message>
    <message>
        <source>VIZ Light Display Module haben einen Gleichrichter. Sie können mit Wechsel- oder Gleichspannung betrieben sein. Alle anderen Module verwenden Gleichspannung.</source>
        <translation>VIZ Light Display modules have a rectifier. They can run on AC or DC. All other modules use DC.</translation>
    </message>
    <message>
        <source>Durchlassspannung einer LED (je nach Farbe).</source>
        <translation>Forward voltage of one LED (depending on its colour).</translation>
    </message>
    <message>
        <source>Anzahl der LEDs in Reihe.</source>
        <translation>Number of LEDs in series.</translation>
    </message>
    <message>
        <source>Strom durch die LEDs. Wird dieser Wert verändert, wird der Vorwiderstand berechnet.</source>
        <translation>Current through the LEDs. Changing this value calculates the series resistor.</translation>
    </message>
    <message>
        <source>Berechneter Widerstandswert des Vorwiderstandes (Reihe E12). Wird dieser Wert manuell verändert, wird der LED Strom berechnet</source>
        <translation>Calculated value of the series resistor (E12 series). Changing this value by hand calculates the LED current</translation>
    </message>
    <message>
        <source>Spannung am Ausgang des Moduls.</source>
        <translation>Voltage at the module&apos;s output.</translation>
    </message>
    <message>
        <source>Spannung über allen LEDs.</source>
        <translation>Voltage across all LEDs.</translation>
    </message>
    <message>
        <source>Versorgungsspannung</source>
        <translation>Supply voltage</translation>
    </message>
    <message>
        <source>Modultyp</source>
        <translation>Module type</translation>
    </message>
    <message>
        <source>Typ</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Anzahl</source>
        <translation>Count</translation>
    </message>
    <message>
        <source>LED</source>
        <translation>LED</translation>
    </message>
    <message>
        <source>Vorwiderstand</source>
        <translation>Series resistor</translation>
    </message>
    <message>
        <source>Ausgangsspannung</source>
        <translation>Output voltage</translation>
    </message>
    <message>
        <source>Led Spannung</source>
        <translation>LED voltage</translation>
    </message>
    <message>
        <source>Fertig</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>Die Spannung am Ausgang reicht für diese LEDs nicht: sie leuchten nicht.</source>
        <translation>The output voltage is not enough for these LEDs: they will not light.</translation>
    </message>
    <message>
        <source>Die Spannung am Ausgang reicht für diese LEDs nicht: kein Vorwiderstand kann diesen Strom liefern.</source>
        <translation>The output voltage is not enough for these LEDs: no series resistor can give this current.</translation>
    </message>
</context>
<context>
    <name>kv::TWizzardForm</name>
    <message>
        <source>1. Schnittstellen und Module einrichten</source>
        <translation>1. Set up interfaces and modules</translation>
    </message>
    <message>
        <source>Einrichten</source>
        <translation>Set up</translation>
    </message>
    <message>
        <source>Wählen Sie die Steuerungen, die dieser PC bedient, und tragen Sie die Module ein.</source>
        <translation>Choose the controllers this PC drives and enter the modules.</translation>
    </message>
    <message>
        <source>2. Tageszeiten einrichten</source>
        <translation>2. Set up times of day</translation>
    </message>
    <message>
        <source>Stellen Sie Beginn der wichtigen Tageszeiten wie Morgen, Tag, Abend und Nacht ein.</source>
        <translation>Set the start of the important times of day such as morning, day, evening and night.</translation>
    </message>
    <message>
        <source>3. Raumlicht einstellen</source>
        <translation>3. Set up the room light</translation>
    </message>
    <message>
        <source>Stellen Sie ein, wie das Raumlicht angeschlossen ist und wie es dämmert.</source>
        <translation>Set how the room light is connected and how it dawns and dusks.</translation>
    </message>
    <message>
        <source>4. Wettersimulation einstellen</source>
        <translation>4. Set up the weather simulation</translation>
    </message>
    <message>
        <source>Stellen Sie ein, wie oft Wolken, Regen und Gewitter kommen.</source>
        <translation>Set how often clouds, rain and thunderstorms come.</translation>
    </message>
    <message>
        <source>5. Schaltgruppen erstellen</source>
        <translation>5. Create switching groups</translation>
    </message>
    <message>
        <source>Legen Sie fest, welche Lichter wann ein- und ausgeschaltet werden.</source>
        <translation>Decide which lights are switched on and off when.</translation>
    </message>
    <message>
        <source>6. Jetzt Lichter und Effekte bearbeiten</source>
        <translation>6. Now edit lights and effects</translation>
    </message>
    <message>
        <source>Weiter</source>
        <translation>Continue</translation>
    </message>
    <message>
        <source>Setzen Sie die Lichtpunkte auf das Bild der Anlage und geben Sie ihnen Effekte.</source>
        <translation>Place the light points on the picture of the layout and give them effects.</translation>
    </message>
    <message>
        <source>Korvell - Erste Einstellungen</source>
        <translation>Korvell - First settings</translation>
    </message>
    <message>
        <source>Führen Sie wichtige Schritte durch</source>
        <translation>Go through the important steps</translation>
    </message>
    <message>
        <source>Stattdessen ein Archiv einspielen</source>
        <translation>Import an archive instead</translation>
    </message>
    <message>
        <source>Archiv einspielen</source>
        <translation>Import archive</translation>
    </message>
    <message>
        <source>Wurde eingestellt. Funktionsprüfung erfolgt beim Start.</source>
        <translation>Has been set up. It is checked at the start.</translation>
    </message>
    <message>
        <source>Wurde noch nicht eingerichtet</source>
        <translation>Not set up yet</translation>
    </message>
</context>
<context>
    <name>kv::TZeitenModel</name>
    <message>
        <source>Ein</source>
        <translation>On</translation>
    </message>
    <message>
        <source>Aus</source>
        <translation>Off</translation>
    </message>
</context>
<context>
    <name>kv::TZeitsteuerungForm</name>
    <message>
        <source>Schwarz</source>
        <translation>Black</translation>
    </message>
    <message>
        <source>Kastanienbraun</source>
        <translation>Maroon</translation>
    </message>
    <message>
        <source>Grün</source>
        <translation>Green</translation>
    </message>
    <message>
        <source>Oliv</source>
        <translation>Olive</translation>
    </message>
    <message>
        <source>Marineblau</source>
        <translation>Navy</translation>
    </message>
    <message>
        <source>Purpur</source>
        <translation>Purple</translation>
    </message>
    <message>
        <source>Petrol</source>
        <translation>Teal</translation>
    </message>
    <message>
        <source>Grau</source>
        <translation>Grey</translation>
    </message>
    <message>
        <source>Silber</source>
        <translation>Silver</translation>
    </message>
    <message>
        <source>Rot</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>Hellgrün</source>
        <translation>Lime</translation>
    </message>
    <message>
        <source>Gelb</source>
        <translation>Yellow</translation>
    </message>
    <message>
        <source>Blau</source>
        <translation>Blue</translation>
    </message>
    <message>
        <source>Fuchsie</source>
        <translation>Fuchsia</translation>
    </message>
    <message>
        <source>Aqua</source>
        <translation>Aqua</translation>
    </message>
    <message>
        <source>Weiß</source>
        <translation>White</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Zeitsteuerung</source>
        <translation>Time control</translation>
    </message>
    <message>
        <source>Eigene Uhr</source>
        <translation>Own clock</translation>
    </message>
    <message>
        <source>Eigene Uhr im Netzwerk verteilen</source>
        <translation>Share own clock on the network</translation>
    </message>
    <message>
        <source>Uhrzeit von einem anderen PC übernehmen</source>
        <translation>Take the time from another PC</translation>
    </message>
    <message>
        <source>Eigene Farbe</source>
        <translation>Own colour</translation>
    </message>
    <message>
        <source>Hell</source>
        <translation>Light</translation>
    </message>
    <message>
        <source>Mittel</source>
        <translation>Medium</translation>
    </message>
    <message>
        <source>Dunkel</source>
        <translation>Dark</translation>
    </message>
    <message>
        <source>Zeitquelle</source>
        <translation>Time source</translation>
    </message>
    <message>
        <source>Farbe Modellzeit</source>
        <translation>Colour of model time</translation>
    </message>
    <message>
        <source>Farbe Systemzeit</source>
        <translation>Colour of system time</translation>
    </message>
    <message>
        <source>Hintergrund</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>Zeitversatz (Sekunden)</source>
        <translation>Time offset (seconds)</translation>
    </message>
    <message>
        <source>PCs und Uhren, die die Zeit erhalten</source>
        <translation>PCs and clocks that receive the time</translation>
    </message>
    <message>
        <source>Neu</source>
        <translation>New</translation>
    </message>
    <message>
        <source>Löschen</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>&lt;Keine Daten&gt;</source>
        <translation>&lt;No data&gt;</translation>
    </message>
    <message>
        <source>&lt;Nicht benötigt&gt;</source>
        <translation>&lt;Not needed&gt;</translation>
    </message>
</context>
</TS>
