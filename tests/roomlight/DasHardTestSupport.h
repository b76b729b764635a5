#pragma once
// Test doubles for the USB DMX drivers: a DMX library backend that records every call and answers
// from a script, and a sleep that lets the driver thread run one pass per step of the test.

#include "roomlight/DasHard.h"
#include "roomlight/FarbThread.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace kv::test {

inline std::string CommandName(int aCommand)
{
    switch (aCommand) {
    case DHC_OPEN: return "OPEN";
    case DHC_CLOSE: return "CLOSE";
    case DHC_DMXOUTOFF: return "DMXOUTOFF";
    case DHC_DMXOUT: return "DMXOUT";
    case DHC_PORTREAD: return "PORTREAD";
    case DHC_INIT: return "INIT";
    default: return "?" + std::to_string(aCommand);
    }
}

// What the backend saw; shared with the test so that it outlives the driver.
class DasHardLog {
public:
    void Add(std::string aCall, std::vector<unsigned char> aBlock = {}, int aParam = 0)
    {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(aCall));
        if (calls_.back() == "DMXOUT") {
            blocks_.push_back(std::move(aBlock));
            params_.push_back(aParam);
        }
    }
    std::vector<std::string> Calls() const
    {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    // The calls from index aFrom on.
    std::vector<std::string> CallsFrom(std::size_t aFrom) const
    {
        std::lock_guard lock(mutex_);
        return {calls_.begin() + static_cast<long>(std::min(aFrom, calls_.size())), calls_.end()};
    }
    std::size_t Size() const
    {
        std::lock_guard lock(mutex_);
        return calls_.size();
    }
    // The blocks and parameters of every DMXOUT, in order.
    std::vector<std::vector<unsigned char>> Blocks() const
    {
        std::lock_guard lock(mutex_);
        return blocks_;
    }
    std::vector<int> Params() const
    {
        std::lock_guard lock(mutex_);
        return params_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
    std::vector<std::vector<unsigned char>> blocks_;
    std::vector<int> params_;
};

struct DasHardScript {
    bool Library = true;        // Load answers this
    std::map<int, int> Answers; // command -> answer (0 when absent)
    std::set<int> Throws;       // commands that throw every time
    std::string Problem = "DMX: Testinterface fehlt";

    DasHardScript& Answer(int aCommand, int aAnswer)
    {
        Answers[aCommand] = aAnswer;
        return *this;
    }
    DasHardScript& Throw(int aCommand)
    {
        Throws.insert(aCommand);
        return *this;
    }
    DasHardScript& NoLibrary()
    {
        Library = false;
        return *this;
    }
    DasHardScript& NoProblemText()
    {
        Problem.clear();
        return *this;
    }
};

// Records LOAD, every command by name and RELEASE.
class RecordingDasHard : public IDasHard {
public:
    RecordingDasHard(DasHardScript aScript, std::shared_ptr<DasHardLog> aLog)
        : script_(std::move(aScript)), log_(std::move(aLog))
    {}
    bool Load() override
    {
        log_->Add("LOAD");
        return script_.Library;
    }
    int DasHardCommand(int aCommand, int aParam, unsigned char* aBloc) override
    {
        std::vector<unsigned char> block;
        if (aCommand == DHC_DMXOUT && aBloc != nullptr && aParam > 0)
            block.assign(aBloc, aBloc + aParam);
        log_->Add(CommandName(aCommand), std::move(block), aParam);
        if (script_.Throws.count(aCommand) != 0)
            throw std::runtime_error(CommandName(aCommand) + " failed");
        const auto it = script_.Answers.find(aCommand);
        return it == script_.Answers.end() ? 0 : it->second;
    }
    void Release() override { log_->Add("RELEASE"); }
    std::string Problem() const override { return script_.Problem; }

private:
    DasHardScript script_;
    std::shared_ptr<DasHardLog> log_;
};

// Replaces the driver's sleeps: each sleep is counted and then waits until the test allows the
// next one to end (Step) or opens the gate for good (Open, before the driver is destroyed).
class StepSleep {
public:
    RoomLightSleep Fn()
    {
        return [this](std::chrono::milliseconds aMs) {
            std::unique_lock lock(mutex_);
            sleeps_.push_back(static_cast<int>(aMs.count()));
            cv_.notify_all();
            cv_.wait(lock, [this] { return permits_ > 0 || open_; });
            if (permits_ > 0)
                --permits_;
        };
    }
    // Waits (bounded) until the driver has entered its aCount-th sleep.
    bool WaitForSleep(std::size_t aCount)
    {
        std::unique_lock lock(mutex_);
        return cv_.wait_for(lock, std::chrono::seconds(20), [&] { return sleeps_.size() >= aCount; });
    }
    // Lets the current sleep end: the driver runs one more pass.
    void Step()
    {
        std::lock_guard lock(mutex_);
        ++permits_;
        cv_.notify_all();
    }
    void Open()
    {
        std::lock_guard lock(mutex_);
        open_ = true;
        cv_.notify_all();
    }
    std::vector<int> Sleeps() const
    {
        std::lock_guard lock(mutex_);
        return sleeps_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<int> sleeps_;
    int permits_ = 0;
    bool open_ = false;
};

} // namespace kv::test
