#pragma once
// The children page of a container editor (building, zone, envelope): the kind toolbars at the
// left, from which a child of a kind, or one linked to a model of the kind, is made with one
// click; the list of the children and of the elements referring to the container, with renaming
// in place, drag and drop, four view styles and two sort orders; and the delete button and the
// trash window below it.
#include "core/element.h"
#include "ui/editor/container_logic.h"
#include "ui/editor/container_model.h"

#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

class QAbstractItemView;
class QAction;
class QLabel;
class QListView;
class QMenu;
class QStackedWidget;
class QToolButton;
class QTreeView;
class QVBoxLayout;

namespace calv {
class TModelList;
}

namespace calv::ui {

enum class TViewStyle { Icons, SmallIcons, List, Details };

// A list of large kind pictures with the names below them, laid out in a grid.
void ShowLargeIcons(QListView &view);

class TfrContainerPage : public QWidget {
    Q_OBJECT
public:
    explicit TfrContainerPage(QWidget *parent = nullptr);

    // The toolbars are declared once, then built.
    void DefineToolbars(TElemToolbars toolbars);
    void BuildToolbars();
    const TElemToolbars &Toolbars() const { return m_toolbars; }
    // The kind buttons across every toolbar, in declaration order.
    const std::vector<std::pair<QToolButton *, TElementType>> &KindButtons() const {
        return m_kindButtons;
    }

    // The models offered by a kind button's popup and recognised on a drop; may be none.
    void SetModels(const TModelList *models);
    // Binds the page and fills the list.
    void SetElement(TElement *element);
    TElement *Element() const { return m_model->Container(); }

    // The editor's round trip: LoadControls synchronises the list, UpdateDependent the kind
    // buttons (a change of standard shows or hides kinds), AfterTranslate the kind hints.
    void LoadControls();
    void UpdateDependent();
    void AfterTranslate();
    void SyncList();
    void UpdateKindButtons();
    void RefreshKindHints();
    void UpdateButtons();

    // What the page's controls do.
    TElement *KindButtonClicked(TElementType kind);
    // The models of the kind as the items of pmModels (emptied first).
    QMenu *FillModelMenu(TElementType kind);
    TElement *ModelChosen(TElement &model);
    void DeleteSelected();
    void OpenTrash();
    void SetViewStyle(TViewStyle style);
    TViewStyle ViewStyle() const { return m_style; }
    void SetSortByType(bool byType);

    TChildrenModel &Model() const { return *m_model; }
    QAbstractItemView *ActiveView() const;
    TElement *SelectedElement() const;
    void Select(const TElement &element);
    QToolButton *DeleteButton() const { return m_delete; }
    QToolButton *UndeleteButton() const { return m_undelete; }

    // Runs the trash window for the element (modal); unset: a TfmTrash is shown.
    std::function<void(TElement &)> RunTrashWindow;
    // Translates a window made by the page (the trash window); unset: French texts stay.
    std::function<void(QWidget &)> TranslateWindow;

signals:
    // After an item was added, deleted or restored from this page.
    void listChanged();

private:
    void BuildToolbar(const TElemToolbar &toolbar);
    void ShowViewStyle();
    void ShowSortMode();
    void OpenSelected();
    // Lists a child just made; passes it on.
    TElement *ChildAdded(TElement *child);

    TElemToolbars m_toolbars;
    std::vector<std::pair<QToolButton *, TElementType>> m_kindButtons;
    std::vector<QWidget *> m_toolbarPanels;
    const TModelList *m_models = nullptr;
    TChildrenModel *m_model;
    TViewStyle m_style = TViewStyle::Icons;

    QWidget *m_items;
    QVBoxLayout *m_itemsLayout;
    QStackedWidget *m_views;
    QListView *m_list;
    QTreeView *m_details;
    QToolButton *m_undelete;
    QToolButton *m_delete;
    QMenu *m_modelMenu;
    std::vector<std::pair<QAction *, TViewStyle>> m_styleActions;
    QAction *m_sortByName;
    QAction *m_sortByType;
};

} // namespace calv::ui
