#include "building/balance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

using namespace calv;

namespace {

constexpr double Tol = 1e-12;

double D(long double v) {
    return static_cast<double>(v);
}

// Every (a0, τ0) row of the table: family, category, τ.
struct Row {
    const char *what;
    int family;
    int category;
    long double tau;
    long double a; // a0 + τ / τ0 worked by hand
};
const Row Rows[] = {
    {"SIA housing", FamilySia, 2, 30, 1 + 30.0L / 15},
    {"SIA hospital, τ 15 h", FamilySia, 8, 15, 2},
    {"SIA administration, τ 70 h", FamilySia, 3, 70, 1.8L},
    {"CEN below 12 h", FamilyCen, 1, 11.9L, 0.8L + 11.9L / 70},
    {"CEN at 12 h", FamilyCen, 1, 12, 1 + 12.0L / 15},
    {"Italian below 12 h", FamilyItalian, 5, 7, 0.8L + 7.0L / 70},
    {"Italian above 12 h", FamilyItalian, 5, 45, 4},
    {"UK SBEM whatever the category", FamilySbem, 8, 40, 1 + 40.0L / 16},
};

TEST(UtilisationFactor, EachRowGivesAOverAPlusOneAtRatioOne) {
    for (const Row &r : Rows)
        EXPECT_NEAR(D(UtilisationFactor(r.family, r.category, 1, r.tau)), D(r.a / (r.a + 1)), Tol)
            << r.what;
    // The examples of the method: a = 2 → 2/3, a = 1.8 → 1.8/2.8.
    EXPECT_NEAR(D(UtilisationFactor(FamilySia, 8, 1, 15)), 2.0 / 3.0, Tol);
    EXPECT_NEAR(D(UtilisationFactor(FamilySia, 3, 1, 70)), 1.8 / 2.8, Tol);
}

TEST(UtilisationFactor, InverseRatioIdentityHoldsForEveryRow) {
    // η(1/γ) = γ × η(γ): (1 − γ^−a)/(1 − γ^−(a+1)) = γ (γ^a − 1)/(γ^(a+1) − 1).
    for (const Row &r : Rows)
        for (const long double g : {0.3L, 0.8L, 1.7L, 4.0L})
            EXPECT_NEAR(D(UtilisationFactor(r.family, r.category, 1 / g, r.tau)),
                        D(g * UtilisationFactor(r.family, r.category, g, r.tau)), 1e-12)
                << r.what << " γ " << D(g);
}

TEST(UtilisationFactor, RatiosJustAroundOneBracketTheLimit) {
    for (const Row &r : Rows) {
        const long double limit = r.a / (r.a + 1);
        const long double below = UtilisationFactor(r.family, r.category, 0.999999L, r.tau);
        const long double above = UtilisationFactor(r.family, r.category, 1.000001L, r.tau);
        EXPECT_GT(below, limit) << r.what;
        EXPECT_LT(above, limit) << r.what;
        EXPECT_NEAR(D(below), D(limit), 1e-6) << r.what;
        EXPECT_NEAR(D(above), D(limit), 1e-6) << r.what;
    }
}

TEST(UtilisationFactor, NoOrNegativeGainsUseEverything) {
    EXPECT_EQ(UtilisationFactor(FamilySia, 1, 0, 50), 1);
    EXPECT_EQ(UtilisationFactor(FamilySia, 1, -0.4L, 50), 1);
    EXPECT_EQ(UtilisationFactor(FamilyCen, 1, -2, 0), 1);
}

TEST(UtilisationFactor, GeneralFormulaByHand) {
    // SIA category 1, τ 15 h: a = 2; γ = 0.5: (1 − 0.25) / (1 − 0.125) = 6/7.
    EXPECT_NEAR(D(UtilisationFactor(FamilySia, 1, 0.5L, 15)), 6.0 / 7.0, Tol);
}

TEST(PostCalcUtilisationFactor, NoGainsUseNothingAndUkGivesZero) {
    EXPECT_EQ(PostCalcUtilisationFactor(FamilySia, 1, 15, 0, 15, 1), 0);
    EXPECT_EQ(PostCalcUtilisationFactor(FamilySia, 1, 15, -1, 15, 1), 0);
    EXPECT_EQ(PostCalcUtilisationFactor(FamilySbem, 1, 16, 0.5L, 15, 1), 0);
    // SIA applies the factor: a = 2, γ 0.5 → 6/7 × 0.5.
    EXPECT_NEAR(D(PostCalcUtilisationFactor(FamilySia, 1, 15, 0.5L, 15, 0.5L)), 3.0 / 7.0, Tol);
    // CEN ignores the given row and the factor: τ 15 h → a = 2.
    EXPECT_NEAR(D(PostCalcUtilisationFactor(FamilyCen, 0.8L, 70, 0.5L, 15, 0.5L)), 6.0 / 7.0, Tol);
}

TEST(TimeConstant, CapacityTimesAreaOverCoefficient) {
    // 300 kJ/(m²K) × 150 m² / 125 W/K / 3.6 = 100 h
    EXPECT_NEAR(D(TimeConstant(300, 150, 125)), 100.0, Tol);
    EXPECT_EQ(TimeConstant(300, 150, 0), 0);
    EXPECT_EQ(TimeConstant(300, 0, 125), 0);
}

TEST(HeatingLimit, ProofOfATransformationAsTarget) {
    // Category 2 set 1: Hli0 90, ΔHli 90, × 1.4; Ath/AE 1.5; Tm 9.5 → fcorr 1 + 0.04 × (−1) = 0.96
    // (126 + 126 × 1.5) × 0.96 × 0.6 = 315 × 0.576 = 181.44 → 181.4
    THeatingLimitInputs in;
    in.Norm = NormSiaProof;
    in.CatTrv = 2;
    in.TypePerf = 2;
    in.LimitBase = 90;
    in.LimitIncrement = 90;
    in.RenovationFactor = 1.4L;
    in.TemperatureCorrection = 0.04L;
    in.ReferenceTemperature = 8.5L;
    in.AnnualMeanTemperature = 9.5L;
    in.EnvelopeRatio = 1.5L;
    const THeatingLimit r = HeatingLimit(in);
    EXPECT_NEAR(D(r.Base), 126, Tol);
    EXPECT_NEAR(D(r.Increment), 126, Tol);
    EXPECT_NEAR(D(r.ClimateCorrection), 0.96, Tol);
    EXPECT_NEAR(D(r.Limit), 181.4, Tol);
    // Under SIAMinP the performance type is not applied: 315 × 0.96 = 302.4.
    in.Norm = NormMinergieP;
    EXPECT_NEAR(D(HeatingLimit(in).Limit), 302.4, Tol);
}

TEST(HeatingLimit, Mopec2OnANewBuilding) {
    // New building: (80 + 90 × 1) × 1 = 170; 170 − 0.2 × (75 + 170) = 121
    THeatingLimitInputs in;
    in.Norm = NormSiaProof;
    in.CatTrv = 1;
    in.TypePerf = 4;
    in.LimitBase = 80;
    in.LimitIncrement = 90;
    in.EnvelopeRatio = 1;
    in.HotWaterDemandPeriod = 75;
    EXPECT_NEAR(D(HeatingLimit(in).Limit), 121, Tol);
    in.CatTrv = 2; // not new: unchanged, with the renovation factor 0 of these inputs
    in.RenovationFactor = 1;
    EXPECT_NEAR(D(HeatingLimit(in).Limit), 170, Tol);
    in.CatTrv = 7; // unknown works: base and increment stay 0
    EXPECT_EQ(HeatingLimit(in).Limit, 0);
}

TEST(HeatingLimit, OwnValuesGiveZero) {
    // Standard-values mode 0: every Calc* limit getter is 0, so fcorr is 1 and the limit 0.
    THeatingLimitInputs in;
    in.Norm = NormSiaComparison;
    in.CatTrv = 1;
    in.TypePerf = 1;
    in.AnnualMeanTemperature = 9;
    const THeatingLimit r = HeatingLimit(in);
    EXPECT_EQ(r.ClimateCorrection, 1);
    EXPECT_EQ(r.Limit, 0);
}

TEST(CalculationPeriod, OctoberToAprilRunsOverTheTurnOfTheYear) {
    EXPECT_EQ(PeriodMonths(10, 4), (std::vector<int>{10, 11, 12, 1, 2, 3, 4}));
    EXPECT_EQ(PeriodMonths(1, 12).size(), 12u);
    EXPECT_EQ(HeatingControlSupplement(FamilySia, 3), 2);
    EXPECT_EQ(HeatingControlSupplement(FamilySia, 2), 1);
    EXPECT_EQ(HeatingControlSupplement(FamilySia, 1), 0);
    EXPECT_EQ(HeatingControlSupplement(FamilyCen, 3), 0);
}

} // namespace

TEST(CalculationPeriod, AMonthOutsideTheYearGivesNoMonthAtAll) {
    // Month 0 once indexed the tables' year slot as a 13th month; 2e9 once filled gigabytes.
    const std::pair<int, int> periods[] = {{0, 12},         {1, 13},         {-3, 4},
                                           {1, 2000000000}, {2000000000, 1}, {12, 0}};
    for (const auto &[first, last] : periods)
        EXPECT_TRUE(PeriodMonths(first, last).empty()) << first << ".." << last;
    EXPECT_EQ(PeriodMonths(12, 12), (std::vector<int>{12}));
}
