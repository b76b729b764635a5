#pragma once
// Marks a hand-off between threads that ThreadSanitizer cannot see by itself: Qt queues a posted
// call under its own futex lock inside an uninstrumented library, so what the posting thread
// wrote before the call seems unordered with what the call reads on the receiving thread.
// HandOffSend before posting and HandOffReceive first thing in the posted call (same key) tell
// the sanitizer about that order. In every other build both do nothing.

#if defined(__SANITIZE_THREAD__)
#define KV_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KV_THREAD_SANITIZER 1
#endif
#endif

#ifdef KV_THREAD_SANITIZER
#include <sanitizer/tsan_interface.h>
#endif

namespace kv {

inline void HandOffSend([[maybe_unused]] const void* key) noexcept
{
#ifdef KV_THREAD_SANITIZER
    __tsan_release(const_cast<void*>(key));
#endif
}

inline void HandOffReceive([[maybe_unused]] const void* key) noexcept
{
#ifdef KV_THREAD_SANITIZER
    __tsan_acquire(const_cast<void*>(key));
#endif
}

} // namespace kv
