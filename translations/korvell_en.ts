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
</context>
</TS>
