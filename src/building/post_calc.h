#pragma once
// The post-calculation of a heated zone: its monthly balance per m² of reference area split by
// kind, the utilisation factor recomputed with the zone's own time constant, the heating demand,
// the totals over the calculation period, the final energy and the absolute monthly sums that
// several zones add into.
#include "building/results.h"

#include <string>
#include <vector>

namespace calv {

struct TPostCalcInputs {
    int Family = 0;
    int Category = 0;
    long double EnergyReferenceArea = 0;  // AE
    long double GrossFloorArea = 0;       // SRE0
    long double Capacity = 0;             // Capa_Th, kJ/(m²K)
    std::vector<int> Months;              // the calculation period in order
    TMonthTable<TMonthBalance> Balance{}; // the zone's own balance of each month of the period
    TMonthTable<std::string> MonthNames{};
    long double Efficiency = 0;           // heat generation: F_Utile, or the Italian generator's
    long double HotWaterDemandPeriod = 0; // MJ/m²
    TAHeatingPower Power;
    int ZoneIndex = 0;
    const TElement *Zone = nullptr;
    std::string Name;
};

// The zone's totals and monthly table; adds into sums and adds AE to areaSum. A reference area
// of 0 gives per-area values of 0.
TZoneResult PostCalculate(const TPostCalcInputs &in, TMonthlySums &sums, long double &areaSum);

} // namespace calv
