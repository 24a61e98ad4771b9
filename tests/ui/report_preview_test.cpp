// The report preview, its one page layout shared with the PDF, the picture report and the PDF
// of calvane-cli report.
#include "core/toolbox/text_file.h"
#include "reports/gui/report_layout.h"
#include "reports/gui/report_preview.h"
#include "reports/report_compose.h"
#include "reports/report_fill.h"
#include "shots.h"
#include "support/shipped_datamodule.h"
#include "translation_check.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <unistd.h>

namespace calv::test {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the PDF bytes as they are. A file that cannot be opened gives an empty string,
// which then fails the check of the first bytes.
std::string Bytes(const std::string &file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Three parts, the second long enough for more than one page.
TReportDocument FourPages() {
    // The name holds a colon, a slash and a bar on purpose, so that the export tests can see which
    // of them the proposed file name replaces.
    TReportDocument doc;
    doc.Name = "Villa: a/b | c";
    doc.ProgramLine = "Logiciel Calvane";
    doc.FileLine = "Fichier: villa.bld";
    doc.Parts.push_back({"a", {Heading("Part A"), Paragraph("one")}});
    TTable table;
    table.Columns = {{"Month", TAlign::Left, 1}, {"Q", TAlign::Right, 1}};
    // The 120 rows do not fit on one page, which gives the table its page break.
    for (int i = 0; i < 120; ++i)
        table.Rows.push_back({TRowKind::Data, {"row " + std::to_string(i), "1.0"}});
    doc.Parts.push_back({"b", {Heading("Part B"), TableBlock(table)}});
    doc.Parts.push_back({"c", {Heading("Part C"), CheckBox(true, "θ ☒")}});
    return doc;
}

// pdftotext of the bytes; nullopt when the tool is missing.
std::optional<std::string> PdfText(const QByteArray &pdf, const fs::path &folder) {
    // The tool is looked up on the PATH. Callers must treat nullopt as "cannot check" and not as
    // an empty text.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return std::nullopt;
    const std::string file = (folder / "r.pdf").string();
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before the tool reads it. Each call writes over the same r.pdf in the folder.
    std::ofstream(file, std::ios::binary) << pdf.toStdString();
    QProcess p;
    // The "-" makes pdftotext write to its standard output, where the text is read once the
    // process has ended.
    p.start(tool, {QString::fromStdString(file), QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(60000));
    return p.readAllStandardOutput().toStdString();
}

// The character after "/Page" is part of each pattern because the page tree's own node has the
// type "/Pages", which a search for "/Type /Page" alone would count too.
int PdfPages(const QByteArray &pdf) {
    // Each page object names its type once.
    return static_cast<int>(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") +
                            pdf.count("/Type /Page ") + pdf.count("/Type /Page/"));
}

QToolButton *Tool(QWidget &w, const char *name) {
    return w.findChild<QToolButton *>(QString::fromLatin1(name));
}

// A tool bar shows its buttons through their actions (a narrow window moves some into its
// extension menu, still shown).
bool Shown(QWidget &w, const char *name) {
    // The answer comes from the visibility of the action, not of the button: a button that waits
    // in the overflow menu is itself hidden, yet counts as shown here.
    QToolButton *button = Tool(w, name);
    for (auto *bar : w.findChildren<QToolBar *>())
        for (QAction *action : bar->actions())
            if (bar->widgetForAction(action) == button)
                return action->isVisible();
    // A button that belongs to no tool bar counts as not shown.
    return false;
}

// ---- the window ---------------------------------------------------------------------------------

TEST(ReportPreview, ProposedPdfNameReplacesWhatFileNamesCannotHold) {
    EXPECT_EQ(gui::ProposedPdfName("Villa: a/b | c"), QStringLiteral("Villa_ a_b | c.pdf"));
    EXPECT_EQ(gui::ProposedPdfName("*\\?<>\"x"), QStringLiteral("______x.pdf"));
    EXPECT_EQ(gui::ProposedPdfName("plain"), QStringLiteral("plain.pdf"));
}

TEST(ReportPreview, PageBoxIsInertUntilShownThenClamped) {
    gui::TfmPreviewReport window(nullptr);
    window.SetReport(FourPages());
    // The page count is known before the window is shown. The steps below need pages 2, n - 1 and
    // n to differ, hence at least four.
    const int n = window.PageCount();
    ASSERT_GE(n, 4);
    auto *box = window.findChild<QSpinBox *>(QStringLiteral("sePageNum"));
    ASSERT_NE(box, nullptr);
    auto *preview = window.findChild<gui::TReportPagesView *>(QStringLiteral("frPreview"));
    ASSERT_NE(preview, nullptr);
    window.show();
    // Shown, but the first layout has not run: the box moves nothing.
    EXPECT_TRUE(window.Loading());
    // No event is processed between show and this line, so the layout cannot have run in between.
    box->setValue(3);
    EXPECT_EQ(window.CurrentPage(), 1);
    QTRY_VERIFY(!window.Loading());
    EXPECT_EQ(preview->PageCount(), window.PageCount());
    struct Case {
        int Typed, Shown;
    };
    // Numbers below 1 go to the first page and numbers above n to the last. The expected pages run
    // 2, 1, n, 1, n: each differs from the one before, so a move that did nothing would fail.
    for (const Case c : {Case{2, 2}, Case{0, 1}, Case{n, n}, Case{-3, 1}, Case{99, n}}) {
        box->setValue(c.Typed);
        EXPECT_EQ(window.CurrentPage(), c.Shown) << c.Typed;
        // The box must be corrected as well as the page, or it would go on showing a number such
        // as 99.
        EXPECT_EQ(box->value(), c.Shown) << c.Typed;
    }
    Tool(window, "tb__First")->click();
    EXPECT_EQ(box->value(), 1);
    Tool(window, "tb__Next")->click();
    EXPECT_EQ(window.CurrentPage(), 2);
    Tool(window, "tb__last")->click();
    EXPECT_EQ(window.CurrentPage(), n);
    Tool(window, "tb__Previous")->click();
    EXPECT_EQ(window.CurrentPage(), n - 1);
    window.close();
}

TEST(ReportPreview, ExportWritesThePdfUnderTheChosenName) {
    TempFolder tmp("preview-export");
    gui::TfmPreviewReport window(nullptr);
    window.SetReport(FourPages());
    QString proposed;
    const QString target = QString::fromStdString((tmp.Path() / "out.pdf").string());
    // The hook takes the place of the file dialog: it keeps the name proposed and answers with the
    // target.
    window.AskPdfFile = [&](const QString &p) {
        proposed = p;
        return target;
    };
    QStringList errors;
    window.ShowError = [&](const QString &m) { errors << m; };
    Tool(window, "tb__ExportToPDF")->click();
    EXPECT_EQ(proposed, QStringLiteral("Villa_ a_b | c.pdf"));
    EXPECT_TRUE(errors.isEmpty());
    // The status bar names the file written, whole.
    EXPECT_TRUE(window.StatusText().contains(target)) << window.StatusText().toStdString();
    const std::string pdf = Bytes(target.toStdString());
    // A PDF file begins with these five characters.
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    // The written file must have as many pages as the preview shows, since both rest on one
    // layout.
    EXPECT_EQ(PdfPages(QByteArray::fromStdString(pdf)), window.PageCount());
    // A folder that does not exist: an error, no file.
    window.AskPdfFile = [&](const QString &) {
        return QString::fromStdString((tmp.Path() / "missing" / "out.pdf").string());
    };
    Tool(window, "tb__ExportToPDF")->click();
    EXPECT_EQ(errors.size(), 1);
    // The export must not create the folder that is lacking.
    EXPECT_FALSE(fs::exists(tmp.Path() / "missing"));
    // Cancelled print dialog: nothing happens.
    bool asked = false;
    // The comma expression first notes that the hook was called, then returns false, which is the
    // answer of a cancelled dialog.
    window.AskPrinter = [&](QPrinter &) { return asked = true, false; };
    Tool(window, "tb__Print")->click();
    EXPECT_TRUE(asked);
}

// The PDF dialog opens in the folder of the project with the report's whole name, dots of the
// version and all, and speaks the program's language (Qt's own texts included).
TEST(ReportPreview, ThePdfDialogStartsInTheProjectsFolderWithTheWholeNameInItsLanguage) {
    TempFolder tmp("preview-dialog");
    const QString folder = QString::fromStdString(tmp.Path().string());
    gui::TfmPreviewReport window(nullptr);
    TReportDocument doc = FourPages();
    // The dots matter here: code that took the text after the last dot for a suffix would cut the
    // name inside its version.
    doc.Name = "Maison (Calvane v.0.1 (build 7))";
    window.SetReport(doc);
    window.SetFolder(folder);
    // With a folder set, the proposal is a full path. Without one, as in the export test above, it
    // is the bare file name.
    EXPECT_EQ(window.ProposedFileName(),
              folder + QStringLiteral("/Maison (Calvane v.0.1 (build 7)).pdf"));

    TShippedTranslator tr;
    // English, language 2, is left out because the source text "File name" is right there, and the
    // check below would fail.
    for (int language : {0, 1, 3}) {
        gui::SwitchLanguage(tr.Translator(), language);
        // The dialog is built but never run, so its widgets can be read without a modal loop.
        const auto dialog =
            gui::PdfFileDialog(&window, QStringLiteral("PDF"), window.ProposedFileName());
        EXPECT_EQ(dialog->directory().absolutePath(), folder);
        // These object names are those of the widgets in Qt's own file dialog. A dialog of the
        // platform would not have them, and the asserts would stop the test.
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text(), QStringLiteral("Maison (Calvane v.0.1 (build 7)).pdf"));
        auto *caption = dialog->findChild<QLabel *>(QStringLiteral("fileNameLabel"));
        ASSERT_NE(caption, nullptr);
        // The ampersand marks the shortcut letter and can stand inside a word, which would break
        // the search for the text.
        const QString shown = caption->text().remove(QLatin1Char('&'));
        // Qt's English source text shows in none of these languages.
        EXPECT_FALSE(shown.contains(QStringLiteral("File name"))) << shown.toStdString();
        if (language == 1) {
            EXPECT_TRUE(shown.contains(QStringLiteral("Dateiname"))) << shown.toStdString();
        }
    }
    gui::SwitchLanguage(tr.Translator(), 0);
}

// Printing to a file proposes what "Export PDF" proposes: the report's whole name, the dots of
// the version kept, in the project's folder (not the name cut at its last dot in the home
// folder).
TEST(ReportPreview, PrintingToAFileProposesTheExportsWholeNameInTheProjectsFolder) {
    TempFolder tmp("preview-print");
    const QString folder = QString::fromStdString(tmp.Path().string());
    gui::TfmPreviewReport window(nullptr);
    TReportDocument doc = FourPages();
    doc.Name = "Maison deux zones (Calvane v.0.1 (build 0))";
    window.SetReport(doc);
    window.SetFolder(folder);
    const QString expected =
        folder + QStringLiteral("/Maison deux zones (Calvane v.0.1 (build 0)).pdf");
    QString proposed;
    // The print command's own dialog, looked at and cancelled.
    QTimer::singleShot(0, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        // This is the object name of the file line in Qt's print dialog.
        auto *file = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
        ASSERT_NE(file, nullptr);
        proposed = file->text();
        // Closing the dialog cancels the print and lets the click return.
        dialog->close();
    });
    Tool(window, "tb__Print")->click();
    EXPECT_EQ(proposed, expected);
    // A cancelled print leaves no message in the status bar.
    EXPECT_TRUE(window.StatusText().isEmpty());
}

// At the size it opens with, the preview's tool bar holds every button in every language, the
// workbook button of the Minergie proof and that of the SIA proof included: none waits in the
// bar's overflow menu.
TEST(ReportPreview, EveryToolButtonIsInTheBarAtTheOpeningSizeInEveryLanguage) {
    TShippedTranslator tr;
    for (int language = LanguageFrench; language <= LanguageItalian; ++language) {
        gui::SwitchLanguage(tr.Translator(), language);
        // Each norm is paired with the one workbook button it shows. The E2A option is on in both
        // cases, so for norm 2 it must not bring in the other button.
        for (const auto &[norm, workbook] : {std::pair{2, "bbMinergie"}, {1, "bbE2A"}}) {
            SCOPED_TRACE(std::to_string(language) + " " + workbook);
            gui::TfmPreviewReportWithMinergie window(&tr.Translator(), norm, true, true);
            window.SetReport(FourPages());
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            // The pending events are handled first, so that the bar has placed its buttons before
            // their positions are read.
            QApplication::processEvents();
            EXPECT_TRUE(Shown(window, workbook));
            auto *bar = window.findChild<QToolBar *>();
            ASSERT_NE(bar, nullptr);
            // This is the name Qt gives to the button that opens the overflow menu. The bar may
            // have no such button, or keep it hidden while everything fits.
            auto *overflow = bar->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
            EXPECT_TRUE(overflow == nullptr || !overflow->isVisible());
            for (QAction *action : bar->actions()) {
                if (!action->isVisible() || action->isSeparator())
                    continue;
                // Shown is not enough here, since it also accepts a button in the overflow menu.
                // The widget itself must be visible and lie within the bar; its geometry and the
                // bar's rect are in the same coordinates.
                QWidget *widget = bar->widgetForAction(action);
                ASSERT_NE(widget, nullptr);
                EXPECT_TRUE(widget->isVisible()) << widget->objectName().toStdString();
                EXPECT_TRUE(bar->rect().contains(widget->geometry()))
                    << widget->objectName().toStdString();
            }
            // The page moves shown as arrows say their words as hints.
            EXPECT_FALSE(Tool(window, "tb__Next")->toolTip().isEmpty());
            if (language == LanguageFrench) {
                EXPECT_EQ(Tool(window, "tb__Next")->toolTip(), QStringLiteral("Suivante"));
            }
            EXPECT_TRUE(SaveShot(window, "report_preview_bar_" + std::to_string(language) + "_" +
                                             std::to_string(norm)));
            window.close();
        }
    }
    gui::SwitchLanguage(tr.Translator(), LanguageFrench);
}

// The desktop's opener is watched: a file no program takes is said to have failed, one taken is
// not; the file is handed over as the opener's one argument.
TEST(ReportPreview, OpeningInTheDesktopsProgramReportsAnOpenerThatFailed) {
    TempFolder tmp("desktop-open");
    const fs::path bin = tmp.Path() / "bin";
    fs::create_directory(bin);
    const QByteArray path = qgetenv("PATH");
    // The whole PATH is replaced, not extended, so the script below is the only xdg-open that can
    // be found. The script names /bin/sh in full and otherwise needs just printf and exit from the
    // shell.
    qputenv("PATH", QByteArray::fromStdString(bin.string()));
    // The blank and the parentheses in the name show that it is handed over whole, neither split
    // nor read by a shell.
    const fs::path file = tmp.Path() / "villa (v.0.1).xlsx";
    std::ofstream(file) << "PK";
    // Status 0 means the file was taken; 3 and 4 must both be told as failures.
    for (const auto &[status, fails] : {std::pair{0, false}, {3, true}, {4, true}}) {
        SCOPED_TRACE(status);
        // Each status has its own file, so the wait below cannot be satisfied by what an earlier
        // turn wrote.
        const fs::path got = tmp.Path() / ("argument" + std::to_string(status));
        {
            // The inner block closes the script before it is run: the system refuses to execute a
            // file that is still open for writing.
            std::ofstream script(bin / "xdg-open");
            script << "#!/bin/sh\nprintf '%s' \"$1\" > '" << got.string() << "'\nexit " << status
                   << "\n";
        }
        // A file made by a stream has no execute permission, so it is added here.
        fs::permissions(bin / "xdg-open", fs::perms::owner_all);
        QObject context;
        bool failed = false;
        gui::OpenInDesktopProgram(QString::fromStdString(file.string()), &context,
                                  [&] { failed = true; });
        // The script writes its argument before it exits, so this file proves that it ran but not
        // that it has ended.
        EXPECT_TRUE(QTest::qWaitFor([&] { return fs::exists(got); }, 10000));
        // The extra time lets the exit status arrive. It is needed for status 0 as well, where the
        // check is that no failure comes late.
        QTest::qWait(200);
        EXPECT_EQ(failed, fails);
        EXPECT_EQ(ReadBytes(got.string()), file.string());
    }
    // The PATH belongs to the whole process, so it is put back for the tests that follow.
    qputenv("PATH", path);
}

// The data module's preview starts the PDF dialog in the open project's folder.
// The file dialog of the export is captioned as the command that opened it, in the language.
TEST(ReportPreview, ThePdfDialogIsCaptionedAsTheExportCommand) {
    TempFolder tmp("preview-caption");
    TShippedTranslator tr;
    for (const auto &[language, caption] :
         {std::pair{0, "Exporter en PDF"}, std::pair{1, "Als PDF exportieren"},
          std::pair{2, "Export to PDF"}}) {
        gui::SwitchLanguage(tr.Translator(), language);
        gui::TfmPreviewReport window(&tr.Translator());
        window.SetReport(FourPages());
        window.SetFolder(QString::fromStdString(tmp.Path().string()));
        QString shown;
        // AskPdfFile is not set in this test, so the click opens the real dialog. The timer fires
        // inside its loop, reads the title and rejects it. The title stays empty if the active
        // window is no file dialog, which fails the comparison.
        QTimer::singleShot(0, [&shown] {
            if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
                shown = dialog->windowTitle();
                dialog->reject();
            }
        });
        Tool(window, "tb__ExportToPDF")->click();
        EXPECT_EQ(shown, QString::fromUtf8(caption)) << language;
    }
    gui::SwitchLanguage(tr.Translator(), 0);
}

TEST(ReportPreview, TheReportFolderIsTheProjectsOrWhereItsFirstSaveGoes) {
    TShippedDataModule shipped("report-folder", true);
    const std::string copy = shipped.Tmp.File("p.bld");
    fs::copy_file(ExamplesFolder() + "/house.bld", copy);
    ASSERT_TRUE(shipped.Dm->OpenProject(copy, 0));
    // An open project gives the folder its file is in.
    EXPECT_EQ(gui::ReportFolder(*shipped.Dm), QString::fromStdString(shipped.Tmp.Path().string()));
    shipped.Dm->CloseProject(false);
    shipped.Dm->NewProject();
    // A new project has no file yet, so the answer is the folder "bld" under the user folder of
    // the data module.
    EXPECT_EQ(gui::ReportFolder(*shipped.Dm),
              QString::fromStdString((shipped.Tmp.Path() / "user" / "bld").string()));
}

TEST(ReportPreview, WorkbookButtonsByNormOptionAndReport) {
    // Norm, E2A and Composed go to the window's constructor; Minergie and E2AShown tell which
    // buttons must then be in the bar.
    struct Case {
        int Norm;
        bool E2A, Composed;
        bool Minergie, E2AShown;
    };
    // The rows show two rules. The Minergie button needs norm 2 or 3 and a composed report,
    // whatever the option: {3, false, true} shows it, {2, true, false} does not. The E2A button
    // needs norm 1, the option and a composed report together: of the three rows with norm 1, only
    // the one with both true shows it.
    const Case cases[] = {
        {1, false, true, false, false}, {1, true, true, false, true},
        {0, true, true, false, false},  {4, true, true, false, false},
        {2, true, true, true, false},   {3, false, true, true, false},
        {2, true, false, false, false}, {1, true, false, false, false},
    };
    for (const Case &c : cases) {
        gui::TfmPreviewReportWithMinergie window(nullptr, c.Norm, c.E2A, c.Composed);
        window.show();
        SCOPED_TRACE(c.Norm);
        EXPECT_EQ(Shown(window, "bbMinergie"), c.Minergie);
        EXPECT_EQ(Shown(window, "bbE2A"), c.E2AShown);
        EXPECT_EQ(Tool(window, "bbE2A")->text(), QStringLiteral(" E2A / RechNach "));
        // No report has been set, so the button is disabled even in the case where it is shown.
        EXPECT_FALSE(Tool(window, "bbE2A")->isEnabled());
        EXPECT_FALSE(Tool(window, "bbE2A")->toolTip().isEmpty());
        window.close();
    }
}

// ---- the composed report of the one-zone fixture ------------------------------------------------

class ComposedPreview : public ::testing::Test {
protected:
    // The language, the project, the norm and the options are in place before the request is read
    // from the data module. A changed order could compose the report from the state of an earlier
    // call.
    TReportDocument Compose(int norm, int language = LanguageFrench) {
        dm->ApplyLanguage(language);
        dm->CloseProject(false);
        EXPECT_TRUE(
            dm->OpenProject((fs::path(TestDataFolder()) / "reports" / "one_zone.bld").string(), 0));
        dm->SetNorm(norm);
        dm->ReportOptions = TReportOptions::AtStart();
        const TCalcRequest request = ReportRequestOf(*dm);
        const TReportPartRegistry parts;
        fill = FillReport(ReportProjectOf(*dm), request, parts);
        return ComposeReportDocument(fill->Tables, ComposeChoiceOf(*dm, request),
                                     ComposeTextsOf(*dm), parts);
    }

    TReferenceDataModule data{"preview"};
    TdmCalvane *dm = data.Dm.get();
    // It holds the tables of the last Compose, which the tests compare with the text of the PDF.
    std::optional<TReportFill> fill;
};

TEST_F(ComposedPreview, PdfHoldsTheTablesNumbersOnThePreviewsPages) {
    const TReportDocument doc = Compose(1);
    // The PDF and the layout are made separately from the same document, so equal page counts show
    // that both break the pages alike.
    const QByteArray pdf = gui::ReportPdf(doc);
    const gui::TReportLayout layout(doc);
    EXPECT_EQ(PdfPages(pdf), layout.PageCount());
    gui::TfmPreviewReport window(nullptr);
    window.SetReport(doc);
    window.show();
    QTRY_VERIFY(!window.Loading());
    EXPECT_EQ(window.findChild<gui::TReportPagesView *>()->PageCount(), layout.PageCount());
    window.close();

    // The page counts are compared before this point, so they are checked even where pdftotext is
    // missing and the rest is skipped.
    const auto text = PdfText(pdf, data.Tmp.Path());
    if (!text)
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    // The table comes from the fill that Compose left in the fixture, so the numbers sought are
    // the ones the report was composed from.
    const TMemTable &b = fill->Tables[TReportTable::ThermalBalance];
    // Row 0 is the first zone. The values are written with one decimal by NumberText before they
    // are looked for, since the raw numbers have more digits than the page shows.
    for (const char *f : {"Qt", "Qv", "Qi", "Qs", "Qh", "Qww"})
        EXPECT_NE(text->find(NumberText(b.AsFloat(0, f), 1)), std::string::npos) << f;
    EXPECT_NE(text->find("6. Bilan thermique"), std::string::npos);
    EXPECT_NE(text->find("page 1 / " + std::to_string(layout.PageCount())), std::string::npos);
    // U+2612 is the ticked box, here followed by the start of its text.
    EXPECT_NE(text->find("\u2612 respect"), std::string::npos);
}

TEST_F(ComposedPreview, ProjectTextStaysLiteralInThePdfAndThePreview) {
    // The text looks like HTML. If a page were laid out as rich text without escaping it, the tags
    // would vanish from the output and the image would be looked for on disk.
    const std::string zone = "<b>x</b><img src=\"local.png\">";
    TReportDocument doc = Compose(1);
    // The text is added both as a paragraph and as the cells of a grid, so that each kind of block
    // is tried.
    doc.Parts.front().Blocks.push_back(Paragraph(zone));
    doc.Parts.front().Blocks.push_back(Grid({{zone, zone}}));
    const gui::TReportLayout layout(doc);
    // The layout's own text needs no outside tool, so this half of the test runs everywhere.
    EXPECT_TRUE(layout.PlainText().contains(QString::fromStdString(zone)));
    const auto text = PdfText(gui::ReportPdf(doc), data.Tmp.Path());
    if (!text)
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    EXPECT_NE(text->find(zone), std::string::npos);
}

TEST_F(ComposedPreview, ScreenshotsAndPagesInEveryLanguage) {
    TShippedTranslator shipped;
    // The codes are looked up by language number and must stay in the order of the constants.
    const char *codes[] = {"fr", "de", "en", "it"};
    for (int language = LanguageFrench; language <= LanguageItalian; ++language) {
        const TReportDocument doc = Compose(1, language);
        gui::TfmPreviewReportWithMinergie window(&dm->Translator(), 1, true, true);
        window.SetReport(doc);
        window.resize(1000, 900);
        window.show();
        QTRY_VERIFY(!window.Loading());
        EXPECT_TRUE(UntranslatedTexts(window, dm->Translator()).isEmpty())
            << UntranslatedTexts(window, dm->Translator()).join(QStringLiteral("; ")).toStdString();
        EXPECT_TRUE(SaveShot(window, std::string("report_preview_") + codes[language]));
        // The first two pages as the PDF has them.
        const gui::TReportLayout layout(doc);
        // A report of a single page must not be asked for a second one, hence the smaller of the
        // two numbers.
        for (int page = 0; page < std::min(2, layout.PageCount()); ++page) {
            QImage image(794, 1123, QImage::Format_RGB32);
            QPainter painter(&image);
            layout.PaintPage(painter, page);
            painter.end();
            // Pages count from 0 in the layout and from 1 in the file names.
            EXPECT_TRUE(
                SaveImage(image, "report_page" + std::to_string(page + 1) + "_" + codes[language]));
        }
        window.close();
    }
    // The data module goes back to French after the loop has left it in Italian.
    dm->ApplyLanguage(LanguageFrench);
}

// ---- the picture report -------------------------------------------------------------------------

TEST(PictureReport, WidePicturesAreKeptFinerNarrowOnesUnchanged) {
    // The text width of the page: 180 mm at 96 per inch = 680 units.
    const int w = static_cast<int>(180 * 96 / 25.4);
    ASSERT_EQ(w, 680);
    QImage narrow(300, 200, QImage::Format_RGB32);
    narrow.fill(Qt::red);
    TReportDocument doc = gui::PictureReport(narrow, "Flux", "Logiciel x", "Fichier: y", "d");
    // The picture is the last block of the first part. This is a reference into doc, valid only
    // until doc is assigned again for the wide picture, so the checks on it must come before that.
    const TBlock &small = doc.Parts.front().Blocks.back();
    ASSERT_EQ(small.Kind, TBlockKind::Image);
    // The picture is narrower than the 680 units of the text, so it is stored with its own pixels
    // and shown at its own width.
    EXPECT_EQ(QImage::fromData(QByteArray::fromStdString(small.Png)).size(), QSize(300, 200));
    EXPECT_EQ(small.ImageWidth, 300);
    // 1360 × 1000: h = round(680 × 1000 / 1360) = 500; stored at 1.7 × (680, 500) =
    // (1156, 850), shown across the 680 units.
    QImage wide(1360, 1000, QImage::Format_RGB32);
    wide.fill(Qt::blue);
    doc = gui::PictureReport(wide, "Flux", "Logiciel x", "Fichier: y", "d");
    const TBlock &big = doc.Parts.front().Blocks.back();
    EXPECT_EQ(QImage::fromData(QByteArray::fromStdString(big.Png)).size(), QSize(1156, 850));
    EXPECT_EQ(big.ImageWidth, 680);
    EXPECT_EQ(big.ImageHeight, 500);
    EXPECT_EQ(doc.Name, "Flux");
    const std::string text = DocumentText(doc);
    for (const char *line : {"Logiciel x", "Flux", "Fichier: y"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    // Shown in the preview without the workbook buttons.
    gui::TfmPreviewReportWithMinergie window(nullptr, 2, true, false);
    // The window has norm 2, which would show the Minergie button for a composed report. The last
    // argument, false, is what takes it away.
    window.SetReport(doc);
    window.show();
    QTRY_VERIFY(!window.Loading());
    EXPECT_FALSE(Shown(window, "bbMinergie"));
    EXPECT_EQ(window.PageCount(), 1);
    EXPECT_TRUE(SaveShot(window, "picture_report"));
    window.close();
}

// ---- calvane-cli report -------------------------------------------------------------------------

int Cli(const QStringList &args, const std::string &userFolder, std::string &output,
        const QString &program = QStringLiteral(CALV_CLI)) {
    QProcess cli;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child inherits the environment of the tests, but its data and user folders are set here,
    // so a run does not depend on what the user has installed or saved.
    env.insert(QStringLiteral("CALVANE_DATA"), QString::fromStdString(ShippedDataFolder()));
    env.insert(QStringLiteral("CALVANE_USER"), QString::fromStdString(userFolder));
    // Without this variable the program must manage with no display platform chosen for it by the
    // test run.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    cli.setProcessEnvironment(env);
    cli.start(program, args);
    EXPECT_TRUE(cli.waitForFinished(120000));
    // Both channels are joined, standard output first, so callers can look for a message without
    // knowing where it was printed.
    output = cli.readAllStandardOutput().toStdString() + cli.readAllStandardError().toStdString();
    // A crash gives -1, which cannot be mistaken for the status 1 of a refused report.
    return cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1;
}

TEST(ReportCommandLine, PdfOfTheHouseAndFailuresThatWriteNothing) {
    TempFolder tmp("cli-report");
    const std::string user = (tmp.Path() / "user").string();
    const QString house =
        QString::fromStdString((fs::path(ExamplesFolder()) / "house.bld").string());
    const std::string out = (tmp.Path() / "out.pdf").string();
    std::string output;
    // The options of the start, the E2 form among them.
    const QString options = QStringLiteral("e1,e2,e2a");
    // The rest of the test reads this file, so a failure stops it here, with the program's output
    // as the message.
    ASSERT_EQ(Cli({QStringLiteral("report"), house, QStringLiteral("--options"), options,
                   QStringLiteral("--norm"), QStringLiteral("1"), QStringLiteral("--pdf"),
                   QString::fromStdString(out)},
                  user, output),
              0)
        << output;
    const std::string pdf = Bytes(out);
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    // Without pdftotext only this comparison is left out; the failure cases below still run.
    if (const auto text = PdfText(QByteArray::fromStdString(pdf), tmp.Path())) {
        // The house's zone: its Qh as the report tables give it.
        std::string tables;
        // The second run has the same project, options and norm but prints the tables, so its Qh
        // is the one the PDF must show.
        ASSERT_EQ(Cli({QStringLiteral("report"), house, QStringLiteral("--options"), options,
                       QStringLiteral("--norm"), QStringLiteral("1"), QStringLiteral("--tables")},
                      user, tables),
                  0);
        const std::size_t at = tables.find("[ThermalBalance]");
        ASSERT_NE(at, std::string::npos);
        // The inner search finds the end of the title line and the outer one the end of the line
        // after it, which names the columns. The row of the first zone starts one character
        // further on.
        const std::string row = tables.substr(tables.find('\n', tables.find('\n', at) + 1) + 1);
        // idHeatedZone, ZoneName, Qt, Qv, Qi, Qs, Qg, Qh: the eighth field.
        std::string qh = row;
        // Each turn drops one field with its tab. After seven turns Qh stands first, and the next
        // line cuts off what follows it.
        for (int i = 0; i < 7; ++i)
            qh = qh.substr(qh.find('\t') + 1);
        qh = qh.substr(0, qh.find('\t'));
        // The table's text is turned into a number and written again with one decimal, as the
        // report prints it.
        EXPECT_NE(text->find(NumberText(std::stod(qh), 1)), std::string::npos) << qh;
    }

    // Not ready (five zones with E1): messages, status 1, no file.
    const std::string five = (fs::path(TestDataFolder()) / "reports" / "five_zones.bld").string();
    const std::string notReady = (tmp.Path() / "n.pdf").string();
    EXPECT_EQ(Cli({QStringLiteral("report"), QString::fromStdString(five), QStringLiteral("--norm"),
                   QStringLiteral("1"), QStringLiteral("--pdf"), QString::fromStdString(notReady)},
                  user, output),
              1);
    // The message speaks of 4 zones, while the project has five.
    EXPECT_NE(output.find("4 zones"), std::string::npos) << output;
    EXPECT_FALSE(fs::exists(notReady));

    // A folder that cannot take the file: status 1, the old file untouched, no partial file.
    const fs::path locked = tmp.Path() / "locked";
    fs::create_directories(locked);
    const std::string old = (locked / "out.pdf").string();
    std::ofstream(old, std::ios::binary) << "old";
    // Reading and entering the folder stay allowed, but no file can be created, renamed or removed
    // in it.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    // The root user is not held back by permission bits, so the check would fail for it.
    if (geteuid() != 0) {
        EXPECT_EQ(Cli({QStringLiteral("report"), house, QStringLiteral("--options"), options,
                       QStringLiteral("--pdf"), QString::fromStdString(old)},
                      user, output),
                  1)
            << output;
        EXPECT_EQ(Bytes(old), "old");
        // The old file is the only entry, so no temporary file was left beside it.
        EXPECT_EQ(std::distance(fs::directory_iterator(locked), fs::directory_iterator()), 1);
    }
    // The write permission comes back, since nothing in the folder could be deleted without it.
    fs::permissions(locked, fs::perms::owner_all);
    // A target whose folder is a file fails for every user alike.
    std::ofstream((tmp.Path() / "plain").string()) << "x";
    // The path runs through "plain", which is a file, so the folder can be neither used nor
    // created, with any permissions.
    EXPECT_EQ(Cli({QStringLiteral("report"), house, QStringLiteral("--options"), options,
                   QStringLiteral("--html"),
                   QString::fromStdString((tmp.Path() / "plain" / "r.html").string())},
                  user, output),
              1);
    EXPECT_NE(output.find("r.html"), std::string::npos) << output;

    // calvane-cli paints no PDF itself: without its sibling beside it, it says so and writes
    // nothing, and its other outputs still work.
    const fs::path lone = tmp.Path() / "lone" / "calvane-cli";
    fs::create_directories(lone.parent_path());
    // The program is copied alone into an empty folder, where the sibling it starts for PDF output
    // cannot be found beside it.
    fs::copy_file(CALV_CLI, lone);
    const std::string lonePdf = (tmp.Path() / "lone.pdf").string();
    EXPECT_EQ(Cli({QStringLiteral("report"), house, QStringLiteral("--options"), options,
                   QStringLiteral("--pdf"), QString::fromStdString(lonePdf)},
                  user, output, QString::fromStdString(lone.string())),
              1);
    // The message must give the full path that was tried, next to the copied program, and the
    // system's reason.
    EXPECT_NE(output.find("PDF output needs calvane-cli-pdf, which could not be started: " +
                          (lone.parent_path() / "calvane-cli-pdf").string() +
                          " (No such file or directory)"),
              std::string::npos)
        << output;
    EXPECT_FALSE(fs::exists(lonePdf));
    EXPECT_EQ(
        Cli({QStringLiteral("report"), house, QStringLiteral("--options"), options,
             QStringLiteral("--html"), QString::fromStdString((tmp.Path() / "lone.html").string())},
            user, output, QString::fromStdString(lone.string())),
        0)
        << output;
}

} // namespace
} // namespace calv::test
