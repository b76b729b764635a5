#pragma once
// The run control driven alone, offscreen: a layout in memory, the real shift-bus output thread
// and the simulated networked controller on loopback (module 1 has 40 outputs).

#include "runcontrol/RunControl.h"

#include "engine/ShiftBuffers.h"
#include "hardware/zelnet/ControllerSocket.h"
#include "hardware/zelnet/Shifter.h"
#include "lights/RunList.h"
#include "settings/ProgramSettings.h"
#include "support/TestLights.h"

#include "hardware/zelnet/ZelnetTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace kv::test {

// A layout in memory: by default three lamps on the first outputs of module 1, group 1; a test
// may fill the lists itself. Records what it was asked to load.
class MemoryLayout : public ILayoutSource {
public:
    void LoadLights(bool aRunMode) override
    {
        loads.push_back(aRunMode);
        ClearRunLists();
        if (fill) {
            fill();
            return;
        }
        for (int port = 1; port <= 3; ++port)
            AddLamp(RunListeLow, 1, port, 1)->SetPosition(60 + 24 * port, 24);
    }
    std::vector<TGroupRow> SwitchingGroups() override { return groups; }
    bool SaveLights() override
    {
        ++saves;
        if (save)
            save();
        return true;
    }

    std::function<void()> fill;
    std::function<void()> save;
    std::vector<TGroupRow> groups;
    std::vector<bool> loads;
    int saves = 0;
};

class RunControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        using namespace std::chrono_literals;
        QtApp();
        ClearRunLists();
        ClearShiftBuffers();
        for (std::size_t m = 1; m <= 20; ++m)
            pmModule[m] = m == 1 ? 40 : 0;
        controller = StartSimForSocket(socket, port);
        control = std::make_unique<TRunControl>(layout);
        auto shifter = std::make_unique<TShifter>(socket, gate);
        shiftBus = shifter.get();
        control->SetOutputThread(std::move(shifter));
    }
    void TearDown() override
    {
        control.reset();
        ClearRunLists();
        for (std::size_t m = 1; m <= 20; ++m)
            pmModule[m] = 0;
    }
    // The controller shows exactly these of its first eight outputs lit.
    bool Shows(std::vector<int> lit)
    {
        using namespace std::chrono_literals;
        return controller->WaitUntil(
            [&](const sim::ZelnetSimState& s) {
                if (s.Outputs.size() < 9)
                    return false;
                for (int out = 1; out <= 8; ++out)
                    if (s.Outputs[static_cast<std::size_t>(out)] !=
                        (std::find(lit.begin(), lit.end(), out) != lit.end()))
                        return false;
                return true;
            },
            5s);
    }

    std::uint16_t port = 0;
    std::unique_ptr<sim::ZelnetControllerSim> controller;
    TqbSinglePass gate{std::chrono::milliseconds(3)};
    TControllerSocket socket{&gate};
    MemoryLayout layout;
    std::unique_ptr<TRunControl> control;
    TShifter* shiftBus = nullptr;
};

} // namespace kv::test
