#pragma once
// The four units of the result windows: MJ/m², kWh/m², MJ and kWh. Figures are converted from
// the unit they are shown in to the next, never recomputed, so a round trip MJ → kWh → MJ
// multiplies by 3.6 × 0.277778 = 1.0000008 as the windows always did.
#include <array>
#include <string_view>

namespace calv {

enum class TResultUnit { MJPerM2 = 0, KWhPerM2 = 1, MJ = 2, KWh = 3 };

inline constexpr long double MJToKWh = 0.277778L; // not 1/3.6: the figure the windows show
inline constexpr long double KWhToMJ = 3.6L;

// "[MJ/m2]", "[kWh/m2]", "[MJ]" or "[kWh]".
std::string_view ResultUnitLabel(TResultUnit unit);

// The factor taking a figure shown in from to the unit to: the energy factor, then the area
// step (× area from per-m² to absolute, ÷ area back). A zero area gives 0, never a division by
// zero.
long double ResultUnitFactor(TResultUnit from, TResultUnit to, long double area);

} // namespace calv
