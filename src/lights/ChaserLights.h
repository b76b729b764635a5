#pragma once
// Chaser programs of fairground rides (eight outputs) and advertising signs (four outputs).
//
// Each kind has fixed programs (a pattern and a time per step) and groups. A light runs one
// program for ever, a fixed group (each program of the group repeated its count of cycles, in
// program order, then over again) or the random group (a random other program for 2..4 cycles
// each time). The light's own output is output 1; outputs 2.. are slaves on the following ports.
//
// The program tables are constant. A program change on the main thread (SetOn, SetKirmes) may
// land while an output pass runs the old program, so every index the pass uses is read once and
// checked against the table it indexes.

#include "lights/EffectSlaves.h"
#include "lights/Licht.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace kv {

// One chaser program: per step a pattern (bit k-1 = output k lit) and a time in ms.
struct ChaserProgram {
    std::span<const std::uint8_t> Patterns;
    std::span<const int> StepTimes; // at least as many as steps
};

// Repetition counts per program of a group, indexed 1..programs (index 0 unused; 0 = not in the
// group).
using ChaserGroup = std::array<int, 10>;

// Everything that tells a fairground ride from an advertising sign.
struct ChaserKind {
    int OutputCount;                         // outputs, the own one included
    std::span<const ChaserProgram> Programs; // program 1 first
    std::span<const ChaserGroup> Groups;     // group 1 first
    std::array<int, 5> SpeedTenths;          // time factor per effect speed, in tenths
};

// The fairground's and the sign's tables.
extern const ChaserKind KirmesKind;
extern const ChaserKind ReklameKind;

// Value of Dynamisch that selects the random group.
inline constexpr int kChaserRandom = 99;

class TLichtChaser : public TLicht {
public:
    ~TLichtChaser() override;

    Relaxed<int> ProgramNumber{1};       // the program running now
    Relaxed<int> ProgramCycles{0};       // cycles of it done
    Relaxed<int> ProgramRandomCycles{0}; // cycles to run in the random group
    Relaxed<int> ProgramPosition{1};     // position in the group
    Relaxed<int> Dynamisch{0};           // 0 single program, 1.. group, 99 random group
    Relaxed<int> Phase{1};               // step, from 1
    Relaxed<Tick> Pause{0};
    Relaxed<bool> BlinkOn{false}; // output 1

    // Output k = 2..OutputCount, or nullptr.
    TLichtSlave* Teil(int k) const;
    int OutputCount() const { return kind_.OutputCount; }
    // Number of steps of program aNr (0 for no such program).
    int Steps(int aNr) const;

    using TLicht::SetConfig;
    void SetConfig(int aTyp, int aGruppe, std::uint16_t aModul, std::uint16_t aPort, int aVerbrauch) override;
    void SetOn() override;
    void SetOff() override;
    void Calculator() override;
    void CalculatorRGB() override;
    bool Shifter() override { return BlinkOn; }
    TRGB ShifterRGB() override { return RGB.Get(); }

    // The step time scaled by the effect speed (the kind's own factors), rounded half to even.
    int UpdateOption(int aPause) const;

protected:
    explicit TLichtChaser(const ChaserKind& aKind);
    // Selects a program (aDynamisch 0), a group (1..) or the random group (99) and starts it.
    void Select(int aNr, int aDynamisch);

private:
    const ChaserKind& kind_;
    std::vector<std::unique_ptr<TLichtSlave>> slaves_; // outputs 2..
    std::vector<TLichtSlave*> slavePointers_;

    int Programs() const { return static_cast<int>(kind_.Programs.size()); }
    int ValidProgram(int aNr) const { return aNr >= 1 && aNr <= Programs() ? aNr : 1; }
    const ChaserGroup* GroupOf(int aDynamisch) const;
    // Starts the current group or random group from its beginning.
    void StartGroup();
    // The end of a cycle of a group: repeat the program or go on to the group's next one.
    void NextInGroup(const ChaserGroup& aListe);
    // The end of a cycle of the random group: repeat or draw another program.
    void RandomProgram();
    int FirstInGroup(const ChaserGroup& aListe) const;
    void ShowPattern(std::uint8_t aPattern);
};

// Types 17..25 (rides 1..9), 27..30 (groups 1..4) and 31 (random group).
class TLichtKirmes : public TLichtChaser {
public:
    TLichtKirmes() : TLichtChaser(KirmesKind) {}
    void SetKirmes(int aNr, int aDynamisch) override { Select(aNr, aDynamisch); }
};

// Types 54..61 (signs 1..8), 62..68 (groups 1..7) and 69 (random group).
class TLichtReklame : public TLichtChaser {
public:
    TLichtReklame() : TLichtChaser(ReklameKind) {}
    void SetReklame(int aNr, int aDynamisch) override { Select(aNr, aDynamisch); }
};

} // namespace kv
