/*
 * Checks the order in which a building's elements go into the engine's input file, and how the
 * building's own object is written to that file and read back from it. The walk tests add elements
 * under one building and compare the steps of SBEMExportSteps with a full list of names, so that
 * an omission, a repeat or a wrong order shows. The building tests set properties, then look at
 * the calls logged by a recording writer or at the text of the real one. For the import, a
 * scripted reader supplies the converted values and collects the messages.
 */
#include "sbem_fixture.h"

#include "core/sbem_fakes.h"
#include "refdata/ncm.h"

using namespace calv;
using namespace calv::test;

namespace {

class SBEMWalk : public SBEMFixture {
protected:
    TElement &System(TElementType kind, const std::string &name) { return Add(kind, Bld(), name); }
    // A collector feeding the element (none: nullptr).
    TElement &Collector(const std::string &name, const TElement *generator) {
        // The link to the generator is its Guid kept in a property of the collector, and an empty
        // string stands for no link.
        auto &c = System(eltElemSolarCaptor, name);
        c.ReadProperty("SBEMSESDHW", generator ? generator->Guid() : "");
        return c;
    }
    // A null hvac leaves the zone's choice of system empty, which the walk treats as a zone
    // without a system.
    TElemZoneHeated &Zone(const std::string &name, const TElement *hvac) {
        auto &z = AddZone(name);
        z.Set(TElemZoneHeated::SBEMZoneSelectedHVAC, hvac ? hvac->Guid() : std::string());
        return z;
    }
    // Each step as "element" or "element@context"; "no HVAC" for the default object.
    std::vector<std::string> Steps() {
        std::vector<std::string> out;
        // A step without an element stands for the default object. The context is the zone a step
        // is written for: a system carries the first zone that uses it, a zone carries itself.
        for (const TSBEMExportStep &s : SBEMExportSteps(Bld()))
            out.push_back(!s.Element ? "no HVAC"
                                     : s.Element->Name() +
                                           (s.Context ? "@" + s.Context->Name() : std::string()));
        return out;
    }
};

TEST_F(SBEMWalk, GeneratorsWrittenOnceBeforeTheirFirstCollector) {
    auto &boiler = System(eltElemSysHotWater, "Boiler");
    Collector("S2", &boiler);
    auto &pv = System(eltElemSysPhotoV, "PV");
    // The lower-case names test the sorting: by plain character codes "S2" would come before "s1"
    // and "Boiler" before "aux", while the expected order is the reverse.
    Collector("s1", &boiler);
    auto &aux = System(eltElemSysHotWater, "aux");
    System(eltElemSysHotWater, "Zed");
    Collector("T", &aux);
    Collector("V", &pv); // feeds no hot-water system: counts as feeding none
    Collector("U", nullptr);
    System(eltElemSysWind, "Wind");
    System(eltElemSysCHP, "CHP");
    const std::vector<std::string> expected = {
        "PV",  "Wind", "CHP",                // at once, in child order
        "U",   "V",                          // no generator first, by name
        "aux", "T",    "Boiler", "s1", "S2", // generators by name, case folded
        "Zed",                               // a generator without collectors
    };
    EXPECT_EQ(Steps(), expected);
    const std::vector<TElement *> hotWater = SBEMHotWaterOrder(Bld());
    // Eight of the eleven steps concern hot water: U, V, aux, T, Boiler, s1, S2 and Zed. PV, Wind
    // and CHP are not in this list.
    ASSERT_EQ(hotWater.size(), 8u);
    EXPECT_EQ(hotWater.front()->Name(), "U");
}

TEST_F(SBEMWalk, ZonesWithoutHVACFirstThenEachSystemOnceWithItsFirstZone) {
    auto &zeta = System(eltElemSysHVAC, "Zeta");
    auto &alpha = System(eltElemSysHVAC, "alpha");
    // No zone selects this system, so it must be absent from the steps.
    System(eltElemSysHVAC, "Unused");
    Zone("b", &zeta);
    Zone("C", &alpha);
    Zone("B0", nullptr);
    Zone("a2", &alpha);
    Zone("A", nullptr);
    Add(eltElemZoneNotHeated, Bld(), "Cellar"); // other zones are not written
    // Zones are sorted by name within their group, not over the whole building: alpha serves a2
    // and C, so C comes before b, which belongs to Zeta. Name and first zone put the two systems
    // in the same order here, alpha before Zeta and a2 before b.
    const std::vector<std::string> expected = {
        "no HVAC", "A@A", "B0@B0", "alpha@a2", "a2@a2", "C@C", "Zeta@b", "b@b",
    };
    EXPECT_EQ(Steps(), expected);
}

TEST_F(SBEMWalk, NoDefaultObjectWhenEveryZoneHasItsSystem) {
    auto &hvac = System(eltElemSysHVAC, "H");
    Zone("Z2", &hvac);
    Zone("Z1", &hvac);
    // a zone naming an element that is no HVAC system has none
    auto &odd = Zone("Z0", nullptr);
    // At first Z0 does name the HVAC system. Being first by name, it becomes the context of H
    // although it was added last.
    odd.Set(TElemZoneHeated::SBEMZoneSelectedHVAC, hvac.Guid());
    const std::vector<std::string> expected = {"H@Z0", "Z0@Z0", "Z1@Z1", "Z2@Z2"};
    EXPECT_EQ(Steps(), expected);
    auto &pv = System(eltElemSysPhotoV, "PV");
    // Z0 now names the photovoltaic system, which cannot heat it. The default object therefore
    // returns ahead of Z0, and the context of H moves on to Z1, its first remaining zone.
    odd.Set(TElemZoneHeated::SBEMZoneSelectedHVAC, pv.Guid());
    EXPECT_EQ(Steps(),
              (std::vector<std::string>{"PV", "no HVAC", "Z0@Z0", "H@Z1", "Z1@Z1", "Z2@Z2"}));
}

TEST_F(SBEMWalk, TheFileCarriesTheDefaultObjectBeforeTheFirstZone) {
    Bld().SetSBEMComplianceIndex(0);
    Zone("Hall", nullptr);
    Bld().WriteSBEM(nullptr, writer);
    const std::string text = writer.FileText();
    // Searched as one piece, so that nothing can stand between the default object and the zone.
    // Keys are padded to 20 characters, lines end in CR LF, and ".." closes the object.
    const auto noHVAC = text.find("\r\n\r\n\"Zones without HVAC system\" = HVAC-SYSTEM\r\n"
                                  "   TYPE                = No Heating or Cooling\r\n"
                                  "   HEAT-GEN-SEFF       = 0.1\r\n"
                                  "   COOL-GEN-SEER       = 0.1\r\n"
                                  "   ..\r\n\r\n\"Hall\" = ZONE\r\n");
    EXPECT_NE(noHVAC, std::string::npos) << text;
}

// ---- the building's own object -------------------------------------------------------------

class SBEMBuildingObject : public SBEMFixture {
protected:
    // Writes the building's object to a recording writer and returns the calls in order, one line
    // for each.
    std::vector<std::string> Project() {
        TRecordingSBEMWriter w;
        // The real writer answers the resolved indexes; the recording one what it is told.
        w.WeatherIndex = Bld().ResolveSBEMCodes().Weather;
        w.PowerFactorIndex = Bld().ResolveSBEMCodes().PowerFactor;
        bool go = true;
        Bld().WriteSBEMObject(nullptr, w, go);
        return w.Log;
    }
    static std::string Line(const std::vector<std::string> &log, const std::string &key) {
        // Compares the start of the line, with " = " included so that INTERFACE does not match
        // INTERFACE-VERSION. The value follows 8 characters for "PROJECT ", the key and 3 more:
        // for "PROJECT ACT-NOT = NOT" it starts at 8 + 7 + 3 = 18.
        for (const auto &l : log)
            if (l.rfind("PROJECT " + key + " = ", 0) == 0)
                return l.substr(8 + key.size() + 3);
        // A missing key gives a text that no test expects, so the comparison fails and shows why.
        return "<none>";
    }
};

TEST_F(SBEMBuildingObject, GeneralKeysInOrderEmptyOnesLeftOut) {
    Bld().Rename("Offices");
    // Emptied on purpose: the keys fed by these properties must then be absent from the output,
    // not written with an empty value.
    for (const char *key :
         {"Name_bureau", "Tel_bureau", "Adresse", "BureauCity", "BureauPostalcode"})
        Bld().ReadProperty(key, "");
    Bld().ReadProperty("Maitre_Ouvr1", "J. Smith");
    Bld().ReadProperty("batCity", "Leeds");
    Bld().SetSBEMComplianceIndex(0);
    Bld().SetSBEMWeatherIndex(6);
    Bld().SetSBEMBldTypeIndex(0);
    Bld().SetSBEMElecPowerFactorIndex(1);
    Bld().Set(TElemBuilding::BatArea, 1234.5L);
    Bld().Set(TElemBuilding::BatOrientation, 90.0L);
    // The whole log is compared, so an extra key or a changed order fails as well. ACT-NOT and
    // LIGHT-METERING appear although this test does not set them.
    const std::vector<std::string> expected = {
        "COMPLIANCE Offices",
        "PROJECT P-NAME = \"Offices\"",
        "PROJECT B-TYPE = \"" + std::string(SBEMBldTypeNames[0]) + "\"",
        "PROJECT B-CITY = \"Leeds\"",
        "PROJECT O-NAME = \"J. Smith\"",
        "PROJECT WEATHER = LON",
        "PROJECT INTERFACE = \"Calvane\"",
        "PROJECT INTERFACE-VERSION = \"" + ProgramVersionText() + "\"",
        "PROJECT ACT-NOT = ACT",
        "PROJECT BUILDING-AREA = 1234.5",
        "PROJECT ELEC-POWER-FACTOR = " + std::string(SBEMElecPowerFactorNames[1]),
        "PROJECT LIGHT-METERING = 1",
        "PROJECT BUILD-ORIENTATION = 2", // 90° is East
    };
    EXPECT_EQ(Project(), expected);
}

TEST_F(SBEMBuildingObject, WeatherAndStageFollowTheComplianceDocument) {
    // London under the Scottish document: written as Scotland's code, the property kept.
    Bld().SetSBEMComplianceIndex(1);
    Bld().SetSBEMWeatherIndex(6);
    // The real writer is used here because the code word in the finished text matters, not the
    // index passed to it.
    TSBEMDataWriter w;
    bool go = true;
    Bld().WriteSBEMObject(nullptr, w, go);
    EXPECT_NE(w.FileText().find("   WEATHER             = GLA\r\n"), std::string::npos);
    const auto codes = Bld().ResolveSBEMCodes();
    EXPECT_TRUE(codes.WeatherReplaced);
    // The replacement exists in the resolved codes alone: they give 12 where the building still
    // answers 6.
    EXPECT_EQ(codes.Weather, 12);
    // Starts as true, so that the false checked below must come from the call.
    bool notFound = true;
    EXPECT_EQ(Bld().GetSBEMWeatherIndex(notFound), 6);
    EXPECT_FALSE(notFound);
    // A new building is "As designed"; the asset rating knows "As built" only.
    EXPECT_EQ(Bld().GetSBEMBRStageIndex(notFound), 0);
    // Changing the document is enough to turn the resolved stage from 0 to 1, with the flag
    // telling that it was replaced.
    Bld().SetSBEMComplianceIndex(3);
    EXPECT_EQ(Bld().ResolveSBEMCodes().Stage, 1);
    EXPECT_TRUE(Bld().ResolveSBEMCodes().StageReplaced);
}

TEST_F(SBEMBuildingObject, ActivityAndMeteringWords) {
    Bld().Set(TElemBuilding::SBEMActNot, 1);
    Bld().Set(TElemBuilding::SBEMLightMeteringWarn, 1);
    Bld().Set(TElemBuilding::SBEMLightMeteringProvision, 1);
    EXPECT_EQ(Line(Project(), "ACT-NOT"), "NOT");
    EXPECT_EQ(Line(Project(), "LIGHT-METERING"), "0.95");
    // Clearing this flag alone brings the factor back to 1, although the provision flag is still
    // set.
    Bld().Set(TElemBuilding::SBEMLightMeteringWarn, 0);
    EXPECT_EQ(Line(Project(), "LIGHT-METERING"), "1");
}

TEST_F(SBEMBuildingObject, ImportedGeneralKeys) {
    struct Case {
        const char *key;
        // An empty Variant makes the loop script a failed conversion in place of an answer.
        Variant answer; // what the reader's conversion gives
        int provision;  // both metering flags afterwards
    } metering[] = {
        {"LIGHT-METERING", Variant(0.95L), 1},
        {"LIGHT-METERING", Variant(1.0L), 0},
        {"LIGHT-METERING", Variant(), 1}, // not a number: the default 0
    };
    // The expected flags run 1, 0, 1, so the second and third passes each have to change what the
    // pass before left.
    for (const auto &c : metering) {
        TScriptedSBEMReader reader;
        if (c.answer.IsReal())
            reader.Answer(c.key, c.answer);
        else
            reader.Fail(c.key);
        Bld().ReadSBEMProperty(c.key, "x", reader);
        EXPECT_EQ(Bld().Get(TElemBuilding::SBEMLightMeteringProvision), c.provision);
        EXPECT_EQ(Bld().Get(TElemBuilding::SBEMLightMeteringWarn), c.provision);
    }
    TScriptedSBEMReader reader;
    reader.Answer("BUILD-ORIENTATION", Variant(2.0L));
    // The key is given in lower case and the answer scripted in upper case: the match must ignore
    // case.
    Bld().ReadSBEMProperty("build-orientation", "2", reader);
    EXPECT_EQ(Bld().Get(TElemBuilding::BatOrientation), 2) << "stored as read, not as degrees";
    Bld().ReadSBEMProperty("C-NAME", "Bureau", reader);
    Bld().ReadSBEMProperty("C-ADDRESS", "1 High Street", reader);
    EXPECT_EQ(Bld().Get(TElemBuilding::Name_bureau), "Bureau");
    EXPECT_EQ(Bld().Get(TElemBuilding::Adresse), "1 High Street");
    // The index comes from the reader's answer and not from the raw text: "GLA" is written for
    // index 12 in the test above, yet 4 is stored here.
    reader.Answer("WEATHER", Variant(std::int32_t{4}));
    Bld().ReadSBEMProperty("WEATHER", "GLA", reader);
    bool notFound = true;
    EXPECT_EQ(Bld().GetSBEMWeatherIndex(notFound), 4);
    // This renames the building, so the message expected below speaks of "Imported".
    Bld().ReadSBEMProperty("P-NAME", "Imported", reader);
    EXPECT_EQ(Bld().Name(), "Imported");
    // INTERFACE is accepted without a message, while the unknown COLOUR leaves one; comparing the
    // whole list checks both.
    Bld().ReadSBEMProperty("INTERFACE", "Other", reader);
    Bld().ReadSBEMProperty("COLOUR", "red", reader);
    EXPECT_EQ(reader.Messages, (TAString{"unknown property in element Imported : COLOUR = red"}));
}

} // namespace
