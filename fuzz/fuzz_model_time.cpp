// Model-time texts: a time of day read from a text is a model time of the day, and what the
// displays show of it ("HH:mm") reads back as the same minute.

#include "FuzzCheck.h"

#include "engine/ModelTime.h"
#include "network/ModelTimeText.h"
#include "storage/ValueText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace kv;
    bool ok = false;
    const double fraction = ParseTimeText(fuzz::Text(data, size), &ok);
    if (!ok)
        return 0;
    const int time = DateTimeToqbTime(fraction);
    KV_FUZZ_CHECK(time >= 0 && time <= kMaxModelTime);
    const std::string shown = qbTimeToString(time);
    KV_FUZZ_CHECK(shown.size() == 5 && shown[2] == ':');
    bool again = false;
    const int minute = DateTimeToqbTime(ParseTimeText(QString::fromStdString(shown), &again));
    KV_FUZZ_CHECK(again && minute == time / 60'000 * 60'000);
    KV_FUZZ_CHECK(ClockHoursMinutes(time) ==
                  static_cast<std::uint32_t>((time / 3'600'000) * 65536 + time / 60'000 % 60));
    return 0;
}
