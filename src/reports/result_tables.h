#pragma once
// The month table of the monthly chart and the rows of the element summary.
#include "core/kinds.h"

#include <array>
#include <string_view>
#include <vector>

namespace calv {

class TElement;
class TElemBuilding;

// One month of the chart, per m² of the heated zones' summed reference area, whole numbers.
struct TMonthChartRow {
    int Month = 0;
    long double Roof = 0, Walls = 0, Windows = 0, Ventilation = 0, Floor = 0;
    long double SolarGains = 0, InternalGains = 0, Heating = 0;
    long double SolarProduction = 0, SolarUsed = 0; // active solar; 0 when none runs
};

struct TMonthChart {
    long double ReferenceArea = 0; // summed AE of the heated zones, m²
    std::array<TMonthChartRow, 12> Months{};
};

// Every heated zone in the calculation mode of the standard (not folded), the months summed
// over the zones and divided by their summed area; no area gives zeros. Throws Error when the
// station is unknown.
TMonthChart FillMonthChart(const TElemBuilding &building, int normIndex);

// Whether the chart's solar series can be shown: the standard and the building run the
// active-solar balance.
bool MonthChartHasSolar(const TElemBuilding &building, int normIndex);

// One row of the element summary: the kind, its caption (the dictionary key is the caption)
// and how many active elements of it the project holds.
struct TSummaryRow {
    TElementType Kind;
    std::string_view Caption;
    int Count = 0;
};
// The rows in display order over the building and its active descendants; trashed elements
// and library models are not counted. Without building every count is 0.
std::vector<TSummaryRow> ElementSummary(const TElement *building);

} // namespace calv
