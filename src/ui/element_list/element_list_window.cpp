/*
 * Builds the tool window with the project tree, its find box, the model repository and the summary
 * panel, and passes the user's actions on to the elements and the data module. In the other
 * direction the data module calls the node methods here to keep both trees in step with the
 * project. The window reaches the project through m_dm; Detach sets that to null and empties the
 * trees, after which the handlers that need the data module do nothing. Changes the code itself
 * makes to repository items are mostly wrapped in a signal blocker, since an item change is
 * otherwise read as the user renaming a model.
 */
#include "ui/element_list/element_list_window.h"

#include "core/element.h"
#include "core/model_list.h"
#include "datamodule/datamodule.h"
#include "ui/element_list/element_find_model.h"
#include "ui/element_list/element_tree_model.h"
#include "ui/element_list/repository_tree.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

namespace calv::ui {

namespace {

// Beside the editors, which open right of it: a wider list would cover their first tab.
constexpr int WindowWidth = 200;

QString Qs(const std::string &text) {
    return QString::fromStdString(text);
}

// The translated name of a kind, as its elements give it.
QString KindName(TElementClass elementClass) {
    // Read from the kinds table, so a name can be had without an element of that kind.
    const TElementInfo &info = KindInfo(elementClass);
    return Qs(TElement::Translate(std::string(info.DisplayKey), std::string(info.FrenchName)));
}

QPushButton *Button(const QString &objectName, const QString &text, QWidget *parent) {
    auto *button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    return button;
}

// A page of the window's tab widget with its column layout.
std::pair<QWidget *, QVBoxLayout *> Page(const QString &objectName, QWidget *parent) {
    auto *page = new QWidget(parent);
    page->setObjectName(objectName);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 4, 2, 2);
    return {page, layout};
}

} // namespace

// Widgets and connections come first, then the trees are filled, and the translation runs last,
// when the widgets it has to find exist. The find model hangs on the tree model, so filling the
// tree fills the find box too.
TfmObjectInspector::TfmObjectInspector(TdmCalvane &dm, QWidget *mainWindow)
    : QWidget(mainWindow, Qt::Tool), m_dm(&dm), m_family(dm.NormFamily()),
      m_treeModel(new TElementTreeModel(this)),
      m_findModel(new TElementFindModel(*m_treeModel, this)),
      m_findSorted(new QSortFilterProxyModel(this)) {
    setObjectName(QStringLiteral("TfmObjectInspector"));
    setWindowTitle(QString::fromUtf8("Liste des éléments"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pcMain"));
    layout->addWidget(m_pages, 1);

    // ---- project page
    auto [project, projectLayout] = Page(QStringLiteral("ts__InspProject"), m_pages);
    m_cbFindElem = new QComboBox(project);
    m_cbFindElem->setObjectName(QStringLiteral("cbFindElem"));
    // The box shows the sorted proxy, so its row numbers are not those of the find model;
    // FindActivated has to go through the proxy.
    m_findSorted->setSourceModel(m_findModel);
    m_findSorted->setSortCaseSensitivity(Qt::CaseInsensitive);
    // Entries that come or change their text later are put in their sorted place without another
    // call to sort.
    m_findSorted->setDynamicSortFilter(true);
    m_findSorted->sort(0);
    m_cbFindElem->setModel(m_findSorted);
    // The width follows from the minimum of 8 characters, not from the longest entry, which would
    // push the narrow window wider.
    m_cbFindElem->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_cbFindElem->setMinimumContentsLength(8);
    projectLayout->addWidget(m_cbFindElem);
    m_tvElements = new QTreeView(project);
    m_tvElements->setObjectName(QStringLiteral("tvElements"));
    m_tvElements->setModel(m_treeModel);
    m_tvElements->setHeaderHidden(true);
    // The size of StateAndKindPixmap at 16: two squares of 16 and the gap of 2. A smaller size
    // would shrink the pair.
    m_tvElements->setIconSize(QSize(34, 16));
    m_tvElements->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A double click opens the element's editor and should not fold or unfold the node as well.
    m_tvElements->setExpandsOnDoubleClick(false);
    // Without tracking, mouse moves arrive only while a button is held, and the summary would not
    // follow the cursor.
    m_tvElements->setMouseTracking(true);
    // The viewport, not the tree view itself, receives the mouse events.
    m_tvElements->viewport()->installEventFilter(this);
    projectLayout->addWidget(m_tvElements, 1);
    m_pages->addTab(project, QStringLiteral("&Projet"));

    // ---- repository page
    auto [repository, repositoryLayout] = Page(QStringLiteral("ts__InspRepository"), m_pages);
    m_tvRepository = new TRepositoryTree(repository);
    m_tvRepository->setObjectName(QStringLiteral("tvRepository"));
    repositoryLayout->addWidget(m_tvRepository, 1);
    auto *modelButtons = new QHBoxLayout;
    m_openModel = Button(QStringLiteral("bb__OpenModel"), QStringLiteral("Ouvrir"), repository);
    m_openModel->setToolTip(QStringLiteral("Ouvrir un fichier model"));
    m_saveModel = Button(QStringLiteral("bb__SaveModel"), QStringLiteral("Sauver"), repository);
    m_saveModel->setToolTip(QString::fromUtf8("Sauver dans un fichier un élément"));
    modelButtons->addWidget(m_openModel);
    modelButtons->addWidget(m_saveModel);
    repositoryLayout->addLayout(modelButtons);
    m_pages->addTab(repository, QString::fromUtf8("&Dépot"));

    m_pmLibContext = new QMenu(this);
    m_pmLibContext->setObjectName(QStringLiteral("pmLibContext"));
    // Divides the menu: PrepareLibraryMenu puts the changing items above this separator and clears
    // them up to it; fixed items belong below.
    m_libContextSep = m_pmLibContext->addSeparator();
    m_libContextSep->setObjectName(QStringLiteral("meLibContextSep"));
    m_deleteModel = m_pmLibContext->addAction(QStringLiteral("&Effacer"));
    m_deleteModel->setObjectName(QStringLiteral("meLib__DeleteModel"));

    // ---- summary and close button
    auto *info = new QFrame(this);
    info->setObjectName(QStringLiteral("paInfo"));
    info->setAutoFillBackground(true);
    info->setBackgroundRole(QPalette::ToolTipBase);
    info->setFrameShape(QFrame::StyledPanel);
    auto *infoLayout = new QVBoxLayout(info);
    infoLayout->setContentsMargins(8, 8, 8, 8);
    m_laHTMLInfo = new QLabel(info);
    m_laHTMLInfo->setObjectName(QStringLiteral("laHTMLInfo"));
    m_laHTMLInfo->setTextFormat(Qt::RichText);
    m_laHTMLInfo->setWordWrap(true);
    m_laHTMLInfo->setForegroundRole(QPalette::ToolTipText);
    // Room for three lines even when the text is empty, so a short summary does not move the tree
    // above it.
    m_laHTMLInfo->setMinimumHeight(3 * fontMetrics().height());
    m_laHTMLInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    infoLayout->addWidget(m_laHTMLInfo);
    layout->addWidget(info);
    auto *close = Button(QStringLiteral("bb__InspClose"), QStringLiteral("&Fermer"), this);
    layout->addWidget(close, 0, Qt::AlignRight);

    // ---- events
    connect(m_cbFindElem, &QComboBox::activated, this, &TfmObjectInspector::FindActivated);
    connect(m_tvElements, &QTreeView::doubleClicked, this, [this](const QModelIndex &index) {
        if (TElement *element = m_treeModel->ElementAt(index))
            element->OpenEditor();
    });
    // This signal comes for text set by the code as well as for the user's edits.
    connect(m_tvRepository, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem *item) { RepositoryItemChanged(item); });
    connect(m_tvRepository, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { RepositoryDoubleClicked(item); });
    connect(m_tvRepository, &QTreeWidget::currentItemChanged, this,
            [this] { UpdateModelButtons(); });
    connect(m_tvRepository, &QWidget::customContextMenuRequested, this,
            &TfmObjectInspector::RepositoryContextMenu);
    connect(m_tvRepository, &TRepositoryTree::ElementDropped, this,
            [this](TElement *element) { MakeModelFrom(*element); });
    // The data module is looked up at the click, not captured, because Detach may have taken it
    // away since.
    connect(m_openModel, &QPushButton::clicked, this, [this] {
        if (m_dm)
            m_dm->OpenModels();
    });
    connect(m_saveModel, &QPushButton::clicked, this, [this] {
        if (m_dm)
            m_dm->SaveModel();
    });
    connect(m_deleteModel, &QAction::triggered, this, &TfmObjectInspector::DeleteSelectedModel);
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    resize(WindowWidth, 600);
    if (mainWindow)
        PlaceBelow(*mainWindow);
    m_pages->setCurrentIndex(0);
    BuildProjectTree();
    // A combo box may take its first entry as current when it is filled; -1 leaves it blank until
    // the user picks one.
    m_cbFindElem->setCurrentIndex(-1);
    gui::TranslateForm(dm.Translator(), *this);
    UpdateModelButtons();
}

// After closeEvent or DestroyElementListWindow m_dm is already null, so the data module is not
// told a second time.
TfmObjectInspector::~TfmObjectInspector() {
    // Freed with the main window it belongs to: the data module must not call it any more. A
    // detached window may outlive the data module (its delete is delayed): it never reaches it.
    if (m_dm && m_dm->ElementListWindow() == this)
        m_dm->ElementListWindowClosed();
}

// Takes the height left under the main window less a margin of 50. With 1080 available and a main
// window from 0 to 200, that is 830; with one 1040 high it would be -10, and 300 is used. Without
// a screen a height of 768 is assumed.
void TfmObjectInspector::PlaceBelow(QWidget &mainWindow) {
    const QRect main = mainWindow.frameGeometry();
    const QScreen *screen = mainWindow.screen();
    const int screenHeight = screen ? screen->availableGeometry().height() : 768;
    const int top = main.top() + main.height();
    // A main window filling the screen would leave no height at all.
    const int height = std::max(screenHeight - top - 50, 300);
    setGeometry(main.left(), top, WindowWidth, height);
}

// ---- building the trees -------------------------------------------------------------------------

void TfmObjectInspector::BuildProjectTree() {
    // Without a data module or a building the root is null and the tree stays empty.
    m_treeModel->SetRoot(m_dm ? m_dm->Building() : nullptr);
    // Opens the building's own node only; deeper levels stay folded.
    if (m_treeModel->rowCount() > 0)
        m_tvElements->expand(m_treeModel->index(0, 0));
    BuildRepository();
}

void TfmObjectInspector::BuildRepository() {
    if (!m_dm)
        return;
    // Filling the tree must not reach RepositoryItemChanged as a series of renames. The block also
    // holds back the change of current item, which is why the buttons are updated by hand at the
    // end.
    const QSignalBlocker block(m_tvRepository);
    QTreeWidgetItem *root = m_tvRepository->Reset(Qs(m_dm->Translate("Library", "librairie")));
    for (int k = 0; k < ElementTypeCount; ++k) {
        const auto kind = static_cast<TElementType>(k);
        // A kind gets a node if the library takes it and the current norm family has it.
        if (TModelList::AcceptsKind(kind) && KindAvailable(kind, m_family))
            m_tvRepository->AddKindNode(ClassOfKind(kind), KindName(ClassOfKind(kind)));
    }
    TModelList &models = m_dm->Models();
    for (int i = 0; i < models.Count(); ++i)
        m_tvRepository->AddModelNode(models.GetEntry(i)->Model());
    root->setExpanded(true);
    UpdateModelButtons();
}

// Cuts the window off from the project while the widget itself may live on until its delayed
// delete. The trees are emptied too, since their nodes refer to elements that may be freed next.
void TfmObjectInspector::Detach() {
    m_dm = nullptr;
    m_treeModel->SetRoot(nullptr);
    const QSignalBlocker block(m_tvRepository);
    m_tvRepository->clear();
    m_laHTMLInfo->clear();
}

// ---- the mediator's calls -----------------------------------------------------------------------

void TfmObjectInspector::SelectElementNode(const TElement &element) {
    // An element without a node in the project tree, such as a library model, leaves the selection
    // as it is.
    const QModelIndex index = m_treeModel->IndexOf(element);
    if (!index.isValid())
        return;
    // Opens the ancestors up to the root, so the node can be seen; the node itself is not
    // unfolded.
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
        m_tvElements->expand(up);
    m_tvElements->setCurrentIndex(index);
    m_tvElements->scrollTo(index);
}

void TfmObjectInspector::AddElementNode(TElement &parent, TElement &element) {
    if (!m_treeModel->AddSubtree(parent, element).isValid())
        return;
    SelectElementNode(element);
    // A new child may change whether its parent passes the check, so the status pictures are
    // worked out again from the parent.
    m_treeModel->UpdateStates(parent);
}

void TfmObjectInspector::UpdateElementNode(TElement &element, bool select) {
    // The element may be a library model, a project node or neither, so both trees are asked. The
    // new text is set with signals blocked, or it would come back as a rename by the user.
    if (QTreeWidgetItem *item = m_tvRepository->ModelNode(element)) {
        const QSignalBlocker block(m_tvRepository);
        item->setText(0, Qs(element.Name()));
    }
    if (!m_treeModel->Contains(element))
        return;
    m_treeModel->UpdateElement(element);
    if (select)
        SelectElementNode(element);
}

void TfmObjectInspector::DeleteElementNode(TElement &element) {
    if (!m_treeModel->Contains(element))
        return;
    // Noted before the node goes: the selection moves to the parent, whose status may have changed
    // with the loss of the child.
    TElement *parent = element.Parent();
    m_treeModel->RemoveElement(element);
    // The summary on show may be that of the element being removed.
    m_laHTMLInfo->clear();
    if (parent) {
        m_treeModel->UpdateStates(*parent);
        SelectElementNode(*parent);
    }
}

// Stops the painting only; the model goes on changing and sending signals. Qt does not count these
// calls, so a single ResumeTree ends several suspensions.
void TfmObjectInspector::SuspendTree() {
    m_tvElements->setUpdatesEnabled(false);
}

void TfmObjectInspector::ResumeTree() {
    m_tvElements->setUpdatesEnabled(true);
}

// Only notes the family: the repository keeps its kind nodes until RebuildLibraryTree is called.
void TfmObjectInspector::SetNormFamily(int family) {
    m_family = family;
}

void TfmObjectInspector::RebuildLibraryTree() {
    BuildRepository();
}

void TfmObjectInspector::RefreshStateImages() {
    m_treeModel->UpdateAllStates();
}

void TfmObjectInspector::AddModelNode(TElement &model) {
    QTreeWidgetItem *item;
    {
        // The block ends with these braces, before the item is made current: that signal is
        // wanted, as it enables the save button.
        const QSignalBlocker block(m_tvRepository);
        item = m_tvRepository->AddModelNode(model);
    }
    if (!item)
        return;
    m_tvRepository->scrollToItem(item);
    m_tvRepository->setCurrentItem(item);
}

void TfmObjectInspector::RemoveModelNode(TElement &model) {
    m_tvRepository->RemoveModelNode(model);
    // The model that went may have been the selected one, on which the save button depends.
    UpdateModelButtons();
}

TElement *TfmObjectInspector::SelectedModel() const {
    return TRepositoryTree::ModelOf(m_tvRepository->currentItem());
}

TElement *TfmObjectInspector::SelectedElement() const {
    return m_treeModel->ElementAt(m_tvElements->currentIndex());
}

void TfmObjectInspector::Show() {
    show();
}

void TfmObjectInspector::BringToFront() {
    // Shown first, because a hidden window cannot be raised or activated.
    show();
    raise();
    activateWindow();
}

// ---- project page -------------------------------------------------------------------------------

void TfmObjectInspector::FindActivated(int row) {
    // The row is one of the sorted proxy, which hands the role on to the right entry of the find
    // model.
    const QModelIndex entry = m_findSorted->index(row, 0);
    auto *element =
        static_cast<TElement *>(entry.data(TElementFindModel::ElementRole).value<void *>());
    if (!element)
        return;
    SelectElementNode(*element);
    m_tvElements->setFocus();
}

void TfmObjectInspector::ShowSummaryAt(const QPoint &viewportPos) {
    // Over blank space there is no element, and the summary is emptied.
    TElement *element = m_treeModel->ElementAt(m_tvElements->indexAt(viewportPos));
    m_laHTMLInfo->setText(element ? Qs(element->HtmlSummary()) : QString());
}

bool TfmObjectInspector::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_tvElements->viewport()) {
        if (event->type() == QEvent::MouseMove)
            ShowSummaryAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        else if (event->type() == QEvent::Leave)
            m_laHTMLInfo->clear();
    }
    // The events are only watched: the base class's answer lets them go on to the tree view.
    return QWidget::eventFilter(watched, event);
}

// ---- repository page ----------------------------------------------------------------------------

void TfmObjectInspector::UpdateModelButtons() {
    // Models can be opened only while there is a building; saving needs a selected model.
    m_openModel->setEnabled(m_dm && m_dm->Building() != nullptr);
    m_saveModel->setEnabled(SelectedModel() != nullptr);
}

void TfmObjectInspector::RepositoryItemChanged(QTreeWidgetItem *item) {
    // Kind nodes and the root carry no model, so a change of their text ends here.
    TElement *model = TRepositoryTree::ModelOf(item);
    if (!model || m_renaming || !m_dm)
        return;
    const std::string wanted = item->text(0).trimmed().toStdString();
    // Setting the item's text below sends itemChanged again; the flag makes that nested call
    // return at once.
    m_renaming = true;
    // An empty name would leave the model unfindable by name: it keeps the one it had.
    if (!wanted.empty() && wanted != model->Name())
        m_dm->Models().MakeUniqueName(*model, wanted);
    // Shows the name the model really has, which can differ from what was typed: spaces trimmed,
    // an empty entry refused, or a name altered to stay unique.
    item->setText(0, Qs(model->Name()));
    m_renaming = false;
}

void TfmObjectInspector::RepositoryDoubleClicked(QTreeWidgetItem *item) {
    if (TElement *model = TRepositoryTree::ModelOf(item))
        model->OpenEditor();
}

// Gives null where there is no model, and no menu is shown then. Otherwise it refills the one menu
// the window keeps, so a menu from an earlier call changes with it.
QMenu *TfmObjectInspector::PrepareLibraryMenu(QTreeWidgetItem *item) {
    TElement *model = TRepositoryTree::ModelOf(item);
    if (!model)
        return nullptr;
    // The delete entry acts on the current item, so the item under the cursor has to become
    // current first.
    m_tvRepository->setCurrentItem(item);
    // The items of the previous right click go; each derived element gets one on top, so the
    // last one comes first.
    for (QAction *action : m_pmLibContext->actions()) {
        // The separator and what follows it are permanent. The loop runs over a copy of the action
        // list, so removing actions meanwhile does no harm.
        if (action == m_libContextSep)
            break;
        m_pmLibContext->removeAction(action);
        // Freed later, in case the action is still busy delivering its own signal.
        action->deleteLater();
    }
    for (TElement *derived : model->Derived()) {
        // A "&" of the name is shown, not taken for a shortcut mark.
        QString caption = QStringLiteral("-> ") + Qs(derived->Name());
        auto *action =
            new QAction(caption.replace(QLatin1Char('&'), QStringLiteral("&&")), m_pmLibContext);
        connect(action, &QAction::triggered, this, [this, model, derived] {
            // The model or the link may have gone since the menu was made.
            const std::vector<TElement *> shown = m_tvRepository->Models();
            // Both pointers are compared by address with what exists now before either is
            // followed; following one that went would read freed memory.
            if (std::find(shown.begin(), shown.end(), model) == shown.end())
                return;
            const TElementList &still = model->Derived();
            if (std::find(still.begin(), still.end(), derived) != still.end())
                derived->OpenEditor();
        });
        // Inserted before whatever is first: the separator for the first element, then the element
        // added last. Three derived elements A, B, C read C, B, A.
        m_pmLibContext->insertAction(m_pmLibContext->actions().value(0), action);
    }
    return m_pmLibContext;
}

void TfmObjectInspector::RepositoryContextMenu(const QPoint &pos) {
    // popup returns at once, so the menu's actions run later from the event loop. The position is
    // relative to the viewport and is turned into screen coordinates.
    if (QMenu *menu = PrepareLibraryMenu(m_tvRepository->itemAt(pos)))
        menu->popup(m_tvRepository->viewport()->mapToGlobal(pos));
}

// Removes the model from the library after a yes. The node is not touched here; it goes when
// RemoveModelNode is called.
void TfmObjectInspector::DeleteSelectedModel() {
    TElement *model = SelectedModel();
    if (!model || !m_dm)
        return;
    const std::string question =
        m_dm->Translate("deleteRepositoryElement",
                        "Voulez-vous vraiment délier tous les éléments liés à cet objet puis "
                        "l'effacer ?");
    if (m_dm->DataModuleUi().AskYesNo(question))
        m_dm->Models().DeleteModel(*model);
}

void TfmObjectInspector::MakeModelFrom(TElement &element) {
    // The library names a new model after its kind; one made by a drop is named like the
    // element it comes from.
    if (!m_dm)
        return;
    // The model is added first and renamed after, so the rename checks the name against a library
    // that already holds it.
    TElement &model = m_dm->Models().AddModelFrom(element).Model();
    m_dm->Models().MakeUniqueName(model, element.Name());
}

// ---- translation and closing --------------------------------------------------------------------

void TfmObjectInspector::AfterTranslate(int /*language*/) {
    if (!m_dm)
        return;
    if (QTreeWidgetItem *root = m_tvRepository->RootItem()) {
        // The texts set below are translations, not renames, and must not reach
        // RepositoryItemChanged.
        const QSignalBlocker block(m_tvRepository);
        root->setText(0, Qs(m_dm->Translate("Library", "librairie")));
        // The root's children are the kind nodes; the models under them bear names of the user's
        // own and are not translated.
        for (int i = 0; i < root->childCount(); ++i)
            root->child(i)->setText(0, KindName(TRepositoryTree::ClassOf(*root->child(i))));
    }
    // The find entries contain the kind name, which has just changed its language.
    m_findModel->RefreshTexts();
}

void TfmObjectInspector::closeEvent(QCloseEvent *event) {
    // The data module is told before Detach, which clears m_dm. It is told only if this is still
    // the window it knows, so closing an old window does not unregister a newer one.
    if (m_dm && m_dm->ElementListWindow() == this)
        m_dm->ElementListWindowClosed();
    Detach();
    event->accept();
    // Delayed, because the window is still handling its own close event.
    deleteLater();
}

// The main window, as Qt parent, owns the window and frees it if nothing else does so earlier.
IElementListView *CreateElementListWindow(TdmCalvane &dm, QWidget *mainWindow) {
    return new TfmObjectInspector(dm, mainWindow);
}

// The view must come from CreateElementListWindow, as the cast is not checked. Because Detach
// clears m_dm, the data module gets no ElementListWindowClosed call from this path, and the caller
// has to drop its own pointer.
void DestroyElementListWindow(IElementListView &window) {
    auto &inspector = static_cast<TfmObjectInspector &>(window);
    // The project goes next: nothing may paint its elements until the window is gone.
    inspector.Detach();
    inspector.hide();
    inspector.deleteLater();
}

} // namespace calv::ui
