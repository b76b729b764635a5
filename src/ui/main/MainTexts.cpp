/*
 * Turns codes into texts and back: day phases and weather status codes into translated names,
 * language ids into weather key letters, and the time field between "hh:mm" and milliseconds. Each
 * text goes through QCoreApplication::translate at call time, under the context "MainTexts" or,
 * for type names, "LightTypes". The result therefore follows whatever translator was installed
 * last. The texts namespace returns the message strings, with their %1 filled by arg except in
 * strNoOption, which leaves it to the caller.
 */
#include "ui/main/MainTexts.h"

#include "lights/LightTypes.h"
#include "network/ModelTimeText.h"
#include "weather/WetterThread.h"

#include <QCoreApplication>

namespace kv {

QString GetTagesphaseStr(int aPhase)
{
    // Only phases 1..5 have names; any other value, 0 included, gives an empty string.
    switch (aPhase) {
    case 1:
        return QCoreApplication::translate("MainTexts", "Morgen");
    case 2:
        return QCoreApplication::translate("MainTexts", "Tag");
    case 3:
        return QCoreApplication::translate("MainTexts", "Abend");
    case 4:
        return QCoreApplication::translate("MainTexts", "Nacht");
    case 5:
        return QCoreApplication::translate("MainTexts", "Systemzeit");
    default:
        return {};
    }
}

QString WeatherStatusText(int aCode)
{
    // Any code without a case gives an empty text, which clears the weather field.
    switch (aCode) {
    case wsGrollen:
        return QCoreApplication::translate("MainTexts", "Grollen");
    case wsRegen:
        return QCoreApplication::translate("MainTexts", "Regen");
    case wsGewitter:
        return QCoreApplication::translate("MainTexts", "Gewitter");
    case wsNahesGewitter:
        return QCoreApplication::translate("MainTexts", "Nahes Gewitter");
    case wsWolken:
        return QCoreApplication::translate("MainTexts", "Wolken");
    case wsNahblitz:
        return QCoreApplication::translate("MainTexts", "Nahblitz");
    default:
        return {};
    }
}

TWeatherKeys WeatherKeysFor(int aLanguage)
{
    // The letters are chosen by language id, not by translate; German and any unknown id share G,
    // R, W.
    switch (aLanguage) {
    case langEnglish:
        return {QChar('T'), QChar('R'), QChar('C')};
    case langNederlands:
        return {QChar('O'), QChar('R'), QChar('W')};
    default:
        return {QChar('G'), QChar('R'), QChar('W')};
    }
}

// The accepted format is ParseClockText's; the QString is converted to std::string first.
std::optional<int> ParseTimeField(const QString& aText) { return ParseClockText(aText.toStdString()); }

// The formatting is qbTimeToString's, converted back to a QString.
QString TimeFieldText(int aMs) { return QString::fromStdString(qbTimeToString(aMs)); }

void InstallTypeNameTranslation()
{
    // The lambda passes the German type name as the source text; a name without a translation
    // comes back unchanged, since translate then returns its source. Because it translates on each
    // call, installing it once follows every later language switch.
    SetTypTranslator([](const char* aGerman) {
        return QCoreApplication::translate("LightTypes", aGerman).toStdString();
    });
}

namespace texts {

QString strDoppelt1()
{
    // Adjacent literals join into one source string, and that whole string is the key the
    // translation file must match exactly.
    return QCoreApplication::translate("MainTexts", "Start leider nicht möglich, weil Ausgänge mehrfach konfiguriert. Die zu ändernden Lichtpunkte sind "
              "rot markiert !");
}
QString strRaumError() { return QCoreApplication::translate("MainTexts", "Raumlicht Treiber kann nicht gestartet werden"); }
QString strNoDirectX1()
{
    return QCoreApplication::translate("MainTexts", "Kein Sound möglich. Bitte Lautsprecher anschließen oder DirectX Treiber prüfen.");
}
QString strNoOption()
{
    // The returned text still contains %1; the caller fills it.
    return QCoreApplication::translate("MainTexts", "Die Option %1 wird nicht mehr unterstützt. Bitte verwenden sie entsprechende Einstellungen im "
              "Datenbank- oder Netzwerk- Manager.");
}
QString strArcNetz()
{
    // Texts use the sequence \r\n\n for a blank line; changing it changes the translation key.
    return QCoreApplication::translate("MainTexts", "Archivfunktion ist nicht möglich\r\n\nIn einer Netzwerkinstallation müssen Archive außerhalb von "
              "Korvell vom Netzwerk- oder Datenbankadministrator ausgeführt werden.");
}
QString strArcReplace1(const QString& aFile)
{
    // arg is applied after translation, so every translation must keep its %1.
    return QCoreApplication::translate("MainTexts", "Sollen alle bestehenden Daten durch den Inhalt des Archivs \"%1\" ersetzt werden ?").arg(aFile);
}
QString strArcLic1()
{
    return QCoreApplication::translate("MainTexts", "Alle bisherigen Lichtpunkte, Schaltgruppen und Konfigurationen werden ersetzt!\r\nSind Sie sich da "
              "wirklich sicher ?");
}
QString strArc11(const QString& aFile)
{
    return QCoreApplication::translate("MainTexts", "Die Archivierung \"%1\" ist fehlgeschlagen.").arg(aFile);
}
QString strArc21(const QString& aFile)
{
    return QCoreApplication::translate("MainTexts", "Das Archiv \"%1\" entspricht nicht dem erwarteten Format.\r\nAlte Daten "
                                                    "bleiben erhalten.")
        .arg(aFile);
}
QString strArcConv2()
{
    return QCoreApplication::translate("MainTexts", "Ein Archiv von Korvell 2 kann leider nicht mehr importiert werden.\r\n\n"
                                                    "Sie benötigen mindestens Archive aus Korvell Version 3");
}
QString strArcStart()
{
    return QCoreApplication::translate("MainTexts", "Korvell muss jetzt leider neu gestartet werden.\r\n\nProgramm wird beendet!");
}
QString strArcFilter() { return QCoreApplication::translate("MainTexts", "Archiv (*.kvArc)"); }
QString strArcSkipped(const QStringList& aEntries)
{
    // Only the heading is translated; the entries are appended as given, one per line.
    return QCoreApplication::translate("MainTexts", "Nicht übernommen wurden:") + QStringLiteral("\r\n") +
           aEntries.join(QStringLiteral("\r\n"));
}
QString strFrage(const QString& aBackup)
{
    // Two translated sentences joined by \r\n\n; arg is applied to the first alone, so a % in the
    // backup text cannot be read as a placeholder of the second.
    return QCoreApplication::translate("MainTexts", "Sollen alle Daten und Einstellungen vom %1 wieder hergestellt werden?")
               .arg(aBackup) +
           QStringLiteral("\r\n\n") + QCoreApplication::translate("MainTexts", "Die bisherigen Daten werden überschrieben!");
}
QString strSpeichern() { return QCoreApplication::translate("MainTexts", "Sollen eventuell gemachte Änderungen dieser Liste gespeichert werden?"); }
QString strDebugAsk() { return QCoreApplication::translate("MainTexts", "Dieser Befehl ist nur zur Fehlersuche gedacht. Wirklich ausführen?"); }
QString strNeustart() { return QCoreApplication::translate("MainTexts", "Korvell muss jetzt neu gestartet werden."); }
QString strNeustart21()
{
    return QCoreApplication::translate("MainTexts", "Diese Änderung wird leider erst nach einem Neustart von Korvell wirksam.");
}
QString strNeustart23() { return QCoreApplication::translate("MainTexts", "Jetzt beenden?"); }

} // namespace texts

} // namespace kv
