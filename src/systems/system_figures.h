#pragma once
// The figures of the project's energy systems as one table row per system: what the command line
// prints and the benchmarks compute. Annual figures; nothing is cached.
#include "systems/hvac.h"

#include <vector>

namespace calv {

// An HVAC system's raw choices (as its object writes them), its eight seasonal figures and the
// other figures of its object.
struct THVACSystemRow {
    const TElemSysHVAC *System = nullptr;
    THVACChoiceIndexes Choices;
    THVACEfficiencies Figures;
    long double FanPower = 0;          // W/(l/s)
    long double HeatRecoverySEFF = 0;  // heat-recovery seasonal efficiency
    long double RadiantEfficiency = 0; // the type's (or the user's) at the heat ECA entry
    long double Leakage = 0;           // AHU and CEN leakage classes summed
    long double DHWEfficiency = 0;     // what a hot-water generator on its boiler takes
    int Multiplier = 0;
};

THVACSystemRow HVACSystemRow(const TElemSysHVAC &system);

// Every active HVAC system below root (not in a trash), depth first in child order.
std::vector<THVACSystemRow> HVACSystemRows(const TElement &root);

} // namespace calv
