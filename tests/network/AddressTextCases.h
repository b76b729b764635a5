#pragma once
// Address texts and the one address each stands for (or none), for the tests that send them
// through every part of the program that turns a text into an address. Most rows are texts the
// system's own parsers read differently: "010" as octal 8, "127.10" as 127.0.0.10, one number as
// a whole address, hexadecimal groups. Loopback rows can be sent to on this machine.

#include <cstdint>
#include <optional>
#include <vector>

namespace kv::test {

struct AddressTextCase {
    const char* Text;
    std::optional<std::uint32_t> Address; // host byte order; nothing: refused
};

constexpr std::uint32_t Ip(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d)
{
    return a << 24 | b << 16 | c << 8 | d;
}

// 127.0.0.8, the address an octal reading of "010" would give instead of 127.0.0.10.
inline constexpr std::uint32_t kOctalTrap = Ip(127, 0, 0, 8);

inline const std::vector<AddressTextCase>& AddressTextCases()
{
    static const std::vector<AddressTextCase> cases = {
        {"127.0.0.10", Ip(127, 0, 0, 10)},
        {"127.000.000.010", Ip(127, 0, 0, 10)}, // leading zeros are decimal
        {"127.0.0.010", Ip(127, 0, 0, 10)},
        {"127.0.0.08", Ip(127, 0, 0, 8)}, // not octal either way
        {"127.0.0.8", Ip(127, 0, 0, 8)},
        {"192.168.001.010", Ip(192, 168, 1, 10)},
        {"010.001.001.001", Ip(10, 1, 1, 1)},
        {"0127.0.0.10", std::nullopt}, // four digits (octal 0127 would be 87)
        {"127.10", std::nullopt},      // short forms
        {"127.0.10", std::nullopt},
        {"2130706442", std::nullopt},  // one number
        {"0x7f.0.0.10", std::nullopt}, // hexadecimal
        {"127.0.0.0xa", std::nullopt},
        {"127.0.0.10 ", std::nullopt}, // spaces
        {" 127.0.0.10", std::nullopt},
        {"127.0.0.10.", std::nullopt},
        {"127.0.0.256", std::nullopt},
        {"127.0.0.-1", std::nullopt},
        {"", std::nullopt},
    };
    return cases;
}

} // namespace kv::test
