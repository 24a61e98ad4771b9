/*
 * Makes the choices of an HVAC system fit its system type and turns them, with whatever the user
 * entered, into seasonal heating, cooling and auxiliary figures; smaller functions serve option
 * lists and hot-water generators. ResolveSBEMHVACChoices belongs first, since the generator
 * look-ups take the choices as given and fall back to 0.5 when nothing fits.
 * ComputeSBEMHVACFigures then runs both look-ups, fetches the control corrections and scales the
 * type's base figures. Nothing is kept between calls: the functions read constant tables, and
 * resolving alters the caller's choices in place.
 */
#include "refdata/ncm_hvac.h"

#include "core/toolbox/error.h"

namespace calv {

namespace {

// The negative test comes before the conversion to an unsigned index, where -1 would become a huge
// value.
std::size_t TypeIndex(int hvacType) {
    if (hvacType < 0 || hvacType >= static_cast<int>(SBEMHVACGenTypes.size()))
        throw Error("NCM HVAC system type " + std::to_string(hvacType) + " out of range");
    return static_cast<std::size_t>(hvacType);
}

// The generator list up to its end mark.
template <std::size_t N>
std::span<const std::int8_t> Listed(const std::array<std::int8_t, N> &list) {
    // The bound on n comes first, as a completely filled list has no end mark. The returned span
    // points into the list, so the list must outlive it.
    std::size_t n = 0;
    while (n < N && list[n] >= 0)
        ++n;
    return {list.data(), n};
}

// The correction a x value + b of an SFP or leakage value.
long double Factor(long double a, long double b, long double value) {
    return a * value + b;
}

std::size_t ProvisionRow(int controlProvision) {
    if (controlProvision == 1)
        return 0;
    if (controlProvision == 2)
        return 1;
    return 2;
}

// A reference figure of 0 would divide by zero or wipe the figure out: it takes a stand-in.
long double OrIfZero(long double value, long double standIn) {
    return value != 0.0L ? value : standIn;
}

// A choice outside its allowed set takes the default, and the replacement is flagged.
void Keep(int &choice, unsigned allowed, int defaultValue, bool &replaced) {
    // The flag is only ever set here, never cleared, so it has to start out false.
    if (!InNCMSet(allowed, choice)) {
        choice = defaultValue;
        replaced = true;
    }
}

} // namespace

// The order is binding: heat source before its ECA option, date code and fuel, and chiller type
// before its ECA option and power, because the allowed sets of the later choices depend on the
// earlier ones.
SBEMHVACChoiceChanges ResolveSBEMHVACChoices(int hvacType, SBEMHVACChoices &c) {
    const TSBEMHVACGenTypes &t = SBEMHVACGenTypes[TypeIndex(hvacType)];
    SBEMHVACChoiceChanges changed;
    Keep(c.heatSource, t.HeatSources, t.DefaultHeatSource, changed.heatSource);
    // Read after Keep, so the sets below belong to the resolved heat source and not to a rejected
    // one.
    const auto hs = static_cast<std::size_t>(c.heatSource);
    Keep(c.heatSourceECA, t.HeatSourceECAs[hs], t.DefaultHeatSourceECA[hs], changed.heatSourceECA);
    // The date codes that the type's generators of this heat source and ECA option know.
    unsigned dates = 0;
    // Entries with date codes 1 and 2 give the set 0b110; a choice of 0 is then not allowed and
    // becomes dcBefore1998. If an entry with code 0 matches, 0 is in the set and is the default.
    for (const std::int8_t g : Listed(t.HeatCombinations)) {
        const SBEMHeatGenCombination &e = HVACHeatGenCombination[static_cast<std::size_t>(g)];
        if (e.heatSource == c.heatSource && e.eca == c.heatSourceECA)
            dates |= 1u << e.dateCode;
    }
    if (dates == 0)
        dates = 1u << dcNotApplicable;
    // The table's codes are 0-2 only, so a code outside that range is replaced as well.
    Keep(c.dateCode, dates, InNCMSet(dates, dcNotApplicable) ? dcNotApplicable : dcBefore1998,
         changed.dateCode);
    // The fuels hang on the heat source alone, not on the system type.
    Keep(c.fuel, HeatSourceFuels[hs].fuels, HeatSourceFuels[hs].defaultFuel, changed.fuel);
    Keep(c.heatRecovery, t.HeatRecoveries, t.DefaultHeatRecovery, changed.heatRecovery);
    Keep(c.chillerType, t.ChillerTypes, t.DefaultChillerType, changed.chillerType);
    const auto ct = static_cast<std::size_t>(c.chillerType);
    Keep(c.chillerECA, t.ChillerECAs[ct], t.DefaultChillerECA[ct], changed.chillerECA);
    Keep(c.chillerPower, t.ChillerPowers[ct], t.DefaultChillerPower[ct], changed.chillerPower);
    return changed;
}

long double SBEMHeatGenEfficiency(int hvacType, const SBEMHVACChoices &c) {
    const TSBEMHVACGenTypes &t = SBEMHVACGenTypes[TypeIndex(hvacType)];
    // The first match wins, so the order of the type's list decides between entries that would
    // both fit.
    for (const std::int8_t g : Listed(t.HeatCombinations)) {
        const SBEMHeatGenCombination &e = HVACHeatGenCombination[static_cast<std::size_t>(g)];
        if (e.heatSource != c.heatSource)
            continue;
        // The date is compared only when both the choice and the entry have a non-zero ECA option;
        // with option 0 on either side, neither ECA nor date can rule an entry out.
        if (c.heatSourceECA != 0 && e.eca != 0) {
            if (e.eca != c.heatSourceECA)
                continue;
            if (c.dateCode != dcNotApplicable && e.dateCode != c.dateCode)
                continue;
        }
        if (!t.IgnoreChillerSize && c.chillerType != 0 && e.chillerType != 0 &&
            (e.chillerType != c.chillerType || e.chillerPower != c.chillerPower))
            continue;
        return e.seff;
    }
    return 0.5L;
}

SBEMCoolGenFigure SBEMCoolGenFigureOf(int hvacType, const SBEMHVACChoices &c) {
    const TSBEMHVACGenTypes &t = SBEMHVACGenTypes[TypeIndex(hvacType)];
    // The figure 0 also tells ComputeSBEMHVACFigures to leave out the cooling generator step.
    if (!t.HasCooling)
        return {0.0L, 1.0L};
    for (const std::int8_t g : Listed(t.CoolCombinations)) {
        const SBEMCoolGenCombination &e = HVACCoolGenCombination[static_cast<std::size_t>(g)];
        if (!t.IgnoreChillerSize && e.chillerType != 0 && c.chillerType != 0 &&
            (e.chillerType != c.chillerType || e.chillerPower != c.chillerPower))
            continue;
        if (c.chillerECA != 0 && e.eca != 0 && e.eca != c.chillerECA)
            continue;
        // A table ratio of 2.0, for example, gives 2.5. The fallback of 0.5 below is already a
        // final figure and is not divided.
        return {e.ratio / 0.8L, e.factor};
    }
    return {0.5L, 1.0L};
}

long double SBEMLeakageFactor(int ahuClass, int cenClass) {
    long double sum = 0.0L;
    if (ahuClass >= 0 && ahuClass < static_cast<int>(AHULeakageValue.size()))
        sum += AHULeakageValue[static_cast<std::size_t>(ahuClass)];
    if (cenClass >= 0 && cenClass < static_cast<int>(CENLeakageValue.size()))
        sum += CENLeakageValue[static_cast<std::size_t>(cenClass)];
    // A sum of 0 switches off all leakage corrections in ComputeSBEMHVACFigures, even for a type
    // with leakage defaults.
    return sum;
}

long double SBEMControlCorrection(SBEMControl kind, int hvacType, int controlProvision,
                                  std::optional<long double> userValue) {
    // Done before the user's value is looked at, so a bad type throws even when the table is not
    // needed.
    const std::size_t i = TypeIndex(hvacType);
    // An entered 0 counts here, unlike for the generator figures, and so lets the user switch a
    // correction off.
    if (userValue)
        return *userValue;
    const std::size_t row = ProvisionRow(controlProvision);
    switch (kind) {
    case SBEMControl::Cooling:
        return HVACCoolControl[row][i];
    case SBEMControl::Heating:
        return HVACHeatControl[row][i];
    case SBEMControl::Auxiliary:
        break;
    }
    return HVACAuxControl[row][i];
}

SBEMHVACFigures ComputeSBEMHVACFigures(int hvacType, const SBEMHVACChoices &choices,
                                       int controlProvision, long double leakageFactor,
                                       const SBEMHVACUserValues &user) {
    const std::size_t i = TypeIndex(hvacType);
    // A default of 0 means the type has no such correction, and a user value cannot bring it back.
    const auto sfpOf = [&](long double def) { return def != 0.0L && user.sfp ? *user.sfp : def; };
    // The leakage default serves just as a switch; its size never enters the result.
    const auto leakOf = [&](long double def) { return def != 0.0L ? leakageFactor : 0.0L; };
    const auto entered = [](const std::optional<long double> &v) { return v && *v > 0.0L; };

    const long double coolSFP = sfpOf(HVACCoolSFP[i]);
    const long double heatSFP = sfpOf(HVACHeatSFP[i]);
    const long double auxSFP = sfpOf(HVACAuxSFP[i]);
    const long double coolLeak = leakOf(HVACCoolLeakage[i]);
    const long double heatLeak = leakOf(HVACHeatLeakage[i]);
    const long double auxLeak = leakOf(HVACAuxLeakage[i]);

    SBEMHVACFigures f{};
    f.heatGenTable = SBEMHeatGenEfficiency(hvacType, choices);
    const SBEMCoolGenFigure cooling = SBEMCoolGenFigureOf(hvacType, choices);
    f.coolGenTable = cooling.figure;
    f.auxDefault = HVACAuxEnergy[i];
    f.heatGen = entered(user.heatSSEFF) ? *user.heatSSEFF : f.heatGenTable;
    f.coolGen = entered(user.coolSSEER) ? *user.coolSSEER : f.coolGenTable;
    f.auxEnergy = entered(user.auxEnergy) ? *user.auxEnergy : f.auxDefault;

    const long double coolCtrl =
        SBEMControlCorrection(SBEMControl::Cooling, hvacType, controlProvision, user.coolControl);
    const long double heatCtrl =
        SBEMControlCorrection(SBEMControl::Heating, hvacType, controlProvision, user.heatControl);
    const long double auxCtrl =
        SBEMControlCorrection(SBEMControl::Auxiliary, hvacType, controlProvision, user.auxControl);

    // A zero control correction switches its step off; a zero leakage correction could only come
    // from a nonsensical leakage factor and is treated alike rather than dividing by zero.
    const auto divide = [](long double &value, long double divisor) {
        if (divisor != 0.0L)
            value /= divisor;
    };

    // With a base of 0.6, a generator of 0.9 and a reference of 0.75, the figure becomes 0.6 x 0.9
    // / 0.75 = 0.72; a control correction of 0.9 then raises it to 0.8.
    f.heatSSEFF = OrIfZero(HVACRefHeatSSEFF[i], 0.5L);
    if (f.heatGenTable != 0.0L)
        f.heatSSEFF *= f.heatGen / OrIfZero(HVACRefHeatGenSEFF[i], 0.5L);
    if (heatSFP != 0.0L)
        f.heatSSEFF *= Factor(HVACHeatSFPCoef1[i], HVACHeatSFPCoef0[i], heatSFP);
    if (heatLeak != 0.0L)
        divide(f.heatSSEFF, Factor(HVACHeatLeakCoef1[i], HVACHeatLeakCoef0[i], heatLeak));
    divide(f.heatSSEFF, heatCtrl);
    if (f.heatSSEFF == 0.0L)
        f.heatSSEFF = 1.0L;

    f.coolSSEER = HVACRefCoolSSEER[i];
    // Tests the table's figure, not the one used, so a cooling ratio entered for a type without
    // cooling shows up in coolGen but leaves coolSSEER alone.
    if (cooling.figure != 0.0L)
        f.coolSSEER *= f.coolGen * cooling.factor / OrIfZero(HVACRefCoolGenSEER[i], 1.0L);
    if (coolSFP != 0.0L)
        f.coolSSEER *= Factor(HVACCoolSFPCoef1[i], HVACCoolSFPCoef0[i], coolSFP);
    if (coolLeak != 0.0L)
        divide(f.coolSSEER, Factor(HVACCoolLeakCoef1[i], HVACCoolLeakCoef0[i], coolLeak));
    divide(f.coolSSEER, coolCtrl);

    // This is an energy, not an efficiency, so leakage and control multiply it where they divide
    // the two figures above.
    if (auxSFP != 0.0L)
        f.auxEnergy *= Factor(HVACAuxSFPCoef1[i], HVACAuxSFPCoef0[i], auxSFP);
    if (auxLeak != 0.0L)
        f.auxEnergy *= Factor(HVACAuxLeakCoef1[i], HVACAuxLeakCoef0[i], auxLeak);
    if (auxCtrl != 0.0L)
        f.auxEnergy *= auxCtrl;
    return f;
}

long double SBEMEffectiveSFP(int hvacType, std::optional<long double> userSFP) {
    const std::size_t i = TypeIndex(hvacType);
    if (userSFP)
        return *userSFP;
    for (const long double def : {HVACCoolSFP[i], HVACHeatSFP[i], HVACAuxSFP[i]})
        if (def != 0.0L)
            return def;
    return 0.0L;
}

long double SBEMEffectiveRadiantEfficiency(int hvacType, int heatSourceECA,
                                           std::optional<long double> userValue) {
    const TSBEMHVACGenTypes &t = SBEMHVACGenTypes[TypeIndex(hvacType)];
    if (userValue)
        return *userValue;
    if (heatSourceECA < 0 || heatSourceECA >= static_cast<int>(t.RadiantEfficiency.size()))
        return 0.0L;
    return t.RadiantEfficiency[static_cast<std::size_t>(heatSourceECA)];
}

NCMOptionList FillHVACTypeList(bool withKind) {
    NCMOptionList list;
    list.reserve(SBEMHVACGenTypes.size());
    for (std::size_t i = 0; i < SBEMHVACGenTypes.size(); ++i) {
        std::string text(SBEMHVACGenTypes[i].Name);
        if (withKind)
            text += SBEMHVACGenTypes[i].HasCooling ? "|Heating and Cooling" : "|Heating";
        // The option's value is the type index, so it can be passed back as hvacType.
        list.push_back({std::move(text), static_cast<int>(i)});
    }
    return list;
}

long double SBEMEffectiveDHWEfficiency(int generator, bool installedFrom1998,
                                       std::optional<long double> userValue) {
    if (generator < 0 || generator >= static_cast<int>(SBEMDHWGeneratorTypes.size()))
        throw Error("NCM hot-water generator " + std::to_string(generator) + " out of range");
    if (userValue)
        return *userValue;
    const SBEMDHWGeneratorRule &rule = SBEMDHWGeneratorTypes[static_cast<std::size_t>(generator)];
    // The condition groups as (installedFrom1998 || !rule.dateApplies), so the earlier efficiency
    // needs both an older generator and a rule in which the date counts.
    return installedFrom1998 || !rule.dateApplies ? rule.effFrom1998 : rule.effBefore1998;
}

SBEMDHWFuelList FillDHWFuelList(int generator) {
    // Unlike SBEMEffectiveDHWEfficiency, an unknown generator does not throw here, so a list can
    // be filled before one is chosen.
    if (generator < 0 || generator >= static_cast<int>(SBEMDHWGeneratorTypes.size()))
        return {};
    const SBEMDHWGeneratorRule &rule = SBEMDHWGeneratorTypes[static_cast<std::size_t>(generator)];
    return {FillNCMSubsetList(SBEMFuelNames, rule.fuels), rule.defaultFuel};
}

} // namespace calv
