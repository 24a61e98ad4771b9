#pragma once
// The single-line field through which every editor form shows and takes a number.
#include "core/toolbox/numeric_text.h"

#include <QComboBox>
#include <QLineEdit>
#include <QString>
#include <QTimer>

namespace calv::gui {

// The field's rules are engine code; the widget's users name them as the widget's own.
using numeric::TFloatFormat;
using numeric::TNumericFormat;
using numeric::TParsedText;
using numeric::TValueRange;
using numeric::TValueType;

// A refused key or text made visible: the input flashes red for a moment (a beep alone goes
// unheard on many desktops). RefusalShown is true while it does.
void ShowRefusal(QWidget &input);
bool RefusalShown(const QWidget &input);
void EndRefusal(QWidget &input);

// A computed field: shown, never typed, in every window alike. It is read-only, drawn on the
// window's colour (not as an input), and takes the focus when clicked, so that keys typed then
// go nowhere (not into the field that had the focus) while its text can be selected; it is left
// out of the tab order.
void MarkComputed(QLineEdit &field);
bool IsMarkedComputed(const QLineEdit &field);

// A combo box whose items are whole sentences (legal categories, the UK lists) no window is wide
// enough to show: the closed box shows the start of the current item and its hint the whole
// item; the list that drops down is as wide as its widest item.
void ShowLongItems(QComboBox &combo);
bool ShowsLongItems(const QComboBox &combo);

// Shows Value × ScaleValue (per-cent fields use 100) in the chosen format, refuses keys that
// would make the text something other than a number being typed (visibly, see ShowRefusal),
// takes a typed "," for the decimal point of a float field, holds the value inside the
// minimum, maximum and sign range when the field is left, and optionally takes "=" and a
// formula. OnChange fires when the value or the formula changes, at once or, with
// deferredChange, once typing pauses. Enter and Escape go on to the dialog.
class TNumericEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TNumericEdit(QWidget *parent = nullptr);
    ~TNumericEdit() override;

    // The value in stored units (the shown number ÷ ScaleValue). Setting it from outside
    // drops a formula the field held.
    long double Value() const;
    void SetValue(long double value);
    // The value as shown: clamped and rounded to the shown digits, in stored units.
    long double asFloat() const;
    void SetAsFloat(long double value) { SetValue(value); }
    // asFloat rounded to the nearest integer.
    long long RoundedValue() const;

    TValueType ValueType() const { return m_format.ValueType; }
    void SetValueType(TValueType type);
    // Decimals (fixed) or minimum exponent digits; the absolute value counts.
    int Decimal() const { return m_format.Decimal; }
    void SetDecimal(int decimal);
    // Significant digits; the absolute value counts.
    int Precision() const { return m_format.Precision; }
    void SetPrecision(int precision);
    TFloatFormat FloatFormat() const { return m_format.FloatFormat; }
    void SetFloatFormat(TFloatFormat format);
    // Display factor; 0 is ignored.
    long double ScaleValue() const { return m_format.ScaleValue; }
    void SetScaleValue(long double factor);
    TValueRange ValueRange() const { return m_format.ValueRange; }
    void SetValueRange(TValueRange range);
    // Clamping interval in display units, active only when MaxValue > MinValue.
    long double MinValue() const { return m_format.MinValue; }
    void SetMinValue(long double value) { m_format.MinValue = value; }
    long double MaxValue() const { return m_format.MaxValue; }
    void SetMaxValue(long double value) { m_format.MaxValue = value; }
    // Warning interval in stored units, active only when MinWarningValue < MaxWarningValue
    // (see onValueWarning).
    long double MinWarningValue() const { return m_minWarning; }
    void SetMinWarningValue(long double value) { m_minWarning = value; }
    long double MaxWarningValue() const { return m_maxWarning; }
    void SetMaxWarningValue(long double value) { m_maxWarning = value; }

    // The values a building can have, in stored units (min < max; else none): a key or text
    // giving a value outside is refused visibly, with the reason in the window's status bar,
    // and the field keeps its last value.
    void SetPlausibleRange(long double min, long double max);
    bool HasPlausibleRange() const { return m_format.PlausibleMax > m_format.PlausibleMin; }
    // The translated reason of a refusal for lying outside the plausible range.
    QString PlausibleRangeText() const;

    // A float field then takes "=" and a formula; Formula is the formula without "=".
    bool AcceptFormula() const { return m_format.AcceptFormula; }
    void SetAcceptFormula(bool accept) { m_format.AcceptFormula = accept; }
    const QString &Formula() const { return m_formula; }
    void SetFormula(const QString &formula);
    // The translated message while the field's formula cannot be evaluated; empty otherwise.
    QString FormulaError() const;

    // OnChange waits until typing pauses for deferredChangeTimeMs.
    bool deferredChange() const { return m_deferredChange; }
    void SetDeferredChange(bool deferred);
    int deferredChangeTimeMs() const { return m_deferredChangeTimeMs; }
    void SetDeferredChangeTimeMs(int ms);

    // Shows the clamped value in the display format and checks the warning interval. A text
    // that is no whole number ("1e", "1.2.3") or lies outside the plausible range gives the last
    // value back, visibly refused.
    void Validate();
    void CheckWarnings();
    // flush: fires a pending deferred change now; otherwise drops it.
    void FlushChange(bool flush);
    // A computed figure that may be missing (a wall without layers has no U): "—" then. The
    // text is set without a change being told.
    void ShowComputed(long double value, bool known);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

signals:
    // The value or the formula changed.
    void OnChange();
    // The value (stored units) left the warning interval: above it when isGreater.
    void onValueWarning(double theValue, bool isGreater);
    void OnMouseEnter();
    void OnMouseLeave();
    // A key or text was refused for the reason given (empty: not a number being typed).
    void Refused(const QString &reason);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void Reformat();
    void ShowValue(long double value);
    void TextChanged();
    void DeferredChangeDue();
    void FireChange(long double value);
    void ShowFormulaState();
    void Refuse(const QString &reason);
    TParsedText Parse() const;
    int MinimumHeight() const;
    // The width the shown text needs, frame and margins included.
    int TextWidth() const;

    TNumericFormat m_format;
    long double m_minWarning = 0;
    long double m_maxWarning = 0;
    QString m_formula;
    bool m_formulaFailed = false;
    bool m_deferredChange = false;
    int m_deferredChangeTimeMs = 450;
    long double m_lastValue = 0;
    QString m_lastFormula;
    bool m_formulaInText = false;
    bool m_silent = false; // text set without the change logic
    bool m_destroying = false;
    QTimer m_changeTimer;
    int m_textWidth = 0;
};

} // namespace calv::gui
