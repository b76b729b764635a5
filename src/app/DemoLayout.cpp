#include "app/DemoLayout.h"

#include "settings/ProgramSettings.h"
#include "storage/FBIniFile.h"
#include "storage/LayoutEdits.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <set>

namespace kv {

namespace {

constexpr int kPictureWidth = 1200;
constexpr int kPictureHeight = 660;

// Where the points stand: the town's house rows, the road side, both sides of the railway.
constexpr int kTownLeft = 36, kTownStep = 48, kTownPerRow = 24, kTownTop = 60, kTownRowStep = 60;
constexpr int kRoadTop = 282, kRoadBottom = 318, kDevoY = 336, kDevoLeft = 60, kDevoStep = 60;
constexpr int kTrack1 = 408, kTrack2 = 432, kDccLeft = 36, kDccStep = 48, kDccPerRow = 24;
constexpr int kDccRows[] = {384, 456};

// Groups the model day switches: always, morning, evening, street lighting, station square,
// alley; the fast-changing effects of every system are in "always" so something moves at once.
constexpr int kGroups[] = {2, 4, 5, 6, 2, 7, 3};

std::string Name(int aTyp) { return TypToText(aTyp); }

} // namespace

std::vector<int> DemoEffectKinds(TLichtSystem aSystem)
{
    std::vector<int> kinds;
    std::set<int> seen;
    const auto add = [&](std::span<const int> aList) {
        for (const int typ : aList)
            if (seen.insert(typ).second)
                kinds.push_back(typ);
    };
    switch (aSystem) {
    case lsVIZ:
        for (const auto& list : {LichterBasis, LichterKirmes, LichterReklame, LichterNetz})
            add(list);
        break;
    case lsEasy: add(LichterEasy); break;
    case lsDCC:
        for (const auto& list : {LichterBasis, LichterKirmes, LichterReklame, LichterNetz})
            for (const int typ : list)
                if (TLayoutSeeder::OutputsOf(typ) == 1 && seen.insert(typ).second)
                    kinds.push_back(typ);
        break;
    default: break;
    }
    return kinds;
}

std::vector<TSeedLight> DemoLights(int* aModules)
{
    std::vector<TSeedLight> lights;
    // The shift bus: each effect at the output after the last one's slaves.
    int next = 1;
    const std::vector<int> viz = DemoEffectKinds(lsVIZ);
    for (std::size_t i = 0; i < viz.size(); ++i) {
        TSeedLight l;
        l.System = lsVIZ;
        l.Typ = viz[i];
        l.Gruppe = kGroups[i % std::size(kGroups)];
        l.Modul = (next - 1) / 40 + 1;
        l.Port = (next - 1) % 40 + 1;
        next += TLayoutSeeder::OutputsOf(l.Typ);
        const int column = static_cast<int>(i) % kTownPerRow, row = static_cast<int>(i) / kTownPerRow;
        l.PosX = kTownLeft + kTownStep * column;
        l.PosY = kTownTop + kTownRowStep * row;
        l.Kommentar = QString::fromStdString(Name(l.Typ));
        lights.push_back(l);
    }
    if (aModules)
        *aModules = (next - 2) / 40 + 1;
    // The Devo: one LED each, along the road, in colours around the colour circle.
    const std::vector<int> easy = DemoEffectKinds(lsEasy);
    for (std::size_t i = 0; i < easy.size(); ++i) {
        TSeedLight l;
        l.System = lsEasy;
        l.Typ = easy[i];
        l.Gruppe = kGroups[(i + 3) % std::size(kGroups)];
        l.Addr = static_cast<int>(i) + 1;
        l.Hue = static_cast<int>(i * 360 / easy.size());
        l.PosX = kDevoLeft + kDevoStep * static_cast<int>(i);
        l.PosY = kDevoY;
        l.Kommentar = QString::fromStdString(Name(l.Typ));
        lights.push_back(l);
    }
    // The DCC generator: the three decoder kinds in turn, on both sides of the railway.
    const std::vector<int> dcc = DemoEffectKinds(lsDCC);
    for (std::size_t i = 0; i < dcc.size(); ++i) {
        TSeedLight l;
        l.System = lsDCC;
        l.Typ = dcc[i];
        l.Gruppe = kGroups[(i + 1) % std::size(kGroups)];
        l.Addr = static_cast<int>(i) + 1;
        l.DCCTyp = static_cast<int>(i % 3);
        const int column = static_cast<int>(i) % kDccPerRow, row = static_cast<int>(i) / kDccPerRow;
        l.PosX = kDccLeft + kDccStep * column;
        l.PosY = kDccRows[std::min<std::size_t>(static_cast<std::size_t>(row), std::size(kDccRows) - 1)] +
                 (row >= 2 ? 24 * (row - 1) : 0);
        l.Kommentar = QString::fromStdString(Name(l.Typ));
        lights.push_back(l);
    }
    return lights;
}

QImage DrawDemoPicture()
{
    QImage picture(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
    picture.fill(QColor(24, 38, 26)); // meadow at dusk
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);

    // The town: a row of houses under every row of points, each house around two points.
    const int rows = (static_cast<int>(DemoEffectKinds(lsVIZ).size()) + kTownPerRow - 1) / kTownPerRow;
    for (int row = 0; row < rows; ++row) {
        const int y = kTownTop + kTownRowStep * row;
        for (int column = 0; column < kTownPerRow; column += 2) {
            const int left = kTownLeft + kTownStep * column - 18;
            const int right = kTownLeft + kTownStep * (column + 1) + 18;
            const QColor wall = (row + column / 2) % 3 == 0   ? QColor(92, 78, 64)
                                : (row + column / 2) % 3 == 1 ? QColor(80, 80, 88)
                                                              : QColor(96, 86, 70);
            p.fillRect(QRect(left, y - 14, right - left, 36), wall);
            QPainterPath roof;
            roof.moveTo(left - 4, y - 14);
            const int middle = (left + right) / 2;
            roof.lineTo(middle, y - 34);
            roof.lineTo(right + 4, y - 14);
            roof.closeSubpath();
            p.fillPath(roof, QColor(120, 48, 40));
            p.fillRect(QRect(middle - 6, y + 8, 12, 14), QColor(50, 36, 28)); // door
        }
    }
    // The road with its middle line and pavements.
    p.fillRect(QRect(0, kRoadTop - 6, kPictureWidth, 6), QColor(90, 90, 90));
    p.fillRect(QRect(0, kRoadTop, kPictureWidth, kRoadBottom - kRoadTop), QColor(52, 52, 56));
    p.fillRect(QRect(0, kRoadBottom, kPictureWidth, 6), QColor(90, 90, 90));
    p.setPen(QPen(QColor(200, 200, 190), 2, Qt::DashLine));
    p.drawLine(0, (kRoadTop + kRoadBottom) / 2, kPictureWidth, (kRoadTop + kRoadBottom) / 2);
    // The railway: two tracks on a ballast bed, sleepers and rails.
    p.fillRect(QRect(0, kTrack1 - 12, kPictureWidth, kTrack2 - kTrack1 + 24), QColor(70, 64, 58));
    for (const int track : {kTrack1, kTrack2}) {
        p.setPen(QPen(QColor(60, 44, 32), 3));
        for (int x = 4; x < kPictureWidth; x += 12)
            p.drawLine(x, track - 7, x, track + 7);
        p.setPen(QPen(QColor(170, 170, 176), 2));
        p.drawLine(0, track - 4, kPictureWidth, track - 4);
        p.drawLine(0, track + 4, kPictureWidth, track + 4);
    }
    // The station and the fairground below the railway.
    p.fillRect(QRect(60, 520, 300, 80), QColor(110, 92, 70));
    p.fillRect(QRect(40, 504, 340, 16), QColor(120, 48, 40));
    p.fillRect(QRect(60, 490, 420, 8), QColor(90, 90, 90)); // platform
    p.setPen(QPen(QColor(150, 120, 60), 3));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPoint(860, 570), 60, 60); // the big wheel
    for (int a = 0; a < 8; ++a) {
        QTransform t;
        t.translate(860, 570).rotate(a * 45.0);
        p.drawLine(t.map(QPoint(0, 0)), t.map(QPoint(60, 0)));
    }
    p.fillRect(QRect(980, 540, 160, 60), QColor(100, 40, 80)); // a stall
    p.end();
    return picture;
}

bool SeedDemoLayout(TDM& aDM, const QString& aPictureFile, QString* aError)
{
    int modules = 0;
    const std::vector<TSeedLight> lights = DemoLights(&modules);
    TLayoutSeeder seeder(aDM);
    if (!seeder.ReplaceLights(lights, modules, aError))
        return false;
    seeder.EnableSystems(true, true, true);
    seeder.SetAutorun(kDemoStartZeit, kDemoFaktor);
    {
        // Every day phase runs at the demonstration's speed (each phase has a speed of its own), and
        // the window opens large enough for the picture.
        TFBIniFile ini(SettingsIniFile());
        const std::pair<const char*, Setting<int>*> phases[] = {{"MorgenDauer", &pmMorgenDauer},
                                                                {"TagDauer", &pmTagDauer},
                                                                {"AbendDauer", &pmAbendDauer},
                                                                {"NachtDauer", &pmNachtDauer}};
        for (const auto& [key, setting] : phases) {
            *setting = kDemoFaktor;
            ini.WriteInteger(QStringLiteral("Tag"), QLatin1String(key), kDemoFaktor);
        }
    }
    pmMainWin.Width = kPictureWidth + 40;
    pmMainWin.Height = kPictureHeight + 200;
    pmMainWin.Max = true;
    TLayoutEdits edits(aDM);
    edits.InsertLabel(kTownLeft, 4, QStringLiteral("Altstadt"));
    edits.InsertLabel(kDevoLeft, kDevoY + 16, QStringLiteral("Landstraße (Devo)"));
    edits.InsertLabel(kDccLeft, kDccRows[1] + 20, QStringLiteral("Bahnstrecke (DCC)"));
    edits.InsertLabel(60, 606, QStringLiteral("Bahnhof"));
    edits.InsertLabel(800, 636, QStringLiteral("Kirmes"));
    if (!DrawDemoPicture().save(aPictureFile, "PNG")) {
        if (aError)
            *aError = QStringLiteral("cannot write %1").arg(aPictureFile);
        return false;
    }
    return true;
}

} // namespace kv
