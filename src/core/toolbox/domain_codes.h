#pragma once
// The codes the calculation decides by: the norm index of "NormForCalculus", the family of
// standards that share a method, the calculation mode (which usage values a heated zone takes),
// the surface class and the adjacency of an envelope, with the questions asked of them. Nothing
// else compares these numbers.
#include <array>
#include <cstdint>

namespace calv {

inline constexpr int NormCount = 7;

// The standards by their index in the table and in "NormForCalculus".
enum TNorm : std::uint8_t {
    NormSiaComparison,
    NormSiaProof,
    NormMinergie,
    NormMinergieP,
    NormCen,
    NormItalian,
    NormSbem,
};
// The standards that share a method; FamilyCount of them.
enum TNormFamily : std::uint8_t {
    FamilySia,     // SIA 380/1 and the Minergie labels
    FamilyCen,     // EN 13790
    FamilyItalian, // EN 13790 as the Italian decree applies it
    FamilySbem,    // UK SBEM, calculated by its external engine
};
inline constexpr int FamilyCount = 4;
// Which usage values a heated zone is calculated with.
enum TCalcMode : std::uint8_t {
    ModeProjectValues, // the zone's own
    ModeProof,         // the standard values of the zone's category, first set
    ModeMinergie,      // those of the second set
    ModeMinergieP,     // the second set, with the Minergie P checks
};

inline constexpr std::array<TNormFamily, NormCount> NormFamilyTable{
    FamilySia, FamilySia, FamilySia, FamilySia, FamilyCen, FamilyItalian, FamilySbem};
inline constexpr std::array<TCalcMode, NormCount> CalcModeTable{
    ModeProjectValues, ModeProof,         ModeMinergie,     ModeMinergieP,
    ModeProjectValues, ModeProjectValues, ModeProjectValues};

// Only an edited file gives a norm outside the table.
constexpr bool NormInTable(int normIndex) {
    return normIndex >= 0 && normIndex < NormCount;
}
// The norm of an index; the SIA comparison for an index outside the table (no project open).
constexpr TNorm NormOf(int normIndex) {
    return NormInTable(normIndex) ? static_cast<TNorm>(normIndex) : NormSiaComparison;
}
constexpr bool FamilyInTable(int family) {
    return family >= 0 && family < FamilyCount;
}
// Both give the first row's (SIA, the project's own values) for an index outside the table.
constexpr TNormFamily NormFamilyOf(int normIndex) {
    return NormFamilyTable[NormOf(normIndex)];
}
constexpr TCalcMode CalcModeOf(int normIndex) {
    return CalcModeTable[NormOf(normIndex)];
}

// ---- what the codes decide -------------------------------------------------------------------

// Minergie or Minergie P.
constexpr bool IsMinergieNorm(int normIndex) {
    const TNorm norm = NormOf(normIndex);
    return norm == NormMinergie || norm == NormMinergieP;
}
// The proof and the Minergie labels compute with the use values of the zone's category over the
// whole year, at the station's altitude.
constexpr bool NormUsesStandardValues(int normIndex) {
    return CalcModeOf(normIndex) != ModeProjectValues;
}
// EN 13790's monthly method: the CEN and the Italian families.
constexpr bool UsesCenMethod(int family) {
    return family == FamilyCen || family == FamilyItalian;
}
// The zone is calculated with its own use values (no standard values).
constexpr bool UsesOwnUseValues(int mode) {
    return mode == ModeProjectValues;
}
// The Minergie modes, which take the second set of standard values.
constexpr bool IsMinergieMode(int mode) {
    return mode == ModeMinergie || mode == ModeMinergieP;
}

// The type of works of the building ("Cat_Trv"), which sets the limit's base.
enum TWorks : int {
    WorksNew = 1,
    WorksTransformation = 2,
    WorksExtension = 3,
    WorksChangeOfUse = 4,
};
// What the heating-demand limit is turned into ("Type_Perf").
enum TPerformance : int {
    PerformanceLimit = 1,
    PerformanceTarget = 2,
    PerformanceVaud = 3,
    PerformanceMopec2 = 4,
};

// The direction of the heat flow through a surface; 0 for an element of no envelope.
enum TSurfaceClass : int {
    SurfaceClassNone = 0,
    SurfaceClassRoof = 1,  // upward
    SurfaceClassFloor = 2, // downward
    SurfaceClassWall = 3,  // horizontal
};

// What lies behind an envelope ("Against_P"; only the low seven bits carry the value).
enum TAdjacency : std::int32_t {
    adjOutside = 0,
    adjGround = 1,
    adjUnheated = 2,  // an unheated space of sub-kind "Against_S"
    adjZone = 3,      // the zone given as the reference
    adjNeighbour = 4, // a neighbouring heated building at "Temp_Adj"
    adjFixedB = 5,    // the reduction factor "BValueFixed"
};
inline constexpr int AdjacencyMask = 0x7F;

// The boundary an envelope reports (its AdjacencyCode), which the area breakdown, the reports and
// the Italian limits group: what "Against_P" and "Against_S" say, with the kind of zone behind.
enum TAdjacencyCode : int {
    AdjCodeOutside = 1,
    AdjCodeGround = 2,
    AdjCodeUnheated = 3,       // an unheated space of the first sub-kind, or a fixed factor b
    AdjCodeUnheated2 = 4,      // the second sub-kind
    AdjCodeUnheated6 = 6,      // the sixth sub-kind
    AdjCodeHeatedSpace = 7,    // a heated space in the reports' list; no envelope answers it
    AdjCodeHeatedZone = 8,     // what a heated zone itself answers
    AdjCodeHeated = 9,         // a heated zone or a neighbouring heated building behind
    AdjCodeUnheatedFirst = 41, // the third to fifth and the seventh to ninth sub-kinds
    AdjCodeUnheatedLast = 46,
    AdjCodeSunspace = 81,
    AdjCodeDoubleSkin = 82,
    AdjCodeUnheatedZone = 83, // an unheated zone of any other kind
};
// The codes of the unheated spaces and zones behind an envelope.
constexpr bool IsUnheatedAdjacency(int code) {
    return (code >= AdjCodeUnheated && code <= AdjCodeUnheated6) ||
           (code >= AdjCodeUnheatedFirst && code <= AdjCodeUnheatedLast) ||
           (code >= AdjCodeSunspace && code <= AdjCodeUnheatedZone);
}

} // namespace calv
