#pragma once
// The arithmetic of the series-resistor calculator: the voltage a module output gives, the
// voltage across a string of LEDs, the current through a resistor and the resistor for a
// current, rounded into the E12 series as resistors are sold. Plain functions, no widgets.

#include <array>

namespace kv {

// Module kinds in the order of the calculator's list; -1: none chosen.
enum TModuleKind : int { mtLightDisplayAC = 0, mtLightDisplayDC = 1, mtPowerDisplayDC = 2, mtVantorDC = 3 };

// The voltage at a module output for a supply voltage (the AC light display module rectifies
// and smooths: the peak voltage).
double OutputVoltage(double aSupply, int aModuleKind);
// The forward voltage of one LED of the list's item (0 red 1.9 V, 1 2.1 V, 2 2.2 V, 3 and 4
// 2.9 V; -1 counts as item 0) times the LEDs in series.
double LedVoltage(int aLedKind, int aCount);

// The current in mA through aResistor ohms; 0 when the resistor is 0 or below.
int BerechneI(double aOutput, double aLed, int aResistor);
// The resistor in ohms for aCurrent mA, rounded to whole ohms; 0 when the current is 0 or below.
// A result of 0 or below means the output cannot drive the LEDs at all.
int BerechneR(double aOutput, double aLed, int aCurrent);

// The series the calculator rounds into (ohms).
inline constexpr std::array<int, 47> kE12Series{
    0,    10,    15,    18,    22,    27,    33,    39,    47,    56,    68,    82,    100,   120,   150,   180,
    220,  330,   390,   470,   560,   680,   820,   1000,  1200,  1500,  1800,  2200,  2700,  3300,  4700,  5600,
    6800, 8200,  10000, 12000, 15000, 18000, 22000, 27000, 33000, 39000, 47000, 56000, 68000, 82000, 100000};
// The nearest value of the series; exactly half-way goes to the lower one; above the series the
// largest value.
int ConvertE12(int aResistor);

} // namespace kv
