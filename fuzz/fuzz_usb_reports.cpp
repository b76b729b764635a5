// Input reports of the Devo RGB interface and the DCC generator: an answer is taken only when it
// holds everything it announces, and what the queries accept is what the decoders read.

#include "FuzzCheck.h"

#include "hardware/usb/EasyCommands.h"
#include "hardware/usb/GeneratorCommands.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace kv;
    const TEasyAnswer easy = DecodeEasyAnswer(data, size);
    switch (easy.Kind) {
    case TEasyAnswer::VersionAnswer: KV_FUZZ_CHECK(size >= kEasyVersionAnswerSize); break;
    case TEasyAnswer::Serial: KV_FUZZ_CHECK(size >= kEasySerialAnswerSize); break;
    case TEasyAnswer::Tone: KV_FUZZ_CHECK(size >= kEasyToneAnswerSize); break;
    case TEasyAnswer::Short:
        KV_FUZZ_CHECK(!IsEasyVersionAnswer(data, size) && !IsEasySerialAnswer(data, size) &&
                      !IsEasyToneAnswer(data, size));
        break;
    default: break;
    }
    KV_FUZZ_CHECK(!IsEasyVersionAnswer(data, size) || easy.Kind == TEasyAnswer::VersionAnswer);
    KV_FUZZ_CHECK(!IsEasySerialAnswer(data, size) || easy.Kind == TEasyAnswer::Serial);
    KV_FUZZ_CHECK(!IsEasyToneAnswer(data, size) || easy.Kind == TEasyAnswer::Tone);

    const TGenAnswer gen = DecodeGenAnswer(data, size);
    switch (gen.Kind) {
    case TGenAnswer::Status: KV_FUZZ_CHECK(size >= kGenStatusAnswerSize); break;
    case TGenAnswer::VersionAnswer: KV_FUZZ_CHECK(size >= kGenVersionAnswerSize); break;
    case TGenAnswer::Serial: KV_FUZZ_CHECK(size >= kGenSerialAnswerSize); break;
    case TGenAnswer::Short: KV_FUZZ_CHECK(!IsGenAcknowledgement(data, size)); break;
    default: break;
    }
    return 0;
}
