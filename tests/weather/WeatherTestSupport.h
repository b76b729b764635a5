#pragma once
// Doubles for the weather tests: a room light that records every channel write, and storm
// effects that record what the weather asked of them.

#include "roomlight/RaumOut.h"
#include "weather/StormControl.h"

#include <atomic>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace kv::test {

// A room light without a device: the real channel store and colour threads, with every write
// recorded as (channel, value) in the order it happened.
class RecordingRoomLight : public TRaumOut {
public:
    RecordingRoomLight() { SetPorts(1, 2, 3, 4, 0, 0, false); }
    ~RecordingRoomLight() override { Stop(); }

    void SetKanal(int aKanal, int aWert) override
    {
        TRaumOut::SetKanal(aKanal, aWert);
        std::lock_guard lock(mutex_);
        writes_.emplace_back(aKanal, aWert);
    }
    std::vector<std::pair<int, int>> Writes() const
    {
        std::lock_guard lock(mutex_);
        return writes_;
    }
    // The values written to one channel, in order.
    std::vector<int> Values(int aKanal) const
    {
        std::vector<int> v;
        for (const auto& [k, w] : Writes())
            if (k == aKanal)
                v.push_back(w);
        return v;
    }
    void Clear()
    {
        std::lock_guard lock(mutex_);
        writes_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<int, int>> writes_;
};

class RecordingStorm : public IStormEffects {
public:
    void StartRegen(bool aImGewitter) override { Record(aImGewitter ? "StartRegen(gewitter)" : "StartRegen"); }
    void StopRegen(bool aSofort) override { Record(aSofort ? "StopRegen(sofort)" : "StopRegen"); }
    void StartGrollen(int aVol) override
    {
        Record("StartGrollen(" + std::to_string(aVol) + ")");
        grollen_ = true;
    }
    void StopGrollen() override
    {
        Record("StopGrollen");
        grollen_ = false;
    }
    void StartGewitter() override { Record("StartGewitter"); }
    void StopGewitter() override { Record("StopGewitter"); }
    void SetBlitz1() override { Record("Blitz1"); }
    void SetBlitz2() override { Record("Blitz2"); }
    void SetBlitzRaum() override { Record("BlitzRaum"); }
    void StartUnwetterProgramm() override
    {
        Record("StartProgramm");
        programm_ = true;
    }
    void BeendenUnwetterProgramm() override
    {
        Record("BeendenProgramm");
        programm_ = false;
    }
    bool UnwetterProgrammLaeuft() const override { return programm_; }
    bool GrollenFlag() const override { return grollen_; }

    std::vector<std::string> Calls() const
    {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    void Clear()
    {
        std::lock_guard lock(mutex_);
        calls_.clear();
    }

private:
    void Record(std::string aCall)
    {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(aCall));
    }
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
    std::atomic<bool> programm_{false};
    std::atomic<bool> grollen_{false};
};

} // namespace kv::test
