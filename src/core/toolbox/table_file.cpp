/*
 * Reads comma-separated table text into a TMemTable and writes such a table back as text or as a
 * file. On reading, a RecordScanner hands out one record at a time, and ParseTableText consumes
 * them in a fixed order: version line, column definitions, header, rows. The header yields a map
 * from value position to column, and that map steers every row through ParseCell. Each column
 * definition is itself a record packed into one quoted value, so it goes through a second scanner.
 * TableToText produces the same order of sections, and its quoting and escaping are what the
 * reading side undoes.
 */
#include "core/toolbox/table_file.h"

#include "core/toolbox/codepage.h"
#include "core/toolbox/error.h"
#include "core/toolbox/helpers.h"
#include "core/toolbox/text_file.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <utility>

namespace calv {

namespace {

// The section marks are compared with a record's first value after its quotes are removed, exactly
// and case included.
constexpr std::string_view kVersionMark = "@@FILE VERSION@@";
constexpr std::string_view kTableDefStart = "@@TABLEDEF START@@";
constexpr std::string_view kTableDefEnd = "@@TABLEDEF END@@";
constexpr std::string_view kIndexDefStart = "@@INDEXDEF START@@";
constexpr std::string_view kIndexDefEnd = "@@INDEXDEF END@@";
// Goes into the version line on writing. The number read back is only reported in TableFileInfo;
// no parsing step here depends on it.
constexpr int kWrittenVersion = 251;

struct TypeName {
    std::string_view name;
    FieldType type;
};

// The first name of each type is the one written; the others are read as that type.
constexpr TypeName kTypeNames[] = {
    {"String", FieldType::String},     {"WideString", FieldType::String},
    {"FixedChar", FieldType::String},  {"FixedWideChar", FieldType::String},
    {"Memo", FieldType::Memo},         {"WideMemo", FieldType::Memo},
    {"FmtMemo", FieldType::Memo},      {"Integer", FieldType::Integer},
    {"Smallint", FieldType::Integer},  {"Shortint", FieldType::Integer},
    {"Word", FieldType::Integer},      {"Byte", FieldType::Integer},
    {"LongWord", FieldType::Integer},  {"Largeint", FieldType::Integer},
    {"AutoInc", FieldType::AutoInc},   {"Float", FieldType::Float},
    {"Currency", FieldType::Float},    {"Extended", FieldType::Float},
    {"Single", FieldType::Float},      {"BCD", FieldType::Float},
    {"FMTBcd", FieldType::Float},      {"Boolean", FieldType::Boolean},
    {"DateTime", FieldType::DateTime}, {"Date", FieldType::DateTime},
    {"Time", FieldType::DateTime},     {"TimeStamp", FieldType::DateTime},
    {"Blob", FieldType::Blob},         {"Graphic", FieldType::Blob},
};

// The scan stops at the first match, so a column read as "Smallint" is held as Integer and written
// as "Integer". A type without a row in the table is written as "String".
std::string_view WrittenTypeName(FieldType type) {
    for (const auto &t : kTypeNames)
        if (t.type == type)
            return t.name;
    return "String";
}

// Leaves type untouched when no name matches, so the result has to be tested before type is used.
bool TypeByName(std::string_view name, FieldType &type) {
    for (const auto &t : kTypeNames)
        if (SameText(t.name, name)) {
            type = t.type;
            return true;
        }
    return false;
}

// Doubles the quotes inside the text and leaves everything else alone, line breaks and commas
// included: a"b becomes "a""b". ReadQuoted is the reverse.
std::string Quote(std::string_view s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
    return out;
}

// One value of a record: null is an empty unquoted value. The text is a view into the scanned
// text, or into the value's own copy when doubled quotes had to be made single.
struct RawValue {
    std::string_view view;
    std::string own;
    bool owned = false;
    // Tells an empty unquoted value from a quoted "", which is an empty text and not null at this
    // level.
    bool null = true;

    // The view of own is made on each call and not stored: a RawValue is moved into the record's
    // vector, and a short string's characters lie inside the string object, so a stored view would
    // point to the old place.
    std::string_view text() const { return owned ? std::string_view(own) : view; }
};

struct RawRecord {
    std::vector<RawValue> values;
    std::size_t line = 0; // 1-based line where the record starts

    std::string_view First() const {
        return values.empty() ? std::string_view{} : values[0].text();
    }
};

// Splits the text into records. A quoted value runs to its closing quote, line breaks included,
// a doubled quote giving one quote; an unquoted value runs to the next "," or line end; the
// trailing "," of a line adds no value; empty lines are skipped.
class RecordScanner {
public:
    // Keeps only a view and a reference: both the text and the source name must outlive the
    // scanner, and the text must outlive the records read from it.
    RecordScanner(std::string_view text, const std::string &source)
        : m_text(text), m_source(source) {}

    // Gives false only at the end of the text; a record it delivers has at least one value. The
    // line "a",,b, gives three values, the second null, and a line with nothing but "," gives one
    // null value. Clearing rec ends the life of the copies that views from the previous record may
    // point into.
    bool Next(RawRecord &rec) {
        rec.values.clear();
        // Skip empty lines.
        while (m_pos < m_text.size() && (m_text[m_pos] == '\r' || m_text[m_pos] == '\n'))
            SkipLineEnd();
        if (m_pos >= m_text.size())
            return false;
        rec.line = m_line;
        while (true) {
            // Tested before a value is read, so a line may hold exactly MaxTableFileFields values
            // and still end in a trailing ",".
            if (rec.values.size() >= MaxTableFileFields)
                Fail(rec.line, "too many values on one line");
            RawValue v;
            if (m_pos < m_text.size() && m_text[m_pos] == '"')
                ReadQuoted(v);
            else
                ReadPlain(v);
            rec.values.push_back(std::move(v));
            if (m_pos >= m_text.size())
                return true;
            const char c = m_text[m_pos];
            if (c == ',') {
                ++m_pos;
                if (m_pos >= m_text.size())
                    return true;
                if (m_text[m_pos] == '\r' || m_text[m_pos] == '\n') {
                    SkipLineEnd();
                    return true;
                }
                continue;
            }
            // Only a line end can follow a value here.
            SkipLineEnd();
            return true;
        }
    }

    [[noreturn]] void Fail(std::size_t line, const std::string &what) const {
        throw Error(m_source + ", line " + std::to_string(line) + ": " + what);
    }

private:
    // Needs m_pos on a CR or LF. CR LF, a lone CR and a lone LF each count as one line.
    void SkipLineEnd() {
        if (m_text[m_pos] == '\r' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '\n')
            ++m_pos;
        ++m_pos;
        ++m_line;
    }

    // The line ends in [from, to) of the text, a CR LF pair as one.
    void CountLineEnds(std::size_t from, std::size_t to) {
        const std::string_view piece = m_text.substr(from, to - from);
        if (piece.find('\n') == std::string_view::npos &&
            piece.find('\r') == std::string_view::npos)
            return;
        // In a CR LF pair only the LF is counted. The look at i + 1 may go past the end of the
        // piece, which is why it is checked against the whole text.
        for (std::size_t i = from; i < to; ++i)
            if (m_text[i] == '\n' ||
                (m_text[i] == '\r' && !(i + 1 < m_text.size() && m_text[i + 1] == '\n')))
                ++m_line;
    }

    // Stops on the delimiter without consuming it, as Next decides by that character. Blanks are
    // kept, and a quote that is not the first character is plain text.
    void ReadPlain(RawValue &v) {
        const std::size_t start = m_pos;
        while (m_pos < m_text.size() && m_text[m_pos] != ',' && m_text[m_pos] != '\r' &&
               m_text[m_pos] != '\n')
            ++m_pos;
        v.view = m_text.substr(start, m_pos - start);
        v.owned = false;
        v.null = v.view.empty();
    }

    void ReadQuoted(RawValue &v) {
        // m_line moves on while pieces are passed, so the start is kept to report an unclosed
        // quote where the value began.
        const std::size_t startLine = m_line;
        ++m_pos;
        v.null = false;
        v.owned = false;
        v.own.clear();
        while (true) {
            // The text up to the next quote goes in one piece; its line ends are counted.
            const std::size_t quote = m_text.find('"', m_pos);
            if (quote == std::string_view::npos)
                Fail(startLine, "a quoted value has no closing quote");
            CountLineEnds(m_pos, quote);
            const std::string_view piece = m_text.substr(m_pos, quote - m_pos);
            // For "a""b" the first piece is a, followed by a doubled quote: own becomes a" and the
            // scan resumes after both quotes. The second piece b ends at a single quote, giving
            // a"b. For "" the first quote found already closes the value, leaving an empty view.
            const bool doubled = quote + 1 < m_text.size() && m_text[quote + 1] == '"';
            if (!v.owned && !doubled) {
                // The whole value in one piece: a view, no copy.
                v.view = piece;
                m_pos = quote + 1;
                break;
            }
            if (!v.owned) {
                v.owned = true;
                v.own.assign(piece);
            } else {
                v.own.append(piece);
            }
            m_pos = quote;
            if (doubled) {
                v.own += '"';
                m_pos += 2;
                continue;
            }
            ++m_pos;
            break;
        }
        // Blanks and tabs between the closing quote and the delimiter are dropped. Anything else
        // there is an error, which lets Next rely on finding a delimiter or the end of the text.
        while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t'))
            ++m_pos;
        if (m_pos < m_text.size() && m_text[m_pos] != ',' && m_text[m_pos] != '\r' &&
            m_text[m_pos] != '\n')
            Fail(m_line, "unexpected text after a closing quote");
    }

    std::string_view m_text;
    const std::string &m_source;
    std::size_t m_pos = 0;
    std::size_t m_line = 1;
};

// Blank text counts as 0. The whole trimmed text has to be a number: "12x" gives false although
// value already holds 12, so a caller must not use value after a failure.
bool ParseInt(std::string_view text, int &value) {
    const std::string t = TrimBlanks(text);
    if (t.empty()) {
        value = 0;
        return true;
    }
    auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    return ec == std::errc() && ptr == t.data() + t.size();
}

// The definition of one column: name=Type, width, "label", "mask", display width, markers,
// kind, "default".
FieldDef ParseColumnLine(const RawRecord &rec, RecordScanner &outer, const std::string &source) {
    // The outer scanner has already removed one level of quoting, so this holds a record of its
    // own, such as NAME=String,20,"Name","",15,Data,"". It is declared before items because the
    // values in items are views into it.
    const std::string inner =
        rec.values.empty() ? std::string() : std::string(rec.values[0].text());
    RecordScanner scanner(inner, source);
    RawRecord items;
    bool any = false;
    // The inner scanner counts lines from 1 within the definition, so its error is replaced by one
    // that names the line in the file.
    try {
        any = scanner.Next(items);
    } catch (const Error &) {
        outer.Fail(rec.line, "damaged column definition (" + QuoteForMessage(inner) + ")");
    }
    if (!any)
        outer.Fail(rec.line, "empty column definition");
    const std::string nameType(items.values[0].text());
    // The last "=" separates the type, so a name may contain "=" itself: A=B=Integer is the column
    // "A=B" of type Integer.
    const auto eq = nameType.rfind('=');
    if (eq == std::string::npos || eq == 0)
        outer.Fail(rec.line,
                   "column definition without name and type (" + QuoteForMessage(inner) + ")");
    FieldDef f;
    f.name = nameType.substr(0, eq);
    const std::string typeName = nameType.substr(eq + 1);
    if (!TypeByName(typeName, f.type))
        outer.Fail(rec.line, "Unknown field type (" + QuoteForMessage(typeName) +
                                 ") in CSV file. (" + QuoteForMessage(inner) + ")");
    // A missing position reads as empty, so a definition may stop early: NAME=Integer alone gives
    // widths of 0 and empty texts.
    auto item = [&](std::size_t i) -> std::string_view {
        return i < items.values.size() ? items.values[i].text() : std::string_view{};
    };
    if (!ParseInt(item(1), f.size) || f.size < 0 || !ParseInt(item(4), f.displayWidth))
        outer.Fail(rec.line, "bad width in column definition (" + QuoteForMessage(inner) + ")");
    f.label = std::string(item(2));
    f.editMask = std::string(item(3));
    // Markers are optional and may come in any order, so the kind has no fixed position: it is the
    // first value from 5 on that is no marker. With REQ at 5 and INV at 6, Data is found at 7 and
    // the default expression is taken from 8.
    std::size_t i = 5;
    for (; i < items.values.size(); ++i) {
        const std::string_view m = items.values[i].text();
        if (m == "REQ")
            f.required = true;
        else if (m == "RO")
            f.readOnly = true;
        else if (m == "INV")
            f.hidden = true;
        else
            break;
    }
    // items[i] is the column kind ("Data"); every kind is held as a plain data column.
    f.defaultExpression = std::string(item(i + 1));
    return f;
}

// Converts the text of one record value into its column's type.
bool ParseCell(const FieldDef &field, const RawValue &raw, FieldValue &out) {
    // Set first, so that the early returns below leave a null value. A quoted "" ends up null as
    // well, the same as an unquoted empty value.
    out = std::monostate{};
    const std::string_view text = raw.text();
    if (raw.null || text.empty())
        return true;
    switch (field.type) {
    case FieldType::String:
    case FieldType::Memo:
        // Only String and Memo are unescaped, matching the two types TableToText escapes; in other
        // types a "%" has no special meaning here.
        out = UnescapeTableText(text);
        return true;
    case FieldType::Boolean:
        // Exactly "True" is true; any other text that is not empty is false and does not fail.
        out = text == "True";
        return true;
    case FieldType::Blob:
        // The text of a Blob is ignored and the value stays null; TableToText likewise writes
        // nothing for this type.
        return true;
    default:
        return TMemTable::ConvertValue(field.type, FieldValue(std::string(text)), out);
    }
}

} // namespace

// Escaping "%" itself is what makes the result reversible: a text holding the two characters %n is
// written as %%n and cannot be mistaken for a line feed.
std::string EscapeTableText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '\0':
            out += "%0";
            break;
        case '\n':
            out += "%n";
            break;
        case '\r':
            out += "%c";
            break;
        case '%':
            out += "%%";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string UnescapeTableText(std::string_view text) {
    if (text.find('%') == std::string_view::npos)
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A "%" at the very end has nothing to pair with and is kept.
        if (c != '%' || i + 1 >= text.size()) {
            out += c;
            continue;
        }
        switch (text[i + 1]) {
        case '0':
            out += '\0';
            break;
        case 'n':
            out += '\n';
            break;
        case 'c':
            out += '\r';
            break;
        case '%':
            out += '%';
            break;
        default:
            // Not an escape: the "%" stands for itself.
            out += c;
            // Skips the extra step at the loop's end, so the character after the "%" is looked at
            // in its own right.
            continue;
        }
        // Passes the second character of an escape. In "%%n" this consumes both "%", and the "n"
        // that follows stays a letter.
        ++i;
    }
    return out;
}

TableFileInfo ParseTableText(const std::string &text, const std::string &source, TMemTable &table) {
    RecordScanner scanner(text, source);
    TableFileInfo info;
    RawRecord rec;
    bool have = scanner.Next(rec);

    if (have && rec.First() == kVersionMark) {
        // ParseInt can leave part of a number behind when it fails, hence the explicit 0. The
        // version line is optional; without it the current record is tested for the next section.
        if (rec.values.size() > 1 && !ParseInt(rec.values[1].text(), info.version))
            info.version = 0;
        have = scanner.Next(rec);
    }

    // Without a definitions section the table's present columns decide how the rows are read.
    std::vector<FieldDef> fields = table.Fields();
    if (have && rec.First() == kTableDefStart) {
        info.definitions = true;
        fields.clear();
        bool inIndexDefs = false;
        bool closed = false;
        while ((have = scanner.Next(rec))) {
            const std::string_view first = rec.First();
            if (first == kTableDefEnd) {
                closed = true;
                break;
            }
            if (first == kIndexDefStart) {
                inIndexDefs = true;
                continue;
            }
            if (first == kIndexDefEnd) {
                inIndexDefs = false;
                continue;
            }
            // Index definitions are passed over and not kept.
            if (inIndexDefs)
                continue;
            if (fields.size() >= MaxTableFileFields)
                scanner.Fail(rec.line, "too many column definitions");
            FieldDef f = ParseColumnLine(rec, scanner, source);
            for (const auto &g : fields)
                if (SameText(g.name, f.name))
                    scanner.Fail(rec.line,
                                 "column \"" + QuoteForMessage(f.name) + "\" defined twice");
            fields.push_back(std::move(f));
        }
        // The loop also ends when the text runs out; closed tells that case from a proper end
        // mark.
        if (!closed)
            throw Error(source + ": the column definitions are not closed by \"" +
                        std::string(kTableDefEnd) + "\"");
        have = scanner.Next(rec);
    }

    // Rows are collected in a table of their own. A text that ends before the header gives a table
    // with columns and no rows.
    TMemTable result(fields);
    if (have) {
        // Header: each position goes to the column whose label, else name, it shows. Labels
        // may coincide, so a column takes one position only: its own place when the header
        // shows it there, else the first free column that matches.
        std::vector<std::size_t> map;
        std::vector<bool> taken(fields.size());
        for (std::size_t i = 0; i < rec.values.size(); ++i) {
            const std::string_view h = rec.values[i].text();
            // SIZE_MAX marks a header position that matches no column; the values at that position
            // are ignored in every row.
            std::size_t target = SIZE_MAX;
            // With columns ID and Name and the header Name, ID, neither position shows its own
            // column, so the searches below give the map {1, 0}. With two columns both labelled
            // Name, this test keeps each at its own place.
            if (i < fields.size() && !taken[i] &&
                (SameText(fields[i].DisplayLabel(), h) || SameText(fields[i].name, h)))
                target = i;
            // Both searches stop as soon as target is set, so a label match anywhere wins over a
            // name match.
            for (std::size_t f = 0; f < fields.size() && target == SIZE_MAX; ++f)
                if (!taken[f] && SameText(fields[f].DisplayLabel(), h))
                    target = f;
            for (std::size_t f = 0; f < fields.size() && target == SIZE_MAX; ++f)
                if (!taken[f] && SameText(fields[f].name, h))
                    target = f;
            if (target != SIZE_MAX)
                taken[target] = true;
            map.push_back(target);
        }
        // The more columns, the fewer rows: 10 columns allow 400,000 rows. The inner max avoids a
        // division by zero for a table without columns.
        const std::size_t maxRows =
            std::min(MaxTableFileRows, MaxTableFileCells / std::max<std::size_t>(fields.size(), 1));
        while (scanner.Next(rec)) {
            if (result.RowCount() >= maxRows)
                scanner.Fail(rec.line, "too many rows");
            std::vector<FieldValue> row(fields.size());
            // Values beyond the header are ignored, and a record shorter than the header leaves
            // its remaining columns as row was created.
            const std::size_t n = std::min(rec.values.size(), map.size());
            for (std::size_t i = 0; i < n; ++i) {
                const std::size_t f = map[i];
                if (f == SIZE_MAX)
                    continue;
                if (!ParseCell(fields[f], rec.values[i], row[f]))
                    scanner.Fail(rec.line, "column \"" + QuoteForMessage(fields[f].name) +
                                               "\": \"" + QuoteForMessage(rec.values[i].text()) +
                                               "\" does not fit the column type");
            }
            result.AppendTypedRow(std::move(row));
        }
    }
    // Reached only when every row was accepted. All errors are thrown before this point, which
    // keeps the caller's table as it was.
    table = std::move(result);
    return info;
}

TableFileInfo ReadTableFile(const std::string &fileName, TMemTable &table) {
    return ParseTableText(ReadTextFile(fileName), fileName, table);
}

std::string TableToText(const TMemTable &table, bool definitions) {
    std::string out;
    auto endLine = [&out] { out += "\r\n"; };
    out += Quote(kVersionMark) + "," + Quote(std::to_string(kWrittenVersion));
    endLine();
    if (definitions) {
        out += Quote(kTableDefStart);
        endLine();
        for (const auto &f : table.Fields()) {
            const bool text = f.type == FieldType::String || f.type == FieldType::Memo;
            // Built as a record with its own quoting and then quoted once more as a whole, so a
            // label Name appears in the file as ""Name"". The width is written as 0 for types
            // other than String and Memo.
            std::string def = f.name + "=" + std::string(WrittenTypeName(f.type)) + "," +
                              std::to_string(text ? f.size : 0) + "," + Quote(f.DisplayLabel()) +
                              "," + Quote(f.editMask) + "," + std::to_string(f.displayWidth);
            // The markers have to come before the kind, because ParseColumnLine stops looking for
            // them at the first value that is not one.
            if (f.required)
                def += ",REQ";
            if (f.readOnly)
                def += ",RO";
            if (f.hidden)
                def += ",INV";
            def += ",Data," + Quote(f.defaultExpression);
            out += Quote(def);
            endLine();
        }
        out += Quote(kIndexDefStart);
        endLine();
        out += Quote(kIndexDefEnd);
        endLine();
        out += Quote(kTableDefEnd);
        endLine();
    }
    for (const auto &f : table.Fields())
        out += Quote(f.DisplayLabel()) + ",";
    endLine();
    for (std::size_t r = 0; r < table.RowCount(); ++r) {
        for (std::size_t f = 0; f < table.FieldCount(); ++f) {
            const FieldValue &v = table.Value(r, f);
            const FieldType type = table.Field(f).type;
            // Null values and Blobs leave nothing between the commas, which is read back as null.
            if (!IsNullValue(v) && type != FieldType::Blob) {
                const std::string s = TMemTable::ValueToText(v);
                out += Quote(
                    type == FieldType::String || type == FieldType::Memo ? EscapeTableText(s) : s);
            }
            // Follows the last value too. In a table with one column a null row is then a line
            // holding "," and not an empty line, which the scanner would skip, losing the row.
            out += ',';
        }
        endLine();
    }
    return out;
}

void WriteTableFile(const std::string &fileName, const TMemTable &table,
                    const TableFileWriteOptions &options) {
    // The complete bytes exist before a writer is called, so an error while building or encoding
    // the text comes before the file is touched.
    const std::string bytes = EncodeFileText(TableToText(table, options.definitions));
    if (options.onlyWhenChanged)
        WriteFileAtomicIfChanged(fileName, bytes, options.keepBackup);
    else
        WriteFileAtomic(fileName, bytes, options.keepBackup);
}

} // namespace calv
