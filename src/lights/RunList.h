#pragma once
// The run lists: where the lights of the running layout live.
//
// A RunList is a thread-safe list of lights that ignores duplicates. It owns the lights added
// with Add and destroys them when cleared; the slaves of a multi-output effect are only borrowed
// (AddSlave): their effect owns them and withdraws them when it is destroyed.
//
// An output thread walks a list under its lock with ForEach; the walk allocates nothing.

#include "lights/Licht.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace kv {

class RunList {
public:
    // Room for a large layout, so adding lights rarely reallocates.
    explicit RunList(std::size_t aReserve = 1024);
    ~RunList();
    RunList(const RunList&) = delete;
    RunList& operator=(const RunList&) = delete;

    // Takes ownership of the light and appends it; a light already in the list is ignored.
    TLicht* Add(std::unique_ptr<TLicht> aLicht);
    // Appends a light owned elsewhere (a slave); ignored when already present.
    void AddSlave(TLicht* aLicht);
    // Removes a borrowed light (a slave being destroyed by its owner). Owned lights are not
    // removed this way.
    void RemoveSlave(TLicht* aLicht);
    // Takes an owned light out of the list and hands it back (nullptr when the list does not own
    // it). The caller destroys it outside the list's lock: an effect's destructor withdraws its
    // slaves from a list, possibly this one.
    std::unique_ptr<TLicht> Take(TLicht* aLicht);
    // Destroys every owned light and forgets the borrowed ones.
    void Clear();

    std::size_t Count() const;
    bool Contains(const TLicht* aLicht) const;

    // Calls fn(TLicht&) for every light in list order with the list locked. fn must not add to
    // or remove from this list.
    template <class Fn>
    void ForEach(Fn&& fn) const
    {
        std::lock_guard lock(mutex_);
        for (const Entry& e : entries_)
            fn(*e.light);
    }

    // The lock, for callers that must hold the list across several steps.
    std::mutex& Mutex() const { return mutex_; }

private:
    struct Entry {
        TLicht* light;
        bool owned;
    };
    bool ContainsLocked(const TLicht* aLicht) const;

    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
};

// A number that grows whenever any run list destroys or withdraws lights (Clear, RemoveSlave,
// Take).
// Whoever holds light pointers beyond a list lock (a batch of lights queued for switching)
// notes it under the lock and compares it before using the pointers: unchanged means every
// light of the batch still exists.
std::uint64_t RunListGeneration();

extern RunList RunListeHigh; // lights outside the shift bus whose type needs the fast cycle
extern RunList RunListeLow;  // shift-bus lights, sound points and the slaves of effects
extern RunList RunListeEasy; // Devo RGB lights
extern RunList RunListeDCC;  // DCC lights

// Destroys the lights of all four lists.
void ClearRunLists();

// The list a freshly configured light belongs to (System set before asking).
RunList& RunListFor(const TLicht& aLicht);

} // namespace kv
