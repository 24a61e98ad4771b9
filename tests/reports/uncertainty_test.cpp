// The uncertainty analysis: its classes worked by hand, the spread of the runs, runs that repeat
// from the seed whatever the number of threads, cancelling and failing; and the command line's
// uncertainty command on the example projects.
#include "building/balance_pass.h"
#include "building/building.h"
#include "building/heated_zone.h"
#include "commands/calc_command.h"
#include "commands/uncertainty_command.h"
#include "core/toolbox/text_file.h"
#include "datamodule/zone_calculation.h"
#include "reports/result_units.h"
#include "reports/uncertainty.h"
#include "support/shipped_datamodule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace calv::test {
namespace {

namespace fs = std::filesystem;

std::string Example(const std::string &name) {
    return (fs::path(ExamplesFolder()) / name).string();
}

// Built on getline, so an empty field between two separators is kept but a separator at the very
// end adds none: "a\tb\t" gives two parts, and empty text gives an empty vector. The command line
// tests rely on this: the newline that ends the output leaves no empty last line, so lines.back()
// is the last line with text.
std::vector<std::string> Split(const std::string &text, char sep) {
    std::vector<std::string> out;
    std::stringstream s(text);
    std::string part;
    while (std::getline(s, part, sep))
        out.push_back(part);
    return out;
}

// ---- classes and probabilities -----------------------------------------------------------------

TEST(UncertaintyClasses, FourRunsFallInTheClassesWorkedByHand) {
    // min 10, max 22: g = 12 / 12 = 1; bounds 9, 10, 11, ..., 22, 23. 10 lies in [10, 11) =
    // class 1, 11 in class 2, 12 in class 3, 22 (the maximum) in [22, 23) = class 13.
    const std::vector<long double> runs{12, 22, 10, 11};
    // The runs are out of order on purpose: the minimum and maximum have to be searched for, not
    // taken from the ends of the vector.
    const TUncertaintyHistogram h = UncertaintyClasses(runs);
    for (std::size_t k = 0; k < h.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_DOUBLE_EQ(static_cast<double>(h[k].Bound), 9.0 + static_cast<double>(k));
        // Each of the four runs falls alone in its class, so each filled class has the share 1 / 4
        // = 0.25.
        const bool filled = k == 1 || k == 2 || k == 3 || k == 13;
        EXPECT_DOUBLE_EQ(static_cast<double>(h[k].Share), filled ? 0.25 : 0.0);
    }
    // Three of the four runs lie at or below class 3. The sum then stays flat over the empty
    // classes 4 to 12, and 22 in class 13 brings it to 1, which class 14 carries on.
    EXPECT_DOUBLE_EQ(static_cast<double>(h[3].Cumulative), 0.75);
    EXPECT_DOUBLE_EQ(static_cast<double>(h[12].Cumulative), 0.75);
    EXPECT_DOUBLE_EQ(static_cast<double>(h[14].Cumulative), 1.0);
}

TEST(UncertaintyClasses, EqualRunsOrNoRunsLeaveEveryClassEmpty) {
    // g = 0: every bound is 35.4 rounded, and no value v satisfies 35.4 <= v < 35.4.
    for (const std::vector<long double> &runs :
         {std::vector<long double>{35.4L, 35.4L, 35.4L}, std::vector<long double>{}}) {
        const TUncertaintyHistogram h = UncertaintyClasses(runs);
        // A share of no runs would be 0 / 0, and no runs have no minimum to set a bound from. Both
        // must still come out as plain numbers, as NaN would fail each of these checks.
        for (const TUncertaintyClass &c : h) {
            EXPECT_EQ(c.Share, 0);
            EXPECT_EQ(c.Cumulative, 0);
            EXPECT_FALSE(std::isnan(static_cast<double>(c.Bound)));
        }
    }
}

TEST(UncertaintyClasses, ProbabilitiesBelowAndAboveAChosenClass) {
    // cumulative × 100 + 0.5 truncated: 43.49 + 0.5 = 43.99 → 43, above 57.
    struct Case {
        long double Cumulative;
        int Below;
    };
    // A half rounds up: 0.435 gives 43.5 + 0.5 = 44. The two ends stay within 0 and 100, since 1
    // gives 100.5, truncated to 100.
    for (const Case &c : {Case{0.4349L, 43}, Case{0.435L, 44}, Case{0, 0}, Case{1, 100}}) {
        EXPECT_EQ(ProbabilityBelow(c.Cumulative), c.Below) << static_cast<double>(c.Cumulative);
        EXPECT_EQ(100 - ProbabilityBelow(c.Cumulative), 100 - c.Below);
    }
}

TEST(UncertaintySpread, MeanDeviationAndPercentilesWorkedByHand) {
    // 1..5: mean 3; squares 4+1+0+1+4 = 10, / (5-1) = 2.5, sqrt = 1.58114; ranks p × 4:
    // P5 at 0.2 → 1.2, P50 at 2 → 3, P95 at 3.8 → 4.8.
    const std::vector<long double> v{5, 1, 4, 2, 3};
    // Unsorted input, so the percentiles hold only if the values are ranked first. Rank 3.8 lies
    // between the sorted values 4 and 5 and is interpolated: 4 + 0.8 × (5 - 4) = 4.8.
    const TSpread s = SpreadOf(v);
    EXPECT_DOUBLE_EQ(static_cast<double>(s.Mean), 3.0);
    EXPECT_NEAR(static_cast<double>(s.StdDev), 1.5811388, 1e-6);
    EXPECT_DOUBLE_EQ(static_cast<double>(s.Min), 1.0);
    EXPECT_NEAR(static_cast<double>(s.P5), 1.2, 1e-12);
    EXPECT_DOUBLE_EQ(static_cast<double>(s.P50), 3.0);
    EXPECT_NEAR(static_cast<double>(s.P95), 4.8, 1e-12);
    EXPECT_DOUBLE_EQ(static_cast<double>(s.Max), 5.0);
    // With one value the divisor n - 1 is 0, so the deviation has to be given as 0 and not divided
    // out. Every rank p × 0 is 0, which makes each percentile the value itself.
    const TSpread one = SpreadOf(std::vector<long double>{7});
    EXPECT_EQ(one.StdDev, 0);
    EXPECT_EQ(one.P5, 7);
    EXPECT_EQ(one.P95, 7);
}

// ---- units -------------------------------------------------------------------------------------

TEST(ResultUnits, FactorsBetweenTheFourUnits) {
    using U = TResultUnit;
    // Area 150 m²: MJ/m² → kWh = 0.277778 × 150 = 41.6667; kWh → MJ/m² = 3.6 / 150 = 0.024;
    // MJ → MJ/m² = 1 / 150; a zero area gives 0 rather than a division by zero.
    struct Case {
        U From, To;
        long double Area, Factor;
    };
    // Between two units per m², or two without, the area cancels and the factor is the bare
    // 0.277778 or 3.6. The area enters only when one side is per m² and the other is not: kWh/m²
    // to kWh multiplies by 150.
    for (const Case &c :
         {Case{U::MJPerM2, U::KWhPerM2, 150, 0.277778L}, Case{U::KWhPerM2, U::MJPerM2, 150, 3.6L},
          Case{U::MJPerM2, U::KWh, 150, 41.6667L}, Case{U::KWh, U::MJPerM2, 150, 0.024L},
          Case{U::MJ, U::MJPerM2, 150, 1.0L / 150}, Case{U::KWhPerM2, U::KWh, 150, 150},
          Case{U::MJ, U::KWh, 150, 0.277778L}, Case{U::KWh, U::KWh, 150, 1},
          Case{U::MJ, U::KWhPerM2, 0, 0}, Case{U::KWh, U::MJPerM2, 0, 0}}) {
        SCOPED_TRACE(std::string(ResultUnitLabel(c.From)) + " → " +
                     std::string(ResultUnitLabel(c.To)));
        // The tolerance is tight enough to tell the rounded constant 0.277778 from 1 / 3.6, which
        // differs from it by about 2e-7.
        EXPECT_NEAR(static_cast<double>(ResultUnitFactor(c.From, c.To, c.Area)),
                    static_cast<double>(c.Factor), 1e-9);
    }
    // There and back: 0.277778 × 3.6 = 1.0000008, not 1.
    EXPECT_NEAR(static_cast<double>(ResultUnitFactor(U::MJPerM2, U::KWhPerM2, 1) *
                                    ResultUnitFactor(U::KWhPerM2, U::MJPerM2, 1)),
                1.0000008, 1e-12);
}

// ---- the analysis on a project -----------------------------------------------------------------

class UncertaintyAnalysis : public ::testing::Test {
protected:
    // Describes an analysis that reads its project from a file: ProjectText is left unset, and a
    // test that wants the project in memory fills it in afterwards. User files are switched off in
    // the settings handed to the analysis.
    TUncertaintySource Source(const std::string &file = Example("house.bld")) {
        TUncertaintySource s{shipped.Dm->Settings(), file, std::nullopt, {}};
        s.Settings.WriteUserFiles = false;
        return s;
    }
    // The fixture is built anew for each test, so a project opened or edited in one test is not
    // seen by the next.
    TShippedDataModule shipped{"uncertainty", true};
};

// Compares run by run and zone by zone, in order and without tolerance, so the same values in
// another order count as different. The sizes are compared before indexing, which keeps the reads
// of b in range. Cancelled is left out, so a cancelled analysis can be matched with a shorter
// complete one.
bool SameRuns(const TUncertaintyResult &a, const TUncertaintyResult &b) {
    if (a.Runs.size() != b.Runs.size())
        return false;
    for (std::size_t r = 0; r < a.Runs.size(); ++r) {
        if (a.Runs[r].Mean != b.Runs[r].Mean || a.Runs[r].Zones.size() != b.Runs[r].Zones.size())
            return false;
        for (std::size_t z = 0; z < a.Runs[r].Zones.size(); ++z)
            if (a.Runs[r].Zones[z].HeatingDemand != b.Runs[r].Zones[z].HeatingDemand)
                return false;
    }
    return true;
}

TEST_F(UncertaintyAnalysis, RunsRepeatFromTheSeedWhateverTheThreads) {
    TUncertaintyOptions o;
    o.Runs = 24;
    o.Seed = 7;
    o.Threads = 1;
    const TUncertaintyResult one = RunUncertaintyAnalysis(Source(), o);
    ASSERT_EQ(one.Runs.size(), 24u);
    EXPECT_FALSE(one.Cancelled);
    // Four threads may finish the 24 runs in any order. Equality by position therefore needs each
    // run's draws to depend on the seed and the run's number, and its result to be stored under
    // that number.
    o.Threads = 4;
    EXPECT_TRUE(SameRuns(one, RunUncertaintyAnalysis(Source(), o)));
    // The runs differ from each other, and another seed gives other runs.
    std::vector<long double> means;
    for (const auto &r : one.Runs)
        means.push_back(r.Mean);
    // Guards the comparison above: if the draws had no effect, all the runs would be equal and
    // would repeat trivially.
    EXPECT_GT(SpreadOf(means).StdDev, 0);
    o.Seed = 8;
    EXPECT_FALSE(SameRuns(one, RunUncertaintyAnalysis(Source(), o)));
}

TEST_F(UncertaintyAnalysis, WorkersReadTheProjectAsItStandsInMemory) {
    TUncertaintyOptions o;
    o.Runs = 6;
    o.Seed = 11;
    o.Threads = 2;
    const TUncertaintyResult fromFile = RunUncertaintyAnalysis(Source(), o);
    ASSERT_TRUE(shipped.Dm->OpenProject(Example("house.bld"), 0));
    TUncertaintySource memory = Source();
    // The file name stays in the source, but the text now takes its place. An unedited project
    // must give the same runs by either way.
    memory.ProjectText = shipped.Dm->ProjectSnapshot();
    EXPECT_TRUE(SameRuns(fromFile, RunUncertaintyAnalysis(memory, o)));
    // An unsaved edit counts, and the project keeps its mark.
    TElement &building = *shipped.Dm->Building();
    ASSERT_TRUE(building.ReadProperty("Rotation", "90"));
    building.MarkModified();
    // The snapshot is text taken at one moment, so it has to be taken again for the edit to reach
    // the analysis. The file on disk still has the old rotation, and runs that differ from
    // fromFile show that the text was read.
    memory.ProjectText = shipped.Dm->ProjectSnapshot();
    EXPECT_TRUE(building.Modified());
    EXPECT_FALSE(SameRuns(fromFile, RunUncertaintyAnalysis(memory, o)));
}

TEST_F(UncertaintyAnalysis, DefaultAnalysisHas501RunsAndFifteenClassesEndingAtOne) {
    TUncertaintyOptions o;
    // Runs is left at its default, which is the 501 the checks below expect.
    o.Seed = 3;
    o.Threads = 0;
    int progressCalls = 0, lastDone = 0;
    // The counters are plain ints without a lock, so the test counts on Progress being called by
    // one thread at a time, with the highest count last.
    o.Progress = [&](int done, int total) {
        ++progressCalls;
        lastDone = done;
        EXPECT_EQ(total, 501);
    };
    const TUncertaintyResult r = RunUncertaintyAnalysis(Source(), o);
    ASSERT_EQ(r.Runs.size(), 501u);
    EXPECT_EQ(progressCalls, 501);
    EXPECT_EQ(lastDone, 501);
    std::vector<long double> means;
    for (const auto &run : r.Runs) {
        means.push_back(run.Mean);
        // One decimal.
        EXPECT_NEAR(static_cast<double>(run.Mean * 10), std::round(double(run.Mean * 10)), 1e-9);
    }
    // Bounds start one class width below the smallest mean and end one above the class that holds
    // the largest, so the first and last classes stay empty. The last cumulative share adds up
    // fractions of 501, hence the small tolerance.
    const TUncertaintyHistogram h = UncertaintyClasses(means);
    EXPECT_NEAR(static_cast<double>(h.back().Cumulative), 1.0, 1e-12);
    EXPECT_EQ(h.front().Share, 0);
    EXPECT_EQ(h.back().Share, 0);
}

TEST_F(UncertaintyAnalysis, CancelAfterTenRunsKeepsThoseTen) {
    std::atomic<bool> cancel{false};
    TUncertaintyOptions o;
    o.Seed = 1;
    o.Cancel = &cancel;
    // The flag is raised from inside the report of the tenth run. Exactly ten results must remain,
    // so a run that another worker still has under way at that moment may not be added.
    o.Progress = [&](int done, int) {
        if (done == 10)
            cancel = true;
    };
    const TUncertaintyResult r = RunUncertaintyAnalysis(Source(), o);
    EXPECT_TRUE(r.Cancelled);
    ASSERT_EQ(r.Runs.size(), 10u);
    // The ten are the first ten of an analysis left alone.
    TUncertaintyOptions whole;
    // This analysis is asked for 10 runs and the cancelled one for the default number; equal
    // results show that a run's draws do not depend on how many runs were ordered.
    whole.Runs = 10;
    whole.Seed = 1;
    EXPECT_TRUE(SameRuns(r, RunUncertaintyAnalysis(Source(), whole)));
}

TEST_F(UncertaintyAnalysis, ARunDrawsFromItsSeedAndLeavesTheProjectAsItWas) {
    TdmCalvane &dm = *shipped.Dm;
    ASSERT_TRUE(dm.OpenProject(Example("house.bld"), 0));
    const TProjectView project = OpenProjectView(dm);
    const TCalcRequest request = UncertaintyRequest(NormOf(dm.NormIndex()));
    // The area and the demand at the entered values are taken before anything is drawn, as the
    // reference for the check at the end of the test.
    const long double entered = CalculateHeatedZones(project, OpenProjectRequest(dm)).AreaSum;
    const long double qh =
        CalculateHeatedZones(project, OpenProjectRequest(dm)).Total().HeatingDemand;
    // One draw source serves all the runs below. Each call has to start it afresh from the seed
    // and the run number; if it went on from where the last run stopped, repeating run 0 would
    // give another mean.
    TDrawSource draws;
    const TUncertaintyRun first = UncertaintyRun(project, request, draws, 5, 0);
    EXPECT_GT(draws.Count(), 0u);
    // The same run again draws the same values; another run other ones.
    EXPECT_EQ(UncertaintyRun(project, request, draws, 5, 0).Mean, first.Mean);
    EXPECT_NE(UncertaintyRun(project, request, draws, 5, 1).Mean, first.Mean);
    // Nothing drawn stays in the project.
    const TBuildingCalculation after = CalculateHeatedZones(project, OpenProjectRequest(dm));
    // Compared exactly: the same inputs through the same calculation give the same bits, so even a
    // tiny drawn change left behind would show.
    EXPECT_EQ(after.AreaSum, entered);
    EXPECT_EQ(after.Total().HeatingDemand, qh);
    EXPECT_FALSE(dm.ProjectModified());
    EXPECT_FALSE(dm.OverridesActive());
}

// The draws given in a request are those the data module's overrides gave a run: the same
// inputs drawn in the same order from the same generator, so that an analysis prints what it
// printed when each run went through the services.
TEST_F(UncertaintyAnalysis, DrawsGivenInTheRequestAreThoseTheServicesGave) {
    TdmCalvane &dm = *shipped.Dm;
    for (const char *name : {"house.bld", "two_zones.bld", "solar_house.bld"})
        for (const int norm : {NormSiaComparison, NormMinergie, NormCen, NormItalian}) {
            SCOPED_TRACE(std::string(name) + " under " + std::to_string(norm));
            // Opened again for each norm and closed at the end of the round. The view is taken
            // after opening because it stands for the project that is open, while the norm comes
            // in through the request and leaves the project's own alone.
            ASSERT_TRUE(dm.OpenProject(Example(name), 0));
            const TProjectView project = OpenProjectView(dm);
            const TCalcRequest request = UncertaintyRequest(NormOf(norm));
            TDrawSource draws;
            for (int run = 0; run < 4; ++run) {
                const TUncertaintyRun given = UncertaintyRun(project, request, draws, 9, run);
                // The same run through the services: a pass given no draws.
                dm.BeginUncertaintyAnalysis(RunSeed(9, run));
                dm.StartOverrides(true);
                std::vector<long double> demands;
                {
                    // The inner block ends the pass while the overrides are still on.
                    TCalcPass pass(project, request);
                    // Every zone gets its mode before the first one is calculated, so no
                    // calculation meets a zone whose mode is still to be set.
                    for (const TElement *zone : project.Building.HeatedZones())
                        TCalcPass::SetZoneMode(*zone, request.Mode);
                    int index = 0;
                    // The values come from a single stream, so the order of the zones is part of
                    // the result: taken in another order, each zone would get draws meant for
                    // another.
                    for (const TElement *zone : project.Building.HeatedZones()) {
                        const auto &heated = dynamic_cast<const TElemZoneHeated &>(*zone);
                        TElementList elements;
                        heated.CollectDescendants(elements);
                        demands.push_back(
                            PostCalculateZoneTotals(pass, heated, index++, elements).HeatingDemand);
                    }
                }
                // Switched off before the next round, whose UncertaintyRun must get its draws from
                // the request alone.
                dm.StartOverrides(false);
                ASSERT_EQ(given.Zones.size(), demands.size());
                for (std::size_t z = 0; z < demands.size(); ++z)
                    EXPECT_EQ(given.Zones[z].HeatingDemand, demands[z]) << run << " " << z;
            }
            dm.CloseProject(false);
        }
}

TEST_F(UncertaintyAnalysis, WorkersShareTheProjectAndEachDrawsForItself) {
    TdmCalvane &dm = *shipped.Dm;
    ASSERT_TRUE(dm.OpenProject(Example("two_zones.bld"), 0));
    const TProjectView project = OpenProjectView(dm);
    const TCalcRequest request = UncertaintyRequest(NormOf(dm.NormIndex()));
    TUncertaintyOptions o;
    o.Runs = 40;
    o.Seed = 4;
    o.Threads = 1;
    const TUncertaintyResult one = RunUncertaintyAnalysis(project, request, o);
    // 40 runs do not divide evenly among 6 threads, so the workers cannot all do the same number,
    // and the order of the results must still hold.
    o.Threads = 6;
    EXPECT_TRUE(SameRuns(one, RunUncertaintyAnalysis(project, request, o)));
    // The analysis read from the file gives the same.
    EXPECT_TRUE(SameRuns(one, RunUncertaintyAnalysis(Source(Example("two_zones.bld")), o)));
    // The workers read the open project itself here, not copies loaded from a file, so a drawn
    // value written into it could leave it marked as modified.
    EXPECT_FALSE(dm.ProjectModified());
}

TEST_F(UncertaintyAnalysis, AFailingWorkerStopsTheAnalysisWithItsError) {
    TUncertaintyOptions o;
    o.Runs = 5;
    o.Threads = 3;
    // An exception that leaves a std::thread's function ends the program, so a worker's error has
    // to be brought back to the calling thread to be caught here.
    EXPECT_THROW(RunUncertaintyAnalysis(Source(shipped.Tmp.File("missing.bld")), o),
                 std::exception);
}

// ---- the command line --------------------------------------------------------------------------

class CliUncertainty : public ::testing::Test {
protected:
    // Empties both streams first, so the checks after a call see the output of that call alone. A
    // test that compares two outputs must copy the first before it runs the command again.
    int Run(const std::string &file, TUncertaintyCliOptions o) {
        out.str({});
        err.str({});
        return RunUncertaintyCommand(*shipped.Dm, file, o, out, err);
    }
    TShippedDataModule shipped{"cli-uncertainty", true};
    std::ostringstream out, err;
};

TEST_F(CliUncertainty, SameSeedSameBytesWhateverTheThreads) {
    TUncertaintyCliOptions o;
    o.Seed = 7;
    o.Runs = 40;
    o.Histogram = true;
    o.Threads = 1;
    ASSERT_EQ(Run(Example("two_zones.bld"), o), 0) << err.str();
    const std::string first = out.str();
    // One thread comes up a second time to show that the same data module repeats its output; 8
    // and 0 then vary the thread count.
    for (unsigned threads : {1U, 8U, 0U}) {
        o.Threads = threads;
        ASSERT_EQ(Run(Example("two_zones.bld"), o), 0);
        EXPECT_EQ(out.str(), first) << threads;
    }
    o.Seed = 9;
    ASSERT_EQ(Run(Example("two_zones.bld"), o), 0);
    EXPECT_NE(out.str(), first);
    const auto lines = Split(first, '\n');
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Seed\t7");
    EXPECT_EQ(lines[1], "Runs\t40");
    // The histogram's 15 classes close the output, the last cumulative 1.
    EXPECT_EQ(lines.back().rfind("15\t", 0), 0u);
    // Printed classes are numbered from 1, so the line starting with 15 is the histogram's element
    // 14, and its last column is the cumulative share with three decimals.
    EXPECT_EQ(Split(lines.back(), '\t').back(), "1.000");
}

TEST_F(CliUncertainty, QhAtTheEnteredValuesIsWhatCalcPrints) {
    for (const char *name : {"house.bld", "two_zones.bld", "solar_house.bld"}) {
        SCOPED_TRACE(name);
        std::ostringstream calcOut, calcErr;
        ASSERT_EQ(RunCalc(*shipped.Dm, Example(name), {}, calcOut, calcErr), 0) << calcErr.str();
        TUncertaintyCliOptions o;
        o.Seed = 2;
        o.Runs = 5;
        ASSERT_EQ(Run(Example(name), o), 0) << err.str();
        const auto calcLines = Split(calcOut.str(), '\n');
        const auto lines = Split(out.str(), '\n');
        // calc: header, zones, Total; here: seed, runs, header, zones, Total.
        std::size_t i = 1;
        // Two lines, seed and runs, come before the header here, so line i of calc pairs with line
        // i + 2: the first zone is calcLines[1] and lines[3]. The walk stops at an empty line, at
        // a Minergie line or at the end, as what follows has no counterpart.
        for (; i < calcLines.size() && !calcLines[i].empty(); ++i) {
            const auto calc = Split(calcLines[i], '\t');
            if (calc[0].rfind("Minergie", 0) == 0)
                break;
            ASSERT_LT(i + 2, lines.size());
            const auto mine = Split(lines[i + 2], '\t');
            ASSERT_EQ(mine.size(), 10u);
            // Compared as text, so the number of decimals has to agree as well as the values.
            EXPECT_EQ(mine[0], calc[0]);
            EXPECT_EQ(mine[1], calc[1]); // AE
            EXPECT_EQ(mine[2], calc[2]); // Qh
        }
    }
}

// Form E1 takes four heated zones: a project of more is analysed with the report options off.
TEST_F(CliUncertainty, TakesTheReportOptionsAsCalcDoes) {
    const std::string one =
        ReadBytes(fs::path(TestDataFolder()) / "cases" / "ground_floor_cen" / "project.bld");
    const std::size_t begin = one.find("  BEGIN ZHABIT");
    // The last END closes the whole project. Cutting just before it leaves the zone block with its
    // own END, ready to be repeated, and the closing END is put back after the fifth copy.
    const std::size_t end = one.rfind("END");
    ASSERT_NE(begin, std::string::npos);
    const std::string zone = one.substr(begin, end - begin);
    std::string five = one.substr(0, begin);
    for (int z = 1; z <= 5; ++z) {
        std::string copy = zone;
        // "= Bureau" is 8 characters long, so exactly the name is replaced and each copy gets its
        // own: "= Bureau 1" to "= Bureau 5".
        copy.replace(copy.find("= Bureau"), 8, "= Bureau " + std::to_string(z));
        five += copy;
    }
    five += "END\n";
    const std::string file = shipped.Tmp.File("five_zones.bld");
    // Binary mode keeps the line ends as they were read. The unnamed stream is destroyed at the
    // end of the statement, which closes the file before the command opens it.
    std::ofstream(file, std::ios::binary) << five;
    TUncertaintyCliOptions o;
    o.Seed = 3;
    o.Runs = 4;
    o.Norm = NormSiaComparison;
    EXPECT_EQ(Run(file, o), 1);
    EXPECT_TRUE(out.str().empty());
    std::string error;
    // The blank text parses to a set with no option on. That is not the same as leaving Report
    // alone, which was refused just above for the same file.
    o.Report = *ParseReportOptions(" ", error);
    ASSERT_EQ(Run(file, o), 0) << err.str();
    // The fifth zone is looked for by name with its area in the next column, which shows that the
    // analysis went past the form's four.
    EXPECT_NE(out.str().find("Bureau 5\t100.000\t"), std::string::npos) << out.str();
}

TEST_F(CliUncertainty, RefusedForTheUkFamilyAndForAProjectThatIsNotReady) {
    TUncertaintyCliOptions o;
    o.Seed = 1;
    o.Runs = 3;
    EXPECT_EQ(Run(Example("uk_office.bld"), o), 1);
    EXPECT_TRUE(out.str().empty());
    EXPECT_NE(err.str().find("SBEM"), std::string::npos);
    EXPECT_EQ(Run(Example("sample.bld"), o), 1);
    EXPECT_TRUE(out.str().empty());
    EXPECT_NE(err.str().find("Not ready for calculus"), std::string::npos);
    EXPECT_EQ(Run(shipped.Tmp.File("missing.bld"), o), 1);
    // An unknown norm is an error in the options and returns 2, while a project that cannot be
    // analysed returns 1. The example itself is a ready one, so the code can only come from the
    // norm.
    o.Norm = 99;
    EXPECT_EQ(Run(Example("house.bld"), o), 2);
}

} // namespace
} // namespace calv::test
