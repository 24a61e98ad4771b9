/*
 * Edits a grid cell through a numeric field and hands the result to the model as text. The view
 * calls createEditor, then setEditorData to fill the field from the cell, then setModelData when
 * the edit is committed. CellNumber does the reading in between, and the delegate itself holds
 * nothing but its two settings.
 */
#include "ui/editor/numeric_delegate.h"

#include "core/toolbox/helpers.h"
#include "ui/editor/bindings.h"

#include <cmath>

namespace calv::ui {

bool CellNumber(const QString &text, long double &value) {
    QString t = text.trimmed();
    // A comma is taken for the decimal point only when the text has no point: "1,5" becomes "1.5",
    // while "1,234.5" keeps its comma.
    if (!t.contains(u'.'))
        t.replace(u',', u'.');
    long double v = 0;
    // The check is made on the double, so a number that only a long double can hold, such as
    // 1e400, is refused too. On failure the caller's value stays untouched.
    if (!numeric::ParseFloatText(t.toStdString(), v) || !std::isfinite(static_cast<double>(v)))
        return false;
    value = v;
    return true;
}

TNumericCellDelegate::TNumericCellDelegate(int decimals,
                                           std::function<std::string(int column)> plausibleKey,
                                           QObject *parent)
    : QStyledItemDelegate(parent), m_decimals(decimals), m_plausibleKey(std::move(plausibleKey)) {}

QWidget *TNumericCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                            const QModelIndex &index) const {
    auto *edit = new TNumericField(parent);
    edit->setObjectName(QStringLiteral("edCell"));
    edit->SetValueType(TValueType::vtFloat);
    // The sign of m_decimals picks the format and its size the decimals: -2 gives the general
    // format, 2 gives two fixed decimals.
    edit->SetFloatFormat(m_decimals < 0 ? TFloatFormat::ffGeneral : TFloatFormat::ffFixed);
    edit->SetDecimal(std::abs(m_decimals));
    edit->SetPrecision(15);
    if (m_plausibleKey)
        ApplyPlausibleRange(*edit, m_plausibleKey(index.column()));
    return edit;
}

void TNumericCellDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const {
    auto *edit = qobject_cast<TNumericField *>(editor);
    if (!edit)
        return;
    long double v = 0;
    if (CellNumber(index.data(Qt::EditRole).toString(), v))
        edit->SetValue(v);
    edit->selectAll();
}

void TNumericCellDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                        const QModelIndex &index) const {
    auto *edit = qobject_cast<TNumericField *>(editor);
    if (!edit)
        return;
    // An unreadable or implausible text gives the cell's value back, with the reason shown.
    edit->Validate();
    // Read after Validate, so that a text just refused is not what reaches the model.
    const QString text = QString::fromStdString(FloatToText(edit->Value()));
    if (!model->setData(index, text, Qt::EditRole))
        ShowRefusal(*edit);
}

} // namespace calv::ui
