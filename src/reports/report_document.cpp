/*
 * Builds report blocks, turns report tables into printable tables, and writes a finished document
 * as HTML or plain text. MakeTable does the table work: it finds the named fields once, chooses
 * and groups the rows, then formats cells while adding up raw values, so each printed sum is
 * rounded once. The renderers walk the block tree recursively and read the block's kind to know
 * which of its fields count. Text stays unescaped inside the blocks and is escaped as the HTML is
 * written, so a block must not hold text that is escaped already. The functions share no mutable
 * state; sums, image counters and output strings are passed by reference.
 */
#include "reports/report_document.h"

#include "core/toolbox/helpers.h"

#include <charconv>
#include <cmath>
#include <map>

namespace calv {

// A linear search that stops at the first match. A name that was never set and a name set to an
// empty text give the same result, so a caller cannot tell them apart here.
std::string TReportDocument::Variable(std::string_view name) const {
    for (const auto &[key, value] : Variables)
        if (key == name)
            return value;
    return {};
}

// Replaces the value in place, so a variable keeps the position of its first setting and a name is
// not doubled. Code that appends to Variables directly bypasses this, and Variable would then see
// only the earliest entry.
void TReportDocument::SetVariable(const std::string &name, const std::string &value) {
    for (auto &[key, old] : Variables)
        if (key == name) {
            old = value;
            return;
        }
    Variables.emplace_back(name, value);
}

// The first %d takes the page and each later one the count: "page %d / %d" with 3 and 7 gives
// "page 3 / 7". The pattern is scanned by hand and not passed to printf, so a translated pattern
// with too few or too many %d reads no missing argument, and any other % is copied as it stands.
std::string PageNumberText(const std::string &pattern, int page, int count) {
    std::string out;
    int next = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 'd') {
            out += std::to_string(next++ == 0 ? page : count);
            // Steps over the 'd'; without it the letter would be copied after the number.
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

// ---- block makers ---------------------------------------------------------------------------

TBlock Heading(std::string text, int level) {
    TBlock b;
    b.Kind = TBlockKind::Heading;
    b.Text = std::move(text);
    b.Level = level;
    return b;
}

TBlock Paragraph(std::string text, bool bold) {
    TBlock b;
    b.Kind = TBlockKind::Paragraph;
    b.Text = std::move(text);
    b.Bold = bold;
    return b;
}

// Both forms are needed: the HTML renderer writes html unescaped and ignores plain, the text
// renderer prints only plain. With an empty html the block renders as an ordinary paragraph of the
// plain text.
TBlock RichParagraph(std::string html, std::string plain) {
    TBlock b;
    b.Kind = TBlockKind::Paragraph;
    b.Html = std::move(html);
    b.Text = std::move(plain);
    return b;
}

TBlock Grid(std::vector<std::pair<std::string, std::string>> rows) {
    TBlock b;
    b.Kind = TBlockKind::Grid;
    b.Grid = std::move(rows);
    return b;
}

TBlock CheckBox(bool checked, std::string label) {
    TBlock b;
    b.Kind = TBlockKind::CheckBox;
    b.Checked = checked;
    b.Text = std::move(label);
    return b;
}

TBlock Image(std::string png, int width, int height, double scale) {
    TBlock b;
    b.Kind = TBlockKind::Image;
    b.Png = std::move(png);
    b.ImageWidth = width;
    b.ImageHeight = height;
    // Only the upper limit is enforced; zero or a negative share passes through unchanged.
    b.ImageScale = scale > 1 ? 1 : scale;
    return b;
}

// The children are stored even when show is false; it is the renderers that skip them, so Show can
// still be changed after the block is made.
TBlock Conditional(bool show, std::vector<TBlock> children) {
    TBlock b;
    b.Kind = TBlockKind::Conditional;
    b.Show = show;
    b.Children = std::move(children);
    return b;
}

TBlock PageBreak() {
    TBlock b;
    b.Kind = TBlockKind::PageBreak;
    return b;
}

TBlock TableBlock(TTable table) {
    TBlock b;
    b.Kind = TBlockKind::Table;
    b.Table = std::move(table);
    return b;
}

// Takes and returns the block by value, so it can wrap any maker and be nested with WithPrevious,
// as SignatureLines does; each sets its own flag and leaves the other alone.
TBlock Together(TBlock block) {
    block.KeepTogether = true;
    return block;
}

TBlock WithPrevious(TBlock block) {
    block.KeepWithPrevious = true;
    return block;
}

TBlock SignatureLines(std::string placeDate, std::string signature) {
    const std::string line = "____________________";
    return Together(
        WithPrevious(Grid({{std::move(placeDate), line}, {std::move(signature), line}})));
}

// ---- numbers ----------------------------------------------------------------------------------

std::string NumberText(double value, int decimals) {
    // Infinity and NaN, for example from a division by zero, print as a dash instead of "inf" or
    // "nan".
    if (!std::isfinite(value))
        return "-";
    // The columns' default of -1 means "as text" for a cell, but a total has no text form: its
    // number comes here with -1 and is printed as a whole number.
    if (decimals < 0)
        decimals = 0;
    // Rounded before formatting because to_chars works from the exact binary value and settles a
    // tie its own way: 2.5 with no decimals should read 3, not 2. to_chars then only writes the
    // digits, with a point whatever the locale.
    const long double rounded = RoundTo(value, decimals);
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(rounded),
                           std::chars_format::fixed, decimals);
    std::string text(buf, r.ptr);
    // A negative value that rounds to nothing is shown without its sign.
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos)
        text.erase(0, 1);
    return text;
}

// ---- tables -------------------------------------------------------------------------------------

namespace {

// A column of the spec with its table fields found once: a table of many rows looks no name up
// per cell.
struct TResolvedColumn {
    // Points into the caller's spec, as Exact points into its map of exact columns, so a resolved
    // column must not outlive the MakeTable call that filled it.
    const TColumnSpec *Spec = nullptr;
    // Empty when the spec names no field or the table has none of that name; cells are then blank
    // and totals count 0.
    std::optional<std::size_t> Field;
    const std::vector<double> *Exact = nullptr;
};

// The order of the tests is the rule: a placeholder beats the column's own function, which beats
// the field. Scale and decimals apply only to numeric fields with Decimals of 0 or more; otherwise
// the stored value is printed as text, unscaled.
std::string CellText(const TMemTable &table, std::size_t row, const TResolvedColumn &col) {
    const TColumnSpec &c = *col.Spec;
    if (!c.Placeholder.empty())
        return c.Placeholder;
    if (c.Value)
        return c.Value(table, row);
    // A null prints as a blank cell and not as 0, although TotalValue counts it as 0.
    if (!col.Field || table.IsNull(row, *col.Field))
        return {};
    const std::size_t f = *col.Field;
    const FieldType type = table.Field(f).type;
    if (c.Decimals >= 0 &&
        (type == FieldType::Float || type == FieldType::Integer || type == FieldType::AutoInc))
        return NumberText(table.AsFloat(row, f) * c.Scale, c.Decimals);
    if (type == FieldType::Boolean)
        return table.AsBoolean(row, f) ? "\u2612" : "\u2610";
    return table.AsString(row, f);
}

// The value a total takes: the unrounded one where the row kept it.
double TotalValue(const TMemTable &table, std::size_t row, const TResolvedColumn &col) {
    // NaN in the exact column marks a row without an unrounded value, and the column may be
    // shorter than the table; both cases fall back to the table's own number. Adding unrounded
    // values matters: three rows of 0.4 each print as 0 without decimals, yet their sum of 1.2
    // prints as 1.
    if (col.Exact && row < col.Exact->size() && !std::isnan((*col.Exact)[row]))
        return (*col.Exact)[row];
    if (!col.Field || table.IsNull(row, *col.Field))
        return 0;
    return table.AsFloat(row, *col.Field);
}

// Sum and Weighted are indexed by column position and must be sized to the number of columns
// before AddToSums runs, which does not grow them. Weight is one figure shared by every weighted
// mean of the table.
struct TSums {
    std::vector<double> Sum, Weighted;
    double Weight = 0;
};

// Adds one data row. The weight is added even where the row's value is null, so such a row pulls
// the mean down as a 0 would; with no weight field Σw stays 0.
void AddToSums(TSums &s, const TMemTable &table, std::size_t row,
               const std::vector<TResolvedColumn> &columns, const TResolvedColumn &weight) {
    const double w = weight.Field ? TotalValue(table, row, weight) : 0;
    s.Weight += w;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const TColumnTotal total = columns[c].Spec->Total;
        if (total != TColumnTotal::Sum && total != TColumnTotal::WeightedMean)
            continue;
        const double v = TotalValue(table, row, columns[c]);
        s.Sum[c] += v;
        s.Weighted[c] += w * v;
    }
}

// Turns the accumulated sums into a printed row. Weights 100 and 300 with values 50 and 30 give
// (5000 + 9000) ÷ 400 = 35. With meansToo false, as for group rows, the mean columns stay blank.
TTableRow SumsRow(const TSums &s, const TTableSpec &spec, TRowKind kind, const std::string &label,
                  bool meansToo) {
    TTableRow row;
    row.Kind = kind;
    for (std::size_t c = 0; c < spec.Columns.size(); ++c) {
        const TColumnSpec &col = spec.Columns[c];
        std::string text;
        switch (col.Total) {
        case TColumnTotal::Sum:
            // Scaled here, after adding, because AddToSums collects unscaled values; scaling there
            // as well would apply the factor twice.
            text = NumberText(s.Sum[c] * col.Scale, col.Decimals);
            break;
        case TColumnTotal::WeightedMean:
            if (meansToo) {
                double divisor = s.Weight;
                // Only a divisor of exactly 0 is replaced; a total weight of 0.5 still divides by
                // 0.5.
                if (divisor == 0 && spec.WeightDivisorAtLeastOne)
                    divisor = 1;
                text = NumberText((divisor != 0 ? s.Weighted[c] / divisor : 0) * col.Scale,
                                  col.Decimals);
            }
            break;
        case TColumnTotal::Label:
        case TColumnTotal::None:
            break;
        }
        // The placeholder also covers Label columns, but a column without a total stays blank, and
        // so does a mean column in a group row.
        if (!col.Placeholder.empty() && col.Total != TColumnTotal::None &&
            (col.Total != TColumnTotal::WeightedMean || meansToo))
            text = col.Placeholder;
        row.Cells.push_back(std::move(text));
    }
    // The label goes only into a blank first cell, so a first column that prints a sum or a
    // placeholder keeps it and the label is not shown.
    if (!row.Cells.empty() && row.Cells.front().empty())
        row.Cells.front() = label;
    return row;
}

} // namespace

// Works in four steps: resolve the columns, choose the rows, sort them into groups, then write
// each group's rows while adding to the group's and the table's sums. The table and the spec are
// only read.
TTable MakeTable(const TMemTable &table, const TTableSpec &spec) {
    TTable out;
    std::vector<TResolvedColumn> columns;
    columns.reserve(spec.Columns.size());
    for (const TColumnSpec &c : spec.Columns) {
        out.Columns.push_back({c.Header, c.Align, c.Width});
        TResolvedColumn r;
        r.Spec = &c;
        if (!c.Field.empty())
            r.Field = table.FindField(c.Field);
        if (spec.Exact) {
            const auto it = spec.Exact->find(c.Field);
            if (it != spec.Exact->end())
                r.Exact = &it->second;
        }
        columns.push_back(r);
    }
    // The weight need not be a printed column, so it is resolved apart. Its Spec stays null: it
    // may go to TotalValue, but CellText would dereference the null.
    TResolvedColumn weight;
    if (!spec.WeightField.empty()) {
        weight.Field = table.FindField(spec.WeightField);
        if (spec.Exact) {
            const auto it = spec.Exact->find(spec.WeightField);
            if (it != spec.Exact->end())
                weight.Exact = &it->second;
        }
    }
    const std::size_t n = spec.Columns.size();
    TSums total{std::vector<double>(n), std::vector<double>(n), 0};

    std::vector<std::size_t> chosen;
    if (spec.Rows) {
        // The given indexes are used unchecked and the filter is not asked, so the caller must
        // pass only rows that exist in this table.
        chosen = *spec.Rows;
    } else {
        chosen.reserve(table.RowCount());
        for (std::size_t r = 0; r < table.RowCount(); ++r)
            if (!spec.Filter || spec.Filter(table, r))
                chosen.push_back(r);
    }
    // Groups in order of appearance.
    std::vector<std::string> groupKeys;
    // The map sorts its keys, so groupKeys remembers the order of first appearance. Rows valued B,
    // A, B come out as both B rows, then A: rows of one group are brought together even when they
    // are apart in the table.
    std::map<std::string, std::vector<std::size_t>> groups;
    const auto groupField =
        spec.GroupField.empty() ? std::nullopt : table.FindField(spec.GroupField);
    if (groupField) {
        for (std::size_t r : chosen) {
            const std::string key = table.AsString(r, *groupField);
            auto [it, added] = groups.try_emplace(key);
            if (added)
                groupKeys.push_back(key);
            it->second.push_back(r);
        }
    } else {
        // Without a usable group field, the rows form one group under an empty key, so the loop
        // below serves both cases. groupField stays unset, which keeps a group sums row from being
        // written.
        groupKeys.emplace_back();
        groups[std::string()] = std::move(chosen);
    }
    out.Rows.reserve(table.RowCount() + groupKeys.size() + 1);
    for (const std::string &key : groupKeys) {
        TSums group{std::vector<double>(n), std::vector<double>(n), 0};
        for (std::size_t r : groups[key]) {
            TTableRow row;
            // A heading row leaves the loop before the sums, so numbers it may hold never reach a
            // total. It takes its one cell from the first column, or an empty text if the spec has
            // no columns.
            if (spec.IsHeading && spec.IsHeading(table, r)) {
                row.Kind = TRowKind::Heading;
                row.Cells.push_back(n ? CellText(table, r, columns.front()) : std::string());
                out.Rows.push_back(std::move(row));
                continue;
            }
            row.Cells.reserve(n);
            for (const TResolvedColumn &c : columns)
                row.Cells.push_back(CellText(table, r, c));
            out.Rows.push_back(std::move(row));
            // Both sums take the raw row, so the table total is not built from rounded group sums
            // and may differ from them in the last digit.
            AddToSums(group, table, r, columns, weight);
            AddToSums(total, table, r, columns, weight);
        }
        if (groupField && spec.GroupSums)
            out.Rows.push_back(
                SumsRow(group, spec, TRowKind::GroupTotal, spec.GroupTotalLabel, false));
    }
    // Written even when no row was chosen; its sums are then 0.
    if (spec.Totals)
        out.Rows.push_back(SumsRow(total, spec, TRowKind::Total, spec.TotalLabel, true));
    return out;
}

// ---- renderers --------------------------------------------------------------------------------

std::string HtmlEscape(std::string_view text) {
    // Quotes are escaped too because the result is also put inside attributes, as with the
    // picture's src. Dropping '\r' makes a "\r\n" pair one line break. The bytes of multi-byte
    // UTF-8 characters match none of the cases and pass through whole.
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        switch (ch) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        case '\n':
            out += "<br/>";
            break;
        case '\r':
            break;
        default:
            out += ch;
        }
    }
    return out;
}

// Each three bytes become four characters of six bits. A remainder of one byte gives two
// characters and "==", a remainder of two gives three and "=": "M" becomes "TQ==" and "Ma" becomes
// "TWE=".
std::string Base64(std::string_view bytes) {
    static constexpr char Alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        // The casts to unsigned char matter: where char is signed, a byte from 0x80 up would be
        // sign-extended and overwrite the bits of its neighbours.
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                           (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                           static_cast<unsigned char>(bytes[i + 2]);
        out += Alphabet[(v >> 18) & 63];
        out += Alphabet[(v >> 12) & 63];
        out += Alphabet[(v >> 6) & 63];
        out += Alphabet[v & 63];
    }
    if (i < bytes.size()) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        const bool two = i + 1 < bytes.size();
        if (two)
            v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += Alphabet[(v >> 18) & 63];
        out += Alphabet[(v >> 12) & 63];
        out += two ? Alphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

namespace {

const char *AlignName(TAlign a) {
    switch (a) {
    case TAlign::Left:
        return "left";
    case TAlign::Center:
        return "center";
    case TAlign::Right:
        return "right";
    }
    return "left";
}

// Long tables go out in pieces of 40 rows, each with its header, so that a long list read on a
// screen keeps its column titles in sight; the header row is marked as such (<thead>) so that a
// browser repeats it on every printed page too. Cell borders are not collapsed.
constexpr std::size_t RowsPerTable = 40;

void TableHtml(const TTable &t, std::string &out) {
    double widths = 0;
    for (const TTableColumn &c : t.Columns)
        widths += c.Width;
    // Keeps the percentages below from dividing by zero. Widths are relative: columns of 1 and 3
    // become 25% and 75%.
    if (widths <= 0)
        widths = 1;
    std::string header = "<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"2\" "
                         "style=\"border-color:#808080; "
                         "font-size:7pt\">\n<thead><tr>";
    for (const TTableColumn &c : t.Columns)
        header += "<th bgcolor=\"#e0e0e0\" width=\"" + NumberText(100 * c.Width / widths, 0) +
                  "%\" align=\"" + AlignName(c.Align) + "\">" + HtmlEscape(c.Header) + "</th>";
    header += "</tr></thead>\n<tbody>\n";
    out += header;
    std::size_t rows = 0;
    for (const TTableRow &row : t.Rows) {
        // A sums row stays with the rows it sums.
        if (rows == RowsPerTable && row.Kind != TRowKind::GroupTotal &&
            row.Kind != TRowKind::Total) {
            out += "</tbody></table>\n" + header;
            rows = 0;
        }
        ++rows;
        if (row.Kind == TRowKind::Heading) {
            out += "<tr><td colspan=\"" + std::to_string(t.Columns.size()) + "\"><b>" +
                   HtmlEscape(row.Cells.empty() ? std::string() : row.Cells.front()) +
                   "</b></td></tr>\n";
            continue;
        }
        const bool sums = row.Kind != TRowKind::Data;
        out += sums ? "<tr bgcolor=\"#f0f0f0\">" : "<tr>";
        // Runs over the columns, not the cells: a short row is filled up with empty cells and
        // surplus cells are dropped, so the row always matches the header.
        for (std::size_t c = 0; c < t.Columns.size(); ++c) {
            const std::string cell = c < row.Cells.size() ? HtmlEscape(row.Cells[c]) : "";
            out += std::string("<td align=\"") + AlignName(t.Columns[c].Align) + "\">" +
                   (sums ? "<b>" + cell + "</b>" : cell) + "</td>";
        }
        out += "</tr>\n";
    }
    out += "</tbody></table>\n";
}

// imageIndex is passed by reference through the recursion, so numbering runs on into a conditional
// block's children and out again; pictures in a hidden block take no number. KeepTogether,
// KeepWithPrevious and ImageScale are not written into this markup.
void BlocksHtml(const std::vector<TBlock> &blocks, const TImageSource &imageSource,
                std::size_t &imageIndex, std::string &out) {
    for (const TBlock &b : blocks) {
        switch (b.Kind) {
        case TBlockKind::Heading: {
            // Levels outside 1 to 3 are clamped: 0 gives h1 and 5 gives h3.
            const std::string tag = "h" + std::to_string(b.Level < 1   ? 1
                                                         : b.Level > 3 ? 3
                                                                       : b.Level);
            out += "<" + tag + ">" + HtmlEscape(b.Text) + "</" + tag + ">\n";
            break;
        }
        case TBlockKind::Paragraph:
            // The one place where a block's content goes out unescaped, so Html must hold only
            // markup the program made. When it is set, Text and Bold are ignored.
            if (!b.Html.empty())
                out += "<div>" + b.Html + "</div>\n";
            else
                out += b.Bold ? "<p><b>" + HtmlEscape(b.Text) + "</b></p>\n"
                              : "<p>" + HtmlEscape(b.Text) + "</p>\n";
            break;
        case TBlockKind::Grid:
            out += "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"1\">\n";
            for (const auto &[key, value] : b.Grid)
                out += "<tr><td width=\"45%\">" + HtmlEscape(key) + "</td><td width=\"55%\">" +
                       HtmlEscape(value) + "</td></tr>\n";
            out += "</table>\n";
            break;
        case TBlockKind::Table:
            TableHtml(b.Table, out);
            break;
        case TBlockKind::CheckBox:
            out += std::string("<p>") + (b.Checked ? "\u2612" : "\u2610") + " " +
                   HtmlEscape(b.Text) + "</p>\n";
            break;
        case TBlockKind::Image: {
            // An unset source gives an empty src, but the picture still takes its number, so the
            // following ones keep theirs.
            const std::string src = imageSource ? imageSource(b, imageIndex) : std::string();
            ++imageIndex;
            out += "<p><img src=\"" + HtmlEscape(src) + "\" width=\"" +
                   std::to_string(b.ImageWidth) + "\" height=\"" + std::to_string(b.ImageHeight) +
                   "\"/></p>\n";
            break;
        }
        case TBlockKind::Conditional:
            if (b.Show)
                BlocksHtml(b.Children, imageSource, imageIndex, out);
            break;
        case TBlockKind::PageBreak:
            out += "<div style=\"page-break-after:always\"></div>\n";
            break;
        }
    }
}

// Nothing is escaped and styling is lost: a rich paragraph prints its plain form, a bold one
// prints like any other, and heading, group and total rows look like data rows.
void BlocksText(const std::vector<TBlock> &blocks, std::string &out) {
    for (const TBlock &b : blocks) {
        switch (b.Kind) {
        case TBlockKind::Heading:
            out += b.Text + "\n";
            break;
        case TBlockKind::Paragraph:
            out += b.Text + "\n";
            break;
        case TBlockKind::Grid:
            for (const auto &[key, value] : b.Grid)
                out += key + "\t" + value + "\n";
            break;
        case TBlockKind::Table: {
            std::string line;
            for (const TTableColumn &c : b.Table.Columns)
                line += (line.empty() ? "" : "\t") + c.Header;
            out += line + "\n";
            for (const TTableRow &row : b.Table.Rows) {
                line.clear();
                for (std::size_t c = 0; c < row.Cells.size(); ++c)
                    line += (c ? "\t" : "") + row.Cells[c];
                out += line + "\n";
            }
            break;
        }
        case TBlockKind::CheckBox:
            out += std::string(b.Checked ? "[x] " : "[ ] ") + b.Text + "\n";
            break;
        case TBlockKind::Image:
            out += "[image " + std::to_string(b.ImageWidth) + "x" + std::to_string(b.ImageHeight) +
                   "]\n";
            break;
        case TBlockKind::Conditional:
            if (b.Show)
                BlocksText(b.Children, out);
            break;
        case TBlockKind::PageBreak:
            out += "\n";
            break;
        }
    }
}

} // namespace

// The counter starts at 0 for every part, so an image index is unique only within its part; a
// source that names pictures across a whole document must add something of its own.
std::string PartHtml(const TReportPart &part, const TImageSource &imageSource) {
    std::string out;
    std::size_t imageIndex = 0;
    BlocksHtml(part.Blocks, imageSource, imageIndex, out);
    return out;
}

std::string DocumentHtml(const TReportDocument &document) {
    std::string out = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"/><title>" +
                      HtmlEscape(document.Name) +
                      "</title>\n<style>body{font-family:'DejaVu Sans',sans-serif;font-size:9pt}"
                      "table{border-collapse:collapse}.header{color:#606060;font-size:7pt}"
                      "</style></head><body>\n";
    // The index is not needed because the picture's bytes travel inside the src itself, which
    // leaves the file with no picture files beside it.
    const TImageSource inlined = [](const TBlock &b, std::size_t) {
        return "data:image/png;base64," + Base64(b.Png);
    };
    for (std::size_t p = 0; p < document.Parts.size(); ++p) {
        // The first part gets no break before it, which would otherwise leave a blank page at the
        // front when printed.
        out += p == 0 ? "<div>\n" : "<div style=\"page-break-before:always\">\n";
        out += "<p class=\"header\">" + HtmlEscape(document.ProgramLine) + "<br/>" +
               HtmlEscape(document.FileLine) + "<br/>" + HtmlEscape(document.DateText) + "</p>\n";
        out += PartHtml(document.Parts[p], inlined);
        out += "</div>\n";
    }
    out += "</body></html>\n";
    return out;
}

// Writes the name, program line and file line once at the top, not per part as the HTML does.
// DateText, the variables and the workbook are left out.
std::string DocumentText(const TReportDocument &document) {
    std::string out = document.Name + "\n" + document.ProgramLine + "\n" + document.FileLine + "\n";
    for (const TReportPart &part : document.Parts) {
        out += "\n" + std::string(40, '=') + "\n";
        BlocksText(part.Blocks, out);
    }
    return out;
}

} // namespace calv
