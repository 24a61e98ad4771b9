// The figures of the result windows on the example projects: the energy balance against calc's
// totals under every standard, the limit rows and the smiley, the what-if calculation and its
// scope, the month table and the element summary.
#include "building/building.h"
#include "building/heated_zone.h"
#include "commands/calc_command.h"
#include "core/element.h"
#include "reports/energy_balance.h"
#include "reports/result_tables.h"
#include "reports/result_units.h"
#include "support/shipped_datamodule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace calv::test {
namespace {

namespace fs = std::filesystem;

// Returned as a string because OpenProject and RunCalc both take the project's path in that form.
std::string Example(const std::string &name) {
    return (fs::path(ExamplesFolder()) / name).string();
}

// Two tabs in a row give an empty field, so the later indexes stay in place; a trailing tab adds
// none. "Total\t180\t250" gives {"Total", "180", "250"}, so the area is at 1 and the demand at 2.
std::vector<std::string> Fields(const std::string &line) {
    std::vector<std::string> out;
    std::stringstream s(line);
    std::string f;
    while (std::getline(s, f, '\t'))
        out.push_back(f);
    return out;
}

// Narrows the long double figures for the checks that work in double. Checks that compare the
// figures without it demand equality in full long double precision.
double D(long double v) {
    return static_cast<double>(v);
}

// Holds one data module, and with it one open project, per test. Open and CalcTotal both change
// which project is open, so a building reference belongs to the last of these calls and is fetched
// again after a calc run.
class ResultFigures : public ::testing::Test {
protected:
    // Without a norm the project stays under the standard the module has after opening; the tests
    // then read it with NormIndex.
    TElemBuilding &Open(const std::string &name, std::optional<int> norm = std::nullopt) {
        EXPECT_TRUE(shipped.Dm->OpenProject(Example(name), 0));
        if (norm)
            shipped.Dm->SetNorm(*norm);
        return *KindCast<TElemBuilding>(shipped.Dm->Building());
    }
    // calc's "Total" line: AE, Qh and limit, or nothing when calc fails.
    std::optional<std::vector<std::string>> CalcTotal(const std::string &name, int norm) {
        // Runs the command itself and parses its printed output, so the windows are checked
        // against what a user of calc sees and not against shared internals.
        std::ostringstream out, err;
        TCalcOptions o;
        o.Norm = norm;
        // A failed run is no test failure here: the caller decides whether to skip the case or to
        // assert on it.
        if (RunCalc(*shipped.Dm, Example(name), o, out, err) != 0)
            return std::nullopt;
        std::stringstream s(out.str());
        std::string line;
        // rfind with position 0 matches only at the start of the line, and the tab in the pattern
        // keeps out a line whose first field merely begins with "Total".
        while (std::getline(s, line))
            if (line.rfind("Total\t", 0) == 0)
                return Fields(line);
        return std::nullopt;
    }
    TShippedDataModule shipped{"result-figures", true};
};

// Three projects under six standards make 18 combinations, and those calc refuses are skipped. The
// demand may differ by 0.55: up to 0.5 from rounding to a whole number and up to 0.05 from
// rounding to tenths.
TEST_F(ResultFigures, BalanceTotalsAreCalcsTotalUnderEveryStandard) {
    int compared = 0;
    for (const char *name : {"house.bld", "two_zones.bld", "solar_house.bld"})
        for (int norm = 0; norm <= 5; ++norm) {
            SCOPED_TRACE(std::string(name) + " norm " + std::to_string(norm));
            // Must run before the balance is filled, because it opens the project and sets the
            // standard that the building is then read under.
            const auto total = CalcTotal(name, norm);
            if (!total)
                continue;
            // calc leaves the project open under the standard it was given.
            const TElemBuilding &b = *KindCast<TElemBuilding>(shipped.Dm->Building());
            const TEnergyBalance balance = FillEnergyBalance(b, norm);
            // An assertion and not an expectation, since back() on an empty table is undefined.
            ASSERT_FALSE(balance.Results.empty());
            const TBalanceRow &row = balance.Results.back();
            EXPECT_EQ(row.ZoneName, "Total");
            // Compared as text: the area must come out with the same decimals as calc prints, not
            // only with the same value.
            EXPECT_EQ(FixedText(row.Values[bcWSR]), (*total)[1]);
            // The window shows the total demand as a whole number of the zones' tenths.
            EXPECT_NEAR(D(row.Values[bcWAU]), std::stod((*total)[2]), 0.55);
            // Limit rows have to be present exactly under the standards that HasLimitRows names,
            // and absent under the others.
            EXPECT_EQ(balance.Limits.empty(), !HasLimitRows(norm));
            for (long double v : row.Values)
                EXPECT_TRUE(std::isfinite(D(v)));
            ++compared;
        }
    // Without this floor the test would pass with nothing compared if calc failed everywhere. Half
    // of the 18 combinations must have been checked.
    EXPECT_GE(compared, 9);
}

// The mean is worked out again here from the two zone rows and then checked twice: rounded against
// the window's total row, and unrounded against calc's printed limit.
TEST_F(ResultFigures, LimitRowsUnderTheProofAreCalcsLimitsAndTheirRoundedMean) {
    const auto total = CalcTotal("two_zones.bld", 1);
    ASSERT_TRUE(total);
    const TElemBuilding &b = *KindCast<TElemBuilding>(shipped.Dm->Building());
    const TEnergyBalance balance = FillEnergyBalance(b, 1);
    // One row for each of the two zones and then the total row; the indexes 0 to 2 below rely on
    // that order.
    ASSERT_EQ(balance.Limits.size(), 3u);
    // Two zones of 90 m²: the mean of the two limits, rounded to a whole number.
    const long double mean = (balance.Limits[0].Limit * balance.Limits[0].Area +
                              balance.Limits[1].Limit * balance.Limits[1].Area) /
                             (balance.Limits[0].Area + balance.Limits[1].Area);
    EXPECT_EQ(balance.Limits[2].Limit, std::round(D(mean)));
    EXPECT_EQ(D(balance.Limits[2].Area), 180.0);
    // calc's limit is field 3 of its "Total" line. The tolerance is half a unit of the third
    // decimal, so the window's rounding to a whole number is not part of this comparison.
    EXPECT_NEAR(D(mean), std::stod((*total)[3]), 0.0005);
}

// Each row is given as {limit, area}. A row without area would make the mean 0 / 0, so the total
// has to fall back to 0 before dividing.
TEST(LimitTotals, WeightedByAreaRoundedHalfAwayAndZeroWithoutArea) {
    // (250 × 100 + 261 × 100) / 200 = 255.5 → 256.
    EXPECT_EQ(D(LimitTotalsRow({{250, 100}, {261, 100}}).Limit), 256.0);
    EXPECT_EQ(D(LimitTotalsRow({{250, 100}, {261, 100}}).Area), 200.0);
    const TLimitRow none = LimitTotalsRow({{250, 0}});
    EXPECT_EQ(D(none.Limit), 0.0);
    EXPECT_FALSE(std::isnan(D(none.Limit)));
}

// An empty optional means that no smiley is shown at all, which differs from false, the smiley for
// a missed limit.
TEST(SmileyRule, OnlyUnderTheProofAndTheItalianStandardWithTheOptionOn) {
    struct Case {
        int Norm;
        bool Option;
        long double Demand, Limit;
        std::optional<bool> Shown;
    };
    // A demand equal to the limit counts as met (200 against 200), while 200.1 misses it. The rows
    // expecting nothing have a demand of 100 below a limit of 200, so only the standard or the
    // option can be what suppresses the smiley.
    for (const Case &c :
         {Case{1, true, 200, 200, true}, Case{1, true, 200.1L, 200, false},
          Case{5, true, 50, 80, true}, Case{1, false, 100, 200, std::nullopt},
          Case{0, true, 100, 200, std::nullopt}, Case{2, true, 100, 200, std::nullopt},
          Case{3, true, 100, 200, std::nullopt}, Case{4, true, 100, 200, std::nullopt}}) {
        SCOPED_TRACE(c.Norm);
        EXPECT_EQ(Smiley(c.Norm, c.Option, c.Demand, c.Limit), c.Shown);
    }
}

// Choice 0 means unchanged and yields 0. For walls, roof and floor, choice n gives (n + 1) × 0.05:
// 1 gives 0.10, 5 gives 0.30 and 11 gives 0.60. Ventilation goes in steps of 0.25, and the last
// choice sets the two g values and the glazing U together.
TEST(WhatIfRecord, ValuesOfTheChoices) {
    struct Case {
        TWhatIfChoices Choices;
        long double Walls, Roof, Floor, Ventilation, Gg, Gp, U;
    };
    for (const Case &c : {
             Case{{}, 0, 0, 0, 0, 0, 0, 0}, Case{{1, 0, 0, 0, 0}, 0.10L, 0, 0, 0, 0, 0, 0},
             Case{{11, 2, 5, 0, 0}, 0.60L, 0.15L, 0.30L, 0, 0, 0, 0},
             Case{{0, 0, 0, 3, 3}, 0, 0, 0, 0.75L, 0.20L, 0.22L, 1.6L},
             Case{{0, 0, 0, 1, 2}, 0, 0, 0, 0.25L, 0.62L, 0.67L, 1.6L},
             Case{{0, 0, 0, 0, 7}, 0, 0, 0, 0, 0.43L, 0.43L, 0.9L},
             Case{{12, -1, 0, 4, 8}, 0, 0, 0, 0, 0, 0, 0}, // out of range: unchanged
         }) {
        const TSankeyOveride r = WhatIfRecord(c.Choices);
        // The record only carries values. Switching it on is left to TWhatIfScope, so building a
        // record can't alter a calculation by itself.
        EXPECT_EQ(r.Active, 0);
        EXPECT_NEAR(D(r.VarWallsU), D(c.Walls), 1e-12);
        EXPECT_NEAR(D(r.VarRoofU), D(c.Roof), 1e-12);
        EXPECT_NEAR(D(r.VarFloorU), D(c.Floor), 1e-12);
        EXPECT_NEAR(D(r.VarVentilation), D(c.Ventilation), 1e-12);
        EXPECT_NEAR(D(r.VarGg), D(c.Gg), 1e-12);
        EXPECT_NEAR(D(r.VarGp), D(c.Gp), 1e-12);
        EXPECT_NEAR(D(r.VarGlazingU), D(c.U), 1e-12);
    }
}

// With every choice at 0 the what-if pass must reproduce the balance cell by cell. The one
// exception is the solar column of the last row, the total, which has to be 0 although the project
// has a solar share.
TEST_F(ResultFigures, WhatIfUnchangedGivesTheProjectsFiguresWithoutTheSolarShare) {
    TElemBuilding &b = Open("solar_house.bld");
    const int norm = shipped.Dm->NormIndex();
    const TEnergyBalance own = FillEnergyBalance(b, norm);
    const TBalanceTable whatIf = CalculateWhatIf(b, norm, {});
    // Asserted first because the loop indexes both tables with the same row number.
    ASSERT_EQ(whatIf.size(), own.Results.size());
    for (std::size_t r = 0; r < whatIf.size(); ++r)
        for (std::size_t c = 0; c < BalanceColumnCount; ++c) {
            // Written as r + 1 == size, which picks the last row without subtracting from an
            // unsigned size.
            if (c == bcWSOLAR && r + 1 == whatIf.size())
                EXPECT_EQ(D(whatIf[r].Values[c]), 0.0);
            else
                EXPECT_EQ(whatIf[r].Values[c], own.Results[r].Values[c]) << r << " " << c;
        }
    EXPECT_EQ(b.Variation.Active, 0);
}

// Lowers only the walls' U-value and looks at the total row: both the wall losses and the demand
// must fall strictly, so a choice that is ignored fails the test.
TEST_F(ResultFigures, WhatIfWallsLowerTheWallLossesAndLeaveTheRecordOff) {
    TElemBuilding &b = Open("house.bld");
    const int norm = shipped.Dm->NormIndex();
    std::ostringstream before, after, err;
    ASSERT_EQ(RunCalc(*shipped.Dm, Example("house.bld"), {}, before, err), 0);
    // RunCalc has opened the project again by its path, so the building is taken anew from the
    // module for all that follows.
    TElemBuilding &reopened = *KindCast<TElemBuilding>(shipped.Dm->Building());
    const TEnergyBalance own = FillEnergyBalance(reopened, norm);
    TWhatIfChoices walls;
    walls.Walls = 1; // 0.10 W/m²K
    const TBalanceTable whatIf = CalculateWhatIf(reopened, norm, walls);
    EXPECT_LT(whatIf.back().Values[bcWPE], own.Results.back().Values[bcWPE]);
    EXPECT_LT(whatIf.back().Values[bcWAU], own.Results.back().Values[bcWAU]);
    // A record left on would carry the variation into the next balance, which the comparison after
    // this one would show.
    EXPECT_EQ(reopened.Variation.Active, 0);
    // The project's own figures come back.
    EXPECT_EQ(FillEnergyBalance(reopened, norm).Results.back().Values, own.Results.back().Values);
    (void)b;
}

// The scope is a local of the inner block, so its destructor runs while the exception unwinds,
// before EXPECT_THROW catches it. The check after the block therefore sees the state that a
// failing calculation leaves behind.
TEST_F(ResultFigures, WhatIfScopeSwitchesTheRecordOffWhenTheCalculationFails) {
    TElemBuilding &b = Open("house.bld");
    EXPECT_THROW(
        {
            const TWhatIfScope scope(b, WhatIfRecord({1, 1, 1, 1, 1}));
            EXPECT_EQ(b.Variation.Active, 1);
            throw std::runtime_error("zone failed");
        },
        std::runtime_error);
    EXPECT_EQ(b.Variation.Active, 0);
}

// The area is 180 m², so the factor to kWh is 0.277778 × 180 = 50.00004.
TEST_F(ResultFigures, MonthChartIsWholeNumbersPerSquareMetre) {
    const TElemBuilding &b = Open("two_zones.bld");
    const TMonthChart chart = FillMonthChart(b, shipped.Dm->NormIndex());
    EXPECT_EQ(D(chart.ReferenceArea), 180.0);
    long double heating = 0;
    for (const TMonthChartRow &m : chart.Months)
        for (long double v : {m.Roof, m.Walls, m.Windows, m.Ventilation, m.Floor, m.SolarGains,
                              m.InternalGains, m.Heating, m.SolarProduction, m.SolarUsed}) {
            EXPECT_EQ(D(v), std::round(D(v))) << m.Month;
            heating += m.Heating;
        }
    // Guards the whole-number check above, which a chart of nothing but zeros would also pass.
    EXPECT_GT(D(heating), 0.0);
    // [kWh]: × 0.277778 × the summed area.
    EXPECT_NEAR(D(ResultUnitFactor(TResultUnit::MJPerM2, TResultUnit::KWh, chart.ReferenceArea)),
                0.277778 * 180, 1e-9);
}

// Ties the predicate to the data: where MonthChartHasSolar says no, the year's production must be
// 0 as well, even though this project has a solar system.
TEST_F(ResultFigures, MonthChartSolarSeriesOnlyWhereTheBalanceRuns) {
    const TElemBuilding &b = Open("solar_house.bld");
    struct Case {
        int Norm;
        bool Solar;
    };
    for (const Case &c : {Case{0, true}, Case{1, false}, Case{2, false}, Case{3, false}}) {
        SCOPED_TRACE(c.Norm);
        EXPECT_EQ(MonthChartHasSolar(b, c.Norm), c.Solar);
        const TMonthChart chart = FillMonthChart(b, c.Norm);
        long double production = 0;
        for (const TMonthChartRow &m : chart.Months)
            production += m.SolarProduction;
        EXPECT_EQ(production > 0, c.Solar);
    }
}

TEST_F(ResultFigures, BuildingWithoutHeatedZonesGivesZerosNeverNaN) {
    // The returned pointer owns the root element, so it has to stay alive as long as the reference
    // b is used.
    auto building = TElement::CreateRoot(eltElemBuilding, "Empty");
    const auto &b = *KindCast<TElemBuilding>(building.get());
    for (const TMonthChartRow &m : FillMonthChart(b, 0).Months)
        EXPECT_EQ(D(m.Heating), 0.0);
    const TEnergyBalance balance = FillEnergyBalance(b, 1);
    // With no zone there is just the total row. Its means would be divisions by an area of 0, and
    // comparing with 0.0 also rejects NaN, which equals nothing.
    ASSERT_EQ(balance.Results.size(), 1u);
    for (long double v : balance.Results.back().Values)
        EXPECT_EQ(D(v), 0.0);
    EXPECT_EQ(D(balance.Limits.back().Limit), 0.0);
}

TEST_F(ResultFigures, SummaryCountsActiveElementsOnly) {
    TElemBuilding &b = Open("house.bld");
    // Builds the summary anew on each call, so it sees elements trashed in between. It returns -1
    // when the kind has no row, to tell that from a row whose count is 0.
    const auto count = [&](TElementType kind) {
        for (const TSummaryRow &r : ElementSummary(&b))
            if (r.Kind == kind)
                return r.Count;
        return -1;
    };
    EXPECT_EQ(count(eltElemZoneHeated), 1);
    EXPECT_EQ(count(eltElemZoneNotHeated), 0);
    EXPECT_EQ(count(eltElemSysCHP), -1); // no row
    const int windows = count(eltElemItemWindow);
    // At least one window is needed, or there would be nothing to trash and windows - 1 would be
    // -1, the value for a missing row.
    ASSERT_GT(windows, 0);
    TElementList elements;
    b.CollectDescendants(elements);
    // Runs over a list collected beforehand, so moving an element to the trash doesn't disturb the
    // loop. One window is enough, hence the break.
    for (TElement *e : elements)
        if (e->ElementType() == eltElemItemWindow) {
            e->MoveToTrash();
            break;
        }
    EXPECT_EQ(count(eltElemItemWindow), windows - 1);
    // Without a building the summary must still be callable, and whatever rows it returns count
    // nothing.
    for (const TSummaryRow &r : ElementSummary(nullptr))
        EXPECT_EQ(r.Count, 0);
}

// Only walls and windows are required to be positive. Roof and floor means take part in the
// rounding check alone.
TEST_F(ResultFigures, WhatIfMeansAreTheProjectsOwnAndZeroWithoutWindows) {
    TElemBuilding &b = Open("house.bld");
    const int norm = shipped.Dm->NormIndex();
    const TWhatIfMeans own = FillEnergyBalance(b, norm).Means;
    EXPECT_GT(own.WallsU, 0);
    EXPECT_GT(own.WindowsU, 0);
    EXPECT_GT(own.WindowsG, 0);
    // Two decimals.
    for (long double v : {own.WallsU, own.RoofU, own.FloorU, own.WindowsG, own.WindowsU})
        EXPECT_NEAR(D(v * 100), std::round(D(v * 100)), 1e-9);
    // Without any window the window means are 0, not NaN.
    TElementList elements;
    b.CollectDescendants(elements);
    for (TElement *e : elements)
        if (e->ElementType() == eltElemItemWindow)
            e->MoveToTrash();
    // Filled again after the trashing, as the means are part of the balance result and the earlier
    // copy still holds the old ones.
    const TWhatIfMeans none = FillEnergyBalance(b, norm).Means;
    EXPECT_EQ(D(none.WindowsG), 0.0);
    EXPECT_EQ(D(none.WindowsU), 0.0);
}

} // namespace
} // namespace calv::test
