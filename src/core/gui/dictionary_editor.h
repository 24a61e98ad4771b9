#pragma once
// The dictionary editor: a grid over the whole translation dictionary with a filter, sorting,
// duplicate clean-up and the entry editor for one row. Edits change the dictionary in memory;
// the data module writes it back when the program ends.
#include "core/gui/mem_table_model.h"
#include "core/translator.h"

#include <QDialog>

#include <functional>
#include <optional>

class QLineEdit;
class QTableView;

namespace calv {
class TdmCalvane;
}

namespace calv::gui {

class TfmTransEditText;

// What the editor asks of its surroundings; each has a working default.
struct TDictionaryEditorHooks {
    // A Yes/No warning; true for Yes. Default: a message box.
    std::function<bool(QWidget *owner, const QString &text)> AskYesNo;
    // An information message. Default: a message box.
    std::function<void(QWidget *owner, const QString &text)> Inform;
    // Runs the entry editor modally; returns the dialog's result. Default: exec().
    std::function<int(TfmTransEditText &editor)> RunEntryEditor;
};

// Keeps a dictionary row when its key or one of its four texts contains text (letter case
// ignored); text is taken without surrounding blanks and an empty one keeps every row.
RowPredicate DictionaryFilter(const QString &text);
// What two rows must share to be full duplicates: every column but the second and the third
// (the change date and the creation information).
std::string FullDuplicateKey(const TMemTable &table, std::size_t row);

class TfmTranslate : public QDialog {
public:
    // The dictionary is the translator's; both outlive the window.
    explicit TfmTranslate(TTranslater &translator, TDictionaryEditorHooks hooks = {},
                          QWidget *parent = nullptr);

    QTableView *Grid() const { return m_grid; }
    QLineEdit *FilterEdit() const { return m_filter; }
    TMemTableFilterModel &View() const { return *m_view; }
    TMemTableModel &Model() const { return *m_model; }

    // The table row of the grid's current row; none on an empty grid.
    std::optional<std::size_t> CurrentTableRow() const;
    void SetCurrentViewRow(int viewRow);

    void SetFilterText(const QString &text);
    // Opens the entry editor on a new row / the current row.
    void AddRow();
    void EditCurrentRow();
    // Asks, then deletes the current row.
    void DeleteCurrentRow();
    // Asks, deletes every row that equals its predecessor in the grid's order in all columns
    // but the change date and creation information, and reports the count. Returns the number
    // deleted, none when the question was answered No.
    std::optional<std::size_t> DeleteDuplicates();
    // Moves to the next row whose key equals the one before it (ignoring case); the last row
    // when there is none.
    void FindNextDuplicate();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void OpenEntryEditor(std::optional<std::size_t> tableRow);
    QString Text(const char *key, const char *french) const;

    TTranslater &m_translator;
    TDictionaryEditorHooks m_hooks;
    TMemTable m_noDictionary;
    TMemTableModel *m_model = nullptr;
    TMemTableFilterModel *m_view = nullptr;
    QTableView *m_grid = nullptr;
    QLineEdit *m_filter = nullptr;
};

// The editor is offered only when its edits can reach the dictionary file.
bool DictionaryEditorOffered(const TdmCalvane &dm);
// Shows the dictionary editor modally over the data module's dictionary; false, nothing shown,
// when it is not offered. The caller translates its windows again afterwards.
bool ShowDictionaryEditor(TdmCalvane &dm, QWidget *parent, TDictionaryEditorHooks hooks = {});

} // namespace calv::gui
