// The transparent-insulation wall and window air collector editors over components added to a
// copy of the house example: which glazings they take, the variable shading, the values they
// write, translations and pictures.
#include "component_fixture.h"
#include "shots.h"
#include "translation_check.h"

#include "envelope/air_collector.h"
#include "envelope/ti_wall.h"
#include "refdata/glazing.h"
#include "ui/editor/container_logic.h"
#include "ui/editor/envelope/glazed_item_forms.h"
#include "ui/editor/envelope/shading_frame.h"

namespace calv::test {
namespace {

using ui::TfmItemIsolatedWall;
using ui::TfmItemWinColl;
using TI = TElemItemIsolatedWall;
using WC = TElemItemWinColl;

// Each test takes the same route: OpenCopy opens the project, Add hangs a component below a named
// wall, the component's editor form is opened, its widgets are clicked or typed into, and the
// element's own getters show what arrived. The glazing tests replace the form's picker with a
// function, so the form's own acceptance check decides what reaches the element. CloseAll ends
// each round before the next component is added or the project is calculated.
class GlazedItemEditor : public ComponentEditorTest {
protected:
    // The wall has to be in the open project, since Find's result is dereferenced at once, and the
    // kind has to be one that can be created below that wall.
    TElement &Add(const char *wall, TElementType kind) {
        TElement *e = ui::CreateChildOfKind(*Find(wall), kind);
        EXPECT_NE(e, nullptr);
        return *e;
    }
    // The first glazing of the list that serves the use and not the other.
    TGlazing *GlazingOnlyFor(int use, int notUse) {
        // GlzType is a set of bits, so either argument may join several uses: one shared bit with
        // use is enough to qualify, one shared bit with notUse excludes, and a notUse of 0
        // excludes nothing.
        for (std::size_t i = 0; i < dm->Glazings().Count(); ++i) {
            TGlazing &g = dm->Glazings().Item(i);
            if ((g.GlzType & use) && !(g.GlzType & notUse))
                return &g;
        }
        // Null when no glazing fits. The pointer otherwise found is the list's own entry, which
        // lets the tests compare glazings by address.
        return nullptr;
    }
};

TEST_F(GlazedItemEditor, TheCoverTakesOnlyATranslucentInsulation) {
    OpenCopy("house.bld");
    auto &wall = static_cast<TI &>(Add("Façade sud", eltElemItemIsolatedWall));
    TfmItemIsolatedWall &f = EditorOf<TfmItemIsolatedWall>(wall);
    const TGlazing *before = wall.GetGlazing2();
    // Each candidate serves one use and not the other. A glazing serving both would be rightly
    // accepted in the first half and the refusal could not be seen.
    TGlazing *window = GlazingOnlyFor(GlzWindow, GlzTranslucentInsulation);
    TGlazing *insulation = GlazingOnlyFor(GlzTranslucentInsulation, GlzWindow);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(insulation, nullptr);
    int askedUse = 0;
    // Takes the place of the picker and hands back a window glazing whatever use was asked for, so
    // the refusal has to come from the form after the choice. The locals are captured by reference
    // and must outlive the clicks.
    f.RunPickGlazing = [&](const TGlazing *, int use) {
        askedUse = use;
        return window;
    };
    f.bbShowGlazing->click();
    EXPECT_EQ(askedUse, GlzTranslucentInsulation);
    EXPECT_EQ(wall.GetGlazing2(), before) << "a window glazing is refused";
    f.RunPickGlazing = [&](const TGlazing *, int) { return insulation; };
    f.bbShowGlazing->click();
    // Equality of addresses: the wall is expected to refer to the list's entry, not to a copy of
    // it.
    EXPECT_EQ(wall.GetGlazing2(), insulation);
    EXPECT_EQ(f.lcGlz_Type2->currentText().toStdString(), insulation->Name());
    CloseAll();
}

TEST_F(GlazedItemEditor, BothPanesOfTheCollectorTakeOnlyWindowGlazings) {
    OpenCopy("house.bld");
    auto &collector = static_cast<WC &>(Add("Façade sud", eltElemItemWinColl));
    TfmItemWinColl &f = EditorOf<TfmItemWinColl>(collector);
    TGlazing *cover = GlazingOnlyFor(GlzTranslucentInsulation | GlzCollectorCover, GlzWindow);
    // Only acceptance matters for this one, so it may serve other uses besides the window.
    TGlazing *window = GlazingOnlyFor(GlzWindow, 0);
    ASSERT_NE(cover, nullptr);
    ASSERT_NE(window, nullptr);
    const TGlazing *inner = collector.GetGlazing();
    const TGlazing *outer = collector.GetGlazing2();
    f.RunPickGlazing = [&](const TGlazing *, int use) {
        EXPECT_EQ(use, GlzWindow);
        return cover;
    };
    // Both buttons go through the same replacement, so the use it checks is verified for each
    // pane.
    f.bbShowGlazing->click();
    f.bbShowGlazing2->click();
    EXPECT_EQ(collector.GetGlazing(), inner);
    EXPECT_EQ(collector.GetGlazing2(), outer);
    f.RunPickGlazing = [&](const TGlazing *, int) { return window; };
    // Only the outer pane's button is clicked. The inner pane staying as it was shows that the two
    // buttons are not crossed.
    f.bbShowGlazing2->click();
    EXPECT_EQ(collector.GetGlazing2(), window);
    EXPECT_EQ(collector.GetGlazing(), inner) << "the inner pane stays";
    CloseAll();
}

TEST_F(GlazedItemEditor, VariableShadingOnlyInAHeatedZone) {
    OpenCopy("house.bld");
    for (TElementType kind : {eltElemItemIsolatedWall, eltElemItemWinColl}) {
        SCOPED_TRACE(kind);
        TElement &heated = Add("Façade sud", kind);
        heated.OpenEditor();
        // Both forms derive from TfmShadedItem, so one loop can check the shading frame of either.
        auto *form = dynamic_cast<ui::TfmShadedItem *>(Form(heated));
        ASSERT_NE(form, nullptr);
        // isHidden rather than isVisible: a widget on a tab page that is not in front is not
        // visible either way, while isHidden tells whether it was itself hidden.
        EXPECT_FALSE(form->fr__Shadow->rb__ShadingVar->isHidden());
        CloseAll();
        TElement &cellar = Add("Murs enterrés de la cave", kind);
        cellar.OpenEditor();
        form = dynamic_cast<ui::TfmShadedItem *>(Form(cellar));
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(form->fr__Shadow->rb__ShadingVar->isHidden());
        EXPECT_TRUE(form->fr__Shadow->enShd_Factor_Max->isHidden());
        CloseAll();
    }
}

TEST_F(GlazedItemEditor, TheInsulationWallWritesTheValuesAsTyped) {
    OpenCopy("house.bld");
    auto &wall = static_cast<TI &>(Add("Façade sud", eltElemItemIsolatedWall));
    TfmItemIsolatedWall &f = EditorOf<TfmItemIsolatedWall>(wall);
    // The fixed mode comes first because the U-value field is disabled in the calculated mode, as
    // checked further down.
    f.rg__Fixe__u_value->click();
    // Two decimals shown: while typing, the third digit is written too (the window's form
    // writes the shown digits).
    const auto typing = [](ui::TNumericField &field, const char *text) {
        // Selecting everything makes the first key replace the old number. No Enter and no change
        // of focus follows, so the checks see what the keystrokes alone have written.
        field.setFocus();
        field.selectAll();
        QTest::keyClicks(&field, QString::fromLatin1(text));
    };
    typing(*f.enU_Value1, "0.456");
    // Compared exactly with a long double literal: where long double is wider than double, a value
    // that had passed through a double would differ.
    EXPECT_EQ(wall.Get(TI::U_Value), 0.456L);
    typing(*f.enFrm_U_Value2, "1.234");
    EXPECT_EQ(wall.Get(TI::Frm_U_Value2), 1.234L);
    // The field shows percent and the element holds a fraction: 12.5 typed is 0.125 stored, which
    // is exact in binary.
    Type(*f.enFrm_Fraction2, QStringLiteral("12.5")); // percent
    EXPECT_EQ(wall.Get(TI::Frm_Fraction2), 0.125L);
    f.rg__Calculated__u_value->click();
    EXPECT_EQ(wall.Get(TI::U_Element_calculated), 1);
    EXPECT_FALSE(f.enU_Value1->isEnabled());
    EXPECT_NEAR(static_cast<double>(f.encoeff_k_global1->Value()),
                static_cast<double>(wall.CoverUValue(1)), 1e-9);
    CloseAll();
}

TEST_F(GlazedItemEditor, BothTranslateUnderTheStandardsThatOfferThemWithPictures) {
    for (int norm : {0, 4, 5}) { // not offered under UK SBEM
        SCOPED_TRACE(norm);
        // A fresh copy for each standard, so components added under one do not carry over to the
        // next.
        OpenCopy("house.bld", norm);
        for (TElementType kind : {eltElemItemIsolatedWall, eltElemItemWinColl}) {
            TElement &e = Add("Façade sud", kind);
            e.OpenEditor();
            auto *form = dynamic_cast<ui::TfmShadedItem *>(Form(e));
            ASSERT_NE(form, nullptr);
            EXPECT_TRUE(TranslatesInEveryLanguage(*form, dm->Translator()));
            // Pictures are taken under one standard only: four languages times two pages for each
            // of the two forms.
            if (norm == NormSiaComparison) {
                form->show();
                for (int language = 0; language < 4; ++language) {
                    gui::SwitchLanguage(dm->Translator(), language);
                    for (QWidget *page : {form->ts__General, form->ts__Shadow}) {
                        form->pcInfo->setCurrentWidget(page);
                        QCoreApplication::processEvents();
                        EXPECT_TRUE(SaveShot(*form, form->objectName().toStdString() + "_" +
                                                        page->objectName().toStdString() + "_" +
                                                        dm->Translator().LanguageCode(language)));
                    }
                }
                // Back to the first language, or the next component's form would open in the last
                // one pictured.
                gui::SwitchLanguage(dm->Translator(), 0);
            }
            CloseAll();
        }
    }
}

// Every number field of every component's editor, shading inputs included, fed bad texts; the
// project still calculates.
TEST_F(GlazedItemEditor, BadTextsInEveryComponentEditorLeaveAProjectThatCalculates) {
    OpenCopy("house.bld", 0);
    // The project is opened once, so the seven components pile up under the same wall.
    for (TElementType kind :
         {eltElemItemPartSurf, eltElemItemDoor, eltElemItemStoreBox, eltElemItemThermLin,
          eltElemItemThermPt, eltElemItemIsolatedWall, eltElemItemWinColl}) {
        SCOPED_TRACE(kind);
        TElement &e = Add("Façade sud", kind);
        // A new glazed component has no glazing yet: one chosen, as the calculation asks.
        if (auto *wall = dynamic_cast<TI *>(&e))
            wall->SetGlazing2(GlazingOnlyFor(GlzTranslucentInsulation, 0), false, TSet::Modified);
        if (auto *collector = dynamic_cast<WC *>(&e)) {
            collector->SetGlazing(GlazingOnlyFor(GlzWindow, 0), false, TSet::Modified);
            collector->SetGlazing2(GlazingOnlyFor(GlzWindow, 0), false, TSet::Modified);
        }
        e.OpenEditor();
        // The kinds have different forms, so only their common base is asked for here; the shading
        // inputs are reached by the narrower cast below.
        auto *form = dynamic_cast<ui::TfmElement *>(Form(e));
        ASSERT_NE(form, nullptr);
        form->show();
        if (auto *shaded = dynamic_cast<ui::TfmShadedItem *>(form)) {
            // Every shading input enabled: the calculated mode, then the fixed one.
            shaded->pcInfo->setCurrentWidget(shaded->ts__Shadow);
            shaded->fr__Shadow->rb__ShadingCalc->click();
            FeedBadTexts(*shaded->ts__Shadow);
            shaded->fr__Shadow->rb__ShadingFix->click();
            FeedBadTexts(*shaded->ts__Shadow);
            shaded->pcInfo->setCurrentWidget(shaded->ts__General);
        }
        FeedBadTexts(*form);
        CloseAll();
    }
    // One calculation at the end covers all the components together, with whatever the bad texts
    // left in them.
    ExpectTheProjectCalculates();
}

} // namespace
} // namespace calv::test
