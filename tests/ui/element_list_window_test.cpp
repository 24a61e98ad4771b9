// The element list window as a whole: its texts in the four languages, pictures of it with the
// example house open, one per language and page, and its end after the data module's.
#include "element_list_fixture.h"

#include "core/gui/widget_translator.h"
#include "shots.h"
#include "translation_check.h"
#include "ui/element_list/drag_object.h"
#include "ui/element_list/element_find_model.h"
#include "ui/element_list/element_tree_model.h"
#include "ui/element_list/repository_tree.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QTabWidget>
#include <QTreeView>
#include <cstdlib>
#include <filesystem>
#include <functional>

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
    // The same item is read again after the switch to French, so a switch has to relabel the root
    // node in place; a rebuilt tree would leave this pointer dangling.
    QTreeWidgetItem *root = window->Repository().RootItem();
    EXPECT_EQ(root->text(0), QStringLiteral("Library"));
    EXPECT_EQ(window->Repository().KindNode(eltElemEnvWalls)->text(0),
              QString::fromStdString(dm->Translate("EnvWall", "Façade")));
    EXPECT_EQ(window->Pages().tabText(1), QStringLiteral("&Repository"));
    TElement *wall = First(eltElemEnvWalls);
    // An entry reads "name : kind". Only the kind part changes with the language, so finding the
    // text shows that the entry was renewed; findText gives -1 when there is none.
    EXPECT_GE(window->FindBox().findText(QString::fromStdString(wall->Name() + " : ") +
                                         window->Repository().KindNode(eltElemEnvWalls)->text(0)),
              0);
    // Every entry of the find box in the new language, and sorted on it.
    QAbstractItemModel &entries = *window->FindBox().model();
    // Guards against an empty loop: with 3 or more entries at least two pairs of neighbours are
    // compared for their order.
    ASSERT_GT(entries.rowCount(), 2);
    for (int row = 0; row < entries.rowCount(); ++row) {
        const QModelIndex entry = entries.index(row, 0);
        auto *e =
            static_cast<TElement *>(entry.data(TElementFindModel::ElementRole).value<void *>());
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(entry.data().toString(), TElementFindModel::EntryText(*e));
        // Row 0 has no predecessor. Equal neighbours are allowed, since two elements may have the
        // same name and kind.
        if (row > 0) {
            EXPECT_LE(entries.index(row - 1, 0)
                          .data()
                          .toString()
                          .compare(entry.data().toString(), Qt::CaseInsensitive),
                      0)
                << row;
        }
    }
    gui::SwitchLanguage(dm->Translator(), LanguageFrench);
    EXPECT_EQ(root->text(0), QStringLiteral("librairie"));
    EXPECT_GE(window->FindBox().findText(QString::fromStdString(wall->Name() + " : ") +
                                         window->Repository().KindNode(eltElemEnvWalls)->text(0)),
              0);
}

TEST_F(ElementListWindowTest, PicturesInEveryLanguage) {
    TElement *firstWindow = First(eltElemItemWindow);
    // Drops copies of a window and of its parent on the repository, so that the second page has
    // elements to show. Each drag object belongs to the unique_ptr and ends with its round of the
    // loop.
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
        // The text is set by hand because no mouse hovers over the tree while the pictures are
        // taken.
        window->InfoLabel().setText(QString::fromStdString(firstWindow->HtmlSummary()));
        // Lets the pending layout and paint events run, so that the picture shows the new language
        // and page.
        QCoreApplication::processEvents();
        EXPECT_TRUE(calv::test::SaveShot(*window, "element-list-project-" + code));
        window->Pages().setCurrentIndex(1);
        window->Repository().expandAll();
        QCoreApplication::processEvents();
        EXPECT_TRUE(calv::test::SaveShot(*window, "element-list-repository-" + code));
    }
}

// The window's delete is delayed: the data module it was made for may be gone when it runs, and
// a window let go of never reaches it again.
TEST_F(ElementListFixture, AWindowLetGoOfOutlivesTheDataModuleUntouched) {
    // Both callbacks take the module and the window, though each needs just one of them, so the
    // loop can treat the two endings alike.
    const std::pair<const char *, std::function<void(TdmCalvane &, QWidget &)>> endings[] = {
        {"the project closed", [](TdmCalvane &m, QWidget &) { m.CloseProject(false); }},
        {"the user closed it", [](TdmCalvane &, QWidget &w) { w.close(); }},
    };
    for (const auto &[how, end] : endings) {
        SCOPED_TRACE(how);
        // The first round destroys the data module, so the second has to build one, with its
        // installer and the pointer in ui, before a house can be opened.
        if (!dm) {
            TDataModuleSettings s;
            s.DataFolder = calv::test::ShippedDataFolder();
            s.UserFolder = (tmp.Path() / "user").string();
            s.UserName = "anna";
            dm = std::make_unique<TdmCalvane>(s, ui);
            installer = std::make_unique<TServicesInstaller>(*dm);
            ui.Dm = dm.get();
        }
        // A QPointer turns null when its object is destroyed, so the test can ask whether the
        // window still lives without touching freed memory.
        QPointer<QWidget> window = dynamic_cast<QWidget *>(&OpenHouse());
        ASSERT_TRUE(window);
        window->show();
        end(*dm, *window);
        EXPECT_EQ(dm->ElementListWindow(), nullptr);
        ASSERT_TRUE(window) << "the delete waits for the event loop";
        // Taken down in order: the services installer was built on the data module and goes before
        // it, and ui drops its raw pointer before the module is freed.
        refInstaller.reset();
        installer.reset();
        ui.Dm = nullptr;
        dm.reset();
        // The window's destructor runs here, with the data module already gone. If it still
        // reached for the module it would read freed memory.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull());
    }
}

} // namespace
} // namespace calv::ui::test
