// The printed pages as a reader sees them: the text of each PDF page (pdftotext -layout) of the
// examples under every standard and language is walked along the report document, and on every
// page a table that continues starts with its header row, no heading or zone name is the last
// line, the words of every column head are whole, the units are those the report's option asks
// for and the text holds plain letters. Then the page's foot, the line breaking of texts, and
// a preview that shows its first pages before the last ones are laid out.
#include "commands/calc_command.h"
#include "commands/report_command.h"
#include "core/toolbox/text_file.h"
#include "project_generator.h"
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

    // A project of that many elements as the benchmarks' generator writes it; its heated zones
    // in zones.
    std::string Generated(int elements, int &zones) {
        TextFileWriter out;
        TProjectWriteInfo info;
        info.Clock = [] { return TDateTime{2025, 6, 11, 9, 30, 0}; };
        zones = bench::GenerateProject(out, elements,
                                       {dm->Glazings(), dm->Materials(), dm->Stations()}, info)
                    .HeatedZones;
        const std::string file = data.Tmp.File("generated_" + std::to_string(elements) + ".bld");
        out.Commit(file);
        return file;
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

// ---- what belongs together ---------------------------------------------------------------------

// Where the page maker set a text: page and rank on the page (0-based).
struct TAt {
    int Page = -1;
    std::size_t Rank = 0;
    bool Found() const { return Page >= 0; }
};

// The body texts of every page as the page maker set them, in reading order (top to bottom, then
// left to right).
std::vector<std::vector<QString>> BodyTexts(const gui::TReportLayout &layout) {
    std::vector<std::vector<QString>> pages;
    for (int p = 0; p < layout.PageCount(); ++p) {
        std::vector<gui::TPageText> texts = layout.Content(p).Texts;
        std::stable_sort(texts.begin(), texts.end(), [](const auto &a, const auto &b) {
            return a.Baseline.y() != b.Baseline.y() ? a.Baseline.y() < b.Baseline.y()
                                                    : a.Baseline.x() < b.Baseline.x();
        });
        std::vector<QString> page;
        for (const gui::TPageText &t : texts)
            if (!t.Text.trimmed().isEmpty())
                page.push_back(t.Text);
        pages.push_back(std::move(page));
    }
    return pages;
}

// A label as set: whole, or its first line when a grid's key column broke it.
bool IsLabel(const QString &shown, const std::string &label) {
    const QString l = QString::fromStdString(label);
    return shown == l || (shown.size() >= 12 && l.startsWith(shown + QLatin1Char(' ')));
}

// The first text after `from` (excluded; an unfound `from` starts at the first page) that is the
// label.
TAt FindAfter(const std::vector<std::vector<QString>> &pages, TAt from, const std::string &label) {
    std::size_t rank = from.Found() ? from.Rank + 1 : 0;
    for (int p = std::max(from.Page, 0); p < static_cast<int>(pages.size()); ++p, rank = 0)
        for (std::size_t r = rank; r < pages[static_cast<std::size_t>(p)].size(); ++r)
            if (IsLabel(pages[static_cast<std::size_t>(p)][r], label))
                return {p, r};
    return {};
}

// The blocks of a part in their order, shown conditional blocks opened.
void Shown(const std::vector<TBlock> &blocks, std::vector<const TBlock *> &out) {
    for (const TBlock &b : blocks) {
        if (b.Kind == TBlockKind::Conditional) {
            if (b.Show)
                Shown(b.Children, out);
        } else {
            out.push_back(&b);
        }
    }
}

std::vector<const TBlock *> ShownBlocks(const TReportDocument &doc) {
    std::vector<const TBlock *> out;
    for (const TReportPart &part : doc.Parts)
        Shown(part.Blocks, out);
    return out;
}

// Where the section of blocks[i] begins on the pages: its heading, the last one before it (the
// zones' names and the models' codes stand in earlier tables too).
TAt SectionOf(const std::vector<const TBlock *> &blocks, std::size_t i,
              const std::vector<std::vector<QString>> &pages) {
    while (i > 0 && blocks[i]->Kind != TBlockKind::Heading)
        --i;
    return FindAfter(pages, {}, blocks[i]->Text);
}

// Every zone block of the envelope's distribution (the zone's name, its table, the legend and
// the ratio of transparent areas): the ratio line on the page of the zone's name, its table's
// first row and the legend, so that no page opens with a zone's legend or ratio.
int CheckZoneBlocks(const TReportDocument &doc, const std::vector<std::vector<QString>> &pages,
                    const std::string &what) {
    const auto blocks = ShownBlocks(doc);
    TAt from;
    int checked = 0;
    for (std::size_t i = 1; i + 2 < blocks.size(); ++i) {
        const TBlock &name = *blocks[i - 1], &table = *blocks[i], &legend = *blocks[i + 1],
                     &ratio = *blocks[i + 2];
        if (name.Kind != TBlockKind::Paragraph || !name.Bold || table.Kind != TBlockKind::Table ||
            legend.Kind != TBlockKind::Paragraph || legend.Bold || ratio.Kind != TBlockKind::Grid ||
            ratio.Grid.size() != 1 || table.Table.Rows.empty())
            continue;
        const std::string where = what + " zone " + name.Text;
        if (!from.Found())
            from = SectionOf(blocks, i, pages);
        const TAt n = FindAfter(pages, from, name.Text);
        const TAt row = FindAfter(pages, n, table.Table.Rows.front().Cells.front());
        const TAt l = FindAfter(pages, row, legend.Text);
        const TAt r = FindAfter(pages, l, ratio.Grid.front().first);
        EXPECT_TRUE(n.Found() && row.Found() && l.Found() && r.Found()) << where;
        EXPECT_EQ(l.Page, n.Page) << where << ": the legend opens a page without the zone";
        EXPECT_EQ(r.Page, n.Page) << where << ": the ratio opens a page without the zone";
        EXPECT_EQ(row.Page, n.Page) << where;
        from = r;
        ++checked;
    }
    return checked;
}

// Every wall model (its name, its U lines and its layer table): the name, both U lines and the
// layers' head and first row on one page, so that no page ends with a model's name or U lines.
int CheckWallModels(const TReportDocument &doc, const std::vector<std::vector<QString>> &pages,
                    const std::string &what) {
    const auto blocks = ShownBlocks(doc);
    TAt from;
    int checked = 0;
    for (std::size_t i = 1; i + 1 < blocks.size(); ++i) {
        const TBlock &name = *blocks[i - 1], &u = *blocks[i], &layers = *blocks[i + 1];
        if (name.Kind != TBlockKind::Paragraph || !name.Bold || u.Kind != TBlockKind::Grid ||
            u.Grid.size() != 2 || layers.Kind != TBlockKind::Table)
            continue;
        const std::string where = what + " " + name.Text;
        if (!from.Found())
            from = SectionOf(blocks, i, pages);
        const TAt n = FindAfter(pages, from, name.Text);
        const TAt u1 = FindAfter(pages, n, u.Grid[0].first);
        const TAt u2 = FindAfter(pages, u1, u.Grid[1].first);
        const TAt head = FindAfter(pages, u2, layers.Table.Columns[1].Header);
        EXPECT_TRUE(n.Found() && u1.Found() && u2.Found() && head.Found()) << where;
        EXPECT_EQ(u1.Page, n.Page) << where;
        EXPECT_EQ(u2.Page, n.Page) << where << ": the page ends with the model's U lines";
        EXPECT_EQ(head.Page, n.Page) << where << ": the layers start on the next page";
        from = head;
        if (!layers.Table.Rows.empty()) {
            const TAt first = FindAfter(pages, head, layers.Table.Rows.front().Cells.front());
            EXPECT_EQ(first.Page, n.Page) << where << ": the layers' head without a row";
            from = first;
        }
        ++checked;
    }
    return checked;
}

// Every place-and-date and signature pair (a grid whose values are the lines to sign on): both
// on one page, below something of what they sign; the Ticino form's "Firma:" on the page of its
// remarks and attachments.
int CheckSignatures(const TReportDocument &doc, const std::vector<std::vector<QString>> &pages,
                    const std::string &what) {
    TAt from;
    int checked = 0;
    for (const TReportPart &part : doc.Parts) {
        std::vector<const TBlock *> blocks;
        Shown(part.Blocks, blocks);
        for (const TBlock *b : blocks) {
            if (b->Kind != TBlockKind::Grid || b->Grid.size() != 2 ||
                b->Grid[0].second != "____________________" ||
                b->Grid[1].second != "____________________")
                continue;
            const std::string where = what + " " + part.Name;
            const TAt place = FindAfter(pages, from, b->Grid[0].first);
            const TAt sign = FindAfter(pages, place, b->Grid[1].first);
            EXPECT_TRUE(place.Found() && sign.Found()) << where;
            EXPECT_EQ(sign.Page, place.Page) << where << ": the signature alone on a page";
            EXPECT_GT(place.Rank, 0u) << where << ": a page of the signature lines only";
            if (part.Name == "frE1Tessin" && sign.Found()) {
                const auto &page = pages[static_cast<std::size_t>(sign.Page)];
                EXPECT_NE(
                    std::find(page.begin(), page.end(), QStringLiteral("Osservazioni e allegati")),
                    page.end())
                    << where << ": signed apart from the form's last section";
            }
            from = sign;
            ++checked;
        }
    }
    return checked;
}

// The examples and a project of layered walls with every form: the cover, E1, Ticino, E2 and
// annex G signed; each zone with its block; each wall model with its layers.
TEST_F(ReportPages, FormsSignatureZoneBlocksAndModelsKeptTogetherInEveryLanguage) {
    const fs::path examples = ExamplesFolder();
    const fs::path layered = fs::path(TestDataFolder()) / "reports" / "models.bld";
    for (const fs::path &project : {examples / "house.bld", examples / "two_zones.bld",
                                    examples / "solar_house.bld", layered}) {
        for (int language = LanguageFrench; language <= LanguageItalian; ++language) {
            const std::string what = project.stem().string() + " " + std::to_string(language);
            SCOPED_TRACE(what);
            const TReportDocument doc =
                ReportOfCommand(*dm, project.string(), 1, std::string("e1,e2,e2a,ticino,annexg"),
                                language, data.Tmp.File("report.pdf"));
            const auto pages = BodyTexts(gui::TReportLayout(doc));
            EXPECT_EQ(CheckSignatures(doc, pages, what), 5);
            EXPECT_GE(CheckZoneBlocks(doc, pages, what), 1);
            const int models = CheckWallModels(doc, pages, what);
            if (project == layered) {
                EXPECT_GE(models, 2);
            }
        }
    }
}

// A project of 100 heated zones (the benchmarks' generator, 23.8 elements a zone): no page opens
// with a zone's legend or ratio line, whichever zone the page's foot falls on.
TEST_F(ReportPages, HundredZonesNeverOpenAPageWithAZonesLegendOrRatio) {
    int zones = 0;
    const std::string file = Generated(2380, zones);
    ASSERT_EQ(zones, 100);
    for (int language : {LanguageFrench, LanguageGerman}) {
        const TReportDocument doc =
            ReportOfCommand(*dm, file, 1, std::string(), language, data.Tmp.File("report.pdf"));
        const auto pages = BodyTexts(gui::TReportLayout(doc));
        const std::string what = "100 zones " + std::to_string(language);
        EXPECT_EQ(CheckZoneBlocks(doc, pages, what), 100);
        EXPECT_EQ(CheckSignatures(doc, pages, what), 1);
    }
}

// The models report of a project whose walls are each their own layered model: no page ends
// with a model's name or U lines.
TEST_F(ReportPages, ModelsReportKeepsEachWallModelWithItsLayers) {
    int zones = 0;
    const std::string file = Generated(90, zones);
    ASSERT_LE(zones, 4);
    for (int language = LanguageFrench; language <= LanguageItalian; ++language) {
        const TReportDocument doc = ReportOfCommand(*dm, file, 1, std::nullopt, language,
                                                    data.Tmp.File("models.pdf"), true);
        const gui::TReportLayout layout(doc);
        ASSERT_GT(layout.PageCount(), 3);
        EXPECT_GT(CheckWallModels(doc, BodyTexts(layout), std::to_string(language)), 10);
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

// A report's name too long for the footer ends with "…" short of the page number, which stays
// whole: the A4 body is 180 mm = 5102.4 units of 1/720 inch wide, the name's end 5 mm = 141.7
// units left of the number.
TEST(ReportPageFoot, LongNameCutShortBeforeTheWholePageNumber) {
    TReportDocument doc = LongTable(5);
    const std::string building = "Immeuble locatif et commercial avec parking souterrain, "
                                 "Route de la Gare 12-14, 1020 Renens VD";
    for (const std::string &name :
         {building + " Justification globale (Calvane v.1)", std::string("Villa (Calvane v.1)")}) {
        doc.Name = name;
        const gui::TReportLayout layout(doc);
        gui::TReportFonts fonts;
        const std::uint16_t small = fonts.Font(70);
        for (int page = 0; page < layout.PageCount(); ++page) {
            const auto footer = layout.FooterTexts(page);
            ASSERT_EQ(footer.size(), 2u);
            EXPECT_EQ(footer[1].Text,
                      QStringLiteral("page %1 / %2").arg(page + 1).arg(layout.PageCount()));
            const double nameEnd = footer[0].Baseline.x() + fonts.Width(small, footer[0].Text);
            EXPECT_LE(nameEnd + 5 * gui::UnitsPerMm, footer[1].Baseline.x() + 0.01) << name;
            EXPECT_NEAR(footer[1].Baseline.x() + fonts.Width(small, footer[1].Text) -
                            footer[0].Baseline.x(),
                        5102.4, 0.1);
        }
        const QString shown = layout.FooterTexts(0)[0].Text;
        if (name.size() < 40) {
            EXPECT_EQ(shown.toStdString(), name);
        } else {
            ASSERT_TRUE(shown.endsWith(QStringLiteral("\u2026")));
            EXPECT_TRUE(QString::fromStdString(name).startsWith(shown.chopped(1)));
            // The building's 94 characters stay whole: some 4 500 units are left beside the
            // number, about 115 characters of 39 units at 7 pt.
            EXPECT_TRUE(shown.startsWith(QString::fromStdString(building))) << shown.toStdString();
        }
    }
}

TEST(ReportPageFoot, ElidedTextTakesAsMuchAsTheWidthHolds) {
    gui::TReportFonts fonts;
    const std::uint16_t font = fonts.Font(70);
    const auto w = [&](const char *text) { return fonts.Width(font, QString::fromUtf8(text)); };
    struct Case {
        const char *Text;
        double Width;
        const char *Shown;
    };
    const Case cases[] = {
        // What fits stays whole, to the unit.
        {"Villa Rose", w("Villa Rose"), "Villa Rose"},
        // Shorter: as many letters as leave room for the ellipsis.
        {"Villa Rose", w("Villa R\u2026"), "Villa R\u2026"},
        // A unit less, the R goes; so does the blank before the ellipsis.
        {"Villa Rose", w("Villa R\u2026") - 1, "Villa\u2026"},
        {"Villa Rose", w("\u2026"), "\u2026"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(gui::ElidedText(fonts, font, QString::fromUtf8(c.Text), c.Width).toStdString(),
                  c.Shown)
            << c.Text << " in " << c.Width;
}

// ---- keeping together -------------------------------------------------------------------------

// The pages of one part on a body 1000 units wide and `height` high.
std::vector<gui::TPageContent> MakePages(gui::TReportFonts &fonts, std::vector<TBlock> blocks,
                                         double height) {
    const std::vector<QImage> images;
    const TReportPart part{"p", std::move(blocks)};
    gui::TPageMaker maker(fonts, images, 1000, height, part, 0);
    std::vector<gui::TPageContent> pages;
    gui::TPageContent page;
    while (maker.NextPage(page)) {
        pages.push_back(page);
        if (pages.size() > 50)
            break;
    }
    return pages;
}

// The pages (0-based) the text is set on.
std::vector<int> PagesOf(const std::vector<gui::TPageContent> &pages, const QString &text) {
    std::vector<int> out;
    for (std::size_t p = 0; p < pages.size(); ++p)
        for (const gui::TPageText &t : pages[p].Texts)
            if (t.Text == text)
                out.push_back(static_cast<int>(p));
    return out;
}

std::vector<TBlock> Fillers(int count) {
    std::vector<TBlock> blocks;
    for (int i = 1; i <= count; ++i)
        blocks.push_back(Paragraph("f" + std::to_string(i)));
    return blocks;
}

// Five one-line paragraphs (line spacing ls, 30 units above each but the first) and the place
// and signature lines (30 above the first, 1.15 ls each) on a body of 5 ls + 150 + 1.65 ls: the
// first line to sign fits below the fifth paragraph, the second does not.
TEST(ReportKeepTogether, SignatureLinesMoveWithTheLineBeforeThem) {
    gui::TReportFonts fonts;
    const double ls = fonts.LineSpacing(fonts.Font(85));
    const double height = 5 * ls + 150 + 1.65 * ls;
    const auto lines = [] { return Grid({{"Lieu", "____"}, {"Firma", "____"}}); };
    struct Case {
        const char *Name;
        TBlock Block;
        int F4, F5, Place, Signature; // their pages
    };
    const Case cases[] = {
        // Split between the rows, the signature alone on the next page.
        {"plain grid", lines(), 0, 0, 0, 1},
        {"together", Together(lines()), 0, 0, 1, 1},
        // With the paragraph before it: something of what it signs.
        {"signature", SignatureLines("Lieu", "Firma"), 0, 1, 1, 1},
    };
    for (const Case &c : cases) {
        std::vector<TBlock> blocks = Fillers(5);
        blocks.push_back(c.Block);
        const auto pages = MakePages(fonts, blocks, height);
        EXPECT_EQ(PagesOf(pages, QStringLiteral("f4")), std::vector<int>{c.F4}) << c.Name;
        EXPECT_EQ(PagesOf(pages, QStringLiteral("f5")), std::vector<int>{c.F5}) << c.Name;
        EXPECT_EQ(PagesOf(pages, QStringLiteral("Lieu")), std::vector<int>{c.Place}) << c.Name;
        EXPECT_EQ(PagesOf(pages, QStringLiteral("Firma")), std::vector<int>{c.Signature}) << c.Name;
    }
}

// A model's name (70 above, ls), its U lines (30 above, 2 × 1.15 ls) and its layers' table below
// five paragraphs, on a body that ends 10 units below the U lines: the table's head (30 above
// it) does not fit. Kept with the U lines, the table takes the name and the U lines along.
TEST(ReportKeepTogether, ModelNameAndULinesGoWithTheirLayers) {
    gui::TReportFonts fonts;
    const double ls = fonts.LineSpacing(fonts.Font(85));
    const double height = 5 * ls + 120 + 70 + ls + 30 + 2.3 * ls + 10;
    TTable layers;
    layers.Columns = {{"#", TAlign::Right, 0.5}, {"Matériau", TAlign::Left, 4}};
    layers.Rows = {{TRowKind::Data, {"0", "Béton"}}, {TRowKind::Data, {"1", "Laine"}}};
    for (const bool kept : {false, true}) {
        std::vector<TBlock> blocks = Fillers(5);
        blocks.push_back(Paragraph("M0", true));
        blocks.push_back(Together(Grid({{"U avec", "0.200"}, {"U sans", "0.180"}})));
        blocks.push_back(kept ? WithPrevious(TableBlock(layers)) : TableBlock(layers));
        const auto pages = MakePages(fonts, blocks, height);
        const int model = kept ? 1 : 0;
        EXPECT_EQ(PagesOf(pages, QStringLiteral("f5")), std::vector<int>{0}) << kept;
        EXPECT_EQ(PagesOf(pages, QStringLiteral("M0")), std::vector<int>{model}) << kept;
        EXPECT_EQ(PagesOf(pages, QStringLiteral("U sans")), std::vector<int>{model}) << kept;
        EXPECT_EQ(PagesOf(pages, QStringLiteral("Matériau")), std::vector<int>{1}) << kept;
        EXPECT_EQ(PagesOf(pages, QStringLiteral("Béton")), std::vector<int>{1}) << kept;
    }
}

// A block kept together that no page holds (twelve lines on a body of five) fills the pages in
// its order, each line once; then the part goes on.
TEST(ReportKeepTogether, ABlockTallerThanAPageIsSetAcrossPages) {
    gui::TReportFonts fonts;
    const double ls = fonts.LineSpacing(fonts.Font(85));
    QString text;
    for (int i = 1; i <= 12; ++i)
        text += QStringLiteral("l%1\n").arg(i);
    std::vector<TBlock> blocks = Fillers(1);
    blocks.push_back(Together(Paragraph(text.chopped(1).toStdString())));
    blocks.push_back(Paragraph("end"));
    const auto pages = MakePages(fonts, blocks, 5 * ls);
    ASSERT_LE(pages.size(), 5u);
    int last = 0;
    for (int i = 1; i <= 12; ++i) {
        const auto on = PagesOf(pages, QStringLiteral("l%1").arg(i));
        ASSERT_EQ(on.size(), 1u) << i;
        EXPECT_GE(on.front(), last) << i;
        last = on.front();
    }
    EXPECT_EQ(PagesOf(pages, QStringLiteral("end")).size(), 1u);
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
