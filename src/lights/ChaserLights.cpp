/*
 * Holds the pattern and time tables of both chaser kinds and the TLichtChaser that steps through
 * them. The constructor lends one slave per output after the first, and SetConfig places those
 * slaves after the light's own port. On each output pass, Calculator waits until Pause has passed.
 * It then shows the current step's pattern on output 1 (BlinkOn) and on the slaves, and schedules
 * the next step with the speed-scaled time. When a program's last step ends, NextInGroup or
 * RandomProgram picks the next program. Select and SetOn both restart the selection through
 * StartGroup.
 */
#include "lights/ChaserLights.h"

#include "platform/Random.h"
#include "platform/Rounding.h"

namespace kv {
namespace {

// A step pattern as written: 'X' lit, '.' dark, output 1 first.
constexpr std::uint8_t M(const char* s)
{
    // Example: "X......X" sets bits 0 and 7, giving 0x81. Any character other than 'X' is dark,
    // characters past the eighth are ignored, and a shorter text leaves the higher outputs dark.
    std::uint8_t m = 0;
    for (int i = 0; s[i] != '\0' && i < 8; ++i)
        if (s[i] == 'X')
            m = static_cast<std::uint8_t>(m | (1u << i));
    return m;
}

// ---- Fairground rides ---------------------------------------------------------------------------

constexpr std::uint8_t Kirmes1[] = {M("XX......"), M("..XX...."), M("....XX.."), M("......XX")};
// Each pattern table pairs with the KZeit table of the same number, which needs at least as many
// entries: Kirmes2 has nine steps and KZeit2 has nine times.
constexpr std::uint8_t Kirmes2[] = {M("XXXXXXXX"), M("XXXXXXX."), M("XXXXXX.."), M("XXXXX..."), M("XXXX...."),
                                    M("XXX....."), M("XX......"), M("X......."), M("........")};
constexpr std::uint8_t Kirmes3[] = {M(".X.X.X.X"), M("X.X.X.X.")};
constexpr std::uint8_t Kirmes4[] = {M("X......X"), M(".X....X."), M("..X..X.."), M("...XX...")};
// Kirmes5 opens with a dark step that KZeit5 holds for 600 ms before the 150 ms steps.
constexpr std::uint8_t Kirmes5[] = {M("........"), M("XXX....X"), M("XXX...X."), M("XXX..X.."), M("XXX.X..."),
                                    M("XXXX...."), M("XXX....."), M("XX......"), M("X.......")};
// Fourteen steps run the lit output from 1 to 8 and back, without showing either end twice.
constexpr std::uint8_t Kirmes6[] = {M("X......."), M(".X......"), M("..X....."), M("...X...."), M("....X..."),
                                    M(".....X.."), M("......X."), M(".......X"), M("......X."), M(".....X.."),
                                    M("....X..."), M("...X...."), M("..X....."), M(".X......")};
constexpr std::uint8_t Kirmes7[] = {M("XXXXXXXX"), M("........")};
constexpr std::uint8_t Kirmes8[] = {M("X......X"), M("XX....XX"), M("XXX..XXX"), M("XXXXXXXX"),
                                    M(".XXXXXX."), M("..XXXX.."), M("...XX..."), M("........")};
constexpr std::uint8_t Kirmes9[] = {M("X......X"), M(".X....X."), M("..X..X.."), M("...XX..."),
                                    M("..X..X.."), M(".X....X."), M("X......X"), M("........")};

// Times are in milliseconds at normal speed; UpdateOption scales each one when its step is shown.
constexpr int KZeit1[] = {200, 200, 200, 200};
constexpr int KZeit2[] = {200, 200, 200, 200, 200, 200, 200, 200, 200};
constexpr int KZeit3[] = {400, 400};
constexpr int KZeit4[] = {150, 150, 150, 150};
constexpr int KZeit5[] = {600, 150, 150, 150, 150, 150, 150, 150, 150};
constexpr int KZeit6[] = {150, 150, 150, 150, 150, 150, 150, 150, 150, 150, 150, 150, 150, 150};
constexpr int KZeit7[] = {300, 300};
constexpr int KZeit8[] = {150, 150, 150, 150, 150, 150, 150, 150};
constexpr int KZeit9[] = {150, 150, 150, 150, 150, 150, 150, 150, 150}; // the ninth is never used

// Program n is entry n-1, so this order fixes the numbers that SetKirmes and the group rows use.
constexpr ChaserProgram KirmesPrograms[] = {
    {Kirmes1, KZeit1}, {Kirmes2, KZeit2}, {Kirmes3, KZeit3}, {Kirmes4, KZeit4}, {Kirmes5, KZeit5},
    {Kirmes6, KZeit6}, {Kirmes7, KZeit7}, {Kirmes8, KZeit8}, {Kirmes9, KZeit9},
};

// Example: group 1 runs program 1 for four cycles, program 2 once, program 3 four times and
// program 4 six times, then starts again at program 1.
constexpr ChaserGroup KirmesGroups[] = {
    //  -  P1 P2 P3 P4 P5 P6 P7 P8 P9
    {0, 4, 1, 4, 6, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 4, 0, 2, 2, 0, 0},
    {0, 0, 1, 6, 6, 2, 2, 2, 0, 0},
    {0, 1, 0, 6, 6, 0, 2, 0, 2, 4},
};

// ---- Advertising signs --------------------------------------------------------------------------

constexpr std::uint8_t Reklame1[] = {M("X..."), M(".X.."), M("..X."), M("...X")};
constexpr std::uint8_t Reklame2[] = {M("X..."), M(".X.."), M("..X."), M("...X"), M("..X."), M(".X..")};
constexpr std::uint8_t Reklame3[] = {M(".X.X"), M("X.X.")};
constexpr std::uint8_t Reklame4[] = {M("X..X"), M(".XX.")};
constexpr std::uint8_t Reklame5[] = {M("XX.."), M("..XX")};
constexpr std::uint8_t Reklame6[] = {M("XXXX"), M("....")};
constexpr std::uint8_t Reklame7[] = {M("X..."), M("XX.."), M("XXX."), M("XXXX"),
                                     M(".XXX"), M("..XX"), M("...X"), M("....")};
constexpr std::uint8_t Reklame8[] = {M("X..."), M("XX.."), M("XXX."), M("XXXX"),
                                     M("XXX."), M("XX.."), M("X..."), M("....")};

// One time table serves all eight sign programs; its eight entries cover the longest programs,
// Reklame7 and Reklame8.
constexpr int RZeit[] = {300, 300, 300, 300, 300, 300, 300, 300};

constexpr ChaserProgram ReklamePrograms[] = {
    {Reklame1, RZeit}, {Reklame2, RZeit}, {Reklame3, RZeit}, {Reklame4, RZeit},
    {Reklame5, RZeit}, {Reklame6, RZeit}, {Reklame7, RZeit}, {Reklame8, RZeit},
};

// Seven groups over eight programs, so index 9 of each row is never read: FirstInGroup and
// NextInGroup stop at the program count.
constexpr ChaserGroup ReklameGroups[] = {
    //  -  P1 P2 P3 P4 P5 P6 P7 P8
    {0, 2, 0, 4, 4, 4, 2, 0, 0, 0}, {0, 0, 1, 3, 3, 0, 2, 0, 0, 0}, {0, 0, 0, 0, 0, 2, 2, 1, 0, 0},
    {0, 0, 0, 6, 6, 0, 0, 0, 0, 0}, {0, 2, 0, 0, 0, 0, 0, 2, 0, 0}, {0, 0, 0, 0, 0, 0, 2, 0, 1, 0},
    {0, 0, 0, 3, 3, 3, 2, 0, 0, 0},
};

} // namespace

// Fairground: eight outputs and step-time factors 0.4, 0.7, 1.0, 1.4 and 1.8 for effect speeds
// 0..4. The sign has four outputs and factors 0.6 to 1.4.
const ChaserKind KirmesKind{8, KirmesPrograms, KirmesGroups, {4, 7, 10, 14, 18}};
const ChaserKind ReklameKind{4, ReklamePrograms, ReklameGroups, {6, 8, 10, 12, 14}};

// ---- Construction and configuration -------------------------------------------------------------

TLichtChaser::TLichtChaser(const ChaserKind& aKind) : kind_(aKind)
{
    stLight = false;
    stInit = false;
    PosX = 0;
    PosY = 0;
    // One slave per output after the first: seven for a ride, three for a sign.
    // slavePointers_[k-2] is output k, in the order the slaves were lent.
    for (int k = 2; k <= kind_.OutputCount; ++k) {
        slaves_.push_back(LendNewSlave(*this));
        slavePointers_.push_back(slaves_.back().get());
    }
}

// The destructor body runs before the members are destroyed, so the slaves owned by slaves_ still
// exist while they are withdrawn.
TLichtChaser::~TLichtChaser() { WithdrawSlaves(slavePointers_); }

TLichtSlave* TLichtChaser::Teil(int k) const
{
    // k 1 (the light's own output) and any k beyond the output count give nullptr.
    return k >= 2 && k <= kind_.OutputCount ? slavePointers_[static_cast<std::size_t>(k - 2)] : nullptr;
}

int TLichtChaser::Steps(int aNr) const
{
    // Example: Steps(6) on a ride is 14, and Steps(10) is 0.
    return aNr >= 1 && aNr <= Programs()
               ? static_cast<int>(kind_.Programs[static_cast<std::size_t>(aNr - 1)].Patterns.size())
               : 0;
}

void TLichtChaser::SetConfig(int aTyp, int aGruppe, std::uint16_t aModul, std::uint16_t aPort, int aVerbrauch)
{
    TLicht::SetConfig(aTyp, aGruppe, aModul, aPort, aVerbrauch);
    // Runs after the base call has stored the light's own module and port, which the slaves are
    // placed after.
    PlaceSlavesAfter(slavePointers_, aModul, aPort, aVerbrauch);
}

int TLichtChaser::UpdateOption(int aPause) const
{
    const int speed = EffektSpeed.Load();
    // Speeds outside 0..4, and the normal speed, leave the time unchanged. Example: a ride's 200
    // ms step becomes 200*4/10 = 80 ms at speed 0 and 360 ms at speed 4.
    if (speed < 0 || speed > 4 || speed == spNormal)
        return aPause;
    return static_cast<int>(MulDivRound(aPause, kind_.SpeedTenths[static_cast<std::size_t>(speed)], 10));
}

// ---- Program selection --------------------------------------------------------------------------

const ChaserGroup* TLichtChaser::GroupOf(int aDynamisch) const
{
    // Dynamisch 0 and kChaserRandom both lie outside 1..group count, so both give nullptr.
    if (aDynamisch >= 1 && aDynamisch <= static_cast<int>(kind_.Groups.size()))
        return &kind_.Groups[static_cast<std::size_t>(aDynamisch - 1)];
    return nullptr;
}

int TLichtChaser::FirstInGroup(const ChaserGroup& aListe) const
{
    const int n = Programs();
    int pos = 1;
    // Example: ride group 2 has counts only for programs 4, 6 and 7, so it starts with program 4.
    while (pos <= n && aListe[static_cast<std::size_t>(pos)] == 0)
        ++pos;
    return pos <= n ? pos : 1; // an empty group runs program 1
}

void TLichtChaser::NextInGroup(const ChaserGroup& aListe)
{
    const int n = Programs();
    const int nr = ValidProgram(ProgramNumber);
    const int cnt = ProgramCycles;
    int pos = ProgramPosition;
    // The count is that of the running program, so a program outside the group (count 0) moves on
    // at once. A program with count 4 arrives with ProgramCycles 1 and moves on when its fourth
    // cycle ends.
    if (cnt < aListe[static_cast<std::size_t>(nr)]) {
        ProgramCycles = cnt + 1; // the program repeats
        pos = ValidProgram(pos);
    } else {
        ProgramCycles = 1;
        // Position n is the last program, and a position below 1 is invalid; both wrap to the
        // group's first program.
        if (pos >= n || pos < 1) {
            pos = FirstInGroup(aListe); // after the last program the group begins again
        } else {
            ++pos;
            while (pos <= n && aListe[static_cast<std::size_t>(pos)] == 0)
                ++pos;
            // Example: in ride group 1, positions 5..9 after program 4 hold 0, so pos reaches 10
            // and the group restarts at program 1.
            if (pos > n)
                pos = FirstInGroup(aListe);
        }
    }
    ProgramPosition = pos;
    ProgramNumber = pos;
}

void TLichtChaser::RandomProgram()
{
    const int n = Programs();
    const int cnt = ProgramCycles;
    int pos = ProgramPosition;
    // ProgramRandomCycles is the total number of cycles the drawn program runs.
    if (cnt < ProgramRandomCycles) {
        ProgramCycles = cnt + 1;
        pos = ValidProgram(pos);
    } else {
        const int nr = ProgramNumber;
        // Redraws until the program differs from the one just run; each kind has at least eight
        // programs, so the loop ends.
        do {
            pos = Random(n) + 1;
        } while (pos == nr);
        ProgramRandomCycles = Random(3) + 2;
        ProgramCycles = 1;
    }
    ProgramPosition = pos;
    ProgramNumber = pos;
}

void TLichtChaser::StartGroup()
{
    const int dyn = Dynamisch;
    if (const ChaserGroup* g = GroupOf(dyn)) {
        // Position n with 99 cycles done takes NextInGroup's wrap branch, because no count in the
        // tables reaches 99.
        ProgramPosition = Programs(); // past the end: the group begins at its first program
        ProgramCycles = 99;
        NextInGroup(*g);
    } else if (dyn == kChaserRandom) {
        // Program 1 for two cycles, then random ones: the same start as a newly created light.
        ProgramRandomCycles = 2;
        // Zero cycles done, below the two wanted, makes RandomProgram keep ProgramPosition, which
        // SetOn sets to 1.
        ProgramCycles = 0;
        RandomProgram();
    }
}

void TLichtChaser::Select(int aNr, int aDynamisch)
{
    // An invalid number runs program 1; for a group or the random group, StartGroup then replaces
    // it.
    ProgramNumber = ValidProgram(aNr);
    Dynamisch = aDynamisch;
    StartGroup();
}

// ---- Switching ----------------------------------------------------------------------------------

void TLichtChaser::SetOn()
{
    // Every switch-on starts at step 1 and, for a group, at the group's first program.
    Phase = 1;
    ProgramPosition = 1;
    StartGroup();
    stLight = true;
    Paint();
}

void TLichtChaser::ShowPattern(std::uint8_t aPattern)
{
    // Bit 0 is the light's own output, read back by Shifter; bit i+1 drives slavePointers_[i],
    // which is output i+2. Example: 0x81 lights output 1 and output 8, the seventh slave.
    const bool own = (aPattern & 1u) != 0;
    if (BlinkOn != own)
        BlinkOn = own;
    for (std::size_t i = 0; i < slavePointers_.size(); ++i)
        SwitchSlave(slavePointers_[i], (aPattern & (1u << (i + 1))) != 0);
}

void TLichtChaser::SetOff()
{
    ShowPattern(0);
    RGB = RGB0;
    stLight = false;
    stInit = false;
    Paint();
}

// ---- Computing ----------------------------------------------------------------------------------

void TLichtChaser::Calculator()
{
    if (!stLight) {
        // A pass that was already stepping when SetOff darkened the outputs may have lit some
        // again; the next pass puts them out.
        ShowPattern(0);
        return;
    }
    const Tick tick = GlobalShifterTick;
    if (!(Pause < tick))
        return;

    // Read the program and step once and check them against the table they index: SetOn may
    // change the program while this pass runs.
    const int p = ValidProgram(ProgramNumber);
    const ChaserProgram& prog = kind_.Programs[static_cast<std::size_t>(p - 1)];
    const int steps = static_cast<int>(prog.Patterns.size());
    int s = Phase;
    // A Phase left over from a longer program restarts at step 1, for example step 9 of program 2
    // after a switch to the four-step program 1.
    if (s < 1 || s > steps)
        s = 1;

    // The next step is due after this step's speed-scaled time, counted from this pass's tick.
    Pause = tick + static_cast<Tick>(UpdateOption(prog.StepTimes[static_cast<std::size_t>(s - 1)]));
    ShowPattern(prog.Patterns[static_cast<std::size_t>(s - 1)]);

    // Only at the end of a full cycle does a group or the random group move to another program.
    if (s >= steps) {
        Phase = 1;
        const int dyn = Dynamisch;
        if (const ChaserGroup* g = GroupOf(dyn))
            NextInGroup(*g);
        else if (dyn == kChaserRandom)
            RandomProgram();
    } else {
        Phase = s + 1;
    }
}

void TLichtChaser::CalculatorRGB()
{
    if (!stLight && !stInit && !stExit) {
        RGB = RGB0;
        return;
    }
    const Tick tick = GlobalShifterTick;
    if (!(Pause < tick))
        return;
    // Once Pause has passed, one channel of Tone, picked at random, is shown with the other two
    // dark for the next 1000 ticks.
    Pause = tick + 1000;
    const TTone t = Tone;
    switch (Random(3)) {
    case 0: RGB = TRGB{t.Rot, 0, 0}; break;
    case 1: RGB = TRGB{0, t.Gruen, 0}; break;
    default: RGB = TRGB{0, 0, t.Blau}; break;
    }
}

} // namespace kv
