#pragma once
// The post-calculation of a heated zone: its monthly balance per m² of reference area split by
// kind, the utilisation factor recomputed with the zone's own time constant, the heating demand,
// the totals over the calculation period, the final energy and the absolute monthly sums that
// several zones add into.
#include "building/balance_pass.h"
#include "building/calc_request.h"
#include "building/results.h"
#include "core/element.h"

#include <array>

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

namespace calv {

class TCalcPass;
class TElemZoneHeated;

// ---- the entries of the reports, result windows and uncertainty runs -------------------------
// Each is given the context of the calculation, in which the caller set the zone's
// StandardValuesMode. elements: the zone's collected descendants (CollectDescendants). Throws
// Error when the building's weather station is unknown. The results carry the month names of the
// request the context was opened from (none without), or, in a pass opened by an element, the
// names in the user's language.

// The full post-calculation of one zone; adds into sums and adds AE to areaSum.
TZoneResult PostCalculateZone(const TCalcPass &context, const TElemZoneHeated &zone, int zoneIndex,
                              const TElementList &elements, TMonthlySums &sums,
                              long double &areaSum);

// One row of the report's annual thermal-balance tables, MJ/m² rounded to one decimal.
struct TThermalBalanceRow {
    std::string ZoneName;
    TAHeatingPower Power;
    long double Transmission = 0;
    long double Ventilation = 0;
    long double Internal = 0;
    long double Solar = 0;
    long double MeanUtilisation = 0;
    long double Heating = 0;
    long double Limit = 0;
    long double Requirement = 0;
    long double HotWater = 0;
    long double ReferenceArea = 0;    // m²
    long double ReferenceAreaSum = 0; // m²
    long double AirChangeDay = 0;     // m³/(h·m²)
};

// One row of the report's monthly balance table, MJ/m².
struct TMonthBalanceRow {
    int ZoneIndex = 0;
    int Month = 0;
    std::string MonthName;
    long double Transmission = 0;
    long double Ventilation = 0;
    long double Internal = 0;
    long double Solar = 0;
    long double Gains = 0;
    long double Utilisation = 0;
    long double Heating = 0;
};

// Where the report rows go (the SIA report module).
class IBalanceReport {
public:
    virtual ~IBalanceReport() = default;
    virtual void AddThermalBalanceRow(const TThermalBalanceRow &row) = 0;
    virtual void AddMinergieThermalBalanceRow(const TThermalBalanceRow &row) = 0;
    virtual void AddMonthBalanceRow(const TMonthBalanceRow &row) = 0;
};

// What the report takes back beside its rows.
struct TZoneReportFigures {
    TZoneResult Result;
    long double MeanUtilisation = 0;
    long double HeatingDemand = 0;  // MJ/m², one decimal
    long double HotWaterDemand = 0; // MJ/m²
    long double HeatingPowerKW = 0;
};

// The post-calculation for the SIA report: one annual row (and under calculation mode 2 a second
// one with the limit × 0.8 into the Minergie table) and one row per month of the period.
// requirement: the zone's Minergie requirement of the limit and the envelope ratio.
TZoneReportFigures PostCalculateZoneForReport(const TCalcPass &context, const TElemZoneHeated &zone,
                                              int zoneIndex, const TElementList &elements,
                                              long double limit, long double requirement,
                                              TMonthlySums &sums, int calculationMode,
                                              IBalanceReport &report);

// The result row of the energy-flow window: fields 0 to 19 of the totals rounded to one decimal
// except the efficiency, the four powers as they are, the active solar part to a whole number.
struct TBalanceResultRow {
    const TElement *Zone = nullptr;
    std::string Name;
    std::array<long double, 20> Fields{};
    long double HeatingPowerKW = 0;
    long double HotWaterPowerKW = 0;
    long double HeatingPowerPerArea = 0;
    long double HotWaterPowerPerArea = 0;
    long double SolarActive = 0;
};
TBalanceResultRow BalanceResultRow(const TDataForPostCalculus &totals);
TBalanceResultRow PostCalculateZoneToDataSet(const TCalcPass &context, const TElemZoneHeated &zone,
                                             int zoneIndex, TMonthlySums &sums,
                                             const TElementList &elements);

// Heating demand Qh [MJ/m²] and reference area [m²] for the uncertainty runs.
struct TZoneTotals {
    long double HeatingDemand = 0;
    long double ReferenceArea = 0;
};
TZoneTotals PostCalculateZoneTotals(const TCalcPass &context, const TElemZoneHeated &zone,
                                    int zoneIndex, const TElementList &elements);

// The translated month name, "Janvier" .. "Décembre" in French; empty outside 1..12.
std::string MonthName(int month);
// The twelve, translated by the installed services (French without any).
TMonthNameList TranslatedMonthNames();

class TElemBuilding;

// The context a window or a report outside any calculation opens to ask figures of its project
// under a standard: that standard's own request, with the month names in the user's language.
// The coefficients the editors show between calculations are renewed for the tree of the
// element asked (a model's own tree for a model).
class TFigureContext {
public:
    TFigureContext(const TElemBuilding &building, int normIndex, const TElement &asked);
    // A window's: the current building under its standard. Throws Error without a building.
    explicit TFigureContext(const TElement &asked);
    TFigureContext(const TFigureContext &) = delete;
    TFigureContext &operator=(const TFigureContext &) = delete;

    operator const TCalcPass &() const { return m_pass; }

private:
    TMonthNameList m_names;
    TCalcPass m_pass;
};

} // namespace calv
