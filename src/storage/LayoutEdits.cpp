#include "storage/LayoutEdits.h"

#include "settings/ProgramSettings.h"
#include "storage/ConnectionSettings.h"
#include "storage/DataModule.h"

#include <QHash>
#include <QPair>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <functional>
#include <span>

namespace kv {

namespace {

constexpr int kTypLabel = 1;
constexpr int kTypLine = 2;
constexpr int kMaxTextLength = 255; // "Text" is VARCHAR(255)

// The picture grid of the points.
constexpr int kGridLeft = 60;  // x of the first point of a row
constexpr int kGridTop = 24;   // y of the first row
constexpr int kGridStep = 24;  // from one point to the next in a row
constexpr int kGridGroup = 24; // the extra gap after every eighth point of a row
constexpr int kRowStep = 36;   // from one row to the next
constexpr int kGroupStep = 48; // the extra gap below a group of points when arranging

constexpr int kModules = 20;
constexpr int kPortsPerModule = 40;
constexpr int kPowerModulePorts = 24;
constexpr int kEasyAddresses = 240;

QString Head() { return pmSQL.DataName; }

int Int(const QSqlRecord& row, const char* column, int aDefault = 0)
{
    const QVariant v = row.value(QLatin1String(column));
    return v.isNull() ? aDefault : v.toInt();
}

// The x of the i-th point (0-based) of a row: a step per point and a gap after every eighth.
int RowX(int index) { return kGridLeft + kGridStep * index + kGridGroup * (index / 8); }

// The outputs of each module position 1..20 (index 0 = module 1): a value of 0 or below ends the
// chain, so every module after it counts as none; a module has at most 40 outputs.
std::array<int, kModules> PortCounts(const TModuleChains& aModules)
{
    std::array<int, kModules> counts{};
    for (std::size_t i = 0; i < counts.size(); ++i) {
        const int n = std::clamp(aModules.Modules[i], 0, kPortsPerModule);
        if (n == 0)
            break;
        counts[i] = n;
    }
    return counts;
}

// Inserts a row and answers the key the database gave it ("Nummer"), in one transaction.
std::optional<int> InsertReturningNummer(TSqlTable& table, const TFieldValues& values)
{
    QStringList columns, marks;
    for (const auto& [column, value] : values) {
        if (!table.Definition().HasColumn(column))
            return std::nullopt;
        columns.append(Quoted(column));
        marks.append(QStringLiteral("?"));
    }
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING %4")
                            .arg(Quoted(table.Name()), columns.join(QStringLiteral(", ")),
                                 marks.join(QStringLiteral(", ")), Quoted(QStringLiteral("Nummer")));
    std::optional<int> nummer;
    const bool ok = InTransaction(TDM::kConnectionName, [&] {
        QSqlQuery q(table.Database());
        q.setForwardOnly(true);
        if (!q.prepare(sql))
            return false;
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values[i].second);
        if (!q.exec() || !q.next() || q.value(0).isNull())
            return false;
        nummer = q.value(0).toInt();
        q.finish();
        return true;
    });
    return ok ? nummer : std::nullopt;
}

// One module chain from its table: in "Nummer" order, at most aChain.size() modules, the first
// unknown type ends the chain. A PC without rows of its own uses the rows of the others (a PC that
// shares another one's layout).
void ReadChain(TSqlTable& table, std::span<int> aChain, bool aDimmer)
{
    auto rows = table.Select({{QStringLiteral("Name"), Head()}}, {QStringLiteral("Nummer")});
    if (rows.isEmpty())
        rows = table.Select({}, {QStringLiteral("Nummer")});
    std::fill(aChain.begin(), aChain.end(), 0);
    std::size_t index = 0;
    for (const QSqlRecord& row : rows) {
        if (index >= aChain.size())
            break;
        const QString typ = row.value(QStringLiteral("Typ")).toString().trimmed();
        int outputs = 0;
        if (typ == QLatin1String("Light Module"))
            outputs = kPortsPerModule;
        else if (typ == QLatin1String("Power Module"))
            outputs = kPowerModulePorts;
        else if (aDimmer && typ == QLatin1String("Dimmer"))
            outputs = 8;
        if (outputs == 0)
            break;
        aChain[index++] = outputs;
    }
}

// The values of a new, unused port row of the shift bus.
TFieldValues NewPortRow(int aModul, int aPort, int aX, int aY)
{
    return {
        {QStringLiteral("Name"), Head()},  {QStringLiteral("Aktiv"), false}, {QStringLiteral("PosX"), aX},
        {QStringLiteral("PosY"), aY},      {QStringLiteral("Typ"), 0},       {QStringLiteral("Gruppe"), 1},
        {QStringLiteral("Modul"), aModul}, {QStringLiteral("Port"), aPort},  {QStringLiteral("Kommentar"), QString()},
        {QStringLiteral("Lichter"), 0},    {QStringLiteral("Hsi"), 0},       {QStringLiteral("Speed"), 0},
        {QStringLiteral("Wert3"), 0},      {QStringLiteral("Wert4"), 0},     {QStringLiteral("Wert5"), 0},
        {QStringLiteral("Sound"), false},  {QStringLiteral("DCCAddr"), 0},   {QStringLiteral("DCCTyp"), 0},
        {QStringLiteral("Dauer"), 0},      {QStringLiteral("Pause"), 0}};
}

// The values of a new, unused Devo row. A brightness of 0 is stored as 80, the brightness every
// Devo light starts with.
TFieldValues NewEasyRow(int aAddr, int aX, int aY)
{
    return {{QStringLiteral("Name"), Head()},   {QStringLiteral("Aktiv"), false},
            {QStringLiteral("PosX"), aX},       {QStringLiteral("PosY"), aY},
            {QStringLiteral("Typ"), 0},         {QStringLiteral("Gruppe"), 1},
            {QStringLiteral("Addr"), aAddr},    {QStringLiteral("Kommentar"), QString()},
            {QStringLiteral("Lichter"), 0},     {QStringLiteral("Hsi"), 0},
            {QStringLiteral("Speed"), 0},       {QStringLiteral("Sound"), false},
            {QStringLiteral("Wert3"), 0},       {QStringLiteral("Wert4"), 0},
            {QStringLiteral("Wert5"), 0},       {QStringLiteral("Hue"), 0.0},
            {QStringLiteral("Helligkeit"), 80}, {QStringLiteral("Saturation"), 0.0}};
}

// Fits this PC's shift-bus rows to the outputs of the modules 1..20: rows of ports above a
// module's count are deleted, missing rows are inserted at aPlace(module, port). aLowest grows to
// the y of every inserted row.
bool FitPortRows(TSqlTable& points, const std::array<int, kModules>& counts,
                 const std::function<QPair<int, int>(int, int)>& aPlace, int* aLowest)
{
    const QString head = Head();
    QSet<QPair<int, int>> present;
    for (const QSqlRecord& row : points.Select({{QStringLiteral("Name"), head}}))
        present.insert({Int(row, "Modul"), Int(row, "Port")});
    for (int m = 1; m <= kModules; ++m) {
        const int count = counts[static_cast<std::size_t>(m - 1)];
        for (int p = 1; p <= kPortsPerModule; ++p) {
            const bool exists = present.contains({m, p});
            if (p > count) {
                if (exists && points.Delete({{QStringLiteral("Name"), head},
                                             {QStringLiteral("Modul"), m},
                                             {QStringLiteral("Port"), p}}) < 0)
                    return false;
            } else if (!exists) {
                const auto [x, y] = aPlace(m, p);
                if (!points.Insert(NewPortRow(m, p, x, y)))
                    return false;
                if (aLowest)
                    *aLowest = std::max(*aLowest, y);
            }
        }
    }
    return true;
}

// Hands out the places of the arranged grid.
class TArranger {
public:
    QPair<int, int> Next(int aRowLength)
    {
        const QPair<int, int> place{x_, y_};
        placed_ = true;
        ++count_;
        if (count_ < aRowLength) {
            x_ += kGridStep;
        } else {
            x_ = kGridLeft;
            y_ += kRowStep;
            count_ = 0;
        }
        if (count_ > 0 && count_ % 8 == 0)
            x_ += kGridGroup;
        return place;
    }

    // A group ends: the next one begins a new row, a gap lower when this one placed anything.
    void EndGroup()
    {
        x_ = kGridLeft;
        count_ = 0;
        if (placed_)
            y_ += kGroupStep;
        placed_ = false;
    }

private:
    int x_ = kGridLeft, y_ = kGridTop;
    int count_ = 0;
    bool placed_ = false;
};

} // namespace

int TModuleChains::IstLichter() const
{
    const auto counts = PortCounts(*this);
    int sum = 0;
    for (int n : counts)
        sum += n;
    return sum;
}

TLayoutEdits::TLayoutEdits(TDM& dm) : dm_(dm) {}

QList<TLabelRow> TLayoutEdits::Labels()
{
    QList<TLabelRow> labels;
    for (const QSqlRecord& row : dm_.LichtLabel.Select(
             {{QStringLiteral("Name"), Head()}, {QStringLiteral("Typ"), kTypLabel}}, {QStringLiteral("Nummer")}))
        labels.append(
            {Int(row, "Nummer"), Int(row, "StartX"), Int(row, "StartY"), row.value(QStringLiteral("Text")).toString()});
    return labels;
}

QList<TLineRow> TLayoutEdits::Lines()
{
    QList<TLineRow> lines;
    for (const QSqlRecord& row : dm_.LichtLabel.Select(
             {{QStringLiteral("Name"), Head()}, {QStringLiteral("Typ"), kTypLine}}, {QStringLiteral("Nummer")})) {
        const TLineRow line{Int(row, "Nummer"), Int(row, "StartX"), Int(row, "StartY"), Int(row, "StopX"),
                            Int(row, "StopY")};
        if (line.StartX != line.StopX || line.StartY != line.StopY)
            lines.append(line);
    }
    return lines;
}

std::optional<int> TLayoutEdits::InsertLabel(int aX, int aY, const QString& aText)
{
    return InsertReturningNummer(dm_.LichtLabel, {{QStringLiteral("Name"), Head()},
                                                  {QStringLiteral("Ebene"), 0},
                                                  {QStringLiteral("Typ"), kTypLabel},
                                                  {QStringLiteral("StartX"), aX},
                                                  {QStringLiteral("StartY"), aY},
                                                  {QStringLiteral("StopX"), 0},
                                                  {QStringLiteral("StopY"), 0},
                                                  {QStringLiteral("Text"), aText.left(kMaxTextLength)}});
}

std::optional<int> TLayoutEdits::InsertLine(int aStartX, int aStartY, int aStopX, int aStopY)
{
    if (aStartX == aStopX && aStartY == aStopY)
        return std::nullopt;
    return InsertReturningNummer(dm_.LichtLabel, {{QStringLiteral("Name"), Head()},
                                                  {QStringLiteral("Ebene"), 0},
                                                  {QStringLiteral("Typ"), kTypLine},
                                                  {QStringLiteral("StartX"), aStartX},
                                                  {QStringLiteral("StartY"), aStartY},
                                                  {QStringLiteral("StopX"), aStopX},
                                                  {QStringLiteral("StopY"), aStopY},
                                                  {QStringLiteral("Text"), QStringLiteral("")}});
}

bool TLayoutEdits::UpdateLabelText(int aNummer, const QString& aText)
{
    int changed = -1;
    const bool ok = InTransaction(TDM::kConnectionName, [&] {
        changed = dm_.LichtLabel.Update(
            {{QStringLiteral("Name"), Head()}, {QStringLiteral("Nummer"), aNummer}, {QStringLiteral("Typ"), kTypLabel}},
            {{QStringLiteral("Text"), aText.left(kMaxTextLength)}});
        return changed >= 0;
    });
    return ok && changed > 0;
}

namespace {

bool DeleteLabelRow(TSqlTable& table, int aNummer, int aTyp)
{
    int deleted = -1;
    const bool ok = InTransaction(TDM::kConnectionName, [&] {
        deleted = table.Delete(
            {{QStringLiteral("Name"), Head()}, {QStringLiteral("Nummer"), aNummer}, {QStringLiteral("Typ"), aTyp}});
        return deleted >= 0;
    });
    return ok && deleted > 0;
}

} // namespace

bool TLayoutEdits::DeleteLabel(int aNummer) { return DeleteLabelRow(dm_.LichtLabel, aNummer, kTypLabel); }

bool TLayoutEdits::DeleteLine(int aNummer) { return DeleteLabelRow(dm_.LichtLabel, aNummer, kTypLine); }

bool TLayoutEdits::UpdateDatabaseLichtPos(TLichtSystem aSystem, int aOldX, int aOldY, int aNewX, int aNewY)
{
    TSqlTable* table = nullptr;
    switch (aSystem) {
    case lsVIZ: table = &dm_.LichtPunkte; break;
    case lsEasy: table = &dm_.LichtEasy; break;
    case lsDCC: table = &dm_.LichtDCC; break;
    case lsSound: table = &dm_.LichtSounds; break;
    default: return false;
    }
    bool moved = false;
    const bool ok = InTransaction(TDM::kConnectionName, [&] {
        // The position is a point's identity on the picture; should two rows share it, the first
        // one moves, so the other stays where it is (and stays reachable by its position).
        const auto rows = table->Select(
            {{QStringLiteral("Name"), Head()}, {QStringLiteral("PosX"), aOldX}, {QStringLiteral("PosY"), aOldY}},
            {QStringLiteral("Nummer")});
        if (rows.isEmpty())
            return true;
        const int changed =
            table->Update({{QStringLiteral("Name"), Head()}, {QStringLiteral("Nummer"), Int(rows.first(), "Nummer")}},
                          {{QStringLiteral("PosX"), aNewX}, {QStringLiteral("PosY"), aNewY}});
        moved = changed > 0;
        return changed >= 0;
    });
    return ok && moved;
}

TModuleChains TLayoutEdits::LoadModule()
{
    TModuleChains chains;
    ReadChain(dm_.LichtModule, chains.Modules, false);
    ReadChain(dm_.LichtModuleQ, chains.ModulesQ, true);
    pmModule[0] = 0;
    for (std::size_t m = 1; m < pmModule.size(); ++m)
        pmModule[m] = chains.Modules[m - 1];
    return chains;
}

bool TLayoutEdits::AbgleichLichterMitModulen(const TModuleChains& aModules)
{
    const QString head = Head();
    const auto counts = PortCounts(aModules);
    const int devoCount = std::clamp(static_cast<int>(pmHardware.KVEasyAnzahl), 0, kEasyAddresses);
    return InTransaction(TDM::kConnectionName, [&] {
        // The new rows go below the lowest point of the shift bus and the sound points.
        bool any = false;
        int lowest = 0;
        for (TSqlTable* table : {&dm_.LichtPunkte, &dm_.LichtSounds})
            for (const QSqlRecord& row : table->Select({{QStringLiteral("Name"), head}})) {
                lowest = any ? std::max(lowest, Int(row, "PosY")) : Int(row, "PosY");
                any = true;
            }
        const int firstRow = any ? lowest + kRowStep : kGridTop;
        int below = any ? lowest : kGridTop - kRowStep;
        if (!FitPortRows(
                dm_.LichtPunkte, counts,
                [&](int m, int p) {
                    return QPair<int, int>{RowX(p - 1), firstRow + kRowStep * (m - 1)};
                },
                &below))
            return false;

        // The Devo rows follow below, also below the shift-bus rows just added, in rows of 40.
        const int devoTop = below + kRowStep;
        QSet<int> present;
        for (const QSqlRecord& row : dm_.LichtEasy.Select({{QStringLiteral("Name"), head}}))
            present.insert(Int(row, "Addr"));
        for (int a = 1; a <= kEasyAddresses; ++a) {
            const bool exists = present.contains(a);
            if (a > devoCount) {
                if (exists && dm_.LichtEasy.Delete({{QStringLiteral("Name"), head}, {QStringLiteral("Addr"), a}}) < 0)
                    return false;
            } else if (!exists) {
                const int i = (a - 1) % kPortsPerModule;
                if (!dm_.LichtEasy.Insert(NewEasyRow(a, RowX(i), devoTop + kRowStep * ((a - 1) / kPortsPerModule))))
                    return false;
            }
        }
        return true;
    });
}

bool TLayoutEdits::AbgleichLichterNurVIZ(int aModule)
{
    std::array<int, kModules> counts{};
    for (int m = 1; m <= std::clamp(aModule, 0, kModules); ++m)
        counts[static_cast<std::size_t>(m - 1)] = kPortsPerModule;
    return InTransaction(TDM::kConnectionName, [&] {
        return FitPortRows(
            dm_.LichtPunkte, counts,
            [](int m, int p) {
                return QPair<int, int>{RowX(p - 1), kGridTop + kRowStep * (m - 1)};
            },
            nullptr);
    });
}

bool TLayoutEdits::LichtpunkteNeuArrangieren(const TModuleChains& aModules)
{
    const QString head = Head();
    const auto counts = PortCounts(aModules);
    auto rowLength = [&](int modul) {
        const bool power =
            modul >= 1 && modul <= kModules && counts[static_cast<std::size_t>(modul - 1)] == kPowerModulePorts;
        return power ? kPowerModulePorts : kPortsPerModule;
    };
    struct Group {
        bool On;
        TSqlTable* Table;
        QStringList Order;
        bool PowerRows; // the row length follows the point's module
    };
    const Group groups[] = {
        {pmHardware.ZelnetAktiv, &dm_.LichtPunkte, {"Name", "Modul", "Port", "Nummer"}, true},
        {true, &dm_.LichtSounds, {"Name", "Nummer"}, false},
        {pmHardware.KVEasyAktiv, &dm_.LichtEasy, {"Addr", "Nummer"}, false},
        {pmHardware.ZelnetAktiv, &dm_.LichtDCC, {"Name", "DCCAddr", "Nummer"}, false},
    };
    return InTransaction(TDM::kConnectionName, [&] {
        TArranger grid;
        for (const Group& group : groups) {
            if (group.On) {
                for (const QSqlRecord& row : group.Table->Select({{QStringLiteral("Name"), head}}, group.Order)) {
                    const auto [x, y] = grid.Next(group.PowerRows ? rowLength(Int(row, "Modul")) : kPortsPerModule);
                    if (group.Table->Update(
                            {{QStringLiteral("Name"), head}, {QStringLiteral("Nummer"), Int(row, "Nummer")}},
                            {{QStringLiteral("PosX"), x}, {QStringLiteral("PosY"), y}}) < 0)
                        return false;
                }
            }
            grid.EndGroup();
        }
        return true;
    });
}

} // namespace kv
