// The project tree and the find box of the element list window follow additions, renamings,
// deletions and restorations of elements node by node.
#include "element_list_fixture.h"

#include "ui/element_list/element_find_model.h"
#include "ui/element_list/element_tree_model.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTreeView>
#include <algorithm>
#include <map>
#include <sstream>

namespace calv::ui::test {
namespace {

// Messages of QAbstractItemModelTester ("FAIL! ...") caught while a test runs.
class TModelTesterLog {
public:
    // Messages() is one static list for the whole test program, so it is emptied here: a failure
    // left by an earlier test would otherwise be charged to this one. The handler found in place
    // is kept for the destructor to put back.
    TModelTesterLog() {
        Messages().clear();
        m_previous = qInstallMessageHandler(&Handler);
    }
    ~TModelTesterLog() { qInstallMessageHandler(m_previous); }
    // A function-local static, because Qt takes the handler as a plain function pointer, which
    // cannot carry an object along.
    static std::vector<std::string> &Messages() {
        static std::vector<std::string> messages;
        return messages;
    }

private:
    // Takes the place of the previous handler and does not call it, so messages without "FAIL" are
    // dropped while a log exists.
    static void Handler(QtMsgType, const QMessageLogContext &, const QString &text) {
        if (text.contains(QStringLiteral("FAIL")))
            Messages().push_back(text.toStdString());
    }
    QtMessageHandler m_previous;
};

// Empty when the model shows exactly the element's active tree, siblings by kind then name;
// else the first difference.
std::string Mismatch(const TElementTreeModel &model, const QModelIndex &index, TElement &element) {
    // Compares addresses, not names, so two elements that share a name cannot be taken for one
    // another.
    if (model.ElementAt(index) != &element)
        return "node of " + element.Name() + " shows another element";
    std::vector<TElement *> expected;
    for (const auto &child : element.Children())
        expected.push_back(child.get());
    // Stable, so siblings of one kind whose names differ at most in case keep the order of
    // Children(). The model has to keep that order too, or the row check below reports them.
    std::stable_sort(expected.begin(), expected.end(), [](TElement *a, TElement *b) {
        if (a->ElementType() != b->ElementType())
            return a->ElementType() < b->ElementType();
        return QString::fromStdString(a->Name()).compare(QString::fromStdString(b->Name()),
                                                         Qt::CaseInsensitive) < 0;
    });
    // The counts are compared before the rows. That keeps model.index() in range below and also
    // catches surplus nodes, which a loop over the expected children alone would pass over.
    if (model.rowCount(index) != static_cast<int>(expected.size()))
        return element.Name() + ": " + std::to_string(model.rowCount(index)) + " nodes for " +
               std::to_string(expected.size()) + " children";
    for (std::size_t row = 0; row < expected.size(); ++row) {
        const QModelIndex child = model.index(static_cast<int>(row), 0, index);
        if (model.ElementAt(child) != expected[row])
            return element.Name() + ": row " + std::to_string(row) + " is not " +
                   expected[row]->Name();
        // Goes down depth first and hands the first difference straight up, so the text names the
        // element nearest to the fault and not the building.
        if (std::string m = Mismatch(model, child, *expected[row]); !m.empty())
            return m;
    }
    return {};
}

// Empty when the find box holds one entry per element of the building's tree, with its text.
std::string FindMismatch(TfmObjectInspector &window, TElement &building) {
    // Holds each element of the tree at 0 until its entry turns up. Equal totals, no stranger and
    // no repeat together prove that none is missing: 5 different entries for 5 elements must cover
    // the 5.
    std::map<TElement *, int> count;
    // A lambda cannot name itself, so it receives itself as the second argument in order to
    // recurse.
    const auto all = [&count](TElement &e, const auto &self) -> void {
        count[&e] = 0;
        for (const auto &c : e.Children())
            self(*c, self);
    };
    all(building, all);
    QAbstractItemModel *entries = window.FindBox().model();
    if (entries->rowCount() != static_cast<int>(count.size()))
        return std::to_string(entries->rowCount()) + " entries for " +
               std::to_string(count.size()) + " elements";
    for (int row = 0; row < entries->rowCount(); ++row) {
        const QModelIndex entry = entries->index(row, 0);
        auto *e =
            static_cast<TElement *>(entry.data(TElementFindModel::ElementRole).value<void *>());
        // Looked up before ++count[e], which would insert an unknown pointer as if it belonged to
        // the tree. The message uses the entry's own text and leaves e alone, since a pointer
        // outside the tree may belong to a freed element.
        if (!count.count(e))
            return "entry " + entry.data().toString().toStdString() + " of no element";
        if (++count[e] > 1)
            return "two entries for " + e->Name();
        if (entry.data().toString() != TElementFindModel::EntryText(*e))
            return "entry " + entry.data().toString().toStdString() + " for " + e->Name();
    }
    // Sorted as the drop-down shows them.
    for (int row = 1; row < entries->rowCount(); ++row)
        if (entries->index(row - 1, 0)
                .data()
                .toString()
                .compare(entries->index(row, 0).data().toString(), Qt::CaseInsensitive) > 0)
            return "entries not sorted at " + std::to_string(row);
    return {};
}

class ElementTreeTest : public ElementListFixture {
protected:
    // To be called after each change. It compares the whole tree and the whole find box with the
    // data, so a step also fails on nodes that the change should have left alone.
    void ExpectInStep(const char *step) {
        TfmObjectInspector &w = *window;
        EXPECT_EQ(Mismatch(w.TreeModel(), w.TreeModel().index(0, 0), *dm->Building()), "") << step;
        EXPECT_EQ(FindMismatch(w, *dm->Building()), "") << step;
        // The log and the reset count add up over the test and are not cleared between steps. Once
        // one of them fails, later steps fail too, and the first step named is the one to look at.
        EXPECT_EQ(TModelTesterLog::Messages(), std::vector<std::string>{}) << step;
        // A model that rebuilt itself would pass the two comparisons above. Counting resets is
        // what proves that the change went in node by node.
        EXPECT_EQ(resets->count(), 0) << step << ": the model was reset";
    }
    TElement *Selected() const { return window->SelectedElement(); }

    void SetUp() override {
        // The house is opened before the spy is made, so resets caused by loading are not counted.
        window = &OpenHouse();
        // In Warning mode a tester reports a broken model rule as a log message beginning with
        // "FAIL!" and lets the program run on. TModelTesterLog picks that message up and
        // ExpectInStep turns it into a test failure.
        for (QAbstractItemModel *model :
             {static_cast<QAbstractItemModel *>(&window->TreeModel()),
              static_cast<QAbstractItemModel *>(&window->FindModel()), window->FindBox().model()})
            testers.push_back(std::make_unique<QAbstractItemModelTester>(
                model, QAbstractItemModelTester::FailureReportingMode::Warning));
        resets =
            std::make_unique<QSignalSpy>(&window->TreeModel(), &QAbstractItemModel::modelReset);
    }

    // Declared before the testers and so destroyed after them: the handler is in place for as long
    // as they can report.
    TModelTesterLog log;
    TfmObjectInspector *window = nullptr;
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
    std::unique_ptr<QSignalSpy> resets;
};

TEST_F(ElementTreeTest, ShowsTheOpenProjectWithOneFindEntryPerElement) {
    ExpectInStep("opened");
    // The building has a node of its own, hence the 1: a building with 12 descendants gives 13
    // nodes.
    EXPECT_EQ(window->TreeModel().NodeCount(), 1 + dm->Building()->CountDescendants());
    EXPECT_TRUE(window->ProjectTree().isExpanded(window->TreeModel().index(0, 0)));
}

TEST_F(ElementTreeTest, AddRenameDeleteAndRestoreKeepTreeAndFindBoxInStep) {
    // A wall with windows and a bridge, so that names and kinds decide the order.
    TElement *wall = First(eltElemItemWindow)->Parent();
    ASSERT_GE(wall->ChildCount(), 3);
    TElement &window1 = TElement::CreateDefault(eltElemItemWindow, *wall);
    ExpectInStep("window added");
    EXPECT_EQ(Selected(), &window1);

    // The two names push the node both ways. "AAA" brings it to row 0, ahead of the other windows;
    // "zzz" sends it behind them, yet still ahead of the bridges, because the kind decides before
    // the name.
    window1.Rename("AAA first of its kind");
    ExpectInStep("window renamed");
    EXPECT_EQ(window->TreeModel().IndexOf(window1).data().toString(),
              QStringLiteral("AAA first of its kind"));
    EXPECT_EQ(window->TreeModel().IndexOf(window1).row(), 0) << "windows sort before bridges";
    window1.Rename("zzz last window");
    ExpectInStep("window renamed again");

    // Read while the wall still hangs in its zone, as the selection is expected to land there once
    // the wall is gone.
    TElement *zone = wall->Parent();
    wall->MoveToTrash();
    ExpectInStep("wall trashed");
    // Asks for the window and not the wall: the nodes below a trashed element have to leave with
    // it.
    EXPECT_FALSE(window->TreeModel().Contains(window1));
    EXPECT_EQ(Selected(), zone);

    wall->Restore();
    ExpectInStep("wall restored");
    EXPECT_TRUE(window->TreeModel().Contains(window1));

    // A copy is announced element by element while it is built, and again as a whole.
    TElement *otherZone = First(eltElemZoneBassment);
    ASSERT_NE(otherZone, nullptr);
    TElement &copy = wall->Duplicate(*otherZone);
    ExpectInStep("wall copied with its windows");
    EXPECT_EQ(window->TreeModel().rowCount(window->TreeModel().IndexOf(copy)), wall->ChildCount());

    // The reference window1 is not used after this. The selection is expected on the wall, the
    // parent of the deleted element, as it was on the zone when the wall was trashed.
    window1.Delete();
    ExpectInStep("window deleted");
    EXPECT_EQ(Selected(), wall);
}

TEST_F(ElementTreeTest, StateIconsOfTheElementAndItsAncestorsFollowItsCheck) {
    TElementTreeModel &model = window->TreeModel();
    const auto status = [&model](TElement &e) {
        return model.IndexOf(e).data(TElementTreeModel::CheckStatusRole).toInt();
    };
    TElement *wall = First(eltElemEnvWalls);
    TElement &building = *dm->Building();
    // A model without children shows what its own check says, every ancestor what theirs say.
    for (TElement *e = wall; e; e = e->Parent())
        EXPECT_EQ(status(*e), e->CheckTree(dm->NormIndex(), nullptr)) << e->Name();

    // A wall without area fails its check (area 0).
    TElement &bare = TElement::CreateDefault(eltElemEnvWalls, *wall->Parent());
    // Without a failing wall the expectations below would prove nothing, so the test stops here if
    // the default wall ever passes its check.
    ASSERT_NE(bare.CheckTree(dm->NormIndex(), nullptr), CheckReady) << "fixture: a default wall";
    EXPECT_EQ(status(bare), bare.CheckTree(dm->NormIndex(), nullptr));
    // The zone shows the code for a failing child, not the child's own code.
    EXPECT_EQ(status(*wall->Parent()), CheckChildFails);
    EXPECT_EQ(status(building), building.CheckTree(dm->NormIndex(), nullptr));
    EXPECT_NE(status(building), CheckReady);
    // Compared with a fresh check and not with CheckReady, so the test does not depend on the rest
    // of the house passing.
    bare.MoveToTrash();
    EXPECT_EQ(status(building), building.CheckTree(dm->NormIndex(), nullptr));
    ExpectInStep("after the checks");
}

TEST_F(ElementTreeTest, FindEntrySelectsItsNodeAndHoverShowsTheSummary) {
    TElement *window1 = First(eltElemItemWindow);
    ASSERT_NE(window1, nullptr);
    QComboBox &find = window->FindBox();
    const int row = find.findText(TElementFindModel::EntryText(*window1));
    ASSERT_GE(row, 0);
    find.setCurrentIndex(row);
    // setCurrentIndex does not send activated, which Qt keeps for a choice made by the user, so
    // the test sends it itself.
    emit find.activated(row);
    EXPECT_EQ(Selected(), window1);

    window->show();
    QTreeView &tree = window->ProjectTree();
    // Qt gives no valid rectangle for a row under a collapsed parent, so the window's branch has
    // to be open at this point.
    const QRect rect = tree.visualRect(window->TreeModel().IndexOf(*window1));
    QMouseEvent move(QEvent::MouseMove, rect.center(), tree.viewport()->mapToGlobal(rect.center()),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // Item views get their mouse events through the viewport, so the move goes there. It carries
    // no button, which makes it a hover and not a drag.
    QCoreApplication::sendEvent(tree.viewport(), &move);
    EXPECT_EQ(window->InfoLabel().text(), QString::fromStdString(window1->HtmlSummary()));
    // Two empty texts would satisfy the comparison above, so the summary must also hold something.
    EXPECT_FALSE(window->InfoLabel().text().isEmpty()) << "windows have a summary";
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(tree.viewport(), &leave);
    EXPECT_TRUE(window->InfoLabel().text().isEmpty());
}

TEST_F(ElementTreeTest, DoubleClickOpensTheElementsEditorWhenOneCanBeMade) {
    TElement *wall = First(eltElemEnvWalls);
    QTreeView &tree = window->ProjectTree();
    const QModelIndex index = window->TreeModel().IndexOf(*wall);
    // Emptied so that the "Show" entry looked for at the end can only come from the double clicks
    // below.
    ui.Log.clear();
    ui.CanCreateForms = false;
    emit tree.doubleClicked(index);
    EXPECT_EQ(wall->EditorForm(), nullptr);
    ui.CanCreateForms = true;
    emit tree.doubleClicked(index);
    EXPECT_NE(wall->EditorForm(), nullptr);
    EXPECT_NE(std::find(ui.Log.begin(), ui.Log.end(), "Show " + wall->Name()), ui.Log.end());
}

TEST_F(ElementTreeTest, ClosingTheWindowOrTheProjectLetsGoOfIt) {
    window->close();
    EXPECT_EQ(dm->ElementListWindow(), nullptr);
    // No event loop runs in the test, so the delayed delete is delivered by hand. After this the
    // member window points to a freed object, which is why the test goes on with a pointer fetched
    // anew.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    dm->ShowElementList();
    auto *again = dynamic_cast<TfmObjectInspector *>(dm->ElementListWindow());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->TreeModel().NodeCount(), 1 + dm->Building()->CountDescendants());
    ASSERT_TRUE(dm->CloseProject(false));
    EXPECT_EQ(dm->ElementListWindow(), nullptr);
    // The window is let go of but not yet deleted, so its model can still be read. It has to be
    // empty already, because the elements its nodes pointed to went with the project.
    EXPECT_EQ(again->TreeModel().NodeCount(), 0) << "nothing shown refers to the freed tree";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A window freed with its owner leaves the data module without one.
    dm->OpenProject(calv::test::ExamplesFolder() + "/house.bld", OpenShowList);
    ASSERT_NE(dm->ElementListWindow(), nullptr);
    // Deleted directly, without close(), so the data module has to be told on the destruction path
    // as well.
    delete dynamic_cast<TfmObjectInspector *>(dm->ElementListWindow());
    EXPECT_EQ(dm->ElementListWindow(), nullptr);
}

} // namespace
} // namespace calv::ui::test
