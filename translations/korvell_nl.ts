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
    <message>
        <source>Die Archivierung &quot;%1&quot; ist fehlgeschlagen.</source>
        <translation>Het archiveren van &quot;%1&quot; is mislukt.</translation>
    </message>
    <message>
        <source>Das Archiv &quot;%1&quot; entspricht nicht dem erwarteten Format.<byte value="xd"/>
Alte Daten bleiben erhalten.</source>
        <translation>Het archief &quot;%1&quot; heeft niet het verwachte formaat.<byte value="xd"/>
De bestaande gegevens blijven behouden.</translation>
    </message>
    <message>
        <source>Ein Archiv von Korvell 2 kann leider nicht mehr importiert werden.<byte value="xd"/>

Sie benötigen mindestens Archive aus Korvell Version 3</source>
        <translation>Een archief van Korvell 2 kan helaas niet meer worden geïmporteerd.<byte value="xd"/>

U hebt archieven van ten minste Korvell versie 3 nodig</translation>
    </message>
    <message>
        <source>Korvell muss jetzt leider neu gestartet werden.<byte value="xd"/>

Programm wird beendet!</source>
        <translation>Korvell moet nu helaas opnieuw worden gestart.<byte value="xd"/>

Het programma wordt afgesloten!</translation>
    </message>
    <message>
        <source>Archiv (*.kvArc)</source>
        <translation>Archief (*.kvArc)</translation>
    </message>
    <message>
        <source>Nicht übernommen wurden:</source>
        <translation>Niet overgenomen:</translation>
    </message>
    <message>
        <source>Sollen alle Daten und Einstellungen vom %1 wieder hergestellt werden?</source>
        <translation>Alle gegevens en instellingen van %1 herstellen?</translation>
    </message>
    <message>
        <source>Die bisherigen Daten werden überschrieben!</source>
        <translation>De huidige gegevens worden overschreven!</translation>
    </message>
    <message>
        <source>Diese Änderung wird leider erst nach einem Neustart von Korvell wirksam.</source>
        <translation>Deze wijziging wordt helaas pas na een herstart van Korvell actief.</translation>
    </message>
    <message>
        <source>Jetzt beenden?</source>
        <translation>Nu afsluiten?</translation>
    </message>
</context>
<context>
    <name>kv::TBackupListForm</name>
    <message>
        <source>Alte Daten wiederherstellen</source>
        <translation>Oude gegevens herstellen</translation>
    </message>
    <message>
        <source>Datum der Sicherungen</source>
        <translation>Datum van de back-ups</translation>
    </message>
    <message>
        <source>Wiederherstellen</source>
        <translation>Herstellen</translation>
    </message>
    <message>
        <source>Die Sicherung vom %1 konnte nicht wiederhergestellt werden. Die bisherigen Daten bleiben erhalten.</source>
        <translation>De back-up van %1 kon niet worden hersteld. De huidige gegevens blijven behouden.</translation>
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
    <name>kv::TEditListSoundForm</name>
    <message>
        <source>Test</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>Datei wählen ...</source>
        <translation>Bestand kiezen ...</translation>
    </message>
    <message>
        <source>Sounddatei wählen</source>
        <translation>Geluidsbestand kiezen</translation>
    </message>
    <message>
        <source>Sounddateien (*.wav *.kvs);;Alle Dateien (*)</source>
        <translation>Geluidsbestanden (*.wav *.kvs);;Alle bestanden (*)</translation>
    </message>
</context>
<context>
    <name>kv::TEinschaltForm</name>
    <message>
        <source>Einschaltwerte für Zelnet Interface</source>
        <translation>Inschakelwaarden voor de Zelnet-interface</translation>
    </message>
    <message>
        <source>Standard Bus</source>
        <translation>Standaardbus</translation>
    </message>
    <message>
        <source>Q-Bus</source>
        <translation>Q-bus</translation>
    </message>
    <message>
        <source>DMX</source>
        <translation>DMX</translation>
    </message>
    <message>
        <source>Programmieren</source>
        <translation>Programmeren</translation>
    </message>
    <message>
        <source>Beenden</source>
        <translation>Sluiten</translation>
    </message>
    <message>
        <source>Der Einschaltwert konnte nicht gespeichert werden.</source>
        <translation>De inschakelwaarde kon niet worden opgeslagen.</translation>
    </message>
    <message>
        <source>Der Controller erhält beim Programmieren nur die Zeilen 1 bis %1. Die übrigen Zeilen werden gespeichert, aber nicht gesendet.</source>
        <translation>Bij het programmeren ontvangt de controller alleen de regels 1 tot en met %1. De overige regels worden opgeslagen, maar niet verzonden.</translation>
    </message>
    <message>
        <source>Die Werte des Q-Bus werden nur gespeichert; der Controller erhält sie nicht.</source>
        <translation>De waarden van de Q-bus worden alleen opgeslagen; de controller ontvangt ze niet.</translation>
    </message>
    <message>
        <source>Die Werte der Kanäle 1 bis 12 werden beim Programmieren an den Controller gesendet.</source>
        <translation>De waarden van de kanalen 1 tot en met 12 worden bij het programmeren naar de controller verzonden.</translation>
    </message>
</context>
<context>
    <name>kv::TGeneratorOptionForm</name>
    <message>
        <source>USB Generator einstellen</source>
        <translation>USB-generator instellen</translation>
    </message>
    <message>
        <source>Automatisch starten</source>
        <translation>Automatisch starten</translation>
    </message>
    <message>
        <source>Kurzschluß ignorieren</source>
        <translation>Kortsluiting negeren</translation>
    </message>
    <message>
        <source>Schnell</source>
        <translation>Snel</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normaal</translation>
    </message>
    <message>
        <source>Langsam</source>
        <translation>Langzaam</translation>
    </message>
    <message>
        <source>Abschaltverzögerung</source>
        <translation>Uitschakelvertraging</translation>
    </message>
    <message>
        <source> s</source>
        <translation> s</translation>
    </message>
    <message>
        <source>Pause nach Kurzschluß</source>
        <translation>Pauze na kortsluiting</translation>
    </message>
    <message>
        <source>Kurzschluß ignorieren nach Einschalten</source>
        <translation>Kortsluiting negeren na inschakelen</translation>
    </message>
    <message>
        <source>Kompatible DCC Adressen</source>
        <translation>Compatibele DCC-adressen</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Annuleren</translation>
    </message>
</context>
<context>
    <name>kv::TGruppenModel</name>
    <message>
        <source>Nr.</source>
        <translation>Nr.</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Naam</translation>
    </message>
    <message>
        <source>Modul</source>
        <translation>Module</translation>
    </message>
    <message>
        <source>Eingang</source>
        <translation>Ingang</translation>
    </message>
    <message>
        <source>Wetter</source>
        <translation>Weer</translation>
    </message>
    <message>
        <source>LED Modul</source>
        <translation>LED-module</translation>
    </message>
    <message>
        <source>LED Rot</source>
        <translation>LED rood</translation>
    </message>
    <message>
        <source>LED Grün</source>
        <translation>LED groen</translation>
    </message>
    <message>
        <source>LED Blau</source>
        <translation>LED blauw</translation>
    </message>
    <message>
        <source>Laufzeit</source>
        <translation>Looptijd</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pauze</translation>
    </message>
    <message>
        <source>Manuell</source>
        <translation>Handmatig</translation>
    </message>
    <message>
        <source>&lt;Manuell&gt;</source>
        <translation>&lt;Handmatig&gt;</translation>
    </message>
    <message>
        <source>&lt;Immer&gt;</source>
        <translation>&lt;Altijd&gt;</translation>
    </message>
</context>
<context>
    <name>kv::THelpBrowser</name>
    <message>
        <source>Korvell-Hilfe</source>
        <translation>Korvell-help</translation>
    </message>
    <message>
        <source>Zurück</source>
        <translation>Terug</translation>
    </message>
    <message>
        <source>Vorwärts</source>
        <translation>Vooruit</translation>
    </message>
    <message>
        <source>Inhalt</source>
        <translation>Inhoud</translation>
    </message>
</context>
<context>
    <name>kv::TInfoForm</name>
    <message>
        <source>Information</source>
        <translation>Informatie</translation>
    </message>
    <message>
        <source>Version %1 (Build %2)</source>
        <translation>Versie %1 (build %2)</translation>
    </message>
    <message>
        <source>Lichtsteuerung für Modellbahnanlagen</source>
        <translation>Lichtbesturing voor modelspoorbanen</translation>
    </message>
    <message>
        <source>Mit Qt %1</source>
        <translation>Met Qt %1</translation>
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
    <name>kv::TLightListModel</name>
    <message>
        <source>Aktiviert oder deaktiviert diesen Lichtpunkt im System.</source>
        <translation>Activeert of deactiveert dit lichtpunt in het systeem.</translation>
    </message>
    <message>
        <source>Gruppe</source>
        <translation>Groep</translation>
    </message>
    <message>
        <source>Lichteffekt</source>
        <translation>Lichteffect</translation>
    </message>
    <message>
        <source>Der Lichteffekt dieses Lichtpunkts.</source>
        <translation>Het lichteffect van dit lichtpunt.</translation>
    </message>
    <message>
        <source>Schaltgruppe</source>
        <translation>Schakelgroep</translation>
    </message>
    <message>
        <source>Die Schaltgruppe, die diesen Lichtpunkt ein- und ausschaltet.</source>
        <translation>De schakelgroep die dit lichtpunt in- en uitschakelt.</translation>
    </message>
    <message>
        <source>Geschw.</source>
        <translation>Snelh.</translation>
    </message>
    <message>
        <source>Die Geschwindigkeit des Effekts.</source>
        <translation>De snelheid van het effect.</translation>
    </message>
    <message>
        <source>Mod.</source>
        <translation>Mod.</translation>
    </message>
    <message>
        <source>Das Lichtmodul dieses Ausgangs.</source>
        <translation>De lichtmodule van deze uitgang.</translation>
    </message>
    <message>
        <source>Ausg.</source>
        <translation>Uitg.</translation>
    </message>
    <message>
        <source>Der Ausgang am Lichtmodul.</source>
        <translation>De uitgang op de lichtmodule.</translation>
    </message>
    <message>
        <source>Bis</source>
        <translation>Tot</translation>
    </message>
    <message>
        <source>Anzahl der weiteren für diesen Effekt belegten Ausgänge. Sie werden in dieser Liste ausgeblendet und abgeschaltet.</source>
        <translation>Aantal verdere uitgangen die dit effect gebruikt. Ze worden in deze lijst verborgen en uitgeschakeld.</translation>
    </message>
    <message>
        <source>Adresse</source>
        <translation>Adres</translation>
    </message>
    <message>
        <source>Die DCC-Adresse des Decoders.</source>
        <translation>Het DCC-adres van de decoder.</translation>
    </message>
    <message>
        <source>Typ</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Die Art des Decoders.</source>
        <translation>Het soort decoder.</translation>
    </message>
    <message>
        <source>Der Decoderausgang ist bei Lokdecodern 0 bis 32 für Funktion F0..F32.</source>
        <translation>Bij locdecoders is de decoderuitgang 0 tot 32 voor functie F0..F32.</translation>
    </message>
    <message>
        <source>Kommentar</source>
        <translation>Commentaar</translation>
    </message>
    <message>
        <source>Ein Kommentar zu diesem Lichtpunkt.</source>
        <translation>Een commentaar bij dit lichtpunt.</translation>
    </message>
    <message>
        <source>Verbrauch</source>
        <translation>Verbruik</translation>
    </message>
    <message>
        <source>Durchschnittlicher Stromverbrauch des Lichtpunkts. Wird für Statistiken verwendet.</source>
        <translation>Gemiddeld stroomverbruik van het lichtpunt. Wordt voor statistieken gebruikt.</translation>
    </message>
    <message>
        <source>Sound</source>
        <translation>Geluid</translation>
    </message>
    <message>
        <source>Spielt beim Einschalten den Sound des Effekts.</source>
        <translation>Speelt bij het inschakelen het geluid van het effect.</translation>
    </message>
    <message>
        <source>Das Modul des Tasters, der diesen Lichtpunkt schaltet.</source>
        <translation>De module van de drukknop die dit lichtpunt schakelt.</translation>
    </message>
    <message>
        <source>Eing.</source>
        <translation>Ing.</translation>
    </message>
    <message>
        <source>Der Eingang des Tasters, der diesen Lichtpunkt schaltet.</source>
        <translation>De ingang van de drukknop die dit lichtpunt schakelt.</translation>
    </message>
    <message>
        <source>Dauer</source>
        <translation>Duur</translation>
    </message>
    <message>
        <source>Die Dauer des Effekts in Sekunden.</source>
        <translation>De duur van het effect in seconden.</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pauze</translation>
    </message>
    <message>
        <source>Die Pause des Effekts in Sekunden.</source>
        <translation>De pauze van het effect in seconden.</translation>
    </message>
    <message>
        <source>Hell.</source>
        <translation>Helder.</translation>
    </message>
    <message>
        <source>Sehr Schnell</source>
        <translation>Zeer snel</translation>
    </message>
    <message>
        <source>Schnell</source>
        <translation>Snel</translation>
    </message>
    <message>
        <source>Mittel</source>
        <translation>Gemiddeld</translation>
    </message>
    <message>
        <source>Langsam</source>
        <translation>Langzaam</translation>
    </message>
    <message>
        <source>Sehr Langsam</source>
        <translation>Zeer langzaam</translation>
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
    <message>
        <source>&lt;Unbestimmt&gt;</source>
        <translation>&lt;Onbepaald&gt;</translation>
    </message>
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
        <source>Birne gross</source>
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
    <name>kv::TListPreview</name>
    <message>
        <source>Als PDF speichern</source>
        <translation>Opslaan als PDF</translation>
    </message>
    <message>
        <source>PDF-Dateien (*.pdf)</source>
        <translation>PDF-bestanden (*.pdf)</translation>
    </message>
    <message>
        <source>Die Datei &quot;%1&quot; konnte nicht geschrieben werden.</source>
        <translation>Het bestand &quot;%1&quot; kon niet worden geschreven.</translation>
    </message>
</context>
<context>
    <name>kv::TListPrinter</name>
    <message>
        <source>Liste Lichtpunkte</source>
        <translation>Lijst lichtpunten</translation>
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
        <translation>Verbruik</translation>
    </message>
    <message>
        <source>Schaltgruppe</source>
        <translation>Schakelgroep</translation>
    </message>
    <message>
        <source>Zeiten</source>
        <translation>Tijden</translation>
    </message>
    <message>
        <source>Snd</source>
        <translation>Gel</translation>
    </message>
    <message>
        <source>Kommentar</source>
        <translation>Commentaar</translation>
    </message>
    <message>
        <source>Stromverbrauch Module</source>
        <translation>Stroomverbruik modules</translation>
    </message>
    <message>
        <source>Stromverbrauch (mA)</source>
        <translation>Stroomverbruik (mA)</translation>
    </message>
    <message>
        <source>%1 von %2</source>
        <translation>%1 van %2</translation>
    </message>
    <message>
        <source>(Liste enthält nur konfigurierte Lichtpunkte)</source>
        <translation>(Lijst bevat alleen geconfigureerde lichtpunten)</translation>
    </message>
</context>
<context>
    <name>kv::TPrintLists</name>
    <message>
        <source>Unbekannt</source>
        <translation>Onbekend</translation>
    </message>
    <message>
        <source>LED normal</source>
        <translation>LED normaal</translation>
    </message>
    <message>
        <source>zu hoch !</source>
        <translation>te hoog !</translation>
    </message>
    <message>
        <source>LED low</source>
        <translation>LED laag</translation>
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
    <name>kv::TRaumlichtForm</name>
    <message>
        <source>Raumlichtsteuerung</source>
        <translation>Ruimtelichtbesturing</translation>
    </message>
    <message>
        <source>Kein Raumlicht</source>
        <translation>Geen ruimtelicht</translation>
    </message>
    <message>
        <source>DMX4ALL (serielle Schnittstelle)</source>
        <translation>DMX4ALL (seriële poort)</translation>
    </message>
    <message>
        <source>USB DMX Interface</source>
        <translation>USB DMX-interface</translation>
    </message>
    <message>
        <source>USB DMX Interface (2006)</source>
        <translation>USB DMX-interface (2006)</translation>
    </message>
    <message>
        <source>DMX-Ausgang des Zelnet</source>
        <translation>DMX-uitgang van de Zelnet</translation>
    </message>
    <message>
        <source>DMX-Ausgang im zweiten Netzwerk</source>
        <translation>DMX-uitgang in het tweede netwerk</translation>
    </message>
    <message>
        <source>Schnittstelle</source>
        <translation>Interface</translation>
    </message>
    <message>
        <source>Anschluss</source>
        <translation>Aansluiting</translation>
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
        <translation>Kanaal</translation>
    </message>
    <message>
        <source>Startwert</source>
        <translation>Startwaarde</translation>
    </message>
    <message>
        <source>Weiss bei Wolken</source>
        <translation>Wit bij bewolking</translation>
    </message>
    <message>
        <source>Morgendämmerung</source>
        <translation>Ochtendschemering</translation>
    </message>
    <message>
        <source>Abenddämmerung</source>
        <translation>Avondschemering</translation>
    </message>
    <message>
        <source>Weiss</source>
        <translation>Wit</translation>
    </message>
    <message>
        <source>Rot</source>
        <translation>Rood</translation>
    </message>
    <message>
        <source>Grün</source>
        <translation>Groen</translation>
    </message>
    <message>
        <source>Blau</source>
        <translation>Blauw</translation>
    </message>
    <message>
        <source>RGB Licht</source>
        <translation>RGB-licht</translation>
    </message>
    <message>
        <source>Kein Weiss vorhanden</source>
        <translation>Geen wit aanwezig</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Annuleren</translation>
    </message>
    <message>
        <source>Stopp</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Morgendämmerung testen</source>
        <translation>Ochtendschemering testen</translation>
    </message>
    <message>
        <source>Abenddämmerung testen</source>
        <translation>Avondschemering testen</translation>
    </message>
    <message>
        <source>Standardwerte für Morgendämmerung setzen</source>
        <translation>Standaardwaarden voor ochtendschemering instellen</translation>
    </message>
    <message>
        <source>Standardwerte für Abenddämmerung setzen</source>
        <translation>Standaardwaarden voor avondschemering instellen</translation>
    </message>
    <message>
        <source>Standardwerte für Adressen setzen</source>
        <translation>Standaardwaarden voor adressen instellen</translation>
    </message>
    <message>
        <source>Das Raumlicht ist aktiviert. Aber alle Lichtfarben sind ausgeschaltet.<byte value="xd"/>
</source>
        <translation>Het ruimtelicht is ingeschakeld. Maar alle lichtkleuren zijn uitgeschakeld.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Das Raumlicht ist aktiviert. Aber nicht für alle Lichtfarben wurde eine Adresse eingestellt.<byte value="xd"/>
</source>
        <translation>Het ruimtelicht is ingeschakeld. Maar niet voor alle lichtkleuren is een adres ingesteld.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Die weisse Licht bei Wolken ist nicht dunkler als das Tageslicht. Das Licht wird sich bei Regen nicht verdunkeln.<byte value="xd"/>
</source>
        <translation>Het witte licht bij bewolking is niet donkerder dan het daglicht. Het licht wordt bij regen niet donkerder.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Für den angegebenen Raumlichttyp wurde im Dialog &quot;Schnittstellen&quot; keine passende Schnittstelle gewählt. Das Raumlicht wird nicht funktionieren.<byte value="xd"/>
</source>
        <translation>Voor dit ruimtelichttype is in het venster &quot;Interfaces&quot; geen passende interface gekozen. Het ruimtelicht zal niet werken.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Das wird beim Start zu unerwünschten Ergebnissen führen!<byte value="xd"/>

Bitte korrigieren Sie dies!</source>
        <translation>Dit leidt bij de start tot ongewenste resultaten!<byte value="xd"/>

Corrigeer dit a.u.b.!</translation>
    </message>
    <message>
        <source>Sollen die bisherigen Einstellungen für den Farbverlauf der Morgendämmerung ersetzt werden?</source>
        <translation>Moeten de huidige instellingen voor het kleurverloop van de ochtendschemering worden vervangen?</translation>
    </message>
    <message>
        <source>Sollen die bisherigen Einstellungen für den Farbverlauf der Abenddämmerung ersetzt werden?</source>
        <translation>Moeten de huidige instellingen voor het kleurverloop van de avondschemering worden vervangen?</translation>
    </message>
    <message>
        <source>Sollen die bisherigen Einstellungen der Adressen und Farben ersetzt werden?</source>
        <translation>Moeten de huidige instellingen van de adressen en kleuren worden vervangen?</translation>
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
        <translation>Annuleren</translation>
    </message>
    <message>
        <source>Schaltgruppen und Schaltzeiten</source>
        <translation>Schakelgroepen en schakeltijden</translation>
    </message>
    <message>
        <source>Neue Gruppe</source>
        <translation>Nieuwe groep</translation>
    </message>
    <message>
        <source>Gruppe löschen</source>
        <translation>Groep verwijderen</translation>
    </message>
    <message>
        <source>Neue Zeit</source>
        <translation>Nieuwe tijd</translation>
    </message>
    <message>
        <source>Zeit löschen</source>
        <translation>Tijd verwijderen</translation>
    </message>
    <message>
        <source>Namen einer neuen Schaltgruppe eintragen</source>
        <translation>Naam van een nieuwe schakelgroep invoeren</translation>
    </message>
    <message>
        <source>Zeiten: </source>
        <translation>Tijden: </translation>
    </message>
    <message>
        <source>Einträge für &lt;Manuell&gt; und &lt;Immer&gt; dürfen nicht gelöscht werden</source>
        <translation>Items voor &lt;Handmatig&gt; en &lt;Altijd&gt; mogen niet worden verwijderd</translation>
    </message>
    <message>
        <source>Es sind keine Schaltgruppen definiert.<byte value="xd"/>
</source>
        <translation>Er zijn geen schakelgroepen gedefinieerd.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Zu einer oder mehr Schaltgruppen fehlen Ein- und Ausschaltzeiten.<byte value="xd"/>
</source>
        <translation>Bij een of meer schakelgroepen ontbreken in- en uitschakeltijden.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Dadurch können manche Lichtpunkte nicht geschaltet werden!<byte value="xd"/>

Bitte korrigieren Sie dies!</source>
        <translation>Daardoor kunnen sommige lichtpunten niet geschakeld worden!<byte value="xd"/>

Corrigeer dit a.u.b.!</translation>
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
        <translation>IP-adres</translation>
    </message>
    <message>
        <source>Normalerweise 11081</source>
        <translation>Normaal 11081</translation>
    </message>
    <message>
        <source>UDP Senden</source>
        <translation>UDP verzenden</translation>
    </message>
    <message>
        <source>0 = vom System gewählt</source>
        <translation>0 = door het systeem gekozen</translation>
    </message>
    <message>
        <source>UDP Empfangen</source>
        <translation>UDP ontvangen</translation>
    </message>
    <message>
        <source>Programmieren</source>
        <translation>Programmeren</translation>
    </message>
    <message>
        <source>Vantor System</source>
        <translation>Vantor-systeem</translation>
    </message>
    <message>
        <source>Korvell Devo</source>
        <translation>Korvell Devo</translation>
    </message>
    <message>
        <source>Seriennummer</source>
        <translation>Serienummer</translation>
    </message>
    <message>
        <source>Anzahl RGB LEDs</source>
        <translation>Aantal RGB-leds</translation>
    </message>
    <message>
        <source>Selbsttändig arbeiten</source>
        <translation>Zelfstandig werken</translation>
    </message>
    <message>
        <source>DCC-Generator</source>
        <translation>DCC-generator</translation>
    </message>
    <message>
        <source>Schaltartikel länger senden</source>
        <translation>Schakelartikelen langer verzenden</translation>
    </message>
    <message>
        <source>HSI-88</source>
        <translation>HSI-88</translation>
    </message>
    <message>
        <source>Anschluss</source>
        <translation>Aansluiting</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Annuleren</translation>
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
        <translation>Nummer</translation>
    </message>
    <message>
        <source>Typ</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Ports</source>
        <translation>Poorten</translation>
    </message>
    <message>
        <source>Die Module konnten nicht gespeichert werden.</source>
        <translation>De modules konden niet worden opgeslagen.</translation>
    </message>
    <message>
        <source>Es ist das Steuerungssystem &quot;%1&quot; konfiguriert, aber dafür nötige Einstellungen fehlen.<byte value="xd"/>
</source>
        <translation>Het besturingssysteem &quot;%1&quot; is geconfigureerd, maar de daarvoor benodigde instellingen ontbreken.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Die Elektronik wird nicht korrekt arbeiten oder Fehler anzeigen!<byte value="xd"/>
Korvell wird nicht arbeiten!<byte value="xd"/>

Bitte korrigieren Sie dies!</source>
        <translation>De elektronica zal niet correct werken of fouten tonen!<byte value="xd"/>
Korvell zal niet werken!<byte value="xd"/>

Corrigeer dit a.u.b.!</translation>
    </message>
    <message>
        <source>DCC Generator</source>
        <translation>DCC-generator</translation>
    </message>
</context>
<context>
    <name>kv::TSoundListModel</name>
    <message>
        <source>Nr.</source>
        <translation>Nr.</translation>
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
        <translation>Groep</translation>
    </message>
    <message>
        <source>Lautstärke</source>
        <translation>Volume</translation>
    </message>
    <message>
        <source>Kommentar</source>
        <translation>Commentaar</translation>
    </message>
    <message>
        <source>Schleife</source>
        <translation>Herhalen</translation>
    </message>
    <message>
        <source>Datei</source>
        <translation>Bestand</translation>
    </message>
    <message>
        <source>Aktiv</source>
        <translation>Actief</translation>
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
    <name>kv::TStartValueModel</name>
    <message>
        <source>Kanal</source>
        <translation>Kanaal</translation>
    </message>
    <message>
        <source>Nr</source>
        <translation>Nr.</translation>
    </message>
    <message>
        <source>Wert</source>
        <translation>Waarde</translation>
    </message>
</context>
<context>
    <name>kv::TSyncIPModel</name>
    <message>
        <source>IP-Adresse</source>
        <translation>IP-adres</translation>
    </message>
    <message>
        <source>MAC-Adresse</source>
        <translation>MAC-adres</translation>
    </message>
    <message>
        <source>Herunterfahren</source>
        <translation>Afsluiten</translation>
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
        <translation>Ochtendschemering</translation>
    </message>
    <message>
        <source>Tag</source>
        <translation>Dag</translation>
    </message>
    <message>
        <source>Abenddämmerung</source>
        <translation>Avondschemering</translation>
    </message>
    <message>
        <source>Nacht</source>
        <translation>Nacht</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Annuleren</translation>
    </message>
    <message>
        <source>Tageszeiten</source>
        <translation>Dagtijden</translation>
    </message>
    <message>
        <source>Beginn</source>
        <translation>Begin</translation>
    </message>
    <message>
        <source>Geschwindigkeit</source>
        <translation>Snelheid</translation>
    </message>
    <message>
        <source>Dauer (Sekunden)</source>
        <translation>Duur (seconden)</translation>
    </message>
    <message>
        <source>Die Tageszeiten sind nicht aufsteigend eingestellt.<byte value="xd"/>
</source>
        <translation>De dagtijden zijn niet oplopend ingesteld.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Morgen, Tag, Abend und Nacht müssen in dieser zeitlichen Reihenfolge liegen!<byte value="xd"/>

Bitte korrigieren Sie dies!</source>
        <translation>Ochtend, dag, avond en nacht moeten in deze volgorde liggen!<byte value="xd"/>

Corrigeer dit a.u.b.!</translation>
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
    <message>
        <source>Tageszeiten</source>
        <translation>Dagtijden</translation>
    </message>
    <message>
        <source>Schaltgruppen</source>
        <translation>Schakelgroepen</translation>
    </message>
    <message>
        <source>Zeitsteuerung</source>
        <translation>Tijdsturing</translation>
    </message>
    <message>
        <source>Schnittstellen</source>
        <translation>Interfaces</translation>
    </message>
    <message>
        <source>USB Fehler beim Erkennen von Korvell Devo oder DCC-Generator</source>
        <translation>USB-fout bij het herkennen van Korvell Devo of DCC-generator</translation>
    </message>
    <message>
        <source>Web-Zugang</source>
        <translation>Webtoegang</translation>
    </message>
    <message>
        <source>Demonstration beenden</source>
        <translation>Demonstratie beëindigen</translation>
    </message>
    <message>
        <source>Demonstration ...</source>
        <translation>Demonstratie ...</translation>
    </message>
    <message>
        <source>Die Demonstration wird beendet und Korvell mit Ihrer Anlage neu gestartet.

Jetzt neu starten?</source>
        <translation>De demonstratie wordt beëindigd en Korvell wordt opnieuw gestart met uw baan.

Nu opnieuw starten?</translation>
    </message>
    <message>
        <source>Korvell wird beendet und als Demonstration mit einer eigenen Beispielanlage auf simulierten Geräten neu gestartet. Ihre Anlage und Ihre Einstellungen bleiben unverändert.

Jetzt neu starten?</source>
        <translation>Korvell wordt afgesloten en opnieuw gestart als demonstratie met een eigen voorbeeldbaan op gesimuleerde apparaten. Uw baan en uw instellingen blijven ongewijzigd.

Nu opnieuw starten?</translation>
    </message>
    <message>
        <source>Diagnose kopieren</source>
        <translation>Diagnose kopiëren</translation>
    </message>
    <message>
        <source>Die Diagnose wurde in die Zwischenablage kopiert.</source>
        <translation>De diagnose is naar het klembord gekopieerd.</translation>
    </message>
</context>
<context>
    <name>kv::TWebAccessForm</name>
    <message>
        <source>Web-Zugang</source>
        <translation>Webtoegang</translation>
    </message>
    <message>
        <source>Web-Panel einschalten</source>
        <translation>Webpaneel inschakelen</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>Poort:</translation>
    </message>
    <message>
        <source>Zugriff aus dem Netzwerk erlauben (sonst nur von diesem PC)</source>
        <translation>Toegang vanuit het netwerk toestaan (anders alleen vanaf deze pc)</translation>
    </message>
    <message>
        <source>Adresse der Seite:</source>
        <translation>Adres van de pagina:</translation>
    </message>
    <message>
        <source>Kopplungscode:</source>
        <translation>Koppelcode:</translation>
    </message>
    <message>
        <source>Neuen Code erzeugen</source>
        <translation>Nieuwe code maken</translation>
    </message>
    <message>
        <source>(Web-Panel ist aus)</source>
        <translation>(webpaneel staat uit)</translation>
    </message>
    <message>
        <source>Notieren Sie den Code jetzt: er wird nicht gespeichert und später nicht mehr angezeigt. Er gilt nach OK.</source>
        <translation>Noteer de code nu: hij wordt niet opgeslagen en later niet meer getoond. Hij geldt na OK.</translation>
    </message>
    <message>
        <source>Ein Code ist gesetzt; er wird nur beim Erzeugen angezeigt.</source>
        <translation>Er is een code ingesteld; die wordt alleen bij het maken getoond.</translation>
    </message>
    <message>
        <source>Ohne Code kann sich kein Gerät aus dem Netzwerk verbinden.</source>
        <translation>Zonder code kan geen apparaat uit het netwerk verbinden.</translation>
    </message>
    <message>
        <source>Noch kein Code gesetzt.</source>
        <translation>Nog geen code ingesteld.</translation>
    </message>
</context>
<context>
    <name>kv::TWetterForm</name>
    <message>
        <source>Wettersimulation</source>
        <translation>Weersimulatie</translation>
    </message>
    <message>
        <source>Wolken</source>
        <translation>Wolken</translation>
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
        <source>Mit Sound</source>
        <translation>Met geluid</translation>
    </message>
    <message>
        <source>Wolken und Regen</source>
        <translation>Bewolking en regen</translation>
    </message>
    <message>
        <source>Zusatzeffekte</source>
        <translation>Extra effecten</translation>
    </message>
    <message>
        <source>Wolken und Regen pro Tag (min/max)</source>
        <translation>Bewolking en regen per dag (min/max)</translation>
    </message>
    <message>
        <source>Dauer in Sekunden (min/max)</source>
        <translation>Duur in seconden (min/max)</translation>
    </message>
    <message>
        <source>Gewitter pro Tag (min/max)</source>
        <translation>Onweersbuien per dag (min/max)</translation>
    </message>
    <message>
        <source>Zusatzblitz: DMX-Kanal</source>
        <translation>Extra bliksem: DMX-kanaal</translation>
    </message>
    <message>
        <source>Zusatzblitz: Art</source>
        <translation>Extra bliksem: soort</translation>
    </message>
    <message>
        <source>Zusatzblitz: Dauer in ms (min/max)</source>
        <translation>Extra bliksem: duur in ms (min/max)</translation>
    </message>
    <message>
        <source>Flackern in ms</source>
        <translation>Flikkeren in ms</translation>
    </message>
    <message>
        <source>Luftzug: Kanal und Stufe</source>
        <translation>Tocht: kanaal en niveau</translation>
    </message>
    <message>
        <source>Nebel: Kanal und Stufe</source>
        <translation>Mist: kanaal en niveau</translation>
    </message>
    <message>
        <source>Himmel: Kanal und Stufe</source>
        <translation>Hemel: kanaal en niveau</translation>
    </message>
    <message>
        <source>Stroboskop</source>
        <translation>Stroboscoop</translation>
    </message>
    <message>
        <source>1 Ausgang</source>
        <translation>1 uitgang</translation>
    </message>
    <message>
        <source>2 Ausgänge</source>
        <translation>2 uitgangen</translation>
    </message>
    <message>
        <source>3 Ausgänge</source>
        <translation>3 uitgangen</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>Standaard</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Annuleren</translation>
    </message>
    <message>
        <source>Zwischen %1% bis %2% jeden Tages gibt es Regen oder Gewitter!!</source>
        <translation>Tussen %1% en %2% van elke dag is er regen of onweer!!</translation>
    </message>
    <message>
        <source>Bis zu %1% jeden Tages gibt es Regen oder Gewitter!!</source>
        <translation>Tot %1% van elke dag is er regen of onweer!!</translation>
    </message>
    <message>
        <source>Es sind Wolken oder Regen aktiviert. Aber die maximale Anzahl ist kleiner als der minimale Anzahl.<byte value="xd"/>
</source>
        <translation>Bewolking of regen is ingeschakeld. Maar het maximale aantal is kleiner dan het minimale aantal.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Es sind Gewitter aktiviert. Aber die maximale Anzahl der Gewitter ist kleiner als der minimale Anzahl.<byte value="xd"/>
</source>
        <translation>Onweer is ingeschakeld. Maar het maximale aantal onweersbuien is kleiner dan het minimale aantal.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Es sind Adressen für Luftzug, Nebel oder Blitz eingestellt. Aber es wurde im Dialog &quot;Raumlicht&quot; kein Raumlichttyp eingestellt.<byte value="xd"/>
</source>
        <translation>Er zijn adressen voor tocht, mist of bliksem ingesteld. Maar in het venster &quot;Ruimtelicht&quot; is geen ruimtelichttype ingesteld.<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Sollen die Standardwerte wieder hergestellt werden ?</source>
        <translation>Moeten de standaardwaarden worden hersteld ?</translation>
    </message>
    <message>
        <source>Die Einstellungen werden beim Start zu Fehlern führen!<byte value="xd"/>

Bitte korrigieren Sie dies!</source>
        <translation>De instellingen leiden bij de start tot fouten!<byte value="xd"/>

Corrigeer dit a.u.b.!</translation>
    </message>
</context>
<context>
    <name>kv::TWiderstandForm</name>
    <message>
        <source>Vorwiderstand berechnen</source>
        <translation>Voorschakelweerstand berekenen</translation>
    </message>
    <message>
        <source>Spannung des Transformators am Modul.</source>
        <translation>Spanning van de transformator aan de module.</translation>
    </message>
    <message>
        <source>VIZ Light Display Module haben einen Gleichrichter. Sie können mit Wechsel- oder Gleichspannung betrieben sein. Alle anderen Module verwenden Gleichspannung.</source>
        <translation>VIZ Light Display-modules hebben een gelijkrichter. Ze kunnen op wissel- of gelijkspanning werken. Alle andere modules gebruiken gelijkspanning.</translation>
    </message>
    <message>
        <source>Durchlassspannung einer LED (je nach Farbe).</source>
        <translation>Doorlaatspanning van één led (afhankelijk van de kleur).</translation>
    </message>
    <message>
        <source>Anzahl der LEDs in Reihe.</source>
        <translation>Aantal leds in serie.</translation>
    </message>
    <message>
        <source>Strom durch die LEDs. Wird dieser Wert verändert, wird der Vorwiderstand berechnet.</source>
        <translation>Stroom door de leds. Als deze waarde wordt gewijzigd, wordt de voorschakelweerstand berekend.</translation>
    </message>
    <message>
        <source>Berechneter Widerstandswert des Vorwiderstandes (Reihe E12). Wird dieser Wert manuell verändert, wird der LED Strom berechnet</source>
        <translation>Berekende waarde van de voorschakelweerstand (E12-reeks). Als deze waarde met de hand wordt gewijzigd, wordt de ledstroom berekend</translation>
    </message>
    <message>
        <source>Spannung am Ausgang des Moduls.</source>
        <translation>Spanning aan de uitgang van de module.</translation>
    </message>
    <message>
        <source>Spannung über allen LEDs.</source>
        <translation>Spanning over alle leds.</translation>
    </message>
    <message>
        <source>Versorgungsspannung</source>
        <translation>Voedingsspanning</translation>
    </message>
    <message>
        <source>Modultyp</source>
        <translation>Moduletype</translation>
    </message>
    <message>
        <source>Typ</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Anzahl</source>
        <translation>Aantal</translation>
    </message>
    <message>
        <source>LED</source>
        <translation>Led</translation>
    </message>
    <message>
        <source>Vorwiderstand</source>
        <translation>Voorschakelweerstand</translation>
    </message>
    <message>
        <source>Ausgangsspannung</source>
        <translation>Uitgangsspanning</translation>
    </message>
    <message>
        <source>Led Spannung</source>
        <translation>Ledspanning</translation>
    </message>
    <message>
        <source>Fertig</source>
        <translation>Klaar</translation>
    </message>
    <message>
        <source>Die Spannung am Ausgang reicht für diese LEDs nicht: sie leuchten nicht.</source>
        <translation>De uitgangsspanning is te laag voor deze leds: ze branden niet.</translation>
    </message>
    <message>
        <source>Die Spannung am Ausgang reicht für diese LEDs nicht: kein Vorwiderstand kann diesen Strom liefern.</source>
        <translation>De uitgangsspanning is te laag voor deze leds: geen voorschakelweerstand kan deze stroom leveren.</translation>
    </message>
</context>
<context>
    <name>kv::TWizzardForm</name>
    <message>
        <source>1. Schnittstellen und Module einrichten</source>
        <translation>1. Interfaces en modules instellen</translation>
    </message>
    <message>
        <source>Einrichten</source>
        <translation>Instellen</translation>
    </message>
    <message>
        <source>Wählen Sie die Steuerungen, die dieser PC bedient, und tragen Sie die Module ein.</source>
        <translation>Kies de besturingen die deze pc aanstuurt en voer de modules in.</translation>
    </message>
    <message>
        <source>2. Tageszeiten einrichten</source>
        <translation>2. Dagtijden instellen</translation>
    </message>
    <message>
        <source>Stellen Sie Beginn der wichtigen Tageszeiten wie Morgen, Tag, Abend und Nacht ein.</source>
        <translation>Stel het begin van de belangrijke dagtijden zoals ochtend, dag, avond en nacht in.</translation>
    </message>
    <message>
        <source>3. Raumlicht einstellen</source>
        <translation>3. Ruimteverlichting instellen</translation>
    </message>
    <message>
        <source>Stellen Sie ein, wie das Raumlicht angeschlossen ist und wie es dämmert.</source>
        <translation>Stel in hoe de ruimteverlichting is aangesloten en hoe het schemert.</translation>
    </message>
    <message>
        <source>4. Wettersimulation einstellen</source>
        <translation>4. Weersimulatie instellen</translation>
    </message>
    <message>
        <source>Stellen Sie ein, wie oft Wolken, Regen und Gewitter kommen.</source>
        <translation>Stel in hoe vaak wolken, regen en onweer komen.</translation>
    </message>
    <message>
        <source>5. Schaltgruppen erstellen</source>
        <translation>5. Schakelgroepen maken</translation>
    </message>
    <message>
        <source>Legen Sie fest, welche Lichter wann ein- und ausgeschaltet werden.</source>
        <translation>Leg vast welke lichten wanneer worden in- en uitgeschakeld.</translation>
    </message>
    <message>
        <source>6. Jetzt Lichter und Effekte bearbeiten</source>
        <translation>6. Nu lichten en effecten bewerken</translation>
    </message>
    <message>
        <source>Weiter</source>
        <translation>Verder</translation>
    </message>
    <message>
        <source>Setzen Sie die Lichtpunkte auf das Bild der Anlage und geben Sie ihnen Effekte.</source>
        <translation>Plaats de lichtpunten op de afbeelding van de baan en geef ze effecten.</translation>
    </message>
    <message>
        <source>Korvell - Erste Einstellungen</source>
        <translation>Korvell - Eerste instellingen</translation>
    </message>
    <message>
        <source>Führen Sie wichtige Schritte durch</source>
        <translation>Doorloop de belangrijke stappen</translation>
    </message>
    <message>
        <source>Stattdessen ein Archiv einspielen</source>
        <translation>In plaats daarvan een archief inlezen</translation>
    </message>
    <message>
        <source>Archiv einspielen</source>
        <translation>Archief inlezen</translation>
    </message>
    <message>
        <source>Wurde eingestellt. Funktionsprüfung erfolgt beim Start.</source>
        <translation>Is ingesteld. De werking wordt bij het starten gecontroleerd.</translation>
    </message>
    <message>
        <source>Wurde noch nicht eingerichtet</source>
        <translation>Nog niet ingesteld</translation>
    </message>
</context>
<context>
    <name>kv::TZeitenModel</name>
    <message>
        <source>Ein</source>
        <translation>Aan</translation>
    </message>
    <message>
        <source>Aus</source>
        <translation>Uit</translation>
    </message>
</context>
<context>
    <name>kv::TZeitsteuerungForm</name>
    <message>
        <source>Schwarz</source>
        <translation>Zwart</translation>
    </message>
    <message>
        <source>Kastanienbraun</source>
        <translation>Kastanjebruin</translation>
    </message>
    <message>
        <source>Grün</source>
        <translation>Groen</translation>
    </message>
    <message>
        <source>Oliv</source>
        <translation>Olijf</translation>
    </message>
    <message>
        <source>Marineblau</source>
        <translation>Marineblauw</translation>
    </message>
    <message>
        <source>Purpur</source>
        <translation>Paars</translation>
    </message>
    <message>
        <source>Petrol</source>
        <translation>Petrol</translation>
    </message>
    <message>
        <source>Grau</source>
        <translation>Grijs</translation>
    </message>
    <message>
        <source>Silber</source>
        <translation>Zilver</translation>
    </message>
    <message>
        <source>Rot</source>
        <translation>Rood</translation>
    </message>
    <message>
        <source>Hellgrün</source>
        <translation>Lichtgroen</translation>
    </message>
    <message>
        <source>Gelb</source>
        <translation>Geel</translation>
    </message>
    <message>
        <source>Blau</source>
        <translation>Blauw</translation>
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
        <translation>Wit</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Annuleren</translation>
    </message>
    <message>
        <source>Zeitsteuerung</source>
        <translation>Tijdsturing</translation>
    </message>
    <message>
        <source>Eigene Uhr</source>
        <translation>Eigen klok</translation>
    </message>
    <message>
        <source>Eigene Uhr im Netzwerk verteilen</source>
        <translation>Eigen klok in het netwerk verdelen</translation>
    </message>
    <message>
        <source>Uhrzeit von einem anderen PC übernehmen</source>
        <translation>Tijd van een andere pc overnemen</translation>
    </message>
    <message>
        <source>Eigene Farbe</source>
        <translation>Eigen kleur</translation>
    </message>
    <message>
        <source>Hell</source>
        <translation>Licht</translation>
    </message>
    <message>
        <source>Mittel</source>
        <translation>Gemiddeld</translation>
    </message>
    <message>
        <source>Dunkel</source>
        <translation>Donker</translation>
    </message>
    <message>
        <source>Zeitquelle</source>
        <translation>Tijdbron</translation>
    </message>
    <message>
        <source>Farbe Modellzeit</source>
        <translation>Kleur modeltijd</translation>
    </message>
    <message>
        <source>Farbe Systemzeit</source>
        <translation>Kleur systeemtijd</translation>
    </message>
    <message>
        <source>Hintergrund</source>
        <translation>Achtergrond</translation>
    </message>
    <message>
        <source>Zeitversatz (Sekunden)</source>
        <translation>Tijdverschuiving (seconden)</translation>
    </message>
    <message>
        <source>PCs und Uhren, die die Zeit erhalten</source>
        <translation>Pc&apos;s en klokken die de tijd ontvangen</translation>
    </message>
    <message>
        <source>Neu</source>
        <translation>Nieuw</translation>
    </message>
    <message>
        <source>Löschen</source>
        <translation>Wissen</translation>
    </message>
    <message>
        <source>&lt;Keine Daten&gt;</source>
        <translation>&lt;Geen gegevens&gt;</translation>
    </message>
    <message>
        <source>&lt;Nicht benötigt&gt;</source>
        <translation>&lt;Niet nodig&gt;</translation>
    </message>
</context>
</TS>
