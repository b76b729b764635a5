#pragma once
// Reading and writing the program settings (the pm… values of ProgramSettings.h) through the
// settings object, and the start of the settings unit.

#include <QString>
#include <QStringList>

#include <array>

namespace kv {

class TFBIniFile;

// Fills every pm… value from the settings (missing or unreadable entries take their defaults,
// out-of-range values are limited), then derives the millisecond timings.
void ReadFromIni();
// Writes the pm… values back (all sections but "Zeitsteuerung", which its dialog writes), all or
// nothing: on a failure the user is told why and the answer is false.
bool WriteToIni();
// The same on a settings object the caller holds.
void ReadFromIni(TFBIniFile& ini);
void WriteToIni(TFBIniFile& ini);

// What a newly placed light or sound point receives ("Light", "Sound", "Mixed").
void LoadDefaults();
// The placement of the floating editing toolbar ("Edit").
void ReadEditorFromIni();
void WriteEditorToIni();

// The settings rows a new installation starts with; present rows are not touched.
void WriteDefaultSettingsRows(TFBIniFile& ini);

// Texts of the model clock's 13 speeds: index 0..12 <-> "1x" … "600x", "Test".
QString GetFaktorText(int aFaktor);     // empty outside 0..12
int GetFaktorNum(const QString& aText); // 0 for any other text

// The start of the settings unit, before the data module exists: registers the messages, reads
// and resolves the connection file and writes it back, creates the configuration database when
// needed (importing an old plain settings file), writes the default rows a new installation starts
// with, reads the settings and the editor defaults.
void StartSettingsUnit(const QStringList& arguments);

} // namespace kv
