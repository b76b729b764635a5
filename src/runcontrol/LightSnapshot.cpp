#include "runcontrol/LightSnapshot.h"

#include "lights/Licht.h"
#include "lights/RunList.h"

namespace kv {

std::vector<TLightPoint> TakeLightSnapshot()
{
    std::vector<TLightPoint> points;
    const auto take = [&points](const RunList& list) {
        list.ForEach([&points](const TLicht& l) {
            if (dynamic_cast<const TLichtSlave*>(&l) != nullptr)
                return;
            TLightPoint p;
            p.Key = KeyOf(l);
            p.Typ = l.GetTyp();
            p.On = l.GetOn();
            p.Aktiv = l.Aktiv;
            p.Alarm = l.stAlarm;
            p.Modul = l.GetModul();
            p.Port = l.GetPort();
            p.Addr = l.GetAddr();
            p.Kommentar = l.GetKommentar();
            points.push_back(std::move(p));
        });
    };
    take(RunListeHigh);
    take(RunListeLow);
    take(RunListeEasy);
    take(RunListeDCC);
    return points;
}

void RefreshLightStates(std::vector<TLightPoint>& aPoints)
{
    std::size_t index = 0;
    bool same = true;
    const auto update = [&](const RunList& list) {
        list.ForEach([&](const TLicht& l) {
            if (!same || dynamic_cast<const TLichtSlave*>(&l) != nullptr)
                return;
            if (index >= aPoints.size() || !(aPoints[index].Key == KeyOf(l))) {
                same = false;
                return;
            }
            TLightPoint& p = aPoints[index++];
            p.On = l.GetOn();
            p.Alarm = l.stAlarm;
        });
    };
    update(RunListeHigh);
    update(RunListeLow);
    update(RunListeEasy);
    update(RunListeDCC);
    if (!same || index != aPoints.size())
        aPoints = TakeLightSnapshot();
}

} // namespace kv
