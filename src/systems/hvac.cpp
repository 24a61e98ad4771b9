// The HVAC system's stored choices: their look-ups and setters by index, its type queries, its
// element operations and its check.
#include "systems/hvac.h"

#include "core/services.h"
#include "core/toolbox/error.h"
#include "refdata/ncm.h"

namespace calv {

namespace {

using Self = TElemSysHVAC;

// Passes on the property's declared default as the fallback identifier, which GetHVACTypeIndex
// deliberately leaves out.
int Lookup(const Self &e, PropId<Text> id, NCMTable table, bool &notFound) {
    return IndexOfIdentifier(e.Get(id), NCMTableIds(table), id.Decl->DefaultText, notFound);
}

// For the SIA lists, which are given directly as spans instead of through an NCM table.
int Lookup(const Self &e, PropId<Text> id, std::span<const std::string_view> ids, bool &notFound) {
    return IndexOfIdentifier(e.Get(id), ids, id.Decl->DefaultText, notFound);
}

// The property holds the identifier and not the index, so reordering a list does not change what
// stored elements mean. The matching look-up turns it back into an index.
void StoreEntry(Self &e, PropId<Text> id, std::span<const std::string_view> ids, int index,
                TSet flags) {
    if (index < 0 || index >= static_cast<int>(ids.size()))
        throw Error("Entry " + std::to_string(index) + " of " + std::string(id.Decl->Key) +
                    " out of range");
    e.Set(id, std::string(ids[static_cast<std::size_t>(index)]), flags);
}

void StoreEntry(Self &e, PropId<Text> id, NCMTable table, int index, TSet flags) {
    StoreEntry(e, id, NCMTableIds(table), index, flags);
}

} // namespace

// ---- look-ups -----------------------------------------------------------------------------------

int TElemSysHVAC::GetHVACTypeIndex(bool &notFound) const {
    // No default step: an unknown type is the first one.
    return IndexOfIdentifier(Get(SBEMHVACType), NCMTableIds(NCMTable::HVACType), {}, notFound);
}

// Reports the stored choice as it is, even when the HVAC type does not allow it; fitting it to the
// type is left to ResolveSBEMChoices.
int TElemSysHVAC::GetHeatSourceIndex(bool &notFound) const {
    return Lookup(*this, SBEMHeatSource, NCMTable::HeatSource, notFound);
}

int TElemSysHVAC::GetHeatSourceECAIndex(bool &notFound) const {
    // Heat source and chiller choose from the same ECA list but store their entries in separate
    // properties, so setting one leaves the other alone.
    return Lookup(*this, SBEMHeatSourceECAList, NCMTable::ECA, notFound);
}

int TElemSysHVAC::GetBoilerDateIndex(bool &notFound) const {
    // The date class is stored as a number and not as an identifier, so a range test takes the
    // place of a list search. A stored 1 is returned as 1, while 3 or -1 sets notFound and gives
    // 0.
    const int date = Get(SBEMHVACHSBoilerDate);
    notFound = date < dcNotApplicable || date > dcFrom1998;
    return notFound ? 0 : date;
}

int TElemSysHVAC::GetFuelIndex(bool &notFound) const {
    // Hot-water systems on this system's boiler are matched and exported by this index.
    return Lookup(*this, SBEMFuel, NCMTable::Fuel, notFound);
}

int TElemSysHVAC::GetHeatRecoveryIndex(bool &notFound) const {
    return Lookup(*this, SBEMHeatRecovery, NCMTable::HeatRecovery, notFound);
}

int TElemSysHVAC::GetChillerTypeIndex(bool &notFound) const {
    return Lookup(*this, SBEMChillerType, NCMTable::ChillerType, notFound);
}

int TElemSysHVAC::GetChillerPowerIndex(bool &notFound) const {
    return Lookup(*this, SBEMChillerPower, NCMTable::ChillerPower, notFound);
}

int TElemSysHVAC::GetChillerECAIndex(bool &notFound) const {
    return Lookup(*this, SBEMChillerECAList, NCMTable::ECA, notFound);
}

int TElemSysHVAC::GetAHULeakageIndex(bool &notFound) const {
    return Lookup(*this, SBEMAHULeakage, NCMTable::AHULeakage, notFound);
}

int TElemSysHVAC::GetAHUCENLeakageIndex(bool &notFound) const {
    return Lookup(*this, SBEMAHUCENLeakage, NCMTable::CENLeakage, notFound);
}

int TElemSysHVAC::GetDHWCirculationTypeIndex(bool &notFound) const {
    // Both circulation types choose from the one SIA list, each through its own property.
    return Lookup(*this, DHWCirculationType, SIAHeatCirculationIds, notFound);
}

int TElemSysHVAC::GetHeatCirculationTypeIndex(bool &notFound) const {
    return Lookup(*this, HeatCirculationType, SIAHeatCirculationIds, notFound);
}

int TElemSysHVAC::GetSIAFuelIndex(bool &notFound) const {
    // Separate from SBEMFuel: the SIA and SBEM fuels have their own lists and properties, and
    // their indexes must not be mixed.
    return Lookup(*this, SIAFuel, SIAFuelIds, notFound);
}

// ---- setters by index ---------------------------------------------------------------------------

void TElemSysHVAC::SetHVACTypeByIndex(int index, TSet flags) {
    // Nothing here fits the other choices to the new type. Those it does not allow stay stored,
    // and ResolveSBEMChoices replaces them in its result only, which CheckSelf then reports.
    StoreEntry(*this, SBEMHVACType, NCMTable::HVACType, index, flags);
}

void TElemSysHVAC::SetHeatSourceByIndex(int index, TSet flags) {
    StoreEntry(*this, SBEMHeatSource, NCMTable::HeatSource, index, flags);
}

void TElemSysHVAC::SetHeatSourceECAListByIndex(int index, TSet flags) {
    StoreEntry(*this, SBEMHeatSourceECAList, NCMTable::ECA, index, flags);
}

void TElemSysHVAC::SetFuelByIndex(int index, TSet flags) {
    // Linked hot-water systems read the fuel at export and so follow the change, but a
    // THVACByEfficiency built earlier still files this system under the old fuel.
    StoreEntry(*this, SBEMFuel, NCMTable::Fuel, index, flags);
}

void TElemSysHVAC::SetHeatRecoveryByIndex(int index, TSet flags) {
    StoreEntry(*this, SBEMHeatRecovery, NCMTable::HeatRecovery, index, flags);
}

void TElemSysHVAC::SetChillerTypeByIndex(int index, TSet flags) {
    StoreEntry(*this, SBEMChillerType, NCMTable::ChillerType, index, flags);
}

void TElemSysHVAC::SetChillerPowerByIndex(int index, TSet flags) {
    StoreEntry(*this, SBEMChillerPower, NCMTable::ChillerPower, index, flags);
}

void TElemSysHVAC::SetChillerECAListByIndex(int index, TSet flags) {
    StoreEntry(*this, SBEMChillerECAList, NCMTable::ECA, index, flags);
}

void TElemSysHVAC::SetAHULeakageByIndex(int index, TSet flags) {
    StoreEntry(*this, SBEMAHULeakage, NCMTable::AHULeakage, index, flags);
}

void TElemSysHVAC::SetAHUCENLeakageByIndex(int index, TSet flags) {
    StoreEntry(*this, SBEMAHUCENLeakage, NCMTable::CENLeakage, index, flags);
}

void TElemSysHVAC::SetDHWCirculationTypeByIndex(int index, TSet flags) {
    StoreEntry(*this, DHWCirculationType, SIAHeatCirculationIds, index, flags);
}

void TElemSysHVAC::SetHeatCirculationTypeByIndex(int index, TSet flags) {
    StoreEntry(*this, HeatCirculationType, SIAHeatCirculationIds, index, flags);
}

void TElemSysHVAC::SetSIAFuelByIndex(int index, TSet flags) {
    StoreEntry(*this, SIAFuel, SIAFuelIds, index, flags);
}

// ---- type queries -------------------------------------------------------------------------------

THVACChoiceIndexes TElemSysHVAC::GetSBEMChoiceIndexes() const {
    // One flag serves all the calls and is never looked at, so the result cannot tell an unknown
    // choice from a real entry 0. Code that needs the difference must call the single look-ups or
    // ResolveSBEMChoices.
    bool notFound = false;
    THVACChoiceIndexes c;
    c.Type = GetHVACTypeIndex(notFound);
    c.HeatSource = GetHeatSourceIndex(notFound);
    c.HeatSourceECA = GetHeatSourceECAIndex(notFound);
    c.DateClass = GetBoilerDateIndex(notFound);
    c.Fuel = GetFuelIndex(notFound);
    c.HeatRecovery = GetHeatRecoveryIndex(notFound);
    c.ChillerType = GetChillerTypeIndex(notFound);
    c.ChillerPower = GetChillerPowerIndex(notFound);
    c.ChillerECA = GetChillerECAIndex(notFound);
    return c;
}

bool TElemSysHVAC::HasMechVentilation() const {
    bool notFound = false;
    // The record is picked by the position of the type in the NCM list, so SBEMHVACGenTypes must
    // keep the same order as that list. The table marks types without mechanical ventilation,
    // hence the negation.
    return !SBEMHVACGenTypes[static_cast<std::size_t>(GetHVACTypeIndex(notFound))]
                .NoMechVentilation;
}

bool TElemSysHVAC::HasCooling() const {
    bool notFound = false;
    // Looks at the type alone: chiller choices may be stored for a type that does not cool, and
    // CheckSelf then ignores them.
    return SBEMHVACGenTypes[static_cast<std::size_t>(GetHVACTypeIndex(notFound))].HasCooling;
}

// ---- element operations -------------------------------------------------------------------------

void TElemSysHVAC::AfterInsert(bool /*withDefaults*/) {
    Services().RefreshElementForms();
}

void TElemSysHVAC::AfterMovedToTrash() {
    // Links are not cleared: a hot-water system naming this one keeps the guid, but its GetHVAC
    // finds nothing while this system is in the trash, and its check fails.
    Services().RefreshElementForms();
}

void TElemSysHVAC::AfterRestore() {
    // As those links were kept, they work again once this system is back under the building with
    // the same guid.
    Services().RefreshElementForms();
}

bool TElemSysHVAC::CheckSelf(int normIndex, TMessageList *messages) const {
    bool failed = false;
    if (!IsSbemNorm(normIndex))
        return failed;
    // The check judges the resolved choices and not the stored ones, because whether a choice is
    // allowed depends on the type. Resolving stores nothing, so checking leaves the element as it
    // was.
    const THVACResolvedChoices r = ResolveSBEMChoices();
    const SBEMHVACChoiceChanges &replaced = r.Replaced;
    // An unknown type resolves to the first one, which does not cool.
    const bool cooling = r.Record.HasCooling;
    // The ECA list and chiller power matter only while the chiller's efficiency comes from the
    // table. With the choice at 1, the user's figure must be above 0 instead.
    const bool tableChiller = Get(SBEMChillerEfficiencyChoice) == 0;
    const auto fails = [&](bool condition, const char *suffix, const char *text) {
        return AddCheckMessage(condition, failed, messages, suffix, text);
    };
    // The type comes first because the other choices were resolved against it; with an unknown
    // type they would be judged by the first type's rules. On a type that does not cool, a chiller
    // choice of 1 with efficiency 0 passes, as each chiller test starts with cooling.
    fails(r.TypeNotFound, "SBEMHVACType", "Missing HVACType in %s") ||
        fails(replaced.heatSource, "SBEMHVACInstHeatingSource", "Missing heat generator in %s") ||
        fails(replaced.fuel, "SBEMHVACFuel", "Missing fuel in %s") ||
        fails(replaced.heatSourceECA, "SBEMHVACHSEca", "Missing Heat ECA list in %s") ||
        fails(Get(SBEMHeatEfficiencyChoice) == 1 && Get(SBEMHeatEfficiency) <= 0, "GetHSEff",
              "Heat generator seasonal efficiency <= 0 in %s") ||
        fails(Get(SBEMHVACAuxEnergyChecked) == 1 && Get(SBEMHVACAuxEnergy) <= 0,
              "SBEMHVACAuxEnergy", "Auxiliary energy consumption <= 0 in %s") ||
        fails(Get(Multiplier) <= 0, "Multiplier", "Multiplier <= 0 in %s") ||
        fails(cooling && Get(SBEMChillerEfficiencyChoice) == 1 && Get(SBEMChillerEfficiency) <= 0,
              "GetCoolEER", "Cooling generator seasonal efficiency <= 0 in %s") ||
        fails(cooling && replaced.chillerType, "SBEMChillerType",
              "Missing Chiller type <= 0 in %s") ||
        fails(cooling && tableChiller && replaced.chillerECA, "SBEMHVACChillerECA",
              "For the cooling system the ECA list is needed in %s") ||
        fails(cooling && tableChiller && replaced.chillerPower, "SBEMHVACChillerPower",
              "For the cooling system the Chiller power is needed in %s");
    // The value of the chain above is dropped; the result travels through failed, which is handed
    // to each AddCheckMessage call.
    return failed;
}

} // namespace calv
