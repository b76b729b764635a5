#pragma once
// What the storm, rain and lightning effects send out, and the storm program's running flag.
//
// The owner of the effects (the weather thread) implements IStormOutput; tests record it. Every
// call comes from an effect thread and returns at once: nothing here ever waits for the main
// thread, which may itself be waiting for an effect thread to end, and nothing calls back into
// the effects.

#include <cstdint>
#include <mutex>

namespace kv {

// Commands of wmKorvell that the lightnings post (the command travels in the high word of the
// first parameter).
inline constexpr std::uint16_t kKorvellBlitzlichter = 4; // storm flash lights: low word 1 on, 0 off
inline constexpr std::uint16_t kKorvellRaumBlitz = 5;    // the room light's lightning flash

class IStormOutput {
public:
    virtual ~IStormOutput() = default;
    // wmKorvell to the main window, queued for the main thread.
    virtual void PostKorvell(std::uint32_t aParam1, std::uint32_t aParam2) noexcept = 0;
    // wmKorvell with both parameters 0 to the other program's room form (a storm light went on).
    virtual void PostRaumForm() noexcept = 0;
    // wmKVMenu (aNummer, 0) to the main window: the weather state shown in the status bar.
    virtual void PostKVMenu(int aNummer) noexcept = 0;
    // The storm program run aLauf has started (the running flag -1) or ended (0); for the main
    // thread, queued. The effects keep the flag themselves (IStormEffects::UnwetterProgrammLaeuft,
    // a StormRunFlag); these tell the owner, which may mirror it.
    virtual void SyncSetFlag(std::uint64_t aLauf) noexcept = 0;
    virtual void SyncResetFlag(std::uint64_t aLauf) noexcept = 0;
    // Writes a channel of the room light; does nothing while no room light exists.
    virtual void SetRaumKanal(int aKanal, int aWert) noexcept = 0;
};

// The storm program's running flag: -1 while a run goes, else 0. Each run sets and resets it
// under its own number (runs are numbered upwards), and a run only resets what it set itself: an
// older run that ends late never clears the flag of the run that replaced it. Any thread.
class StormRunFlag {
public:
    void Set(std::uint64_t aLauf)
    {
        std::lock_guard lock(mutex_);
        if (aLauf < lauf_)
            return; // a replaced run starting late
        lauf_ = aLauf;
        value_ = -1;
    }
    void Reset(std::uint64_t aLauf)
    {
        std::lock_guard lock(mutex_);
        if (aLauf == lauf_)
            value_ = 0;
    }
    // 0 whatever run set it (the weather thread as it starts or ends a storm program).
    void Clear()
    {
        std::lock_guard lock(mutex_);
        value_ = 0;
    }
    int Value() const
    {
        std::lock_guard lock(mutex_);
        return value_;
    }

private:
    mutable std::mutex mutex_;
    std::uint64_t lauf_ = 0;
    int value_ = 0;
};

} // namespace kv
