#pragma once
// Reading one value of a report table for a printed part: a missing row, column or value reads
// as an empty text, 0 or false, so that a part prints whatever its tables hold.
#include "core/toolbox/mem_table.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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

} // namespace calv
