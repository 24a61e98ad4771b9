/*
 * Shows the translation dictionary in a modal grid where rows can be filtered, sorted, added,
 * edited, deleted and searched for duplicates. The table is wrapped by m_model, and m_view puts
 * the filter and the sort order on top, so a row has two numbers: its place in the table and its
 * place in the grid. Methods convert between them with TableRow and ViewRow, and removals use
 * table rows. Code that changes the table behind the model must be followed by SyncWithTable
 * before rows are looked up. Questions, notices and the entry editor run through hooks, which
 * callers can replace.
 */
#include "core/gui/dictionary_editor.h"

#include "core/gui/trans_edit_text.h"
#include "core/gui/widget_translator.h"
#include "datamodule/datamodule.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace calv::gui {

// Blank text gives an empty predicate. Otherwise a row passes when one of the five fields contains
// the trimmed text, in any case; a field the table lacks is skipped.
RowPredicate DictionaryFilter(const QString &text) {
    const QString wanted = text.trimmed();
    if (wanted.isEmpty())
        return {};
    // The text is captured by value because the predicate is called after this function has
    // returned.
    return [wanted](const TMemTable &table, std::size_t row) {
        for (const char *field : {"ident", "txt0", "txt1", "txt2", "txt3"}) {
            const auto f = table.FindField(field);
            if (f && ToQ(table.AsString(row, *f)).contains(wanted, Qt::CaseInsensitive))
                return true;
        }
        return false;
    };
}

// Joins the fields of a row into one comparable key, case kept. Fields 1 and 2 are left out, so
// rows that differ only there count as duplicates.
std::string FullDuplicateKey(const TMemTable &table, std::size_t row) {
    std::string key;
    for (std::size_t f = 0; f < table.FieldCount(); ++f) {
        if (f == 1 || f == 2)
            continue;
        // The separator keeps field borders in the key: without it "ab","c" and "a","bc" would
        // compare equal.
        key += '\0';
        key += table.AsString(row, f);
    }
    return key;
}

TfmTranslate::TfmTranslate(TTranslater &translator, TDictionaryEditorHooks hooks, QWidget *parent)
    : QDialog(parent), m_translator(translator), m_hooks(std::move(hooks)) {
    setObjectName(QStringLiteral("fmTranslate"));
    setWindowTitle(QStringLiteral("Dictionnaire des traductions"));
    // Hooks left empty get the real dialogs, so the methods below call them without a test. For
    // the question, No is the default button, and closing the box counts as No as well.
    if (!m_hooks.AskYesNo)
        m_hooks.AskYesNo = [](QWidget *owner, const QString &text) {
            return QMessageBox::warning(owner, owner->windowTitle(), text,
                                        QMessageBox::Yes | QMessageBox::No,
                                        QMessageBox::No) == QMessageBox::Yes;
        };
    if (!m_hooks.Inform)
        m_hooks.Inform = [](QWidget *owner, const QString &text) {
            QMessageBox::information(owner, owner->windowTitle(), text);
        };
    if (!m_hooks.RunEntryEditor)
        m_hooks.RunEntryEditor = [](TfmTransEditText &editor) { return editor.exec(); };

    // A translator without a dictionary still gets a window, over an empty table.
    TMemTable &table = translator.Dictionary ? *translator.Dictionary : m_noDictionary;
    // m_view is built over m_model, so this order is fixed.
    m_model = new TMemTableModel(table, this);
    m_view = new TMemTableFilterModel(*m_model, this);

    auto *layout = new QVBoxLayout(this);
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("tbDico"));
    const auto button = [bar](const char *name, const QString &text, const QString &hint) {
        auto *b = new QToolButton(bar);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setToolTip(hint);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        bar->addWidget(b);
        return b;
    };
    connect(button("tb__DicoCloseUpdate", QStringLiteral("Fermer"),
                   QStringLiteral("Fermer et mettre à jour")),
            &QToolButton::clicked, this, &QDialog::accept);
    bar->addSeparator();
    connect(button("tb__DicoAdd", QStringLiteral("Ajouter"), {}), &QToolButton::clicked, this,
            &TfmTranslate::AddRow);
    connect(button("tb__DicoDeleteRow", QStringLiteral("Supprimer la ligne"), {}),
            &QToolButton::clicked, this, &TfmTranslate::DeleteCurrentRow);
    connect(button("tb__DicoEdit", QStringLiteral("&Modifier"),
                   QStringLiteral("Modifier la ligne courante")),
            &QToolButton::clicked, this, &TfmTranslate::EditCurrentRow);
    bar->addSeparator();
    connect(button("tb__DicoDeleteDuplicates", QStringLiteral("Effacer les doublons"),
                   QStringLiteral("Effacer les lignes entièrement identiques")),
            &QToolButton::clicked, this, [this] { DeleteDuplicates(); });
    connect(button("tb__DicoFindDuplicate", QStringLiteral("Doublon suivant"), {}),
            &QToolButton::clicked, this, &TfmTranslate::FindNextDuplicate);
    bar->addSeparator();
    auto *filterLabel = new QLabel(QStringLiteral("Filtre :"), bar);
    filterLabel->setObjectName(QStringLiteral("lb__DicoFilter"));
    filterLabel->setContentsMargins(4, 0, 4, 0);
    bar->addWidget(filterLabel);
    m_filter = new QLineEdit(bar);
    m_filter->setObjectName(QStringLiteral("edFilter"));
    m_filter->setClearButtonEnabled(true);
    m_filter->setMinimumWidth(220);
    filterLabel->setBuddy(m_filter);
    bar->addWidget(m_filter);
    // SetFilterText uses m_grid, which is created further down: the field's text must not be
    // changed before that.
    connect(m_filter, &QLineEdit::textChanged, this, &TfmTranslate::SetFilterText);
    layout->addWidget(bar);

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grDico"));
    m_grid->setModel(m_view);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setAlternatingRowColors(true);
    m_grid->setWordWrap(false);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->verticalHeader()->hide();
    // With the edit triggers off, the grid opens no editor in its cells; eventFilter turns its key
    // presses into calls of the entry editor.
    m_grid->installEventFilter(this);
    // Widths for the first eight columns; a table with fewer uses just the start of the list, and
    // further columns keep the default width.
    const int widths[] = {230, 135, 170, 45, 220, 220, 220, 220};
    for (int c = 0; c < m_model->columnCount() && c < 8; ++c)
        m_grid->setColumnWidth(c, widths[c]);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // Clicking a column title sorts on it, texts without regard to case.
    m_grid->setSortingEnabled(true);
    m_grid->sortByColumn(0, Qt::AscendingOrder);
    connect(m_grid, &QTableView::doubleClicked, this, &TfmTranslate::EditCurrentRow);
    layout->addWidget(m_grid, 1);

    SetCurrentViewRow(0);
    resize(1180, 640);
    TranslateForm(m_translator, *this);
    // Translating the window may have added its own keys to the dictionary.
    m_model->SyncWithTable();
    // Selects the first row again, as added keys can change which row comes first in the sort
    // order.
    SetCurrentViewRow(0);
}

QString TfmTranslate::Text(const char *key, const char *french) const {
    return ToQ(m_translator.TranslateManual(key, french));
}

// The table row behind the grid's current row, or nothing when no row is current. The result is
// valid until rows are removed or inserted.
std::optional<std::size_t> TfmTranslate::CurrentTableRow() const {
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid())
        return std::nullopt;
    return m_view->TableRow(current.row());
}

// A row outside the view, such as -1 or any row of an empty grid, clears the current cell instead.
void TfmTranslate::SetCurrentViewRow(int viewRow) {
    if (viewRow < 0 || viewRow >= m_view->rowCount()) {
        m_grid->setCurrentIndex({});
        return;
    }
    // The column stays where the user had it; with no current cell it is -1, which becomes 0.
    const int column = std::max(m_grid->currentIndex().column(), 0);
    const QModelIndex index = m_view->index(viewRow, column);
    m_grid->setCurrentIndex(index);
    m_grid->scrollTo(index);
}

// Keeps the same entry current when it passes the new filter, and goes to the first row otherwise.
// The table row is taken before the filter changes, because grid rows are renumbered by it.
void TfmTranslate::SetFilterText(const QString &text) {
    const auto row = CurrentTableRow();
    m_view->SetRowFilter(DictionaryFilter(text));
    const int viewRow = row ? m_view->ViewRow(*row) : -1;
    SetCurrentViewRow(viewRow >= 0 ? viewRow : 0);
    // Brings the field in line when the call came from code. setText emits textChanged and so
    // calls this method once more, and the comparison ends that second round.
    if (m_filter->text() != text)
        m_filter->setText(text);
}

// Without a table row the editor is opened for a new entry. After acceptance the entry becomes
// current, unless the filter hides it: then the current row is left as it is.
void TfmTranslate::OpenEntryEditor(std::optional<std::size_t> tableRow) {
    TfmTransEditText editor(m_translator, *m_model, tableRow, this);
    editor.Inform = m_hooks.Inform;
    m_model->SyncWithTable();
    const int result = m_hooks.RunEntryEditor(editor);
    // The editor may have changed the table, and ViewRow below needs a model that knows its
    // present rows.
    m_model->SyncWithTable();
    if (result == QDialog::Accepted && editor.TableRow()) {
        const int viewRow = m_view->ViewRow(*editor.TableRow());
        if (viewRow >= 0)
            SetCurrentViewRow(viewRow);
    }
}

void TfmTranslate::AddRow() {
    OpenEntryEditor(std::nullopt);
}

void TfmTranslate::EditCurrentRow() {
    if (const auto row = CurrentTableRow())
        OpenEntryEditor(*row);
}

void TfmTranslate::DeleteCurrentRow() {
    const auto row = CurrentTableRow();
    if (!row)
        return;
    if (!m_hooks.AskYesNo(
            this, Text("DicoDeleteRowAsk", "Voulez-vous vraiment supprimer cette traduction ?")))
        return;
    // The grid position is kept so that the row moving up into it becomes current. Deleting the
    // last of five rows gives min(4, 3) = 3, the new last one; deleting the only row gives -1,
    // which clears the selection.
    const int viewRow = m_grid->currentIndex().row();
    m_model->removeRows(static_cast<int>(*row), 1);
    SetCurrentViewRow(std::min(viewRow, m_view->rowCount() - 1));
}

// Removes repeated rows among those the filter lets through. Equal rows are found only when the
// sort order puts them next to each other, and the first of each run stays. A refused question
// returns no value, as distinct from 0 for nothing found.
std::optional<std::size_t> TfmTranslate::DeleteDuplicates() {
    if (!m_hooks.AskYesNo(this, Text("DicoDeleteDuplicatesAsk",
                                     "Voulez-vous vraiment supprimer tous les doublons ?")))
        return std::nullopt;
    // Neighbours in the grid's order are compared, as the grid shows them.
    const TMemTable &table = m_model->Table();
    std::vector<std::size_t> doomed;
    std::string previous;
    for (int v = 0; v < m_view->rowCount(); ++v) {
        const std::size_t row = m_view->TableRow(v);
        std::string key = FullDuplicateKey(table, row);
        // The first row has no predecessor. In a run of equal rows, previous keeps the key of the
        // one that stays, so the third and later ones are caught too.
        if (v > 0 && key == previous)
            doomed.push_back(row);
        else
            previous = std::move(key);
    }
    // Highest table row first: each removal shifts only the rows behind it, so the numbers still
    // to be removed stay right. Removing 3 before 7 would turn 7 into 6.
    std::sort(doomed.rbegin(), doomed.rend());
    // Painting is held back so that the grid isn't redrawn for each removed row.
    m_grid->setUpdatesEnabled(false);
    for (const std::size_t row : doomed)
        m_model->removeRows(static_cast<int>(row), 1);
    m_grid->setUpdatesEnabled(true);
    SetCurrentViewRow(0);
    m_hooks.Inform(this, Text("DicoDeleted", "supprimés : ") + QString::number(doomed.size()));
    return doomed.size();
}

// Goes to the next row whose identifier equals that of the row above it, ignoring case; unlike
// DeleteDuplicates it looks at no other field. With A, B, b, C and the first row current it stops
// at b. Called again from there it finds no further pair and ends on C, the last row.
void TfmTranslate::FindNextDuplicate() {
    const int count = m_view->rowCount();
    if (count == 0)
        return;
    const auto identField = m_model->Table().FindField("ident");
    QString previous;
    // The search begins with the current row itself, whose key becomes the first one to compare
    // with; with no current row it begins at the top.
    int v = std::max(m_grid->currentIndex().row(), 0);
    for (; v < count; ++v) {
        const QString key =
            identField ? ToQ(m_model->Table().AsString(m_view->TableRow(v), *identField)).toUpper()
                       : QString();
        if (key == previous)
            break;
        previous = key;
    }
    // A search without a hit leaves v at count, one past the end, hence the limit.
    SetCurrentViewRow(std::min(v, count - 1));
}

bool TfmTranslate::eventFilter(QObject *watched, QEvent *event) {
    // Typing into the grid edits the row in the entry editor, as a double click does.
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Keys such as Enter or the arrows carry no printable text, and Ctrl or Alt combinations
        // are excluded, so navigation and shortcuts still reach the grid.
        const bool typing = !key->text().isEmpty() && key->text().at(0).isPrint() &&
                            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (typing || key->key() == Qt::Key_F2) {
            EditCurrentRow();
            // The key is consumed here: the character only opens the editor and isn't passed on to
            // the grid.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool DictionaryEditorOffered(const TdmCalvane &dm) {
    return dm.DictionaryMayBeSaved();
}

// Blocks until the window is closed. The result says whether it was shown, not how it was closed.
bool ShowDictionaryEditor(TdmCalvane &dm, QWidget *parent, TDictionaryEditorHooks hooks) {
    if (!DictionaryEditorOffered(dm))
        return false;
    TfmTranslate editor(dm.Translator(), std::move(hooks), parent);
    editor.exec();
    return true;
}

} // namespace calv::gui
