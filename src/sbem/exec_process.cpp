#include "sbem/exec_process.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace calv {

namespace fs = std::filesystem;

namespace {

constexpr auto TimeOutOfZero = std::chrono::hours(24 * 365);
constexpr int IdleTurnMilliseconds = 500;

// A descriptor closed when it goes.
class TFd {
public:
    TFd() = default;
    explicit TFd(int fd) : m_fd(fd) {}
    ~TFd() { Close(); }
    TFd(const TFd &) = delete;
    TFd &operator=(const TFd &) = delete;
    int Get() const { return m_fd; }
    bool Open() const { return m_fd >= 0; }
    void Reset(int fd) {
        Close();
        m_fd = fd;
    }
    void Close() {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd = -1;
};

// Both ends close on exec: the child gets only the copies placed on 0, 1 and 2.
bool MakePipe(TFd &readEnd, TFd &writeEnd) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return false;
    readEnd.Reset(ends[0]);
    writeEnd.Reset(ends[1]);
    return true;
}

void SetNonBlocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

// A descriptor that becomes readable when the process ends; -1 where the system has none.
int OpenProcessDescriptor(pid_t pid) {
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

// A write to a pipe whose reader has gone must not end this process: SIGPIPE is blocked for
// the calling thread during the write and, when the write raised it, taken back.
ssize_t WriteWithoutSigpipe(int fd, const char *data, std::size_t size) {
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    const bool wasPending = sigismember(&pending, SIGPIPE) == 1;
    sigset_t old;
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &old);
    const ssize_t written = ::write(fd, data, size);
    const int error = errno;
    if (written < 0 && error == EPIPE && !wasPending) {
        const timespec none{};
        while (sigtimedwait(&pipeSignal, nullptr, &none) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    errno = error;
    return written;
}

std::string Formatted(const char *format, int code, const std::string &text) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, code, text.c_str());
    return buffer;
}

std::string ShownArgument(const std::string &argument) {
    if (argument.find_first_of(" \t\"") == std::string::npos && !argument.empty())
        return argument;
    return "\"" + argument + "\"";
}

int MillisecondsUntil(TExecProcess::TClock::time_point end) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end - TExecProcess::TClock::now());
    return static_cast<int>(std::clamp<long long>(left.count(), 0, 1 << 30));
}

// The file actions and attributes of one start, released when it goes.
struct TSpawnSetup {
    posix_spawn_file_actions_t Actions;
    posix_spawnattr_t Attributes;
    TSpawnSetup() {
        posix_spawn_file_actions_init(&Actions);
        posix_spawnattr_init(&Attributes);
    }
    ~TSpawnSetup() {
        posix_spawn_file_actions_destroy(&Actions);
        posix_spawnattr_destroy(&Attributes);
    }
    TSpawnSetup(const TSpawnSetup &) = delete;
    TSpawnSetup &operator=(const TSpawnSetup &) = delete;
};

} // namespace

TExecProcess::TExecProcess(std::string startFolder, std::string program,
                           std::vector<std::string> arguments)
    : Arguments(std::move(arguments)), StartFolder(std::move(startFolder)) {
    fs::path path(program);
    if (!StartFolder.empty() && !path.has_parent_path())
        path = fs::path(StartFolder) / path;
    std::error_code ec;
    if (path.is_relative())
        path = fs::absolute(path, ec);
    Program = path.string();
    if (StartFolder.empty())
        StartFolder = path.parent_path().string();
    CommandLine = Program;
    for (const std::string &a : Arguments)
        CommandLine += " " + ShownArgument(a);
}

void TExecProcess::GetEnvironment(std::vector<std::string> &list) {
    for (char **e = environ; e && *e; ++e)
        list.emplace_back(*e);
}

void TExecProcess::DoError(const std::string &text) {
    LastErrorText = text;
    if (OnError)
        OnError(*this, text);
}

void TExecProcess::DoLog(const std::string &text) {
    if (OnLog)
        OnLog(*this, text);
}

void TExecProcess::DoOutput(const std::string &text) {
    if (OnOutput)
        OnOutput(*this, text);
    else
        Output += text;
}

bool TExecProcess::CheckAbort() {
    return OnAbort ? OnAbort(*this) : false;
}

void TExecProcess::DoProcessHandle(pid_t process, bool flag) {
    if (OnProcessHandle)
        OnProcessHandle(*this, process, flag);
}

void TExecProcess::ReportSystemError(const char *format, int code) {
    LastOSError = code;
    DoError(Formatted(format, code, std::strerror(code)));
}

bool TExecProcess::Reap(bool wait) {
    if (m_reaped)
        return true;
    siginfo_t ended{};
    int asked = 0;
    do {
        asked = ::waitid(P_PID, static_cast<id_t>(ProcessId), &ended,
                         WEXITED | WNOWAIT | (wait ? 0 : WNOHANG));
    } while (asked < 0 && errno == EINTR);
    if (asked == 0 && ended.si_pid == 0)
        return false;
    // Ended and not yet reaped, its number still names its group: what it started and left
    // running goes with it, before that number can name another process.
    if (asked == 0)
        ::kill(-ProcessId, SIGKILL);
    int status = 0;
    pid_t r = 0;
    do {
        r = ::waitpid(ProcessId, &status, 0);
    } while (r < 0 && errno == EINTR);
    m_reaped = true;
    if (r != ProcessId)
        return true; // reaped elsewhere: nothing to tell of it
    if (WIFEXITED(status)) {
        ExitStatus = WEXITSTATUS(status);
        DoLog("exit status " + std::to_string(*ExitStatus));
    } else if (WIFSIGNALED(status)) {
        ExitSignal = WTERMSIG(status);
        DoLog("ended by signal " + std::to_string(*ExitSignal));
    }
    return true;
}

void TExecProcess::Finish() {
    if (!Started)
        return;
    if (!m_reaped) {
        // Its group: the program and whatever it started itself.
        ::kill(-ProcessId, SIGKILL);
        Reap(true);
    }
    DoProcessHandle(ProcessId, false);
}

bool TExecProcess::Execute(double timeoutSeconds) {
    StartTime = TClock::now();
    // Past a year the time-out is a year: a larger one would not fit the clock's count.
    const bool bounded =
        timeoutSeconds > 0 && timeoutSeconds < std::chrono::duration<double>(TimeOutOfZero).count();
    Deadline = StartTime + (bounded ? std::chrono::duration_cast<TClock::duration>(
                                          std::chrono::duration<double>(timeoutSeconds))
                                    : std::chrono::duration_cast<TClock::duration>(TimeOutOfZero));
    TimedOut = false;
    Aborted = false;
    Output.clear();
    Started = false;
    m_reaped = false;
    ProcessId = 0;
    ExitStatus.reset();
    ExitSignal.reset();
    bool done = false;
    try {
        done = Run();
    } catch (const std::exception &e) {
        LastErrorText = e.what();
        done = false;
    } catch (...) {
        done = false;
    }
    try {
        Finish();
    } catch (...) {
        // The child is killed and reaped before the callback that threw.
        if (Started && !m_reaped)
            Reap(true);
    }
    return done;
}

bool TExecProcess::Run() {
    std::error_code ec;
    if (!fs::is_directory(StartFolder, ec))
        StartFolder = fs::path(Program).parent_path().string();

    std::vector<std::string> environment;
    GetEnvironment(environment);
    std::vector<char *> envp;
    envp.reserve(environment.size() + 1);
    for (std::string &e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argumentTexts;
    argumentTexts.reserve(Arguments.size() + 1);
    argumentTexts.push_back(Program);
    argumentTexts.insert(argumentTexts.end(), Arguments.begin(), Arguments.end());
    std::vector<char *> argv;
    for (std::string &a : argumentTexts)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    TFd inputRead, inputWrite, outputRead, outputWrite;
    if (!MakePipe(inputRead, inputWrite)) {
        ReportSystemError("unable to create PIPE from CGI, Error=%d (%s)", errno);
        return false;
    }
    if (!MakePipe(outputRead, outputWrite)) {
        ReportSystemError("unable to create PIPE to CGI, Error=%d (%s)", errno);
        return false;
    }

    TSpawnSetup setup;
    posix_spawn_file_actions_adddup2(&setup.Actions, inputRead.Get(), 0);
    posix_spawn_file_actions_adddup2(&setup.Actions, outputWrite.Get(), 1);
    posix_spawn_file_actions_adddup2(&setup.Actions, outputWrite.Get(), 2);
    posix_spawn_file_actions_addchdir_np(&setup.Actions, StartFolder.c_str());
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    // Descriptors some library opened without close-on-exec stay with us too.
    posix_spawn_file_actions_addclosefrom_np(&setup.Actions, 3);
#endif
    // A group of its own, so that the program and its children can be stopped together, and
    // every signal as a fresh program has it, whatever this thread blocks or ignores.
    posix_spawnattr_setflags(&setup.Attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                                    POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup(&setup.Attributes, 0);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&setup.Attributes, &signals);
    sigfillset(&signals);
    posix_spawnattr_setsigdefault(&setup.Attributes, &signals);

    DoLog("commandLine=\"" + CommandLine + "\", StartedPath=\"" + StartFolder + "\"");
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, Program.c_str(), &setup.Actions, &setup.Attributes,
                                      argv.data(), envp.data());
    if (spawned != 0) {
        LastOSError = spawned;
        DoError(Formatted("Process not started, Error=%d (%s)<br>command line was ", spawned,
                          std::strerror(spawned)) +
                CommandLine);
        return false;
    }
    ProcessId = pid;
    Started = true;
    DoProcessHandle(pid, false);

    // Only the program holds its ends now: it sees the end of its input once ours is closed,
    // and the output pipe breaks when it and its children are gone.
    inputRead.Close();
    outputWrite.Close();
    std::size_t inputPos = 0;
    if (InputText.empty())
        inputWrite.Close();
    else
        SetNonBlocking(inputWrite.Get());
    SetNonBlocking(outputRead.Get());
    TFd processEnd(OpenProcessDescriptor(pid));

    std::string buffer(OutputPieceSize, '\0');
    // One piece of output; false when there was nothing to read.
    const auto readPiece = [&]() -> bool {
        ssize_t n = 0;
        do {
            n = ::read(outputRead.Get(), buffer.data(), buffer.size());
        } while (n < 0 && errno == EINTR);
        if (n > 0) {
            DoOutput(buffer.substr(0, static_cast<std::size_t>(n)));
            return true;
        }
        if (n == 0 || errno != EAGAIN) {
            if (n < 0)
                LastOSError = errno;
            outputRead.Close();
        }
        return false;
    };
    const auto inputDone = [&] {
        InputText.erase(0, inputPos);
        inputPos = 0;
    };

    for (;;) {
        if (CheckAbort()) {
            Aborted = true;
            inputDone();
            return false;
        }
        if (TClock::now() >= Deadline) {
            TimedOut = true;
            DoError(inputWrite.Open() ? "Timout while sending body"
                                      : "Timout while receiving response");
            inputDone();
            return false;
        }
        const int turn = WaitMilliseconds > 0 ? WaitMilliseconds : IdleTurnMilliseconds;
        const auto turnEnd = TClock::now() + std::chrono::milliseconds(turn);
        const int wait = std::min(turn, MillisecondsUntil(Deadline) + 1);

        std::array<pollfd, 3> fds{};
        std::size_t count = 0;
        int outputAt = -1, inputAt = -1, endAt = -1;
        if (outputRead.Open()) {
            outputAt = static_cast<int>(count);
            fds[count++] = {outputRead.Get(), POLLIN, 0};
        }
        if (inputWrite.Open()) {
            inputAt = static_cast<int>(count);
            fds[count++] = {inputWrite.Get(), POLLOUT, 0};
        }
        if (processEnd.Open()) {
            endAt = static_cast<int>(count);
            fds[count++] = {processEnd.Get(), POLLIN, 0};
        }
        if (::poll(fds.data(), count, wait) < 0)
            for (pollfd &f : fds)
                f.revents = 0; // a signal: nothing is ready, the next turn asks again

        if (inputAt >= 0 && fds[static_cast<std::size_t>(inputAt)].revents != 0) {
            const std::size_t piece = std::min(OutputPieceSize, InputText.size() - inputPos);
            const ssize_t written =
                WriteWithoutSigpipe(inputWrite.Get(), InputText.data() + inputPos, piece);
            if (written < 0 && errno != EAGAIN && errno != EINTR) {
                ReportSystemError("Error no %d when writing to CGI (%s)", errno);
                inputDone();
                return false;
            }
            if (written > 0)
                inputPos += static_cast<std::size_t>(written);
            if (inputPos == InputText.size())
                inputWrite.Close();
        }
        if (outputAt >= 0 && fds[static_cast<std::size_t>(outputAt)].revents != 0)
            readPiece();

        // A program closes its output as it ends, a moment before it can be reaped.
        if (!outputRead.Open() && !Reap(false)) {
            if (processEnd.Open()) {
                pollfd end{processEnd.Get(), POLLIN, 0};
                ::poll(&end, 1, MillisecondsUntil(std::min(turnEnd, Deadline)));
            } else {
                while (!Reap(false) && TClock::now() < std::min(turnEnd, Deadline))
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        if ((endAt >= 0 && fds[static_cast<std::size_t>(endAt)].revents != 0) ||
            !processEnd.Open() || !outputRead.Open())
            Reap(false);
        if (m_reaped) {
            // What it wrote before it ended waits in the pipe: all of it is read now.
            while (outputRead.Open() && readPiece())
                if (TClock::now() >= Deadline) {
                    TimedOut = true;
                    DoError("Timout while receiving response");
                    inputDone();
                    return false;
                }
            inputDone();
            return true;
        }
    }
}

} // namespace calv
