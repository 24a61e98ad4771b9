// The command-line tool run as a user runs it: what its writing commands do to their input, to
// the file they replace and to whatever else stands in the output's folder.
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace calv::test {
namespace {

namespace fs = std::filesystem;

struct TRun {
    int Code = -1; // the exit status; -1 when the tool crashed
    std::string Out, Err;
};

// Runs calvane-cli with the shipped data and a user folder of the test's own.
// extra: more environment entries.
TRun RunCli(const std::vector<std::string> &args, const TempFolder &scratch,
            const std::vector<std::string> &extra = {}) {
    const std::string out = scratch.File("stdout.txt"), err = scratch.File("stderr.txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> env = {"CALVANE_DATA=" + ShippedDataFolder(),
                                    "CALVANE_USER=" + scratch.File("user"),
                                    "QT_QPA_PLATFORM=offscreen"};
    env.insert(env.end(), extra.begin(), extra.end());
    for (char **e = environ; *e; ++e) {
        const std::string entry = *e;
        if (!entry.starts_with("CALVANE_") && !entry.starts_with("QT_QPA_PLATFORM="))
            env.push_back(entry);
    }
    std::vector<char *> argv{const_cast<char *>(CALV_CLI)};
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char *> envp;
    for (std::string &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    TRun run;
    if (::posix_spawn(&pid, CALV_CLI, &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        run.Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    run.Out = ReadBytes(out);
    run.Err = ReadBytes(err);
    return run;
}

// One writing command: its arguments, IN and OUT standing for the input and the output, and
// the file it reads (copied into the test's folder as IN).
struct TWriter {
    std::string Name;
    std::string Source;
    std::vector<std::string> Pattern;

    // The arguments for in and out; a batch's list ("LIST", beside in) names in on one line.
    std::vector<std::string> Args(const std::string &in, const std::string &out) const {
        std::vector<std::string> args;
        for (const std::string &a : Pattern) {
            if (a == "LIST") {
                const std::string list = (fs::path(in).parent_path() / "list.txt").string();
                WriteBytes(list, "1;" + in + "\n");
                args.push_back(list);
            } else {
                args.push_back(a == "IN" ? in : a == "OUT" ? out : a);
            }
        }
        return args;
    }
};

std::vector<TWriter> Writers() {
    const std::string house = (fs::path(ExamplesFolder()) / "house.bld").string();
    const std::string office = (fs::path(ExamplesFolder()) / "uk_office.bld").string();
    const std::string inp = (fs::path(TestDataFolder()) / "sbem" / "office_england.inp").string();
    std::vector<TWriter> writers = {
        {"resave", house, {"resave", "IN", "OUT"}},
        {"sbem", office, {"sbem", "IN", "OUT"}},
        {"import-sbem", inp, {"import-sbem", "IN", "OUT"}},
        // No report option: the parts they ask for are not all built yet.
        {"report --html", house, {"report", "IN", "--options", "", "--html", "OUT"}},
        {"report --text", house, {"report", "IN", "--options", "", "--text", "OUT"}},
        {"batch --out", house, {"batch", "LIST", "--out", "OUT"}},
        // Norm 2 is one of those with a workbook.
        {"report --xlsx", house, {"report", "IN", "--norm", "2", "--xlsx", "OUT"}},
    };
#ifdef CALV_CLI_PDF
    writers.push_back({"report --pdf", house, {"report", "IN", "--options", "", "--pdf", "OUT"}});
#endif
    return writers;
}

std::size_t Entries(const fs::path &folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {}));
}

TEST(CliWriting, AnOutputThatIsTheInputIsRefusedAndTheInputKept) {
    const TempFolder scratch{"cli"};
    const TempFolder dir{"cli_in"};
    fs::create_directory(dir / "sub");
    for (const TWriter &w : Writers()) {
        const fs::path in = dir / ("input" + fs::path(w.Source).extension().string());
        fs::copy_file(w.Source, in, fs::copy_options::overwrite_existing);
        fs::create_symlink(in, dir / "link");
        const std::string original = ReadBytes(in);
        // The same file by its name, through "..", and through a link.
        for (const fs::path &out : {in, dir / "sub" / ".." / in.filename(), dir / "link"}) {
            SCOPED_TRACE(w.Name + " over " + out.string());
            const std::vector<std::string> args = w.Args(in.string(), out.string());
            const std::size_t before = Entries(dir.Path());
            const TRun run = RunCli(args, scratch);
            EXPECT_EQ(run.Code, 2) << run.Out << run.Err;
            EXPECT_NE(run.Err.find("is the input"), std::string::npos) << run.Err;
            EXPECT_EQ(run.Out.find("Written"), std::string::npos) << run.Out;
            EXPECT_EQ(ReadBytes(in), original);
            EXPECT_EQ(Entries(dir.Path()), before);
        }
        fs::remove(dir / "link");
    }
    // The batch's list is an input as well.
    const std::string list = dir.File("list.txt");
    const TRun run = RunCli({"batch", list, "--out", list}, scratch);
    EXPECT_EQ(run.Code, 2) << run.Out << run.Err;
}

TEST(CliWriting, LinksAtTheOldTemporaryNamesAreNeverFollowed) {
    // Writers once used the output's name, ".tmp" and one of 100,000 numbers; a link planted
    // at each of them, and at the backup's name, points at a file the user never asked to write.
    const TempFolder scratch{"cli"};
    const TempFolder victims{"cli_victim"};
    const TempFolder dir{"cli_out"};
    const fs::path victim = victims / "victim.txt";
    WriteBytes(victim, "the user's own file\n");
    for (int n = 0; n < 100000; ++n)
        fs::create_symlink(victim, dir / ("out.tmp" + std::to_string(n)));
    const fs::path out = dir / "out";
    for (const TWriter &w : Writers()) {
        SCOPED_TRACE(w.Name);
        const fs::path in = victims / ("input" + fs::path(w.Source).extension().string());
        fs::copy_file(w.Source, in, fs::copy_options::overwrite_existing);
        fs::create_symlink(victim, dir / "out.bak");
        // A new output, then one replaced (a project keeps the old one as its backup).
        for (int round = 0; round < 2; ++round) {
            const TRun run = RunCli(w.Args(in.string(), out.string()), scratch);
            EXPECT_EQ(run.Code, 0) << run.Out << run.Err;
            EXPECT_EQ(ReadBytes(victim), "the user's own file\n");
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(out)));
            EXPECT_GT(fs::file_size(out), 0u);
        }
        // The links, the output and its backup: no temporary file is left behind.
        EXPECT_EQ(Entries(dir.Path()), 100002u);
        fs::remove(out);
        fs::remove(dir / "out.bak");
    }
}

TEST(CliWriting, AReadOnlyOutputIsRefusedAndAWritableOneKeepsItsMode) {
    const TempFolder scratch{"cli"};
    const TempFolder dir{"cli_mode"};
    for (const TWriter &w : Writers()) {
        SCOPED_TRACE(w.Name);
        const fs::path in = dir / ("input" + fs::path(w.Source).extension().string());
        fs::copy_file(w.Source, in, fs::copy_options::overwrite_existing);
        const fs::path out = dir / "out";
        WriteBytes(out, "kept");
        ASSERT_EQ(::chmod(out.c_str(), 0444), 0);
        TRun run = RunCli(w.Args(in.string(), out.string()), scratch);
        EXPECT_EQ(run.Code, 1) << run.Out << run.Err;
        EXPECT_EQ(ReadBytes(out), "kept");
        EXPECT_EQ(FileMode(out), 0444u);
        // "Written" only once the file is in place.
        EXPECT_EQ(run.Out.find("Written"), std::string::npos) << run.Out;
        // The reason in the tool's words, or for a project in the user's language; the batch
        // prints it on its line.
        EXPECT_NE((run.Out + run.Err).find(out.string()), std::string::npos) << run.Out << run.Err;

        ASSERT_EQ(::chmod(out.c_str(), 0640), 0);
        run = RunCli(w.Args(in.string(), out.string()), scratch);
        EXPECT_EQ(run.Code, 0) << run.Out << run.Err;
        EXPECT_NE(ReadBytes(out), "kept");
        EXPECT_EQ(FileMode(out), 0640u);
        fs::remove(out);
    }
}

// The text with the first line of key after the first "BEGIN block" given the value.
std::string WithValue(std::string text, const std::string &block, const std::string &key,
                      const std::string &value) {
    const std::size_t begin = text.find("BEGIN " + block);
    EXPECT_NE(begin, std::string::npos) << block;
    const std::size_t at = text.find("\n    " + key + " ", begin);
    EXPECT_NE(at, std::string::npos) << key;
    const std::size_t eq = text.find('=', at);
    const std::size_t end = text.find_first_of("\r\n", eq);
    return text.replace(eq + 1, end - eq - 1, " " + value);
}

TEST(CliChecks, OutOfRangeSystemInputsAreListedAndStopTheCalculation) {
    const TempFolder scratch{"cli"};
    const std::string original = ReadBytes(fs::path(ExamplesFolder()) / "solar_house.bld");
    const std::string project = scratch.File("solar.bld");
    struct TCase {
        const char *What;
        std::string Text;
        std::vector<std::string> Named; // the elements the messages name, one line each
    };
    const std::string shaded = WithValue(original, "COLLECTOR", "Shd_Factor", "1.5");
    const TCase cases[] = {
        {"the sample as it stands", original, {}},
        {"a shaded fraction of 1.5", shaded, {"Capteurs sud"}},
        {"a shaded fraction of 1.5, a storage of volume -1, a frame fraction of 2",
         WithValue(WithValue(shaded, "STOCK", "Volume_net", "-1"), "COLLECTOR", "Frm_Fraction",
                   "2"),
         {"Stock solaire", "Capteurs sud", "Capteurs sud"}}, // in the tree's order
        {"a storage of negative conductivity",
         WithValue(original, "STOCK", "Conductivity", "-0.04"),
         {"Stock solaire"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        WriteBytes(project, c.Text);
        const TRun check = RunCli({"check", project}, scratch);
        const TRun calc = RunCli({"calc", project, "--systems"}, scratch);
        if (c.Named.empty()) {
            EXPECT_EQ(check.Code, 0) << check.Out;
            EXPECT_EQ(calc.Code, 0) << calc.Err;
            continue;
        }
        EXPECT_EQ(check.Code, 1);
        const std::vector<std::string> lines = TextLines(check.Out);
        ASSERT_EQ(lines.size(), c.Named.size()) << check.Out;
        for (std::size_t i = 0; i < lines.size(); ++i)
            EXPECT_NE(lines[i].find(c.Named[i]), std::string::npos) << lines[i];
        EXPECT_EQ(calc.Code, 1) << calc.Out;
        EXPECT_EQ(calc.Out, "");
        EXPECT_NE(calc.Err.find(check.Out), std::string::npos) << calc.Err;
    }
}

TEST(CliMessages, AReportAskedForALanguageSaysEveryMessageInIt) {
    const TempFolder scratch{"cli"};
    const std::string examples = ExamplesFolder();
    const std::string house = scratch.File("house.bld");
    fs::copy_file(fs::path(examples) / "house.bld", house);
    const std::string notReady =
        (fs::path(TestDataFolder()) / "reports" / "five_zones.bld").string();
    const std::string uk = (fs::path(examples) / "uk_office.bld").string();
    const std::string workbook = scratch.File("w.xlsx");
    struct TCase {
        std::vector<std::string> Args;
        int Code;
        std::string Said; // the closing line after "calvane-cli: "
    };
    const TCase cases[] = {
        // Without a language: English, for scripts.
        {{"report", uk, "--text"}, 1, uk + ": No report for this standard"},
        {{"report", notReady, "--text"}, 1, notReady + ": Not ready for calculus"},
        {{"report", house, "--xlsx", workbook, "--norm", "0"},
         1,
         house + ": no workbook for this standard and these options"},
        // With one: the closing lines as the check messages.
        {{"report", uk, "--text", "--lang", "de"},
         1,
         uk + ": Für diese Norm gibt es keinen Bericht"},
        {{"report", uk, "--tables", "--lang", "it"},
         1,
         uk + ": Nessuna relazione per questa norma"},
        {{"report", notReady, "--text", "--lang", "de"},
         1,
         notReady + ": Das Projekt ist nicht bereit für die Berechnung"},
        {{"report", house, "--xlsx", workbook, "--norm", "0", "--lang", "de"},
         1,
         house + ": keine Arbeitsmappe für diese Norm und diese Optionen"},
        {{"report", house, "--text", house, "--lang", "de"},
         2,
         "die Ausgabe \"" + house + "\" ist die Eingabe \"" + house + "\": nichts geschrieben"},
        {{"report", house, "--html", scratch.File("r.html"), "--norm", "9", "--lang", "en"},
         2,
         "--norm takes a standard from 0 to 6"},
        {{"report", scratch.File("none.bld"), "--text", "--lang", "it"},
         1,
         "\"" + scratch.File("none.bld") + "\" non può essere aperto"},
    };
    for (const TCase &c : cases) {
        const TRun run = RunCli(c.Args, scratch);
        SCOPED_TRACE(run.Err);
        EXPECT_EQ(run.Code, c.Code);
        const std::vector<std::string> lines = TextLines(run.Err);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "calvane-cli: " + c.Said);
    }
    // The check messages before the closing line came in German too.
    const TRun run = RunCli({"report", notReady, "--text", "--lang", "de"}, scratch);
    EXPECT_NE(run.Err.find("Das Formular E1 erlaubt höchstens 4 beheizte Zonen"), std::string::npos)
        << run.Err;
    EXPECT_FALSE(fs::exists(workbook));
}

// The fields of the first line of text that starts with prefix.
std::vector<std::string> FieldsOfLine(const std::string &text, const std::string &prefix) {
    std::vector<std::string> fields;
    for (const std::string &line : TextLines(text))
        if (line.starts_with(prefix)) {
            std::size_t from = 0;
            for (std::size_t tab; (tab = line.find('\t', from)) != std::string::npos;
                 from = tab + 1)
                fields.push_back(line.substr(from, tab - from));
            fields.push_back(line.substr(from));
            break;
        }
    return fields;
}

TEST(CliChecks, TanksTheBalanceDefinesAreCalculatedReportedAndBatched) {
    // The sample's tank: 1.5 m³ (C = 1.5 x 4.18 = 6.27 MJ/K), 25 to 85 °C, 1.8 m high, 0.12 m
    // of insulation; the building starts at 40 °C. Qmax = C (T_Max - T_Min), start
    // C (T_Init - T_Min), unclamped:
    //  minimum 90 above the maximum: Qmax 6.27 x -5 = -31.35, start 6.27 x -50 = -313.5;
    //  minimum 85 equal to it: Qmax 0, start 6.27 x -45 = -282.15;
    //  start 95 above the maximum: Qmax 6.27 x 60 = 376.2, start 6.27 x 70 = 438.9;
    //  no insulation thickness or no height: UA 0 and no losses all year, start 6.27 x 15 = 94.05;
    //  without height the outer diameter is 0 too.
    const TempFolder scratch{"cli"};
    const std::string original = ReadBytes(fs::path(ExamplesFolder()) / "solar_house.bld");
    std::string startAbove = original;
    const std::size_t tInit = startAbove.find("  T_Init           = 40");
    ASSERT_NE(tInit, std::string::npos);
    startAbove.replace(tInit, 23, "  T_Init           = 95");
    struct TCase {
        const char *What;
        std::string Text;
        const char *Qmax, *Start;
        bool Lossless, NoDiameter;
    } const cases[] = {
        {"minimum above the maximum", WithValue(original, "STOCK", "T_Min", "90"), "-31.350",
         "-313.500", false, false},
        {"minimum equal to the maximum", WithValue(original, "STOCK", "T_Min", "85"), "0.000",
         "-282.150", false, false},
        {"start above the maximum", startAbove, "376.200", "438.900", false, false},
        {"no insulation thickness", WithValue(original, "STOCK", "Thickness", "0"), "376.200",
         "94.050", true, false},
        {"no height", WithValue(original, "STOCK", "Depth", "0"), "376.200", "94.050", true, true},
    };
    const std::string project = scratch.File("solar.bld");
    const std::string list = scratch.File("list.txt");
    WriteBytes(list, "1;" + project + "\n");
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        WriteBytes(project, c.Text);
        EXPECT_EQ(RunCli({"check", project}, scratch).Code, 0);
        const TRun calc = RunCli({"calc", project, "--systems"}, scratch);
        ASSERT_EQ(calc.Code, 0) << calc.Err;
        // Name, mode, UA, outer diameter, capacity, Qmax, start, demand, gains, used,
        // auxiliary, losses.
        for (const char *mode : {"\t2\t", "\t1\t"}) {
            const std::vector<std::string> row =
                FieldsOfLine(calc.Out, std::string("Stock solaire") + mode);
            ASSERT_GE(row.size(), 12u) << calc.Out;
            EXPECT_EQ(row[4], "6.270");
            EXPECT_EQ(row[5], c.Qmax);
            EXPECT_EQ(row[6], c.Start);
            if (c.Lossless) {
                EXPECT_EQ(row[2], "0.000");
                EXPECT_EQ(row[11], "0.000");
            }
            EXPECT_EQ(row[3] == "0.000", c.NoDiameter) << row[3];
        }
        const TRun batch = RunCli({"batch", list, "--out", scratch.File("batch.xml")}, scratch);
        EXPECT_EQ(batch.Code, 0) << batch.Out << batch.Err;
#ifdef CALV_CLI_PDF
        const TRun pdf = RunCli({"report", project, "--pdf", scratch.File("solar.pdf")}, scratch);
        EXPECT_EQ(pdf.Code, 0) << pdf.Err;
        EXPECT_EQ(ReadBytes(scratch.File("solar.pdf")).rfind("%PDF", 0), 0u);
#endif
    }
}

TEST(CliUncertainty, EveryPrintedSeedGivenBackGivesTheSameBytes) {
    const TempFolder scratch{"cli"};
    const std::string house = (fs::path(ExamplesFolder()) / "house.bld").string();
    const std::vector<std::string> base = {"uncertainty", house, "--runs", "3", "--threads", "1"};
    const auto withSeed = [&](const std::string &seed) {
        std::vector<std::string> args = base;
        args.insert(args.end(), {"--seed", seed});
        return args;
    };
    // Drawn seeds: about half of them have twenty digits.
    for (int i = 0; i < 4; ++i) {
        const TRun drawn = RunCli(base, scratch);
        ASSERT_EQ(drawn.Code, 0) << drawn.Err;
        ASSERT_EQ(drawn.Out.rfind("Seed\t", 0), 0u) << drawn.Out;
        const std::string seed = drawn.Out.substr(5, drawn.Out.find('\n') - 5);
        const TRun again = RunCli(withSeed(seed), scratch);
        EXPECT_EQ(again.Code, 0) << again.Err;
        EXPECT_EQ(again.Out, drawn.Out) << "seed " << seed;
    }
    // The largest seed, 2^64 - 1, and the first of twenty digits.
    for (const std::string seed : {"18446744073709551615", "10000000000000000000"}) {
        const TRun first = RunCli(withSeed(seed), scratch);
        ASSERT_EQ(first.Code, 0) << first.Err;
        EXPECT_EQ(first.Out.rfind("Seed\t" + seed + "\n", 0), 0u) << first.Out;
        EXPECT_EQ(RunCli(withSeed(seed), scratch).Out, first.Out);
    }
}

TEST(CliStart, TheWorkbookLibraryIsLoadedOnlyWhenAWorkbookIsWritten) {
    // The loader's log (LD_DEBUG=libs) names every library a run loads: the workbook library,
    // and the cryptography library it brings, cost every start that loads them.
    TempFolder scratch("cli-start");
    const std::string house = ExamplesFolder() + "/house.bld";
    const std::string book = scratch.File("house.xlsx");
    struct Case {
        std::vector<std::string> Args;
        bool Loads;
    } const cases[] = {
        {{"--version"}, false},
        {{"calc", house}, false},
        {{"report", house, "--norm", "2", "--xlsx", book}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Args.front());
        const TRun run = RunCli(c.Args, scratch, {"LD_DEBUG=libs"});
        ASSERT_EQ(run.Code, 0) << run.Err;
        // The log is there: the C library's start is in it.
        ASSERT_NE(run.Err.find("calling init:"), std::string::npos) << run.Err;
        for (const char *library : {"libxlsxwriter.so", "libcrypto.so"})
            EXPECT_EQ(run.Err.find(library) != std::string::npos, c.Loads) << library << "\n"
                                                                           << run.Err;
    }
    EXPECT_TRUE(fs::is_regular_file(book));
}

} // namespace
} // namespace calv::test
