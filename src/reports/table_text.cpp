/*
 * Writes a table as tab-separated lines: WriteTableText walks the rows and fields, and
 * TableValueText turns each cell into text, escaping tabs and line breaks inside string values so
 * that they don't split a row.
 */
#include "reports/table_text.h"

#include <charconv>
#include <ostream>

namespace calv {

std::string TableValueText(const FieldDef &field, const FieldValue &value) {
    if (IsNullValue(value))
        return {};
    // The field's type decides here, before the value's own type is looked at, so a blob's content
    // is not written.
    if (field.type == FieldType::Blob)
        return "binary";
    if (const auto *d = std::get_if<double>(&value)) {
        double v = *d;
        if (v == 0)
            v = 0; // no "-0"
        // Fifteen digits with sign, point and exponent, as in -1.23456789012345e-308, take 22
        // characters, so to_chars has room in 64.
        char buffer[64];
        const auto r =
            std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, 15);
        return std::string(buffer, r.ptr);
    }
    if (const auto *b = std::get_if<bool>(&value))
        return *b ? "True" : "False";
    if (const auto *i = std::get_if<std::int64_t>(&value))
        return std::to_string(*i);
    if (const auto *t = std::get_if<std::string>(&value)) {
        std::string out;
        for (std::size_t i = 0; i < t->size(); ++i) {
            const char c = (*t)[i];
            if (c == '\t')
                out += "\\t";
            else if (c == '\n' || c == '\r') {
                // A Windows line break is one break.
                out += "\\n";
                // Skipping the second half of the pair makes "a\r\nb" give one \n mark, while
                // "\n\r" still gives two.
                if (c == '\r' && i + 1 < t->size() && (*t)[i + 1] == '\n')
                    ++i;
            } else
                out += c;
        }
        return out;
    }
    return TMemTable::ValueToText(value);
}

void WriteTableText(std::string_view name, const TMemTable &table, std::ostream &out) {
    out << '[' << name << "]\n";
    for (std::size_t f = 0; f < table.FieldCount(); ++f)
        out << (f ? "\t" : "") << table.Field(f).name;
    out << '\n';
    for (std::size_t r = 0; r < table.RowCount(); ++r) {
        for (std::size_t f = 0; f < table.FieldCount(); ++f)
            out << (f ? "\t" : "") << TableValueText(table.Field(f), table.Value(r, f));
        out << '\n';
    }
}

} // namespace calv
