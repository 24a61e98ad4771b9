/*
 * Replaces an installed program tree with a staged one, from reading the four arguments to
 * starting the new program. RunUpdateSwap takes the steps through IUpdateOps in a fixed order:
 * wait for the lock, ask the staged tree for its version, exchange the folders, start the program,
 * remove what was swapped out. The exchange is the step that changes the install folder, so a
 * failure before it costs only the update. After it the staging path names the old tree.
 * TSystemUpdateOps carries the steps out and holds the lock through a TUpdateLock, whose state is
 * one descriptor, -1 when nothing is held.
 */
#include "update/hand_over.h"

#include "core/toolbox/error.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <regex>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// POSIX leaves this declaration to the program. Both spawns below pass it on, so the children get
// this process's environment.
extern char **environ;

namespace calv {

namespace fs = std::filesystem;

namespace {

// The pointers borrow the strings of args, which must outlive the result and stay unchanged while
// it is used. A null pointer ends the list, as posix_spawn requires.
std::vector<char *> ArgumentVector(const std::vector<std::string> &args) {
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    return argv;
}

} // namespace

// ---- the lock -----------------------------------------------------------------------------------

TUpdateLock::~TUpdateLock() {
    Release();
}

// A lock already held is dropped first, so after false or an exception this object holds nothing.
bool TUpdateLock::TryAcquire(const std::string &file) {
    Release();
    // O_NOFOLLOW refuses a link in the file's place. The file stays on disk after release: the
    // flock counts, not the file's existence.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        throw Error("Cannot open \"" + file + "\": " + std::strerror(errno));
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

// The first try comes before the clock is read, so a limit of zero still makes one attempt. With
// 250 ms the tries fall at about 0, 100, 200 and 300 ms, the last one after the limit.
bool TUpdateLock::WaitAcquire(const std::string &file, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (TryAcquire(file))
            return true;
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

// Closing the descriptor is what gives up the flock. Resetting it to -1 makes a second call
// harmless.
void TUpdateLock::Release() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

// Held() is false afterwards and Release() finds nothing to close, yet the kernel keeps the lock.
// A later TryAcquire on the same file fails even in this process, since it opens the file anew.
void TUpdateLock::KeepUntilExit() {
    m_fd = -1;
}

// ---- the request --------------------------------------------------------------------------------

std::string TUpdateRequest::InstallFolder() const {
    // "/opt/x/bin/calvane" gives "/opt/x". Normalizing first keeps "bin/../bin" from shifting the
    // two levels that are cut off.
    return fs::path(ProgramFile).lexically_normal().parent_path().parent_path().string();
}

// Fields are filled in as the checks proceed, so after false the request may be half written and
// only error is meaningful.
bool ParseUpdateArguments(const std::vector<std::string> &args, TUpdateRequest &request,
                          std::string &error) {
    if (args.size() != 4) {
        error = "usage: calvane-update LOCK PROGRAM STAGING VERSION";
        return false;
    }
    request.LockFile = args[0];
    request.ProgramFile = args[1];
    request.StagingFolder = args[2];
    if (!ParseUpgradeVersion(args[3], request.Version)) {
        error = "\"" + args[3] + "\" is no version M.m.b";
        return false;
    }
    const fs::path program = fs::path(request.ProgramFile).lexically_normal();
    // InstallFolder() cuts two levels blindly; this test makes sure that the inner one is "bin"
    // before the result is relied on.
    if (!program.is_absolute() || program.parent_path().filename() != "bin") {
        error = "\"" + request.ProgramFile + "\" is no program in the bin folder of an install";
        return false;
    }
    // Only the folder beside the install is ever swapped with it.
    fs::path staging = fs::path(request.StagingFolder).lexically_normal();
    // "/opt/x.new/" normalizes to a path with an empty last name, which would not equal
    // "/opt/x.new".
    if (!staging.has_filename())
        staging = staging.parent_path();
    if (staging != fs::path(request.InstallFolder() + ".new")) {
        error = "\"" + request.StagingFolder + "\" is not the staging folder of \"" +
                request.InstallFolder() + "\"";
        return false;
    }
    return true;
}

// In "calvane-cli 0.1.0 (5.2 (build 1410))" the search passes over "0.1.0", which no "(build"
// follows, and rebuilds "5.2.1410". Numbers too large for 32 bits match the pattern but fail in
// ParseUpgradeVersion.
bool ParseCliVersionOutput(const std::string &text, TUpgradeVersion &version) {
    static const std::regex pattern(R"((\d+)\.(\d+) \(build (\d+)\))");
    std::smatch match;
    if (!std::regex_search(text, match, pattern))
        return false;
    return ParseUpgradeVersion(match[1].str() + "." + match[2].str() + "." + match[3].str(),
                               version);
}

// ---- the system's steps -------------------------------------------------------------------------

bool TSystemUpdateOps::WaitForLock(const std::string &lockFile, std::chrono::milliseconds limit) {
    // Kept until this program ends: a second calvane-update, or a program that starts an
    // update meanwhile, waits.
    return m_lock.WaitAcquire(lockFile, limit);
}

// args must begin with the program's path, as posix_spawn does not search PATH. Standard error is
// inherited, not captured.
std::optional<std::string> TSystemUpdateOps::RunForOutput(const std::vector<std::string> &args) {
    int pipeFds[2];
    // Close-on-exec keeps both pipe ends out of the child; the copy that dup2 makes on standard
    // output stays open there.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::vector<char *> argv = ArgumentVector(args);
    pid_t pid = 0;
    // The write end is closed right after the spawn: while this process kept it open, read would
    // never report the end of the output.
    const int rc = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (rc != 0) {
        ::close(pipeFds[0]);
        return std::nullopt;
    }
    std::string output;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool timedOut = false;
    for (;;) {
        // Recomputed on each pass, so the 30 seconds cover the whole output and not each read.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{pipeFds[0], POLLIN, 0};
        // A timeout and an interrupted poll both go back to the top, where the clock decides.
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char block[4096];
        const ssize_t n = ::read(pipeFds[0], block, sizeof block);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        // Output beyond the cap is still read but dropped, so the child does not block on a full
        // pipe. The test precedes the append, so at most 65535 + 4096 = 69631 bytes are kept.
        if (output.size() < 65536)
            output.append(block, static_cast<std::size_t>(n));
    }
    ::close(pipeFds[0]);
    if (timedOut)
        ::kill(pid, SIGKILL);
    int status = 0;
    // A killed child is waited for as well, or it would remain as a zombie.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (timedOut || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return output;
}

// Both paths must exist on one file system; otherwise the call fails and neither name changes.
int TSystemUpdateOps::Exchange(const std::string &a, const std::string &b) {
    // Both names stay taken throughout: no moment without an install folder.
    if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) != 0)
        return errno;
    return 0;
}

// The new process is not waited for, so true says nothing about how it ends.
bool TSystemUpdateOps::StartProgram(const std::string &program) {
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    // A session of its own: it outlives this program.
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    const std::vector<std::string> args{program};
    std::vector<char *> argv = ArgumentVector(args);
    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, program.c_str(), nullptr, &attributes, argv.data(), environ);
    ::posix_spawnattr_destroy(&attributes);
    return rc == 0;
}

// A folder that is not there counts as removed.
bool TSystemUpdateOps::RemoveTree(const std::string &folder) {
    std::error_code ec;
    fs::remove_all(folder, ec);
    return !ec;
}

// Logging is best effort: a line that cannot be written is dropped and the update goes on.
// Appending each line in one write keeps two processes from overwriting each other's lines.
void TSystemUpdateOps::Log(const std::string &line) {
    std::error_code ec;
    fs::create_directories(fs::path(m_logFile).parent_path(), ec);
    const int fd =
        ::open(m_logFile.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    ::localtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S ", &tm);
    const std::string text = stamp + line + "\n";
    [[maybe_unused]] const ssize_t written = ::write(fd, text.data(), text.size());
    ::close(fd);
}

// ---- the swap -----------------------------------------------------------------------------------

int RunUpdateSwap(const TUpdateRequest &request, IUpdateOps &ops,
                  std::chrono::milliseconds lockWait) {
    const std::string install = request.InstallFolder();
    const std::string version = UpgradeVersionText(request.Version);
    ops.Log("update of " + install + " to " + version + " from " + request.StagingFolder);
    // The program is not started here, since whoever holds the lock is still running.
    if (!ops.WaitForLock(request.LockFile, lockWait)) {
        ops.Log("the program still holds " + request.LockFile + ": gave up, nothing changed");
        return 1;
    }
    const std::string cli = (fs::path(request.StagingFolder) / "bin" / "calvane-cli").string();
    const std::optional<std::string> output = ops.RunForOutput({cli, "--version"});
    TUpgradeVersion staged;
    // Running the staged program also shows that the tree works on this machine. If 5.2.1411 was
    // requested and it prints "5.2 (build 1410)", the swap is refused.
    if (!output || !ParseCliVersionOutput(*output, staged) || !(staged == request.Version)) {
        ops.Log("the staged " + cli + " does not report version " + version +
                (output ? " (it printed: " + *output + ")" : " (it could not be run)") +
                ": nothing changed");
        // The lock is free by now, so the installed version is started again to give the user a
        // running program. The status is 1 whether or not that works.
        ops.StartProgram(request.ProgramFile);
        return 1;
    }
    if (const int code = ops.Exchange(request.StagingFolder, install); code != 0) {
        ops.Log("cannot exchange " + request.StagingFolder + " and " + install + ": " +
                std::strerror(code) +
                (code == EINVAL ? " (the file system cannot exchange two folders)" : "") +
                "; nothing changed");
        ops.StartProgram(request.ProgramFile);
        return 1;
    }
    ops.Log("version " + version + " is in place; the old one is in " + request.StagingFolder);
    // Returning here skips the removal, so the old tree stays in the staging folder.
    if (!ops.StartProgram(request.ProgramFile)) {
        ops.Log("cannot start " + request.ProgramFile);
        return 1;
    }
    // A failed removal leaves the status at 0, because the new version already runs.
    // PrepareStaging clears such a leftover before the next update.
    if (!ops.RemoveTree(request.StagingFolder))
        ops.Log("cannot remove the old version in " + request.StagingFolder);
    else
        ops.Log("done");
    return 0;
}

} // namespace calv
