#pragma once
// What the zone editors show for a zone under its standard, as plain data: the forms apply it,
// the tests read it without widgets.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace calv::ui {

// What the usage, typology and heating pages of a heated zone show.
struct TZoneUsageView {
    // The standard fixes the use values (proof, Minergie): labels with the standard's values
    // stand in place of the inputs.
    bool UserValues = true;
    // The UK pages in place of the usage, typology and heating pages.
    bool SBEMPages = false;
    // The Italian building class and hot-water inputs in place of the building category.
    bool ItalianClass = false;
    // Intermittent heating (EN 13790 and Italian) in place of the heating control.
    bool IntermittentGroup = false;

    // Fresh-air rates: shown, enabled.
    bool DayRateShown = true;
    bool DayRateEnabled = true;
    bool NightRateShown = true;
    bool NightRateEnabled = true;
    bool MinMeanShown = true;
    bool MinMeanEnabled = false;
    // The other use inputs (persons, hours, electricity, heat per person, room temperature,
    // hot water) are shown and enabled exactly with UserValues.

    // 0xRRGGBB background of the use inputs and of the two fresh-air rates.
    std::uint32_t InputColour = 0xFFFFFF;
    std::uint32_t RateColour = 0xFFFFFF;
    // The hot-water need is a yearly heat per area under the fixed norms, else litres a day.
    std::string WaterUnit = "[l/j]";
    // The note that the coloured fields are fixed by the standard.
    bool StandardComment = false;

    // Ventilation group: shown, the group's inputs enabled, the recovery enabled, the running
    // hours enabled.
    bool VentilationGroup = true;
    bool VentilationInputs = false;
    bool RecoveryEnabled = false;
    bool VentOnEnabled = false;

    // Heating page, by "InterHeating" (under the user-value norms only).
    bool InertiaAndPeriods = false; // class, Hic, options, lengths, computed temperatures, boost
    bool SetBackTemperatures = false;
    bool ReducedPower = false;
    // Reheat hours, fRH and the reheat power of the heating-power group.
    bool ReheatLines = false;
};

// norm: the norm index 0..6; family: its family; the zone's "Ventilation", "Air_Change" and
// "InterHeating".
TZoneUsageView ZoneUsageView(int norm, int family, int ventilation, int airChange,
                             int interHeating);

// The use values fixed by the standard for a category under a norm; Set 0: none (the zone's own
// values are used).
struct TStandardUseValues {
    int Set = 0;
    long double RoomTemperature = 0;
    long double HeatPerPerson = 0;
    long double ElectricityPercent = 0; // 100 × the electricity gain factor
    long double AirChangeDay = 0;
    long double AirChangeNight = 0;
    long double PresenceHours = 0;
    long double Electricity = 0;
    long double HotWater = 0;
    // Persons: SRE0 ÷ area per person to 2 decimals; unknown without SRE0.
    bool PersonsKnown = false;
    long double Persons = 0;
};
// luxembourgRate: the zone's Luxembourg air change, taken for both rates under the proof when
// the building follows the Luxembourg rules (negative: it does not).
TStandardUseValues StandardUseValues(int norm, int category, long double grossFloorArea,
                                     long double luxembourgRate);

// A use value the standard gives each building category, as the inputs' hints list it.
enum class TUseColumn {
    Electricity,
    AreaPerPerson,
    PresenceHours,
    HeatPerPerson,
    ElectricityPercent,
    HotWater,
    RoomTemperature,
    AirChangeDay,
};
// The heading, then one line per building category: its name (categoryNames[0] for category 1,
// and on) and the value the SIA 380/1 proof gives it.
std::string UsageHint(TUseColumn column, const std::string &heading,
                      const std::vector<std::string> &categoryNames);

// The storey grid's computed columns: SRE = SRE0 × Area, net volume = height × SRE0 × Volume.
struct TLevelFactors {
    long double Area = 1;
    long double Volume = 0.8L;
};
// family: the building's norm family; capacity: "Capa_Th", kJ/(m²K).
TLevelFactors LevelFactors(int family, long double capacity);

// Hic of the inertia classes 0..4, W/(K·m²); 0 for any other class.
long double InertiaCoefficient(int inertiaClass);

} // namespace calv::ui
