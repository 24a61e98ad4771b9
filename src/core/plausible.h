#pragma once
// The sizes no building reaches. Inputs beyond them are typing or file errors; the checks name
// the element instead of letting them reach the calculation, where they overflow or print
// absurd figures, and the editors refuse them as they are typed: one table for both.
#include <string_view>

namespace calv {

// m²: a storey, a zone's reference area, an envelope or a component.
inline constexpr long double MaxBuildingArea = 1e6L;
// m²: below it a heated zone's reference area only divides its demand into nonsense.
inline constexpr long double MinReferenceArea = 1;
// m³: a zone's volume.
inline constexpr long double MaxBuildingVolume = 1e8L;
// m: a length, perimeter, depth or storey height.
inline constexpr long double MaxBuildingLength = 1e4L;

// The inputs of every kind that no building can have, by property key (read ignoring the case
// of ASCII letters): sizes beyond any building and fractions outside 0..1. A list property holds
// every item to the range.
struct TPlausibleRange {
    std::string_view Key;
    long double Min, Max;
    bool Size; // else a fraction
    // The element's own check refuses it with a message of its own: the check of every element
    // leaves it out, the editors hold to it.
    bool OwnCheck = false;
};
inline constexpr TPlausibleRange PlausibleRanges[] = {
    {"Area_B", -MaxBuildingArea, MaxBuildingArea, true},
    {"Area_E", -MaxBuildingArea, MaxBuildingArea, true},
    {"Volume_net", -MaxBuildingVolume, MaxBuildingVolume, true},
    {"Length", -MaxBuildingLength, MaxBuildingLength, true},
    {"Length2", -MaxBuildingLength, MaxBuildingLength, true},
    {"Perimeter", -MaxBuildingLength, MaxBuildingLength, true},
    {"Depth", -MaxBuildingLength, MaxBuildingLength, true},
    {"AlevelsHeight", 0, MaxBuildingLength, true},
    {"ALevelsArea_B", 0, MaxBuildingArea, true, true},
    {"Frm_Fraction", 0, 1, false},
    {"Frm_Fraction2", 0, 1, false},
};

// The range of a key; nullptr for a key without one.
constexpr const TPlausibleRange *PlausibleRangeOf(std::string_view key) {
    const auto fold = [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    for (const TPlausibleRange &r : PlausibleRanges) {
        if (r.Key.size() != key.size())
            continue;
        bool same = true;
        for (std::size_t i = 0; i < key.size() && same; ++i)
            same = fold(r.Key[i]) == fold(key[i]);
        if (same)
            return &r;
    }
    return nullptr;
}

} // namespace calv
