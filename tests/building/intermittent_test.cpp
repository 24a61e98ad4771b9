#include "building/intermittent.h"

#include <gtest/gtest.h>

using namespace calv;

namespace {

// A zone of 100 m², "Moyenne" inertia (A_k 24, B_k 30.5556), H 100 W/K of which 40 W/K without
// mass, 3000 W available, set-point 20 °C, 0 °C outdoors. Worked by hand from the formulas:
//   Hms = 24 × 100 = 2400; Hem = 2400 × 60 / (2400 − 60) = 61.538462
//   r1 = 2400 / 2461.538462 = 0.975; r2 = 2400 / 2440 = 0.983606557
//   Cm = 3055.56; τ1 = 0.975 × 3055.56 / (0.983607 × 100) = 30.2882385 h
//   τ2 = 3055.56 / 2461.538462 = 1.24132125 h
//   Mi = 19.5; θmax = 30; Mmax = 29.25; mode 1: θfloor = 0, Mfloor = 0.
TIntermittentInputs Night(long double setBack, long double length, bool optimised) {
    TIntermittentInputs in;
    in.H = 100;
    in.HFast = 40;
    in.Area = 100;
    in.InertiaClass = 3;
    in.SetPoint = 20;
    in.SetBack = setBack;
    in.Length = length;
    in.Outdoor = 0;
    in.Power = 3000;
    in.BasePower = 2500;
    in.Mode = 1;
    in.Optimised = optimised;
    return in;
}

constexpr double Tolerance = 1e-9;

TEST(IntermittentPeriod, OptimisedRestartWithoutHold) {
    // X = r2 × 19.5 × e^(−8/τ1) + 10 = 24.728085; t_reheat = τ1 × ln(r2 × 29.25 / X) = 4.585961
    // t_cool = 3.414039; θc = r2 × 19.5 × e^(−t_cool/τ1) = 17.135749 ≥ 16: no hold.
    // Mc = Mh = θc / r2 = 17.421345; Mend = 29.25 − 10 / r2 = 19.083333; t_full = 0
    // mean = (30 × 4.585961 + r2 × τ1 × (19.5 − 19.083333)) / 8 = 18.749005
    const TIntermittentResult r = IntermittentPeriodTemperature(Night(16, 8, true));
    ASSERT_TRUE(r.Computed);
    EXPECT_NEAR(static_cast<double>(r.MeanTemperature), 18.749004976352637, Tolerance);
    EXPECT_EQ(r.Power, 3000);
    EXPECT_EQ(r.ReducedPower, 2500); // mode 1 keeps TotalPower − BoostPower
}

TEST(IntermittentPeriod, OptimisedRestartWithHold) {
    // θr 18 > θc 17.135749: hold case.
    // t_cool = τ1 × ln(r2 × 19.5 / 18) = 1.923709; Mc = 18 / r2 = 18.3; Mr = 17.55
    // Y = r2 × (29.25 − 17.55) / 10 = 1.150820; t_hold = 8 − 1.923709 − τ1 ln Y = 1.821567
    // Mh = 17.55 + 0.75 × e^(−t_hold/τ2) = 17.722886
    // t_reheat = τ1 × ln(r2 × (29.25 − 17.722886) / 10) = 3.803828; t_full = 0.450896
    // mean = (18 × 1.821567 + 30 × 3.803828 + 20 × 0.450896 + r2 τ1 (19.5 − 18.3 + 17.722886
    //         − 19.083333)) / 8 = 18.892619
    const TIntermittentResult r = IntermittentPeriodTemperature(Night(18, 8, true));
    ASSERT_TRUE(r.Computed);
    EXPECT_NEAR(static_cast<double>(r.MeanTemperature), 18.892619211097667, Tolerance);
}

TEST(IntermittentPeriod, FixedRestartTakesTheOptimisedTimeAtZeroDegrees) {
    // First pass (optimised, 0 °C), 12 h: t_reheat = 6.904255, t_full = 0 → t_R = 6.904255.
    // The main pass at 0 °C repeats it: t_cool = 5.095745, no hold, a = r2 (29.25 − Mh) / 10
    // gives t_reheat = t_R again; mean = 18.295073.
    const TIntermittentResult r = IntermittentPeriodTemperature(Night(16, 12, false));
    ASSERT_TRUE(r.Computed);
    EXPECT_NEAR(static_cast<double>(r.MeanTemperature), 18.295072742738984, Tolerance);
}

TEST(IntermittentPeriod, FixedRestartTooLateInAColdMonthIsNotComputed) {
    // At −5 °C the reheat needs 15.25 h, more than t_R = 6.90 h.
    TIntermittentInputs in = Night(16, 12, false);
    in.Outdoor = -5;
    EXPECT_FALSE(IntermittentPeriodTemperature(in).Computed);
    in.Optimised = true; // the optimised restart copes
    EXPECT_TRUE(IntermittentPeriodTemperature(in).Computed);
}

TEST(IntermittentPeriod, ReducedPowerHoldsTheFloorTemperature) {
    // Mode 2 at 5 °C outdoors: θfloor = max(16, 5) = 16, Pn = 100 × (16 − 5) = 1100 W.
    // θmax = 35, Mi = 5 + 0.975 × 15 = 19.625, Mfloor = 15.725, Mmax = 34.25
    // X = r2 (19.625 − 15.725) e^(−8/τ1) + 15; t_reheat = 0.461773; t_cool = 7.538227
    // θc = 16 + r2 × 3.9 × e^(−t_cool/τ1) = 18.987; no hold; mean = 19.424189
    TIntermittentInputs in = Night(16, 8, true);
    in.Mode = 2;
    in.Outdoor = 5;
    const TIntermittentResult r = IntermittentPeriodTemperature(in);
    ASSERT_TRUE(r.Computed);
    EXPECT_NEAR(static_cast<double>(r.MeanTemperature), 19.424188810470774, Tolerance);
    EXPECT_NEAR(static_cast<double>(r.ReducedPower), 1100, 1e-9);
}

TEST(IntermittentPeriod, DoesNotApplyWithoutItsInputs) {
    struct Case {
        const char *what;
        void (*change)(TIntermittentInputs &);
    };
    const Case cases[] = {
        {"no floor area", [](TIntermittentInputs &in) { in.Area = 0; }},
        {"no power", [](TIntermittentInputs &in) { in.Power = 0; }},
        {"set-point 0 °C", [](TIntermittentInputs &in) { in.SetPoint = 0; }},
        {"no period", [](TIntermittentInputs &in) { in.Length = 0; }},
        {"no loss coefficient", [](TIntermittentInputs &in) { in.H = 0; }},
        // θe + P / H = 0 + 1500 / 100 = 15 < 20
        {"power too small for the set-point", [](TIntermittentInputs &in) { in.Power = 1500; }},
        {"inertia class outside 1..5", [](TIntermittentInputs &in) { in.InertiaClass = 6; }},
    };
    for (const Case &c : cases) {
        for (const bool optimised : {true, false}) {
            TIntermittentInputs in = Night(16, 8, optimised);
            c.change(in);
            EXPECT_FALSE(IntermittentPeriodTemperature(in).Computed) << c.what;
        }
    }
}

TEST(IntermittentPeriod, ElectricHeatingAddsTwentyFiveWattsPerSquareMetre) {
    EXPECT_EQ(IntermittentHeatingPower(1000, false, 100), 1200);
    EXPECT_EQ(IntermittentHeatingPower(0, true, 100), 2500);
}

TEST(IntermittentWeek, WeekdayNightsAndWeekend) {
    // (62 × 15 + 4 × 8 × 17 + (168 − 62 − 32) × 20) / 168 = (930 + 544 + 1480) / 168
    EXPECT_NEAR(static_cast<double>(WeeklyMeanTemperature(20, 8, 17, 62, 15)), 2954.0 / 168, 1e-12);
    // Seven nights: (7 × 8 × 17 + 112 × 20) / 168 = 3192 / 168 = 19
    EXPECT_NEAR(static_cast<double>(WeeklyMeanTemperature(20, 8, 17, 0, 0)), 19.0, 1e-12);
    // Periods passed as the unreduced temperature leave it unchanged.
    EXPECT_NEAR(static_cast<double>(WeeklyMeanTemperature(20, 8, 20, 62, 20)), 20.0, 1e-12);
}

} // namespace
