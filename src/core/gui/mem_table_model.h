#pragma once
// The in-memory table as Qt item models: one row of the model per table row, one column per
// field, and a sorting and filtering view over it. Windows over any table use these.
#include "core/toolbox/mem_table.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

#include <functional>
#include <map>
#include <string_view>

#include <cstdint>
#include <string>

namespace calv::gui {

// Display and edit values of the table's cells. Boolean columns show a check box; every other
// value shows its table-file text. Changes made through the model reach the views at once; a
// change made to the table behind the model's back is picked up by SyncWithTable.
// No Q_OBJECT: the model adds no signals, and moc cannot parse the C++20 headers it includes.
class TMemTableModel : public QAbstractTableModel {
public:
    explicit TMemTableModel(TMemTable &table, QObject *parent = nullptr);

    TMemTable &Table() const { return m_table; }
    // Cells of fields not marked read-only may be edited through setData; off by default.
    void SetEditable(bool editable) { m_editable = editable; }
    // The numbers of the field shown to that many decimals (their values stay as they are).
    void SetDecimals(std::string_view field, int decimals);
    // What a field's texts show in place of the stored one (a translation of data known to the
    // dictionary); the stored text stays.
    void SetShownText(std::string_view field, std::function<QString(const QString &)> shown);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    bool insertRows(int row, int count, const QModelIndex &parent = {}) override;
    bool removeRows(int row, int count, const QModelIndex &parent = {}) override;

    // Appends a row of nulls; returns its index.
    int AppendRow();
    // False, the cell unchanged, when the value does not fit the column.
    bool SetValue(int row, int column, FieldValue value);
    // Resets the views when the table changed without the model.
    void SyncWithTable();

    static QVariant ValueToVariant(const FieldValue &value);
    static FieldValue VariantToValue(const QVariant &value);

private:
    bool ValidCell(const QModelIndex &index) const;
    std::map<std::size_t, int> m_decimals;
    std::map<std::size_t, std::function<QString(const QString &)>> m_shown;
    void Seen() {
        m_revision = m_table.Revision();
        m_rowCount = static_cast<int>(m_table.RowCount());
    }

    TMemTable &m_table;
    bool m_editable = false;
    std::uint64_t m_revision = 0;
    int m_rowCount = 0;
};

// Sorts by the table's own order of values (null first; texts folded by sortCaseSensitivity)
// and keeps only the rows a predicate accepts.
class TMemTableFilterModel : public QSortFilterProxyModel {
public:
    explicit TMemTableFilterModel(TMemTableModel &source, QObject *parent = nullptr);

    // An empty predicate lets every row through.
    void SetRowFilter(RowPredicate predicate);
    bool Filtered() const { return static_cast<bool>(m_predicate); }
    // The table row shown in a view row, and back (-1 when the table row is hidden).
    std::size_t TableRow(int viewRow) const;
    int ViewRow(std::size_t tableRow) const;
    TMemTableModel &Source() const { return m_source; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    TMemTableModel &m_source;
    RowPredicate m_predicate;
};

} // namespace calv::gui
