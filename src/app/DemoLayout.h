#pragma once
// The demonstration layout: every effect kind on the system that runs it, at addresses no two
// lights share, in switching groups the model day switches, placed on a picture of a small town
// with a road, a railway line and a fairground that is drawn when the layout is made.

#include "lights/LightTypes.h"
#include "runcontrol/LayoutSeed.h"

#include <QImage>
#include <QString>

#include <vector>

namespace kv {

class TDM;

// The run starts by itself at 16:30 and every day phase runs at "600x", so the evening, the night
// and the next morning pass within a few minutes.
inline constexpr double kDemoStartZeit = 16.5 / 24.0;
inline constexpr int kDemoFaktor = 11;

// The effect kinds shown on aSystem: on the shift bus every kind the light editor offers, on the
// Devo every kind of its own list, on the DCC generator every kind that drives a single output.
std::vector<int> DemoEffectKinds(TLichtSystem aSystem);

// The lights of the demonstration layout; aModules receives the number of light modules their
// shift-bus outputs need.
std::vector<TSeedLight> DemoLights(int* aModules = nullptr);

// The picture under the points.
QImage DrawDemoPicture();

// Writes the demonstration layout into the (fresh) layout database of aDM: the lights, the labels,
// all three systems switched on and the run starting by itself; the picture goes to aPictureFile.
// False, with the reason, when something could not be written.
bool SeedDemoLayout(TDM& aDM, const QString& aPictureFile, QString* aError = nullptr);

} // namespace kv
