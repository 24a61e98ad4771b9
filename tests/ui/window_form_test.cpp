// The window's editor and its shading page over copies of the shipped examples: spacer classes,
// comfort icons, standards, the glazing chosen in the glazing windows, the shading modes and
// pages, the printed sheet's data, translations and pictures.
#include "cli_calc.h"
#include "component_fixture.h"
#include "shots.h"
#include "translation_check.h"

#include "envelope/envelope.h"
#include "envelope/window.h"
#include "refdata/glazing.h"
#include "ui/editor/container_logic.h"
#include "ui/editor/envelope/shading_frame.h"
#include "ui/editor/envelope/window_form.h"
#include "ui/editor/envelope/window_logic.h"

#include <QTest>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace calv::test {
namespace {

using W = TElemItemWindow;
using ui::TfmItemWindow;

// Classes 1 to 3 have a fixed frame share of 25, 30 and 35 percent and an edge length proportional
// to the area. Any other number is not a standard class and gives zeros. With no area, class 3 is
// still standard and its edge is simply 0.
TEST(WindowRules, StandardSpacersShowTheirFrameAndEdge) {
    struct Row {
        int spacer;
        double area;
        bool standard;
        double frame, edge;
    };
    const Row rows[] = {
        {0, 1.5, false, 0, 0},  {1, 1.5, true, 25, 3.75}, // 2.5 × 1.5
        {2, 1.5, true, 30, 6},                            // 4 × 1.5
        {3, 1.5, true, 35, 9},                            // 6 × 1.5
        {3, 0, true, 35, 0},    {7, 1.5, false, 0, 0},    // an unknown class from a file
        {-1, 1.5, false, 0, 0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.spacer);
        const ui::TSpacerShown s = ui::SpacerShown(r.spacer, r.area);
        EXPECT_EQ(s.Standard, r.standard);
        EXPECT_NEAR(static_cast<double>(s.FramePercent), r.frame, 1e-12);
        EXPECT_NEAR(static_cast<double>(s.EdgeLength), r.edge, 1e-12);
    }
}

// For family 0 at a U of 2.5 the boundary decides: outside, unheated and fixed show the icon;
// ground, zone and neighbour do not. A U of exactly 2.401 is not enough. Family 1 shows it too,
// while family 2 does not even at 9.
TEST(WindowRules, TheComfortIconByBoundaryAndStandard) {
    struct Row {
        int family, against;
        double u;
        bool shown;
    };
    const Row rows[] = {
        {0, adjOutside, 2.5, true},    {0, adjGround, 2.5, false},    {0, adjUnheated, 2.5, true},
        {0, adjZone, 2.5, false},      {0, adjNeighbour, 2.5, false}, {0, adjFixedB, 2.5, true},
        {0, adjOutside, 2.401, false}, {1, adjOutside, 2.5, true},    {2, adjOutside, 9, false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(std::to_string(r.family) + " " + std::to_string(r.against));
        EXPECT_EQ(ui::WindowComfortIcon(r.family, r.against, r.u), r.shown);
    }
}

// The type of a glazing is a set of bits, so one that serves both uses passes when either is asked
// for. A null glazing serves nothing.
TEST(WindowRules, OnlyAGlazingOfTheWantedUseIsTaken) {
    const TGlazingList list("", "");
    TGlazing cover(list);
    cover.GlzType = GlzCollectorCover;
    TGlazing both(list);
    both.GlzType = GlzWindow | GlzCollectorCover;
    EXPECT_FALSE(ui::GlazingServes(nullptr, GlzWindow));
    EXPECT_FALSE(ui::GlazingServes(&cover, GlzWindow));
    EXPECT_TRUE(ui::GlazingServes(&cover, GlzCollectorCover));
    EXPECT_TRUE(ui::GlazingServes(&both, GlzWindow));
}

// The base class opens copies of the examples, finds elements by name and closes the editors; this
// class adds the one window that most tests edit.
class WindowEditor : public ComponentEditorTest {
protected:
    // Looked up by name at each call, so after another copy is opened it gives the window of that
    // project and not of the one before.
    W &Bay() {
        auto *w = dynamic_cast<W *>(Find("Baie séjour"));
        EXPECT_NE(w, nullptr);
        return *w;
    }
    TfmItemWindow &Edit(TElement &window) { return EditorOf<TfmItemWindow>(window); }
};

// Display and storage differ on purpose. For a standard class the form shows derived figures in
// labels and hides the input fields, while the element keeps the user's own length and fraction
// for a return to class 0.
TEST_F(WindowEditor, ASpacerClassShowsItsValuesAndKeepsTheStoredOnes) {
    OpenCopy("house.bld");
    W &bay = Bay();
    TfmItemWindow &form = Edit(bay);
    // With class 2 the area of 1.5 gives 4 × 1.5 = 6 as the edge length.
    Type(*form.enArea_B, QStringLiteral("1.5"));
    ASSERT_EQ(bay.Get(W::TypeIntercalaire), 2);
    EXPECT_EQ(form.laLength1->text(), QStringLiteral("6"));
    EXPECT_EQ(form.laFrm_Fraction->text(), QStringLiteral("30"));
    // The form is never shown in this test, so isVisible would be false for every field; isHidden
    // tells whether a field was hidden explicitly.
    EXPECT_TRUE(form.enLength1->isHidden());
    EXPECT_TRUE(form.enFrm_Fraction->isHidden());
    EXPECT_EQ(bay.Get(W::Length), 0) << "the stored length stays";
    EXPECT_EQ(bay.Get(W::Frm_Fraction), 0.3L) << "the stored fraction stays";
    // The user's own values.
    form.grIntercalaire->button(0)->click();
    EXPECT_EQ(bay.Get(W::TypeIntercalaire), 0);
    EXPECT_FALSE(form.enLength1->isHidden());
    EXPECT_TRUE(form.laLength1->isHidden());
    form.grIntercalaire->button(3)->click();
    EXPECT_EQ(bay.Get(W::TypeIntercalaire), 3);
    EXPECT_EQ(form.laLength1->text(), QStringLiteral("9")); // 6 × 1.5
    CloseAll();
}

// The icon depends on the window's mean U and on what its wall borders, so both the window and the
// wall are changed here.
TEST_F(WindowEditor, AHighMeanUShowsTheIconInAnExteriorWallOnly) {
    OpenCopy("house.bld", 0);
    W &bay = Bay();
    TfmItemWindow &form = Edit(bay);
    Type(*form.enFrm_U_Value, QStringLiteral("6"));
    // The user's own class comes before the typed fraction, because a standard class hides that
    // field and uses its own share.
    form.grIntercalaire->button(0)->click();
    Type(*form.enFrm_Fraction, QStringLiteral("60"));
    // A precondition: without a mean U above the limit, a hidden icon at the end would prove
    // nothing about the ground wall.
    ASSERT_GT(bay.MeanU(), 2.401L);
    EXPECT_FALSE(form.imSIA180->isHidden());
    auto &wall = static_cast<TElemEnveloppe &>(*bay.Parent());
    wall.Set(TElemEnveloppe::Against_P, adjGround, TSet::Modified | TSet::Notify);
    // The wall was changed from outside the form, so the form is told to refresh what depends on
    // it.
    form.UpdateDependent();
    EXPECT_TRUE(form.imSIA180->isHidden()) << "a ground wall";
    CloseAll();
}

// The standard number given to OpenCopy decides which inputs exist for the user. Fields of other
// standards are hidden and not removed, so they can be tested under each standard.
TEST_F(WindowEditor, TheUkStandardHidesCurtainAndHeatingAndShowsItsFields) {
    OpenCopy("house.bld", 6);
    TfmItemWindow &uk = Edit(Bay());
    EXPECT_TRUE(uk.enCrtn_Fraction->isHidden());
    EXPECT_TRUE(uk.ck__Heating_Elem_win->isHidden());
    EXPECT_TRUE(uk.paHeating->isHidden());
    EXPECT_FALSE(uk.cbSBEMWindShadSys->isHidden());
    EXPECT_FALSE(uk.enSBEMWindowRatio->isHidden());
    EXPECT_FALSE(uk.ck__SBEMDisplayWindow->isHidden());
    EXPECT_TRUE(uk.cb__UNIPermSerr->isHidden());
    // The editor belongs to an element of the open project and is closed before another copy takes
    // its place.
    CloseAll();
    // SIA: the maximum temperature; the other standards: the element's transmission and power.
    struct Row {
        int norm;
        bool maxTemp, cen, italian;
    };
    for (const Row &r :
         {Row{0, true, false, false}, Row{4, false, true, false}, Row{5, false, true, true}}) {
        SCOPED_TRACE(r.norm);
        OpenCopy("house.bld", r.norm);
        TfmItemWindow &f = Edit(Bay());
        EXPECT_FALSE(f.enCrtn_Fraction->isHidden());
        // The negation turns "hidden" into "shown", which is how the table states its
        // expectations.
        EXPECT_EQ(!f.enHeat_Max_Temp->isHidden(), r.maxTemp);
        EXPECT_EQ(!f.enElemHtg_RelPWr->isHidden(), r.cen);
        EXPECT_EQ(!f.enU_Value_ElemInt->isHidden(), r.cen);
        EXPECT_EQ(!f.cb__UNIPermSerr->isHidden(), r.italian);
        EXPECT_TRUE(f.cbSBEMWindShadSys->isHidden());
        // The enabled state is checked on a heating field that this standard shows: the maximum
        // temperature for 0, the relative power for 4 and 5.
        ui::TNumericField *shown = r.maxTemp ? f.enHeat_Max_Temp : f.enElemHtg_RelPWr;
        // The heating element's inputs follow its box, both ways.
        for (int click = 0; click < 2; ++click) {
            // Two clicks pass through both states whatever the file starts with, since the
            // expected value is read from the element after each click.
            f.ck__Heating_Elem_win->click();
            const bool on = Bay().Get(W::Heating_Elem) != 0;
            EXPECT_EQ(f.ck__Heating_Elem_win->isChecked(), on);
            EXPECT_EQ(shown->isEnabled(), on);
        }
        CloseAll();
    }
}

// The glazing window can return any glazing or none, so the form has to check the answer. Three
// refusals come first, a cover, a glazing outside the list and null, then one valid choice shows
// that the button does work.
TEST_F(WindowEditor, AGlazingOfAnotherKindFromTheGlazingWindowIsIgnored) {
    OpenCopy("house.bld");
    W &bay = Bay();
    TfmItemWindow &form = Edit(bay);
    const TGlazing *before = bay.GetGlazing();
    ASSERT_NE(before, nullptr);
    TGlazing *other = nullptr;
    TGlazing *cover = nullptr;
    // Looks for a window glazing other than the current one and for one that is no window glazing.
    // Only the first must exist; if the list has no cover, that pointer stays null and the first
    // answer equals the third.
    for (std::size_t i = 0; i < dm->Glazings().Count(); ++i) {
        TGlazing &g = dm->Glazings().Item(i);
        if (!other && &g != before && (g.GlzType & GlzWindow))
            other = &g;
        if (!cover && !(g.GlzType & GlzWindow))
            cover = &g;
    }
    ASSERT_NE(other, nullptr);
    TGlazing foreign(dm->Glazings()); // not even in the list
    foreign.GlzType = GlzCollectorCover;
    int asked = 0;
    // The cast gives the null entry the same type as the others; a bare nullptr would keep the
    // list's element type from being deduced.
    for (TGlazing *answer : {cover, &foreign, static_cast<TGlazing *>(nullptr)}) {
        // Replaces the question to the user by a fixed answer and checks that the form passes its
        // current glazing and the wanted use. The answer is captured by reference, which holds
        // because the click comes in the same round of the loop.
        form.RunPickGlazing = [&](const TGlazing *current, int use) {
            ++asked;
            EXPECT_EQ(current, before);
            EXPECT_EQ(use, GlzWindow);
            return answer;
        };
        form.bbShowGlazing->click();
        EXPECT_EQ(bay.GetGlazing(), before);
    }
    // Proves that the button really asked each time; otherwise an unchanged glazing could also
    // mean that nothing had happened.
    EXPECT_EQ(asked, 3);
    form.RunPickGlazing = [&](const TGlazing *, int) { return other; };
    form.bbShowGlazing->click();
    EXPECT_EQ(bay.GetGlazing(), other);
    EXPECT_EQ(form.lcGlz_Type->currentText().toStdString(), other->Name());
    CloseAll();
}

// Modes 0, 1 and 4 all appear as fixed shading with the factor enabled, 2 is the variable mode
// with its minimum factor, and 3 is the calculated mode with the geometry inputs and a drawing
// page.
TEST_F(WindowEditor, TheShadingModeChoosesThePageAndTheInputs) {
    OpenCopy("house.bld");
    W &bay = Bay();
    struct Row {
        int mode;
        bool fixedChecked, factorEnabled, geometryEnabled;
        const char *page;
    };
    const Row rows[] = {
        {0, true, true, false, "tsShadowVide"},   {1, true, true, false, "tsShadowVide"},
        {2, false, false, false, "tsShadowVide"}, {3, false, false, true, "tsShadowCalc"},
        {4, true, true, false, "tsShadowVide"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.mode);
        // Set directly on the element before its editor opens, so the controls checked below
        // reflect what loading made of the stored mode.
        bay.Set(W::Shd.Shading, r.mode, TSet::None);
        TfmItemWindow &form = Edit(bay);
        ui::TfrShadow &f = *form.fr__Shadow;
        EXPECT_EQ(f.rb__ShadingFix->isChecked(), r.fixedChecked);
        EXPECT_EQ(f.enShd_Factor->isEnabled(), r.factorEnabled);
        EXPECT_EQ(f.enShd_WinWidth->isEnabled(), r.geometryEnabled);
        EXPECT_EQ(f.enShd_Factor_Min->isEnabled(), r.mode == 2);
        EXPECT_EQ(f.pcShadow->currentWidget()->objectName().toStdString(), r.page);
        // Modes 0 and 4 share the radio button of mode 1. If loading treated that as a user's
        // click, just opening the editor would rewrite them to 1.
        EXPECT_EQ(bay.Get(W::Shd.Shading), r.mode) << "loading stores nothing";
        CloseAll();
    }
    // The radios store the mode; a flat wall shows the horizon page.
    TfmItemWindow &form = Edit(bay);
    ui::TfrShadow &f = *form.fr__Shadow;
    f.rb__ShadingCalc->click();
    EXPECT_EQ(bay.Get(W::Shd.Shading), 3);
    EXPECT_EQ(f.pcShadow->currentWidget(), f.tsShadowCalc);
    // An inclination of 0 makes the wall flat, and the calculated mode then uses the horizon page
    // in place of the one for upright walls.
    bay.Parent()->Set(TElemEnveloppe::Incline, 0.0L, TSet::Modified | TSet::Notify);
    form.UpdateDependent();
    EXPECT_EQ(f.pcShadow->currentWidget(), f.tsShadowCalcHor);
    f.rb__ShadingFix->click();
    // A real click on the fixed mode stores 1, whichever of the modes shown as fixed the window
    // had before.
    EXPECT_EQ(bay.Get(W::Shd.Shading), 1);
    EXPECT_EQ(f.pcShadow->currentWidget(), f.tsShadowVide);
    CloseAll();
}

// Storing a value and recalculating the displayed fraction are separate steps: every field stores
// at once, but the north and west horizons do not refresh the result.
TEST_F(WindowEditor, TypedGeometryIsStoredAsTypedAndNorthAndWestWaitForTheNextRefresh) {
    OpenCopy("house.bld");
    W &bay = Bay();
    // Flattened before the editor opens, so that loading alone has to choose the horizon page.
    bay.Parent()->Set(TElemEnveloppe::Incline, 0.0L, TSet::None); // a roof window
    TfmItemWindow &form = Edit(bay);
    ui::TfrShadow &f = *form.fr__Shadow;
    ASSERT_EQ(f.pcShadow->currentWidget(), f.tsShadowCalcHor);
    // Centimetres typed, metres stored; a width of 0 stays 0 (drawn as 1.5 m).
    Type(*f.enShd_WinWidth, QStringLiteral("0"));
    EXPECT_EQ(bay.Get(W::Shd.WinWidth), 0);
    Type(*f.enShd_OverhangLength, QStringLiteral("80"));
    // 80 typed as centimetres is stored as 80 / 100 = 0.8 metres.
    EXPECT_NEAR(static_cast<double>(bay.Get(W::Shd.OverhangLength)), 0.8, 1e-12);
    // North: stored, the calculated fraction shown stays until the next refresh.
    const QString shownBefore = f.enCalculatedShading->text();
    Type(*f.enShd_Hor_n, QStringLiteral("60"));
    EXPECT_EQ(bay.Get(W::Shd.HorN), 60);
    Type(*f.enShd_Hor_w, QStringLiteral("60"));
    EXPECT_EQ(bay.Get(W::Shd.HorW), 60);
    // Two values have changed in the element by now, yet the field still shows the text from
    // before them.
    EXPECT_EQ(f.enCalculatedShading->text(), shownBefore);
    // South refreshes at once.
    Type(*f.enShd_Hor_s, QStringLiteral("60"));
    EXPECT_EQ(bay.Get(W::Shd.HorS), 60);
    // Calculated afresh from the element, so it includes north and west too: the refresh caused by
    // the south field has to catch up on all three changes.
    const long double calculated = bay.GeometricShadedFraction();
    EXPECT_NEAR(static_cast<double>(f.enCalculatedShading->Value()),
                static_cast<double>(calculated), 1e-4);
    CloseAll();
}

// The same editor hides the variable mode and its minimum factor according to the zone behind the
// wall, so one window of each sort is opened.
TEST_F(WindowEditor, TheVariableModeIsOfferedInHeatedZonesOnly) {
    OpenCopy("house.bld");
    TfmItemWindow &heated = Edit(Bay());
    EXPECT_FALSE(heated.fr__Shadow->rb__ShadingVar->isHidden());
    EXPECT_FALSE(heated.fr__Shadow->enShd_Factor_Min->isHidden());
    CloseAll();
    // A window in the cellar wall: no heated zone.
    TElement *cellarWall = Find("Murs enterrés de la cave");
    ASSERT_NE(cellarWall, nullptr);
    // The window is made in the cellar wall here and not taken from the example's existing ones.
    TElement *window = ui::CreateChildOfKind(*cellarWall, eltElemItemWindow);
    ASSERT_NE(window, nullptr);
    TfmItemWindow &unheated = Edit(*window);
    EXPECT_TRUE(unheated.fr__Shadow->rb__ShadingVar->isHidden());
    EXPECT_TRUE(unheated.fr__Shadow->enShd_Factor_Min->isHidden());
    CloseAll();
}

// The sheet is a plain set of values gathered from the element and its glazing, so it can be
// checked without a form or a printer.
TEST_F(WindowEditor, ThePrintedSheetGathersTheWindowsValues) {
    OpenCopy("house.bld");
    W &bay = Bay();
    const ui::TWindowSheet s = ui::GatherWindowSheet(bay, "EN673/EN410");
    const TGlazing *g = bay.GetGlazing();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(s.WindowName, "Baie séjour");
    // The glazing's own name, not the window's.
    EXPECT_EQ(s.GlzName, g->Name());
    EXPECT_NE(s.GlzName, "Baie séjour");
    EXPECT_EQ(s.Norme, "EN673/EN410");
    // Compared exactly, because the glazing's figures are expected to be passed on without
    // conversion.
    EXPECT_EQ(s.GlzU, g->U);
    EXPECT_EQ(s.GlzGg, g->Gg);
    // Metres in centimetres: fins 0.45 → 45, width 1.2 → 120, height 1 → 100; angle as is.
    EXPECT_NEAR(static_cast<double>(s.LongGauche), 45, 1e-9);
    EXPECT_NEAR(static_cast<double>(s.LargFene), 120, 1e-9);
    EXPECT_NEAR(static_cast<double>(s.HautFen), 100, 1e-9);
    EXPECT_NEAR(static_cast<double>(s.Angle), 25.5, 1e-9);
    EXPECT_NEAR(static_cast<double>(s.Frm_Fraction), 0.3, 1e-12);
    EXPECT_EQ(s.Surface, 8);
    TShadingParts parts;
    // The sheet gives the shading in percent, hence the factor 100; the tolerance of 0.05 is half
    // a step of one decimal.
    const long double mean = bay.MeanShadedFraction(parts) * 100;
    EXPECT_NEAR(static_cast<double>(s.Shd_Factor), static_cast<double>(mean), 0.05);
    // No glazing: empty texts, zero values, no crash.
    bay.SetGlazing(nullptr, false);
    const ui::TWindowSheet none = ui::GatherWindowSheet(bay, "");
    EXPECT_EQ(none.GlzName, "");
    EXPECT_EQ(none.Producer, "");
    EXPECT_EQ(none.GlzU, 0);
}

// The spacer's figure is its length per glazed area, whatever the window's area and count: a
// standard class gives its own ratio, typed values their length over the area.
TEST_F(WindowEditor, ThePrintedSheetGivesTheSpacerLengthPerGlazedArea) {
    OpenCopy("house.bld");
    W &bay = Bay();
    const struct {
        int spacerClass;
        double area, length;
        int count;
        double perArea;
        const char *printed;
    } cases[] = {
        {2, 20, 0, 1, 4, "4.00"},    // class 2: 4 m per m²
        {2, 20, 0, 3, 4, "4.00"},    // three such windows: still 4 per m²
        {1, 8, 0, 1, 2.5, "2.50"},   // class 1: 2.5 m per m²
        {3, 2, 0, 2, 6, "6.00"},     // class 3: 6 m per m²
        {0, 20, 30, 2, 1.5, "1.50"}, // typed: 30 m over 20 m² = 1.5
        {0, 0, 30, 1, 0, "0.00"},    // no area: nothing to divide by
    };
    // The expected figure does not change with the count. For class 2, three windows of 20 m² have
    // 4 × 20 × 3 = 240 m of spacer over 60 m² of glass, which is 4 again; the typed 30 m over 20
    // m² stays 1.5 for two windows.
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.spacerClass) + " " + std::to_string(c.area));
        bay.Set(W::TypeIntercalaire, c.spacerClass);
        bay.Set(W::Area_B, static_cast<long double>(c.area));
        bay.Set(W::Length, static_cast<long double>(c.length));
        bay.Set(W::NbObjects, c.count);
        const ui::TWindowSheet s = ui::GatherWindowSheet(bay, "");
        EXPECT_NEAR(static_cast<double>(s.Lenght1), c.perArea, 1e-12);
        const std::string text = DocumentText(ui::WindowSheetDocument(s, {}));
        // The tab separates caption and value in the text form of the document, so the search ties
        // the number with its two decimals to this caption and cannot match another figure.
        EXPECT_NE(text.find(std::string("Longueur [m] / surface vitre [m²]\t") + c.printed),
                  std::string::npos)
            << text;
    }
}

// "Imprimer" sends the window's sheet to the report preview: its glazing and fin figures under
// captions in the user's language, and the plan and profile drawings as pictures.
TEST_F(WindowEditor, PrintShowsTheSheetInTheReportPreviewInTheUsersLanguage) {
    OpenCopy("house.bld");
    W &bay = Bay();
    TfmItemWindow &form = Edit(bay);
    ASSERT_TRUE(form.bb__Print->isEnabled());
    const struct {
        int language;
        const char *fins, *width;
    } languages[] = {{0, "Ecrans latéraux", "Larg. fenêtre [cm]"},
                     {1, "Seitenblenden", "Fensterbreite [cm]"}};
    for (const auto &l : languages) {
        SCOPED_TRACE(l.language);
        gui::SwitchLanguage(dm->Translator(), l.language);
        // Emptied for each language, so the count of 1 and the document read next belong to this
        // click alone.
        ui.Previews.clear();
        form.bb__Print->click();
        ASSERT_EQ(ui.Previews.size(), 1U);
        const TReportDocument &sheet = ui.Previews.front();
        EXPECT_EQ(sheet.Name, "Baie séjour");
        const std::string text = DocumentText(sheet);
        // The glazing's name beside its caption.
        EXPECT_NE(text.find("\t" + bay.GetGlazing()->Name() + "\n"), std::string::npos) << text;
        // The program and file lines once each, in the page's header (the text's first lines);
        // the date there too, not again in the body.
        for (const std::string &line : {sheet.ProgramLine, sheet.FileLine}) {
            ASSERT_FALSE(line.empty());
            // A line that is missing gives npos, which is not below the position of the separator,
            // so the next check fails for an absent line as well as for one printed in the body.
            const std::size_t first = text.find(line);
            EXPECT_LT(first, text.find("=====")) << line;
            EXPECT_EQ(text.find(line, first + 1), std::string::npos) << line << "\n" << text;
        }
        EXPECT_FALSE(sheet.DateText.empty());
        EXPECT_EQ(text.find(sheet.DateText), std::string::npos) << text;
        EXPECT_NE(text.find(l.fins), std::string::npos) << text;
        EXPECT_NE(text.find(l.width), std::string::npos) << text;
        // The width of 1.2 m in centimetres, to one decimal.
        EXPECT_NE(text.find("120.0"), std::string::npos) << text;
        int pictures = 0;
        for (const TReportPart &part : sheet.Parts)
            for (const TBlock &block : part.Blocks)
                if (block.Kind == TBlockKind::Image) {
                    ++pictures;
                    // A PNG file starts with one byte that is not a letter, followed by "PNG", so
                    // the comparison begins at index 1.
                    EXPECT_EQ(block.Png.substr(1, 3), "PNG");
                }
        // One picture for the plan and one for the profile.
        EXPECT_EQ(pictures, 2);
    }
    gui::SwitchLanguage(dm->Translator(), 0);
    CloseAll();
}

// The same change is made twice, once as text in the project file and once through the form
// followed by a save, and both files must calculate alike. This catches a field that stores the
// wrong unit, the wrong mode or nothing.
TEST_F(WindowEditor, FormAndFileCalculateAlike) {
    const std::string base = ExamplesFolder() + "/house.bld";
    // Starts as a failure value, so the check for 0 passes only if the calculation really reported
    // success.
    int code = -1;
    const std::string unedited = CliCalc(base, tmp.File("cli"), code);
    ASSERT_EQ(code, 0) << unedited;
    // The file holds the é as the single byte E9 and not as UTF-8, so the name is written with an
    // escape. The escape ends at the "j"; a following letter from a to f would be read as part of
    // it.
    const std::string nameLine = "Name             = Baie s\xe9jour";
    struct Row {
        const char *what;
        // The keys carry trailing blanks, so "Shading  " cannot be mistaken for the beginning of a
        // longer key.
        std::vector<std::pair<const char *, const char *>> lines;
        std::function<void(TfmItemWindow &)> edit;
    };
    const Row rows[] = {
        {"area",
         {{"Area_B  ", "5"}},
         [](TfmItemWindow &f) { Type(*f.enArea_B, QStringLiteral("5")); }},
        {"fixed shading",
         {{"Shading  ", "1"}, {"Shd_Factor  ", "0.5"}},
         [](TfmItemWindow &f) {
             // The radio stores mode 1 and the typed 50 percent is a factor of 0.5, the two values
             // that the text version writes.
             f.fr__Shadow->rb__ShadingFix->click();
             Type(*f.fr__Shadow->enShd_Factor, QStringLiteral("50"));
         }},
        {"count",
         {{"NbObjects  ", "2"}},
         [](TfmItemWindow &f) { Type(*f.enNbObjects, QStringLiteral("2")); }},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        std::string text = ReadAll(base);
        for (const auto &[key, value] : r.lines)
            text = WithValueOf(text, nameLine, key, value);
        const std::string byText = tmp.File(std::string("text_") + r.what + ".bld");
        // Binary mode keeps line ends and single bytes as they are. The stream is a temporary, so
        // the file is written and closed by the end of this statement.
        std::ofstream(byText, std::ios::binary) << text;
        const std::string byForm = tmp.File(std::string("form_") + r.what + ".bld");
        std::filesystem::copy_file(base, byForm, std::filesystem::copy_options::overwrite_existing);
        OpenFile(byForm);
        r.edit(Edit(Bay()));
        // The editor is closed before saving, so the file is written after the form has finished
        // with the element.
        CloseAll();
        ASSERT_TRUE(dm->SaveProject(byForm));
        ExpectSameCalculation(byText, byForm, unedited, tmp.File("cli"));
    }
}

// The counterpart of the test above for a choice from a list: the file names the glazing by its
// identifier, the form takes the object itself.
TEST_F(WindowEditor, TheGlazingChosenInTheFormAndInTheFileCalculatesAlike) {
    const std::string base = ExamplesFolder() + "/house.bld";
    int code = -1;
    const std::string unedited = CliCalc(base, tmp.File("cli"), code);
    ASSERT_EQ(code, 0) << unedited;
    OpenCopy("house.bld");
    // A window glazing of another U than the bay's.
    std::string id;
    // Stops at the first window glazing whose U differs from the current one; with an equal U the
    // change might leave the result as it was.
    for (std::size_t i = 0; i < dm->Glazings().Count() && id.empty(); ++i) {
        const TGlazing &g = dm->Glazings().Item(i);
        if ((g.GlzType & GlzWindow) && g.U != Bay().GetGlazing()->U)
            id = g.uqId;
    }
    ASSERT_FALSE(id.empty());
    const std::string byText = tmp.File("text_glazing.bld");
    std::ofstream(byText, std::ios::binary)
        << WithValueOf(ReadAll(base), "Name             = Baie s\xe9jour", "glz_type  ", id);
    const std::string byForm = tmp.File("form_glazing.bld");
    std::filesystem::copy_file(base, byForm, std::filesystem::copy_options::overwrite_existing);
    OpenFile(byForm);
    // The identifier is looked up again because another project has been opened since the search,
    // and its glazing list is a new one. The string survives that change, a pointer into the old
    // list would not.
    ASSERT_TRUE(Edit(Bay()).SelectGlazing(dm->Glazings().Find(id)));
    CloseAll();
    ASSERT_TRUE(dm->SaveProject(byForm));
    ExpectSameCalculation(byText, byForm, unedited, tmp.File("cli"));
}

// The form is shown and each page brought to the front before its fields are fed. Afterwards the
// project must still calculate, so no bad text may have left an unusable value behind.
TEST_F(WindowEditor, BadTextsInEveryNumberFieldAreRefusedOrClamped) {
    OpenCopy("house.bld", 0);
    TfmItemWindow &form = Edit(Bay());
    form.show();
    for (QWidget *page : {form.ts__General, form.ts__Shadow}) {
        form.pcInfo->setCurrentWidget(page);
        FeedBadTexts(*page);
    }
    ExpectTheProjectCalculates();
    CloseAll();
}

// The standards matter here because each shows other fields, and a missing translation might
// appear under only one of them.
TEST_F(WindowEditor, EveryWindowTranslatesInEveryLanguageUnderEveryStandard) {
    for (const char *example : {"house.bld", "two_zones.bld"})
        for (int norm : {-1, 4, 5, 6}) {
            SCOPED_TRACE(std::string(example) + " " + std::to_string(norm));
            OpenCopy(example, norm);
            // All windows are collected before the first editor opens, so the walk over the
            // building is finished when forms start to open and close.
            std::vector<TElement *> windows;
            ForEachOfKind(Building(), eltElemItemWindow,
                          [&](TElement &e) { windows.push_back(&e); });
            for (TElement *w : windows) {
                TfmItemWindow &form = Edit(*w);
                // An expectation and not an assertion, so one untranslated form does not keep the
                // remaining windows and standards from being checked.
                EXPECT_TRUE(TranslatesInEveryLanguage(form, dm->Translator()));
                CloseAll();
            }
        }
}

// window_<page>_<language>.png, the shading page on its geometry and its horizon page, and
// the printed sheet's drawings.
TEST_F(WindowEditor, PicturesOfEveryPage) {
    OpenCopy("house.bld", 0);
    W &bay = Bay();
    TfmItemWindow &form = Edit(bay);
    // A fixed size keeps the pictures comparable between languages and runs.
    form.resize(680, 680);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    for (int language = 0; language < 4; ++language) {
        gui::SwitchLanguage(dm->Translator(), language);
        const std::string code = dm->Translator().LanguageCode(language);
        form.pcInfo->setCurrentWidget(form.ts__General);
        // Lets the page change and the layout take effect before the picture is taken.
        QCoreApplication::processEvents();
        EXPECT_TRUE(SaveShot(form, "window_general_" + code));
        form.pcInfo->setCurrentWidget(form.ts__Shadow);
        form.fr__Shadow->enShd_OverhangLength->setFocus();
        QCoreApplication::processEvents();
        EXPECT_TRUE(SaveShot(form, "window_shading_" + code));
    }
    gui::SwitchLanguage(dm->Translator(), 0);
    // Back in French, the wall is laid flat to bring up the horizon page for one more picture.
    bay.Parent()->Set(TElemEnveloppe::Incline, 0.0L, TSet::Modified | TSet::Notify);
    form.UpdateDependent();
    QCoreApplication::processEvents();
    EXPECT_TRUE(SaveShot(form, "window_shading_horizontal_fr"));
    // The drawings are made from the geometry as the form holds it. Width and height go to both
    // the drawing and its picture and have to agree.
    const ui::TShadingGeometry g = form.fr__Shadow->Geometry();
    EXPECT_TRUE(SaveImage(
        ui::TfrShadow::Picture(ui::PlanDrawing(g, 500, 300, ui::TShadingInput::None), 500, 300),
        "window_sheet_plan"));
    EXPECT_TRUE(SaveImage(
        ui::TfrShadow::Picture(ui::ProfileDrawing(g, 500, 300, ui::TShadingInput::None), 500, 300),
        "window_sheet_profile"));
    CloseAll();
}

} // namespace
} // namespace calv::test
