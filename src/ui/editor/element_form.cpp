/*
 * Runs the window that edits one element: it fills the controls from the element, sends user
 * changes back and refreshes what depends on them. Show loads, places and then shows. LoadControls
 * fills under the m_updating count, and SetProps refuses to write while that count is above zero.
 * A bound control's change enters through WriteBack, passes through SetProps and Guarded, and ends
 * in UpdateDependent. The element is borrowed, not owned: Detach drops it when the window closes,
 * Release when the element goes, and the widget itself is deleted later.
 */
#include "ui/editor/element_form.h"

#include "core/gui/layout_minimum.h"
#include "core/services.h"
#include "ui/editor/editor_context.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QRandomGenerator>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace calv::ui {

namespace {

QPushButton *Button(QWidget *parent, const char *name, const QString &caption,
                    QStyle::StandardPixmap icon) {
    auto *b = new QPushButton(parent->style()->standardIcon(icon), caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

// ---- rules ------------------------------------------------------------------------------------

void ResetCachesAfterChange(const TElement &changed) {
    // The building's tree is reset separately only when it is not the tree just done, so an
    // element inside the building does not have its tree walked twice.
    changed.Root().ResetCachesTree();
    if (HasServices())
        if (const TElement *building = Services().Building())
            if (building != &changed.Root())
                building->ResetCachesTree();
}

std::string EditorCaption(const TElement &element, const TElement *building) {
    if (element.IsModel())
        return "-> " + element.Name();
    if (&element == building)
        return element.Name();
    std::string caption;
    // Walks upwards and puts each name in front, so Wall inside Zone1 gives \Zone1\Wall below the
    // building. With a null building, or an element outside it, the walk goes on to the top and
    // includes the root's name.
    for (const TElement *e = &element; e && e != building; e = e->Parent())
        caption = "\\" + e->Name() + caption;
    if (element.Model())
        caption += " <- " + element.Model()->Name();
    return caption;
}

QPoint EditorPlacement(const QRect &mainFrame, std::optional<int> listWidth, int r1, int r2,
                       const QSize &formSize, const QRect &available) {
    QPoint at(mainFrame.left() + r2 + listWidth.value_or(200),
              mainFrame.top() + mainFrame.height() + r1);
    if (available.isValid()) {
        // std::clamp needs an upper bound not below the lower one, hence the inner max: a form
        // wider than the screen is pinned to the left edge. The +1 is there because QRect::right()
        // is left + width - 1. On a screen 1920 pixels wide starting at 0, a 451 pixel form starts
        // at 1469 at most.
        at.setX(std::clamp(at.x(), available.left(),
                           std::max(available.left(), available.right() + 1 - formSize.width())));
        at.setY(std::clamp(at.y(), available.top(),
                           std::max(available.top(), available.bottom() + 1 - formSize.height())));
    }
    return at;
}

// ---- the window -------------------------------------------------------------------------------

TfmElement::TfmElement(TEditorContext &context, QWidget *parent)
    : QWidget(parent, Qt::Window), m_context(context),
      m_bindings([this](TBinding &b) { WriteBack(b); }) {
    setObjectName(QStringLiteral("fmElement"));
    // Closing also deletes the window, so it must be created with new and not be used after
    // close().
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(MinWidth, MinHeight);
    resize(MinWidth + 60, MinHeight + 80);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    paModel = new QFrame(this);
    paModel->setObjectName(QStringLiteral("paModel"));
    paModel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto *modelRow = new QHBoxLayout(paModel);
    modelRow->setContentsMargins(4, 4, 4, 4);
    bbModel = Button(paModel, "bb__Model", QString::fromUtf8("&Modèle"),
                     QStyle::SP_FileDialogContentsView);
    bbResetModel =
        Button(paModel, "bb__ResetModel", QStringLiteral("&RAZ"), QStyle::SP_BrowserReload);
    bbUnlink =
        Button(paModel, "bb__Unlink", QString::fromUtf8("&Délier"), QStyle::SP_DialogDiscardButton);
    modelRow->addWidget(bbModel);
    modelRow->addWidget(bbResetModel);
    modelRow->addWidget(bbUnlink);
    modelRow->addStretch(1);
    layout->addWidget(paModel);

    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("paBody"));
    layout->addWidget(m_body, 1);

    paBot = new QWidget(this);
    paBot->setObjectName(QStringLiteral("paBot"));
    auto *botRow = new QHBoxLayout(paBot);
    botRow->setContentsMargins(6, 4, 6, 4);
    bbParent =
        Button(paBot, "bb__Parent", QStringLiteral("&Parent"), QStyle::SP_FileDialogToParent);
    bbClose = Button(paBot, "bb__Close", QStringLiteral("&Fermer"), QStyle::SP_DialogCloseButton);
    botRow->addWidget(bbParent);
    botRow->addStretch(1);
    botRow->addWidget(bbClose);
    layout->addWidget(paBot);

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    layout->addWidget(StatusBar);

    // The handlers test m_element because it is null before SetElement, and again between closing
    // or Release and the deferred delete.
    connect(bbParent, &QPushButton::clicked, this, [this] {
        if (m_element && m_element->Parent())
            m_element->Parent()->OpenEditor();
    });
    connect(bbModel, &QPushButton::clicked, this, [this] {
        if (m_element && m_element->Model())
            m_element->Model()->OpenEditor();
    });
    connect(bbUnlink, &QPushButton::clicked, this, [this] {
        if (m_element)
            m_element->UnlinkFromModel();
    });
    connect(bbResetModel, &QPushButton::clicked, this, [this] {
        if (m_element)
            m_element->ResetToModel();
    });
    connect(bbClose, &QPushButton::clicked, this, &QWidget::close);

    // The derived constructor has not run yet at this point, so the context receives a window that
    // has only the base's controls.
    m_context.Opened(*this);
}

// The derived part is already destroyed here, so the LetGo called by Detach is the base's empty
// one. A derived LetGo is reached through closeEvent or Release.
TfmElement::~TfmElement() {
    Detach();
    m_context.Gone(*this);
}

void TfmElement::Detach() {
    // A window deleted by its parent, not by closing, must not leave the element pointing at it.
    if (m_element && m_element->EditorForm() == this)
        m_element->EditorClosed();
    // LetGo follows even when no element was held, so an override must bear being called again.
    m_element = nullptr;
    LetGo();
}

void TfmElement::SetElement(TElement &element) {
    m_element = &element;
}

void TfmElement::Translate() {
    if (m_context.TranslateWindow)
        m_context.TranslateWindow(*this);
    else
        AfterTranslate(0);
}

void TfmElement::BeforeTranslate(int /*language*/) {
    setWindowTitle(QString());
}

void TfmElement::AfterTranslate(int /*language*/) {
    UpdateCaption();
    // The texts the form makes itself (hints, limits) in the new language.
    if (m_element)
        UpdateDependent();
    // With an element, UpdateDependent has already asked for this and the pending flag absorbs the
    // repeat; without one, this is the only request.
    HoldLayoutMinimumLater();
}

// Several requests in one turn of the event loop end in a single queued call. As the window is the
// call's context object, Qt drops the call if the window is destroyed first.
void TfmElement::HoldLayoutMinimumLater() {
    if (m_holdPending)
        return;
    m_holdPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the work, so that a request made during it queues a new pass instead
            // of being lost.
            m_holdPending = false;
            // What the derived form asked for, taken before the layout first raised it.
            if (!m_declaredMinimum.isValid())
                m_declaredMinimum = minimumSize();
            gui::HoldLayoutMinimum(*this, m_declaredMinimum);
        },
        Qt::QueuedConnection);
}

int TfmElement::NormIndex() {
    return HasServices() ? Services().NormIndex() : 0;
}

// ---- the editor protocol ----------------------------------------------------------------------

void TfmElement::Show() {
    LoadControls();
    // Placed after loading, because hiding the model panel changes the height that the placement
    // works with.
    Place();
    show();
}

void TfmElement::BringToFront() {
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

void TfmElement::Close() {
    close();
}

void TfmElement::Release() {
    // The element is going: the window goes with it without calling back.
    m_element = nullptr;
    LetGo();
    hide();
    // Deferred, so that a handler of this window still on the call stack can finish.
    deleteLater();
}

void TfmElement::closeEvent(QCloseEvent *event) {
    // Done here and not left to the destructor, as the derived form's LetGo can still be reached.
    Detach();
    event->accept();
}

void TfmElement::UpdateCaption() {
    if (!m_element)
        return;
    setWindowTitle(QString::fromStdString(
        EditorCaption(*m_element, HasServices() ? Services().Building() : nullptr)));
    if (m_element->IsModel()) {
        QPalette p = palette();
        p.setColor(QPalette::Window, ModelColor());
        setPalette(p);
        setAutoFillBackground(true);
    }
}

void TfmElement::ShowModelPanel(bool shown) {
    if (shown) {
        paModel->show();
        return;
    }
    // isHidden, unlike !isVisible, is false for a panel whose window is not shown yet, so the
    // first load does take the height off, and later loads do not take it off again.
    if (paModel->isHidden())
        return;
    // The window loses the panel's height; a panel shown again later does not grow it back.
    const int h = paModel->sizeHint().height();
    // With a panel 40 pixels high, a window 469 high with a minimum of 389 ends at 429 with a
    // minimum of 349.
    paModel->hide();
    setMinimumHeight(std::max(0, minimumHeight() - h));
    if (maximumHeight() < QWIDGETSIZE_MAX)
        setMaximumHeight(std::max(minimumHeight(), maximumHeight() - h));
    resize(width(), std::max(minimumHeight(), height() - h));
}

void TfmElement::LoadControls() {
    if (!m_element)
        return;
    {
        // The inner block ends the guard before UpdateDependent runs. An override there works with
        // Updating false, so a SetProps set off from it would write.
        TUpdatingGuard guard(*this);
        UpdateCaption();
        ShowModelPanel(m_element->Model() != nullptr);
        bbParent->setVisible(!m_element->IsModel());
        m_bindings.Load(*m_element);
        LoadOwnControls();
    }
    UpdateDependent();
}

void TfmElement::UpdateDependent() {
    if (m_element)
        m_bindings.UpdateDependent(*m_element, NormIndex());
    HoldLayoutMinimumLater();
}

void TfmElement::WriteBack(TBinding &binding) {
    // Going through SetProps gives a bound control the same guard, batching and cache reset as a
    // handler that writes several properties.
    SetProps([&binding](TElement &e) { binding.Store(e); });
}

// Only exceptions derived from std::exception are caught. SetProps goes on to UpdateDependent
// after the message.
void TfmElement::Guarded(const std::function<void()> &write) {
    try {
        write();
    } catch (const std::exception &e) {
        QMessageBox::warning(this, windowTitle(), QString::fromStdString(e.what()));
    }
}

TChangeHub *TfmElement::ChangeHub() const {
    return m_context.ChangeHub;
}

void TfmElement::Place() {
    QWidget *main = m_context.MainWindow;
    if (!main)
        return;
    // The list is made before the first editor but may not be shown yet: its width counts
    // all the same, or the editor would open under it.
    std::optional<int> listWidth;
    if (m_context.ListWindow)
        if (QWidget *list = m_context.ListWindow())
            listWidth = list->frameGeometry().width();
    // Without a screen the rectangle stays invalid, and EditorPlacement then leaves the position
    // unclamped.
    QRect available;
    if (QScreen *screen = main->screen())
        available = screen->availableGeometry();
    // Both offsets lie between 0 and 99, which spreads out windows opened one after another.
    auto *random = QRandomGenerator::global();
    move(EditorPlacement(main->frameGeometry(), listWidth, random->bounded(100),
                         random->bounded(100), frameGeometry().size(), available));
}

} // namespace calv::ui
