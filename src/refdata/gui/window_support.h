#pragma once
// What the reference-data windows share: text conversion, window placements in the settings,
// grids over the in-memory tables and the material swatch.
#include "core/gui/mem_table_model.h"

#include <QBrush>
#include <QColor>
#include <QString>
#include <QTableView>

#include <cstdint>
#include <string>

class QLabel;
class QPainter;
class QPushButton;
class QRect;
class QWidget;

namespace calv {
class TdmCalvane;
}

namespace calv::refgui {

inline QString Q(const std::string &text) {
    return QString::fromStdString(text);
}
inline std::string S(const QString &text) {
    return text.toStdString();
}

// The reference of the program's own library ("Textbook value") in the user's language, and
// back: a shown text that is that translation is stored as the library's text. Any other
// reference is the user's and shows as it is stored.
QString ShownReference(const std::string &stored);
std::string StoredReference(const QString &shown);

// The numbers of the reference tables' columns shown to their decimals ("Conductivity" to 3,
// "Mu_Min" to 1, ...), and the library's reference in the user's language, in a model over one
// of those tables.
void ShowColumnsAsTheyAre(gui::TMemTableModel &model);

// A button "bt__" + key and a label "lb__" + key: the translator finds their texts by the key.
// The button is no auto-default: Enter goes to the dialog's default button only.
QPushButton *MakeButton(QWidget *parent, const char *key, const char *caption);
QLabel *MakeLabel(QWidget *parent, const char *key, const char *caption);

// The window's placement under "forms\" + className in the settings file; nothing when the
// file is empty or cannot be read or written (a placement is not worth an error).
void RestorePlacement(QWidget &window, const std::string &settingsFile,
                      const std::string &className);
void SavePlacement(const QWidget &window, const std::string &settingsFile,
                   const std::string &className);

// 0xBBGGRR as a colour.
QColor ColorOf(std::uint32_t bbggrr);
// The one mapping from the materials' hatch styles (bsClear..bsDiagCross) to Qt's brushes;
// clear for any other code.
Qt::BrushStyle HatchBrush(int brushStyle);
// Fills the rectangle with the colour, then draws the hatch over it in black; the painter's
// brush is restored.
void PaintMaterialSwatch(QPainter &painter, const QRect &rect, std::uint32_t color, int brushStyle);

// The shading of a locked row's "Locked" cell.
inline QColor LockedCellColor() {
    return QColor(255, 208, 208);
}

// The title of a table column as the grids show it; nothing for an unknown field.
void SetColumnTitle(gui::TMemTableModel &model, const std::string &field, const std::string &title);

// A sorting and filtering view that shades the "Locked" cell of a locked row.
class TLockedShadingView : public gui::TMemTableFilterModel {
public:
    using gui::TMemTableFilterModel::TMemTableFilterModel;
    QVariant data(const QModelIndex &index, int role) const override;
};

// A read-only grid over a table: its columns in the order given (others hidden), sorted by a
// click on a title, whole rows selected.
void SetUpGrid(QTableView &grid, gui::TMemTableFilterModel &view,
               const std::vector<std::string> &columns);
// The table row of the grid's current row; none when there is no current row.
std::optional<std::size_t> CurrentTableRow(const QTableView &grid,
                                           const gui::TMemTableFilterModel &view);
// Makes the view row of the table row current; false when the row is filtered out.
bool SelectTableRow(QTableView &grid, const gui::TMemTableFilterModel &view, std::size_t row);

} // namespace calv::refgui
