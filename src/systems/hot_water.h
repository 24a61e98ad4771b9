#pragma once
// The domestic hot-water system of a UK building: a generator of its own (type, fuel, seasonal
// efficiency from the type table or the user's) or the central heating boiler of one of the
// building's HVAC systems; an optional storage and secondary circulation loop. It writes one
// DHW-GENERATOR object of the engine's input file and takes the keys of an imported one.
#include "systems/system.h"

#include <map>
#include <utility>
#include <vector>

namespace calv {

class TElemSysHVAC;

// The building's direct HVAC children by fuel and CHP flag, sorted by their efficiency for
// hot water: an import links its many hot-water systems each in logarithmic time.
class THVACByEfficiency {
public:
    explicit THVACByEfficiency(const TElement &building);
    // What the walk over the building's children picks: the smallest |efficiency - e| / scale
    // below 1000000, the first in child order among equal ones; nullptr when none.
    const TElemSysHVAC *Nearest(int fuel, bool chp, long double efficiency, long double scale,
                                long double &best) const;

private:
    struct TEntry {
        long double Efficiency;
        std::size_t Order;
        const TElemSysHVAC *System;
    };
    std::map<std::pair<int, bool>, std::vector<TEntry>> m_groups;
};

class TElemSysHotWater : public TKind<TElemSysHotWater, TElemSystem, eltElemSysHotWater> {
public:
    static constexpr PropDecl Decls[] = {
        Int("Multiplier", "1"),
        Int("SBEMDHWChoice", "0").Norms(SbemNorms),
        Real("SBEMDHWCirculation", "0").Norms(SbemNorms),
        Real("SBEMDHWEfficiency", "0").Norms(SbemNorms),
        Int("SBEMDHWEfficiencyChoice", "0").Norms(SbemNorms),
        Text("SBEMDHWGenerator", "43842109-F510-4FE7-A30F-BD3FBAA50607").Norms(SbemNorms),
        Int("SBEMDHWGeneratorPost98", "0").Norms(SbemNorms),
        Text("SBEMDHWHVAC", "0").Norms(SbemNorms),
        Real("SBEMDHWLoopLength", "0").Norms(SbemNorms),
        Real("SBEMDHWPumpPowerSBEMDHWPumpPower", "0").Norms(SbemNorms),
        Int("SBEMDHWSecondary", "0").Norms(SbemNorms),
        Int("SBEMDHWStorageChoice", "0").Norms(SbemNorms),
        Real("SBEMDHWStorageLos", "0").Norms(SbemNorms),
        Text("SBEMFuel", "").Norms(SbemNorms),
        Real("Volume_net", "0").Uncertain(),
    };
    static constexpr PropTable Table{TElemSystem::Table, Decls};
    static constexpr auto Multiplier = Table.Id<Int>("Multiplier");
    static constexpr auto SBEMDHWChoice = Table.Id<Int>("SBEMDHWChoice");
    static constexpr auto SBEMDHWCirculation = Table.Id<Real>("SBEMDHWCirculation");
    static constexpr auto SBEMDHWEfficiency = Table.Id<Real>("SBEMDHWEfficiency");
    static constexpr auto SBEMDHWEfficiencyChoice = Table.Id<Int>("SBEMDHWEfficiencyChoice");
    static constexpr auto SBEMDHWGenerator = Table.Id<Text>("SBEMDHWGenerator");
    static constexpr auto SBEMDHWGeneratorPost98 = Table.Id<Int>("SBEMDHWGeneratorPost98");
    static constexpr auto SBEMDHWHVAC = Table.Id<Text>("SBEMDHWHVAC");
    static constexpr auto SBEMDHWLoopLength = Table.Id<Real>("SBEMDHWLoopLength");
    static constexpr auto SBEMDHWPumpPower = Table.Id<Real>("SBEMDHWPumpPowerSBEMDHWPumpPower");
    static constexpr auto SBEMDHWSecondary = Table.Id<Int>("SBEMDHWSecondary");
    static constexpr auto SBEMDHWStorageChoice = Table.Id<Int>("SBEMDHWStorageChoice");
    static constexpr auto SBEMDHWStorageLos = Table.Id<Real>("SBEMDHWStorageLos");
    static constexpr auto SBEMFuel = Table.Id<Text>("SBEMFuel");
    static constexpr auto Volume_net = Table.Id<Real>("Volume_net");

    // The value the link holds while no HVAC system is chosen.
    static constexpr std::string_view NoHVAC = "0";

    // Index 0..5 of the generator type; 0 with notFound when unknown.
    int GetDHWGeneratorIndex(bool &notFound) const;
    // Index 0..11 of the fuel; 0 ("Natural gas") with notFound when unknown or empty.
    int GetFuelIndex(bool &notFound) const;
    // Error for an index outside the list.
    void SetDHWGeneratorByIndex(int index, TSet flags = TSet::None);
    void SetFuelByIndex(int index, TSet flags = TSet::None);
    // The building's direct HVAC child (trash excluded) the link names; nullptr when none.
    const TElemSysHVAC *GetHVAC() const;
    // The user's efficiency when chosen and tableOnly is false, else the type table's.
    long double GetEffectiveDHWEfficiency(bool tableOnly) const;
    // The efficiency the object carries: the own one, or the HVAC system's for its DHW; 0 for a
    // boiler-using system without a system.
    long double CarriedEfficiency() const;
    // After an import: links a boiler-using system to the HVAC system of the imported fuel and
    // CHP flag whose DHW efficiency lies nearest to the imported one. With an index of the
    // building's systems the same system is found without a walk over them.
    void AutoSelectHVAC(TSBEMDataReaderCustom &reader, const THVACByEfficiency *index = nullptr);

    // ---- element operations ----------------------------------------------------------------
    bool IsLibraryElement() const override { return false; }
    std::string EditorFormClass() const override { return "TfmSysHotWater"; }
    void AfterInsert(bool withDefaults) override;
    void AfterMovedToTrash() override;
    void AfterRestore() override;
    bool CheckSelf(int normIndex, TMessageList *messages) const override;
    void WriteSBEMObject(TElement *context, TSBEMDataWriterCustom &writer,
                         bool &continueWalk) const override;
    void ReadSBEMProperty(const std::string &key, const std::string &value,
                          TSBEMDataReaderCustom &reader) override;

    int SBEMId() const { return m_sbemId; }

private:
    // What an imported object said, kept until the HVAC system is chosen.
    struct TImportState {
        bool UsesBoiler = false;
        int Fuel = 0;
        bool CHP = false;
        long double Efficiency = 0;
    };
    TImportState m_import;
    // The number the last export gave the generator's object: written while the tree is
    // exported as it is, read by the HVAC systems written after it.
    mutable int m_sbemId = 0;
};

} // namespace calv
