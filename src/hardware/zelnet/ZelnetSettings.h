#pragma once
// Settings of the controller link that the program settings do not hold yet. The settings
// store reads and writes them as "Hardware2"/"ZelnetGuard" and "Hardware2"/"ZelnetGuardEnd":
// four hexadecimal digits each, empty (the default) when not set.
//
// The controller accepts programming and factory-reset messages only with its two guard
// values. They belong to the controller, not to this program, so they are settings: while
// either is unset, programming and factory reset are refused with a message.

#include "platform/Relaxed.h"

#include <string>
#include <string_view>

namespace kv {

inline constexpr const char* kZelnetGuardSection = "Hardware2";
inline constexpr const char* kZelnetGuardKey = "ZelnetGuard";
inline constexpr const char* kZelnetGuardEndKey = "ZelnetGuardEnd";

// 0..65535, or -1 when not set.
inline Relaxed<int> pmZelnetGuard{-1};
inline Relaxed<int> pmZelnetGuardEnd{-1};

// "A5F0" (also "$A5F0", "0xA5F0") to its value; -1 for an empty or invalid text.
int ParseGuardText(std::string_view aText);
// Four upper-case hexadecimal digits; empty for -1.
std::string GuardToText(int aGuard);

inline bool ZelnetGuardsSet() { return pmZelnetGuard >= 0 && pmZelnetGuardEnd >= 0; }

} // namespace kv
