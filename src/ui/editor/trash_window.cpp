/*
 * Lets the user bring back or destroy the trashed children of one container. Fill copies the trash
 * once, at construction, into two parallel lists, the visible items and m_elements; Take removes a
 * row from both, so row n means the same element in each. The pointers are not owned and an
 * element may disappear while the window is open, so the operations first ask TrashedAt whether
 * the container still holds it.
 */
#include "ui/editor/trash_window.h"

#include "core/element.h"
#include "ui/editor/container_page.h"
#include "ui/element_list/element_images.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace calv::ui {

namespace {

QPushButton *Button(QWidget *parent, const char *name, const char *frenchText) {
    auto *b = new QPushButton(QString::fromUtf8(frenchText), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

void TfmTrash::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Centres the window in the part of the screen left free by task bars. The lower bound of 0
    // keeps the top left corner on the screen when the window is larger than that area.
    if (const QScreen *s = screen()) {
        const QRect area = s->availableGeometry();
        move(area.x() + std::max(0, (area.width() - width()) / 2),
             area.y() + std::max(0, (area.height() - height()) / 2));
    }
}

TfmTrash::TfmTrash(TElement &container, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::Tool), m_container(container),
      m_list(new QListWidget(this)) {
    setObjectName(QStringLiteral("fmTrash"));
    setWindowTitle(QStringLiteral("Elément(s) de construction récupérable(s)"));
    // Closing hides the dialog and does not delete it, so it may live on the stack or be read
    // after it closes.
    setAttribute(Qt::WA_DeleteOnClose, false);

    m_list->setObjectName(QStringLiteral("lvElements"));
    // With the buttons and margins, the window is at least 475 x 266 pixels.
    m_list->setMinimumSize(457, 210);
    resize(560, 320);
    ShowLargeIcons(*m_list);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // A double click restores the element and closes the window, while the restore button leaves
    // it open for further choices.
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] {
        RestoreSelected();
        accept();
    });

    QPushButton *close = Button(this, "bb__TrashClose", "&Fermer");
    QPushButton *restoreAll = Button(this, "bb__TrashRestoreAll", "&Tout récupérer");
    QPushButton *restore = Button(this, "bb__TrashRestore", "&Récupérer");
    QPushButton *destroy = Button(this, "bb__TrashDelete", "&Supprimer");
    QPushButton *destroyAll = Button(this, "bb__TrashDeleteAll", "Tous sup&primer");
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(restoreAll, &QPushButton::clicked, this, [this] { RestoreAll(); });
    connect(restore, &QPushButton::clicked, this, [this] { RestoreSelected(); });
    connect(destroy, &QPushButton::clicked, this, [this] { DeleteSelected(); });
    connect(destroyAll, &QPushButton::clicked, this, [this] { DeleteAll(); });

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(restoreAll);
    buttons->addWidget(restore);
    buttons->addWidget(destroy);
    buttons->addWidget(destroyAll);
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    // Translated captions may be longer than the French ones: the window grows with them.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    Fill();
}

void TfmTrash::AfterTranslate(int /*language*/) {
    // expandedTo takes the larger of the two sizes in each direction, so a window the user has
    // enlarged is not shrunk by a change of language.
    resize(size().expandedTo(minimumSizeHint()));
}

void TfmTrash::Fill() {
    m_list->clear();
    m_elements.clear();
    for (const auto &e : m_container.Trash()) {
        m_list->addItem(
            new QListWidgetItem(KindIcon(e->ElementClass()), QString::fromStdString(e->Name())));
        m_elements.push_back(e.get());
    }
}

std::vector<TElement *> TfmTrash::Listed() const {
    return m_elements;
}

TElement *TfmTrash::TrashedAt(int row) const {
    if (row < 0 || row >= static_cast<int>(m_elements.size()))
        return nullptr;
    // The pointer may be stale at this point. It is compared with the addresses in the trash and
    // not dereferenced before a match is found.
    TElement *e = m_elements[static_cast<std::size_t>(row)];
    // Found by address in the trash itself: an element gone meanwhile is never touched.
    const auto &trash = m_container.Trash();
    const bool held =
        std::any_of(trash.begin(), trash.end(), [e](const auto &t) { return t.get() == e; });
    return held ? e : nullptr;
}

void TfmTrash::Take(int row) {
    // takeItem hands the item over to the caller, hence the delete. The row must exist in
    // m_elements, because erase does not check it.
    delete m_list->takeItem(row);
    m_elements.erase(m_elements.begin() + row);
}

void TfmTrash::RestoreSelected() {
    const int row = m_list->currentRow();
    if (TElement *e = TrashedAt(row)) {
        e->Restore();
        Take(row);
    }
}

void TfmTrash::DeleteSelected() {
    const int row = m_list->currentRow();
    if (TElement *e = TrashedAt(row)) {
        // The row goes first because DeleteFromTrash ends the element's life; no listed pointer is
        // left to it when that call runs.
        Take(row);
        e->DeleteFromTrash();
    }
}

void TfmTrash::RestoreAll() {
    ForEachListed(&TElement::Restore);
}

void TfmTrash::DeleteAll() {
    ForEachListed(&TElement::DeleteFromTrash);
}

void TfmTrash::ForEachListed(void (TElement::*operation)()) {
    while (!m_elements.empty()) {
        TElement *e = TrashedAt(0);
        // The first row is taken whether or not its element is still held. This shortens the list
        // on each pass, so the loop ends even when some elements have gone meanwhile.
        Take(0);
        if (e)
            (e->*operation)();
    }
    accept();
}

} // namespace calv::ui
