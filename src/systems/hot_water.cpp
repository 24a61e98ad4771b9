/*
 * Stores, checks, exports and imports a building's hot-water system, which has either its own
 * generator or the boiler of an HVAC system named by guid. On import, ReadSBEMProperty takes one
 * key at a time, storing most values as properties and keeping those that describe the HVAC system
 * in m_import. AutoSelectHVAC must run after an object's keys are read: it turns m_import into a
 * link, by a walk over the building's children or through a THVACByEfficiency built beforehand.
 * Export follows that link through GetHVAC and takes the HVAC system's current figures.
 */
#include "systems/hot_water.h"

#include "core/sbem_io.h"
#include "core/services.h"
#include "core/toolbox/error.h"
#include "core/toolbox/helpers.h"
#include "refdata/ncm.h"
#include "refdata/ncm_hvac.h"
#include "systems/hvac.h"

#include <algorithm>
#include <cmath>

namespace calv {

namespace {

constexpr int ObjectDHWGenerator = 3; // "DHW-GENERATOR"
// Written by WriteSBEMObject and compared by ReadSBEMProperty to tell a boiler user from an own
// generator. With another text, files exported earlier would no longer be recognised as boiler
// users.
constexpr const char *CentralBoiler = "Using Central Heating boiler";

void StoreEntry(TElemSysHotWater &e, PropId<Text> id, std::span<const std::string_view> ids,
                int index, TSet flags) {
    // The sign is tested before the cast to size_t, which would turn -1 into a huge position.
    if (index < 0 || index >= static_cast<int>(ids.size()))
        throw Error("Entry " + std::to_string(index) + " of " + std::string(id.Decl->Key) +
                    " out of range");
    e.Set(id, std::string(ids[static_cast<std::size_t>(index)]), flags);
}

// Drops the not-found flag, so a system with an unknown fuel is matched and exported under the
// index its look-up falls back to. That index comes from the NCM fuel table but also selects from
// SBEMFuelNames and is compared with imported fuel indexes, so both lists must keep the same
// order.
int HVACFuelIndex(const TElemSysHVAC &hvac) {
    bool notFound = false;
    return hvac.GetFuelIndex(notFound);
}

} // namespace

int TElemSysHotWater::GetDHWGeneratorIndex(bool &notFound) const {
    // An unknown identifier gives 0, so callers that ignore the flag can still use the result as a
    // position in the name list.
    const TextIndex found = IndexOfText(Get(SBEMDHWGenerator), SBEMDHWGeneratorIds);
    notFound = found.notFound;
    return found.notFound ? 0 : found.index;
}

int TElemSysHotWater::GetFuelIndex(bool &notFound) const {
    const TextIndex found = IndexOfText(Get(SBEMFuel), SBEMFuelIds);
    notFound = found.notFound;
    return found.notFound ? 0 : found.index;
}

void TElemSysHotWater::SetDHWGeneratorByIndex(int index, TSet flags) {
    StoreEntry(*this, SBEMDHWGenerator, SBEMDHWGeneratorIds, index, flags);
}

void TElemSysHotWater::SetFuelByIndex(int index, TSet flags) {
    // Import finds the index in SBEMFuelNames and stores the identifier at that index of
    // SBEMFuelIds; export goes the other way. The two lists must therefore stay parallel, as must
    // the generator's names and ids.
    StoreEntry(*this, SBEMFuel, SBEMFuelIds, index, flags);
}

const TElemSysHVAC *TElemSysHotWater::GetHVAC() const {
    const TElement &root = Root();
    // Only a tree whose root is a building has systems to link to; elsewhere the stored guid is
    // not looked up at all.
    if (!root.IsA(eltElemBuilding) || &root == this)
        return nullptr;
    // KindCast yields nullptr for an element of another kind, so a guid naming something other
    // than an HVAC system counts as no link.
    return KindCast<const TElemSysHVAC>(root.FindByGuid(Get(SBEMDHWHVAC), 0));
}

long double TElemSysHotWater::GetEffectiveDHWEfficiency(bool tableOnly) const {
    // Any non-zero choice takes the user's figure, whatever its sign. Import passes tableOnly to
    // get the figure it compares the imported one with.
    if (!tableOnly && Get(SBEMDHWEfficiencyChoice) != 0)
        return Get(SBEMDHWEfficiency);
    bool notFound = false;
    return SBEMEffectiveDHWEfficiency(GetDHWGeneratorIndex(notFound),
                                      Get(SBEMDHWGeneratorPost98) == 1, std::nullopt);
}

long double TElemSysHotWater::CarriedEfficiency() const {
    // As in WriteSBEMObject, 0 means an own generator and any other value the HVAC system's
    // boiler.
    if (Get(SBEMDHWChoice) == 0)
        return GetEffectiveDHWEfficiency(false);
    const TElemSysHVAC *hvac = GetHVAC();
    return hvac ? hvac->SystemEfficiencyForDHW() : 0;
}

// Takes the efficiencies, fuels and CHP flags as they are now and keeps plain pointers to the
// children. The index must be rebuilt after an HVAC system is changed, added or removed.
THVACByEfficiency::THVACByEfficiency(const TElement &building) {
    std::size_t order = 0;
    for (const auto &c : building.Children()) {
        const auto *hvac = KindCast<const TElemSysHVAC>(c.get());
        if (!hvac)
            continue;
        // Computed once for each system here, which spares every later Nearest call the work.
        // Leaving out values that are no number also keeps the sort valid, as they have no place
        // in a "less than" order.
        const long double e = hvac->SystemEfficiencyForDHW();
        // A system whose figure is no number is never the nearest.
        if (!std::isnan(e))
            m_groups[{HVACFuelIndex(*hvac), hvac->Get(TElemSysHVAC::SBEMHSCHP) == 1}].push_back(
                {e, order, hvac});
        // Counts a system even when it was left out of the groups; only the relative order matters
        // for breaking ties.
        ++order;
    }
    // Equal efficiencies are put in child order, so the first entry of each run is the one the
    // plain walk would meet first. Nearest relies on this.
    for (auto &[key, entries] : m_groups)
        std::sort(entries.begin(), entries.end(), [](const TEntry &a, const TEntry &b) {
            return a.Efficiency < b.Efficiency ||
                   (a.Efficiency == b.Efficiency && a.Order < b.Order);
        });
}

// Scale must be positive; AutoSelectHVAC passes the imported efficiency's size, or 1 when that is
// nearly 0. When nullptr is returned, best stays at the limit of 1000000.
const TElemSysHVAC *THVACByEfficiency::Nearest(int fuel, bool chp, long double efficiency,
                                               long double scale, long double &best) const {
    best = 1000000;
    const auto group = m_groups.find({fuel, chp});
    if (group == m_groups.end())
        return nullptr;
    const std::vector<TEntry> &entries = group->second;
    // The same expression as in the walk of AutoSelectHVAC, in the same order of operations, so
    // that both round alike and agree on ties.
    const auto distance = [&](const TEntry &entry) {
        return std::fabs(efficiency - entry.Efficiency) / scale;
    };
    const auto firstOf = [&](long double value) {
        return static_cast<std::size_t>(
            std::lower_bound(entries.begin(), entries.end(), value,
                             [](const TEntry &e, long double v) { return e.Efficiency < v; }) -
            entries.begin());
    };
    const auto pastLast = [&](long double value) {
        return static_cast<std::size_t>(
            std::upper_bound(entries.begin(), entries.end(), value,
                             [](long double v, const TEntry &e) { return v < e.Efficiency; }) -
            entries.begin());
    };
    // The first entry not below the wanted figure. For 0.75 among 0.5, 1.0 and 1.0 the split is 1,
    // and both neighbours lie 0.25 away before scaling.
    const std::size_t split = firstOf(efficiency);
    // The nearest figure lies beside the split. Every run of one figure at that distance, each
    // side walked outward run by run, offers its first entry in child order (runs are sorted
    // so); the first of those in child order wins.
    long double nearest = best;
    if (split < entries.size())
        nearest = std::min(nearest, distance(entries[split]));
    if (split > 0)
        nearest = std::min(nearest, distance(entries[split - 1]));
    // Written as a negation so that distances that are no number, from such an imported
    // efficiency, end here too; the plain walk also finds nothing then.
    if (!(nearest < best))
        return nullptr;
    const TEntry *chosen = nullptr;
    const auto consider = [&](const TEntry &entry) {
        if (distance(entry) == nearest && (!chosen || entry.Order < chosen->Order))
            chosen = &entry;
    };
    // Rounding can give different figures the same distance, so the loop goes on until the
    // distance grows. In the example it offers entry 1, then jumps to 3 and ends.
    for (std::size_t i = split; i < entries.size() && distance(entries[i]) <= nearest;
         i = pastLast(entries[i].Efficiency))
        consider(entries[i]);
    // The body moves i to the start of the run just below, so no step is needed in the loop
    // header. In the example i goes from 1 to 0, and entry 0 wins only if its system comes before
    // that of entry 1 in child order.
    for (std::size_t i = split; i > 0 && distance(entries[i - 1]) <= nearest;) {
        i = firstOf(entries[i - 1].Efficiency);
        consider(entries[i]);
    }
    best = nearest;
    // Never null here: nearest came from an entry beside the split, and one of the two loops
    // offers the first entry of its run.
    return chosen->System;
}

void TElemSysHotWater::AutoSelectHVAC(TSBEMDataReaderCustom &reader,
                                      const THVACByEfficiency *index) {
    // A system with its own generator, or one for which no HEAT-GEN-TYPE was read, has nothing to
    // link.
    if (!m_import.UsesBoiler)
        return;
    // Differences are taken relative to the imported efficiency: with 0.8 imported, a system at
    // 0.6 scores 0.2 / 0.8 = 0.25. Below 1e-6 the divisor becomes 1, which avoids dividing by zero
    // and leaves the plain difference.
    long double d = std::fabs(m_import.Efficiency);
    if (d < 1e-6L)
        d = 1;
    long double best = 1000000;
    const TElemSysHVAC *chosen = nullptr;
    const TElement &root = Root();
    if (index) {
        chosen = index->Nearest(m_import.Fuel, m_import.CHP, m_import.Efficiency, d, best);
    } else if (root.IsA(eltElemBuilding)) {
        for (const auto &c : root.Children()) {
            const auto *hvac = KindCast<const TElemSysHVAC>(c.get());
            if (!hvac || HVACFuelIndex(*hvac) != m_import.Fuel ||
                (hvac->Get(TElemSysHVAC::SBEMHSCHP) == 1) != m_import.CHP)
                continue;
            const long double e =
                std::fabs(m_import.Efficiency - hvac->SystemEfficiencyForDHW()) / d;
            // The strict comparison keeps the first child among equals and passes over a score
            // that is no number.
            if (best > e) {
                best = e;
                chosen = hvac;
            }
        }
    }
    // The link keeps its former value, so CheckSelf still reports the system if that names no HVAC
    // system.
    if (!chosen) {
        reader.AddMessage("Warning: auto select HVAC not found for DHW " + Name());
        return;
    }
    Set(SBEMDHWHVAC, chosen->Guid());
    // Only an exact match is linked silently; any difference in efficiency is reported so that the
    // user can check the choice.
    if (best != 0)
        reader.AddMessage("Warning: auto select HVAC " + chosen->Name() + " for DHW " + Name());
}

// ---- element operations -------------------------------------------------------------------------

void TElemSysHotWater::AfterInsert(bool /*withDefaults*/) {
    Services().RefreshElementForms();
    // Without this, a later AutoSelectHVAC could act on values from an earlier import.
    m_import = {};
}

void TElemSysHotWater::AfterMovedToTrash() {
    Services().RefreshElementForms();
}

void TElemSysHotWater::AfterRestore() {
    Services().RefreshElementForms();
}

bool TElemSysHotWater::CheckSelf(int normIndex, TMessageList *messages) const {
    bool failed = false;
    if (!IsSbemNorm(normIndex))
        return failed;
    // The same flags decide in WriteSBEMObject whether the storage and loop figures are written,
    // so figures of an option that is off are not checked.
    const bool secondary = Get(SBEMDHWSecondary) == 1;
    const bool storage = Get(SBEMDHWStorageChoice) == 1;
    // Each check in the chain below is reached only when the calls before it returned false. The
    // negated efficiency test there also catches a value that is no number.
    const auto fails = [&](bool condition, const char *suffix, const char *text) {
        return AddCheckMessage(condition, failed, messages, suffix, text);
    };
    // A link naming no HVAC system of the building (empty, or a system since removed) would stop
    // the export: it fails here like an unchosen one.
    fails(Get(Multiplier) < 1, "Multiplier", "Nb of DHW <= 0 in %s") ||
        fails(Get(SBEMDHWChoice) == 1 && (Get(SBEMDHWHVAC) == NoHVAC || !GetHVAC()), "SBEMDHWHVAC",
              "You have to select an HVAC in %s") ||
        // A negative efficiency is no more a generator than a zero one.
        fails(Get(SBEMDHWEfficiencyChoice) == 1 && !(Get(SBEMDHWEfficiency) > 0),
              "SBEMDHWEfficiency", "DHW generator efficiency=0 in %s") ||
        fails(storage && Get(Volume_net) <= 0, "SBEMVolumeNet", "The volume <= 0 in %s") ||
        fails(storage && Get(SBEMDHWStorageLos) <= 0, "SBEMDHWStorageLos",
              "The storage losses <= 0 in %s") ||
        fails(secondary && Get(SBEMDHWPumpPower) <= 0, "SBEMDHWPumpPower",
              "The DHW Pump power <= 0 in %s") ||
        fails(secondary && Get(SBEMDHWLoopLength) <= 0, "SBEMDHWLoopLength",
              "The DHW Loop length <= 0 in %s") ||
        fails(secondary && Get(SBEMDHWCirculation) <= 0, "SBEMDHWCirculation",
              "The DHW circulation losses <= 0 in %s");
    return failed;
}

void TElemSysHotWater::WriteSBEMObject(TElement * /*context*/, TSBEMDataWriterCustom &writer,
                                       bool & /*continueWalk*/) const {
    writer.BeginObject(ObjectDHWGenerator, *this, "");
    m_sbemId = writer.NextId();
    writer.WriteInteger("DHW-ISBEM-ID", m_sbemId);
    bool notFound = false;
    if (Get(SBEMDHWChoice) == 0) {
        const int generator = GetDHWGeneratorIndex(notFound);
        // The type is written before efficiency and fuel because ReadSBEMProperty depends on that
        // order: it compares the efficiency with the type read so far, and stores a fuel as the
        // system's own only when no boiler is used.
        writer.WriteString("HEAT-GEN-TYPE",
                           std::string(SBEMDHWGeneratorNames[static_cast<std::size_t>(generator)]),
                           false);
        writer.WriteFloat("DHW-GEN-SEFF", GetEffectiveDHWEfficiency(false));
        writer.WriteString(
            "FUEL-TYPE",
            std::string(SBEMFuelNames[static_cast<std::size_t>(GetFuelIndex(notFound))]), false);
    } else {
        writer.WriteString("HEAT-GEN-TYPE", CentralBoiler, false);
        const TElemSysHVAC *hvac = GetHVAC();
        if (!hvac)
            throw Error("Invalid selected HVAC");
        // The link itself is not among the keys. This efficiency, the fuel and the CHP flag are
        // what AutoSelectHVAC later uses to find the system again.
        writer.WriteFloat("HVAC-SYSTEM-EFF", hvac->SystemEfficiencyForDHW());
        writer.WriteString(
            "FUEL-TYPE", std::string(SBEMFuelNames[static_cast<std::size_t>(HVACFuelIndex(*hvac))]),
            false);
        writer.WriteBool("CHP", hvac->Get(TElemSysHVAC::SBEMHSCHP) == 1);
    }
    const bool storage = Get(SBEMDHWStorageChoice) == 1;
    writer.WriteBool("STORE-SYSTEM", storage);
    if (storage) {
        writer.WriteFloat("STORE-VOL", Get(Volume_net));
        writer.WriteFloat("STORE-LOSS", Get(SBEMDHWStorageLos));
    }
    if (Get(SBEMDHWSecondary) == 1) {
        writer.WriteBool("SEC-CIRCULATION", true);
        writer.WriteFloat("SEC-LOOP-LENGTH", Get(SBEMDHWLoopLength));
        writer.WriteFloat("SEC-CIRC-LOSS/M", Get(SBEMDHWCirculation));
        writer.WriteFloat("SEC-PUMP-POWER", Get(SBEMDHWPumpPower));
    }
    writer.EndObject();
}

void TElemSysHotWater::ReadSBEMProperty(const std::string &key, const std::string &value,
                                        TSBEMDataReaderCustom &reader) {
    const auto is = [&](const char *k) { return SameText(key, k); };
    if (is("DHW-ISBEM-ID")) {
        // Renewed at every export.
    } else if (is("STORE-SYSTEM")) {
        // Stored as exactly 0 or 1, since the check and the export test for 1.
        Set(SBEMDHWStorageChoice, reader.ReadBool(key, value, 0) != 0 ? 1 : 0);
    } else if (is("STORE-VOL")) {
        Set(Volume_net, reader.ReadFloat(key, value, 0));
    } else if (is("STORE-LOSS")) {
        Set(SBEMDHWStorageLos, reader.ReadFloat(key, value, 0));
    } else if (is("SEC-CIRCULATION")) {
        Set(SBEMDHWSecondary, reader.ReadBool(key, value, 0) != 0 ? 1 : 0);
    } else if (is("SEC-LOOP-LENGTH")) {
        Set(SBEMDHWLoopLength, reader.ReadFloat(key, value, 0));
    } else if (is("SEC-CIRC-LOSS/M")) {
        Set(SBEMDHWCirculation, reader.ReadFloat(key, value, 0));
    } else if (is("SEC-PUMP-POWER")) {
        Set(SBEMDHWPumpPower, reader.ReadFloat(key, value, 0));
    } else if (is("HEAT-GEN-TYPE")) {
        m_import.UsesBoiler = SameText(TrimBlanks(value), CentralBoiler);
        Set(SBEMDHWChoice, m_import.UsesBoiler ? 1 : 0);
        if (!m_import.UsesBoiler)
            SetDHWGeneratorByIndex(reader.ReadEnum(key, value, 0, SBEMDHWGeneratorNames));
    } else if (is("FUEL-TYPE")) {
        // Kept in both cases, but for a boiler user it is the HVAC system's fuel and must not
        // overwrite the own one.
        m_import.Fuel = reader.ReadEnum(key, value, 0, SBEMFuelNames);
        if (!m_import.UsesBoiler)
            SetFuelByIndex(m_import.Fuel);
    } else if (is("DHW-GEN-SEFF")) {
        // Against the table value of the type read so far, before 1998 unless marked later.
        const long double e = reader.ReadFloat(key, value, 0);
        // The comparison is exact. An equal figure leaves the choice at 0, so the efficiency goes
        // on following the table when the generator type changes.
        const bool differs = e != GetEffectiveDHWEfficiency(true);
        Set(SBEMDHWEfficiencyChoice, differs ? 1 : 0);
        if (differs)
            Set(SBEMDHWEfficiency, e);
    } else if (is("HVAC-SYSTEM-EFF")) {
        m_import.Efficiency = reader.ReadFloat(key, value, 0);
    } else if (is("CHP")) {
        m_import.CHP = reader.ReadBool(key, value, 0) != 0;
    } else {
        reader.AddMessage("unknown property in element " + Name() + " : " + key + " = " + value);
    }
}

} // namespace calv
