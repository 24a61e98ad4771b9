// The report document: tables with groups and totals, numbers, escaping in every rendering, the
// RTF converter, the report translator, the choice of parts and the composed report of the
// one-zone fixture.
#include "commands/report_command.h"
#include "core/report_translator.h"
#include "core/toolbox/error.h"
#include "core/translator.h"
#include "datamodule/datamodule.h"
#include "reports/report_compose.h"
#include "reports/report_document.h"
#include "reports/report_fill.h"
#include "reports/report_parts.h"
#include "reports/rtf_html.h"
#include "reports/sia_report.h"
#include "support/shipped_datamodule.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace calv::test {
namespace {

namespace fs = std::filesystem;

// The line ends are dropped, and a newline at the very end adds no empty last line.
std::vector<std::string> TextLines(const std::string &text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        out.push_back(line);
    return out;
}

// Compares whole lines, so a missing cell, an extra tab or a trailing blank makes it fail where a
// plain find would still succeed.
bool HasLine(const std::string &text, const std::string &line) {
    for (const std::string &l : TextLines(text))
        if (l == line)
            return true;
    return false;
}

// ---- tables -------------------------------------------------------------------------------------

TColumnSpec Col(const char *field, int decimals = -1, TColumnTotal total = TColumnTotal::None) {
    // The field's name doubles as the header, and -1 for the decimals is what the text columns of
    // these tests use.
    TColumnSpec c;
    c.Field = c.Header = field;
    c.Decimals = decimals;
    c.Total = total;
    return c;
}

// AppendValues takes its values in this column order. Level marks the rows that the grouping test
// treats as headings, and SRE serves as the weight.
TMemTable ZoneTable() {
    return TMemTable({MakeField("Zone", FieldType::String, 20),
                      MakeField("Group", FieldType::Integer), MakeField("SRE", FieldType::Float),
                      MakeField("Q", FieldType::Float), MakeField("Level", FieldType::Integer)});
}

// Zone B has three times the area of zone A, so the weighted mean of 125 can't be mistaken for the
// plain mean of 200 and 100, which is 150.
TEST(ReportTable, WeightedMeansSumsAndTheDivisorOfAnEmptyArea) {
    TMemTable t = ZoneTable();
    t.AppendValues({std::string("A"), std::int64_t{1}, 100.0, 200.0, std::int64_t{2}});
    t.AppendValues({std::string("B"), std::int64_t{1}, 300.0, 100.0, std::int64_t{2}});
    TTableSpec spec;
    spec.Columns = {Col("Zone"), Col("SRE", 1, TColumnTotal::Sum),
                    Col("Q", 1, TColumnTotal::WeightedMean)};
    spec.WeightField = "SRE";
    spec.Totals = true;
    spec.TotalLabel = "Total";
    // Σ SRE = 400; mean Q = (100 × 200 + 300 × 100) / 400 = 50000 / 400 = 125.
    TTable table = MakeTable(t, spec);
    // The two data rows and the total; asserted because the checks index row 2.
    ASSERT_EQ(table.Rows.size(), 3u);
    EXPECT_EQ(table.Rows[2].Kind, TRowKind::Total);
    EXPECT_EQ(table.Rows[2].Cells, (std::vector<std::string>{"Total", "400.0", "125.0"}));

    // Zero areas: the mean is 0, or Σ(w·v) / 1 = 0 when the divisor is at least one; with a
    // weight of 0 each product is 0 as well.
    t.SetValue(0, "SRE", 0.0);
    // With both weights at 0 the sum of weights is 0 as well, and the mean must not become NaN
    // with or without the minimum divisor.
    t.SetValue(1, "SRE", 0.0);
    EXPECT_EQ(MakeTable(t, spec).Rows[2].Cells[2], "0.0");
    spec.WeightDivisorAtLeastOne = true;
    EXPECT_EQ(MakeTable(t, spec).Rows[2].Cells[2], "0.0");
}

// The rows arrive as group 1, 1, 2, 1. Row "c" has to be moved up beside "a", so grouping collects
// all rows of a value and does not merely break where the value changes.
TEST(ReportTable, GroupsHeadingRowsAndFilters) {
    TMemTable t = ZoneTable();
    t.AppendValues({std::string("Zone 1"), std::int64_t{1}, 0.0, 0.0, std::int64_t{1}});
    t.AppendValues({std::string("a"), std::int64_t{1}, 10.0, 1.25, std::int64_t{2}});
    t.AppendValues({std::string("b"), std::int64_t{2}, 20.0, 2.5, std::int64_t{2}});
    t.AppendValues({std::string("c"), std::int64_t{1}, 30.0, 3.75, std::int64_t{2}});
    TTableSpec spec;
    spec.Columns = {Col("Zone"), Col("Q", 2, TColumnTotal::Sum)};
    // A heading row prints its first cell only and takes no part in the sums.
    spec.IsHeading = [](const TMemTable &m, std::size_t r) { return m.AsInteger(r, "Level") == 1; };
    spec.GroupField = "Group";
    spec.GroupSums = true;
    spec.GroupTotalLabel = "Sum";
    spec.Totals = true;
    spec.TotalLabel = "Total";
    const TTable table = MakeTable(t, spec);
    // Group 1: heading, a, c, its sum 1.25 + 3.75 = 5; group 2: b, its sum 2.5; total 7.5 (the
    // heading row counts nothing).
    std::vector<std::pair<TRowKind, std::vector<std::string>>> rows;
    // Kind and cells are paired so that a single comparison checks the order of the rows, their
    // kinds and their contents.
    for (const TTableRow &r : table.Rows)
        rows.emplace_back(r.Kind, r.Cells);
    const std::vector<std::pair<TRowKind, std::vector<std::string>>> expected = {
        {TRowKind::Heading, {"Zone 1"}},     {TRowKind::Data, {"a", "1.25"}},
        {TRowKind::Data, {"c", "3.75"}},     {TRowKind::GroupTotal, {"Sum", "5.00"}},
        {TRowKind::Data, {"b", "2.50"}},     {TRowKind::GroupTotal, {"Sum", "2.50"}},
        {TRowKind::Total, {"Total", "7.50"}}};
    EXPECT_EQ(rows, expected);

    // Grouping is switched off so that only the filter acts. The heading row belongs to group 1
    // and is dropped too, which leaves "b" as the first row.
    spec.GroupField.clear();
    spec.Filter = [](const TMemTable &m, std::size_t r) { return m.AsInteger(r, "Group") == 2; };
    EXPECT_EQ(MakeTable(t, spec).Rows.front().Cells.front(), "b");
}

TEST(ReportNumbers, HalfAwayFromZeroWithAPointInEveryLocale) {
    struct Case {
        double Value;
        int Decimals;
        const char *Text;
    };
    const Case cases[] = {{2.25, 1, "2.3"},          {-2.25, 1, "-2.3"}, {0.125, 2, "0.13"},
                          {1234567.5, 0, "1234568"}, {-0.04, 1, "0.0"},  {3, 3, "3.000"}};
    // Copied into a string because the pointer that setlocale returns may be overwritten by the
    // next call.
    const std::string old = std::setlocale(LC_ALL, nullptr);
    const std::string german = test::GermanLocale();
    // The test needs a locale with a decimal comma; without one it would prove nothing, so it
    // stops here.
    ASSERT_FALSE(german.empty());
    for (const std::string &locale : {std::string("C"), german}) {
        ASSERT_NE(std::setlocale(LC_ALL, locale.c_str()), nullptr);
        for (const Case &c : cases)
            EXPECT_EQ(NumberText(c.Value, c.Decimals), c.Text) << c.Value << " " << locale;
    }
    // The locale belongs to the whole process, so it is put back for the tests that run
    // afterwards.
    std::setlocale(LC_ALL, old.c_str());
}

// ---- escaping
// -------------------------------------------------------------------------------------

TEST(ReportRendering, ProjectTextsNeverBecomeMarkup) {
    // Holds angle brackets, quotes and a complete image tag, so text that slips through unescaped
    // would show up as a real element in the page.
    const std::string zone = "<b>x</b><img src=\"local.png\">";
    TReportDocument doc;
    doc.Name = zone;
    doc.ProgramLine = "a & b";
    TTable table;
    table.Columns = {{"Zone", TAlign::Left, 1}};
    table.Rows.push_back({TRowKind::Data, {zone}});
    table.Rows.push_back({TRowKind::Heading, {zone}});
    // Sends the same text through each kind of block that can carry project data, as well as
    // through the document's name, because each has its own place to escape.
    doc.Parts.push_back(
        {"p",
         {Heading(zone), Paragraph(zone), Grid({{zone, zone}}), CheckBox(true, zone),
          TableBlock(table), Conditional(true, {Paragraph(zone)})}});
    const std::string html = DocumentHtml(doc);
    EXPECT_EQ(html.find("<b>x"), std::string::npos);
    EXPECT_EQ(html.find("<img src=\"local.png"), std::string::npos);
    // The escaped form must be there too. The two checks before it would also pass if the text had
    // simply been left out.
    EXPECT_NE(html.find("&lt;b&gt;x&lt;/b&gt;&lt;img src=&quot;local.png&quot;&gt;"),
              std::string::npos);
    EXPECT_NE(html.find("a &amp; b"), std::string::npos);
    // The text rendering keeps it literally.
    const std::string text = DocumentText(doc);
    EXPECT_TRUE(HasLine(text, zone));
    EXPECT_TRUE(HasLine(text, "[x] " + zone));
}

TEST(ReportRendering, TextRenderingOfEveryBlock) {
    TReportDocument doc;
    doc.Name = "n";
    TTable table;
    table.Columns = {{"A", TAlign::Left, 1}, {"B", TAlign::Right, 1}};
    table.Rows.push_back({TRowKind::Data, {"1", "2"}});
    // One small block of each kind, so that the expected lines below can be matched one to one:
    // grids and tables separate their cells with tabs, and an image is reduced to its size.
    doc.Parts.push_back(
        {"p",
         {Heading("H"), Grid({{"k", "v"}}), TableBlock(table), CheckBox(false, "no"),
          Conditional(false, {Paragraph("hidden")}), Image("png", 20, 10)}});
    const std::string text = DocumentText(doc);
    for (const char *line : {"H", "k\tv", "A\tB", "1\t2", "[ ] no", "[image 20x10]"})
        EXPECT_TRUE(HasLine(text, line)) << line;
    // A conditional block whose condition is false leaves nothing behind, not even its text.
    EXPECT_EQ(text.find("hidden"), std::string::npos);
    // The image data are the three characters "png", which are cG5n in Base64; the picture is
    // embedded in the page itself.
    EXPECT_NE(DocumentHtml(doc).find("data:image/png;base64,cG5n"), std::string::npos);
}

// With 80 data rows both pieces are exactly full. The total is the 81st row and must not open a
// third piece that would hold nothing else.
TEST(ReportRendering, LongTablesRepeatTheirHeaderAndKeepTheTotalWithTheRows) {
    TTable table;
    table.Columns = {{"Head", TAlign::Left, 1}};
    for (int i = 0; i < 80; ++i)
        table.Rows.push_back({TRowKind::Data, {"r" + std::to_string(i)}});
    table.Rows.push_back({TRowKind::Total, {"Total"}});
    TReportDocument doc;
    doc.Parts.push_back({"p", {TableBlock(table)}});
    const std::string html = DocumentHtml(doc);
    // Counts the occurrences in the page, moving on by one character after each hit.
    const auto count = [&](const std::string &what) {
        std::size_t n = 0;
        for (std::size_t at = html.find(what); at != std::string::npos;
             at = html.find(what, at + 1))
            ++n;
        return n;
    };
    // 40 rows a piece: two pieces, the total row after the 80th row in the second.
    EXPECT_EQ(count("<table"), 2u);
    EXPECT_EQ(count(">Head</th>"), 2u);
    EXPECT_LT(html.find(">r79<"), html.find("<b>Total</b>"));
    // Row r40 is the 41st, so it has to come after the start of the last table.
    EXPECT_GT(html.find(">r40<"), html.rfind("<table"));
}

// The translated pattern keeps its own words; the first %d takes the page and the second the
// number of pages.
TEST(ReportRendering, PageNumbers) {
    EXPECT_EQ(PageNumberText("page %d / %d", 3, 7), "page 3 / 7");
    EXPECT_EQ(PageNumberText("Seite %d / %d", 1, 1), "Seite 1 / 1");
}

// ---- RTF
// ------------------------------------------------------------------------------------------

TEST(RtfConverter, RegulationFragmentPrintsThetaAndDegrees) {
    // \f2 'a1 'c2 is the θ of the symbol font; \'b0 the degree sign of Windows-1252.
    const TRtfConversion c =
        RtfToHtml(" max \\nosupersub\\i0\\up0\\f2\\'a1\\'c2\\f3  \\f0 30\\'b0C");
    // The two symbol bytes give a single θ. One blank after a control word only ends that word, so
    // of the two blanks after \f3 one remains in the text, and the blank after \f0 disappears.
    EXPECT_EQ(c.Plain, " max \u03B8 30\u00B0C");
    EXPECT_EQ(c.Html, " max \u03B8 30\u00B0C");
    // A fragment without the usual {\rtf1 opening still counts as RTF because of its control
    // words, while accented plain text must not.
    EXPECT_TRUE(LooksLikeRtf(" max \\i0 30"));
    EXPECT_FALSE(LooksLikeRtf("régulation par pièce"));
}

// The same notice is checked in both results: bullets become "•" lines in the plain text and a
// real list in the HTML.
TEST(RtfConverter, NoticeWithColourBoldAndBullets) {
    const TRtfConversion c = RtfToHtml(E1NoticeRtf);
    SCOPED_TRACE(c.Html);
    EXPECT_EQ(c.Plain, "Attention\nCalvane ne remplit pas les suivants champs :\n"
                       "\u2022 Rue, n\u00B0\n\u2022 Affectation\n\u2022 Emission de chaleur\n"
                       "\u2022 D\u00E9rogation\n\u2022 Chapitres 6 et 8");
    // Colour encloses bold in one fixed nesting, and the check depends on that order.
    EXPECT_NE(c.Html.find("<span style=\"color:#0000ff\"><b>Attention</b></span>"),
              std::string::npos);
    EXPECT_NE(c.Html.find("<ul><li>Rue, n\u00B0</li><li>Affectation</li>"), std::string::npos);
}

TEST(RtfConverter, ItalicSuperscriptUnicodeAndEscapedText) {
    const TRtfConversion c = RtfToHtml("{\\rtf1 {\\i m\\super 2\\nosupersub} \\u952?x <a>\\par}");
    EXPECT_EQ(c.Html, "<i>m</i><i><sup>2</sup></i> \u03B8x &lt;a&gt;");
    EXPECT_EQ(c.Plain, "m2 \u03B8x <a>");
}

// ---- the report translator
// ------------------------------------------------------------------------

class ReportTranslation : public ::testing::Test {
protected:
    // The translator takes ownership of the extension, so the fixture keeps only a plain pointer
    // to it. The row count is taken last: tests compare with start instead of 0 because the
    // dictionary isn't empty by then.
    ReportTranslation() {
        translator.AddExtension(std::make_unique<TTranslaterForFastReport>(&translator, "RPT_"));
        extension = ReportTranslator(translator);
        // The translator registers the standard dialog texts in it.
        start = dictionary.RowCount();
    }
    // Sets language and path before the call, since both go into the result: the language picks
    // the column and the path ends up in the entry's CreateInfo. The objects are changed in place,
    // and the first one's text is returned.
    std::string Translate(TReportTexts &texts, int language) {
        translator.Language = language;
        translator.CurrentPath = "dmReport3SIA380.frTest";
        extension->TranslateComponent(&texts, "");
        return texts.Objects.front().Text;
    }
    // Looks the key up anew each time, so it also finds entries that a translation has just added.
    std::optional<std::size_t> Row(const std::string &key) {
        for (std::size_t r = 0; r < dictionary.RowCount(); ++r)
            if (dictionary.AsString(r, "ident") == key)
                return r;
        return std::nullopt;
    }

    // Declared before the translator, which keeps its address; members are destroyed in reverse
    // order, so the table outlives its user.
    TMemTable dictionary = NewDictionaryTable();
    TTranslater translator{&dictionary};
    TTranslaterForFastReport *extension = nullptr;
    std::size_t start = 0;
};

// The name "Memo1" has no double underscore and so yields no key. The text stays as the template
// has it, even in German.
TEST_F(ReportTranslation, ObjectWithoutKeyKeepsItsTextAndMakesNoEntry) {
    TReportTexts texts{"frTest", {{"Memo1", "Projet", false}}};
    EXPECT_EQ(Translate(texts, LanguageGerman), "Projet");
    EXPECT_EQ(dictionary.RowCount(), start);
}

TEST_F(ReportTranslation, FirstGermanUseMakesTheEntryAndShowsTheKeyWithItsCode) {
    TReportTexts texts{"frTest", {{"me__Title", "Titre", false}}};
    // The German text doesn't exist yet, so the key is shown with the language code in quotes. The
    // template's own text goes to the first column, txt0.
    EXPECT_EQ(Translate(texts, LanguageGerman), "RPT_Title\"de\"");
    ASSERT_TRUE(Row("RPT_Title"));
    EXPECT_EQ(dictionary.AsString(*Row("RPT_Title"), "txt0"), "Titre");
    EXPECT_FALSE(dictionary.AsBoolean(*Row("RPT_Title"), "isRTF"));
    EXPECT_EQ(dictionary.AsString(*Row("RPT_Title"), "CreateInfo"),
              "TTranslaterForFastReport : dmReport3SIA380.frTest ");
    // French shows the template text; one key, one entry.
    TReportTexts french{"frTest", {{"me__Title", "Titre", false}, {"lb__Title", "Titre", false}}};
    // The names me__Title and lb__Title differ only in the prefix before the double underscore, so
    // both lead to RPT_Title and share its entry.
    EXPECT_EQ(Translate(french, LanguageFrench), "Titre");
    EXPECT_EQ(french.Objects[1].Text, "Titre");
    EXPECT_EQ(dictionary.RowCount(), start + 1);
}

// The name re__Notice__1 leads to RPT_Notice: the prefix and the trailing number are not part of
// the key. The key comes from the name and not from the text, which is why a second pass over the
// translated object finds the same entry again.
TEST_F(ReportTranslation, TranslatedTwiceUnchangedAndRichFlagFromTheEntry) {
    const std::size_t r = dictionary.Append();
    dictionary.SetValue(r, "ident", std::string("RPT_Notice"));
    dictionary.SetValue(r, "isRTF", false);
    dictionary.SetValue(r, "txt0", std::string("Achtung"));
    dictionary.SetValue(r, "txt1", std::string("Achtung, de"));
    TReportTexts texts{"frTest", {{"re__Notice__1", "{\\rtf1 \\b Attention}", true}}};
    EXPECT_EQ(Translate(texts, LanguageGerman), "Achtung, de");
    // The object started as rich text. The entry decides, since its plain translation would
    // otherwise be read as RTF.
    EXPECT_FALSE(texts.Objects.front().Rich);
    EXPECT_EQ(Translate(texts, LanguageGerman), "Achtung, de");
    // The only new row is the one appended above; neither translation added another.
    EXPECT_EQ(dictionary.RowCount(), start + 1);

    // The builders' rich texts: a plain entry gives a plain paragraph.
    TReportTextSource source(&translator, "ctx");
    const TBlock block = source.Rich("Notice", "{\\rtf1 \\b Attention}");
    EXPECT_TRUE(block.Html.empty());
    EXPECT_EQ(block.Text, "Achtung, de");
    // Now the entry itself is RTF, so the same call has to convert it to HTML. The template text
    // "x" plays no part because the entry already has a German text.
    dictionary.SetValue(r, "isRTF", true);
    dictionary.SetValue(r, "txt1", std::string("{\\rtf1 \\b Achtung}"));
    EXPECT_EQ(source.Rich("Notice", "x").Html, "<b>Achtung</b>");
}

// A plain string is no report object. The extension answers false, so the translator knows that it
// has to handle the component itself, and no entry is made for it.
TEST_F(ReportTranslation, ComponentsOtherThanReportsAreLeftToTheTranslator) {
    EXPECT_FALSE(extension->TranslateComponent(std::string("form"), "Title"));
    EXPECT_EQ(dictionary.RowCount(), start);
}

// ---- the parts of a report
// ------------------------------------------------------------------------

TEST(ReportComposition, PartsByNormOptionsAndBuilding) {
    // Turns on the four Swiss forms together; the choices below show which standards take notice
    // of them.
    TReportOptions all;
    all.ReportE1 = all.ReportE2 = all.DeclarationTicino = all.AnnexG = true;
    // The forms' one annex and models list after the last form that lists models.
    const std::vector<std::string> proof = {"frFirstJustif2007", "frSIA3802007", "frE12008",
                                            "frE1Tessin",        "frE22008",     "frE1EastCantons",
                                            "frE1Annex",         "frModels",     "frE1Annex2"};
    // The braces hold the standard, the options, whether the project is in Luxembourg and whether
    // the solar part applies.
    EXPECT_EQ(ReportPartNames({1, all, false, false}), proof);
    // Luxembourg: no cantonal part whatever the options.
    EXPECT_EQ(ReportPartNames({1, all, true, true}),
              (std::vector<std::string>{"frFirstJustif2007", "frSIA3802007"}));
    // Under standard 2 neither the form options nor the solar flag adds a part.
    EXPECT_EQ(ReportPartNames({2, all, false, true}),
              (std::vector<std::string>{"frFirstJustifMinergie2008", "frSIA3802007"}));
    EXPECT_EQ(ReportPartNames({0, all, false, false}),
              (std::vector<std::string>{"frFirstCompare", "frSIA3802007"}));
    // The solar part appears under the comparison, and under standard 4 it comes before the
    // intermittent heating part.
    EXPECT_EQ(ReportPartNames({0, all, false, true}),
              (std::vector<std::string>{"frFirstCompare", "frSIA3802007", "frActifSolar"}));
    EXPECT_EQ(ReportPartNames({4, all, false, false}),
              (std::vector<std::string>{"frFirstCompareCen", "frSIA3802007", "frIntermittent"}));
    EXPECT_EQ(ReportPartNames({4, all, false, true}),
              (std::vector<std::string>{"frFirstCompareCen", "frSIA3802007", "frActifSolar",
                                        "frIntermittent"}));
    TReportOptions italy;
    italy.AnnexItaly = true;
    // Without the Italian option the report ends with the intermittent heating part; the option
    // appends its four annex parts after it.
    EXPECT_EQ(ReportPartNames({5, {}, false, false}).back(), "frIntermittent");
    EXPECT_EQ(
        ReportPartNames({5, italy, false, false}),
        (std::vector<std::string>{"frFirstCompareItaly2007", "frSIA3802007", "frIntermittent",
                                  "frRelazionetecnica", "frEItalieAnnex", "frModels", "frLabel"}));
}

// The forms E1, Ticino and annex G share one annex and one models list, after the last of them;
// E2 lists no models; E1's notice follows the models.
TEST(ReportComposition, OneAnnexAndModelsListForTheFormsThatListModels) {
    // The parts follow a fixed order, E1, Ticino, E2 and annex G, with the shared lists put after
    // the last form that needs them. With "e1,e2" the lists therefore come before E2, while with
    // "e2,annexg" they come at the very end.
    const std::pair<const char *, std::vector<std::string>> cases[] = {
        {"e1", {"frE12008", "frE1Annex", "frModels", "frE1Annex2"}},
        {"ticino", {"frE1Tessin", "frE1Annex", "frModels"}},
        {"annexg", {"frE1EastCantons", "frE1Annex", "frModels"}},
        {"e2", {"frE22008"}},
        {"e1,e2", {"frE12008", "frE1Annex", "frModels", "frE1Annex2", "frE22008"}},
        {"ticino,e2", {"frE1Tessin", "frE1Annex", "frModels", "frE22008"}},
        {"e2,annexg", {"frE22008", "frE1EastCantons", "frE1Annex", "frModels"}},
        {"e1,ticino", {"frE12008", "frE1Tessin", "frE1Annex", "frModels", "frE1Annex2"}},
        {"ticino,annexg", {"frE1Tessin", "frE1EastCantons", "frE1Annex", "frModels"}},
        {"", {}},
    };
    for (const auto &[names, forms] : cases) {
        std::string error;
        // Goes through the same parser as the command line's option names, so the cases check the
        // spelling of those names as well.
        const auto options = ParseReportOptions(names, error);
        ASSERT_TRUE(options.has_value()) << error;
        // These two open every report under standard 1, so the table above lists only what the
        // options add.
        std::vector<std::string> expected = {"frFirstJustif2007", "frSIA3802007"};
        expected.insert(expected.end(), forms.begin(), forms.end());
        EXPECT_EQ(ReportPartNames({1, *options, false, false}), expected) << names;
    }
}

// The comparison has no justification title: its name has no gap of two blanks.
TEST(ReportComposition, NameOfTheComparisonHasOneBlank) {
    // An empty title has to take its separating blank with it.
    EXPECT_EQ(ReportName("Villa", ""), "Villa (Calvane v." + TdmCalvane::VersionText() + ")");
    EXPECT_EQ(ReportName("Villa", "Justification globale"),
              "Villa Justification globale (Calvane v." + TdmCalvane::VersionText() + ")");
}

// ---- composed reports of the fixtures
// -------------------------------------------------------------

class ComposedReport : public ::testing::Test {
protected:
    static std::string Fixture(const std::string &name) {
        return (fs::path(TestDataFolder()) / "reports" / name).string();
    }
    // Opens the fixture, fills the tables as the driver does and composes the report.
    TReportDocument Compose(const std::string &file, int norm, TReportOptions options = {},
                            const TReportPartRegistry &parts = TReportPartRegistry()) {
        // Closing first lets one test compose several reports in a row. The false argument belongs
        // to that closing of the previous project.
        dm->CloseProject(false);
        EXPECT_TRUE(dm->OpenProject(file, 0));
        dm->SetNorm(norm);
        dm->ReportOptions = options;
        // Taken after the standard and the options are set, and used for both the filling and the
        // choice of parts, so the tables and the parts can't be made for different settings.
        const TCalcRequest request = ReportRequestOf(*dm);
        // Kept in the fixture because tests go on reading the tables after the document has been
        // composed.
        fill = FillReport(ReportProjectOf(*dm), request, parts);
        return ComposeReportDocument(fill->Tables, ComposeChoiceOf(*dm, request),
                                     ComposeTextsOf(*dm), parts);
    }
    // Needs a Compose before it. The reference is good until the next Compose replaces the fill.
    const TMemTable &Table(TReportTable t) { return fill->Tables[t]; }
    static std::vector<std::string> PartNames(const TReportDocument &doc) {
        std::vector<std::string> names;
        for (const TReportPart &p : doc.Parts)
            names.push_back(p.Name);
        return names;
    }
    // The registry without the cantonal and Italian parts, as a build lacking them would be.
    static TReportPartRegistry WithoutPackageParts() {
        // Works on a registry object of its own and returns it by value, so the parts are missing
        // only for calls that are given this registry.
        TReportPartRegistry parts;
        for (const char *name :
             {"frE1Tessin", "frE22008", "frE1EastCantons", "frFirstCompareItaly2007",
              "frRelazionetecnica", "frEItalieAnnex", "frLabel"})
            parts.Unregister(name);
        return parts;
    }

    // Owns the module that dm points to, so it has to be declared before dm, which is initialised
    // from it.
    TReferenceDataModule data{"composed"};
    TdmCalvane *dm = data.Dm.get();
    std::optional<TReportFill> fill;
};

TEST_F(ComposedReport, ProofWithEveryOptionTakesTheRegisteredParts) {
    // All four options together give nine parts, the longest report under the proof. The names are
    // compared with the choice function and also with a written list, so an error shared by both
    // sides would still be noticed.
    TReportOptions all;
    all.ReportE1 = all.ReportE2 = all.DeclarationTicino = all.AnnexG = true;
    // Every part has its real builder: none is missing, each prints something of its own.
    const TReportDocument doc = Compose(Fixture("one_zone.bld"), 1, all);
    EXPECT_EQ(PartNames(doc), ReportPartNames({1, all, false, false}));
    // A part could be registered and still produce nothing; an empty block list would give it
    // away.
    for (const TReportPart &part : doc.Parts)
        EXPECT_FALSE(part.Blocks.empty()) << part.Name;
    EXPECT_EQ(PartNames(doc),
              (std::vector<std::string>{"frFirstJustif2007", "frSIA3802007", "frE12008",
                                        "frE1Tessin", "frE22008", "frE1EastCantons", "frE1Annex",
                                        "frModels", "frE1Annex2"}));
    EXPECT_EQ(doc.Name,
              "Un logement Justification globale (Calvane v." + TdmCalvane::VersionText() + ")");
    EXPECT_EQ(doc.Variable("GlobalJustification"), "Justification globale");
}

// The annex is titled for the one form it follows, neutrally when several forms share it; the
// models come once whatever the forms.
TEST_F(ComposedReport, AnnexTitledForItsFormsAndModelsListedOnce) {
    // The common beginning of each title. With exactly one form among E1, Ticino and annex G an
    // addition in brackets follows, while E2 lists no models and so doesn't count: "annexg,e2"
    // keeps the title of annex G.
    const std::string list = "ANNEXE: Liste coefficients de transmission";
    const std::pair<const char *, std::string> cases[] = {
        {"e1", list + " (annexe au formulaire E1)"},
        {"ticino", list + " (annexe à la déclaration énergétique du Tessin)"},
        {"annexg", list + " (annexe à l'annexe G)"},
        {"annexg,e2", list + " (annexe à l'annexe G)"},
        {"e1,ticino", list},
        {"e1,e2,e2a,ticino,annexg", list},
    };
    for (const auto &[names, title] : cases) {
        std::string error;
        const TReportDocument doc =
            Compose(Fixture("one_zone.bld"), 1, *ParseReportOptions(names, error));
        std::vector<std::string> headings, models;
        for (const TReportPart &part : doc.Parts) {
            // The title is the first block of the annex.
            if (part.Name == "frE1Annex")
                headings.push_back(part.Blocks.front().Text);
            if (part.Name == "frModels")
                models.push_back(part.Name);
        }
        // Comparing whole lists also proves that there is exactly one annex: two annexes or none
        // would fail as well.
        EXPECT_EQ(headings, std::vector<std::string>{title}) << names;
        EXPECT_EQ(models.size(), 1u) << names;
        // No form's annex is titled for a form that is not printed.
        if (std::string(names).find("e1") == std::string::npos) {
            EXPECT_EQ(DocumentText(doc).find("formulaire E1)"), std::string::npos) << names;
        }
    }
    // In the report's language.
    dm->ApplyLanguage(LanguageGerman);
    TReportOptions ticino;
    // Set explicitly so that Ticino is the only form with an annex whatever the default options
    // are; with E1 on as well the title would be the neutral one.
    ticino.ReportE1 = false;
    ticino.DeclarationTicino = true;
    const TReportDocument german = Compose(Fixture("one_zone.bld"), 1, ticino);
    EXPECT_TRUE(HasLine(DocumentText(german),
                        "ANHANG: Liste der Wärmedurchgangskoeffizienten (Anhang zur "
                        "Energiedeklaration des Kantons Tessin)"));
    dm->ApplyLanguage(LanguageFrench);
}

TEST_F(ComposedReport, AskedPartNobodyBuiltStopsTheReportNamingIt) {
    // option(s), standard, the part the message names in French; the first missing one is
    // named, and no annex is composed without its form.
    const TReportPartRegistry lacking = WithoutPackageParts();
    struct Case {
        int Norm;
        bool TicinoOn, E2On, AnnexGOn, ItalyOn;
        const char *Named;
    };
    // With three parts missing at once, the message names Ticino because it comes first in the
    // report. Under standard 5 the cover itself is missing, so the Italian part is named whether
    // or not the annex was asked for.
    const Case cases[] = {
        {1, true, false, false, false, "Déclaration Tessin"},
        {1, false, true, false, false, "Formulaire E2"},
        {1, false, false, true, false, "Annexe G (Suisse)"},
        {1, true, true, true, false, "Déclaration Tessin"},
        {5, false, false, false, false, "Calcul DLgs 192 (Italie)"},
        {5, false, false, false, true, "Calcul DLgs 192 (Italie)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Named);
        TReportOptions o;
        // E1 is on in each case although it can be built, which shows that an available form
        // neither hides a missing one nor gets the blame for it.
        o.ReportE1 = true;
        o.DeclarationTicino = c.TicinoOn;
        o.ReportE2 = c.E2On;
        o.AnnexG = c.AnnexGOn;
        o.AnnexItaly = c.ItalyOn;
        try {
            // If this returns, the next line records a failure; without it the test would pass
            // when no error is thrown.
            Compose(Fixture("one_zone.bld"), c.Norm, o, lacking);
            ADD_FAILURE() << "composed";
        } catch (const Error &e) {
            // The whole sentence is compared, so the readable name of the part has to be in it and
            // not the name of its template.
            EXPECT_EQ(std::string(e.what()),
                      std::string("Le rapport ne peut pas être produit : la partie « ") + c.Named +
                          " » n'est pas disponible dans cette version du programme.");
        }
    }
    // The same options under another standard ask for none of them.
    TReportOptions swiss;
    // The lacking registry is used again here, and nothing may be thrown: a part is looked up only
    // if the standard asks for it.
    swiss.DeclarationTicino = swiss.ReportE2 = swiss.AnnexG = swiss.AnnexItaly = true;
    for (int norm : {0, 2, 3, 4})
        EXPECT_NO_THROW(Compose(Fixture("one_zone.bld"), norm, swiss, lacking)) << norm;
    // Luxembourg takes no cantonal part: nothing is missing.
    TReportOptions all = swiss;
    all.ReportE1 = true;
    // Called for its tables only. The document checked next is composed from them by hand with the
    // Luxembourg flag set.
    Compose(Fixture("one_zone.bld"), 1);
    const TComposeChoice luxembourg{1, all, true, false};
    const TReportDocument doc =
        ComposeReportDocument(fill->Tables, luxembourg, ComposeTextsOf(*dm), TReportPartRegistry());
    EXPECT_EQ(PartNames(doc), (std::vector<std::string>{"frFirstJustif2007", "frSIA3802007"}));
}

TEST_F(ComposedReport, MissingPartMessageInEveryLanguage) {
    // Indexed by the language number, so the four texts have to stand in the order of the language
    // constants, beginning with French at 0.
    const char *const expected[] = {
        "Le rapport ne peut pas être produit : la partie « Déclaration Tessin » n'est pas "
        "disponible dans cette version du programme.",
        "Der Bericht kann nicht erstellt werden: Der Teil «Tessiner Erklärung» ist in dieser "
        "Programmversion nicht verfügbar.",
        "The report cannot be produced: the part “Ticino declaration” is not available in this "
        "version of the program.",
        "Il rapporto non può essere prodotto: la parte «Dichiarazione Ticino» non è disponibile "
        "in questa versione del programma."};
    for (int language = LanguageFrench; language <= LanguageItalian; ++language) {
        dm->ApplyLanguage(language);
        // The part's name is translated together with the sentence, and each language has its own
        // quotation marks.
        EXPECT_EQ(MissingPartMessage("frE1Tessin", &dm->Translator()), expected[language]);
        // A part of no known package is named by its template.
        EXPECT_NE(MissingPartMessage("frSomething", &dm->Translator()).find("frSomething"),
                  std::string::npos);
    }
    dm->ApplyLanguage(LanguageFrench);
    // Without a translator the French text is used, so the message is available even when no
    // dictionary is at hand.
    EXPECT_EQ(MissingPartMessage("frE1Tessin", nullptr), expected[0]);
}

TEST_F(ComposedReport, MinergieCoverNamesItsLabel) {
    // Both labels use the same cover and the same justification title; only the label's name in
    // the heading differs.
    for (const auto &[norm, label] : {std::pair{2, "Minergie"}, std::pair{3, "Minergie P"}}) {
        const TReportDocument doc = Compose(Fixture("one_zone.bld"), norm);
        ASSERT_FALSE(doc.Parts.empty());
        EXPECT_EQ(doc.Parts.front().Blocks.front().Text,
                  std::string("Justification globale pour label ") + label);
        EXPECT_EQ(doc.Variable("GlobalJustification"), "Justification Minergie");
    }
}

// Beside its verdict the Minergie cover prints the two figures its rule compares, labelled: the
// proof pass's heating demand "27" and the requirement "26", each to the MJ as the rule takes
// them (not respected when the requirement is below the demand).
TEST(MinergieCover, VerdictShowsTheTwoFiguresItCompared) {
    struct Case {
        double Limit, Demand;
        bool Respected;
        const char *QhTitle;
        const char *Shown;
    };
    // The verdict is handed to the cover ready made, together with the two figures. The cover only
    // has to choose the sign that fits: 264 > 230 for a miss, 230 ≤ 230 for a match. The demand's
    // title is taken over as well, "Qh" or "Qh-mp".
    const Case cases[] = {
        {230, 264, false, "Qh",
         "non respectée (Qh du justificatif 264 > Exigence Minergie 230 [MJ/m²])"},
        {230, 230, true, "Qh",
         "respectée (Qh du justificatif 230 ≤ Exigence Minergie 230 [MJ/m²])"},
        // The demand kept unrounded rounds to the requirement: 99.6 → 100 ≤ 100.
        {100, 99.6, true, "Qh-mp",
         "respectée (Qh-mp du justificatif 100 ≤ Exigence Minergie 100 [MJ/m²])"},
        // Without a requirement nothing was compared.
        {0, 264, true, "Qh", "respectée"},
    };
    for (const Case &c : cases) {
        // A single hand-made row takes the place of a project, so limits and demands can be chosen
        // freely.
        TReportTables tables;
        tables.Append(TReportTable::InformationSheet,
                      {{"26", c.Limit},
                       {"27", c.Demand},
                       {"28b", c.Respected},
                       {"txt28", std::string(c.Respected ? "respectée" : "non respectée")},
                       {"QhTitle", std::string(c.QhTitle)}});
        // With no translator the template texts stay French, which is what the expected strings
        // are written in.
        TReportTextSource text(nullptr, "test");
        TReportDocument doc;
        TReportContext context{tables, text, doc};
        const TReportPart part = BuildFirstJustifMinergie2008(context);
        // Stays empty if the row is not found, and that fails the comparison below.
        std::string verdict;
        for (const TBlock &b : part.Blocks)
            for (const auto &[key, value] : b.Grid)
                if (key == "Exigence:")
                    verdict = value;
        EXPECT_EQ(verdict, c.Shown);
    }
}

TEST_F(ComposedReport, ComparisonAndCenReports) {
    const TReportDocument comparison = Compose(Fixture("one_zone.bld"), 0);
    EXPECT_EQ(comparison.Name, "Un logement (Calvane v." + TdmCalvane::VersionText() + ")");
    // The comparison proves nothing, so the variable holds a dash in place of a justification
    // title.
    EXPECT_EQ(comparison.Variable("GlobalJustification"), "-");
    EXPECT_EQ(PartNames(comparison), (std::vector<std::string>{"frFirstCompare", "frSIA3802007"}));
    const TReportDocument cen = Compose(Fixture("one_zone.bld"), 4);
    EXPECT_EQ(PartNames(cen).back(), "frIntermittent");
    // The reheat column shows W/m², its header says so.
    EXPECT_NE(DocumentText(cen).find("Boost [W/m\u00B2]"), std::string::npos);
}

TEST_F(ComposedReport, TechnicalReportHoldsTheTablesFigures) {
    const TReportDocument doc = Compose(Fixture("one_zone.bld"), 1);
    const std::string text = DocumentText(doc);
    for (const char *heading :
         {"1. Surface de référence énergétique, volume net et valeur-limite",
          "1.b Surfaces, hauteurs par zones", "2. Surface de l'enveloppe",
          "3. Distribution des éléments d'enveloppe et facteur de réduction dû à l'effet des "
          "ombres permanentes",
          "4. Eléments d'enveloppe", "5. Données d'entrée spéciales", "6. Bilan thermique",
          "7. Bilan thermique mensuel"})
        EXPECT_TRUE(HasLine(text, heading)) << heading;
    // Section 6: the zone's row as the balance table holds it (one zone: each weighted mean
    // is the zone's own value, Σ(100 × v) / 100).
    const TMemTable &b = Table(TReportTable::ThermalBalance);
    // The expected lines are built from row 0 alone, which is right only while the fixture has a
    // single zone.
    ASSERT_EQ(b.RowCount(), 1u);
    // Built from the table and not typed in, so the test checks that the report prints what was
    // calculated, in the right columns and with the right decimals.
    std::string row = b.AsString(0, "ZoneName") + "\t" + NumberText(b.AsFloat(0, "SRE"), 1);
    std::string total = "Total\t" + NumberText(b.AsFloat(0, "SRE"), 1);
    for (const char *f : {"Qt", "Qv", "Qi", "Qs", "Qg", "Qh", "CH", "Qww"}) {
        // The gains' utilisation factor to two decimals, the energies to one.
        row += "\t" + NumberText(b.AsFloat(0, f), std::string(f) == "Qg" ? 2 : 1);
        total += "\t" + (std::string(f) == "Qg" ? std::string() : NumberText(b.AsFloat(0, f), 1));
    }
    EXPECT_TRUE(HasLine(text, row)) << row;
    EXPECT_TRUE(HasLine(text, total)) << total;
    // Section 4: Σ AbU of the one-zone elements worked in the filling tests:
    // 6.6 + 7.1 + 4 + 20 + 18.8 = 56.5.
    EXPECT_NE(text.find("Total\t\t\t\t\t\t\t56.5"), std::string::npos);
    // Section 1: ΣSRE 100 and the proof cover's verdict boxes.
    EXPECT_TRUE(HasLine(text, "Surface de référence énergétique AE [m²]\t100.0"));
    // The verdict comes from the table, and exactly one of the two boxes may be ticked. Checking
    // both lines catches a report that ticks both or neither.
    const bool respected = Table(TReportTable::InformationSheet).AsBoolean(0, "28b");
    EXPECT_TRUE(HasLine(text, std::string(respected ? "[x]" : "[ ]") + " respectée"));
    EXPECT_TRUE(HasLine(text, std::string(respected ? "[ ]" : "[x]") + " non respectée"));
}

TEST_F(ComposedReport, GermanReportShowsGermanTexts) {
    dm->ApplyLanguage(LanguageGerman);
    const TReportDocument doc = Compose(Fixture("one_zone.bld"), 1);
    const std::string text = DocumentText(doc);
    EXPECT_TRUE(HasLine(text, "6. Wärmebilanz")) << text.substr(0, 2000);
    // An entry without a German text would print its key followed by "de" in quotes, so this finds
    // any text of the report still to be translated.
    EXPECT_EQ(text.find("\"de\""), std::string::npos);
    EXPECT_NE(doc.PageText.find("Seite"), std::string::npos);
    dm->ApplyLanguage(LanguageFrench);
}

TEST_F(ComposedReport, EveryPartInEveryLanguage) {
    // Composes every part of the program so that each of its texts is asked for; the
    // dictionary check then finds any "RPT_" key without its four languages.
    TReportOptions all;
    // The Italian annex is added to the four Swiss forms, so the one set of options serves each
    // standard of the loop.
    all.ReportE1 = all.ReportE2 = all.DeclarationTicino = all.AnnexG = all.AnnexItaly = true;
    for (int language = LanguageFrench; language <= LanguageItalian; ++language) {
        dm->ApplyLanguage(language);
        for (int norm : {0, 1, 2, 4, 5}) {
            TReportDocument doc = Compose(Fixture("one_zone.bld"), norm, all);
            TReportTextSource text(&dm->Translator(), "test");
            TReportContext context{fill->Tables, text, doc};
            // These three are built directly and appended, because the choice of parts doesn't
            // take them up under each of the standards. They write to the same document that the
            // context refers to.
            for (const auto builder : {BuildActifSolar, BuildModels, BuildIntermittent})
                doc.Parts.push_back(builder(context));
            const std::string out = DocumentText(doc);
            // An unresolved key would appear with its prefix in the printed text. The message
            // gives the language and the standard at which it happened.
            EXPECT_EQ(out.find("RPT_"), std::string::npos) << language << " " << norm;
        }
    }
    dm->ApplyLanguage(LanguageFrench);
}

TEST_F(ComposedReport, TheModelsPartNumbersItsTablesFromFourOneOn) {
    const char *const expected[][3] = {
        {"4.1 Eléments plans", "4.2 Ponts thermiques linéaires", "4.3 Ponts thermiques ponctuels"},
        {"4.1 Flächige Bauteile", "4.2 Lineare Wärmebrücken", "4.3 Punktförmige Wärmebrücken"},
        {"4.1 Plane elements", "4.2 Linear thermal bridges", "4.3 Point thermal bridges"},
        {"4.1 Elementi piani", "4.2 Ponti termici lineari", "4.3 Ponti termici puntuali"},
    };
    for (int language = LanguageFrench; language <= LanguageItalian; ++language) {
        dm->ApplyLanguage(language);
        // Needed for the filled tables; its parts are thrown away next, so that the lines read
        // below come from the models part alone.
        TReportDocument doc = Compose(Fixture("one_zone.bld"), 0);
        doc.Parts.clear();
        TReportTextSource text(&dm->Translator(), "test");
        TReportContext context{fill->Tables, text, doc};
        doc.Parts.push_back(BuildModels(context));
        const std::vector<std::string> lines = TextLines(DocumentText(doc));
        std::vector<std::string> numbered;
        // Keeps lines such as "4.1 …" and leaves out a section title such as "4. …". The length is
        // tested first, so reading the fourth character is within the line.
        for (const std::string &line : lines)
            if (line.size() > 4 && line[0] == '4' && line[1] == '.' && line[3] == ' ')
                numbered.push_back(line);
        // The lists are compared as a whole, so a gap in the numbering, a wrong order or a fourth
        // table would all fail.
        EXPECT_EQ(numbered, (std::vector<std::string>(std::begin(expected[language]),
                                                      std::end(expected[language]))))
            << language;
    }
    dm->ApplyLanguage(LanguageFrench);
}

// ---- the command --------------------------------------------------------------------------------

class ReportCommand : public ComposedReport {
protected:
    // Empties both streams first, so the output and the messages looked at after a run belong to
    // that run alone. No renderer is passed, which is why a PDF can't be produced here.
    int Run(const std::string &project, const TReportRequest &request, TCalcOptions options = {}) {
        out.str({});
        err.str({});
        return RunReportDocument(*dm, project, options, request, nullptr, out, err);
    }
    std::ostringstream out, err;
};

TEST_F(ReportCommand, TextOnTheStandardOutputInAnyLocale) {
    // A request left at its defaults asks for text and names no file, so the report goes to the
    // output stream.
    TReportRequest text;
    TCalcOptions o;
    o.Norm = 1;
    const std::string house = (fs::path(ExamplesFolder()) / "house.bld").string();
    ASSERT_EQ(Run(house, text, o), 0) << err.str();
    // Copied before the second run, which clears the stream.
    const std::string plain = out.str();
    EXPECT_TRUE(HasLine(plain, "6. Bilan thermique"));
    const std::string old = std::setlocale(LC_ALL, nullptr);
    ASSERT_FALSE(test::GermanLocale().empty());
    ASSERT_NE(std::setlocale(LC_ALL, test::GermanLocale().c_str()), nullptr);
    ASSERT_EQ(Run(house, text, o), 0);
    std::setlocale(LC_ALL, old.c_str());
    // The outputs must match to the last character; a decimal comma from the locale anywhere in
    // the report would break this.
    EXPECT_EQ(out.str(), plain);
}

TEST_F(ReportCommand, HtmlFileAndFailures) {
    TReportRequest html;
    html.Format = TReportFormat::Html;
    // Lies in the data module's temporary folder, so the test writes nothing beside the example
    // projects.
    html.File = (data.Tmp.Path() / "r.html").string();
    TCalcOptions o;
    o.Norm = 1;
    const std::string house = (fs::path(ExamplesFolder()) / "house.bld").string();
    // With the options of the start, E2 among them: the form is in the file.
    ASSERT_EQ(Run(house, html, o), 0) << err.str();
    ASSERT_TRUE(fs::exists(html.File));
    std::ifstream written(html.File);
    // The extra brackets around the first iterator keep the line from being read as the
    // declaration of a function.
    const std::string page((std::istreambuf_iterator<char>(written)), {});
    EXPECT_NE(page.find("Formulaire E2"), std::string::npos);

    // PDF without a renderer: a message, no file.
    TReportRequest pdf;
    pdf.Format = TReportFormat::Pdf;
    pdf.File = (data.Tmp.Path() / "r.pdf").string();
    EXPECT_EQ(Run(house, pdf, o), 1);
    // A failed run must not leave an empty or half-written file under the requested name.
    EXPECT_FALSE(fs::exists(pdf.File));

    // A project that is not ready: its messages, status 1, no file.
    TReportRequest notReady = html;
    // A name of its own, because r.html already exists from the first run and would make the check
    // for a missing file meaningless.
    notReady.File = (data.Tmp.Path() / "n.html").string();
    EXPECT_EQ(Run(Fixture("five_zones.bld"), notReady, o), 1);
    EXPECT_FALSE(fs::exists(notReady.File));
    EXPECT_FALSE(err.str().empty());
}

} // namespace
} // namespace calv::test
