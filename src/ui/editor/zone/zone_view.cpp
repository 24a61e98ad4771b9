/*
 * Decides, without touching a widget, what a usage page shows and which standard figures go with
 * it. Codes for the norm, method family and user choices go in; a struct of flags, colours and
 * units, a set of table values, a hint text or a coefficient comes out. The functions keep no
 * changing state and do not call each other, so a caller may use them in any order.
 */
#include "ui/editor/zone/zone_view.h"

#include "building/standard_values.h"
#include "core/kinds.h"
#include "core/toolbox/helpers.h"
#include "ui/editor/building/building_view.h"

#include <array>

namespace calv::ui {

// Fields not assigned on the path taken keep the defaults of TZoneUsageView.
TZoneUsageView ZoneUsageView(int norm, int family, int ventilation, int airChange,
                             int interHeating) {
    TZoneUsageView v;
    v.UserValues = !NormUsesStandardValues(norm);
    v.SBEMPages = family == FamilySbem;
    v.ItalianClass = family == FamilyItalian;
    v.IntermittentGroup = UsesCenMethod(family);

    // Under Minergie the day rate stays an input beside its standard value; under the proof
    // both rates are the standard's.
    v.DayRateShown = norm != NormSiaProof;
    v.DayRateEnabled = v.DayRateShown;
    v.NightRateShown = v.UserValues;
    v.NightRateEnabled = v.DayRateShown;
    v.MinMeanShown = v.UserValues;
    v.MinMeanEnabled = v.UserValues;
    // With user values the air change mode overrides the flags set above: 1 opens day and night, 2
    // opens minimum and mean, any other code opens none. TfmZone::UpdateDependent applies the same
    // rule.
    if (v.UserValues) {
        v.DayRateEnabled = v.NightRateEnabled = airChange == 1;
        v.MinMeanEnabled = airChange == 2;
    }

    if (norm == NormSiaProof) {
        v.InputColour = v.RateColour = CreamColour;
    } else if (norm == NormMinergie || norm == NormMinergieP) {
        v.InputColour = MoneyGreenColour;
        v.RateColour = WindowColour;
    }
    const bool fixed = NormUsesStandardValues(norm);
    v.WaterUnit = fixed ? "[MJ/m2]" : "[l/j]";
    v.StandardComment = fixed;

    v.VentilationGroup = v.UserValues;
    // Code 1 is needed for the inputs and recovery, but any code except 0 enables VentOn.
    v.VentilationInputs = ventilation == 1 && v.UserValues;
    v.RecoveryEnabled = ventilation == 1;
    v.VentOnEnabled = ventilation != 0;

    // Code 0 sets all three flags false, 1 gives inertia and periods only, 2 adds the set-back
    // temperatures and reduced power, 3 the temperatures without the power.
    if (v.UserValues && interHeating >= 0 && interHeating <= 3) {
        v.InertiaAndPeriods = interHeating != 0;
        v.SetBackTemperatures = interHeating == 2 || interHeating == 3;
        v.ReducedPower = interHeating == 2;
    }
    v.ReheatLines = v.UserValues && interHeating >= 1 && interHeating <= 3;
    return v;
}

TStandardUseValues StandardUseValues(int norm, int category, long double grossFloorArea,
                                     long double luxembourgRate) {
    TStandardUseValues s;
    s.Set = StandardSetOfMode(CalcModeOf(norm));
    // Set 0 means no standard values apply; the caller gets the other fields at their defaults and
    // should check Set first.
    if (s.Set == 0)
        return s;
    s.RoomTemperature = StdRoomTemperature.At(s.Set, category);
    s.HeatPerPerson = StdHeatPerPerson.At(s.Set, category);
    s.ElectricityPercent = 100 * StdElectricityFactor.At(s.Set, category);
    // A negative rate means none is given and the tables are used. Zero counts as a rate and
    // replaces both day and night.
    if (s.Set == 1 && luxembourgRate >= 0) {
        s.AirChangeDay = s.AirChangeNight = RoundTo(luxembourgRate, 2);
    } else {
        s.AirChangeDay = StdAirChange.At(s.Set, category);
        s.AirChangeNight = StdAirChangeNight.At(s.Set, category);
    }
    s.PresenceHours = StdPresenceTime.At(s.Set, category);
    s.Electricity = StdElectricity.At(s.Set, category);
    s.HotWater = StdHotWater.At(s.Set, category);
    const long double perPerson = StdAreaPerPerson.At(s.Set, category);
    // Guards the division and tells the caller whether Persons was filled. With 40 m² per person,
    // 200 m² gives 5 before rounding.
    s.PersonsKnown = grossFloorArea > 0 && perPerson > 0;
    if (s.PersonsKnown)
        s.Persons = RoundTo(grossFloorArea / perPerson, 2);
    return s;
}

std::string UsageHint(TUseColumn column, const std::string &heading,
                      const std::vector<std::string> &categoryNames) {
    // In the order of TUseColumn; the share of electricity shown in per cent.
    static const TStdRealTable *const tables[] = {
        &StdElectricity,       &StdAreaPerPerson, &StdPresenceTime,    &StdHeatPerPerson,
        &StdElectricityFactor, &StdHotWater,      &StdRoomTemperature, &StdAirChange};
    // The column is an unchecked index, so a new TUseColumn value needs its table at the same
    // position.
    const TStdRealTable *table = tables[static_cast<std::size_t>(column)];
    const long double factor = column == TUseColumn::ElectricityPercent ? 100 : 1;
    std::string hint = heading;
    // Names count from 0 but table categories from 1, hence the shift. The figures are from set 1
    // whatever the norm.
    for (std::size_t i = 0; i < categoryNames.size(); ++i)
        hint += "\n" + categoryNames[i] + ": " +
                FloatToText(RoundTo(factor * table->At(1, static_cast<int>(i) + 1), 2));
    return hint;
}

TLevelFactors LevelFactors(int family, long double capacity) {
    if (family != FamilyItalian)
        return {1, 0.8L};
    // Both limits belong to the middle band: 300 and 600 give 0.85 and 0.75, while 601 gives 0.8
    // and 0.7.
    if (capacity > 600)
        return {0.8L, 0.7L};
    if (capacity >= 300)
        return {0.85L, 0.75L};
    return {0.9L, 0.8L};
}

long double InertiaCoefficient(int inertiaClass) {
    constexpr std::array<long double, 5> Hic{16, 20, 24, 28, 36};
    // Class 2 gives 24; a class outside 0 to 4 gives 0, which callers must not divide by.
    return inertiaClass >= 0 && inertiaClass < 5 ? Hic[static_cast<std::size_t>(inertiaClass)] : 0;
}

} // namespace calv::ui
