// The construction and window models of the report tables: which elements share a model, the
// model rows and their layers, and the models report of calvane-cli.
#include "commands/calc_command.h"
#include "commands/report_command.h"
#include "core/element.h"
#include "core/kinds.h"
#include "datamodule/datamodule.h"
#include "envelope/envelope.h"
#include "envelope/window.h"
#include "reports/report_models.h"
#include "reports/report_parts.h"
#include "reports/sia_report.h"
#include "support/shipped_datamodule.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace calv::test {
namespace {

namespace fs = std::filesystem;

// The fixture's walls share one construction: lime plaster 0.015 m (λ 0.8), perforated brick
// 0.175 m (λ 0.44), rock wool 0.16 m (λ 0.036), cement plaster 0.02 m (λ 1.0). With Rsi 0.13
// and Rse 0.04: R = 0.13 + 0.01875 + 0.397727 + 4.444444 + 0.02 + 0.04 = 5.050921 m²K/W, U =
// 0.198 → 0.20 W/m²K as the construction rounds it.
constexpr double LayersU = 0.20;

class ReportModels : public ::testing::Test {
protected:
    void Open(const std::string &name = "models.bld") {
        dm->CloseProject(false);
        ASSERT_TRUE(dm->OpenProject((fs::path(TestDataFolder()) / "reports" / name).string(), 0));
        dm->SetNorm(1);
    }
    void Fill(TReportOptions options) {
        dm->ReportOptions = options;
        module = std::make_unique<TdmReport3SIA380>(ReportProjectOf(*dm), ReportRequestOf(*dm));
        module->FillReportTables(dm->CalculationMode());
    }
    const TMemTable &Table(TReportTable t) { return module->Tables()[t]; }
    // The model code of each element row by its name (blanks of the components trimmed).
    std::map<std::string, std::string> Codes() {
        std::map<std::string, std::string> codes;
        const TMemTable &t = Table(TReportTable::EnveloppeElements);
        for (std::size_t r = 0; r < t.RowCount(); ++r)
            if (t.AsInteger(r, "Level") > 1)
                codes[TrimBlanks(t.AsString(r, "NameItem"))] = t.AsString(r, "Models");
        return codes;
    }
    TElement &Element(const std::string &name) {
        TElement *e = TElement::FindByName(*dm->Building(), name, false);
        EXPECT_NE(e, nullptr) << name;
        return *e;
    }

    TReferenceDataModule data{"models"};
    TdmCalvane *dm = data.Dm.get();
    std::unique_ptr<TdmReport3SIA380> module;
};

TEST_F(ReportModels, ElementsShareAModelOnlyWhenTheirSignaturesAreEqual) {
    Open();
    TReportOptions e1;
    e1.ReportE1 = true;
    Fill(e1);
    // "Mur est" has the layers of "Mur sud" but 60 % inside humidity (50 % elsewhere): a model
    // of its own. "Mur ouest" carries a bridge of its own. The upper zone's wall and window
    // equal the lower zone's: the same models. A typed-in U ("Mur nord") and the roofs and
    // floors without layers have none.
    const std::map<std::string, std::string> expected = {
        {"Mur sud", "M0"},   {"Fenetre sud", "F0"},   {"Mur est", "M1"},
        {"Mur ouest", "M2"}, {"Mur nord", ""},        {"Toit Rez", ""},
        {"Dalle Rez", ""},   {"Mur sud etage", "M0"}, {"Fenetre sud etage", "F0"},
        {"Toit Etage", ""},  {"Dalle Etage", ""}};
    EXPECT_EQ(Codes(), expected);
    EXPECT_EQ(Table(TReportTable::ModelsWall).RowCount(), 3u);
    EXPECT_EQ(Table(TReportTable::ModelsWindow).RowCount(), 1u);
}

TEST_F(ReportModels, WallModelRowsAndTheirLayers) {
    Open();
    TReportOptions ticino;
    ticino.DeclarationTicino = true;
    Fill(ticino);
    const TMemTable &walls = Table(TReportTable::ModelsWall);
    ASSERT_EQ(walls.RowCount(), 3u);
    struct Row {
        double With, Length, Psi;
        std::int64_t Type;
        double IntHR;
    };
    // "Mur ouest": U with its bridge = 0.20 + 5 m × 0.1 W/mK / 30 m² = 0.216667. The first two
    // store bridge type 2 without a bridge (length and ψ 0): their type reads 0.
    const Row rows[] = {
        {LayersU, 0, 0, 0, 0.5}, {LayersU, 0, 0, 0, 0.6}, {LayersU + 5 * 0.1 / 30, 5, 0.1, 3, 0.5}};
    for (std::size_t m = 0; m < 3; ++m) {
        SCOPED_TRACE(m);
        EXPECT_EQ(walls.AsInteger(m, "idModel"), static_cast<std::int64_t>(m));
        EXPECT_NEAR(walls.AsFloat(m, "UValueWith"), rows[m].With, 1e-9);
        EXPECT_NEAR(walls.AsFloat(m, "UValueWithout"), LayersU, 1e-9);
        EXPECT_DOUBLE_EQ(walls.AsFloat(m, "LengthThermal"), rows[m].Length);
        EXPECT_DOUBLE_EQ(walls.AsFloat(m, "UvalueThermal"), rows[m].Psi);
        EXPECT_EQ(walls.AsInteger(m, "TypeThermal"), rows[m].Type);
        EXPECT_DOUBLE_EQ(walls.AsFloat(m, "IntHR"), rows[m].IntHR);
        EXPECT_DOUBLE_EQ(walls.AsFloat(m, "IntT"), 20);
        EXPECT_DOUBLE_EQ(walls.AsFloat(m, "ExtT"), -10);
        EXPECT_FALSE(walls.AsBoolean(m, "VentilatedWall"));
    }
    // Each model: the interior, the boundary layer, the four layers, the exterior, under its
    // own number; the layers' thicknesses add up to 0.015 + 0.175 + 0.16 + 0.02 = 0.37 m.
    const TMemTable &layers = Table(TReportTable::ModelWallsCouches);
    ASSERT_EQ(layers.RowCount(), 21u);
    for (std::int64_t m = 0; m < 3; ++m) {
        const std::vector<std::size_t> rows1 = layers.DetailRows("idModel", FieldValue(m));
        ASSERT_EQ(rows1.size(), 7u) << m;
        double thickness = 0;
        for (std::size_t r : rows1)
            thickness += layers.AsFloat(r, "LenghtMat");
        EXPECT_NEAR(thickness, 0.37, 1e-12) << m;
        EXPECT_NEAR(layers.AsFloat(rows1[3], "UMat"), 0.44, 1e-12) << m;
    }
}

TEST_F(ReportModels, WindowModelTakesItsGlazingsFigures) {
    Open();
    TReportOptions annexG;
    annexG.AnnexG = true;
    Fill(annexG);
    const TMemTable &w = Table(TReportTable::ModelsWindow);
    ASSERT_EQ(w.RowCount(), 1u);
    // The fixture's glazing: g 0.6, g⊥ 0.667, U 1.1; the windows' frame: 30 %, Uf 1.4.
    EXPECT_EQ(w.AsInteger(0, "idModel"), 0);
    EXPECT_EQ(w.AsString(0, "GlzName"), "Double vitrage isolant standard, argon");
    EXPECT_DOUBLE_EQ(w.AsFloat(0, "GlzGg"), 0.6);
    EXPECT_DOUBLE_EQ(w.AsFloat(0, "GlzGp"), 0.667);
    EXPECT_DOUBLE_EQ(w.AsFloat(0, "GlzU"), 1.1);
    EXPECT_DOUBLE_EQ(w.AsFloat(0, "Frm_Fraction"), 0.3);
    EXPECT_DOUBLE_EQ(w.AsFloat(0, "Frm_U_Value1"), 1.4);
    TShadingParts parts;
    const auto &window = dynamic_cast<const TElemItemWindow &>(Element("Fenetre sud"));
    EXPECT_DOUBLE_EQ(w.AsFloat(0, "Shd_Factor"),
                     static_cast<double>(1 - window.MeanShadedFraction(parts)));
}

TEST_F(ReportModels, AnotherFillingSeesTheWindowsNewShading) {
    Open();
    TReportOptions annexG;
    annexG.AnnexG = true;
    Fill(annexG);
    const double before = Table(TReportTable::ModelsWindow).AsFloat(0, "Shd_Factor");
    // Both windows (one model) under a higher horizon; the same report module fills again.
    for (const char *name : {"Fenetre sud", "Fenetre sud etage"}) {
        Element(name).Set(TElemItemWindow::Shd.Shading, ShadingGeometric);
        Element(name).Set(TElemItemWindow::Shd.HorizonAngle, 30.0L);
    }
    module->FillReportTables(dm->CalculationMode());
    TShadingParts parts;
    const auto &window = dynamic_cast<const TElemItemWindow &>(Element("Fenetre sud"));
    const double factor = static_cast<double>(1 - window.MeanShadedFraction(parts));
    EXPECT_NE(factor, before);
    EXPECT_DOUBLE_EQ(Table(TReportTable::ModelsWindow).AsFloat(0, "Shd_Factor"), factor);
    // The lower zone's only window faces south: its orientation's shading factor is the
    // window's.
    EXPECT_DOUBLE_EQ(Table(TReportTable::BFactor).AsFloat(0, "S5"), factor);
}

TEST_F(ReportModels, OnlyTheFormsThatListThemAskForModels) {
    Open();
    // Neither E2, nor the E2.A export, nor kWh lists the models.
    TReportOptions others;
    others.ReportE2 = others.ExportE2A = others.ComparisonInKWh = true;
    Fill(others);
    for (const auto &[name, code] : Codes())
        EXPECT_EQ(code, "") << name;
    EXPECT_TRUE(Table(TReportTable::ModelsWall).Empty());
    EXPECT_TRUE(Table(TReportTable::ModelWallsCouches).Empty());
    EXPECT_TRUE(Table(TReportTable::ModelsWindow).Empty());
    // Each of the four forms alone builds them, under any standard.
    for (bool TReportOptions::*option :
         {&TReportOptions::ReportE1, &TReportOptions::AnnexItaly,
          &TReportOptions::DeclarationTicino, &TReportOptions::AnnexG}) {
        TReportOptions one;
        one.*option = true;
        Fill(one);
        EXPECT_EQ(Codes().at("Mur est"), "M1");
        EXPECT_EQ(Table(TReportTable::ModelsWall).RowCount(), 3u);
    }
}

TEST_F(ReportModels, ConstructionsAreComparedWithoutRegardToCase) {
    Open();
    // The same material named in small letters: the same layers, hence the same model.
    TElement &east = Element("Mur est");
    east.Set(TElemEnveloppe::U_Element_HRInt, 0.5L);
    TAString types = east.Get(TElemEnveloppe::U_Element_Type);
    ASSERT_FALSE(types.empty());
    types.front() = LowerCase(types.front());
    east.Set(TElemEnveloppe::U_Element_Type, types);
    TReportOptions e1;
    e1.ReportE1 = true;
    Fill(e1);
    EXPECT_EQ(Codes().at("Mur est"), "M0");
    EXPECT_EQ(Codes().at("Mur ouest"), "M1");
}

TEST_F(ReportModels, WindowWithoutGlazingGivesAnEmptyNameAndNullValues) {
    Open();
    auto &window = dynamic_cast<TElemItemWindow &>(Element("Fenetre sud"));
    window.SetGlazing(nullptr, false);
    TReportTables tables;
    TModelLists models;
    EXPECT_EQ(models.ModelCode(window, tables), "F0");
    EXPECT_EQ(models.ModelCode(Element("Mur nord"), tables), "");
    models.FillWindowModels(tables);
    const TMemTable &w = tables[TReportTable::ModelsWindow];
    ASSERT_EQ(w.RowCount(), 1u);
    for (const char *field : {"GlzName", "GlzGg", "GlzGp", "GlzU", "norme", "producteur"})
        EXPECT_TRUE(w.IsNull(0, field)) << field;
    EXPECT_DOUBLE_EQ(w.AsFloat(0, "Frm_Fraction"), 0.3);
}

// The models part of the printed report for the tables filled.
TReportPart ModelsPart(TReportTables &tables) {
    TReportTextSource text(nullptr, "test");
    TReportDocument doc;
    TReportContext context{tables, text, doc};
    return BuildModels(context);
}

// The texts of the part's bold paragraphs (the wall models' names) and its tables.
std::vector<std::string> BoldParagraphs(const TReportPart &part) {
    std::vector<std::string> out;
    for (const TBlock &b : part.Blocks)
        if (b.Kind == TBlockKind::Paragraph && b.Bold)
            out.push_back(b.Text);
    return out;
}

std::vector<const TTable *> Tables(const TReportPart &part) {
    std::vector<const TTable *> out;
    for (const TBlock &b : part.Blocks)
        if (b.Kind == TBlockKind::Table)
            out.push_back(&b.Table);
    return out;
}

// No heading is the part's last block or stands right above another heading of its level.
void ExpectNoEmptyHeading(const TReportPart &part) {
    for (std::size_t i = 0; i < part.Blocks.size(); ++i) {
        const TBlock &b = part.Blocks[i];
        if (b.Kind != TBlockKind::Heading)
            continue;
        ASSERT_LT(i + 1, part.Blocks.size()) << b.Text << " ends the part";
        const TBlock &next = part.Blocks[i + 1];
        EXPECT_FALSE(next.Kind == TBlockKind::Heading && next.Level <= b.Level)
            << b.Text << " heads nothing";
        EXPECT_NE(next.Kind, TBlockKind::PageBreak) << b.Text << " heads nothing";
    }
}

TEST_F(ReportModels, PrintedModelsCarryTheElementListsCodesAndSurfacesTheirConductance) {
    Open();
    TReportOptions e1;
    e1.ReportE1 = true;
    Fill(e1);
    const TReportPart part = ModelsPart(module->Tables());
    ExpectNoEmptyHeading(part);
    // The element list says M0, M1, M2 and F0 (ElementsShareAModelOnly...): so do the models.
    EXPECT_EQ(BoldParagraphs(part),
              (std::vector<std::string>{"Modèle M0", "Modèle M1", "Modèle M2"}));
    const std::vector<const TTable *> tables = Tables(part);
    // The element list, the two bridge tables, three layer tables, the window models.
    ASSERT_EQ(tables.size(), 7u);
    const TTable &windows = *tables.back();
    ASSERT_EQ(windows.Rows.size(), 1u);
    EXPECT_EQ(windows.Rows[0].Cells[0], "F0");
    // The layers: the room (nothing), the inner surface 1 / Rsi = 1 / 0.13 = 7.692 W/m²K, the
    // four materials' λ, the outer surface 1 / Rse = 1 / 0.04 = 25 W/m²K; conductivities and
    // conductances each under their own unit.
    for (std::size_t m = 0; m < 3; ++m) {
        SCOPED_TRACE(m);
        const TTable &layers = *tables[3 + m];
        ASSERT_EQ(layers.Columns.size(), 5u);
        EXPECT_EQ(layers.Columns[2].Header, "λ [W/mK]");
        EXPECT_EQ(layers.Columns[3].Header, "h [W/m²K]");
        const std::vector<std::pair<std::string, std::string>> expected = {
            {"", ""},      {"", "7.692"}, {"0.800", ""}, {"0.440", ""},
            {"0.036", ""}, {"1.000", ""}, {"", "25.000"}};
        ASSERT_EQ(layers.Rows.size(), expected.size());
        for (std::size_t r = 0; r < expected.size(); ++r) {
            EXPECT_EQ(layers.Rows[r].Cells[0], std::to_string(r));
            EXPECT_EQ(layers.Rows[r].Cells[2], expected[r].first) << r;
            EXPECT_EQ(layers.Rows[r].Cells[3], expected[r].second) << r;
        }
    }
}

TEST_F(ReportModels, AProjectWithoutLayeredWallsPrintsNoWallModelsHeading) {
    Open("one_zone.bld");
    TReportOptions e1;
    e1.ReportE1 = true;
    Fill(e1);
    ASSERT_TRUE(Table(TReportTable::ModelsWall).Empty());
    const TReportPart part = ModelsPart(module->Tables());
    ExpectNoEmptyHeading(part);
    for (const TBlock &b : part.Blocks) {
        EXPECT_NE(b.Text, "Modèles de parois");
        if (Table(TReportTable::ModelsWindow).Empty()) {
            EXPECT_NE(b.Text, "Modèles de fenêtres");
        }
    }
}

TEST_F(ReportModels, CommandPrintsTheModelsReportWithTheE1OptionOn) {
    std::ostringstream out, err;
    TReportRequest request;
    request.Models = true;
    TCalcOptions options;
    // Every option off: the models report switches E1 on for itself.
    options.Report = {};
    const std::string file = (fs::path(TestDataFolder()) / "reports" / "models.bld").string();
    ASSERT_EQ(RunReportDocument(*dm, file, options, request, nullptr, out, err), 0) << err.str();
    const std::string text = out.str();
    EXPECT_NE(text.find("Mur est\tB1\tM1\t"), std::string::npos) << text.substr(0, 1500);
    EXPECT_NE(text.find("Fenetre sud etage\tD1\tF0\t"), std::string::npos);
    EXPECT_EQ(text.find("Justification globale"), std::string::npos);
    EXPECT_FALSE(dm->ReportOptions.ReportE2);
    // As with E1, a project of five zones is not ready.
    out.str({});
    const std::string five = (fs::path(TestDataFolder()) / "reports" / "five_zones.bld").string();
    EXPECT_EQ(RunReportDocument(*dm, five, options, request, nullptr, out, err), 1);
    EXPECT_TRUE(out.str().empty());
}

} // namespace
} // namespace calv::test
