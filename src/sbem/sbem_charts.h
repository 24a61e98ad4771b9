#pragma once
// What the run dialog's charts and energy-flow diagrams show of the result tables, computed
// without the widgets: the monthly series of one zone or HVAC system, the slices of the pies
// and the eleven values of the diagrams.
#include "core/toolbox/mem_table.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace calv {

struct TChartSeries {
    std::string Field;
    std::vector<double> Values; // one per month, in the table's order
};

struct TMonthChart {
    std::vector<std::string> Months; // the labels of the rows
    std::vector<TChartSeries> Series;
};

// The rows of the table whose "ElemRef" is ref, as series of the fields given, in that order.
TMonthChart SBEMMonthChart(const TMemTable &table, std::int64_t ref,
                           const std::vector<std::string_view> &fields);

struct TPieSlice {
    std::string Key;  // the translation key of its name
    std::string Name; // its name as the engine's tables give it
    double Value = 0;
};

// The eleven fuels of a row of a fuel table (the building's or an HVAC system's), in the order
// the pies show them; none when the row does not exist.
std::vector<TPieSlice> SBEMFuelSlices(const TMemTable &table, std::size_t row);
// The five end uses of the building's end-use row.
std::vector<TPieSlice> SBEMEndUseSlices(const TMemTable &table, std::size_t row);

// The energy-flow diagram's values by index (0-2 inputs, 5-10 outputs; 3 and 4 are the
// diagram's own) from a row of the Sankey heating or cooling table.
std::array<double, 11> SBEMSankeyHeatingValues(const TMemTable &table, std::size_t row);
std::array<double, 11> SBEMSankeyCoolingValues(const TMemTable &table, std::size_t row);

} // namespace calv
