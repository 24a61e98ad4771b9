// The batch calculation window: its list, its run on the worker thread with the state of each
// row and the log, the stop button, the refused close during a run, the result files compared
// with those of calvane-cli batch (a UK line's engine results included), and its texts, the
// run's log and outcome in every language.
#include "main_window_fixture.h"
#include "shots.h"
#include "translation_check.h"

#include "datamodule/batch_run.h"
#include "sbem/process_probe.h"
#include "sbem/sbem_report.h"
#include "ui/batch_window.h"

#include <QApplication>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <future>
#include <map>

namespace calv::ui::test {
namespace {

namespace fs = std::filesystem;
using State = TfmBatchCalc::TState;

// Closes the log block of each line, whether it was calculated or failed, so counting these
// entries counts the lines treated.
const std::string Dashes(49, '-');

// Gives each test a user folder with two example projects under bld and helpers for the paths the
// window is expected to show. The usual course is to write a list, open the window over it, run it
// to its end, then compare row states, column texts and log lines.
class BatchWindow : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        // As the program's start does before it shows the window.
        dm->LoadReferenceData();
        // The tests work on copies, which some of them compare with the shipped examples
        // afterwards to prove that a run saved nothing.
        fs::create_directories(Bld());
        for (const char *name : {"house.bld", "two_zones.bld"})
            fs::copy_file(calv::test::ExamplesFolder() + "/" + name, Bld() / name);
    }
    fs::path Bld() const { return fs::path(dm->UserFolder()) / "bld"; }
    std::string Project(const std::string &name) const { return (Bld() / name).string(); }
    // Not created here: the runs make it themselves, and one test puts a file in its place to make
    // that fail.
    std::string CalcFolder() const { return (Bld() / "calc").string(); }
    // Written in binary so that line ends, a NUL or an escape character reach the reader
    // unchanged. The stream is a temporary and closes at the end of its statement, so the file is
    // complete when its path is returned. Each call replaces the previous list.
    std::string List(const std::string &text) const {
        const std::string file = dm->UserFolder() + "/batchtest.txt";
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
    // Shows the window over the list, as the start-up does.
    std::unique_ptr<TfmBatchCalc> Open(const std::string &list) {
        // The window works on the fixture's dm by reference, so it must be gone before the fixture
        // is taken down; the tests keep it in a local pointer for that.
        auto w = std::make_unique<TfmBatchCalc>(*dm);
        w->LoadList(list);
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        return w;
    }
    // The wait keeps handling events, so the window can go on updating itself while the worker
    // calculates. After 120 seconds without an end the test is marked as failed but continues.
    static void RunToEnd(TfmBatchCalc &w) {
        QTest::mouseClick(w.GoButton(), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !w.IsRunning(); }, 120000));
    }
    static std::vector<State> States(const TfmBatchCalc &w) {
        std::vector<State> s;
        for (int row = 0; row < w.Files()->topLevelItemCount(); ++row)
            s.push_back(w.RowState(row));
        return s;
    }
    // Reads the texts from the items, so it also works for a column that is hidden.
    static std::vector<std::string> Column(const TfmBatchCalc &w, int column) {
        std::vector<std::string> texts;
        for (int row = 0; row < w.Files()->topLevelItemCount(); ++row)
            texts.push_back(w.Files()->topLevelItem(row)->text(column).toStdString());
        return texts;
    }
    // The log of one calculated line in the program's language, French.
    std::vector<std::string> DoneLog(const std::string &project, const std::string &norm) const {
        // Eight entries per calculated line, the last one empty. An empty norm stands for a list
        // line without a standard, where the project keeps its own.
        return {"chargement de " + project,
                norm.empty() ? "norme du projet gardée" : "norme changée en " + norm,
                "calcul de " + project,
                "terminé",
                "Comparez maintenant les résultats dans",
                CalcFolder(),
                Dashes,
                ""};
    }
};

// The number before the semicolon selects the norm. If it is absent or not a number the value is
// -1, the project's own norm; an unknown number such as 9 gives -2. Relative names are taken from
// the bld folder, absolute ones stay as they are, and a line without a semicolon leaves just the
// folder.
TEST_F(BatchWindow, TheListShowsEachLinesProjectAndNorm) {
    struct Row {
        const char *Line;
        std::string File;
        const char *Norm;
        const char *Value;
    };
    // The norms by their names, in the program's language.
    const std::vector<Row> rows = {
        {"1;house.bld", Project("house.bld"), "SIA 380/1 (CH et LU) Justificatif", "1"},
        {";/p/house.bld", "/p/house.bld", "norme du projet", "-1"},
        {"x;/p/house.bld", "/p/house.bld", "norme du projet", "-1"},
        {"0;sub/a.bld", Project("sub/a.bld"), "SIA 380/1 (CH et LU) Comparaison", "0"},
        {"9;house.bld", Project("house.bld"), "norme invalide", "-2"},
        {"5", Bld().string(), "DLGs 192 (Italie) Comparaison", "5"}, // no ";": no project
        {"6;uk.bld", Project("uk.bld"), "UK SBEM Comparaison", "6"},
    };
    std::string text;
    for (const Row &r : rows)
        text += std::string(r.Line) + "\n";
    auto w = Open(List(text));
    // Must hold before the loop, which uses the item of each expected row without testing the
    // pointer.
    ASSERT_EQ(w->Files()->topLevelItemCount(), static_cast<int>(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const QTreeWidgetItem *item = w->Files()->topLevelItem(static_cast<int>(i));
        EXPECT_EQ(item->text(TfmBatchCalc::ColFile).toStdString(), rows[i].File) << rows[i].Line;
        EXPECT_EQ(item->text(TfmBatchCalc::ColNorm).toStdString(), rows[i].Norm) << rows[i].Line;
        EXPECT_EQ(item->text(TfmBatchCalc::ColNormValue).toStdString(), rows[i].Value);
        EXPECT_EQ(w->RowState(static_cast<int>(i)), State::Waiting);
        EXPECT_FALSE(item->icon(TfmBatchCalc::ColFile).isNull());
    }
    // The norm number is hidden and no result shows before the first run.
    EXPECT_TRUE(w->Files()->isColumnHidden(TfmBatchCalc::ColNormValue));
    EXPECT_TRUE(w->Files()->isColumnHidden(TfmBatchCalc::ColResult));
    EXPECT_GE(w->Files()->columnWidth(TfmBatchCalc::ColNorm), TfmBatchCalc::NormColumnWidth);
    // QTreeView makes this function protected, while its base class QAbstractItemView has it
    // public. Through the base the virtual call still reaches the tree's own measure.
    EXPECT_GE(w->Files()->columnWidth(TfmBatchCalc::ColNorm),
              static_cast<const QAbstractItemView *>(w->Files())
                  ->sizeHintForColumn(TfmBatchCalc::ColNorm));
    EXPECT_EQ(w->Files()->headerItem()->text(TfmBatchCalc::ColFile), QStringLiteral("Fichier"));
    EXPECT_TRUE(w->LogLines().empty());
    EXPECT_TRUE(w->GoButton()->isVisible());
    EXPECT_TRUE(w->CloseButton()->isVisible());
    EXPECT_FALSE(w->StopButton()->isVisible());
}

TEST_F(BatchWindow, AMissingOrUnreadableListLeavesTheListEmptyAndARunOnlyFinishes) {
    // The same path that List writes to, but List is not called, so no file is there.
    const std::string missing = dm->UserFolder() + "/batchtest.txt";
    auto w = Open(missing);
    EXPECT_EQ(w->Files()->topLevelItemCount(), 0);
    const std::string noList = "pas de liste de calcul par lots : " + missing;
    EXPECT_EQ(w->LogLines(), (std::vector<std::string>{noList}));
    RunToEnd(*w);
    // The message from loading stays in the log and the run adds only its closing line, as there
    // is no row to treat.
    EXPECT_EQ(w->LogLines(), (std::vector<std::string>{noList, "calcul par lots terminé"}));
    EXPECT_TRUE(w->GoButton()->isVisible());
    EXPECT_FALSE(w->StopButton()->isVisible());

    // A folder where the list should be: its reader's message, with the path.
    fs::create_directories(missing);
    // Emptied first, so that the single entry counted below can only come from the second load.
    w->Info()->clear();
    w->LoadList(missing);
    EXPECT_EQ(w->Files()->topLevelItemCount(), 0);
    ASSERT_EQ(w->LogLines().size(), 1u);
    // The reader's wording is left open; only the path has to be in it.
    EXPECT_NE(w->LogLines()[0].find(missing), std::string::npos) << w->LogLines()[0];
}

TEST_F(BatchWindow, EachLineRunsInTurnWithItsStateResultAndLog) {
    const std::string house = Project("house.bld"), missing = Project("missing.bld");
    // Three ways to name the same project, then a file that does not exist and a norm that does
    // not exist. The two failures come last and must not keep the run from reaching its end.
    auto w = Open(List("1;house.bld\n;" + house + "\n1;house.bld\n1;missing.bld\n9;house.bld\n"));
    RunToEnd(*w);
    EXPECT_EQ(States(*w), (std::vector<State>{State::Done, State::Done, State::Done, State::Failed,
                                              State::Failed}));
    const auto results = Column(*w, TfmBatchCalc::ColResult);
    ASSERT_EQ(results.size(), 5u);
    EXPECT_EQ(std::vector(results.begin(), results.begin() + 3),
              (std::vector<std::string>{"terminé", "terminé", "terminé"}));
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // text begins with the error mark.
    EXPECT_EQ(results[3].rfind("ERREUR : ", 0), 0u) << results[3];
    EXPECT_NE(results[3].find("missing.bld"), std::string::npos) << results[3];
    EXPECT_EQ(results[4], "norme invalide");
    // The results show from the first run on.
    EXPECT_FALSE(w->Files()->isColumnHidden(TfmBatchCalc::ColResult));
    EXPECT_EQ(w->Files()->columnWidth(TfmBatchCalc::ColResult), TfmBatchCalc::ResultColumnWidth);
    EXPECT_TRUE(fs::is_regular_file(CalcFolder() + "/house.SIAJust.xml"));
    // house.bld keeps its own standard, the proof: one file for the three lines.
    std::vector<std::string> files;
    // A directory is listed in no fixed order, which does not matter here as exactly one file is
    // expected.
    for (const auto &e : fs::directory_iterator(CalcFolder()))
        files.push_back(e.path().filename().string());
    EXPECT_EQ(files, (std::vector<std::string>{"house.SIAJust.xml"}));

    // The run's lines in order: one project twice, the same line each time.
    const std::string proof = "SIA 380/1 (CH et LU) Justificatif";
    std::vector<std::string> expected;
    for (const auto &lines : {DoneLog(house, proof), DoneLog(house, ""), DoneLog(house, proof)})
        expected.insert(expected.end(), lines.begin(), lines.end());
    // A failed line logs its loading line, the same text as in its result column, the dashes and
    // an empty line: four entries instead of eight. The error text is taken from the row since its
    // wording is not fixed here.
    expected.insert(expected.end(), {"chargement de " + missing, results[3], Dashes, ""});
    expected.insert(expected.end(), {"chargement de " + house, "norme invalide", Dashes, ""});
    expected.push_back("calcul par lots terminé");
    EXPECT_EQ(w->LogLines(), expected);
    // Nothing was saved and no project stays open.
    EXPECT_EQ(calv::test::ReadBytes(house),
              calv::test::ReadBytes(calv::test::ExamplesFolder() + "/house.bld"));
    // Each project is closed again after its line, so none is left in the data module.
    EXPECT_EQ(dm->Building(), nullptr);
    EXPECT_FALSE(fs::exists(missing));

    // A second run starts every row again.
    RunToEnd(*w);
    EXPECT_EQ(States(*w)[0], State::Done);
    const auto log = w->LogLines();
    // A new run does not clear the log, so the closing lines of both runs are in it.
    EXPECT_EQ(std::count(log.begin(), log.end(), "calcul par lots terminé"), 2);
}

TEST_F(BatchWindow, ALineHoldingAControlCharacterFailsUnread) {
    // house.bld exists: the bytes before the NUL would name it.
    std::string text = "1;house.bld";
    // Appended as a single character because a NUL inside the literal would end the text there.
    text += '\0';
    text += "x\n1;house.bld\x1B\n1;house.bld\n";
    auto w = Open(List(text));
    ASSERT_EQ(w->Files()->topLevelItemCount(), 3);
    // The control character appears as its hexadecimal code, so the row shows where the line is
    // spoilt instead of a name cut off at the NUL.
    EXPECT_EQ(Column(*w, TfmBatchCalc::ColFile)[0], Project("house.bld") + "\\x00x");
    EXPECT_EQ(Column(*w, TfmBatchCalc::ColFile)[1], Project("house.bld") + "\\x1B");
    RunToEnd(*w);
    // The third line names the same project without a control character and is calculated, so a
    // refused line does not affect its neighbours.
    EXPECT_EQ(States(*w), (std::vector<State>{State::Failed, State::Failed, State::Done}));
    const std::string unreadable = "ligne illisible : elle contient un caractère de contrôle";
    EXPECT_EQ(Column(*w, TfmBatchCalc::ColResult),
              (std::vector<std::string>{unreadable, unreadable, "terminé"}));
    const auto log = w->LogLines();
    EXPECT_EQ(std::vector(log.begin(), log.begin() + 4),
              (std::vector<std::string>{"chargement de " + Project("house.bld") + "\\x00x",
                                        unreadable, Dashes, ""}));
}

TEST_F(BatchWindow, AResultFolderThatCannotBeWrittenFailsEachLineAndTheRunGoesOn) {
    // With a plain file at this path the result folder cannot be made, whatever rights the user
    // has.
    std::ofstream(CalcFolder()) << "a file where the results should go";
    auto w = Open(List("1;house.bld\n0;two_zones.bld\n"));
    RunToEnd(*w);
    EXPECT_EQ(States(*w), (std::vector<State>{State::Failed, State::Failed}));
    for (const std::string &result : Column(*w, TfmBatchCalc::ColResult))
        EXPECT_NE(result.find(CalcFolder()), std::string::npos) << result;
    const auto log = w->LogLines();
    // Two blocks in the log prove that the second line was tried although the first had failed on
    // the same folder.
    EXPECT_EQ(std::count(log.begin(), log.end(), Dashes), 2);
    EXPECT_EQ(log.back(), "calcul par lots terminé");
    EXPECT_EQ(calv::test::ReadBytes(CalcFolder()), "a file where the results should go");
    EXPECT_EQ(calv::test::ReadBytes(Project("house.bld")),
              calv::test::ReadBytes(calv::test::ExamplesFolder() + "/house.bld"));
}

// Holds the worker in a line until released; released at the latest when it goes, so that a
// failed check never leaves the worker waiting.
class THeldLine {
public:
    // Line numbers count from 1, while the rows of the window count from 0: number 2 is row 1.
    explicit THeldLine(int number) : m_number(number) {}
    ~THeldLine() { Release(); }
    // The function runs on the worker thread and refers to this object, which must therefore live
    // as long as the function can be called. Other lines pass straight through. The flag is set
    // before the wait, so a test can see that the worker has arrived while it stands still.
    std::function<void(const TBatchLine &)> Hook() {
        return [this](const TBatchLine &line) {
            if (line.Number != m_number)
                return;
            m_entered = true;
            m_released.wait();
        };
    }
    bool Entered() const { return m_entered; }
    // Called by the test and again by the destructor. The exchange lets only the first call
    // through, since setting a promise twice throws.
    void Release() {
        if (!m_done.exchange(true))
            m_release.set_value();
    }

private:
    int m_number;
    // Written on the worker thread and read on the test's thread, hence atomic.
    std::atomic<bool> m_entered{false};
    std::atomic<bool> m_done{false};
    // Must stay declared before the future below, which is taken from it during construction.
    // Members are built in the order of their declaration.
    std::promise<void> m_release;
    std::shared_future<void> m_released = m_release.get_future().share();
};

TEST_F(BatchWindow, StopDuringTheSecondOfFiveFinishesItAndLeavesTheRestWaiting) {
    THeldLine held(2);
    auto w =
        Open(List("1;house.bld\n0;house.bld\n2;two_zones.bld\n0;two_zones.bld\n1;house.bld\n"));
    // Set before the start so that the worker already has it when the second line comes up.
    w->SetWorkerLineHook(held.Hook());
    QTest::mouseClick(w->GoButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.Entered(); }, 60000));
    // The worker's arrival in the line and the window's display of it are two events on two
    // threads, so the row state needs a wait of its own.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->RowState(1) == State::Running; }, 5000));

    // While the second project is held on the worker, the window answers.
    EXPECT_TRUE(w->IsRunning());
    EXPECT_EQ(w->RowState(0), State::Done);
    EXPECT_EQ(w->Files()->currentItem(), w->Files()->topLevelItem(1));
    EXPECT_TRUE(w->StopButton()->isVisible());
    EXPECT_FALSE(w->GoButton()->isVisible());
    EXPECT_FALSE(w->CloseButton()->isVisible());
    // No way out during a run: the window manager's close, Escape.
    EXPECT_FALSE(w->close());
    // Escape is a second way to dismiss a window, apart from the close call above. The events are
    // handled before the window is looked at, so that a pending close would show.
    QTest::keyClick(w.get(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->isVisible());

    EXPECT_TRUE(calv::test::SaveShot(*w, "batch_window_running"));
    // The stop is asked for while the worker is still held and the line released only afterwards.
    // In that order the request is there before the third line can begin. The disabled button
    // shows that it was taken.
    QTest::mouseClick(w->StopButton(), Qt::LeftButton);
    EXPECT_FALSE(w->StopButton()->isEnabled());
    held.Release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->IsRunning(); }, 60000));
    // The rows after the stop are marked as not run, the log says where the run ended.
    EXPECT_EQ(States(*w), (std::vector<State>{State::Done, State::Done, State::NotRun,
                                              State::NotRun, State::NotRun}));
    EXPECT_EQ(Column(*w, TfmBatchCalc::ColResult),
              (std::vector<std::string>{"terminé", "terminé", "non calculé", "non calculé",
                                        "non calculé"}));
    const auto log = w->LogLines();
    // Only two loading lines: the three later projects were not even opened.
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string &l) { return l.rfind("chargement de ", 0) == 0; }),
              2);
    EXPECT_EQ(log.back(), "arrêté après la ligne 2 sur 5");
    // A stopped run ends with the line that says where it stopped, in place of the usual closing
    // line.
    EXPECT_EQ(std::count(log.begin(), log.end(), "calcul par lots terminé"), 0);
    // In another language the marks follow.
    gui::SwitchLanguage(dm->Translator(), LanguageGerman);
    // Results already shown are translated too, for the rows not run as well as for the finished
    // ones.
    EXPECT_EQ(w->Files()->topLevelItem(2)->text(TfmBatchCalc::ColResult).toStdString(),
              "nicht berechnet");
    EXPECT_EQ(w->Files()->topLevelItem(0)->text(TfmBatchCalc::ColResult).toStdString(), "fertig");
    gui::SwitchLanguage(dm->Translator(), LanguageFrench);
    EXPECT_TRUE(w->CloseButton()->isVisible());
    // Once the run is over the window closes.
    EXPECT_TRUE(w->close());
}

// What calvane-cli batch prints, with the shipped data and the user folder given.
std::string CliBatch(const std::string &list, const std::string &out, const std::string &user) {
    QProcess cli;
    // Starts from the environment of the test itself, so the command keeps what the system needs,
    // and replaces only the three variables that choose data, user folder and engine.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CALVANE_DATA"),
               QString::fromStdString(calv::test::ShippedDataFolder()));
    env.insert(QStringLiteral("CALVANE_USER"), QString::fromStdString(user));
    env.insert(QString::fromLatin1(SBEMEngineVariable),
               QString::fromStdString(calv::test::StandInEngine));
    cli.setProcessEnvironment(env);
    cli.start(QStringLiteral(CALV_CLI), {QStringLiteral("batch"), QString::fromStdString(list),
                                         QStringLiteral("--out"), QString::fromStdString(out)});
    // Output is collected while waiting, so a long list cannot block the command on a full pipe.
    // After 300 seconds the test is marked as failed and what was printed so far is returned.
    EXPECT_TRUE(cli.waitForFinished(300000));
    return cli.readAllStandardOutput().toStdString();
}

// Maps each file name to its bytes. Only the folder itself is read, not its subfolders, and it
// must exist, otherwise the iterator throws.
std::map<std::string, std::string> FolderFiles(const std::string &folder) {
    std::map<std::string, std::string> files;
    for (const auto &e : fs::directory_iterator(folder))
        files[e.path().filename().string()] = calv::test::ReadBytes(e.path());
    return files;
}

TEST_F(BatchWindow, WritesTheSameResultFilesAsTheCommand) {
    // Every example under the norms of the selector, and the UK office by its engine, which the
    // program's report steps run: the window's worker runs them too.
    std::string text;
    std::vector<std::string> projects;
    for (const auto &e : fs::directory_iterator(calv::test::ExamplesFolder()))
        if (e.path().extension() == ".bld")
            projects.push_back(e.path().string());
    // The folder is listed in no fixed order; sorting gives the same list in each run, so a
    // failing row can be found again.
    std::sort(projects.begin(), projects.end());
    ASSERT_GE(projects.size(), 5u);
    for (const std::string &p : projects)
        for (int norm = 0; norm <= 5; ++norm)
            text += std::to_string(norm) + ";" + p + "\n";
    // Placed last on purpose: the final check looks at the last row to see whether the engine line
    // succeeded. With five examples the list has 5 x 6 + 1 = 31 lines.
    text += "6;" + calv::test::ExamplesFolder() + "/uk_office.bld\n";
    const std::string list = List(text);
    // Returns the same engine path that the command receives through its environment, so both
    // sides calculate with one engine.
    TProgramReportSteps programSteps([] { return calv::test::StandInEngine; });
    dm->SetReportSteps(&programSteps);

    auto w = Open(list);
    RunToEnd(*w);
    // The steps are a local object and the data module holds only a pointer to it, so the pointer
    // is taken back before the object goes.
    dm->SetReportSteps(nullptr);
    const std::string out = tmp.File("cli_out");
    fs::create_directories(out);
    // Same list and same user folder as the window, but an output folder of its own, so neither
    // side overwrites the other's files.
    const std::string printed = CliBatch(list, out, dm->UserFolder());

    const auto fromWindow = FolderFiles(CalcFolder());
    const auto fromCli = FolderFiles(out);
    // Guards against a comparison that passes only because hardly anything was written.
    EXPECT_GE(fromWindow.size(), 20u);
    ASSERT_TRUE(fromWindow.count("uk_office.sim"));
    EXPECT_FALSE(fromWindow.at("uk_office.sim").empty());
    // Equal counts, together with the search for each of the window's names below, mean that both
    // folders hold the same names.
    ASSERT_EQ(fromWindow.size(), fromCli.size());
    for (const auto &[name, bytes] : fromWindow) {
        ASSERT_TRUE(fromCli.count(name)) << name;
        // The engine's input says when it was written; its results are the same bytes.
        if (fs::path(name).extension() != ".inp") {
            // An empty text means no difference; otherwise it tells where the two files part.
            EXPECT_EQ(calv::test::FirstDifference(fromCli.at(name), bytes), "") << name;
        }
    }
    // Line by line the same outcome: the command prints "done" after the norm, the window
    // says it in the program's language.
    std::istringstream lines(printed);
    const auto states = States(*w);
    std::size_t row = 0;
    for (std::string line; std::getline(lines, line); ++row) {
        ASSERT_LT(row, states.size());
        // Finds the third tab, after which the result stands. In "a, b, c, done" separated by tabs
        // these are positions 1, 3 and 5, so the rest begins at 6. The result ends at the next
        // tab, or at the end of the line if there is none.
        const std::size_t third = line.find('\t', line.find('\t', line.find('\t') + 1) + 1);
        const std::string result = line.substr(third + 1);
        EXPECT_EQ(result.substr(0, result.find('\t')) == "done", states[row] == State::Done)
            << line;
    }
    // The loop could also end early; this makes sure that the command printed one line for each
    // row.
    EXPECT_EQ(row, states.size());
    EXPECT_EQ(states.back(), State::Done) << Column(*w, TfmBatchCalc::ColResult).back();
}

TEST_F(BatchWindow, CalculatesWithTheProgramsReferenceDataNotItsFiles) {
    // The program read its weather stations; then their files went. The worker takes what the
    // program holds (what its reference windows show), as it was when the run started.
    const fs::path data = tmp.Path() / "data";
    // A copy, because the weather files are deleted further down and the shipped folder must stay
    // whole.
    fs::copy(calv::test::ShippedDataFolder(), data, fs::copy_options::recursive);
    Build(data.string());
    // Loaded again since the program was just rebuilt on the copied folder. It has to happen
    // before the files are removed, as the run relies on what is held in memory.
    dm->LoadReferenceData();
    fs::remove_all(data / "CLM");
    auto w = Open(List("1;house.bld\n"));
    RunToEnd(*w);
    EXPECT_EQ(States(*w), (std::vector<State>{State::Done}))
        << Column(*w, TfmBatchCalc::ColResult)[0];
    EXPECT_TRUE(fs::is_regular_file(CalcFolder() + "/house.SIAJust.xml"));
}

TEST_F(BatchWindow, AModifiedProjectKeptOpenAtTheQuestionShowsNoWindow) {
    // The question about saving depends on this option and on the project being modified; both are
    // set so that it is asked.
    window->Action(TMainCommand::WarnIfNotSaved)->setChecked(true);
    ASSERT_TRUE(dm->OpenProject(Project("house.bld"), 0));
    dm->Building()->SetModified(true);
    services.SaveAnswer = TSaveAnswer::Cancel;
    EXPECT_FALSE(ShowBatchCalc(*dm, List("1;house.bld\n"), window.get()));
    // The question is asked once, and Cancel ends the call: the project stays open and no window
    // is created.
    EXPECT_EQ(services.Log, (std::vector<std::string>{"ask to save"}));
    EXPECT_EQ(dm->ProjectPath(), Project("house.bld"));
    EXPECT_EQ(window->findChild<TfmBatchCalc *>(), nullptr);

    // Not saving closes it, and the window comes filled.
    services.SaveAnswer = TSaveAnswer::No;
    // A value no window can give: if the queued function never looked at the list, the comparison
    // with 2 fails.
    int rows = -1;
    // ShowBatchCalc returns only after its window is closed, so the look at the window is queued
    // beforehand and runs inside that wait. The click on the close button then lets the call
    // return.
    QTimer::singleShot(0, [&] {
        auto *shown = qobject_cast<TfmBatchCalc *>(QApplication::activeModalWidget());
        ASSERT_NE(shown, nullptr);
        rows = shown->Files()->topLevelItemCount();
        QTest::mouseClick(shown->CloseButton(), Qt::LeftButton);
    });
    EXPECT_TRUE(ShowBatchCalc(*dm, List("1;house.bld\n0;house.bld\n"), window.get()));
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(dm->Building(), nullptr);
}

TEST_F(BatchWindow, ShowsEveryTextInEveryLanguageAndItsLabelsFit) {
    // The lines differ in how they name the norm: by number, left out, and invalid. The widths
    // below are thus measured with all three kinds of text.
    auto w = Open(List("1;house.bld\n;" + Project("two_zones.bld") + "\n9;missing.bld\n"));
    RunToEnd(*w);
    EXPECT_TRUE(calv::test::TranslatesInEveryLanguage(*w, dm->Translator()));
    for (int language = 0; language < 4; ++language) {
        gui::SwitchLanguage(dm->Translator(), language);
        // Lets the layout take in the new texts before anything is measured.
        QCoreApplication::processEvents();
        const std::string code = dm->Translator().LanguageCode(language);
        for (QPushButton *b : {w->GoButton(), w->CloseButton()})
            EXPECT_GE(b->width(), b->sizeHint().width()) << code << " " << b->text().toStdString();
        // The norm column is as wide as its texts; the others stretch or have their width.
        EXPECT_LE(static_cast<const QAbstractItemView *>(w->Files())
                      ->sizeHintForColumn(TfmBatchCalc::ColNorm),
                  w->Files()->columnWidth(TfmBatchCalc::ColNorm))
            << code;
        const QHeaderView *header = w->Files()->header();
        for (int column : {TfmBatchCalc::ColNorm, TfmBatchCalc::ColResult}) {
            const QString title = w->Files()->headerItem()->text(column);
            // The title needs 12 pixels beyond its bare text width, as margin on the header's
            // sides.
            EXPECT_LE(header->fontMetrics().horizontalAdvance(title) + 12,
                      header->sectionSize(column))
                << code << " " << title.toStdString();
        }
        EXPECT_TRUE(calv::test::SaveShot(*w, "batch_window_" + code));
    }
    gui::SwitchLanguage(dm->Translator(), LanguageGerman);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Stapelberechnung"));
    EXPECT_EQ(w->GoButton()->text(), QStringLiteral("&Berechnen"));
    gui::SwitchLanguage(dm->Translator(), LanguageFrench);
}

TEST_F(BatchWindow, AGermanProgramRunsTheBatchInGerman) {
    // Switched before the window exists, so the texts come out in German from loading on and not
    // through a later change of language.
    gui::SwitchLanguage(dm->Translator(), LanguageGerman);
    auto w = Open(List("1;house.bld\n;" + Project("two_zones.bld") + "\n9;house.bld\n"));
    EXPECT_EQ(Column(*w, TfmBatchCalc::ColNorm),
              (std::vector<std::string>{"SIA 380/1 (CH und LU) Nachweis", "Norm des Projekts",
                                        "ungültige Norm"}));
    RunToEnd(*w);
    EXPECT_EQ(Column(*w, TfmBatchCalc::ColResult),
              (std::vector<std::string>{"fertig", "fertig", "ungültige Norm"}));
    const std::string house = Project("house.bld");
    const auto log = w->LogLines();
    ASSERT_GE(log.size(), 5u);
    // The first five entries belong to the first line, up to the heading over the result folder;
    // its paths and file names are not translated.
    EXPECT_EQ(std::vector(log.begin(), log.begin() + 5),
              (std::vector<std::string>{
                  "Laden von " + house, "Norm geändert auf SIA 380/1 (CH und LU) Nachweis",
                  "Berechnung von " + house, "fertig", "Vergleichen Sie nun die Ergebnisse in"}));
    EXPECT_EQ(log.back(), "Stapelberechnung beendet");
    gui::SwitchLanguage(dm->Translator(), LanguageFrench);
}

} // namespace
} // namespace calv::ui::test
