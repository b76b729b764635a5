#pragma once
// What the weather thread asks of the storm, rain and firework effects: start and stop rain,
// rumble and thunder, fire one lightning, and run or end the storm program that chains them
// into one thunderstorm. The effects run on threads of their own; every call returns at once.

namespace kv {

class IStormEffects {
public:
    virtual ~IStormEffects() = default;

    virtual void StartRegen(bool aImGewitter) = 0;
    virtual void StopRegen(bool aSofort) = 0;
    virtual void StartGrollen(int aVol) = 0; // percent of full volume
    virtual void StopGrollen() = 0;
    virtual void StartGewitter() = 0;
    virtual void StopGewitter() = 0;
    virtual void SetBlitz1() = 0;
    virtual void SetBlitz2() = 0;
    virtual void SetBlitzRaum() = 0;

    // The storm program: a new one replaces (and ends) a running one.
    virtual void StartUnwetterProgramm() = 0;
    // Asks the running storm program to end; harmless when none runs.
    virtual void BeendenUnwetterProgramm() = 0;
    // True from the start of a storm program until it has ended (its running flag).
    virtual bool UnwetterProgrammLaeuft() const = 0;
    // The rumble was started and not yet stopped.
    virtual bool GrollenFlag() const = 0;
};

} // namespace kv
