#pragma once
// The repaint requests of the lights, collected for the main thread as light keys. The output
// threads' passes add to it (a point left its switch-on or switch-off phase); a timer on the main
// thread takes them all at once. Adding never allocates and holds a lock only for a short scan;
// a key is kept once, and requests beyond the capacity turn into "repaint everything".

#include "lights/LightCanvas.h"

#include <array>
#include <cstddef>
#include <mutex>
#include <vector>

namespace kv {

class TRepaintRequests : public IRepaintQueue {
public:
    static constexpr std::size_t kCapacity = 1024;

    // Any thread.
    void Add(const TLightKey& aKey) override;

    // Main thread: moves every pending key to aKeys (replacing its content). True when more
    // came than fit: the whole view should then be repainted.
    bool Drain(std::vector<TLightKey>& aKeys);

private:
    std::mutex mutex_;
    std::array<TLightKey, kCapacity> keys_{};
    std::size_t count_ = 0;
    bool overflow_ = false;
};

} // namespace kv
