#pragma once
// Reading one value of a report table for a printed part: a missing row, column or value reads
// as an empty text, 0 or false, so that a part prints whatever its tables hold.
#include "core/toolbox/mem_table.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace calv {

inline bool HasCell(const TMemTable &t, std::size_t row, std::string_view field) {
    return row < t.RowCount() && t.FindField(field) && !t.IsNull(row, field);
}

inline std::string CellText(const TMemTable &t, std::size_t row, std::string_view field) {
    return HasCell(t, row, field) ? t.AsString(row, field) : std::string();
}

inline double CellNumber(const TMemTable &t, std::size_t row, std::string_view field) {
    return HasCell(t, row, field) ? t.AsFloat(row, field) : 0;
}

inline std::int64_t CellInteger(const TMemTable &t, std::size_t row, std::string_view field) {
    return HasCell(t, row, field) ? t.AsInteger(row, field) : 0;
}

inline bool CellBool(const TMemTable &t, std::size_t row, std::string_view field) {
    return HasCell(t, row, field) && t.AsBoolean(row, field);
}

// A row of a package's table, its values set by column name, appended in one step.
class TNamedRow {
public:
    explicit TNamedRow(TMemTable &table) : m_table(table), m_values(table.FieldCount()) {}
    void Set(std::string_view field, FieldValue value) {
        m_values[m_table.FieldIndex(field)] = std::move(value);
    }
    std::size_t Append() { return m_table.AppendValues(m_values); }

private:
    TMemTable &m_table;
    std::vector<FieldValue> m_values;
};

} // namespace calv
