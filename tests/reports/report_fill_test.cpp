// The report's first step as a function of the project and the request: its passes, what it
// leaves of the project, its figures against the calc table's, and the table fillers of later
// packages at their points of the filling, in the batch file and in the composition.
#include "building/building.h"
#include "building/heated_zone.h"
#include "core/element.h"
#include "core/kinds.h"
#include "core/toolbox/error.h"
#include "datamodule/datamodule.h"
#include "datamodule/report_figures.h"
#include "reports/batch_file.h"
#include "reports/report_compose.h"
#include "reports/report_fill.h"
#include "reports/report_parts.h"
#include "support/shipped_datamodule.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace calv::test {
namespace {

namespace fs = std::filesystem;

std::string Example(const std::string &name) {
    return (fs::path(ExamplesFolder()) / name).string();
}

std::vector<const TElemZoneHeated *> HeatedZones(TdmCalvane &dm) {
    std::vector<const TElemZoneHeated *> zones;
    for (const auto &c : dm.Building()->Children())
        if (const auto *z = KindCast<TElemZoneHeated>(c.get()))
            zones.push_back(z);
    return zones;
}

class ReportFill : public ::testing::Test {
protected:
    void Open(const std::string &file, int norm = -1) {
        dm->CloseProject(false);
        ASSERT_TRUE(dm->OpenProject(file, 0));
        if (norm >= 0) {
            dm->SetNorm(norm);
            // The standard chosen is the user's edit; what a report does after it is the test.
            dm->Building()->ClearModifiedTree();
        }
        dm->ReportOptions = {};
    }
    TCalcRequest Request(int norm) {
        TCalcRequest r;
        r.Norm = NormOf(norm);
        r.Mode = CalcModeOf(norm);
        return r;
    }

    TReferenceDataModule data{"fill"};
    TdmCalvane *dm = data.Dm.get();
};

TEST_F(ReportFill, MinergiePassesLeaveTheProjectAsItWas) {
    // Stored under Minergie, and stored under the proof while the request asks for Minergie P.
    struct Case {
        int Stored, Asked;
    };
    for (const Case c : {Case{2, 2}, Case{3, 3}, Case{1, 3}, Case{1, 2}}) {
        SCOPED_TRACE(std::to_string(c.Stored) + " asked " + std::to_string(c.Asked));
        Open(Example("two_zones.bld"), c.Stored);
        ASSERT_FALSE(dm->ProjectModified());
        std::vector<int> modes;
        for (const TElemZoneHeated *z : HeatedZones(*dm))
            modes.push_back(z->StandardValuesMode());
        const TReportFill fill =
            FillReport(ReportProjectOf(*dm), Request(c.Asked), TReportPartRegistry());
        // Both passes ran, Minergie first, and the tables hold what the Minergie pass left.
        ASSERT_EQ(fill.Figures.Passes.size(), 2u);
        EXPECT_EQ(fill.Figures.Passes[0].Mode, ModeMinergie);
        EXPECT_EQ(fill.Figures.Passes[1].Mode, ModeProof);
        EXPECT_EQ(fill.Tables[TReportTable::ThermalBalanceMinergie].RowCount(), 2u);
        EXPECT_EQ(fill.Tables[TReportTable::InformationSheet].AsString(0, "QhTitle"),
                  c.Asked == 3 ? "Qh-mp" : "Qh");
        // The project: its standard, its zones' modes, nothing marked modified.
        EXPECT_EQ(dm->NormIndex(), c.Stored);
        EXPECT_FALSE(dm->ProjectModified());
        std::vector<int> after;
        for (const TElemZoneHeated *z : HeatedZones(*dm))
            after.push_back(z->StandardValuesMode());
        EXPECT_EQ(after, modes);
    }
}

TEST_F(ReportFill, AnotherStandardAskedFillsAsThatStandardStored) {
    // The request's standard gives the tables a project stored under it gives.
    for (int norm : {0, 2, 4}) {
        SCOPED_TRACE(norm);
        Open(Example("house.bld"), norm);
        const TReportFill stored =
            FillReport(ReportProjectOf(*dm), ReportRequestOf(*dm), TReportPartRegistry());
        Open(Example("house.bld"), 1);
        const TReportFill asked =
            FillReport(ReportProjectOf(*dm), Request(norm), TReportPartRegistry());
        EXPECT_EQ(CalculusXmlText(asked.Tables), CalculusXmlText(stored.Tables));
        EXPECT_EQ(dm->NormIndex(), 1);
        EXPECT_FALSE(dm->ProjectModified());
    }
}

TEST_F(ReportFill, FiguresAreTheCalcTablesOnEveryExampleAndStandard) {
    // Two depths of the same step: with the tables, and without them for calc; each pass's
    // zones must carry the same figures, and the tables the shown pass's demand.
    for (const char *name : {"house.bld", "two_zones.bld", "solar_house.bld"}) {
        for (int norm = 0; norm <= 5; ++norm) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(norm));
            Open(Example(name), norm);
            if (!dm->IsReadyForCalculus(false))
                continue;
            const TCalcRequest request = ReportRequestOf(*dm);
            const TReportFill fill =
                FillReport(ReportProjectOf(*dm), request, TReportPartRegistry());
            const TReportFigures calc = FillReportFigures(OpenProjectView(*dm), request);
            ASSERT_EQ(fill.Figures.Passes.size(), calc.Passes.size());
            for (std::size_t p = 0; p < calc.Passes.size(); ++p) {
                const TBuildingCalculation &a = fill.Figures.Passes[p].Calculation;
                const TBuildingCalculation &b = calc.Passes[p].Calculation;
                EXPECT_EQ(fill.Figures.Passes[p].Mode, calc.Passes[p].Mode);
                ASSERT_EQ(a.Zones.size(), b.Zones.size());
                for (std::size_t z = 0; z < a.Zones.size(); ++z) {
                    EXPECT_EQ(a.Zones[z].Name, b.Zones[z].Name);
                    EXPECT_EQ(a.Zones[z].ReferenceArea, b.Zones[z].ReferenceArea);
                    EXPECT_EQ(a.Zones[z].HeatingDemand, b.Zones[z].HeatingDemand);
                    EXPECT_EQ(a.Zones[z].HasLimit, b.Zones[z].HasLimit);
                    EXPECT_EQ(a.Zones[z].Limit, b.Zones[z].Limit);
                    EXPECT_EQ(a.Zones[z].HeatingPower, b.Zones[z].HeatingPower);
                    for (std::size_t m = 1; m <= 12; ++m)
                        EXPECT_EQ(a.Zones[z].Result.Months.MonthHeating[m],
                                  b.Zones[z].Result.Months.MonthHeating[m]);
                }
                EXPECT_EQ(a.Sums, b.Sums);
            }
            EXPECT_EQ(fill.Figures.MinergieDemand(), calc.MinergieDemand());
            // "27": the shown pass's area-weighted demand of the one-decimal zone rows, whole.
            EXPECT_EQ(fill.Tables[TReportTable::InformationSheet].AsFloat(0, "27"),
                      fill.HeatingDemands.back());
        }
    }
}

TEST_F(ReportFill, MinergieCaseCarriesBothPassesIntoTheTables) {
    // The case worked by hand in tests/data/cases/minergie_double_pass/working.md: proof pass
    // Qh 56.319609, Minergie pass 27.348903, limit 115.8, Minergie rate 0.35.
    Open((fs::path(TestDataFolder()) / "cases" / "minergie_double_pass" / "project.bld").string());
    ASSERT_TRUE(dm->IsReadyForCalculus(false));
    const TReportFill fill =
        FillReport(ReportProjectOf(*dm), ReportRequestOf(*dm), TReportPartRegistry());
    const TMemTable &balance = fill.Tables[TReportTable::ThermalBalance];
    const TMemTable &minergie = fill.Tables[TReportTable::ThermalBalanceMinergie];
    const TMemTable &sheet = fill.Tables[TReportTable::InformationSheet];
    ASSERT_EQ(balance.RowCount(), 1u);
    ASSERT_EQ(minergie.RowCount(), 1u);
    EXPECT_DOUBLE_EQ(balance.AsFloat(0, "Qh"), 56.3);
    EXPECT_DOUBLE_EQ(balance.AsFloat(0, "CH"), 115.8);
    EXPECT_DOUBLE_EQ(minergie.AsFloat(0, "Qh"), 27.3);
    EXPECT_DOUBLE_EQ(minergie.AsFloat(0, "CH"), 92.6); // 0.8 × 115.8 = 92.64
    EXPECT_DOUBLE_EQ(minergie.AsFloat(0, "DebVent"), 0.35);
    EXPECT_EQ(sheet.AsFloat(0, "27"), 56);
    EXPECT_EQ(sheet.AsFloat(0, "MinQh"), 27);
    EXPECT_DOUBLE_EQ(sheet.AsFloat(0, "Airchange"), 0.35);
    EXPECT_EQ(sheet.AsFloat(0, "SRE0"), 100);
    // The passes' figures unrounded: the zone's demands of the working.
    EXPECT_NEAR(static_cast<double>(*fill.Figures.MinergieDemand()), 27.348903, 5e-7);
    EXPECT_NEAR(static_cast<double>(fill.Figures.Shown().Zones.at(0).HeatingDemand), 56.319609,
                5e-7);
}

// ---- a report module's own tables ---------------------------------------------------------------

// A package that takes part under the Minergie standards only: one table of its own, a row at
// each point of each pass, and a part that prints its rows.
class TProbeFiller final : public IReportTableFiller {
public:
    explicit TProbeFiller(std::vector<std::string> &log) : m_log(log) {}
    bool Applies(const TReportProject &project, const TCalcRequest &request) const override {
        return project.Building && IsMinergieNorm(request.Norm);
    }
    void AddTables(TReportTables &tables) override {
        m_log.push_back("add");
        FieldDef point, mode;
        point.name = "Point";
        point.size = 20;
        mode.name = "Mode";
        mode.type = FieldType::Integer;
        tables.AddTable("kbmProbe", {point, mode});
    }
    void Fill(TFillPoint point, const TFillContext &c) override {
        static constexpr const char *Names[] = {"zone", "zones", "totals", "sheet"};
        std::string what = Names[static_cast<int>(point)];
        if (point == TFillPoint::Zone)
            what += " " + std::to_string(c.ZoneNumber) + " " + c.Zone->Name();
        if (point == TFillPoint::Totals || point == TFillPoint::Sheet)
            what += c.Totals && c.Totals->ReferenceArea > 0 ? " with totals" : " without totals";
        if (point == TFillPoint::Sheet)
            what += c.Tables[TReportTable::InformationSheet].RowCount() == 1 ? " after it" : "";
        m_log.push_back(what + " mode " + std::to_string(c.CalculationMode));
        c.Tables.AddedTable("kbmProbe")->Append();
        const std::size_t row = c.Tables.AddedTable("kbmProbe")->RowCount() - 1;
        c.Tables.AddedTable("kbmProbe")
            ->SetValue(row, "Point", std::string(Names[static_cast<int>(point)]));
        c.Tables.AddedTable("kbmProbe")->SetValue(row, "Mode", std::int64_t{c.CalculationMode});
    }

private:
    std::vector<std::string> &m_log;
};

TEST_F(ReportFill, PackageTablesAreFilledAtTheirPointsOfEachPass) {
    std::vector<std::string> log;
    TReportPartRegistry registry;
    registry.RegisterTables([&log] { return std::make_unique<TProbeFiller>(log); });
    registry.Register("frSIA3802007", [](TReportContext &c) {
        TReportPart part{"frSIA3802007", {}};
        const TMemTable *probe = c.Tables.AddedTable("kbmProbe");
        part.Blocks.push_back(
            Paragraph("probe rows " + std::to_string(probe ? probe->RowCount() : 0)));
        return part;
    });

    // Not under the proof: no filler, no table of its own, nothing added to the batch file.
    Open(Example("two_zones.bld"), 1);
    const TReportFill proof = FillReport(ReportProjectOf(*dm), ReportRequestOf(*dm), registry);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(proof.Tables.AddedTable("kbmProbe"), nullptr);
    EXPECT_EQ(CalculusXmlText(proof.Tables).find("Probe"), std::string::npos);

    Open(Example("two_zones.bld"), 2);
    const TReportFill minergie = FillReport(ReportProjectOf(*dm), ReportRequestOf(*dm), registry);
    const std::vector<std::string> pass = {"zone 0 Logement rez", "zone 1 Logement étage", "zones",
                                           "totals with totals", "sheet with totals after it"};
    std::vector<std::string> expected = {"add"};
    for (int mode : {ModeMinergie, ModeProof})
        for (const std::string &p : pass)
            expected.push_back(p + " mode " + std::to_string(mode));
    EXPECT_EQ(log, expected);
    // Emptied before each pass like the standard tables: the proof pass's five rows remain.
    const TMemTable *probe = minergie.Tables.AddedTable("kbmProbe");
    ASSERT_NE(probe, nullptr);
    ASSERT_EQ(probe->RowCount(), 5u);
    EXPECT_EQ(probe->AsInteger(0, "Mode"), ModeProof);
    // In the batch file after every standard table, then in its part.
    const std::string xml = CalculusXmlText(minergie.Tables);
    const std::size_t e1 = xml.find("<ta name=\"E1\"");
    const std::size_t own = xml.find("<ta name=\"Probe\" count=\"5\">");
    ASSERT_NE(e1, std::string::npos);
    ASSERT_NE(own, std::string::npos);
    EXPECT_LT(e1, own);
    EXPECT_NE(xml.find("<cols count=\"2\">Point[String;21],Mode[Integer;4]</cols>", own),
              std::string::npos);
    EXPECT_NE(xml.find("<row id=\"5\">sheet,1</row>", own), std::string::npos);
    const TReportDocument doc = ComposeReportDocument(
        minergie.Tables, ComposeChoiceOf(*dm, minergie.Request), ComposeTextsOf(*dm), registry);
    EXPECT_NE(DocumentText(doc).find("probe rows 5"), std::string::npos);
}

TEST(ReportTables, AddedTableOnceByNameAndEmptiedWithTheOthers) {
    TReportTables tables;
    FieldDef a;
    a.name = "A";
    a.type = FieldType::Float;
    TMemTable &t = tables.AddTable("kbmOwn", {a});
    t.Append();
    tables.Append(TReportTable::MinergieP, {});
    EXPECT_THROW(tables.AddTable("kbmOwn", {}), Error);
    EXPECT_EQ(tables.AddedTable("kbmOther"), nullptr);
    tables.ClearForFilling();
    EXPECT_EQ(tables.AddedTable("kbmOwn")->RowCount(), 0u);
    // The Minergie pass's own tables still wait for ClearMinergie.
    EXPECT_EQ(tables[TReportTable::MinergieP].RowCount(), 1u);
}

} // namespace
} // namespace calv::test
