#include "core/overrides.h"

#include "core/element.h"
#include "core/toolbox/physics.h"
#include "element_fixture.h"
#include "support/headless_services.h"

#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <string>

namespace calv::test {
namespace {

// TTestWall's "Area_B" (default 10) is an uncertain input; the table of uncertain inputs gives
// envelopes a log-normal draw with spread 0.01.
class OverridesTest : public ::testing::Test {
protected:
    OverridesTest() {
        services.Overrides.Seed(42);
        services.Registry.Register<TTestWall>(eltElemEnvWalls);
        building = TElement::CreateRoot(eltElemBuilding, "B");
        services.BuildingElement = building.get();
        wall1 = &static_cast<TTestWall &>(TElement::Create(eltElemEnvWalls, *building, "W1"));
        wall2 = &static_cast<TTestWall &>(TElement::Create(eltElemEnvWalls, *building, "W2"));
    }
    TOverrideStore &Store() { return services.Overrides; }

    THeadlessServices services;
    TServicesInstaller installer{services};
    std::unique_ptr<TElement> building;
    TTestWall *wall1, *wall2;
};

TEST_F(OverridesTest, InactiveStoreAnswersFalseWithoutMissingAndGetterReadsStoredValue) {
    long double v = 5;
    bool missing = true;
    EXPECT_FALSE(Store().Get("Area_B00000001", v, missing));
    EXPECT_FALSE(missing);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(wall1->Get(TTestWall::Area_B), 10);
    EXPECT_EQ(Store().Count(), 0u);
}

TEST_F(OverridesTest, SameInputReadTwiceInARunGivesOneDrawAnotherElementItsOwn) {
    Store().Start(true);
    const long double a = wall1->Get(TTestWall::Area_B);
    EXPECT_EQ(wall1->Get(TTestWall::Area_B), a);
    const long double b = wall2->Get(TTestWall::Area_B);
    EXPECT_NE(a, 10);
    EXPECT_NE(b, a);
    EXPECT_EQ(Store().Count(), 2u);
    // Keys: property key + the element's serial in at least eight upper-case hex digits, looked
    // up ignoring case.
    const std::string key = wall1->OverrideKey("Area_B");
    ASSERT_GE(key.size(), 6u + 8u);
    for (char c : key.substr(6))
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F')) << key;
    EXPECT_EQ(Store().Find(LowerCase(key)), a);
}

TEST_F(OverridesTest, EachRunStartsEmptyAndDrawsAfresh) {
    Store().Start(true);
    const long double first = wall1->Get(TTestWall::Area_B);
    Store().Start(true);
    EXPECT_EQ(Store().Count(), 0u);
    EXPECT_NE(wall1->Get(TTestWall::Area_B), first);
    Store().Start(false);
    EXPECT_EQ(wall1->Get(TTestWall::Area_B), 10);
}

// Reads ask the services for a draw only while some store is active: every store, copy and
// assignment counts, and one going away while active no longer does.
TEST_F(OverridesTest, AnyActiveFollowsEveryStoreItsCopiesAndTheirEnd) {
    EXPECT_FALSE(TOverrideStore::AnyActive());
    Store().Start(true);
    EXPECT_TRUE(TOverrideStore::AnyActive());
    {
        const TOverrideStore copy = Store();
        Store().Start(false);
        EXPECT_TRUE(TOverrideStore::AnyActive());
        // Another store's run draws nothing for this thread's services.
        EXPECT_EQ(wall1->Get(TTestWall::Area_B), 10);
        EXPECT_EQ(Store().Count(), 0u);
    }
    EXPECT_FALSE(TOverrideStore::AnyActive());
    TOverrideStore other(7);
    other.Start(true);
    Store() = other;
    other.Start(false);
    EXPECT_TRUE(TOverrideStore::AnyActive());
    EXPECT_NE(wall1->Get(TTestWall::Area_B), 10);
    Store() = TOverrideStore(8);
    EXPECT_FALSE(TOverrideStore::AnyActive());
    EXPECT_EQ(wall1->Get(TTestWall::Area_B), 10);
}

TEST_F(OverridesTest, ModelLinkedElementIsDrawnAroundTheModelsDraw) {
    services.Models.push_back(TElement::CreateModel(eltElemEnvWalls, "M"));
    auto &model = static_cast<TTestWall &>(*services.Models.back());
    model.Set(TTestWall::Area_B, 20.0L);
    ASSERT_TRUE(wall1->SetModel(&model));
    ASSERT_TRUE(wall2->SetModel(&model));
    wall1->Set(TTestWall::Area_B, 0.0L, TSet::FromModel);
    wall2->Set(TTestWall::Area_B, 0.0L, TSet::FromModel);

    Store().Start(true);
    const long double e1 = wall1->Get(TTestWall::Area_B);
    const long double e2 = wall2->Get(TTestWall::Area_B);

    // The same generator replayed: the model's draw around 20 comes first (asked by W1's
    // getter), then W1 around it, then W2 around the same stored model draw.
    std::mt19937_64 replay(42);
    const long double m = DrawPerturbedValue(TDistribution::LogNormal, 20, 0.01L, replay);
    EXPECT_EQ(Store().Find(model.OverrideKey("Area_B")), m);
    EXPECT_EQ(e1, DrawPerturbedValue(TDistribution::LogNormal, m, 0.01L, replay));
    EXPECT_EQ(e2, DrawPerturbedValue(TDistribution::LogNormal, m, 0.01L, replay));
    EXPECT_EQ(Store().Count(), 3u);
}

TEST_F(OverridesTest, UnknownKindLeavesValueAndStoresNothing) {
    Store().Start(true);
    long double v = 3.5L;
    Store().Set("X00000001", v, 0.1L, static_cast<TDistribution>(3));
    EXPECT_EQ(v, 3.5L);
    EXPECT_EQ(Store().Count(), 0u);
    bool missing = false;
    EXPECT_FALSE(Store().Get("X00000001", v, missing));
    EXPECT_TRUE(missing); // the next reading draws again
}

TEST_F(OverridesTest, FixedSeedReproducesAWholeAnalysis) {
    auto analysis = [&] {
        Store().Seed(7);
        std::vector<long double> drawn;
        for (int run = 0; run < 3; ++run) {
            Store().Start(true);
            drawn.push_back(wall1->Get(TTestWall::Area_B));
            drawn.push_back(wall2->Get(TTestWall::Area_B));
        }
        Store().Start(false);
        return drawn;
    };
    const auto first = analysis();
    EXPECT_EQ(analysis(), first);
    Store().Seed(8);
    Store().Start(true);
    EXPECT_NE(wall1->Get(TTestWall::Area_B), first[0]);
}

TEST_F(OverridesTest, GetterProtocolAsksOrdinaryValueOnlyWhenNotYetDrawn) {
    int asked = 0;
    auto plain = [&] {
        ++asked;
        return 4.0L;
    };
    EXPECT_EQ(UncertainValue(services, "K00000001", 0.1L, TDistribution::LogNormal, plain),
              4); // inactive
    Store().Start(true);
    const long double v =
        UncertainValue(services, "K00000001", 0.1L, TDistribution::LogNormal, plain);
    EXPECT_EQ(UncertainValue(services, "K00000001", 0.1L, TDistribution::LogNormal, plain), v);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(OverriddenValue(services, "k00000001", 0.1L, TDistribution::LogNormal, 99), v);
}

TEST(UncertainInputs, RowsOfABaseClassApplyToItsSubclasses) {
    struct Case {
        TElementType kind;
        const char *key;
        bool uncertain;
        long double spread;
        TDistribution distribution;
    };
    constexpr auto N = TDistribution::Normal, L = TDistribution::LogNormal,
                   B = TDistribution::Bounded;
    const Case cases[] = {
        {eltElemZoneHeated, "Int_Temp", true, 1, N},       // from the zone
        {eltElemZoneHeated, "Heat_People", true, 0.1L, L}, // its own row
        {eltElemZone, "Heat_People", false, 0, N},         // not for the base
        {eltElemZoneRoof, "Area_B", true, 0.01L, L},       // unheated zones
        {eltElemEnvWalls, "u_value1", true, 0.1L, L},      // key case ignored
        {eltElemItemWindow, "U_Value1", true, 0.1L, L},    // from the component
        {eltElemItemWindow, "Crtn_Fraction", true, 0.02L, B},
        {eltElemItemThermLin, "Length1", true, 0.05L, L},
        {eltElemItemThermBridge, "Length1", false, 0, N}, // only its subclasses
        {eltElemSolarStock, "Temp_Adj", true, 1, N},
        {eltElemSysHotWater, "Volume_net", true, 0.015L, L},
        {eltElemBuilding, "Area_B", false, 0, N},
    };
    for (const auto &c : cases) {
        const auto row = FindUncertainInput(c.kind, c.key);
        ASSERT_EQ(row.has_value(), c.uncertain) << c.key << " of kind " << int(c.kind);
        if (row) {
            EXPECT_EQ(row->Spread, c.spread) << c.key;
            EXPECT_EQ(row->Kind, c.distribution) << c.key;
        }
    }
}

// Draws where the table has none, and an input of the table without its draw.
class TMisdeclaredWall : public TKind<TMisdeclaredWall, TElement, eltElemEnvWalls> {
public:
    static constexpr PropDecl Decls[] = {
        Real("Area_B", "10").Uncertain(),
        Real("U_Value", "0.3").Uncertain(),
        Real("Absorption", "0.6"),
    };
    static constexpr PropTable Table{TElement::Table, Decls};
};

TEST(UncertainDeclarations, AgreeWithTheTableOrAreReported) {
    // The core kinds declare no draws of their own: nothing to report.
    THeadlessServices services;
    EXPECT_TRUE(CheckUncertainDeclarations(services.Registry).empty());
    // The test wall draws "Area_B", an input of the envelopes' rows.
    services.Registry.Register<TTestWall>(eltElemEnvWalls);
    EXPECT_TRUE(CheckUncertainDeclarations(services.Registry).empty());
    services.Registry.Register<TMisdeclaredWall>(eltElemEnvWalls);
    const auto problems = CheckUncertainDeclarations(services.Registry);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0], "TElemEnvWalls.U_Value: drawn but not an uncertain input");
    EXPECT_EQ(problems[1], "TElemEnvWalls.Absorption: uncertain input declared without its draw");
}

} // namespace
} // namespace calv::test
