// Address texts from settings and dialogs: one reading for every path. An accepted text reads
// the same as the bytes programmed into a controller, its plain form reads back to the same
// address, and no numeric text is ever taken for a host name.

#include "FuzzCheck.h"

#include "network/IPv4Text.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace kv;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto value = ParseIPValue(text);
    const auto address = ParseIPv4(text);
    KV_FUZZ_CHECK(value.has_value() == address.has_value());
    KV_FUZZ_CHECK(ValidIP(text) == value.has_value());
    if (address) {
        KV_FUZZ_CHECK(GetIPValue(text) == *value);
        KV_FUZZ_CHECK(!IsHostName(text));
        const std::string plain = IPv4ToText(*address);
        KV_FUZZ_CHECK(ParseIPv4(plain) == address);
        KV_FUZZ_CHECK(IPToText(*value) == plain);
    }
    return 0;
}
