/*
 * Holds the sink in an atomic function pointer any thread may swap or read; with none installed
 * LogLine drops the line.
 */
#include "platform/LogSink.h"

#include <atomic>

namespace kv {

namespace {
std::atomic<TLogSink> gSink{nullptr};
} // namespace

void InstallLogSink(TLogSink aSink) { gSink.store(aSink); }

void LogLine(TLogLevel aLevel, std::string_view aArea, std::string_view aText)
{
    if (const TLogSink sink = gSink.load())
        sink(aLevel, aArea, aText);
}

} // namespace kv
