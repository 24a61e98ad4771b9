// The solar storage and its monthly balance, the collector fields feeding it: heat-loss
// coefficient, the balance's months worked by hand, placement, shading, glazing and checks.
#include "solar_fixture.h"

#include "core/element_io.h"
#include "core/sbem_fakes.h"
#include "core/toolbox/text_file.h"

#include <cmath>
#include <numbers>

namespace calv::test {
namespace {

using S = TElemSolarStock;
using C = TElemSolarCaptor;

// ---- tank
// ----------------------------------------------------------------------------------------

TEST_F(SolarFixture, TankLossCoefficientAndOuterDiameter) {
    // r = sqrt(V / pi / H); UA = lambda 2 pi r (r/d + H / ((r+d) ln((r+d)/r))) (1 + conv).
    // V 0.5, H 1.5: r = 0.325735; r/d = 3.25735; ln(0.425735/0.325735) = 0.267740,
    // 1.5 / (0.425735 x 0.267740) = 13.15945; 0.05 x 2.046663 x 16.41680 = 1.68001 W/K.
    // Outer diameter 2 (r + d) = 0.85147 m; without insulation 2 r = 0.65147 m.
    struct Case {
        long double depth, thickness, conductivity, conv, ua, diameter;
    } const cases[] = {
        {1.5L, 0.1L, 0.05L, 0, 1.68001L, 0.85147L},
        {1.5L, 0.1L, 0.05L, 0.5L, 2.52001L, 0.85147L},
        {0, 0.1L, 0.05L, 0, 0, 0},
        {1.5L, 0, 0.05L, 0, 0, 0.65147L},
        {1.5L, 0.1L, 0, 0, 0, 0.85147L},
    };
    TElemSolarStock &t = AddTank();
    for (const Case &c : cases) {
        t.Set(S::Depth, c.depth);
        t.Set(S::Thickness, c.thickness);
        t.Set(S::Conductivity, c.conductivity);
        t.Set(S::Conv_Augm, c.conv);
        EXPECT_NEAR(D(t.TransmissionCoefficient()), D(c.ua), 5e-5) << D(c.depth);
        EXPECT_NEAR(D(t.OuterDiameter()), D(c.diameter), 5e-5) << D(c.depth);
    }
}

TEST_F(SolarFixture, JanuaryWithoutCollectorLosesMoreThanTheTankHolds) {
    // C = 0.5 x 4.18 = 2.09 MJ/K; from 50 °C the tank holds 2.09 x 30 = 62.7 MJ above 20 °C.
    // Losses 1.68001 x (50 - 20) x 31 / 3 x 0.0864 x 3 = 134.992 MJ: stored 62.7 - 134.992 =
    // -72.292; the demand of 100 MJ finds nothing to draw; the tank ends empty at 20 °C.
    TElemSolarStock &t = AddTank();
    ASSERT_EQ(D(zone->RoomTemperature(1, true)), 20.0);
    const TSolarMonth m = MonthlySolarBalance(t, Building(), 1, SolarModeProbable, 62.7L, 100);
    EXPECT_NEAR(D(m.Losses), 134.992, 5e-3);
    EXPECT_EQ(D(m.CollectorGains), 0.0);
    EXPECT_EQ(D(m.SolarUsed), 0.0);
    EXPECT_EQ(D(m.StorageChange), 0.0);
    EXPECT_EQ(D(m.StoredEnergy), 0.0);
    EXPECT_EQ(D(m.EndTemperature), 20.0);
}

TEST_F(SolarFixture, CollectorGainsChargeOrDrainTheTank) {
    // A horizontal 10 m² field, frame 0.3, fixed shading 0.2: 10 x 0.8 x 0.7 = 5.6 m². Cover
    // U 0.8, g 0: efficiency 0.8 below the collector temperature. 300 MJ/m² in January with the
    // same daily irradiation around it: gains 0.8 x 300 x 5.6 = 1344 MJ. No losses (lambda 0).
    // Qmax = 2.09 x 40 = 83.6 MJ; start 62.7 MJ.
    //  demand 1000: surplus 344, 62.7 + 344 > Qmax: change 83.6 - 62.7 = 20.9, full, 60 °C;
    //  demand 2000: shortfall 656 > 62.7: used 1344 + 62.7 = 1406.7, change -62.7, 20 °C.
    struct Case {
        long double demand, used, change, stored, end;
    } const cases[] = {
        {1000, 1000, 20.9L, 83.6L, 60},
        {2000, 1406.7L, -62.7L, 0, 20},
        // Shortfall 44 < 62.7: used 1344 + 44, change -44, 18.7 MJ left: 20 + 18.7 / 2.09.
        {1388, 1388, -44, 18.7L, 28.947368L},
        // Surplus 4 stays below Qmax: change +4, 66.7 MJ: 20 + 66.7 / 2.09.
        {1340, 1340, 4, 66.7L, 51.913876L},
    };
    TElemSolarStock &t = AddTank();
    t.Set(S::Conductivity, 0.0L);
    AddCollector("Roof");
    OutdoorTemperature(0);
    DailyHorizontal(300);
    for (const Case &c : cases) {
        const TSolarMonth m =
            MonthlySolarBalance(t, Building(), 1, SolarModeProbable, 62.7L, c.demand);
        EXPECT_NEAR(D(m.CollectorGains), 1344, 1e-6) << D(c.demand);
        EXPECT_EQ(D(m.Losses), 0.0);
        EXPECT_NEAR(D(m.SolarUsed), D(c.used), 1e-6) << D(c.demand);
        EXPECT_NEAR(D(m.StorageChange), D(c.change), 1e-6) << D(c.demand);
        EXPECT_NEAR(D(m.StoredEnergy), D(c.stored), 1e-6) << D(c.demand);
        EXPECT_NEAR(D(m.EndTemperature), D(c.end), 1e-5) << D(c.demand);
    }
}

TEST_F(SolarFixture, CollectorEfficiencyIsBoundedAndOneAboveTheCollectorTemperature) {
    // 5.6 m² effective, 300 MJ/m²: gains = efficiency x 1680 MJ. The third of January holds
    // about 100 MJ/m². Start empty: storage at T_Min, collector 15 K above it in mode 2, 5 K in
    // mode 1.
    struct Case {
        long double u, g, tMin, te;
        int mode;
        long double gains;
        const char *why;
    } const cases[] = {
        {0.8L, 0, 20, 70, SolarModeProbable, 1680, "outdoors above 35 °C: efficiency 1"},
        {0.8L, 0, 20, 25, SolarModeOptimal, 1680, "outdoors at 25 °C, collector at 25 °C"},
        {0.8L, 0, 20, 24, SolarModeOptimal, 0.8L * 1680, "just below it: the cover's U"},
        // 0.9 + log10(~100 / 35) > 1.
        {0.9L, 1, 20, 0, SolarModeProbable, 1680, "above 1 counts as 1"},
        // log10(~100 / 115) < 0 and U 0.
        {0, 1, 100, 0, SolarModeProbable, 0, "below 0 counts as 0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TElemSolarStock &t = AddTank();
        t.Set(S::Conductivity, 0.0L);
        t.Set(S::T_Min, c.tMin);
        t.Set(S::T_Max, c.tMin + 40);
        TElemSolarCaptor &collector = AddCollector("Field", c.u, c.g);
        OutdoorTemperature(c.te);
        DailyHorizontal(300);
        const TSolarMonth m = MonthlySolarBalance(t, Building(), 1, c.mode, 0, 0);
        EXPECT_NEAR(D(m.CollectorGains), D(c.gains), 1e-6);
        collector.Delete();
        t.Delete();
    }
}

TEST_F(SolarFixture, SharesOfTheCollectorsSumToTheGainsAndACoverlessOneGivesNothing) {
    TElemSolarStock &t = AddTank();
    TElemSolarCaptor &a = AddCollector("A");
    TElemSolarCaptor &bare = AddCollector("Bare", -1, -1);
    TElemSolarCaptor &b = AddCollector("B", 0.6L, 0.1L);
    b.Set(C::Area_B, 7.3L);
    b.Set(C::Orientation, 135.0L);
    b.Set(C::Incline, 30.0L);
    OutdoorTemperature(3);
    DailyHorizontal(280);
    for (std::size_t m = 1; m <= 12; ++m) {
        station->GS_Mth[m] = 200;
        station->GE_Mth[m] = 120;
    }
    for (int month = 1; month <= 12; ++month) {
        const TSolarMonth r = MonthlySolarBalance(t, Building(), month, SolarModeProbable, 40, 500);
        ASSERT_EQ(r.CollectorShares.size(), 3u);
        EXPECT_EQ(r.CollectorShares[0].first, &a);
        EXPECT_EQ(r.CollectorShares[1].first, &bare);
        EXPECT_EQ(r.CollectorShares[2].first, &b);
        EXPECT_EQ(D(r.CollectorShares[1].second), 0.0) << month;
        EXPECT_GT(D(r.CollectorShares[0].second), 0.0) << month;
        EXPECT_EQ(r.CollectorShares[0].second + r.CollectorShares[1].second +
                      r.CollectorShares[2].second,
                  r.CollectorGains)
            << month;
    }
}

TEST_F(SolarFixture, SurroundingTemperatureOfTheTank) {
    // UA 1.68001 W/K, from 50 °C; January 31 days x 0.0864 = 2.6784 MJ per W/K and K.
    //  in the zone at 20 °C: 1.68001 x 30 x 2.6784 = 134.992 MJ;
    //  placed (code 3) but without zone: outdoors at 5 °C: 1.68001 x 45 x 2.6784 = 202.488 MJ;
    //  a zone warmer than the tank (60 °C) gains: 1.68001 x -10 x 2.6784 = -44.997 MJ, and the
    //  tank rises from 62.7 MJ to 107.697 MJ, held to Qmax 83.6.
    OutdoorTemperature(5);
    TElemSolarStock &t = AddTank();
    EXPECT_NEAR(D(MonthlySolarBalance(t, Building(), 1, 2, 62.7L, 0).Losses), 134.992, 5e-3);

    t.SetReference(nullptr);
    t.Set(S::Against_P, 3);
    EXPECT_NEAR(D(MonthlySolarBalance(t, Building(), 1, 2, 62.7L, 0).Losses), 202.488, 5e-3);

    zone->Set(TElemZone::Int_Temp, 60.0L);
    t.SetReference(zone);
    const TSolarMonth warm = MonthlySolarBalance(t, Building(), 1, 2, 62.7L, 0);
    EXPECT_NEAR(D(warm.Losses), -44.997, 5e-3);
    EXPECT_NEAR(D(warm.StoredEnergy), 83.6, 1e-9);
    EXPECT_NEAR(D(warm.StorageChange), 83.6 - (62.7 + 44.997), 5e-3);
}

TEST_F(SolarFixture, YearRunsFromTheInitialTemperatureAndSumsItsMonths) {
    TElemSolarStock &t = AddTank();
    AddCollector("Roof");
    Building().Set(TElemBuilding::T_Init, 50.0L);
    OutdoorTemperature(2);
    DailyHorizontal(250);
    std::array<long double, 12> demand{};
    for (std::size_t i = 0; i < 12; ++i)
        demand[i] = 300 + 100 * static_cast<long double>(i % 5);
    const TSolarYear y = RunSolarBalance({Building(), refs},
                                         TCalcRequest::For(Building(), NormOf(Building().Norm())),
                                         t, demand, SolarModeOptimal);
    EXPECT_NEAR(D(y.StartEnergy), 62.7, 1e-12);
    EXPECT_NEAR(D(y.Qmax), 83.6, 1e-12);
    long double used = 0, gains = 0, losses = 0, change = 0;
    long double carried = y.StartEnergy;
    for (const TSolarMonth &m : y.Months) {
        EXPECT_EQ(D(m.StartEnergy), D(carried));
        carried = m.StoredEnergy;
        EXPECT_GE(D(m.StoredEnergy), 0.0);
        EXPECT_LE(D(m.StoredEnergy), 83.6 + 1e-12);
        used += m.SolarUsed;
        gains += m.CollectorGains;
        losses += m.Losses;
        change += m.StorageChange;
    }
    EXPECT_NEAR(D(y.SolarUsed), D(used), 1e-9);
    EXPECT_NEAR(D(y.CollectorGains), D(gains), 1e-9);
    EXPECT_NEAR(D(y.Losses), D(losses), 1e-9);
    EXPECT_NEAR(D(y.StorageChange), D(change), 1e-9);
    EXPECT_NEAR(D(y.Auxiliary), D(y.Demand - used), 1e-9);
    EXPECT_EQ(D(y.EndTemperature), D(y.Months[11].EndTemperature));
}

// ---- zone
// ----------------------------------------------------------------------------------------

TEST_F(SolarFixture, TankInTheZoneEntersItsHeatLossCoefficient) {
    // A zone with nothing else: H = b x UA = 1 x 1.68001 W/K in every month; the tank of another
    // zone adds nothing to it.
    zone->ReadProperty("ALevelsArea_B", "120");
    zone->ReadProperty("AlevelsHeight", "2.6");
    EXPECT_EQ(D(zone->HeatLossCoefficient(1)), 0.0);
    TElemSolarStock &t = AddTank();
    for (int month : {1, 7, 12})
        EXPECT_NEAR(D(zone->HeatLossCoefficient(month)), 1.68001, 5e-5) << month;
    // Its time constant: 300 kJ/(m2 K) x AE / 1.68001 W/K / 3.6.
    zone->Set(TElemZoneHeated::Capa_Th, 300.0L);
    const long double ae = zone->EnergyReferenceArea();
    ASSERT_GT(D(ae), 0.0);
    // UA is known to 5 digits: 1e-5 of the result.
    EXPECT_NEAR(D(zone->TimeConstant(1)), D(300 * ae / 1.68001L / 3.6L), 0.1);
    auto &other = TElement::Create(eltElemZoneHeated, *building, "Office");
    t.SetReference(&other);
    EXPECT_EQ(D(zone->HeatLossCoefficient(1)), 0.0);
}

// ---- placement
// -----------------------------------------------------------------------------------

TEST_F(SolarFixture, PlacementSetsAndClearsTheCodes) {
    TElemSolarStock &t = AddTank(false);
    t.Set(S::Against_S, 4);
    t.SetReference(zone);
    EXPECT_EQ(t.Get(S::Against_P), 3);
    EXPECT_EQ(t.Get(S::Against_S), 0);
    t.SetReference(nullptr);
    EXPECT_EQ(t.Get(S::Against_P), 0);
    // Only a code of 3 is cleared.
    t.Set(S::Against_P, 5);
    t.Set(S::Against_S, 2);
    t.SetReference(nullptr);
    EXPECT_EQ(t.Get(S::Against_P), 5);
    EXPECT_EQ(t.Get(S::Against_S), 2);
}

TEST_F(SolarFixture, ZoneReadFromTheFileIsLinkedOnlyWithCodeThree) {
    struct Case {
        const char *key;
        const char *code;
        bool linked;
    } const cases[] = {
        {"elem_adj", "3", true},
        {"zone_adj", "3", true},
        {"elem_adj", "0", false},
        {"elem_adj", "2", false},
    };
    for (const Case &c : cases) {
        auto &t =
            static_cast<TElemSolarStock &>(TElement::Create(eltElemSolarStock, *building, "Tank"));
        t.ReadProperty("Against_P", c.code);
        EXPECT_TRUE(t.ReadLegacyProperty(c.key, "Living"));
        t.AfterLoadResolve();
        EXPECT_EQ(t.Reference() == zone, c.linked) << c.key << ' ' << c.code;
        EXPECT_TRUE(t.PendingReference().empty());
        TextFileWriter out;
        t.WriteLinks("", out);
        EXPECT_EQ(out.Text().find("elem_adj") != std::string::npos, c.linked);
        t.Delete();
    }
}

TEST_F(SolarFixture, OnlyDirectZonesOfTheBuildingAreOffered) {
    TElemSolarStock &t = AddTank(false);
    auto &other = TElement::Create(eltElemZoneNotHeated, *building, "Cellar");
    AddCollector("Roof");
    EXPECT_EQ(t.FillZoneList(), (TElementList{zone, &other}));
    EXPECT_TRUE(t.CanReference(other));
    EXPECT_FALSE(t.CanReference(*building));
}

// ---- checks
// --------------------------------------------------------------------------------------

TEST_F(SolarFixture, TankChecks) {
    struct Case {
        std::function<void(TElemSolarStock &)> change;
        std::vector<std::string> messages;
    } const cases[] = {
        {[](TElemSolarStock &) {}, {}},
        {[](TElemSolarStock &t) { t.Set(S::T_Max, 0.0L); }, {"Température max <= 0 dans Tank"}},
        {[](TElemSolarStock &t) { t.Set(S::Volume_net, 0.0L); }, {"Volume Net <= 0 dans Tank"}},
        {[](TElemSolarStock &t) { t.SetReference(nullptr); },
         {"Pas choisi l'emplacement (la zone dans laquelle le stock se trouve) dans Tank"}},
        {[](TElemSolarStock &t) { t.Set(S::Conductivity, -0.01L); },
         {"Conductivité négative dans Tank"}},
        {[](TElemSolarStock &t) {
             t.Set(S::T_Max, -5.0L);
             t.Set(S::Volume_net, -1.0L);
             t.Set(S::Conductivity, -1.0L);
         },
         {"Température max <= 0 dans Tank", "Volume Net <= 0 dans Tank",
          "Conductivité négative dans Tank"}},
        // The balance defines all of these (worked in TanksTheBalanceDefinesAreCalculated).
        {[](TElemSolarStock &t) { t.Set(S::Depth, 0.0L); }, {}},
        {[](TElemSolarStock &t) { t.Set(S::Thickness, 0.0L); }, {}},
        {[](TElemSolarStock &t) { t.Set(S::T_Min, 60.0L); }, {}},
        {[](TElemSolarStock &t) { t.Set(S::T_Min, 75.0L); }, {}},
        {[this](TElemSolarStock &) { Building().Set(TElemBuilding::T_Init, 70.0L); }, {}},
        {[this](TElemSolarStock &) { Building().Set(TElemBuilding::T_Init, 5.0L); }, {}},
        {[](TElemSolarStock &t) { t.Set(S::Conductivity, 0.0L); }, {}},
        {[](TElemSolarStock &t) { t.Set(S::Conv_Augm, -0.2L); }, {}},
    };
    for (const Case &c : cases) {
        TElemSolarStock &t = AddTank();
        c.change(t);
        TMessageList messages;
        // Under every standard.
        for (int norm : {0, 2, 4}) {
            messages.clear();
            EXPECT_EQ(t.CheckSelf(norm, &messages), !c.messages.empty());
            EXPECT_EQ(messages, c.messages);
        }
        t.Delete();
        Building().Set(TElemBuilding::T_Init, 20.0L);
    }
}

TEST_F(SolarFixture, TanksTheBalanceDefinesAreCalculated) {
    // No collectors, a demand of 10 MJ in January only, the zone at 20 °C. The fixture's tank:
    // C = 0.5 x 4.18 = 2.09 MJ/K, 20 to 60 °C: Qmax = 2.09 x 40 = 83.6 MJ; UA 1.68001 W/K; a
    // January kelvin of UA is 31 x 0.0864 = 2.6784 MJ per W/K.
    //  start above the maximum (T_Init 70, lambda 0): start 2.09 x 50 = 104.5 MJ, unclamped;
    //   10 MJ drawn leave 94.5, held to Qmax 83.6 (60 °C); nothing more is drawn.
    //  maximum equal to the minimum (60/60, T_Init 60): Qmax 0, start 0; the tank at 60 °C
    //   loses 1.68001 x 40 x 2.6784 = 179.989 MJ and holds nothing: it stays at 60 °C, and
    //   every later month loses what a 60 °C tank loses, from nothing.
    //  maximum below the minimum (60 < 70, T_Init 70): Qmax -20.9, start 0; the same loss of
    //   1.68001 x 50 x 2.6784 = 224.987 MJ, nothing stored, at 70 °C.
    //  no insulation thickness, or no height (T_Init 50): UA 0, start 2.09 x 30 = 62.7 MJ;
    //   10 MJ drawn leave 52.7 MJ for the year: 20 + 52.7 / 2.09 = 45.215311 °C.
    struct Case {
        const char *what;
        long double tMin, tMax, tInit, depth, thickness, conductivity;
        long double start, qmax, januaryLosses, used, januaryStored, endTemperature;
    } const cases[] = {
        {"start above the maximum", 20, 60, 70, 1.5L, 0.1L, 0, 104.5L, 83.6L, 0, 10, 83.6L, 60},
        {"maximum equal to the minimum", 60, 60, 60, 1.5L, 0.1L, 0.05L, 0, 0, 179.989L, 0, 0, 60},
        {"maximum below the minimum", 70, 60, 70, 1.5L, 0.1L, 0.05L, 0, -20.9L, 224.987L, 0, 0, 70},
        {"no insulation thickness", 20, 60, 50, 1.5L, 0, 0.05L, 62.7L, 83.6L, 0, 10, 52.7L,
         45.215311L},
        {"no height", 20, 60, 50, 0, 0.1L, 0.05L, 62.7L, 83.6L, 0, 10, 52.7L, 45.215311L},
    };
    std::array<long double, 12> demand{};
    demand[0] = 10;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TElemSolarStock &t = AddTank();
        t.Set(S::T_Min, c.tMin);
        t.Set(S::T_Max, c.tMax);
        t.Set(S::Depth, c.depth);
        t.Set(S::Thickness, c.thickness);
        t.Set(S::Conductivity, c.conductivity);
        Building().Set(TElemBuilding::T_Init, c.tInit);
        EXPECT_FALSE(t.CheckSelf(0, nullptr));
        const TSolarYear y = RunSolarBalance(
            {Building(), refs}, TCalcRequest::For(Building(), NormOf(Building().Norm())), t, demand,
            SolarModeProbable);
        EXPECT_NEAR(D(y.StartEnergy), D(c.start), 1e-9);
        EXPECT_NEAR(D(y.Qmax), D(c.qmax), 1e-9);
        EXPECT_NEAR(D(y.Months[0].Losses), D(c.januaryLosses), 5e-3);
        EXPECT_NEAR(D(y.Months[0].StoredEnergy), D(c.januaryStored), 1e-9);
        EXPECT_NEAR(D(y.SolarUsed), D(c.used), 1e-9);
        EXPECT_NEAR(D(y.Auxiliary), D(10 - c.used), 1e-9);
        EXPECT_NEAR(D(y.EndTemperature), D(c.endTemperature), 1e-6);
        for (const TSolarMonth &m : y.Months) {
            EXPECT_TRUE(std::isfinite(D(m.EndTemperature)));
            EXPECT_GE(D(m.StoredEnergy), 0.0);
        }
        t.Delete();
    }
}

TEST_F(SolarFixture, SummaryAddsTheCollectorAreasWithoutMultipliers) {
    TElemSolarStock &t = AddTank();
    AddCollector("A").Set(C::Multiplier, 3);
    AddCollector("B").Set(C::Area_B, 4.5L);
    long double tMin = 0, tMax = 0, volume = 0, area = 0;
    t.SolarSystemSummary(tMin, tMax, volume, area);
    EXPECT_EQ(D(tMin), 20.0);
    EXPECT_EQ(D(tMax), 60.0);
    EXPECT_EQ(D(volume), 0.5);
    EXPECT_EQ(D(area), 14.5);
}

// ---- collector
// -----------------------------------------------------------------------------------

TEST_F(SolarFixture, DynamicShadingAgainstTwentyDegrees) {
    // January, Te 0 °C, 300 MJ/m² on the plane: r = 300 / 20 / 31 / 0.0864 = 5.60036, i.e.
    // (5.60036 - 4) / 12 = 13.336 % of the way from 0.1 to 0.7: 0.1 + 0.6 x 0.133363 = 0.180018.
    // At 20 °C or more outdoors: the maximum.
    TElemSolarCaptor &c = AddCollector("Roof");
    c.Set(C::Shd.Shading, ShadingVariable);
    c.Set(C::Shd.FactorMin, 0.1L);
    c.Set(C::Shd.FactorMax, 0.7L);
    station->GH_Mth[1] = 300;
    station->Te_Mth[1] = 0;
    EXPECT_NEAR(D(c.ShadedFraction(1)), 0.180018, 1e-6);
    station->Te_Mth[1] = 20;
    EXPECT_EQ(D(c.ShadedFraction(1)), 0.7);
    station->Te_Mth[1] = 25;
    EXPECT_EQ(D(c.ShadedFraction(1)), 0.7);
}

TEST_F(SolarFixture, GeometricShadingOfAnOpenHorizontalField) {
    // No horizon, overhang or fins: every factor 1, nothing shaded.
    TElemSolarCaptor &c = AddCollector("Roof");
    c.Set(C::Shd.Shading, ShadingGeometric);
    for (const auto &horizon : {C::Shd.HorE, C::Shd.HorN, C::Shd.HorS, C::Shd.HorW})
        c.Set(horizon, 0.0L);
    EXPECT_TRUE(c.IsHorizontal());
    EXPECT_EQ(D(c.ShadingReduction()), 0.0);
    EXPECT_EQ(D(c.ShadedFraction(6)), 0.0);
}

TEST_F(SolarFixture, BuildingRotationDoesNotTurnTheCollector) {
    // A vertical field facing south reads the south facade's 100 MJ/m², the building turned
    // or not.
    TElemSolarCaptor &c = AddCollector("Facade");
    c.Set(C::Incline, 90.0L);
    c.Set(C::Orientation, 180.0L);
    station->GS_Mth[3] = 100;
    station->GE_Mth[3] = 40;
    station->GW_Mth[3] = 60;
    EXPECT_NEAR(D(c.PlaneIrradiationAt(station, 3)), 100, 1e-9);
    Building().Set(TElemBuilding::Rotation, 90.0L);
    EXPECT_NEAR(D(c.PlaneIrradiationAt(station, 3)), 100, 1e-9);
}

TEST_F(SolarFixture, CoverGlazingLinkLinesAndCopies) {
    TElemSolarCaptor &c = AddCollector("Roof", -1, -1);
    EXPECT_EQ(c.GetGlazing(), nullptr);
    // An identifier the list does not know links the default glazing.
    c.ReadLegacyProperty("glz_type", "{99999999-0000-0000-0000-000000000000}");
    EXPECT_EQ(c.GetGlazing(), defaultGlazing);
    TGlazingRefs collected;
    c.CollectGlazings(collected, true);
    ASSERT_EQ(collected.size(), 1u);
    EXPECT_EQ(collected[0].second, defaultGlazing);
    // Older files hold the area under "area".
    EXPECT_TRUE(c.ReadLegacyProperty("area", "12.5"));
    EXPECT_EQ(D(c.Get(C::Area_B)), 12.5);
}

TEST_F(SolarFixture, HotWaterGeneratorOfACollector) {
    TElemSolarCaptor &c = AddCollector("Roof");
    EXPECT_EQ(c.GetDHWGenerator(), nullptr);
    TElement &dhw = TElement::Create(eltElemSysHotWater, *building, "DHW");
    c.Set(C::SBEMSESDHW, dhw.Guid());
    EXPECT_EQ(c.GetDHWGenerator(), &dhw);
    dhw.MoveToTrash();
    EXPECT_EQ(c.GetDHWGenerator(), nullptr);
}

TEST_F(SolarFixture, CollectorChecks) {
    TElemSolarCaptor &c = AddCollector("Roof");
    TMessageList messages;
    EXPECT_FALSE(c.CheckSelf(0, &messages));
    EXPECT_TRUE(c.CheckSelf(NormSbem, &messages));
    EXPECT_EQ(messages, (TMessageList{"DHW - SES no connection in Roof"}));
    c.Set(C::Area_B, 0.0L);
    messages.clear();
    EXPECT_TRUE(c.CheckSelf(NormSbem, &messages));
    EXPECT_EQ(messages,
              (TMessageList{"DHW - SES no connection in Roof", "Surface <= 0 dans Roof"}));
}

TEST_F(SolarFixture, ShadedFractionsTheBalanceTakesLieWithinZeroAndOne) {
    // The fixed fraction, or the dynamic pair; the geometric one is computed. Outside 0..1 the
    // area (1 − fraction) goes negative or beyond the collector's.
    struct Case {
        int Shading;
        long double Factor, Min, Max;
        bool Refused;
    } const cases[] = {
        {1, 0.2L, 0, 0, false},       {1, 1.0L, 0, 0, false},       {1, 0.0L, 0, 0, false},
        {1, 1.5L, 0, 0, true},        {1, -0.1L, 0, 0, true},       {0, 1.5L, 0, 0, true},
        {2, 1.5L, 0.1L, 0.9L, false}, {2, 0.2L, -0.1L, 0.5L, true}, {2, 0.2L, 0.1L, 1.01L, true},
        {3, 1.5L, 2, 2, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message()
                     << "shading " << k.Shading << ", factor " << static_cast<double>(k.Factor));
        TElemSolarCaptor &c = AddCollector("Roof");
        c.Set(C::Shd.Shading, k.Shading);
        c.Set(C::Shd.Factor, k.Factor);
        c.Set(C::Shd.FactorMin, k.Min);
        c.Set(C::Shd.FactorMax, k.Max);
        for (int norm : {0, 2, 4}) {
            TMessageList messages;
            EXPECT_EQ(c.CheckSelf(norm, &messages), k.Refused);
            EXPECT_EQ(messages, k.Refused ? TMessageList{"Fraction ombrée hors de 0 à 1 dans Roof"}
                                          : TMessageList{});
        }
        // The UK engine takes no shading: only the generator link is asked for there.
        c.Set(C::SBEMSESDHW, std::string("{linked}"));
        EXPECT_FALSE(c.CheckSelf(NormSbem, nullptr));
        c.Delete();
    }
}

TEST_F(SolarFixture, CollectorRelatesToTheZoneOfTheTank) {
    TElemSolarCaptor &c = AddCollector("Roof");
    EXPECT_FALSE(c.RelatesToZone(*zone));
    AddTank();
    EXPECT_TRUE(c.RelatesToZone(*zone));
}

TEST_F(SolarFixture, SesObjectAndItsImport) {
    TElemSolarCaptor &c = AddCollector("Roof");
    c.Set(C::Area_B, 6.5L);
    c.Set(C::Multiplier, 2);
    c.Set(C::Orientation, 225.0L);
    c.Set(C::Incline, 35.0L);
    TRecordingSBEMWriter writer;
    bool walk = true;
    c.WriteSBEMObject(nullptr, writer, walk);
    EXPECT_TRUE(walk);
    EXPECT_EQ(writer.Log, (std::vector<std::string>{"BEGIN 10 Roof", "  MULTIPLIER = 2",
                                                    "  AREA = 6.5", "  SES-ORIENTATION = AZ225",
                                                    "  SES-INCLINATION = 35", "END"}));

    TElemSolarCaptor &imported = AddCollector("Imported", -1, -1);
    TScriptedSBEMReader reader;
    reader.Answer("SES-ORIENTATION", Variant(std::string("Horizontal")));
    imported.ReadSBEMProperty("SES-ORIENTATION", "Horizontal", reader);
    EXPECT_EQ(D(imported.Get(C::Orientation)), 0.0);
    EXPECT_EQ(D(imported.Get(C::Incline)), 0.0);
    reader.Answer("SES-INCLINATION", Variant(30.0L));
    imported.ReadSBEMProperty("SES-INCLINATION", "30", reader);
    EXPECT_EQ(D(imported.Get(C::Incline)), 30.0);
    reader.Answer("SES-ORIENTATION", Variant(225.0L));
    imported.ReadSBEMProperty("SES-ORIENTATION", "South-West", reader);
    EXPECT_EQ(D(imported.Get(C::Orientation)), 225.0);
    EXPECT_EQ(D(imported.Get(C::Incline)), 30.0);
    imported.ReadSBEMProperty("COLOUR", "blue", reader);
    EXPECT_EQ(reader.Messages, (TAString{"unknown property in element Imported : COLOUR = blue"}));
}

} // namespace
} // namespace calv::test

namespace calv::test {
namespace {

TEST_F(SolarFixture, BuildingRefusesASecondTankEvenWhenTheFirstIsInTheTrash) {
    EXPECT_TRUE(building->CanAddChild(eltElemSolarStock));
    TElemSolarStock &t = AddTank();
    EXPECT_FALSE(building->CanAddChild(eltElemSolarStock));
    t.MoveToTrash();
    EXPECT_FALSE(building->CanAddChild(eltElemSolarStock));
    // Collectors are not limited.
    AddCollector("A");
    EXPECT_TRUE(building->CanAddChild(eltElemSolarCaptor));
}

} // namespace
} // namespace calv::test

namespace calv::test {
namespace {

TEST_F(SolarFixture, ChoosingAZoneNotifiesTheCodesAndRefreshesTheZoneThenTheTank) {
    TElemSolarStock &t = AddTank(false);
    t.OpenEditor();
    zone->OpenEditor();
    services.UiServices.Log.clear();
    services.Notifications.clear();
    t.SetReference(zone);
    // The tank's code changed through its setter, told to the data module; its own editor last.
    ASSERT_FALSE(services.Notifications.empty());
    EXPECT_EQ(services.Notifications.back().Element, &t);
    const auto &log = services.UiServices.Log;
    ASSERT_FALSE(log.empty());
    EXPECT_NE(std::find(log.begin(), log.end(), "LoadControls Living"), log.end());
    EXPECT_EQ(log.back(), "LoadControls Tank");
    // Clearing it resets the codes and refreshes the tank's editor last again.
    services.UiServices.Log.clear();
    t.SetReference(nullptr);
    EXPECT_EQ(t.Get(S::Against_P), 0);
    EXPECT_EQ(services.UiServices.Log.back(), "LoadControls Tank");
    t.CloseEditors();
    zone->CloseEditors();
}

} // namespace
} // namespace calv::test

namespace calv::test {
namespace {

TEST_F(SolarFixture, ExportWritesEachGeneratorBeforeItsFirstCollector) {
    auto dhw = [&](const char *name) -> TElement & {
        return TElement::Create(eltElemSysHotWater, *building, name);
    };
    TElement &zeta = dhw("Zeta");
    TElement &alone = dhw("Alone");
    TElement &alpha = dhw("Alpha");
    auto fed = [&](const char *name, const TElement *generator) -> TElemSolarCaptor & {
        TElemSolarCaptor &c = AddCollector(name);
        if (generator)
            c.Set(C::SBEMSESDHW, generator->Guid());
        return c;
    };
    TElemSolarCaptor &z2 = fed("Z2", &zeta);
    TElemSolarCaptor &none = fed("Free", nullptr);
    TElemSolarCaptor &a1 = fed("A1", &alpha);
    TElemSolarCaptor &z1 = fed("z1", &zeta);
    // A link to a generator in the trash counts as none.
    TElement &trashed = dhw("Gone");
    TElemSolarCaptor &orphan = fed("Orphan", &trashed);
    trashed.MoveToTrash();
    EXPECT_EQ(SesExportOrder(*building),
              (std::vector<TElement *>{&none, &orphan, &alpha, &a1, &zeta, &z1, &z2, &alone}));
}

} // namespace
} // namespace calv::test
