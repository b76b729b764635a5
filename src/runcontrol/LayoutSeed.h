#pragma once
// Filling a layout database with a layout made by a program rather than a user: the steps that
// korvell-seed-layout (screenshots, benchmarks) and the demonstration mode share. Main thread,
// before the run control runs; the run lists are used to load and write the lights.

#include "lights/LightTypes.h"

#include <QString>

#include <vector>

namespace kv {

class TDM;

// One light point to be written into the light table of its system.
struct TSeedLight {
    TLichtSystem System = lsVIZ;
    int Typ = 0;
    int Gruppe = 2;
    int Modul = 0, Port = 0; // shift bus
    int Addr = 0;            // the Devo LED or the DCC address
    int DCCTyp = 0;          // DCC: accessory decoder, loco decoder, NMRA light
    int PosX = 0, PosY = 0;
    int Hue = 40, Helligkeit = 80, Saturation = 100; // Devo colour
    QString Kommentar;
};

class TLayoutSeeder {
public:
    explicit TLayoutSeeder(TDM& aDM);

    // Switches the output systems on or off, in memory and in the settings table.
    void EnableSystems(bool aShiftBus, bool aDevo, bool aDcc);
    // Lets the program start running by itself at aStartZeit (a day fraction) at the speed index
    // aFaktor.
    void SetAutorun(double aStartZeit, int aFaktor);

    // Text labels, the tracks as lines under the module rows of a fresh layout, and two sound
    // points below them.
    void AddDrawing();
    // Makes the first aPerModule ports of every module of the chain active lights of a few common
    // effects in several switching groups; aConsumption gives them consumptions of every class.
    // Answers the number of lights switched on, or -1 when they could not be written.
    int ActivateFirstPorts(int aPerModule, bool aConsumption);

    // Replaces this PC's light rows of all three systems with aLights and the module chain with
    // aModules light modules of 40 outputs. False, with the reason, when a row could not be written.
    bool ReplaceLights(const std::vector<TSeedLight>& aLights, int aModules, QString* aError = nullptr);

    // The shift-bus outputs a light of type aTyp drives: its own and those of its effect's slaves.
    static int OutputsOf(int aTyp);

private:
    TDM& dm_;
};

} // namespace kv
