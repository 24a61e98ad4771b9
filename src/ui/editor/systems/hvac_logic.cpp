/*
 * Works out what the UK page of an HVAC system shows and which stored choices need replacing,
 * without touching a widget. CheckSBEMSelections resolves the element's choices once, fills the
 * lists from the resolved type's record and collects the needed replacements as writes. Storing
 * them is a separate step, ApplySBEMWrites, so computing a view leaves the element as it was.
 * SBEMDefaults reads the resolved indexes of a finished view, so the view has to be computed
 * first. The text functions then format the figures.
 */
#include "ui/editor/systems/hvac_logic.h"

#include "core/toolbox/helpers.h"
#include "datamodule/datamodule.h"
#include "refdata/ncm_hvac.h"

namespace calv::ui {

namespace {

// The indexes 0..count-1 of the set, the selection unless left unselected.
THVACList ListOf(unsigned set, int count, int selected, bool leaveUnselected) {
    THVACList list;
    // Items holds table indexes in ascending order, not row numbers: a set with 0, 3 and 5 gives
    // {0, 3, 5}, so row 1 of the list means index 3.
    for (int i = 0; i < count; ++i)
        if (InNCMSet(set, i))
            list.Items.push_back(i);
    // Selected stays -1 when the index is not in the set: with items {0, 3, 5}, selected 3 gives 3
    // and selected 4 gives -1.
    if (!leaveUnselected)
        for (int i : list.Items)
            if (i == selected)
                list.Selected = i;
    return list;
}

} // namespace

// With fromLoad false all the flags below are false: every list is filled and every replacement
// that differs is written, provided the type is known.
THVACPageView CheckSBEMSelections(const TElemSysHVAC &system, bool fromLoad) {
    const THVACResolvedChoices r = system.ResolveSBEMChoices();
    const SBEMHVACChoices &c = r.Choices;
    const SBEMHVACChoiceChanges &replaced = r.Replaced;
    THVACPageView v;
    v.TypeKnown = !r.TypeNotFound;
    v.Type = r.Type;
    v.Resolved = {r.Type,         c.heatSource,  c.heatSourceECA, c.dateCode,  c.fuel,
                  c.heatRecovery, c.chillerType, c.chillerPower,  c.chillerECA};

    // What stays unselected when the form opens.
    const bool unknown = fromLoad && r.TypeNotFound;
    // An unselected list takes the lists below it along. If loading replaced only the fuel, the
    // fuel list alone is filled without a selection; if it replaced the heat source, the ECA and
    // fuel lists are left unselected too.
    const bool heatLists = fromLoad && (r.TypeNotFound || replaced.heatSource);
    const bool heatECA = heatLists || (fromLoad && replaced.heatSourceECA);
    const bool fuel = heatLists || (fromLoad && replaced.fuel);
    const bool heatRecovery = fromLoad && (r.TypeNotFound || replaced.heatRecovery);
    const bool chillerLists = fromLoad && (r.TypeNotFound || replaced.chillerType);
    const bool chillerPower = chillerLists || (fromLoad && replaced.chillerPower);
    const bool chillerECA = chillerLists || (fromLoad && replaced.chillerECA);

    const TSBEMHVACGenTypes &t = r.Record;
    const auto hs = static_cast<std::size_t>(c.heatSource);
    const auto ct = static_cast<std::size_t>(c.chillerType);
    if (!unknown) {
        v.HeatSource = ListOf(t.HeatSources, 14, c.heatSource, heatLists);
        v.HeatRecovery = ListOf(t.HeatRecoveries, 5, c.heatRecovery, heatRecovery);
        v.ChillerType = ListOf(t.ChillerTypes, 4, c.chillerType, chillerLists);
    }
    // The resolved heat source picks the row for both sets, so while it is not accepted these
    // lists stay empty. The fuels depend on the heat source alone, the ECA entries on the type as
    // well.
    if (!heatLists) {
        v.HeatSourceECA = ListOf(t.HeatSourceECAs[hs], 9, c.heatSourceECA, heatECA);
        v.Fuel = ListOf(HeatSourceFuels[hs].fuels, 12, c.fuel, fuel);
    }
    // Same rule for the chiller: its type picks the row of the ECA and power sets.
    if (!chillerLists) {
        v.ChillerECA = ListOf(t.ChillerECAs[ct], 9, c.chillerECA, chillerECA);
        v.ChillerPower = ListOf(t.ChillerPowers[ct], 5, c.chillerPower, chillerPower);
    }
    v.BoilerDateShown = c.dateCode != dcNotApplicable;
    v.BoilerDateChecked = c.dateCode == dcFrom1998;

    // A replacement the element already stores is no change (a type that allows no choice of a
    // kind replaces whatever is stored by its default every time).
    const auto differs = [&system](int (TElemSysHVAC::*get)(bool &) const, int value) {
        // A stored value the getter cannot find counts as different, whatever index it returned
        // with it.
        bool notFound = false;
        const int stored = (system.*get)(notFound);
        return notFound || stored != value;
    };
    using H = TElemSysHVAC;
    // The order of these blocks is the order of storing, which is not that of the enumerators: the
    // fuel goes before the boiler date. An unknown type writes nothing, so the stored choices
    // survive.
    if (v.TypeKnown) {
        if (replaced.heatSource && !heatLists && differs(&H::GetHeatSourceIndex, c.heatSource))
            v.Writes.push_back({THVACChoice::HeatSource, c.heatSource});
        if (replaced.heatSourceECA && !heatECA &&
            differs(&H::GetHeatSourceECAIndex, c.heatSourceECA))
            v.Writes.push_back({THVACChoice::HeatSourceECA, c.heatSourceECA});
        if (replaced.fuel && !fuel && differs(&H::GetFuelIndex, c.fuel))
            v.Writes.push_back({THVACChoice::Fuel, c.fuel});
        if (replaced.dateCode && system.Get(H::SBEMHVACHSBoilerDate) != c.dateCode)
            v.Writes.push_back({THVACChoice::BoilerDate, c.dateCode});
        // From here on the load flags are not tested: on opening, a replaced heat recovery or
        // chiller choice is written although its list shows no selection.
        if (replaced.heatRecovery && differs(&H::GetHeatRecoveryIndex, c.heatRecovery))
            v.Writes.push_back({THVACChoice::HeatRecovery, c.heatRecovery});
        if (replaced.chillerType && differs(&H::GetChillerTypeIndex, c.chillerType))
            v.Writes.push_back({THVACChoice::ChillerType, c.chillerType});
        if (replaced.chillerECA && differs(&H::GetChillerECAIndex, c.chillerECA))
            v.Writes.push_back({THVACChoice::ChillerECA, c.chillerECA});
        if (replaced.chillerPower && differs(&H::GetChillerPowerIndex, c.chillerPower))
            v.Writes.push_back({THVACChoice::ChillerPower, c.chillerPower});
    }

    // TypeKnown is part of each test because an unknown type still comes with a record. Zonal and
    // shown ventilation are opposites for a known type and both false for an unknown one; heating
    // only and cooling follow the same pattern.
    v.ZonalVentilation = v.TypeKnown && t.NoMechVentilation;
    v.VentilationShown = v.TypeKnown && !t.NoMechVentilation;
    v.HeatRecSEFFEnabled = v.TypeKnown && c.heatRecovery != 0;
    v.HeatingOnly = v.TypeKnown && !t.HasCooling;
    v.CoolingShown = v.TypeKnown && t.HasCooling;
    v.RadiantEnabled = v.TypeKnown && t.IsRadiant;
    v.AuxKWhEnabled = v.TypeKnown && t.AuxEnergyInKWh;
    return v;
}

void ApplySBEMWrites(TElemSysHVAC &system, const std::vector<THVACWrite> &writes, TSet flags) {
    using H = TElemSysHVAC;
    // Writes are applied in the order of the vector, each with the same flags; an empty vector
    // changes nothing.
    for (const THVACWrite &w : writes) {
        switch (w.Choice) {
        case THVACChoice::HeatSource:
            system.SetHeatSourceByIndex(w.Value, flags);
            break;
        case THVACChoice::HeatSourceECA:
            system.SetHeatSourceECAListByIndex(w.Value, flags);
            break;
        case THVACChoice::BoilerDate:
            // The value is the date code itself, so it goes straight into the property and not
            // through an index setter.
            system.Set(H::SBEMHVACHSBoilerDate, w.Value, flags);
            break;
        case THVACChoice::Fuel:
            system.SetFuelByIndex(w.Value, flags);
            break;
        case THVACChoice::HeatRecovery:
            system.SetHeatRecoveryByIndex(w.Value, flags);
            break;
        case THVACChoice::ChillerType:
            system.SetChillerTypeByIndex(w.Value, flags);
            break;
        case THVACChoice::ChillerECA:
            system.SetChillerECAListByIndex(w.Value, flags);
            break;
        case THVACChoice::ChillerPower:
            system.SetChillerPowerByIndex(w.Value, flags);
            break;
        }
    }
}

THVACDefaults SBEMDefaults(const TElemSysHVAC &system, const THVACPageView &view,
                           bool typeSelected) {
    THVACDefaults d;
    // The initial values of the struct are the answer here; a correction of 1 then reads as 0 %.
    if (!typeSelected)
        return d;
    const THVACChoiceIndexes &c = view.Resolved;
    const TSBEMHVACGenTypes &t = SBEMHVACGenTypes[static_cast<std::size_t>(c.Type)];
    // An ECA index outside the nine columns leaves the radiant efficiency at 0, which DefaultText
    // shows as "---".
    if (c.HeatSourceECA >= 0 && c.HeatSourceECA < 9)
        d.Radiant = t.RadiantEfficiency[static_cast<std::size_t>(c.HeatSourceECA)];
    d.SpecificFanPower = system.GetEffectiveSFP(c.Type, true);
    d.HeatRecSEFF = system.GetEffectiveHeatRecSEFF(c.HeatRecovery, true);
    d.CoolingCorrection = system.GetCoolingControlCorrection(c.Type, true);
    d.HeatingCorrection = system.GetHeatingControlCorrection(c.Type, true);
    d.AuxCorrection = system.GetAuxControlCorrection(c.Type, true);
    // One computation yields both the table values shown as defaults and the seasonal results, so
    // the two groups belong to the same resolved choices.
    const THVACEfficiencies e = system.ComputeSBEMEfficiencies(c);
    d.HeatGen = e.SeffTable;
    d.Chiller = e.SeerTable;
    d.AuxEnergy = e.AuxDefault;
    d.SeasonalHeating = e.HeatSSEFF;
    d.SeasonalCooling = e.CoolSSEER;
    d.SeasonalAux = e.AuxEnergy;
    d.AuxEnergyKWh = t.DefaultAuxEnergy;
    d.Leakage = system.GetLeakageFactor();
    return d;
}

std::string DefaultText(long double value) {
    return FormatRounded(0, value);
}

std::string FigureText(long double value, int decimals) {
    return FormatRounded(decimals, value);
}

// A correction of 0.75 gives 25, 1 gives 0 and 1.25 gives -25.
std::string CorrectionText(long double correction) {
    return FloatToText((1 - correction) * 100);
}

} // namespace calv::ui
