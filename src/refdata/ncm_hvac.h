#pragma once
// The UK NCM HVAC tables: per HVAC system type the allowed choices and their defaults, the
// heating and cooling generator tables, the fuels of each heat source, the per-type default
// figures with their correction coefficients, and the hot-water generator rules; with the rules
// by which HVAC and hot-water systems make their choices consistent and form their figures.
#include "refdata/ncm.h"

#include <optional>

namespace calv {

// Date code of a heat generator (in a generator entry, 0 means any date).
inline constexpr int dcNotApplicable = 0;
inline constexpr int dcBefore1998 = 1;
inline constexpr int dcFrom1998 = 2;

// One HVAC system type. Sets are bit sets over the indexes of the NCM tables; in the
// per-heat-source and per-chiller-type arrays a choice not allowed holds {0} with default 0.
struct TSBEMHVACGenTypes {
    std::string_view Name;
    std::string_view Guid;
    bool HasCooling;
    bool NoMechVentilation;
    bool IgnoreChillerSize; // generator look-ups ignore chiller type and power
    bool AuxEnergyInKWh;
    long double DefaultAuxEnergy; // kWh/kWh, the editor's start value when entered in kWh
    std::uint16_t HeatSources;
    std::uint8_t DefaultHeatSource;
    std::array<std::uint16_t, 14> HeatSourceECAs; // by heat source
    std::array<std::uint8_t, 14> DefaultHeatSourceECA;
    std::uint8_t HeatRecoveries;
    std::uint8_t DefaultHeatRecovery;
    std::uint8_t ChillerTypes;
    std::uint8_t DefaultChillerType;
    std::array<std::uint16_t, 4> ChillerECAs; // by chiller type
    std::array<std::uint8_t, 4> DefaultChillerECA;
    std::array<std::uint8_t, 4> ChillerPowers; // by chiller type
    std::array<std::uint8_t, 4> DefaultChillerPower;
    bool IsRadiant;
    std::array<long double, 9> RadiantEfficiency; // by heat-source ECA option
    // Indexes into the generator tables in look-up order; -1 ends a shorter list.
    std::array<std::int8_t, 39> HeatCombinations;
    std::array<std::int8_t, 24> CoolCombinations;
};
extern const std::array<std::string_view, 25> SBEMHVACTypeNames;
extern const std::array<std::string_view, 25> SBEMHVACTypeIds;
extern const std::array<TSBEMHVACGenTypes, 25> SBEMHVACGenTypes;

// A zero ECA option, date code or chiller type means "any"; a chiller type of 0 also lets any
// chiller power pass.
struct SBEMHeatGenCombination {
    std::uint8_t heatSource;
    std::uint8_t eca;
    std::uint8_t dateCode;
    std::uint8_t chillerType;
    std::uint8_t chillerPower;
    long double seff;
};
extern const std::array<SBEMHeatGenCombination, 63> HVACHeatGenCombination;

struct SBEMCoolGenCombination {
    std::uint8_t chillerType;
    std::uint8_t chillerPower;
    std::uint8_t eca;
    long double ratio; // the seasonal energy efficiency ratio is this / 0.8
    long double factor;
};
extern const std::array<SBEMCoolGenCombination, 28> HVACCoolGenCombination;

struct SBEMFuelRule {
    std::uint16_t fuels;
    std::uint8_t defaultFuel;
};
extern const std::array<SBEMFuelRule, 14> HeatSourceFuels; // by heat source

// Default figures by HVAC system type. Coef1 is the slope a and Coef0 the constant b of a
// correction a x value + b; a zero SFP or leakage default switches its correction off.
using SBEMHVACTypeFigures = std::array<long double, 25>;
extern const SBEMHVACTypeFigures HVACRefHeatSSEFF;   // base heating efficiency
extern const SBEMHVACTypeFigures HVACRefHeatGenSEFF; // reference heating generator efficiency
extern const SBEMHVACTypeFigures HVACRefCoolSSEER;   // base cooling ratio
extern const SBEMHVACTypeFigures HVACRefCoolGenSEER; // reference cooling generator ratio
extern const SBEMHVACTypeFigures HVACAuxEnergy;      // base auxiliary energy
extern const SBEMHVACTypeFigures HVACCoolSFP;
extern const SBEMHVACTypeFigures HVACHeatSFP;
extern const SBEMHVACTypeFigures HVACAuxSFP;
extern const SBEMHVACTypeFigures HVACCoolLeakage;
extern const SBEMHVACTypeFigures HVACHeatLeakage;
extern const SBEMHVACTypeFigures HVACAuxLeakage;
extern const SBEMHVACTypeFigures HVACHeatSFPCoef1;
extern const SBEMHVACTypeFigures HVACHeatSFPCoef0;
extern const SBEMHVACTypeFigures HVACHeatLeakCoef1;
extern const SBEMHVACTypeFigures HVACHeatLeakCoef0;
extern const SBEMHVACTypeFigures HVACCoolSFPCoef1;
extern const SBEMHVACTypeFigures HVACCoolSFPCoef0;
extern const SBEMHVACTypeFigures HVACCoolLeakCoef1;
extern const SBEMHVACTypeFigures HVACCoolLeakCoef0;
extern const SBEMHVACTypeFigures HVACAuxSFPCoef1;
extern const SBEMHVACTypeFigures HVACAuxSFPCoef0;
extern const SBEMHVACTypeFigures HVACAuxLeakCoef1;
extern const SBEMHVACTypeFigures HVACAuxLeakCoef0;
// Control corrections: [0] for control provision 1, [1] for 2, [2] for any other value.
extern const std::array<SBEMHVACTypeFigures, 3> HVACCoolControl;
extern const std::array<SBEMHVACTypeFigures, 3> HVACHeatControl;
extern const std::array<SBEMHVACTypeFigures, 3> HVACAuxControl;

struct SBEMDHWGeneratorRule {
    bool dateApplies;
    long double effBefore1998;
    long double effFrom1998;
    std::uint16_t fuels;
    std::uint8_t defaultFuel;
};
extern const std::array<SBEMDHWGeneratorRule, 6> SBEMDHWGeneratorTypes; // by generator

// ---- rules of the HVAC system ------------------------------------------------------------------

// An HVAC system's choices, each an index into its NCM table; -1 (or any index outside the
// table) stands for an identifier that was not found.
struct SBEMHVACChoices {
    int heatSource = 0;
    int heatSourceECA = 0;
    int dateCode = dcNotApplicable;
    int fuel = 0;
    int heatRecovery = 0;
    int chillerType = 0;
    int chillerECA = 0;
    int chillerPower = 0;
    bool operator==(const SBEMHVACChoices &) const = default;
};
struct SBEMHVACChoiceChanges {
    bool heatSource = false;
    bool heatSourceECA = false;
    bool dateCode = false;
    bool fuel = false;
    bool heatRecovery = false;
    bool chillerType = false;
    bool chillerECA = false;
    bool chillerPower = false;
    bool Any() const {
        return heatSource || heatSourceECA || dateCode || fuel || heatRecovery || chillerType ||
               chillerECA || chillerPower;
    }
};

// The functions below throw Error for an HVAC system type outside 0-24.

// Replaces, in order, every choice the type does not allow by its default and flags it.
SBEMHVACChoiceChanges ResolveSBEMHVACChoices(int hvacType, SBEMHVACChoices &choices);

// Seasonal efficiency of the first matching entry of the type's heating generator list; 0.5
// when none matches.
long double SBEMHeatGenEfficiency(int hvacType, const SBEMHVACChoices &choices);

struct SBEMCoolGenFigure {
    long double figure; // ratio / 0.8
    long double factor;
};
// 0 and 1.0 for a type without cooling; 0.5 and 1.0 when no entry matches.
SBEMCoolGenFigure SBEMCoolGenFigureOf(int hvacType, const SBEMHVACChoices &choices);

// The sum of the leakage values of the two classes; an index outside its table counts 0.
long double SBEMLeakageFactor(int ahuClass, int cenClass);

// Values the user entered for the system; absent when not entered.
struct SBEMHVACUserValues {
    std::optional<long double> sfp;       // replaces every non-zero SFP default
    std::optional<long double> heatSSEFF; // generator efficiency, used when > 0
    std::optional<long double> coolSSEER; // generator ratio, used when > 0
    std::optional<long double> auxEnergy; // used when > 0
    std::optional<long double> coolControl;
    std::optional<long double> heatControl;
    std::optional<long double> auxControl;
};
struct SBEMHVACFigures {
    long double heatGenTable; // the table's heating generator efficiency ("HEAT-GEN-SEFF")
    long double coolGenTable; // the table's cooling generator figure ("COOL-GEN-SEER")
    long double auxDefault;   // the type's base auxiliary energy
    long double heatGen;      // generator efficiency used: the user's or the table's
    long double coolGen;      // generator figure used: the user's or the table's
    long double heatSSEFF;    // "HEAT-SSEFF"
    long double coolSSEER;    // "COOL-SSEER"
    long double auxEnergy;    // "AUX-ENERGY"
};
enum class SBEMControl { Cooling, Heating, Auxiliary };
// The control correction of that kind: the user's value when entered, else the table's for the
// type and control provision (1, 2, any other value).
long double SBEMControlCorrection(SBEMControl kind, int hvacType, int controlProvision,
                                  std::optional<long double> userValue);

// The seasonal figures of a system; leakageFactor is SBEMLeakageFactor of its two classes. A
// zero control correction switches its step off; a heating figure that comes to 0 is 1.
SBEMHVACFigures ComputeSBEMHVACFigures(int hvacType, const SBEMHVACChoices &choices,
                                       int controlProvision, long double leakageFactor,
                                       const SBEMHVACUserValues &user);

// The user's value when entered, else the first non-zero of the cooling, heating and
// auxiliary SFP defaults, else 0.
long double SBEMEffectiveSFP(int hvacType, std::optional<long double> userSFP);

// The user's value when entered, else the type's radiant efficiency at the heat-source ECA
// option (0 for an option outside 0-8).
long double SBEMEffectiveRadiantEfficiency(int hvacType, int heatSourceECA,
                                           std::optional<long double> userValue);

// The HVAC system types in order; withKind appends "|" and "Heating and Cooling" or "Heating".
NCMOptionList FillHVACTypeList(bool withKind);

// ---- rules of the hot-water system ---------------------------------------------------------

// The user's value when entered, else the efficiency from 1998 when the generator was installed
// then or its date does not matter, else the one before 1998. Throws Error for a generator
// outside 0-5.
long double SBEMEffectiveDHWEfficiency(int generator, bool installedFrom1998,
                                       std::optional<long double> userValue);

struct SBEMDHWFuelList {
    NCMOptionList options;
    int defaultFuel = 0;
};
// The fuels the generator allows, in fuel order; empty with default 0 for an unknown generator.
SBEMDHWFuelList FillDHWFuelList(int generator);

} // namespace calv
