/*
 * Turns calculated zone results into rows of a value table and closes the table with a building
 * row. BalanceValuesOf maps one result row to the column order, AppendBalanceRow stores it, and
 * ComputeBalanceTotals reads the rows stored so far, so it has to run once, after the last zone.
 */
#include "datamodule/balance_table.h"

#include "building/post_calc.h"
#include "datamodule/datamodule.h"

namespace calv {

void AppendBalanceRow(TBalanceTable &table, const TElement *zone, const std::string &zoneName,
                      const TBalanceValues &values) {
    table.push_back({std::nullopt, zone, zoneName, values});
}

TBalanceValues BalanceValuesOf(const TBalanceResultRow &row) {
    TBalanceValues v{};
    // Fields lands by position, so its order must follow TBalanceColumn and it may not be longer
    // than the table.
    for (std::size_t i = 0; i < row.Fields.size(); ++i)
        v[i] = row.Fields[i];
    v[bcPowerNeeds] = row.HeatingPowerKW;
    v[bcPowerNeedsECS] = row.HotWaterPowerKW;
    v[bcPowerNeedsm2] = row.HeatingPowerPerArea;
    v[bcPowerNeedsECSm2] = row.HotWaterPowerPerArea;
    v[bcWSOLAR] = row.SolarActive;
    return v;
}

void ComputeBalanceTotals(TBalanceTable &table, const TElement *building, long double totalSolar) {
    long double area = 0;
    TBalanceValues sums{};
    for (const TBalanceRow &row : table) {
        const long double w = row.Values[bcWSR];
        area += w;
        for (std::size_t c = 0; c < BalanceColumnCount; ++c) {
            if (c == bcWSR || c == bcWSOLAR)
                continue;
            // Powers are kW of a whole zone and simply add up; the other columns are weighted by
            // area: 200 on 100 m² and 100 on 300 m² give 50000 / 400 = 125.
            if (c == bcPowerNeeds || c == bcPowerNeedsECS)
                sums[c] += row.Values[c];
            else
                sums[c] += row.Values[c] * w;
        }
    }
    TBalanceValues total{};
    for (std::size_t c = 0; c < BalanceColumnCount; ++c) {
        if (c == bcPowerNeeds || c == bcPowerNeedsECS) {
            total[c] = sums[c];
            continue;
        }
        const long double mean = c == bcWSOLAR ? totalSolar : sums[c];
        // Rows without area give no mean to show; 0 instead of a NaN in the report.
        const long double value = area != 0 ? mean / area : 0;
        const int decimals = c == bcWET ? 2 : c == bcWAU ? 0 : 1;
        total[c] = RoundDecimals(decimals, value);
    }
    // Replaces the 0 the loop left here, since bcWSR was skipped in the sums.
    total[bcWSR] = RoundDecimals(1, area);
    AppendBalanceRow(table, building, "Total", total);
}

long double AreaWeightedMean(const std::vector<std::pair<long double, long double>> &valueWeight) {
    long double sum = 0;
    long double weights = 0;
    for (const auto &[value, weight] : valueWeight) {
        sum += value * weight;
        weights += weight;
    }
    return weights != 0 ? sum / weights : 0;
}

} // namespace calv
