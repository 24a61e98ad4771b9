#pragma once
// The per-zone result table of the energy-flow window: one row per heated zone and a totals row
// for the building, area-weighted as the reports weight them.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace calv {

class TElement;
struct TBalanceResultRow;

// The 25 value columns, in table order.
enum TBalanceColumn : std::size_t {
    bcWEC,
    bcWAI,
    bcWAS,
    bcWGU,
    bcWPA,
    bcWPE,
    bcWPR,
    bcWPT,
    bcWSR, // energy reference area, m²
    bcWPF,
    bcWET,
    bcWIS,
    bcWRE,
    bcWAU, // heating demand, MJ/m²
    bcWFU,
    bcWEF,
    bcWTE,
    bcWIN,
    bcWTO,
    bcWEC2,
    bcPowerNeeds,    // kW
    bcPowerNeedsECS, // kW
    bcPowerNeedsm2,
    bcPowerNeedsECSm2,
    bcWSOLAR,
    BalanceColumnCount
};

using TBalanceValues = std::array<long double, BalanceColumnCount>;

struct TBalanceRow {
    std::optional<int> IdHeatedZone; // numbered by the table; empty until then
    const TElement *Zone = nullptr;  // the building for the totals row
    std::string ZoneName;
    TBalanceValues Values{};
};

using TBalanceTable = std::vector<TBalanceRow>;

void AppendBalanceRow(TBalanceTable &table, const TElement *zone, const std::string &zoneName,
                      const TBalanceValues &values);

// The values of a zone's post-calculation row in table order.
TBalanceValues BalanceValuesOf(const TBalanceResultRow &row);

// Appends the row "Total": the area-weighted means of the rows (WSR the total area, the two
// powers summed, the solar column totalSolar / total area), rounded as the reports show them.
// Without any area the means are 0.
void ComputeBalanceTotals(TBalanceTable &table, const TElement *building, long double totalSolar);

// Σ value × weight / Σ weight; 0 when the weights add up to 0.
long double AreaWeightedMean(const std::vector<std::pair<long double, long double>> &valueWeight);

} // namespace calv
