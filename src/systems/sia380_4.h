#pragma once
// The constant reference lists of the SIA 380/4 method: energy carriers, kinds of heat
// distribution and of solar collector, the standard room uses with their groups and usage
// profiles, and the lamp, usage, brightness, lighting-control, presence-control and fan lists.
// Elements store a choice as the entry's identifier; names are French, the source language, and
// the editors translate the three enumerations under each value's name.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace calv {

enum TSIAFuelType : std::uint8_t {
    SIAFuelOil,
    SIAFuelPropaneLiquid,
    SIAFuelButaneLiquid,
    SIAFuelAnthracite,
    SIAFuelLignite,
    SIAFuelSoftWood20,
    SIAFuelHardWood20,
    SIAFuelSoftWood50,
    SIAFuelHardWood50,
    SIAFuelRecentWood,
    SIAFuelCharcoal,
    SIAFuelPellets,
    SIAFuelNaturalGas,
    SIAFuelPropane,
    SIAFuelButane,
    SIAFuelBiogas,
    SIAFuelElectricity,
    SIAFuelWasteIncineration,
    SIAFuelHeatRecoveryPAC,
    SIAFuelCogeneration,
    SIAFuelDistrictOil,
    SIAFuelDistrictNaturalGas,
    SIAFuelDistrictOilGas,
    SIAFuelDistrictWood,
};

enum THeatCirculationType : std::uint8_t {
    SIANoCircNoHeat,
    SIACircHeat,
    SIACircHeatIsol10,
    SIACircHeatIsol20,
};

enum TSolarHeatCaptorType : std::uint8_t {
    VideCaptor,
    GlazedCaptor,
    NonGlazedCaptor,
};

// Each enumeration: the values' names (the dictionary keys of their translations), the French
// names and the stored identifiers, by value.
extern const std::array<std::string_view, 24> SIAFuelTypeKeys;
extern const std::array<std::string_view, 24> SIAFuelNames;
extern const std::array<std::string_view, 24> SIAFuelIds;

extern const std::array<std::string_view, 4> SIAHeatCirculationKeys;
extern const std::array<std::string_view, 4> SIAHeatCirculationNames;
extern const std::array<std::string_view, 4> SIAHeatCirculationIds;

extern const std::array<std::string_view, 3> SIASolarCaptorKeys;
extern const std::array<std::string_view, 3> SIASolarCaptorNames;
extern const std::array<std::string_view, 3> SIASolarCaptorIds;

// A standard room use. A profile holds values between 0 and 1 (hourly: 24, the hour from 00:00;
// day of week: 7, Sunday first; monthly: 12, January first); empty where the method gives none.
struct TSIARoomUse {
    std::string_view Id;
    std::string_view Name;
    std::string_view Subtitle;
    std::string_view Remark;
    std::span<const double> Hourly;
    std::span<const double> Weekly;
    std::span<const double> Monthly;
};
extern const std::array<TSIARoomUse, 44> SIARoomUses;

// An entry of the other lists: its identifier and its French name (a code range for the groups).
struct TSIAListEntry {
    std::string_view Id;
    std::string_view Name;
};
extern const std::array<TSIAListEntry, 10> SIARoomUseGroups;
extern const std::array<TSIAListEntry, 5> SIALampTypes;
extern const std::array<TSIAListEntry, 3> SIAUsagePatterns;
extern const std::array<TSIAListEntry, 3> SIARoomBrightness;
extern const std::array<TSIAListEntry, 6> SIALightingControls;
extern const std::array<TSIAListEntry, 3> SIAPresenceControls;
extern const std::array<TSIAListEntry, 4> SIAFanModes;

} // namespace calv
