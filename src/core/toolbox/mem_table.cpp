/*
 * Implements an in-memory table: typed columns, rows of variant cells, and the conversions that
 * make a value fit its column. Values given to AppendValues, SetValue, Locate and DetailRows pass
 * through ConvertValue, so stored cells and search keys share one form and CompareFieldValues can
 * compare them directly; AppendTypedRow skips that step and relies on its caller. Access by name
 * resolves to a column index first. Rows are addressed by position, so deleting or sorting makes
 * earlier indexes stale. Changes to columns or rows raise m_revision, and m_nextAutoInc holds the
 * next number for AutoInc columns.
 */
#include "core/toolbox/mem_table.h"

#include "core/toolbox/error.h"
#include "core/toolbox/helpers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ctime>
#include <limits>

namespace calv {

// ---- date-times ---------------------------------------------------------------------------

namespace {

// Pads with leading zeros and doesn't shorten: 7 at width 2 gives "07", while 2024 at width 2
// stays "2024".
std::string Digits(int value, int width) {
    std::string s = std::to_string(value);
    if (static_cast<int>(s.size()) < width)
        s.insert(0, static_cast<std::size_t>(width) - s.size(), '0');
    return s;
}

bool IsLeapYear(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeapYear(y) ? 29 : days[m - 1];
}

// The order of the tests matters: the month is known to be 1 to 12 before DaysInMonth uses it as
// an array index. So 2023-02-29 is refused and 2024-02-29 accepted.
bool ValidDateTime(const TDateTime &d) {
    return d.year >= 1 && d.year <= 9999 && d.month >= 1 && d.month <= 12 && d.day >= 1 &&
           d.day <= DaysInMonth(d.year, d.month) && d.hour >= 0 && d.hour <= 23 && d.minute >= 0 &&
           d.minute <= 59 && d.second >= 0 && d.second <= 59;
}

// Reads 1 to maxDigits decimal digits at pos.
bool ReadNumber(std::string_view s, std::size_t &pos, int maxDigits, int &value) {
    std::size_t start = pos;
    value = 0;
    // The digit limit also keeps value too small to overflow. Digits past the limit stay unread
    // for the next step to reject, as with "2024-123-01", where the month takes 12 and the test
    // for '-' then meets 3.
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9' &&
           static_cast<int>(pos - start) < maxDigits) {
        value = value * 10 + (s[pos] - '0');
        ++pos;
    }
    return pos > start;
}

bool ReadChar(std::string_view s, std::size_t &pos, char ch) {
    if (pos < s.size() && s[pos] == ch) {
        ++pos;
        return true;
    }
    return false;
}

} // namespace

std::string DateTimeToText(const TDateTime &dt) {
    return Digits(dt.year, 4) + "-" + Digits(dt.month, 2) + "-" + Digits(dt.day, 2) + " " +
           Digits(dt.hour, 2) + ":" + Digits(dt.minute, 2) + ":" + Digits(dt.second, 2);
}

// Accepts a year-first date with dashes or a day-first date with dots or slashes, then an optional
// time whose seconds are optional too. The parts collect in a local d and reach dt only when
// everything passes, so a failed call leaves dt alone.
bool TryTextToDateTime(std::string_view text, TDateTime &dt) {
    const std::string trimmed = TrimBlanks(text);
    const std::string_view s = trimmed;
    TDateTime d{};
    std::size_t pos = 0;
    int a = 0;
    if (!ReadNumber(s, pos, 4, a))
        return false;
    // The length of the first number picks the form: four digits followed by '-' make it a year,
    // one or two followed by '.' or '/' make it a day.
    if (pos == 4 && ReadChar(s, pos, '-')) {
        d.year = a;
        if (!ReadNumber(s, pos, 2, d.month) || !ReadChar(s, pos, '-') ||
            !ReadNumber(s, pos, 2, d.day))
            return false;
    } else if (pos <= 2 && pos < s.size() && (s[pos] == '.' || s[pos] == '/')) {
        // The separator is remembered so that both must agree: "5/3/2024" is 5 March 2024, while
        // "5/3.2024" fails.
        const char sep = s[pos++];
        d.day = a;
        if (!ReadNumber(s, pos, 2, d.month) || !ReadChar(s, pos, sep))
            return false;
        const std::size_t yearStart = pos;
        // ReadNumber would be content with fewer digits; this insists on four, so "05.03.24" is
        // refused and not read as the year 24.
        if (!ReadNumber(s, pos, 4, d.year) || pos - yearStart != 4)
            return false;
    } else {
        return false;
    }
    if (pos < s.size()) {
        if (s[pos] != ' ' && s[pos] != 'T')
            return false;
        while (pos < s.size() && (s[pos] == ' ' || s[pos] == 'T'))
            ++pos;
        if (!ReadNumber(s, pos, 2, d.hour) || !ReadChar(s, pos, ':') ||
            !ReadNumber(s, pos, 2, d.minute))
            return false;
        if (ReadChar(s, pos, ':') && !ReadNumber(s, pos, 2, d.second))
            return false;
        if (pos != s.size())
            return false;
    }
    if (!ValidDateTime(d))
        return false;
    dt = d;
    return true;
}

TDateTime NowDateTime() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    // tm counts years from 1900 and months from 0. A leap second can be reported as 60, which
    // ValidDateTime would refuse, so seconds are capped at 59.
    return TDateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                     tm.tm_hour,        tm.tm_min,     std::min(tm.tm_sec, 59)};
}

FieldDef MakeField(std::string name, FieldType type, int size, std::string label) {
    FieldDef f;
    f.name = std::move(name);
    f.type = type;
    f.size = size;
    f.label = std::move(label);
    f.displayWidth = size;
    return f;
}

// ---- value conversions --------------------------------------------------------------------

namespace {

bool TextToInt64(std::string_view text, std::int64_t &value) {
    const std::string t = TrimBlanks(text);
    const char *first = t.data();
    const char *last = t.data() + t.size();
    // from_chars takes a minus sign but no plus, so a leading '+' is stepped over by hand.
    if (first != last && *first == '+')
        ++first;
    auto [ptr, ec] = std::from_chars(first, last, value);
    return ec == std::errc() && ptr == last && first != last;
}

bool TextToBool(std::string_view text, bool &value) {
    const std::string t = TrimBlanks(text);
    if (SameText(t, "True")) {
        value = true;
        return true;
    }
    if (SameText(t, "False")) {
        value = false;
        return true;
    }
    return false;
}

bool DoubleToInt64(double d, std::int64_t &value) {
    // NaN would slip through both range tests below, since its comparisons are false, and
    // converting it to an integer is undefined.
    if (!std::isfinite(d))
        return false;
    // Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3.
    const double r = std::round(d);
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    if (r >= 9223372036854775808.0 || r < -9223372036854775808.0)
        return false;
    value = static_cast<std::int64_t>(r);
    return true;
}

std::string FieldText(const FieldDef &f) {
    return "Field \"" + f.name + "\"";
}

} // namespace

// Turns a value into the form a column of the given type stores, returning false when it has none.
// The output is written only on success. Null is accepted for each type and stays null.
bool TMemTable::ConvertValue(FieldType type, const FieldValue &in, FieldValue &out) {
    if (IsNullValue(in)) {
        out = std::monostate{};
        return true;
    }
    // Empty text becomes null for text columns as well, so after conversion a blank entry and a
    // missing one are the same thing to searches and sorting.
    if (const auto *s = std::get_if<std::string>(&in); s && s->empty()) {
        out = std::monostate{};
        return true;
    }
    switch (type) {
    case FieldType::String:
    case FieldType::Memo:
        out = ValueToText(in);
        return true;
    case FieldType::Blob:
        if (!std::holds_alternative<std::string>(in))
            return false;
        out = in;
        return true;
    case FieldType::Integer:
    case FieldType::AutoInc: {
        std::int64_t i = 0;
        if (const auto *pi = std::get_if<std::int64_t>(&in))
            i = *pi;
        else if (const auto *pd = std::get_if<double>(&in)) {
            if (!DoubleToInt64(*pd, i))
                return false;
        } else if (const auto *pb = std::get_if<bool>(&in))
            i = *pb ? 1 : 0;
        else if (const auto *ps = std::get_if<std::string>(&in)) {
            if (!TextToInt64(*ps, i))
                return false;
        } else
            return false;
        out = i;
        return true;
    }
    case FieldType::Float: {
        if (const auto *pd = std::get_if<double>(&in)) {
            out = *pd;
            return true;
        }
        if (const auto *pi = std::get_if<std::int64_t>(&in)) {
            out = static_cast<double>(*pi);
            return true;
        }
        if (const auto *ps = std::get_if<std::string>(&in)) {
            long double v = 0;
            if (!TryTextToFloat(*ps, v))
                return false;
            out = static_cast<double>(v);
            return true;
        }
        return false;
    }
    // A double is refused here; AsBoolean tests for one before it calls. Text must be True or
    // False, so "1" fails although the integer 1 is taken as true.
    case FieldType::Boolean: {
        if (const auto *pb = std::get_if<bool>(&in)) {
            out = *pb;
            return true;
        }
        if (const auto *pi = std::get_if<std::int64_t>(&in)) {
            out = *pi != 0;
            return true;
        }
        if (const auto *ps = std::get_if<std::string>(&in)) {
            bool b = false;
            if (!TextToBool(*ps, b))
                return false;
            out = b;
            return true;
        }
        return false;
    }
    case FieldType::DateTime: {
        if (const auto *pt = std::get_if<TDateTime>(&in)) {
            if (!ValidDateTime(*pt))
                return false;
            out = *pt;
            return true;
        }
        if (const auto *ps = std::get_if<std::string>(&in)) {
            TDateTime dt;
            if (!TryTextToDateTime(*ps, dt))
                return false;
            out = dt;
            return true;
        }
        return false;
    }
    }
    return false;
}

// Null gives empty text, which ConvertValue turns back into null.
std::string TMemTable::ValueToText(const FieldValue &value) {
    struct Visitor {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(const std::string &s) const { return s; }
        std::string operator()(std::int64_t i) const { return std::to_string(i); }
        std::string operator()(double d) const { return FloatToText(d); }
        std::string operator()(bool b) const { return b ? "True" : "False"; }
        std::string operator()(const TDateTime &dt) const { return DateTimeToText(dt); }
    };
    return std::visit(Visitor{}, value);
}

// ---- structure ----------------------------------------------------------------------------

TMemTable::TMemTable(std::vector<FieldDef> fields) {
    SetFields(std::move(fields));
}

TMemTable &TMemTable::operator=(const TMemTable &other) {
    // Copies first, then moves the copy in through the other operator, so an exception while
    // copying leaves this table untouched.
    if (this != &other)
        *this = TMemTable(other);
    return *this;
}

TMemTable &TMemTable::operator=(TMemTable &&other) noexcept {
    if (this == &other)
        return *this;
    // One past the larger revision differs from the number either table showed before, so a holder
    // comparing revisions notices the change on both sides. With 4 and 9, both become 10.
    const std::uint64_t next = std::max(m_revision, other.m_revision) + 1;
    m_fields = std::move(other.m_fields);
    m_rows = std::move(other.m_rows);
    m_nextAutoInc = other.m_nextAutoInc;
    m_revision = next;
    other.m_fields.clear();
    other.m_rows.clear();
    other.m_nextAutoInc = 1;
    other.m_revision = next;
    return *this;
}

// Replaces the columns and drops the rows, since old rows need not match the new layout. All names
// are checked before anything is changed, so a bad name throws with the table as it was.
void TMemTable::SetFields(std::vector<FieldDef> fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].name.empty())
            throw Error("A table column has no name");
        for (std::size_t j = 0; j < i; ++j)
            if (SameText(fields[i].name, fields[j].name))
                throw Error("Duplicate table column \"" + fields[i].name + "\"");
    }
    m_fields = std::move(fields);
    m_rows.clear();
    m_nextAutoInc = 1;
    ++m_revision;
}

void TMemTable::AddField(FieldDef field) {
    if (field.name.empty())
        throw Error("A table column has no name");
    if (FindField(field.name))
        throw Error("Duplicate table column \"" + field.name + "\"");
    m_fields.push_back(std::move(field));
    // Each existing row gets a null cell, keeping row length equal to the number of columns; Value
    // indexes rows on that assumption.
    for (auto &row : m_rows)
        row.emplace_back();
    ++m_revision;
}

void TMemTable::CheckField(std::size_t field) const {
    if (field >= m_fields.size())
        throw Error("Field index " + std::to_string(field) + " out of range");
}

const FieldDef &TMemTable::Field(std::size_t index) const {
    CheckField(index);
    return m_fields[index];
}

const FieldDef &TMemTable::Field(std::string_view name) const {
    return m_fields[FieldIndex(name)];
}

std::optional<std::size_t> TMemTable::FindField(std::string_view name) const {
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        if (SameText(m_fields[i].name, name))
            return i;
    return std::nullopt;
}

std::size_t TMemTable::FieldIndex(std::string_view name) const {
    if (auto i = FindField(name))
        return *i;
    throw Error("Field \"" + std::string(name) + "\" not found");
}

void TMemTable::SetFieldLabel(std::size_t index, std::string label) {
    CheckField(index);
    m_fields[index].label = std::move(label);
    ++m_revision;
}

// Changes the declared size only; stored values are not cut or checked against it.
void TMemTable::SetFieldSize(std::size_t index, int size) {
    CheckField(index);
    m_fields[index].size = size;
    ++m_revision;
}

// ---- rows ---------------------------------------------------------------------------------

std::vector<FieldValue> &TMemTable::RowAt(std::size_t row) {
    if (row >= m_rows.size())
        throw Error("Row " + std::to_string(row) + " out of range");
    return m_rows[row];
}

const std::vector<FieldValue> &TMemTable::RowAt(std::size_t row) const {
    if (row >= m_rows.size())
        throw Error("Row " + std::to_string(row) + " out of range");
    return m_rows[row];
}

// Runs on a complete row just before it is stored. Null AutoInc cells of one row share a single
// number, which is why the counter steps once after the loop.
void TMemTable::NumberAutoInc(std::vector<FieldValue> &row) {
    bool used = false;
    for (std::size_t f = 0; f < m_fields.size(); ++f) {
        if (m_fields[f].type != FieldType::AutoInc)
            continue;
        // A number already in the row moves the counter only when it is not behind: with the next
        // number at 5, a row holding 9 makes it 10 and a row holding 3 changes nothing. The
        // maximum is excluded because adding 1 would overflow.
        if (IsNullValue(row[f])) {
            row[f] = m_nextAutoInc;
            used = true;
        } else if (const auto *p = std::get_if<std::int64_t>(&row[f])) {
            // A row read from a file keeps its number; later rows continue after it.
            if (*p >= m_nextAutoInc && *p < std::numeric_limits<std::int64_t>::max())
                m_nextAutoInc = *p + 1;
        }
    }
    if (used)
        ++m_nextAutoInc;
}

std::size_t TMemTable::Append() {
    return AppendValues({});
}

// Missing trailing values stay null, and null AutoInc cells then get a number. Conversion fills a
// local row first, so a value that does not fit throws before the table or the counter changes.
std::size_t TMemTable::AppendValues(const std::vector<FieldValue> &values) {
    if (values.size() > m_fields.size())
        throw Error("Too many values for the table's " + std::to_string(m_fields.size()) +
                    " columns");
    std::vector<FieldValue> row(m_fields.size());
    for (std::size_t f = 0; f < values.size(); ++f)
        if (!ConvertValue(m_fields[f].type, values[f], row[f]))
            throw Error(FieldText(m_fields[f]) + ": value \"" + ValueToText(values[f]) +
                        "\" does not fit the column type");
    NumberAutoInc(row);
    m_rows.push_back(std::move(row));
    ++m_revision;
    return m_rows.size() - 1;
}

// Stores the row without conversion. The caller must supply cells that already have the form
// ConvertValue would give, because comparisons rank cells of different types by type and not by
// value.
std::size_t TMemTable::AppendTypedRow(std::vector<FieldValue> &&row) {
    if (row.size() != m_fields.size())
        throw Error("A row of " + std::to_string(row.size()) + " values for the table's " +
                    std::to_string(m_fields.size()) + " columns");
    NumberAutoInc(row);
    m_rows.push_back(std::move(row));
    ++m_revision;
    return m_rows.size() - 1;
}

void TMemTable::Delete(std::size_t row) {
    // Called for its range check alone; erasing past the end would be undefined.
    RowAt(row);
    m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(row));
    ++m_revision;
}

std::size_t TMemTable::DeleteWhere(const RowPredicate &remove) {
    // Every predicate sees the table unchanged; rows are dropped afterwards.
    std::vector<bool> drop(m_rows.size());
    std::size_t removed = 0;
    for (std::size_t r = 0; r < m_rows.size(); ++r)
        if (remove(*this, r)) {
            drop[r] = true;
            ++removed;
        }
    if (removed == 0)
        return 0;
    // Closes the gaps in order: with five rows and 1 and 3 dropped, row 2 moves to 1, row 4 moves
    // to 2 and the size becomes 3.
    std::size_t out = 0;
    // A row kept in place is not moved onto itself: self-move-assignment empties a vector.
    for (std::size_t r = 0; r < m_rows.size(); ++r)
        if (!drop[r]) {
            if (out != r)
                m_rows[out] = std::move(m_rows[r]);
            ++out;
        }
    m_rows.resize(out);
    ++m_revision;
    return removed;
}

void TMemTable::Clear() {
    m_rows.clear();
    m_nextAutoInc = 1;
    ++m_revision;
}

// ---- values -------------------------------------------------------------------------------

const FieldValue &TMemTable::Value(std::size_t row, std::size_t field) const {
    CheckField(field);
    return RowAt(row)[field];
}

const FieldValue &TMemTable::Value(std::size_t row, std::string_view field) const {
    return Value(row, FieldIndex(field));
}

bool TMemTable::IsNull(std::size_t row, std::string_view field) const {
    return IsNullValue(Value(row, field));
}

void TMemTable::SetValue(std::size_t row, std::size_t field, FieldValue value) {
    CheckField(field);
    auto &r = RowAt(row);
    // Converting into a temporary keeps the old cell intact when the value does not fit.
    FieldValue converted;
    if (!ConvertValue(m_fields[field].type, value, converted))
        throw Error(FieldText(m_fields[field]) + ": value \"" + ValueToText(value) +
                    "\" does not fit the column type");
    r[field] = std::move(converted);
    ++m_revision;
}

void TMemTable::SetValue(std::size_t row, std::string_view field, FieldValue value) {
    SetValue(row, FieldIndex(field), std::move(value));
}

std::string TMemTable::AsString(std::size_t row, std::size_t field) const {
    return ValueToText(Value(row, field));
}

std::string TMemTable::AsString(std::size_t row, std::string_view field) const {
    return AsString(row, FieldIndex(field));
}

// Reads through ConvertValue without touching the cell, so text "12" gives 12, true gives 1 and
// 2.5 gives 3. Null converts to null and ends up as 0.
std::int64_t TMemTable::AsInteger(std::size_t row, std::size_t field) const {
    FieldValue out;
    if (!ConvertValue(FieldType::Integer, Value(row, field), out))
        throw Error(FieldText(m_fields[field]) + ": \"" + AsString(row, field) +
                    "\" is not an integer");
    const auto *p = std::get_if<std::int64_t>(&out);
    return p ? *p : 0;
}

std::int64_t TMemTable::AsInteger(std::size_t row, std::string_view field) const {
    return AsInteger(row, FieldIndex(field));
}

double TMemTable::AsFloat(std::size_t row, std::size_t field) const {
    const FieldValue &v = Value(row, field);
    // ConvertValue has no path from bool to Float, so the flag is turned into 1 or 0 here.
    if (const auto *pb = std::get_if<bool>(&v))
        return *pb ? 1.0 : 0.0;
    FieldValue out;
    if (!ConvertValue(FieldType::Float, v, out))
        throw Error(FieldText(m_fields[field]) + ": \"" + AsString(row, field) +
                    "\" is not a number");
    const auto *p = std::get_if<double>(&out);
    return p ? *p : 0.0;
}

double TMemTable::AsFloat(std::size_t row, std::string_view field) const {
    return AsFloat(row, FieldIndex(field));
}

bool TMemTable::AsBoolean(std::size_t row, std::size_t field) const {
    const FieldValue &v = Value(row, field);
    if (const auto *pd = std::get_if<double>(&v))
        return *pd != 0.0;
    FieldValue out;
    if (!ConvertValue(FieldType::Boolean, v, out))
        throw Error(FieldText(m_fields[field]) + ": \"" + AsString(row, field) +
                    "\" is not a Boolean");
    const auto *p = std::get_if<bool>(&out);
    return p ? *p : false;
}

bool TMemTable::AsBoolean(std::size_t row, std::string_view field) const {
    return AsBoolean(row, FieldIndex(field));
}

TDateTime TMemTable::AsDateTime(std::size_t row, std::size_t field) const {
    FieldValue out;
    if (!ConvertValue(FieldType::DateTime, Value(row, field), out))
        throw Error(FieldText(m_fields[field]) + ": \"" + AsString(row, field) +
                    "\" is not a date and time");
    const auto *p = std::get_if<TDateTime>(&out);
    // A null cell gives a value-initialized TDateTime, so callers who must tell it from a stored
    // date have to check IsNull.
    return p ? *p : TDateTime{};
}

TDateTime TMemTable::AsDateTime(std::size_t row, std::string_view field) const {
    return AsDateTime(row, FieldIndex(field));
}

// ---- search, order, selections ------------------------------------------------------------

int CompareFieldValues(const FieldValue &a, const FieldValue &b, bool caseInsensitive) {
    // Nulls equal each other and come before all other values, which gives Sort a fixed place for
    // them and lets Locate find empty cells.
    const bool an = IsNullValue(a);
    const bool bn = IsNullValue(b);
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    // Different types are ranked by their position in the variant, not by content.
    if (a.index() != b.index())
        return a.index() < b.index() ? -1 : 1;
    if (const auto *sa = std::get_if<std::string>(&a)) {
        const auto &sb = std::get<std::string>(b);
        if (!caseInsensitive)
            return sa->compare(sb) < 0 ? -1 : (sa->compare(sb) > 0 ? 1 : 0);
        // The shared length is compared first with ASCII folding, then the shorter string goes
        // first: "Ab" comes before "abc". Going through unsigned char keeps bytes above 127 after
        // the ASCII ones.
        const std::size_t n = std::min(sa->size(), sb.size());
        for (std::size_t i = 0; i < n; ++i) {
            const auto ca = static_cast<unsigned char>(LowerAscii((*sa)[i]));
            const auto cb = static_cast<unsigned char>(LowerAscii(sb[i]));
            if (ca != cb)
                return ca < cb ? -1 : 1;
        }
        return sa->size() == sb.size() ? 0 : (sa->size() < sb.size() ? -1 : 1);
    }
    if (a < b)
        return -1;
    return b < a ? 1 : 0;
}

std::optional<std::size_t> TMemTable::Locate(std::string_view field, const FieldValue &value,
                                             bool caseInsensitive) const {
    return Locate(std::vector<std::string>{std::string(field)}, std::vector<FieldValue>{value},
                  caseInsensitive);
}

// Returns the first row in which each named field equals its value, after converting the values to
// the column types: text "7" finds 7 in an Integer column. An empty field list matches the first
// row, if there is one.
std::optional<std::size_t> TMemTable::Locate(const std::vector<std::string> &fields,
                                             const std::vector<FieldValue> &values,
                                             bool caseInsensitive) const {
    if (fields.size() != values.size())
        throw Error("Locate needs one value per field");
    std::vector<std::size_t> idx;
    std::vector<FieldValue> wanted(values.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        idx.push_back(FieldIndex(fields[i]));
        // A value that cannot be held by the column cannot equal any of its values.
        if (!ConvertValue(m_fields[idx.back()].type, values[i], wanted[i]))
            return std::nullopt;
    }
    for (std::size_t r = 0; r < m_rows.size(); ++r) {
        bool match = true;
        for (std::size_t i = 0; i < idx.size() && match; ++i)
            match = CompareFieldValues(m_rows[r][idx[i]], wanted[i], caseInsensitive) == 0;
        if (match)
            return r;
    }
    return std::nullopt;
}

void TMemTable::Sort(const std::vector<SortKey> &keys) {
    // Names are resolved before sorting, so an unknown field throws with the rows still in their
    // old order.
    std::vector<std::size_t> idx;
    for (const auto &k : keys)
        idx.push_back(FieldIndex(k.field));
    // Later keys count only when earlier ones tie, and full ties keep their present order because
    // the sort is stable.
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [&](const std::vector<FieldValue> &a, const std::vector<FieldValue> &b) {
                         for (std::size_t i = 0; i < idx.size(); ++i) {
                             int c =
                                 CompareFieldValues(a[idx[i]], b[idx[i]], keys[i].caseInsensitive);
                             // Descending reverses the test, which also puts nulls last. Rows
                             // equal on all keys must give false both ways, as stable_sort needs a
                             // strict ordering.
                             if (c != 0)
                                 return keys[i].descending ? c > 0 : c < 0;
                         }
                         return false;
                     });
    ++m_revision;
}

void TMemTable::Sort(std::string_view field, bool caseInsensitive, bool descending) {
    Sort(std::vector<SortKey>{SortKey{std::string(field), descending, caseInsensitive}});
}

std::vector<std::size_t> TMemTable::Filter(const RowPredicate &predicate) const {
    std::vector<std::size_t> rows;
    for (std::size_t r = 0; r < m_rows.size(); ++r)
        if (predicate(*this, r))
            rows.push_back(r);
    return rows;
}

std::vector<std::size_t> TMemTable::DetailRows(std::string_view field,
                                               const FieldValue &masterKey) const {
    const std::size_t f = FieldIndex(field);
    // A null master key yields no rows, unlike Locate, which would match null cells; otherwise
    // details without a parent would attach to a master without a key. A key the column can't hold
    // gives none either.
    FieldValue key;
    if (!ConvertValue(m_fields[f].type, masterKey, key) || IsNullValue(key))
        return {};
    std::vector<std::size_t> rows;
    for (std::size_t r = 0; r < m_rows.size(); ++r)
        if (CompareFieldValues(m_rows[r][f], key, false) == 0)
            rows.push_back(r);
    return rows;
}

} // namespace calv
