// The linear and point thermal bridge editors over a copy of the house example.
#include "cli_calc.h"
#include "component_fixture.h"
#include "shots.h"
#include "translation_check.h"

#include "envelope/thermal_bridge.h"
#include "ui/editor/container_logic.h"
#include "ui/editor/envelope/bridge_forms.h"

namespace calv::test {
namespace {

using ui::TfmItemThermLin;
using ui::TfmItemThermPt;
// The name as UTF-8, for finding the element in the open project; the .bld file itself holds it in
// Latin-1, with ê as the single byte EA.
constexpr const char *Sills = "Appuis de fenêtres sud";

class BridgeEditor : public ComponentEditorTest {
protected:
    // Needs a project already open that has "Façade sud". The new element belongs to that project,
    // so the reference must not be kept past the next OpenCopy.
    TElement &AddPoint() {
        TElement *e = ui::CreateChildOfKind(*Find("Façade sud"), eltElemItemThermPt);
        EXPECT_NE(e, nullptr);
        return *e;
    }
};

TEST_F(BridgeEditor, TheTypeIsShownUnderSiaAndUkOnlyAndStaysStored) {
    struct Row {
        int norm;
        bool shown;
    };
    // Norms 0 and 6 show the type with its label; 4 and 5 hide both.
    for (const Row &r : {Row{0, true}, Row{4, false}, Row{5, false}, Row{6, true}}) {
        SCOPED_TRACE(r.norm);
        OpenCopy("house.bld", r.norm);
        TElement &sills = *Find(Sills);
        TfmItemThermLin &f = EditorOf<TfmItemThermLin>(sills);
        EXPECT_EQ(f.cbType_ThermalBriges->isHidden(), !r.shown);
        EXPECT_EQ(f.laType_ThermalBriges->isHidden(), !r.shown);
        // An edit of another field makes the form write while the type box may be hidden; the
        // stored type 1 must survive that.
        Type(*f.enLength1, QStringLiteral("10"));
        EXPECT_EQ(sills.Get(TElemItemThermLin::Type_ThermalBriges), 1) << "kept as stored";
        CloseAll();
    }
}

TEST_F(BridgeEditor, NegativeCoefficientsAreStoredAndTheLinearBridgeShowsItsLoss) {
    OpenCopy("house.bld", 0);
    TElement &sills = *Find(Sills);
    TfmItemThermLin &lin = EditorOf<TfmItemThermLin>(sills);
    // ψ 0.1 × 12 m × 1 in an exterior wall (b 1): 1.2 W/K.
    EXPECT_NEAR(static_cast<double>(lin.enUxbxarea->Value()), 1.2, 1e-9);
    // The count goes in before the coefficient, so the loss expected further down already contains
    // the factor 2.
    Type(*lin.enNbObjects, QStringLiteral("2")); // 2.4 W/K
    EXPECT_NEAR(static_cast<double>(lin.enUxbxarea->Value()), 2.4, 1e-9);
    Type(*lin.enU_Value_Lin, QStringLiteral("-0.05"));
    // Compared exactly as long double: 0.05 has no finite binary form, so where long double is
    // wider than double, a detour through double would fail here.
    EXPECT_EQ(sills.Get(TElemItemThermLin::U_Value_Lin), -0.05L);
    EXPECT_NEAR(static_cast<double>(lin.enUxbxarea->Value()), -1.2, 1e-9); // −0.05 × 12 × 2
    CloseAll();
    TElement &point = AddPoint();
    TfmItemThermPt &pt = EditorOf<TfmItemThermPt>(point);
    Type(*pt.enU_Value_Pt, QStringLiteral("-0.2"));
    Type(*pt.enNbThermalPtBriges, QStringLiteral("3"));
    EXPECT_EQ(point.Get(TElemItemThermPt::U_Value_Pt), -0.2L);
    EXPECT_EQ(point.Get(TElemItemThermPt::NbThermalPtBriges), 3);
    CloseAll();
}

TEST_F(BridgeEditor, TheBridgesPsiInTheFormAndInTheFileCalculateAlike) {
    const std::string base = ExamplesFolder() + "/house.bld";
    int code = -1;
    // The result before any edit, handed to the final comparison along with the two edited files.
    const std::string unedited = CliCalc(base, tmp.File("cli"), code);
    ASSERT_EQ(code, 0) << unedited;
    const std::string byText = tmp.File("text_psi.bld");
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is calculated. Binary mode leaves the Latin-1 bytes and line ends untouched.
    std::ofstream(byText, std::ios::binary) << WithValueOf(
        ReadAll(base), "Name             = Appuis de fen\xeatres sud", "U_Value_Lin  ", "0.3");
    const std::string byForm = tmp.File("form_psi.bld");
    // The form's edit is saved over this copy, so the shipped example stays as it is.
    std::filesystem::copy_file(base, byForm, std::filesystem::copy_options::overwrite_existing);
    OpenFile(byForm);
    Type(*EditorOf<TfmItemThermLin>(*Find(Sills)).enU_Value_Lin, QStringLiteral("0.3"));
    CloseAll();
    ASSERT_TRUE(dm->SaveProject(byForm));
    ExpectSameCalculation(byText, byForm, unedited, tmp.File("cli"));
}

TEST_F(BridgeEditor, BothTranslateUnderEveryStandardWithPictures) {
    for (int norm : {0, 4, 5, 6}) {
        SCOPED_TRACE(norm);
        OpenCopy("house.bld", norm);
        // Both pointers are evaluated before the first pass, so the point bridge already exists
        // when the linear bridge's editor opens.
        for (TElement *e : {Find(Sills), &AddPoint()}) {
            e->OpenEditor();
            // The common base class lets one loop body serve both editors.
            auto *form = dynamic_cast<ui::TfmElement *>(Form(*e));
            ASSERT_NE(form, nullptr);
            EXPECT_TRUE(TranslatesInEveryLanguage(*form, dm->Translator()));
            if (norm == NormSiaComparison) {
                form->show();
                for (int language = 0; language < 4; ++language) {
                    gui::SwitchLanguage(dm->Translator(), language);
                    // Lets pending repaints run, so the picture shows the language just switched
                    // to.
                    QCoreApplication::processEvents();
                    EXPECT_TRUE(SaveShot(*form, form->objectName().toStdString() + "_" +
                                                    dm->Translator().LanguageCode(language)));
                }
                // Back to the first language, so the next editor does not open in the last one
                // pictured.
                gui::SwitchLanguage(dm->Translator(), 0);
            }
            CloseAll();
        }
    }
}

} // namespace
} // namespace calv::test
