#pragma once
// Grid cells typed like every numeric field of the forms: "," taken for the decimal point, keys
// that make no number refused as typed, values no building has refused with the reason, and a
// cell that keeps its value when what was typed cannot be read.
#include "ui/editor/numeric_field.h"

#include <QStyledItemDelegate>

#include <functional>
#include <string>

namespace calv::ui {

class TNumericCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // decimals: the shown decimals of the editor (negative: as many as needed); plausibleKey:
    // the property key whose plausible range holds a column's values ("" for none).
    TNumericCellDelegate(int decimals, std::function<std::string(int column)> plausibleKey,
                         QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    // The value as a text with "." goes to the model; a model that refuses it leaves the cell as
    // it was, visibly refused.
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;

private:
    int m_decimals;
    std::function<std::string(int)> m_plausibleKey;
};

// The number a grid cell's text stands for: "." or "," as the decimal point, blanks around it
// allowed; false for anything else.
bool CellNumber(const QString &text, long double &value);

} // namespace calv::ui
