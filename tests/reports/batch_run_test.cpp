// The batch list and its run: the list format, the runner's lines and log, and calvane-cli
// batch with its output folder or file and its exit statuses.
#include "batch_support.h"

#include "commands/batch_command.h"
#include "datamodule/batch_run.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace calv::test {
namespace {

namespace fs = std::filesystem;

// Three outcomes for the norm field: a number in range is kept, a whole number out of range such
// as 9 or -2 is marked invalid, and an empty field, -1 or a text that is no whole number, such as
// "x" or "1.5", means the project's default. A relative project is looked up in the bld folder
// beside the list; an absolute path stays as it is.
TEST(BatchList, NormFieldAndProjectOfEachLine) {
    struct Case {
        const char *Line;
        int Norm;
        const char *Project;
    } cases[] = {
        {"1;house.bld", 1, "/lists/bld/house.bld"},
        {"0;sub/house.bld", 0, "/lists/bld/sub/house.bld"},
        {"6;house.bld", 6, "/lists/bld/house.bld"},
        {";/p/house.bld", BatchNormDefault, "/p/house.bld"},
        {"x;/p/house.bld", BatchNormDefault, "/p/house.bld"},
        {"-1;/p/house.bld", BatchNormDefault, "/p/house.bld"},
        {" 3 ;/p/a;b.bld", 3, "/p/a;b.bld"}, // the first ";" splits
        {"9;house.bld", BatchNormInvalid, "/lists/bld/house.bld"},
        {"-2;house.bld", BatchNormInvalid, "/lists/bld/house.bld"},
        {"1.5;house.bld", BatchNormDefault, "/lists/bld/house.bld"},
        {"2", 2, "/lists/bld"},               // no ";": no file, the folder itself
        {"", BatchNormDefault, "/lists/bld"}, // blank lines are not skipped
        {"# note;x.bld", BatchNormDefault, "/lists/bld/x.bld"}, // nor comments
    };
    for (const Case &c : cases) {
        // The closing line end does not open another line: "1;house.bld" with its newline gives
        // one entry, and a newline alone gives one blank entry.
        const std::vector<TBatchLine> lines = ParseBatchList(std::string(c.Line) + "\n", "/lists");
        ASSERT_EQ(lines.size(), 1u) << c.Line;
        EXPECT_EQ(lines[0].Number, 1);
        EXPECT_EQ(lines[0].Norm, c.Norm) << c.Line;
        EXPECT_EQ(lines[0].Project, c.Project) << c.Line;
    }
    const std::vector<TBatchLine> lines = ParseBatchList("1;a.bld\r\n\r\n2;b.bld", "/l");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].Number, 2);
    EXPECT_EQ(lines[2].Number, 3);
    EXPECT_EQ(lines[2].Project, "/l/bld/b.bld");
    EXPECT_EQ(BatchNormText(1), "SIAJust");
    EXPECT_EQ(BatchNormText(BatchNormDefault), "project default");
}

TEST(BatchList, ALineHoldingAControlCharacterIsUnreadableAndShowsIt) {
    using namespace std::string_literals;
    // Line is a std::string and its first case an s literal, because a plain C string would end at
    // the NUL and the case would test nothing.
    struct Case {
        std::string Line;
        bool Unreadable;
        std::string Project;
    } cases[] = {
        // The bytes before a NUL name a file that exists: the line is still not that file.
        {"0;a.bld\0x"s, true, "/lists/bld/a.bld\\x00x"},
        {"0;a\tb.bld", true, "/lists/bld/a\\x09b.bld"},
        {"0;a\rb.bld", true, "/lists/bld/a\\x0Db.bld"}, // a CR inside a line, not its end
        {"0;a\x1B[2J.bld", true, "/lists/bld/a\\x1B[2J.bld"},
        {"0;a\x7F.bld", true, "/lists/bld/a\\x7F.bld"},
        {"0;a\xC2\x85.bld", true, "/lists/bld/a\\x85.bld"}, // C1 next line, as UTF-8
        {"\x01;a.bld", true, "/lists/bld/a.bld"},
        {"0;caf\xC3\xA9 \xC2\xA0.bld", false, "/lists/bld/caf\xC3\xA9 \xC2\xA0.bld"},
        {"0;a b.bld", false, "/lists/bld/a b.bld"},
    };
    for (const Case &c : cases) {
        // The CR appended here belongs to the line end and must not count as a control character,
        // unlike the one inside "a\rb". The last two cases, with é, a no-break space and a plain
        // blank, pin what stays readable.
        const std::vector<TBatchLine> lines = ParseBatchList(c.Line + "\r\n", "/lists");
        ASSERT_EQ(lines.size(), 1u) << c.Project;
        // The mark covers the whole line: in the case with \x01 the control character stands in
        // the norm field, so Project shows nothing unusual and only this flag tells.
        EXPECT_EQ(lines[0].Unreadable, c.Unreadable) << c.Project;
        EXPECT_EQ(lines[0].Project, c.Project);
    }
}

TEST(BatchList, ReadAsUtf8WhenItsBytesAreElseAsWindows1252) {
    TempFolder tmp("batchlist");
    const std::pair<std::string, std::string> cases[] = {
        {"1;caf\xC3\xA9.bld\n", "caf\xC3\xA9.bld"}, // UTF-8
        {"1;caf\xE9.bld\n", "caf\xC3\xA9.bld"},     // Windows-1252
        {"\xEF\xBB\xBF"
         "1;\xE2\x82\xAC.bld\n",
         "\xE2\x82\xAC.bld"},                 // UTF-8 marked
        {"1;\x80.bld\n", "\xE2\x82\xAC.bld"}, // the euro of Windows-1252
    };
    for (const auto &[bytes, name] : cases) {
        // The unnamed stream closes at the end of the statement, so the bytes are on disk before
        // the list is read. Binary mode keeps them exactly as given.
        std::ofstream(tmp.File("list.txt"), std::ios::binary) << bytes;
        const std::vector<TBatchLine> lines = ReadBatchList(tmp.File("list.txt"));
        ASSERT_EQ(lines.size(), 1u);
        // Whatever the encoding, the name comes out as UTF-8. A lone E9 before a point is not
        // valid UTF-8, so that file is taken as Windows-1252 and the byte becomes C3 A9.
        EXPECT_EQ(lines[0].Project, (tmp.Path() / "bld" / name).string());
    }
}

// Lays out one temporary folder for each test: the list at the top, copies of the projects in bld
// and an empty out for results. Tests write a list with List, run it with Batch and read the
// printed lines with Printed, which sees the last run only.
class BatchRun : public BatchDriver {
protected:
    void SetUp() override {
        BatchDriver::SetUp();
        fs::create_directories(tmp.Path() / "bld");
        // The projects are copied so that a run that saved or overwrote one would change the copy,
        // which tests can then compare with the original.
        for (const char *name : {"house.bld", "two_zones.bld"})
            fs::copy_file(Example(name), tmp.Path() / "bld" / name);
        fs::copy_file(Fixture("five_zones.bld"), tmp.Path() / "bld" / "five_zones.bld");
        fs::create_directories(tmp.Path() / "out");
    }
    // The list lies beside bld, which is what lets its lines name projects by file name alone.
    // Each call overwrites the same file, so a path returned earlier then leads to the newer text.
    std::string List(const std::string &text) {
        const std::string file = tmp.File("batchtest.txt");
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
    // Empties both streams first, so that what a test finds in them belongs to this run. The
    // status is 0 when no line failed, 1 when at least one did, and 2 when the run was refused
    // before its first line.
    int Batch(const std::string &list, std::optional<std::string> target = std::nullopt) {
        out.str({});
        err.str({});
        return RunBatchCommand(*dm, list, target, out, err);
    }
    // A line that was done has five columns: number, project, norm, "done" and the result file. A
    // failed one has four, the last being the reason.
    std::vector<std::vector<std::string>> Printed() const {
        std::vector<std::vector<std::string>> rows;
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);)
            rows.push_back(SplitAt(line, '\t'));
        return rows;
    }
    std::string Bld(const std::string &name) const { return (tmp.Path() / "bld" / name).string(); }
    std::string Out(const std::string &name) const { return (tmp.Path() / "out" / name).string(); }

    std::ostringstream out, err;
};

TEST_F(BatchRun, EveryLineRunsAndFailuresDoNotStopTheRun) {
    const std::string house = Bld("house.bld");
    const std::string list = List("1;house.bld\n"
                                  ";" +
                                  house +
                                  "\n"
                                  "x;" +
                                  house +
                                  "\n"
                                  "1;missing.bld\n"
                                  "9;house.bld\n"
                                  "1;five_zones.bld\n"
                                  "6;house.bld\n"
                                  "2;two_zones.bld\n"
                                  "0;house.bld\n");
    // One status for the whole list: five lines are done, and the four that fail are enough to
    // make it 1.
    EXPECT_EQ(Batch(list, tmp.File("out")), 1) << err.str();
    const auto rows = Printed();
    ASSERT_EQ(rows.size(), 9u) << out.str();
    const std::vector<std::vector<std::string>> expected = {
        {"1", house, "SIAJust", "done", Out("house.SIAJust.xml")},
        {"2", house, "project default", "done", Out("house.SIAJust.xml")},
        {"3", house, "project default", "done", Out("house.SIAJust.xml")},
        {"4", Bld("missing.bld"), "SIAJust"},
        {"5", house, "invalid norm", "invalid norm"},
        {"6", Bld("five_zones.bld"), "SIAJust", "Not ready for calculus"},
        // A UK line goes the engine's road, after the same readiness check.
        {"7", house, "SBEMComp", "Not ready for calculus"},
        {"8", Bld("two_zones.bld"), "SIAMin", "done", Out("two_zones.SIAMin.xml")},
        {"9", house, "SIAComp", "done", Out("house.SIAComp.xml")},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The reason given for the missing project is not compared word for word. The first three
        // columns are compared exactly, and the fourth is checked below for its prefix and for the
        // file's name.
        if (i == 3) {
            ASSERT_EQ(rows[i].size(), 4u);
            EXPECT_EQ(std::vector(rows[i].begin(), rows[i].begin() + 3), expected[i]);
        } else {
            EXPECT_EQ(rows[i], expected[i]);
        }
    }
    EXPECT_EQ(rows[3][3].rfind("EXCEPTION : ", 0), 0u) << rows[3][3];
    EXPECT_NE(rows[3][3].find("missing.bld"), std::string::npos);
    EXPECT_FALSE(fs::exists(Out("five_zones.SIAJust.xml")));
    // Nothing went to the user folder, no project stays open and none was saved.
    EXPECT_FALSE(fs::exists(UserCalcFolder()));
    EXPECT_EQ(dm->Building(), nullptr);
    // Several lines changed the norm of the loaded project, so equal bytes show that the change
    // stayed in memory.
    EXPECT_EQ(ReadBytes(house), ReadBytes(Example("house.bld")));
}

TEST_F(BatchRun, StatusesAndTargets) {
    // One line, every line done: its file at the path given.
    EXPECT_EQ(Batch(List("1;house.bld\n"), tmp.File("single.xml")), 0) << out.str();
    // Compares the whole output, which also pins the tabs between the columns and that nothing
    // else is printed.
    EXPECT_EQ(out.str(),
              "1\t" + Bld("house.bld") + "\tSIAJust\tdone\t" + tmp.File("single.xml") + "\n");
    EXPECT_EQ(ReadBytes(tmp.File("single.xml")).substr(0, 5), "<?xml");
    // Without a target: the user folder's bld/calc.
    EXPECT_EQ(Batch(List("0;house.bld\n")), 0);
    EXPECT_TRUE(fs::exists(fs::path(UserCalcFolder()) / "house.SIAComp.xml"));
    // Several lines need an existing folder.
    EXPECT_EQ(Batch(List("1;house.bld\n0;house.bld\n"), tmp.File("single.xml")), 2);
    EXPECT_TRUE(out.str().empty());
    EXPECT_NE(err.str().find("folder"), std::string::npos) << err.str();
    // An unreadable list.
    EXPECT_EQ(Batch(tmp.File("no-such-list.txt")), 2);
    EXPECT_NE(err.str().find("no-such-list.txt"), std::string::npos) << err.str();
    // An unwritable target fails its line and leaves nothing behind.
    std::ofstream(tmp.File("blocker")) << "a file";
    // Here the list itself is fine, so the run starts and the failure belongs to its line: status
    // 1 with a printed row, not 2 with an empty output.
    EXPECT_EQ(Batch(List("1;house.bld\n"), tmp.File("blocker/r.xml")), 1);
    const auto rows = Printed();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NE(rows[0].back().find("blocker"), std::string::npos) << out.str();
    // An empty list has nothing to fail.
    EXPECT_EQ(Batch(List("")), 0);
    EXPECT_TRUE(out.str().empty());
}

TEST_F(BatchRun, TwoProjectsOfOneNameUnderOneStandardNeverShareAResultFile) {
    // Both would write "house.SIAJust.xml": the second line fails naming the first; the same
    // project again writes its own result again.
    fs::create_directories(tmp.Path() / "bld" / "other");
    fs::copy_file(Bld("house.bld"), Bld("other/house.bld"));
    const std::string list = List("1;house.bld\n1;other/house.bld\n1;house.bld\n"
                                  "0;other/house.bld\n");
    // The rule has to hold for both ways of choosing the folder. The empty optional stands for no
    // target, and value_or then supplies the user's calc folder for the expected paths.
    for (const std::optional<std::string> &target :
         {std::optional<std::string>(tmp.File("out")), std::optional<std::string>()}) {
        SCOPED_TRACE(target.value_or("the user folder"));
        const std::string folder = target.value_or(UserCalcFolder());
        EXPECT_EQ(Batch(list, target), 1) << err.str();
        const auto rows = Printed();
        ASSERT_EQ(rows.size(), 4u) << out.str();
        const std::string result = (fs::path(folder) / "house.SIAJust.xml").string();
        EXPECT_EQ(rows[0],
                  (std::vector<std::string>{"1", Bld("house.bld"), "SIAJust", "done", result}));
        ASSERT_EQ(rows[1].size(), 4u);
        EXPECT_NE(rows[1][3].find("the result file \"" + result +
                                  "\" would replace the result of line 1 (\"" + Bld("house.bld") +
                                  "\")"),
                  std::string::npos)
            << rows[1][3];
        EXPECT_EQ(rows[2],
                  (std::vector<std::string>{"3", Bld("house.bld"), "SIAJust", "done", result}));
        // Under another standard the file is another.
        EXPECT_EQ(rows[3],
                  (std::vector<std::string>{"4", Bld("other/house.bld"), "SIAComp", "done",
                                            (fs::path(folder) / "house.SIAComp.xml").string()}));
    }
    // Each run starts afresh: the first line of a new run writes again.
    EXPECT_EQ(Batch(List("1;other/house.bld\n"), tmp.File("out")), 0) << out.str();
}

TEST_F(BatchRun, AResultFileOverAnInputIsRefused) {
    const std::string house = Bld("house.bld");
    const std::string original = ReadBytes(house);
    const std::string list = List("1;house.bld\n");
    // The project itself, the list, or the project through a link: exit 2, nothing written.
    fs::create_symlink(house, tmp.File("link.xml"));
    for (const std::string &target : {house, list, tmp.File("link.xml")}) {
        EXPECT_EQ(Batch(list, target), 2) << target;
        EXPECT_TRUE(out.str().empty()) << out.str();
        EXPECT_NE(err.str().find("is the input"), std::string::npos) << err.str();
    }
    EXPECT_EQ(ReadBytes(house), original);
    // Has to be read before the next call of List, which writes other text to this same path.
    EXPECT_EQ(ReadBytes(list), "1;house.bld\n");
    // A folder target whose result would land on an input fails that line alone.
    fs::create_directories(tmp.Path() / "bld" / "res");
    fs::copy_file(house, tmp.Path() / "bld" / "res" / "house.SIAJust.xml");
    const std::string inFolder = (tmp.Path() / "bld" / "res" / "house.SIAJust.xml").string();
    // With a folder as target only single lines can clash, so the run takes place and ends with 1,
    // where the file targets above gave 2.
    EXPECT_EQ(Batch(List("1;house.bld\n1;res/house.SIAJust.xml\n"),
                    (tmp.Path() / "bld" / "res").string()),
              1);
    const auto rows = Printed();
    ASSERT_EQ(rows.size(), 2u) << out.str();
    EXPECT_NE(rows[0][3].find("would replace the input \"" + inFolder + "\""), std::string::npos)
        << rows[0][3];
    EXPECT_EQ(ReadBytes(inFolder), original);
}

class RecordingObserver final : public IBatchObserver {
public:
    void Log(const std::string &line) override { Lines.push_back(line); }
    // Counts the questions and says yes from question number StopAfter on. With 2 the first
    // question gets no and the second yes. The default of 1000 lies far above the length of the
    // lists here, so such a run is never stopped.
    bool StopRequested() override { return ++Asked >= StopAfter; }
    std::vector<std::string> Lines;
    int Asked = 0;
    int StopAfter = 1000;
};

TEST_F(BatchRun, TheLogOfARunAndAStop) {
    // RunBatchList is called directly here, without the command that takes a target argument, so
    // the test sets the target and its kind itself.
    dm->BatchOutput.Target = tmp.File("out");
    dm->BatchOutput.TargetIsFolder = true;
    const std::vector<TBatchLine> lines = ParseBatchList(
        "1;house.bld\n;" + Bld("house.bld") + "\n0;house.bld\n", tmp.Path().string());
    RecordingObserver observer;
    observer.StopAfter = 2;
    const std::vector<TBatchResult> results = RunBatchList(*dm, lines, observer);
    // Three lines were given. The results hold only the lines that ran, so their number tells
    // where the run stopped.
    ASSERT_EQ(results.size(), 2u); // stopped after the second line
    EXPECT_TRUE(results[0].Done && results[1].Done);
    const std::string house = Bld("house.bld");
    // Each line's log, then the run's last line.
    std::vector<std::string> expected;
    // Each line logs eight entries that differ here only in the norm, the last being an empty one.
    // Two lines make 16, and the closing message is entry 17; the third line leaves no trace in
    // the log.
    for (const char *norm : {"change norm to SIAJust", "keep default norm"})
        for (const std::string &l :
             {"loading " + house, std::string(norm), "calculating " + house, std::string("done"),
              std::string("Now, please compare results in"), tmp.File("out"), std::string(49, '-'),
              std::string()})
            expected.push_back(l);
    expected.push_back("stopped after line 2 of 3");
    EXPECT_EQ(observer.Lines, expected);

    // A stop asked during the last line ends nothing: the run is whole.
    RecordingObserver last;
    // The observer says yes to the very first question, yet no line is left to skip, so the log
    // ends as for a run that was not stopped.
    last.StopAfter = 1;
    EXPECT_EQ(RunBatchList(*dm, {lines[0]}, last).size(), 1u);
    EXPECT_EQ(last.Lines.back(), "batch finished !!!!");
}

TEST_F(BatchRun, AListLineHoldingANulFailsUnreadNamingWhy) {
    // house.bld exists: the bytes before the NUL would calculate it.
    std::string text = "0;house.bld";
    text += '\0';
    text += "x\n1;house.bld\n";
    EXPECT_EQ(Batch(List(text), tmp.File("out")), 1) << err.str();
    const auto rows = Printed();
    ASSERT_EQ(rows.size(), 2u) << out.str();
    // The norm field is still read and shown as SIAComp, and the project is printed with the NUL
    // as \x00, so the user sees where the line is spoilt.
    EXPECT_EQ(rows[0], (std::vector<std::string>{"1", Bld("house.bld") + "\\x00x", "SIAComp",
                                                 "unreadable line: it holds a control character"}));
    EXPECT_EQ(rows[1][3], "done");
    // The file that norm 0 would have given for house.bld. Its absence shows that the name was not
    // cut at the NUL and calculated after all.
    EXPECT_FALSE(fs::exists(Out("house.SIAComp.xml")));
}

TEST_F(BatchRun, ARunAskedForALanguageSaysItsLogAndFailuresInIt) {
    dm->BatchOutput.Target = tmp.File("out");
    dm->BatchOutput.TargetIsFolder = true;
    fs::create_directories(tmp.Path() / "bld" / "other");
    fs::copy_file(Bld("house.bld"), Bld("other/house.bld"));
    const std::vector<TBatchLine> lines =
        ParseBatchList("1;house.bld\n9;house.bld\n1;other/house.bld\n", tmp.Path().string());
    // Both settings are made before the run, since the log and the reasons for failure are put
    // into words while it goes on.
    dm->CommandMessagesTranslated = true;
    dm->ApplyLanguage(LanguageGerman);
    RecordingObserver observer;
    const std::vector<TBatchResult> results = RunBatchList(*dm, lines, observer);
    // Put back before the first assertion, which would otherwise leave the test early with the
    // settings still changed.
    dm->ApplyLanguage(LanguageFrench);
    dm->CommandMessagesTranslated = false;
    ASSERT_EQ(results.size(), 3u);
    const std::string house = Bld("house.bld"), result = Out("house.SIAJust.xml");
    EXPECT_EQ(results[1].Failure, "ungültige Norm");
    EXPECT_EQ(results[2].Failure, "die Ergebnisdatei „" + result +
                                      "“ würde das Ergebnis der Zeile 1 („" + house +
                                      "“) ersetzen");
    const std::vector<std::string> first(observer.Lines.begin(), observer.Lines.begin() + 8);
    EXPECT_EQ(first, (std::vector<std::string>{"Laden von " + house,
                                               "Norm geändert auf SIA 380/1 (CH und LU) Nachweis",
                                               "Berechnung von " + house, "fertig",
                                               "Vergleichen Sie nun die Ergebnisse in",
                                               tmp.File("out"), std::string(49, '-'), ""}));
    EXPECT_EQ(observer.Lines.back(), "Stapelberechnung beendet");
}

} // namespace
} // namespace calv::test
