/*
 * Gives the reference-data windows their common look and behaviour: placements kept in the
 * settings file, grids over in-memory tables, material swatches and the translated library
 * reference. The grid helpers work with two row numberings, the view's (sorted and filtered) and
 * the table's, and convert between them through the filter model. Columns are not renumbered: a
 * grid's logical column is the field's index in the table, and only the header's visual order
 * differs.
 */
#include "refdata/gui/window_support.h"

#include "core/services.h"

#include "core/toolbox/ini_file.h"
#include "refdata/material.h"

#include <QByteArray>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QWidget>

#include <filesystem>

namespace calv::refgui {

namespace {

// The backslash is part of one flat section name: "TfmMeteos" gives "forms\TfmMeteos".
std::string Section(const std::string &className) {
    return "forms\\" + className;
}

} // namespace

QPushButton *MakeButton(QWidget *parent, const char *key, const char *caption) {
    auto *button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(Q(std::string("bt__") + key));
    button->setAutoDefault(false);
    return button;
}

QLabel *MakeLabel(QWidget *parent, const char *key, const char *caption) {
    auto *label = new QLabel(QString::fromUtf8(caption), parent);
    label->setObjectName(Q(std::string("lb__") + key));
    return label;
}

void RestorePlacement(QWidget &window, const std::string &settingsFile,
                      const std::string &className) {
    if (settingsFile.empty())
        return;
    try {
        TMemIniFileEx ini(settingsFile);
        // The geometry is binary, so it is kept as Base64 text. A window never saved before reads
        // as "", which decodes to an empty array and leaves the window alone.
        const QByteArray geometry = QByteArray::fromBase64(
            QByteArray::fromStdString(ini.ReadString(Section(className), "Geometry", "")));
        if (!geometry.isEmpty())
            window.restoreGeometry(geometry);
    } catch (const std::exception &) {
        // The window opens where Qt puts it.
    }
}

void SavePlacement(const QWidget &window, const std::string &settingsFile,
                   const std::string &className) {
    if (settingsFile.empty())
        return;
    try {
        TMemIniFileEx ini(settingsFile);
        ini.WriteString(Section(className), "Geometry",
                        window.saveGeometry().toBase64().toStdString());
        // The settings folder has to exist before UpdateFile() writes into it.
        std::filesystem::create_directories(std::filesystem::path(settingsFile).parent_path());
        ini.UpdateFile();
    } catch (const std::exception &) {
        // The placement of this run is lost, nothing else.
    }
}

QColor ColorOf(std::uint32_t bbggrr) {
    // Red is the lowest byte: 0xFF8080 gives red 128, green 128 and blue 255.
    return QColor(static_cast<int>(bbggrr & 0xFF), static_cast<int>((bbggrr >> 8) & 0xFF),
                  static_cast<int>((bbggrr >> 16) & 0xFF));
}

Qt::BrushStyle HatchBrush(int brushStyle) {
    switch (brushStyle) {
    case bsHorizontal:
        return Qt::HorPattern;
    case bsVertical:
        return Qt::VerPattern;
    case bsFDiagonal:
        return Qt::FDiagPattern;
    case bsBDiagonal:
        return Qt::BDiagPattern;
    case bsCross:
        return Qt::CrossPattern;
    case bsDiagCross:
        return Qt::DiagCrossPattern;
    default:
        return Qt::NoBrush;
    }
}

void PaintMaterialSwatch(QPainter &painter, const QRect &rect, std::uint32_t color,
                         int brushStyle) {
    painter.save();
    painter.fillRect(rect, ColorOf(color));
    // The hatch comes second because a pattern brush paints only its lines and lets the colour
    // show between them; NoBrush leaves the plain colour.
    painter.fillRect(rect, QBrush(Qt::black, HatchBrush(brushStyle)));
    painter.restore();
}

void SetColumnTitle(gui::TMemTableModel &model, const std::string &field,
                    const std::string &title) {
    const auto index = model.Table().FindField(field);
    if (!index)
        return;
    model.Table().SetFieldLabel(*index, title);
    const int column = static_cast<int>(*index);
    // The label is changed in the table behind the model's back, so the views must be told to
    // redraw that header section.
    emit model.headerDataChanged(Qt::Horizontal, column, column);
}

QVariant TLockedShadingView::data(const QModelIndex &index, int role) const {
    if (role == Qt::BackgroundRole && index.isValid()) {
        const TMemTable &table = Source().Table();
        const auto locked = table.FindField("Locked");
        if (locked && static_cast<std::size_t>(index.column()) == *locked) {
            // The index counts view rows; the table is asked by its own row, or the shading would
            // stay in place while the rows are sorted. A null "Locked" counts as not locked.
            const std::size_t row = TableRow(index.row());
            if (row < table.RowCount() && !table.IsNull(row, *locked) &&
                table.AsBoolean(row, *locked))
                return QBrush(LockedCellColor());
        }
    }
    return gui::TMemTableFilterModel::data(index, role);
}

void SetUpGrid(QTableView &grid, gui::TMemTableFilterModel &view,
               const std::vector<std::string> &columns) {
    // The model goes in first: the header has no sections to hide or move until the grid knows its
    // columns.
    grid.setModel(&view);
    ShowColumnsAsTheyAre(view.Source());
    grid.setSelectionBehavior(QAbstractItemView::SelectRows);
    grid.setSelectionMode(QAbstractItemView::SingleSelection);
    grid.setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid.setSortingEnabled(true);
    grid.verticalHeader()->hide();
    grid.setWordWrap(false);
    grid.horizontalHeader()->setStretchLastSection(true);
    const TMemTable &table = view.Source().Table();
    QHeaderView &header = *grid.horizontalHeader();
    for (int c = 0; c < static_cast<int>(table.FieldCount()); ++c)
        grid.setColumnHidden(c, true);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const auto field = table.FindField(columns[i]);
        if (!field)
            continue;
        const int column = static_cast<int>(*field);
        grid.setColumnHidden(column, false);
        // Position i is filled from the left, so columns already placed stay put. With fields Id,
        // U, Name and the wanted order Name, U, the header goes from Id U Name to Name Id U, then
        // to Name U Id.
        header.moveSection(header.visualIndex(column), static_cast<int>(i));
    }
    // Enabling sorting sorts at once by the header's current section; column -1 returns to the
    // table's own order until the user clicks a title.
    grid.sortByColumn(-1, Qt::AscendingOrder);
}

std::optional<std::size_t> CurrentTableRow(const QTableView &grid,
                                           const gui::TMemTableFilterModel &view) {
    const QModelIndex current = grid.currentIndex();
    if (!current.isValid())
        return std::nullopt;
    return view.TableRow(current.row());
}

namespace {

// The library's reference text and its dictionary key.
constexpr std::string_view LibraryReference = "Textbook value";

// Looked up at each call, so a change of language takes effect at once; without services the
// French text stands in.
QString LibraryReferenceShown() {
    const std::string text = HasServices()
                                 ? Services().Translate("MatRefTextbook", "Valeur de manuel")
                                 : std::string("Valeur de manuel");
    return Q(text);
}

} // namespace

QString ShownReference(const std::string &stored) {
    return stored == LibraryReference ? LibraryReferenceShown() : Q(stored);
}

// The comparison uses the language of this moment, so a text must be converted back in the
// language it was shown in; otherwise it is stored as a user's reference.
std::string StoredReference(const QString &shown) {
    return shown == LibraryReferenceShown() ? std::string(LibraryReference) : S(shown);
}

void ShowColumnsAsTheyAre(gui::TMemTableModel &model) {
    static const struct {
        const char *Field;
        int Decimals;
    } columns[] = {
        {"Conductivity", 3}, {"Mu_Min", 1},     {"Mu_Max", 1},    {"Emissivity", 2}, {"Density", 1},
        {"Spec_Heat", 1},    {"En_Content", 1}, {"Thickness", 2}, {"U", 2},          {"Gg", 2},
        {"Gp", 2},           {"TLum", 2},       {"u", 2},         {"gg", 2}};
    for (const auto &c : columns)
        model.SetDecimals(c.Field, c.Decimals);
    model.SetShownText("Reference", [](const QString &text) { return ShownReference(S(text)); });
}

bool SelectTableRow(QTableView &grid, const gui::TMemTableFilterModel &view, std::size_t row) {
    const int viewRow = view.ViewRow(row);
    if (viewRow < 0)
        return false;
    // The current cell is put on the first column that is not hidden, since a current index in a
    // hidden column gives the user no visible cell to move from.
    int column = 0;
    while (column < view.columnCount() && grid.isColumnHidden(column))
        ++column;
    grid.setCurrentIndex(view.index(viewRow, column));
    grid.selectRow(viewRow);
    return true;
}

} // namespace calv::refgui
