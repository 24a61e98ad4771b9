#pragma once
// The element list window: a narrow tool window with the project tree (check-state and kind
// pictures, a find box) and the model repository. The data module drives it as its
// IElementListView from the change mediator; it never rebuilds the project tree after it was
// made, it follows each change.
#include "core/refresh_plan.h"
#ifndef Q_MOC_RUN // moc cannot parse what the translator's headers include; it needs no more
#include "core/gui/widget_translator.h"
#endif

#include <QWidget>

class QComboBox;
class QLabel;
class QMenu;
class QAction;
class QPushButton;
class QSortFilterProxyModel;
class QTabWidget;
class QTreeView;
class QTreeWidgetItem;

namespace calv {
class TdmCalvane;
class TElement;
} // namespace calv

namespace calv::ui {

class TElementFindModel;
class TElementTreeModel;
class TRepositoryTree;

class TfmObjectInspector : public QWidget, public IElementListView, public gui::ITranslatedWindow {
    Q_OBJECT
public:
    // Placed below the main window, at its left, when one is given.
    explicit TfmObjectInspector(TdmCalvane &dm, QWidget *mainWindow = nullptr);
    ~TfmObjectInspector() override;

    // ---- IElementListView ---------------------------------------------------------------------
    void AddElementNode(TElement &parent, TElement &element) override;
    void UpdateElementNode(TElement &element, bool select) override;
    void DeleteElementNode(TElement &element) override;
    void SuspendTree() override;
    void ResumeTree() override;
    int NormFamily() const override { return m_family; }
    void SetNormFamily(int family) override;
    void RebuildLibraryTree() override;
    void RefreshStateImages() override;
    void AddModelNode(TElement &model) override;
    void RemoveModelNode(TElement &model) override;
    TElement *SelectedModel() const override;
    void Show() override;
    void BringToFront() override;

    // Lets go of the project and of the data module before the window goes: nothing shown
    // refers to an element, and nothing it does afterwards reaches the data module.
    void Detach();

    // The parts, for the translation pass and for tests.
    TElementTreeModel &TreeModel() const { return *m_treeModel; }
    TElementFindModel &FindModel() const { return *m_findModel; }
    QTreeView &ProjectTree() const { return *m_tvElements; }
    QComboBox &FindBox() const { return *m_cbFindElem; }
    TRepositoryTree &Repository() const { return *m_tvRepository; }
    QLabel &InfoLabel() const { return *m_laHTMLInfo; }
    QTabWidget &Pages() const { return *m_pages; }
    // The repository's context menu as a right click on the item shows it; nullptr when none
    // is shown there.
    QMenu *PrepareLibraryMenu(QTreeWidgetItem *item);
    // The element selected in the project tree; nullptr when none.
    TElement *SelectedElement() const;

    // The translation pass is done: the texts made in code follow (the repository's root and
    // kind nodes, the find entries' kind names).
    void AfterTranslate(int language) override;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildProjectTree();
    void BuildRepository();
    void PlaceBelow(QWidget &mainWindow);
    void SelectElementNode(const TElement &element);
    void ShowSummaryAt(const QPoint &viewportPos);
    void UpdateModelButtons();
    void FindActivated(int row);
    void RepositoryItemChanged(QTreeWidgetItem *item);
    void RepositoryDoubleClicked(QTreeWidgetItem *item);
    void RepositoryContextMenu(const QPoint &pos);
    void MakeModelFrom(TElement &element);
    void DeleteSelectedModel();

    // Null once detached: a window whose delete is delayed may outlive the data module, and then
    // never reaches it again.
    TdmCalvane *m_dm;
    int m_family = 0;
    bool m_renaming = false;
    TElementTreeModel *m_treeModel;
    TElementFindModel *m_findModel;
    QSortFilterProxyModel *m_findSorted;
    QTabWidget *m_pages;
    QComboBox *m_cbFindElem;
    QTreeView *m_tvElements;
    TRepositoryTree *m_tvRepository;
    QPushButton *m_openModel;
    QPushButton *m_saveModel;
    QLabel *m_laHTMLInfo;
    QMenu *m_pmLibContext;
    QAction *m_libContextSep;
    QAction *m_deleteModel;
};

// What the program's IDataModuleUi gives the data module: the window (not shown) and its end.
IElementListView *CreateElementListWindow(TdmCalvane &dm, QWidget *mainWindow);
void DestroyElementListWindow(IElementListView &window);

} // namespace calv::ui
