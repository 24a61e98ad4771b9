#pragma once
// In-memory table: typed nullable columns, rows addressed by index, locate, sort, predicate
// filters and detail selections on a master key.
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace calv {

// A calendar date and wall-clock time, no time zone.
struct TDateTime {
    int year = 1899;
    int month = 12;
    int day = 30;
    int hour = 0;
    int minute = 0;
    int second = 0;
    friend auto operator<=>(const TDateTime &, const TDateTime &) = default;
};

// The text form of date-times in table files: "yyyy-mm-dd hh:nn:ss".
std::string DateTimeToText(const TDateTime &dt);
// Accepts "yyyy-mm-dd", "yyyy-mm-dd hh:nn[:ss]" (also with "T" between date and time),
// "dd.mm.yyyy[ hh:nn[:ss]]" and "dd/mm/yyyy[ hh:nn[:ss]]"; false for anything else or an
// impossible date or time.
bool TryTextToDateTime(std::string_view text, TDateTime &dt);
// The machine's local time.
TDateTime NowDateTime();

enum class FieldType {
    String,   // text of limited display width
    Memo,     // long text
    Integer,  // 64-bit signed
    AutoInc,  // integer numbered by the table when a row is appended
    Float,    // double
    Boolean,  //
    DateTime, //
    Blob      // bytes (pictures of report tables); not stored in table files
};

// Null is std::monostate. Text and Blob hold std::string, Integer and AutoInc std::int64_t,
// Float double, Boolean bool, DateTime TDateTime.
using FieldValue = std::variant<std::monostate, std::string, std::int64_t, double, bool, TDateTime>;

inline bool IsNullValue(const FieldValue &v) {
    return std::holds_alternative<std::monostate>(v);
}

struct FieldDef {
    std::string name;
    FieldType type = FieldType::String;
    int size = 0;      // width in characters of a String column; informative, texts are not cut
    std::string label; // display label; empty: the name is shown
    std::string editMask;
    int displayWidth = 0;
    bool required = false;
    bool readOnly = false;
    bool hidden = false;
    std::string defaultExpression;

    const std::string &DisplayLabel() const { return label.empty() ? name : label; }
};

// Convenience constructor for column lists written in code.
FieldDef MakeField(std::string name, FieldType type, int size = 0, std::string label = {});

struct SortKey {
    std::string field;
    bool descending = false;
    bool caseInsensitive = false;
};

// Orders two values of one column: -1, 0 or 1; null before any value, texts by bytes or with
// ASCII letters folded. The order of Sort and the equality of Locate.
int CompareFieldValues(const FieldValue &a, const FieldValue &b, bool caseInsensitive = false);

class TMemTable;
using RowPredicate = std::function<bool(const TMemTable &table, std::size_t row)>;

// Field names are matched ignoring the case of ASCII letters. Every access by name throws Error
// for an unknown field; every access by index or row number throws Error when out of range.
// Setting a value converts it to the column's type (see SetValue); an empty text is stored as
// null in every column, so "" and null never differ.
class TMemTable {
public:
    TMemTable() = default;
    explicit TMemTable(std::vector<FieldDef> fields);
    TMemTable(const TMemTable &) = default;
    TMemTable(TMemTable &&) noexcept = default;
    // The revision moves past both tables' own: a view of this table must see the change even
    // when the other table carried the same revision number.
    TMemTable &operator=(const TMemTable &other);
    TMemTable &operator=(TMemTable &&other) noexcept;

    // ---- structure ------------------------------------------------------------------------
    // Replaces the columns and removes every row.
    void SetFields(std::vector<FieldDef> fields);
    // Appends a column; existing rows hold null in it.
    void AddField(FieldDef field);
    const std::vector<FieldDef> &Fields() const { return m_fields; }
    std::size_t FieldCount() const { return m_fields.size(); }
    const FieldDef &Field(std::size_t index) const;
    const FieldDef &Field(std::string_view name) const;
    std::optional<std::size_t> FindField(std::string_view name) const;
    std::size_t FieldIndex(std::string_view name) const; // throws for an unknown name
    bool HasField(std::string_view name) const { return FindField(name).has_value(); }
    void SetFieldLabel(std::size_t index, std::string label);
    void SetFieldSize(std::size_t index, int size);

    // ---- rows -----------------------------------------------------------------------------
    std::size_t RowCount() const { return m_rows.size(); }
    bool Empty() const { return m_rows.empty(); }
    // Appends a row of nulls (AutoInc columns numbered) and returns its index.
    std::size_t Append();
    // Appends a row given by position; missing trailing values are null, null AutoInc values
    // are numbered. Throws Error (nothing appended) for a value that does not convert.
    std::size_t AppendValues(const std::vector<FieldValue> &values);
    // AppendValues of a full row whose values already have their columns' types (as a file
    // reader converts them): moved in without a second conversion.
    std::size_t AppendTypedRow(std::vector<FieldValue> &&row);
    void Delete(std::size_t row);
    // Deletes every row for which remove returns true; returns the number deleted.
    std::size_t DeleteWhere(const RowPredicate &remove);
    // Removes every row and restarts the AutoInc numbering at 1.
    void Clear();

    // ---- values ---------------------------------------------------------------------------
    const FieldValue &Value(std::size_t row, std::size_t field) const;
    const FieldValue &Value(std::size_t row, std::string_view field) const;
    bool IsNull(std::size_t row, std::size_t field) const { return IsNullValue(Value(row, field)); }
    bool IsNull(std::size_t row, std::string_view field) const;
    // Conversions: text to a number, Boolean ("True"/"False", letter case ignored) or
    // date-time by the file rules; integer <-> real; a number to a Boolean (non-zero) and to
    // text. Throws Error naming the field when the value does not convert.
    void SetValue(std::size_t row, std::size_t field, FieldValue value);
    void SetValue(std::size_t row, std::string_view field, FieldValue value);
    void SetNull(std::size_t row, std::size_t field) { SetValue(row, field, std::monostate{}); }
    void SetNull(std::size_t row, std::string_view field) {
        SetValue(row, field, std::monostate{});
    }

    // Typed reads: null gives "", 0, 0.0, false or the default TDateTime.
    std::string AsString(std::size_t row, std::size_t field) const;
    std::string AsString(std::size_t row, std::string_view field) const;
    std::int64_t AsInteger(std::size_t row, std::size_t field) const;
    std::int64_t AsInteger(std::size_t row, std::string_view field) const;
    double AsFloat(std::size_t row, std::size_t field) const;
    double AsFloat(std::size_t row, std::string_view field) const;
    bool AsBoolean(std::size_t row, std::size_t field) const;
    bool AsBoolean(std::size_t row, std::string_view field) const;
    TDateTime AsDateTime(std::size_t row, std::size_t field) const;
    TDateTime AsDateTime(std::size_t row, std::string_view field) const;

    // ---- search, order, selections --------------------------------------------------------
    // First row whose fields equal the values (converted to each column's type first); texts
    // compared ignoring ASCII case when asked.
    std::optional<std::size_t> Locate(std::string_view field, const FieldValue &value,
                                      bool caseInsensitive = false) const;
    std::optional<std::size_t> Locate(const std::vector<std::string> &fields,
                                      const std::vector<FieldValue> &values,
                                      bool caseInsensitive = false) const;
    // Stable sort; null before any value.
    void Sort(const std::vector<SortKey> &keys);
    void Sort(std::string_view field, bool caseInsensitive = false, bool descending = false);
    // Row indexes, in table order, for which the predicate holds.
    std::vector<std::size_t> Filter(const RowPredicate &predicate) const;
    // The rows of a detail table that belong to one master row: field equals masterKey.
    std::vector<std::size_t> DetailRows(std::string_view field, const FieldValue &masterKey) const;

    // Grows on every change of structure, rows or values; views compare it to know they are
    // stale.
    std::uint64_t Revision() const { return m_revision; }

    // Converts a value to a column type by the rules of SetValue; false when it does not.
    static bool ConvertValue(FieldType type, const FieldValue &in, FieldValue &out);
    // Text form of a value as AsString gives it.
    static std::string ValueToText(const FieldValue &value);

private:
    std::vector<FieldValue> &RowAt(std::size_t row);
    const std::vector<FieldValue> &RowAt(std::size_t row) const;
    void CheckField(std::size_t field) const;
    void NumberAutoInc(std::vector<FieldValue> &row);

    std::vector<FieldDef> m_fields;
    std::vector<std::vector<FieldValue>> m_rows;
    std::int64_t m_nextAutoInc = 1;
    std::uint64_t m_revision = 0;
};

} // namespace calv
