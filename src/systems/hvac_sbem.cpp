// The HVAC system's object of the UK SBEM input file: written from the stored choices as they
// stand (not resolved), taken back key by key on import.
#include "systems/hvac.h"

#include "core/sbem_io.h"
#include "core/toolbox/helpers.h"
#include "refdata/ncm.h"

namespace calv {

namespace {

constexpr int ObjectHVACSystem = 8; // "HVAC-SYSTEM"
constexpr const char *NoSystemType = "No Heating or Cooling";
constexpr const char *NoChiller = "Not applicable";
// Shared by export and import: ReadSBEMProperty compares the METERING value with this constant by
// ==, so both sides have to use the same one.
constexpr long double ProvisionTwoMetering = 0.95L;

long double Rounded(long double value) {
    return RoundTo(value, 3);
}

// The index is not checked, so it must lie within the list; a -1 from Known would turn into a huge
// subscript.
std::string NameAt(std::span<const std::string_view> names, int index) {
    return std::string(names[static_cast<std::size_t>(index)]);
}

} // namespace

// Stands for the zones that have no system of their own. On import its TYPE is recognised by the
// same NoSystemType text and sets the reader's discard flag.
void TElemSysHVAC::WriteNoHVACObject(TSBEMDataWriterCustom &writer) {
    writer.BeginNamedObject(ObjectHVACSystem, "Zones without HVAC system");
    writer.WriteString("TYPE", NoSystemType, false);
    writer.WriteFloat("HEAT-GEN-SEFF", 0.1L);
    writer.WriteFloat("COOL-GEN-SEER", 0.1L);
    writer.EndObject();
}

void TElemSysHVAC::WriteSBEMObject(TElement * /*context*/, TSBEMDataWriterCustom &writer,
                                   bool & /*continueWalk*/) const {
    const THVACChoiceIndexes c = GetSBEMChoiceIndexes();
    const THVACEfficiencies f = ComputeSBEMEfficiencies(c);
    const TSBEMHVACGenTypes &type = SBEMHVACGenTypes[static_cast<std::size_t>(c.Type)];
    // The type decides about cooling, not the stored chiller: without cooling, COOL-SSEER is 1,
    // COOL-GEN-SEER is 0 and the chiller type is "Not applicable", whatever the element holds.
    const bool cooling = type.HasCooling;
    // The table's flag is negative, hence the inversion. Without mechanical ventilation
    // HEAT-REC-SYSTEM and SFP are left out, while HEAT-REC-SEFF is still written.
    const bool mechanical = !type.NoMechVentilation;

    writer.BeginObject(ObjectHVACSystem, *this, "");
    writer.WriteString("TYPE", NameAt(SBEMHVACTypeNames, c.Type), false);
    writer.WriteString("HEAT-SOURCE", NameAt(SBEMHeatSourceNames, c.HeatSource), false);
    writer.WriteBool("CHP", Get(SBEMHSCHP) == 1);
    writer.WriteString("FUEL-TYPE", NameAt(SBEMFuelNames, c.Fuel), false);
    if (mechanical)
        writer.WriteString("HEAT-REC-SYSTEM", NameAt(SBEMHeatRecoveryNames, c.HeatRecovery), false);
    writer.WriteFloat("HEAT-REC-SEFF", GetEffectiveHeatRecSEFF(c.HeatRecovery, false));
    writer.WriteFloat("COOL-SSEER", cooling ? Rounded(f.CoolSSEER) : 1.0L);
    writer.WriteFloat("HEAT-SSEFF", Rounded(f.HeatSSEFF));
    writer.WriteFloat("AUX-ENERGY", Rounded(f.AuxEnergy));
    writer.WriteFloat("HEAT-GEN-SEFF", Rounded(f.HeatGenSEFF));
    if (type.IsRadiant)
        writer.WriteFloat("RADIANT-EFF", GetRadiantEfficiency(c.Type, c.HeatSourceECA, false));
    writer.WriteFloat("COOL-GEN-SEER", cooling ? Rounded(f.CoolGenSEER) : 0.0L);
    writer.WriteFloat("METERING", Get(SBEMHVACControlProvision) == 2 ? ProvisionTwoMetering : 1.0L);
    // Tells whether an SFP line follows, not whether the user entered a fan power.
    writer.WriteBool("SFP-CHECK", mechanical);
    if (mechanical)
        writer.WriteFloat("SFP", GetEffectiveSFP(c.Type, false));
    writer.WriteString("CHILLER-TYPE",
                       cooling ? NameAt(SBEMChillerTypeNames, c.ChillerType) : NoChiller, false);
    writer.EndObject();
}

// Called for one key at a time and stores its value at once. Some branches compare with figures
// worked out from what is already stored, so the order of the keys in the file affects the result.
void TElemSysHVAC::ReadSBEMProperty(const std::string &key, const std::string &value,
                                    TSBEMDataReaderCustom &reader) {
    const auto is = [&](const char *k) { return SameText(key, k); };
    if (is("MULTIPLIER")) {
        Set(Multiplier, reader.ReadInteger(key, value, 1));
    } else if (is("TYPE")) {
        // Tested before the list of types; the element keeps its type and only the reader is told
        // to discard the system.
        if (SameText(value, NoSystemType)) {
            reader.SetDiscardHVAC(true);
            return;
        }
        // The position of the matching name is the type index. Without a match the type stays as
        // it was and a message is added; no default is put in its place.
        for (std::size_t i = 0; i < SBEMHVACTypeNames.size(); ++i)
            if (SameText(value, SBEMHVACTypeNames[i])) {
                SetHVACTypeByIndex(static_cast<int>(i));
                return;
            }
        reader.AddMessage("invalid value for TYPE in " + Name() + " : " + value);
    } else if (is("HEAT-SOURCE")) {
        SetHeatSourceByIndex(reader.ReadEnum(key, value, 0, SBEMHeatSourceNames));
    } else if (is("CHP")) {
        Set(SBEMHSCHP, reader.ReadBool(key, value, 0) != 0 ? 1 : 0);
    } else if (is("FUEL-TYPE")) {
        SetFuelByIndex(reader.ReadEnum(key, value, 3, SBEMFuelNames)); // "Oil"
    } else if (is("CHILLER-TYPE")) {
        // The writer's text for a type without cooling is no chiller type, so the stored one is
        // left alone.
        if (!SameText(value, NoChiller))
            SetChillerTypeByIndex(reader.ReadEnum(key, value, 0, SBEMChillerTypeNames));
    } else if (is("HEAT-REC-SYSTEM")) {
        SetHeatRecoveryByIndex(reader.ReadEnum(key, value, 0, SBEMHeatRecoveryNames));
    } else if (is("HEAT-REC-SEFF")) {
        const long double seff = reader.ReadFloat(key, value, 0);
        bool notFound = false;
        const int kind = GetHeatRecoveryIndex(notFound);
        // Compared with the table figure alone (defaultsOnly is true), so an earlier user value
        // cannot hide a difference. If the table gives 0.5 for the kind read so far, 0.5 changes
        // nothing and 0.65 becomes a user value. Without a known kind the value is kept as the
        // user's.
        if (notFound || seff != GetEffectiveHeatRecSEFF(kind, true)) {
            Set(SBEMHeatRecSEFFChecked, 1);
            Set(SBEMHeatRecSEFF, seff);
        }
    } else if (is("SFP-CHECK")) {
        Set(SBEMSpecificFanPowerChoice, reader.ReadBool(key, value, 0));
    } else if (is("SFP")) {
        Set(SBEMSpecificFanPower, reader.ReadFloat(key, value, 0));
    } else if (is("RADIANT-EFF")) {
        Set(SBEMHSRadiant, reader.ReadFloat(key, value, 0));
    } else if (is("HEAT-GEN-SEFF")) {
        // Against the figure of the element as read so far: keys still to come do not count.
        const long double seff = reader.ReadFloat(key, value, 0);
        if (seff != ComputeSBEMEfficiencies(GetSBEMChoiceIndexes()).HeatGenSEFF) {
            // The choice is set along with the value, since UserValue ignores a value whose check
            // is 0.
            Set(SBEMHeatEfficiencyChoice, 1);
            Set(SBEMHeatEfficiency, seff);
        }
    } else if (is("COOL-GEN-SEER")) {
        const long double seer = reader.ReadFloat(key, value, 0);
        if (seer != ComputeSBEMEfficiencies(GetSBEMChoiceIndexes()).CoolGenSEER) {
            Set(SBEMChillerEfficiencyChoice, 1);
            Set(SBEMChillerEfficiency, seer);
        }
    } else if (is("METERING")) {
        const long double metering = reader.ReadFloat(key, value, 0);
        // Exact comparisons: 0.95 gives 2, 1 gives 0, and any other value, such as 0.9, gives 1.
        Set(SBEMHVACControlProvision, metering == ProvisionTwoMetering ? 2 : metering == 1 ? 0 : 1);
    } else if (is("F-CTRL-VENT-TYPE") || is("SYS-CTRL-MIN-LIST") || is("SYS-CTRL-MIN") ||
               is("SYS-CTRL-ADD-LIST") || is("SYS-CTRL-ADD-CRED")) {
        // Nothing of the element stands behind them.
    } else {
        reader.AddMessage("unknown property in element " + Name() + " : " + key + " = " + value);
    }
}

} // namespace calv
