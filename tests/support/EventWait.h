#pragma once
// Waiting for what other threads, sockets and queued calls do: the main thread's events are
// processed until a condition holds. Never a way to let model time pass (tests set their
// TestClock for that).

#include <functional>

namespace kv::test {

// Processes the main thread's events (making the application if needed) until aCondition holds;
// false if aTimeoutMs passed first.
bool ProcessEventsUntil(const std::function<bool()>& aCondition, int aTimeoutMs = 3000);

} // namespace kv::test
