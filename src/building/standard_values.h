#pragma once
// SIA 380/1 standard use values by building category ("habitat collectif" .. "piscine couverte",
// categories 1 to 12). The proof and the Minergie labels compute a heated zone with these values
// instead of the project's own usage data; the zone editor shows them beside the project values.
// Each table holds three sets of twelve values: set 1 serves standard-values mode 1, set 2 the
// modes 2 and 3, set 0 is never read.
#include "core/kinds.h"

#include <array>

namespace calv {

template <class T> struct TStdTable {
    // [set][category]; category slot 0 unused.
    std::array<std::array<T, 13>, 3> Sets{};

    // 0 for a set or category outside the table: such a zone has no standard values.
    constexpr T At(int set, int category) const {
        if (set < 0 || set > 2 || category < 1 || category > 12)
            return T{};
        return Sets[static_cast<std::size_t>(set)][static_cast<std::size_t>(category)];
    }
};

namespace detail {
template <class T> constexpr TStdTable<T> SameInSets12(const std::array<T, 12> &values) {
    TStdTable<T> t{};
    for (std::size_t c = 0; c < 12; ++c) {
        t.Sets[1][c + 1] = values[c];
        t.Sets[2][c + 1] = values[c];
    }
    return t;
}
template <class T> constexpr TStdTable<T> SameEverywhere(T value) {
    return SameInSets12<T>(
        {value, value, value, value, value, value, value, value, value, value, value, value});
}
} // namespace detail

using TStdRealTable = TStdTable<long double>;
using TStdIntTable = TStdTable<int>;

// °C
inline constexpr TStdRealTable StdRoomTemperature =
    detail::SameInSets12<long double>({20, 20, 20, 20, 20, 20, 20, 22, 18, 18, 18, 28});
// m² per person
inline constexpr TStdRealTable StdAreaPerPerson =
    detail::SameInSets12<long double>({40, 60, 20, 10, 10, 5, 5, 30, 20, 100, 20, 20});
// W per person
inline constexpr TStdRealTable StdHeatPerPerson =
    detail::SameInSets12<long double>({70, 70, 80, 70, 90, 100, 80, 80, 100, 100, 100, 60});
// h per day
inline constexpr TStdRealTable StdPresenceTime =
    detail::SameInSets12<long double>({12, 12, 6, 4, 4, 3, 3, 16, 6, 6, 6, 4});
// MJ/m² per year
inline constexpr TStdRealTable StdHotWater =
    detail::SameInSets12<long double>({75, 50, 25, 25, 25, 200, 50, 100, 25, 5, 300, 300});
// MJ/m² per year
inline constexpr TStdRealTable StdElectricity =
    detail::SameInSets12<long double>({100, 80, 80, 40, 120, 120, 60, 100, 60, 20, 20, 200});
inline constexpr TStdRealTable StdElectricityFactor = detail::SameInSets12<long double>(
    {0.7L, 0.7L, 0.9L, 0.9L, 0.8L, 0.7L, 0.8L, 0.7L, 0.9L, 0.9L, 0.9L, 0.7L});
// m³/(h·m²); the calculation reads this one for the day and the night rate alike.
inline constexpr TStdRealTable StdAirChange = detail::SameInSets12<long double>(
    {0.7L, 0.7L, 0.7L, 0.7L, 0.7L, 1.2L, 1.0L, 1.0L, 0.7L, 0.3L, 0.7L, 0.7L});
// m³/(h·m²); shown by the zone editor as the standard night rate.
inline constexpr TStdRealTable StdAirChangeNight = StdAirChange;
// MJ/m²
inline constexpr TStdRealTable StdLimitBase =
    detail::SameInSets12<long double>({80, 90, 85, 100, 75, 115, 120, 100, 85, 85, 105, 90});
// MJ/m²
inline constexpr TStdRealTable StdLimitIncrement =
    detail::SameInSets12<long double>({90, 90, 95, 95, 95, 95, 95, 100, 90, 85, 85, 140});
inline constexpr TStdRealTable StdRenovationFactor = detail::SameEverywhere<long double>(1.4L);
// 1/K
inline constexpr TStdRealTable StdTemperatureCorrection =
    detail::SameEverywhere<long double>(0.04L);
// °C
inline constexpr TStdRealTable StdReferenceTemperature = detail::SameEverywhere<long double>(8.5L);
// The calculation period of the standard-value norms: January to December.
inline constexpr TStdIntTable StdFirstMonth = detail::SameEverywhere<int>(1);
inline constexpr TStdIntTable StdLastMonth = detail::SameEverywhere<int>(12);

// The set a standard-values mode reads: 1 for mode 1, 2 for modes 2 and 3, 0 (the project's
// own values) otherwise.
constexpr int StandardSetOfMode(int mode) {
    return mode == ModeProof ? 1 : (mode == ModeMinergie || mode == ModeMinergieP) ? 2 : 0;
}

} // namespace calv
