// The element list window as a whole: its texts in the four languages, and (with CALV_SHOT_DIR
// set) pictures of it with the example house open, one per language and page.
#include "element_list_fixture.h"

#include "core/gui/widget_translator.h"
#include "translation_check.h"
#include "ui/element_list/drag_object.h"
#include "ui/element_list/element_tree_model.h"
#include "ui/element_list/repository_tree.h"

#include <QComboBox>
#include <QLabel>
#include <QTabWidget>
#include <QTreeView>
#include <cstdlib>
#include <filesystem>

namespace calv::ui::test {
namespace {

class ElementListWindowTest : public ElementListFixture {
protected:
    void SetUp() override { window = &OpenHouse(); }
    TfmObjectInspector *window = nullptr;
};

TEST_F(ElementListWindowTest, ShowsEveryTextInEveryLanguage) {
    // A model, so that the repository shows a model node too.
    dm->Models().AddModelFrom(*First(eltElemEnvWalls));
    EXPECT_TRUE(calv::test::TranslatesInEveryLanguage(*window, dm->Translator()));
}

TEST_F(ElementListWindowTest, LanguageSwitchTranslatesTheTextsMadeInCode) {
    gui::SwitchLanguage(dm->Translator(), LanguageEnglish);
    QTreeWidgetItem *root = window->Repository().RootItem();
    EXPECT_EQ(root->text(0), QStringLiteral("Library"));
    EXPECT_EQ(window->Repository().KindNode(eltElemEnvWalls)->text(0),
              QString::fromStdString(dm->Translate("EnvWall", "Façade")));
    EXPECT_EQ(window->Pages().tabText(1), QStringLiteral("&Repository"));
    TElement *wall = First(eltElemEnvWalls);
    EXPECT_GE(window->FindBox().findText(QString::fromStdString(wall->Name() + " : ") +
                                         window->Repository().KindNode(eltElemEnvWalls)->text(0)),
              0);
    gui::SwitchLanguage(dm->Translator(), LanguageFrench);
    EXPECT_EQ(root->text(0), QStringLiteral("librairie"));
}

TEST_F(ElementListWindowTest, PicturesInEveryLanguage) {
    const char *folder = std::getenv("CALV_SHOT_DIR");
    if (!folder)
        GTEST_SKIP() << "CALV_SHOT_DIR names the folder of the pictures";
    std::filesystem::create_directories(folder);
    TElement *firstWindow = First(eltElemItemWindow);
    for (TElement *element : {firstWindow->Parent(), firstWindow}) {
        std::unique_ptr<TZQDragObject> drag(
            TZQDragObject::CreateForElement(*element, TDragMode::Copy));
        window->show();
        EXPECT_TRUE(DropOnRepository(*window, drag.get()));
    }
    window->resize(240, 720);
    window->show();
    window->ProjectTree().expandAll();
    for (int language : {LanguageFrench, LanguageGerman, LanguageEnglish, LanguageItalian}) {
        gui::SwitchLanguage(dm->Translator(), language);
        const std::string code = dm->Translator().LanguageCode(language);
        window->Pages().setCurrentIndex(0);
        window->ProjectTree().setCurrentIndex(window->TreeModel().IndexOf(*firstWindow));
        window->InfoLabel().setText(QString::fromStdString(firstWindow->HtmlSummary()));
        QCoreApplication::processEvents();
        EXPECT_TRUE(window->grab().save(QString::fromStdString(
            std::string(folder) + "/element-list-project-" + code + ".png")));
        window->Pages().setCurrentIndex(1);
        window->Repository().expandAll();
        QCoreApplication::processEvents();
        EXPECT_TRUE(window->grab().save(QString::fromStdString(
            std::string(folder) + "/element-list-repository-" + code + ".png")));
    }
}

} // namespace
} // namespace calv::ui::test
