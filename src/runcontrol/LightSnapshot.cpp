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

} // namespace kv
