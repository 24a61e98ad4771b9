#pragma once
// The storeys of a heated zone as the report, the result windows and the UK input file see them:
// one report record per storey, the net area of a storey, the area-weighted storey height, and
// the Minergie heating-demand requirement derived from the zone's limit value.
#include <cstddef>

namespace calv {

class TElemZoneHeated;
class TMemTable;

// Appends one record per storey to the report's storey table, whose seven columns are, in order:
// the record number (left empty: the table numbers it), the zone number, the zone's name, SRE0,
// SRE and gross volume of the storey, and its height.
void FillLevelsTable(const TElemZoneHeated &zone, TMemTable &table, int zoneNumber);

// Net area of a storey, m²: the storey's gross area, reduced by the zone's heat capacity under
// the Italian family (× 0.8 above 600, × 0.9 below 300, × 0.85 between, both ends included);
// 0 for a position outside the storeys.
long double LevelNetArea(const TElemZoneHeated &zone, std::size_t storey);
long double LevelNetArea(int family, long double capaTh, long double grossArea);

// Σ area × height / Σ area over the storeys, m; 0 without floor area.
long double MeanStoreyHeight(const TElemZoneHeated &zone);

// The Minergie (norm 2) or Minergie P (norm 3) heating-demand requirement, MJ/m², from the
// zone's limit value; 0 under any other norm. catTrv is the building's kind of works (1 new,
// 2 transformation, 3 extension, 4 change of use), category the zone's Cat_Building.
long double MinergieRequirement(int normIndex, int catTrv, bool before1990, int category,
                                long double limit);
// The same with the norm and the works of the zone's building.
long double MinergieRequirement(const TElemZoneHeated &zone, long double limit);

} // namespace calv
