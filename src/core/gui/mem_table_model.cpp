/*
 * Presents a table to Qt views and keeps what the views were told in step with it. The model
 * remembers the revision and row count of its last announcement; a change made through it goes to
 * the table, is recorded by Seen and is then signalled to the views. A differing revision means
 * the table changed elsewhere, and SyncWithTable answers with a full reset. The sorting and
 * filtering view on top reads the table's stored values directly instead of the texts the model
 * shows.
 */
#include "core/gui/mem_table_model.h"

#include "core/gui/widget_translator.h"
#include "core/toolbox/error.h"

#include <QDateTime>

namespace calv::gui {

// ---- table model ------------------------------------------------------------------------------

TMemTableModel::TMemTableModel(TMemTable &table, QObject *parent)
    : QAbstractTableModel(parent), m_table(table) {
    // Without this the row count would stay 0 and the views would find an empty table until the
    // first sync or change.
    Seen();
}

int TMemTableModel::rowCount(const QModelIndex &parent) const {
    // The count the views were told of, until SyncWithTable tells them the table's.
    return parent.isValid() ? 0 : m_rowCount;
}

int TMemTableModel::columnCount(const QModelIndex &parent) const {
    // A valid parent is a cell, and the cells of a flat table have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_table.FieldCount());
}

bool TMemTableModel::ValidCell(const QModelIndex &index) const {
    // The table may have lost rows behind the model's back until the next SyncWithTable.
    return index.isValid() && index.row() >= 0 &&
           static_cast<std::size_t>(index.row()) < m_table.RowCount() && index.column() >= 0 &&
           static_cast<std::size_t>(index.column()) < m_table.FieldCount();
}

// Null becomes an invalid QVariant, which VariantToValue turns back into null, so an empty cell
// survives a round trip through an editor.
QVariant TMemTableModel::ValueToVariant(const FieldValue &value) {
    struct Visitor {
        QVariant operator()(std::monostate) const { return {}; }
        QVariant operator()(const std::string &s) const { return ToQ(s); }
        QVariant operator()(std::int64_t i) const { return QVariant::fromValue<qlonglong>(i); }
        QVariant operator()(double d) const { return d; }
        QVariant operator()(bool b) const { return b; }
        QVariant operator()(const TDateTime &t) const {
            return QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second));
        }
    };
    return std::visit(Visitor{}, value);
}

// Types not listed here are passed on as text: a QString "12" stays the text "12", and fitting it
// to the column is left to the table. Milliseconds of a date and time are dropped.
FieldValue TMemTableModel::VariantToValue(const QVariant &value) {
    if (!value.isValid() || value.isNull())
        return std::monostate{};
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
        return static_cast<std::int64_t>(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        return TDateTime{dt.date().year(), dt.date().month(),  dt.date().day(),
                         dt.time().hour(), dt.time().minute(), dt.time().second()};
    }
    default:
        return value.toString().toStdString();
    }
}

// Shown text and edited value differ on purpose: with two decimals set, 3.14159 displays as "3.14"
// while EditRole still hands out 3.14159, so opening an editor does not round the number. The
// decimals are tried before the replacement text, so a number formatted by them does not pass
// through m_shown.
QVariant TMemTableModel::data(const QModelIndex &index, int role) const {
    if (!ValidCell(index))
        return {};
    const auto row = static_cast<std::size_t>(index.row());
    const auto column = static_cast<std::size_t>(index.column());
    const FieldValue &value = m_table.Value(row, column);
    const bool boolean = m_table.Field(column).type == FieldType::Boolean;
    switch (role) {
    case Qt::DisplayRole: {
        // The check box stands for the value, so no text appears beside it.
        if (boolean)
            return {};
        if (const auto d = m_decimals.find(column);
            d != m_decimals.end() && std::holds_alternative<double>(value))
            return QString::number(std::get<double>(value), 'f', d->second);
        const QString text = ToQ(TMemTable::ValueToText(value));
        if (const auto s = m_shown.find(column); s != m_shown.end())
            return s->second(text);
        return text;
    }
    case Qt::EditRole:
        return ValueToVariant(value);
    case Qt::CheckStateRole:
        if (!boolean)
            return {};
        return m_table.AsBoolean(row, column) ? Qt::Checked : Qt::Unchecked;
    default:
        return {};
    }
}

// An unknown field is ignored. No dataChanged is emitted here, so views already on screen keep the
// old text until they next ask for the cell.
void TMemTableModel::SetDecimals(std::string_view field, int decimals) {
    if (const auto column = m_table.FindField(field))
        m_decimals[*column] = decimals;
}

void TMemTableModel::SetShownText(std::string_view field,
                                  std::function<QString(const QString &)> shown) {
    if (const auto column = m_table.FindField(field))
        m_shown[*column] = std::move(shown);
}

QVariant TMemTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || section < 0)
        return {};
    // Row captions count from 1: section 0 shows 1.
    if (orientation == Qt::Vertical)
        return section + 1;
    if (static_cast<std::size_t>(section) >= m_table.FieldCount())
        return {};
    return ToQ(m_table.Field(static_cast<std::size_t>(section)).DisplayLabel());
}

Qt::ItemFlags TMemTableModel::flags(const QModelIndex &index) const {
    if (!ValidCell(index))
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    const FieldDef &field = m_table.Field(static_cast<std::size_t>(index.column()));
    // A Boolean cell is toggled through its check box and gets no text editor; setData accepts a
    // cell that has either flag.
    if (m_editable && !field.readOnly)
        f |= field.type == FieldType::Boolean ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return f;
}

// Writes whatever m_editable and the field's read-only mark say, since this method does not look
// at them; setData does, and then comes here. The table throws Error to refuse a value, and in
// that case nothing is recorded or signalled.
bool TMemTableModel::SetValue(int row, int column, FieldValue value) {
    const QModelIndex cell = index(row, column);
    if (!ValidCell(cell))
        return false;
    try {
        m_table.SetValue(static_cast<std::size_t>(row), static_cast<std::size_t>(column),
                         std::move(value));
    } catch (const Error &) {
        return false;
    }
    // Recorded before the signal, so that a later SyncWithTable does not take the model's own
    // change for a foreign one and reset the views.
    Seen();
    emit dataChanged(cell, cell);
    return true;
}

bool TMemTableModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (!ValidCell(index) || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    // The state may arrive as Qt::CheckState or as a plain number, so both are tried. Anything but
    // Checked, a partial check included, stores false.
    if (role == Qt::CheckStateRole)
        return SetValue(index.row(), index.column(),
                        value.value<Qt::CheckState>() == Qt::Checked ||
                            value.toInt() == Qt::Checked);
    if (role != Qt::EditRole)
        return false;
    return SetValue(index.row(), index.column(), VariantToValue(value));
}

int TMemTableModel::AppendRow() {
    // Foreign changes are announced first: otherwise the row number given to beginInsertRows could
    // differ from the place where the table appends.
    SyncWithTable();
    const int row = rowCount();
    beginInsertRows({}, row, row);
    m_table.Append();
    Seen();
    endInsertRows();
    return row;
}

bool TMemTableModel::insertRows(int row, int count, const QModelIndex &parent) {
    SyncWithTable();
    // The table only appends: rows are inserted at its end.
    if (parent.isValid() || count < 1 || row != rowCount())
        return false;
    // The last row is inclusive: three rows added to a table of five are announced as 5 to 7.
    beginInsertRows({}, row, row + count - 1);
    for (int i = 0; i < count; ++i)
        m_table.Append();
    Seen();
    endInsertRows();
    return true;
}

bool TMemTableModel::removeRows(int row, int count, const QModelIndex &parent) {
    SyncWithTable();
    if (parent.isValid() || count < 1 || row < 0 || row + count > rowCount())
        return false;
    beginRemoveRows({}, row, row + count - 1);
    // Deletes from the last row backwards so that the rows still to go keep their numbers: for
    // rows 2 to 4 it deletes 4, 3, 2. Going forwards, deleting 2 would move the old row 3 into its
    // place.
    for (int i = count - 1; i >= 0; --i)
        m_table.Delete(static_cast<std::size_t>(row + i));
    Seen();
    endRemoveRows();
    return true;
}

// The comparison makes a call without changes cheap and spares the views a reset, which would lose
// their selection and current row.
void TMemTableModel::SyncWithTable() {
    if (m_table.Revision() == m_revision)
        return;
    beginResetModel();
    Seen();
    endResetModel();
}

// ---- sorting and filtering view ---------------------------------------------------------------

TMemTableFilterModel::TMemTableFilterModel(TMemTableModel &source, QObject *parent)
    : QSortFilterProxyModel(parent), m_source(source) {
    setSourceModel(&source);
    setSortCaseSensitivity(Qt::CaseInsensitive);
    // Rows are sorted and filtered again when the source reports a change, so an edit can move or
    // hide its own row. Keep the table row across an edit, not the view row.
    setDynamicSortFilter(true);
}

void TMemTableFilterModel::SetRowFilter(RowPredicate predicate) {
    m_predicate = std::move(predicate);
    invalidateFilter();
}

// The view row must exist: an invalid index has row -1, which turns into a huge number as
// std::size_t.
std::size_t TMemTableFilterModel::TableRow(int viewRow) const {
    return static_cast<std::size_t>(mapToSource(index(viewRow, 0)).row());
}

int TMemTableFilterModel::ViewRow(std::size_t tableRow) const {
    return mapFromSource(m_source.index(static_cast<int>(tableRow), 0)).row();
}

bool TMemTableFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &) const {
    if (!m_predicate)
        return true;
    const TMemTable &table = m_source.Table();
    // Rows the table has lost since the last sync are left out before the predicate could read
    // them.
    return sourceRow >= 0 && static_cast<std::size_t>(sourceRow) < table.RowCount() &&
           m_predicate(table, static_cast<std::size_t>(sourceRow));
}

// Compares stored values, so the number 9.5 sorts before 10 although its text would come after. An
// index outside the table is less than nothing, which makes it equal to its neighbours.
bool TMemTableFilterModel::lessThan(const QModelIndex &left, const QModelIndex &right) const {
    const TMemTable &table = m_source.Table();
    const auto valid = [&](const QModelIndex &i) {
        return i.isValid() && static_cast<std::size_t>(i.row()) < table.RowCount() &&
               static_cast<std::size_t>(i.column()) < table.FieldCount();
    };
    if (!valid(left) || !valid(right))
        return false;
    return CompareFieldValues(table.Value(static_cast<std::size_t>(left.row()),
                                          static_cast<std::size_t>(left.column())),
                              table.Value(static_cast<std::size_t>(right.row()),
                                          static_cast<std::size_t>(right.column())),
                              sortCaseSensitivity() == Qt::CaseInsensitive) < 0;
}

} // namespace calv::gui
