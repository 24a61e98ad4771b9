#pragma once
// Intermittent heating: the mean room-air temperature over one period of reduced heating (a
// night, a weekend), from a two-node model of the zone (room air and building mass), and the
// weekly mean set-point made of such periods.
namespace calv {

// How the heating runs during the reduced period; 0 for none of them (no model applies).
enum TIntermittentMode : int {
    IntermittentOff = 1,     // heating off
    IntermittentReduced = 2, // reduced power or temperature
};

struct TIntermittentInputs {
    long double H = 0;          // total heat-loss coefficient, W/K
    long double HFast = 0;      // coefficient of the paths without mass (windows, doors, air), W/K
    long double Area = 0;       // gross floor area, m²
    int InertiaClass = 0;       // 1 very light .. 5 very heavy
    long double SetPoint = 0;   // θi, °C
    long double SetBack = 0;    // θr, °C
    long double Length = 0;     // tr, h
    long double Outdoor = 0;    // θe of the month, °C
    long double Power = 0;      // P available for the reheat, W
    long double BasePower = 0;  // TotalPower − BoostPower, W
    int Mode = IntermittentOff; // a TIntermittentMode
    bool Optimised = true;      // restart at the optimised time, else at a fixed time
};

struct TIntermittentResult {
    bool Computed = false;           // false when the model does not apply to the inputs
    long double MeanTemperature = 0; // °C over the period, when computed
    long double Power = 0;           // P
    long double ReducedPower = 0;    // Pn
};

// P: 1.2 × (TotalPower − BoostPower), with direct electric heating that power + 25 W/m².
long double IntermittentHeatingPower(long double basePower, bool electricHeating, long double area);

TIntermittentResult IntermittentPeriodTemperature(const TIntermittentInputs &in);

// The weekly mean over 168 h of the set-point t with four weekday nights of toDay hours at
// tDay and one weekend of toWE hours at tWE (toWE 0: seven reduced nights). A period whose
// temperature could not be computed is passed as the unreduced t.
long double WeeklyMeanTemperature(long double t, long double toDay, long double tDay,
                                  long double toWE, long double tWE);

} // namespace calv
