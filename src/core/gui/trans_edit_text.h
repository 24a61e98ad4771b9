#pragma once
// The entry editor: the four language texts of one dictionary row, as plain text or, for a row
// marked rich text, as formatted text stored as HTML.
#include "core/gui/mem_table_model.h"
#include "core/gui/widget_translator.h"
#include "core/translator.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStatusBar;
class QTabWidget;
class QTextCharFormat;
class QTextEdit;
class QToolBar;
class QToolButton;

namespace calv::gui {

class TfmTransEditText : public QDialog, public ITranslatedWindow {
public:
    // tableRow: the row to edit; none: a new row, appended on OK.
    TfmTransEditText(TTranslater &translator, TMemTableModel &model,
                     std::optional<std::size_t> tableRow, QWidget *parent = nullptr);

    bool RichText() const { return m_richText; }
    int LanguageCount() const { return static_cast<int>(m_pages.size()); }
    // The editor of one language: a QTextEdit in rich-text mode, else a QPlainTextEdit.
    QWidget *LanguageEditor(int language) const;
    QTabWidget *Pages() const { return m_tabs; }
    QLineEdit *KeyEdit() const { return m_key; }
    // The tool bars, shown in rich-text mode only.
    QWidget *FormatBar() const { return m_toolBar; }
    // The rich-text editor the tool bar acts on (the active page's); none in plain mode.
    QTextEdit *CurrentEditor() const;
    // The row edited; after OK on a new row, the row appended.
    std::optional<std::size_t> TableRow() const { return m_row; }

    // Stores the texts that changed and the key, stamps the row and closes; a missing key is
    // refused with a message and the window stays open.
    void Ok();
    // Replaces the current editor's content by the French one, formatting included.
    void CopyFromFirstLanguage();
    void SetTextColor(const QColor &color);

    // The caption names the row, not a dictionary key: it is set aside while translating.
    void BeforeTranslate(int language) override;
    void AfterTranslate(int language) override;

    // Shows a message for the refused key (a message box unless replaced).
    std::function<void(QWidget *, const QString &)> Inform;

private:
    struct TPage {
        QTextEdit *rich = nullptr;
        QPlainTextEdit *plain = nullptr;
        QString loaded; // the editor's text or HTML right after loading
    };

    void BuildToolBar();
    void Load();
    QString EditorText(const TPage &page) const;
    QString RowText(std::string_view field) const;
    void MergeFormat(const QTextCharFormat &format);
    void ShowAttributes();
    void EditorActivated(QTextEdit *editor);

    TTranslater &m_translator;
    TMemTableModel &m_model;
    std::optional<std::size_t> m_row;
    bool m_richText = false;
    bool m_updating = false;
    std::vector<TPage> m_pages;

    QWidget *m_toolBar = nullptr;
    QLineEdit *m_key = nullptr;
    QLabel *m_maj = nullptr;
    QTabWidget *m_tabs = nullptr;
    QStatusBar *m_status = nullptr;
    QFontComboBox *m_fontName = nullptr;
    QComboBox *m_fontSize = nullptr;
    QToolButton *m_bold = nullptr;
    QToolButton *m_italic = nullptr;
    QToolButton *m_underline = nullptr;
    QToolButton *m_alignLeft = nullptr;
    QToolButton *m_alignCenter = nullptr;
    QToolButton *m_alignRight = nullptr;
    QToolButton *m_superscript = nullptr;
    QToolButton *m_subscript = nullptr;
};

} // namespace calv::gui
