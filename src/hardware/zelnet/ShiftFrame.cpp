/*
 * Builds the shift-bus datagrams. ShiftBusOutputs sums the module sizes, PackShiftFrame packs an
 * output buffer into one frame, and BuildWiringTest lists the frames and pauses of the wiring
 * test. Pattern frames use the same byte order as PackShiftFrame, highest group first, while flash
 * frames always carry 50 bytes of one value.
 */
#include "hardware/zelnet/ShiftFrame.h"

#include "engine/ShiftBuffers.h"
#include "hardware/zelnet/ZelnetTypes.h"
#include "settings/ProgramSettings.h"

#include <algorithm>

namespace kv {
namespace {

constexpr int kFlashDataBytes = 50; // the on/off flashes always address 400 outputs

std::vector<std::uint8_t> FlashFrame(std::uint8_t value)
{
    // 52 bytes in all, each set to value, after which the first two are overwritten with the
    // command and the count.
    std::vector<std::uint8_t> f(2 + kFlashDataBytes, value);
    f[0] = cmdLANShift;
    f[1] = kFlashDataBytes;
    return f;
}

// A frame for N bytes with the outputs of `on` (index 1..8N) set.
std::vector<std::uint8_t> PatternFrame(int n, const std::vector<bool>& on)
{
    // on must hold at least 8n+1 entries, since index 0 is unused. For example, with n = 2, output
    // 10 lands in group 2 at byte 2+2-2 = 2, bit 1, and output 3 lands in group 1 at byte 3, bit
    // 2.
    std::vector<std::uint8_t> f(static_cast<std::size_t>(n) + 2, 0);
    f[0] = cmdLANShift;
    f[1] = static_cast<std::uint8_t>(n);
    for (int out = 1; out <= 8 * n; ++out)
        if (on[static_cast<std::size_t>(out)]) {
            const int g = (out - 1) / 8 + 1;
            f[static_cast<std::size_t>(2 + n - g)] |= static_cast<std::uint8_t>(1u << ((out - 1) % 8));
        }
    return f;
}

} // namespace

int ShiftBusOutputs()
{
    int sum = 0;
    // Modules 1..20 are summed; zero or negative sizes are skipped.
    for (std::size_t m = 1; m <= 20; ++m)
        if (const int n = pmModule[m]; n > 0)
            sum += n;
    return std::min<int>(sum, static_cast<int>(kMaxShiftPos));
}

std::size_t PackShiftFrame(std::span<const bool> aBuffer, int aShiftLichter, bool aAllOn, std::span<std::uint8_t> aOut)
{
    // Outputs that do not fill a whole byte are dropped: 20 outputs give n = 2, so outputs 17..20
    // are not sent. A value of 0 or less gives n = 0.
    int n = aShiftLichter > 0 ? aShiftLichter / 8 : 0;
    // Never read past the buffer or write past the datagram.
    n = std::min<int>(n, aBuffer.empty() ? 0 : static_cast<int>((aBuffer.size() - 1) / 8));
    // Two bytes go to the header. An aOut shorter than 2 makes n negative, and the function
    // returns 0.
    n = std::min<int>(n, static_cast<int>(aOut.size()) - 2);
    // N must fit in the single count byte.
    n = std::min(n, 255);
    if (n < 0 || aOut.size() < 2)
        return 0;
    aOut[0] = cmdLANShift;
    aOut[1] = static_cast<std::uint8_t>(n);
    std::size_t at = 2;
    // The highest group is written first. For g = 1, first is 1, so bits 0..7 carry outputs 1..8.
    for (int g = n; g >= 1; --g) {
        std::uint8_t byte = 0;
        if (aAllOn) {
            byte = 0xFF;
        } else {
            const std::size_t first = 8 * (static_cast<std::size_t>(g) - 1) + 1;
            for (int k = 0; k < 8; ++k)
                if (aBuffer[first + static_cast<std::size_t>(k)])
                    byte |= static_cast<std::uint8_t>(1u << k);
        }
        aOut[at++] = byte;
    }
    // at has advanced past the header and n data bytes, so it equals n + 2.
    return at;
}

std::vector<TWiringTestStep> BuildWiringTest(int aShiftLichter, const TWiringTestTiming& aTiming)
{
    // n is limited to the groups the shift buffer has, so on never outgrows it.
    const int n = std::clamp(aShiftLichter / 8, 0, static_cast<int>(kMaxShiftPos / 8));
    const int outputs = 8 * n;
    std::vector<TWiringTestStep> steps;
    // The first step carries no frame and no pause; it only moves the progress bar.
    steps.push_back({{}, 0, true});

    // Twenty flash frames, each followed by OnOffMs, none of them counted as progress.
    for (int i = 0; i < 10; ++i) {
        steps.push_back({FlashFrame(0xFF), aTiming.OnOffMs, false});
        steps.push_back({FlashFrame(0x00), aTiming.OnOffMs, false});
    }

    std::vector<bool> on(static_cast<std::size_t>(outputs) + 1, false);
    auto single = [&](int out) {
        std::fill(on.begin(), on.end(), false);
        on[static_cast<std::size_t>(out)] = true;
        // Each single-output step moves the progress bar once, so both sweeps add 2 × outputs
        // steps.
        steps.push_back({PatternFrame(n, on), aTiming.StepMs, true});
    };
    for (int out = 1; out <= outputs; ++out)
        single(out);
    for (int out = outputs; out >= 1; --out)
        single(out);

    // Turns everything off with no pause and no progress before the band starts.
    steps.push_back({FlashFrame(0x00), 0, false});

    std::fill(on.begin(), on.end(), false);
    // After step k, outputs 1..k are on.
    for (int out = 1; out <= outputs; ++out) {
        on[static_cast<std::size_t>(out)] = true;
        steps.push_back({PatternFrame(n, on), aTiming.StepMs, true});
    }
    // The band starts with all outputs on, and each step turns off the highest one still lit, so
    // the last step sends all off.
    std::fill(on.begin(), on.end(), true);
    for (int out = outputs; out >= 1; --out) {
        on[static_cast<std::size_t>(out)] = false;
        steps.push_back({PatternFrame(n, on), aTiming.StepMs, true});
    }

    steps.push_back({FlashFrame(0x00), 0, false});
    return steps;
}

} // namespace kv
