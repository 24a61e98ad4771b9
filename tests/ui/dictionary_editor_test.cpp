/*
 * Checks the dictionary editor in three layers: the Qt models over an in-memory table, the grid
 * window with its entry editor, and the path from the data module to the file on disk. The editor
 * tests append rows to the shipped dictionary, open a window on it, act through widgets or
 * methods, and then read the table itself to see what was stored. Questions, messages and the
 * entry dialog go through hooks, so a test answers them in code. Rows must be appended before the
 * window opens, and table rows and view rows are different numbers, converted with TableRow and
 * ViewRow.
 */
#include "core/gui/dictionary_editor.h"
#include "core/gui/mem_table_model.h"
#include "core/gui/trans_edit_text.h"
#include "core/toolbox/table_file.h"
#include "datamodule/datamodule.h"
#include "shots.h"
#include "support/headless_datamodule_ui.h"
#include "support/test_support.h"
#include "translation_check.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace calv;
using namespace calv::gui;

namespace {

namespace fs = std::filesystem;

// Both fixtures hand this time to the code as its clock, so a change date can be compared for
// equality. It lies after the dates the test rows start with, which tells a stamped row from an
// untouched one.
const TDateTime FixedNow{2026, 12, 16, 13, 14, 15};

// ---- item models over the in-memory table ---------------------------------------------------

TMemTable TypedTable() {
    // The rows are deliberately uneven: values are given in field order and the last three rows
    // stop early. The names are out of order, with one null and one capital, for the sorting test.
    TMemTable t({MakeField("name", FieldType::String, 20), MakeField("n", FieldType::Integer),
                 MakeField("x", FieldType::Float), MakeField("ok", FieldType::Boolean),
                 MakeField("when", FieldType::DateTime, 0, "When")});
    t.AppendValues({std::string("b"), std::int64_t{3}, 1.5, true, TDateTime{2025, 1, 2, 3, 4, 5}});
    t.AppendValues({std::string("A"), std::int64_t{1}, 0.25, false});
    t.AppendValues({std::monostate{}, std::int64_t{2}});
    t.AppendValues({std::string("c")});
    return t;
}

TEST(MemTableModel, ShowsCellsByColumnTypeAndConvertsEdits) {
    TMemTable table = TypedTable();
    TMemTableModel model(table);
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.columnCount(), 5);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal), QStringLiteral("name"));
    EXPECT_EQ(model.headerData(4, Qt::Horizontal), QStringLiteral("When")); // the label
    EXPECT_EQ(model.data(model.index(0, 2)), QStringLiteral("1.5"));
    EXPECT_EQ(model.data(model.index(0, 4)), QStringLiteral("2025-01-02 03:04:05"));
    // A Boolean is a check box, not a text.
    EXPECT_FALSE(model.data(model.index(0, 3)).isValid());
    // A Boolean cell answers for the check state role and gives no display value, while a text
    // cell does the reverse. A view would otherwise draw a check box beside plain texts.
    EXPECT_EQ(model.data(model.index(0, 3), Qt::CheckStateRole), Qt::Checked);
    EXPECT_EQ(model.data(model.index(1, 3), Qt::CheckStateRole), Qt::Unchecked);
    EXPECT_FALSE(model.data(model.index(0, 0), Qt::CheckStateRole).isValid());

    // Read-only until asked otherwise.
    EXPECT_FALSE(model.setData(model.index(1, 1), QStringLiteral("7")));
    model.SetEditable(true);
    // The spy starts after the refused edit above, so the count of 1 below belongs to the one
    // accepted edit.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    EXPECT_TRUE(model.setData(model.index(1, 1), QStringLiteral("7"))); // text to integer
    EXPECT_EQ(table.AsInteger(1, "n"), 7);
    EXPECT_EQ(changed.count(), 1);
    // Text that is no integer is refused as a whole: setData returns false and the 7 stored before
    // stays.
    EXPECT_FALSE(model.setData(model.index(1, 1), QStringLiteral("seven")));
    EXPECT_EQ(table.AsInteger(1, "n"), 7);
    EXPECT_TRUE(model.setData(model.index(1, 3), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(table.AsBoolean(1, "ok"));
    // A date cell takes a QDateTime, the type a date editor delivers, as well as showing text.
    // TypedTable gave row 1 no value for this field, so the edit fills it.
    EXPECT_TRUE(model.setData(model.index(1, 4), QDateTime(QDate(2026, 2, 3), QTime(4, 5, 6))));
    EXPECT_EQ(table.AsDateTime(1, "when"), (TDateTime{2026, 2, 3, 4, 5, 6}));
    // An empty text is null, as in the table.
    EXPECT_TRUE(model.setData(model.index(1, 0), QString()));
    EXPECT_TRUE(table.IsNull(1, "name"));
}

TEST(MemTableModel, AppendsRemovesAndPicksUpChangesMadeBehindIt) {
    TMemTable table = TypedTable();
    TMemTableModel model(table);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    // AppendRow returns the table index of the new row. Four rows occupy 0 to 3, so the answer is
    // 4.
    EXPECT_EQ(model.AppendRow(), 4);
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_FALSE(model.insertRows(1, 1)); // the table only appends
    // Five rows less two leave three. The rows "b" and "A" go, so the row with the null name and n
    // = 2 moves up to index 0. Both leave in one rowsRemoved signal, not one signal per row.
    EXPECT_TRUE(model.removeRows(0, 2));
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(table.RowCount(), 3u);
    EXPECT_EQ(table.AsInteger(0, "n"), 2);
    model.SyncWithTable();
    EXPECT_EQ(reset.count(), 0); // its own changes are known

    // Appending straight to the table bypasses the model, which goes on reporting 3 rows because
    // views rely on the count they were last told. SyncWithTable notices the difference and resets
    // the model, after which the count is 4.
    table.Append();                 // a lookup adding a key, say
    EXPECT_EQ(model.rowCount(), 3); // what the views were told
    model.SyncWithTable();
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(model.rowCount(), 4);
}

TEST(MemTableFilterModel, SortsNullFirstTextsWithoutCaseAndFiltersByPredicate) {
    TMemTable table = TypedTable();
    TMemTableModel model(table);
    TMemTableFilterModel view(model);
    view.sort(0, Qt::AscendingOrder);
    // Reads the names through the view, so both its order and its filter show in the result. A
    // null name comes out as an empty string.
    const auto names = [&] {
        QStringList shown;
        for (int r = 0; r < view.rowCount(); ++r)
            shown << view.data(view.index(r, 0)).toString();
        return shown;
    };
    EXPECT_EQ(names(), (QStringList{QString(), QStringLiteral("A"), QStringLiteral("b"),
                                    QStringLiteral("c")}));
    view.sort(0, Qt::DescendingOrder);
    EXPECT_EQ(names(), (QStringList{QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("A"),
                                    QString()}));
    // The descending order is c, b, A, null, which are the table rows 3, 0, 1, 2. View row 0 is
    // therefore table row 3, and ViewRow is the inverse.
    EXPECT_EQ(view.TableRow(0), 3u);
    EXPECT_EQ(view.ViewRow(3), 0);

    // The predicate gets table rows, not view rows. The values of n are 3, 1, 2 and none, so table
    // rows 0 and 2 pass, and the descending sort still in force puts "b" before the null name.
    view.SetRowFilter([](const TMemTable &t, std::size_t r) { return t.AsInteger(r, "n") > 1; });
    EXPECT_EQ(names(), (QStringList{QStringLiteral("b"), QString()}));
    EXPECT_EQ(view.ViewRow(1), -1); // "A", hidden
    // An empty function means no filter, so all four rows come back.
    view.SetRowFilter({});
    EXPECT_EQ(view.rowCount(), 4);
}

// ---- the dictionary editor --------------------------------------------------------------------

struct TRow {
    // The texts follow the dictionary's language order: French is txt0, German txt1, English txt2,
    // and Italian comes last.
    std::string ident, fr, de, en, it;
    bool rtf = false;
    std::string createInfo = {};
    TDateTime maj = {2025, 1, 6, 9, 0, 0};
};

// AppendValues matches values to fields by position, so this order has to follow the dictionary's
// field order. Call it before a window is opened: the window's model would not know of a row added
// behind it. The result is the table row.
std::size_t AddRow(TMemTable &t, const TRow &r) {
    return t.AppendValues({r.ident, r.maj, r.createInfo, r.rtf, r.fr, r.de, r.en, r.it});
}

// Compares keys exactly, letter case included, unlike the translator's own lookup.
std::size_t CountKey(const TMemTable &t, const std::string &ident) {
    return t
        .Filter(
            [&](const TMemTable &tt, std::size_t r) { return tt.AsString(r, "ident") == ident; })
        .size();
}

// The shipped dictionary with the editor's questions answered and its messages recorded.
class DictionaryEditorTest : public ::testing::Test {
protected:
    DictionaryEditorTest() {
        Translator().Clock = [] { return FixedNow; };
    }
    // Some tests leave the translator in another language. The destructor body runs before the
    // members are destroyed, so the translator is still there for the switch back to French.
    ~DictionaryEditorTest() override { SwitchLanguage(Translator(), LanguageFrench); }

    TTranslater &Translator() { return shipped.Translator(); }
    TMemTable &Dico() { return shipped.Dictionary(); }

    // The lambdas capture the fixture, not copies of its members, so a test may change answer or
    // entry after the window was built and the next question sees the new value. A window using
    // these hooks must not outlive the fixture.
    TDictionaryEditorHooks Hooks() {
        TDictionaryEditorHooks h;
        h.AskYesNo = [this](QWidget *, const QString &text) {
            asked << text;
            return answer;
        };
        h.Inform = [this](QWidget *, const QString &text) { informed << text; };
        // Runs the test's callback on the dialog instead of showing it, so control returns as soon
        // as the callback does. If the callback never calls Ok, the dialog's result stays at its
        // initial Rejected and the window treats the edit as cancelled.
        h.RunEntryEditor = [this](TfmTransEditText &editor) {
            ++entryRuns;
            if (entry)
                entry(editor);
            return editor.result();
        };
        return h;
    }

    // The table rows in the grid's order.
    static std::vector<std::string> ShownKeys(const TfmTranslate &window) {
        // Walks the view and maps each row back to the table, so the result holds the stored keys
        // in the order shown, with filtered rows left out.
        std::vector<std::string> keys;
        for (int v = 0; v < window.View().rowCount(); ++v)
            keys.push_back(window.Model().Table().AsString(window.View().TableRow(v), "ident"));
        return keys;
    }

    test::TShippedTranslator shipped;
    bool answer = true;
    QStringList asked, informed;
    int entryRuns = 0;
    std::function<void(TfmTransEditText &)> entry;
};

TEST_F(DictionaryEditorTest, OpensSortedOnTheKeyWithTheFirstRowCurrent) {
    // Appended last but sorting first, this row has a view row and a table row at opposite ends,
    // so mixing up the two numbers would fail below.
    AddRow(Dico(), {"aaaLast", "z", "z", "z", "z"});
    TfmTranslate window(Translator(), Hooks());
    const auto keys = ShownKeys(window);
    ASSERT_EQ(keys.size(), Dico().RowCount());
    // Compares neighbours, and equality is allowed because the same key may occur more than once.
    for (std::size_t i = 1; i < keys.size(); ++i)
        EXPECT_LE(CompareFieldValues(keys[i - 1], keys[i], true), 0) << keys[i];
    EXPECT_EQ(keys.front(), "aaaLast");
    EXPECT_EQ(window.CurrentTableRow(), Dico().RowCount() - 1);
    // The window's own texts were all in the dictionary: nothing was added.
    EXPECT_EQ(window.Model().rowCount(), static_cast<int>(Dico().RowCount()));
}

// The four rows each test one case: tstA matches in French, tstB in German capitals, tstLucarne by
// its key alone, and tstC nowhere.
TEST_F(DictionaryEditorTest, FilterNarrowsTheGridToRowsWithTheTextInKeyOrAnyLanguage) {
    AddRow(Dico(), {"tstA", "Lucarne", "Dachfenster", "Skylight", "Lucernario"});
    AddRow(Dico(), {"tstB", "Velux", "Die LUCARNE", "Roof window", "Finestra"});
    AddRow(Dico(), {"tstLucarne", "x", "y", "z", "w"});
    AddRow(Dico(), {"tstC", "Porte", "Tür", "Door", "Porta"});
    TfmTranslate window(Translator(), Hooks());
    const std::size_t all = Dico().RowCount();

    // Typed with blanks around it; letter case does not matter.
    QTest::keyClicks(window.FilterEdit(), QStringLiteral("  lucarne "));
    EXPECT_EQ(ShownKeys(window), (std::vector<std::string>{"tstA", "tstB", "tstLucarne"}));
    // Filtering can hide the row that was current, so the window has to move on to a shown one,
    // here the first match.
    ASSERT_TRUE(window.CurrentTableRow());
    EXPECT_EQ(Dico().AsString(*window.CurrentTableRow(), "ident"), "tstA");

    window.FilterEdit()->clear();
    EXPECT_EQ(ShownKeys(window).size(), all);
    // Blanks are trimmed before the search, so a filter of blanks alone is no filter and hides
    // nothing.
    window.SetFilterText(QStringLiteral("   "));
    EXPECT_EQ(ShownKeys(window).size(), all);
}

TEST_F(DictionaryEditorTest, AddedRowIsStampedAndShownThenDeletedOnlyAfterYes) {
    // Set before the window is built, because the question compared further down is expected in
    // English.
    Translator().Language = LanguageEnglish;
    TfmTranslate window(Translator(), Hooks());
    const std::size_t before = Dico().RowCount();
    // Plays the user inside the entry dialog. The key is typed with blanks around it and must be
    // stored without them.
    entry = [](TfmTransEditText &editor) {
        EXPECT_EQ(editor.KeyEdit()->text(), QString());
        editor.KeyEdit()->setText(QStringLiteral("  tstNew "));
        // The cast is valid because a new row is plain text. For an HTML row the language editors
        // are QTextEdit objects and this cast would be wrong.
        static_cast<QPlainTextEdit *>(editor.LanguageEditor(0))
            ->setPlainText(QStringLiteral("Neuf"));
        static_cast<QPlainTextEdit *>(editor.LanguageEditor(1))
            ->setPlainText(QStringLiteral("Neu"));
        editor.Ok();
    };
    // The click runs the whole chain before it returns: the window opens the entry dialog through
    // the hook, Ok accepts it and the row is added. No waiting is needed before the checks.
    QTest::mouseClick(window.findChild<QToolButton *>(QStringLiteral("tb__DicoAdd")),
                      Qt::LeftButton);
    ASSERT_EQ(Dico().RowCount(), before + 1);
    const std::size_t row = Dico().RowCount() - 1;
    EXPECT_EQ(Dico().AsString(row, "ident"), "tstNew");
    EXPECT_EQ(Dico().AsString(row, "txt0"), "Neuf");
    EXPECT_EQ(Dico().AsString(row, "txt1"), "Neu");
    // A language left untouched is stored as null, not as an empty text.
    EXPECT_TRUE(Dico().IsNull(row, "txt2"));
    EXPECT_FALSE(Dico().AsBoolean(row, "isRTF"));
    EXPECT_EQ(Dico().AsDateTime(row, "maj"), FixedNow);
    EXPECT_EQ(window.CurrentTableRow(), row);
    // The lookup ignores letter case. With no English text it gives the key as asked for, marked
    // with the language code, and not the default passed as second argument.
    EXPECT_EQ(Translator().Translate("TSTNEW", "autre"), "TSTNEW[en]"); // found, no English yet

    // After a No the added row is still there and still current, so the second call deletes that
    // same row.
    answer = false;
    window.DeleteCurrentRow();
    EXPECT_EQ(asked,
              QStringList{QStringLiteral("Do you really want to delete this translation ?")});
    EXPECT_EQ(Dico().RowCount(), before + 1);
    answer = true;
    window.DeleteCurrentRow();
    EXPECT_EQ(Dico().RowCount(), before);
    EXPECT_EQ(CountKey(Dico(), "tstNew"), 0u);
}

TEST_F(DictionaryEditorTest, RowWithoutKeyIsRefusedAndNothingIsAdded) {
    Translator().Language = LanguageEnglish;
    TfmTranslate window(Translator(), Hooks());
    const std::size_t before = Dico().RowCount();
    // A text is filled in first, so the missing key is the sole reason for refusal. A key of
    // blanks counts as missing, and Ok then leaves the dialog unaccepted.
    entry = [](TfmTransEditText &editor) {
        static_cast<QPlainTextEdit *>(editor.LanguageEditor(0))->setPlainText(QStringLiteral("x"));
        editor.KeyEdit()->setText(QStringLiteral("   "));
        editor.Ok();
        EXPECT_TRUE(editor.isVisible() || editor.result() != QDialog::Accepted);
    };
    window.AddRow();
    EXPECT_EQ(entryRuns, 1);
    EXPECT_EQ(informed, QStringList{QStringLiteral("A translation needs a key.")});
    EXPECT_EQ(Dico().RowCount(), before);
}

TEST_F(DictionaryEditorTest, ThreeCopiesOfOneKeyLeaveOneAndTheCountIsReported) {
    Translator().Language = LanguageEnglish;
    // Copies differ only in the change date and the creation information.
    AddRow(Dico(), {"tstDup", "Sauver", "Speichern", "Save", "Salva", false, "a", {2024, 1, 1}});
    AddRow(Dico(), {"tstDup", "Sauver", "Speichern", "Save", "Salva", false, "b", {2025, 1, 1}});
    AddRow(Dico(), {"tstDup", "Sauver", "Speichern", "Save", "Salva", false, "", {2026, 1, 1}});
    // The same key with another Italian text is no duplicate.
    AddRow(Dico(), {"tstDup", "Sauver", "Speichern", "Save", "Salvare"});
    TfmTranslate window(Translator(), Hooks());
    const std::size_t before = Dico().RowCount();

    answer = false;
    // A refused question gives nullopt, which keeps "not done" apart from "done, none found", and
    // no message appears.
    EXPECT_EQ(window.DeleteDuplicates(), std::nullopt);
    EXPECT_EQ(Dico().RowCount(), before);
    EXPECT_TRUE(informed.isEmpty());

    answer = true;
    // Four rows share the key and three of them are equal in all that counts, so 3 - 1 = 2 go. The
    // row with "Salvare" stays beside the kept copy, which leaves two. The table shrinks by
    // exactly 2, so no shipped row was taken for a duplicate.
    EXPECT_EQ(window.DeleteDuplicates(), 2u);
    EXPECT_EQ(asked.back(),
              QStringLiteral("Are you sure that you want to delete all duplicates ?"));
    EXPECT_EQ(informed, QStringList{QStringLiteral("deleted : 2")});
    EXPECT_EQ(Dico().RowCount(), before - 2);
    EXPECT_EQ(CountKey(Dico(), "tstDup"), 2u);
    // The first of the copies is the one kept.
    const auto kept = Dico().Locate("ident", std::string("tstDup"));
    // Locate gives the first match in table order. The copies were appended as "a", "b" and "", so
    // finding "a" shows that the earliest survived, whatever its change date.
    ASSERT_TRUE(kept);
    EXPECT_EQ(Dico().AsString(*kept, "CreateInfo"), "a");
    EXPECT_EQ(window.View().ViewRow(*window.CurrentTableRow()), 0);
}

TEST_F(DictionaryEditorTest, FindNextDuplicateStopsOnTheSecondOfTwoKeysDifferingInCaseOnly) {
    AddRow(Dico(), {"zzz1", "a", "a", "a", "a"});
    AddRow(Dico(), {"zzz2", "b", "b", "b", "b"});
    AddRow(Dico(), {"ZZZ2", "c", "c", "c", "c"});
    AddRow(Dico(), {"zzz3", "d", "d", "d", "d"});
    TfmTranslate window(Translator(), Hooks());
    // With four rows appended, RowCount() - 4 is "zzz1", and "zzz2", "ZZZ2" and "zzz3" follow. The
    // search starts above the pair and has to pass "zzz2" to stop on its second half.
    const int first = window.View().ViewRow(Dico().RowCount() - 4);
    window.SetCurrentViewRow(first);
    window.FindNextDuplicate();
    EXPECT_EQ(window.CurrentTableRow(), Dico().RowCount() - 2); // "ZZZ2"
    // No duplicate after it: the last row becomes current.
    window.SetCurrentViewRow(window.View().ViewRow(Dico().RowCount() - 1));
    window.FindNextDuplicate();
    EXPECT_EQ(window.Grid()->currentIndex().row(), window.View().rowCount() - 1);
}

TEST_F(DictionaryEditorTest, TypingOrDoubleClickingInTheGridOpensTheEntryEditorOnThatRow) {
    const std::size_t row = AddRow(Dico(), {"aaaFirst", "a", "b", "c", "d"});
    TfmTranslate window(Translator(), Hooks());
    // Stays empty until the hook runs, so a dialog that never opened cannot be mistaken for one
    // opened on row 0.
    std::optional<std::size_t> edited;
    entry = [&](TfmTransEditText &editor) { edited = editor.TableRow(); };
    window.show();
    // The key and mouse events below need a window that is really on screen, and visualRect needs
    // its final layout.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.Grid()->setFocus();
    QTest::keyClick(window.Grid(), Qt::Key_X);
    EXPECT_EQ(entryRuns, 1);
    EXPECT_EQ(edited, row);
    // Moving around does not edit.
    QTest::keyClick(window.Grid(), Qt::Key_Down);
    EXPECT_EQ(entryRuns, 1);
    // Key_Down moved to the second row, so the click brings the grid back to view row 0, where
    // "aaaFirst" sits. A single click only selects, which is why the run count stays at 1 until
    // the double click.
    const QModelIndex cell = window.View().index(0, 4);
    const QPoint at = window.Grid()->visualRect(cell).center();
    // An item view takes a double click only on the cell pressed just before.
    QTest::mouseClick(window.Grid()->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(entryRuns, 1);
    QTest::mouseDClick(window.Grid()->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(entryRuns, 2);
    EXPECT_EQ(edited, row);
}

TEST_F(DictionaryEditorTest, PlainRowIsEditedInFourMemosAndCancelKeepsTheRow) {
    // The Windows line end matters here: a QPlainTextEdit gives its text back with bare line
    // feeds, so writing back an unedited memo would change the stored text.
    const std::size_t row = AddRow(Dico(), {"tstPlain", "Ligne 1\r\nLigne 2", "b", "c", "d"});
    TfmTranslate window(Translator(), Hooks());
    TfmTransEditText editor(Translator(), window.Model(), row, &window);
    EXPECT_FALSE(editor.RichText());
    // isHidden tells whether the bar itself was hidden. isVisible would be false in any case,
    // since this dialog is never shown.
    EXPECT_TRUE(editor.FormatBar()->isHidden());
    ASSERT_EQ(editor.LanguageCount(), 4);
    const QStringList names = {QStringLiteral("Français"), QStringLiteral("Deutsch"),
                               QStringLiteral("English"), QStringLiteral("Italian")};
    for (int i = 0; i < 4; ++i) {
        auto *memo = qobject_cast<QPlainTextEdit *>(editor.LanguageEditor(i));
        ASSERT_NE(memo, nullptr) << i;
        EXPECT_EQ(memo->objectName(), QStringLiteral("meTxt%1").arg(i));
        EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
        EXPECT_EQ(editor.Pages()->tabText(i), names[i]);
    }
    EXPECT_EQ(editor.Pages()->currentIndex(), 0);
    // The title is the key followed by the creation information in brackets, which is empty for
    // this row.
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("tstPlain ()"));

    static_cast<QPlainTextEdit *>(editor.LanguageEditor(2))->setPlainText(QStringLiteral("new"));
    // Cancelling writes neither the text nor a new change date. The dialog object lives on, so the
    // same one can be edited again and accepted below.
    editor.reject();
    EXPECT_EQ(Dico().AsString(row, "txt2"), "c");
    EXPECT_EQ(Dico().AsDateTime(row, "maj"), (TDateTime{2025, 1, 6, 9, 0, 0}));

    // OK keeps the line ends of a text left alone.
    static_cast<QPlainTextEdit *>(editor.LanguageEditor(2))->setPlainText(QStringLiteral("new"));
    editor.Ok();
    EXPECT_EQ(Dico().AsString(row, "txt0"), "Ligne 1\r\nLigne 2");
    EXPECT_EQ(Dico().AsString(row, "txt2"), "new");
    EXPECT_EQ(Dico().AsDateTime(row, "maj"), FixedNow);
}

// find returns a cursor with the word selected, and charFormat describes the character just before
// the cursor's position, the last one of the word. A word that is not found counts as not bold.
bool BoldAt(const QTextDocument &doc, const QString &word) {
    const QTextCursor found = doc.find(word);
    return !found.isNull() && found.charFormat().fontWeight() >= QFont::Bold;
}

TEST_F(DictionaryEditorTest, HtmlRowIsFormattedCopiedFromFrenchAndRoundTripsThroughTheFile) {
    const std::string french = "<p>Une <b>fenêtre</b> ouverte</p>";
    // Each language starts differently: French is HTML, English is plain text in a row marked as
    // HTML, German and Italian are empty. This shows which texts OK rewrites.
    const std::size_t row =
        AddRow(Dico(), {"tstRich", french, "", "plain English", "", true, "report"});
    TfmTranslate window(Translator(), Hooks());
    {
        TfmTransEditText editor(Translator(), window.Model(), row, &window);
        ASSERT_TRUE(editor.RichText());
        EXPECT_FALSE(editor.FormatBar()->isHidden());
        auto *fr = qobject_cast<QTextEdit *>(editor.LanguageEditor(0));
        ASSERT_NE(fr, nullptr);
        EXPECT_EQ(fr->objectName(), QStringLiteral("reTxt0"));
        EXPECT_EQ(fr->toPlainText(), QStringLiteral("Une fenêtre ouverte"));
        EXPECT_TRUE(BoldAt(*fr->document(), QStringLiteral("fenêtre")));
        EXPECT_EQ(editor.windowTitle(), QStringLiteral("tstRich (report)"));

        // Copying from French on the German page brings the formatting along.
        editor.Pages()->setCurrentIndex(1);
        auto *de = qobject_cast<QTextEdit *>(editor.LanguageEditor(1));
        // The copy and italic buttons act on the editor of the current page, so the page has to be
        // changed before they are clicked.
        EXPECT_EQ(editor.CurrentEditor(), de);
        QTest::mouseClick(editor.findChild<QToolButton *>(QStringLiteral("tb__DicoCopyFirst")),
                          Qt::LeftButton);
        EXPECT_TRUE(BoldAt(*de->document(), QStringLiteral("fenêtre")));
        // Italic on a selected word through the tool bar.
        de->setTextCursor(de->document()->find(QStringLiteral("ouverte")));
        // The italic button formats the selection, which find left on "ouverte". Checking "Une" as
        // well shows that the rest of the text kept its format.
        QTest::mouseClick(editor.findChild<QToolButton *>(QStringLiteral("tb__DicoItalic")),
                          Qt::LeftButton);
        de->moveCursor(QTextCursor::Start);
        EXPECT_TRUE(de->document()->find(QStringLiteral("ouverte")).charFormat().fontItalic());
        EXPECT_FALSE(de->document()->find(QStringLiteral("Une")).charFormat().fontItalic());
        // An English text that was not HTML is shown with its text.
        EXPECT_EQ(qobject_cast<QTextEdit *>(editor.LanguageEditor(2))->toPlainText(),
                  QStringLiteral("plain English"));
        // An unedited text is left as stored. Writing all four back would replace the short French
        // HTML with the complete document Qt produces from it.
        editor.Ok();
    }
    // Only the edited language was rewritten; it is now HTML.
    EXPECT_EQ(Dico().AsString(row, "txt0"), french);
    EXPECT_EQ(Dico().AsString(row, "txt2"), "plain English");
    const std::string german = Dico().AsString(row, "txt1");
    EXPECT_TRUE(Qt::mightBeRichText(ToQ(german)));

    test::TempFolder tmp("dico_html");
    const std::string file = tmp.File("dico.kbm");
    WriteTableFile(file, Dico());
    // Reading goes into a fresh table, so whatever is found there came from the file and not from
    // the rows still in memory.
    TMemTable reread = NewDictionaryTable();
    ReadTableFile(file, reread);
    const auto again = reread.Locate("ident", std::string("tstRich"));
    ASSERT_TRUE(again);
    EXPECT_EQ(reread.AsString(*again, "txt1"), german);
    EXPECT_TRUE(reread.AsBoolean(*again, "isRTF"));

    // A second editor on the reread row shows that the stored text alone is enough to rebuild the
    // bold and the italic.
    TMemTableModel rereadModel(reread);
    TfmTransEditText editor(Translator(), rereadModel, *again);
    auto *de = qobject_cast<QTextEdit *>(editor.LanguageEditor(1));
    ASSERT_NE(de, nullptr);
    EXPECT_EQ(de->toPlainText(), QStringLiteral("Une fenêtre ouverte"));
    EXPECT_TRUE(BoldAt(*de->document(), QStringLiteral("fenêtre")));
    EXPECT_TRUE(de->document()->find(QStringLiteral("ouverte")).charFormat().fontItalic());
}

// ---- with the data module -------------------------------------------------------------------

class DictionaryEditorDataModuleTest : public ::testing::Test {
protected:
    // Lays out the two folders the data module expects, with a copy of the shipped dictionary, so
    // no test writes to the source tree.
    DictionaryEditorDataModuleTest() {
        fs::create_directories(tmp / "data");
        fs::create_directories(tmp / "user");
        fs::copy_file(Shipped(), tmp / "data" / "dico.kbm");
    }
    static std::string Shipped() { return std::string(CALV_SOURCE_DIR) + "/data/dico.kbm"; }
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the data module is created. Call it before Create.
    void DevIni(const std::string &text) { std::ofstream(tmp / "user" / "dev.ini") << text; }

    // The returned reference is valid until dm is reset or replaced.
    TdmCalvane &Create() {
        TDataModuleSettings s;
        s.DataFolder = (tmp / "data").string();
        s.UserFolder = (tmp / "user").string();
        s.UserName = "anna";
        s.Clock = [] { return FixedNow; };
        dm = std::make_unique<TdmCalvane>(s, ui);
        return *dm;
    }

    // The order of these members matters. They are destroyed from the last to the first, so the
    // data module goes while its user interface and the folder it may still write to exist.
    test::TempFolder tmp{"dico_dm"};
    THeadlessDataModuleUi ui;
    std::unique_ptr<TdmCalvane> dm;
};

TEST_F(DictionaryEditorDataModuleTest, EditedTextIsWrittenBackWithEveryOtherRowUnchanged) {
    DevIni("[dev]\nsaveDico=1\n");
    TdmCalvane &m = Create();
    ASSERT_TRUE(DictionaryEditorOffered(m));
    {
        TDictionaryEditorHooks hooks;
        hooks.RunEntryEditor = [](TfmTransEditText &editor) {
            static_cast<QPlainTextEdit *>(editor.LanguageEditor(1))
                ->setPlainText(QStringLiteral("Stahlbeton"));
            editor.Ok();
            return editor.result();
        };
        // The window works on the module's translator, so the enclosing scope has to close it
        // before the module is destroyed.
        TfmTranslate window(m.Translator(), hooks);
        window.SetFilterText(QStringLiteral("manual__Concrete"));
        // The filter also searches the texts, so this makes sure that one row alone matched and
        // that EditCurrentRow changes the intended one.
        ASSERT_EQ(window.View().rowCount(), 1);
        window.EditCurrentRow();
    }
    dm.reset(); // the program ends: the dictionary is written back

    TMemTable before = NewDictionaryTable(), after = NewDictionaryTable();
    ASSERT_TRUE(LoadDictionary(Shipped(), before));
    // The changed dictionary is written to the user's folder, so that copy is compared with the
    // shipped one.
    ASSERT_TRUE(LoadDictionary((tmp / "user" / "dico.kbm").string(), after));
    ASSERT_EQ(after.RowCount(), before.RowCount());
    // Rows are compared by index, so a changed order would fail as well as a changed value. In the
    // edited row the German text and the change date are left out here and checked afterwards.
    for (std::size_t r = 0; r < before.RowCount(); ++r) {
        const bool edited = before.AsString(r, "ident") == "manual__Concrete";
        for (std::size_t f = 0; f < before.FieldCount(); ++f) {
            const std::string &name = before.Field(f).name;
            if (edited && (name == "txt1" || name == "maj"))
                continue;
            EXPECT_EQ(after.AsString(r, f), before.AsString(r, f)) << r << " " << name;
        }
        if (edited) {
            EXPECT_EQ(after.AsString(r, "txt1"), "Stahlbeton");
            EXPECT_EQ(after.AsDateTime(r, "maj"), FixedNow);
        }
    }
}

TEST_F(DictionaryEditorDataModuleTest, OfferedWhenTheDeveloperAsksAndShownModally) {
    DevIni("[dev]\nsaveDico=1\n");
    TdmCalvane &m = Create();
    // ShowDictionaryEditor blocks until its window is closed. The timer is set beforehand and
    // fires inside the window's own event loop, where it closes it.
    QTimer::singleShot(0, [] {
        if (QWidget *w = QApplication::activeModalWidget())
            w->close();
    });
    EXPECT_TRUE(ShowDictionaryEditor(m, nullptr));
}

TEST_F(DictionaryEditorDataModuleTest, NotOfferedWhenTheDictionaryMayNotBeSaved) {
    // Each case spoils one condition: the first two the developer's setting, the third the right
    // to write the user's copy, the last the dictionary itself.
    const struct {
        const char *what;
        const char *devIni; // nullptr: no developer settings
        bool readOnlyCopy;
        bool dictionaryMissing;
    } cases[] = {
        {"no developer settings", nullptr, false, false},
        {"saveDico off", "[dev]\nsaveDico=0\n", false, false},
        {"user's copy read-only", "[dev]\nsaveDico=1\n", true, false},
        {"dictionary not loaded", "[dev]\nsaveDico=1\n", false, true},
    };
    for (const auto &c : cases) {
        // Each round starts from known files, as the one before may have left some. Removing a
        // file that does not exist is no error for fs::remove, so the first round passes too.
        fs::remove(tmp / "user" / "dev.ini");
        fs::remove(tmp / "user" / "dico.kbm");
        fs::remove(tmp / "data" / "dico.kbm");
        if (!c.dictionaryMissing)
            fs::copy_file(Shipped(), tmp / "data" / "dico.kbm");
        if (c.devIni)
            DevIni(c.devIni);
        if (c.readOnlyCopy) {
            fs::copy_file(Shipped(), tmp / "user" / "dico.kbm");
            fs::permissions(tmp / "user" / "dico.kbm", fs::perms::owner_read);
        }
        TdmCalvane &m = Create();
        EXPECT_FALSE(DictionaryEditorOffered(m)) << c.what;
        // Must return at once: no timer is set here, so a window that did open would block the
        // test.
        EXPECT_FALSE(ShowDictionaryEditor(m, nullptr)) << c.what;
        dm.reset();
        // The write permission is given back because some platforms refuse to delete a read-only
        // file, and the next round or the folder's cleanup has to remove it.
        if (c.readOnlyCopy)
            fs::permissions(tmp / "user" / "dico.kbm", fs::perms::owner_write,
                            fs::perm_options::add);
    }
}

// ---- translation and pictures -----------------------------------------------------------------

TEST_F(DictionaryEditorTest, BothWindowsAreTranslatedInEveryLanguage) {
    // An HTML row is used so that the entry editor appears with its format bar, whose texts are
    // then part of the check.
    const std::size_t row = AddRow(Dico(), {"tstRich", "<b>a</b>", "", "", "", true});
    TfmTranslate window(Translator(), Hooks());
    EXPECT_TRUE(test::TranslatesInEveryLanguage(window, Translator()));
    TfmTransEditText editor(Translator(), window.Model(), row, &window);
    EXPECT_TRUE(test::TranslatesInEveryLanguage(editor, Translator()));
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("tstRich ()")); // the row, not a key
}

// Pictures of both windows in the four languages.
TEST_F(DictionaryEditorTest, PicturesOfTheWindows) {
    const std::size_t rich =
        AddRow(Dico(), {"RPT_Title", "<p>Bilan <b>thermique</b> de la zone</p>", "", "", "", true,
                        "TTranslaterForFastReport : report.Memo1"});
    TfmTranslate window(Translator(), Hooks());
    window.SetFilterText(QStringLiteral("Fen"));
    window.resize(1180, 420);
    window.show();
    const std::optional<std::size_t> plain = Dico().Locate("ident", std::string("manual_warning"));
    ASSERT_TRUE(plain);
    TfmTransEditText plainEditor(Translator(), window.Model(), *plain, &window);
    // The filter "Fen" hides this row in the grid. The editor still opens on it because it takes a
    // table row, not a view row.
    TfmTransEditText richEditor(Translator(), window.Model(), rich, &window);
    for (TfmTransEditText *e : {&plainEditor, &richEditor}) {
        e->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(e));
    }
    for (int language = 0; language < 4; ++language) {
        // The windows stay open during the switch, so the pictures show texts changed in place.
        // Four languages with three windows give twelve pictures, told apart by the language code.
        SwitchLanguage(Translator(), language);
        const std::string code = Translator().LanguageCode(language);
        // Lets pending layout and paint events run first, so that the pictures do not show the
        // previous language.
        QApplication::processEvents();
        EXPECT_TRUE(test::SaveShot(window, "translate_" + code));
        EXPECT_TRUE(test::SaveShot(plainEditor, "entry_plain_" + code));
        EXPECT_TRUE(test::SaveShot(richEditor, "entry_rich_" + code));
    }
}

} // namespace
