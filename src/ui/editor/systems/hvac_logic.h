#pragma once
// The rules of the HVAC system's UK page without a window: which items each list of the page
// holds, what it selects, which choices the type forces to be stored, and which parts are shown
// or enabled; and the default figures the page shows beside its inputs.
#include "systems/hvac.h"

#include <string>
#include <vector>

namespace calv::ui {

// One list of the page: its items are table indexes.
struct THVACList {
    std::vector<int> Items;
    int Selected = -1; // a table index; -1: nothing selected
    // Enabled only when there is a choice to make.
    bool Enabled() const { return Items.size() > 1; }
    bool operator==(const THVACList &) const = default;
};

enum class THVACChoice {
    HeatSource,
    HeatSourceECA,
    BoilerDate,
    Fuel,
    HeatRecovery,
    ChillerType,
    ChillerECA,
    ChillerPower
};

// A choice to store: the table index (the boiler date: its number).
struct THVACWrite {
    THVACChoice Choice;
    int Value;
    bool operator==(const THVACWrite &) const = default;
};

struct THVACPageView {
    bool TypeKnown = false;
    int Type = 0; // the type's table index (0 when unknown)
    THVACChoiceIndexes Resolved;
    THVACList HeatSource, HeatSourceECA, Fuel, HeatRecovery, ChillerType, ChillerPower, ChillerECA;
    bool BoilerDateShown = false;
    bool BoilerDateChecked = false; // installed on or after 1998
    // In the order they are stored, all in one change.
    std::vector<THVACWrite> Writes;
    bool ZonalVentilation = false;   // "Ventilation is defined at zone level"
    bool VentilationShown = false;   // heat recovery, fan power, leakage
    bool HeatRecSEFFEnabled = false; // a heat recovery other than none
    bool HeatingOnly = false;        // "a heating only system"
    bool CoolingShown = false;       // the chiller block
    bool RadiantEnabled = false;
    bool AuxKWhEnabled = false;
};

// The page for the stored choices. fromLoad: the form opens; a choice that is unknown or that
// the type does not allow is then left unselected (its list and those below it), and the heat
// source, its ECA entry and the fuel are not repaired until the user changes a choice. Every
// other replaced choice is stored at once. Writes nothing itself.
THVACPageView CheckSBEMSelections(const TElemSysHVAC &system, bool fromLoad);
// The view's writes through the index setters, with the flags.
void ApplySBEMWrites(TElemSysHVAC &system, const std::vector<THVACWrite> &writes, TSet flags);

// The defaults and seasonal figures shown on the page; all 0 (corrections 1) without a type.
struct THVACDefaults {
    long double Radiant = 0, SpecificFanPower = 0, HeatRecSEFF = 0, HeatGen = 0, Chiller = 0,
                AuxEnergy = 0, AuxEnergyKWh = 0;
    long double SeasonalHeating = 0, SeasonalCooling = 0, SeasonalAux = 0, Leakage = 0;
    long double CoolingCorrection = 1, HeatingCorrection = 1, AuxCorrection = 1;
};
THVACDefaults SBEMDefaults(const TElemSysHVAC &system, const THVACPageView &view,
                           bool typeSelected);

// The text of a default: "---" for 0, else the unrounded value.
std::string DefaultText(long double value);
// The text of a seasonal figure: "---" for 0, else rounded to the decimals.
std::string FigureText(long double value, int decimals);
// A correction beside its "%" label: (1 - correction) x 100.
std::string CorrectionText(long double correction);

} // namespace calv::ui
