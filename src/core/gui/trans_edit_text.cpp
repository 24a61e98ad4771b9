/*
 * Lets the user edit one row of the translation table: its key and one text per language, each
 * text on its own tab. The constructor decides once, from the row, between rich and plain editors,
 * then builds the tool bar and calls Load, which makes and fills the editors; Ok writes back what
 * changed. For rich texts, data runs both ways: the buttons merge formats into the current editor,
 * and its cursor signals set the buttons through ShowAttributes. The flag m_updating breaks that
 * circle, so code that sets the controls from the text must hold it.
 */
#include "core/gui/trans_edit_text.h"

#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace calv::gui {

namespace {

// Used both to draw the pictures and as the tool bars' icon size; the two must agree, or the
// pictures would be scaled.
constexpr int IconSize = 20;

// Tool bar pictures drawn here: the formatting buttons show what they do.
QIcon LetterIcon(const QString &letter, const QFont &font, const QColor &bar = QColor()) {
    QPixmap pixmap(IconSize, IconSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // A pixel size replaces whatever size the caller's font has, so the letter fits the fixed
    // 20-pixel picture; weight, slant and underline are kept.
    QFont f = font;
    f.setPixelSize(14);
    painter.setFont(f);
    painter.setPen(QApplication::palette().color(QPalette::ButtonText));
    // A valid bar colour costs the letter the bottom four pixels: it is centred in rows 0 to 15,
    // and the bar fills rows 16 to 18, columns 3 to 16. With the default, invalid colour the
    // letter gets the whole picture.
    const QRect area = bar.isValid() ? QRect(0, 0, IconSize, IconSize - 4) : pixmap.rect();
    painter.drawText(area, Qt::AlignCenter, letter);
    if (bar.isValid())
        painter.fillRect(QRect(3, IconSize - 4, IconSize - 6, 3), bar);
    return QIcon(pixmap);
}

// Draws four text lines, at heights 4, 8, 12 and 16, alternately 14 and 9 wide. The long ones
// start at 3 in every alignment; only the short ones move, to 3 (left), (20 - 9) / 2 = 5 (centre)
// or 20 - 3 - 9 = 8 (right).
QIcon AlignIcon(Qt::Alignment alignment) {
    QPixmap pixmap(IconSize, IconSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QApplication::palette().color(QPalette::ButtonText));
    const int widths[] = {14, 9, 14, 9};
    for (int i = 0; i < 4; ++i) {
        const int w = widths[i];
        int x = 3;
        if (alignment & Qt::AlignHCenter)
            x = (IconSize - w) / 2;
        else if (alignment & Qt::AlignRight)
            x = IconSize - 3 - w;
        painter.drawLine(x, 4 + 4 * i, x + w, 4 + 4 * i);
    }
    return QIcon(pixmap);
}

// Takes the common base class because QTextEdit and QPlainTextEdit are not derived from each
// other. Bars that are always on keep the text area the same size while unwrapped lines grow.
void SetupEditor(QAbstractScrollArea &editor) {
    editor.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    editor.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

} // namespace

// Without tableRow the dialog is for a new entry; no row is added to the table until Ok accepts
// the key.
TfmTransEditText::TfmTransEditText(TTranslater &translator, TMemTableModel &model,
                                   std::optional<std::size_t> tableRow, QWidget *parent)
    : QDialog(parent), m_translator(translator), m_model(model), m_row(tableRow) {
    setObjectName(QStringLiteral("fmTransEditText"));
    const TMemTable &table = m_model.Table();
    const auto rtf = table.FindField("isRTF");
    // The order matters: the row and the field must exist, and the field must be Boolean, before
    // AsBoolean reads it. A new entry, or a table without isRTF, thus gets plain editors.
    m_richText = m_row && rtf && table.Field(*rtf).type == FieldType::Boolean &&
                 table.AsBoolean(*m_row, *rtf);

    auto *layout = new QVBoxLayout(this);
    BuildToolBar();
    // The menu bar place puts the widget at the top of the dialog, outside the layout's margins.
    layout->setMenuBar(m_toolBar);

    auto *keyRow = new QHBoxLayout;
    auto *keyLabel = new QLabel(QStringLiteral("Clé :"), this);
    keyLabel->setObjectName(QStringLiteral("lb__DicoKey"));
    m_key = new QLineEdit(this);
    m_key->setObjectName(QStringLiteral("edIdent"));
    keyLabel->setBuddy(m_key);
    m_maj = new QLabel(this);
    m_maj->setObjectName(QStringLiteral("lbMaj"));
    keyRow->addWidget(keyLabel);
    keyRow->addWidget(m_key, 1);
    keyRow->addSpacing(12);
    keyRow->addWidget(m_maj);
    layout->addLayout(keyRow);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("pcLanguages"));
    layout->addWidget(m_tabs, 1);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("bbOkCancel"));
    // Push buttons in a dialog start as auto-default and would become the default button on
    // getting the focus; this turns that off for both.
    for (QAbstractButton *b : buttons->buttons())
        if (auto *push = qobject_cast<QPushButton *>(b))
            push->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &TfmTransEditText::Ok);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    m_status = new QStatusBar(this);
    m_status->setObjectName(QStringLiteral("sbEdit"));
    m_status->setSizeGripEnabled(false);
    layout->addWidget(m_status);

    // Ok reports through this function object and tests it first, so it can be replaced, or left
    // empty for no message.
    Inform = [](QWidget *owner, const QString &text) {
        QMessageBox::warning(owner, owner->windowTitle(), text);
    };

    // Load comes before TranslateForm so that the language tabs and editors already exist when the
    // form is handed over.
    Load();
    resize(760, 480);
    TranslateForm(m_translator, *this);
}

void TfmTransEditText::BeforeTranslate(int) {
    setWindowTitle(QString());
}

// Rebuilds the title that BeforeTranslate emptied, from the row's own data: ident "Wall" and
// CreateInfo "abc" give "Wall (abc)". A new entry has no such data and its title is left as it is.
void TfmTransEditText::AfterTranslate(int) {
    if (m_row)
        setWindowTitle(RowText("ident") + QStringLiteral(" (") + RowText("CreateInfo") +
                       QStringLiteral(")"));
}

// Gives an empty text for a new entry and for a field the table lacks, so Load can fill its
// controls without telling these cases apart.
QString TfmTransEditText::RowText(std::string_view field) const {
    const TMemTable &table = m_model.Table();
    const auto f = table.FindField(field);
    return m_row && f ? ToQ(table.AsString(*m_row, *f)) : QString();
}

void TfmTransEditText::BuildToolBar() {
    // Two rows: the editing commands, then the formatting.
    m_toolBar = new QWidget(this);
    m_toolBar->setObjectName(QStringLiteral("pnTools"));
    auto *rows = new QVBoxLayout(m_toolBar);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    QToolBar *bar = nullptr;
    // Both this and button below hold bar by reference, so a button lands on the row begun last.
    // Calling newBar again is what moves the following buttons to the next row.
    const auto newBar = [&](const char *name) {
        bar = new QToolBar(m_toolBar);
        bar->setObjectName(QString::fromLatin1(name));
        bar->setIconSize(QSize(IconSize, IconSize));
        rows->addWidget(bar);
    };
    newBar("tbEdit");
    // Every action works on the current editor and is ignored while the controls are filled.
    const auto act = [this](auto &&f) {
        // f is copied into the slot, which runs long after this function has returned; the editor
        // is looked up at each click, so the command follows the tab.
        return [this, f] {
            if (QTextEdit *e = CurrentEditor(); e && !m_updating)
                f(*e);
        };
    };
    const auto button = [&bar](const char *name, const QString &text, bool checkable) {
        auto *b = new QToolButton(bar);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setCheckable(checkable);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        bar->addWidget(b);
        return b;
    };
    const auto iconButton = [&](const char *name, const QString &hint, const QIcon &icon) {
        QToolButton *b = button(name, QString(), true);
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        b->setIcon(icon);
        b->setToolTip(hint);
        return b;
    };

    connect(button("tb__DicoCopy", QStringLiteral("Copier"), false), &QToolButton::clicked, this,
            act([](QTextEdit &e) { e.copy(); }));
    connect(button("tb__DicoCut", QStringLiteral("Couper"), false), &QToolButton::clicked, this,
            act([](QTextEdit &e) { e.cut(); }));
    connect(button("tb__DicoPaste", QStringLiteral("Coller"), false), &QToolButton::clicked, this,
            act([](QTextEdit &e) { e.paste(); }));
    connect(button("tb__DicoUndo", QStringLiteral("Annuler la frappe"), false),
            &QToolButton::clicked, this, act([](QTextEdit &e) { e.undo(); }));
    QToolButton *copyFirst =
        button("tb__DicoCopyFirst", QStringLiteral("Copier le français"), false);
    copyFirst->setToolTip(
        QStringLiteral("Remplace le texte par celui du français, mise en forme comprise"));
    connect(copyFirst, &QToolButton::clicked, this, &TfmTransEditText::CopyFromFirstLanguage);
    newBar("tbFormat");

    m_fontName = new QFontComboBox(bar);
    m_fontName->setObjectName(QStringLiteral("cbFontName"));
    bar->addWidget(m_fontName);
    connect(m_fontName, &QFontComboBox::currentFontChanged, this, [this](const QFont &font) {
        if (m_updating)
            return;
        // Only the family is set, so merging leaves the size, weight and colour of the text alone.
        // The other controls likewise set just their own property.
        QTextCharFormat f;
        f.setFontFamilies({font.family()});
        MergeFormat(f);
    });
    m_fontSize = new QComboBox(bar);
    m_fontSize->setObjectName(QStringLiteral("cbFontSize"));
    m_fontSize->setEditable(true);
    for (int size : {6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 36, 48, 72})
        m_fontSize->addItem(QString::number(size));
    m_fontSize->setMinimumContentsLength(3);
    bar->addWidget(m_fontSize);
    // Fires at every change of the text, not only on a choice from the list: typing "12" applies
    // 1, then 12. An empty text or one that is no number is ignored.
    connect(m_fontSize, &QComboBox::currentTextChanged, this, [this](const QString &text) {
        bool ok = false;
        const double size = text.toDouble(&ok);
        if (m_updating || !ok || size <= 0)
            return;
        QTextCharFormat f;
        f.setFontPointSize(size);
        MergeFormat(f);
    });
    bar->addSeparator();

    QFont bold = font();
    bold.setBold(true);
    QFont italic = font();
    italic.setItalic(true);
    QFont underline = font();
    underline.setUnderline(true);
    m_bold =
        iconButton("tb__DicoBold", QStringLiteral("Gras"), LetterIcon(QStringLiteral("B"), bold));
    connect(m_bold, &QToolButton::toggled, this, [this](bool on) {
        QTextCharFormat f;
        // Switching off writes Normal explicitly; a property left out of a merged format would
        // keep its old value, and the text would stay bold.
        f.setFontWeight(on ? QFont::Bold : QFont::Normal);
        MergeFormat(f);
    });
    m_italic = iconButton("tb__DicoItalic", QStringLiteral("Italique"),
                          LetterIcon(QStringLiteral("I"), italic));
    connect(m_italic, &QToolButton::toggled, this, [this](bool on) {
        QTextCharFormat f;
        f.setFontItalic(on);
        MergeFormat(f);
    });
    m_underline = iconButton("tb__DicoUnderline", QStringLiteral("Souligné"),
                             LetterIcon(QStringLiteral("U"), underline));
    connect(m_underline, &QToolButton::toggled, this, [this](bool on) {
        QTextCharFormat f;
        f.setFontUnderline(on);
        MergeFormat(f);
    });
    QToolButton *color = iconButton("tb__DicoColor", QStringLiteral("Couleur du texte"),
                                    LetterIcon(QStringLiteral("A"), font(), Qt::red));
    // iconButton makes checkable buttons, but this one opens a dialog and has no state to show.
    color->setCheckable(false);
    connect(color, &QToolButton::clicked, this, [this] {
        QTextEdit *e = CurrentEditor();
        if (!e || m_updating)
            return;
        const QColor chosen = QColorDialog::getColor(e->textColor(), this);
        // A cancelled colour dialog returns an invalid colour, and the text keeps its own.
        if (chosen.isValid())
            SetTextColor(chosen);
    });
    bar->addSeparator();

    m_alignLeft = iconButton("tb__DicoAlignLeft", QStringLiteral("Aligner à gauche"),
                             AlignIcon(Qt::AlignLeft));
    m_alignCenter =
        iconButton("tb__DicoAlignCenter", QStringLiteral("Centrer"), AlignIcon(Qt::AlignHCenter));
    m_alignRight = iconButton("tb__DicoAlignRight", QStringLiteral("Aligner à droite"),
                              AlignIcon(Qt::AlignRight));
    auto *alignGroup = new QButtonGroup(this);
    alignGroup->setExclusive(true);
    const std::pair<QToolButton *, Qt::Alignment> aligns[] = {{m_alignLeft, Qt::AlignLeft},
                                                              {m_alignCenter, Qt::AlignHCenter},
                                                              {m_alignRight, Qt::AlignRight}};
    for (const auto &[b, align] : aligns) {
        alignGroup->addButton(b);
        // clang 14 captures no structured binding.
        const Qt::Alignment alignment = align;
        // Connected to clicked, not toggled: setChecked in ShowAttributes then does not reach the
        // paragraph, and neither does the group releasing the other button.
        connect(b, &QToolButton::clicked, this,
                act([alignment](QTextEdit &e) { e.setAlignment(alignment); }));
    }
    bar->addSeparator();

    m_superscript = iconButton("tb__DicoSuperscript", QStringLiteral("Exposant"),
                               LetterIcon(QStringLiteral("x²"), font()));
    m_subscript = iconButton("tb__DicoSubscript", QStringLiteral("Indice"),
                             LetterIcon(QStringLiteral("x₂"), font()));
    // Superscript and subscript are two values of one property, so setting one replaces the other.
    // ShowAttributes then releases the other button: with superscript on, pressing subscript
    // merges AlignSubScript and unchecks superscript. That uncheck comes back here with on false,
    // and m_updating keeps it from merging AlignNormal over the new value.
    const auto offset = [this](QTextCharFormat::VerticalAlignment kind, bool on) {
        QTextCharFormat f;
        f.setVerticalAlignment(on ? kind : QTextCharFormat::AlignNormal);
        MergeFormat(f);
        ShowAttributes();
    };
    connect(m_superscript, &QToolButton::toggled, this,
            [offset](bool on) { offset(QTextCharFormat::AlignSuperScript, on); });
    connect(m_subscript, &QToolButton::toggled, this,
            [offset](bool on) { offset(QTextCharFormat::AlignSubScript, on); });
}

void TfmTransEditText::Load() {
    // Held for the whole of Load, so that filling the controls is not taken for the user's
    // editing.
    const QScopedValueRollback<bool> updating(m_updating, true);
    m_maj->setText(RowText("maj"));
    m_key->setText(RowText("ident"));
    m_toolBar->setVisible(m_richText);

    const int languages = static_cast<int>(m_translator.Languages.size());
    m_pages.resize(static_cast<std::size_t>(languages));
    for (int i = 0; i < languages; ++i) {
        // One index serves as language number, page and tab position; CurrentEditor relies on
        // this, so tabs must be added in language order and stay there. The reference stays good
        // because m_pages got its full size before the loop.
        TPage &page = m_pages[static_cast<std::size_t>(i)];
        const QString number = QString::number(i);
        const QString stored = RowText(m_translator.TextField(i));
        auto *sheet = new QWidget(m_tabs);
        sheet->setObjectName(QStringLiteral("tsTxt") + number);
        auto *sheetLayout = new QVBoxLayout(sheet);
        sheetLayout->setContentsMargins(0, 0, 0, 0);
        QWidget *editor = nullptr;
        if (m_richText) {
            page.rich = new QTextEdit(sheet);
            page.rich->setObjectName(QStringLiteral("reTxt") + number);
            page.rich->setLineWrapMode(QTextEdit::NoWrap);
            page.rich->setTabChangesFocus(false);
            page.rich->setAcceptRichText(true);
            SetupEditor(*page.rich);
            // A text that is not HTML (an entry made plain before) keeps its lines.
            if (Qt::mightBeRichText(stored))
                page.rich->setHtml(stored);
            else
                page.rich->setPlainText(stored);
            // The slots need the pointer by value, as page ends with this pass of the loop. They
            // are connected after the text is set, so filling it does not call EditorActivated.
            QTextEdit *rich = page.rich;
            connect(rich, &QTextEdit::currentCharFormatChanged, this,
                    [this, rich] { EditorActivated(rich); });
            connect(rich, &QTextEdit::cursorPositionChanged, this,
                    [this, rich] { EditorActivated(rich); });
            editor = rich;
        } else {
            page.plain = new QPlainTextEdit(sheet);
            page.plain->setObjectName(QStringLiteral("meTxt") + number);
            page.plain->setLineWrapMode(QPlainTextEdit::NoWrap);
            page.plain->setTabChangesFocus(false);
            SetupEditor(*page.plain);
            page.plain->setPlainText(stored);
            editor = page.plain;
        }
        // Read back from the editor, not taken from stored, because the editor rewrites what it is
        // given: "a\r\nb" comes back as "a\nb", and HTML as a whole document. Compared with
        // stored, an untouched text would look changed in Ok.
        page.loaded = EditorText(page);
        sheetLayout->addWidget(editor);
        m_tabs->addTab(sheet, ToQ(m_translator.LanguageName(i)));
    }
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int) {
        if (QTextEdit *e = CurrentEditor())
            EditorActivated(e);
    });
    m_tabs->setCurrentIndex(0);
    if (QWidget *first = LanguageEditor(0))
        first->setFocus();
    if (m_richText)
        ShowAttributes();
}

QWidget *TfmTransEditText::LanguageEditor(int language) const {
    if (language < 0 || language >= LanguageCount())
        return nullptr;
    const TPage &page = m_pages[static_cast<std::size_t>(language)];
    // The cast gives both branches one type; the two editor classes share only base classes.
    return page.rich ? static_cast<QWidget *>(page.rich) : page.plain;
}

// Null when the entry is plain or there is no tab (index -1). The formatting commands test for it,
// so they do nothing then.
QTextEdit *TfmTransEditText::CurrentEditor() const {
    const int i = m_tabs->currentIndex();
    return i >= 0 && i < LanguageCount() ? m_pages[static_cast<std::size_t>(i)].rich : nullptr;
}

QString TfmTransEditText::EditorText(const TPage &page) const {
    if (page.plain)
        return page.plain->toPlainText();
    // toHtml of an empty document still gives a page of markup; returning an empty text lets an
    // emptied translation be stored as empty.
    return page.rich->document()->isEmpty() ? QString() : page.rich->toHtml();
}

void TfmTransEditText::EditorActivated(QTextEdit *editor) {
    m_status->showMessage(editor->objectName());
    // Only the current tab's editor may set the buttons, since they show the state of that one.
    if (editor == CurrentEditor())
        ShowAttributes();
}

void TfmTransEditText::ShowAttributes() {
    QTextEdit *e = CurrentEditor();
    if (!e)
        return;
    // The rollback restores the earlier value, not false. This matters because the superscript and
    // subscript buttons call ShowAttributes again when set below; the inner call must leave the
    // outer one's guard on.
    const QScopedValueRollback<bool> updating(m_updating, true);
    const QTextCharFormat f = e->currentCharFormat();
    m_bold->setChecked(f.fontWeight() >= QFont::Bold);
    m_italic->setChecked(f.fontItalic());
    m_underline->setChecked(f.fontUnderline());
    // A format without a size of its own reports 0; the editor's font then supplies the size, as
    // it does the family below when the format names none.
    const double size = f.fontPointSize() > 0 ? f.fontPointSize() : e->font().pointSizeF();
    m_fontSize->setCurrentText(QString::number(size));
    const QStringList families = f.fontFamilies().toStringList();
    m_fontName->setCurrentFont(QFont(families.isEmpty() ? e->font().family() : families.first()));
    const Qt::Alignment a = e->alignment();
    // One of the three is true for any alignment, justified text counting as left. In an exclusive
    // group the checked button cannot be unchecked directly; it is released when another one is
    // checked.
    m_alignLeft->setChecked(!(a & (Qt::AlignHCenter | Qt::AlignRight)));
    m_alignCenter->setChecked(a & Qt::AlignHCenter);
    m_alignRight->setChecked(a & Qt::AlignRight);
    m_superscript->setChecked(f.verticalAlignment() == QTextCharFormat::AlignSuperScript);
    m_subscript->setChecked(f.verticalAlignment() == QTextCharFormat::AlignSubScript);
}

// The gate through which the format controls reach the text. Setting them in ShowAttributes fires
// their signals too, and without the m_updating test the shown attributes would be written back
// into the text.
void TfmTransEditText::MergeFormat(const QTextCharFormat &format) {
    // On a selection it formats the selected text, else what is typed next.
    if (QTextEdit *e = CurrentEditor(); e && !m_updating)
        e->mergeCurrentCharFormat(format);
}

void TfmTransEditText::SetTextColor(const QColor &color) {
    QTextCharFormat f;
    f.setForeground(color);
    MergeFormat(f);
}

void TfmTransEditText::CopyFromFirstLanguage() {
    QTextEdit *e = CurrentEditor();
    if (!e || m_updating || m_pages.empty() || !m_pages.front().rich)
        return;
    // Copies what the first tab's editor holds now, including edits not yet stored in the table.
    e->setHtml(m_pages.front().rich->toHtml());
}

void TfmTransEditText::Ok() {
    // Trimming makes a key of blanks count as missing, and " wall " is stored as "wall".
    const QString key = m_key->text().trimmed();
    if (key.isEmpty()) {
        // A row without a key can never be found by a lookup.
        if (Inform)
            Inform(this, ToQ(m_translator.TranslateManual("DicoKeyMissing",
                                                          "Une traduction a besoin d'une clé.")));
        m_key->setFocus();
        return;
    }
    TMemTable &table = m_model.Table();
    // Reached only with a usable key, so a refusal or Cancel adds no empty row. m_row is set next,
    // because the comparison and writes below need the row to exist.
    const int row = m_row ? static_cast<int>(*m_row) : m_model.AppendRow();
    m_row = static_cast<std::size_t>(row);
    // Writes go through the model, not straight into the table; a field the table lacks is
    // skipped.
    const auto set = [&](std::string_view field, FieldValue value) {
        if (const auto f = table.FindField(field))
            m_model.SetValue(row, static_cast<int>(*f), std::move(value));
    };
    if (key.toStdString() != table.AsString(*m_row, "ident"))
        set("ident", key.toStdString());
    for (int i = 0; i < LanguageCount(); ++i) {
        const TPage &page = m_pages[static_cast<std::size_t>(i)];
        // A text left alone keeps its stored form (line ends, HTML as written).
        const QString now = EditorText(page);
        if (now != page.loaded)
            set(m_translator.TextField(i), now.toStdString());
    }
    set("maj", m_translator.Clock ? m_translator.Clock() : NowDateTime());
    // Comes after the writes, so whoever sees the dialog accepted finds the row complete. maj is
    // set even when neither key nor text changed.
    accept();
}

} // namespace calv::gui
