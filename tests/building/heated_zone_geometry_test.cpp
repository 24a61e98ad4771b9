/*
 * Checks how the storeys of a heated zone become areas and volumes, how values under old keys are
 * converted on reading, and how the zone is tested and its SBEM codes resolved. Most cases start
 * from a zone with two storeys, or from the same zone with an envelope added so that only the
 * fault under test is reported. The area and volume getters follow the norm given to SetNorm,
 * while CheckSelf takes the norm as an argument, so a case may have to give it twice. The SBEM
 * cases search the rule tables for a fitting activity instead of naming one, and so survive a
 * change of those tables.
 */
#include "zone_fixture.h"

#include "refdata/ncm.h"

using namespace calv;
using namespace calv::test;

namespace {

class HeatedZoneGeometry : public ZoneFixture {
protected:
    // Storeys of 100 m² × 2.5 m and 80 m² × 3 m.
    TElemZoneHeated &TwoStoreys() {
        auto &zone = AddHeated();
        zone.Set(TElemZoneHeated::ALevelsArea_B, {100, 80});
        zone.Set(TElemZoneHeated::AlevelsHeight, {2.5L, 3});
        return zone;
    }
    // A zone that passes every general test.
    TElemZoneHeated &CompleteZone() {
        auto &zone = TwoStoreys();
        // The envelope is what makes the zone complete: with storeys alone, CheckSelf reports that
        // at least one envelope must be defined.
        AddEnvelope(zone, "Mur");
        return zone;
    }
    // Passing a list makes CheckSelf go on after a failure and collect every message, so a case
    // can compare the whole list. Its return value is dropped here, an empty list standing for a
    // pass.
    static TMessageList Messages(TElemZoneHeated &zone, int norm) {
        TMessageList messages;
        zone.CheckSelf(norm, &messages);
        return messages;
    }
};

TEST_F(HeatedZoneGeometry, StoreysGiveAreasAndVolumes) {
    auto &zone = TwoStoreys();
    // SRE0 = AE = 180 m²; gross 100 × 2.5 + 80 × 3 = 490 m³; net 0.8 × 490 = 392 m³.
    for (int norm : {0, 1, 4, 6}) {
        // The norm is set before the getters are read because the factors depend on it. Norm 5 is
        // left out of the loop: its factors vary with the heat capacity and have their own test.
        SetNorm(norm);
        EXPECT_NEAR(zone.GrossFloorArea(), 180, 1e-12);
        EXPECT_NEAR(zone.EnergyReferenceArea(), 180, 1e-12);
        EXPECT_NEAR(zone.GrossVolume(), 490, 1e-12);
        EXPECT_NEAR(zone.NetVolume(), 392, 1e-12);
        EXPECT_EQ(zone.LevelCount(), 2);
    }
}

TEST_F(HeatedZoneGeometry, ItalianFactorsFollowTheHeatCapacity) {
    // Heat capacities of 300 and 600 both belong to the middle band, and 299 and 601 lie just
    // outside it. A comparison changed from inclusive to exclusive therefore fails on one of these
    // rows.
    auto &zone = TwoStoreys();
    SetNorm(5);
    struct Case {
        long double capa, area, volume;
    } cases[] = {
        {300, 153, 367.5L}, // 0.85 × 180, 0.75 × 490
        {600, 153, 367.5L},
        {601, 144, 343}, // 0.8 × 180, 0.7 × 490
        {299, 162, 392}, // 0.9 × 180, 0.8 × 490
    };
    for (const auto &c : cases) {
        zone.Set(TElemZone::Capa_Th, c.capa);
        EXPECT_NEAR(zone.EnergyReferenceArea(), c.area, 1e-12) << c.capa;
        EXPECT_NEAR(zone.NetVolume(), c.volume, 1e-12) << c.capa;
        // The capacity reduces only the energy reference area and the net volume; the gross
        // figures must stay the same in all four rows.
        EXPECT_NEAR(zone.GrossFloorArea(), 180, 1e-12);
        EXPECT_NEAR(zone.GrossVolume(), 490, 1e-12);
    }
}

TEST_F(HeatedZoneGeometry, SummaryGivesTheAreasAndTheNetVolumeToOneDecimal) {
    auto &zone = AddHeated();
    // Storeys of 100.04 m² × 2.5 m and 80.03 m² × 3 m: SRE0 = AE = 180.07 m², shown 180.1; net
    // 0.8 × (250.1 + 240.09) = 392.152 m³, shown 392.2. Under the Italian norm with a capacity
    // of 601: AE 0.8 × 180.07 = 144.056, shown 144.1; net 0.7 × 490.19 = 343.133, shown 343.1.
    zone.Set(TElemZoneHeated::ALevelsArea_B, {100.04L, 80.03L});
    zone.Set(TElemZoneHeated::AlevelsHeight, {2.5L, 3});
    zone.Set(TElemZone::Capa_Th, 601.0L);
    const std::pair<int, const char *> cases[] = {
        {1, "<b>SRE0 : </b>180.1 [m²]<br><b>SRE : </b>180.1 [m²]<br><b>Vol. net: </b>392.2 [m³]"},
        {5, "<b>SRE0 : </b>180.1 [m²]<br><b>SRE : </b>144.1 [m²]<br><b>Vol. net: </b>343.1 [m³]"},
    };
    for (const auto &[norm, summary] : cases) {
        SetNorm(norm);
        EXPECT_EQ(zone.HtmlSummary(), summary) << norm;
    }
}

// The two lists are stored separately and can differ in length, so the sums must not index the
// heights by the number of areas without a check.
TEST_F(HeatedZoneGeometry, ShorterHeightListAndEmptyListAreReadSafely) {
    auto &zone = AddHeated();
    zone.Set(TElemZoneHeated::ALevelsArea_B, {100, 80});
    zone.Set(TElemZoneHeated::AlevelsHeight, {2.5L});
    // The second storey has no height: 100 × 2.5 only.
    EXPECT_NEAR(zone.GrossVolume(), 250, 1e-12);
    EXPECT_NEAR(zone.NetVolume(), 200, 1e-12);
    EXPECT_NEAR(zone.GrossFloorArea(), 180, 1e-12);
    // Reading an empty text succeeds and leaves no storey at all. The height list still holds 2.5,
    // but without an area it adds nothing, so area and volume are both 0.
    EXPECT_TRUE(zone.ReadProperty("ALevelsArea_B", ""));
    EXPECT_EQ(zone.GrossFloorArea(), 0);
    EXPECT_EQ(zone.GrossVolume(), 0);
}

TEST_F(HeatedZoneGeometry, OldAreaAndVolumeKeysMakeOneStoreyInEitherOrder) {
    // 150 m² and 405 m³ net: one storey of 150 m² × 2.7 m.
    const std::pair<const char *, const char *> orders[][2] = {
        {{"g_area", "150"}, {"volume_net", "405"}},
        {{"VOLUME_NET", "405"}, {"G_Area", "150"}},
    };
    // Each order gets a new zone, since values left by the first pass would hide a dependence on
    // the order. The height is the stored volume over the area, 405 / 150 = 2.7 m, and can be
    // known only once both keys are read.
    for (const auto &order : orders) {
        auto &zone = AddHeated();
        for (const auto &[key, value] : order)
            EXPECT_TRUE(zone.ReadProperty(key, value));
        ASSERT_EQ(zone.Get(TElemZoneHeated::ALevelsArea_B).size(), 1u);
        EXPECT_NEAR(zone.Get(TElemZoneHeated::ALevelsArea_B)[0], 150, 1e-12);
        ASSERT_EQ(zone.Get(TElemZoneHeated::AlevelsHeight).size(), 1u);
        EXPECT_NEAR(zone.Get(TElemZoneHeated::AlevelsHeight)[0], 2.7L, 1e-12);
    }
}

TEST_F(HeatedZoneGeometry, OldCategoryCodeIsConverted) {
    auto &zone = AddHeated();
    // The old code 16440 becomes category 6. The unknown code after it is still accepted as a
    // known key, and it overwrites the 6 with 0 instead of leaving the earlier category in place.
    EXPECT_TRUE(zone.ReadProperty("cat_bld", "16440"));
    EXPECT_EQ(zone.Get(TElemZoneHeated::Cat_Building), 6);
    EXPECT_TRUE(zone.ReadProperty("cat_bld", "16441")); // unknown: 0
    EXPECT_EQ(zone.Get(TElemZoneHeated::Cat_Building), 0);
}

TEST_F(HeatedZoneGeometry, LegacyAirChangeBecomesARatePerFloorArea) {
    // 0.5 1/h in a zone of 400 m³ net on 160 m²: 400 × 0.5 / 160 = 1.25 m³/(h·m²).
    auto &zone = AddHeated();
    zone.Set(TElemZoneHeated::ALevelsArea_B, {160});
    zone.Set(TElemZoneHeated::AlevelsHeight, {3.125L}); // 0.8 × 160 × 3.125 = 400 m³
    EXPECT_TRUE(zone.ReadProperty("air_change_day", "0.5"));
    // The conversion needs the net volume and the floor area, so the rate is checked only after
    // this call, once the zone's values are in. The night rate had no old key in this zone and
    // keeps its 0.3.
    zone.AfterLoadResolve();
    EXPECT_NEAR(zone.Get(TElemZone::SAir_Change_Day), 1.25L, 1e-15);
    EXPECT_EQ(zone.Get(TElemZone::SAir_Change_Night), 0.3L);

    // With an area of 0 the conversion would divide by zero; the day rate must end at 0.3 instead.
    auto &flat = AddHeated("Sans surface");
    EXPECT_TRUE(flat.ReadProperty("air_change_day", "0.5"));
    flat.AfterLoadResolve();
    EXPECT_EQ(flat.Get(TElemZone::SAir_Change_Day), 0.3L);
}

TEST_F(HeatedZoneGeometry, CheckStopsAtTheFirstFailureWithoutAList) {
    auto &zone = AddHeated(); // SRE0 0, no envelope
    // CheckSelf returns true when something is wrong. Without a list the caller learns only that
    // the zone fails, not why.
    EXPECT_TRUE(zone.CheckSelf(0, nullptr));
    EXPECT_EQ(Messages(zone, 0),
              (TMessageList{"Surface <= 0 dans Zone", "Volume Net <= 0 dans Zone",
                            "une enveloppe au moins doit être définit dans Zone"}));
    auto &complete = CompleteZone();
    EXPECT_FALSE(complete.CheckSelf(0, nullptr));
}

TEST_F(HeatedZoneGeometry, CheckCases) {
    // Each row changes one thing in a complete zone, so the one message expected can come only
    // from that change. The same edit may fail under one norm and pass under another: mechanical
    // ventilation without flows is refused under norm 0 and accepted under norm 1.
    struct Case {
        const char *what;
        int norm;
        std::function<void(TElemZoneHeated &)> edit;
        const char *message; // nullptr: passes
    } cases[] = {
        {"no control", 0, [](auto &z) { z.Set(TElemZoneHeated::Htg_Reg, 4); },
         "Régulation du chauffage manquante dans Zone"},
        {"control 0", 0, [](auto &z) { z.Set(TElemZoneHeated::Htg_Reg, 0); },
         "Régulation du chauffage manquante dans Zone"},
        {"Italian category", 5, [](auto &) {}, "Catégorie d'ouvrage pas choisit dans Zone"},
        {"Italian category chosen", 5, [](auto &z) { z.Set(TElemZoneHeated::DLGTypeBat, 2); },
         nullptr},
        {"mechanical ventilation without flows", 0,
         [](auto &z) { z.Set(TElemZone::Ventilation, 1); },
         "Ventilation mécanique non complète dans Zone"},
        {"mechanical ventilation under the proof", 1,
         [](auto &z) { z.Set(TElemZone::Ventilation, 1); }, nullptr},
        {"mechanical ventilation with supply", 4,
         [](auto &z) {
             // The supply flow alone is enough for the test to pass; the extract flow is not set.
             z.Set(TElemZone::Ventilation, 1);
             z.Set(TElemZone::Air_Flow_S, 100);
         },
         nullptr},
    };
    for (const auto &c : cases) {
        auto &zone = CompleteZone();
        SetNorm(c.norm);
        c.edit(zone);
        const TMessageList messages = Messages(zone, c.norm);
        // The text streamed after EXPECT_TRUE is evaluated only when the expectation fails, so
        // front() is never called on an empty list.
        if (c.message)
            EXPECT_EQ(messages, TMessageList{c.message}) << c.what;
        else
            EXPECT_TRUE(messages.empty()) << c.what << ": " << messages.front();
        // The zone is removed before the next row, so that edits do not pile up in the building.
        zone.Delete();
    }
}

TEST_F(HeatedZoneGeometry, IntermittentHeatingMustBeComplete) {
    // The columns are the kind, then reduced temperature and period for weekdays, then the same
    // pair for the weekend. Kind 1 needs only a period, so 8 hours without any reduced temperature
    // pass. In the second row the weekday period of 40 exceeds 35 while the weekend temperature is
    // 0, and the zone fails.
    struct Case {
        int kind;
        long double redDay, toDay, redWE, toWE;
        bool fails;
    } cases[] = {
        {3, 16, 8, 0, 62, false},
        {3, 16, 40, 0, 62, true}, // a weekday reduction over 35 h without a weekend set-point
        {2, 0, 8, 0, 62, true},   // no reduced temperature
        {2, 16, 0, 0, 62, true},  // no weekday period
        {2, 16, 8, 12, 0, true},  // a weekend set-point without a weekend period
        {2, 16, 8, 12, 40, false},
        {1, 0, 0, 0, 0, true}, // heating stopped: a period at least
        {1, 0, 8, 0, 0, false},
    };
    SetNorm(4);
    for (const auto &c : cases) {
        auto &zone = CompleteZone();
        zone.Set(TElemZoneHeated::InterHeating, c.kind);
        zone.Set(TElemZoneHeated::IntTRedDay, c.redDay);
        zone.Set(TElemZoneHeated::IntToDay, c.toDay);
        zone.Set(TElemZoneHeated::IntTRedWE, c.redWE);
        zone.Set(TElemZoneHeated::IntToWE, c.toWE);
        const TMessageList messages = Messages(zone, 4);
        EXPECT_EQ(!messages.empty(), c.fails) << c.kind << " " << c.toDay;
        if (c.fails) {
            EXPECT_EQ(messages, TMessageList{"Intermittence non complète dans Zone"});
        }
        // The SIA family does not test it.
        EXPECT_TRUE(Messages(zone, 0).empty());
        zone.Delete();
    }
}

// The first activity of the building type that satisfies pred, or -1.
template <class Pred> int FindActivity(int buildingType, Pred pred) {
    const SBEMActivityRule &rule = SBEMActivityRules[static_cast<std::size_t>(buildingType)];
    // The positions are tried in ascending order and the first match wins. A result of -1 must not
    // be used as an index, which is why the callers assert that it is at least 0.
    for (int a = 0; a < 67; ++a)
        if (pred(rule, a))
            return a;
    return -1;
}

TEST_F(HeatedZoneGeometry, ActivityNotAllowedForTheBuildingTypeIsReplacedAndClearedOnRead) {
    SetNorm(6);
    auto &zone = CompleteZone();
    bool nf = false;
    const int type = zone.GetSBEMBldTypeIndex(nf);
    // A number of -1 in the rule of a building type marks an activity not allowed there.
    const int forbidden =
        FindActivity(type, [](const SBEMActivityRule &r, int a) { return r.number[a] == -1; });
    ASSERT_GE(forbidden, 0);
    zone.SetSBEMActivityIndex(forbidden);
    // Resolving reports the replacement and gives the default activity of the building type, so
    // callers can go on with a valid pair of codes.
    const auto codes = zone.ResolveSBEMCodes();
    EXPECT_TRUE(codes.ActivityReplaced);
    EXPECT_EQ(codes.Activity, SBEMActivityRules[static_cast<std::size_t>(type)].defaultActivity);

    // Reading clears the stored building type, not the activity, and marks the zone as modified
    // because its content now differs from what was read.
    zone.AfterRead(false);
    EXPECT_EQ(zone.Get(TElemZoneHeated::SBEMBldType), "");
    EXPECT_TRUE(zone.Modified());
    // Read again as saved: nothing left to clear, nothing modified.
    zone.SetModified(false);
    zone.AfterRead(false);
    EXPECT_FALSE(zone.Modified());
    const TMessageList messages = Messages(zone, 6);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.front(), "Invalid building type in Zone");
}

TEST_F(HeatedZoneGeometry, LightCaseOutsideItsChoicesResolvesToUnknown) {
    auto &zone = CompleteZone();
    zone.Set(TElemZoneHeated::SBEMLightCase, 5);
    auto codes = zone.ResolveSBEMCodes();
    EXPECT_EQ(codes.LightCase, 0);
    EXPECT_TRUE(codes.LightCaseInvalid);

    // Case 2 is not offered for an activity whose lighting flags hold 4.
    bool nf = false;
    const int type = zone.GetSBEMBldTypeIndex(nf);
    // The activity must also be allowed for the type; otherwise it would be replaced on resolving,
    // and the lighting flags tested would be those of another activity.
    const int activity = FindActivity(type, [](const SBEMActivityRule &r, int a) {
        return r.number[a] != -1 && (SBEMLightingFlags[r.category[a]] & lfNoBallastEfficiency);
    });
    ASSERT_GE(activity, 0);
    zone.SetSBEMActivityIndex(activity);
    // The value 2 is refused because of the activity chosen above, whereas the 5 at the start is
    // refused whatever the activity.
    zone.Set(TElemZoneHeated::SBEMLightCase, 2);
    codes = zone.ResolveSBEMCodes();
    EXPECT_EQ(codes.LightCase, 0);
    EXPECT_TRUE(codes.LightCaseInvalid);
}

TEST_F(HeatedZoneGeometry, LampWithoutCodeInTheActivitysColumnIsReplaced) {
    SetNorm(6);
    auto &zone = CompleteZone();
    // An allowed activity whose lighting takes the lamp codes of the second column.
    int type = 0;
    int activity = -1;
    // The increment runs once more after a match, before the condition ends the loop. With a match
    // at type 4, type is 5 on leaving, hence the type - 1 below.
    for (; type < 29 && activity < 0; ++type)
        activity = FindActivity(type, [](const SBEMActivityRule &r, int a) {
            return r.number[a] != -1 && (SBEMLightingFlags[r.category[a]] & lfSecondLampColumn);
        });
    ASSERT_GE(activity, 0);
    zone.SetSBEMBldTypeIndex(type - 1);
    zone.SetSBEMActivityIndex(activity);
    zone.SetSBEMLightTypeIndex(0); // "C-F-COMPACT" has no code of the second column
    const auto codes = zone.ResolveSBEMCodes();
    // The activity was chosen among the allowed ones, so the lamp is the only code replaced.
    EXPECT_FALSE(codes.ActivityReplaced);
    EXPECT_TRUE(codes.LampTypeReplaced);
    EXPECT_EQ(codes.LampType, 1); // the first lamp with a code there
    const TMessageList messages = Messages(zone, 6);
    EXPECT_EQ(messages, (TMessageList{"Lighting parameters not completed in Zone",
                                      "invalid light type in Zone"}));
}

TEST_F(HeatedZoneGeometry, InsertedZoneTakesTheBuildingsSbemType) {
    Bld().Set(TElemBuilding::SBEMBldType, std::string(SBEMBldTypeIds[3]));
    auto &zone = AddHeated();
    zone.AfterInsert(false);
    // Without the flag the zone keeps its own type, so the next expectation cannot pass merely
    // because the default happens to equal the building's type.
    EXPECT_NE(zone.Get(TElemZoneHeated::SBEMBldType), SBEMBldTypeIds[3]);
    zone.AfterInsert(true);
    EXPECT_EQ(zone.Get(TElemZoneHeated::SBEMBldType), SBEMBldTypeIds[3]);
    // Taking over the building's type on insertion does not count as a change to the zone.
    EXPECT_FALSE(zone.Modified());
}

} // namespace
