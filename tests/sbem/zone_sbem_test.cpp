/*
 * Checks how a heated zone is written as an SBEM ZONE object and how its properties are read back.
 * The ZoneObject tests set fields on one zone, run the real writer and look at the resulting text,
 * so defaults, omitted lines and number formatting are all visible. ZoneImport reuses that fixture
 * for the other direction: a scripted reader supplies the parsed value of a key, ReadSBEMProperty
 * applies it, and the test looks at the zone's fields and the reader's messages. State builds up
 * within a test, so the order of its statements matters.
 */
#include "sbem_fixture.h"

#include "core/sbem_fakes.h"
#include "refdata/ncm.h"
#include "systems/hvac.h"

using namespace calv;
using namespace calv::test;
using Z = TElemZoneHeated;

namespace {

// Starts each test with a single storey of area 100 and height 3. The name Hall must match the
// header that Lines() searches for.
class ZoneObject : public SBEMFixture {
protected:
    ZoneObject() : zone(AddZone("Hall")) {
        zone.Set(Z::ALevelsArea_B, {100});
        zone.Set(Z::AlevelsHeight, {3});
    }
    // The ZONE object through the real writer: its lines from the header to the end line.
    std::vector<std::string> Lines() {
        TSBEMDataWriter w;
        bool go = true;
        zone.WriteSBEMObject(&zone, w, go);
        const std::string text = w.FileText();
        std::vector<std::string> lines;
        std::size_t at = text.find("\"Hall\" = ZONE");
        // If the header is absent, find returns npos, the loop never runs and the result is empty.
        while (at < text.size()) {
            const std::size_t end = text.find("\r\n", at);
            lines.push_back(text.substr(at, end - at));
            at = end + 2;
        }
        return lines;
    }
    // The value of a key, "<none>" when absent.
    std::string Value(const std::string &key) {
        // The zone is written afresh on each call, so a change made just before is seen. The
        // equals sign stands at index 23 and the value starts at 25, so a length above 25 means
        // there is a value; the header and the closing dots are too short and drop out.
        for (const auto &l : Lines())
            if (l.size() > 25 && TrimBlanks(l.substr(0, l.find('='))) == key)
                return l.substr(l.find('=') + 2);
        return "<none>";
    }
    // Adds a system to the building and links the zone to it by Guid. The type is a position in
    // the NCM table, stored as the id found there. The returned reference lets a test change or
    // trash the system later.
    TElemSysHVAC &HVAC(int type) {
        auto &h = static_cast<TElemSysHVAC &>(Add(eltElemSysHVAC, Bld(), "Air"));
        h.Set(TElemSysHVAC::SBEMHVACType, std::string(NCMIdAt(NCMTable::HVACType, type)));
        zone.Set(Z::SBEMZoneSelectedHVAC, h.Guid());
        return h;
    }

    TElemZoneHeated &zone;
};

TEST_F(ZoneObject, StoreysGiveMultiplierAreaAndMeanHeight) {
    // The three storeys become one written storey with a multiplier of 3, so AREA is the mean per
    // storey while HEIGHT is weighted by area.
    zone.Set(Z::ALevelsArea_B, {100, 100, 50});
    zone.Set(Z::AlevelsHeight, {3, 3, 2.5L});
    // AREA 250 / 3 to 15 digits; HEIGHT (300 + 300 + 125) / 250 = 2.9
    EXPECT_EQ(Value("MULTIPLIER"), "3");
    EXPECT_EQ(Value("AREA"), "83.3333333333333");
    EXPECT_EQ(Value("HEIGHT"), "2.9");
    // Without storeys the multiplier falls back to 1, and area and height come out as 0 although
    // both are quotients.
    zone.Set(Z::ALevelsArea_B, {});
    zone.Set(Z::AlevelsHeight, {});
    EXPECT_EQ(Value("MULTIPLIER"), "1");
    EXPECT_EQ(Value("AREA"), "0");
    EXPECT_EQ(Value("HEIGHT"), "0");
}

TEST_F(ZoneObject, VentilationOfTheZoneOrOfItsMechanicalSystem) {
    zone.Set(Z::SBEMQVType, 1);
    EXPECT_EQ(Value("VENT-ZONE-HVAC"), "ZONE");
    EXPECT_EQ(Value("Q-V-TYPE"), "Mechanical");
    auto &radiators = HVAC(0); // radiators: no mechanical ventilation
    EXPECT_EQ(Value("VENT-ZONE-HVAC"), "ZONE");
    EXPECT_EQ(Value("Q-V-TYPE"), "Mechanical");
    // The zone's own SBEMQVType is still 1, yet Natural Supply is written: once the system
    // ventilates mechanically, the zone's choice no longer decides the line.
    radiators.Set(TElemSysHVAC::SBEMHVACType, std::string(NCMIdAt(NCMTable::HVACType, 10)));
    EXPECT_EQ(Value("VENT-ZONE-HVAC"), "HVAC");
    EXPECT_EQ(Value("Q-V-TYPE"), "Natural Supply");
    // a system in the trash serves no zone
    radiators.MoveToTrash();
    EXPECT_EQ(Value("VENT-ZONE-HVAC"), "ZONE");
}

TEST_F(ZoneObject, OptionalLines) {
    // One row is a change, the key to look up afterwards and the text expected for it. A row with
    // an empty function checks another key in the state left by the rows before it.
    struct Case {
        std::function<void()> set;
        const char *key;
        const char *value;
    } cases[] = {
        {[&] { zone.Set(Z::SBEMLightGainF, 1.0L); }, "LIGHT-GAIN-F", "<none>"},
        {[&] { zone.Set(Z::SBEMLightGainF, 0.999L); }, "LIGHT-GAIN-F", "0.999"},
        {[&] { zone.Set(Z::SBEMLightDFChoice, 0); }, "LIGHT-DF", "<none>"},
        {[&] { zone.Set(Z::SBEMLightDFChoice, 1); }, "LIGHT-DF", "1"},
        {[&] { zone.Set(Z::SBEMSpecificFanPower, 2.5L); }, "VENT-SFP", "1.5"}, // not chosen
        {[&] { zone.Set(Z::SBEMSpecificFanPowerChoice, 1); }, "VENT-SFP", "2.5"},
        {[&] { zone.Set(Z::SBEMVentMechExh, 0); }, "Q-V-M-EXH", "<none>"},
        {[&] { zone.Set(Z::SBEMVentMechExh, 1); }, "Q-V-M-EXH", "5"},
        {[] {}, "VENT-SFP-EXH", "<none>"},
        {[&] { zone.Set(Z::SBEMSpecificExhaustFanPowerChoice, 1); }, "VENT-SFP-EXH", "1.5"},
        {[&] { zone.SetSBEMLightOccSensTIndex(5); }, "LIGHT-OCC-SENS", "<none>"},
        {[&] { zone.SetSBEMLightOccSensTIndex(2); }, "LIGHT-OCC-SENS", "YES"},
        {[] {}, "LIGHT-OCC-SENS-T", "AUTO-ON-OFF"},
        {[&] { zone.Set(Z::SBEMLightTimeSwitch, 2); }, "LIGHT-DISP-HOFF", "<none>"},
        {[&] { zone.Set(Z::SBEMLightControl, 2); }, "LIGHT-PHOTO-TYPE", "PH-SWITCHING"},
        // a position outside its list (a hand-edited file) writes the list's first entry
        {[&] { zone.Set(Z::SBEMLightControl, 9); }, "LIGHT-CONTROL", "MANUAL"},
        {[&] { zone.Set(Z::SBEMQVType, 7); }, "Q-V-TYPE", "Natural Supply"},
        {[&] { zone.Set(Z::SBEMHeatRecovery, std::string("nonsense")); }, "HEAT-REC-SYSTEM",
         "No heat recovery"},
        {[] {}, "DHW-GENERATOR", "<none>"},
        {[&] {
             // The quotes inside the name are doubled and the whole is quoted again, so Tank "A"
             // is written as "Tank ""A""".
             auto &w = Add(eltElemSysHotWater, Bld(), "Tank \"A\"");
             zone.Set(Z::SBEMZoneSelectedDHW, w.Guid());
         },
         "DHW-GENERATOR", "\"Tank \"\"A\"\"\""},
    };
    // Rows run in order on the same zone without a reset. The fan power of 2.5 set in one row, for
    // example, appears only after the next row sets its choice flag; until then the default 1.5 is
    // written.
    for (const auto &c : cases) {
        c.set();
        EXPECT_EQ(Value(c.key), c.value) << c.key;
    }
}

TEST_F(ZoneObject, JunctionsTakeTheGivenValueOrTheDefault) {
    // A value counts only with its Checked flag: 0.4 is written for JNCT-SILL-MC, while the
    // unflagged 0.9 leaves JNCT-SILL at 0.21.
    zone.Set(Z::SBEMJNCT_SILL_MCChecked, 1);
    zone.Set(Z::SBEMJNCT_SILL_MC, 0.4L);
    zone.Set(Z::SBEMJNCT_SILL, 0.9L); // not checked: the default stands
    const std::vector<std::string> expected = {
        "   N-CORNERS           = 0",    "   JNCT-ROOF-WALL-MC   = 0.6",
        "   JNCT-WALL-GRND-MC   = 1.15", "   JNCT-WALL-WALL-MC   = 0.25",
        "   JNCT-WALL-FLR-MC    = 0.07", "   JNCT-LINTEL-MC      = 1.27",
        "   JNCT-SILL-MC        = 0.4",  "   JNCT-JAMB-MC        = 1.27",
        "   JNCT-ROOF-WALL      = 0.12", "   JNCT-WALL-GRND      = 0.28",
        "   JNCT-WALL-WALL      = 0.09", "   JNCT-WALL-FLR       = 0.18",
        "   JNCT-LINTEL         = 0.53", "   JNCT-SILL           = 0.21",
        "   JNCT-JAMB           = 0.2",  "   ..",
    };
    const auto lines = Lines();
    // Stops the test here if there are too few lines, because stepping back 16 from the end would
    // otherwise leave the vector.
    ASSERT_GE(lines.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(lines.end() - 16, lines.end()), expected);
    // MCRMA halves the default: 0.12 / 2; the real-typed flag of WALL_WALL counts as well
    zone.Set(Z::SBEMJNCT_ROOF_WALLMCRMA, 1);
    zone.Set(Z::SBEMJNCT_WALL_WALLMCRMA, 1.0L);
    EXPECT_EQ(Value("JNCT-ROOF-WALL"), "0.06");
    EXPECT_EQ(Value("JNCT-WALL-WALL"), "0.045");
    // Indexes 7, 15 and -1 belong to no junction and give 0. Index 8 gives the halved value just
    // seen for JNCT-ROOF-WALL, so the text form takes MCRMA into account too.
    EXPECT_EQ(zone.DefaultJunctionPsi(7), 0);
    EXPECT_EQ(zone.DefaultJunctionPsi(15), 0);
    EXPECT_EQ(zone.DefaultJunctionPsi(-1), 0);
    EXPECT_EQ(zone.DefaultJunctionPsiText(8), "0.06");
}

TEST_F(ZoneObject, HeatRecoveryEfficiencyAndFanPower) {
    zone.SetSBEMHeatRecoveryIndex(1);
    EXPECT_EQ(Value("HEAT-REC-SEFF"), "0.65");
    zone.Set(Z::SBEMHeatRecSEFF, 0.8L);
    EXPECT_EQ(Value("HEAT-REC-SEFF"), "0.65") << "a value not given stays the default";
    zone.Set(Z::SBEMHeatRecSEFFChecked, 1);
    EXPECT_EQ(Value("HEAT-REC-SEFF"), "0.8");
    // With true as second argument the flagged 0.8 plays no part: kind 4 gives its own 0.5, and 9,
    // which has no default, gives 0.
    EXPECT_EQ(zone.HeatRecoverySEFF(4, true), 0.5L);
    EXPECT_EQ(zone.HeatRecoverySEFF(9, true), 0);
}

// ---- import ----------------------------------------------------------------------------------

class ZoneImport : public ZoneObject {
protected:
    // Hands one key and its raw text to the zone. Keys that need a parsed value take it from what
    // the test scripted with Answer beforehand; lamp codes and generator names work from the text
    // alone.
    void Read(const std::string &key, const std::string &value) {
        zone.ReadSBEMProperty(key, value, reader);
    }
    TScriptedSBEMReader reader;
};

TEST_F(ZoneImport, JunctionKeysSetValueFlagAndClearMcrma) {
    // Both flags start set, otherwise the later checks for 0 would pass even if the import never
    // touched them.
    zone.Set(Z::SBEMJNCT_SILLMCRMA, 1);
    zone.Set(Z::SBEMJNCT_WALL_WALLMCRMA, 1.0L);
    reader.Answer("JNCT-SILL", Variant(0.33L));
    reader.Answer("jnct-wall-wall", Variant(0.1L));
    // Scripted and read keys differ in case here and below, so matching must ignore it.
    Read("jnct-sill", "0.33");
    EXPECT_EQ(zone.Get(Z::SBEMJNCT_SILL), 0.33L);
    EXPECT_EQ(zone.Get(Z::SBEMJNCT_SILLChecked), 1);
    EXPECT_EQ(zone.Get(Z::SBEMJNCT_SILLMCRMA), 0);
    EXPECT_EQ(zone.Get(Z::SBEMGlobalPsiValuesChecked), 1);
    Read("Q50-INF", "3");
    EXPECT_EQ(zone.Get(Z::SBEMGlobalPsiValuesChecked), 0) << "set after every key";
    Read("JNCT-WALL-WALL", "0.1");
    EXPECT_EQ(zone.Get(Z::SBEMJNCT_WALL_WALLMCRMA), 0);
    EXPECT_EQ(zone.Get(Z::SBEMGlobalPsiValuesChecked), 1);
    // An unknown key that starts with JNCT- is passed over silently, unlike other unknown keys,
    // which leave a message.
    Read("JNCT-OTHER", "0.1");
    EXPECT_TRUE(reader.Messages.empty());
}

TEST_F(ZoneImport, HeatRecoveryEfficiencyKeptOnlyWhenItDiffersFromTheKindsDefault) {
    // The kind has to be set before the efficiency is read, since the incoming value is compared
    // with the default of the current kind.
    zone.SetSBEMHeatRecoveryIndex(1); // plate heat exchanger, default 0.65
    reader.Answer("HEAT-REC-SEFF", Variant(0.65L));
    Read("HEAT-REC-SEFF", "0.65");
    EXPECT_EQ(zone.Get(Z::SBEMHeatRecSEFFChecked), 0);
    reader.Answer("HEAT-REC-SEFF", Variant(0.7L));
    Read("HEAT-REC-SEFF", "0.7");
    EXPECT_EQ(zone.Get(Z::SBEMHeatRecSEFFChecked), 1);
    EXPECT_EQ(zone.Get(Z::SBEMHeatRecSEFF), 0.7L);
}

TEST_F(ZoneImport, OccupancySensingInEitherOrder) {
    bool notFound = false;
    reader.Answer("LIGHT-OCC-SENS", Variant(std::int32_t{0}));
    reader.Answer("LIGHT-OCC-SENS-T", Variant(std::int32_t{2}));
    Read("LIGHT-OCC-SENS", "NO");
    Read("LIGHT-OCC-SENS-T", "AUTO-ON-OFF");
    EXPECT_EQ(zone.GetSBEMLightOccSensTIndex(notFound), 2);
    // The key read last decides: NO after a sensor type replaces index 2 with 5, the index for
    // which the writer leaves LIGHT-OCC-SENS out.
    Read("LIGHT-OCC-SENS", "NO");
    EXPECT_EQ(zone.GetSBEMLightOccSensTIndex(notFound), 5);
}

TEST_F(ZoneImport, UnknownActivityGeneratorLampAndKeyLeaveTheZoneWithMessages) {
    bool notFound = false;
    zone.SetSBEMBldTypeIndex(1);
    const int activityBefore = zone.GetSBEMActivityIndex(notFound);
    reader.Answer("ACTIVITY", Variant(std::int32_t{99999}));
    Read("ACTIVITY", "99999");
    EXPECT_EQ(zone.GetSBEMActivityIndex(notFound), activityBefore);
    EXPECT_EQ(zone.GetSBEMBldTypeIndex(notFound), 1);
    Read("DHW-GENERATOR", "Nowhere");
    Read("LIGHT-TYPE", "C-NONE");
    Read("WHATEVER", "1");
    const TAString expected = {
        "invalid value for ACTIVITY : 99999",
        "DHW-GENERATOR \"Nowhere\" not found for zone Hall",
        "invalid value for LIGHT-TYPE : C-NONE",
        "unknown property in element Hall : WHATEVER = 1",
    };
    // Comparing the whole list also checks the order of the messages and that no further one was
    // added.
    EXPECT_EQ(reader.Messages, expected);
}

TEST_F(ZoneImport, KnownActivityGeneratorAndLampAreTaken) {
    bool notFound = false;
    // the NCM number of building type 0, activity 0, whatever it is, finds that pair again
    const int number = NCMActivityNumber(0, SBEMActivityRules[0].defaultActivity);
    reader.Answer("ACTIVITY", Variant(std::int32_t{number}));
    Read("ACTIVITY", std::to_string(number));
    EXPECT_EQ(zone.GetSBEMBldTypeIndex(notFound), 0);
    EXPECT_EQ(zone.GetSBEMActivityIndex(notFound), SBEMActivityRules[0].defaultActivity);
    // The tank must exist before the key is read, because the name is looked up at once, ignoring
    // case, and stored as a Guid.
    auto &tank = Add(eltElemSysHotWater, Bld(), "Tank");
    Read("DHW-GENERATOR", "tank");
    EXPECT_EQ(zone.Get(Z::SBEMZoneSelectedDHW), tank.Guid());
    Read("LIGHT-TYPE", "i-metal-halide"); // the I- code, any case
    EXPECT_EQ(zone.GetSBEMLightTypeIndex(notFound), 3);
    // The index is 3 at this point, so 0 shows that the C- code was taken as well.
    Read("LIGHT-TYPE", "C-F-COMPACT");
    EXPECT_EQ(zone.GetSBEMLightTypeIndex(notFound), 0);
    EXPECT_TRUE(reader.Messages.empty());
}

} // namespace
