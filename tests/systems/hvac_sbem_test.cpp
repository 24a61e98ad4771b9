// The HVAC system's object of the UK SBEM input file: what it writes from its raw choices, what
// an imported object sets, and what a round trip through both keeps and loses.
#include "hvac_fixture.h"

#include "core/sbem_fakes.h"

#include <functional>
#include <vector>

namespace calv::test {
namespace {

using H = TElemSysHVAC;
using Lines = std::vector<std::string>;

// Checks the HVAC system's SBEM object in both directions. Export runs WriteSBEMObject against a
// recording writer and returns its lines; Import cuts such lines into key and value and hands them
// to ReadSBEMProperty, so the two together make a round trip. The tests of writing compare lines,
// mostly the complete log with its order; those of reading look at the raw choices left in the
// element and at the reader's messages. The order of the lines matters on the way back, because an
// efficiency is compared with what the element gives at that moment.
Lines Export(H &h) {
    TRecordingSBEMWriter writer;
    bool continueWalk = true;
    h.WriteSBEMObject(nullptr, writer, continueWalk);
    EXPECT_TRUE(continueWalk);
    return writer.Log;
}

// The value lines of an export handed back key by key, as the importer would.
void Import(H &h, const Lines &log, TSBEMDataReaderCustom &reader) {
    // BEGIN and END lines have no indent and are skipped. For "  TYPE = Single-duct VAV" the
    // separator is found at 6, so the key is the 4 characters from 2 on and the value starts at 9.
    for (const std::string &line : log) {
        const auto eq = line.find(" = ");
        if (line.rfind("  ", 0) == 0 && eq != std::string::npos)
            h.ReadSBEMProperty(line.substr(2, eq - 2), line.substr(eq + 3), reader);
    }
}

// Compares complete lines, indent included, so "  SFP = 3" does not match a line such as "  SFP =
// 3.5".
bool Has(const Lines &log, const std::string &line) {
    return std::find(log.begin(), log.end(), line) != log.end();
}

TEST_F(HvacFixture, SingleDuctVavObject) {
    // The seasonal figures are written rounded to three decimals: 0.476034 becomes 0.476, 1.388106
    // becomes 1.388 and 48.241563 becomes 48.242. AddVAV leaves the control provision at 0, hence
    // METERING = 1, and chooses no fan power, hence the table's SFP of 3.
    H &h = AddVAV();
    // Heating 0.48 x 1.001 / 1.00934 = 0.476034; cooling 1.3986 / 1.00756 = 1.388106;
    // auxiliary 35.91 x 1.332 x 1.00856 = 48.241563; no heat-recovery kind chosen: entry 0.
    EXPECT_EQ(Export(h), (Lines{
                             "BEGIN 8 VAV",
                             "  TYPE = Single-duct VAV",
                             "  HEAT-SOURCE = LTHW boiler",
                             "  CHP = NO",
                             "  FUEL-TYPE = Natural gas",
                             "  HEAT-REC-SYSTEM = No heat recovery",
                             "  HEAT-REC-SEFF = 0",
                             "  COOL-SSEER = 1.388",
                             "  HEAT-SSEFF = 0.476",
                             "  AUX-ENERGY = 48.242",
                             "  HEAT-GEN-SEFF = 0.65",
                             "  COOL-GEN-SEER = 2.5",
                             "  METERING = 1",
                             "  SFP-CHECK = YES",
                             "  SFP = 3",
                             "  CHILLER-TYPE = Air cooled",
                             "END",
                         }));
}

TEST_F(HvacFixture, HeatingOnlyTypesWriteNoCooling) {
    H &h = AddHVAC("Heater");
    SetHeating(h, 0, 0, 1, 1, 0);
    // Deliberately stored on a type that does not cool: the object must still say that the chiller
    // is not applicable and give 0 for its efficiency.
    SetChiller(h, 2, 2, 2);
    // Provision 2 gives the correction 0.95, which appears as METERING, divides the heating figure
    // and multiplies the auxiliary energy.
    h.Set(H::SBEMHVACControlProvision, 2);
    // 0.58 x 0.65 / 0.65 / 0.95 = 0.610526; auxiliary 3.26 x 0.95 = 3.097.
    EXPECT_EQ(Export(h), (Lines{
                             "BEGIN 8 Heater",
                             "  TYPE = Central heating using water: radiators",
                             "  HEAT-SOURCE = LTHW boiler",
                             "  CHP = NO",
                             "  FUEL-TYPE = Natural gas",
                             "  HEAT-REC-SEFF = 0",
                             "  COOL-SSEER = 1",
                             "  HEAT-SSEFF = 0.611",
                             "  AUX-ENERGY = 3.097",
                             "  HEAT-GEN-SEFF = 0.65",
                             "  COOL-GEN-SEER = 0",
                             "  METERING = 0.95",
                             "  SFP-CHECK = NO",
                             "  CHILLER-TYPE = Not applicable",
                             "END",
                         }));
    // Of the heating-only types only air distribution ventilates; the radiant heaters write
    // their radiant efficiency (0.4 at the raw ECA entry 0).
    for (int t = 0; t <= 9; ++t) {
        // The type changes while the other inputs stay, so differences between the logs come from
        // the type alone.
        h.SetHVACTypeByIndex(t);
        const Lines log = Export(h);
        // Among types 0 to 9, number 3 is the one with mechanical ventilation. It alone gets the
        // heat-recovery kind and the fan power; the others still write SFP-CHECK, as NO.
        const bool mechanical = t == 3;
        EXPECT_EQ(Has(log, "  HEAT-REC-SYSTEM = No heat recovery"), mechanical) << t;
        EXPECT_EQ(Has(log, "  SFP-CHECK = YES"), mechanical) << t;
        EXPECT_EQ(Has(log, "  SFP-CHECK = NO"), !mechanical) << t;
        EXPECT_EQ(Has(log, "  SFP = 3"), mechanical) << t;
        EXPECT_EQ(Has(log, "  RADIANT-EFF = 0.4"), t >= 5 && t <= 7) << t;
        // COOL-SSEER is written as 1 for these types although their computed cooling figure is 0.
        EXPECT_TRUE(Has(log, "  COOL-SSEER = 1") && Has(log, "  COOL-GEN-SEER = 0") &&
                    Has(log, "  CHILLER-TYPE = Not applicable"))
            << t;
    }
}

TEST_F(HvacFixture, ObjectOfTheZonesWithoutSystem) {
    TRecordingSBEMWriter writer;
    // Needs no element: the call is static and writes a fixed object with 0.1 for both generator
    // figures.
    H::WriteNoHVACObject(writer);
    EXPECT_EQ(writer.Log,
              (Lines{"BEGIN 8 \"Zones without HVAC system\"", "  TYPE = No Heating or Cooling",
                     "  HEAT-GEN-SEFF = 0.1", "  COOL-GEN-SEER = 0.1", "END"}));
}

TEST_F(HvacFixture, ImportedKeys) {
    // One key handed to one element. The messages are compared as a whole list, so a case without
    // messages also proves that the key was accepted silently.
    struct Case {
        const char *key;
        const char *value;
        std::function<void(H &)> before; // what the element holds when the key comes
        std::function<bool(const H &)> holds;
        Lines messages;
    };
    // For cases where a new element's defaults are the right starting point.
    const auto nothing = [](H &) {};
    // Sets the type alone. The cooling cases need a type that cools, but still no chiller, to show
    // which table value an incoming efficiency is then compared with.
    const auto vav = [](H &h) { h.SetHVACTypeByIndex(10); };
    // Keys and listed values match whatever their case, as "type" with "single-duct vav" shows.
    // Unknown values are reported but handled differently: MULTIPLIER falls back to 1, TYPE stays
    // empty, and FUEL-TYPE still stores an identifier. An efficiency equal to the table's leaves
    // the user's choice off. METERING 1, 0.9 and 0.95 become provisions 0, 1 and 2.
    const Case cases[] = {
        {"MULTIPLIER", "4", nothing, [](const H &h) { return h.Get(H::Multiplier) == 4; }, {}},
        {"MULTIPLIER",
         "x",
         nothing,
         [](const H &h) { return h.Get(H::Multiplier) == 1; },
         {"invalid integer value for MULTIPLIER : x, set to 1"}},
        {"type",
         "single-duct vav",
         nothing,
         [](const H &h) { return h.GetSBEMChoiceIndexes().Type == 10; },
         {}},
        {"TYPE",
         "Heat pump",
         nothing,
         [](const H &h) { return h.Get(H::SBEMHVACType).empty(); },
         {"invalid value for TYPE in AHU : Heat pump"}},
        {"HEAT-SOURCE",
         "district heating",
         nothing,
         [](const H &h) { return h.GetSBEMChoiceIndexes().HeatSource == 12; },
         {}},
        {"CHP", "YES", nothing, [](const H &h) { return h.Get(H::SBEMHSCHP) == 1; }, {}},
        {"FUEL-TYPE",
         "Peat",
         nothing,
         [](const H &h) { return h.Get(H::SBEMFuel) == "75162142-AE88-4BBD-8263-6E4D19DCC751"; },
         {"invalid value for FUEL-TYPE : Peat"}},
        {"CHILLER-TYPE",
         "Not Applicable",
         nothing,
         [](const H &h) { return h.Get(H::SBEMChillerType).empty(); },
         {}},
        {"CHILLER-TYPE",
         "Water cooled",
         nothing,
         [](const H &h) { return h.GetSBEMChoiceIndexes().ChillerType == 2; },
         {}},
        {"HEAT-REC-SYSTEM",
         "Thermal wheel",
         nothing,
         [](const H &h) { return h.GetSBEMChoiceIndexes().HeatRecovery == 3; },
         {}},
        // Without a known heat-recovery kind any value is the user's.
        {"HEAT-REC-SEFF",
         "0.65",
         nothing,
         [](const H &h) {
             // The exact comparison with a long double literal also requires that the text is read
             // at that precision. Going through double first would give a different number where
             // long double is wider.
             return h.Get(H::SBEMHeatRecSEFFChecked) == 1 && h.Get(H::SBEMHeatRecSEFF) == 0.65L;
         },
         {}},
        {"HEAT-REC-SEFF",
         "0.65",
         [](H &h) { h.SetHeatRecoveryByIndex(3); },
         [](const H &h) { return h.Get(H::SBEMHeatRecSEFFChecked) == 0; },
         {}},
        {"HEAT-REC-SEFF",
         "0.7",
         [](H &h) { h.SetHeatRecoveryByIndex(3); },
         [](const H &h) { return h.Get(H::SBEMHeatRecSEFFChecked) == 1; },
         {}},
        {"SFP-CHECK",
         "yes",
         nothing,
         [](const H &h) { return h.Get(H::SBEMSpecificFanPowerChoice) == 1; },
         {}},
        {"SFP",
         "2.5",
         nothing,
         [](const H &h) { return h.Get(H::SBEMSpecificFanPower) == 2.5L; },
         {}},
        {"RADIANT-EFF",
         "0.6",
         nothing,
         [](const H &h) {
             // The figure is stored while its choice stays 0, unlike the heat-recovery and
             // generator efficiencies, which set their choice when they differ from the table.
             return h.Get(H::SBEMHSRadiant) == 0.6L && h.Get(H::SBEMHSRadiantChoice) == 0;
         },
         {}},
        // The raw choices of a new element give the table's 0.65.
        {"HEAT-GEN-SEFF",
         "0.65",
         nothing,
         [](const H &h) { return h.Get(H::SBEMHeatEfficiencyChoice) == 0; },
         {}},
        {"HEAT-GEN-SEFF",
         "0.9",
         nothing,
         [](const H &h) {
             // 0.9 differs from the table's 0.65, so both the choice and the value must be set; a
             // value without its choice would have no effect.
             return h.Get(H::SBEMHeatEfficiencyChoice) == 1 && h.Get(H::SBEMHeatEfficiency) == 0.9L;
         },
         {}},
        // A VAV with no chiller yet: the first air-cooled combination, 2 / 0.8.
        {"COOL-GEN-SEER",
         "2.5",
         vav,
         [](const H &h) { return h.Get(H::SBEMChillerEfficiencyChoice) == 0; },
         {}},
        {"COOL-GEN-SEER",
         "3",
         vav,
         [](const H &h) {
             // 3 against the table's 2.5: the imported figure becomes the user's.
             return h.Get(H::SBEMChillerEfficiencyChoice) == 1 &&
                    h.Get(H::SBEMChillerEfficiency) == 3;
         },
         {}},
        {"METERING",
         "0.95",
         nothing,
         [](const H &h) { return h.Get(H::SBEMHVACControlProvision) == 2; },
         {}},
        {"METERING",
         "1",
         [](H &h) { h.Set(H::SBEMHVACControlProvision, 2); },
         [](const H &h) { return h.Get(H::SBEMHVACControlProvision) == 0; },
         {}},
        {"METERING",
         "0.9",
         nothing,
         [](const H &h) { return h.Get(H::SBEMHVACControlProvision) == 1; },
         {}},
        {"F-CTRL-VENT-TYPE", "anything", nothing, [](const H &) { return true; }, {}},
        {"SYS-CTRL-ADD-CRED", "2", nothing, [](const H &) { return true; }, {}},
        {"DUCT-LENGTH",
         "3",
         nothing,
         [](const H &) { return true; },
         {"unknown property in element AHU : DUCT-LENGTH = 3"}},
    };
    for (const Case &k : cases) {
        // A new element and a new reader for each case, so that neither stored choices nor
        // messages pass from one to the next.
        H &h = AddHVAC("AHU");
        // Has to come before the key, since it sets what the key is compared with.
        k.before(h);
        TTextSBEMReader reader;
        h.ReadSBEMProperty(k.key, k.value, reader);
        EXPECT_TRUE(k.holds(h)) << k.key << " = " << k.value;
        EXPECT_EQ(reader.Messages, k.messages) << k.key << " = " << k.value;
        // Dropping the element is kept for the one TYPE value tested separately; neither an
        // unknown type nor an unknown key may ask for it.
        EXPECT_FALSE(reader.DiscardHVAC());
        EXPECT_FALSE(h.Modified()) << k.key; // set without marks or notices
        h.Delete();
    }
    // Stands after the loop and so covers each case, including the setters called by its
    // preparation: without flags they send no Changed notice.
    EXPECT_TRUE(services.Notified(TNotification::Changed).empty());
}

TEST_F(HvacFixture, NoHeatingOrCoolingAsksTheImporterToDropTheElement) {
    H &h = AddHVAC();
    TTextSBEMReader reader;
    // The upper-case spelling shows that this special value is matched without regard to case too.
    // The element itself stays unchanged with an empty type; the request travels through the
    // reader, and removing the element is left to the importer.
    h.ReadSBEMProperty("TYPE", "NO HEATING OR COOLING", reader);
    EXPECT_TRUE(reader.DiscardHVAC());
    EXPECT_TRUE(reader.Messages.empty());
    EXPECT_EQ(h.Get(H::SBEMHVACType), "");
}

// What the object keeps: the figures it writes are results, the choices behind some of them are
// not written, and rounding turns table figures into the user's.
TEST_F(HvacFixture, RoundTripThroughTheObjectIsLossy) {
    H &vav = AddVAV();
    // Provision 1 differs from the default, so that its loss on the way back can be seen.
    vav.Set(H::SBEMHVACControlProvision, 1);
    H &back = AddHVAC("VAV again");
    TTextSBEMReader reader;
    Import(back, Export(vav), reader);
    // The three computed results have no input to go to. Each is reported as unknown, in the order
    // of the lines, and the reading continues with the next key.
    EXPECT_EQ(reader.Messages,
              (Lines{"unknown property in element VAV again : COOL-SSEER = 1.388",
                     "unknown property in element VAV again : HEAT-SSEFF = 0.476",
                     "unknown property in element VAV again : AUX-ENERGY = 48.242"}));
    const THVACChoiceIndexes c = back.GetSBEMChoiceIndexes();
    EXPECT_EQ(c.Type, 10);
    EXPECT_EQ(c.HeatSource, 0);
    EXPECT_EQ(c.Fuel, 0);
    EXPECT_EQ(c.ChillerType, 1);
    // Not in the object: ECA entries, date class and chiller power.
    EXPECT_EQ(back.Get(H::SBEMHeatSourceECAList), "0");
    // Empty is what a new element holds here, as "0" is for the heat source's list: nothing in the
    // object has touched these inputs.
    EXPECT_EQ(back.Get(H::SBEMChillerECAList), "");
    EXPECT_EQ(back.Get(H::SBEMChillerPower), "");
    EXPECT_EQ(back.Get(H::SBEMHVACHSBoilerDate), 0);
    // METERING 1 stands for provisions 0 and 1 alike.
    EXPECT_EQ(back.Get(H::SBEMHVACControlProvision), 0);
    // The fan power was written as the table's: it comes back as the user's.
    EXPECT_EQ(back.Get(H::SBEMSpecificFanPowerChoice), 1);
    // The fan power is not compared with the table as the efficiencies are. SFP-CHECK = YES sets
    // the choice and SFP stores the 3, even though 3 was the table's own figure.
    EXPECT_EQ(D(back.Get(H::SBEMSpecificFanPower)), 3.0);
    // 0.65 and 2.5 equal what the element gives at their lines: no user values.
    EXPECT_EQ(back.Get(H::SBEMHeatEfficiencyChoice), 0);
    // COOL-GEN-SEER comes before CHILLER-TYPE, so the element has its VAV type but no chiller yet.
    // The comparison uses the first air-cooled combination, 2 / 0.8 = 2.5, which happens to agree.
    EXPECT_EQ(back.Get(H::SBEMChillerEfficiencyChoice), 0);

    // A user efficiency of 0.8126 is written 0.813 and comes back as that.
    H &own = AddHVAC("Own");
    SetHeating(own, 0, 0, 1, 2, 0);
    // Has more than three decimals on purpose: the export rounds it to 0.813, and the lost digit
    // cannot come back.
    own.Set(H::SBEMHeatEfficiency, 0.8126L);
    own.Set(H::SBEMHeatEfficiencyChoice, 1);
    H &ownBack = AddHVAC("Own again");
    TTextSBEMReader ownReader;
    Import(ownBack, Export(own), ownReader);
    EXPECT_EQ(ownBack.Get(H::SBEMHeatEfficiencyChoice), 1);
    EXPECT_EQ(D(ownBack.Get(H::SBEMHeatEfficiency)), 0.813);
    // Date class 2 is lost: its table 0.81 arrives as a user value against the 0.65 of date 0.
    SetHeating(own, 0, 0, 1, 2, 0);
    // 0.8126 stays stored but no longer counts, so the export now writes the table's 0.81 for date
    // class 2.
    own.Set(H::SBEMHeatEfficiencyChoice, 0);
    H &dateBack = AddHVAC("Date again");
    TTextSBEMReader dateReader;
    Import(dateBack, Export(own), dateReader);
    // The date class is not among the written keys, so the reading element still has date 0 and
    // its table value 0.65. 0.81 differs from that and is taken as the user's.
    EXPECT_EQ(dateBack.Get(H::SBEMHeatEfficiencyChoice), 1);
    EXPECT_EQ(D(dateBack.Get(H::SBEMHeatEfficiency)), 0.81);
}

} // namespace
} // namespace calv::test
