// HVAC systems in the desktop program: listed with their pictures, offered under the UK SBEM
// standard only, edited in the generic property grid until they have a form of their own, the
// edited value saved.
#include "editor_fixture.h"
#include "element_list_fixture.h"
#include "translation_check.h"

#include "core/gui/numeric_edit.h"
#include "systems/hvac.h"
#include "ui/editor/container_logic.h"
#include "ui/editor/property_grid_form.h"
#include "ui/element_list/element_images.h"
#include "ui/element_list/element_tree_model.h"

#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <cstdlib>

namespace calv::test {
namespace {

using H = TElemSysHVAC;

constexpr int NormSbem = 6;
constexpr int FamilySbem = 3;

std::string Office() {
    return ExamplesFolder() + "/uk_office.bld";
}

class HvacEditor : public EditorTest {
protected:
    // The grid is what a kind without a window of its own opens: the HVAC system's window is
    // taken out so that the grid keeps its tests.
    HvacEditor() { ui.Context.FormClasses.Register("TfmSysHVAC", nullptr); }
    H &Vav() { return *KindCast<H>(TElement::FindByName(Building(), "Single-duct VAV", false)); }
    // The grid's row of a key; -1 when it has none.
    static int RowOf(const ui::TfmPropertyGrid &grid, const char *key) {
        return grid.Page()->RowOf(key);
    }
};

TEST_F(HvacEditor, GridShowsTheInputsOfTheStandardAndSavesAnEdit) {
    Open(Office());
    H &vav = Vav();
    vav.OpenEditor();
    auto *grid = dynamic_cast<ui::TfmPropertyGrid *>(Form(vav));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(ui.Log.front(), "CreateEditorForm TfmSysHVAC Single-duct VAV");
    // Its name, then every stored input.
    EXPECT_EQ(grid->Grid()->rowCount(), vav.PropertyCount() + 1);
    // Under UK SBEM its inputs show, those of the SIA 380/4 side are hidden.
    QTableWidget &table = *grid->Grid();
    EXPECT_FALSE(table.isRowHidden(RowOf(*grid, "SBEMHVACType")));
    EXPECT_TRUE(table.isRowHidden(RowOf(*grid, "SIAFuel")));
    EXPECT_FALSE(table.isRowHidden(RowOf(*grid, "Multiplier")));
    // The figures kept from files show but are not edited.
    auto *kept = qobject_cast<QLineEdit *>(table.cellWidget(RowOf(*grid, "SBEMHeatSSEFF"), 1));
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(kept->isReadOnly());
    EXPECT_TRUE(TranslatesInEveryLanguage(*grid, dm->Translator()));

    auto *multiplier =
        qobject_cast<ui::TNumericField *>(table.cellWidget(RowOf(*grid, "Multiplier"), 1));
    ASSERT_NE(multiplier, nullptr);
    multiplier->selectAll();
    QTest::keyClick(multiplier, Qt::Key_3);
    EXPECT_EQ(vav.Get(H::Multiplier), 3);
    EXPECT_TRUE(vav.Modified());

    const std::string saved = tmp.File("office.bld");
    ASSERT_TRUE(dm->SaveProject(saved));
    dm->CloseAllEditors();
    ui.ProcessMessages();
    ASSERT_TRUE(dm->OpenProject(saved, 0));
    EXPECT_EQ(Vav().Get(H::Multiplier), 3);
    EXPECT_EQ(KindCast<H>(TElement::FindByName(Building(), "Radiators", false))->Get(H::Multiplier),
              1);

    // Under another standard the other side shows.
    Vav().OpenEditor();
    grid = dynamic_cast<ui::TfmPropertyGrid *>(Form(Vav()));
    dm->SetNorm(0);
    dm->RefreshElementForms();
    EXPECT_TRUE(grid->Grid()->isRowHidden(RowOf(*grid, "SBEMHVACType")));
    EXPECT_FALSE(grid->Grid()->isRowHidden(RowOf(*grid, "SIAFuel")));
}

// With CALV_SHOT_DIR set, the VAV's grid is saved there in each language
// (hvac_grid_<code>.png).
TEST_F(HvacEditor, ScreenshotsInEveryLanguage) {
    Open(Office());
    Vav().OpenEditor();
    ui::TfmElement *grid = Form(Vav());
    ASSERT_NE(grid, nullptr);
    grid->resize(520, 640);
    const QByteArray dir = qgetenv("CALV_SHOT_DIR");
    for (int language = 0; language < 4; ++language) {
        gui::SwitchLanguage(dm->Translator(), language);
        const QString code = QString::fromStdString(dm->Translator().LanguageCode(language));
        grid->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid));
        QCoreApplication::processEvents();
        const QPixmap shot = grid->grab();
        ASSERT_FALSE(shot.isNull());
        if (!dir.isEmpty()) {
            EXPECT_TRUE(shot.save(QString::fromLocal8Bit(dir) + QStringLiteral("/hvac_grid_") +
                                  code + QStringLiteral(".png")));
        }
    }
    gui::SwitchLanguage(dm->Translator(), 0);
}

} // namespace
} // namespace calv::test

namespace calv::ui::test {
namespace {

using HvacList = ElementListFixture;

TEST_F(HvacList, SystemsShowWithTheirPictureAndAreOfferedUnderTheUkStandardOnly) {
    EXPECT_EQ(ImageIndexOfClass(eltElemSysHVAC, false), 27);
    EXPECT_EQ(ImageIndexOfClass(eltElemSysHVAC, true), 28);
    ASSERT_TRUE(dm->OpenProject(calv::test::ExamplesFolder() + "/uk_office.bld", OpenShowList));
    auto *window = dynamic_cast<TfmObjectInspector *>(dm->ElementListWindow());
    ASSERT_NE(window, nullptr);
    TElement *vav = TElement::FindByName(*dm->Building(), "Single-duct VAV", false);
    ASSERT_NE(vav, nullptr);
    const QModelIndex node = window->TreeModel().IndexOf(*vav);
    ASSERT_TRUE(node.isValid());
    const auto picture = [&](const char *name) {
        const TElement *e = TElement::FindByName(*dm->Building(), name, false);
        return window->TreeModel()
            .data(window->TreeModel().IndexOf(*e), Qt::DecorationRole)
            .value<QPixmap>()
            .toImage();
    };
    ASSERT_FALSE(picture("Single-duct VAV").isNull());
    // Both ready systems show the kind's picture beside the same state; a zone another.
    EXPECT_EQ(picture("Single-duct VAV"), picture("Radiators"));
    EXPECT_NE(picture("Single-duct VAV"), picture("Ground floor offices"));
    EXPECT_EQ(window->TreeModel().data(node, Qt::DisplayRole).toString(),
              QStringLiteral("Single-duct VAV"));

    // The model library and the building's kind buttons offer it under UK SBEM only.
    EXPECT_NE(window->Repository().KindNode(eltElemSysHVAC), nullptr);
    for (int family = 0; family < FamilyCount; ++family)
        EXPECT_EQ(KindButtonState(*dm->Building(), eltElemSysHVAC, family).Visible,
                  family == calv::test::FamilySbem)
            << family;
    for (int norm = 0; norm < NormCount; ++norm)
        EXPECT_EQ(dm->Building()->AcceptsChildKind(norm, eltElemSysHVAC),
                  norm == calv::test::NormSbem)
            << norm;
    // With CALV_SHOT_DIR set, the project and library pages in each language
    // (hvac_list_project_<code>.png, hvac_list_library_<code>.png).
    if (const char *folder = std::getenv("CALV_SHOT_DIR")) {
        window->resize(260, 560);
        window->show();
        window->ProjectTree().expandAll();
        window->ProjectTree().setCurrentIndex(node);
        for (int language = 0; language < 4; ++language) {
            gui::SwitchLanguage(dm->Translator(), language);
            const std::string code = dm->Translator().LanguageCode(language);
            for (const auto &[page, name] : {std::pair{0, "project"}, std::pair{1, "library"}}) {
                window->Pages().setCurrentIndex(page);
                window->Repository().expandAll();
                QCoreApplication::processEvents();
                EXPECT_TRUE(window->grab().save(QString::fromStdString(
                    std::string(folder) + "/hvac_list_" + name + "_" + code + ".png")));
            }
        }
        gui::SwitchLanguage(dm->Translator(), 0);
    }
    dm->SetNorm(1);
    EXPECT_EQ(window->Repository().KindNode(eltElemSysHVAC), nullptr);
    // Still listed under another standard: the project keeps it.
    EXPECT_TRUE(window->TreeModel().IndexOf(*vav).isValid());
}

} // namespace
} // namespace calv::ui::test
