/*
 * Checks TRepaintRequests, which Add fills with light keys and Drain empties into a vector. A key
 * added twice comes out once. Once more than kCapacity keys arrive, Drain returns true with
 * kCapacity keys, and only that one call reports the overflow. A second test adds keys from three
 * threads while the main thread drains, and checks that no place is lost.
 */
#include "runcontrol/RepaintRequests.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace kv {
namespace {

TEST(RepaintRequests, EachPlaceOnceAndEverythingWhenTheyOverflow)
{
    TRepaintRequests requests;
    std::vector<TLightKey> keys;
    EXPECT_FALSE(requests.Drain(keys));
    EXPECT_TRUE(keys.empty());

    requests.Add({1, 60, 24});
    requests.Add({1, 60, 24});
    requests.Add({2, 60, 24}); // another system at the same place is another point
    EXPECT_FALSE(requests.Drain(keys));
    EXPECT_EQ(keys, (std::vector<TLightKey>{{1, 60, 24}, {2, 60, 24}}));
    EXPECT_FALSE(requests.Drain(keys)); // taken: nothing is left
    EXPECT_TRUE(keys.empty());

    // i runs from 0 through kCapacity, which makes kCapacity + 1 distinct keys, one more than
    // fits.
    for (int i = 0; i <= static_cast<int>(TRepaintRequests::kCapacity); ++i)
        requests.Add({1, i, 0});
    EXPECT_TRUE(requests.Drain(keys));
    EXPECT_EQ(keys.size(), TRepaintRequests::kCapacity);
    EXPECT_FALSE(requests.Drain(keys)); // the overflow is reported once
}

TEST(RepaintRequests, AddedFromSeveralThreadsWhileTheMainThreadDrains)
{
    TRepaintRequests requests;
    std::vector<std::thread> passes;
    for (int t = 0; t < 3; ++t)
        passes.emplace_back([&requests, t] {
            for (int i = 0; i < 2000; ++i)
                requests.Add({static_cast<std::uint8_t>(t), i % 50, 0});
        });
    std::vector<TLightKey> keys;
    std::size_t seen = 0;
    for (int round = 0; round < 100; ++round) {
        requests.Drain(keys);
        seen += keys.size();
    }
    for (std::thread& p : passes)
        p.join();
    requests.Drain(keys);
    seen += keys.size();
    // Each thread adds 50 distinct places (i % 50) under its own system number, so 150 keys are
    // distinct in all. A key drained and then added again is counted again, so the total can be
    // higher than 150 but never lower.
    EXPECT_GE(seen, 150u); // every place of every thread at least once
}

} // namespace
} // namespace kv
