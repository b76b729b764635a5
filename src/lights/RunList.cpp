/*
 * Four global lists hold the lights that the output passes run, each list guarded by its own
 * mutex. An entry is either owned or borrowed. Owned entries come from Add and are handed back by
 * Take or deleted by Clear. Borrowed entries are slave pointers from AddSlave, which the list
 * never deletes. RemoveSlave, Clear and each successful Take raise one counter shared by all
 * lists, so comparing RunListGeneration before and after shows that some list may have lost
 * entries. RunListFor picks the list from the light's system.
 */
#include "lights/RunList.h"

#include <algorithm>
#include <atomic>

namespace kv {
namespace {
// Raised by removals only; additions leave it unchanged.
std::atomic<std::uint64_t> gGeneration{0};
} // namespace

std::uint64_t RunListGeneration() { return gGeneration.load(std::memory_order_acquire); }

RunList RunListeHigh;
RunList RunListeLow;
RunList RunListeEasy;
RunList RunListeDCC;

RunList::RunList(std::size_t aReserve) { entries_.reserve(aReserve); }

RunList::~RunList() { Clear(); }

bool RunList::ContainsLocked(const TLicht* aLicht) const
{
    return std::any_of(entries_.begin(), entries_.end(), [aLicht](const Entry& e) { return e.light == aLicht; });
}

TLicht* RunList::Add(std::unique_ptr<TLicht> aLicht)
{
    TLicht* raw = aLicht.get();
    if (raw == nullptr)
        return nullptr;
    std::lock_guard lock(mutex_);
    // A light already in the list is not added twice. The new unique_ptr is released so that it
    // does not delete the object the list already holds.
    if (ContainsLocked(raw)) {
        (void)aLicht.release(); // already owned by this list
        return raw;
    }
    entries_.push_back({aLicht.release(), true});
    return raw;
}

void RunList::AddSlave(TLicht* aLicht)
{
    if (aLicht == nullptr)
        return;
    std::lock_guard lock(mutex_);
    if (!ContainsLocked(aLicht))
        entries_.push_back({aLicht, false});
}

void RunList::RemoveSlave(TLicht* aLicht)
{
    std::lock_guard lock(mutex_);
    gGeneration.fetch_add(1, std::memory_order_acq_rel);
    // Only borrowed entries match; an owned entry with the same pointer stays.
    std::erase_if(entries_, [aLicht](const Entry& e) { return e.light == aLicht && !e.owned; });
}

std::unique_ptr<TLicht> RunList::Take(TLicht* aLicht)
{
    std::lock_guard lock(mutex_);
    const auto it = std::find_if(entries_.begin(), entries_.end(),
                                 [aLicht](const Entry& e) { return e.light == aLicht && e.owned; });
    if (it == entries_.end())
        return nullptr;
    // Raised only when an owned entry is found; a miss changes nothing.
    gGeneration.fetch_add(1, std::memory_order_acq_rel);
    entries_.erase(it);
    // The caller now owns the light. A pointer held only as a borrowed slave yields nullptr.
    return std::unique_ptr<TLicht>(aLicht);
}

void RunList::Clear()
{
    std::vector<TLicht*> owned;
    {
        std::lock_guard lock(mutex_);
        gGeneration.fetch_add(1, std::memory_order_acq_rel);
        for (const Entry& e : entries_)
            if (e.owned)
                owned.push_back(e.light);
        entries_.clear();
    }
    // Destroyed outside the lock: an effect's destructor withdraws its slaves from a list,
    // possibly this one.
    for (TLicht* l : owned)
        delete l;
}

std::size_t RunList::Count() const
{
    std::lock_guard lock(mutex_);
    return entries_.size();
}

bool RunList::Contains(const TLicht* aLicht) const
{
    std::lock_guard lock(mutex_);
    return ContainsLocked(aLicht);
}

void ClearRunLists()
{
    RunListeHigh.Clear();
    RunListeLow.Clear();
    RunListeEasy.Clear();
    RunListeDCC.Clear();
}

RunList& RunListFor(const TLicht& aLicht)
{
    switch (aLicht.System.Load()) {
    case lsEasy: return RunListeEasy;
    case lsDCC: return RunListeDCC;
    // Shift-bus lights and all other systems go to the high or the low list according to GetHigh.
    default: return aLicht.GetHigh() ? RunListeHigh : RunListeLow;
    }
}

} // namespace kv
