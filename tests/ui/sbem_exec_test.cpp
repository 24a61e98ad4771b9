// The UK engine's run dialog over the stand-in engine: what a user sees of the engine's reports,
// graphs and energy-flow diagrams, of its errors, of a missing engine, and of a run stopped.
#include "core/gui/energy_flow_control.h"
#include "core/toolbox/error.h"
#include "sbem/gui/html_report_frame.h"
#include "sbem/gui/sbem_exec.h"
#include "sbem/process_probe.h"
#include "sbem/sbem_report.h"
#include "sbem/sim_reader.h"
#include "shots.h"
#include "support/shipped_datamodule.h"
#include "translation_check.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPieSeries>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace calv::test {
namespace {

namespace fs = std::filesystem;
using gui::TfmSBEMExec;

// The values are compared with the current index of the dialog's page stack, so their order has to
// follow the order of its pages.
enum Page { Calculation, Results, Errors, Graphs, Sankey };

// Fixture for the dialog tests: the constructor opens the UK example and exports its engine input,
// a test picks an engine behaviour or writes a script, and Run shows the dialog until the engine
// is done. The runs of one test share the input path and the module, so whatever one run leaves
// behind is there for the next.
class SBEMExecDialog : public ::testing::Test {
protected:
    SBEMExecDialog() {
        EXPECT_TRUE(shipped.Dm->OpenProject(ExamplesFolder() + "/uk_office.bld", 0));
        // The quotes and spaces in the folder name make each run check that paths reach the
        // engine, and the scripts below, in one piece.
        fs::create_directories(tmp.Path() / "my \"best\" runs");
        input = ExportSBEMInput(*shipped.Dm, tmp.File("my \"best\" runs/uk office.inp"));
    }
    // The dialog shown and its run waited for.
    std::unique_ptr<TfmSBEMExec> Run(int mode, const std::string &engine = StandInEngine) {
        // The mode decides where a good run ends in the tests below: 1 on Results, 2 on Graphs, 3
        // on Sankey.
        auto dialog = std::make_unique<TfmSBEMExec>(*shipped.Dm, module, engine, input, mode, true);
        dialog->show();
        // qWaitFor keeps the event loop turning, which the dialog needs to hear from its process.
        // On a timeout the failure is recorded and the dialog is still returned.
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->Finished(); }, 30000));
        // Handles what is still queued when the run finishes, so that the tests look at the
        // settled window.
        QCoreApplication::processEvents();
        return dialog;
    }
    // An engine of the test's own: a script run with the input and "test".
    std::string Engine(const std::string &body) {
        // The counter gives a script its own name, engine1.sh first, so a test may make several.
        const std::string path = tmp.File("engine" + std::to_string(++engines) + ".sh");
        // ${1%.*} cuts the extension off the input path, so "uk office.inp" gives "uk office", and
        // a body can write "$stem.sim" or "$stem.err" beside the input. The unnamed stream closes
        // at the end of the statement; the script is complete before it is started.
        std::ofstream(path) << "#!/bin/sh\nstem=${1%.*}\n" << body << "\n";
        // A newly written file has no execute permission, and the dialog could not start the
        // script without it.
        fs::permissions(path, fs::perms::owner_all);
        return path;
    }
    template <class W> static W &Child(QWidget &dialog, const char *name) {
        // Searches the whole widget tree by type and object name, so renaming a control in the
        // dialog breaks the tests that ask for it.
        W *w = dialog.findChild<W *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return *w;
    }
    static QString Text(QWidget &dialog, const char *label) {
        return Child<QLabel>(dialog, label).text();
    }
    static int PageShown(const TfmSBEMExec &dialog) { return dialog.Pages()->currentIndex(); }
    // A click on the box's square, where a user clicks.
    static void Click(QCheckBox &box) {
        QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(6, box.height() / 2));
    }

    // Declared before module, which is built from its data module, and therefore also destroyed
    // after it.
    TShippedDataModule shipped{"sbemexec", true};
    TempFolder tmp{"sbemexec-run"};
    TdmReportSBEM module{*shipped.Dm, [] { return StandInEngine; }};
    // Path of the exported input; SimFileName and SimCsvFileName derive the paths of the result
    // files from it.
    std::string input;
    int engines = 0;
};

TEST_F(SBEMExecDialog, TheReportsModeShowsTheRatingAndOneTabPerReport) {
    // Has to exist before Run, because the engine is started there.
    TStandInBehaviour behaviour("ok");
    auto dialog = Run(1);
    EXPECT_EQ(dialog->RunState(), 1);
    EXPECT_EQ(PageShown(*dialog), Results);
    // "Actual, 25.436, 30.1, 1, 0, 0, 28.004,  Yes ", rounded to two decimals.
    const char *expected[5] = {"25.44", "30.10", "28.00", "1.00", "0.00"};
    // The rating is shown in three copies, told apart by the last number of the label's name. The
    // labels do not follow the order of the row: label 2 takes 28.004, the seventh field, while 1
    // and 0 from the fourth and fifth go to labels 3 and 4.
    for (int copy = 0; copy < 3; ++copy) {
        for (int r = 0; r < 5; ++r)
            EXPECT_EQ(
                Text(*dialog,
                     ("laSBEMRating" + std::to_string(r) + "_" + std::to_string(copy)).c_str()),
                QString::fromLatin1(expected[r]));
        // The sixth label is the verdict: Yes in the file becomes the French word, in green.
        QLabel &pass = Child<QLabel>(*dialog, ("laSBEMRating5_" + std::to_string(copy)).c_str());
        EXPECT_EQ(pass.text(), QStringLiteral("Oui"));
        EXPECT_NE(pass.styleSheet().indexOf(QStringLiteral("green")), -1);
    }
    auto &tabs = Child<QTabWidget>(*dialog, "pcResults");
    // The main report has a tab but no entry in the print list, hence three tabs against two
    // items.
    ASSERT_EQ(tabs.count(), 3);
    EXPECT_EQ(tabs.tabText(0), QStringLiteral("Rapport principal"));
    EXPECT_EQ(tabs.tabText(1), QStringLiteral("Output report"));
    EXPECT_EQ(tabs.tabText(2), QStringLiteral("BRUKL compliance"));
    auto &list = Child<QListWidget>(*dialog, "cklToPrint");
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.item(0)->checkState(), Qt::Checked);
    // The report without its embedded object, its square metres closed before the paragraph.
    ASSERT_EQ(dialog->Reports().size(), 2u);
    // The report frames come after the window was translated and speak its language too.
    EXPECT_EQ(
        dialog->Reports()[0]->findChild<QToolButton *>(QStringLiteral("la__SBEMSeeFile"))->text(),
        QStringLiteral("Voir le fichier dans le navigateur"));
    const QString shown = dialog->Reports()[0]->Viewer()->toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("BER 25.436")));
    EXPECT_TRUE(shown.contains(QStringLiteral("120 m2")));
    EXPECT_FALSE(shown.contains(QStringLiteral("chart")));
    // Printing the checked report only.
    list.item(1)->setCheckState(Qt::Unchecked);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(tmp.File("report.pdf")));
    // The call returns the titles of what it printed; the second item was unchecked just above, so
    // one title is left.
    EXPECT_EQ(dialog->PrintCheckedReports(printer), QStringList{QStringLiteral("Output report")});
    // The PDF signature shows that a document was really written, not only that a title was
    // returned.
    EXPECT_EQ(ReadBytes(tmp.File("report.pdf")).substr(0, 5), "%PDF-");
    // The test sets no margins itself: the 15 mm come from the printing code.
    EXPECT_DOUBLE_EQ(printer.pageLayout().margins(QPageLayout::Millimeter).left(), 15);
    tabs.setCurrentIndex(1);
    EXPECT_TRUE(SaveShot(*dialog, "sbem_exec_report"));
}

// Drives the report frame without a dialog or an engine, on a page long enough to scroll.
TEST(SBEMHtmlFrame, BackAndForwardReturnWhereTheLinksWereFollowedFrom) {
    TempFolder tmp("sbemframe");
    std::string html = "<html><head><title> Long report </title></head><body><h1>Top</h1>";
    for (const char *anchor : {"a", "b", "end"}) {
        // Sixty paragraphs before an anchor put it well outside a frame 300 pixels high. Those
        // between b and end also leave room below b, so that b can scroll up as a does.
        for (int i = 0; i < 60; ++i)
            html += "<p>Line " + std::to_string(i) + "</p>";
        html += std::string("<h2 id=\"") + anchor + "\">" + anchor + "</h2>";
    }
    html += "</body></html>";
    std::ofstream(tmp.File("report_output.htm")) << html;
    gui::TfrmSBEMExecHTMLReport frame;
    frame.resize(500, 300);
    frame.LoadReport(tmp.File("report_output.htm"));
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    // The title is taken from the HTML and loses the spaces around it.
    EXPECT_EQ(frame.Title(), QStringLiteral("Long report"));
    EXPECT_FALSE(frame.BackButton()->isEnabled());
    EXPECT_FALSE(frame.ForwardButton()->isEnabled());
    // Positions are only compared with one another; the test does not depend on their form.
    const std::string top = frame.Position();
    frame.LinkClicked(QUrl(QStringLiteral("#a")));
    const std::string atA = frame.Position();
    // If the page did not move, the comparisons of positions below would prove nothing.
    ASSERT_NE(atA, top) << "the report scrolls";
    frame.LinkClicked(QUrl(QStringLiteral("#b")));
    EXPECT_NE(frame.Position(), atA);
    EXPECT_TRUE(frame.BackButton()->isEnabled());
    EXPECT_FALSE(frame.ForwardButton()->isEnabled());
    // Back: where the second link was followed from, then the first; forward: the first again.
    QTest::mouseClick(frame.BackButton(), Qt::LeftButton);
    EXPECT_EQ(frame.Position(), atA);
    QTest::mouseClick(frame.BackButton(), Qt::LeftButton);
    EXPECT_EQ(frame.Position(), top);
    EXPECT_FALSE(frame.BackButton()->isEnabled());
    EXPECT_TRUE(frame.ForwardButton()->isEnabled());
    QTest::mouseClick(frame.ForwardButton(), Qt::LeftButton);
    // The frame remembers where links were followed from, here top and atA. The first step forward
    // therefore shows top again, not atA, and the place #b led to is not among the stops.
    EXPECT_EQ(frame.Position(), top);
    // A link away from the report goes to the user's browser and is not followed here; the
    // report's own file goes there too when asked.
    std::vector<QUrl> opened;
    // Takes the place of the real opening, so the test starts no browser and can look at the
    // addresses. Returning true reports that the opening worked.
    frame.OpenExternal = [&](const QUrl &url) {
        opened.push_back(url);
        return true;
    };
    frame.LinkClicked(QUrl(QStringLiteral("https://example.org/help")));
    EXPECT_EQ(frame.Position(), top);
    QTest::mouseClick(frame.findChild<QToolButton *>(QStringLiteral("la__SBEMSeeFile")),
                      Qt::LeftButton);
    // An ASSERT, because the next lines read both entries: the outside link first, then the
    // report's own file.
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("https://example.org/help")));
    EXPECT_EQ(opened[1],
              QUrl::fromLocalFile(QString::fromStdString(tmp.File("report_output.htm"))));
}

// Two runs on the same input and the same module: the second must clear away both the files and
// the tables of the first.
TEST_F(SBEMExecDialog, AnErrorsRunAfterAGoodOneShowsTheErrorsAndNoOldFigure) {
    {
        TStandInBehaviour behaviour("ok");
        // The returned dialog is destroyed at the end of this statement, but its result files and
        // the module's tables outlive it.
        EXPECT_EQ(Run(1)->RunState(), 1);
    }
    TStandInBehaviour behaviour("errors");
    auto dialog = Run(1);
    EXPECT_EQ(dialog->RunState(), -1);
    EXPECT_EQ(PageShown(*dialog), Errors);
    // The first run left this file; were it still there, its figures could be read as those of the
    // failed run.
    EXPECT_FALSE(fs::exists(SimFileName(input)));
    EXPECT_EQ(module.Tables.kbmZoneList.RowCount(), 0u);
    EXPECT_EQ(Text(*dialog, "laerrNumErrors"), QStringLiteral("2"));
    EXPECT_EQ(Text(*dialog, "laErrNumWarnings"), QStringLiteral("5"));
    // Dashes stand for a count that is not known, as opposed to a count of 0.
    EXPECT_EQ(Text(*dialog, "laerrNumCWarnings"), QStringLiteral("---"));
    EXPECT_EQ(Child<QPlainTextEdit>(*dialog, "meerrSummary").toPlainText(),
              QStringLiteral("Stand-in engine messages\nERROR : Zone Open office: no activity *** "
                             "chosen\n"));
    auto &tabs = Child<QTabWidget>(*dialog, "pcErrors");
    // Tab 0 holds the summary of the error messages and tab 1 the engine's output; the summary
    // comes first when there is one.
    EXPECT_EQ(tabs.currentIndex(), 0);
    EXPECT_TRUE(tabs.isTabVisible(0));
    EXPECT_TRUE(tabs.isTabVisible(2));
    EXPECT_FALSE(tabs.isTabVisible(3)) << "no .bdl file";
    EXPECT_TRUE(Child<QPlainTextEdit>(*dialog, "meerrSBEMOutput")
                    .toPlainText()
                    .contains(QStringLiteral("the input has errors")));
    EXPECT_TRUE(SaveShot(*dialog, "sbem_exec_errors"));
}

TEST_F(SBEMExecDialog, WhatBecameOfTheRunIsSaidAboveTheLogAndAFailedRunShowsNoFigure) {
    // The last two wrote part of their results before they were stopped or killed: none of it
    // may pass for the building's figures.
    struct Case {
        const char *Behaviour;
        double Timeout;
        int State;
        int Page;
        // Empty for a run with nothing to report; the label must then be hidden as well as blank.
        QString Sentence;
    };
    // A bad exit code alone does not discard results: crash ends with code 3 after writing them
    // and counts as a good run. A run cut short by the time limit or by a signal counts as failed
    // even though result files exist.
    const Case cases[] = {
        {"ok", 60, 1, Results, QString()},
        {"crash", 60, 1, Results,
         QStringLiteral("Le moteur SBEM s'est terminé avec le code de sortie 3 après avoir écrit "
                        "ses résultats.")},
        {"errors", 60, -1, Errors,
         QStringLiteral("Le moteur SBEM s'est terminé avec le code de sortie 1 sans donner de "
                        "résultats.")},
        {"results-hang", 2, -1, Errors,
         QStringLiteral("Le moteur SBEM n'a pas répondu en 2 s et a été arrêté ; ses résultats "
                        "ne sont pas utilisés.")},
        {"results-killed", 60, -1, Errors,
         QStringLiteral("Le moteur SBEM a été interrompu par le signal 9 (SIGKILL) ; ses "
                        "résultats ne sont pas utilisés.")},
    };
    for (const Case &c : cases) {
        TStandInBehaviour behaviour(c.Behaviour);
        // The module is shared by the cases, so each sets its own limit; otherwise the 2 s of
        // results-hang would also apply to results-killed.
        module.TimeoutSeconds = c.Timeout;
        auto dialog = Run(1);
        EXPECT_EQ(dialog->RunState(), c.State) << c.Behaviour;
        EXPECT_EQ(PageShown(*dialog), c.Page) << c.Behaviour;
        QLabel &said = Child<QLabel>(*dialog, "laSBEMRunOutcome");
        // isVisible is true only if the label's parents are shown too, so this also checks that
        // the sentence can be seen on the page reached.
        EXPECT_EQ(said.isVisible(), !c.Sentence.isEmpty()) << c.Behaviour;
        EXPECT_EQ(said.text(), c.Sentence) << c.Behaviour;
        if (c.State == 1)
            continue;
        // Both the zone table and the six rating labels have to be blank, or partial results would
        // pass for real ones.
        EXPECT_EQ(module.Tables.kbmZoneList.RowCount(), 0u) << c.Behaviour;
        for (int r = 0; r < 6; ++r)
            EXPECT_EQ(Text(*dialog, ("laSBEMRating" + std::to_string(r) + "_0").c_str()),
                      QStringLiteral("---"))
                << c.Behaviour;
        if (std::string(c.Behaviour) == "results-killed") {
            // In the user's language when it changes, and the window closes as usual.
            TTranslater &tr = shipped.Dm->Translator();
            // The sentence is built again in the new language, signal number included, and not
            // left as it was when the run ended.
            gui::SwitchLanguage(tr, 1);
            EXPECT_EQ(said.text(), QStringLiteral("Die SBEM-Engine wurde durch das Signal 9 "
                                                  "(SIGKILL) beendet; ihre Ergebnisse werden "
                                                  "nicht verwendet."));
            EXPECT_TRUE(SaveShot(*dialog, "sbem_exec_killed"));
            gui::SwitchLanguage(tr, 0);
            QTest::mouseClick(&Child<QPushButton>(*dialog, "bbErrors__Close"), Qt::LeftButton);
            EXPECT_FALSE(dialog->isVisible());
        }
    }
}

TEST_F(SBEMExecDialog, ARatingRowThatCannotBeReadShowsDashesNeverZeroOrARedNo) {
    // The engine's check with words in place of BER and TER, and no pass.
    auto dialog = Run(1, Engine("\"" + StandInEngine +
                                "\" \"$1\" \"$2\" || exit\n"
                                "printf 'REPORT- BR CHECK CO2 TER\\r\\nh\\r\\nh\\r\\n"
                                "Actual, n/a, 30.1, 1, 0, 0, ***,\\r\\n' > \"${stem}_sim.csv\""));
    EXPECT_EQ(dialog->RunState(), 1);
    // Fields are judged one by one: n/a and *** give dashes, 30.1, 1 and 0 in the same row are
    // still shown, and the empty last field leaves the verdict unknown.
    const char *expected[6] = {"---", "30.10", "---", "1.00", "0.00", "---"};
    for (int copy = 0; copy < 3; ++copy)
        for (int r = 0; r < 6; ++r)
            EXPECT_EQ(
                Text(*dialog,
                     ("laSBEMRating" + std::to_string(r) + "_" + std::to_string(copy)).c_str()),
                QString::fromLatin1(expected[r]))
                << r;
    // indexOf gives -1 when the word is absent: an unknown verdict must not look like a failed
    // one.
    EXPECT_EQ(Child<QLabel>(*dialog, "laSBEMRating5_0").styleSheet().indexOf(QStringLiteral("red")),
              -1);
}

TEST_F(SBEMExecDialog, AResultFileThatIsAPipeOrADeviceIsRefusedAndTheWindowStaysUsable) {
    // Read as before, a pipe no one writes into would have held the window for ever.
    for (const char *behaviour : {"fifo", "device"}) {
        TStandInBehaviour b(behaviour);
        auto dialog = Run(2);
        EXPECT_EQ(dialog->RunState(), -1) << behaviour;
        EXPECT_EQ(PageShown(*dialog), Errors) << behaviour;
        // The introduction is in the user's language; the reason after it stays in English and
        // names the CSV file, not the .sim file.
        EXPECT_EQ(Child<QLabel>(*dialog, "laSBEMRunOutcome").text(),
                  QString::fromStdString("Les résultats du moteur SBEM n'ont pas pu être lus : "
                                         "The result file \"" +
                                         SimCsvFileName(input) +
                                         "\" cannot be read: it is no regular file"))
            << behaviour;
        // The click only works if the window still handles events, which is what a blocked read
        // would have prevented.
        QTest::mouseClick(&Child<QPushButton>(*dialog, "bbErrors__Close"), Qt::LeftButton);
        EXPECT_FALSE(dialog->isVisible()) << behaviour;
    }
}

TEST_F(SBEMExecDialog, AnErrorFileOfCountsAloneSaysTheProcessFailed) {
    // The script writes an error file with both counts at 0 and no message, a .bdl file, and no
    // results.
    auto dialog = Run(1, Engine("printf '*** ERRORS: 0\\r\\n*** WARNINGS: 0\\r\\nend\\r\\n' > "
                                "\"$stem.err\"\nprintf 'x' > \"$stem.bdl\""));
    EXPECT_EQ(PageShown(*dialog), Errors);
    // With no message to show, the summary falls back on a general sentence instead of staying
    // empty.
    EXPECT_EQ(Child<QPlainTextEdit>(*dialog, "meerrSummary").toPlainText(),
              QStringLiteral("SBEM process error"));
    EXPECT_EQ(Text(*dialog, "laerrNumErrors"), QStringLiteral("0"));
    // The .bdl tab appears here because the script wrote that file; in the errors run above it is
    // hidden.
    EXPECT_TRUE(Child<QTabWidget>(*dialog, "pcErrors").isTabVisible(3));
    EXPECT_EQ(Child<QPlainTextEdit>(*dialog, "meErrSBEMBdl").toPlainText(), QStringLiteral("x"));
}

TEST_F(SBEMExecDialog, AMissingEngineIsSaidOnTheOutputPage) {
    // The folder is missing as well as the program.
    const std::string engine = tmp.File("no engine here/sbem");
    auto dialog = Run(1, engine);
    EXPECT_EQ(dialog->RunState(), -1);
    EXPECT_EQ(PageShown(*dialog), Errors);
    auto &tabs = Child<QTabWidget>(*dialog, "pcErrors");
    // No engine ran, so there is no error file: the summary tab is hidden and the output tab,
    // where the reason stands, is opened.
    EXPECT_EQ(tabs.currentIndex(), 1);
    EXPECT_FALSE(tabs.isTabVisible(0));
    EXPECT_TRUE(Child<QPlainTextEdit>(*dialog, "meerrSBEMOutput")
                    .toPlainText()
                    .contains(QString::fromStdString("SBEM program file not found at " + engine)));
}

TEST_F(SBEMExecDialog, AResultFileThatCannotBeReadIsSaidWithItsName) {
    // One line of 2 MiB, over the 1 MiB a result line may have: no figure, the reason shown.
    auto dialog = Run(2, Engine("head -c 2097152 /dev/zero | tr '\\0' 'x' > \"$stem.sim\""));
    EXPECT_EQ(dialog->RunState(), -1);
    EXPECT_EQ(PageShown(*dialog), Errors);
    EXPECT_EQ(Child<QTabWidget>(*dialog, "pcErrors").currentIndex(), 1);
    EXPECT_EQ(module.Tables.kbmZoneList.RowCount(), 0u);
    // The reason for the refusal is added to the engine's output; it must give both the file and
    // the limit passed, 1048576 bytes, which the 2097152 written exceed twofold.
    const QString output = Child<QPlainTextEdit>(*dialog, "meerrSBEMOutput").toPlainText();
    EXPECT_TRUE(output.contains(QString::fromStdString(SimFileName(input))))
        << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("longer than 1048576 bytes")));
}

TEST_F(SBEMExecDialog, OnlyTheReportsThatExistGetATab) {
    // The && removes the reports only after a good run. The star stands outside the quotes so that
    // the shell expands it, while the quoted stem keeps its spaces and quotes.
    auto dialog =
        Run(1, Engine("\"" + StandInEngine + "\" \"$1\" \"$2\" && rm -f \"$stem\"_*.htm"));
    EXPECT_EQ(dialog->RunState(), 1);
    EXPECT_EQ(PageShown(*dialog), Results);
    // The tab left is the main report, which comes from the dialog and not from an HTML file.
    EXPECT_EQ(Child<QTabWidget>(*dialog, "pcResults").count(), 1);
    EXPECT_EQ(Child<QListWidget>(*dialog, "cklToPrint").count(), 0);
}

TEST_F(SBEMExecDialog, AFloodingEngineLeavesTheWindowReadable) {
    // 10 MB on one line of the engine's output: the log keeps a part, the results come.
    TStandInBehaviour behaviour("flood");
    auto dialog = Run(1);
    EXPECT_EQ(dialog->RunState(), 1);
    EXPECT_EQ(PageShown(*dialog), Results);
    // A looser bound than the 262144 bytes below: the log also takes lines of the dialog's own,
    // such as the one an abort adds.
    EXPECT_LT(Child<QPlainTextEdit>(*dialog, "reExecError").toPlainText().size(), 300 * 1024);
    EXPECT_LE(dialog->EngineOutput().size(), 256u * 1024u);
}

TEST_F(SBEMExecDialog, AnAbortStopsTheEngineAndClosesTheDialog) {
    TStandInBehaviour behaviour("hang");
    ::setenv("CALVANE_STANDIN_PIDS", tmp.File("pids").c_str(), 1);
    // Built here and not by Run, which would wait for the end of an engine that hangs. The
    // variable set just before reaches the engine through the environment it inherits.
    TfmSBEMExec dialog(*shipped.Dm, module, StandInEngine, input, 1, true);
    dialog.show();
    // The file of process numbers shows that the engine is really running; an abort before that
    // would test nothing.
    EXPECT_TRUE(QTest::qWaitFor([&] { return fs::exists(tmp.File("pids")); }, 20000));
    ::unsetenv("CALVANE_STANDIN_PIDS");
    EXPECT_EQ(PageShown(dialog), Calculation);
    EXPECT_TRUE(SaveShot(dialog, "sbem_exec_running"));
    QTest::mouseClick(&Child<QPushButton>(dialog, "bb__abort"), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 10000));
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(Child<QPlainTextEdit>(dialog, "reExecError")
                    .toPlainText()
                    .contains(QStringLiteral("Abort sent to calcualtion process")));
    pid_t engine = 0, child = 0;
    // The engine's own number comes first, then that of the child it started.
    std::ifstream(tmp.File("pids")) >> engine >> child;
    // The engine must be gone by the time the dialog has closed. Its child gets up to 5 s more,
    // since the system may need a moment to clear away a process whose parent has ended.
    EXPECT_TRUE(ProcessGone(engine));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ProcessGone(child); }, 5000));
}

TEST_F(SBEMExecDialog, TheGraphsShowTheZonesMonthsAndTheGainsStandForTheirParts) {
    TStandInBehaviour behaviour("ok");
    auto dialog = Run(2);
    EXPECT_EQ(PageShown(*dialog), Graphs);
    auto &zones = Child<QComboBox>(*dialog, "cbZoneNavigator");
    ASSERT_EQ(zones.count(), 2);
    EXPECT_EQ(zones.currentText(), QStringLiteral("Ground floor offices"));
    // Lists the bar set labels of a chart in drawing order, skipping series that are not bars.
    // Asking again after a click shows what the switches changed.
    const auto sets = [&](const char *chart) {
        QStringList names;
        for (QAbstractSeries *s : dialog->Chart(QString::fromLatin1(chart))->chart()->series())
            if (auto *bars = qobject_cast<QAbstractBarSeries *>(s))
                for (QBarSet *set : bars->barSets())
                    names << set->label();
        return names;
    };
    EXPECT_EQ(sets("teeChartLD_H"),
              (QStringList{QStringLiteral("Internes"), QStringLiteral("Solaires (transparent)"),
                           QStringLiteral("Solaires (Non transparent)")}));
    // January's internal gains: 10 × 1.
    auto *bars = qobject_cast<QAbstractBarSeries *>(
        dialog->Chart(QStringLiteral("teeChartLD_H"))->chart()->series().front());
    EXPECT_EQ(bars->barSets().front()->at(0), 10);
    // December is index 11: the gains grow with the month, 10 × 12 = 120.
    EXPECT_EQ(bars->barSets().front()->at(11), 120);
    EXPECT_TRUE(SaveShot(*dialog, "sbem_exec_graphs"));
    // Gains is the sum of the three parts, so checking it unchecks them; drawn together they would
    // count the same energy twice.
    Click(Child<QCheckBox>(*dialog, "cb__LD_HQgains"));
    for (const char *part : {"cb__LD_HQi", "cb__LD_HQsunt", "cb__LD_HQsunnt"})
        EXPECT_FALSE(Child<QCheckBox>(*dialog, part).isChecked()) << part;
    EXPECT_EQ(sets("teeChartLD_H"), QStringList{QStringLiteral("Gains")});
    // The cooling chart keeps its own switches.
    EXPECT_TRUE(Child<QCheckBox>(*dialog, "cb__LD_HQi__1").isChecked());
    // The HVAC systems and their end uses; the building's pies.
    EXPECT_EQ(Child<QComboBox>(*dialog, "cbHVACNavigator").count(), 2);
    EXPECT_EQ(sets("teeHVACEndUses").size(), 5);
    auto *pie = qobject_cast<QPieSeries *>(
        dialog->Chart(QStringLiteral("teeChartTotalbyFuels"))->chart()->series().front());
    // Stops here if the chart's first series is no pie, because the lines below use the pointer.
    ASSERT_NE(pie, nullptr);
    // Natural gas 150 and grid electricity 95.5: the only fuels above 0.
    ASSERT_EQ(pie->count(), 2);
    EXPECT_EQ(pie->slices()[0]->label(), QStringLiteral("Gaz naturel"));
    EXPECT_EQ(pie->slices()[1]->value(), 95.5);
    EXPECT_EQ(Text(*dialog, "paTotalEConsEndUses_All"), QStringLiteral("182.0"));
}

// The script exits with 1 unless the input, its carriage returns removed, defines the ground floor
// zone. It then writes one heating section: a title, two heading lines and twelve monthly rows.
TEST_F(SBEMExecDialog, WithoutHVACResultsTheHVACChartsAreEmpty) {
    // One zone's heating section, nothing else.
    auto dialog =
        Run(2, Engine(R"(tr -d '\r' < "$1" | grep -q '"Ground floor offices" = ZONE' || exit 1
{
  printf 'REPORT- LD-H Details of Heating demand for zone: Ground floor offices\r\n'
  printf 'h\r\nh\r\n'
  for m in Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec; do printf '%s, 1, 2\r\n' $m; done
} > "$stem.sim")"));
    // A single readable section is enough for a good run.
    EXPECT_EQ(dialog->RunState(), 1);
    EXPECT_EQ(PageShown(*dialog), Graphs);
    EXPECT_EQ(Child<QComboBox>(*dialog, "cbHVACNavigator").count(), 0);
    for (const char *name : {"teeHVACEndUses", "teeHVACByFuels", "teeChartTotalbyFuels"}) {
        // Counts bar values and pie slices alike, so one check serves the different kinds of
        // chart; 0 means nothing was drawn, not even bars of height zero.
        int values = 0;
        for (QAbstractSeries *s : dialog->Chart(QString::fromLatin1(name))->chart()->series()) {
            if (auto *b = qobject_cast<QAbstractBarSeries *>(s))
                for (QBarSet *set : b->barSets())
                    values += set->count();
            if (auto *p = qobject_cast<QPieSeries *>(s))
                values += p->count();
        }
        EXPECT_EQ(values, 0) << name;
    }
    // Without a CO2 check the rating is unknown, not failed.
    QLabel &pass = Child<QLabel>(*dialog, "laSBEMRating5_1");
    EXPECT_EQ(pass.text(), QStringLiteral("---"));
    EXPECT_EQ(pass.styleSheet().indexOf(QStringLiteral("red")), -1);
}

TEST_F(SBEMExecDialog, ThePanelsPrintThroughThePictureReport) {
    TStandInBehaviour behaviour("ok");
    auto dialog = Run(2);
    // Forgets what was logged while the dialog opened, so that the comparison below sees the two
    // prints only.
    shipped.Ui.Log.clear();
    QTest::mouseClick(&Child<QPushButton>(*dialog, "bb__Print__2"), Qt::LeftButton);
    // The second button belongs to the building's charts, so their page is brought forward before
    // the click.
    Child<QTabWidget>(*dialog, "pgGraphs").setCurrentIndex(2);
    QTest::mouseClick(&Child<QPushButton>(*dialog, "bb__Print__5"), Qt::LeftButton);
    // The zone chart carries the zone's name in its title; the building's total has none to add.
    EXPECT_EQ(shipped.Ui.Log, (std::vector<std::string>{"PrintPicture Chauffage LD_H : Ground "
                                                        "floor offices",
                                                        "PrintPicture Total par usage"}));
    ASSERT_EQ(shipped.Ui.Pictures.size(), 2u);
    QImage picture;
    // Decoding the bytes as PNG proves that the report was given a real picture.
    ASSERT_TRUE(picture.loadFromData(reinterpret_cast<const uchar *>(shipped.Ui.Pictures[0].data()),
                                     static_cast<int>(shipped.Ui.Pictures[0].size()), "PNG"));
    // The picture has the panel's own size, so the panel is printed as it stands on the screen.
    EXPECT_EQ(picture.size(), Child<QWidget>(*dialog, "paSBEMLD_H").size());
    // isHidden tells whether the button itself was hidden. isVisible would be false here anyway,
    // because another tab is now in front.
    EXPECT_FALSE(Child<QPushButton>(*dialog, "bb__Print__2").isHidden());
}

TEST_F(SBEMExecDialog, TheEnergyFlowModeDrawsEachZonesBalance) {
    TStandInBehaviour behaviour("ok");
    auto dialog = Run(3);
    EXPECT_EQ(PageShown(*dialog), Sankey);
    // Year: Qi 780, Qsunt 390, Qsunnt 78, Qtr 558, Qvent 318, Qdem 1122; Qsun 468,
    // qRejets = 468 + 780 + 1122 − 558 − 318 = 1494.
    const gui::TZorvEBalance &heat = dialog->HeatingDiagram();
    // Index 0 is Qi, 1 the sun (390 + 78 = 468), 2 the demand, 5 qRejets, 8 Qtr and 9 Qvent. What
    // enters equals what leaves: 780 + 468 + 1122 = 2370 = 1494 + 558 + 318. The 780 is 10 × 78,
    // the monthly gains of 10 to 120 added up.
    const std::pair<int, double> heating[] = {{0, 780}, {1, 468}, {2, 1122}, {5, 1494},
                                              {6, 0},   {8, 558}, {9, 318},  {10, 0}};
    for (const auto &[index, value] : heating)
        EXPECT_EQ(static_cast<double>(heat.Value(index)), value) << index;
    // Cooling: Qi 780, Qsun 468 + 156, Qtr 360, Qvent 144, Qdem 650 at index 5.
    const gui::TZorvEBalance &cool = dialog->CoolingDiagram();
    // The indexes do not mean the same in both diagrams: the demand stands at 2 for heating but at
    // 5 for cooling, where 2 stays 0.
    const std::pair<int, double> cooling[] = {{0, 780}, {1, 624}, {2, 0},
                                              {5, 650}, {8, 360}, {9, 144}};
    for (const auto &[index, value] : cooling)
        EXPECT_EQ(static_cast<double>(cool.Value(index)), value) << index;
    EXPECT_EQ(Text(*dialog, "laSankeySankeySBEMHeatingqRejets"), QStringLiteral("1494.0"));
    EXPECT_EQ(Text(*dialog, "laSankeyZoneName"), QStringLiteral("Ground floor offices"));
    EXPECT_TRUE(SaveShot(*dialog, "sbem_exec_sankey"));
    // The other zone, then the graphs of the zone chosen.
    Child<QComboBox>(*dialog, "cbSankeyZoneNavigator").setCurrentIndex(1);
    EXPECT_EQ(Text(*dialog, "laSankeyZoneName"), QStringLiteral("First floor offices"));
    QTest::mouseClick(&Child<QPushButton>(*dialog, "bb__SBEMToGraph"), Qt::LeftButton);
    EXPECT_EQ(PageShown(*dialog), Graphs);
    // Without that the graphs would still show the first zone under a diagram of the second.
    EXPECT_EQ(Child<QComboBox>(*dialog, "cbZoneNavigator").currentText(),
              QStringLiteral("First floor offices"));
}

TEST_F(SBEMExecDialog, EveryPageTranslatesInEveryLanguage) {
    TStandInBehaviour behaviour("ok");
    TTranslater &tr = shipped.Dm->Translator();
    // A new dialog for each mode, since the mode decides which pages are shown.
    for (int mode : {1, 2, 3}) {
        auto dialog = Run(mode);
        const std::string prefix = "sbem_exec_mode" + std::to_string(mode) + "_";
        EXPECT_TRUE(TranslatesInEveryLanguage(*dialog, tr)) << mode;
        // Every page of the mode in every language, for a person to look at: the pages inside
        // a page with the page that holds them.
        for (int language = 0; language < 4; ++language) {
            gui::SwitchLanguage(tr, language);
            const std::string code = tr.LanguageCode(language);
            // Takes the pictures of one tab widget. outerPage is the page of pgGraphs that holds
            // it, or -1 if it is not inside pgGraphs.
            const auto shots = [&](const char *name, int outerPage) {
                // The outer page has to come first: a tab widget on a page that is not in front is
                // not visible and would be skipped below.
                if (outerPage >= 0)
                    Child<QTabWidget>(*dialog, "pgGraphs").setCurrentIndex(outerPage);
                auto &pages = Child<QTabWidget>(*dialog, name);
                // Tab widgets that the mode does not show are passed over, so the same five calls
                // serve the three modes.
                if (pages.isVisible())
                    SaveShotsOfEveryShownPage(*dialog, pages, prefix, code);
            };
            shots("pcResults", -1);
            shots("pgGraphs", -1);
            // The call before has been through the pages of pgGraphs, so the nested widgets choose
            // their outer page themselves: 0 for the zones, 1 for the HVAC systems.
            shots("pgZoneGraphs", 0);
            shots("pgHVACGraphs", 1);
            shots("pgSankey", -1);
        }
        // The next dialog starts in language 0 again.
        gui::SwitchLanguage(tr, 0);
    }
    // Replaces the "ok" behaviour, which is still in scope, for the last run; the error pages
    // appear only after a failed one.
    TStandInBehaviour errors("errors");
    auto dialog = Run(1);
    EXPECT_TRUE(TranslatesInEveryLanguage(*dialog, tr));
    for (int language = 0; language < 4; ++language) {
        gui::SwitchLanguage(tr, language);
        SaveShotsOfEveryShownPage(*dialog, Child<QTabWidget>(*dialog, "pcErrors"),
                                  "sbem_exec_errors_", tr.LanguageCode(language));
    }
    gui::SwitchLanguage(tr, 0);
}

} // namespace
} // namespace calv::test
