// The building's editor over the shipped examples: every page under the standards that show it,
// in the four languages, and pictures of them.
#include "editor_fixture.h"
#include "shots.h"
#include "translation_check.h"

#include "building/building.h"
#include "ui/editor/building/building_form.h"

#include <QTabWidget>
#include <QTest>

#include <filesystem>

namespace calv::test {
namespace {

using B = TElemBuilding;
using ui::TfmBuilding;

// The standards the editor is looked at under, with the report options that show every page.
struct TNormCase {
    const char *Name;
    int Norm; // -1: as the example has it
    TReportOptions Options;
};

TReportOptions TicinoAndG() {
    TReportOptions o;
    o.DeclarationTicino = o.AnnexG = true;
    return o;
}
TReportOptions Italian() {
    TReportOptions o;
    o.AnnexItaly = true;
    return o;
}

const TNormCase NormCases[] = {
    {"as_shipped", -1, {}}, {"n1", 1, TicinoAndG()}, {"n3", 3, {}},
    {"n5", 5, Italian()},   {"n6", 6, {}},
};

class BuildingFormTest : public EditorTest {
protected:
    // A copy of the example, switched to the norm, the report options set, the building's
    // editor open.
    TfmBuilding &OpenAt(const std::string &example, int norm, const TReportOptions &options) {
        const std::string copy = tmp.File("copy_" + example);
        std::filesystem::copy_file(ExamplesFolder() + "/" + example, copy,
                                   std::filesystem::copy_options::overwrite_existing);
        Open(copy);
        dm->ReportOptions = options;
        if (norm >= 0)
            dm->SetNorm(norm);
        Building().OpenEditor();
        auto *form = dynamic_cast<TfmBuilding *>(Form(Building()));
        EXPECT_NE(form, nullptr);
        return *form;
    }
};

TEST_F(BuildingFormTest, EveryPageIsTranslatedUnderEveryStandard) {
    for (const char *example : {"house.bld", "two_zones.bld"})
        for (const TNormCase &c : NormCases) {
            SCOPED_TRACE(std::string(example) + " " + c.Name);
            TfmBuilding &form = OpenAt(example, c.Norm, c.Options);
            EXPECT_TRUE(TranslatesInEveryLanguage(form, dm->Translator()));
            form.close();
            ui.ProcessMessages();
            dm->CloseAllEditors();
            ui.ProcessMessages();
        }
}

// building_<norm>_<page>_<language>.png, every page shown under the norm; the inner pages of
// the Italian report and of form G's calculated proof in French and Italian.
TEST_F(BuildingFormTest, PicturesOfEveryPage) {
    for (const TNormCase &c : NormCases) {
        if (c.Norm < 0)
            continue;
        TfmBuilding &form = OpenAt("house.bld", c.Norm, c.Options);
        form.resize(700, 640);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        for (int language = 0; language < 4; ++language) {
            gui::SwitchLanguage(dm->Translator(), language);
            const std::string code = dm->Translator().LanguageCode(language);
            QTabWidget &pages = *form.PageControl();
            for (int i = 0; i < pages.count(); ++i) {
                if (!pages.isTabVisible(i))
                    continue;
                pages.setCurrentIndex(i);
                QCoreApplication::processEvents();
                const std::string page = pages.widget(i)->objectName().toStdString();
                EXPECT_TRUE(
                    SaveShot(form, std::string("building_") + c.Name + "_" + page + "_" + code));
            }
            if (language != 0 && language != 3)
                continue;
            if (auto *report = form.findChild<QTabWidget *>(QStringLiteral("PGRelazione"));
                report && pages.isTabVisible(pages.indexOf(form.ts__Legge10))) {
                pages.setCurrentWidget(form.ts__Legge10);
                for (int i = 0; i < report->count(); ++i) {
                    report->setCurrentIndex(i);
                    QCoreApplication::processEvents();
                    EXPECT_TRUE(
                        SaveShot(form, "building_n5_report" + std::to_string(i + 1) + "_" + code));
                }
            }
            if (pages.isTabVisible(pages.indexOf(form.ts__GFormular))) {
                Building().Set(B::E2_1, 2, TSet::Modified | TSet::Notify);
                pages.setCurrentWidget(form.ts__GFormular);
                QCoreApplication::processEvents();
                EXPECT_TRUE(SaveShot(form, "building_n1_calculated_proof_" + code));
                Building().Set(B::E2_1, 1, TSet::Modified | TSet::Notify);
            }
        }
        gui::SwitchLanguage(dm->Translator(), 0);
        form.close();
        dm->CloseAllEditors();
        ui.ProcessMessages();
    }
}

} // namespace
} // namespace calv::test
