/*
 * Checks the lookups over the fixed tables of element kinds and norms, then the registry that
 * turns a kind into an object of a class. The table tests call free functions and need no set-up;
 * they walk the kinds by casting 0 up to ElementTypeCount, so the enum values and the table rows
 * must stay in step. The registry tests either use the services and building of ElementFixture or
 * fill a bare TKindRegistry themselves. There Register puts a class in a row, NewObject builds
 * from it, and Check lists the rows whose class does not fit the kind or its base.
 */
#include "element_fixture.h"

#include "core/kinds.h"
#include "core/toolbox/error.h"
#include "support/headless_services.h"

#include <set>

using namespace calv;
using namespace calv::test;

namespace {

// The whole keyword must match apart from case: a trailing X or a leading blank gives nullopt, so
// callers have to trim first. An empty keyword is not a miss but answers eltElement.
TEST(Kinds, KeywordLookupIgnoresCase) {
    struct Case {
        const char *keyword;
        std::optional<TElementType> kind;
    } cases[] = {
        {"ZHABIT", eltElemZoneHeated},
        {"zhabit", eltElemZoneHeated},
        {"ZHabit", eltElemZoneHeated},
        {"window", eltElemItemWindow},
        {"", eltElement},
        {"Building", eltElemBuilding},
        {"thermbridge", eltElemItemThermBridge},
        {"ZHABITX", std::nullopt},
        {" ZHABIT", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ClassByKeyword(c.keyword), c.kind) << "'" << c.keyword << "'";
}

TEST(Kinds, KeywordOfClassReadsBackToTheSameClass) {
    EXPECT_EQ(KeywordOfClass(eltElemBuilding), "BUILDING");
    for (int k = 0; k < ElementTypeCount; ++k) {
        const auto kind = static_cast<TElementType>(k);
        // A row without a keyword cannot make the round trip, since the empty string reads back as
        // eltElement whatever kind it came from.
        if (KindInfo(kind).Keyword.empty())
            continue;
        EXPECT_EQ(ClassByKeyword(KeywordOfClass(kind)), kind) << KindInfo(kind).ClassName;
    }
}

// Picture to kind and kind to picture are not symmetric. The roof yields 11, or 12 when the
// alternate is asked for, but only 11 leads back to the roof; 12 falls back to eltElement.
TEST(Kinds, PicturesAndAlternatePictures) {
    EXPECT_EQ(ClassByImageIndex(12), eltElement); // only an alternate picture
    EXPECT_EQ(ClassByImageIndex(11), eltElemEnvRoof);
    EXPECT_EQ(ClassByImageIndex(-1), eltElement); // the first row without a picture
    EXPECT_EQ(ImageIndexOfClass(eltElemEnvRoof, false), 11);
    EXPECT_EQ(ImageIndexOfClass(eltElemEnvRoof, true), 12);
    EXPECT_EQ(ImageIndexOfKind(eltElemSolarStock), 9);
}

// Compares the whole set, so a kind that is wrongly offered fails just as a missing one does.
// Family 3 is the one that norm 6, keyed SBEMComp, belongs to.
TEST(Kinds, UkSbemFamilyOffersExactlyItsKinds) {
    const std::set<TElementType> expected = {
        eltElemBuilding,     eltElemZoneHeated,   eltElemEnvRoof,     eltElemEnvWalls,
        eltElemEnvFloor,     eltElemSolarCaptor,  eltElemSysHotWater, eltElemSysHVAC,
        eltElemSysPhotoV,    eltElemSysWind,      eltElemSysCHP,      eltElemItemWindow,
        eltElemItemPartSurf, eltElemItemStoreBox, eltElemItemDoor,    eltElemItemThermLin,
        eltElemItemThermPt};
    std::set<TElementType> available;
    for (int k = 0; k < ElementTypeCount; ++k)
        if (KindAvailable(static_cast<TElementType>(k), 3))
            available.insert(static_cast<TElementType>(k));
    EXPECT_EQ(available, expected);
}

// Kinds that serve as bases, such as eltElemZone, are refused although a kind below them, such as
// eltElemZoneRoof, is offered: availability does not pass up the hierarchy.
TEST(Kinds, OtherFamiliesOfferUnheatedZonesButNoSbemSystems) {
    for (int family = FamilySia; family <= FamilyItalian; ++family) {
        for (TElementType k :
             {eltElemZoneRoof, eltElemZoneSerre, eltElemZoneNotHeated, eltElemZoneDblSkin,
              eltElemZoneBassment, eltElemSolarStock, eltElemItemIsolatedWall, eltElemItemWinColl})
            EXPECT_TRUE(KindAvailable(k, family)) << KindInfo(k).ClassName << " " << family;
        for (TElementType k :
             {eltElemSysHotWater, eltElemSysHVAC, eltElemSysPhotoV, eltElemSysWind, eltElemSysCHP,
              eltElemItem, eltElemZone, eltElemSystem, eltElemItemThermBridge, eltElement})
            EXPECT_FALSE(KindAvailable(k, family)) << KindInfo(k).ClassName << " " << family;
    }
    // Family numbers 8 and -1 are refused even for a building; there is no fallback to family 0 as
    // NormFamilyOf has for norms 7 and -1.
    EXPECT_FALSE(KindAvailable(eltElemBuilding, 8));
    EXPECT_FALSE(KindAvailable(eltElemBuilding, -1));
}

// Inheritance is followed over several steps: a roof zone is an eltElemZoneOther and through it an
// eltElemZone. It is separate from containment: a window is no eltElemEnveloppe, though a wall
// holds windows.
TEST(Kinds, ClassHierarchyFollowsTheTable) {
    EXPECT_TRUE(KindInherits(eltElemZoneRoof, eltElemZoneOther));
    EXPECT_TRUE(KindInherits(eltElemZoneRoof, eltElemZone));
    EXPECT_FALSE(KindInherits(eltElemZoneHeated, eltElemZoneOther));
    EXPECT_TRUE(KindInherits(eltElemItemThermPt, eltElemItemThermBridge));
    EXPECT_TRUE(KindInherits(eltElemItemThermPt, eltElemItem));
    EXPECT_TRUE(KindInherits(eltElemSysHVAC, eltElemSystem));
    EXPECT_FALSE(KindInherits(eltElemItemWindow, eltElemEnveloppe));
    EXPECT_TRUE(KindInherits(eltElemEnvFloor, eltElement));
}

// Only direct containment counts. A building holds zones but not the walls inside them, and a zone
// holds floors but not the windows one level further down.
TEST(Kinds, EachKindIsCountedOnlyUnderTheParentThatHoldsIt) {
    struct Case {
        TElementType Parent, Child;
        bool Holds;
    } cases[] = {
        {eltElemBuilding, eltElemZoneHeated, true},
        {eltElemBuilding, eltElemZoneBassment, true},
        {eltElemBuilding, eltElemSolarStock, true},
        {eltElemBuilding, eltElemSysHVAC, true},
        {eltElemBuilding, eltElemItemWindow, false},
        {eltElemBuilding, eltElemEnvWalls, false},
        {eltElemZoneHeated, eltElemEnvFloor, true},
        {eltElemZoneSerre, eltElemEnvRoof, true},
        {eltElemZoneHeated, eltElemZoneHeated, false},
        {eltElemZoneHeated, eltElemItemWindow, false},
        {eltElemZoneHeated, eltElemItemThermLin, false},
        {eltElemEnvWalls, eltElemItemWindow, true},
        {eltElemEnvFloor, eltElemItemThermPt, true},
        {eltElemEnvRoof, eltElemEnvWalls, false},
        {eltElemItemWindow, eltElemEnvWalls, false},
        {eltElemItemDoor, eltElemItemWindow, false},
        {eltElemSolarCaptor, eltElemItemWindow, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ParentHoldsKind(c.Parent, c.Child), c.Holds)
            << KindInfo(c.Parent).ClassName << " > " << KindInfo(c.Child).ClassName;
}

// Norms 0 to 3 share family 0 and differ by mode, while 4, 5 and 6 have families 1, 2 and 3 with
// mode 0. Norms 7 and -1 also give 0 and 0, so the result cannot tell a bad index from norm 0.
TEST(Norms, FamilyAndModeByNormIndex) {
    struct Case {
        int norm, family, mode;
    } cases[] = {{0, 0, 0}, {1, 0, 1}, {2, 0, 2}, {3, 0, 3}, {4, 1, 0},
                 {5, 2, 0}, {6, 3, 0}, {7, 0, 0}, {-1, 0, 0}};
    for (const auto &c : cases) {
        EXPECT_EQ(NormFamilyOf(c.norm), c.family) << c.norm;
        EXPECT_EQ(CalcModeOf(c.norm), c.mode) << c.norm;
    }
    EXPECT_EQ(NormTable[6].Key, "SBEMComp");
    EXPECT_EQ(NormTable[4].Group, -1);
}

class KindRegistry : public ElementFixture {};

TEST_F(KindRegistry, EveryRowHasAClassReportingItsOwnKind) {
    THeadlessServices plain; // only the core kinds
    for (int k = 0; k < ElementTypeCount; ++k) {
        const auto kind = static_cast<TElementType>(k);
        auto object = plain.Kinds().NewObject(kind);
        EXPECT_EQ(object->ElementType(), kind) << KindInfo(kind).ClassName;
        // A kind without a class of its own keeps its lines as read.
        EXPECT_EQ(dynamic_cast<TGenericElement *>(object.get()) != nullptr, kind != eltElement);
    }
}

// The fixture's services hold TTestWall in the wall row in place of the generic class. A row never
// registered makes NewObject throw instead of returning null.
TEST_F(KindRegistry, LaterRegistrationReplacesTheRowsClass) {
    EXPECT_NE(dynamic_cast<TTestWall *>(services.Kinds().NewObject(eltElemEnvWalls).get()),
              nullptr);
    TKindRegistry empty;
    EXPECT_FALSE(empty.IsRegistered(eltElemBuilding));
    EXPECT_THROW(empty.NewObject(eltElemBuilding), Error);
}

// The name is looked up at each call, so a changed dictionary shows on a zone that already exists.
// CreateDefault uses the translation current at creation as the element's own name.
TEST_F(KindRegistry, DisplayNameIsTheTranslatedKindName) {
    TElement &zone = TElement::Create(eltElemZoneHeated, *building, "Z");
    EXPECT_EQ(zone.DisplayName(), "Zone chauffée");
    services.Dictionary["manual_zoneheated"] = "Beheizte Zone";
    EXPECT_EQ(zone.DisplayName(), "Beheizte Zone");
    EXPECT_EQ(TElement::CreateDefault(eltElemZoneHeated, *building).Name(), "Beheizte Zone");
}

} // namespace

namespace calv::test {
namespace {

// A zone base with a class of its own, its subclass kinds left generic.
class TRealZoneBase : public TKind<TRealZoneBase, TElement, eltElemZone> {
public:
    static constexpr PropDecl Decls[] = {Real("Volume_net", "0")};
    static constexpr PropTable Table{TElement::Table, Decls};
};

TEST(KindRegistryCheck, HalfRegisteredHierarchyIsNamedKindByKind) {
    TKindRegistry registry;
    RegisterCoreKinds(registry);
    EXPECT_EQ(registry.Check(), std::vector<std::string>{});
    registry.Register<TTestWall>(eltElemEnvWalls); // its base kind stays generic: sound
    EXPECT_EQ(registry.Check(), std::vector<std::string>{});

    // Giving the base a table of its own breaks the generic kinds directly below it, because their
    // tables do not contain Volume_net. eltElemZoneRoof, further down, gets no line of its own.
    registry.Register<TRealZoneBase>(eltElemZone);
    EXPECT_EQ(registry.Check(),
              (std::vector<std::string>{
                  "TElemZoneHeated: its property table does not extend that of TElemZone",
                  "TElemZoneOther: its property table does not extend that of TElemZone"}));
}

// Register takes a class of the wrong kind without complaint; the mismatch shows only in Check.
// Without RegisterCoreKinds the wall's base row is empty, so the wall is reported although its own
// class is right.
TEST(KindRegistryCheck, ClassOfAnotherKindAndMissingBaseClassAreReported) {
    TKindRegistry registry;
    registry.Register<TTestWall>(eltElemEnvWalls);
    registry.Register<TTestWall>(eltElemEnvRoof);
    EXPECT_EQ(registry.Check(), (std::vector<std::string>{
                                    "TElemEnvRoof: its class answers the kind TElemEnvWalls",
                                    "TElemEnvWalls: its base kind TElemEnveloppe has no class"}));
}

} // namespace
} // namespace calv::test
