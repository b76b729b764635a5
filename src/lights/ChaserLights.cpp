#include "lights/ChaserLights.h"

#include "platform/Random.h"
#include "platform/Rounding.h"

namespace kv {
namespace {

// A step pattern as written: 'X' lit, '.' dark, output 1 first.
constexpr std::uint8_t M(const char* s)
{
    std::uint8_t m = 0;
    for (int i = 0; s[i] != '\0' && i < 8; ++i)
        if (s[i] == 'X')
            m = static_cast<std::uint8_t>(m | (1u << i));
    return m;
}

// ---- Fairground rides ---------------------------------------------------------------------------

constexpr std::uint8_t Kirmes1[] = {M("XX......"), M("..XX...."), M("....XX.."), M("......XX")};
constexpr std::uint8_t Kirmes2[] = {M("XXXXXXXX"), M("XXXXXXX."), M("XXXXXX.."), M("XXXXX..."), M("XXXX...."),
                                    M("XXX....."), M("XX......"), M("X......."), M("........")};
constexpr std::uint8_t Kirmes3[] = {M(".X.X.X.X"), M("X.X.X.X.")};
constexpr std::uint8_t Kirmes4[] = {M("X......X"), M(".X....X."), M("..X..X.."), M("...XX...")};
constexpr std::uint8_t Kirmes5[] = {M("........"), M("XXX....X"), M("XXX...X."), M("XXX..X.."), M("XXX.X..."),
                                    M("XXXX...."), M("XXX....."), M("XX......"), M("X.......")};
constexpr std::uint8_t Kirmes6[] = {M("X......."), M(".X......"), M("..X....."), M("...X...."), M("....X..."),
                                    M(".....X.."), M("......X."), M(".......X"), M("......X."), M(".....X.."),
                                    M("....X..."), M("...X...."), M("..X....."), M(".X......")};
constexpr std::uint8_t Kirmes7[] = {M("XXXXXXXX"), M("........")};
constexpr std::uint8_t Kirmes8[] = {M("X......X"), M("XX....XX"), M("XXX..XXX"), M("XXXXXXXX"),
                                    M(".XXXXXX."), M("..XXXX.."), M("...XX..."), M("........")};
constexpr std::uint8_t Kirmes9[] = {M("X......X"), M(".X....X."), M("..X..X.."), M("...XX..."),
                                    M("..X..X.."), M(".X....X."), M("X......X"), M("........")};

constexpr int KZeit1[] = {200, 200, 200, 200};
constexpr int KZeit2[] = {200, 200, 200, 200, 200, 200, 200, 200, 200};
constexpr int KZeit3[] = {400, 400};
constexpr int KZeit4[] = {150, 150, 150, 150};
constexpr int KZeit5[] = {600, 150, 150, 150, 150, 150, 150, 150, 150};
constexpr int KZeit6[] = {150, 150, 150, 150, 150, 150, 150, 150, 150, 150, 150, 150, 150, 150};
constexpr int KZeit7[] = {300, 300};
constexpr int KZeit8[] = {150, 150, 150, 150, 150, 150, 150, 150};
constexpr int KZeit9[] = {150, 150, 150, 150, 150, 150, 150, 150, 150}; // the ninth is never used

constexpr ChaserProgramm KirmesProgramme[] = {
    {Kirmes1, KZeit1}, {Kirmes2, KZeit2}, {Kirmes3, KZeit3}, {Kirmes4, KZeit4}, {Kirmes5, KZeit5},
    {Kirmes6, KZeit6}, {Kirmes7, KZeit7}, {Kirmes8, KZeit8}, {Kirmes9, KZeit9},
};

constexpr ChaserGruppe KirmesGruppen[] = {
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

constexpr int RZeit[] = {300, 300, 300, 300, 300, 300, 300, 300};

constexpr ChaserProgramm ReklameProgramme[] = {
    {Reklame1, RZeit}, {Reklame2, RZeit}, {Reklame3, RZeit}, {Reklame4, RZeit},
    {Reklame5, RZeit}, {Reklame6, RZeit}, {Reklame7, RZeit}, {Reklame8, RZeit},
};

constexpr ChaserGruppe ReklameGruppen[] = {
    //  -  P1 P2 P3 P4 P5 P6 P7 P8
    {0, 2, 0, 4, 4, 4, 2, 0, 0, 0}, {0, 0, 1, 3, 3, 0, 2, 0, 0, 0}, {0, 0, 0, 0, 0, 2, 2, 1, 0, 0},
    {0, 0, 0, 6, 6, 0, 0, 0, 0, 0}, {0, 2, 0, 0, 0, 0, 0, 2, 0, 0}, {0, 0, 0, 0, 0, 0, 2, 0, 1, 0},
    {0, 0, 0, 3, 3, 3, 2, 0, 0, 0},
};

} // namespace

const ChaserArt KirmesArt{8, KirmesProgramme, KirmesGruppen, {4, 7, 10, 14, 18}};
const ChaserArt ReklameArt{4, ReklameProgramme, ReklameGruppen, {6, 8, 10, 12, 14}};

// ---- Construction and configuration -------------------------------------------------------------

TLichtChaser::TLichtChaser(const ChaserArt& aArt) : art_(aArt)
{
    stLight = false;
    stInit = false;
    PosX = 0;
    PosY = 0;
    for (int k = 2; k <= art_.Ausgaenge; ++k) {
        teile_.push_back(LendNewSlave(*this));
        teilZeiger_.push_back(teile_.back().get());
    }
}

TLichtChaser::~TLichtChaser() { WithdrawSlaves(teilZeiger_); }

TLichtSlave* TLichtChaser::Teil(int k) const
{
    return k >= 2 && k <= art_.Ausgaenge ? teilZeiger_[static_cast<std::size_t>(k - 2)] : nullptr;
}

int TLichtChaser::Schritte(int aNr) const
{
    return aNr >= 1 && aNr <= Programme()
               ? static_cast<int>(art_.Programme[static_cast<std::size_t>(aNr - 1)].Muster.size())
               : 0;
}

void TLichtChaser::SetConfig(int aTyp, int aGruppe, std::uint16_t aModul, std::uint16_t aPort, int aVerbrauch)
{
    TLicht::SetConfig(aTyp, aGruppe, aModul, aPort, aVerbrauch);
    PlaceSlavesAfter(teilZeiger_, aModul, aPort, aVerbrauch);
}

int TLichtChaser::UpdateOption(int aPause) const
{
    const int speed = EffektSpeed.Load();
    if (speed < 0 || speed > 4 || speed == spNormal)
        return aPause;
    return static_cast<int>(MulDivRound(aPause, art_.SpeedZehntel[static_cast<std::size_t>(speed)], 10));
}

// ---- Program selection --------------------------------------------------------------------------

const ChaserGruppe* TLichtChaser::GruppeVon(int aDynamisch) const
{
    if (aDynamisch >= 1 && aDynamisch <= static_cast<int>(art_.Gruppen.size()))
        return &art_.Gruppen[static_cast<std::size_t>(aDynamisch - 1)];
    return nullptr;
}

int TLichtChaser::ErstesInGruppe(const ChaserGruppe& aListe) const
{
    const int n = Programme();
    int akt = 1;
    while (akt <= n && aListe[static_cast<std::size_t>(akt)] == 0)
        ++akt;
    return akt <= n ? akt : 1; // an empty group runs program 1
}

void TLichtChaser::NextInGruppe(const ChaserGruppe& aListe)
{
    const int n = Programme();
    const int nr = GueltigesProgramm(ProgrammNr);
    const int cnt = ProgrammCnt;
    int akt = ProgrammAkt;
    if (cnt < aListe[static_cast<std::size_t>(nr)]) {
        ProgrammCnt = cnt + 1; // the program repeats
        akt = GueltigesProgramm(akt);
    } else {
        ProgrammCnt = 1;
        if (akt >= n || akt < 1) {
            akt = ErstesInGruppe(aListe); // after the last program the group begins again
        } else {
            ++akt;
            while (akt <= n && aListe[static_cast<std::size_t>(akt)] == 0)
                ++akt;
            if (akt > n)
                akt = ErstesInGruppe(aListe);
        }
    }
    ProgrammAkt = akt;
    ProgrammNr = akt;
}

void TLichtChaser::RandomProgramm()
{
    const int n = Programme();
    const int cnt = ProgrammCnt;
    int akt = ProgrammAkt;
    if (cnt < ProgrammRnd) {
        ProgrammCnt = cnt + 1;
        akt = GueltigesProgramm(akt);
    } else {
        const int nr = ProgrammNr;
        do {
            akt = Random(n) + 1;
        } while (akt == nr);
        ProgrammRnd = Random(3) + 2;
        ProgrammCnt = 1;
    }
    ProgrammAkt = akt;
    ProgrammNr = akt;
}

void TLichtChaser::StarteGruppe()
{
    const int dyn = Dynamisch;
    if (const ChaserGruppe* g = GruppeVon(dyn)) {
        ProgrammAkt = Programme(); // past the end: the group begins at its first program
        ProgrammCnt = 99;
        NextInGruppe(*g);
    } else if (dyn == kChaserZufall) {
        // Program 1 for two cycles, then random ones: the same start as a newly created light.
        ProgrammRnd = 2;
        ProgrammCnt = 0;
        RandomProgramm();
    }
}

void TLichtChaser::Waehle(int aNr, int aDynamisch)
{
    ProgrammNr = GueltigesProgramm(aNr);
    Dynamisch = aDynamisch;
    StarteGruppe();
}

// ---- Switching ----------------------------------------------------------------------------------

void TLichtChaser::SetOn()
{
    Phase = 1;
    ProgrammAkt = 1;
    StarteGruppe();
    stLight = true;
    Paint();
}

void TLichtChaser::ShowMuster(std::uint8_t aMuster)
{
    const bool own = (aMuster & 1u) != 0;
    if (BlinkOn != own)
        BlinkOn = own;
    for (std::size_t i = 0; i < teilZeiger_.size(); ++i)
        SwitchSlave(teilZeiger_[i], (aMuster & (1u << (i + 1))) != 0);
}

void TLichtChaser::SetOff()
{
    ShowMuster(0);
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
        ShowMuster(0);
        return;
    }
    const Tick tick = GlobalShifterTick;
    if (!(Pause < tick))
        return;

    // Read the program and step once and check them against the table they index: SetOn may
    // change the program while this pass runs.
    const int p = GueltigesProgramm(ProgrammNr);
    const ChaserProgramm& prog = art_.Programme[static_cast<std::size_t>(p - 1)];
    const int schritte = static_cast<int>(prog.Muster.size());
    int s = Phase;
    if (s < 1 || s > schritte)
        s = 1;

    Pause = tick + static_cast<Tick>(UpdateOption(prog.Zeiten[static_cast<std::size_t>(s - 1)]));
    ShowMuster(prog.Muster[static_cast<std::size_t>(s - 1)]);

    if (s >= schritte) {
        Phase = 1;
        const int dyn = Dynamisch;
        if (const ChaserGruppe* g = GruppeVon(dyn))
            NextInGruppe(*g);
        else if (dyn == kChaserZufall)
            RandomProgramm();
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
    Pause = tick + 1000;
    const TTone t = Tone;
    switch (Random(3)) {
    case 0: RGB = TRGB{t.Rot, 0, 0}; break;
    case 1: RGB = TRGB{0, t.Gruen, 0}; break;
    default: RGB = TRGB{0, 0, t.Blau}; break;
    }
}

} // namespace kv
