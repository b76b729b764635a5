#pragma once
// What light points ask of the main window without waiting for it.
//
// A light may need something that only the main window does, such as starting the fireworks
// sound. It posts the request as the window message wmKorvell would carry it (the command in the
// high word of the first parameter) and goes on at once; the program installs a receiver that
// hands the request to the main thread. Plain C++: the light model never touches the user
// interface itself.

#include <cstdint>

namespace kv {

// Commands of wmKorvell that light points post.
inline constexpr std::uint16_t kKorvellFeuerwerk = 7; // play the fireworks sound once more

class IMainWindowPost {
public:
    virtual ~IMainWindowPost() = default;
    // Queues wmKorvell with these parameters for the main thread. Called on the main thread and
    // inside the output threads' passes (with a run list locked): it must return at once, never
    // wait for the main thread and take no run-list lock.
    virtual void PostKorvell(std::uint32_t aParam1, std::uint32_t aParam2) noexcept = 0;
};

// Installs the receiver (nullptr: requests are dropped). Main thread; the receiver must stay
// alive until the output threads have stopped.
void SetMainWindowPost(IMainWindowPost* aPost) noexcept;

// Posts a command (high word of the first parameter; its low word 0) with the second parameter;
// nothing happens while no receiver is installed.
void PostKorvell(std::uint16_t aBefehl, std::uint32_t aParam2 = 0) noexcept;

} // namespace kv
