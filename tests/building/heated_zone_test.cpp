/*
 * Checks the property table of the heated zone: defaults, key order, writing and reading back,
 * identifier lists, inheritance, copying, and which keys apply under which norm. Two helpers write
 * a zone as text and take its key lines apart, one into a map for looking up values, the other
 * into a list that keeps the order. The remaining cases work on the zone directly through Set, Get
 * and ReadProperty. Adding, moving or removing a property affects several of these tests at once,
 * since they fix positions and counts as well as values.
 */
#include "zone_fixture.h"

#include "core/element_io.h"
#include "core/overrides.h"
#include "core/toolbox/helpers.h"
#include "core/toolbox/text_file.h"
#include "refdata/ncm.h"

#include <map>

using namespace calv;
using namespace calv::test;

namespace {

class HeatedZoneProperties : public ZoneFixture {
protected:
    // key -> value of the block's key lines.
    static std::map<std::string, std::string> KeyLines(TElement &e) {
        TextFileWriter w;
        WriteElement(e, w, 0, false);
        std::map<std::string, std::string> lines;
        for (const std::string &line : SplitLines(w.Text())) {
            // The line is cut at its first equals sign, so a value that contains another one stays
            // whole. Lines with BEGIN open a block and carry no property.
            const auto eq = line.find('=');
            if (eq == std::string::npos || line.find("BEGIN") != std::string::npos)
                continue;
            lines[TrimBlanks(line.substr(0, eq))] = TrimBlanks(line.substr(eq + 1));
        }
        return lines;
    }
    // A map sorts its keys and merges duplicates, so tests of the written order need this list
    // instead.
    static std::vector<std::string> Keys(TElement &e) {
        TextFileWriter w;
        WriteElement(e, w, 0, false);
        std::vector<std::string> keys;
        for (const std::string &line : SplitLines(w.Text())) {
            const auto eq = line.find('=');
            if (eq != std::string::npos && line.find("BEGIN") == std::string::npos)
                keys.push_back(TrimBlanks(line.substr(0, eq)));
        }
        return keys;
    }
};

TEST_F(HeatedZoneProperties, NewZoneWritesTheHeatedZoneDefaults) {
    auto &zone = AddHeated();
    // Looking up a key that was not written gives an empty text, which fails the comparison
    // without stopping the test.
    auto lines = KeyLines(zone);
    EXPECT_EQ(lines["Capa_Th"], "300");
    EXPECT_EQ(lines["Int_Temp"], "20");
    EXPECT_EQ(lines["Occ_People"], "12");
    EXPECT_EQ(lines["El_Cons"], "100");
    EXPECT_EQ(lines["People"], "0");
    EXPECT_EQ(lines["Air_Change"], "1");
    EXPECT_EQ(lines["Recovery_Eff"], "0.6");
    EXPECT_EQ(lines["SAir_Change_Night"], "0.3");
    EXPECT_EQ(lines["Vent_On"], "10");
    EXPECT_EQ(lines["MinMarque"], "0");
    EXPECT_EQ(lines["SBEMLightType"], "7B36B488-E195-4002-B880-ACD788A87C6E");
    // One storey of area 0.
    EXPECT_EQ(zone.Get(TElemZoneHeated::ALevelsArea_B), std::vector<long double>{0});
    EXPECT_EQ(zone.Get(TElemZoneHeated::AlevelsHeight), std::vector<long double>{0});
    EXPECT_EQ(zone.LevelCount(), 1);
}

TEST_F(HeatedZoneProperties, KeysAreWrittenInTableOrder) {
    auto &zone = AddHeated();
    const auto keys = Keys(zone);
    // name, guid, the 17 zone-base keys, then the 125 own keys.
    const auto at = [&](const std::string &key) {
        return std::find(keys.begin(), keys.end(), key) - keys.begin();
    };
    EXPECT_EQ(at("Ventilation") + 1, at("a0"));
    EXPECT_EQ(at("MinVent") + 1, at("SBEMActivity"));
    EXPECT_EQ(at("SBEMHEPAFilter") + 1, at("SBEMJNCT_JAMB"));
    EXPECT_EQ(at("SBEMJNCT_WALL_WALLMCRMA") + 1, at("SBEMLampBallastEff"));
    EXPECT_EQ(at("SBEMZoneSelectedHVAC") + 1, at("T_avg_ref"));
    EXPECT_EQ(keys.back(), "Water_Needs");
    // Counts both ends: if a0 stands at position 19, Water_Needs must stand at 143, and 143 - 19 +
    // 1 = 125.
    EXPECT_EQ(at("Water_Needs") - at("a0") + 1, 125);
}

TEST_F(HeatedZoneProperties, WrittenValuesReadBackEqual) {
    auto &zone = AddHeated("Séjour");
    // The values cover the different sorts of property: lists, fractions, whole numbers, a text
    // with a blank in it and an identifier.
    zone.Set(TElemZoneHeated::ALevelsArea_B, {100.5L, 80});
    zone.Set(TElemZoneHeated::AlevelsHeight, {2.5L, 3});
    zone.Set(TElemZoneHeated::People, 4.5L);
    zone.Set(TElemZoneHeated::Cat_Building, 6);
    zone.Set(TElemZoneHeated::MinMarque, std::string("Brand X"));
    zone.Set(TElemZoneHeated::SBEMJNCT_WALL_WALLMCRMA, 0.5L);
    zone.Set(TElemZoneHeated::SBEMHeatRecovery, std::string(SBEMHeatRecoveryIds[2]));
    zone.Set(TElemZoneHeated::Water_Needs, 200.25L);
    zone.Set(TElemZoneHeated::DLGTypeBat, 3);

    TextFileWriter w;
    WriteElement(zone, w, 0, false);
    std::vector<std::string> lines = SplitLines(w.Text());
    // The opening line of the block is dropped before reading, as the kind is handed to
    // CreateFromText as an argument.
    lines.erase(lines.begin());
    TLineSource source(lines, "test.bld");
    auto &copy = static_cast<TElemZoneHeated &>(
        CreateFromText(eltElemZoneHeated, *building, source, nullptr));
    // Comparing all the written lines also covers the properties not set above. A key missing from
    // both outputs would go unnoticed here, so some values are read directly below.
    EXPECT_EQ(KeyLines(copy), KeyLines(zone));
    EXPECT_EQ(copy.Get(TElemZoneHeated::ALevelsArea_B), (std::vector<long double>{100.5L, 80}));
    EXPECT_EQ(copy.Get(TElemZoneHeated::MinMarque), "Brand X");
    EXPECT_EQ(copy.Get(TElemZoneHeated::SBEMJNCT_WALL_WALLMCRMA), 0.5L);
}

TEST_F(HeatedZoneProperties, KeysAreReadWhateverTheirLetterCase) {
    auto &zone = AddHeated();
    EXPECT_TRUE(zone.ReadProperty("minrendement", "85"));
    EXPECT_TRUE(zone.ReadProperty("WATER_NEEDS", "120"));
    EXPECT_TRUE(zone.ReadProperty("sair_change_day", "0.7"));
    EXPECT_EQ(zone.Get(TElemZoneHeated::MinRendement), 85);
    EXPECT_EQ(zone.Get(TElemZoneHeated::Water_Needs), 120);
    EXPECT_EQ(zone.Get(TElemZoneHeated::SAir_Change_Day), 0.7L);
    // An unknown key is reported by the return value, which lets the caller tell it from a key
    // that was read.
    EXPECT_FALSE(zone.ReadProperty("NoSuchKey", "1"));
}

TEST_F(HeatedZoneProperties, IndexGettersFindIdentifiersInAnyCaseAndFlagUnknownOnes) {
    auto &zone = AddHeated();
    bool notFound = false;
    EXPECT_EQ(zone.GetSBEMActivityIndex(notFound), 35); // the default, "Open plan office"
    EXPECT_FALSE(notFound);
    EXPECT_EQ(zone.GetSBEMBldTypeIndex(notFound), 14);
    EXPECT_EQ(zone.GetSBEMLightOccSensTIndex(notFound), 5);
    EXPECT_EQ(zone.GetSBEMLightTypeIndex(notFound), 8);
    EXPECT_EQ(zone.GetSBEMVentMechExhNCMIndex(notFound), 1);

    // Identifiers are matched without regard to case, so a file that holds them in lower case
    // still finds its entry.
    zone.Set(TElemZoneHeated::SBEMActivity, LowerCase(std::string(SBEMActivityIds[12])));
    EXPECT_EQ(zone.GetSBEMActivityIndex(notFound), 12);
    EXPECT_FALSE(notFound);

    // The empty default of the heat recovery is no identifier: position 0, flagged.
    EXPECT_EQ(zone.GetSBEMHeatRecoveryIndex(notFound), 0);
    EXPECT_TRUE(notFound);
}

TEST_F(HeatedZoneProperties, IndexSettersStoreTheIdentifierOrEmptyOutsideTheList) {
    auto &zone = AddHeated();
    zone.SetSBEMLightTypeIndex(3, TSet::Modified);
    EXPECT_EQ(zone.Get(TElemZoneHeated::SBEMLightType), SBEMLampTypeIds[3]);
    EXPECT_TRUE(zone.Modified());
    // The SBEM import passes -1 for an activity number it does not know.
    zone.SetSBEMActivityIndex(-1);
    // The -1 does not survive: it is stored as an empty text and comes back as position 0 with the
    // flag set.
    EXPECT_EQ(zone.Get(TElemZoneHeated::SBEMActivity), "");
    bool notFound = false;
    EXPECT_EQ(zone.GetSBEMActivityIndex(notFound), 0);
    EXPECT_TRUE(notFound);
    // The default was found at position 1, the last one of this list, so 2 is the first position
    // past its end.
    zone.SetSBEMVentMechExhNCMIndex(2);
    EXPECT_EQ(zone.Get(TElemZoneHeated::SBEMVentMechExhNCM), "");
}

TEST_F(HeatedZoneProperties, InheritedWithoutModelFallsBackToTheGetterFallback) {
    auto &zone = AddHeated();
    // The 0 passed here is not what the getter returns. A value marked as inherited is looked up
    // in the model, and with no model each property gives its own fallback, here 1 and 70.
    zone.Set(TElemZoneHeated::Volume_Lux, 0, TSet::FromModel);
    zone.Set(TElemZoneHeated::Heat_People, 0, TSet::FromModel);
    EXPECT_EQ(zone.Get(TElemZoneHeated::Volume_Lux), 1); // its own fallback
    EXPECT_EQ(zone.Get(TElemZoneHeated::Heat_People), 70);
    EXPECT_EQ(zone.Getfze(), 1);
    zone.Set(TElemZoneHeated::fze, 3);
    EXPECT_EQ(zone.Getfze(), 3);
    // Getfze does not hand out the stored number as it is: 3 is returned unchanged, but 2.5 gives
    // 1 and is not rounded to a neighbour.
    zone.Set(TElemZoneHeated::fze, 2.5L);
    EXPECT_EQ(zone.Getfze(), 1);
}

TEST_F(HeatedZoneProperties, CopyLeavesTheIntermittentMinergieAndItalianKeys) {
    auto &source = AddHeated("A");
    auto &dest = AddHeated("B");
    // Every source value differs from the default of its property, so a value in the destination
    // shows clearly whether it was copied. MinVent, for example, is 4 here and must still be 1
    // there.
    source.Set(TElemZoneHeated::Heat_People, 90);
    source.Set(TElemZoneHeated::People, 3);
    source.Set(TElemZoneHeated::SBEMJNCT_SILL, 0.2L);
    source.Set(TElemZoneHeated::InterHeating, 2);
    source.Set(TElemZoneHeated::MinVent, 4);
    source.Set(TElemZoneHeated::UNIVolumeEau, 150);
    source.Set(TElemZoneHeated::DLGTypeBat, 5);
    source.Set(TElemZoneHeated::fze, 3);
    source.CopyValuesTo(dest);
    EXPECT_EQ(dest.Get(TElemZoneHeated::Heat_People), 90);
    EXPECT_EQ(dest.Get(TElemZoneHeated::People), 3);
    EXPECT_EQ(dest.Get(TElemZoneHeated::SBEMJNCT_SILL), 0.2L);
    EXPECT_EQ(dest.Get(TElemZoneHeated::InterHeating), 0);
    EXPECT_EQ(dest.Get(TElemZoneHeated::MinVent), 1);
    EXPECT_EQ(dest.Get(TElemZoneHeated::UNIVolumeEau), 0);
    EXPECT_EQ(dest.Get(TElemZoneHeated::DLGTypeBat), 0);
    // The fze of 3 stays behind too, so the destination still gives 1.
    EXPECT_EQ(dest.Getfze(), 1);
}

TEST_F(HeatedZoneProperties, ItalianAndSbemKeysApplyOnlyUnderTheirNorm) {
    auto &zone = AddHeated();
    // The properties are named by their index in the table, and the three flags are the answers
    // expected under norms 5, 6 and 1. The last two rows are general inputs, which apply under all
    // three.
    struct Case {
        int index;
        bool italian, sbem, sia;
    } cases[] = {
        {TElemZoneHeated::DLGTypeBat.Index, true, false, false},
        {TElemZoneHeated::UNIRendProd.Index, true, false, false},
        {TElemZoneHeated::SBEMJNCT_JAMB.Index, false, true, false},
        {TElemZoneHeated::SBEMActivity.Index, false, true, false},
        {TElemZoneHeated::Water_Needs.Index, true, true, true},
        {TElemZoneHeated::People.Index, true, true, true},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(zone.PropertyAppliesTo(c.index, 5), c.italian) << c.index;
        EXPECT_EQ(zone.PropertyAppliesTo(c.index, 6), c.sbem) << c.index;
        EXPECT_EQ(zone.PropertyAppliesTo(c.index, 1), c.sia) << c.index;
    }
}

TEST_F(HeatedZoneProperties, FiveOwnInputsAreUncertain) {
    const std::pair<PropDecl, long double> uncertain[] = {
        {*TElemZoneHeated::Heat_People.Decl, 0.1L}, {*TElemZoneHeated::Water_Needs.Decl, 0.1L},
        {*TElemZoneHeated::T_avg_ref.Decl, 1.0L},   {*TElemZoneHeated::Temp_CW.Decl, 1.0L},
        {*TElemZoneHeated::Temp_WW.Decl, 1.0L},
    };
    // Declared drawn; spread from the table of uncertain inputs.
    for (const auto &[decl, spread] : uncertain) {
        EXPECT_TRUE(decl.Uncertain) << decl.Key;
        const auto row = FindUncertainInput(eltElemZoneHeated, decl.OverrideStem());
        // The assertion must stop the test here, since the next line reads through the optional
        // and an empty one has no row to read.
        ASSERT_TRUE(row.has_value()) << decl.Key;
        EXPECT_EQ(row->Spread, spread) << decl.Key;
    }
    int count = 0;
    // Counting over the whole table catches a sixth property declared uncertain, which the list
    // above would not show. Each flag adds 0 or 1.
    for (const PropDecl &d : TElemZoneHeated::Decls)
        count += d.Uncertain;
    EXPECT_EQ(count, 5);
    // The uncertainty key: property key and the zone's identity in hexadecimal.
    auto &zone = AddHeated();
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // that the key begins with this text.
    EXPECT_EQ(zone.OverrideKey("Heat_People").rfind("Heat_People", 0), 0u);
}

TEST_F(HeatedZoneProperties, StandardValuesModeIsNeitherStoredNorCopied) {
    auto &zone = AddHeated("A");
    auto &other = AddHeated("B");
    // The mode differs from the 0 expected in the other zone, so a copy that carried it over would
    // be seen.
    zone.SetStandardValuesMode(2);
    zone.CopyValuesTo(other);
    EXPECT_EQ(other.StandardValuesMode(), 0);
    // The search is for part of a key, so the mode would be found under any key that contains this
    // name.
    for (const auto &[key, value] : KeyLines(zone))
        EXPECT_EQ(key.find("StandardValues"), std::string::npos);
}

} // namespace
