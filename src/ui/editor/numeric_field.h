#pragma once
// The numeric input the property bindings fill and read. Bindings reach it only through the
// alias and the functions below.
#include "core/gui/numeric_edit.h"

namespace calv::ui {

// The field and its rules under the names the editor code uses.
using gui::EndRefusal;
using gui::RefusalShown;
using gui::ShowRefusal;
using gui::TNumericEdit;
using numeric::TFloatFormat;
using numeric::TNumericFormat;
using numeric::TValueRange;
using numeric::TValueType;
using TNumericField = TNumericEdit;

// The value the field receives (the change it fires is ignored under the form's Updating).
inline void ShowNumber(TNumericField &field, long double value) {
    field.SetValue(value);
}
// What is written back: the value rounded to the field's shown digits.
inline long double ReadNumber(const TNumericField &field) {
    return field.asFloat();
}
// The full value, for the inputs whose property keeps more digits than are shown.
inline long double ReadFullNumber(const TNumericField &field) {
    return field.Value();
}
template <class F> void OnNumberEdited(TNumericField &field, QObject *context, F handler) {
    QObject::connect(&field, &TNumericField::OnChange, context, handler);
}

} // namespace calv::ui
