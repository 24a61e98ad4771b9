#pragma once
// What the building editor shows for a building under its standard and the report options,
// as plain data: the form applies it, the tests read it without widgets.
#include "building/building.h"
#include "datamodule/datamodule.h"

#include <array>
#include <cstdint>
#include <string>

namespace calv::ui {

// 0xRRGGBB colours of the calculation-period inputs.
inline constexpr std::uint32_t WindowColour = 0xFFFFFF;
inline constexpr std::uint32_t CreamColour = 0xFFFBF0;      // fixed by the proof
inline constexpr std::uint32_t MoneyGreenColour = 0xC0DCC0; // fixed by Minergie

// The fourteen SBEM junctions: seven rows, each in the group with metal cladding (kinds 0..6,
// keys "SBEMJNCT_<stem>_MC…") and in the group without (kinds 8..14, "SBEMJNCT_<stem>…").
struct TJunctionRow {
    const char *Stem;
    const char *Caption;
    int KindWithCladding;
    int KindWithout;
};
inline constexpr std::array<TJunctionRow, 7> JunctionRows{{
    {"ROOF_WALL", "Roof / Wall", 0, 8},
    {"WALL_GRND", "Wall / Ground floor", 1, 9},
    {"WALL_WALL", "Wall / Wall (Corner)", 2, 10},
    {"WALL_FLR", "Wall / Floor (not ground floor)", 3, 11},
    {"LINTEL", "Lintel above window", 4, 12},
    {"SILL", "Sill below window", 5, 13},
    {"JAMB", "Jamb at window or door", 6, 14},
}};
// The keys of one junction of a row: the psi value, its own-value flag and its MCRMA flag.
struct TJunctionKeys {
    std::string Psi;
    std::string Checked;
    std::string Mcrma;
};
TJunctionKeys JunctionKeys(const TJunctionRow &row, bool metalCladding);

struct TBuildingView {
    // Pages (the address and options pages are always shown).
    bool MinergiePPage = false;
    bool ItalianPage = false;
    bool TicinoPage = false;
    bool FormGPage = false;
    bool JunctionPage = false;
    // The SBEM options in place of the other standards'.
    bool SBEMOptions = false;

    // Address page.
    bool ItalianTownPanel = false;
    bool SBEMCityPanel = false;
    bool ProjectAuthorGroup = true;

    // Calculation options.
    bool PeriodEditable = true;
    bool PeriodGroup = true;
    std::uint32_t MonthColour = WindowColour;
    bool StandardComment = false; // the comment that coloured inputs are fixed by the standard
    bool StorageTemperatureEnabled = false;
    bool UsefulFraction = true; // with the region list
    bool TypePerf = true;
    bool Before1990 = false;

    // Form G.
    bool StandardSolutions = true; // else the calculated proof
    bool E2AExportEnabled = true;
    bool CalculatedValuesEnabled = true; // and the 70 % box shown
    bool E2_19Enabled = false;

    // SBEM junctions: enabled; own value shown (else the default) per row and group.
    bool JunctionsEnabled = false;
    std::array<bool, 7> OwnValueWithCladding{};
    std::array<bool, 7> OwnValueWithout{};
};

TBuildingView BuildingView(const TElemBuilding &building, int norm, int family,
                           const TReportOptions &options);

// What the editor writes without the user: a SBEM weather, stage or Scottish type the
// compliance document refuses is replaced (marked modified, told once at the end); under the
// Italian standard a station outside Italy is replaced by the first Italian one (told). The
// stations' list comes from the data module. Returns whether anything was written.
bool WriteAutomaticValues(TElemBuilding &building, int family, const TMeteoList *stations);

// The first Italian station of the list (country "IT" or "Italia", or region "Italia"); empty
// when there is none.
std::string FirstItalianStation(const TMeteoList &stations);
bool IsItalianStation(const TMeteo &station);

} // namespace calv::ui
