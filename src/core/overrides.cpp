/*
 * Holds the table of uncertain inputs and answers which row, if any, governs a property of an
 * element kind. TDrawSource takes spread and distribution from FindUncertainInput, while
 * OverriddenValue receives them from its caller and runs the getter protocol of UncertainValue
 * through the services. CheckUncertainDeclarations compares the property declarations with the
 * table, using the same lookup as the draws, so that a mismatch shows up as text rather than as an
 * input silently left unperturbed.
 */
#include "core/overrides.h"

#include "core/element.h"

#include "core/toolbox/error.h"
#include "core/toolbox/helpers.h"
#include "core/toolbox/physics.h"

#include <cmath>

namespace calv {

namespace {

// Short names for the last column of the table below, whose rows read class, key, spread,
// distribution. The key has to match the declaration's OverrideStem, which need not be its Key. A
// misspelt key still compiles and simply matches nothing; CheckUncertainDeclarations then reports
// the property if it is declared Uncertain.
constexpr TDistribution N = TDistribution::Normal;
constexpr TDistribution L = TDistribution::LogNormal;
constexpr TDistribution F = TDistribution::Bounded;

// clang-format off
constexpr TUncertainInput Inputs[] = {
    {eltElemZone, "Air_Flow_E", 0.1L, L}, {eltElemZone, "Air_Flow_S", 0.1L, L},
    {eltElemZone, "El_Cons", 0.1L, L}, {eltElemZone, "People", 0.1L, L},
    {eltElemZone, "Capa_Th", 0.25L, L}, {eltElemZone, "Occ_People", 0.25L, L},
    {eltElemZone, "Vent_On", 0.25L, L},
    {eltElemZone, "Int_Temp", 1, N},
    {eltElemZone, "Recovery_Eff", 0.05L, F},
    {eltElemZone, "SAir_Change_Day", 0.5L, L}, {eltElemZone, "SAir_Change_Mean", 0.5L, L},
    {eltElemZone, "SAir_Change_Min", 0.5L, L}, {eltElemZone, "SAir_Change_Night", 0.5L, L},

    {eltElemZoneHeated, "Heat_People", 0.1L, L}, {eltElemZoneHeated, "Water_Needs", 0.1L, L},
    {eltElemZoneHeated, "T_avg_ref", 1, N}, {eltElemZoneHeated, "Temp_CW", 1, N},
    {eltElemZoneHeated, "Temp_WW", 1, N},

    {eltElemZoneOther, "Area_B", 0.01L, L},
    {eltElemZoneOther, "Volume_net", 0.015L, L},

    {eltElemEnveloppe, "Area_B", 0.01L, L},
    {eltElemEnveloppe, "Absorption", 0.05L, F}, {eltElemEnveloppe, "Emissivity", 0.05L, F},
    {eltElemEnveloppe, "Depth", 0.005L, L},
    {eltElemEnveloppe, "Incline", 0.1L, N},
    {eltElemEnveloppe, "Orientation", 5, N},
    {eltElemEnveloppe, "Length1", 0.05L, L}, {eltElemEnveloppe, "Perimeter", 0.05L, L},
    {eltElemEnveloppe, "Thickness", 0.05L, L},
    {eltElemEnveloppe, "SAir_Change_Day", 0.5L, L}, {eltElemEnveloppe, "SAir_Change_Mean", 0.5L, L},
    {eltElemEnveloppe, "SAir_Change_Min", 0.5L, L}, {eltElemEnveloppe, "SAir_Change_Night", 0.5L, L},
    {eltElemEnveloppe, "Temp_Adj", 1, N},
    {eltElemEnveloppe, "U_Value_Lin", 0.1L, L}, {eltElemEnveloppe, "U_Value1", 0.1L, L},

    {eltElemItem, "Area_B", 0.01L, L},
    {eltElemItem, "U_Value1", 0.1L, L},

    {eltElemItemWindow, "Crtn_Fraction", 0.02L, F},
    {eltElemItemWindow, "Frm_Fraction", 0.05L, F}, {eltElemItemWindow, "Shd_Factor", 0.05L, F},
    {eltElemItemWindow, "Shd_Factor_Max", 0.05L, F}, {eltElemItemWindow, "Shd_Factor_Min", 0.05L, F},
    {eltElemItemWindow, "ElemHtg_RelPWr", 0.2L, L},
    {eltElemItemWindow, "Frm_U_Value", 0.1L, L}, {eltElemItemWindow, "U_Value_ElemInt", 0.1L, L},
    {eltElemItemWindow, "U_Value_Lin", 0.1L, L},
    {eltElemItemWindow, "Heat_Max_Temp", 1, N},
    {eltElemItemWindow, "Length1", 0.05L, L},

    {eltElemItemPartSurf, "Absorption", 0.05L, F}, {eltElemItemPartSurf, "Emissivity", 0.05L, F},
    {eltElemItemPartSurf, "ElemHtg_RelPWr", 0.2L, L},
    {eltElemItemPartSurf, "Heat_Max_Temp", 1, N},
    {eltElemItemPartSurf, "Length1", 0.05L, L},
    {eltElemItemPartSurf, "U_Value_ElemInt", 0.1L, L}, {eltElemItemPartSurf, "U_Value_Lin", 0.1L, L},

    {eltElemItemDoor, "Absorption", 0.05L, F}, {eltElemItemDoor, "Emissivity", 0.05L, F},
    {eltElemItemDoor, "Length1", 0.05L, L},
    {eltElemItemDoor, "U_Value_Lin", 0.1L, L},

    {eltElemItemStoreBox, "Length1", 0.05L, L}, {eltElemItemThermLin, "Length1", 0.05L, L},
    {eltElemItemStoreBox, "U_Value_Lin", 0.1L, L}, {eltElemItemThermLin, "U_Value_Lin", 0.1L, L},

    {eltElemItemThermPt, "U_Value_Pt", 0.1L, L},

    {eltElemItemIsolatedWall, "Absorption", 0.05L, F},
    {eltElemItemIsolatedWall, "Frm_Fraction2", 0.05L, F},
    {eltElemItemIsolatedWall, "Shd_Factor", 0.05L, F},
    {eltElemItemIsolatedWall, "Shd_Factor_Max", 0.05L, F},
    {eltElemItemIsolatedWall, "Shd_Factor_Min", 0.05L, F},
    {eltElemItemIsolatedWall, "Frm_U_Value2", 0.1L, L},
    {eltElemItemIsolatedWall, "U_Value_Lin2", 0.1L, L},
    {eltElemItemIsolatedWall, "U_Value2", 0.1L, L},
    {eltElemItemIsolatedWall, "Length2", 0.05L, L},

    {eltElemItemWinColl, "Absorption", 0.05L, F}, {eltElemItemWinColl, "Frm_Fraction", 0.05L, F},
    {eltElemItemWinColl, "Frm_Fraction2", 0.05L, F}, {eltElemItemWinColl, "Shd_Factor", 0.05L, F},
    {eltElemItemWinColl, "Shd_Factor_Max", 0.05L, F}, {eltElemItemWinColl, "Shd_Factor_Min", 0.05L, F},
    {eltElemItemWinColl, "Crtn_Fraction", 0.02L, F},
    {eltElemItemWinColl, "Air_Flow_E", 0.1L, L}, {eltElemItemWinColl, "Frm_U_Value", 0.1L, L},
    {eltElemItemWinColl, "Frm_U_Value2", 0.1L, L}, {eltElemItemWinColl, "Threshold", 0.1L, L},
    {eltElemItemWinColl, "U_Value_Lin", 0.1L, L}, {eltElemItemWinColl, "U_Value_Lin2", 0.1L, L},
    {eltElemItemWinColl, "U_Value2", 0.1L, L},
    {eltElemItemWinColl, "Length1", 0.05L, L}, {eltElemItemWinColl, "Length2", 0.05L, L},

    {eltElemSolarCaptor, "Area_B", 0.01L, L},
    {eltElemSolarCaptor, "Frm_Fraction", 0.05L, F}, {eltElemSolarCaptor, "Shd_Factor", 0.05L, F},
    {eltElemSolarCaptor, "Shd_Factor_Max", 0.05L, F}, {eltElemSolarCaptor, "Shd_Factor_Min", 0.05L, F},
    {eltElemSolarCaptor, "Incline", 0.1L, N},
    {eltElemSolarCaptor, "Orientation", 5, N},

    {eltElemSolarStock, "Conductivity", 0.1L, L}, {eltElemSolarStock, "Conv_Augm", 0.1L, L},
    {eltElemSolarStock, "Depth", 0.005L, L},
    {eltElemSolarStock, "Recovery_Eff", 0.05L, F},
    {eltElemSolarStock, "T_Max", 0.02L, L}, {eltElemSolarStock, "T_Min", 0.02L, L},
    {eltElemSolarStock, "Temp_Adj", 1, N},
    {eltElemSolarStock, "Thickness", 0.05L, L},
    {eltElemSolarStock, "Volume_net", 0.015L, L},

    {eltElemSysPhotoV, "Area_B", 0.01L, L},
    {eltElemSysPhotoV, "Incline", 0.1L, N},
    {eltElemSysPhotoV, "Orientation", 5, N},

    {eltElemSysHotWater, "Volume_net", 0.015L, L},
};
// clang-format on

} // namespace

// The span points at the constant table itself, so it stays valid for the whole program and
// nothing is copied.
std::span<const TUncertainInput> UncertainInputs() {
    return Inputs;
}

// Scans the whole table without stopping at the first match, since a row of a more derived class
// may still follow. For eltElemSolarCaptor and the key "incline", for example, the row "Incline"
// is found with spread 0.1 and the normal distribution. The result is a copy of the row, which the
// caller may keep.
std::optional<TUncertainInput> FindUncertainInput(TElementType kind, std::string_view key) {
    std::optional<TUncertainInput> best;
    for (const TUncertainInput &row : Inputs) {
        if (!SameText(row.Key, key) || !KindInherits(kind, row.Class))
            continue;
        // The row of the most derived class wins.
        if (!best || KindInherits(row.Class, best->Class))
            best = row;
    }
    return best;
}

// ---- store --------------------------------------------------------------------------------------

long double OverriddenValue(IElementServices &services, const std::string &key, long double spread,
                            TDistribution kind, long double plain) {
    // The ordinary value is wrapped in a function because UncertainValue asks for it only when no
    // drawn number is kept. Without active overrides plain comes back unchanged; with a number
    // already kept under the key, plain is ignored.
    return UncertainValue(services, key, spread, kind, [plain] { return plain; });
}

// Goes through the kinds in the order of their numbers and each kind's properties in table order,
// so the report is in a stable order. A property inherited by several registered kinds can appear
// once for each, because each kind is looked up on its own.
std::vector<std::string> CheckUncertainDeclarations(const TKindRegistry &kinds) {
    std::vector<std::string> problems;
    for (int k = 0; k < ElementTypeCount; ++k) {
        const auto kind = static_cast<TElementType>(k);
        if (!kinds.IsRegistered(kind))
            continue;
        // The property table is reached through an object, so one is made for each kind; it stays
        // alive while the loop reads the table by reference.
        const auto object = kinds.NewObject(kind);
        const PropTable &table = object->Props();
        for (int i = 0; i < table.Count(); ++i) {
            const PropDecl &decl = table.At(i);
            // Looked up by the override stem, as TDrawSource::RowOf does, so the check sees the
            // very row a draw would use. The message below names the property by its Key instead.
            const auto row = FindUncertainInput(kind, decl.OverrideStem());
            const std::string where =
                std::string(KindInfo(kind).ClassName) + "." + std::string(decl.Key);
            if (!decl.Uncertain) {
                // Only real properties are reported here. A property of another type whose stem
                // matches a row is let through, since the draws work on real numbers.
                if (row && decl.Type == TValueType::Real)
                    problems.push_back(where + ": uncertain input declared without its draw");
            } else if (!row) {
                // For such a property TDrawSource::Draw finds no row and returns without drawing,
                // so its Uncertain mark would have no effect there.
                problems.push_back(where + ": drawn but not an uncertain input");
            }
        }
    }
    return problems;
}

} // namespace calv
