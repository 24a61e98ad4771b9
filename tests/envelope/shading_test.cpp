#include "envelope/shading.h"

#include "core/element_stubs.h"
#include "core/overrides.h"
#include "core/services.h"
#include "support/headless_services.h"

#include <gtest/gtest.h>

#include <memory>

namespace calv {
namespace {

// A component of its own with the shared shading block and other defaults, as the other glazed
// components place it into their tables.
class TShadedThing : public TKind<TShadedThing, TElement, eltElemItemIsolatedWall> {
public:
    static constexpr auto Decls = JoinDecls(std::to_array<PropDecl>({Real("Before", "1")}),
                                            ShadingDecls({.Shading = "1", .HorizonAngle = "0"}),
                                            std::to_array<PropDecl>({Int("After", "2")}));
    static constexpr PropTable Table{TElement::Table, Decls};
    static constexpr TShadingProps Shd = ShadingPropsOf(Table);

    // Month m: shaded fraction m/100 with the partial factors m, 2m and 3m.
    long double ShadedFractionDetail(int month, long double &horizon, long double &overhang,
                                     long double &fins) const override {
        horizon = month;
        overhang = 2 * month;
        fins = 3 * month;
        return month / 100.0L;
    }
};

class ShadingTest : public ::testing::Test {
protected:
    ShadingTest() {
        services.Registry.Register<TShadedThing>(eltElemItemIsolatedWall);
        root = TElement::CreateRoot(eltElemItemIsolatedWall, "Mur TI");
        thing = static_cast<TShadedThing *>(root.get());
    }
    void Set(PropId<Real> id, long double value) { thing->Set(id, value); }

    THeadlessServices services;
    TServicesInstaller installer{services};
    std::unique_ptr<TElement> root;
    TShadedThing *thing = nullptr;
    const TShadingProps &p = TShadedThing::Shd;
};

TEST_F(ShadingTest, BlockSitsInTheComponentsTableWithItsOwnDefaults) {
    const PropTable &t = TShadedThing::Table;
    ASSERT_EQ(t.Count(), 19);
    EXPECT_EQ(t.At(0).Key, "Before");
    EXPECT_EQ(t.At(18).Key, "After");
    const char *keys[] = {"Shading",        "shd_DeltaH",         "Shd_DeltaLFin",
                          "Shd_DeltaRFin",  "Shd_Factor",         "Shd_Factor_Max",
                          "Shd_Factor_Min", "Shd_Hor_e",          "Shd_Hor_n",
                          "Shd_Hor_s",      "Shd_Hor_w",          "Shd_horizonAngle",
                          "Shd_LFinLength", "Shd_OverhangLength", "Shd_RFinLength",
                          "Shd_WinHeight",  "Shd_WinWidth"};
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(t.At(i + 1).Key, keys[i]) << i;
    EXPECT_EQ(thing->Get(p.Shading), 1);
    EXPECT_EQ(thing->Get(p.HorizonAngle), 0);
    EXPECT_EQ(thing->Get(p.Factor), 0.2L);
    EXPECT_EQ(thing->Get(p.HorN), 10);
    // The window's defaults when none are given.
    constexpr auto window = ShadingDecls();
    EXPECT_EQ(window[0].DefaultText, "3");
    EXPECT_EQ(window[11].DefaultText, "25.5");
    EXPECT_EQ(window[16].DefaultText, "1.2");
}

TEST_F(ShadingTest, FractionsAreDrawnBoundedInUncertaintyRuns) {
    for (const auto id : {p.Factor, p.FactorMin, p.FactorMax}) {
        EXPECT_TRUE(id.Decl->Uncertain);
        const auto row = FindUncertainInput(eltElemItemWindow, id.Decl->OverrideStem());
        ASSERT_TRUE(row.has_value()) << id.Decl->Key;
        EXPECT_EQ(row->Kind, TDistribution::Bounded);
        EXPECT_EQ(row->Spread, 0.05L);
    }
    EXPECT_FALSE(p.HorizonAngle.Decl->Uncertain);
}

TEST_F(ShadingTest, VariableShadingRunsFromMinimumToMaximum) {
    Set(p.FactorMin, 0.1L);
    Set(p.FactorMax, 0.6L);
    // 100 MJ/m² over 31 days at 20 K: 100 / 20 / 31 / 0.0864 = 1.8668 W/(m²K).
    const long double x = IrradiancePerKelvin(100, 20, 31);
    EXPECT_NEAR(x, 1.8668, 1e-4);
    EXPECT_NEAR(VariableShading(*thing, p, x), 0.1, 1e-12);
    // Half way between 4 and 16: 0.1 + 6 / 12 × 0.5.
    EXPECT_NEAR(VariableShading(*thing, p, 10), 0.35, 1e-12);
    EXPECT_NEAR(VariableShading(*thing, p, 20), 0.6, 1e-12);
    // A room not warmer than the far side takes the maximum.
    EXPECT_EQ(IrradiancePerKelvin(100, 0, 31), 999999);
    EXPECT_NEAR(VariableShading(*thing, p, IrradiancePerKelvin(100, -2, 31)), 0.6, 1e-12);
}

TEST_F(ShadingTest, GeometricShadingCombinesHorizonOverhangAndFins) {
    // SIA 380/1, vertical, facing south (latitude plays no part there).
    const TShadingPlace place{0, false, 46.5L, 180};
    Set(p.HorizonAngle, 10); // south row at 10°: 0.96
    Set(p.WinHeight, 1);     // overhang angle atan(0.5 / (0 + 1/2)) = 45°: 0.75
    Set(p.DeltaH, 0);
    Set(p.OverhangLength, 0.5L);
    Set(p.WinWidth, 1.2L); // left fin atan(0.6 / (0 + 1.2/2)) = 45°: 0.84
    Set(p.LFinLength, 0.6L);
    Set(p.DeltaLFin, 0);
    Set(p.RFinLength, 0); // no right fin: 1
    TShadingParts parts;
    // 1 − 0.96 × 0.75 × (0.84 + 1) / 2 = 1 − 0.6624 = 0.3376, to 3 decimals.
    EXPECT_NEAR(GeometricShading(*thing, p, place, parts), 0.338, 1e-12);
    EXPECT_NEAR(parts.Horizon, 0.96, 1e-9);
    EXPECT_NEAR(parts.Overhang, 0.75, 1e-9);
    EXPECT_NEAR(parts.Fins, 0.92, 1e-9);
}

// The last geometric shadings are kept by their inputs: every change of an input gives its own
// figure, again and again, with more sets of inputs than are kept. With the factors of the test
// above (horizon 0.96; overhang 0.75 at 0.5 m, else 1; each fin 0.84 at 0.6 m, else 1):
// 1 − 0.96 × fo × (fl + fr) / 2 to 3 decimals.
TEST_F(ShadingTest, GeometricShadingFollowsEveryInput) {
    const TShadingPlace place{0, false, 46.5L, 180};
    Set(p.HorizonAngle, 10);
    Set(p.WinHeight, 1);
    Set(p.WinWidth, 1.2L);
    Set(p.DeltaLFin, 0);
    Set(p.DeltaRFin, 0);
    const long double expected[2][2][2] = {
        // no overhang: fins 1, 0.92, 0.92, 0.84 → 1 − 0.96, 1 − 0.8832, 1 − 0.8064
        {{0.04L, 0.117L}, {0.117L, 0.194L}},
        // overhang 0.75: 1 − 0.72, 1 − 0.6624, 1 − 0.6048
        {{0.28L, 0.338L}, {0.338L, 0.395L}}};
    for (int round = 0; round < 3; ++round)
        for (int overhang = 0; overhang < 2; ++overhang)
            for (int left = 0; left < 2; ++left)
                for (int right = 0; right < 2; ++right)
                    // Without an overhang its distance plays no part: two sets of inputs each.
                    for (const long double distance : {0.0L, overhang ? 0.0L : 0.1L}) {
                        Set(p.OverhangLength, overhang ? 0.5L : 0);
                        Set(p.DeltaH, distance);
                        Set(p.LFinLength, left ? 0.6L : 0);
                        Set(p.RFinLength, right ? 0.6L : 0);
                        TShadingParts parts;
                        EXPECT_NEAR(GeometricShading(*thing, p, place, parts),
                                    expected[overhang][left][right], 1e-12)
                            << round << overhang << left << right;
                        EXPECT_NEAR(parts.Overhang, overhang ? 0.75 : 1, 1e-9);
                    }
    // Another place: a horizontal surface under SIA 380/1 has neither overhang nor fins.
    TShadingParts parts;
    GeometricShading(*thing, p, TShadingPlace{0, true, 46.5L, 180}, parts);
    EXPECT_EQ(parts.Overhang, 1);
    EXPECT_EQ(parts.Fins, 1);
}

TEST_F(ShadingTest, KindChoosesTheFractionAndAsksOnlyWhatItNeeds) {
    Set(p.Factor, 0.25L);
    Set(p.FactorMin, 0.1L);
    Set(p.FactorMax, 0.6L);
    int placeAsked = 0, climateAsked = 0;
    const auto place = [&](TShadingParts &geometric) {
        ++placeAsked;
        return GeometricShading(*thing, p, TShadingPlace{0, false, 46.5L, 180}, geometric);
    };
    const auto climate = [&] {
        ++climateAsked;
        return 10.0L;
    };
    TShadingParts parts{1, 1, 1};
    for (int kind : {1, 0, 7}) {
        thing->Set(p.Shading, kind);
        EXPECT_EQ(ShadedFractionByKind(*thing, p, place, climate, parts), 0.25L) << kind;
        EXPECT_EQ(parts.Horizon + parts.Overhang + parts.Fins, 0) << kind;
    }
    EXPECT_EQ(placeAsked + climateAsked, 0);

    thing->Set(p.Shading, ShadingVariable);
    EXPECT_NEAR(ShadedFractionByKind(*thing, p, place, climate, parts), 0.35, 1e-12);
    EXPECT_EQ(climateAsked, 1);
    EXPECT_EQ(placeAsked, 0);

    thing->Set(p.Shading, ShadingGeometric);
    Set(p.HorizonAngle, 0);
    Set(p.OverhangLength, 0);
    Set(p.LFinLength, 0);
    Set(p.RFinLength, 0);
    // Nothing in front: every factor 1, nothing shaded.
    EXPECT_EQ(ShadedFractionByKind(*thing, p, place, climate, parts), 0);
    EXPECT_EQ(placeAsked, 1);
    EXPECT_EQ(parts.Horizon, 1);
    EXPECT_EQ(parts.Fins, 1);
}

TEST_F(ShadingTest, YearlyMeansAverageTheTwelveMonths) {
    TShadingParts parts;
    // Months 1 to 12 average to 6.5.
    EXPECT_NEAR(MeanShadedFraction(*thing, parts), 0.065, 1e-15);
    EXPECT_NEAR(parts.Horizon, 6.5, 1e-15);
    EXPECT_NEAR(parts.Overhang, 13, 1e-15);
    EXPECT_NEAR(parts.Fins, 19.5, 1e-15);
    EXPECT_NEAR(AnnualShadedFraction(*thing), 0.065, 1e-15);
}

} // namespace
} // namespace calv
