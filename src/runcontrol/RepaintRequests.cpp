/*
 * Keys added from any thread go under one mutex into a fixed array without duplicates; Drain
 * copies them out, empties the array and reports any overflow.
 */
#include "runcontrol/RepaintRequests.h"

#include <algorithm>

namespace kv {

void TRepaintRequests::Add(const TLightKey& aKey)
{
    const std::lock_guard lock(mutex_);
    const auto end = keys_.begin() + static_cast<std::ptrdiff_t>(count_);
    if (std::find(keys_.begin(), end, aKey) != end)
        return;
    // A key dropped here is covered by overflow_, which Drain returns as "repaint everything".
    if (count_ == kCapacity) {
        overflow_ = true;
        return;
    }
    keys_[count_++] = aKey;
}

bool TRepaintRequests::Drain(std::vector<TLightKey>& aKeys)
{
    const std::lock_guard lock(mutex_);
    aKeys.assign(keys_.begin(), keys_.begin() + static_cast<std::ptrdiff_t>(count_));
    count_ = 0;
    const bool all = overflow_;
    overflow_ = false;
    return all;
}

} // namespace kv
