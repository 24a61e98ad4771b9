#pragma once
// The heated zones of the open building calculated as the SIA report's zone step does it: each
// zone's descendants, its envelope ratio, its limit (SIA family only) and its post-calculation.
// The command-line tool and the benchmarks drive the engine through it.
#include "building/post_calc.h"
#include "building/results.h"

#include <string>
#include <vector>

namespace calv {

class TElement;
class TElemZoneHeated;

struct TZoneCalculation {
    const TElemZoneHeated *Zone = nullptr;
    std::string Name;
    long double ReferenceArea = 0; // AE, m²
    long double HeatingDemand = 0; // Qh, MJ/m², as the post-calculation gives it
    bool HasLimit = false;         // the SIA family's limit or target value
    long double Limit = 0;         // MJ/m²
    long double HeatingPower = 0;  // W
    TZoneResult Result;
};

struct TBuildingCalculation {
    int CalculationMode = 0;
    std::vector<TZoneCalculation> Zones; // in the building's order
    TMonthlySums Sums{};
    long double AreaSum = 0;

    // Area-weighted over the zones, as the reports weight them; the powers summed.
    TZoneCalculation Total() const;
};

// Every heated zone of the building in the calculation mode: every heated zone is first set to
// the standard's own mode, then each to the given one as its turn comes. Throws Error when the
// building's station is unknown.
// monthNames: whether each zone's results carry the translated month names.
TBuildingCalculation CalculateHeatedZones(TElement &building, int normIndex, int calculationMode,
                                          TMonthNames monthNames = TMonthNames::Translated);

} // namespace calv
