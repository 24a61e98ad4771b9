#pragma once
// The UK NCM option vocabularies: fixed tables of names (the texts of option lists and of the
// SBEM input file) and stored identifiers, the per-compliance and per-building-type rules, the
// NCM activity numbering and the option lists built from them. Entry numbers are indexes from 0.
#include "core/toolbox/helpers.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace calv {

// ---- sets over indexes -----------------------------------------------------------------------

// Bit i stands for index i; indexes outside the set's width are never members.
constexpr bool InNCMSet(unsigned set, int index) {
    return index >= 0 && index < 16 && ((set >> index) & 1u) != 0;
}
constexpr std::uint16_t NCMSet16(std::initializer_list<int> indexes) {
    unsigned set = 0;
    for (int i : indexes)
        set |= 1u << i;
    return static_cast<std::uint16_t>(set);
}
constexpr std::uint8_t NCMSet8(std::initializer_list<int> indexes) {
    unsigned set = 0;
    for (int i : indexes)
        set |= 1u << i;
    return static_cast<std::uint8_t>(set);
}

// ---- option lists ----------------------------------------------------------------------------

// One line of an option list: the text shown and the entry's index in its table.
struct NCMOption {
    std::string text;
    int code = 0;
    bool operator==(const NCMOption &) const = default;
};
using NCMOptionList = std::vector<NCMOption>;

// ---- vocabularies ----------------------------------------------------------------------------

extern const std::array<std::string_view, 4> SBEMComplianceNames;
extern const std::array<std::string_view, 4> SBEMComplianceIds;

extern const std::array<std::string_view, 15> SBEMWeatherCodes; // "Scotland" shares "GLA"
extern const std::array<std::string_view, 15> SBEMWeatherNames;
extern const std::array<std::string_view, 15> SBEMWeatherIds;

extern const std::array<std::string_view, 2> SBEMBRStageNames;
extern const std::array<std::string_view, 2> SBEMBRStageIds;

extern const std::array<std::string_view, 3> SBEMBRS6BTypeNames;
extern const std::array<std::string_view, 3> SBEMBRS6BTypeIds;

extern const std::array<std::string_view, 29> SBEMBldTypeNames;
extern const std::array<std::string_view, 29> SBEMBldTypeIds;

extern const std::array<std::string_view, 67> SBEMActivityNames;
extern const std::array<std::string_view, 67> SBEMActivityIds;

extern const std::array<std::string_view, 12> SBEMFuelNames;
extern const std::array<std::string_view, 12> SBEMFuelIds;

// An HVAC system's leakage factor is the sum of the values of its AHU and CEN classes.
extern const std::array<std::string_view, 4> SBEMAHULeakageNames;
extern const std::array<std::string_view, 4> SBEMAHULeakageIds;
extern const std::array<long double, 4> AHULeakageValue;
extern const std::array<std::string_view, 5> SBEMCENLeakageNames;
extern const std::array<std::string_view, 5> SBEMCENLeakageIds;
extern const std::array<long double, 5> CENLeakageValue;

extern const std::array<std::string_view, 5> SBEMHeatRecoveryNames;
extern const std::array<std::string_view, 5> SBEMHeatRecoveryIds;
// Default seasonal efficiency of each heat-recovery system, used when none is entered.
extern const std::array<long double, 5> HeatRecoverySEFF;

// Lamp codes by column: 0 the "C-" codes, 1 the "I-" codes; an empty code is absent.
extern const std::array<std::array<std::string_view, 2>, 10> SBEMLampTypeCodes;
extern const std::array<std::string_view, 10> SBEMLampTypeNames;
extern const std::array<std::string_view, 10> SBEMLampTypeIds;

extern const std::array<std::string_view, 3> SBEMLightParamSourceNames;
extern const std::array<std::string_view, 4> SBEMLightControlCodes; // the codes are written
extern const std::array<std::string_view, 4> SBEMLightControlDescriptions;
extern const std::array<std::string_view, 2> SBEMLightPhotoTypeNames;
extern const std::array<std::string_view, 6> SBEMLightOccSensTNames;
extern const std::array<std::string_view, 6> SBEMLightOccSensTIds;
extern const std::array<std::string_view, 3> SBEMLightTimeSwitchNames;

extern const std::array<std::string_view, 2> SBEMVentMechExhNCMNames;
extern const std::array<std::string_view, 2> SBEMVentMechExhNCMIds;

extern const std::array<std::string_view, 5> SBEMAdjacentConditionNames;

extern const std::array<std::string_view, 3> SBEMTypeDoorNames;
extern const std::array<std::string_view, 3> SBEMTypeDoorIds;

extern const std::array<std::string_view, 3> SBEMElecPowerFactorNames;
extern const std::array<std::string_view, 3> SBEMElecPowerFactorIds;

extern const std::array<std::string_view, 4> SBEMWindTerrainNames;
extern const std::array<std::string_view, 4> SBEMWindTerrainIds;

extern const std::array<std::string_view, 3> SBEMWindShadSysNames;
extern const std::array<std::string_view, 3> SBEMWindShadSysIds;

extern const std::array<std::string_view, 4> SBEMPVTypeNames;
extern const std::array<std::string_view, 4> SBEMPVTypeIds;

extern const std::array<std::string_view, 6> SBEMDHWGeneratorNames;
extern const std::array<std::string_view, 6> SBEMDHWGeneratorIds;

extern const std::array<std::string_view, 14> SBEMHeatSourceNames;
extern const std::array<std::string_view, 14> SBEMHeatSourceIds;

// Entry 0 of the ECA, chiller-type and chiller-power tables has an empty name.
extern const std::array<std::string_view, 9> SBEMECANames;
extern const std::array<std::string_view, 9> SBEMECAIds;
extern const std::array<std::string_view, 4> SBEMChillerTypeNames;
extern const std::array<std::string_view, 4> SBEMChillerTypeIds;
extern const std::array<std::string_view, 5> SBEMChillerPowerNames;
extern const std::array<std::string_view, 5> SBEMChillerPowerIds;

// The HVAC system types are in refdata/ncm_hvac.h with their whole record.

// ---- rules -----------------------------------------------------------------------------------

// Per compliance document: the weather locations and stages it allows, with its defaults.
struct SBEMComplianceRule {
    std::uint16_t weathers;
    std::uint8_t defaultWeather;
    std::uint8_t stages;
    std::uint8_t defaultStage;
};
extern const std::array<SBEMComplianceRule, 4> SBEMComplianceRules;

// Per building type, by activity index: the category (0 = not allowed) and the NCM activity
// number (-1 = not allowed); the default is the allowed activity of the lowest number.
struct SBEMActivityRule {
    std::uint8_t defaultActivity;
    std::array<std::uint8_t, 67> category;
    std::array<std::int32_t, 67> number;
};
extern const std::array<SBEMActivityRule, 29> SBEMActivityRules;

// Lighting flags by activity category.
extern const std::array<std::uint8_t, 12> SBEMLightingFlags;
inline constexpr std::uint8_t lfSecondLampColumn = 1;    // lamp codes of column 1 ("I-")
inline constexpr std::uint8_t lfNoBallastEfficiency = 4; // light case 2 is not offered
inline constexpr std::uint8_t lfHEPAFilter = 16;         // the HEPA filter option is offered

// ---- look-ups --------------------------------------------------------------------------------

// Every table that elements refer to by stored identifier.
enum class NCMTable {
    Compliance,
    Weather,
    BRStage,
    BRS6BType,
    BldType,
    Activity,
    Fuel,
    AHULeakage,
    CENLeakage,
    HeatRecovery,
    LampType,
    LightOccSensT,
    VentMechExhNCM,
    TypeDoor,
    ElecPowerFactor,
    WindTerrain,
    WindShadSys,
    PVType,
    DHWGenerator,
    HeatSource,
    ECA,
    ChillerType,
    ChillerPower,
    HVACType,
};
std::span<const std::string_view> NCMTableIds(NCMTable table);
std::span<const std::string_view> NCMTableNames(NCMTable table);
// The stored identifier, in any case, to its index; {0, true} when the table lacks it.
TextIndex NCMIndexOfId(NCMTable table, std::string_view id);
// The identifier to store for an index; throws Error for an index outside the table.
std::string_view NCMIdAt(NCMTable table, int index);

struct NCMActivityPos {
    int buildingType = -1;
    int activity = -1;
    bool operator==(const NCMActivityPos &) const = default;
};
// The building type and activity of an NCM activity number; (-1, -1) for a number no pair has.
NCMActivityPos NCMActivityTypes(int ncmNumber);
// -1 when the activity is not allowed for the type or either index is outside its table.
int NCMActivityNumber(int buildingType, int activity);
// The lighting flags of the activity's category; 0 when not allowed or outside the tables.
std::uint8_t NCMActivityFlags(int buildingType, int activity);

// ---- fill routines: each entry with its index as the code ------------------------------------

NCMOptionList FillNCMComplianceList();
NCMOptionList FillNCMS6BuildingTypeList();
NCMOptionList FillNCMBuildingTypeList();
NCMOptionList FillNCMAHULeakageList();
NCMOptionList FillNCMCENLeakageList();
NCMOptionList FillNCMDoorTypeList();
NCMOptionList FillNCMPowerFactorList();
NCMOptionList FillNCMHeatRecoveryList();
NCMOptionList FillNCMTerrainList();
NCMOptionList FillNCMSolarProtectionList();
NCMOptionList FillNCMOccupancyControlList();
NCMOptionList FillNCMDaylightControlList();
NCMOptionList FillNCMPVTypeList();
NCMOptionList FillNCMExtractSystemList();

// The entries of names whose index is in the set, in index order.
NCMOptionList FillNCMSubsetList(std::span<const std::string_view> names, unsigned set);
// The weather locations / stages the compliance document allows; empty for an unknown document.
NCMOptionList FillWeatherLocationList(int compliance);
NCMOptionList FillBuildingStageList(int compliance);
// The activities allowed for the building type, in activity order; empty for an unknown type.
NCMOptionList FillActivityList(int buildingType);
// The lamp types having a code in the column (0 or 1); empty for any other column.
NCMOptionList FillLampTypeList(int column);

} // namespace calv
