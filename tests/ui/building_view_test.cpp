// What the building editor shows under each standard and report option, without widgets.
#include "building/building.h"
#include "building/building_kinds.h"
#include "support/headless_services.h"
#include "ui/editor/building/building_view.h"

#include <gtest/gtest.h>

namespace calv::test {
namespace {

using namespace calv::ui;
using B = TElemBuilding;

// Checks the building editor's view state as plain data, with no widget created. The fixture
// registers the building kinds, creates one root building and keeps it for the whole test; each
// test writes properties on it, asks View for a fresh TBuildingView and compares its flags with
// expected values. Properties set on the building persist across View calls within a test, whereas
// report options apply to one call. GoogleTest builds a new fixture for each test, so nothing
// carries over between tests.
class BuildingView : public ::testing::Test {
protected:
    BuildingView() {
        // The kinds must be registered before CreateRoot asks for an element of one of them.
        RegisterBuildingKinds(services.Registry);
        owned = TElement::CreateRoot(eltElemBuilding, "Maison");
        // A borrowed pointer into owned, valid only as long as owned keeps the element.
        building = static_cast<TElemBuilding *>(owned.get());
    }
    // Stores the norm before reading NormFamily, so that both arguments describe the same building
    // state. The call is qualified because inside the fixture the bare name BuildingView means the
    // fixture class itself.
    TBuildingView View(int norm, const TReportOptions &options = {}) {
        building->Set(B::NormForCalculus, norm);
        return calv::ui::BuildingView(*building, norm, building->NormFamily(), options);
    }
    THeadlessServices services;
    // Declared after services, which it refers to, and before owned: members are destroyed in
    // reverse, so the element goes first, then the installer, then the services.
    TServicesInstaller installer{services};
    std::unique_ptr<TElement> owned;
    TElemBuilding *building = nullptr;
};

TEST_F(BuildingView, PagesPeriodAndRequirementsFollowTheNorm) {
    // Every report option on: the pages then depend on the norm alone.
    TReportOptions all;
    all.AnnexItaly = all.DeclarationTicino = all.AnnexG = all.ReportE2 = true;
    struct Row {
        int norm;
        bool minergieP, italian, ticino, formG, junctions, periodEditable, periodGroup;
        std::uint32_t colour;
        bool comment, typePerf, usefulFraction, authorGroup;
    };
    // PeriodGroup and PeriodEditable are separate: norm 1 shows the group but locks it, while
    // norms 2 and 3 have neither.
    const Row rows[] = {
        {0, false, false, false, false, false, true, true, WindowColour, false, true, true, true},
        {1, false, false, true, true, false, false, true, CreamColour, true, true, true, true},
        {2, false, false, false, false, false, false, false, MoneyGreenColour, true, false, true,
         true},
        {3, true, false, false, false, false, false, false, MoneyGreenColour, true, false, true,
         true},
        {4, false, false, false, false, false, true, true, WindowColour, false, false, true, true},
        {5, false, true, false, false, false, true, true, WindowColour, false, false, false, true},
        {6, false, false, false, false, true, true, true, WindowColour, false, true, true, false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.norm);
        const TBuildingView v = View(r.norm, all);
        EXPECT_EQ(v.MinergiePPage, r.minergieP);
        EXPECT_EQ(v.ItalianPage, r.italian);
        EXPECT_EQ(v.TicinoPage, r.ticino);
        EXPECT_EQ(v.FormGPage, r.formG);
        EXPECT_EQ(v.JunctionPage, r.junctions);
        // Expected from the norm itself rather than from a column, since this holds for a single
        // standard.
        EXPECT_EQ(v.SBEMOptions, r.norm == NormSbem);
        EXPECT_EQ(v.PeriodEditable, r.periodEditable);
        EXPECT_EQ(v.PeriodGroup, r.periodGroup);
        EXPECT_EQ(v.MonthColour, r.colour);
        EXPECT_EQ(v.StandardComment, r.comment);
        EXPECT_EQ(v.TypePerf, r.typePerf);
        EXPECT_EQ(v.UsefulFraction, r.usefulFraction);
        EXPECT_EQ(v.ProjectAuthorGroup, r.authorGroup);
        EXPECT_EQ(v.ItalianTownPanel, r.norm == NormItalian);
        EXPECT_EQ(v.SBEMCityPanel, r.norm == NormSbem);
    }
}

TEST_F(BuildingView, ReportPagesNeedTheirOption) {
    struct Row {
        int norm;
        TReportOptions options;
        bool italian, ticino, formG;
    };
    TReportOptions none, italy, ticino, annexG, e2;
    italy.AnnexItaly = true;
    ticino.DeclarationTicino = true;
    annexG.AnnexG = true;
    e2.ReportE2 = true;
    // Form G opens with either AnnexG or ReportE2, but under norm 1 only: the same e2 options
    // leave it closed for norm 0.
    const Row rows[] = {
        {5, none, false, false, false},  {5, italy, true, false, false},
        {1, none, false, false, false},  {1, ticino, false, true, false},
        {1, annexG, false, false, true}, {1, e2, false, false, true},
        {0, e2, false, false, false},    {0, ticino, false, false, false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.norm);
        const TBuildingView v = View(r.norm, r.options);
        EXPECT_EQ(v.ItalianPage, r.italian);
        EXPECT_EQ(v.TicinoPage, r.ticino);
        EXPECT_EQ(v.FormGPage, r.formG);
    }
}

TEST_F(BuildingView, BeforeYear2000OnlyForMinergieRenovationsAndChangesOfUse) {
    for (int norm = 0; norm < NormCount; ++norm)
        for (int works = 1; works <= 4; ++works) {
            building->Set(B::Cat_Trv, works);
            // For example, NormMinergie with works 2 expects true, and with works 3 false.
            const bool want =
                (norm == NormMinergie || norm == NormMinergieP) && (works == 2 || works == 4);
            EXPECT_EQ(View(norm).Before1990, want) << norm << " " << works;
        }
}

TEST_F(BuildingView, FormGAndJunctionsFollowTheirFlags) {
    building->Set(B::E2_1, 2); // calculated proof
    building->Set(B::E2_18, 1);
    TReportOptions exportOn;
    exportOn.ExportE2A = true;
    // The building's flags stay the same for both norm 1 views; only ExportE2A differs, and
    // turning it off enables the calculated values.
    TBuildingView v = View(1, exportOn);
    EXPECT_FALSE(v.StandardSolutions);
    EXPECT_FALSE(v.E2AExportEnabled);
    EXPECT_FALSE(v.CalculatedValuesEnabled);
    EXPECT_TRUE(v.E2_19Enabled);
    v = View(1);
    EXPECT_TRUE(v.CalculatedValuesEnabled);

    // Taken before the global flag is set, to show that norm 6 alone does not enable the
    // junctions.
    EXPECT_FALSE(View(6).JunctionsEnabled);
    building->Set(B::SBEMGlobalPsiValuesChecked, 1);
    // This key has no _MC part, so it belongs to the group without cladding.
    building->Set(B::SBEMJNCT_LINTELChecked, 1);
    v = View(6);
    EXPECT_TRUE(v.JunctionsEnabled);
    // Row 4 is the lintel; only its group without metal cladding has its own value.
    for (std::size_t r = 0; r < 7; ++r) {
        EXPECT_FALSE(v.OwnValueWithCladding[r]);
        EXPECT_EQ(v.OwnValueWithout[r], r == 4);
    }
}

TEST_F(BuildingView, JunctionKeysComeFromTheRowStem) {
    // The stem gains _MC for cladding before the suffix is added, hence the doubled MCMCRMA
    // ending; without cladding the suffix follows the stem directly.
    const TJunctionKeys with = JunctionKeys(JunctionRows[2], true);
    EXPECT_EQ(with.Psi, "SBEMJNCT_WALL_WALL_MC");
    EXPECT_EQ(with.Checked, "SBEMJNCT_WALL_WALL_MCChecked");
    EXPECT_EQ(with.Mcrma, "SBEMJNCT_WALL_WALL_MCMCRMA");
    const TJunctionKeys without = JunctionKeys(JunctionRows[2], false);
    EXPECT_EQ(without.Mcrma, "SBEMJNCT_WALL_WALLMCRMA");
    // Keys are assembled as strings, so a misspelt stem would still compile; looking up each one
    // in the building's table catches it.
    for (const TJunctionRow &row : JunctionRows)
        for (bool mc : {true, false}) {
            const TJunctionKeys k = JunctionKeys(row, mc);
            for (const std::string &key : {k.Psi, k.Checked, k.Mcrma})
                EXPECT_GE(B::Table.IndexOfKey(key), 0) << key;
        }
}

} // namespace
} // namespace calv::test
