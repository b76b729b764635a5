#pragma once
// The main window's texts that are built from data: day-phase names, light type names, the
// weather field's texts, the weather keys of each language, and the time field's parsing. Every
// text is German in the source and translated at the moment it is asked for, so a language switch
// at run time changes them all.

#include <QChar>
#include <QString>
#include <QStringList>

#include <optional>

namespace kv {

// The program's languages, as the setting "Sprache" stores them.
enum TLanguageId : int { langDeutsch = 1, langEnglish = 2, langNederlands = 3 };

// "Morgen", "Tag", "Abend", "Nacht", "Systemzeit" for the phases 1..5; empty otherwise.
QString GetTagesphaseStr(int aPhase);

// The text of the weather field for a weather status code (0 clears it).
QString WeatherStatusText(int aCode);

// The letters of the weather keys in a language: thunderstorm, rain, clouds.
struct TWeatherKeys {
    QChar Gewitter;
    QChar Regen;
    QChar Wolken;
};
TWeatherKeys WeatherKeysFor(int aLanguage);

// The time field: exactly five characters "hh:mm" with hours 0..23 and minutes 0..59, as
// milliseconds of the day; anything else (a one-digit hour, "25:99", letters) is refused.
std::optional<int> ParseTimeField(const QString& aText);
// Milliseconds of the day as "hh:mm".
QString TimeFieldText(int aMs);

// Installs the translation of the light type names (they are shown in lists and the status bar).
void InstallTypeNameTranslation();

// The message texts of the main window.
namespace texts {
QString strDoppelt1();
QString strRaumError();
QString strNoDirectX1();
QString strNoOption();
QString strArcNetz();
QString strArcReplace1(const QString& aFile);
QString strArcLic1();
QString strArc11(const QString& aFile);
QString strArc21(const QString& aFile);
QString strArcConv2();
QString strArcStart();
QString strArcFilter();
QString strArcSkipped(const QStringList& aEntries);
QString strFrage(const QString& aBackup);
QString strSpeichern();
QString strDebugAsk();
QString strNeustart();
QString strNeustart21();
QString strNeustart23();
} // namespace texts

} // namespace kv
