/*
 * Checks the program's Random(n). Results stay in 0..n-1, and an n of 1 or less gives 0. A seed
 * fixes the sequence. A ScriptedRandom in scope supplies answers in order and records each
 * requested range. Calls from several threads stay in range.
 */
#include "platform/Random.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

using kv::Random;

TEST(Random, StaysInRangeAndIsZeroForEmptyRanges)
{
    kv::RandomSeed(42);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = Random(7);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 7);
        seen.insert(v);
    }
    // 2000 draws with seed 42 reach all seven values, so the results cover the whole range.
    EXPECT_EQ(seen.size(), 7u);
    // Zero and negative ranges answer 0 rather than failing.
    EXPECT_EQ(Random(0), 0);
    EXPECT_EQ(Random(-5), 0);
    EXPECT_EQ(Random(1), 0);
}

TEST(Random, SameSeedSameSequence)
{
    kv::RandomSeed(1234);
    std::vector<int> a;
    for (int i = 0; i < 50; ++i)
        a.push_back(Random(1000));
    kv::RandomSeed(1234);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(Random(1000), a[i]);
}

TEST(Random, ScriptAnswersInOrderAndRecordsTheRanges)
{
    // Scripted answers are reduced into the requested range, a negative one to its non-negative
    // remainder, and after the last answer every call gives 0.
    kv::ScriptedRandom script{5, 12, -1};
    EXPECT_EQ(Random(10), 5);
    EXPECT_EQ(Random(10), 2); // 12 mod 10
    EXPECT_EQ(Random(0), 0);  // an empty range consumes nothing
    EXPECT_EQ(Random(4), 3);  // -1 mod 4
    EXPECT_EQ(Random(4), 0);  // script exhausted
    // Every call is recorded, including the empty range that consumed no answer.
    EXPECT_EQ(script.Requests(), (std::vector<int>{10, 10, 0, 4, 4}));
}

TEST(Random, SafeFromManyThreads)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 10000; ++i)
                ASSERT_LT(Random(3), 3);
        });
    for (auto& t : threads)
        t.join();
}
