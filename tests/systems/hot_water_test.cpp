// The hot-water system: its DHW-GENERATOR object, the import of one with the choice of the HVAC
// system whose boiler it uses, and its checks.
#include "hvac_fixture.h"

#include "core/sbem_fakes.h"
#include "core/toolbox/error.h"
#include "systems/hot_water.h"

#include <vector>

namespace calv::test {
namespace {

using W = TElemSysHotWater;
using Lines = std::vector<std::string>;

// Exercises TElemSysHotWater from three sides: the lines it writes, the keys it reads and the
// faults its check reports. A test adds an element under the fixture's building, stores raw
// choices with Set or hands keys to Import, then compares the log from Export, the stored values
// or the collected messages. Where the HVAC system's boiler heats the water, the element is tied
// to a system by its Guid, either set directly or found by AutoSelectHVAC after the import. The
// order of the keys counts, because a key is judged against what the element holds when it
// arrives.
class HotWaterTest : public HvacFixture {
protected:
    // The static_cast is unchecked. It rests on the fixture's constructor having registered the
    // system kinds, so that Create makes a W for eltElemSysHotWater; with another kind here the
    // reference would be invalid.
    W &AddDHW(const std::string &name = "DHW") {
        return static_cast<W &>(TElement::Create(eltElemSysHotWater, *building, name));
    }
    static Lines Export(W &w) {
        TRecordingSBEMWriter writer;
        // Starts true and goes in by reference, so the expectation below fails if the writing of
        // the object clears it to stop the walk.
        bool walk = true;
        w.WriteSBEMObject(nullptr, writer, walk);
        EXPECT_TRUE(walk);
        return writer.Log;
    }
    // The keys handed one by one, as the importer hands an object's lines.
    static void Import(W &w, const std::vector<std::pair<std::string, std::string>> &keys,
                       TSBEMDataReaderCustom &reader) {
        // Goes through a vector of pairs rather than a map so that the keys arrive in the order
        // the test lists them; a sorted container would undo the tests about key order.
        for (const auto &[key, value] : keys)
            w.ReadSBEMProperty(key, value, reader);
    }
};

TEST_F(HotWaterTest, OwnGeneratorObjects) {
    // Generator index and date flag give the table efficiency: the dedicated boiler goes from 0.65
    // to 0.7 with the flag, while the heat pump stays at 1.5 with or without it.
    struct Case {
        int generator, post98;
        const char *type;
        const char *efficiency;
    } const cases[] = {
        {0, 0, "Dedicated DHW boiler", "0.65"},
        {0, 1, "Dedicated DHW boiler", "0.7"},
        {1, 0, "Stand-alone water heater", "0.7"},
        {4, 0, "Direct (or off-peak) electricity", "1"},
        {5, 0, "Heat pump", "1.5"},
        {5, 1, "Heat pump", "1.5"},
    };
    W &w = AddDHW();
    for (const Case &c : cases) {
        w.SetDHWGeneratorByIndex(c.generator);
        // One element serves the whole table, so each case has to set both the generator and the
        // flag; otherwise the flag of the case before would still count.
        w.Set(W::SBEMDHWGeneratorPost98, c.post98);
        // No fuel was stored, yet the object is expected to say Natural gas: an empty fuel is
        // written as the first entry. The id stays 1 however often the same element is exported.
        EXPECT_EQ(Export(w), (Lines{"BEGIN 3 DHW", "  DHW-ISBEM-ID = " + std::to_string(1),
                                    std::string("  HEAT-GEN-TYPE = ") + c.type,
                                    std::string("  DHW-GEN-SEFF = ") + c.efficiency,
                                    "  FUEL-TYPE = Natural gas", "  STORE-SYSTEM = NO", "END"}))
            << c.generator << ' ' << c.post98;
    }
}

TEST_F(HotWaterTest, StorageLoopAndUserEfficiency) {
    W &w = AddDHW();
    w.SetFuelByIndex(3);
    // Without this choice the 0.83 below would be stored but the table's 0.65 written. The storage
    // and secondary-loop switches work alike: their figures join the object once the switch is 1.
    w.Set(W::SBEMDHWEfficiencyChoice, 1);
    w.Set(W::SBEMDHWEfficiency, 0.83L);
    w.Set(W::SBEMDHWStorageChoice, 1);
    w.Set(W::Volume_net, 0.3L);
    w.Set(W::SBEMDHWStorageLos, 12.0L);
    w.Set(W::SBEMDHWSecondary, 1);
    w.Set(W::SBEMDHWLoopLength, 40.0L);
    w.Set(W::SBEMDHWCirculation, 8.0L);
    w.Set(W::SBEMDHWPumpPower, 0.05L);
    EXPECT_EQ(Export(w),
              (Lines{"BEGIN 3 DHW", "  DHW-ISBEM-ID = 1", "  HEAT-GEN-TYPE = Dedicated DHW boiler",
                     "  DHW-GEN-SEFF = 0.83", "  FUEL-TYPE = Oil", "  STORE-SYSTEM = YES",
                     "  STORE-VOL = 0.3", "  STORE-LOSS = 12", "  SEC-CIRCULATION = YES",
                     "  SEC-LOOP-LENGTH = 40", "  SEC-CIRC-LOSS/M = 8", "  SEC-PUMP-POWER = 0.05",
                     "END"}));
    // Passing true asks for the table value, so the user's 0.83, although chosen, gives way to the
    // 0.65 of a dedicated boiler without the post-1998 flag.
    EXPECT_EQ(D(w.GetEffectiveDHWEfficiency(true)), 0.65);
}

TEST_F(HotWaterTest, BoilerOfAnHVACSystem) {
    // The VAV brings what the hot-water object must repeat: table efficiency 0.65, natural gas,
    // and the CHP flag set on the next line.
    TElemSysHVAC &h = AddVAV();
    h.Set(TElemSysHVAC::SBEMHSCHP, 1);
    W &w = AddDHW();
    // Switches from an own generator to the boiler of an HVAC system. From here the element
    // depends on the link in SBEMDHWHVAC.
    w.Set(W::SBEMDHWChoice, 1);
    // Not chosen, or naming no system of the building: both fail the check.
    for (const std::string &link : {std::string("0"), std::string(""), std::string("{1234}")}) {
        w.Set(W::SBEMDHWHVAC, link);
        TMessageList messages;
        // CheckSelf answers true when it finds a fault. The same broken link that yields one
        // message here makes the export throw instead of writing a partial object.
        EXPECT_TRUE(w.CheckSelf(NormSbem, &messages)) << link;
        EXPECT_EQ(messages, (TMessageList{"You have to select an HVAC in DHW"})) << link;
        EXPECT_THROW(Export(w), Error) << link;
    }
    // The link is the system's Guid as text. Once it resolves, HVAC-SYSTEM-EFF takes the place of
    // DHW-GEN-SEFF, and fuel and CHP come from the linked system.
    w.Set(W::SBEMDHWHVAC, h.Guid());
    EXPECT_FALSE(w.CheckSelf(NormSbem, nullptr));
    EXPECT_EQ(Export(w),
              (Lines{"BEGIN 3 DHW", "  DHW-ISBEM-ID = 1",
                     "  HEAT-GEN-TYPE = Using Central Heating boiler", "  HVAC-SYSTEM-EFF = 0.65",
                     "  FUEL-TYPE = Natural gas", "  CHP = YES", "  STORE-SYSTEM = NO", "END"}));
    // A link to a system since trashed fails again.
    h.MoveToTrash();
    // The Guid is still stored in the element, but a system in the trash no longer counts as one
    // of the building.
    EXPECT_TRUE(w.CheckSelf(NormSbem, nullptr));
}

TEST_F(HotWaterTest, ImportComparesWithTheTableValueBefore1998) {
    // An imported efficiency is kept as the user's only if it differs from the table value before
    // 1998. So 0.65 leaves choice 0 and stored 0, while 0.7 sets choice 1 and stores 0.7.
    struct Case {
        Lines order; // keys in file order
        const char *efficiency;
        int choice;
        long double stored;
    } const cases[] = {
        {{"HEAT-GEN-TYPE", "DHW-GEN-SEFF"}, "0.65", 0, 0},
        // A post-1998 boiler exported with its table value comes back as the user's.
        {{"HEAT-GEN-TYPE", "DHW-GEN-SEFF"}, "0.7", 1, 0.7L},
        // Before the type: compared with the default type's 0.65.
        {{"DHW-GEN-SEFF", "HEAT-GEN-TYPE"}, "0.65", 0, 0},
    };
    for (const Case &c : cases) {
        // A new element for each case: a user efficiency stored by one case would otherwise still
        // be there when the next one expects choice 0.
        W &w = AddDHW();
        TTextSBEMReader reader;
        for (const std::string &key : c.order)
            w.ReadSBEMProperty(key, key == "HEAT-GEN-TYPE" ? "Dedicated DHW boiler" : c.efficiency,
                               reader);
        EXPECT_EQ(w.Get(W::SBEMDHWEfficiencyChoice), c.choice) << c.efficiency;
        EXPECT_EQ(D(w.Get(W::SBEMDHWEfficiency)), D(c.stored)) << c.efficiency;
        EXPECT_TRUE(reader.Messages.empty());
        w.Delete();
    }
}

TEST_F(HotWaterTest, FuelBeforeTheGeneratorTypeIsTheOwnFuel) {
    W &w = AddDHW();
    TTextSBEMReader reader;
    Import(w, {{"FUEL-TYPE", "LPG"}, {"HEAT-GEN-TYPE", "Heat pump"}}, reader);
    // Starts true so that the expectation below proves the look-up cleared it.
    bool notFound = true;
    EXPECT_EQ(w.GetFuelIndex(notFound), 1);
    EXPECT_FALSE(notFound);
    EXPECT_EQ(w.GetDHWGeneratorIndex(notFound), 5);
    // After a boiler type the fuel belongs to the HVAC system: the own one stays.
    W &boiler = AddDHW("Boiler");
    // The same two kinds of key in the other order. The type now says that the boiler is the HVAC
    // system's, so LPG must not end up in the element's own fuel.
    Import(boiler, {{"HEAT-GEN-TYPE", "Using Central Heating boiler"}, {"FUEL-TYPE", "LPG"}},
           reader);
    EXPECT_EQ(boiler.Get(W::SBEMFuel), "");
    EXPECT_EQ(boiler.Get(W::SBEMDHWChoice), 1);
}

TEST_F(HotWaterTest, AutoSelectionOfTheHVACSystem) {
    // Three gas systems without CHP: table 0.65 (VAV), user 0.8 and user 0.9; one oil system.
    TElemSysHVAC &vav = AddVAV("VAV");
    // User efficiencies need both the choice and the value; with the choice left at 0 this system
    // would count with its table figure, like the VAV.
    TElemSysHVAC &eighty = AddVAV("Eighty");
    eighty.Set(TElemSysHVAC::SBEMHeatEfficiencyChoice, 1);
    eighty.Set(TElemSysHVAC::SBEMHeatEfficiency, 0.8L);
    TElemSysHVAC &ninety = AddVAV("Ninety");
    ninety.Set(TElemSysHVAC::SBEMHeatEfficiencyChoice, 1);
    ninety.Set(TElemSysHVAC::SBEMHeatEfficiency, 0.9L);
    // The cases ask for natural gas, so this system must never be the one chosen, however near its
    // efficiency lies.
    AddVAV("Oil").SetFuelByIndex(3);
    // An exact match is silent, a nearest match is chosen with a warning naming the system. For
    // 0.86 the relative distances are 0.06 / 0.86 = 0.070 to Eighty and 0.04 / 0.86 = 0.047 to
    // Ninety. No system has CHP, so the last case finds none.
    struct Case {
        const char *efficiency;
        const char *chp;
        const TElement *chosen;
        const char *message;
    } const cases[] = {
        {"0.8", "NO", &eighty, nullptr},
        // |0.84 - 0.8| / 0.84 < |0.84 - 0.9| / 0.84.
        {"0.84", "NO", &eighty, "Warning: auto select HVAC Eighty for DHW DHW"},
        {"0.86", "NO", &ninety, "Warning: auto select HVAC Ninety for DHW DHW"},
        // Imported 0: the plain difference, 0.65 nearest.
        {"0", "NO", &vav, "Warning: auto select HVAC VAV for DHW DHW"},
        {"0.8", "YES", nullptr, "Warning: auto select HVAC not found for DHW DHW"},
    };
    for (const Case &c : cases) {
        W &w = AddDHW();
        TTextSBEMReader reader;
        Import(w,
               {{"HEAT-GEN-TYPE", "Using Central Heating boiler"},
                {"HVAC-SYSTEM-EFF", c.efficiency},
                {"FUEL-TYPE", "Natural gas"},
                {"CHP", c.chp}},
               reader);
        // Runs after the whole object has been read, since it needs the efficiency, the fuel and
        // the CHP flag together.
        w.AutoSelectHVAC(reader);
        EXPECT_EQ(w.Get(W::SBEMDHWHVAC), c.chosen ? c.chosen->Guid() : "0") << c.efficiency;
        EXPECT_EQ(reader.Messages, c.message ? TAString{c.message} : TAString{}) << c.efficiency;
        w.Delete();
    }
}

TEST_F(HotWaterTest, IndexedSelectionPicksWhatTheWalkPicks) {
    // Systems of two fuels, with and without CHP, their efficiencies drawn from a few values so
    // that ties (the first in child order wins) and equal distances on both sides occur.
    std::mt19937 random(17);
    // 0.7 stands twice, which makes it the likeliest draw and ties on it frequent. The fixed seed
    // gives the same building on every run.
    const long double figures[] = {0.5L, 0.6L, 0.7L, 0.7L, 0.8L, 0.9L};
    for (int i = 0; i < 60; ++i) {
        TElemSysHVAC &h = AddVAV("H" + std::to_string(i));
        h.Set(TElemSysHVAC::SBEMHeatEfficiencyChoice, 1);
        h.Set(TElemSysHVAC::SBEMHeatEfficiency, figures[random() % 6]);
        if (random() % 3 == 0)
            h.SetFuelByIndex(3);
        h.Set(TElemSysHVAC::SBEMHSCHP, random() % 4 == 0 ? 1 : 0);
    }
    // Built after the last system has its efficiency, fuel and CHP flag. The loops below add and
    // delete hot-water elements but leave the HVAC systems alone, so one index serves every
    // combination.
    const THVACByEfficiency index(*building);
    // Covers the plain difference at 0, points midway between two figures such as 0.65, exact
    // hits, and values beyond both ends. LPG, which no system burns, covers the search without a
    // candidate.
    const char *efficiencies[] = {"0", "0.55", "0.6", "0.65", "0.7", "0.75", "1", "3", "-0.2"};
    for (const char *fuel : {"Natural gas", "Oil", "LPG"})
        for (const char *chp : {"NO", "YES"})
            for (const char *efficiency : efficiencies) {
                // Two elements with equal imports and separate readers, so that neither selection
                // can see the link or the messages of the other.
                W &walked = AddDHW();
                W &indexed = AddDHW();
                TTextSBEMReader walkReader, indexReader;
                const std::vector<std::pair<std::string, std::string>> keys = {
                    {"HEAT-GEN-TYPE", "Using Central Heating boiler"},
                    {"HVAC-SYSTEM-EFF", efficiency},
                    {"FUEL-TYPE", fuel},
                    {"CHP", chp}};
                Import(walked, keys, walkReader);
                Import(indexed, keys, indexReader);
                walked.AutoSelectHVAC(walkReader);
                indexed.AutoSelectHVAC(indexReader, &index);
                EXPECT_EQ(indexed.Get(W::SBEMDHWHVAC), walked.Get(W::SBEMDHWHVAC))
                    << fuel << " " << chp << " " << efficiency;
                // Stops the test on unequal sizes, because the loop below indexes both lists by
                // the size of one. The fixed text of a warning takes 26 characters, so comparing
                // 30 also covers the start of the system's name, as in "H12 ".
                ASSERT_EQ(indexReader.Messages.size(), walkReader.Messages.size());
                // The messages differ only by the element's own name.
                for (std::size_t i = 0; i < walkReader.Messages.size(); ++i)
                    EXPECT_EQ(indexReader.Messages[i].substr(0, 30),
                              walkReader.Messages[i].substr(0, 30));
                walked.Delete();
                indexed.Delete();
            }
}

TEST_F(HotWaterTest, ChecksUnderTheUKStandardOnly) {
    W &w = AddDHW();
    w.Set(W::Multiplier, 0);
    // These switches turn on checks whose figures are still 0, so each of the figures is reported.
    w.Set(W::SBEMDHWEfficiencyChoice, 1);
    w.Set(W::SBEMDHWStorageChoice, 1);
    w.Set(W::SBEMDHWSecondary, 1);
    TMessageList messages;
    // Norm 0 finds nothing and leaves the list empty, which also lets the same list serve the next
    // call. Given a list, that call goes on past the first fault and collects them in a fixed
    // order.
    EXPECT_FALSE(w.CheckSelf(0, &messages));
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(w.CheckSelf(NormSbem, &messages));
    EXPECT_EQ(messages, (TMessageList{
                            "Nb of DHW <= 0 in DHW",
                            "DHW generator efficiency=0 in DHW",
                            "The volume <= 0 in DHW",
                            "The storage losses <= 0 in DHW",
                            "The DHW Pump power <= 0 in DHW",
                            "The DHW Loop length <= 0 in DHW",
                            "The DHW circulation losses <= 0 in DHW",
                        }));
}

TEST_F(HotWaterTest, AUsersEfficiencyMustBePositive) {
    W &w = AddDHW();
    w.Set(W::SBEMDHWEfficiencyChoice, 1);
    // Negative and zero share one message. 1.5 passes: the check sets no upper bound at 1.
    for (const long double efficiency : {-0.5L, 0.0L, 0.8L, 1.5L}) {
        w.Set(W::SBEMDHWEfficiency, efficiency);
        TMessageList messages;
        EXPECT_EQ(w.CheckSelf(NormSbem, &messages), efficiency <= 0)
            << static_cast<double>(efficiency);
        EXPECT_EQ(messages, efficiency <= 0 ? TMessageList{"DHW generator efficiency=0 in DHW"}
                                            : TMessageList{});
    }
}

} // namespace
} // namespace calv::test
