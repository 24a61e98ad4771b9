#pragma once
// The numeric input the property bindings fill and read. Bindings reach it only through the
// three functions below, so putting the program's full numeric edit in its place changes the
// alias and these bodies, nothing in the forms.
#include <QLineEdit>

namespace calv::ui {

// A plain number field: shows a value with a fixed number of decimals ("." as separator) and
// reports the user's edits.
class TNumberField : public QLineEdit {
    Q_OBJECT
public:
    explicit TNumberField(QWidget *parent = nullptr);

    // Digits after the point; 0 shows whole numbers; below 0 the general format with up to 15
    // significant digits (nothing of a stored value is lost by showing it).
    int Decimals() const { return m_decimals; }
    void SetDecimals(int decimals);
    // The value as shown (rounded to the fixed decimals); text that is no number reads as 0.
    long double Value() const;
    void SetValue(long double value);

signals:
    // The user changed the text (not a programmatic fill).
    void ValueEdited();

private:
    int m_decimals = 2;
};

using TNumericField = TNumberField;

// The glue the bindings use.
inline void ShowNumber(TNumericField &field, long double value) {
    field.SetValue(value);
}
inline long double ReadNumber(const TNumericField &field) {
    return field.Value();
}
template <class F> void OnNumberEdited(TNumericField &field, QObject *context, F handler) {
    QObject::connect(&field, &TNumberField::ValueEdited, context, handler);
}

} // namespace calv::ui
