#pragma once
// The sizes no building reaches. Inputs beyond them are typing or file errors; the checks name
// the element instead of letting them reach the calculation, where they overflow or print
// absurd figures.

namespace calv {

// m²: a storey, a zone's reference area, an envelope or a component.
inline constexpr long double MaxBuildingArea = 1e6L;
// m²: below it a heated zone's reference area only divides its demand into nonsense.
inline constexpr long double MinReferenceArea = 1;
// m³: a zone's volume.
inline constexpr long double MaxBuildingVolume = 1e8L;
// m: a length, perimeter or depth.
inline constexpr long double MaxBuildingLength = 1e4L;

} // namespace calv
