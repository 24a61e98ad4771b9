/*
 * Builds the page that lists a container's children and turns clicks into creating, opening,
 * deleting and restoring them. The container lives in the list model, so Element() is null until
 * SetElement runs, and actions that change the container test for that first. Creation by button
 * or by model ends in ChildAdded, which, like deletion and the trash window, synchronises the list
 * before emitting listChanged. The icon and details views share one model and one selection, so
 * the selected element stays the same when the style changes.
 */
#include "ui/editor/container_page.h"

#include "core/services.h"
#include "ui/editor/trash_window.h"
#include "ui/element_list/drag_object.h"
#include "ui/element_list/element_images.h"

#include <QAction>
#include <QActionGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace calv::ui {

namespace {

constexpr int LargeIconSize = 32;
constexpr int SmallIconSize = 16;

// These pixel sizes depend on each other: two columns of 43 fill 86 of the 89, while a third would
// start at 86 and be cut off by the fixed-width panel.
constexpr int ItemsPanelWidth = 89;
constexpr int KindButtonWidth = 43;
constexpr int KindButtonHeight = 38;

// Falls back to the French text when no services are registered, so the page can also be built
// without them.
QString Tr(const std::string &key, const std::string &frenchDefault) {
    return QString::fromStdString(HasServices() ? Services().Translate(key, frenchDefault)
                                                : frenchDefault);
}

QString TrKey(const std::string &key, const std::string &frenchDefault) {
    return QString::fromStdString(HasServices() ? Services().TranslateKey(key, frenchDefault)
                                                : frenchDefault);
}

QString KindName(TElementType kind) {
    const TElementInfo &info = KindInfo(kind);
    return Tr(std::string(info.DisplayKey), std::string(info.FrenchName));
}

// Family 0 stands in when there are no services to ask for the current standard.
int CurrentNormFamily() {
    return HasServices() ? NormFamilyOf(Services().NormIndex()) : 0;
}

QPushButton *MenuButton(const QString &name, const QString &text, QWidget *parent) {
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setFlat(true);
    // Inside a dialog a push button is auto-default, so Enter could open this menu instead of
    // reaching the dialog's own default button.
    b->setAutoDefault(false);
    // The button is the menu's parent and deletes it; setMenu alone would not take ownership.
    b->setMenu(new QMenu(b));
    return b;
}

// The group is exclusive by default, so checking one item unchecks the others of the same menu.
QAction *MenuItem(QMenu *menu, QActionGroup *group, const QString &name, const QString &text) {
    QAction *a = menu->addAction(text);
    a->setObjectName(name);
    a->setCheckable(true);
    group->addAction(a);
    return a;
}

// A view of the children list whose drags carry the element list's drag object, with the kind's
// picture at the cursor. Referrers are not dragged.
template <class View> class TChildrenView : public View {
public:
    using View::View;

protected:
    // Replaces the view's own drag entirely and works from the current row, not from the
    // selection. A model of another class gives a null cast and no drag. The this-> is required
    // because the base class is a template parameter.
    void startDrag(Qt::DropActions /*actions*/) override {
        const auto *children = qobject_cast<const TChildrenModel *>(this->model());
        const int row = this->currentIndex().row();
        TElement *element = children ? children->ElementAt(row) : nullptr;
        if (element && !children->IsReferrerRow(row))
            TZQDragObject::Exec(this, TZQDragObject::CreateForElement(*element, TDragMode::Copy));
    }
};

} // namespace

// The cell height is computed from the font at the time of the call: with a line height of 15 it
// is 32 + 30 + 8 = 70, in a cell 96 wide. A later font change needs another call.
void ShowLargeIcons(QListView &view) {
    view.setViewMode(QListView::IconMode);
    view.setIconSize(QSize(LargeIconSize, LargeIconSize));
    // Room for names of two lines under each picture.
    view.setGridSize(QSize(96, LargeIconSize + 2 * view.fontMetrics().height() + 8));
    view.setMovement(QListView::Static);
    view.setResizeMode(QListView::Adjust);
    view.setWordWrap(true);
}

// The model is made first because both views, the header texts and Element() rely on it. The three
// calls at the end need every action, button and view to exist already.
TfrContainerPage::TfrContainerPage(QWidget *parent)
    : QWidget(parent), m_model(new TChildrenModel(this)) {
    setObjectName(QStringLiteral("ts__Elements"));

    m_items = new QWidget(this);
    m_items->setObjectName(QStringLiteral("paItems"));
    m_items->setFixedWidth(ItemsPanelWidth);
    m_itemsLayout = new QVBoxLayout(m_items);
    m_itemsLayout->setContentsMargins(0, 0, 0, 0);
    m_itemsLayout->setSpacing(0);
    // The stretch must stay the last layout item: it pushes the toolbars to the top, and
    // BuildToolbar inserts each panel just before it.
    m_itemsLayout->addStretch(1);

    // Top bar: view style and sort order.
    QPushButton *view =
        MenuButton(QStringLiteral("tb__ContainerView"), QStringLiteral("Affichage"), this);
    auto *styles = new QActionGroup(this);
    // Each row gives an action's object name, its French caption and the style it selects.
    // Captions are read as UTF-8 because of the accent in one of them.
    const std::pair<const char *, std::pair<const char *, TViewStyle>> styleItems[] = {
        {"meContainerStyle__asIcon", {"Icones", TViewStyle::Icons}},
        {"meContainerStyle__asSmallIcon", {"Petite icones", TViewStyle::SmallIcons}},
        {"meContainerStyle__asList", {"Liste", TViewStyle::List}},
        {"meContainerStyle__asReport", {"Détails", TViewStyle::Details}}};
    for (const auto &[name, item] : styleItems) {
        QAction *a = MenuItem(view->menu(), styles, QString::fromLatin1(name),
                              QString::fromUtf8(item.first));
        // A plain copy for the lambda, since a structured binding can't be captured before C++20
        // and the table is gone once the constructor returns.
        const TViewStyle style = item.second;
        connect(a, &QAction::triggered, this, [this, style] { SetViewStyle(style); });
        m_styleActions.emplace_back(a, style);
    }
    QPushButton *sort =
        MenuButton(QStringLiteral("tb__ContainerSort"), QStringLiteral("Classer"), this);
    auto *orders = new QActionGroup(this);
    m_sortByName = MenuItem(sort->menu(), orders, QStringLiteral("meContainerSort__SortByName"),
                            QStringLiteral("Classer par nom"));
    m_sortByType = MenuItem(sort->menu(), orders, QStringLiteral("meContainerSort__SortByType"),
                            QStringLiteral("Classer par type"));
    connect(m_sortByName, &QAction::triggered, this, [this] { SetSortByType(false); });
    connect(m_sortByType, &QAction::triggered, this, [this] { SetSortByType(true); });
    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(view);
    top->addWidget(sort);
    top->addStretch(1);

    // The list in two views over one model: the details view has the column header.
    m_list = new TChildrenView<QListView>(this);
    m_list->setObjectName(QStringLiteral("lvElements"));
    m_details = new TChildrenView<QTreeView>(this);
    m_details->setObjectName(QStringLiteral("lvElementsDetails"));
    m_details->setRootIsDecorated(false);
    m_details->setModel(m_model);
    m_list->setModel(m_model);
    // Must follow both setModel calls: setModel gives a view a fresh selection model, and a view
    // refuses one that belongs to another model.
    m_details->setSelectionModel(m_list->selectionModel());
    // The column only exists once the model is set, so an earlier resize would have no section to
    // act on.
    m_details->header()->resizeSection(0, 150);
    for (QAbstractItemView *v :
         {static_cast<QAbstractItemView *>(m_list), static_cast<QAbstractItemView *>(m_details)}) {
        // Background and text colours are replaced as a pair, so the text keeps its contrast under
        // any system theme that pairs its tooltip colours.
        QPalette palette = v->palette();
        palette.setColor(QPalette::Base, palette.color(QPalette::ToolTipBase));
        palette.setColor(QPalette::Text, palette.color(QPalette::ToolTipText));
        v->setPalette(palette);
        v->setSelectionMode(QAbstractItemView::SingleSelection);
        v->setDragEnabled(true);
        v->setAcceptDrops(true);
        v->setDropIndicatorShown(false);
        v->setDragDropMode(QAbstractItemView::DragDrop);
        v->setDefaultDropAction(Qt::CopyAction);
        // Double click is left out of the edit triggers because it opens the element; renaming
        // starts with the edit key or a click on an item already selected.
        v->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
        connect(v, &QAbstractItemView::doubleClicked, this, [this] { OpenSelected(); });
    }
    m_list->setResizeMode(QListView::Adjust);
    m_list->setWordWrap(true);
    m_views = new QStackedWidget(this);
    m_views->addWidget(m_list);
    m_views->addWidget(m_details);
    // This one connection covers both views because they share the selection model. Qt doesn't
    // emit the signal on a model reset, which is why code that refills the list calls
    // UpdateButtons itself.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { UpdateButtons(); });
    // Changes made through the model itself, not by the page's buttons, are passed on as the
    // page's own signal.
    connect(m_model, &TChildrenModel::listChanged, this, [this] {
        UpdateButtons();
        emit listChanged();
    });

    // Bottom bar: the trash window and the delete button, both off until they have work.
    m_undelete = new QToolButton(this);
    m_undelete->setObjectName(QStringLiteral("sbUndelete"));
    m_undelete->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    m_undelete->setEnabled(false);
    connect(m_undelete, &QToolButton::clicked, this, [this] { OpenTrash(); });
    m_delete = new QToolButton(this);
    m_delete->setObjectName(QStringLiteral("sbDelete"));
    m_delete->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    m_delete->setEnabled(false);
    connect(m_delete, &QToolButton::clicked, this, [this] { DeleteSelected(); });
    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->addStretch(1);
    bottom->addWidget(m_undelete);
    bottom->addWidget(m_delete);

    auto *right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->addLayout(top);
    right->addWidget(m_views, 1);
    right->addLayout(bottom);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_items);
    layout->addLayout(right, 1);

    m_modelMenu = new QMenu(this);
    m_modelMenu->setObjectName(QStringLiteral("pmModels"));

    // Run through the normal setters so that the menu check marks match the initial state.
    SetViewStyle(TViewStyle::Icons);
    SetSortByType(true);
    AfterTranslate();
}

// ---- toolbars -----------------------------------------------------------------------------------

void TfrContainerPage::DefineToolbars(TElemToolbars toolbars) {
    m_toolbars = std::move(toolbars);
    // Reads the member, not the parameter, which has just been moved from.
    m_model->SetButtonKinds(ButtonKinds(m_toolbars));
    BuildToolbars();
}

// Can be run again: deleting a panel also deletes its title and buttons, so the stored button
// pointers are dangling until m_kindButtons is cleared. New buttons start without a state, hence
// the update at the end.
void TfrContainerPage::BuildToolbars() {
    for (QWidget *panel : m_toolbarPanels)
        delete panel;
    m_toolbarPanels.clear();
    m_kindButtons.clear();
    for (const TElemToolbar &t : m_toolbars)
        BuildToolbar(t);
    UpdateKindButtons();
}

// Places the children by fixed coordinates, without a layout, so the panel height has to be worked
// out here. Five kinds in two columns need (5 + 1) / 2 = 3 rows, or 114 pixels plus the title and
// 12 of spacing. The fifth button, i = 4, lands in column 0 of row 2, at y = 76 + titleHeight + 5.
void TfrContainerPage::BuildToolbar(const TElemToolbar &toolbar) {
    const int n = static_cast<int>(toolbar.Kinds.size());
    // At least one column, since the value is a divisor below.
    const int columns = std::max(1, toolbar.Columns);
    const int lineHeight = fontMetrics().height() + 2;
    const int titleHeight = lineHeight * std::max(1, toolbar.HeaderLines);
    // Division rounded up; an empty toolbar gets 0 rows and shows just its title.
    const int rows = (n + columns - 1) / columns;

    auto *panel = new QWidget(m_items);
    panel->setFixedHeight(rows * KindButtonHeight + titleHeight + 12);
    auto *title = new QLabel(panel);
    title->setObjectName(QStringLiteral("late__") + QString::fromStdString(toolbar.Key));
    title->setText(TrKey(toolbar.Key, toolbar.DefaultTitle));
    title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    title->setWordWrap(true);
    title->setGeometry(0, 0, ItemsPanelWidth, titleHeight);
    if (n > 0) {
        auto *bevel = new QFrame(panel);
        bevel->setFrameShape(QFrame::HLine);
        bevel->setFrameShadow(QFrame::Sunken);
        bevel->setGeometry(0, titleHeight, ItemsPanelWidth, 4);
    }
    for (int i = 0; i < n; ++i) {
        const TElementType kind = toolbar.Kinds[static_cast<std::size_t>(i)];
        auto *b = new QToolButton(panel);
        b->setObjectName(QStringLiteral("btnKind%1").arg(static_cast<int>(kind)));
        b->setAutoRaise(true);
        b->setIcon(KindIcon(kind));
        b->setIconSize(QSize(LargeIconSize, LargeIconSize));
        b->setGeometry((i % columns) * KindButtonWidth,
                       (i / columns) * KindButtonHeight + titleHeight + 5, KindButtonWidth,
                       KindButtonHeight);
        b->setToolTip(KindName(kind));
        b->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(b, &QToolButton::clicked, this, [this, kind] { KindButtonClicked(kind); });
        // popup returns at once, unlike exec, so the menu has to be a member that outlives this
        // handler.
        connect(b, &QToolButton::customContextMenuRequested, this,
                [this, b, kind](QPoint at) { FillModelMenu(kind)->popup(b->mapToGlobal(at)); });
        m_kindButtons.emplace_back(b, kind);
    }
    // Index count - 1 is the position of the trailing stretch, so panels stay in declaration order
    // above it.
    m_itemsLayout->insertWidget(m_itemsLayout->count() - 1, panel);
    m_toolbarPanels.push_back(panel);
}

// With an element, its state for the kind decides; without one, visibility follows the standard's
// family alone. A hidden button leaves its cell empty, because positions are fixed when the
// toolbar is built.
void TfrContainerPage::UpdateKindButtons() {
    const TElement *element = Element();
    const int family = CurrentNormFamily();
    for (const auto &[button, kind] : m_kindButtons) {
        const TKindButtonState state =
            element ? KindButtonState(*element, kind, family) : TKindButtonState{};
        button->setEnabled(state.Enabled);
        button->setVisible(element ? state.Visible : KindAvailable(kind, family));
    }
}

void TfrContainerPage::RefreshKindHints() {
    for (const auto &[button, kind] : m_kindButtons)
        button->setToolTip(KindName(kind));
}

// ---- binding ------------------------------------------------------------------------------------

void TfrContainerPage::SetModels(const TModelList *models) {
    // Only the pointer is kept, and it is read again each time a model menu is filled, so the list
    // must stay alive while it is set here.
    m_models = models;
}

void TfrContainerPage::SetElement(TElement *element) {
    // The model must get the container first, because both updates below read it back through
    // Element().
    m_model->SetContainer(element);
    UpdateButtons();
    UpdateKindButtons();
}

void TfrContainerPage::LoadControls() {
    SyncList();
    // Needed even if the selection didn't change, since the trash may have been filled or emptied
    // elsewhere.
    UpdateButtons();
}

void TfrContainerPage::UpdateDependent() {
    UpdateKindButtons();
}

void TfrContainerPage::AfterTranslate() {
    m_model->ColumnTitle = Tr("ContainerColumn", "Objet");
    m_model->ItemTip = Tr("dblClickToOpen", "Cliquez deux fois pour ouvrir l'élément.");
    m_delete->setToolTip(Tr("ContainerDeleteHint", "Mettre l'élément à la corbeille"));
    m_undelete->setToolTip(Tr("ContainerUndeleteHint", "Récupérer des éléments supprimés"));
    // The title is a plain field of the model, so the header view learns of the new text only
    // through this signal.
    emit m_model->headerDataChanged(Qt::Horizontal, 0, 0);
    RefreshKindHints();
}

void TfrContainerPage::SyncList() {
    m_model->Sync();
}

// Deleting needs a selection that the list rules allow to be deleted, while the trash button
// depends only on the container's trash.
void TfrContainerPage::UpdateButtons() {
    const TElement *element = Element();
    const TElement *selected = SelectedElement();
    m_delete->setEnabled(element && selected && CanDeleteFromList(*element, *selected));
    m_undelete->setEnabled(element && !element->Trash().empty());
}

// ---- actions ------------------------------------------------------------------------------------

TElement *TfrContainerPage::KindButtonClicked(TElementType kind) {
    TElement *element = Element();
    return ChildAdded(element ? CreateChildOfKind(*element, kind) : nullptr);
}

QMenu *TfrContainerPage::FillModelMenu(TElementType kind) {
    // One menu serves every kind. Clearing it deletes the old actions along with their
    // connections, which hold pointers to the models offered last time.
    m_modelMenu->clear();
    for (TElement *model : ModelsOfKind(m_models, kind)) {
        QAction *a = m_modelMenu->addAction(QString::fromStdString(model->Name()));
        connect(a, &QAction::triggered, this, [this, model] { ModelChosen(*model); });
    }
    return m_modelMenu;
}

TElement *TfrContainerPage::ModelChosen(TElement &model) {
    TElement *element = Element();
    return ChildAdded(element ? CreateChildFromModel(*element, model) : nullptr);
}

TElement *TfrContainerPage::ChildAdded(TElement *child) {
    // Null means there was no container or no child was made; the list is then left alone and no
    // signal is sent.
    if (child) {
        SyncList();
        emit listChanged();
    }
    return child;
}

void TfrContainerPage::DeleteSelected() {
    TElement *element = Element();
    TElement *selected = SelectedElement();
    // The last test performs the deletion, so it must come after the null checks that guard its
    // two references.
    if (!element || !selected || !DeleteFromList(*element, *selected))
        return;
    SyncList();
    UpdateButtons();
    emit listChanged();
}

// Everything after the window assumes it has closed, so a RunTrashWindow callback has to block
// until then. listChanged is emitted even if nothing was restored.
void TfrContainerPage::OpenTrash() {
    TElement *element = Element();
    if (!element)
        return;
    if (RunTrashWindow) {
        RunTrashWindow(*element);
    } else {
        TfmTrash trash(*element, this);
        // Has to come before exec, which doesn't return until the window closes.
        if (TranslateWindow)
            TranslateWindow(trash);
        trash.exec();
    }
    SyncList();
    UpdateButtons();
    emit listChanged();
}

void TfrContainerPage::OpenSelected() {
    if (TElement *selected = SelectedElement())
        selected->OpenEditor();
}

// ---- view ---------------------------------------------------------------------------------------

void TfrContainerPage::SetViewStyle(TViewStyle style) {
    // Stored first because ShowViewStyle, at the end, compares the actions with it.
    m_style = style;
    const int small = SmallIconSize;
    switch (style) {
    case TViewStyle::Icons:
        ShowLargeIcons(*m_list);
        break;
    case TViewStyle::SmallIcons:
        m_list->setViewMode(QListView::ListMode);
        // Rows run left to right in cells of 150 by 16 + 6 = 22 pixels. The same widget serves
        // three styles and keeps earlier settings, so flow, wrapping and cell size are stated
        // again here.
        m_list->setFlow(QListView::LeftToRight);
        m_list->setWrapping(true);
        m_list->setIconSize(QSize(small, small));
        m_list->setGridSize(QSize(150, small + 6));
        break;
    case TViewStyle::List:
        m_list->setViewMode(QListView::ListMode);
        m_list->setFlow(QListView::TopToBottom);
        m_list->setWrapping(true);
        m_list->setIconSize(QSize(small, small));
        // An invalid size switches the grid off; otherwise the cells of the previous style would
        // remain.
        m_list->setGridSize(QSize());
        break;
    case TViewStyle::Details:
        m_details->setIconSize(QSize(small, small));
        break;
    }
    m_list->setMovement(QListView::Static);
    // The cast gives both branches of the conditional a common pointer type.
    m_views->setCurrentWidget(style == TViewStyle::Details ? static_cast<QWidget *>(m_details)
                                                           : m_list);
    ShowViewStyle();
}

// Keeps the marks right when the style is set from code. setChecked emits toggled but not
// triggered, so this doesn't call SetViewStyle again.
void TfrContainerPage::ShowViewStyle() {
    for (const auto &[action, style] : m_styleActions)
        action->setChecked(style == m_style);
}

void TfrContainerPage::SetSortByType(bool byType) {
    m_model->SetSortByType(byType);
    ShowSortMode();
}

// Reads the order back from the model, which is the only place it is stored.
void TfrContainerPage::ShowSortMode() {
    m_sortByType->setChecked(m_model->SortByType());
    m_sortByName->setChecked(!m_model->SortByType());
}

QAbstractItemView *TfrContainerPage::ActiveView() const {
    return m_style == TViewStyle::Details ? static_cast<QAbstractItemView *>(m_details) : m_list;
}

// Asking the list view is enough in every style, because the details view uses the same selection
// model.
TElement *TfrContainerPage::SelectedElement() const {
    const QModelIndexList rows = m_list->selectionModel()->selectedIndexes();
    return rows.isEmpty() ? nullptr : m_model->ElementAt(rows.first().row());
}

// An element that isn't listed clears the selection, so that delete and open can't act on the one
// selected before.
void TfrContainerPage::Select(const TElement &element) {
    const int row = m_model->RowOf(&element);
    if (row >= 0)
        m_list->selectionModel()->select(m_model->index(row), QItemSelectionModel::ClearAndSelect);
    else
        m_list->selectionModel()->clearSelection();
}

} // namespace calv::ui
