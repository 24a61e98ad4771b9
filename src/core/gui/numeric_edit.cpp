/*
 * Runs a number field that reports a change once its text is a complete, plausible number or a
 * formula. A key is tested in keyPressEvent, the resulting text in TextChanged, which fires
 * OnChange at once or through a timer, and leaving the field runs Validate, which puts back an
 * earlier value when the text cannot stand. m_lastValue and m_lastFormula hold what was last told,
 * and m_silent marks texts the field sets without telling. The free functions at the top keep
 * their marks as dynamic properties, so they also serve other inputs.
 */
#include "core/gui/numeric_edit.h"

#include "core/services.h"
#include "core/toolbox/numeric_digits.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QStatusBar>
#include <QStyle>
#include <cmath>

namespace calv::gui {

namespace {

std::string ToStd(const QString &text) {
    return text.toStdString();
}
QString ToQt(const std::string &text) {
    return QString::fromStdString(text);
}

// A bound as the field shows it: scaled, without a run of zeros after the point.
QString BoundText(long double value) {
    // Six decimals guarantee a point, which shields the zeros of a whole number: 100 gives
    // "100.000000" and ends as "100", while 0.5 gives "0.500000" and ends as "0.5".
    return QString::number(static_cast<double>(value), 'f', 6)
        .remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

QString NotNumberText(const QString &typed) {
    const std::string fr = "« %1 » n'est pas un nombre : la valeur précédente est gardée";
    // Without services the French text itself is shown. The typed text is filled in after the
    // translation, so a translation has to keep its %1.
    return ToQt(HasServices() ? Services().Translate("NotANumber", fr) : fr).arg(typed);
}

QString WholeNumberText(const QString &typed) {
    const std::string fr = "« %1 » : un nombre entier est attendu, la valeur précédente est gardée";
    return ToQt(HasServices() ? Services().Translate("WholeNumberExpected", fr) : fr).arg(typed);
}

QString FormulaErrorText() {
    const std::string fr = "Erreur dans la formule.";
    return ToQt(HasServices() ? Services().Translate("ErrorInFormula", fr) : fr);
}

// The text of a value: an input's with its own decimals, a read-only field's with the format's.
std::string ShownText(const TNumericFormat &format, long double value, bool readOnly) {
    return readOnly ? format.FormatValue(value, true) : numeric::FormatKeepingDigits(format, value);
}

constexpr const char *RefusedMark = "calvRefused";
// Holds the count a whole-number entry started from; valid while that entry lasts.
constexpr const char *EntryValueMark = "calvEntryValue";
constexpr int RefusalShownMs = 700;

} // namespace

void ShowRefusal(QWidget &input) {
    // A beep goes unheard on many desktops: the input flashes red for a moment.
    if (!input.property(RefusedMark).toBool()) {
        // The mark keeps a second refusal from colouring again. Each refusal starts its own timer
        // and the first to fire ends the flash: after refusals at 0 and 500 ms it ends at 700, and
        // the later timer finds nothing to do.
        input.setProperty(RefusedMark, true);
        QPalette p = input.palette();
        p.setColor(QPalette::Base, QColor(255, 190, 190));
        input.setPalette(p);
    }
    // With the input as context object the timer is dropped when the input is destroyed, so the
    // captured pointer is not used after that.
    QTimer::singleShot(RefusalShownMs, &input, [target = &input] { EndRefusal(*target); });
}

bool RefusalShown(const QWidget &input) {
    return input.property(RefusedMark).toBool();
}

void EndRefusal(QWidget &input) {
    if (!RefusalShown(input))
        return;
    input.setProperty(RefusedMark, false);
    QPalette p = input.palette();
    const QPalette app = QApplication::palette(&input);
    // The colour is worked out anew, not restored from a copy: a computed field goes back to the
    // window colour, any other to the normal input colour.
    const bool computed = input.property("calvComputed").toBool();
    p.setColor(QPalette::Base, app.color(computed ? QPalette::Window : QPalette::Base));
    input.setPalette(p);
}

void MarkComputed(QLineEdit &field) {
    field.setReadOnly(true);
    // Tab skips the field, yet a click still gives it focus, so its text can be selected and
    // copied.
    field.setFocusPolicy(Qt::ClickFocus);
    field.setProperty("calvComputed", true);
    QPalette p = field.palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        p.setColor(group, QPalette::Base, p.color(group, QPalette::Window));
    field.setPalette(p);
}

bool IsMarkedComputed(const QLineEdit &field) {
    return field.property("calvComputed").toBool();
}

void ShowLongItems(QComboBox &combo) {
    combo.setProperty("calvLongItems", true);
    // The combo takes its width from the minimum contents length instead of its longest item, so
    // one long item does not stretch the window. A length set earlier by the caller is kept.
    combo.setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    if (combo.minimumContentsLength() == 0)
        combo.setMinimumContentsLength(24);
    // Makes up for the narrow box: the tool tip gives the whole current text, and the list is
    // widened to its longest item. It runs when the current text changes, so items added later
    // count from the next such change.
    const auto follow = [box = &combo] {
        box->setToolTip(box->currentText());
        const QFontMetrics metrics(box->font());
        int widest = 0;
        for (int i = 0; i < box->count(); ++i)
            widest = std::max(widest, metrics.horizontalAdvance(box->itemText(i)));
        if (box->view())
            box->view()->setMinimumWidth(std::max(box->width(), widest + 30));
    };
    QObject::connect(&combo, &QComboBox::currentTextChanged, &combo, follow);
    follow();
}

bool ShowsLongItems(const QComboBox &combo) {
    return combo.property("calvLongItems").toBool();
}

TNumericEdit::TNumericEdit(QWidget *parent) : QLineEdit(parent) {
    m_changeTimer.setSingleShot(true);
    connect(&m_changeTimer, &QTimer::timeout, this, &TNumericEdit::DeferredChangeDue);
    connect(this, &QLineEdit::textChanged, this, &TNumericEdit::TextChanged);
    // The layouts make room for a longer number.
    connect(this, &QLineEdit::textChanged, this, [this] {
        const int width = TextWidth();
        if (width != m_textWidth) {
            m_textWidth = width;
            updateGeometry();
        }
    });
    // TextChanged is already connected, so the starting 0 has to be silent or it would be handled
    // as an entry. The width handler still runs and records the first width.
    m_silent = true;
    setText(QStringLiteral("0"));
    m_silent = false;
}

TNumericEdit::~TNumericEdit() {
    // A change still waiting in the timer is dropped, not told; where it matters,
    // FlushChange(true) must come first.
    m_destroying = true;
    m_changeTimer.stop();
}

TParsedText TNumericEdit::Parse() const {
    return m_format.ParseText(ToStd(text()));
}

long double TNumericEdit::Value() const {
    const TParsedText parsed = Parse();
    return parsed.Value;
}

// A number replaces any formula. This is not silent: if the text changes and the number is new,
// OnChange fires as it does for typing. The formula is cleared first because TextChanged compares
// it with the last one told.
void TNumericEdit::SetValue(long double value) {
    if (!m_formula.isEmpty()) {
        m_formula.clear();
        m_formulaFailed = false;
        ShowFormulaState();
    }
    ShowValue(value);
}

// An input shows the decimals its value has beyond the field's, so that what it stores (asFloat)
// is what it shows and nothing typed is rounded away; a read-only field shows a computed figure
// to the field's decimals.
void TNumericEdit::ShowValue(long double value) {
    m_formulaInText = false;
    setText(ToQt(ShownText(m_format, value, isReadOnly())));
}

// Reads the number back from the text under the format as it now stands, which is why the setters
// below change m_format first. A value set before its format is therefore read again by the new
// rules.
void TNumericEdit::Reformat() {
    ShowValue(Value());
}

long double TNumericEdit::asFloat() const {
    return isReadOnly() ? m_format.AsFloat(Value())
                        : numeric::AsFloatKeepingDigits(m_format, Value());
}

long long TNumericEdit::RoundedValue() const {
    // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
    return std::llround(asFloat());
}

void TNumericEdit::SetValueType(TValueType type) {
    m_format.ValueType = type;
    Reformat();
}

void TNumericEdit::SetDecimal(int decimal) {
    m_format.Decimal = decimal;
    Reformat();
}

void TNumericEdit::SetPrecision(int precision) {
    m_format.Precision = precision;
    Reformat();
}

void TNumericEdit::SetFloatFormat(TFloatFormat format) {
    m_format.FloatFormat = format;
    Reformat();
}

void TNumericEdit::SetScaleValue(long double factor) {
    if (factor == 0)
        return;
    m_format.ScaleValue = factor;
    Reformat();
}

void TNumericEdit::SetValueRange(TValueRange range) {
    m_format.ValueRange = range;
    Reformat();
}

// The text already shown is not checked here; the new bounds apply from the next key or the next
// Validate.
void TNumericEdit::SetPlausibleRange(long double min, long double max) {
    m_format.PlausibleMin = min;
    m_format.PlausibleMax = max;
}

QString TNumericEdit::PlausibleRangeText() const {
    const long double f = m_format.Factor();
    const std::string fr = "Hors des valeurs possibles pour un bâtiment : de %1 à %2";
    // The bounds are kept in the value's unit and shown in the field's: with a factor of 100, an
    // upper bound of 0.5 reads 50.
    return ToQt(HasServices() ? Services().Translate("PlausibleRange", fr) : fr)
        .arg(BoundText(m_format.PlausibleMin * f), BoundText(m_format.PlausibleMax * f));
}

// An empty reason gives the beep and the flash alone, as for a key that cannot be part of a
// number. A reason also goes to the window's status bar, if it has one, for eight seconds.
void TNumericEdit::Refuse(const QString &reason) {
    QApplication::beep();
    ShowRefusal(*this);
    if (!reason.isEmpty())
        if (auto *bar = window()->findChild<QStatusBar *>())
            bar->showMessage(reason, 8000);
    emit Refused(reason);
}

// The formula is kept without its "=", which is put back for the parser. m_formula is set before
// ShowValue because the text change that follows compares it with m_lastFormula. In a field that
// takes no formulas it is stored and the text is left to Validate.
void TNumericEdit::SetFormula(const QString &formula) {
    m_formula = formula;
    m_formulaFailed = false;
    if (m_format.ValueType == TValueType::vtFloat && m_format.AcceptFormula && !formula.isEmpty()) {
        const TParsedText parsed = m_format.ParseText(ToStd(QStringLiteral("=") + formula));
        m_formulaFailed = parsed.FormulaFailed;
        ShowValue(parsed.Value);
    }
    ShowFormulaState();
    Validate();
}

QString TNumericEdit::FormulaError() const {
    return m_formulaFailed ? FormulaErrorText() : QString();
}

void TNumericEdit::SetDeferredChange(bool deferred) {
    // A change waiting under the old setting is told before the setting changes.
    FlushChange(true);
    m_deferredChange = deferred;
}

void TNumericEdit::SetDeferredChangeTimeMs(int ms) {
    FlushChange(true);
    m_deferredChangeTimeMs = ms;
}

// Settles the text: one that cannot stand is replaced by an earlier value, then the result is
// clamped, put into its normal form and checked against the warning limits. A refusal does not
// return early, so the value put back goes through the same steps.
void TNumericEdit::Validate() {
    const std::string shown = ToStd(text());
    const bool complete = m_format.IsCompleteText(shown);
    if (!complete || !m_format.IsPlausible(Value())) {
        // Nothing was told for that text: the last value told is still the field's.
        const QString typed = text().trimmed();
        // A count's decimal entry is refused whole: the digits told before its mark go too.
        const bool wholeRefused = numeric::IsDecimalInWholeField(m_format, ToStd(typed));
        const QVariant entry = property(EntryValueMark);
        setProperty(EntryValueMark, QVariant()); // the entry ends with its refusal
        // Example: a count of 8 is retyped as 12.5. The digits 1 and 12 may already have been
        // told, so going back to m_lastValue would leave 12; the entry's starting value 8 is shown
        // instead and, as it differs from 12, told again.
        const long double kept = wholeRefused && entry.isValid()
                                     ? static_cast<long double>(entry.toLongLong())
                                     : m_lastValue;
        // The former state is restored, not simply cleared, because the caller may itself be in a
        // silent stretch.
        const bool silent = m_silent;
        m_silent = true;
        ShowValue(kept);
        m_silent = silent;
        if (kept != m_lastValue)
            FireChange(kept);
        // Comes after the kept value is shown, so that a handler of Refused reads that value and
        // not the refused text.
        Refuse(complete       ? PlausibleRangeText()
               : wholeRefused ? WholeNumberText(typed)
                              : NotNumberText(typed));
    }
    const long double value = Value();
    const QString trimmed = text().trimmed();
    // Text that already has its normal form is left alone. A formula's text differs from that of
    // its number, so "=2*3" gives way to the result here. Reformat is not silent, so a clamped
    // value is told.
    if (m_format.ClampValue(value) != value || trimmed.isEmpty() ||
        trimmed != ToQt(ShownText(m_format, value, isReadOnly())))
        Reformat();
    CheckWarnings();
}

void TNumericEdit::ShowComputed(long double value, bool known) {
    if (known) {
        SetValue(value);
        return;
    }
    // The dash is no number, so it is shown silently: m_lastValue stays and OnChange does not
    // fire.
    const bool silent = m_silent;
    m_silent = true;
    setText(QStringLiteral("\u2014"));
    m_silent = silent;
}

void TNumericEdit::CheckWarnings() {
    // Equal or reversed limits switch the warnings off.
    if (!(m_minWarning < m_maxWarning))
        return;
    const long double value = Value();
    if (value > m_maxWarning)
        emit onValueWarning(static_cast<double>(value), true);
    else if (value < m_minWarning)
        emit onValueWarning(static_cast<double>(value), false);
}

// With flush false a waiting change is discarded and its listeners do not hear of it.
void TNumericEdit::FlushChange(bool flush) {
    if (!m_changeTimer.isActive())
        return;
    m_changeTimer.stop();
    if (flush)
        DeferredChangeDue();
}

void TNumericEdit::TextChanged() {
    if (m_destroying || m_silent)
        return;
    const TParsedText parsed = Parse();
    // A formula is remembered even when it fails, so that its error can be shown. It also skips
    // the test for a complete, plausible number below.
    if (parsed.IsFormula) {
        m_formula = ToQt(parsed.Formula);
        m_formulaFailed = parsed.FormulaFailed;
        ShowFormulaState();
    }
    // A number still being typed, or one no building has, tells nothing yet: leaving the field
    // gives the last value back.
    if (!parsed.IsFormula &&
        (!m_format.IsCompleteText(ToStd(text())) || !m_format.IsPlausible(parsed.Value)))
        return;
    // Compares with what was last told, so another spelling of the same number stays quiet. The
    // formula counts too: typing =2*3 over a 6 is told although the number is still 6.
    if (parsed.Value == m_lastValue && m_formula == m_lastFormula)
        return;
    // Starting a running timer restarts it, so a quick run of keys is told once, after the last
    // one.
    if (m_deferredChange)
        m_changeTimer.start(m_deferredChangeTimeMs);
    else
        FireChange(parsed.Value);
}

void TNumericEdit::DeferredChangeDue() {
    m_changeTimer.stop();
    if (m_destroying)
        return;
    // The field is read when the delay ends, not when the key was pressed; a number changed and
    // changed back in the meantime tells nothing.
    const long double value = Value();
    if (value == m_lastValue && m_formula == m_lastFormula)
        return;
    try {
        FireChange(value);
    } catch (...) {
        // A failing handler must not take the event loop down with it.
    }
}

void TNumericEdit::FireChange(long double value) {
    // Recorded before the signal: a handler that sets the same value again finds nothing new,
    // which stops an endless exchange.
    m_lastValue = value;
    m_lastFormula = m_formula;
    emit OnChange();
}

void TNumericEdit::ShowFormulaState() {
    setToolTip(FormulaError());
    QPalette pal = palette();
    pal.setColor(QPalette::Text,
                 m_formulaFailed ? QColor(Qt::red) : QApplication::palette().color(QPalette::Text));
    setPalette(pal);
}

// Builds the text the key would produce and tests it before the line edit sees the key, so a
// refused key leaves text and caret untouched.
void TNumericEdit::keyPressEvent(QKeyEvent *event) {
    const int key = event->key();
    // Keys can come without the focus having come first (a window not yet active): the entry
    // then starts with its first key.
    if (m_format.ValueType == TValueType::vtInteger && !property(EntryValueMark).isValid())
        setProperty(EntryValueMark, static_cast<qlonglong>(std::llround(m_lastValue)));
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // The waiting change goes out first, so that a default button pressed by Enter works with
        // the current value.
        FlushChange(true);
        // The line edit lets Enter through to the dialog (default button).
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (key == Qt::Key_Escape) {
        event->ignore(); // the dialog's cancel button
        return;
    }
    QString typed = event->text();
    // Control characters and Ctrl or Alt combinations are not entries. Pasted text therefore skips
    // the tests below and is judged by TextChanged and Validate.
    const bool printable = !typed.isEmpty() && typed.at(0).unicode() >= 32 &&
                           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    // Numbers are shown with "." in every language: the decimal comma of a keyboard means it.
    const bool comma =
        printable && typed == QStringLiteral(",") && m_format.ValueType == TValueType::vtFloat;
    if (comma)
        typed = QStringLiteral(".");
    if (!isReadOnly() && (printable || key == Qt::Key_Backspace || key == Qt::Key_Delete)) {
        // Repeats what the line edit would do: a selection is removed first, then the key is
        // inserted at the caret. With "12" and the caret after the 1, typing 5 gives "152".
        QString next = text();
        int caret = cursorPosition();
        if (hasSelectedText()) {
            caret = selectionStart();
            next.remove(caret, selectedText().size());
        } else if (key == Qt::Key_Backspace && caret > 0) {
            next.remove(--caret, 1);
        } else if (key == Qt::Key_Delete) {
            next.remove(caret, 1);
        }
        if (printable)
            next.insert(caret, typed);
        // A decimal mark in a whole-number field is let through and refused on leaving: stopping
        // the mark alone would turn a typed 12.5 into 125.
        if (!m_format.IsValidText(ToStd(next)) &&
            !numeric::IsDecimalInWholeField(m_format, ToStd(next))) {
            Refuse(QString());
            event->accept();
            return;
        }
        // An empty text passes, so the field can be cleared before a new number is typed.
        if (!next.trimmed().isEmpty() && m_format.IsCompleteText(ToStd(next)) &&
            !m_format.IsPlausible(m_format.ParseText(ToStd(next)).Value)) {
            Refuse(PlausibleRangeText());
            event->accept();
            return;
        }
        // The event still carries the comma, so the point is inserted directly and the event goes
        // no further; insert also replaces a selection.
        if (comma) {
            insert(typed);
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void TNumericEdit::focusInEvent(QFocusEvent *event) {
    // The count an entry starts from, given back when the entry is refused whole.
    if (m_format.ValueType == TValueType::vtInteger)
        setProperty(EntryValueMark, static_cast<qlonglong>(std::llround(m_lastValue)));
    // While the field has the focus it shows the formula instead of its result. The swap is
    // silent, and the last value and formula are set to match, so leaving without an edit does not
    // count as a change.
    if (m_format.ValueType == TValueType::vtFloat && m_format.AcceptFormula &&
        !m_formula.isEmpty()) {
        m_silent = true;
        setText(QStringLiteral("=") + m_formula);
        m_silent = false;
        m_formulaInText = true;
        end(false);
        m_lastValue = Value();
        m_lastFormula = m_formula;
    }
    QLineEdit::focusInEvent(event);
}

void TNumericEdit::focusOutEvent(QFocusEvent *event) {
    // The formula was put into the text on entry, so the text now decides: "=2*4" replaces the
    // formula, while a plain 7 drops it along with its failure mark.
    if (m_formulaInText) {
        const QString shown = text();
        if (m_format.ValueType == TValueType::vtFloat && m_format.AcceptFormula &&
            shown.startsWith(QLatin1Char('=')))
            m_formula = shown.mid(1);
        else
            m_formula.clear();
        if (m_formula.isEmpty())
            m_formulaFailed = false;
        ShowFormulaState();
    }
    // The order matters: Validate still needs the entry's starting value, so that is cleared
    // afterwards. The flush comes last and tells the settled text without waiting for the delay;
    // if Validate went back to the last value told, there is nothing left to tell.
    Validate();
    setProperty(EntryValueMark, QVariant());
    FlushChange(true);
    QLineEdit::focusOutEvent(event);
}

void TNumericEdit::enterEvent(QEnterEvent *event) {
    QLineEdit::enterEvent(event);
    emit OnMouseEnter();
}

void TNumericEdit::leaveEvent(QEvent *event) {
    QLineEdit::leaveEvent(event);
    emit OnMouseLeave();
}

int TNumericEdit::MinimumHeight() const {
    // A font 16 pixels high with a frame width of 2 gives 16 + 8 + 1 = 25.
    return fontMetrics().height() + 4 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 1;
}

int TNumericEdit::TextWidth() const {
    const QMargins m = textMargins();
    // A text 30 pixels wide, with no margins and a frame width of 2, needs 30 + 4 + 5 = 39.
    const int frame = hasFrame() ? 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
    // The line edit keeps two pixels on each side of its text, and one for the caret.
    return fontMetrics().horizontalAdvance(text()) + m.left() + m.right() + frame + 5;
}

QSize TNumericEdit::minimumSizeHint() const {
    // Never narrower than the number it shows: a cut number reads as another one.
    QSize size = QLineEdit::minimumSizeHint();
    size.setHeight(std::max(size.height(), MinimumHeight()));
    size.setWidth(std::max(size.width(), TextWidth()));
    return size;
}

// Raised by the same rules as the minimum, so that the preferred size does not fall below it for a
// long number.
QSize TNumericEdit::sizeHint() const {
    QSize size = QLineEdit::sizeHint();
    size.setHeight(std::max(size.height(), MinimumHeight()));
    size.setWidth(std::max(size.width(), TextWidth()));
    return size;
}

} // namespace calv::gui
