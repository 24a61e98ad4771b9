// The trash window of a container.
#include "container_fixture.h"

#include "ui/editor/trash_window.h"

#include <QListWidget>
#include <QPushButton>
#include <QScreen>

namespace calv::test {
namespace {

using namespace calv::ui;

class ContainerTrash : public ContainerFixture {
protected:
    // The order matters to the tests: the wall goes first, so "Mur" is item 0 and "Toit" item 1.
    // Housing is left without children, and the wall's windows go along inside it.
    ContainerTrash() {
        wall->MoveToTrash();
        roof->MoveToTrash();
    }
    std::vector<std::string> TrashNames(const TElement &e) const {
        std::vector<std::string> names;
        for (const auto &t : e.Trash())
            names.push_back(t->Name());
        return names;
    }
    // Finds a button by its object name. The result is null if no button bears it, and the tests
    // click it unchecked, so the names must match the window's.
    QPushButton *ButtonOf(QWidget &w, const char *name) {
        return w.findChild<QPushButton *>(QString::fromLatin1(name));
    }
};

TEST_F(ContainerTrash, ListsTheTrashAndRestoresOrDestroysOne) {
    TfmTrash trash(*housing);
    ASSERT_EQ(trash.List()->count(), 2);
    EXPECT_EQ(trash.List()->item(0)->text(), QStringLiteral("Mur"));

    // Nothing selected: nothing happens.
    trash.RestoreSelected();
    EXPECT_EQ(TrashNames(*housing).size(), 2u);

    trash.List()->setCurrentRow(0);
    ButtonOf(trash, "bb__TrashRestore")->click();
    EXPECT_EQ(housing->ChildCount(), 1);
    EXPECT_EQ(housing->GetChild(0), wall);
    EXPECT_EQ(wall->ChildCount(), 2); // its windows came back with it
    EXPECT_EQ(trash.List()->count(), 1);

    // With "Mur" restored the roof has moved up to row 0.
    trash.List()->setCurrentRow(0);
    ButtonOf(trash, "bb__TrashDelete")->click();
    EXPECT_TRUE(housing->Trash().empty());
    EXPECT_EQ(trash.List()->count(), 0);
    // A destroyed element frees its name, unlike one that is merely in the trash.
    EXPECT_FALSE(TElement::NameExists(*building, "Toit"));
}

TEST_F(ContainerTrash, OpensInTheMiddleOfTheScreen) {
    QWidget editor;
    // The parent sits in a corner, its centre near (160, 110), so a window centred over its parent
    // would be told from one centred on the screen.
    editor.setGeometry(10, 10, 300, 200);
    editor.show();
    TfmTrash trash(*housing, &editor);
    trash.show();
    const QRect screen = trash.screen()->availableGeometry();
    // QRect's centre rounds each side's odd pixel down.
    EXPECT_LE((trash.geometry().center() - screen.center()).manhattanLength(), 4);
}

TEST_F(ContainerTrash, RestoreAllBringsEveryElementBackAndCloses) {
    TfmTrash trash(*housing);
    trash.show();
    ButtonOf(trash, "bb__TrashRestoreAll")->click();
    EXPECT_FALSE(trash.isVisible());
    EXPECT_EQ(trash.result(), QDialog::Accepted);
    EXPECT_TRUE(housing->Trash().empty());
    EXPECT_EQ(housing->ChildCount(), 2);
    // Restoring counts as a change of the container, so the project is known to need saving.
    EXPECT_TRUE(housing->Modified());
}

TEST_F(ContainerTrash, DestroyAllEmptiesTheTrashAndCloses) {
    TfmTrash trash(*housing);
    trash.show();
    ButtonOf(trash, "bb__TrashDeleteAll")->click();
    EXPECT_FALSE(trash.isVisible());
    EXPECT_TRUE(housing->Trash().empty());
    EXPECT_EQ(housing->ChildCount(), 0);
    // The windows go with the wall that holds them.
    EXPECT_FALSE(TElement::NameExists(*building, "Fenêtre"));
    EXPECT_FALSE(TElement::NameExists(*building, "Mur"));
}

TEST_F(ContainerTrash, DoubleClickRestoresTheItemAndCloses) {
    TfmTrash trash(*housing);
    trash.show();
    trash.List()->setCurrentRow(1);
    // The signal is emitted by hand with item 1, the roof, so no mouse position in the list is
    // needed; "Mur" stays in the trash.
    emit trash.List()->itemDoubleClicked(trash.List()->item(1));
    EXPECT_FALSE(trash.isVisible());
    EXPECT_EQ(TrashNames(*housing), (std::vector<std::string>{"Mur"}));
}

} // namespace
} // namespace calv::test
