/*
 * A line edit whose text is the only store of its number: Value parses and rounds the text at each
 * call, and SetValue formats a number into it.
 */
#include "ui/editor/numeric_field.h"

#include "core/toolbox/helpers.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <cmath>

namespace calv::ui {

TNumberField::TNumberField(QWidget *parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Incomplete numbers ("-", "1.", "1e") are allowed while typing.
    setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[-+]?[0-9]*\\.?[0-9]*([eE][-+]?[0-9]*)?")), this));
    setText(QStringLiteral("0"));
    // textEdited fires for typing but not for setText, so SetValue never raises ValueEdited.
    connect(this, &QLineEdit::textEdited, this, [this] { emit ValueEdited(); });
}

// The number is read under the old decimals before they change, then formatted under the new ones;
// every negative count is stored as -1.
void TNumberField::SetDecimals(int decimals) {
    const long double v = Value();
    m_decimals = decimals < 0 ? -1 : decimals;
    SetValue(v);
}

long double TNumberField::Value() const {
    // Text that is still incomplete, such as "-", counts as 0.
    const long double v = TextToFloatDef(text().toStdString(), 0);
    if (m_decimals < 0)
        return v;
    // With 2 decimals, 1.236 is scaled to 123.6, rounded to 124 and returned as 1.24.
    const long double scale = std::pow(10.0L, m_decimals);
    // Half away from zero, as values are shown.
    return std::round(v * scale) / scale;
}

void TNumberField::SetValue(long double value) {
    setText(m_decimals < 0 ? QString::number(static_cast<double>(value), 'g', 15)
                           : QString::number(static_cast<double>(value), 'f', m_decimals));
}

} // namespace calv::ui
