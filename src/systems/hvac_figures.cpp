// The HVAC system's UK SBEM choices made consistent with its type, and its seasonal figures:
// the element's stored choices and user values handed to the rules of the NCM HVAC tables.
#include "systems/hvac.h"

#include "refdata/ncm.h"

namespace calv {

namespace {

// A look-up as the table rules take it: an identifier that was not found is no index.
int Known(const TElemSysHVAC &e, int (TElemSysHVAC::*lookup)(bool &) const) {
    // The flag is local to this call, so a miss in one list cannot carry over into the next
    // look-up.
    bool notFound = false;
    const int index = (e.*lookup)(notFound);
    return notFound ? -1 : index;
}

// Filled by position, so the order here has to follow the fields of SBEMHVACChoices. The indexes
// pass through as given, without the -1 that Known puts in for a miss.
SBEMHVACChoices TableChoices(const THVACChoiceIndexes &c) {
    return {c.HeatSource,   c.HeatSourceECA, c.DateClass,  c.Fuel,
            c.HeatRecovery, c.ChillerType,   c.ChillerECA, c.ChillerPower};
}

} // namespace

// An empty result leaves the caller to its default. Any check other than 0 counts as set, so 2
// works like 1, and a stored value of 0 comes back as a real 0, not as missing.
std::optional<long double> TElemSysHVAC::UserValue(PropId<Int> check, PropId<Real> value,
                                                   bool defaultsOnly) const {
    if (defaultsOnly || Get(check) == 0)
        return std::nullopt;
    return Get(value);
}

// The type index serves as a subscript at once, even when TypeNotFound is set, so GetHVACTypeIndex
// has to give a valid row in both cases.
THVACResolvedChoices TElemSysHVAC::ResolveSBEMChoices() const {
    THVACResolvedChoices r;
    r.Type = GetHVACTypeIndex(r.TypeNotFound);
    r.Record = SBEMHVACGenTypes[static_cast<std::size_t>(r.Type)];
    // A reference into the result: what is assigned to c below lands in r.Choices.
    SBEMHVACChoices &c = r.Choices;
    c.heatSource = Known(*this, &TElemSysHVAC::GetHeatSourceIndex);
    c.heatSourceECA = Known(*this, &TElemSysHVAC::GetHeatSourceECAIndex);
    c.dateCode = Known(*this, &TElemSysHVAC::GetBoilerDateIndex);
    c.fuel = Known(*this, &TElemSysHVAC::GetFuelIndex);
    c.heatRecovery = Known(*this, &TElemSysHVAC::GetHeatRecoveryIndex);
    c.chillerType = Known(*this, &TElemSysHVAC::GetChillerTypeIndex);
    c.chillerECA = Known(*this, &TElemSysHVAC::GetChillerECAIndex);
    c.chillerPower = Known(*this, &TElemSysHVAC::GetChillerPowerIndex);
    // Has to run last, as the rules take the type together with all eight choices, each miss
    // already turned into -1.
    r.Replaced = ResolveSBEMHVACChoices(r.Type, c);
    return r;
}

// Only the table choices come from the caller. User values, control provision and leakage factor
// are read from the element, so figures asked for other choices still carry this element's
// overrides.
THVACEfficiencies TElemSysHVAC::ComputeSBEMEfficiencies(const THVACChoiceIndexes &c) const {
    SBEMHVACUserValues user;
    // The seasonal figures take the user's fan power for a choice of exactly 1, unlike
    // GetEffectiveSFP; the efficiencies and the auxiliary energy only when above 0.
    if (Get(SBEMSpecificFanPowerChoice) == 1)
        user.sfp = Get(SBEMSpecificFanPower);
    user.heatSSEFF = UserValue(SBEMHeatEfficiencyChoice, SBEMHeatEfficiency, false);
    user.coolSSEER = UserValue(SBEMChillerEfficiencyChoice, SBEMChillerEfficiency, false);
    user.auxEnergy = UserValue(SBEMHVACAuxEnergyChecked, SBEMHVACAuxEnergy, false);
    user.coolControl = UserValue(SBEMCTRLCCorCheck, SBEMCTRLCCorrection, false);
    user.heatControl = UserValue(SBEMCTRLHCorCheck, SBEMCTRLHCorrection, false);
    user.auxControl = UserValue(SBEMCTRLACorCheck, SBEMCTRLACorrection, false);
    const SBEMHVACFigures f = ComputeSBEMHVACFigures(
        c.Type, TableChoices(c), Get(SBEMHVACControlProvision), GetLeakageFactor(), user);
    // The field names differ between the two structs. Keep heatSSEFF and heatGen apart:
    // WriteSBEMObject writes the first as HEAT-SSEFF and the second as HEAT-GEN-SEFF.
    THVACEfficiencies e;
    e.SeffTable = f.heatGenTable;
    e.SeerTable = f.coolGenTable;
    e.AuxDefault = f.auxDefault;
    e.HeatSSEFF = f.heatSSEFF;
    e.HeatGenSEFF = f.heatGen;
    e.CoolSSEER = f.coolSSEER;
    e.CoolGenSEER = f.coolGen;
    e.AuxEnergy = f.auxEnergy;
    return e;
}

// Works from its arguments alone, so a user's efficiency has no effect here; callers that want it
// must test for it first, as SystemEfficiencyForDHW does.
long double TElemSysHVAC::LookupHeatGenSEFF(int type, int heatSource, int heatSourceECA,
                                            int dateClass, int chillerType, int chillerPower) {
    // Fuel, heat recovery and the chiller's ECA entry take no part.
    return SBEMHeatGenEfficiency(
        type, {heatSource, heatSourceECA, dateClass, 0, 0, chillerType, 0, chillerPower});
}

// The ECA entry comes before the chiller type in this signature but after it in SBEMHVACChoices,
// so the two change places in the initialiser below. systemFactor is output only and is
// overwritten on each call.
long double TElemSysHVAC::LookupCoolGenSEER(int type, int chillerECA, int chillerType,
                                            int chillerPower, long double &systemFactor) {
    const SBEMCoolGenFigure figure =
        SBEMCoolGenFigureOf(type, {0, 0, 0, 0, 0, chillerType, chillerECA, chillerPower});
    systemFactor = figure.factor;
    return figure.figure;
}

long double TElemSysHVAC::GetEffectiveSFP(int type, bool defaultsOnly) const {
    return SBEMEffectiveSFP(
        type, UserValue(SBEMSpecificFanPowerChoice, SBEMSpecificFanPower, defaultsOnly));
}

// An index outside the table, -1 included, gives 0 instead of reading past it. A user value
// replaces even that: index -1 with a checked 0.7 returns 0.7, or 0 when defaultsOnly is set.
long double TElemSysHVAC::GetEffectiveHeatRecSEFF(int heatRecovery, bool defaultsOnly) const {
    const long double table =
        heatRecovery >= 0 && heatRecovery < static_cast<int>(HeatRecoverySEFF.size())
            ? HeatRecoverySEFF[static_cast<std::size_t>(heatRecovery)]
            : 0.0L;
    return UserValue(SBEMHeatRecSEFFChecked, SBEMHeatRecSEFF, defaultsOnly).value_or(table);
}

long double TElemSysHVAC::GetRadiantEfficiency(int type, int heatSourceECA,
                                               bool defaultsOnly) const {
    return SBEMEffectiveRadiantEfficiency(
        type, heatSourceECA, UserValue(SBEMHSRadiantChoice, SBEMHSRadiant, defaultsOnly));
}

// defaultsOnly shuts out only the user's correction; the control provision is still the element's
// own. The heating and auxiliary versions below work the same way.
long double TElemSysHVAC::GetCoolingControlCorrection(int type, bool defaultsOnly) const {
    return SBEMControlCorrection(SBEMControl::Cooling, type, Get(SBEMHVACControlProvision),
                                 UserValue(SBEMCTRLCCorCheck, SBEMCTRLCCorrection, defaultsOnly));
}

long double TElemSysHVAC::GetHeatingControlCorrection(int type, bool defaultsOnly) const {
    return SBEMControlCorrection(SBEMControl::Heating, type, Get(SBEMHVACControlProvision),
                                 UserValue(SBEMCTRLHCorCheck, SBEMCTRLHCorrection, defaultsOnly));
}

long double TElemSysHVAC::GetAuxControlCorrection(int type, bool defaultsOnly) const {
    return SBEMControlCorrection(SBEMControl::Auxiliary, type, Get(SBEMHVACControlProvision),
                                 UserValue(SBEMCTRLACorCheck, SBEMCTRLACorrection, defaultsOnly));
}

long double TElemSysHVAC::GetLeakageFactor() const {
    bool notFound = false;
    const int ahu = GetAHULeakageIndex(notFound);
    const int cen = GetAHUCENLeakageIndex(notFound);
    return SBEMLeakageFactor(ahu, cen);
}

// A user's heating efficiency wins and spares the look-ups. Otherwise the stored choices, not the
// resolved ones, select the generator figure from the table.
long double TElemSysHVAC::SystemEfficiencyForDHW() const {
    if (const auto user = UserValue(SBEMHeatEfficiencyChoice, SBEMHeatEfficiency, false))
        return *user;
    const THVACChoiceIndexes c = GetSBEMChoiceIndexes();
    return LookupHeatGenSEFF(c.Type, c.HeatSource, c.HeatSourceECA, c.DateClass, c.ChillerType,
                             c.ChillerPower);
}

} // namespace calv
