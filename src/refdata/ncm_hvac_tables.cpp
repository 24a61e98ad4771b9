// The NCM HVAC tables, transcribed entry by entry; positions are indexes of the NCM tables.
#include "refdata/ncm_hvac.h"

namespace calv {

namespace {

// Holds fixed reference data for 25 HVAC types, 14 heat sources and six hot-water generators, in
// constant tables where a position is the type, source or generator number. The first part builds
// one option record per type, written out in full or stamped from a shared template by Named, and
// TypesAreConsistent checks the records during compilation. The checked arrays are then copied to
// the names that other code uses. The records refer by row number to the heating and cooling
// combination tables further down, so inserting a row there changes what they mean. The per-type
// figure tables run parallel to the type list, so a change of type order has to reach all of them.
constexpr std::array<std::string_view, 25> kHVACTypeNames = {
    "Central heating using water: radiators",
    "Central heating using water: convectors",
    "Central heating using water: floor heating",
    "Central heating using air distribution",
    "Other local room heater",
    "Unflued radiant heater",
    "Flued radiant heater",
    "Multiburner radiant heaters",
    "Flued forced-convection air heaters",
    "Unflued forced-convection air heaters",
    "Single-duct VAV",
    "Dual-duct VAV",
    "Indoor packaged cabinet (VAV)",
    "Fan coil systems",
    "Induction system",
    "Constant volume system (fixed fresh air rate)",
    "Constant volume system (variable fresh air rate)",
    "Multizone (hot deck/cold deck)",
    "Terminal reheat (constant volume)",
    "Dual duct (constant volume)",
    "Chilled ceilings or passive chilled beams and displacement ventilation",
    "Active chilled beams",
    "Water loop heat pump",
    "Split or multi-split system with natural ventilation",
    "Single room cooling system",
};

// Ids run parallel to kHVACTypeNames, two to a row: counting rows from zero, row r holds types 2r
// and 2r+1, and the last row holds type 24 alone. Type 13, for instance, is the second id of row
// 6, the one starting 59BBCDBD. Nothing compares an id with its name, so both lists have to be
// edited together.
constexpr std::array<std::string_view, 25> kHVACTypeIds = {
    "AFB259FF-DB72-4DD8-AD53-ED036E61EA9A", "39C2E6BC-D426-4972-BEAE-1F57AD4BF655",
    "A6F66DE3-0125-4CFE-AE02-7786703B1FAF", "B0C92A17-7490-4F1A-9D8B-DBE8446BA940",
    "3C08A39F-72AE-40C8-8CA2-2B789ACE9D5B", "83C69BFF-C073-4898-8170-9C07A06F57FF",
    "51148C1D-3F0B-4BD4-9944-ACC9C1706D9D", "1646655E-9591-4B5D-8F7C-D0195793EA9F",
    "0C06F7A2-D968-45DB-8CA8-57758255D805", "FB36F0BD-83BB-487D-ADFB-27847B02C3BC",
    "91B87947-9E23-4251-98EC-91D07EDEFA23", "23469F40-159F-41C6-A418-1E39B0EBAC8B",
    "B268A0C0-6D1E-406E-9880-339D6906FE3A", "59BBCDBD-A0AD-41BA-AF9A-2A9C1A35DDBF",
    "2A41A7CF-8FC3-4275-B527-C277B503D251", "CF3165D8-2759-46EA-B092-EA8C1CF8783A",
    "A32EEF56-2626-4E1A-8EA5-9E7D3E9CA893", "7D854B63-0254-40EE-846C-C55829A716D1",
    "D33AA54C-CC4D-4F5B-BF99-CD60692BEDD5", "E3D0DF7B-0E49-4996-B566-175766786226",
    "D54D054C-8131-47D7-A2FF-C719EBA82051", "0303B39E-23AD-4EE7-B330-C6A8B0E3B337",
    "FD195A5E-FDA5-4A73-BB78-B4CF62C0579C", "5553DC2B-AD8D-43AA-9CD5-C96680CCE01A",
    "3FFD1394-40A7-4969-A2B4-DA0FEED4C3C5",
};

// Types 0 and 2: wet central heating by radiators or floor heating.
constexpr TSBEMHVACGenTypes kWetHeating = {
    .Name = {}, // set by Named
    .Guid = {},
    .HasCooling = false,
    .NoMechVentilation = true,
    .IgnoreChillerSize = false,
    .AuxEnergyInKWh = false,
    .DefaultAuxEnergy = 0.0L,
    .HeatSources = NCMSet16({0, 8, 9, 10, 12}),
    .DefaultHeatSource = 0,
    .HeatSourceECAs = {NCMSet16({1, 2}), NCMSet16({0}), NCMSet16({0}), NCMSet16({0}), NCMSet16({0}),
                       NCMSet16({0}), NCMSet16({0}), NCMSet16({0}), NCMSet16({0}), NCMSet16({0}),
                       NCMSet16({1, 4, 7}), NCMSet16({0}), NCMSet16({0}), NCMSet16({0})},
    .DefaultHeatSourceECA = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0},
    .HeatRecoveries = NCMSet8({}),
    .DefaultHeatRecovery = 0,
    .ChillerTypes = NCMSet8({}),
    .DefaultChillerType = 0,
    .ChillerECAs = {NCMSet16({0}), NCMSet16({0}), NCMSet16({0}), NCMSet16({0})},
    .DefaultChillerECA = {0, 0, 0, 0},
    .ChillerPowers = {NCMSet8({0}), NCMSet8({0}), NCMSet8({0}), NCMSet8({0})},
    .DefaultChillerPower = {0, 0, 0, 0},
    .IsRadiant = false,
    .RadiantEfficiency = {0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L},
    .HeatCombinations = {0,  1,  2,  13, 15, 54, 57, 59, 61, -1, -1, -1, -1,
                         -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                         -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    .CoolCombinations = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                         -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
};

// Types 10 to 22: the air-conditioning systems with a chiller.
constexpr TSBEMHVACGenTypes kAirConditioning = {
    .Name = {}, // set by Named
    .Guid = {},
    .HasCooling = true,
    .NoMechVentilation = false,
    .IgnoreChillerSize = false,
    .AuxEnergyInKWh = false,
    .DefaultAuxEnergy = 0.0L,
    .HeatSources = NCMSet16({0, 1, 2, 8, 9, 10, 12}),
    .DefaultHeatSource = 0,
    .HeatSourceECAs = {NCMSet16({1, 2}), NCMSet16({0}), NCMSet16({0}), NCMSet16({0}), NCMSet16({0}),
                       NCMSet16({0}), NCMSet16({0}), NCMSet16({0}), NCMSet16({0}), NCMSet16({1, 4}),
                       NCMSet16({0}), NCMSet16({0}), NCMSet16({0}), NCMSet16({0})},
    .DefaultHeatSourceECA = {1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0},
    .HeatRecoveries = NCMSet8({0, 1, 2, 3, 4}),
    .DefaultHeatRecovery = 0,
    .ChillerTypes = NCMSet8({1, 2, 3}),
    .DefaultChillerType = 1,
    .ChillerECAs = {NCMSet16({0}), NCMSet16({1, 2}), NCMSet16({1, 2}), NCMSet16({1, 2})},
    .DefaultChillerECA = {0, 1, 1, 1},
    .ChillerPowers = {NCMSet8({0}), NCMSet8({1, 2, 3, 4}), NCMSet8({1, 2, 3, 4}),
                      NCMSet8({1, 2, 3, 4})},
    .DefaultChillerPower = {0, 2, 2, 2},
    .IsRadiant = false,
    .RadiantEfficiency = {0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L},
    .HeatCombinations = {0,  1,  2,  3,  4,  14, 18, 19, 20, 21, 22, 23, 24,
                         25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37,
                         42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 61},
    .CoolCombinations = {4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                         16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27},
};

// Stamps a type's name and id onto a copy of a shared template. The record is taken by value, so
// kWetHeating and kAirConditioning keep their empty Name and Guid and can serve several types;
// being constexpr, the call can initialise the compile-time table below.
constexpr TSBEMHVACGenTypes Named(TSBEMHVACGenTypes r, std::size_t t) {
    // The name and id are views of string literals, which live for the whole run, so copies of the
    // record own no text and need no cleanup. An index above 24 would be undefined behaviour,
    // which the compiler has to reject when the call initialises a constexpr object.
    r.Name = kHVACTypeNames[t];
    r.Guid = kHVACTypeIds[t];
    return r;
}

// The row's position is the type number, and the second argument of Named has to equal it, because
// the compile-time check does not compare the two. Types 0 and 2 differ only in name and id, as do
// types 10 to 22; a change to a template reaches all its types, so a type that needs its own
// options must be written out in full like type 1. ECA sets are indexed by heat source and chiller
// sets by chiller type. The double braces are needed because some elements are themselves brace
// lists.
constexpr std::array<TSBEMHVACGenTypes, 25> kHVACGenTypes = {{
    Named(kWetHeating, 0),
    // 1 "Central heating using water: convectors"
    {
        .Name = kHVACTypeNames[1],
        .Guid = kHVACTypeIds[1],
        .HasCooling = false,
        .NoMechVentilation = true,
        .IgnoreChillerSize = false,
        .AuxEnergyInKWh = false,
        .DefaultAuxEnergy = 0.0L,
        .HeatSources = NCMSet16({0, 1, 2, 8, 9, 10, 12}),
        .DefaultHeatSource = 0,
        .HeatSourceECAs = {NCMSet16({1, 2}), NCMSet16({0}), NCMSet16({0}), NCMSet16({0}),
                           NCMSet16({0}), NCMSet16({0}), NCMSet16({0}), NCMSet16({0}),
                           NCMSet16({0}), NCMSet16({0}), NCMSet16({1, 4, 7}), NCMSet16({0}),
                           NCMSet16({0}), NCMSet16({0})},
        .DefaultHeatSourceECA = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0},
        .HeatRecoveries = NCMSet8({}),
        .DefaultHeatRecovery = 0,
        .ChillerTypes = NCMSet8({}),
        .DefaultChillerType = 0,
        .ChillerECAs = {NCMSet16({0}), NCMSet16({0}), NCMSet16({0}), NCMSet16({0})},
        .DefaultChillerECA = {0, 0, 0, 0},
        .ChillerPowers = {NCMSet8({0}), NCMSet8({0}), NCMSet8({0}), NCMSet8({0})},
        .DefaultChillerPower = {0, 0, 0, 0},
        .IsRadiant = false,
        .RadiantEfficiency = {0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L},
        .HeatCombinations = {0,  1,  2,  3,  4,  13, 15, 54, 57, 59, 61, -1, -1,
                             -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                             -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
        .CoolCombinations = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                             -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    },
    Named(kWetHeating, 2),
    // 3 "Central heating using air distribution"
    {
        .Name = kHVACTypeNames[3],
        .Guid = kHVACTypeIds[3],
        .HasCooling = false,
        .NoMechVentilation = false,
        .IgnoreChillerSize = false,
        .AuxEnergyInKWh = false,
        .DefaultAuxEnergy = 0.0L,
        .HeatSources = NCMSet16({0, 1, 2, 8, 9, 10, 12}),
        .DefaultHeatSource = 0,
        .HeatSourceECAs = {NCMSet16({1, 2}), NCMSet16({0}), NCMSet16({0}), NCMSet16({0}),
                           NCMSet16({0}), NCMSet16({0}), NCMSet16({0}), NCMSet16({0}),
                           NCMSet16({0}), NCMSet16({0}), NCMSet16({1, 4, 7}), NCMSet16({0}),
                           NCMSet16({0}), NCMSet16({0})},
        .DefaultHeatSourceECA = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0},
        .HeatRecoveries = NCMSet8({0, 1, 2, 3, 4}),
        .DefaultHeatRecovery = 0,
        .ChillerTypes = NCMSet8({}),
        .DefaultChillerType = 0,
        .ChillerECAs = {NCMSet16({0}), NCMSet16({0}), NCMSet16({0}), NCMSet16({0})},
        .DefaultChillerECA = {0, 0, 0, 0},
        .ChillerPowers = {NCMSet8({0}), NCMSet8({0}), NCMSet8({0}), NCMSet8({0})},
        .DefaultChillerPower = {0, 0, 0, 0},
        .IsRadiant = false,
        .RadiantEfficiency = {0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L},
        .HeatCombinations = {0,  1,  2,  3,  4,  14, 16, 55, 56, 58, 61, -1, -1,
                             -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                             -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
        .CoolCombinations = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                             -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    },
    // 4 "Other local room heater"
    {
        .Name = kHVACTypeNames[4],
        .Guid = kHVACTypeIds[4],
        .HasCooling = false,
        .NoMechVentilation = true,
        .IgnoreChillerSize = false,
        .AuxEnergyInKWh = false,
        .DefaultAuxEnergy = 0.0L,
        .HeatSources = NCMSet16({8, 9, 10, 11}),
        .DefaultHeatSource = 11,
        .HeatSourceECAs = {NCMSet16({0}), NCMSet16({0}), NCMSet16({0}), NCMSet16({0}),
                           NCMSet16({0}), NCMSet16({0}), NCMSet16({0}), NCMSet16({0}),
                           NCMSet16({0}), NCMSet16({0}), NCMSet16({0}), NCMSet16({0}),
                           NCMSet16({0}), NCMSet16({0})},
        .DefaultHeatSourceECA = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        .HeatRecoveries = NCMSet8({}),
        .DefaultHeatRecovery = 0,
        .ChillerTypes = NCMSet8({}),
        .DefaultChillerType = 0,
        .ChillerECAs = {NCMSet16({0}), NCMSet16({0}), NCMSet16({0}), NCMSet16({0})},
        .DefaultChillerECA = {0, 0, 0, 0},
        .ChillerPowers = {NCMSet8({0}), NCMSet8({0}), NCMSet8({0}), NCMSet8({0})},
        .DefaultChillerPower = {0, 0, 0, 0},
        .IsRadiant = false,
        .RadiantEfficiency = {0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L},
        .HeatCombinations = {14, 16, 41, 60, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                             -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                             -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
        .CoolCombinations = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                             -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    },
    // 5 "Unflued radiant heater"
    {
        .Name = kHVACTypeNames[5],
        .Guid = kHVACTypeIds[5],
        .HasCooling = false,
        .NoMechVentilation = true,
        .IgnoreChillerSize = false,
        .AuxEnergyInKWh = false,
        .DefaultAuxEnergy = 0.0L,
        .HeatSources = NCMSet16({7, 8}),
        .DefaultHeatSource = 7,
        .HeatSourceECAs = {NCMSet16({0}), NCMSet16({0}), NCMSet16({0}), NCMSet16({0}),
                           NCMSet16({0}), NCMSet16({0}), NCMSet16({0}), NCMSet16({0}),
                           NCMSet16({0}), NCMSet16({0}), NCMSet16({0}), NCMSet16({0}),
                           NCMSet16({0}), NCMSet16({0})},
        .DefaultHeatSourceECA = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        .HeatRecoveries = NCMSet8({}),
        .DefaultHeatRecovery = 0,
        .ChillerTypes = NCMSet8({}),
        .DefaultChillerType = 0,
        .ChillerECAs = {NCMSet16({0}), NCMSet16({0}), NCMSet16({0}), NCMSet16({0})},
        .DefaultChillerECA = {0, 0, 0, 0},
        .ChillerPowers = {NCMSet8({0}), NCMSet8({0}), NCMSet8({0}), NCMSet8({0})},
        .DefaultChillerPower = {0, 0, 0, 0},
        .IsRadiant = true,
        .RadiantEfficiency = {0.4L, 0.4L, 0.6L, 0.6L, 0.6L, 0.6L, 0.6L, 0.6L, 0.6L},
        .HeatCombinations = {12, 14, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                             -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                             -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
        .CoolCombinations = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                             -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    },
    // 6 "Flued radiant heater"
    {
        .Name = kHVACTypeNames[6],
        .Guid = kHVACTypeIds[6],
        .HasCooling = false,
        .NoMechVentilation = true,
        .IgnoreChillerSize = false,
        .AuxEnergyInKWh = false,
        .DefaultAuxEnergy = 0.0L,
        .HeatSources = NCMSet16({5, 6}),
        .DefaultHeatSource = 5,
        .HeatSourceECAs = {NCMSet16({0}), NCMSet16({0}), NCMSet16({0}), NCMSet16({0}),
                           NCMSet16({0}), NCMSet16({1, 4}), NCMSet16({1, 4}), NCMSet16({0}),
                           NCMSet16({0}), NCMSet16({0}), NCMSet16({0}), NCMSet16({0}),
                           NCMSet16({0}), NCMSet16({0})},
        .DefaultHeatSourceECA = {0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0},
        .HeatRecoveries = NCMSet8({}),
        .DefaultHeatRecovery = 0,
        .ChillerTypes = NCMSet8({}),
        .DefaultChillerType = 0,
        .ChillerECAs = {NCMSet16({0}), NCMSet16({0}), NCMSet16({0}), NCMSet16({0})},
        .DefaultChillerECA = {0, 0, 0, 0},
        .ChillerPowers = {NCMSet8({0}), NCMSet8({0}), NCMSet8({0}), NCMSet8({0})},
        .DefaultChillerPower = {0, 0, 0, 0},
        .IsRadiant = true,
        .RadiantEfficiency = {0.4L, 0.4L, 0.6L, 0.6L, 0.6L, 0.6L, 0.6L, 0.6L, 0.6L},
        .HeatCombinations = {8,  9,  10, 11, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                             -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                             -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
        .CoolCombinations = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                             -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    },
    // 7 "Multiburner radiant heaters"
    {
        .Name = kHVACTypeNames[7],
        .Guid = kHVACTypeIds[7],
        .HasCooling = false,
        .NoMechVentilation = true,
        .IgnoreChillerSize = false,
        .AuxEnergyInKWh = false,
        .DefaultAuxEnergy = 0.0L,
        .HeatSources = NCMSet16({6}),
        .DefaultHeatSource = 6,
        .HeatSourceECAs = {NCMSet16({0}), NCMSet16({0}), NCMSet16({0}), NCMSet16({0}),
                           NCMSet16({0}), NCMSet16({0}), NCMSet16({1, 4}), NCMSet16({0}),
                           NCMSet16({0}), NCMSet16({0}), NCMSet16({0}), NCMSet16({0}),
                           NCMSet16({0}), NCMSet16({0})},
        .DefaultHeatSourceECA = {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0},
        .HeatRecoveries = NCMSet8({}),
        .DefaultHeatRecovery = 0,
        .ChillerTypes = NCMSet8({}),
        .DefaultChillerType = 0,
        .ChillerECAs = {NCMSet16({0}), NCMSet16({0}), NCMSet16({0}), NCMSet16({0})},
        .DefaultChillerECA = {0, 0, 0, 0},
        .ChillerPowers = {NCMSet8({0}), NCMSet8({0}), NCMSet8({0}), NCMSet8({0})},
        .DefaultChillerPower = {0, 0, 0, 0},
        .IsRadiant = true,
        .RadiantEfficiency = {0.4L, 0.4L, 0.6L, 0.6L, 0.6L, 0.6L, 0.6L, 0.6L, 0.6L},
        .HeatCombinations = {10, 11, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                             -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                             -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
        .CoolCombinations = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                             -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    },
    // 8 "Flued forced-convection air heaters"
    {
        .Name = kHVACTypeNames[8],
        .Guid = kHVACTypeIds[8],
        .HasCooling = false,
        .NoMechVentilation = true,
        .IgnoreChillerSize = false,
        .AuxEnergyInKWh = true,
        .DefaultAuxEnergy = 0.02L,
        .HeatSources = NCMSet16({3}),
        .DefaultHeatSource = 3,
        .HeatSourceECAs = {NCMSet16({0}), NCMSet16({0}), NCMSet16({0}), NCMSet16({1, 4}),
                           NCMSet16({0}), NCMSet16({0}), NCMSet16({0}), NCMSet16({0}),
                           NCMSet16({0}), NCMSet16({0}), NCMSet16({0}), NCMSet16({0}),
                           NCMSet16({0}), NCMSet16({0})},
        .DefaultHeatSourceECA = {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        .HeatRecoveries = NCMSet8({}),
        .DefaultHeatRecovery = 0,
        .ChillerTypes = NCMSet8({}),
        .DefaultChillerType = 0,
        .ChillerECAs = {NCMSet16({0}), NCMSet16({0}), NCMSet16({0}), NCMSet16({0})},
        .DefaultChillerECA = {0, 0, 0, 0},
        .ChillerPowers = {NCMSet8({0}), NCMSet8({0}), NCMSet8({0}), NCMSet8({0})},
        .DefaultChillerPower = {0, 0, 0, 0},
        .IsRadiant = false,
        .RadiantEfficiency = {0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L},
        .HeatCombinations = {5,  6,  -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                             -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                             -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
        .CoolCombinations = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                             -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    },
    // 9 "Unflued forced-convection air heaters"
    {
        .Name = kHVACTypeNames[9],
        .Guid = kHVACTypeIds[9],
        .HasCooling = false,
        .NoMechVentilation = true,
        .IgnoreChillerSize = false,
        .AuxEnergyInKWh = true,
        .DefaultAuxEnergy = 0.02L,
        .HeatSources = NCMSet16({4, 8}),
        .DefaultHeatSource = 4,
        .HeatSourceECAs = {NCMSet16({0}), NCMSet16({0}), NCMSet16({0}), NCMSet16({0}),
                           NCMSet16({0}), NCMSet16({0}), NCMSet16({0}), NCMSet16({0}),
                           NCMSet16({0}), NCMSet16({0}), NCMSet16({0}), NCMSet16({0}),
                           NCMSet16({0}), NCMSet16({0})},
        .DefaultHeatSourceECA = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        .HeatRecoveries = NCMSet8({}),
        .DefaultHeatRecovery = 0,
        .ChillerTypes = NCMSet8({}),
        .DefaultChillerType = 0,
        .ChillerECAs = {NCMSet16({0}), NCMSet16({0}), NCMSet16({0}), NCMSet16({0})},
        .DefaultChillerECA = {0, 0, 0, 0},
        .ChillerPowers = {NCMSet8({0}), NCMSet8({0}), NCMSet8({0}), NCMSet8({0})},
        .DefaultChillerPower = {0, 0, 0, 0},
        .IsRadiant = false,
        .RadiantEfficiency = {0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L},
        .HeatCombinations = {7,  14, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                             -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                             -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
        .CoolCombinations = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                             -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    },
    Named(kAirConditioning, 10),
    Named(kAirConditioning, 11),
    Named(kAirConditioning, 12),
    Named(kAirConditioning, 13),
    Named(kAirConditioning, 14),
    Named(kAirConditioning, 15),
    Named(kAirConditioning, 16),
    Named(kAirConditioning, 17),
    Named(kAirConditioning, 18),
    Named(kAirConditioning, 19),
    Named(kAirConditioning, 20),
    Named(kAirConditioning, 21),
    Named(kAirConditioning, 22),
    // 23 "Split or multi-split system with natural ventilation"
    {
        .Name = kHVACTypeNames[23],
        .Guid = kHVACTypeIds[23],
        .HasCooling = true,
        .NoMechVentilation = true,
        .IgnoreChillerSize = true,
        .AuxEnergyInKWh = false,
        .DefaultAuxEnergy = 0.0L,
        .HeatSources = NCMSet16({8, 9}),
        .DefaultHeatSource = 8,
        .HeatSourceECAs = {NCMSet16({0}), NCMSet16({0}), NCMSet16({0}), NCMSet16({0}),
                           NCMSet16({0}), NCMSet16({0}), NCMSet16({0}), NCMSet16({0}),
                           NCMSet16({0}), NCMSet16({1, 5, 6, 8}), NCMSet16({0}), NCMSet16({0}),
                           NCMSet16({0}), NCMSet16({0})},
        .DefaultHeatSourceECA = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0},
        .HeatRecoveries = NCMSet8({}),
        .DefaultHeatRecovery = 0,
        .ChillerTypes = NCMSet8({0}),
        .DefaultChillerType = 0,
        .ChillerECAs = {NCMSet16({1, 4, 5, 7}), NCMSet16({0}), NCMSet16({0}), NCMSet16({0})},
        .DefaultChillerECA = {1, 0, 0, 0},
        .ChillerPowers = {NCMSet8({0}), NCMSet8({0}), NCMSet8({0}), NCMSet8({0})},
        .DefaultChillerPower = {0, 0, 0, 0},
        .IsRadiant = false,
        .RadiantEfficiency = {0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L},
        .HeatCombinations = {14, 17, 38, 39, 40, -1, -1, -1, -1, -1, -1, -1, -1,
                             -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                             -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
        .CoolCombinations = {0,  1,  2,  3,  -1, -1, -1, -1, -1, -1, -1, -1,
                             -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    },
    // 24 "Single room cooling system"
    {
        .Name = kHVACTypeNames[24],
        .Guid = kHVACTypeIds[24],
        .HasCooling = true,
        .NoMechVentilation = true,
        .IgnoreChillerSize = true,
        .AuxEnergyInKWh = false,
        .DefaultAuxEnergy = 0.0L,
        .HeatSources = NCMSet16({0, 5, 6, 7, 8, 9, 13}),
        .DefaultHeatSource = 0,
        .HeatSourceECAs = {NCMSet16({1}), NCMSet16({0}), NCMSet16({0}), NCMSet16({0}),
                           NCMSet16({0}), NCMSet16({1, 4}), NCMSet16({1, 4}), NCMSet16({0}),
                           NCMSet16({0}), NCMSet16({1, 5, 6, 8}), NCMSet16({0}), NCMSet16({0}),
                           NCMSet16({0}), NCMSet16({0})},
        .DefaultHeatSourceECA = {1, 0, 0, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 0},
        .HeatRecoveries = NCMSet8({}),
        .DefaultHeatRecovery = 0,
        .ChillerTypes = NCMSet8({0}),
        .DefaultChillerType = 0,
        .ChillerECAs = {NCMSet16({1, 4, 5, 7}), NCMSet16({0}), NCMSet16({0}), NCMSet16({0})},
        .DefaultChillerECA = {1, 0, 0, 0},
        .ChillerPowers = {NCMSet8({0}), NCMSet8({0}), NCMSet8({0}), NCMSet8({0})},
        .DefaultChillerPower = {0, 0, 0, 0},
        .IsRadiant = false,
        .RadiantEfficiency = {0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L},
        .HeatCombinations = {0,  1,  8,  9,  10, 11, 12, 14, 17, 38, 39, 40, 62,
                             -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                             -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
        .CoolCombinations = {0,  1,  2,  3,  -1, -1, -1, -1, -1, -1, -1, -1,
                             -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    },
}};

// Gives all HVAC types the same figure. The control tables at the end use it, since their factors
// vary with the control position and not with the type.
constexpr SBEMHVACTypeFigures Filled(long double value) {
    // Value-initialising first means no element is ever indeterminate, even before fill runs.
    SBEMHVACTypeFigures figures{};
    // std::array::fill is constexpr from C++20 on, the same standard that brought the designated
    // initialisers used in the records above, so this can be evaluated during compilation.
    figures.fill(value);
    return figures;
}

// Every default lies in its set, and the generator lists name existing entries up to their end
// mark and nothing after it.
constexpr bool TypesAreConsistent() {
    // Stops at the first record that breaks a rule. It looks only at these records: whether a
    // listed combination row leads with a source from HeatSources is not compared, so the sets and
    // the row lists have to be kept in step by hand.
    for (const TSBEMHVACGenTypes &t : kHVACGenTypes) {
        // There is no exemption for an empty set here, unlike heat recovery and chillers below, so
        // a type must offer at least one heat source. Type 4 shows why the default is stored at
        // all: its set is {8, 9, 10, 11} and its default is 11, not the first member.
        if (!InNCMSet(t.HeatSources, t.DefaultHeatSource))
            return false;
        // Tests all 14 source positions, including sources the type does not offer. That is why
        // unused positions hold the set {0} with default 0 instead of an empty set, which could
        // not contain its default. Type 8 offers source 3 only: position 3 holds {1, 4} with
        // default 1, and the other 13 pass as {0} with 0.
        for (int h = 0; h < 14; ++h)
            if (!InNCMSet(t.HeatSourceECAs[h], t.DefaultHeatSourceECA[h]))
                return false;
        // An empty set compares equal to 0 and means the type has no heat recovery choice; its
        // default of 0 is then only a filler and is not tested. Type 0 passes this way, while type
        // 3 has the set {0, 1, 2, 3, 4}, in which 0 is a real choice.
        if (t.HeatRecoveries != 0 && !InNCMSet(t.HeatRecoveries, t.DefaultHeatRecovery))
            return false;
        // Empty for types 0 to 9, which have no cooling. Types 23 and 24 hold {0}, which is not
        // the same as empty: there 0 names a real chiller type and the default is tested.
        if (t.ChillerTypes != 0 && !InNCMSet(t.ChillerTypes, t.DefaultChillerType))
            return false;
        // As with the heat sources, all four chiller positions are tested whether or not the type
        // offers them, so unused ones need {0} with 0. For type 10, position 0 is such a filler,
        // and position 1 has ECAs {1, 2} with default 1 and powers {1, 2, 3, 4} with default 2.
        for (int c = 0; c < 4; ++c)
            if (!InNCMSet(t.ChillerECAs[c], t.DefaultChillerECA[c]) ||
                !InNCMSet(t.ChillerPowers[c], t.DefaultChillerPower[c]))
                return false;
        // Remembers that a -1 has been seen, so that a row number after the end mark is caught; a
        // reader that stops at the first -1 would otherwise miss that row.
        bool ended = false;
        // The list has 39 slots and needs no end mark when it is full: kAirConditioning uses all
        // 39. A reader therefore has to stop at -1 or at the end of the array, whichever comes
        // first.
        for (int g : t.HeatCombinations) {
            // Any number of -1 entries may follow one another, but a row number after one fails.
            // The bound of 63 is the row count of HVACHeatGenCombination, written as a literal, so
            // it has to grow with that table. A list of 7, 14, -1, ... passes; 7, -1, 14 fails.
            if (g == -1)
                ended = true;
            else if (ended || g < 0 || g >= 63)
                return false;
        }
        // The reset is needed because most heat lists end in -1. Without it type 23, whose heat
        // list stops after five rows, would fail on the first entry of its cooling list.
        ended = false;
        // Same rule over 24 slots. Types 10 to 22 fill them all with rows 4 to 27, and types 23
        // and 24 name rows 0 to 3 and then pad with -1.
        for (int g : t.CoolCombinations) {
            // Here the bound is 28, the row count of HVACCoolGenCombination, and it has to follow
            // that table in the same way.
            if (g == -1)
                ended = true;
            else if (ended || g < 0 || g >= 28)
                return false;
        }
        // Looking at the first slot is enough: the loop above has already shown that only -1 can
        // follow a -1, so the whole list is empty. It has to come after that loop to rely on this.
        // The reverse is not required, so a type with cooling and an empty list would pass.
        if (!t.HasCooling && t.CoolCombinations[0] != -1)
            return false;
    }
    return true;
}
// Evaluated by the compiler, so a bad record stops the build and costs nothing at run time. The
// failure does not say which type or rule was broken. This is also why the records are constexpr
// here, ahead of the arrays that are exported below.
static_assert(TypesAreConsistent());

} // namespace

// A copy of the checked constants under the shared name; the views still point at the same
// literals. A plain const object at namespace scope has internal linkage unless it has been
// declared extern, so the declaration and this definition have to agree in name, type and size.
const std::array<std::string_view, 25> SBEMHVACTypeNames = kHVACTypeNames;
const std::array<std::string_view, 25> SBEMHVACTypeIds = kHVACTypeIds;
// Copied after the static_assert, so the records handed out are the ones that passed it. Edits
// belong in kHVACGenTypes.
const std::array<TSBEMHVACGenTypes, 25> SBEMHVACGenTypes = kHVACGenTypes;

// Fields are heat source, its ECA, a further selector that is non-zero only in rows 0 and 1,
// chiller type, chiller power and the resulting figure. The first five do not identify a row: 13
// and 14 both read {8, 0, 0, 0, 0} but give 0.65 and 1.0. A lookup must therefore search only the
// rows in the type's HeatCombinations; types 0 to 2 list row 13 and type 3 lists row 14. Rows 18
// to 29 follow 18 + (chiller - 1) * 4 + (power - 1), so chiller 2 with power 4 is row 25.
const std::array<SBEMHeatGenCombination, 63> HVACHeatGenCombination = {{
    {0, 1, 1, 0, 0, 0.65L},  // 0
    {0, 1, 2, 0, 0, 0.81L},  // 1
    {0, 2, 0, 0, 0, 0.89L},  // 2
    {1, 0, 0, 0, 0, 0.65L},  // 3
    {2, 0, 0, 0, 0, 0.65L},  // 4
    {3, 1, 0, 0, 0, 0.75L},  // 5
    {3, 4, 0, 0, 0, 0.9L},   // 6
    {4, 0, 0, 0, 0, 0.8L},   // 7
    {5, 1, 0, 0, 0, 0.75L},  // 8
    {5, 4, 0, 0, 0, 0.88L},  // 9
    {6, 1, 0, 0, 0, 0.75L},  // 10
    {6, 4, 0, 0, 0, 0.88L},  // 11
    {7, 0, 0, 0, 0, 0.8L},   // 12
    {8, 0, 0, 0, 0, 0.65L},  // 13
    {8, 0, 0, 0, 0, 1.0L},   // 14
    {9, 0, 0, 0, 0, 0.65L},  // 15
    {9, 0, 0, 0, 0, 2.2L},   // 16
    {9, 1, 0, 0, 0, 2.2L},   // 17
    {9, 1, 0, 1, 1, 2.2L},   // 18
    {9, 1, 0, 1, 2, 2.2L},   // 19
    {9, 1, 0, 1, 3, 2.2L},   // 20
    {9, 1, 0, 1, 4, 2.2L},   // 21
    {9, 1, 0, 2, 1, 2.2L},   // 22
    {9, 1, 0, 2, 2, 2.2L},   // 23
    {9, 1, 0, 2, 3, 2.2L},   // 24
    {9, 1, 0, 2, 4, 2.2L},   // 25
    {9, 1, 0, 3, 1, 2.2L},   // 26
    {9, 1, 0, 3, 2, 2.2L},   // 27
    {9, 1, 0, 3, 3, 2.2L},   // 28
    {9, 1, 0, 3, 4, 2.2L},   // 29
    {9, 4, 0, 1, 1, 2.68L},  // 30
    {9, 4, 0, 1, 2, 2.68L},  // 31
    {9, 4, 0, 1, 3, 2.68L},  // 32
    {9, 4, 0, 1, 4, 2.68L},  // 33
    {9, 4, 0, 2, 1, 3.4L},   // 34
    {9, 4, 0, 2, 2, 3.4L},   // 35
    {9, 4, 0, 2, 3, 3.4L},   // 36
    {9, 4, 0, 2, 4, 3.4L},   // 37
    {9, 5, 0, 0, 0, 2.6L},   // 38
    {9, 6, 0, 0, 0, 2.8L},   // 39
    {9, 8, 0, 0, 0, 3.0L},   // 40
    {10, 0, 0, 0, 0, 2.2L},  // 41
    {10, 0, 0, 1, 1, 2.8L},  // 42
    {10, 0, 0, 1, 2, 2.8L},  // 43
    {10, 0, 0, 1, 3, 2.8L},  // 44
    {10, 0, 0, 1, 4, 2.8L},  // 45
    {10, 0, 0, 2, 1, 2.8L},  // 46
    {10, 0, 0, 2, 2, 2.8L},  // 47
    {10, 0, 0, 2, 3, 2.8L},  // 48
    {10, 0, 0, 2, 4, 2.8L},  // 49
    {10, 0, 0, 3, 1, 2.8L},  // 50
    {10, 0, 0, 3, 2, 2.8L},  // 51
    {10, 0, 0, 3, 3, 2.8L},  // 52
    {10, 0, 0, 3, 4, 2.8L},  // 53
    {10, 1, 0, 0, 0, 0.65L}, // 54
    {10, 1, 0, 0, 0, 2.8L},  // 55
    {10, 4, 0, 0, 0, 3.2L},  // 56
    {10, 4, 0, 0, 0, 3.5L},  // 57
    {10, 7, 0, 0, 0, 3.4L},  // 58
    {10, 7, 0, 0, 0, 3.7L},  // 59
    {11, 0, 0, 0, 0, 0.7L},  // 60
    {12, 0, 0, 0, 0, 0.65L}, // 61
    {13, 0, 0, 0, 0, 0.8L},  // 62
}};

// Fields are chiller type, power, ECA and two figures; note that power comes before ECA here. Rows
// 0 to 3 belong to chiller type 0, which has no power choice. The rest follow 4 + (chiller - 1) *
// 8 + (power - 1) * 2 + (ECA - 1): chiller 3, power 1, ECA 2 gives 4 + 16 + 0 + 1 = 21, with 3.32.
// The last figure is 1.15 for chiller type 2 and 1.0 for the others.
const std::array<SBEMCoolGenCombination, 28> HVACCoolGenCombination = {{
    {0, 0, 1, 2.0L, 1.0L},  // 0
    {0, 0, 4, 2.8L, 1.0L},  // 1
    {0, 0, 5, 3.2L, 1.0L},  // 2
    {0, 0, 7, 3.4L, 1.0L},  // 3
    {1, 1, 1, 2.0L, 1.0L},  // 4
    {1, 1, 2, 2.5L, 1.0L},  // 5
    {1, 2, 1, 2.0L, 1.0L},  // 6
    {1, 2, 2, 2.5L, 1.0L},  // 7
    {1, 3, 1, 2.0L, 1.0L},  // 8
    {1, 3, 2, 2.6L, 1.0L},  // 9
    {1, 4, 1, 2.0L, 1.0L},  // 10
    {1, 4, 2, 2.72L, 1.0L}, // 11
    {2, 1, 1, 2.0L, 1.15L}, // 12
    {2, 1, 2, 3.3L, 1.15L}, // 13
    {2, 2, 1, 2.0L, 1.15L}, // 14
    {2, 2, 2, 3.3L, 1.15L}, // 15
    {2, 3, 1, 2.0L, 1.15L}, // 16
    {2, 3, 2, 3.3L, 1.15L}, // 17
    {2, 4, 1, 2.0L, 1.15L}, // 18
    {2, 4, 2, 3.3L, 1.15L}, // 19
    {3, 1, 1, 2.0L, 1.0L},  // 20
    {3, 1, 2, 3.32L, 1.0L}, // 21
    {3, 2, 1, 2.0L, 1.0L},  // 22
    {3, 2, 2, 3.32L, 1.0L}, // 23
    {3, 3, 1, 2.0L, 1.0L},  // 24
    {3, 3, 2, 3.32L, 1.0L}, // 25
    {3, 4, 1, 2.0L, 1.0L},  // 26
    {3, 4, 2, 3.32L, 1.0L}, // 27
}};

// Position is the heat source number used in HeatSources and as the first field of
// HVACHeatGenCombination. The second value is the default fuel and has to lie in the set; the
// compile-time check does not cover this table. It is 0 except for source 8, whose set holds only
// fuel 6, so a blanket default of 0 would be wrong there.
const std::array<SBEMFuelRule, 14> HeatSourceFuels = {{
    {NCMSet16({0, 1, 2, 3, 4, 5, 8, 9, 10, 11}), 0}, // 0 "LTHW boiler"
    {NCMSet16({0, 1, 2, 3, 4, 5, 8, 9, 10, 11}), 0}, // 1 "MTHW boiler"
    {NCMSet16({0, 1, 2, 3, 4, 5, 8, 9, 10, 11}), 0}, // 2 "HTHW boiler"
    {NCMSet16({0, 1, 2, 3, 6, 8}), 0},               // 3 "Air heater"
    {NCMSet16({0}), 0},                              // 4 "Unflued gas warm air heater"
    {NCMSet16({0, 1, 2, 3}), 0},                     // 5 "Unitary radiant heater"
    {NCMSet16({0, 1, 2, 3}), 0},                     // 6 "Radiant heater"
    {NCMSet16({0, 6}), 0},                           // 7 "Unflued radiant heater"
    {NCMSet16({6}), 6},                              // 8 "Direct or storage electric heater"
    {NCMSet16({0, 1, 2, 3, 6}), 0},                  // 9 "Heat pump: air source"
    {NCMSet16({0, 1, 2, 3, 6}), 0},                  // 10 "Heat pump: ground or water source"
    {NCMSet16({0, 1, 2, 3, 4, 5, 6, 9, 10, 11}), 0}, // 11 "Room heater"
    {NCMSet16({0, 1, 2, 3, 4, 5, 8, 9, 10, 11}), 0}, // 12 "District heating"
    {NCMSet16({0, 1, 2}), 0},                        // 13 "Direct gas firing"
}};

// Ten figures to a row, then five: type 17 is the eighth of the second row, 1.02. Dropping a value
// still compiles, moves the later figures down by one type and leaves the last one 0, so count the
// entries after an edit. That holds for the figure tables below as well.
const SBEMHVACTypeFigures HVACRefHeatSSEFF = {
    // types 0-9
    0.58L, 0.58L, 0.58L, 0.7L, 0.6L, 0.7L, 0.6L, 0.65L, 0.65L, 0.75L,
    // types 10-19
    0.48L, 0.45L, 0.54L, 0.6L, 0.63L, 0.65L, 0.65L, 1.02L, 0.43L, 0.43L,
    // types 20-24
    0.56L, 0.56L, 0.65L, 2.05L, 2.05L};
// Not derived from a type's default heat source: type 4 defaults to source 11, whose row 60 gives
// 0.7, while this table has 0.75. Nor is it an upper limit for HVACRefHeatSSEFF, since type 17 has
// 1.02 there and 0.65 here.
const SBEMHVACTypeFigures HVACRefHeatGenSEFF = {
    // types 0-9
    0.65L, 0.65L, 0.65L, 0.65L, 0.75L, 0.75L, 0.75L, 0.75L, 0.75L, 0.75L,
    // types 10-19
    0.65L, 0.65L, 0.65L, 0.65L, 0.65L, 0.65L, 0.65L, 0.65L, 0.65L, 0.65L,
    // types 20-24
    0.65L, 0.65L, 0.65L, 2.2L, 2.2L};
// Zero for types 0 to 9, the ones without cooling, so code that divides by this figure has to test
// HasCooling first.
const SBEMHVACTypeFigures HVACRefCoolSSEER = {
    // types 0-9
    0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L,
    // types 10-19
    1.12L, 0.99L, 1.43L, 1.17L, 1.2L, 0.73L, 0.84L, 0.83L, 0.48L, 0.48L,
    // types 20-24
    1.68L, 1.53L, 1.09L, 1.42L, 1.42L};
// Holds 2.0 even for types 0 to 9, so a non-zero value here does not mean that the type cools;
// HasCooling tells that. The same 2.0 appears in the combination rows with ECA 1.
const SBEMHVACTypeFigures HVACRefCoolGenSEER = {
    // types 0-9
    2.0L, 2.0L, 2.0L, 2.0L, 2.0L, 2.0L, 2.0L, 2.0L, 2.0L, 2.0L,
    // types 10-19
    2.0L, 2.0L, 2.0L, 2.0L, 2.0L, 2.0L, 2.0L, 2.0L, 2.0L, 2.0L,
    // types 20-24
    2.0L, 2.0L, 2.0L, 2.0L, 2.0L};
const SBEMHVACTypeFigures HVACAuxEnergy = {
    // types 0-9
    3.26L, 3.26L, 3.26L, 91.14L, 8.1L, 0.0L, 0.33L, 0.33L, 8.1L, 8.1L,
    // types 10-19
    35.91L, 35.91L, 20.35L, 43.88L, 43.23L, 119.7L, 119.7L, 119.7L, 119.7L, 119.7L,
    // types 20-24
    15.97L, 16.97L, 45.45L, 0.0L, 0.0L};
// Non-zero only for types 10 to 22, which have both cooling and mechanical ventilation. Type 3 is
// ventilated but not cooled, so it has 0.0 here and 3.0 in the heating and auxiliary tables.
const SBEMHVACTypeFigures HVACCoolSFP = {
    // types 0-9
    0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L,
    // types 10-19
    3.0L, 3.0L, 3.0L, 2.9L, 4.0L, 3.0L, 3.0L, 3.0L, 3.0L, 3.0L,
    // types 20-24
    3.0L, 3.0L, 3.0L, 0.0L, 0.0L};
// Non-zero exactly where NoMechVentilation is false, that is for type 3 and types 10 to 22. If a
// type's ventilation flag changes, its entries in the SFP and leakage tables have to be looked at
// too.
const SBEMHVACTypeFigures HVACHeatSFP = {
    // types 0-9
    0.0L, 0.0L, 0.0L, 3.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L,
    // types 10-19
    3.0L, 3.0L, 3.0L, 2.9L, 4.0L, 3.0L, 3.0L, 3.0L, 3.0L, 3.0L,
    // types 20-24
    3.0L, 3.0L, 3.0L, 0.0L, 0.0L};
// Equal to HVACHeatSFP in all positions at present, yet a table of its own, so a change to one
// does not carry over to the other.
const SBEMHVACTypeFigures HVACAuxSFP = {
    // types 0-9
    0.0L, 0.0L, 0.0L, 3.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L,
    // types 10-19
    3.0L, 3.0L, 3.0L, 2.9L, 4.0L, 3.0L, 3.0L, 3.0L, 3.0L, 3.0L,
    // types 20-24
    3.0L, 3.0L, 3.0L, 0.0L, 0.0L};
// Follows the pattern of HVACCoolSFP: 0.2 for types 10 to 22 and zero elsewhere, type 3 included.
const SBEMHVACTypeFigures HVACCoolLeakage = {
    // types 0-9
    0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L,
    // types 10-19
    0.2L, 0.2L, 0.2L, 0.2L, 0.2L, 0.2L, 0.2L, 0.2L, 0.2L, 0.2L,
    // types 20-24
    0.2L, 0.2L, 0.2L, 0.0L, 0.0L};
// Follows the pattern of HVACHeatSFP, so type 3 joins types 10 to 22 with 0.2.
const SBEMHVACTypeFigures HVACHeatLeakage = {
    // types 0-9
    0.0L, 0.0L, 0.0L, 0.2L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L,
    // types 10-19
    0.2L, 0.2L, 0.2L, 0.2L, 0.2L, 0.2L, 0.2L, 0.2L, 0.2L, 0.2L,
    // types 20-24
    0.2L, 0.2L, 0.2L, 0.0L, 0.0L};
// Same entries as HVACHeatLeakage. The coefficient pairs below are fitted around the 0.2 in these
// leakage tables, so changing it shifts the results of the leakage lines.
const SBEMHVACTypeFigures HVACAuxLeakage = {
    // types 0-9
    0.0L, 0.0L, 0.0L, 0.2L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L,
    // types 10-19
    0.2L, 0.2L, 0.2L, 0.2L, 0.2L, 0.2L, 0.2L, 0.2L, 0.2L, 0.2L,
    // types 20-24
    0.2L, 0.2L, 0.2L, 0.0L, 0.0L};
// Taken as the slope of a straight line with HVACHeatSFPCoef0 as its constant, and fed with
// HVACHeatSFP, the result is 1 up to rounding. Type 10 gives 0.043 * 3.0 + 0.872 = 1.001 and type
// 14 gives 0.043 * 4.0 + 0.829 = 1.001. Slope, constant and SFP therefore belong together and
// should not be changed singly.
const SBEMHVACTypeFigures HVACHeatSFPCoef1 = {
    // types 0-9
    0.0L, 0.0L, 0.0L, 0.107L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L,
    // types 10-19
    0.043L, 0.043L, 0.043L, 0.057L, 0.043L, 0.101L, 0.101L, 0.118L, 0.117L, 0.086L,
    // types 20-24
    0.021L, 0.021L, 0.058L, 0.0L, 0.0L};
// Where the slope is 0 the constant is 1, so types without mechanical ventilation get a neutral
// factor of 1 and not 0, which would wipe out whatever it multiplies.
const SBEMHVACTypeFigures HVACHeatSFPCoef0 = {
    // types 0-9
    1.0L, 1.0L, 1.0L, 0.678L, 1.0L, 1.0L, 1.0L, 1.0L, 1.0L, 1.0L,
    // types 10-19
    0.872L, 0.872L, 0.872L, 0.835L, 0.829L, 0.697L, 0.697L, 0.645L, 0.648L, 0.743L,
    // types 20-24
    0.938L, 0.938L, 0.826L, 1.0L, 1.0L};
// Pairs with HVACHeatLeakCoef0 and comes out at about 1 for the tabled leakage: type 15 gives
// 1.315 * 0.2 + 0.737 = 1.0. Type 12 has slope 0 although its leakage is 0.2, so its factor stays
// 1 for any leakage.
const SBEMHVACTypeFigures HVACHeatLeakCoef1 = {
    // types 0-9
    0.0L, 0.0L, 0.0L, 0.816L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L,
    // types 10-19
    0.954L, 0.954L, 0.0L, 0.147L, 0.305L, 1.315L, 1.315L, 0.853L, 0.833L, 1.167L,
    // types 20-24
    0.113L, 0.113L, 0.429L, 0.0L, 0.0L};
// Type 12 has 1.0 here to match its zero slope, unlike the ventilated types around it; the two
// entries have to change together.
const SBEMHVACTypeFigures HVACHeatLeakCoef0 = {
    // types 0-9
    1.0L, 1.0L, 1.0L, 0.837L, 1.0L, 1.0L, 1.0L, 1.0L, 1.0L, 1.0L,
    // types 10-19
    0.809L, 0.809L, 1.0L, 0.971L, 0.939L, 0.737L, 0.737L, 0.829L, 0.833L, 0.767L,
    // types 20-24
    0.977L, 0.977L, 0.914L, 1.0L, 1.0L};
// The slopes are negative, unlike those for heating, so this line falls as the SFP rises. Type 15
// gives -0.225 * 3.0 + 1.675 = 1.0, and at an SFP of 2.0 it would give 1.225.
const SBEMHVACTypeFigures HVACCoolSFPCoef1 = {
    // types 0-9
    0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L,
    // types 10-19
    -0.061L, -0.061L, -0.061L, -0.078L, -0.056L, -0.225L, -0.225L, -0.308L, -0.101L, -0.101L,
    // types 20-24
    -0.023L, -0.021L, -0.07L, 0.0L, 0.0L};
// The constants lie above 1 for types 10 to 22 because the negative slope brings the line back to
// about 1 at the SFP in HVACCoolSFP: type 17 gives 1.924 - 0.308 * 3.0 = 1.0. Type 3 has the
// neutral 1.0, as it does not cool.
const SBEMHVACTypeFigures HVACCoolSFPCoef0 = {
    // types 0-9
    1.0L, 1.0L, 1.0L, 1.0L, 1.0L, 1.0L, 1.0L, 1.0L, 1.0L, 1.0L,
    // types 10-19
    1.182L, 1.182L, 1.182L, 1.226L, 1.224L, 1.675L, 1.675L, 1.924L, 1.304L, 1.304L,
    // types 20-24
    1.068L, 1.064L, 1.209L, 1.0L, 1.0L};
// Positive again, in contrast to the cooling SFP slopes. Type 17 gives 0.8 * 0.2 + 0.84 = 1.0 with
// the leakage from HVACCoolLeakage.
const SBEMHVACTypeFigures HVACCoolLeakCoef1 = {
    // types 0-9
    0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L,
    // types 10-19
    0.736L, 0.736L, 0.0L, 0.098L, 0.22L, 0.621L, 0.621L, 0.8L, 0.859L, 0.7L,
    // types 20-24
    0.095L, 0.1L, 0.303L, 0.0L, 0.0L};
// Types 18 and 19 share their cooling SFP pair but not their leakage pair: 0.859 * 0.2 + 0.828 =
// 0.9998 against 0.7 * 0.2 + 0.86 = 1.0. One type's numbers cannot stand in for the other's.
const SBEMHVACTypeFigures HVACCoolLeakCoef0 = {
    // types 0-9
    1.0L, 1.0L, 1.0L, 1.0L, 1.0L, 1.0L, 1.0L, 1.0L, 1.0L, 1.0L,
    // types 10-19
    0.853L, 0.853L, 1.0L, 0.98L, 0.956L, 0.876L, 0.876L, 0.84L, 0.828L, 0.86L,
    // types 20-24
    0.981L, 0.98L, 0.939L, 1.0L, 1.0L};
// Type 14 gives 0.231 * 4.0 + 0.077 = 1.001 with its constant from HVACAuxSFPCoef0 and its SFP
// from HVACAuxSFP; its SFP of 4.0 goes with a smaller slope than the 0.318 of type 13, whose SFP
// is 2.9.
const SBEMHVACTypeFigures HVACAuxSFPCoef1 = {
    // types 0-9
    0.0L, 0.0L, 0.0L, 0.321L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L,
    // types 10-19
    0.333L, 0.333L, 0.333L, 0.318L, 0.231L, 0.333L, 0.333L, 0.333L, 0.333L, 0.333L,
    // types 20-24
    0.25L, 0.235L, 0.307L, 0.0L, 0.0L};
// A constant of 0.0 for types 15 to 19 is a real value and not a gap: their line passes through
// zero, so half the SFP gives half the factor, 0.333 * 1.5 = 0.4995 against 0.999 at 3.0.
const SBEMHVACTypeFigures HVACAuxSFPCoef0 = {
    // types 0-9
    1.0L, 1.0L, 1.0L, 0.036L, 1.0L, 1.0L, 1.0L, 1.0L, 1.0L, 1.0L,
    // types 10-19
    0.333L, 0.333L, 0.333L, 0.077L, 0.077L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L,
    // types 20-24
    0.25L, 0.295L, 0.078L, 1.0L, 1.0L};
// Type 20 gives 0.625 * 0.2 + 0.875 = 1.0 with HVACAuxLeakage. Type 12 again has slope 0 and does
// not react to leakage.
const SBEMHVACTypeFigures HVACAuxLeakCoef1 = {
    // types 0-9
    0.0L, 0.0L, 0.0L, 0.804L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L, 0.0L,
    // types 10-19
    0.836L, 0.836L, 0.0L, 0.77L, 0.774L, 0.77L, 0.77L, 0.833L, 0.833L, 0.832L,
    // types 20-24
    0.625L, 0.588L, 0.763L, 0.0L, 0.0L};
// Types 0 to 2, 4 to 9, 23 and 24 combine this 1.0 with a zero slope, which keeps their factor at
// 1.
const SBEMHVACTypeFigures HVACAuxLeakCoef0 = {
    // types 0-9
    1.0L, 1.0L, 1.0L, 0.839L, 1.0L, 1.0L, 1.0L, 1.0L, 1.0L, 1.0L,
    // types 10-19
    0.833L, 0.833L, 1.0L, 0.846L, 0.845L, 0.846L, 0.846L, 0.833L, 0.833L, 0.834L,
    // types 20-24
    0.875L, 0.882L, 0.847L, 1.0L, 1.0L};

// The two figures differ by 0.05 where the leading flag is true and are equal where it is false.
// The set holds the permitted fuels and the last value is the default among them. Entry 4 has an
// empty set, so its 0 is only a filler and does not name fuel 0; test the set before using the
// default.
const std::array<SBEMDHWGeneratorRule, 6> SBEMDHWGeneratorTypes = {{
    {true, 0.65L, 0.7L, NCMSet16({0, 1, 2, 3, 4, 5, 8}), 0}, // 0 "Dedicated DHW boiler"
    {true, 0.7L, 0.75L, NCMSet16({0, 1, 2, 3, 5, 6, 7}), 0}, // 1 "Stand-alone water heater"
    {true, 0.65L, 0.7L, NCMSet16({0, 1, 2, 3, 6, 7}), 0},    // 2 "Instantaneous DHW only"
    {true, 0.65L, 0.7L, NCMSet16({0, 1, 2, 3}), 0},          // 3 "Instantaneous combi"
    {false, 1.0L, 1.0L, NCMSet16({}), 0},                    // 4 "Direct (or off-peak) electricity"
    {false, 1.5L, 1.5L, NCMSet16({0, 1, 2, 3, 6, 7}), 0},    // 5 "Heat pump"
}};

// The first index is the control position, 0 to 2, and the second the HVAC type. Only position 1
// differs from 1.0, with 0.95 for all types, so the factor does not grow or shrink steadily with
// the index.
const std::array<SBEMHVACTypeFigures, 3> HVACCoolControl = {
    {Filled(1.0L), Filled(0.95L), Filled(1.0L)}};
// Same numbers as the cooling table but indexed separately, so an adjustment for heating has to be
// made here. Replacing one Filled call by a written-out list would let the factor vary by type.
const std::array<SBEMHVACTypeFigures, 3> HVACHeatControl = {
    {Filled(1.0L), Filled(0.95L), Filled(1.0L)}};
// Auxiliary energy has its own copy too; position 1 gives 0.95 even for types whose HVACAuxEnergy
// is 0, where the product stays 0.
const std::array<SBEMHVACTypeFigures, 3> HVACAuxControl = {
    {Filled(1.0L), Filled(0.95L), Filled(1.0L)}};

} // namespace calv
