// The calculation as a function of its request: the standard asked for is the one calculated,
// the project is left as it was, nothing is read from the thread, and two projects calculated at
// once on two threads give what each gives alone.
#include "building/building.h"
#include "building/calc_reference.h"
#include "commands/calc_command.h"
#include "core/services.h"
#include "datamodule/datamodule.h"
#include "datamodule/report_figures.h"
#include "datamodule/zone_calculation.h"
#include "refdata/ref_data.h"
#include "support/shipped_datamodule.h"
#include "support/test_support.h"
#include "systems/solar.h"
#include "systems/uk_systems.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace calv::test {
namespace {

namespace fs = std::filesystem;

// Every figure of a calculation, bit for bit: a long double's value bits.
std::vector<std::string> Bits(const TBuildingCalculation &c) {
    std::vector<std::string> out;
    const auto add = [&out](long double v) {
        unsigned char bytes[10];
        std::memcpy(bytes, &v, sizeof bytes);
        out.emplace_back(reinterpret_cast<const char *>(bytes), sizeof bytes);
    };
    for (const TZoneCalculation &z : c.Zones) {
        out.push_back(z.Name);
        for (long double v : {z.ReferenceArea, z.HeatingDemand, z.Limit, z.HeatingPower})
            add(v);
        const TDataForPostCalculusMonths &m = z.Result.Months;
        for (std::size_t i = 1; i <= 12; ++i) {
            out.push_back(m.MonthNames[i]);
            for (long double v : {m.MonthTransmission[i], m.MonthVentilation[i], m.MonthInternal[i],
                                  m.MonthSolar[i], m.MonthHeating[i]})
                add(v);
        }
    }
    for (const auto &row : c.Sums)
        for (long double v : row)
            add(v);
    return out;
}

std::vector<fs::path> Examples() {
    std::vector<fs::path> out;
    for (const auto &e : fs::directory_iterator(ExamplesFolder()))
        if (e.path().extension() == ".bld")
            out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

// A calculation, or the message it refused with.
struct TOutcome {
    std::optional<TBuildingCalculation> Calc;
    std::string Refusal;
};

TOutcome Calculate(const TProjectView &project, const TCalcRequest &request) {
    TOutcome o;
    try {
        o.Calc = CalculateHeatedZones(project, request);
    } catch (const std::exception &e) {
        o.Refusal = e.what();
    }
    return o;
}

TEST(CalcRequest, EachStandardAskedForIsCalculatedAndTheProjectIsLeftAsItWas) {
    for (const fs::path &example : Examples())
        for (int norm = 0; norm <= NormItalian; ++norm) {
            SCOPED_TRACE(example.filename().string() + " under " + std::to_string(norm));
            // The request on the project as stored.
            TOutcome asked;
            int stored = 0;
            {
                TReferenceDataModule session("request", false);
                TdmCalvane &dm = *session.Dm;
                ASSERT_TRUE(dm.OpenProject(example.string(), 0));
                const TProjectView view = OpenProjectView(dm);
                stored = view.Building.Get(TElemBuilding::NormForCalculus);
                asked = Calculate(view, TCalcRequest::For(view.Building, NormOf(norm)));
                EXPECT_FALSE(dm.ProjectModified());
                EXPECT_EQ(view.Building.Get(TElemBuilding::NormForCalculus), stored);
                EXPECT_EQ(dm.NormIndex(), stored);
            }
            // The same project with that standard stored, as a user who chose it has it.
            TOutcome own;
            {
                TReferenceDataModule session("request", false);
                TdmCalvane &dm = *session.Dm;
                ASSERT_TRUE(dm.OpenProject(example.string(), 0));
                dm.SetNorm(norm);
                own = Calculate(OpenProjectView(dm), OpenProjectRequest(dm));
            }
            ASSERT_EQ(asked.Calc.has_value(), own.Calc.has_value()) << asked.Refusal << own.Refusal;
            EXPECT_EQ(asked.Refusal, own.Refusal);
            if (!asked.Calc)
                continue;
            EXPECT_EQ(Bits(*asked.Calc), Bits(*own.Calc));
            // What `calc --norm` prints for the whole building.
            TReferenceDataModule session("request", false);
            TCalcOptions options;
            options.Norm = norm;
            std::ostringstream out, err;
            if (RunCalc(*session.Dm, example.string(), options, out, err) == 0) {
                const TZoneCalculation total = asked.Calc->Total();
                if (IsMinergieNorm(norm)) {
                    // The label's own pass beside the table of the proof's.
                    EXPECT_NE(out.str().find("Minergie Qh [MJ/m2]\t" +
                                             FixedText(total.HeatingDemand) + "\n"),
                              std::string::npos)
                        << out.str();
                    TReferenceDataModule again("request", false);
                    ASSERT_TRUE(again.Dm->OpenProject(example.string(), 0));
                    const TProjectView view = OpenProjectView(*again.Dm);
                    TCalcRequest proof = TCalcRequest::For(view.Building, NormOf(norm));
                    proof.Mode = ModeProof;
                    const TZoneCalculation proofTotal = CalculateHeatedZones(view, proof).Total();
                    EXPECT_NE(out.str().find("Total\t" + FixedText(proofTotal.ReferenceArea) +
                                             "\t" + FixedText(proofTotal.HeatingDemand) + "\t"),
                              std::string::npos)
                        << out.str();
                } else {
                    EXPECT_NE(out.str().find("Total\t" + FixedText(total.ReferenceArea) + "\t" +
                                             FixedText(total.HeatingDemand) + "\t"),
                              std::string::npos)
                        << out.str();
                }
            }
            // The command ran under the standard without storing it.
            EXPECT_FALSE(session.Dm->ProjectModified());
            const auto *building = dynamic_cast<const TElemBuilding *>(session.Dm->Building());
            ASSERT_NE(building, nullptr);
            EXPECT_EQ(building->Get(TElemBuilding::NormForCalculus), stored);
        }
}

TEST(CalcRequest, NeedsNoServicesNorReferenceListsOnItsThread) {
    // Every example under every standard, on a thread with nothing installed, against the same
    // request on this thread, whose services and lists a stray read would find.
    for (const fs::path &example : Examples()) {
        TReferenceDataModule session("request", false);
        TdmCalvane &dm = *session.Dm;
        ASSERT_TRUE(dm.OpenProject(example.string(), 0));
        const TProjectView view = OpenProjectView(dm);
        for (int norm = 0; norm <= NormItalian; ++norm) {
            SCOPED_TRACE(example.filename().string() + " under " + std::to_string(norm));
            const TCalcRequest request = TCalcRequest::For(view.Building, NormOf(norm));
            const TOutcome expected = Calculate(view, request);
            bool bare = false;
            TOutcome got;
            std::thread([&] {
                bare = !HasServices() && RefData().Stations() == nullptr &&
                       RefData().Materials() == nullptr && RefData().Glazings() == nullptr;
                got = Calculate(view, request);
            }).join();
            ASSERT_TRUE(bare);
            ASSERT_EQ(got.Calc.has_value(), expected.Calc.has_value()) << got.Refusal;
            EXPECT_EQ(got.Refusal, expected.Refusal);
            if (got.Calc) {
                EXPECT_EQ(Bits(*got.Calc), Bits(*expected.Calc));
            }
        }
    }
}

TEST(CalcRequest, MonthNamesAreTheRequestsOrNone) {
    TReferenceDataModule session("request", false);
    TdmCalvane &dm = *session.Dm;
    ASSERT_TRUE(dm.OpenProject(ExamplesFolder() + "/house.bld", 0));
    const TProjectView view = OpenProjectView(dm);
    TMonthNameList names;
    for (std::size_t m = 0; m < names.size(); ++m)
        names[m] = "m" + std::to_string(m + 1);
    TCalcRequest named = TCalcRequest::For(view.Building, NormCen);
    named.MonthNames = &names;
    const TCalcRequest plain = TCalcRequest::For(view.Building, NormSiaProof);
    TOutcome gotNamed, gotPlain;
    // On a thread without the dictionary: the names come from the request alone.
    std::thread([&] {
        gotNamed = Calculate(view, named);
        gotPlain = Calculate(view, plain);
    }).join();
    ASSERT_TRUE(gotNamed.Calc) << gotNamed.Refusal;
    ASSERT_TRUE(gotPlain.Calc) << gotPlain.Refusal;
    const TDataForPostCalculusMonths &months = gotNamed.Calc->Zones.at(0).Result.Months;
    EXPECT_EQ(months.MonthNames[1], "m1");
    EXPECT_EQ(months.MonthNames[12], "m12");
    EXPECT_EQ(gotPlain.Calc->Zones.at(0).Result.Months.MonthNames[1], "");
    // A named calculation's figures are the plain one's under the same standard.
    TCalcRequest cen = named;
    cen.MonthNames = nullptr;
    const TBuildingCalculation unnamed = CalculateHeatedZones(view, cen);
    EXPECT_EQ(gotNamed.Calc->Total().HeatingDemand, unnamed.Total().HeatingDemand);
}

TEST(CalcRequest, TwoProjectsOnTwoThreadsGiveWhatEachGivesAlone) {
    TReferenceDataModule first("request", false);
    ASSERT_TRUE(first.Dm->OpenProject(ExamplesFolder() + "/house.bld", 0));
    TReferenceDataModule second("request", false);
    ASSERT_TRUE(second.Dm->OpenProject(ExamplesFolder() + "/two_zones.bld", 0));
    const TProjectView house = OpenProjectView(*first.Dm);
    const TProjectView zones = OpenProjectView(*second.Dm);
    const TCalcRequest proof = TCalcRequest::For(house.Building, NormSiaProof);
    const TCalcRequest cen = TCalcRequest::For(zones.Building, NormCen);
    const std::vector<std::string> alone[] = {Bits(CalculateHeatedZones(house, proof)),
                                              Bits(CalculateHeatedZones(zones, cen))};

    constexpr int rounds = 20;
    std::vector<std::string> got[2][rounds];
    {
        std::jthread a([&] {
            for (auto &g : got[0])
                g = Bits(CalculateHeatedZones(house, proof));
        });
        std::jthread b([&] {
            for (auto &g : got[1])
                g = Bits(CalculateHeatedZones(zones, cen));
        });
    }
    for (int p = 0; p < 2; ++p)
        for (const auto &g : got[p])
            EXPECT_EQ(g, alone[p]);
}

// The storage lines `calc --systems` prints: the tank, the mode, its UA, diameter and capacity,
// then the year's figures, each to three decimals.
std::vector<std::string> StorageLines(const TElemSolarStock &tank,
                                      const std::vector<TSolarYear> &years) {
    std::vector<std::string> lines;
    for (const TSolarYear &y : years) {
        std::string line = tank.Name() + "\t" + std::to_string(y.Mode);
        for (long double v : {tank.TransmissionCoefficient(), tank.OuterDiameter(), tank.Capacity(),
                              y.Qmax, y.StartEnergy, y.Demand, y.CollectorGains, y.SolarUsed,
                              y.Auxiliary, y.Losses, y.StorageChange, y.EndTemperature})
            line += "\t" + FixedText(RoundDecimals(3, v));
        lines.push_back(line);
    }
    return lines;
}

TEST(CalcRequest, SolarBalanceFollowsTheRequestedStandardWithNothingOnTheThread) {
    // Every example with a solar storage under every standard: the engine asked on a thread with
    // nothing installed (no data module, no services, no lists), against the storage lines of
    // `calc --norm N --systems`. The standards change the zone around the tank, and with it the
    // losses: solar_house.bld stores the comparison and under CEN loses more than under it.
    std::map<std::pair<std::string, int>, long double> losses;
    for (const fs::path &example : Examples())
        for (int norm = 0; norm <= NormItalian; ++norm) {
            const std::string name = example.filename().string();
            SCOPED_TRACE(name + " under " + std::to_string(norm));
            TReferenceDataModule session("request", false);
            ASSERT_TRUE(session.Dm->OpenProject(example.string(), 0));
            const TProjectView view = OpenProjectView(*session.Dm);
            const TElemSolarStock *tank = SolarStorageOf(view.Building);
            if (!tank || !SolarBalanceRuns(view.Building, norm))
                continue;
            TCalcRequest request;
            request.Norm = NormOf(norm);
            request.Mode = CalcModeOf(request.Norm);
            bool bare = false;
            std::vector<TSolarYear> years;
            std::thread([&] {
                bare = !HasServices() && RefData().Stations() == nullptr;
                const TReportFigures figures = FillReportFigures(view, request);
                for (int mode : {SolarModeProbable, SolarModeOptimal})
                    years.push_back(RunSolarBalance(view, request, *tank,
                                                    figures.Shown().Sums[SumHeatingDemand], mode));
            }).join();
            ASSERT_TRUE(bare);
            ASSERT_EQ(years.size(), 2u);
            losses[{name, norm}] = years.front().Losses;

            TReferenceDataModule command("request", false);
            TCalcOptions options;
            options.Norm = norm;
            options.Systems = true;
            std::ostringstream out, err;
            ASSERT_EQ(RunCalc(*command.Dm, example.string(), options, out, err), 0) << err.str();
            for (const std::string &line : StorageLines(*tank, years))
                EXPECT_NE(out.str().find("\n" + line + "\n"), std::string::npos) << line << "\n"
                                                                                 << out.str();
        }
    // The figures `calc --norm N --systems` gives for the probable mode of solar_house.bld.
    ASSERT_EQ(losses.count({"solar_house.bld", NormCen}), 1u);
    EXPECT_EQ(FixedText(RoundDecimals(3, losses[{"solar_house.bld", NormCen}])), "2923.119");
    EXPECT_EQ(FixedText(RoundDecimals(3, losses[{"solar_house.bld", NormSiaComparison}])),
              "2763.038");
}

// A part of what calc prints: a whole line, the first columns of one, or the last.
struct TPrinted {
    enum { Whole, First, Last } Part;
    std::string Text;

    bool In(const std::string &printed) const {
        const std::string wanted = Part == Whole   ? "\n" + Text + "\n"
                                   : Part == First ? "\n" + Text + "\t"
                                                   : Text + "\n";
        return printed.find(wanted) != std::string::npos;
    }
};

// What `calc --norm N --months --systems` prints of a calculation, worked out through the engine
// as a library on the calling thread: the zones' lines and their total, the Minergie pass's
// demand, the months, the zones' final energy, the collectors' and photovoltaic fields' lines
// (their shading follows the standard asked) and the storage's. No zone lines under the UK
// standard, which calc leaves to its engine.
std::vector<TPrinted> CalcLines(const TProjectView &view, const TCalcRequest &request) {
    std::vector<TPrinted> lines;
    const auto figure = [](long double v) { return "\t" + FixedText(v, 3); };
    const auto systemFigure = [](long double v) { return "\t" + FixedText(RoundDecimals(3, v)); };
    const TElemBuilding &building = view.Building;
    std::optional<TReportFigures> figures;
    if (!IsSbemNorm(request.Norm)) {
        figures = FillReportFigures(view, request);
        const TBuildingCalculation &shown = figures->Shown();
        std::vector<TZoneCalculation> rows = shown.Zones;
        rows.push_back(shown.Total());
        for (const TZoneCalculation &z : rows)
            lines.push_back({TPrinted::Whole,
                             z.Name + figure(z.ReferenceArea) + figure(z.HeatingDemand) +
                                 (z.HasLimit ? figure(z.Limit) : "\t-") + figure(z.HeatingPower)});
        if (const auto minergie = figures->MinergieDemand())
            lines.push_back({TPrinted::Whole, "Minergie Qh [MJ/m2]" + figure(*minergie)});
        for (const TZoneCalculation &z : shown.Zones) {
            const TDataForPostCalculusMonths &m = z.Result.Months;
            for (std::size_t i = 1; i <= 12; ++i)
                if (z.Result.InPeriod[i])
                    lines.push_back(
                        {TPrinted::Whole,
                         z.Name + "\t" + std::to_string(i) + figure(m.MonthTransmission[i]) +
                             figure(m.MonthVentilation[i]) + figure(m.MonthInternal[i]) +
                             figure(m.MonthSolar[i]) + figure(m.MonthGains[i]) +
                             figure(m.MonthUtilisation[i]) + figure(m.MonthHeating[i])});
            const TDataForPostCalculus &t = z.Result.Totals;
            lines.push_back({TPrinted::Whole,
                             z.Name + systemFigure(t.Efficiency) + systemFigure(t.QHeating) +
                                 systemFigure(t.QFinal) + systemFigure(t.QHotWater) +
                                 systemFigure(t.QHotWaterFinal) + systemFigure(t.QSystemLosses)});
        }
    }
    // The solar balance, when calc runs it: probable, then optimal.
    std::vector<TSolarYear> years;
    const TElemSolarStock *tank = SolarStorageOf(building);
    if (figures && tank && SolarBalanceRuns(building, request.Norm))
        for (int mode : {SolarModeProbable, SolarModeOptimal})
            years.push_back(RunSolarBalance(view, request, *tank,
                                            figures->Shown().Sums[SumHeatingDemand], mode));
    const TMeteo *station = FindCalcStation(view.Reference, building.Get(TElemBuilding::Station));
    const int family = NormFamilyOf(request.Norm);
    for (const auto &child : building.Children()) {
        if (const auto *c = KindCast<const TElemSolarCaptor>(child.get())) {
            std::array<long double, 2> gains{};
            for (std::size_t run = 0; run < years.size(); ++run)
                for (const TSolarMonth &m : years[run].Months)
                    for (const auto &[collector, share] : m.CollectorShares)
                        gains[run] += collector == c ? share : 0;
            long double shaded = 0, irradiation = 0;
            for (int m = 1; m <= 12; ++m) {
                shaded += c->ShadedFractionAt(station, family, m);
                irradiation += c->PlaneIrradiationAt(station, m);
                if (figures) // the month lines come with a calculation
                    lines.push_back({TPrinted::First,
                                     c->Name() + "\t" + std::to_string(m) +
                                         systemFigure(c->ShadedFractionAt(station, family, m))});
            }
            lines.push_back(
                {TPrinted::First, c->Name() + systemFigure(c->Get(TElemSolarCaptor::Area_B))});
            std::string last = systemFigure(shaded / 12) + systemFigure(irradiation);
            for (std::size_t run = 0; run < 2; ++run)
                last += years.empty() ? "\t-" : systemFigure(gains[run]);
            lines.push_back({TPrinted::Last, last});
        }
        if (const auto *p = KindCast<const TElemSysPhotoV>(child.get()))
            lines.push_back({TPrinted::Last, systemFigure(p->AnnualProductionAt(station))});
    }
    if (tank && !years.empty())
        for (const std::string &line : StorageLines(*tank, years))
            lines.push_back({TPrinted::Whole, line});
    return lines;
}

TEST(CalcRequest, EveryFigureOfCalcFollowsTheRequestedStandardWithNothingOnTheThread) {
    // Every example under every standard: the engine asked on a thread with nothing installed,
    // against what `calc --norm N --months --systems` prints. A figure read from the thread (the
    // stored standard, the services' period or station) instead of the request differs here
    // for the examples stored under another standard than the one asked.
    int compared = 0;
    for (const fs::path &example : Examples())
        for (int norm = 0; norm < NormCount; ++norm) {
            const std::string name = example.filename().string();
            SCOPED_TRACE(name + " under " + std::to_string(norm));
            TReferenceDataModule command("request", false);
            TCalcOptions options;
            options.Norm = norm;
            options.Months = true;
            options.Systems = true;
            std::ostringstream out, err;
            if (RunCalc(*command.Dm, example.string(), options, out, err) != 0)
                continue; // not ready under that standard: nothing printed to compare
            TReferenceDataModule session("request", false);
            ASSERT_TRUE(session.Dm->OpenProject(example.string(), 0));
            const TProjectView view = OpenProjectView(*session.Dm);
            const TCalcRequest request = TCalcRequest::For(view.Building, NormOf(norm));
            bool bare = false;
            std::vector<TPrinted> lines;
            std::thread([&] {
                bare = !HasServices() && RefData().Stations() == nullptr;
                lines = CalcLines(view, request);
            }).join();
            ASSERT_TRUE(bare);
            const std::string printed = "\n" + out.str();
            for (const TPrinted &line : lines)
                EXPECT_TRUE(line.In(printed)) << line.Text << "\n" << out.str();
            ++compared;
        }
    // Each example is printed under some standard at least.
    EXPECT_GE(compared, static_cast<int>(Examples().size()));
}

} // namespace
} // namespace calv::test
