// The heated zone's ZONE object of the UK SBEM input file, written from its stored choices and
// taken back key by key on import, with the small answers the export and the editor share.
#include "building/building.h"
#include "building/heated_zone.h"
#include "building/zone_levels.h"

#include "core/sbem_io.h"
#include "core/toolbox/helpers.h"
#include "refdata/ncm.h"

#include <array>
#include <variant>

namespace calv {

namespace {

using Z = TElemZoneHeated;
constexpr int ObjectZone = 17;
// The writer leaves out LIGHT-OCC-SENS at this index and writes it as true at another one. The
// reader sets this index when LIGHT-OCC-SENS reads as 0.
constexpr int OccupancyNone = 5;
// At this index the writer leaves out LIGHT-DISP-HOFF and LIGHT-DISP-F, which belong to a time
// switch.
constexpr int TimeSwitchNone = 2;

// SBEMQVType holds the position in this list, on writing as on reading, so reordering the names
// would change the meaning of stored zones.
constexpr std::array<std::string_view, 2> VentilationTypeNames{"Natural Supply", "Mechanical"};
constexpr std::array<std::string_view, 1> DemandControlNames{"no demand controlled ventilation"};

// One junction kind: its psi, specified-value flag and MCRMA flag (a real for WALL_WALL
// without metal cladding), its file key and its position in the table of defaults.
struct TJunction {
    // Written as it stands by WriteSBEMObject and matched by ReadSBEMProperty, so export and
    // import share one spelling.
    const char *Key;
    PropId<Real> Psi;
    PropId<Int> Checked;
    // The two id types differ in the type their Get returns, so code reads and sets the flag
    // through std::visit with a generic lambda.
    std::variant<PropId<Int>, PropId<Real>> Mcrma;
    // What SBEMJunctionDefaultPsi takes. It is not the index in Junctions(): the positions run 0
    // to 6, then 8 to 14.
    int Position;
};

// The array order is the order in which the junction keys are written. Position 7 is skipped, so
// from there on index and position differ (JNCT-ROOF-WALL is entry 7 with position 8), and a
// lookup by position has to search instead of indexing.
const std::array<TJunction, 14> &Junctions() {
    static const std::array<TJunction, 14> table{{
        {"JNCT-ROOF-WALL-MC", Z::SBEMJNCT_ROOF_WALL_MC, Z::SBEMJNCT_ROOF_WALL_MCChecked,
         Z::SBEMJNCT_ROOF_WALL_MCMCRMA, 0},
        {"JNCT-WALL-GRND-MC", Z::SBEMJNCT_WALL_GRND_MC, Z::SBEMJNCT_WALL_GRND_MCChecked,
         Z::SBEMJNCT_WALL_GRND_MCMCRMA, 1},
        {"JNCT-WALL-WALL-MC", Z::SBEMJNCT_WALL_WALL_MC, Z::SBEMJNCT_WALL_WALL_MCChecked,
         Z::SBEMJNCT_WALL_WALL_MCMCRMA, 2},
        {"JNCT-WALL-FLR-MC", Z::SBEMJNCT_WALL_FLR_MC, Z::SBEMJNCT_WALL_FLR_MCChecked,
         Z::SBEMJNCT_WALL_FLR_MCMCRMA, 3},
        {"JNCT-LINTEL-MC", Z::SBEMJNCT_LINTEL_MC, Z::SBEMJNCT_LINTEL_MCChecked,
         Z::SBEMJNCT_LINTEL_MCMCRMA, 4},
        {"JNCT-SILL-MC", Z::SBEMJNCT_SILL_MC, Z::SBEMJNCT_SILL_MCChecked, Z::SBEMJNCT_SILL_MCMCRMA,
         5},
        {"JNCT-JAMB-MC", Z::SBEMJNCT_JAMB_MC, Z::SBEMJNCT_JAMB_MCChecked, Z::SBEMJNCT_JAMB_MCMCRMA,
         6},
        {"JNCT-ROOF-WALL", Z::SBEMJNCT_ROOF_WALL, Z::SBEMJNCT_ROOF_WALLChecked,
         Z::SBEMJNCT_ROOF_WALLMCRMA, 8},
        {"JNCT-WALL-GRND", Z::SBEMJNCT_WALL_GRND, Z::SBEMJNCT_WALL_GRNDChecked,
         Z::SBEMJNCT_WALL_GRNDMCRMA, 9},
        {"JNCT-WALL-WALL", Z::SBEMJNCT_WALL_WALL, Z::SBEMJNCT_WALL_WALLChecked,
         Z::SBEMJNCT_WALL_WALLMCRMA, 10},
        {"JNCT-WALL-FLR", Z::SBEMJNCT_WALL_FLR, Z::SBEMJNCT_WALL_FLRChecked,
         Z::SBEMJNCT_WALL_FLRMCRMA, 11},
        {"JNCT-LINTEL", Z::SBEMJNCT_LINTEL, Z::SBEMJNCT_LINTELChecked, Z::SBEMJNCT_LINTELMCRMA, 12},
        {"JNCT-SILL", Z::SBEMJNCT_SILL, Z::SBEMJNCT_SILLChecked, Z::SBEMJNCT_SILLMCRMA, 13},
        {"JNCT-JAMB", Z::SBEMJNCT_JAMB, Z::SBEMJNCT_JAMBChecked, Z::SBEMJNCT_JAMBMCRMA, 14},
    }};
    return table;
}

// The building's direct active child of that GUID and kind.
TElement *DirectChild(const TElement &zone, const std::string &guid, TElementType kind) {
    // An empty GUID means that nothing is chosen. Without this exit it could match a child whose
    // own GUID is empty.
    if (guid.empty())
        return nullptr;
    const TElement &root = zone.Root();
    for (const auto &c : root.Children())
        if (c->ElementType() == kind && SameText(c->Guid(), guid))
            return c.get();
    // A GUID that matches no child of the right kind ends here too, so callers treat a vanished
    // system like no choice at all.
    return nullptr;
}

// Pairs each code with its description for ReadRefIndex. The index read is stored in
// SBEMLightControl, which the writer uses to index SBEMLightControlCodes, so both lists must keep
// the same order.
const std::array<TSBEMRefName, 4> &LightControlPairs() {
    static const auto pairs = SBEMRefNames(SBEMLightControlCodes, SBEMLightControlDescriptions);
    return pairs;
}

} // namespace

// The zone stores the GUID and not a pointer, and the system is searched anew on each call. A
// caller must be ready for null.
TElement *TElemZoneHeated::SelectedHVACSystem() const {
    return DirectChild(*this, Get(SBEMZoneSelectedHVAC), eltElemSysHVAC);
}

TElement *TElemZoneHeated::SelectedHotWaterSystem() const {
    return DirectChild(*this, Get(SBEMZoneSelectedDHW), eltElemSysHotWater);
}

// The kind is a junction's Position. The tabulated psi is halved when the junction's MCRMA flag
// equals 1: a psi of 0.5 becomes 0.25 with the flag at 1 and stays 0.5 with it at 0.
long double TElemZoneHeated::DefaultJunctionPsi(int kind) const {
    const long double psi = SBEMJunctionDefaultPsi(kind);
    // Half of zero is zero, so the flag need not be looked up.
    if (psi == 0)
        return 0;
    for (const TJunction &j : Junctions())
        if (j.Position == kind) {
            // The lambda is generic because the flag is an integer or a real. A real flag halves
            // the psi only at exactly 1; a value such as 0.5 leaves it whole.
            const bool halved = std::visit([this](auto id) { return Get(id) == 1; }, j.Mcrma);
            return halved ? psi / 2 : psi;
        }
    // Reached when the defaults give a psi for a position that no junction in the table has.
    return 0;
}

std::string TElemZoneHeated::DefaultJunctionPsiText(int kind) const {
    return FloatToText(DefaultJunctionPsi(kind));
}

// Gives the zone's own efficiency when its flag is set, otherwise the tabulated one for the heat
// recovery kind. With askDefault the flag is ignored, which lets the import compare a read value
// with the pure default.
long double TElemZoneHeated::HeatRecoverySEFF(int position, bool askDefault) const {
    if (askDefault || Get(SBEMHeatRecSEFFChecked) == 0) {
        // A negative position turns into a huge unsigned number here, so the sign is tested on the
        // original value. Positions outside the table give 0. The calv:: prefix is needed because
        // this method's name hides the table's.
        const auto p = static_cast<std::size_t>(position);
        return position >= 0 && p < calv::HeatRecoverySEFF.size() ? calv::HeatRecoverySEFF[p] : 0;
    }
    return Get(SBEMHeatRecSEFF);
}

// Without a choice of its own the zone uses the default text declared for the property, so that
// default is kept in one place. The 1.5 counts only if that text does not convert to a number.
long double TElemZoneHeated::SpecificFanPowerSBEM() const {
    if (Get(SBEMSpecificFanPowerChoice) != 0)
        return Get(SBEMSpecificFanPower);
    return TextToFloatDef(Table.At(SBEMSpecificFanPower.Index).DefaultText, 1.5L);
}

// Writes the zone between BeginObject and EndObject. Many keys depend on a choice and are left out
// when it is not made, so a key's absence carries meaning: ReadSBEMProperty takes the presence of
// VENT-SFP-EXH or LIGHT-DF as the choice itself.
void TElemZoneHeated::WriteSBEMObject(TElement * /*context*/, TSBEMDataWriterCustom &writer,
                                      bool & /*continueWalk*/) const {
    const TSBEMCodes codes = ResolveSBEMCodes();
    bool notFound = false;
    writer.BeginObject(ObjectZone, *this, "");
    writer.WriteInteger("ACTIVITY", NCMActivityNumber(codes.BldType, codes.Activity));
    writer.WriteString("ACTIVITY-NAME", SBEMNameAt(SBEMActivityNames, codes.Activity), false);
    const int storeys = LevelCount();
    // A zone without levels counts as one storey, which also keeps the division of the area below
    // away from zero.
    const int multiplier = storeys > 0 ? storeys : 1;
    writer.WriteInteger("MULTIPLIER", multiplier);
    // The area is that of one storey. A gross area of 300 on 3 levels gives MULTIPLIER 3 and AREA
    // 100; the same area without levels gives 1 and 300.
    writer.WriteFloat("AREA", GrossFloorArea() / multiplier);
    writer.WriteFloat("HEIGHT", MeanStoreyHeight(*this));

    const TElement *hvac = SelectedHVACSystem();
    // When the chosen HVAC system ventilates mechanically, the zone's own SBEMQVType is not
    // consulted. In the other branch, which also covers a zone without a system, it decides the
    // type.
    if (hvac && hvac->SBEMHasMechVentilation()) {
        writer.WriteString("VENT-ZONE-HVAC", "HVAC", false);
        writer.WriteString("Q-V-TYPE", "Natural Supply", false);
    } else {
        writer.WriteString("VENT-ZONE-HVAC", "ZONE", false);
        writer.WriteString("Q-V-TYPE", SBEMNameAt(VentilationTypeNames, Get(SBEMQVType)), false);
    }
    const int recovery = GetSBEMHeatRecoveryIndex(notFound);
    writer.WriteString("HEAT-REC-SYSTEM", SBEMNameAt(SBEMHeatRecoveryNames, recovery), false);
    // The index that gave the system's name also selects the default efficiency, so the two keys
    // agree. Passing false lets the zone's own efficiency come first.
    writer.WriteFloat("HEAT-REC-SEFF", HeatRecoverySEFF(recovery, false));
    writer.WriteBool("HEPA-FILTER", Get(SBEMHEPAFilter) != 0);
    const bool exhaust = Get(SBEMVentMechExh) != 0;
    writer.WriteBool("VENT-MECH-EXH", exhaust);
    // The details of the exhaust are written only with VENT-MECH-EXH true, and its fan power only
    // when the zone specifies one.
    if (exhaust) {
        writer.WriteString(
            "VENT-MECH-EXH-NCM",
            SBEMNameAt(SBEMVentMechExhNCMNames, GetSBEMVentMechExhNCMIndex(notFound)), false);
        writer.WriteFloat("Q-V-M-EXH", Get(SBEMQVMExh));
        if (Get(SBEMSpecificExhaustFanPowerChoice) != 0)
            writer.WriteFloat("VENT-SFP-EXH", Get(SBEMSpecificExhaustFanPower));
    }
    writer.WriteBool("DESTRAT-FAN", Get(SBEMDestratFan) != 0);
    writer.WriteFloat("VENT-SFP", SpecificFanPowerSBEM());
    writer.WriteFloat("Q50-INF", Get(SBEMQ50Inf));
    // The pipe length goes with the generator, so without a selected hot water system neither key
    // is written.
    if (const TElement *dhw = SelectedHotWaterSystem()) {
        writer.WriteString("DHW-GENERATOR", dhw->Name(), true);
        writer.WriteFloat("DHW-PIPE-LEN", Get(SBEMDHWPipeLen));
    }
    if (Get(SBEMLightDFChoice) != 0)
        writer.WriteFloat("LIGHT-DF", Get(SBEMLightDF));

    writer.WriteString("LIGHT-CASE",
                       UpperCase(SBEMNameAt(SBEMLightParamSourceNames, codes.LightCase)), false);
    // The three light cases exclude each other. Case 1 gives the installed watts and design lux,
    // case 2 the lamp and ballast efficiency unless the lighting flags rule it out, and any other
    // case the lamp type.
    if (codes.LightCase == 1) {
        writer.WriteFloat("LIGHT-ACT-WATT", Get(SBEMLightActWatt));
        writer.WriteFloat("LIGHT-LUX-DESIGN", Get(SBEMLightLuxDesign));
    } else if (codes.LightCase == 2) {
        if ((codes.LightingFlags & lfNoBallastEfficiency) == 0)
            writer.WriteFloat("LAMP-BALLAST-EFF", Get(SBEMLampBallastEff));
    } else {
        // Each lamp type has two codes, and the lighting flags decide between them. The reader
        // accepts either code for the same type.
        const std::size_t column = (codes.LightingFlags & lfSecondLampColumn) != 0 ? 1 : 0;
        writer.WriteString(
            "LIGHT-TYPE",
            std::string(SBEMLampTypeCodes[static_cast<std::size_t>(codes.LampType)][column]),
            false);
    }
    const bool display = Get(SBEMLightDisplayEff) == 1;
    writer.WriteBool("LIGHT-DISPLAY-EFF", display);
    if (display)
        writer.WriteFloat("LAMP-BALLAST-EFF-DL", Get(SBEMLampEffDl));
    const int control = Get(SBEMLightControl);
    writer.WriteString("LIGHT-CONTROL", SBEMNameAt(SBEMLightControlCodes, control), false);
    // The photocell keys are written for controls 1 and 2 alone.
    if (control == 1 || control == 2) {
        writer.WriteFloat("LIGHT-PARAS-PW", Get(SBEMLightParasPw));
        writer.WriteString("LIGHT-PHOTO-TYPE",
                           SBEMNameAt(SBEMLightPhotoTypeNames, Get(SBEMLightPhotoType)), false);
        writer.WriteBool("LIGHT-PH-BACK", Get(SBEMLightPhBack) == 1);
    }
    const int occupancy = GetSBEMLightOccSensTIndex(notFound);
    // LIGHT-OCC-SENS is written only as true. The sensor type below is written in either case, so
    // its absence is still visible in the file.
    if (occupancy != OccupancyNone)
        writer.WriteBool("LIGHT-OCC-SENS", true);
    writer.WriteString("LIGHT-OCC-SENS-T", SBEMNameAt(SBEMLightOccSensTNames, occupancy), false);
    const int timeSwitch = Get(SBEMLightTimeSwitch);
    writer.WriteString("LIGHT-TIME-SWITCH", SBEMNameAt(SBEMLightTimeSwitchNames, timeSwitch),
                       false);
    if (timeSwitch != TimeSwitchNone) {
        writer.WriteFloat("LIGHT-DISP-HOFF", Get(SBEMLightDispHoff));
        writer.WriteFloat("LIGHT-DISP-F", Get(SBEMLightDispF));
    }
    // A factor of 1 changes nothing and is left out.
    if (Get(SBEMLightGainF) != 1)
        writer.WriteFloat("LIGHT-GAIN-F", Get(SBEMLightGainF));
    writer.WriteFloat("N-CORNERS", Get(SBEMN_CORNERS));
    // Each junction gets a key. Its own psi counts only with the specified-value flag at 1,
    // otherwise the default goes out, already halved where the MCRMA flag asks for it.
    for (const TJunction &j : Junctions())
        writer.WriteFloat(j.Key, Get(j.Checked) == 1 ? Get(j.Psi) : DefaultJunctionPsi(j.Position));
    writer.EndObject();
}

// Handles one key per call, so what depends on an earlier key relies on the order in the file.
// Most values go straight into the zone's properties, while multiplier, area and height wait in
// reader.Block. A key that matches nothing gives a message and the import goes on.
void TElemZoneHeated::ReadSBEMProperty(const std::string &key, const std::string &value,
                                       TSBEMDataReaderCustom &reader) {
    bool junctionKey = false;
    bool notFound = false;
    const auto is = [&key](const char *k) { return SameText(key, k); };
    if (is("ACTIVITY")) {
        const int number = reader.ReadInteger(key, value, 14);
        // One activity number stands for a pair of building type and activity. A negative half
        // means that the number is not known.
        const NCMActivityPos pos = NCMActivityTypes(number);
        if (pos.buildingType < 0 || pos.activity < 0) {
            // The zone keeps its activity rather than an identifier no list holds.
            reader.AddMessage("invalid value for " + key + " : " + std::to_string(number));
        } else {
            SetSBEMBldTypeIndex(pos.buildingType);
            SetSBEMActivityIndex(pos.activity);
        }
    } else if (is("MULTIPLIER")) {
        // The storeys are the importer's: it makes them once the object is read.
        reader.Block.Multiplier = reader.ReadInteger(key, value, 1);
    } else if (is("AREA")) {
        // This is the area of one storey, as the writer divides it by the multiplier. It waits in
        // the block with MULTIPLIER and HEIGHT, and the zone itself is not changed here.
        reader.Block.Area = reader.ReadFloat(key, value, 0);
    } else if (is("HEIGHT")) {
        reader.Block.Height = reader.ReadFloat(key, value, 0);
    } else if (is("VENT-ZONE-HVAC") || is("VENT-FRACT-ON") || is("ACTIVITY-NAME") ||
               is("JNCT-OTHER-MC") || is("JNCT-OTHER")) {
        // They stand for nothing here.
    } else if (is("Q-V-TYPE")) {
        Set(SBEMQVType, reader.ReadEnum(key, value, 0, VentilationTypeNames));
    } else if (is("F-CTRL-VENT-DEM")) {
        // The value is read against the one known name and the result dropped; the zone stores
        // nothing for it.
        reader.ReadEnum(key, value, 0, DemandControlNames);
    } else if (is("HEAT-REC-SYSTEM")) {
        SetSBEMHeatRecoveryIndex(reader.ReadEnum(key, value, 0, SBEMHeatRecoveryNames));
    } else if (is("HEAT-REC-SEFF")) {
        const long double seff = reader.ReadFloat(key, value, 0);
        const int kind = GetSBEMHeatRecoveryIndex(notFound);
        // An efficiency equal to the kind's default is not stored, so the zone goes on following
        // the table. This needs HEAT-REC-SYSTEM to have been read first. If the kind's default
        // were 0.65, a value of 0.65 would leave the flag alone and 0.7 would set it.
        if (!notFound && seff != HeatRecoverySEFF(kind, true)) {
            Set(SBEMHeatRecSEFF, seff);
            Set(SBEMHeatRecSEFFChecked, 1);
        }
    } else if (is("VENT-MECH-EXH")) {
        Set(SBEMVentMechExh, reader.ReadBool(key, value, 0));
    } else if (is("HEPA-FILTER")) {
        Set(SBEMHEPAFilter, reader.ReadBool(key, value, 0));
    } else if (is("DESTRAT-FAN")) {
        Set(SBEMDestratFan, reader.ReadBool(key, value, 0));
    } else if (is("VENT-SFP")) {
        // The presence of the key counts as the choice, otherwise SpecificFanPowerSBEM would go on
        // returning the default.
        Set(SBEMSpecificFanPowerChoice, 1);
        Set(SBEMSpecificFanPower, reader.ReadFloat(key, value, 0));
    } else if (is("VENT-SFP-EXH")) {
        Set(SBEMSpecificExhaustFanPowerChoice, 1);
        Set(SBEMSpecificExhaustFanPower, reader.ReadFloat(key, value, 3));
    } else if (is("VENT-MECH-EXH-NCM")) {
        SetSBEMVentMechExhNCMIndex(reader.ReadEnum(key, value, 0, SBEMVentMechExhNCMNames));
    } else if (is("Q-V-M-EXH")) {
        Set(SBEMQVMExh, reader.ReadFloat(key, value, 3));
    } else if (is("Q50-INF")) {
        Set(SBEMQ50Inf, reader.ReadFloat(key, value, 0));
    } else if (is("DHW-GENERATOR")) {
        // The file refers to the system by name and the zone by GUID. If the name is not found, a
        // message is added and the earlier selection stays.
        if (TElement *found = reader.FindHotWaterSystem(Root(), value))
            Set(SBEMZoneSelectedDHW, found->Guid());
        else
            reader.AddMessage("DHW-GENERATOR \"" + value + "\" not found for zone " + Name());
    } else if (is("DHW-PIPE-LEN")) {
        Set(SBEMDHWPipeLen, reader.ReadFloat(key, value, 0));
    } else if (is("LIGHT-DF")) {
        Set(SBEMLightDFChoice, 1);
        Set(SBEMLightDF, reader.ReadFloat(key, value, 0));
    } else if (is("LIGHT-CASE")) {
        Set(SBEMLightCase, reader.ReadEnum(key, value, 0, SBEMLightParamSourceNames));
    } else if (is("LIGHT-ACT-WATT")) {
        Set(SBEMLightActWatt, reader.ReadFloat(key, value, 0));
    } else if (is("LIGHT-LUX-DESIGN")) {
        Set(SBEMLightLuxDesign, reader.ReadFloat(key, value, 0));
    } else if (is("LAMP-BALLAST-EFF")) {
        Set(SBEMLampBallastEff, reader.ReadFloat(key, value, 0));
    } else if (is("LIGHT-TYPE")) {
        // Stays -1 until a row matches, which also ends the loop, so the first matching row wins.
        int match = -1;
        for (std::size_t i = 0; i < SBEMLampTypeCodes.size() && match < 0; ++i) {
            const auto &codes = SBEMLampTypeCodes[i];
            // Empty codes mark a column the lamp type does not have. They are passed over so that
            // an empty value does not match them.
            if ((!codes[1].empty() && SameText(codes[1], value)) ||
                (!codes[0].empty() && SameText(codes[0], value)))
                match = static_cast<int>(i);
        }
        if (match >= 0)
            SetSBEMLightTypeIndex(match);
        else
            reader.AddMessage("invalid value for " + key + " : " + value);
    } else if (is("LIGHT-DISPLAY-EFF")) {
        Set(SBEMLightDisplayEff, reader.ReadBool(key, value, 0));
    } else if (is("LAMP-BALLAST-EFF-DL")) {
        Set(SBEMLampEffDl, reader.ReadFloat(key, value, 50));
    } else if (is("LIGHT-CONTROL")) {
        Set(SBEMLightControl, reader.ReadRefIndex(key, value, 0, LightControlPairs()));
    } else if (is("LIGHT-PARAS-PW")) {
        Set(SBEMLightParasPw, reader.ReadFloat(key, value, 0));
    } else if (is("LIGHT-PHOTO-TYPE")) {
        Set(SBEMLightPhotoType, reader.ReadEnum(key, value, 0, SBEMLightPhotoTypeNames));
    } else if (is("LIGHT-PH-BACK")) {
        Set(SBEMLightPhBack, reader.ReadBool(key, value, 0));
    } else if (is("LIGHT-OCC-SENS")) {
        // A true value changes nothing here, because the kind of sensor comes from
        // LIGHT-OCC-SENS-T.
        if (reader.ReadBool(key, value, 0) == 0)
            SetSBEMLightOccSensTIndex(OccupancyNone);
    } else if (is("LIGHT-OCC-SENS-T")) {
        SetSBEMLightOccSensTIndex(
            reader.ReadEnum(key, value, OccupancyNone, SBEMLightOccSensTNames));
    } else if (is("LIGHT-TIME-SWITCH")) {
        Set(SBEMLightTimeSwitch, reader.ReadEnum(key, value, 0, SBEMLightTimeSwitchNames));
    } else if (is("LIGHT-DISP-HOFF")) {
        Set(SBEMLightDispHoff, reader.ReadFloat(key, value, 0));
    } else if (is("LIGHT-DISP-F")) {
        Set(SBEMLightDispF, reader.ReadFloat(key, value, 1));
    } else if (is("LIGHT-GAIN-F")) {
        Set(SBEMLightGainF, reader.ReadFloat(key, value, 1));
    } else if (is("N-CORNERS")) {
        Set(SBEMN_CORNERS, reader.ReadInteger(key, value, 0));
    } else {
        // The junction keys come last and are looked up in the table the writer uses, so a
        // junction added there is read without another branch here.
        for (const TJunction &j : Junctions())
            if (is(j.Key)) {
                junctionKey = true;
                Set(j.Psi, reader.ReadFloat(key, value, 1));
                // Marks the psi as specified; without the flag the writer would put out the
                // default instead.
                Set(j.Checked, 1);
                std::visit(
                    [this](auto id) {
                        using V = decltype(Get(id));
                        // Clears the flag in its own type, integer or real, so a default asked for
                        // later is the full one and not the half.
                        Set(id, V{0});
                    },
                    j.Mcrma);
            }
        if (!junctionKey)
            reader.AddMessage("unknown property in element " + Name() + " : " + key + " = " +
                              value);
    }
    Set(SBEMGlobalPsiValuesChecked, junctionKey ? 1 : 0);
}

} // namespace calv
