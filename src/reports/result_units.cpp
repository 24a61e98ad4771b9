/*
 * Gives the label of an energy unit and the factor between two units, treating MJ or kWh and per
 * m² or total as two independent steps.
 */
#include "reports/result_units.h"

namespace calv {

namespace {

bool IsKWh(TResultUnit unit) {
    return unit == TResultUnit::KWhPerM2 || unit == TResultUnit::KWh;
}
bool IsPerArea(TResultUnit unit) {
    return unit == TResultUnit::MJPerM2 || unit == TResultUnit::KWhPerM2;
}

} // namespace

std::string_view ResultUnitLabel(TResultUnit unit) {
    switch (unit) {
    case TResultUnit::MJPerM2:
        return "[MJ/m2]";
    case TResultUnit::KWhPerM2:
        return "[kWh/m2]";
    case TResultUnit::MJ:
        return "[MJ]";
    case TResultUnit::KWh:
        return "[kWh]";
    }
    return "[MJ/m2]";
}

// From kWh/m2 to MJ with an area of 100, the factor is first 3.6, then 3.6 * 100 = 360.
long double ResultUnitFactor(TResultUnit from, TResultUnit to, long double area) {
    if (from == to)
        return 1;
    long double factor = 1;
    if (IsKWh(from) && !IsKWh(to))
        factor = KWhToMJ;
    else if (!IsKWh(from) && IsKWh(to))
        factor = MJToKWh;
    // The area matters only when one side is per m² and the other a total.
    if (IsPerArea(from) && !IsPerArea(to))
        factor *= area;
    else if (!IsPerArea(from) && IsPerArea(to))
        factor = area == 0 ? 0 : factor / area;
    return factor;
}

} // namespace calv
