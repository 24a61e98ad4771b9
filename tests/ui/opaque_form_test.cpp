// The editors of partial surfaces, doors and roller-blind boxes: one form in three
// configurations, over components added to a copy of the house example.
#include "cli_calc.h"
#include "component_fixture.h"
#include "shots.h"
#include "translation_check.h"

#include "core/model_list.h"
#include "envelope/door.h"
#include "envelope/envelope.h"
#include "envelope/partial_surface.h"
#include "envelope/roller_box.h"
#include "envelope/window.h"
#include "ui/editor/container_logic.h"
#include "ui/editor/envelope/envelope_logic.h"
#include "ui/editor/envelope/opaque_form.h"
#include "ui/editor/envelope/shading_frame.h"
#include "ui/editor/envelope/window_form.h"

namespace calv::test {
namespace {

using ui::TfmItemOpaque;
using ui::TOpaqueKind;

// Checks the opaque component editor on two levels. The rule functions for heating loss, bridged U
// and comfort limits are called directly with figures worked out by hand. The fixture tests then
// open a copy of the house example, hang a new component under its south wall, open its form, type
// into the fields and read back both the widgets and the element. What the form shows also depends
// on the wall and on the standard given to OpenCopy, so both are set before the result is read.
// Editors are closed before another component or copy takes their place.
TEST(OpaqueRules, TheHeatingElementsJanuaryLoss) {
    struct Row {
        // The loss is power × Ri / (1/H' − Ri), with H' = meanU × b and Ri = 1/uElemInt. The
        // quotient only makes sense for uElemInt above H' and H' above 0. Taken blindly, the third
        // row would give 10 × 2.5 / (2.2222 − 2.5) = −90 instead of 0, and a zero uElemInt or H'
        // would divide by zero.
        double meanU, b, uElemInt, power, loss;
    };
    const Row rows[] = {
        // H' = 0.5 × 0.9 = 0.45; Ri = 1/2 = 0.5; 10 × 0.5 / (1/0.45 − 0.5) = 5 / 1.72222 = 2.9032.
        {0.5, 0.9, 2, 10, 2.9032258}, {0.5, 0.9, 0, 10, 0}, // no transmission to the room: no loss
        {0.5, 0.9, 0.4, 10, 0},                             // 0.4 is not above H' = 0.45
        {0, 0.9, 2, 10, 0},                                 // H' = 0
        {0.5, 1, 4, 2, 0.2857143}, // H' 0.5, Ri 0.25: 2 × 0.25 / (2 − 0.25) = 0.5 / 1.75
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.uElemInt);
        // The expected losses are written to seven decimals, so 1e-6 is about as tight as the
        // table allows.
        EXPECT_NEAR(static_cast<double>(ui::HeatingElementLoss(r.meanU, r.b, r.uElemInt, r.power)),
                    r.loss, 1e-6);
    }
}

TEST(OpaqueRules, DoorsAndPartialSurfacesAgainstTheirEnvelope) {
    // 2 m², U 2.3, 6 m of ψ 0.05: (2.3 × 2 + 6 × 0.05) / 2 = 4.9 / 2 = 2.45.
    const long double u = ui::BridgedUValue(2.3L, 2, 6, 0.05L);
    EXPECT_NEAR(static_cast<double>(u), 2.45, 1e-12);
    EXPECT_TRUE(ui::OpeningComfortIcon(adjOutside, u));
    EXPECT_FALSE(ui::OpeningComfortIcon(adjGround, u));
    EXPECT_TRUE(ui::OpeningComfortIcon(adjFixedB, u));
    // Against the same outside air 2.45 shows the icon and 2.401 does not, so these two values
    // bracket the threshold for an opening.
    EXPECT_FALSE(ui::OpeningComfortIcon(adjOutside, 2.401L));
    // A fixed b is held like an unheated space; a zone boundary has no limit.
    EXPECT_NEAR(
        static_cast<double>(*ui::PartSurfaceComfortLimit(ui::TEnvelopeKind::Roof, adjFixedB, 0)),
        0.501, 1e-12);
    // An empty result means there is no limit to compare with, so callers must test it before they
    // dereference it.
    EXPECT_FALSE(ui::PartSurfaceComfortLimit(ui::TEnvelopeKind::Wall, adjZone, 0).has_value());
}

class OpaqueEditor : public ComponentEditorTest {
protected:
    // Looked up by name on each call, so a test that opens copy after copy gets the wall of the
    // current one. The example has to keep an envelope of this name.
    TElemEnveloppe &SouthWall() { return static_cast<TElemEnveloppe &>(*Find("Façade sud")); }
    // The new child lies in the south wall, so the boundary and fixed b set on that wall act on it
    // too.
    TElement &Add(TElementType kind) {
        TElement *e = ui::CreateChildOfKind(SouthWall(), kind);
        EXPECT_NE(e, nullptr);
        return *e;
    }
    TfmItemOpaque &Edit(TElement &e) { return EditorOf<TfmItemOpaque>(e); }
};

TEST_F(OpaqueEditor, EachKindOpensItsConfiguration) {
    OpenCopy("house.bld", 0);
    struct Row {
        TElementType kind;
        TOpaqueKind form;
        bool count, radiative, heating, door;
    };
    for (const Row &r :
         {Row{eltElemItemPartSurf, TOpaqueKind::PartSurf, false, true, true, false},
          Row{eltElemItemDoor, TOpaqueKind::Door, true, true, false, true},
          Row{eltElemItemStoreBox, TOpaqueKind::StoreBox, true, false, false, false}}) {
        TfmItemOpaque &f = Edit(Add(r.kind));
        EXPECT_EQ(f.Kind(), r.form);
        // A control that a kind lacks is a null pointer, not a hidden widget, so code shared by
        // the three configurations must test the pointer first.
        EXPECT_EQ(f.enNbObjects != nullptr, r.count);
        EXPECT_EQ(f.ck__B_Radiatif != nullptr, r.radiative);
        EXPECT_EQ(f.paHeating != nullptr, r.heating);
        EXPECT_EQ(f.cbSBEMTypeDoor != nullptr, r.door);
        // The bridge type box exists in each configuration and is only hidden for a door. isHidden
        // tells the widget's own state even when its window is not on screen, where isVisible
        // would be false.
        EXPECT_EQ(f.cbType_ThermalBriges->isHidden(), r.form == TOpaqueKind::Door);
        CloseAll();
    }
}

TEST_F(OpaqueEditor, ADoorsBridgedUShowsTheIconInAnExteriorWallOnly) {
    for (int norm : {0, 5, 6}) { // under every standard
        SCOPED_TRACE(norm);
        OpenCopy("house.bld", norm);
        TElement &door = Add(eltElemItemDoor);
        TfmItemOpaque &f = Edit(door);
        // The fixed radio comes before the typing because enU_Value1 is disabled while the
        // calculated U is chosen.
        f.rg__Fixe__u_value->click();
        Type(*f.enArea_B, QStringLiteral("2"));
        Type(*f.enU_Value1, QStringLiteral("2.3"));
        Type(*f.enLength1, QStringLiteral("6"));
        Type(*f.enU_Value_Lin, QStringLiteral("0.05"));
        EXPECT_FALSE(f.im__SIA180->isHidden()) << "U' 2.45";
        // Without edge length the bridge adds nothing: (2.3 × 2 + 0 × 0.05) / 2 = 2.3. The icon
        // must therefore follow the bridged U, not the typed one.
        Type(*f.enLength1, QStringLiteral("0")); // U' 2.3
        EXPECT_TRUE(f.im__SIA180->isHidden());
        // Back to 2.45, so that the icon hidden below can only come from the ground boundary.
        Type(*f.enLength1, QStringLiteral("6"));
        SouthWall().Set(TElemEnveloppe::Against_P, adjGround, TSet::Modified | TSet::Notify);
        // The boundary was changed on the wall and not through a field of this form, so the form
        // is told to work out its dependent figures again.
        f.UpdateDependent();
        EXPECT_TRUE(f.im__SIA180->isHidden()) << "a ground wall";
        CloseAll();
    }
}

TEST_F(OpaqueEditor, ABlindBoxNeverShowsAnIcon) {
    for (int norm : {0, 4, 5, 6}) {
        SCOPED_TRACE(norm);
        OpenCopy("house.bld", norm);
        TfmItemOpaque &f = Edit(Add(eltElemItemStoreBox));
        Type(*f.enArea_B, QStringLiteral("1"));
        // Far above the 2.45 that shows the icon for a door, so a hidden icon here comes from the
        // kind and not from a low U.
        Type(*f.enU_Value1, QStringLiteral("9"));
        EXPECT_TRUE(f.im__SIA180->isHidden());
        EXPECT_TRUE(f.im__UNICheck->isHidden());
        CloseAll();
    }
}

TEST_F(OpaqueEditor, APartialSurfacesHeatingElementLoss) {
    OpenCopy("house.bld", 4); // EN 13790: the January loss is shown
    // The wall gets its fixed b of 0.9 before the editor opens; with U 0.5 this makes H' = 0.45,
    // as in the first row of the rules test.
    SouthWall().Set(TElemEnveloppe::Against_P, adjFixedB, TSet::None);
    SouthWall().Set(TElemEnveloppe::BValueFixed, 0.9L, TSet::None);
    TElement &part = Add(eltElemItemPartSurf);
    TfmItemOpaque &f = Edit(part);
    f.rg__Fixe__u_value->click();
    Type(*f.enArea_B, QStringLiteral("4"));
    Type(*f.enU_Value1, QStringLiteral("0.5"));
    ASSERT_EQ(part.Get(TElemItemPartSurf::Heating_Elem), 1) << "on by default";
    Type(*f.enElemHtg_RelPWr, QStringLiteral("10"));
    Type(*f.enU_Value_ElemInt, QStringLiteral("0"));
    EXPECT_FALSE(f.enHeating->isHidden());
    EXPECT_EQ(f.enHeating->Value(), 0) << "no transmission to the room";
    Type(*f.enU_Value_ElemInt, QStringLiteral("2"));
    // U and b are asserted before the loss, so a wrong input stops the test here instead of
    // appearing as a wrong result.
    ASSERT_NEAR(static_cast<double>(part.MeanU()), 0.5, 1e-9);
    ASSERT_NEAR(static_cast<double>(part.ReductionFactor(1)), 0.9, 1e-9);
    // 2.9032 to 2 decimals.
    EXPECT_NEAR(static_cast<double>(f.enHeating->Value()), 2.9, 1e-9);
    CloseAll();
    // SIA: the maximum temperature in place of the January loss.
    OpenCopy("house.bld", 0);
    TfmItemOpaque &sia = Edit(Add(eltElemItemPartSurf));
    EXPECT_TRUE(sia.enHeating->isHidden());
    EXPECT_FALSE(sia.enHeat_Max_Temp->isHidden());
    EXPECT_TRUE(sia.enElemHtg_RelPWr->isHidden());
    CloseAll();
}

// A new component has no layers: its computed U and capacity are unknown (stored as -1) and shown
// as "—", not as "-1.00"; the form stores nothing for showing them.
TEST_F(OpaqueEditor, WithoutLayersTheComputedFiguresShowADash) {
    OpenCopy("house.bld");
    for (TElementType kind : {eltElemItemPartSurf, eltElemItemDoor, eltElemItemStoreBox}) {
        SCOPED_TRACE(static_cast<int>(kind));
        TElement &e = Add(kind);
        ASSERT_LT(static_cast<const TElemItemLayered &>(e).LayersUValue(), 0);
        // Read after Add, which may itself mark the component, and before the editor opens: the
        // form must leave the flag as it found it, whichever value it has.
        const bool modified = e.Modified();
        TfmItemOpaque &f = Edit(e);
        EXPECT_EQ(f.enU_Value1Calc->text(), QStringLiteral("\u2014"));
        EXPECT_TRUE(f.enU_Value1Calc->isReadOnly());
        EXPECT_LT(static_cast<const TElemItemLayered &>(e).LayersUValue(), 0);
        EXPECT_EQ(e.Modified(), modified);
        CloseAll();
    }
}

TEST_F(OpaqueEditor, TheUValueRadiosStoreTheFlagAndTheValue) {
    OpenCopy("house.bld");
    for (TElementType kind : {eltElemItemPartSurf, eltElemItemDoor, eltElemItemStoreBox}) {
        TElement &e = Add(kind);
        TfmItemOpaque &f = Edit(e);
        // Clicking the calculated radio first makes the next click a real change, whatever a new
        // component starts with.
        f.rg__Calculated__u_value->click();
        EXPECT_FALSE(f.enU_Value1->isEnabled());
        f.rg__Fixe__u_value->click();
        EXPECT_TRUE(f.enU_Value1->isEnabled());
        Type(*f.enU_Value1, QStringLiteral("1.25"));
        // 1.25 is exact in binary, so the stored value can be compared without a tolerance.
        EXPECT_EQ(e.Get(TElemItem::U_Value), 1.25L);
        EXPECT_NEAR(static_cast<double>(f.encoeff_k_global->Value()),
                    static_cast<double>(static_cast<TElemItemOpaque &>(e).GlobalUValue()), 1e-9);
        CloseAll();
    }
}

TEST_F(OpaqueEditor, FormAndFileCalculateAlike) {
    // The house with a door in its south front, written once; then its count changed in the
    // file and in the form.
    OpenCopy("house.bld");
    TElement &door = Add(eltElemItemDoor);
    door.Rename("Porte test");
    door.Set(TElemItem::Area_B, 2.0L, TSet::Modified);
    door.Set(TElemItem::U_Value, 2.0L, TSet::Modified);
    // Three doors of 2 m² take 6 m², which fits well within 60 m².
    SouthWall().Set(TElemEnveloppe::Area_B, 60.0L, TSet::Modified);
    // Both variants start from this one file, so the door count is the only intended difference
    // between them.
    const std::string base = tmp.File("with_door.bld");
    ASSERT_TRUE(dm->SaveProject(base));
    int code = -1;
    const std::string unedited = CliCalc(base, tmp.File("cli"), code);
    ASSERT_EQ(code, 0) << unedited;
    const std::string byText = tmp.File("door_text.bld");
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is calculated.
    std::ofstream(byText, std::ios::binary)
        << WithValueOf(ReadAll(base), "Name             = Porte test", "NbObjects  ", "3");
    const std::string byForm = tmp.File("door_form.bld");
    std::filesystem::copy_file(base, byForm, std::filesystem::copy_options::overwrite_existing);
    OpenFile(byForm);
    Type(*Edit(*Find("Porte test")).enNbObjects, QStringLiteral("3"));
    CloseAll();
    ASSERT_TRUE(dm->SaveProject(byForm));
    ExpectSameCalculation(byText, byForm, unedited, tmp.File("cli"));
}

TEST_F(OpaqueEditor, EveryKindTranslatesUnderEveryStandardWithPictures) {
    for (int norm : {0, 4, 5, 6}) {
        OpenCopy("house.bld", norm);
        for (TElementType kind : {eltElemItemPartSurf, eltElemItemDoor, eltElemItemStoreBox}) {
            SCOPED_TRACE(std::to_string(norm) + " " + std::to_string(kind));
            TfmItemOpaque &f = Edit(Add(kind));
            EXPECT_TRUE(TranslatesInEveryLanguage(f, dm->Translator()));
            if (norm == NormSiaComparison || norm == NormSbem) {
                f.show();
                for (int language = 0; language < 4; ++language) {
                    gui::SwitchLanguage(dm->Translator(), language);
                    // Lets the pending layout and paint events of the language switch run before
                    // the picture is taken.
                    QCoreApplication::processEvents();
                    EXPECT_TRUE(SaveShot(f, f.objectName().toStdString() + "_n" +
                                                std::to_string(norm) + "_" +
                                                dm->Translator().LanguageCode(language)));
                }
                // The translator belongs to dm and outlives this form, so the first language is
                // restored for the next kind.
                gui::SwitchLanguage(dm->Translator(), 0);
            }
            CloseAll();
        }
    }
}

// A model has no place, hence no global U or U × b × A; a model window offers the variable
// shading.
TEST_F(OpaqueEditor, AModelShowsNoGlobalUAndAModelWindowOffersVariableShading) {
    OpenCopy("house.bld");
    for (TElementType kind : {eltElemItemPartSurf, eltElemItemDoor, eltElemItemStoreBox}) {
        SCOPED_TRACE(kind);
        // The editor opens on the model made from the new component, not on the component in the
        // wall.
        TElement &model = dm->Models().AddModelFrom(Add(kind)).Model();
        ASSERT_TRUE(model.IsModel());
        TfmItemOpaque &f = Edit(model);
        EXPECT_TRUE(f.paInformation->isHidden());
        EXPECT_TRUE(f.im__SIA180->isHidden());
        CloseAll();
    }
    TElement &window = dm->Models().AddModelFrom(*Find("Baie séjour")).Model();
    auto &form = EditorOf<ui::TfmItemWindow>(window);
    EXPECT_TRUE(form.paInformation->isHidden());
    EXPECT_FALSE(form.fr__Shadow->rb__ShadingVar->isHidden());
    CloseAll();
}

} // namespace
} // namespace calv::test
