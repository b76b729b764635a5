#pragma once
// Where the run control gets the layout from: the layout database in the program, a layout built
// in memory in tests. Main thread only.

#include "engine/SwitchingGroups.h"

#include <vector>

namespace kv {

class ILayoutSource {
public:
    virtual ~ILayoutSource() = default;
    // Empties the run lists and fills them again: only the active lights and sound points for
    // running (aRunMode), every one for editing.
    virtual void LoadLights(bool aRunMode) = 0;
    // Writes the lights and sound points of the run lists back to where they are kept, so that a
    // start (which loads them again) runs what was edited. False when that failed; the lists are
    // left as they are. A layout that keeps nothing has nothing to write.
    virtual bool SaveLights() { return true; }
    // The switching groups and their times, for the model clock.
    virtual std::vector<TGroupRow> SwitchingGroups() = 0;
};

} // namespace kv
