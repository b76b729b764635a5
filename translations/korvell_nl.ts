<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="nl_NL" sourcelanguage="de_DE">
<context>
    <name>LightTypes</name>
    <message>
        <source>Soundpunkt</source>
        <translation>Geluidspunt</translation>
    </message>
    <message>
        <source>Glühbirne</source>
        <translation>Gloeilamp</translation>
    </message>
    <message>
        <source>Neonlampe</source>
        <translation>Neonlamp</translation>
    </message>
    <message>
        <source>Hauslicht</source>
        <translation>Huislicht</translation>
    </message>
    <message>
        <source>Blinklicht</source>
        <translation>Knipperlicht</translation>
    </message>
    <message>
        <source>Lichtkette</source>
        <translation>Lichtketting</translation>
    </message>
    <message>
        <source>Dimmer</source>
        <translation>Dimmer</translation>
    </message>
    <message>
        <source>Funktion</source>
        <translation>Functie</translation>
    </message>
    <message>
        <source>Einsatz Licht</source>
        <translation>Zwaailicht</translation>
    </message>
    <message>
        <source>Einsatz Blitzlicht</source>
        <translation>Zwaailicht flits</translation>
    </message>
    <message>
        <source>Blitzlicht</source>
        <translation>Flitslicht</translation>
    </message>
    <message>
        <source>Baustelle</source>
        <translation>Bouwplaats</translation>
    </message>
    <message>
        <source>Schweisslicht</source>
        <translation>Laslicht</translation>
    </message>
    <message>
        <source>Feuer</source>
        <translation>Vuur</translation>
    </message>
    <message>
        <source>Gaslaterne</source>
        <translation>Gaslantaarn</translation>
    </message>
    <message>
        <source>Gasdrucklampe</source>
        <translation>Gasdruklamp</translation>
    </message>
    <message>
        <source>Scheinwerfer</source>
        <translation>Schijnwerper</translation>
    </message>
    <message>
        <source>Zufall</source>
        <translation>Willekeurig</translation>
    </message>
    <message>
        <source>Kirmes 1</source>
        <translation>Kermis 1</translation>
    </message>
    <message>
        <source>Kirmes 2</source>
        <translation>Kermis 2</translation>
    </message>
    <message>
        <source>Kirmes 3</source>
        <translation>Kermis 3</translation>
    </message>
    <message>
        <source>Kirmes 4</source>
        <translation>Kermis 4</translation>
    </message>
    <message>
        <source>Kirmes 5</source>
        <translation>Kermis 5</translation>
    </message>
    <message>
        <source>Kirmes 6</source>
        <translation>Kermis 6</translation>
    </message>
    <message>
        <source>Kirmes 7</source>
        <translation>Kermis 7</translation>
    </message>
    <message>
        <source>Kirmes 8</source>
        <translation>Kermis 8</translation>
    </message>
    <message>
        <source>Kirmes 9</source>
        <translation>Kermis 9</translation>
    </message>
    <message>
        <source>Kirmes 10</source>
        <translation>Kermis 10</translation>
    </message>
    <message>
        <source>Kirmes Gruppe 1</source>
        <translation>Kermis groep 1</translation>
    </message>
    <message>
        <source>Kirmes Gruppe 2</source>
        <translation>Kermis groep 2</translation>
    </message>
    <message>
        <source>Kirmes Gruppe 3</source>
        <translation>Kermis groep 3</translation>
    </message>
    <message>
        <source>Kirmes Gruppe 4</source>
        <translation>Kermis groep 4</translation>
    </message>
    <message>
        <source>Kirmes Gruppe Zufall</source>
        <translation>Kermis groep willekeurig</translation>
    </message>
    <message>
        <source>Ampel Schlaf</source>
        <translation>Verkeerslicht slaap</translation>
    </message>
    <message>
        <source>Ampel Kreuzung</source>
        <translation>Verkeerslicht kruispunt</translation>
    </message>
    <message>
        <source>Stellwerk</source>
        <translation>Seinhuis</translation>
    </message>
    <message>
        <source>Fernseher</source>
        <translation>Televisie</translation>
    </message>
    <message>
        <source>Baustellenanhänger</source>
        <translation>Bouwplaatsaanhanger</translation>
    </message>
    <message>
        <source>Funkturm</source>
        <translation>Zendmast</translation>
    </message>
    <message>
        <source>Schornstein</source>
        <translation>Schoorsteen</translation>
    </message>
    <message>
        <source>Ampel einfach</source>
        <translation>Verkeerslicht eenvoudig</translation>
    </message>
    <message>
        <source>Autoblinker</source>
        <translation>Autoknipperlicht</translation>
    </message>
    <message>
        <source>Bahnübergang</source>
        <translation>Overweg</translation>
    </message>
    <message>
        <source>Gewitterblitz</source>
        <translation>Onweersbliksem</translation>
    </message>
    <message>
        <source>Feuerwerk1</source>
        <translation>Vuurwerk 1</translation>
    </message>
    <message>
        <source>Feuerwerk2</source>
        <translation>Vuurwerk 2</translation>
    </message>
    <message>
        <source>Feuerwerk3</source>
        <translation>Vuurwerk 3</translation>
    </message>
    <message>
        <source>Telefonzelle</source>
        <translation>Telefooncel</translation>
    </message>
    <message>
        <source>Zigarre</source>
        <translation>Sigaar</translation>
    </message>
    <message>
        <source>Haus Zimmer</source>
        <translation>Huis kamer</translation>
    </message>
    <message>
        <source>Haus Flur</source>
        <translation>Huis gang</translation>
    </message>
    <message>
        <source>Reklame 1</source>
        <translation>Reclame 1</translation>
    </message>
    <message>
        <source>Reklame 2</source>
        <translation>Reclame 2</translation>
    </message>
    <message>
        <source>Reklame 3</source>
        <translation>Reclame 3</translation>
    </message>
    <message>
        <source>Reklame 4</source>
        <translation>Reclame 4</translation>
    </message>
    <message>
        <source>Reklame 5</source>
        <translation>Reclame 5</translation>
    </message>
    <message>
        <source>Reklame 6</source>
        <translation>Reclame 6</translation>
    </message>
    <message>
        <source>Reklame 7</source>
        <translation>Reclame 7</translation>
    </message>
    <message>
        <source>Reklame 8</source>
        <translation>Reclame 8</translation>
    </message>
    <message>
        <source>Reklame Gruppe 1</source>
        <translation>Reclame groep 1</translation>
    </message>
    <message>
        <source>Reklame Gruppe 2</source>
        <translation>Reclame groep 2</translation>
    </message>
    <message>
        <source>Reklame Gruppe 3</source>
        <translation>Reclame groep 3</translation>
    </message>
    <message>
        <source>Reklame Gruppe 4</source>
        <translation>Reclame groep 4</translation>
    </message>
    <message>
        <source>Reklame Gruppe 5</source>
        <translation>Reclame groep 5</translation>
    </message>
    <message>
        <source>Reklame Gruppe 6</source>
        <translation>Reclame groep 6</translation>
    </message>
    <message>
        <source>Reklame Gruppe 7</source>
        <translation>Reclame groep 7</translation>
    </message>
    <message>
        <source>Reklame Zufall</source>
        <translation>Reclame willekeurig</translation>
    </message>
    <message>
        <source>Relais Bipolar</source>
        <translation>Relais bipolair</translation>
    </message>
    <message>
        <source>Kurzimpuls</source>
        <translation>Korte impuls</translation>
    </message>
    <message>
        <source>Solarium</source>
        <translation>Solarium</translation>
    </message>
    <message>
        <source>Erotikzimmer</source>
        <translation>Rosse kamer</translation>
    </message>
    <message>
        <source>Prinzessin Lillifee</source>
        <translation>Prinzessin Lillifee</translation>
    </message>
    <message>
        <source>Ampel Baustelle</source>
        <translation>Verkeerslicht bouwplaats</translation>
    </message>
    <message>
        <source>Einsatz Frontblitzer</source>
        <translation>Zwaailicht frontflitser</translation>
    </message>
    <message>
        <source>Fahrrad</source>
        <translation>Fiets</translation>
    </message>
    <message>
        <source>Einsatz 4x Rundum</source>
        <translation>Zwaailicht 4x rondom</translation>
    </message>
    <message>
        <source>Strasse 3x Neon</source>
        <translation>Straat 3x neon</translation>
    </message>
    <message>
        <source>Strasse 3x Gas</source>
        <translation>Straat 3x gas</translation>
    </message>
    <message>
        <source>Einsatz Frontblitzer 2</source>
        <translation>Zwaailicht frontflitser 2</translation>
    </message>
    <message>
        <source>Zubehördecoder</source>
        <translation>Accessoiredecoder</translation>
    </message>
    <message>
        <source>Lokdecoder</source>
        <translation>Locdecoder</translation>
    </message>
    <message>
        <source>NMRA Licht</source>
        <translation>NMRA-licht</translation>
    </message>
</context>
<context>
    <name>MainTexts</name>
    <message>
        <source>Morgen</source>
        <translation>Ochtend</translation>
    </message>
    <message>
        <source>Tag</source>
        <translation>Dag</translation>
    </message>
    <message>
        <source>Abend</source>
        <translation>Avond</translation>
    </message>
    <message>
        <source>Nacht</source>
        <translation>Nacht</translation>
    </message>
    <message>
        <source>Systemzeit</source>
        <translation>Systeemtijd</translation>
    </message>
    <message>
        <source>Grollen</source>
        <translation>Gerommel</translation>
    </message>
    <message>
        <source>Regen</source>
        <translation>Regen</translation>
    </message>
    <message>
        <source>Gewitter</source>
        <translation>Onweer</translation>
    </message>
    <message>
        <source>Nahes Gewitter</source>
        <translation>Nabij onweer</translation>
    </message>
    <message>
        <source>Wolken</source>
        <translation>Wolken</translation>
    </message>
    <message>
        <source>Nahblitz</source>
        <translation>Nabije bliksem</translation>
    </message>
    <message>
        <source>Start leider nicht möglich, weil Ausgänge mehrfach konfiguriert. Die zu ändernden Lichtpunkte sind rot markiert !</source>
        <translation>Starten is helaas niet mogelijk: uitgangen zijn meervoudig geconfigureerd. De lichtpunten die moeten worden aangepast zijn rood gemarkeerd!</translation>
    </message>
    <message>
        <source>Raumlicht Treiber kann nicht gestartet werden</source>
        <translation>Ruimteverlichting-driver kan niet worden gestart</translation>
    </message>
    <message>
        <source>Kein Sound möglich. Bitte Lautsprecher anschließen oder DirectX Treiber prüfen.</source>
        <translation>Geen geluid mogelijk. Sluit luidsprekers aan of controleer het geluidsstuurprogramma.</translation>
    </message>
    <message>
        <source>Die Option %1 wird nicht mehr unterstützt. Bitte verwenden sie entsprechende Einstellungen im Datenbank- oder Netzwerk- Manager.</source>
        <translation>De optie %1 wordt niet meer ondersteund. Gebruik de betreffende instellingen in de database- of netwerkbeheerder.</translation>
    </message>
    <message>
        <source>Archivfunktion ist nicht möglich<byte value="xd"/>

In einer Netzwerkinstallation müssen Archive außerhalb von Korvell vom Netzwerk- oder Datenbankadministrator ausgeführt werden.</source>
        <translation>Archiveren is niet mogelijk<byte value="xd"/>

In een netwerkinstallatie moeten archieven buiten Korvell door de netwerk- of databasebeheerder worden gemaakt.</translation>
    </message>
    <message>
        <source>Sollen alle bestehenden Daten durch den Inhalt des Archivs &quot;%1&quot; ersetzt werden ?</source>
        <translation>Alle bestaande gegevens vervangen door de inhoud van het archief &quot;%1&quot;?</translation>
    </message>
    <message>
        <source>Alle bisherigen Lichtpunkte, Schaltgruppen und Konfigurationen werden ersetzt!<byte value="xd"/>
Sind Sie sich da wirklich sicher ?</source>
        <translation>Alle bestaande lichtpunten, schakelgroepen en configuraties worden vervangen!<byte value="xd"/>
Weet u het echt zeker?</translation>
    </message>
    <message>
        <source>Sollen eventuell gemachte Änderungen dieser Liste gespeichert werden?</source>
        <translation>Eventuele wijzigingen in deze lijst opslaan?</translation>
    </message>
    <message>
        <source>Dieser Befehl ist nur zur Fehlersuche gedacht. Wirklich ausführen?</source>
        <translation>Deze opdracht is alleen bedoeld voor foutopsporing. Toch uitvoeren?</translation>
    </message>
    <message>
        <source>Korvell muss jetzt neu gestartet werden.</source>
        <translation>Korvell moet nu opnieuw worden gestart.</translation>
    </message>
</context>
<context>
    <name>kv::TDMXMonitorForm</name>
    <message>
        <source>Kanal %1</source>
        <translation>Kanaal %1</translation>
    </message>
    <message>
        <source>Schliessen</source>
        <translation>Sluiten</translation>
    </message>
</context>
<context>
    <name>kv::TLayoutView</name>
    <message>
        <source>LED low</source>
        <translation>LED laag</translation>
    </message>
    <message>
        <source>LED normal</source>
        <translation>LED normaal</translation>
    </message>
    <message>
        <source>Birne klein</source>
        <translation>Lampje klein</translation>
    </message>
    <message>
        <source>Birne groß</source>
        <translation>Lamp groot</translation>
    </message>
    <message>
        <source>Gruppe 500mA</source>
        <translation>Groep 500mA</translation>
    </message>
    <message>
        <source>Gruppe 1A</source>
        <translation>Groep 1A</translation>
    </message>
</context>
<context>
    <name>kv::TSplash</name>
    <message>
        <source>Korvell wird gestartet …</source>
        <translation>Korvell wordt gestart …</translation>
    </message>
    <message>
        <source>Korvell wird beendet …</source>
        <translation>Korvell wordt afgesloten …</translation>
    </message>
    <message>
        <source>Lichtsteuerung für Modellbahnanlagen</source>
        <translation>Lichtbesturing voor modelspoorbanen</translation>
    </message>
</context>
<context>
    <name>kv::TTamselForm</name>
    <message>
        <source>Daten exportieren</source>
        <translation>Gegevens exporteren</translation>
    </message>
    <message>
        <source>Daten importieren</source>
        <translation>Gegevens importeren</translation>
    </message>
    <message>
        <source>Alte Daten wiederherstellen</source>
        <translation>Oude gegevens herstellen</translation>
    </message>
    <message>
        <source>Lichtpunkte listen</source>
        <translation>Lichtpunten afdrukken</translation>
    </message>
    <message>
        <source>Stromverbrauch Module</source>
        <translation>Stroomverbruik modules</translation>
    </message>
    <message>
        <source>Ende</source>
        <translation>Afsluiten</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Morgen</source>
        <translation>Ochtend</translation>
    </message>
    <message>
        <source>Tag</source>
        <translation>Dag</translation>
    </message>
    <message>
        <source>Abend</source>
        <translation>Avond</translation>
    </message>
    <message>
        <source>Nacht</source>
        <translation>Nacht</translation>
    </message>
    <message>
        <source>Dauerlicht</source>
        <translation>Permanent licht</translation>
    </message>
    <message>
        <source>Start Wolken</source>
        <translation>Wolken starten</translation>
    </message>
    <message>
        <source>Start Regen</source>
        <translation>Regen starten</translation>
    </message>
    <message>
        <source>Start Gewitter</source>
        <translation>Onweer starten</translation>
    </message>
    <message>
        <source>Wetter Aus</source>
        <translation>Weer uit</translation>
    </message>
    <message>
        <source>Alles ein</source>
        <translation>Alles aan</translation>
    </message>
    <message>
        <source>Alles aus</source>
        <translation>Alles uit</translation>
    </message>
    <message>
        <source>Weiß ein</source>
        <translation>Wit aan</translation>
    </message>
    <message>
        <source>Weiß aus</source>
        <translation>Wit uit</translation>
    </message>
    <message>
        <source>Rot ein</source>
        <translation>Rood aan</translation>
    </message>
    <message>
        <source>Rot aus</source>
        <translation>Rood uit</translation>
    </message>
    <message>
        <source>Grün ein</source>
        <translation>Groen aan</translation>
    </message>
    <message>
        <source>Grün aus</source>
        <translation>Groen uit</translation>
    </message>
    <message>
        <source>Blau ein</source>
        <translation>Blauw aan</translation>
    </message>
    <message>
        <source>Blau aus</source>
        <translation>Blauw uit</translation>
    </message>
    <message>
        <source>Effekteinstellungen</source>
        <translation>Effectinstellingen</translation>
    </message>
    <message>
        <source>Zelnet Einschaltwerte</source>
        <translation>Zelnet inschakelwaarden</translation>
    </message>
    <message>
        <source>DCC Generator konfigurieren</source>
        <translation>DCC-generator configureren</translation>
    </message>
    <message>
        <source>Raumlicht</source>
        <translation>Ruimteverlichting</translation>
    </message>
    <message>
        <source>Wettersimulation</source>
        <translation>Weersimulatie</translation>
    </message>
    <message>
        <source>Netzwerk Manager</source>
        <translation>Netwerkbeheer</translation>
    </message>
    <message>
        <source>Datenbank Manager</source>
        <translation>Databasebeheer</translation>
    </message>
    <message>
        <source>Dunkelgrau (Standard)</source>
        <translation>Donkergrijs (standaard)</translation>
    </message>
    <message>
        <source>Schwarz</source>
        <translation>Zwart</translation>
    </message>
    <message>
        <source>Systemfarben</source>
        <translation>Systeemkleuren</translation>
    </message>
    <message>
        <source>Widerstand berechnen</source>
        <translation>Weerstand berekenen</translation>
    </message>
    <message>
        <source>Runterfahren</source>
        <translation>Klokken uitschakelen</translation>
    </message>
    <message>
        <source>Hilfe</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Webseiten</source>
        <translation>Webpagina&apos;s</translation>
    </message>
    <message>
        <source>Bestellen</source>
        <translation>Bestellen</translation>
    </message>
    <message>
        <source>Über ...</source>
        <translation>Over ...</translation>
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
        <translation>Bestand</translation>
    </message>
    <message>
        <source>Betrieb</source>
        <translation>Bedrijf</translation>
    </message>
    <message>
        <source>Wetter</source>
        <translation>Weer</translation>
    </message>
    <message>
        <source>Einstellungen</source>
        <translation>Instellingen</translation>
    </message>
    <message>
        <source>Sprache</source>
        <translation>Taal</translation>
    </message>
    <message>
        <source>Darstellung</source>
        <translation>Weergave</translation>
    </message>
    <message>
        <source>Extras</source>
        <translation>Extra</translation>
    </message>
    <message>
        <source>Zeit</source>
        <translation>Tijd</translation>
    </message>
    <message>
        <source>Jetzt</source>
        <translation>Nu</translation>
    </message>
    <message>
        <source>Geschw.</source>
        <translation>Snelh.</translation>
    </message>
    <message>
        <source>Objekte am Raster ausrichten</source>
        <translation>Objecten op raster uitlijnen</translation>
    </message>
    <message>
        <source>Raster anzeigen</source>
        <translation>Raster tonen</translation>
    </message>
    <message>
        <source>Geschwindigkeit der Modellzeit</source>
        <translation>Snelheid van de modeltijd</translation>
    </message>
    <message>
        <source>Startzeit (hh:mm)</source>
        <translation>Starttijd (uu:mm)</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Licht</source>
        <translation>Licht</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Tekst</translation>
    </message>
    <message>
        <source>Linie</source>
        <translation>Lijn</translation>
    </message>
    <message>
        <source>Löschen</source>
        <translation>Wissen</translation>
    </message>
    <message>
        <source>Finder</source>
        <translation>Zoeken</translation>
    </message>
    <message>
        <source>Lichtpunkte aufräumen</source>
        <translation>Lichtpunten opruimen</translation>
    </message>
    <message>
        <source>VIZ Licht</source>
        <translation>VIZ-licht</translation>
    </message>
    <message>
        <source>RGB Licht</source>
        <translation>RGB-licht</translation>
    </message>
    <message>
        <source>DC Licht</source>
        <translation>DC-licht</translation>
    </message>
    <message>
        <source>DCC Licht</source>
        <translation>DCC-licht</translation>
    </message>
    <message>
        <source>Sound</source>
        <translation>Geluid</translation>
    </message>
</context>
</TS>
