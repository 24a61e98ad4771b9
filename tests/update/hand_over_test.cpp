/*
 * Checks how an update takes over from a running program: the lock file both sides share, the
 * check of the update arguments, and the swap of the install folder with the staged one. The swap
 * is first driven in-process through TFaultyOps, which passes each step to the real system
 * operations except the one chosen to fail. The last test then spawns the real update program
 * while the test itself holds the lock. Folders are compared as maps of file contents, and small
 * shell scripts stand in for the programs, so a run shows which version is in place.
 */
#include "support/lock_holder.h"
#include "update/hand_over.h"
#include "update/update_fixture.h"

#include <fcntl.h>
#include <map>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// POSIX leaves this declaration to the program; posix_spawn gets it below so that the child
// inherits the test's environment.
extern char **environ;

namespace calv {
namespace {

namespace fs = std::filesystem;

class HandOver : public test::TScratchFolder {};

TEST_F(HandOver, TheLockIsRefusedWhileAnotherProcessHoldsIt) {
    const std::string file = Path("calvane-upgrade.lock").string();
    test::TLockHolder holder(file);
    TUpdateLock lock;
    EXPECT_FALSE(lock.TryAcquire(file));
    // The holder keeps the file for the whole 250 ms, so the wait has to run out and leave the
    // lock not held.
    EXPECT_FALSE(lock.WaitAcquire(file, std::chrono::milliseconds(250)));
    EXPECT_FALSE(lock.Held());
    holder.Stop();
    EXPECT_TRUE(lock.TryAcquire(file));
    // A second holder in this process is another holder too.
    TUpdateLock second;
    EXPECT_FALSE(second.TryAcquire(file));
    lock.Release();
    EXPECT_TRUE(second.TryAcquire(file));
}

TEST(UpdateArguments, OnlyTheStagingFolderBesideTheInstallIsTaken) {
    struct TCase {
        std::vector<std::string> Args;
        bool Taken;
    };
    // The install folder is two levels above the program: /opt/c/bin/calvane gives /opt/c, so
    // /opt/c.new is taken, with or without a final slash. The fourth row starts with the right
    // name but leads elsewhere through "..", the fifth has no bin folder, the sixth uses relative
    // paths, and the last two have an incomplete version and a missing argument.
    const TCase cases[] = {
        {{"/u/.l/lock", "/opt/c/bin/calvane", "/opt/c.new", "5.2.1410"}, true},
        {{"/u/.l/lock", "/opt/c/bin/calvane", "/opt/c.new/", "5.2.1410"}, true},
        {{"/u/.l/lock", "/opt/c/bin/calvane", "/opt/other", "5.2.1410"}, false},
        {{"/u/.l/lock", "/opt/c/bin/calvane", "/opt/c.new/../c.new2", "5.2.1410"}, false},
        {{"/u/.l/lock", "/opt/c/calvane", "/opt.new", "5.2.1410"}, false},
        {{"/u/.l/lock", "opt/c/bin/calvane", "opt/c.new", "5.2.1410"}, false},
        {{"/u/.l/lock", "/opt/c/bin/calvane", "/opt/c.new", "5.2"}, false},
        {{"/u/.l/lock", "/opt/c/bin/calvane", "/opt/c.new"}, false},
    };
    for (const TCase &c : cases) {
        TUpdateRequest request;
        std::string error;
        EXPECT_EQ(ParseUpdateArguments(c.Args, request, error), c.Taken) << c.Args[2];
        EXPECT_EQ(error.empty(), c.Taken);
    }
    TUpgradeVersion v;
    // The version is read from the brackets, giving 5, 2 and 1410; the 0.1.0 before them does not
    // count, so output without brackets is refused.
    EXPECT_TRUE(ParseCliVersionOutput("calvane-cli 0.1.0 (5.2 (build 1410))\n", v));
    EXPECT_EQ(v, (TUpgradeVersion{5, 2, 1410}));
    EXPECT_FALSE(ParseCliVersionOutput("calvane-cli 0.1.0\n", v));
}

// The steps of the swap over real folders, one of which fails or is cut short (as if the
// program were killed there).
enum class TStep { None, Lock, Version, Exchange, Start, Remove };
// Not derived from std::exception, so a handler for that type would not stop it on its way out to
// the test.
struct TKilled {};

class TFaultyOps : public IUpdateOps {
public:
    TFaultyOps(TStep step, bool kill, std::string log) : m_step(step), m_kill(kill), m_real(log) {}
    bool WaitForLock(const std::string &file, std::chrono::milliseconds limit) override {
        return !Fault(TStep::Lock) && m_real.WaitForLock(file, limit);
    }
    std::optional<std::string> RunForOutput(const std::vector<std::string> &argv) override {
        // Well-formed output with the wrong version: the request asks for 5.3 build 7, so this
        // tests the comparison and not a program that cannot run.
        if (Fault(TStep::Version))
            return "calvane-cli 0.1.0 (5.2 (build 1409))\n";
        return m_real.RunForOutput(argv);
    }
    int Exchange(const std::string &a, const std::string &b) override {
        return Fault(TStep::Exchange) ? EINVAL : m_real.Exchange(a, b);
    }
    bool StartProgram(const std::string &program) override {
        // Checked before the path is recorded, so a failed or killed start leaves Started empty.
        // Nothing is launched in either case.
        if (Fault(TStep::Start))
            return false;
        Started.push_back(program);
        return true;
    }
    bool RemoveTree(const std::string &folder) override {
        return !Fault(TStep::Remove) && m_real.RemoveTree(folder);
    }
    void Log(const std::string &line) override { m_real.Log(line); }

    std::vector<std::string> Started;

private:
    // Called before the real operation, so a faulty step has no effect on the folders. No method
    // asks for TStep::None, which therefore lets every step through.
    bool Fault(TStep step) {
        if (step != m_step)
            return false;
        if (m_kill)
            throw TKilled{};
        return true;
    }
    TStep m_step;
    bool m_kill;
    TSystemUpdateOps m_real;
};

class Swap : public test::TScratchFolder {
protected:
    // A tree whose bin/calvane prints its name and whose calvane-cli reports the version.
    void MakeTree(const std::string &folder, const std::string &name, const std::string &version) {
        WriteBytes(Path(folder + "/bin/calvane"), "#!/bin/sh\necho " + name + "\n");
        WriteBytes(Path(folder + "/bin/calvane-cli"),
                   "#!/bin/sh\necho 'calvane-cli 0.1.0 (" + version + ")'\n");
        WriteBytes(Path(folder + "/share/calvane/dico.kbm"), name + " dictionary");
        fs::permissions(Path(folder + "/bin/calvane"), fs::perms(0755));
        fs::permissions(Path(folder + "/bin/calvane-cli"), fs::perms(0755));
    }
    // Maps each regular file's name below the folder to its bytes. Folders and permissions are
    // left out, so equal maps do not prove that the programs can be run; RunInstalled shows that.
    std::map<std::string, std::string> Tree(const std::string &folder) const {
        std::map<std::string, std::string> files;
        for (const std::string &name : Listing(Path(folder)))
            if (fs::is_regular_file(Path(folder + "/" + name)))
                files[name] = ReadBytes(Path(folder + "/" + name));
        return files;
    }
    TUpdateRequest Request() const {
        TUpdateRequest r;
        r.LockFile = Path("user/calvane-upgrade.lock").string();
        r.ProgramFile = Path("inst/bin/calvane").string();
        r.StagingFolder = Path("inst.new").string();
        // Matches the "5.3 (build 7)" that the new tree's calvane-cli reports.
        r.Version = {5, 3, 7};
        return r;
    }
    // What the install folder's program prints; empty when it cannot be run.
    std::string RunInstalled() {
        // Logs to a file of its own, apart from the swap's log, whose text is checked.
        TSystemUpdateOps ops(Path("scratch.log").string());
        return ops.RunForOutput({Path("inst/bin/calvane").string()}).value_or("");
    }
};

TEST_F(Swap, WhateverStepFailsOrIsCutShortTheInstallIsOneWholeTreeThatRuns) {
    MakeTree("old", "old", "5.2 (build 1409)");
    MakeTree("new", "new", "5.3 (build 7)");
    const auto oldTree = Tree("old");
    const auto newTree = Tree("new");
    struct TCase {
        TStep Step;
        bool Kill;
        int Status;      // when it is not killed
        bool NewInPlace; // the install folder's tree afterwards
        bool StartsSomething;
    };
    // A lock failure starts nothing, while a failed version check or exchange starts the old
    // program again. From Start onwards the new tree is in place, and a failed removal still gives
    // status 0. Status is not read in the killed rows.
    const TCase cases[] = {
        {TStep::None, false, 0, true, true},      {TStep::Lock, false, 1, false, false},
        {TStep::Version, false, 1, false, true},  {TStep::Exchange, false, 1, false, true},
        {TStep::Start, false, 1, true, false},    {TStep::Remove, false, 0, true, true},
        {TStep::Lock, true, 0, false, false},     {TStep::Version, true, 0, false, false},
        {TStep::Exchange, true, 0, false, false}, {TStep::Start, true, 0, true, false},
        {TStep::Remove, true, 0, true, true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE("step " + std::to_string(static_cast<int>(c.Step)) +
                     (c.Kill ? " cut short" : " fails"));
        // An earlier row may have exchanged the folders, and fs::copy reports an error for files
        // that already exist, so each row begins with fresh copies.
        fs::remove_all(Path("inst"));
        fs::remove_all(Path("inst.new"));
        fs::copy(Path("old"), Path("inst"), fs::copy_options::recursive);
        fs::copy(Path("new"), Path("inst.new"), fs::copy_options::recursive);
        fs::create_directories(Path("user"));
        TFaultyOps ops(c.Step, c.Kill, Path("user/update/calvane-update.log").string());
        if (c.Kill) {
            EXPECT_THROW(RunUpdateSwap(Request(), ops, std::chrono::milliseconds(100)), TKilled);
        } else {
            EXPECT_EQ(RunUpdateSwap(Request(), ops, std::chrono::milliseconds(100)), c.Status);
        }
        EXPECT_EQ(Tree("inst"), c.NewInPlace ? newTree : oldTree);
        EXPECT_EQ(RunInstalled(), c.NewInPlace ? "new\n" : "old\n");
        // The path is the same for both versions; the tree in place decides which one a start
        // would run.
        EXPECT_EQ(ops.Started, c.StartsSomething ? std::vector<std::string>{Request().ProgramFile}
                                                 : std::vector<std::string>{});
        // The staged tree is whole too, until it is removed.
        if (fs::exists(Path("inst.new")) && c.Step != TStep::Remove) {
            // The exchange moves the old tree to the staging name, so the expectation is the
            // reverse of the one for inst.
            EXPECT_EQ(Tree("inst.new"), c.NewInPlace ? oldTree : newTree);
        }
    }
    // The user folder is not cleared between rows, so the message may come from any of them.
    EXPECT_NE(ReadBytes(Path("user/update/calvane-update.log")).find("nothing changed"),
              std::string::npos);
}

TEST_F(Swap, TheUpdateProgramWaitsForTheLockThenSwapsAndStartsTheNewVersion) {
    MakeTree("inst", "old", "5.2 (build 1409)");
    MakeTree("inst.new", "new", "5.3 (build 7)");
    // The new program says it started by leaving a mark.
    WriteBytes(Path("inst.new/bin/calvane"),
               "#!/bin/sh\necho \"$@\" > \"" + Path("started").string() + "\"\n");
    fs::permissions(Path("inst.new/bin/calvane"), fs::perms(0755));
    fs::create_directories(Path("user"));
    // Plays the running program: the lock must be held before the spawn, or the updater could swap
    // at once.
    TUpdateLock program;
    ASSERT_TRUE(program.TryAcquire(Request().LockFile));

    const TUpdateRequest r = Request();
    std::vector<std::string> args = {CALV_UPDATE_PROGRAM, r.LockFile, r.ProgramFile,
                                     r.StagingFolder, "5.3.7"};
    // The pointers lead into the strings of args, which must stay unchanged until the spawn; the
    // list has to end with a null pointer.
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn returns the error number itself, so 0 means success.
    ASSERT_EQ(::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
    // While the program runs, nothing moves.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(ReadBytes(Path("inst/share/calvane/dico.kbm")), "old dictionary");
    program.Release();
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << ReadBytes(Path("user/update/calvane-update.log"));
    EXPECT_EQ(ReadBytes(Path("inst/share/calvane/dico.kbm")), "new dictionary");
    EXPECT_FALSE(fs::exists(Path("inst.new")));
    // waitpid covers only the updater, and the program it started may leave its mark later, so
    // poll for up to 50 × 20 ms, about one second.
    for (int i = 0; i < 50 && !fs::exists(Path("started")); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(fs::exists(Path("started")));
    EXPECT_NE(ReadBytes(Path("user/update/calvane-update.log")).find("done"), std::string::npos);
}

} // namespace
} // namespace calv
