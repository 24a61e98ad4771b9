/*
 * Checks what a zone reports about the envelopes and windows around it, and which inputs and child
 * kinds it accepts. Envelopes reach a zone in two ways: as its own children, or as children of
 * another zone that point at it through SetReference. The window means, the element count and
 * HasEnvelope are tested on both paths. Each test builds its own small tree on a new fixture, so
 * no test depends on another's order.
 */
#include "zone_fixture.h"

using namespace calv;
using namespace calv::test;

namespace {

class ZoneBase : public ZoneFixture {};

TEST_F(ZoneBase, WindowMeansWeighByGlazedAreaAndLeaveOutTheExcludedEnvelope) {
    auto &zone = Add<TElemZoneSerre>(eltElemZoneSerre, *building, "Serre");
    auto &outer = AddEnvelope(zone, "Vitrage extérieur");
    auto &a = AddWindow(outer, "A");
    a.Area = 2;
    a.G = 0.5L;
    a.Frame = 0.3L;
    a.Shaded = 0.1L;
    auto &b = AddWindow(outer, "B");
    b.Area = 6;
    b.G = 0.7L;
    b.Frame = 0.1L;
    // A's curtain is never set, so the mean of 0.3 below also relies on that field starting at 0.
    b.Curtain = 0.4L;
    b.Shaded = 0.5L;
    // The glazing between the heated zone and the sunspace belongs to the heated zone's wall.
    auto &heated = AddHeated();
    auto &wall = AddEnvelope(heated, "Mur contre serre");
    // Makes the wall a referrer of the sunspace while it stays a child of the heated zone; without
    // it C would not enter the sunspace's means.
    wall.SetReference(&zone);
    auto &c = AddWindow(wall, "C");
    c.Area = 2;
    c.G = 0.3L;

    // Seen from the wall: A and B only. g = (2 × 0.5 + 6 × 0.7) / 8 = 0.65; frame (0.6 + 0.6) / 8
    // = 0.15; curtain 2.4 / 8 = 0.3; shaded (0.2 + 3) / 8 = 0.4.
    EXPECT_NEAR(zone.MeanWindowG(&wall), 0.65L, 1e-15);
    EXPECT_NEAR(zone.MeanWindowFrameFraction(&wall), 0.15L, 1e-15);
    EXPECT_NEAR(zone.MeanWindowCurtainFraction(&wall), 0.3L, 1e-15);
    EXPECT_NEAR(zone.MeanWindowShadedFraction(&wall, 1), 0.4L, 1e-15);
    // Nothing excluded: the referring wall's window counts, g = (1 + 4.2 + 0.6) / 10 = 0.58.
    EXPECT_NEAR(zone.MeanWindowG(nullptr), 0.58L, 1e-15);
    // Only the excluded envelope's windows: nothing left.
    EXPECT_NEAR(zone.MeanWindowG(&outer), 0.3L, 1e-15);
    // With every area 0 the total weight is 0 too; the mean must come out as exactly 0, not as the
    // NaN of 0 / 0.
    a.Area = b.Area = c.Area = 0;
    EXPECT_EQ(zone.MeanWindowG(nullptr), 0);
}

TEST_F(ZoneBase, ZoneWithoutWindowsHasZeroMeans) {
    auto &zone = Add<TElemZoneSerre>(eltElemZoneSerre, *building, "Serre");
    auto &wall = AddEnvelope(zone, "Mur");
    EXPECT_EQ(zone.MeanWindowG(nullptr), 0);
    EXPECT_EQ(zone.MeanWindowShadedFraction(&wall, 3), 0);
}

TEST_F(ZoneBase, CheckWantsPersonsAndHoursTogether) {
    auto &zone = Add<TElemZone>(eltElemZone, *building, "Z");
    struct Case {
        long double people, hours;
        // Fails when exactly one of the two is 0; both 0 describes an empty zone and passes.
        bool fails;
    } cases[] = {{3, 0, true}, {0, 8, true}, {0, 0, false}, {2, 8, false}};
    for (const auto &c : cases) {
        zone.Set(TElemZone::People, c.people);
        zone.Set(TElemZone::Occ_People, c.hours);
        TMessageList messages;
        EXPECT_EQ(zone.CheckSelf(0, &messages), c.fails) << c.people << " " << c.hours;
        if (c.fails) {
            // Comparing the whole list also proves that one fault gives one message.
            EXPECT_EQ(messages, TMessageList{"\xC2\xB7\t\"Nombre de personnes\" et \"chaleur "
                                             "moyenne...\" = 0 dans Z"});
        }
    }
}

TEST_F(ZoneBase, ItalianAndUkZonesTakeEnvelopesOnly) {
    auto &zone = AddHeated();
    auto &roof = Add<TElemZoneRoof>(eltElemZoneRoof, *building, "Comble");
    for (TElemZone *z : {static_cast<TElemZone *>(&zone), static_cast<TElemZone *>(&roof)})
        for (int norm = 0; norm < NormCount; ++norm) {
            // Relies on the order of the norm constants: those after NormCen refuse the solar
            // storage but still take walls, roofs and floors.
            const bool anyKind = norm <= NormCen;
            EXPECT_TRUE(z->AcceptsChildKind(norm, eltElemEnvWalls));
            EXPECT_TRUE(z->AcceptsChildKind(norm, eltElemEnvRoof));
            EXPECT_TRUE(z->AcceptsChildKind(norm, eltElemEnvFloor));
            EXPECT_EQ(z->AcceptsChildKind(norm, eltElemSolarStock), anyKind) << norm;
        }
}

TEST_F(ZoneBase, CountZoneElementsCountsOwnSubtreesAndForeignReferrers) {
    auto &zone = AddHeated("A");
    auto &wall = AddEnvelope(zone, "Mur");
    AddWindow(wall, "F1");
    AddWindow(wall, "F2");
    AddEnvelope(zone, "Toit");
    auto &other = AddHeated("B");
    auto &partition = AddEnvelope(other, "Cloison");
    AddWindow(partition, "F3");
    partition.SetReference(&zone);

    // Own: wall + 2 windows, roof = 4; the referring partition of B: 1 + 1 window = 2.
    EXPECT_EQ(zone.CountZoneElements({&zone}), 6);
    // B in the list: its partition is counted with B, not with A.
    EXPECT_EQ(zone.CountZoneElements({&zone, &other}), 4);
    // A itself is not listed, so its own 4 elements drop out, and B's partition is left to B.
    EXPECT_EQ(zone.CountZoneElements({&other}), 0);
}

TEST_F(ZoneBase, HasEnvelopeLooksAtChildrenThenReferrers) {
    auto &zone = Add<TElemZoneRoof>(eltElemZoneRoof, *building, "Comble");
    EXPECT_FALSE(zone.HasEnvelope());
    auto &heated = AddHeated();
    auto &ceiling = AddEnvelope(heated, "Plafond");
    ceiling.SetReference(&zone);
    EXPECT_TRUE(zone.HasEnvelope());
    // The ceiling remains the heated zone's child, so the reference alone satisfies only the wider
    // query.
    EXPECT_FALSE(zone.HasOwnEnvelope());
}

} // namespace
