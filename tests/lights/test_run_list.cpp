/*
 * Tests the run lists that hold lights for processing. A RunList owns the lights given to Add as a
 * unique_ptr and only borrows those given to AddSlave; adding the same pointer a second time is
 * ignored. The global lists RunListeLow, RunListeEasy, RunListeDCC and RunListeHigh keep their
 * contents between tests, so the tests that fill them end by emptying them with Clear, Take or
 * ClearRunLists. A two-output effect puts its slave on RunListeLow in its constructor and removes
 * it in its destructor. RunListFor picks a list from a light's System and Typ.
 */
#include "lights/LightFactory.h"
#include "lights/RunList.h"

#include <gtest/gtest.h>

using namespace kv;

namespace {

// Counts destructions, to show who owns what.
struct Counted : TLicht {
    // The int belongs to the test, which reads it after the light is gone.
    explicit Counted(int* aCounter) : counter(aCounter) {}
    ~Counted() override { ++*counter; }
    int* counter;
};

// A two-output effect: it owns its slave and withdraws it from the run list when destroyed.
struct TwoOutputs : TLicht {
    // The unique_ptr owns the slave and RunListeLow only borrows the pointer, so the list has to
    // drop it before the unique_ptr frees it.
    explicit TwoOutputs(int* aSlaveDeaths) : slave(std::make_unique<Counted>(aSlaveDeaths))
    {
        slave->Owner = this;
        RunListeLow.AddSlave(slave.get());
    }
    // The destructor body runs before the member slave is destroyed, so RunListeLow never holds a
    // freed pointer.
    ~TwoOutputs() override { RunListeLow.RemoveSlave(slave.get()); }
    std::unique_ptr<Counted> slave;
};

} // namespace

TEST(RunList, OwnsAddedLightsIgnoresDuplicatesAndBorrowsSlaves)
{
    int deaths = 0, slaveDeaths = 0;
    {
        RunList list;
        TLicht* a = list.Add(std::make_unique<Counted>(&deaths));
        // deaths must end at 1, so the ignored duplicate's unique_ptr has to be released rather
        // than destroyed, or a would be destroyed twice.
        list.Add(std::unique_ptr<TLicht>(a)); // the same light again: ignored, not owned twice
        EXPECT_EQ(list.Count(), 1u);
        Counted borrowed(&slaveDeaths);
        list.AddSlave(&borrowed);
        list.AddSlave(&borrowed);
        // Two entries: the owned light and the borrowed one, whose second AddSlave was ignored.
        EXPECT_EQ(list.Count(), 2u);
        list.Clear();
        EXPECT_EQ(deaths, 1);
        EXPECT_EQ(slaveDeaths, 0) << "a borrowed light is not destroyed by the list";
    }
    // The borrowed light dies here, with its stack scope, not in Clear.
    EXPECT_EQ(slaveDeaths, 1);
}

TEST(RunList, DestroyedEffectLeavesNoSlaveBehind)
{
    int slaveDeaths = 0;
    // The list owns the effect, but its constructor puts the slave on RunListeLow.
    auto* effect = RunListeEasy.Add(std::make_unique<TwoOutputs>(&slaveDeaths));
    auto* slave = static_cast<TwoOutputs*>(effect)->slave.get();
    EXPECT_TRUE(RunListeLow.Contains(slave));
    RunListeEasy.Clear();
    EXPECT_EQ(slaveDeaths, 1);
    EXPECT_FALSE(RunListeLow.Contains(slave));
    EXPECT_EQ(RunListeLow.Count(), 0u);
    // Clearing in any order is safe too.
    RunListeEasy.Add(std::make_unique<TwoOutputs>(&slaveDeaths));
    ClearRunLists();
    EXPECT_EQ(slaveDeaths, 2);
    EXPECT_EQ(RunListeLow.Count(), 0u);
}

TEST(RunList, TakeHandsBackOnlyAnOwnedLightAndMarksTheWithdrawal)
{
    int deaths = 0, slaveDeaths = 0;
    auto* effect = RunListeLow.Add(std::make_unique<TwoOutputs>(&slaveDeaths));
    auto* slave = static_cast<TwoOutputs*>(effect)->slave.get();
    Counted stranger(&deaths);
    EXPECT_EQ(RunListeLow.Take(slave), nullptr) << "a borrowed slave stays with its effect";
    EXPECT_EQ(RunListeLow.Take(&stranger), nullptr);
    const auto before = RunListGeneration();
    std::unique_ptr<TLicht> taken = RunListeLow.Take(effect);
    EXPECT_EQ(taken.get(), effect);
    EXPECT_GT(RunListGeneration(), before);
    EXPECT_FALSE(RunListeLow.Contains(effect));
    taken.reset(); // outside the lock: the effect withdraws its slave
    EXPECT_EQ(slaveDeaths, 1);
    EXPECT_EQ(RunListeLow.Count(), 0u);
}

TEST(RunList, RunListForSortsLightsBySystemAndSpeed)
{
    struct Case {
        TLichtSystem system;
        int typ;
        const RunList* list;
    };
    // lsVIZ goes to RunListeLow even with type 13, while lsUnbekannt goes to RunListeHigh with
    // type 13 and to RunListeLow with type 0.
    const Case cases[] = {
        {lsVIZ, 13, &RunListeLow},      {lsVIZ, 0, &RunListeLow},  {lsSound, -1, &RunListeLow},
        {lsEasy, 5, &RunListeEasy},     {lsDCC, 12, &RunListeDCC}, {lsUnbekannt, 13, &RunListeHigh},
        {lsUnbekannt, 0, &RunListeLow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "system " << int(c.system) << " type " << c.typ);
        // System and Typ are set after CreateLicht so that RunListFor sees exactly the values of
        // the case.
        auto l = CreateLicht(c.system, c.typ);
        l->System = c.system;
        l->Typ = c.typ;
        EXPECT_EQ(&RunListFor(*l), c.list);
    }
}
