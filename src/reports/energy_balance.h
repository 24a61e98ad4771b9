#pragma once
// The figures of the energy-balance window: one result row per heated zone and the totals, the
// limit rows under the standards that have a limit, the smiley rule, the active-solar share,
// the what-if calculation and the feed of the energy-flow diagram. Plain functions over the
// building, so that they are tested without a window.
#include "building/results.h"
#include "core/element.h"
#include "datamodule/balance_table.h"
#include "systems/solar.h"

#include <array>
#include <optional>
#include <vector>

namespace calv {

class TCalcPass;
class TElemBuilding;
class TElemZoneHeated;

// One limit row: the zone's limit or target value [MJ/m²] and its reference area [m²].
struct TLimitRow {
    long double Limit = 0;
    long double Area = 0;
};

// Whether the standard has a limit row (indexes 1, 2, 3 and 5).
bool HasLimitRows(int normIndex);

// The limit of one heated zone under the standard: Italian family, the EPi limit (a limit per
// m³ brought to m² through the gross volume); otherwise the heating limit of the zone's envelope
// ratio, the Minergie requirement under indexes 2 and 3.
TLimitRow ZoneLimitRow(const TCalcPass &context, const TElemZoneHeated &zone,
                       const TElementList &elements, int normIndex);

// Σ limit × area / Σ area rounded to a whole number, and Σ area; 0 without area.
TLimitRow LimitTotalsRow(const std::vector<TLimitRow> &rows);

// The active-solar balance of the building's storage over the zones' monthly heating energy
// (sums), in the probable mode; nullopt when the standard or the building runs none.
std::optional<TSolarYear> ActiveSolarYear(const TElemBuilding &building, int normIndex,
                                          const TMonthlySums &sums);

// The project's own area-weighted means that the what-if choices replace, rounded to two
// decimals: U of the walls and roofs against outside air, of the floors against outside air or
// ground (their partial surfaces included), and g and glazing U of the windows against outside
// air. A mean without area is 0.
struct TWhatIfMeans {
    long double WallsU = 0, RoofU = 0, FloorU = 0, WindowsG = 0, WindowsU = 0;
};

class TWhatIfMeanSums {
public:
    // One heated zone's descendants.
    void AddZone(const TElementList &elements);
    TWhatIfMeans Means() const;

private:
    long double m_walls = 0, m_wallsArea = 0, m_roof = 0, m_roofArea = 0, m_floor = 0,
                m_floorArea = 0, m_g = 0, m_windowsU = 0, m_windowsArea = 0;
};

struct TEnergyBalance {
    TBalanceTable Results;         // the zones, then "Total"
    std::vector<TLimitRow> Limits; // the zones, then the totals; empty without limit rows
    long double SolarTotal = 0;    // MJ
    TWhatIfMeans Means;
};

// Every heated zone of the building computed in the result windows' zone mode, the totals
// appended. Throws Error when the station is unknown.
TEnergyBalance FillEnergyBalance(const TElemBuilding &building, int normIndex);

// The smiley: nullopt (hidden) unless the standard is index 1 or 5 and the option is on; then
// true when the demand is at most the limit.
std::optional<bool> Smiley(int normIndex, bool option, long double demand, long double limit);

// ---- what-if ---------------------------------------------------------------------------------

// The five choices of the what-if panel, 0 for "inchangé", k for the k-th item after it.
struct TWhatIfChoices {
    int Walls = 0, Roof = 0, Floor = 0, Ventilation = 0, Glazing = 0;
};
inline constexpr int WhatIfUItems = 11;
inline constexpr int WhatIfVentilationItems = 3;
inline constexpr int WhatIfGlazingItems = 7;

// The record's values from the choices, the active flag off; a choice out of range counts as
// "inchangé".
TSankeyOveride WhatIfRecord(const TWhatIfChoices &choices);

// The building's what-if record switched on with the given values for the scope's life; every
// exit switches it off again, and both ends reset the cached coefficients, so no figure
// computed with the record survives it.
class TWhatIfScope {
public:
    TWhatIfScope(TElemBuilding &building, const TSankeyOveride &values);
    ~TWhatIfScope();
    TWhatIfScope(const TWhatIfScope &) = delete;
    TWhatIfScope &operator=(const TWhatIfScope &) = delete;

private:
    TElemBuilding &m_building;
};

// The what-if rows: every heated zone again with the record on, the totals without any
// active-solar share and without limits.
TBalanceTable CalculateWhatIf(TElemBuilding &building, int normIndex,
                              const TWhatIfChoices &choices);

// ---- the diagram -------------------------------------------------------------------------------

// The inputs (internal, solar, final heating energy) and outputs (index 0 unused; rejected,
// roof, walls, windows, ventilation, floor) of a result row.
struct TDiagramFeed {
    std::array<long double, 3> Inputs{};
    std::array<long double, 7> Outputs{};
};
TDiagramFeed DiagramFeed(const TBalanceRow &row);

// The energy columns a unit change converts (areas, the utilisation and the powers stay).
bool IsEnergyColumn(TBalanceColumn column);

} // namespace calv
