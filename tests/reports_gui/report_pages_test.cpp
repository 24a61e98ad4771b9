// The printed pages as a reader sees them: the text of each PDF page (pdftotext -layout) of the
// examples under every standard and language is walked along the report document, and on every
// page a table that continues starts with its header row, no heading or zone name is the last
// line, the words of every column head are whole, the units are those the report's option asks
// for and the text holds plain letters. Then the page's foot, the line breaking of texts, and
// a preview that shows its first pages before the last ones are laid out.
#include "datamodule/cli_commands.h"
#include "reports/cli_report.h"
#include "reports/gui/report_layout.h"
#include "reports/gui/report_pages.h"
#include "reports/gui/report_preview.h"
#include "support/report_command.h"
#include "support/shipped_datamodule.h"
#include "support/test_support.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace calv::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Words(const std::string &text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string word;
    while (in >> word)
        out.push_back(word);
    return out;
}

// The pages of a PDF as pdftotext -layout reads them, each as its lines; nullopt without the
// tool.
std::optional<std::vector<std::vector<std::string>>> PdfPages(const QByteArray &pdf,
                                                              const fs::path &folder) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return std::nullopt;
    const std::string file = (folder / "pages.pdf").string();
    std::ofstream(file, std::ios::binary) << pdf.toStdString();
    QProcess p;
    p.start(tool, {QStringLiteral("-layout"), QString::fromStdString(file), QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(60000));
    const std::string text = p.readAllStandardOutput().toStdString();
    std::vector<std::vector<std::string>> pages(1);
    std::string line;
    for (const char c : text) {
        if (c == '\f') {
            if (!line.empty())
                pages.back().push_back(line);
            line.clear();
            pages.emplace_back();
        } else if (c == '\n') {
            pages.back().push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    while (!pages.empty() && pages.back().empty())
        pages.pop_back();
    return pages;
}

// What the walk expects to meet in the text, in the document's order.
struct TItem {
    enum TKind { Heading, Head, Row } Kind = Heading;
    std::vector<std::string> Words; // heading: all its words; head and row: each cell's first
    std::vector<std::vector<std::string>> HeadWords; // head: all the words of each head
    int Table = -1;
};

void Expect(const std::vector<TBlock> &blocks, std::vector<TItem> &items, int &tables) {
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const TBlock &b = blocks[i];
        if (b.Kind == TBlockKind::Conditional && b.Show)
            Expect(b.Children, items, tables);
        if (b.Kind == TBlockKind::Heading || (b.Kind == TBlockKind::Paragraph && b.Bold))
            items.push_back({TItem::Heading, Words(b.Text), {}, -1});
        if (b.Kind != TBlockKind::Table)
            continue;
        const int table = tables++;
        TItem head{TItem::Head, {}, {}, table};
        for (const TTableColumn &c : b.Table.Columns) {
            const auto words = Words(c.Header);
            if (!words.empty())
                head.Words.push_back(words.front());
            head.HeadWords.push_back(words);
        }
        items.push_back(head);
        for (const TTableRow &r : b.Table.Rows) {
            TItem row{r.Kind == TRowKind::Heading ? TItem::Heading : TItem::Row, {}, {}, table};
            for (const std::string &cell : r.Cells) {
                const auto words = Words(cell);
                if (!words.empty())
                    row.Words.push_back(words.front());
            }
            if (!row.Words.empty())
                items.push_back(row);
        }
    }
}

// The words in this order among the line's (others may stand between).
bool HasInOrder(const std::vector<std::string> &line, const std::vector<std::string> &words) {
    std::size_t at = 0;
    for (const std::string &w : line)
        if (at < words.size() && w == words[at])
            ++at;
    return at == words.size();
}

bool StartsWith(const std::vector<std::string> &all, const std::vector<std::string> &part,
                std::size_t from = 0) {
    if (part.empty() || from + part.size() > all.size())
        return false;
    for (std::size_t i = 0; i < part.size(); ++i)
        if (all[from + i] != part[i])
            return false;
    return true;
}

// Walks the pages' lines along the document and reports each fault as a test failure.
void CheckPages(const TReportDocument &doc, const std::vector<std::vector<std::string>> &pages,
                const std::string &what) {
    std::vector<TItem> items;
    int tables = 0;
    for (const TReportPart &part : doc.Parts)
        Expect(part.Blocks, items, tables);
    std::size_t next = 0;
    int openTable = -1; // the table whose rows the walk is in
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const std::string where = what + " page " + std::to_string(p + 1);
        // The body: below the header's file line, above the footer's last line.
        std::vector<std::vector<std::string>> lines;
        bool body = false;
        const std::vector<std::string> fileLine = Words(doc.FileLine);
        for (const std::string &text : pages[p]) {
            const auto words = Words(text);
            if (!body) {
                body = !fileLine.empty() && StartsWith(words, fileLine);
                continue;
            }
            if (!words.empty())
                lines.push_back(words);
        }
        ASSERT_FALSE(lines.empty()) << where;
        lines.pop_back(); // the footer
        if (lines.empty())
            continue;

        // A table that goes on starts the page with its header row.
        std::size_t first = 0;
        if (openTable >= 0 && next < items.size() && items[next].Table == openTable) {
            const TItem *head = nullptr;
            for (const TItem &it : items)
                if (it.Kind == TItem::Head && it.Table == openTable)
                    head = &it;
            ASSERT_NE(head, nullptr);
            EXPECT_TRUE(HasInOrder(lines.front(), head->Words))
                << where << ": the table goes on without its header row, first line \""
                << testing::PrintToString(lines.front()) << "\"";
            first = 1;
            while (first < lines.size() && !HasInOrder(lines[first], items[next].Words))
                ++first;
        }
        TItem::TKind lastKind = TItem::Row;
        bool lastMatched = false;
        for (std::size_t l = first; l < lines.size(); ++l) {
            const auto &line = lines[l];
            lastMatched = false;
            if (next >= items.size())
                continue;
            const TItem &it = items[next];
            bool matched = false;
            if (it.Kind == TItem::Heading && it.Table < 0) {
                // A heading may take several lines.
                if (StartsWith(it.Words, line)) {
                    std::size_t used = line.size();
                    while (used < it.Words.size() && l + 1 < lines.size() &&
                           StartsWith(it.Words, lines[l + 1], used)) {
                        used += lines[++l].size();
                    }
                    matched = used == it.Words.size();
                }
            } else if (it.Kind == TItem::Head) {
                matched = HasInOrder(line, it.Words);
                if (matched) {
                    // Every word of every head whole, on the lines down to the first row.
                    std::vector<std::string> headLines = line;
                    for (std::size_t k = l + 1; k < lines.size(); ++k) {
                        if (next + 1 < items.size() && HasInOrder(lines[k], items[next + 1].Words))
                            break;
                        headLines.insert(headLines.end(), lines[k].begin(), lines[k].end());
                    }
                    for (const auto &head : it.HeadWords)
                        for (const std::string &w : head)
                            EXPECT_NE(std::find(headLines.begin(), headLines.end(), w),
                                      headLines.end())
                                << where << ": the head's word \"" << w << "\" is not whole";
                }
            } else {
                matched = HasInOrder(line, it.Words);
            }
            if (!matched)
                continue;
            lastMatched = true;
            lastKind = it.Kind;
            openTable = it.Table;
            ++next;
        }
        // The page's last line is never a heading nor a table's zone heading.
        if (lastMatched) {
            EXPECT_NE(lastKind, TItem::Heading) << where << ": the page ends on a heading \""
                                                << testing::PrintToString(lines.back()) << "\"";
        }
    }
    EXPECT_EQ(next, items.size()) << what << ": the pages lack \""
                                  << (next < items.size()
                                          ? testing::PrintToString(items[next].Words)
                                          : std::string())
                                  << "\"";
}

class ReportPages : public ::testing::Test {
protected:
    // The document `calvane-cli report` composes.
    TReportDocument Compose(const std::string &example, int norm, int language,
                            const std::string &options) {
        return ReportOfCommand(*dm, (fs::path(ExamplesFolder()) / (example + ".bld")).string(),
                               norm, options, language, data.Tmp.File("report.pdf"));
    }

    TReferenceDataModule data{"pages"};
    TdmCalvane *dm = data.Dm.get();
};

TEST_F(ReportPages, EveryExampleUnderEveryStandardInEveryLanguage) {
    const char *const codes[] = {"fr", "de", "en", "it"};
    int checked = 0;
    for (const char *example : {"house", "two_zones", "solar_house", "uk_office"}) {
        for (int norm = 0; norm <= 5; ++norm) {
            for (int language = LanguageFrench; language <= LanguageItalian; ++language) {
                // The E1 form and its annexes under the proof; the kWh option with the
                // comparison norms, in French.
                for (const std::string &options : {std::string("e1"), std::string("kwh")}) {
                    const bool kwh = options == "kwh";
                    if (kwh && (language != LanguageFrench || (norm >= 1 && norm <= 3)))
                        continue;
                    if (!ReportIsBuilt(norm, options))
                        continue;
                    const std::string what = std::string(example) + " norm " +
                                             std::to_string(norm) + " " + codes[language] +
                                             (kwh ? " kwh" : "");
                    SCOPED_TRACE(what);
                    const TReportDocument doc = Compose(example, norm, language, options);
                    const auto pages = PdfPages(gui::ReportPdf(doc), data.Tmp.Path());
                    if (!pages)
                        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
                    CheckPages(doc, *pages, what);
                    std::string all;
                    for (const auto &page : *pages)
                        for (const std::string &line : page)
                            all += line + "\n";
                    // Plain letters: none of the ligatures U+FB00 to U+FB06 (EF AC 80 to 86).
                    EXPECT_EQ(all.find("\xEF\xAC"), std::string::npos) << what;
                    // Energies per area in the unit the option asks for.
                    EXPECT_EQ(all.find(kwh ? "[MJ/m²]" : "kWh"), std::string::npos) << what;
                    ++checked;
                }
            }
        }
    }
    // Norms 0 to 5 in four languages, and 0, 4 and 5 with the kWh option, for each example.
    EXPECT_EQ(checked, 4 * 6 * 4 + 4 * 3);
}

// A search of the house's report finds its words: the PDF holds plain letters.
TEST_F(ReportPages, TheHousesReportCanBeSearched) {
    for (const auto &[language, words] :
         {std::pair{LanguageFrench, std::vector<std::string>{"Justification", "chauffage"}},
          std::pair{LanguageGerman, std::vector<std::string>{"Energiebezugsfläche"}}}) {
        const auto pages =
            PdfPages(gui::ReportPdf(Compose("house", 1, language, "")), data.Tmp.Path());
        if (!pages)
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        std::string all;
        for (const auto &page : *pages)
            for (const std::string &line : page)
                all += line + "\n";
        for (const std::string &w : words)
            EXPECT_NE(all.find(w), std::string::npos) << w;
    }
}

// ---- synthetic documents ----------------------------------------------------------------------

// A long table under a heading, with a zone name before it.
TReportDocument LongTable(int rows) {
    TReportDocument doc;
    doc.Name = "Long";
    doc.ProgramLine = "Logiciel";
    doc.FileLine = "Fichier: long.bld";
    TTable t;
    t.Columns = {{"Mois", TAlign::Left, 2}, {"Qh [MJ/m²]", TAlign::Right, 1}};
    for (int i = 0; i < rows; ++i)
        t.Rows.push_back({TRowKind::Data, {"row " + std::to_string(i), "1.0"}});
    t.Rows.push_back({TRowKind::Total, {"Total", "9.9"}});
    doc.Parts.push_back({"a", {Heading("Cover"), Paragraph("one")}});
    doc.Parts.push_back({"b", {Heading("Table"), Paragraph("Zone", true), TableBlock(t)}});
    return doc;
}

// Nothing of the body reaches into the space above the footer's rule: the lowest table border
// stays 3 mm above it. A4 at 96 per inch: the body ends at 297 − 15 − 10 − 3 = 269 mm, 1016.7
// pixels down; the rule lies 2 points below 272 mm, at 1028.0 + 2.7 = 1030.7.
TEST(ReportPageFoot, NoBorderRunsIntoTheFooterRule) {
    const gui::TReportLayout layout(LongTable(200));
    ASSERT_GE(layout.PageCount(), 4);
    for (int page = 1; page < layout.PageCount() - 1; ++page) {
        QImage image(794, 1123, QImage::Format_RGB32);
        QPainter painter(&image);
        layout.PaintPage(painter, page);
        painter.end();
        // The table fills the body to its foot ...
        int lowest = 0;
        for (int y = 900; y < 1028; ++y)
            for (int x = 60; x < 730; ++x)
                if (qGray(image.pixel(x, y)) < 200)
                    lowest = y;
        EXPECT_GT(lowest, 990) << page;
        EXPECT_LE(lowest, 1018) << page;
        // ... and the footer's rule is the next thing below it.
        int rule = 0;
        for (int y = lowest + 1; y < 1060 && rule == 0; ++y)
            if (qGray(image.pixel(400, y)) < 200)
                rule = y;
        EXPECT_GE(rule, 1029) << page;
    }
}

// ---- line breaking ----------------------------------------------------------------------------

TEST(ReportLines, BrokenAtBlanksKeepingIndentsAndLineBreaks) {
    gui::TReportFonts fonts;
    const std::uint16_t font = fonts.Font(70);
    const double word = fonts.Width(font, u"Wärmespeicherfähigkeit");
    const double space = fonts.Width(font, u" ");
    struct Case {
        QString Text;
        double Width;
        std::vector<QString> Lines;
    };
    const Case cases[] = {
        // Two words side by side fit exactly; a hair less puts the second below.
        {QStringLiteral("Wärmespeicherfähigkeit Wärmespeicherfähigkeit"),
         2 * word + space,
         {QStringLiteral("Wärmespeicherfähigkeit Wärmespeicherfähigkeit")}},
        {QStringLiteral("Wärmespeicherfähigkeit Wärmespeicherfähigkeit"),
         2 * word + space - 1,
         {QStringLiteral("Wärmespeicherfähigkeit"), QStringLiteral("Wärmespeicherfähigkeit")}},
        // A component's indent stays on its first line.
        {QStringLiteral("   Fenêtres sud"), 1000, {QStringLiteral("   Fenêtres sud")}},
        // The text's own line breaks are kept; blanks between words collapse.
        {QStringLiteral("a  b\nc"), 1000, {QStringLiteral("a b"), QStringLiteral("c")}},
        {QString(), 1000, {QString()}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(gui::WrapText(fonts, font, c.Text, c.Width), c.Lines) << c.Text.toStdString();
    // Only a word wider than the whole width is cut, between two characters.
    const auto cut = gui::WrapText(fonts, font, QStringLiteral("Wärmespeicherfähigkeit"), word / 2);
    ASSERT_GE(cut.size(), 2u);
    EXPECT_EQ(cut.front() + cut[1] + (cut.size() > 2 ? cut[2] : QString()),
              QStringLiteral("Wärmespeicherfähigkeit"));
}

// ---- the preview ------------------------------------------------------------------------------

// A report of many pages shows its first pages while the others are still laid out, then all of
// them, the same as the PDF's.
TEST(ReportPreviewLayout, FirstPagesShownBeforeTheLastAreLaidOut) {
    const TReportDocument doc = LongTable(1500);
    const int pages = gui::TReportLayout(doc).PageCount();
    ASSERT_GT(pages, 20);
    gui::TfmPreviewReport window(nullptr);
    window.resize(900, 800);
    window.SetReport(doc);
    EXPECT_FALSE(window.LayoutFinished());
    EXPECT_GE(window.PageCount(), 1);
    EXPECT_LT(window.PageCount(), pages);
    // The pane paints the first page already: dark text on it.
    auto *pane = window.findChild<gui::TReportPagesView *>(QStringLiteral("frPreview"));
    ASSERT_NE(pane, nullptr);
    const QImage shown = pane->grab().toImage();
    int dark = 0;
    for (int y = 0; y < shown.height(); y += 2)
        for (int x = 0; x < shown.width(); x += 2)
            dark += qGray(shown.pixel(x, y)) < 100;
    EXPECT_GT(dark, 50);
    window.show();
    QTRY_VERIFY_WITH_TIMEOUT(window.LayoutFinished(), 20000);
    EXPECT_EQ(window.PageCount(), pages);
    window.close();
}

} // namespace
} // namespace calv::test
