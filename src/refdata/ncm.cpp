/*
 * Answers questions about the fixed NCM tables and builds option lists from them. ViewOf pairs
 * each table's names with its stored identifiers, and the identifier look-ups go through it. The
 * activity functions read SBEMActivityRules by building type and activity instead. The list
 * builders give each entry its index in the full table as code, even when a rule filters entries
 * out. Nothing here modifies the tables, so calls may come in any order.
 */
#include "refdata/ncm.h"

#include "core/toolbox/error.h"
#include "refdata/ncm_hvac.h"

namespace calv {

namespace {

// Two spans over constant arrays of static storage, so copies stay valid after ViewOf returns.
// Names and identifiers share one index.
struct TableView {
    std::span<const std::string_view> names;
    std::span<const std::string_view> ids;
};

TableView ViewOf(NCMTable table) {
    switch (table) {
    case NCMTable::Compliance:
        return {SBEMComplianceNames, SBEMComplianceIds};
    case NCMTable::Weather:
        return {SBEMWeatherNames, SBEMWeatherIds};
    case NCMTable::BRStage:
        return {SBEMBRStageNames, SBEMBRStageIds};
    case NCMTable::BRS6BType:
        return {SBEMBRS6BTypeNames, SBEMBRS6BTypeIds};
    case NCMTable::BldType:
        return {SBEMBldTypeNames, SBEMBldTypeIds};
    case NCMTable::Activity:
        return {SBEMActivityNames, SBEMActivityIds};
    case NCMTable::Fuel:
        return {SBEMFuelNames, SBEMFuelIds};
    case NCMTable::AHULeakage:
        return {SBEMAHULeakageNames, SBEMAHULeakageIds};
    case NCMTable::CENLeakage:
        return {SBEMCENLeakageNames, SBEMCENLeakageIds};
    case NCMTable::HeatRecovery:
        return {SBEMHeatRecoveryNames, SBEMHeatRecoveryIds};
    case NCMTable::LampType:
        return {SBEMLampTypeNames, SBEMLampTypeIds};
    case NCMTable::LightOccSensT:
        return {SBEMLightOccSensTNames, SBEMLightOccSensTIds};
    case NCMTable::VentMechExhNCM:
        return {SBEMVentMechExhNCMNames, SBEMVentMechExhNCMIds};
    case NCMTable::TypeDoor:
        return {SBEMTypeDoorNames, SBEMTypeDoorIds};
    case NCMTable::ElecPowerFactor:
        return {SBEMElecPowerFactorNames, SBEMElecPowerFactorIds};
    case NCMTable::WindTerrain:
        return {SBEMWindTerrainNames, SBEMWindTerrainIds};
    case NCMTable::WindShadSys:
        return {SBEMWindShadSysNames, SBEMWindShadSysIds};
    case NCMTable::PVType:
        return {SBEMPVTypeNames, SBEMPVTypeIds};
    case NCMTable::DHWGenerator:
        return {SBEMDHWGeneratorNames, SBEMDHWGeneratorIds};
    case NCMTable::HeatSource:
        return {SBEMHeatSourceNames, SBEMHeatSourceIds};
    case NCMTable::ECA:
        return {SBEMECANames, SBEMECAIds};
    case NCMTable::ChillerType:
        return {SBEMChillerTypeNames, SBEMChillerTypeIds};
    case NCMTable::ChillerPower:
        return {SBEMChillerPowerNames, SBEMChillerPowerIds};
    case NCMTable::HVACType:
        return {SBEMHVACTypeNames, SBEMHVACTypeIds};
    }
    // Reached only by a value that is no enumerator. Both spans are then empty, and NCMIdAt throws
    // for every index.
    return {};
}

NCMOptionList FillAll(std::span<const std::string_view> names) {
    NCMOptionList list;
    list.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        list.push_back({std::string(names[i]), static_cast<int>(i)});
    return list;
}

// Checks ranges only: a pair inside them may still be not allowed. The names, category and number
// arrays all have 67 entries, so one activity check covers all three.
bool ValidPair(int buildingType, int activity) {
    return buildingType >= 0 && buildingType < static_cast<int>(SBEMActivityRules.size()) &&
           activity >= 0 && activity < static_cast<int>(SBEMActivityNames.size());
}

} // namespace

std::span<const std::string_view> NCMTableIds(NCMTable table) {
    return ViewOf(table).ids;
}

std::span<const std::string_view> NCMTableNames(NCMTable table) {
    return ViewOf(table).names;
}

// A missing identifier gives index 0, which is also a real entry, so the caller must test the flag
// of the result before using the index.
TextIndex NCMIndexOfId(NCMTable table, std::string_view id) {
    return IndexOfText(id, ViewOf(table).ids);
}

std::string_view NCMIdAt(NCMTable table, int index) {
    const auto ids = ViewOf(table).ids;
    // The negative test comes before the cast to size_t, which would turn -1 into a huge index.
    if (index < 0 || index >= static_cast<int>(ids.size()))
        throw Error("NCM table index " + std::to_string(index) + " out of range");
    return ids[static_cast<std::size_t>(index)];
}

// Searches type by type, then activity by activity, and the first match wins. The -1 test matters
// because -1 marks pairs that are not allowed: without it, looking up -1 would return the first
// such pair instead of (-1, -1).
NCMActivityPos NCMActivityTypes(int ncmNumber) {
    for (std::size_t t = 0; t < SBEMActivityRules.size(); ++t) {
        const auto &numbers = SBEMActivityRules[t].number;
        for (std::size_t a = 0; a < numbers.size(); ++a)
            if (numbers[a] != -1 && numbers[a] == ncmNumber)
                return {static_cast<int>(t), static_cast<int>(a)};
    }
    return {};
}

// The table itself holds -1 for a pair that is not allowed, so callers see one result for that and
// for an index out of range.
int NCMActivityNumber(int buildingType, int activity) {
    if (!ValidPair(buildingType, activity))
        return -1;
    return SBEMActivityRules[static_cast<std::size_t>(buildingType)]
        .number[static_cast<std::size_t>(activity)];
}

// Goes in two steps, from pair to category and from category to flags. A pair that is not allowed
// has category 0 and so gets entry 0 of SBEMLightingFlags. The result is a bit set: 17 would be
// lfSecondLampColumn plus lfHEPAFilter.
std::uint8_t NCMActivityFlags(int buildingType, int activity) {
    if (!ValidPair(buildingType, activity))
        return 0;
    const std::uint8_t category = SBEMActivityRules[static_cast<std::size_t>(buildingType)]
                                      .category[static_cast<std::size_t>(activity)];
    return SBEMLightingFlags[category];
}

NCMOptionList FillNCMComplianceList() {
    return FillAll(SBEMComplianceNames);
}
NCMOptionList FillNCMS6BuildingTypeList() {
    return FillAll(SBEMBRS6BTypeNames);
}
NCMOptionList FillNCMBuildingTypeList() {
    return FillAll(SBEMBldTypeNames);
}
NCMOptionList FillNCMAHULeakageList() {
    return FillAll(SBEMAHULeakageNames);
}
NCMOptionList FillNCMCENLeakageList() {
    return FillAll(SBEMCENLeakageNames);
}
NCMOptionList FillNCMDoorTypeList() {
    return FillAll(SBEMTypeDoorNames);
}
NCMOptionList FillNCMPowerFactorList() {
    return FillAll(SBEMElecPowerFactorNames);
}
NCMOptionList FillNCMHeatRecoveryList() {
    return FillAll(SBEMHeatRecoveryNames);
}
NCMOptionList FillNCMTerrainList() {
    return FillAll(SBEMWindTerrainNames);
}
NCMOptionList FillNCMSolarProtectionList() {
    return FillAll(SBEMWindShadSysNames);
}
NCMOptionList FillNCMOccupancyControlList() {
    return FillAll(SBEMLightOccSensTNames);
}
// SBEMLightTimeSwitchNames has no NCMTable entry, so these codes cannot be turned into identifiers
// through NCMIdAt.
NCMOptionList FillNCMDaylightControlList() {
    return FillAll(SBEMLightTimeSwitchNames);
}
NCMOptionList FillNCMPVTypeList() {
    return FillAll(SBEMPVTypeNames);
}
NCMOptionList FillNCMExtractSystemList() {
    return FillAll(SBEMVentMechExhNCMNames);
}

// Codes keep their place in names and may have gaps: set 5 (bits 0 and 2) gives entries coded 0
// and 2. InNCMSet rejects indexes from 16 up, so a longer table would never show its later
// entries.
NCMOptionList FillNCMSubsetList(std::span<const std::string_view> names, unsigned set) {
    NCMOptionList list;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (InNCMSet(set, static_cast<int>(i)))
            list.push_back({std::string(names[i]), static_cast<int>(i)});
    return list;
}

NCMOptionList FillWeatherLocationList(int compliance) {
    if (compliance < 0 || compliance >= static_cast<int>(SBEMComplianceRules.size()))
        return {};
    // The weather mask is 16 bits wide and the table has 15 locations, so each has its own bit.
    return FillNCMSubsetList(SBEMWeatherNames,
                             SBEMComplianceRules[static_cast<std::size_t>(compliance)].weathers);
}

NCMOptionList FillBuildingStageList(int compliance) {
    if (compliance < 0 || compliance >= static_cast<int>(SBEMComplianceRules.size()))
        return {};
    return FillNCMSubsetList(SBEMBRStageNames,
                             SBEMComplianceRules[static_cast<std::size_t>(compliance)].stages);
}

NCMOptionList FillActivityList(int buildingType) {
    NCMOptionList list;
    if (buildingType < 0 || buildingType >= static_cast<int>(SBEMActivityRules.size()))
        return list;
    const auto &numbers = SBEMActivityRules[static_cast<std::size_t>(buildingType)].number;
    // The position in number is also the index into SBEMActivityNames, so a code from this list
    // can go back to NCMActivityNumber with the same building type.
    for (std::size_t a = 0; a < numbers.size(); ++a)
        if (numbers[a] != -1)
            list.push_back({std::string(SBEMActivityNames[a]), static_cast<int>(a)});
    return list;
}

NCMOptionList FillLampTypeList(int column) {
    NCMOptionList list;
    // Each lamp row holds exactly two codes, so any other column would read past it.
    if (column != 0 && column != 1)
        return list;
    for (std::size_t i = 0; i < SBEMLampTypeCodes.size(); ++i)
        if (!SBEMLampTypeCodes[i][static_cast<std::size_t>(column)].empty())
            list.push_back({std::string(SBEMLampTypeNames[i]), static_cast<int>(i)});
    return list;
}

} // namespace calv
