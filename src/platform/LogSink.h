#pragma once
// Log lines from the plain C++ layers (settings, lights, engine, weather), which know no Qt: they
// go to one sink function the program installs (the program routes them into its logging
// categories). Without a sink nothing is written. Never call this in a hot path.

#include <string_view>

namespace kv {

enum class TLogLevel { Debug, Info, Warning };

// aArea: the subsystem, as in the logging category "korvell.<area>" ("lights", "engine", ...).
using TLogSink = void (*)(TLogLevel aLevel, std::string_view aArea, std::string_view aText);

// Installs the sink (nullptr: none). Safe from any thread.
void InstallLogSink(TLogSink aSink);
void LogLine(TLogLevel aLevel, std::string_view aArea, std::string_view aText);

} // namespace kv
