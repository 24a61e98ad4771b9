#pragma once
// The HVAC system: a child of the building that heated zones name as the system serving them.
// It holds the SIA 380/4 inputs of the system (stored, edited and inherited only) and the UK SBEM
// choices and user values from which, through the UK NCM HVAC tables, it derives the seasonal
// figures of its HVAC-SYSTEM object; it writes that object and takes the keys of an imported one.
#include "refdata/ncm_hvac.h"
#include "systems/sia380_4.h"
#include "systems/system.h"

#include <string>

namespace calv {

// The stored UK SBEM choices as list indexes, unresolved: an unknown identifier counts as entry
// 0 (date class: a value outside 0..2 counts as 0).
struct THVACChoiceIndexes {
    int Type = 0;
    int HeatSource = 0;
    int HeatSourceECA = 0;
    int DateClass = 0;
    int Fuel = 0;
    int HeatRecovery = 0;
    int ChillerType = 0;
    int ChillerPower = 0;
    int ChillerECA = 0;
};

// The choices made consistent with the type; Replaced flags each choice that was unknown or not
// allowed and took the type's default.
struct THVACResolvedChoices {
    int Type = 0;
    bool TypeNotFound = false;
    TSBEMHVACGenTypes Record{};
    SBEMHVACChoices Choices;
    SBEMHVACChoiceChanges Replaced;
};

// The eight seasonal figures of a system, in the order of the HVAC-SYSTEM object's sources:
// the table values first, then those in use (the user's where entered).
struct THVACEfficiencies {
    long double SeffTable = 0;   // table heat generator seasonal efficiency
    long double SeerTable = 0;   // table cooling generator seasonal energy efficiency ratio
    long double AuxDefault = 0;  // the type's default auxiliary energy [kWh/m²]
    long double HeatSSEFF = 0;   // heating system seasonal efficiency
    long double HeatGenSEFF = 0; // heat generator seasonal efficiency in use
    long double CoolSSEER = 0;   // cooling system seasonal energy efficiency ratio
    long double CoolGenSEER = 0; // cooling generator ratio in use
    long double AuxEnergy = 0;   // auxiliary energy [kWh/m²]
};

class TElemSysHVAC : public TKind<TElemSysHVAC, TElemSystem, eltElemSysHVAC> {
public:
    // Written, read and copied in this order. The four marked NoSetter change only through file
    // reading, model inheritance and copying.
    static constexpr PropDecl Decls[] = {
        Real("ChillerCovering", "0").Norms(NonSbemNorms),
        Real("ChillerEfficiency", "0").Norms(NonSbemNorms),
        Real("CHPHPRatio", "0").Norms(NonSbemNorms).NoSetter(),
        Real("DHWCirculationLosses", "0").Norms(NonSbemNorms),
        Int("DHWCirculationLossesCheck", "0").Norms(NonSbemNorms),
        Text("DHWCirculationType", "64A4A894-83EA-4445-801A-C69A6BAC71E7").Norms(NonSbemNorms),
        Real("DHWCovering", "0").Norms(NonSbemNorms),
        Real("DHWEfficiency", "0").Norms(NonSbemNorms),
        Real("DHWStorageLos", "0").Norms(NonSbemNorms),
        Int("DHWStorageLosCheck", "0").Norms(NonSbemNorms),
        Real("DHWVolume_net", "0").Norms(NonSbemNorms),
        Real("HeatCirculationLosses", "0").Norms(NonSbemNorms),
        Int("HeatCirculationLossesCheck", "0").Norms(NonSbemNorms),
        Text("HeatCirculationType", "64A4A894-83EA-4445-801A-C69A6BAC71E7").Norms(NonSbemNorms),
        Real("HeatCovering", "0"),
        Real("HeatEfficiency", "0").Norms(NonSbemNorms),
        Int("KindOf", "1").Norms(NonSbemNorms).NoSetter(),
        Int("Multiplier", "1"),
        Text("SBEMAHUCENLeakage", "").Norms(SbemNorms),
        Text("SBEMAHULeakage", "0").Norms(SbemNorms),
        Text("SBEMChillerECAList", "").Norms(SbemNorms),
        Real("SBEMChillerEfficiency", "0").Norms(NonItalianNorms),
        Int("SBEMChillerEfficiencyChoice", "0").Norms(SbemNorms),
        Text("SBEMChillerPower", "").Norms(SbemNorms),
        Text("SBEMChillerType", "").Norms(SbemNorms),
        Int("SBEMCTRLACorCheck", "0").Norms(SbemNorms),
        Real("SBEMCTRLACorrection", "1").Norms(SbemNorms),
        Int("SBEMCTRLCCorCheck", "0").Norms(SbemNorms),
        Real("SBEMCTRLCCorrection", "1").Norms(SbemNorms),
        Int("SBEMCTRLHCorCheck", "0").Norms(SbemNorms),
        Real("SBEMCTRLHCorrection", "1").Norms(SbemNorms),
        Text("SBEMFuel", "").Norms(SbemNorms),
        Real("SBEMHeatEfficiency", "0"),
        Int("SBEMHeatEfficiencyChoice", "0").Norms(SbemNorms),
        Real("SBEMHeatGenSEFF", "0").Norms(SbemNorms).NoSetter(),
        Text("SBEMHeatRecovery", "").Norms(SbemNorms),
        Real("SBEMHeatRecSEFF", "0").Norms(SbemNorms),
        Int("SBEMHeatRecSEFFChecked", "0").Norms(SbemNorms),
        Text("SBEMHeatSource", "").Norms(SbemNorms),
        Text("SBEMHeatSourceECAList", "0").Norms(SbemNorms),
        Real("SBEMHeatSSEFF", "0").Norms(SbemNorms).NoSetter(),
        Int("SBEMHSCHP", "0").Norms(SbemNorms),
        Real("SBEMHSRadiant", "0.4").Norms(SbemNorms),
        Int("SBEMHSRadiantChoice", "0").Norms(SbemNorms),
        Real("SBEMHVACAuxEnergy", "0").Norms(SbemNorms),
        Int("SBEMHVACAuxEnergyChecked", "0").Norms(SbemNorms),
        Real("SBEMHVACAuxEnergyKWH", "0.02").Norms(SbemNorms),
        Int("SBEMHVACAuxEnergyKWHChecked", "0").Norms(SbemNorms),
        Int("SBEMHVACControlProvision", "0"),
        Int("SBEMHVACHSBoilerDate", "0").Norms(SbemNorms),
        Text("SBEMHVACType", "").Norms(SbemNorms),
        Real("SBEMSpecificFanPower", "0").Norms(SbemNorms),
        Int("SBEMSpecificFanPowerChoice", "0").Norms(SbemNorms),
        Text("SIAFuel", "63E4BAF8-797C-4F64-ACDD-48977770C1A5").Norms(NonSbemNorms),
    };
    static constexpr PropTable Table{TElemSystem::Table, Decls};

    static constexpr auto ChillerCovering = Table.Id<Real>("ChillerCovering");
    static constexpr auto ChillerEfficiency = Table.Id<Real>("ChillerEfficiency");
    static constexpr auto CHPHPRatio = Table.Id<Real>("CHPHPRatio");
    static constexpr auto DHWCirculationLosses = Table.Id<Real>("DHWCirculationLosses");
    static constexpr auto DHWCirculationLossesCheck = Table.Id<Int>("DHWCirculationLossesCheck");
    static constexpr auto DHWCirculationType = Table.Id<Text>("DHWCirculationType");
    static constexpr auto DHWCovering = Table.Id<Real>("DHWCovering");
    static constexpr auto DHWEfficiency = Table.Id<Real>("DHWEfficiency");
    static constexpr auto DHWStorageLos = Table.Id<Real>("DHWStorageLos");
    static constexpr auto DHWStorageLosCheck = Table.Id<Int>("DHWStorageLosCheck");
    static constexpr auto DHWVolume_net = Table.Id<Real>("DHWVolume_net");
    static constexpr auto HeatCirculationLosses = Table.Id<Real>("HeatCirculationLosses");
    static constexpr auto HeatCirculationLossesCheck = Table.Id<Int>("HeatCirculationLossesCheck");
    static constexpr auto HeatCirculationType = Table.Id<Text>("HeatCirculationType");
    static constexpr auto HeatCovering = Table.Id<Real>("HeatCovering");
    static constexpr auto HeatEfficiency = Table.Id<Real>("HeatEfficiency");
    static constexpr auto KindOf = Table.Id<Int>("KindOf");
    static constexpr auto Multiplier = Table.Id<Int>("Multiplier");
    static constexpr auto SBEMAHUCENLeakage = Table.Id<Text>("SBEMAHUCENLeakage");
    static constexpr auto SBEMAHULeakage = Table.Id<Text>("SBEMAHULeakage");
    static constexpr auto SBEMChillerECAList = Table.Id<Text>("SBEMChillerECAList");
    static constexpr auto SBEMChillerEfficiency = Table.Id<Real>("SBEMChillerEfficiency");
    static constexpr auto SBEMChillerEfficiencyChoice =
        Table.Id<Int>("SBEMChillerEfficiencyChoice");
    static constexpr auto SBEMChillerPower = Table.Id<Text>("SBEMChillerPower");
    static constexpr auto SBEMChillerType = Table.Id<Text>("SBEMChillerType");
    static constexpr auto SBEMCTRLACorCheck = Table.Id<Int>("SBEMCTRLACorCheck");
    static constexpr auto SBEMCTRLACorrection = Table.Id<Real>("SBEMCTRLACorrection");
    static constexpr auto SBEMCTRLCCorCheck = Table.Id<Int>("SBEMCTRLCCorCheck");
    static constexpr auto SBEMCTRLCCorrection = Table.Id<Real>("SBEMCTRLCCorrection");
    static constexpr auto SBEMCTRLHCorCheck = Table.Id<Int>("SBEMCTRLHCorCheck");
    static constexpr auto SBEMCTRLHCorrection = Table.Id<Real>("SBEMCTRLHCorrection");
    static constexpr auto SBEMFuel = Table.Id<Text>("SBEMFuel");
    static constexpr auto SBEMHeatEfficiency = Table.Id<Real>("SBEMHeatEfficiency");
    static constexpr auto SBEMHeatEfficiencyChoice = Table.Id<Int>("SBEMHeatEfficiencyChoice");
    static constexpr auto SBEMHeatGenSEFF = Table.Id<Real>("SBEMHeatGenSEFF");
    static constexpr auto SBEMHeatRecovery = Table.Id<Text>("SBEMHeatRecovery");
    static constexpr auto SBEMHeatRecSEFF = Table.Id<Real>("SBEMHeatRecSEFF");
    static constexpr auto SBEMHeatRecSEFFChecked = Table.Id<Int>("SBEMHeatRecSEFFChecked");
    static constexpr auto SBEMHeatSource = Table.Id<Text>("SBEMHeatSource");
    static constexpr auto SBEMHeatSourceECAList = Table.Id<Text>("SBEMHeatSourceECAList");
    static constexpr auto SBEMHeatSSEFF = Table.Id<Real>("SBEMHeatSSEFF");
    static constexpr auto SBEMHSCHP = Table.Id<Int>("SBEMHSCHP");
    static constexpr auto SBEMHSRadiant = Table.Id<Real>("SBEMHSRadiant");
    static constexpr auto SBEMHSRadiantChoice = Table.Id<Int>("SBEMHSRadiantChoice");
    static constexpr auto SBEMHVACAuxEnergy = Table.Id<Real>("SBEMHVACAuxEnergy");
    static constexpr auto SBEMHVACAuxEnergyChecked = Table.Id<Int>("SBEMHVACAuxEnergyChecked");
    static constexpr auto SBEMHVACAuxEnergyKWH = Table.Id<Real>("SBEMHVACAuxEnergyKWH");
    static constexpr auto SBEMHVACAuxEnergyKWHChecked =
        Table.Id<Int>("SBEMHVACAuxEnergyKWHChecked");
    static constexpr auto SBEMHVACControlProvision = Table.Id<Int>("SBEMHVACControlProvision");
    static constexpr auto SBEMHVACHSBoilerDate = Table.Id<Int>("SBEMHVACHSBoilerDate");
    static constexpr auto SBEMHVACType = Table.Id<Text>("SBEMHVACType");
    static constexpr auto SBEMSpecificFanPower = Table.Id<Real>("SBEMSpecificFanPower");
    static constexpr auto SBEMSpecificFanPowerChoice = Table.Id<Int>("SBEMSpecificFanPowerChoice");
    static constexpr auto SIAFuel = Table.Id<Text>("SIAFuel");

    // ---- choice look-ups: a list index and a not-found flag -------------------------------------
    int GetHVACTypeIndex(bool &notFound) const;
    int GetHeatSourceIndex(bool &notFound) const;
    int GetHeatSourceECAIndex(bool &notFound) const;
    // SBEMHVACHSBoilerDate when it lies in 0..2.
    int GetBoilerDateIndex(bool &notFound) const;
    int GetFuelIndex(bool &notFound) const;
    int GetHeatRecoveryIndex(bool &notFound) const;
    int GetChillerTypeIndex(bool &notFound) const;
    int GetChillerPowerIndex(bool &notFound) const;
    int GetChillerECAIndex(bool &notFound) const;
    int GetAHULeakageIndex(bool &notFound) const;
    int GetAHUCENLeakageIndex(bool &notFound) const;
    int GetDHWCirculationTypeIndex(bool &notFound) const;
    int GetHeatCirculationTypeIndex(bool &notFound) const;
    int GetSIAFuelIndex(bool &notFound) const;

    // ---- setters by index: the entry's identifier through the plain setter ---------------------
    // The index must lie inside its list (Error otherwise).
    void SetHVACTypeByIndex(int index, TSet flags = TSet::None);
    void SetHeatSourceByIndex(int index, TSet flags = TSet::None);
    void SetHeatSourceECAListByIndex(int index, TSet flags = TSet::None);
    void SetFuelByIndex(int index, TSet flags = TSet::None);
    void SetHeatRecoveryByIndex(int index, TSet flags = TSet::None);
    void SetChillerTypeByIndex(int index, TSet flags = TSet::None);
    void SetChillerPowerByIndex(int index, TSet flags = TSet::None);
    void SetChillerECAListByIndex(int index, TSet flags = TSet::None);
    void SetAHULeakageByIndex(int index, TSet flags = TSet::None);
    void SetAHUCENLeakageByIndex(int index, TSet flags = TSet::None);
    void SetDHWCirculationTypeByIndex(int index, TSet flags = TSet::None);
    void SetHeatCirculationTypeByIndex(int index, TSet flags = TSet::None);
    void SetSIAFuelByIndex(int index, TSet flags = TSet::None);

    // ---- type queries
    // ----------------------------------------------------------------------------
    THVACChoiceIndexes GetSBEMChoiceIndexes() const;
    // Of the stored type's record (the first type's when the type is unknown).
    bool HasMechVentilation() const;
    bool SBEMHasMechVentilation() const override { return HasMechVentilation(); }
    bool HasCooling() const;

    // ---- choices and seasonal figures (hvac_figures.cpp) ---------------------------------------
    // Stores nothing.
    THVACResolvedChoices ResolveSBEMChoices() const;
    // For the given indexes and the element's user values; fuel and heat recovery take no part.
    THVACEfficiencies ComputeSBEMEfficiencies(const THVACChoiceIndexes &c) const;
    // Table heat generator seasonal efficiency; 0.5 when no combination matches.
    static long double LookupHeatGenSEFF(int type, int heatSource, int heatSourceECA, int dateClass,
                                         int chillerType, int chillerPower);
    // Table cooling generator ratio (0 without cooling, 0.5 when nothing matches) and the
    // combination's cooling system factor (1 when none).
    static long double LookupCoolGenSEER(int type, int chillerECA, int chillerType,
                                         int chillerPower, long double &systemFactor);
    // The user's value when its choice is set (any non-zero choice) and defaultsOnly is false;
    // else the table's.
    long double GetEffectiveSFP(int type, bool defaultsOnly) const;
    long double GetEffectiveHeatRecSEFF(int heatRecovery, bool defaultsOnly) const;
    long double GetRadiantEfficiency(int type, int heatSourceECA, bool defaultsOnly) const;
    long double GetCoolingControlCorrection(int type, bool defaultsOnly) const;
    long double GetHeatingControlCorrection(int type, bool defaultsOnly) const;
    long double GetAuxControlCorrection(int type, bool defaultsOnly) const;
    // The values of the AHU and CEN leakage classes summed (an unknown class counts as entry 0).
    long double GetLeakageFactor() const;
    // The heat generator efficiency a hot-water generator on the central heating boiler takes:
    // the user's value whenever its choice is set, whatever its sign, else the table's.
    long double SystemEfficiencyForDHW() const;

    // ---- UK SBEM file (hvac_sbem.cpp)
    // ------------------------------------------------------------ The object standing for the
    // zones that no HVAC system serves.
    static void WriteNoHVACObject(TSBEMDataWriterCustom &writer);

    // ---- element operations
    // ----------------------------------------------------------------------
    bool IsLibraryElement() const override { return true; }
    std::string EditorFormClass() const override { return "TfmSysHVAC"; }
    // Open editors listing the building's HVAC systems show the change.
    void AfterInsert(bool withDefaults) override;
    void AfterMovedToTrash() override;
    void AfterRestore() override;
    // Under the UK SBEM standard only.
    bool CheckSelf(int normIndex, TMessageList *messages) const override;
    void WriteSBEMObject(TElement *context, TSBEMDataWriterCustom &writer,
                         bool &continueWalk) const override;
    void ReadSBEMProperty(const std::string &key, const std::string &value,
                          TSBEMDataReaderCustom &reader) override;

private:
    // The user's value while its check (or choice) is not 0 and the table's is not asked for.
    std::optional<long double> UserValue(PropId<Int> check, PropId<Real> value,
                                         bool defaultsOnly) const;
};

} // namespace calv
