#pragma once
// The printed report as a document: named parts, each starting a new page, made of blocks
// (headings, paragraphs, key-value grids, data tables, check boxes, pictures, conditional
// blocks, page breaks). Builders resolve fixed texts and format numbers while they compose;
// data values stay plain text that every renderer escapes, so no project text becomes markup.
#include "core/toolbox/mem_table.h"
#include "reports/report_tables.h"
#include "reports/workbook.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace calv {

enum class TAlign { Left, Center, Right };

enum class TBlockKind {
    Heading,
    Paragraph,
    Grid,
    Table,
    CheckBox,
    Image,
    Conditional,
    PageBreak,
};

enum class TRowKind {
    Data,
    Heading,    // the name only, in the first column across the table
    GroupTotal, // the sums of one group
    Total,      // the totals row
};

struct TTableColumn {
    std::string Header;
    TAlign Align = TAlign::Right;
    double Width = 1; // share of the table's width
};

struct TTableRow {
    TRowKind Kind = TRowKind::Data;
    std::vector<std::string> Cells; // plain text; a heading row holds one cell
};

struct TTable {
    std::vector<TTableColumn> Columns;
    std::vector<TTableRow> Rows;
};

struct TBlock {
    TBlockKind Kind = TBlockKind::Paragraph;
    int Level = 1;    // heading level 1..3
    std::string Text; // heading, paragraph or check-box label: plain text
    // A rich paragraph: markup of the small subset the RTF converter writes (b, i, sup, span
    // with a colour, ul/li, br, p), made by the program itself, never from project data. Text
    // holds its plain-text form.
    std::string Html;
    bool Bold = false;
    std::vector<std::pair<std::string, std::string>> Grid; // key, value
    TTable Table;
    bool Checked = false;
    std::string Png; // image bytes
    int ImageWidth = 0, ImageHeight = 0;
    double ImageScale = 1; // share of the page width, at most 1
    bool Show = true;      // a conditional block shows Children only when set
    std::vector<TBlock> Children;
    // Its lines or rows on one page, unless no page holds them all (the U lines of a model).
    bool KeepTogether = false;
    // Its first line on the page of what comes before it (a signature with what it signs, a
    // zone's legend with its table).
    bool KeepWithPrevious = false;
};

struct TReportPart {
    std::string Name; // template name, "frSIA3802007"
    std::vector<TBlock> Blocks;
};

struct TReportDocument {
    std::string Name;
    std::vector<std::pair<std::string, std::string>> Variables;
    std::vector<TReportPart> Parts;
    // Page header and footer.
    std::string ProgramLine;
    std::string FileLine;
    std::string DateText;
    // "page %d / %d" in the report's language; %d the page, then the count.
    std::string PageText = "page %d / %d";
    // The workbook the report's preview exports (Minergie or E2.A), its cells from the tables
    // of the same run.
    std::optional<TWorkbook> Workbook;

    std::string Variable(std::string_view name) const;
    void SetVariable(const std::string &name, const std::string &value);
};

// "page 3 / 7" from the pattern.
std::string PageNumberText(const std::string &pattern, int page, int count);

// ---- block makers ---------------------------------------------------------------------------

TBlock Heading(std::string text, int level = 1);
TBlock Paragraph(std::string text, bool bold = false);
TBlock RichParagraph(std::string html, std::string plain);
TBlock Grid(std::vector<std::pair<std::string, std::string>> rows);
TBlock CheckBox(bool checked, std::string label);
TBlock Image(std::string png, int width, int height, double scale = 1);
TBlock Conditional(bool show, std::vector<TBlock> children);
TBlock PageBreak();
TBlock TableBlock(TTable table);
// The block kept together on one page.
TBlock Together(TBlock block);
// The block kept on the page of what comes before it.
TBlock WithPrevious(TBlock block);
// The place-and-date and signature lines, kept together and with what they sign.
TBlock SignatureLines(std::string placeDate, std::string signature);

// ---- numbers ----------------------------------------------------------------------------------

// Half away from zero with the decimals, "." in every language and locale, "-0" shown as "0".
std::string NumberText(double value, int decimals);

// ---- tables from report tables ----------------------------------------------------------------

enum class TColumnTotal { None, Sum, WeightedMean, Label };

struct TColumnSpec {
    std::string Field;  // column of the report table; empty: the Value function gives the text
    std::string Header; // resolved text
    int Decimals = -1;  // -1: the value as text
    TAlign Align = TAlign::Right;
    double Width = 1;
    TColumnTotal Total = TColumnTotal::None;
    // The numbers are multiplied by it before they are rounded, totals too (MJ shown as kWh).
    double Scale = 1;
    // Set: printed in every cell and total of the column in place of its numbers (a limit the
    // standard does not have).
    std::string Placeholder;
    // A text of its own for a row; set: Field is ignored.
    std::function<std::string(const TMemTable &, std::size_t)> Value;
};

struct TTableSpec {
    std::vector<TColumnSpec> Columns;
    // Rows whose predicate holds; unset: every row.
    std::function<bool(const TMemTable &, std::size_t)> Filter;
    // Set: these rows in this order, neither scanned nor filtered (a zone's rows found once).
    const std::vector<std::size_t> *Rows = nullptr;
    // The unrounded values behind the table's numbers: sums and means are taken from them where
    // a row has one, then rounded once.
    const TExactColumns *Exact = nullptr;
    // A heading row: the text of the first column only (zone headings of the element list).
    std::function<bool(const TMemTable &, std::size_t)> IsHeading;
    // The weight of the weighted means ("SRE"); the mean is Σ(w × v) ÷ Σw, 0 when Σw is 0
    // unless WeightDivisorAtLeastOne makes the divisor 1.
    std::string WeightField;
    bool WeightDivisorAtLeastOne = false;
    // Rows grouped by this column's value, in order of appearance, each group followed by its
    // sums row when GroupSums is set.
    std::string GroupField;
    bool GroupSums = false;
    std::string GroupTotalLabel; // first cell of a group's sums row
    bool Totals = false;
    std::string TotalLabel; // first cell of the totals row
};

// The rows, group sums and totals of a report table, laid out as `spec` asks.
TTable MakeTable(const TMemTable &table, const TTableSpec &spec);

// ---- renderers --------------------------------------------------------------------------------

// &, <, >, " and ' as entities; line breaks as <br>.
std::string HtmlEscape(std::string_view text);

// How a renderer names a picture: the HTML file inlines it as a data URL, the paginated
// layout as a resource of its text document.
using TImageSource = std::function<std::string(const TBlock &image, std::size_t index)>;

// The body of one part in the HTML subset the paginated layout understands; pictures are
// numbered in the part's order (conditional blocks included).
std::string PartHtml(const TReportPart &part, const TImageSource &imageSource);
// One standalone HTML file: the header lines, every part (each after a page break), pictures
// inlined as base64 data URLs.
std::string DocumentHtml(const TReportDocument &document);
// Headings, paragraphs, "key\tvalue" grid lines, tab-separated table rows, "[x]"/"[ ]" check
// boxes, "[image WxH]"; every part begins with a line of "=".
std::string DocumentText(const TReportDocument &document);

std::string Base64(std::string_view bytes);

} // namespace calv
