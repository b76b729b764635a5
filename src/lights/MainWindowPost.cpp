/*
 * Keeps the installed receiver in an atomic pointer and forwards each post to it, the command
 * shifted into the high word; without a receiver, posts vanish.
 */
#include "lights/MainWindowPost.h"

#include <atomic>

namespace kv {
namespace {

std::atomic<IMainWindowPost*> gPost{nullptr};

} // namespace

void SetMainWindowPost(IMainWindowPost* aPost) noexcept { gPost.store(aPost, std::memory_order_release); }

void PostKorvell(std::uint16_t aBefehl, std::uint32_t aParam2) noexcept
{
    if (IMainWindowPost* post = gPost.load(std::memory_order_acquire))
        post->PostKorvell(std::uint32_t{aBefehl} << 16, aParam2);
}

} // namespace kv
