// The optional sections of the SIA report: the two Minergie passes and their comparison, the
// active-solar tables and the intermittent-heating rows.
#include "batch_support.h"

#include "building/heated_zone.h"
#include "commands/calc_command.h"
#include "core/element.h"
#include "core/kinds.h"
#include "reports/sia_report.h"
#include "systems/solar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace calv::test {
namespace {

// Fixture for the tests that need an opened project. Opening, running the batch and reading its
// tables come from BatchDriver; added here is access to the heated zones, so that a test can
// change a zone between Open and the calculation.
class ReportSections : public BatchDriver {
protected:
    // Counts only the heated zones among the building's direct children, in their order, so n is
    // not an index into Children(). The list is built again at each call because Open may have put
    // another building in place: fetch the zone after Open and do not keep the reference past the
    // next one. Too high an n throws from at().
    TElemZoneHeated &Zone(std::size_t n = 0) {
        std::vector<TElemZoneHeated *> zones;
        for (const auto &c : dm->Building()->Children())
            if (auto *z = KindCast<TElemZoneHeated>(c.get()))
                zones.push_back(z);
        return *zones.at(n);
    }
    double F(TReportTable t, std::size_t row, const char *field) {
        return Table(t).AsFloat(row, field);
    }
};

std::vector<std::string> Tabs(const std::string &line) {
    return SplitAt(line, '\t');
}

// ---- Minergie --------------------------------------------------------------------------------

TEST_F(ReportSections, AirChangeIsTheGrossAreaWeightedMinergieRate) {
    Open(Fixture("one_zone.bld"), 2);
    // The tables are written by hand and nothing is calculated, so only the arithmetic of
    // WriteMinergieComparison is tested.
    TdmReport3SIA380 module(ReportProjectOf(*dm), ReportRequestOf(*dm));
    TReportTables &t = module.Tables();
    // Σ(SRE0 × DebVent) ÷ ΣSRE0 = (200 × 0.7 + 100 × 0.4) ÷ 300 = 180 ÷ 300 = 0.6.
    t.Append(TReportTable::ZoneArea, {{"SRE0", 200.0}});
    t.Append(TReportTable::ZoneArea, {{"SRE0", 100.0}});
    // Areas and rates belong together by row number: 200 goes with 0.7, 100 with 0.4. Paired the
    // other way the result would be (200 × 0.4 + 100 × 0.7) ÷ 300 = 0.5, and the plain mean would
    // be 0.55, so 0.6 rules out both.
    t.Append(TReportTable::ThermalBalanceMinergie, {{"DebVent", 0.7}});
    t.Append(TReportTable::ThermalBalanceMinergie, {{"DebVent", 0.4}});
    t.Append(TReportTable::InformationSheet, {});
    // The first argument ends in field "27", the second in "MinQh"; two different numbers show if
    // they are exchanged.
    module.WriteMinergieComparison(151, 97);
    const TMemTable &sheet = t[TReportTable::InformationSheet];
    EXPECT_NEAR(sheet.AsFloat(0, "Airchange"), 0.6, 1e-12);
    EXPECT_EQ(sheet.AsFloat(0, "SRE0"), 300);
    EXPECT_EQ(sheet.AsFloat(0, "27"), 151);
    EXPECT_EQ(sheet.AsFloat(0, "MinQh"), 97);
    EXPECT_EQ(sheet.AsString(0, "QhTitle"), "Qh");

    // No gross floor area at all: 0, not a division by zero.
    TdmReport3SIA380 empty(ReportProjectOf(*dm), ReportRequestOf(*dm));
    // The area is 0 but the rate is not, so a 0 in "Airchange" comes from the handling of the
    // area. An unguarded 0 ÷ 0 would give NaN, which equals nothing and would fail the check
    // below.
    empty.Tables().Append(TReportTable::ZoneArea, {{"SRE0", 0.0}});
    empty.Tables().Append(TReportTable::ThermalBalanceMinergie, {{"DebVent", 0.7}});
    empty.Tables().Append(TReportTable::InformationSheet, {});
    empty.WriteMinergieComparison(1, 2);
    EXPECT_EQ(empty.Tables()[TReportTable::InformationSheet].AsFloat(0, "Airchange"), 0);
}

// Runs the two passes by hand in the order the row depends on: clear, fill under ModeMinergie,
// fill under ModeProof, then compare. The row is checked after the first filling and again at the
// end, to show which values each stage supplies.
TEST_F(ReportSections, MinergiePRowsAreStartedThenCompleted) {
    // Airmp by category under Minergie P: 3 administration 0.33, 4 schools 0.
    for (const auto &[category, airmp] : {std::pair{3, 0.33}, std::pair{4, 0.0}}) {
        SCOPED_TRACE(category);
        Open(Fixture("one_zone.bld"), 3);
        // Open loads the project anew for each category, so the category has to be set after it
        // and before the first filling.
        Zone().Set(TElemZoneHeated::Cat_Building, category);
        TdmReport3SIA380 module(ReportProjectOf(*dm), ReportRequestOf(*dm));
        // The MinergieP row has to outlive the second filling, which completes it rather than
        // starting another; emptying the table is therefore a step of its own before the first
        // pass.
        module.ClearMinergieTables();
        const long double minergie = module.FillReportTables(ModeMinergie).HeatingDemand;
        // A reference into the module's tables: the checks after the second pass read the
        // completed row through it.
        const TMemTable &p = module.Tables()[TReportTable::MinergieP];
        ASSERT_EQ(p.RowCount(), 1u);
        // Copied now because ThermalBalance holds the figures of the latest filling; after the
        // proof pass the same cell is the proof's demand, which is compared with "Qmp" below.
        const double minergieQh = module.Tables()[TReportTable::ThermalBalance].AsFloat(0, "Qh");
        // The Minergie pass's row: the zone's areas, demand and rate, the rest 0.
        EXPECT_EQ(p.AsInteger(0, "idHeatedZone"), 0);
        EXPECT_EQ(p.AsFloat(0, "AreaB"), 100);
        EXPECT_EQ(p.AsFloat(0, "Qeff"), minergieQh);
        EXPECT_EQ(p.AsFloat(0, "Qmp"), 0);
        EXPECT_EQ(p.AsFloat(0, "Power"), 0);
        EXPECT_EQ(p.AsFloat(0, "Airmp"), 0);
        EXPECT_EQ(p.AsString(0, "ZoneName"), "Logement");
        module.FillReportTables(ModeProof);
        // The first argument only feeds field "27", which this test does not read, hence the 0.
        // The second is the demand kept from the Minergie pass.
        module.WriteMinergieComparison(0, minergie);
        ASSERT_EQ(p.RowCount(), 1u);
        // The proof pass completes it.
        EXPECT_EQ(p.AsFloat(0, "Qeff"), minergieQh);
        EXPECT_EQ(p.AsFloat(0, "Qmp"),
                  module.Tables()[TReportTable::ThermalBalance].AsFloat(0, "Qh"));
        EXPECT_EQ(p.AsFloat(0, "Airmp"), airmp);
        const double power = p.AsFloat(0, "Power");
        EXPECT_GT(power, 0);
        EXPECT_NEAR(power * 100, std::round(power * 100), 1e-6); // two decimals
    }
}

TEST_F(ReportSections, MinergiePassRowsCarryEightTenthsOfTheLimit) {
    Open(Example("two_zones.bld"), 2);
    ASSERT_EQ(Run(), "");
    const TMemTable &zones = Table(TReportTable::ZoneArea);
    const TMemTable &minergie = Table(TReportTable::ThermalBalanceMinergie);
    ASSERT_EQ(minergie.RowCount(), 2u);
    ASSERT_EQ(Table(TReportTable::MinergieP).RowCount(), 2u);
    for (std::size_t r = 0; r < 2; ++r) {
        const double limit = zones.AsFloat(r, "CH");
        // With a limit of 0 the next check would hold for any factor, as 0.8 × 0 = 0.
        ASSERT_GT(limit, 0);
        // The reduced limit is rounded to one decimal: 123.4 would give 98.72, shown as 98.7.
        EXPECT_NEAR(minergie.AsFloat(r, "CH"), std::round(0.8 * limit * 10) / 10, 1e-9);
    }
    // Both zones: gross floor areas 90 and 90, rates of the Minergie pass.
    const double expected = (zones.AsFloat(0, "SRE0") * minergie.AsFloat(0, "DebVent") +
                             zones.AsFloat(1, "SRE0") * minergie.AsFloat(1, "DebVent")) /
                            (zones.AsFloat(0, "SRE0") + zones.AsFloat(1, "SRE0"));
    // Here the rows come from a full run instead of being written by hand. With equal areas the
    // weighted mean is also the plain mean; unequal weights are tested above with 200 and 100.
    EXPECT_NEAR(Table(TReportTable::InformationSheet).AsFloat(0, "Airchange"), expected, 1e-12);
    EXPECT_GT(expected, 0);
    // Neither pass is left in the project: its zones stand in the standard's own mode again.
    EXPECT_EQ(Zone(0).StandardValuesMode(), ModeMinergie);
    EXPECT_EQ(Zone(1).StandardValuesMode(), ModeMinergie);
}

TEST_F(ReportSections, MinergieDemandAgreesWithTheCommandLine) {
    TCalcOptions o;
    o.Norm = 2;
    std::ostringstream out, err;
    ASSERT_EQ(RunCalc(*dm, Fixture("one_zone.bld"), o, out, err), 0) << err.str();
    // No demand is negative, so -1 marks the line as not found and the assertion after the loop
    // stops the test.
    double commandLine = -1;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("Minergie Qh [MJ/m2]\t", 0) == 0)
            commandLine = std::stod(Tabs(line).at(1));
    ASSERT_GT(commandLine, 0);
    dm->SetReportSteps(&steps);
    Open(Fixture("one_zone.bld"), 2);
    ASSERT_EQ(Run(), "");
    // One zone: its demand to one decimal, then to a whole number, as "27" is formed.
    const double minQh = Table(TReportTable::InformationSheet).AsFloat(0, "MinQh");
    // The two roundings are not the same as one: 97.46 becomes 97.5 and then 98, while rounding it
    // directly gives 97. A change to a single rounding would therefore differ for some projects.
    EXPECT_EQ(minQh, std::round(std::round(commandLine * 10) / 10));
    EXPECT_EQ(minQh, std::round(Table(TReportTable::ThermalBalanceMinergie).AsFloat(0, "Qh")));
    EXPECT_EQ(Table(TReportTable::InformationSheet).AsFloat(0, "27"),
              std::round(Table(TReportTable::ThermalBalance).AsFloat(0, "Qh")));
}

// Leaves out norms 2 and 3, under which the tests above expect Minergie figures. The information
// sheet has its row under the other norms too, with the two Minergie fields at 0.
TEST_F(ReportSections, OtherNormsLeaveTheMinergieTablesEmpty) {
    for (int norm : {0, 1, 4, 5}) {
        SCOPED_TRACE(norm);
        Open(Example("house.bld"), norm);
        ASSERT_EQ(Run(), "");
        for (TReportTable t : {TReportTable::ThermalBalanceMinergie, TReportTable::MinergieP,
                               TReportTable::MinergiePInformation})
            EXPECT_EQ(Table(t).RowCount(), 0u) << ReportTableName(t);
        EXPECT_EQ(Table(TReportTable::InformationSheet).AsFloat(0, "MinQh"), 0);
        EXPECT_EQ(Table(TReportTable::InformationSheet).AsFloat(0, "Airchange"), 0);
    }
}

// ---- active solar heating ----------------------------------------------------------------------

TEST(ActiveSolarRow, UtilisationFactorOfTheGainsShown) {
    // The first index is the kind of sum, the second the month from 0. ActiveSolarRow takes the
    // month from 1, so its argument 3 reads index 2. All values not set below stay 0.
    TMonthlySums sums{};
    // March (index 2): losses 100 + 50 + 30 + 20 + 0 = 200 MJ, demand 80, internal gains 60,
    // solar gains 90, utilised gains (rows 5 and 6) 70 + 50 = 120.
    // u = (200 − 80) ÷ (60 + 90) = 0.8; usable gains 150 × 0.8 = 120.
    const double losses[] = {100, 50, 30, 20, 0};
    // Rows 0 to 4 are the losses that C1 adds up.
    for (std::size_t k = 0; k < 5; ++k)
        sums[k][2] = losses[k];
    sums[SumUtilisedInternalGains][2] = 70;
    sums[SumUtilisedOtherGains][2] = 50;
    // The figures fit together: losses 200 less utilised gains 120 leave the demand of 80.
    sums[SumHeatingDemand][2] = 80;
    sums[SumInternalGains][2] = 60;
    sums[SumOtherGains][2] = 90;
    // The storage's month: gains 300, solar used 45, end temperature 47.26, storage change +12
    // kept negated in row 13.
    sums[10][2] = 300;
    // Solar used has no column of its own; it shows in the auxiliary heat C10 = 80 − 45 = 35.
    sums[11][2] = 45;
    sums[12][2] = 47.26L;
    // C9 takes this over with its sign, so it reads -12 for a storage change of +12.
    sums[13][2] = -12;
    TReportTables t;
    t.Append(TReportTable::ActifSolar_1, ActiveSolarRow(sums, 3));
    // Taken once; the rows appended further down are read through the same reference as rows 1 and
    // 2.
    const TMemTable &r = t[TReportTable::ActifSolar_1];
    const std::pair<const char *, double> expected[] = {
        {"C1", 200}, {"C2", 60},  {"C3", 90},  {"C4", 150}, {"C5", 0.8},  {"C6", 120},
        {"C7", 80},  {"C8", 300}, {"C9", -12}, {"C10", 35}, {"C11", 47.3}};
    EXPECT_EQ(r.AsInteger(0, "C0"), 3);
    for (const auto &[field, value] : expected)
        EXPECT_NEAR(r.AsFloat(0, field), value, 1e-12) << field;

    // A month without gains: u 0 and usable gains 0, whatever the losses.
    t.Append(TReportTable::ActifSolar_1, ActiveSolarRow(sums, 1));
    // January now has losses and an equal demand but still no gains, so the factor would be (500 −
    // 500) ÷ 0. The row before it had zeros throughout.
    sums[0][0] = 500;
    sums[SumHeatingDemand][0] = 500;
    t.Append(TReportTable::ActifSolar_1, ActiveSolarRow(sums, 1));
    for (std::size_t row : {std::size_t{1}, std::size_t{2}}) {
        EXPECT_EQ(r.AsFloat(row, "C5"), 0);
        EXPECT_EQ(r.AsFloat(row, "C6"), 0);
    }
}

TEST_F(ReportSections, SolarHouseTablesAgreeWithTheSystemsFigures) {
    // The storage's months of calc --systems --months, by mode.
    TCalcOptions o;
    o.Norm = 0;
    o.Systems = o.Months = true;
    std::ostringstream out, err;
    ASSERT_EQ(RunCalc(*dm, Example("solar_house.bld"), o, out, err), 0) << err.str();
    std::map<int, std::vector<std::vector<std::string>>> months; // mode → rows
    bool inBlock = false;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        // The block starts after its heading, which is skipped because its "Mode" column is not a
        // number. The first empty line after that ends it; empty lines before the heading do not
        // count.
        if (line.rfind("Solar storage\tMode\tMonth\t", 0) == 0) {
            inBlock = true;
            continue;
        }
        if (inBlock && line.empty())
            break;
        if (inBlock)
            months[std::stoi(Tabs(line).at(1))].push_back(Tabs(line));
    }
    // Indexing the map creates an empty entry for a mode that was not printed, so a missing mode
    // fails here instead of throwing. Exactly 12 rows also means a single storage.
    ASSERT_EQ(months[SolarModeProbable].size(), 12u);
    ASSERT_EQ(months[SolarModeOptimal].size(), 12u);

    dm->SetReportSteps(&steps);
    Open(Example("solar_house.bld"), 0);
    // The collector areas are summed without their multipliers: 12 + 6 m².
    for (const auto &c : dm->Building()->Children())
        if (auto *collector = KindCast<TElemSolarCaptor>(c.get()))
            collector->Set(TElemSolarCaptor::Multiplier, 3);
    ASSERT_EQ(Run(), "");
    const TMemTable &info = Table(TReportTable::SolarInfo);
    ASSERT_EQ(info.RowCount(), 1u);
    EXPECT_EQ(info.AsFloat(0, "T_min"), 25);
    EXPECT_EQ(info.AsFloat(0, "T_max"), 85);
    EXPECT_EQ(info.AsFloat(0, "Volume"), 1.5);
    // With the multiplier of 3 set above, counting it would give (12 + 6) × 3 = 54.
    EXPECT_EQ(info.AsFloat(0, "Surface"), 18);

    // Added up over the probable pass only, for the "TotSolar" check at the end.
    double collectorGains = 0;
    // The numbering runs crosswise: ActifSolar_2 holds the probable mode and ActifSolar_1 the
    // optimal one.
    for (const auto &[table, mode] : {std::pair{TReportTable::ActifSolar_2, SolarModeProbable},
                                      std::pair{TReportTable::ActifSolar_1, SolarModeOptimal}}) {
        SCOPED_TRACE(ReportTableName(table));
        const TMemTable &t = Table(table);
        ASSERT_EQ(t.RowCount(), 12u);
        for (std::size_t m = 0; m < 12; ++m) {
            SCOPED_TRACE(m + 1);
            // Demand, collector gains, solar used, auxiliary, losses, storage change, end
            // temperature, printed to three decimals.
            const std::vector<std::string> &c = months[mode][m];
            // Columns count from 0, and the first three are storage, mode and month, so the demand
            // is column 3 and the end temperature column 9. The tolerance 5e-4 is half a unit of
            // the third printed decimal.
            const auto cli = [&](std::size_t column) { return std::stod(c.at(column)); };
            EXPECT_EQ(t.AsInteger(m, "C0"), static_cast<std::int64_t>(m + 1));
            EXPECT_NEAR(t.AsFloat(m, "C7"), cli(3), 5e-4);
            EXPECT_NEAR(t.AsFloat(m, "C8"), cli(4), 5e-4);
            EXPECT_NEAR(t.AsFloat(m, "C10"), cli(6), 5e-4);
            EXPECT_NEAR(t.AsFloat(m, "C10"), t.AsFloat(m, "C7") - cli(5), 1e-3);
            EXPECT_NEAR(t.AsFloat(m, "C9"), -cli(8), 5e-4);
            const double c11 = t.AsFloat(m, "C11");
            // C11 is rounded to one decimal, which can move it by 0.05, on top of the printed
            // value's own 5e-4.
            EXPECT_NEAR(c11, cli(9), 0.05 + 5e-4);
            EXPECT_NEAR(c11 * 10, std::round(c11 * 10), 1e-9);
            // u = (losses − demand) ÷ (internal + solar gains); the usable gains are then
            // the losses the demand did not cover. July, for instance: C1 707.41, C7 0.01,
            // C2 + C3 891.78 + 1495.03 = 2386.81 → u = 707.40 ÷ 2386.81 = 0.296 → 0.30.
            const double gains = t.AsFloat(m, "C2") + t.AsFloat(m, "C3");
            ASSERT_GT(gains, 0);
            EXPECT_NEAR(t.AsFloat(m, "C4"), gains, 1e-9);
            const double u = (t.AsFloat(m, "C1") - t.AsFloat(m, "C7")) / gains;
            EXPECT_NEAR(t.AsFloat(m, "C5"), std::round(u * 100) / 100, 1e-12);
            // C6 has to come from the unrounded factor: in the July example 2386.81 × 0.30 would
            // give 716.04 instead of 707.40.
            EXPECT_NEAR(t.AsFloat(m, "C6"), t.AsFloat(m, "C1") - t.AsFloat(m, "C7"), 1e-6);
            if (mode == SolarModeProbable)
                collectorGains += t.AsFloat(m, "C8");
        }
    }
    // Row 6 is July, the month worked out above.
    EXPECT_EQ(Table(TReportTable::ActifSolar_2).AsFloat(6, "C5"), 0.3);
    // The information sheet's share per m² of the probable pass's collector gains.
    const TMemTable &balance = Table(TReportTable::ThermalBalance);
    double sre = 0;
    for (std::size_t r = 0; r < balance.RowCount(); ++r)
        sre += balance.AsFloat(r, "SRE");
    ASSERT_GT(sre, 0);
    // The year's gains are divided by the area of all zones together and rounded once, to one
    // decimal.
    EXPECT_NEAR(Table(TReportTable::InformationSheet).AsFloat(0, "TotSolar"),
                std::round(collectorGains / sre * 10) / 10, 1e-9);
}

// The same project fills these tables under norm 0 in the test above, so their emptiness here
// comes from the norm and not from a project without a solar system.
TEST_F(ReportSections, NoSolarTablesUnderTheProof) {
    Open(Example("solar_house.bld"), 1);
    ASSERT_EQ(Run(), "");
    for (TReportTable t :
         {TReportTable::SolarInfo, TReportTable::ActifSolar_1, TReportTable::ActifSolar_2})
        EXPECT_EQ(Table(t).RowCount(), 0u);
    EXPECT_EQ(Table(TReportTable::InformationSheet).AsFloat(0, "TotSolar"), 0);
}

// ---- intermittent heating ----------------------------------------------------------------------

TEST(IntermittentHics, ByInertiaClass) {
    // Classes 0 to 4 have a value; 5 and -1 lie just outside at either end and give 0 rather than
    // an error.
    const std::pair<int, double> cases[] = {{0, 16}, {1, 20}, {2, 24}, {3, 28},
                                            {4, 36}, {5, 0},  {-1, 0}};
    for (const auto &[inertia, hics] : cases)
        EXPECT_EQ(IntermittentHics(inertia), hics) << inertia;
}

TEST_F(ReportSections, IntermittentRows) {
    using Z = TElemZoneHeated;
    struct Case {
        int Kind;
        long double DayTo, WeTo;
    };
    // Kind 0 is given lengths too, to show that they are ignored. Kind 1 runs once without a daily
    // and once without a weekend period. Kind 2 is not among the cases, so its flag is only
    // checked for being false.
    for (const Case c :
         {Case{0, 8, 62}, Case{1, 0, 62}, Case{1, 10, 0}, Case{3, 8, 62}, Case{4, 8, 62}}) {
        SCOPED_TRACE("kind " + std::to_string(c.Kind) + " day " +
                     std::to_string(static_cast<double>(c.DayTo)));
        Open(Fixture("one_zone.bld"), 4);
        Z &zone = Zone();
        zone.Set(TElemZone::Int_Temp, 20.0L);
        zone.Set(Z::InterHeating, c.Kind);
        // Inertia class 3, which the row shows as 28 (see ByInertiaClass).
        zone.Set(Z::IntHics, 3);
        zone.Set(Z::IntOptHeat, 1);
        zone.Set(Z::IntToDay, c.DayTo);
        zone.Set(Z::IntTRedDay, 16.0L);
        zone.Set(Z::IntToWE, c.WeTo);
        zone.Set(Z::IntTRedWE, 14.0L);
        ASSERT_EQ(Run(), "");
        const TMemTable &t = Table(TReportTable::Intermittent);
        ASSERT_EQ(t.RowCount(), 1u);
        EXPECT_EQ(t.AsString(0, "ZoneName"), "Logement");
        // One flag at most is set; kind 4 matches none of the four, so all of them read false.
        EXPECT_EQ(t.AsBoolean(0, "IntNone"), c.Kind == 0);
        EXPECT_EQ(t.AsBoolean(0, "IntCutOff"), c.Kind == 1);
        EXPECT_EQ(t.AsBoolean(0, "IntRedPower"), c.Kind == 2);
        EXPECT_EQ(t.AsBoolean(0, "IntSetBack"), c.Kind == 3);
        // Without intermittent heating the row still exists, but the lengths, temperatures and
        // class entered above appear as 0 and the optimisation flag as false.
        if (c.Kind == 0) {
            for (const char *f :
                 {"Hics", "DayMin", "WeMin", "DayTo", "WeTo", "DayTemp", "WeTemp", "Power"})
                EXPECT_EQ(t.AsFloat(0, f), 0) << f;
            EXPECT_FALSE(t.AsBoolean(0, "OptRel"));
            continue;
        }
        EXPECT_EQ(t.AsFloat(0, "Hics"), 28);
        EXPECT_TRUE(t.AsBoolean(0, "OptRel"));
        EXPECT_FALSE(t.AsBoolean(0, "ElecHeat"));
        EXPECT_EQ(t.AsFloat(0, "DayMin"), 16);
        EXPECT_EQ(t.AsFloat(0, "WeMin"), 14);
        EXPECT_EQ(t.AsFloat(0, "DayTo"), static_cast<double>(c.DayTo));
        const double day = t.AsFloat(0, "DayTemp"), weekEnd = t.AsFloat(0, "WeTemp");
        const double power = t.AsFloat(0, "Power");
        // Temperatures carry two decimals and the power one, so 100 times and 10 times the value
        // must be whole up to floating-point error.
        EXPECT_NEAR(day * 100, std::round(day * 100), 1e-6);
        EXPECT_NEAR(power * 10, std::round(power * 10), 1e-6);
        // A period of 0 h shows the set-point; so does a period the model has no mode for
        // (kind 4), being the unreduced temperature, never 0. Heating cut off or set back:
        // the period's mean lies below the set-point, well above 0 °C.
        for (const auto &[temperature, length] : {std::pair{day, c.DayTo}, {weekEnd, c.WeTo}}) {
            if (length == 0 || c.Kind == 4) {
                EXPECT_EQ(temperature, 20);
            } else {
                // Strict bounds: exactly 20 would mean that the reduction had no effect, 0 that
                // the period was never filled in.
                EXPECT_GT(temperature, 0);
                EXPECT_LT(temperature, 20);
            }
        }
        if (c.Kind != 4) {
            EXPECT_GT(power, 0); // of the last period the model ran
        }
    }
}

// The project has two zones, so 2 rows mean one for each zone; norms 0 and 1 must give none.
TEST_F(ReportSections, IntermittentRowsOnlyUnderTheEuropeanAndItalianFamilies) {
    for (const auto &[norm, rows] :
         {std::pair{1, 0u}, std::pair{0, 0u}, std::pair{4, 2u}, std::pair{5, 2u}}) {
        SCOPED_TRACE(norm);
        Open(Example("two_zones.bld"), norm);
        ASSERT_EQ(Run(), "");
        EXPECT_EQ(Table(TReportTable::Intermittent).RowCount(), rows);
    }
}

} // namespace
} // namespace calv::test
