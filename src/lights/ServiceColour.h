#pragma once
// The service colour: one colour from the settings ("Service": "RGB-H", "RGB-S", "RGB-V") put
// on every Devo light point at once, so that all RGB LEDs of the layout can be checked together.

namespace kv {

class RunList;

// With aList (the Devo run list) locked: every Devo light point takes the service hue and
// saturation with the service value as its brightness (percent), and is switched on, so that
// it shows that colour. Main thread, like every switching.
void SetServiceRGB(RunList& aList);
void SetServiceRGB();

} // namespace kv
