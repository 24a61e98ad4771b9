/*
 * Checks how PostCalculate turns the monthly balance of a zone, in MJ, into figures per m² of
 * reference area, and how BalanceResultRow and PostCalculateZoneForReport pass such figures on as
 * report rows. Inputs gives the listed months one balance worked out by hand, and several tests
 * change single fields of it. PostCalculate returns the zone's own result and also adds to the
 * sums and the area of the caller, so each test starts from its own. The month figures are indexed
 * by month number, 1 to 12, but the columns of the sums by month − 1.
 */
#include "balance_fixture.h"

#include "building/balance_pass.h"
#include "building/post_calc.h"

#include <vector>

using namespace calv;
using namespace calv::test;

namespace {

// AE 2 m², SRE0 120 m², 300 kJ/(m²K); each month the same zone balance:
//   losses 20 MJ of which ventilation 4, walls 8, roofs 4, floors 2 (other 2); gains 10 MJ of
//   which persons 2 and electricity 4; zone demand 12 MJ; coefficient 100 W/K.
// Per m²: QT 8, QV 2, Qi 3, QS 2, walls 4, floors 1, roofs 2, other 1, QUtil 8 + 2 − 6 = 4.
// τ' = 300 × 120 / 100 / 3.6 = 100 h; SIA category 1: a = 1 + 100/15 = 7.666667
// L = 10, γ' = 5 / 10 = 0.5; η' = (1 − 0.5^7.666667) / (1 − 0.5^8.666667) = 0.997533146
// Qh = 10 − 0.997533 × 5 = 5.012334; surplus 0.012334; final (efficiency 0.8) 6.265418
constexpr double Eta = 0.9975331463070516;
// Per m² of reference area; times AE 2 it gives the 10.024669 MJ expected in the absolute sums.
constexpr double Qh = 5.012334268464742;

// Only the listed months get the balance; the others keep the defaults of TPostCalcInputs. A
// repeated month would be written twice with the same values.
TPostCalcInputs Inputs(std::vector<int> months) {
    TPostCalcInputs in;
    in.Family = FamilySia;
    in.Category = 1;
    in.EnergyReferenceArea = 2;
    in.GrossFloorArea = 120;
    in.Capacity = 300;
    in.Efficiency = 0.8L;
    in.Months = std::move(months);
    // Reads in.Months because the parameter has been moved from by now.
    for (const int m : in.Months) {
        TMonthBalance &b = in.Balance[static_cast<std::size_t>(m)];
        b.TotalLosses = 20;
        b.VentilationLoss = 4;
        b.WallLosses = 8;
        b.RoofLosses = 4;
        b.FloorLosses = 2;
        b.TotalGains = 10;
        b.PersonGains = 2;
        b.ElectricityGains = 4;
        b.HeatingDemand = 12;
        b.TotalCoefficient = 100;
    }
    // In W, with more digits than the result keeps, so that the rounding to two decimals of a kW
    // shows in the tests.
    in.Power.TotalPower = 4107;
    in.Power.WaterPower = 387;
    in.Name = "Zone";
    return in;
}

TEST(PostCalculation, OneMonthByHand) {
    TMonthlySums sums{};
    // Starts at 10 rather than 0 to show that the zone's area is added to what is there: 10 + 2 =
    // 12.
    long double area = 10;
    const TZoneResult r = PostCalculate(Inputs({1}), sums, area);
    const TDataForPostCalculus &t = r.Totals;
    EXPECT_NEAR(D(r.Months.MonthUtilisation[1]), Eta, 1e-12);
    EXPECT_NEAR(D(t.QHeating), Qh, 1e-12);
    EXPECT_NEAR(D(t.QUnused), 5 * (1 - Eta), 1e-12);
    // Comes from the zone's own demand, 12 MJ / 2 m² = 6, and not from the month's factor, which
    // would give 5 × 0.9975 = 4.988.
    EXPECT_NEAR(D(t.QUtilised), 4, 1e-12);
    EXPECT_NEAR(D(t.UtilisationRatio), 0.8, 1e-12); // 4 / 5
    EXPECT_NEAR(D(t.QTransmission), 8, 1e-12);
    EXPECT_NEAR(D(t.QOther), 1, 1e-12);
    EXPECT_NEAR(D(t.QLosses), 10, 1e-12);
    EXPECT_EQ(t.QFinal, 6);                        // Int(5.012334 / 0.8) = Int(6.27)
    EXPECT_NEAR(D(t.MeanUtilisation), 1.0, 1e-12); // 0.9975 rounded to two decimals
    // 4107 W are 4.107 kW, rounded to 4.11. The power per area below uses the unrounded watts:
    // 4110 / 2 would give 2055.
    EXPECT_EQ(t.HeatingPowerKW, 4.11L);
    EXPECT_NEAR(D(t.HeatingPowerPerArea), 2053.5, 1e-9); // 4107 / 2
    EXPECT_EQ(t.HotWaterPowerKW, 0.39L);
    EXPECT_NEAR(D(area), 12, 1e-12);
    // Absolute sums: per m² × AE 2.
    EXPECT_NEAR(D(sums[0][0]), 4, 1e-12);
    // The walls: 4 per m² × 2 m² gives back the 8 MJ of the input.
    EXPECT_NEAR(D(sums[1][0]), 8, 1e-12);
    EXPECT_NEAR(D(sums[2][0]), 2, 1e-12);
    EXPECT_NEAR(D(sums[3][0]), 4, 1e-12);
    EXPECT_NEAR(D(sums[4][0]), 2, 1e-12);
    // Persons and electricity, 2 + 4 = 6 MJ, as far as the month's factor lets them be used; row
    // 14 holds the same 6 MJ in full.
    EXPECT_NEAR(D(sums[5][0]), 6 * Eta, 1e-12);
    EXPECT_NEAR(D(sums[6][0]), 4 * Eta, 1e-12);
    // The monthly final energy keeps its fraction, 10.024669 / 0.8 = 12.530836 MJ, unlike QFinal,
    // which is cut to 6 per m².
    EXPECT_NEAR(D(sums[7][0]), 2 * Qh / 0.8, 1e-12);
    EXPECT_NEAR(D(sums[8][0]), 10 * (1 - Eta), 1e-12);
    EXPECT_NEAR(D(sums[9][0]), 2 * Qh, 1e-12);
    EXPECT_NEAR(D(sums[14][0]), 6, 1e-12);
    EXPECT_NEAR(D(sums[15][0]), 4, 1e-12);
}

// A period over the turn of the year lists its months in heating order, but each result belongs at
// its calendar number: October at 10 and January at 1, not at positions 1 and 4 of the list.
TEST(PostCalculation, OctoberToAprilEachAtItsOwnPosition) {
    TMonthlySums sums{};
    long double area = 0;
    const TZoneResult r = PostCalculate(Inputs(PeriodMonths(10, 4)), sums, area);
    for (const int m : {10, 11, 12, 1, 2, 3, 4}) {
        EXPECT_EQ(r.Months.MonthNumbers[static_cast<std::size_t>(m)], m);
        EXPECT_NEAR(D(r.Months.MonthHeating[static_cast<std::size_t>(m)]), Qh, 1e-12);
    }
    // Months outside the period keep number 0 and add nothing to the sums, whose column for May is
    // 4.
    for (const int m : {5, 6, 7, 8, 9}) {
        EXPECT_EQ(r.Months.MonthNumbers[static_cast<std::size_t>(m)], 0);
        EXPECT_EQ(sums[9][static_cast<std::size_t>(m - 1)], 0);
    }
    EXPECT_NEAR(D(r.Totals.QHeating), 7 * Qh, 1e-11);
    // The fraction is dropped once, from the total of the period. Cutting each month first would
    // give 7 × 6 = 42.
    EXPECT_EQ(r.Totals.QFinal, 43); // Int(35.086 / 0.8) = Int(43.86)
}

TEST(PostCalculation, NoCoefficientUsesNoGains) {
    TPostCalcInputs in = Inputs({1});
    // So small a coefficient counts as none. Dividing by it would give a huge time constant and a
    // factor near 1, the opposite of what is expected here.
    in.Balance[1].TotalCoefficient = 0.01L;
    TMonthlySums sums{};
    long double area = 0;
    const TZoneResult r = PostCalculate(in, sums, area);
    EXPECT_EQ(r.Months.MonthUtilisation[1], 0);
    EXPECT_NEAR(D(r.Totals.QHeating), 10, 1e-12); // all losses
    EXPECT_NEAR(D(r.Totals.QUnused), 5, 1e-12);   // all gains
}

// Both final energies are cut to whole numbers, not rounded: 58.8 becomes 58. The system losses
// are taken from the cut value, so they carry the dropped 0.47 as well.
TEST(PostCalculation, FinalEnergyDropsTheFraction) {
    // One month of 185.7 MJ/m² demand (AE 1, nothing to utilise), efficiency 0.85:
    // 185.7 / 0.85 = 218.47 → 218; system losses 218 − 185.7 = 32.3.
    TPostCalcInputs in;
    in.Family = FamilySia;
    in.EnergyReferenceArea = 1;
    in.GrossFloorArea = 1;
    in.Months = {1};
    in.Balance[1].TotalLosses = 185.7L;
    in.Balance[1].WallLosses = 185.7L;
    in.Efficiency = 0.85L;
    in.HotWaterDemandPeriod = 50; // 50 / 0.85 = 58.8 → 58
    TMonthlySums sums{};
    long double area = 0;
    TDataForPostCalculus t = PostCalculate(in, sums, area).Totals;
    EXPECT_EQ(t.QFinal, 218);
    EXPECT_NEAR(D(t.QSystemLosses), 32.3, 1e-12);
    EXPECT_EQ(t.QHotWaterFinal, 58);
    // The 58 of hot water are not part of this figure.
    EXPECT_NEAR(D(t.QInput), 218, 1e-12);

    // Without an efficiency the final energies are 0 instead of the result of a division by zero.
    // Sums and area still hold the first call's values, which does not matter as only the totals
    // are checked.
    in.Efficiency = 0;
    t = PostCalculate(in, sums, area).Totals;
    EXPECT_EQ(t.QFinal, 0);
    EXPECT_EQ(t.QHotWaterFinal, 0);
}

// The sign of the month's total decides for all its parts: the walls alone lose 40 MJ, 20 per m²,
// yet QWalls stays 0 because −60 + 40 is below zero. Gains are booked regardless, and the heating
// demand ends at 0, not below.
TEST(PostCalculation, MonthWithoutPositiveLossesBooksNoLosses) {
    TPostCalcInputs in = Inputs({7});
    TMonthBalance &b = in.Balance[7];
    b.TotalLosses = -20; // ventilation −60, walls 40: −10 per m²
    b.VentilationLoss = -60;
    b.WallLosses = 40;
    b.RoofLosses = 0;
    b.FloorLosses = 0;
    TMonthlySums sums{};
    long double area = 0;
    const TZoneResult r = PostCalculate(in, sums, area);
    EXPECT_EQ(r.Months.MonthTransmission[7], 0);
    EXPECT_EQ(r.Months.MonthVentilation[7], 0);
    EXPECT_EQ(r.Totals.QWalls, 0);
    EXPECT_EQ(r.Totals.QTransmission, 0);
    EXPECT_NEAR(D(r.Totals.QGains), 5, 1e-12); // the gains stay
    EXPECT_EQ(r.Totals.QHeating, 0);
}

TEST(PostCalculation, TwoZonesAddIntoTheSameSums) {
    TMonthlySums sums{};
    // Rows 10 to 13 belong to someone else as far as PostCalculate goes. The value 7 would reveal
    // both an overwrite and an addition.
    for (std::size_t row = 10; row <= 13; ++row)
        sums[row].fill(7);
    long double area = 0;
    PostCalculate(Inputs({1}), sums, area);
    PostCalculate(Inputs({1}), sums, area);
    // Two zones × 2 m² × Qh; the second call adds to the first instead of replacing it.
    EXPECT_NEAR(D(sums[9][0]), 4 * Qh, 1e-12);
    EXPECT_NEAR(D(sums[14][0]), 12, 1e-12);
    for (std::size_t row = 10; row <= 13; ++row)
        EXPECT_EQ(sums[row][0], 7);
    EXPECT_NEAR(D(area), 4, 1e-12);
}

// NaN is unequal to everything, itself included, so the comparisons with 0 fail if a division by
// the zero area gets through.
TEST(PostCalculation, ZeroReferenceAreaGivesZerosNotNaN) {
    TPostCalcInputs in = Inputs({1});
    in.EnergyReferenceArea = 0;
    TMonthlySums sums{};
    long double area = 0;
    const TZoneResult r = PostCalculate(in, sums, area);
    EXPECT_EQ(r.Totals.QHeating, 0);
    EXPECT_EQ(r.Totals.HeatingPowerPerArea, 0);
    EXPECT_EQ(sums[9][0], 0);
}

// QHeating goes to one decimal and the active solar part to a whole number, 2.6 to 3. The
// efficiency keeps its four digits, since one decimal would turn 0.8537 into 0.9.
TEST(PostCalculation, ResultRowRoundsAllButTheEfficiency) {
    TDataForPostCalculus t;
    t.QHeating = 12.345L;
    t.Efficiency = 0.8537L;
    t.QSolarActive = 2.6L;
    const TBalanceResultRow row = BalanceResultRow(t);
    EXPECT_NEAR(D(row.Fields[13]), 12.3, 1e-12);
    EXPECT_EQ(row.Fields[10], 0.8537L);
    EXPECT_EQ(row.SolarActive, 3);
}

// Keeps a copy of each row in the order of the calls, with the two thermal tables apart, so that a
// test can tell which table a row was sent to.
class RecordingReport : public IBalanceReport {
public:
    std::vector<TThermalBalanceRow> Rows, MinergieRows;
    std::vector<TMonthBalanceRow> Months;
    void AddThermalBalanceRow(const TThermalBalanceRow &row) override { Rows.push_back(row); }
    void AddMinergieThermalBalanceRow(const TThermalBalanceRow &row) override {
        MinergieRows.push_back(row);
    }
    void AddMonthBalanceRow(const TMonthBalanceRow &row) override { Months.push_back(row); }
};

class ZoneReport : public BalanceFixture {};

TEST_F(ZoneReport, MinergieTableOnlyInModeTwoWithFourFifthsOfTheLimit) {
    auto &zone = Zone();
    Wall(zone, "Façade", 0, 40).Loss = 100;
    const TElementList elements = Collect(zone);
    for (const int mode : {1, 2}) {
        // New report and sums for each mode; otherwise the row counts of the second round would
        // include those of the first.
        RecordingReport report;
        TMonthlySums sums{};
        // The temporary TCalcPass lives until the end of this full statement, so the pass covers
        // the whole call. The 3 is the zone index that comes back in the month rows.
        const TZoneReportFigures f = PostCalculateZoneForReport(TCalcPass(zone), zone, 3, elements,
                                                                123.4L, 80, sums, mode, report);
        // ASSERT ends the test here when the row is missing, before Rows[0] is read.
        ASSERT_EQ(report.Rows.size(), 1u);
        EXPECT_NEAR(D(report.Rows[0].Limit), 123.4, 1e-12);
        EXPECT_EQ(report.Rows[0].ZoneName, "Zone");
        EXPECT_EQ(report.Months.size(), 12u);
        EXPECT_EQ(report.Months[0].ZoneIndex, 3);
        EXPECT_EQ(report.Months[0].MonthName, "Janvier");
        // 100 MJ / 100 m² each month, nothing to utilise.
        EXPECT_NEAR(D(f.HeatingDemand), 12, 1e-12);
        if (mode == ModeMinergie) {
            ASSERT_EQ(report.MinergieRows.size(), 1u);
            // The limit is rounded after the factor is applied, and only in this table: the
            // ordinary row keeps 123.4 in both modes.
            EXPECT_NEAR(D(report.MinergieRows[0].Limit), 98.7, 1e-12); // 123.4 × 0.8 = 98.72
        } else {
            EXPECT_TRUE(report.MinergieRows.empty());
        }
    }
}

} // namespace
