// The cantonal forms: the Ticino declaration and the annex G / E2 form of the eastern cantons,
// their rows from the building's answers and the proof's totals, and their printed pages.
#include "building/building.h"
#include "building/heated_zone.h"
#include "core/element.h"
#include "datamodule/datamodule.h"
#include "reports/batch_file.h"
#include "reports/east_cantons.h"
#include "reports/report_compose.h"
#include "reports/report_fill.h"
#include "reports/sia_report.h"
#include "reports/ticino_form.h"
#include "support/shipped_datamodule.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>

namespace calv::test {
namespace {

namespace fs = std::filesystem;
using B = TElemBuilding;

// Fixture that runs the report's fill and compose steps directly on one data module, without the
// driver. A test opens a project, sets answers on its building, then calls Fill, which leaves the
// tables in the fixture, and Compose, which turns those same tables into pages. Compose reads what
// the last Fill stored, so Fill has to come first. The two plain tests for the limit and the
// weighted totals need no project and call their function on tables of cases.
class CantonalForms : public ::testing::Test {
protected:
    // Void because ASSERT_TRUE can only return from a void function; on failure it leaves this
    // helper, not the calling test.
    void Open(const std::string &name) {
        dm->CloseProject(false);
        ASSERT_TRUE(dm->OpenProject((fs::path(TestDataFolder()) / "reports" / name).string(), 0));
    }
    // The cast to a reference throws std::bad_cast if the module's building is of another type, so
    // no null check is needed on the result.
    TElemBuilding &Building() { return dynamic_cast<TElemBuilding &>(*dm->Building()); }
    // The norm and the options reach the fill only through the data module, hence both are set
    // before the request is taken from it. The returned reference is to the fixture's own result,
    // which the next Fill overwrites: finish with it, and with table pointers taken from it,
    // before filling again.
    const TReportFill &Fill(int norm, TReportOptions options) {
        dm->SetNorm(norm);
        dm->ReportOptions = options;
        fill = FillReport(ReportProjectOf(*dm), ReportRequestOf(*dm), TReportPartRegistry());
        return *fill;
    }
    // Texts are taken from the data module at this moment, so the language in force here decides
    // the wording, not the one in force during Fill.
    TReportDocument Compose() {
        return ComposeReportDocument(fill->Tables, ComposeChoiceOf(*dm, fill->Request),
                                     ComposeTextsOf(*dm), TReportPartRegistry());
    }
    // The result points into the document passed in, which must outlive it. Null means that the
    // part was not composed, which tests use to prove a form absent.
    static const TReportPart *Part(const TReportDocument &doc, const std::string &name) {
        for (const TReportPart &p : doc.Parts)
            if (p.Name == name)
                return &p;
        return nullptr;
    }

    // Declared before dm, which is initialised from it; members are built in this order and
    // destroyed in reverse.
    TReferenceDataModule data{"cantonal"};
    TdmCalvane *dm = data.Dm.get();
    // Empty until the first Fill; Compose dereferences it unchecked.
    std::optional<TReportFill> fill;
};

// ---- annex G and E2 -----------------------------------------------------------------------------

TEST(EastCantonsLimit, ByTheKindOfLimit) {
    struct Case {
        int Kind;
        double Limit, HotWater, Expected;
    };
    // The hot water demand is 50 throughout but counts for kind 4 alone. Kinds 0 and 7 lie on
    // either side of the known range.
    const Case cases[] = {
        {1, 60, 50, 60},   // the limit
        {2, 60, 50, 100},  // 60 / 0.6
        {3, 60, 50, 75},   // 60 / 0.8
        {4, 40, 50, 62.5}, // (50 × 0.2 + 40) / 0.8 = 50 / 0.8
        {0, 60, 50, 60},   // any other kind: the limit
        {7, 60, 50, 60},
    };
    // The tolerance is needed because 0.6 and 0.8 have no exact binary form. The kind is streamed
    // out to tell which row failed.
    for (const Case &c : cases)
        EXPECT_NEAR(static_cast<double>(EastCantonsLimit(c.Kind, c.Limit, c.HotWater)), c.Expected,
                    1e-12)
            << c.Kind;
}

// One table is filled three times from the same building: as a calculated proof, as the standard
// solution, and with a reference area of 0. Answers belonging to the part not chosen stay set on
// the building, so a blank in the form can only come from the choice in E2_1.
TEST_F(CantonalForms, EitherPartOfTheE2FormByTheChoiceOfProcedure) {
    Open("one_zone.bld");
    TElemBuilding &b = Building();
    // Every answer given, so that only the choice decides what the row shows.
    for (const PropId<Int> id : {B::E2_2, B::E2_3, B::E2_4, B::E2_5, B::E2_6, B::E2_7, B::E2_8,
                                 B::E2_9, B::E2_10, B::E2_11, B::E2_12, B::E2_13, B::E2_14,
                                 B::E2_15, B::E2_16, B::E2_17, B::E2_18, B::E2_19, B::E2_20})
        b.Set(id, 1);
    // Belongs to the calculated proof: it ticks E2_21b there, while the standard solution leaves
    // both E2_21 boxes clear.
    b.Set(B::E2_21, 1);
    b.Set(B::ElectricHeatingPourc, 0.25L);
    b.Set(B::VentilationElectricNeeds, 12.5L);
    b.Set(B::RenewableContribution, 40.0L);
    b.Set(B::HPCover, 80.0L);
    b.Set(B::SurfCapt1, 12.0L);
    b.Set(B::SurfCapt2, 6.0L);
    b.Set(B::BuildingNb, std::string("A-12"));
    TMemTable form(EastCantonsFields());
    // In order: limit, reference area, hot water demand, heating demand, as the checks on the row
    // show.
    const TEastCantonsTotals totals{60, 400, 50, 45};

    // The calculated proof: the requirement answers false, their figures 0.
    b.Set(B::E2_1, 2);
    FillEastCantonsForm(form, b, true, totals);
    // Stops the test here if no row was made, since the checks below read row 0.
    ASSERT_EQ(form.RowCount(), 1u);
    for (const char *f :
         {"E2_1a", "E2_2",   "E2_3",   "E2_4",   "E2_5",   "E2_6",  "E2_7",  "E2_8",
          "E2_9",  "E2_10a", "E2_10b", "E2_11",  "E2_12",  "E2_13", "E2_14", "E2_15",
          "E2_16", "E2_17",  "E2_18",  "E2_19a", "E2_19b", "E2_20", "E2_21a"})
        EXPECT_FALSE(form.AsBoolean(0, f)) << f;
    for (const char *f : {"E2_1b", "E2_21b", "E2_a"})
        EXPECT_TRUE(form.AsBoolean(0, f)) << f;
    // The building holds a cover of 80 and collectors of 12 and 6 m², yet none of it may show
    // under the calculated proof.
    for (const char *f : {"HPCover", "SurfCapt1", "SurfCapt2", "SurfCapt1sre", "SurfCapt2sre"})
        EXPECT_EQ(form.AsFloat(0, f), 0) << f;
    EXPECT_DOUBLE_EQ(form.AsFloat(0, "ElectricHeat"), 25); // 0.25 as a percentage
    EXPECT_DOUBLE_EQ(form.AsFloat(0, "VentElectr"), 12.5);
    EXPECT_DOUBLE_EQ(form.AsFloat(0, "Renewable"), 40);
    EXPECT_EQ(form.AsString(0, "BuildNb"), "A-12");
    // The totals as handed over, the limit by the building's kind 1.
    EXPECT_DOUBLE_EQ(form.AsFloat(0, "SRE"), 400);
    EXPECT_DOUBLE_EQ(form.AsFloat(0, "Qh"), 45);
    EXPECT_DOUBLE_EQ(form.AsFloat(0, "Qw"), 50);
    EXPECT_DOUBLE_EQ(form.AsFloat(0, "limit"), 60);

    // The standard solution: the answers, the figures; no calculated-proof figure; filled anew.
    b.Set(B::E2_1, 1);
    // Selects one of two boxes: 2 ticks E2_10b and leaves E2_10a clear, just as the 1 in E2_19
    // ticks E2_19a and not E2_19b.
    b.Set(B::E2_10, 2);
    b.Set(B::Type_Perf, 2);
    // Refilling replaces the row instead of adding a second one, so the count must still be 1 and
    // no tick of the first fill may remain.
    FillEastCantonsForm(form, b, true, totals);
    ASSERT_EQ(form.RowCount(), 1u);
    for (const char *f : {"E2_1a", "E2_2", "E2_9", "E2_10b", "E2_18", "E2_19a", "E2_20"})
        EXPECT_TRUE(form.AsBoolean(0, f)) << f;
    for (const char *f : {"E2_1b", "E2_10a", "E2_19b", "E2_21a", "E2_21b", "E2_a"})
        EXPECT_FALSE(form.AsBoolean(0, f)) << f;
    EXPECT_EQ(form.AsFloat(0, "ElectricHeat"), 0);
    EXPECT_DOUBLE_EQ(form.AsFloat(0, "HPCover"), 80);
    // 12 m² of collectors on 400 m²: 3.0 %; 6 m²: 1.5 %. Kind 2: 60 / 0.6 = 100.
    EXPECT_DOUBLE_EQ(form.AsFloat(0, "SurfCapt1sre"), 3.0);
    EXPECT_DOUBLE_EQ(form.AsFloat(0, "SurfCapt2sre"), 1.5);
    EXPECT_DOUBLE_EQ(form.AsFloat(0, "limit"), 100);
    // Without a reference area the shares are 0, never a division by zero.
    FillEastCantonsForm(form, b, true, {60, 0, 50, 45});
    EXPECT_EQ(form.AsFloat(0, "SurfCapt1sre"), 0);
}

TEST_F(CantonalForms, E2FormTakesTheProofsTotalsAndPrintsInTheReportsLanguage) {
    Open("one_zone.bld");
    TReportOptions e2;
    e2.ReportE2 = true;
    const TReportFill &proof = Fill(1, e2);
    // Null when the fill made no such table, so it is checked before use.
    const TMemTable *form = proof.Tables.AddedTable(EastCantonsTableName);
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->RowCount(), 1u);
    const TMemTable &sheet = proof.Tables[TReportTable::InformationSheet];
    // One zone: the weighted totals are the zone's own; the sheet's "27" is Qh rounded.
    EXPECT_DOUBLE_EQ(form->AsFloat(0, "SRE"), sheet.AsFloat(0, "24"));
    EXPECT_DOUBLE_EQ(std::round(form->AsFloat(0, "Qh")), sheet.AsFloat(0, "27"));
    EXPECT_DOUBLE_EQ(form->AsFloat(0, "limit"), sheet.AsFloat(0, "26"));
    // The form serves the printed report: the batch file lists no such table.
    EXPECT_EQ(CalculusXmlText(proof.Tables).find("E1EastCantons"), std::string::npos);
    // The tables were filled before the switch, so the German heading shows that the form's
    // wording is chosen when composing. French is restored ahead of the checks, as a failing
    // ASSERT would leave the test and skip it.
    dm->ApplyLanguage(LanguageGerman);
    const TReportDocument doc = Compose();
    dm->ApplyLanguage(LanguageFrench);
    ASSERT_NE(Part(doc, "frE22008"), nullptr);
    EXPECT_EQ(Part(doc, "frE22008")->Blocks.front().Text,
              "Formular E2: Höchstanteil nicht erneuerbarer Energien");
    // Both options fill the same table, but each has its own page: asking for E2 alone must not
    // bring in the annex G page.
    EXPECT_EQ(Part(doc, "frE1EastCantons"), nullptr);

    // Under another standard, or without either option, no form.
    TReportOptions annexG;
    annexG.AnnexG = true;
    // From here each call overwrites the stored fill, so proof, form and sheet above must no
    // longer be read. Each result is tested within its own statement for the same reason.
    EXPECT_EQ(Fill(2, annexG).Tables.AddedTable(EastCantonsTableName), nullptr);
    EXPECT_EQ(Fill(1, {}).Tables.AddedTable(EastCantonsTableName), nullptr);
    EXPECT_NE(Fill(1, annexG).Tables.AddedTable(EastCantonsTableName), nullptr);
}

// The forms and the information sheet take the building's demands from the thermal-balance rows
// as stored (to 0.1), weighted by each row's reference area.
TEST(WeightedTotals, AreaWeightedMeansOfTheBalanceRowsAsStored) {
    struct Row {
        double Sre, Qh, Qww;
    };
    struct Case {
        const char *What;
        std::vector<Row> Rows;
        double Area, Qh, Qww;
    };
    // The last two cases have a total area of 0, where a plain weighted mean would divide 0 by 0;
    // the expected result is 0 for all three totals.
    const Case cases[] = {
        {"one zone: its row", {{120, 173.0, 81.5}}, 120, 173.0, 81.5},
        // Qww (22.2 × 110 + 87.2 × 105) / 215 = (2442 + 9156) / 215 = 53.944186;
        // Qh (50.4 × 110 + 99.9 × 105) / 215 = (5544 + 10489.5) / 215 = 74.574419.
        {"two zones", {{110, 50.4, 22.2}, {105, 99.9, 87.2}}, 215, 74.574419, 53.944186},
        // A zone without reference area weighs nothing.
        {"a zone of area 0", {{0, 300, 300}, {105, 99.9, 87.2}}, 105, 99.9, 87.2},
        {"no zone", {}, 0, 0, 0},
        {"only zones of area 0", {{0, 300, 300}}, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.What);
        TReportTables tables;
        for (const Row &r : c.Rows)
            tables.Append(TReportTable::ThermalBalance,
                          {{"SRE", r.Sre}, {"Qh", r.Qh}, {"Qww", r.Qww}});
        const TWeightedTotals t = WeightedTotals(tables);
        EXPECT_NEAR(static_cast<double>(t.ReferenceArea), c.Area, 1e-12);
        // The expected means are written to six decimals, so half a unit of the last one is
        // allowed.
        EXPECT_NEAR(static_cast<double>(t.HeatingDemand), c.Qh, 5e-7);
        EXPECT_NEAR(static_cast<double>(t.HotWaterDemand), c.Qww, 5e-7);
    }
}

// Filled from a project, the annex-G/E2 form and the sheet's "29" print what the balance rows
// hold: one zone's own row, not the zone's unrounded demand.
TEST_F(CantonalForms, FormAndSheetFollowTheBalanceRows) {
    for (const char *project : {"one_zone.bld", "two_zones.bld", "five_zones.bld"}) {
        SCOPED_TRACE(project);
        Open(project);
        TReportOptions forms;
        forms.ReportE2 = true;
        forms.AnnexG = true;
        const TReportFill &proof = Fill(1, forms);
        const TMemTable *form = proof.Tables.AddedTable(EastCantonsTableName);
        ASSERT_NE(form, nullptr);
        const TMemTable &balance = proof.Tables[TReportTable::ThermalBalance];
        const TMemTable &sheet = proof.Tables[TReportTable::InformationSheet];
        ASSERT_GE(balance.RowCount(), 1u);
        // The means are worked out again here from the stored rows, independently of
        // WeightedTotals, and compared with what the form and the sheet print.
        double area = 0, qh = 0, qww = 0;
        for (std::size_t r = 0; r < balance.RowCount(); ++r) {
            // Stored to 0.1.
            EXPECT_DOUBLE_EQ(balance.AsFloat(r, "Qh"),
                             std::round(balance.AsFloat(r, "Qh") * 10) / 10);
            area += balance.AsFloat(r, "SRE");
            qh += balance.AsFloat(r, "SRE") * balance.AsFloat(r, "Qh");
            qww += balance.AsFloat(r, "SRE") * balance.AsFloat(r, "Qww");
        }
        EXPECT_NEAR(form->AsFloat(0, "Qh"), qh / area, 1e-9);
        EXPECT_NEAR(form->AsFloat(0, "Qw"), qww / area, 1e-9);
        // Compared without rounding, unlike "27", which the sheet holds as a whole number.
        EXPECT_NEAR(sheet.AsFloat(0, "29"), qww / area, 1e-9);
        // With a single row the weighting must cancel out: area × Qh / area gives back the row's
        // own Qh.
        if (balance.RowCount() == 1) {
            EXPECT_DOUBLE_EQ(form->AsFloat(0, "Qh"), balance.AsFloat(0, "Qh"));
            EXPECT_DOUBLE_EQ(sheet.AsFloat(0, "29"), balance.AsFloat(0, "Qww"));
        }
    }
}

TEST_F(CantonalForms, AnnexGListsOnlyTheAnswersGiven) {
    Open("one_zone.bld");
    // Selects the standard solution; under the calculated proof the answers to E2_9 and E2_10
    // would be blanked.
    Building().Set(B::E2_1, 1);
    Building().Set(B::E2_9, 1);
    Building().Set(B::E2_10, 1);
    TReportOptions annexG;
    annexG.AnnexG = true;
    Fill(1, annexG);
    const std::string text = DocumentText(Compose());
    const std::size_t annex = text.find("Annexe G");
    ASSERT_NE(annex, std::string::npos);
    // Only the text from the annex heading on is searched, so that earlier pages cannot satisfy or
    // spoil the checks.
    const std::string page = text.substr(annex);
    EXPECT_NE(page.find("[x] Pompe à chaleur\n"), std::string::npos) << page;
    EXPECT_NE(page.find("[x] Monovalent\n"), std::string::npos);
    // An answer not given is left out altogether, not printed with an empty box.
    EXPECT_EQ(page.find("[ ] Bivalent"), std::string::npos);
    // Neither the calculated proof's box nor its figures.
    EXPECT_EQ(page.find("Preuve calculée"), std::string::npos);
}

// ---- Ticino
// ----------------------------------------------------------------------------------------

TEST_F(CantonalForms, TicinoSheetFromTheBuildingsAnswers) {
    Open("two_zones.bld");
    TElemBuilding &b = Building();
    int category = 1;
    // The zones get the categories 1, 3 and so on, all different, so that the printed list also
    // proves their order.
    for (TElement *zone : b.HeatedZones()) {
        zone->Set(TElemZoneHeated::Cat_Building, category);
        category += 2;
    }
    b.Set(B::Cat_Trv, 1);
    b.Set(B::TI_Esigenze, 0);
    b.Set(B::TI_E3Box, 1);
    b.Set(B::TI_E3Est, 350.0L);
    // Long enough to show up a field of limited width.
    const std::string remark(300, 'x');
    b.Set(B::TI_Osservazioni, remark);
    TMemTable sheet(TicinoFields());
    FillTicinoSheet(sheet, b);
    ASSERT_EQ(sheet.RowCount(), 1u);
    // The zones' categories in zone order, each followed by " - ".
    EXPECT_EQ(sheet.AsString(0, "sCatEdificio"), "1 - 3 - ");
    EXPECT_TRUE(sheet.AsBoolean(0, "bNouveau"));
    EXPECT_FALSE(sheet.AsBoolean(0, "bTrafor"));
    EXPECT_TRUE(sheet.AsBoolean(0, "bE3"));
    EXPECT_DOUBLE_EQ(sheet.AsFloat(0, "fE3Est"), 350);
    EXPECT_DOUBLE_EQ(sheet.AsFloat(0, "fAltitude"), b.Get(B::Altitude));
    EXPECT_EQ(sheet.AsString(0, "sOsservazioni"), remark); // never cut
    // The requirement answer ticks its one box; 0 ticks none.
    const char *const boxes[] = {"bA", "bB", "bC", "cD", "bE", "bF", "bG", "bH"};
    for (int answer = 0; answer <= 8; ++answer) {
        b.Set(B::TI_Esigenze, answer);
        // Runs through the kinds of work 1 to 4 while the answer climbs: answers 0, 4 and 8 give
        // 1, a new building, and for instance 3 gives 4, a transformation.
        b.Set(B::Cat_Trv, answer % 4 + 1);
        FillTicinoSheet(sheet, b);
        ASSERT_EQ(sheet.RowCount(), 1u);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(sheet.AsBoolean(0, boxes[i]), answer == i + 1) << answer << " " << boxes[i];
        // Any work but a new building is a transformation.
        EXPECT_EQ(sheet.AsBoolean(0, "bNouveau"), answer % 4 + 1 == 1) << answer;
        EXPECT_EQ(sheet.AsBoolean(0, "bTrafor"), answer % 4 + 1 != 1) << answer;
    }
}

TEST_F(CantonalForms, TicinoFormPrintsInItalianWhateverTheLanguage) {
    Open("one_zone.bld");
    Building().Set(B::TI_MinergieBox, 1);
    Building().Set(B::TI_MinergieText, std::string("MINERGIE-P"));
    TReportOptions ticino;
    ticino.DeclarationTicino = true;
    Fill(1, ticino);
    ASSERT_NE(fill->Tables.AddedTable(TicinoTableName), nullptr);
    EXPECT_EQ(CalculusXmlText(fill->Tables).find("TessinSheet"), std::string::npos);
    // The tables are filled once, before the loop; only composing is repeated per language. The
    // loop relies on the language constants being consecutive from French to Italian.
    for (int language = LanguageFrench; language <= LanguageItalian; ++language) {
        dm->ApplyLanguage(language);
        const TReportDocument doc = Compose();
        const TReportPart *form = Part(doc, "frE1Tessin");
        ASSERT_NE(form, nullptr);
        // The form is copied into a document of its own, so that a text found must come from this
        // page and not from the rest of the report.
        TReportDocument alone;
        alone.Parts.push_back(*form);
        const std::string text = DocumentText(alone);
        EXPECT_NE(text.find("Dichiarazione energetica – Cantone Ticino"), std::string::npos);
        // The free text typed for the building follows the label after a colon.
        EXPECT_NE(text.find("[x] È prevista la certificazione MINERGIE: MINERGIE-P"),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find("[x] Edificio nuovo"), std::string::npos);
    }
    dm->ApplyLanguage(LanguageFrench);
}

} // namespace
} // namespace calv::test
