#pragma once
// An external console program run under our control: started by an argument vector (never a
// shell) in a folder of its own and in a process group of its own, its standard output and
// error gathered through one pipe, an optional text fed to its standard input, and its end
// awaited under a time-out with an abort asked on every turn. The caller's thread does the
// polling; nothing is left behind: the child is reaped, its group killed when it had to be
// stopped, every descriptor closed.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace calv {

class TExecProcess {
public:
    using TClock = std::chrono::steady_clock;

    // A program path without a folder part is taken from startFolder; an empty startFolder
    // becomes the program's folder. A relative program path is made absolute here, against the
    // current folder, so that the start folder does not change which program runs.
    TExecProcess(std::string startFolder, std::string program, std::vector<std::string> arguments);
    virtual ~TExecProcess() = default;
    TExecProcess(const TExecProcess &) = delete;
    TExecProcess &operator=(const TExecProcess &) = delete;

    // The program and its arguments as one line, for logs and messages only: an argument with a
    // blank or a double quote is shown in double quotes.
    std::string CommandLine;
    std::string Program;
    std::vector<std::string> Arguments;
    std::string StartFolder;

    int LastOSError = 0;
    std::string LastErrorText;
    TClock::time_point StartTime;
    // When the run is given up: StartTime plus the time-out (365 days for a time-out of 0).
    TClock::time_point Deadline;
    pid_t ProcessId = 0;
    bool Started = false;
    // How the program ended when it was reaped: its exit status, or the signal that ended it.
    std::optional<int> ExitStatus;
    std::optional<int> ExitSignal;
    // Why a run that did not end by itself was stopped: its time-out, or an abort asked.
    bool TimedOut = false;
    bool Aborted = false;

    // Written to the program's standard input as it reads, then its input is closed.
    std::string InputText;
    // Everything the program wrote, when OnOutput is not set.
    std::string Output;
    // The longest wait of one turn; 0: 500 ms.
    int WaitMilliseconds = 0;

    std::function<void(TExecProcess &, const std::string &)> OnError;
    std::function<void(TExecProcess &, const std::string &)> OnLog;
    // One piece of output, at most OutputPieceSize bytes, in the order written.
    std::function<void(TExecProcess &, const std::string &)> OnOutput;
    // True stops the run; asked at the start of every turn.
    std::function<bool(TExecProcess &)> OnAbort;
    // Told the process after the start and before it is reaped.
    std::function<void(TExecProcess &, pid_t, bool)> OnProcessHandle;

    static constexpr std::size_t OutputPieceSize = 65536;

    // Runs the program; true only when it ended by itself and all its output was read. A time-out
    // of 0 means 365 days, and so does a longer one. Nothing is thrown: every failure is reported
    // through DoError (an abort reports nothing) and gives false. Whatever the program started
    // in its group is ended with it, when it ends by itself as when it is stopped.
    bool Execute(double timeoutSeconds);

protected:
    // The environment handed to the program, "NAME=value" each; the current process's own,
    // unchanged and in its order.
    virtual void GetEnvironment(std::vector<std::string> &list);
    virtual void DoError(const std::string &text);
    virtual void DoLog(const std::string &text);
    virtual void DoOutput(const std::string &text);
    virtual bool CheckAbort();
    virtual void DoProcessHandle(pid_t process, bool flag);

private:
    bool Run();
    void ReportSystemError(const char *format, int code);
    // Reaps the child when it has ended (wait: until it has), its group killed first; true when
    // it is gone.
    bool Reap(bool wait);
    // At the end of a run: a child still there is killed with its group and reaped.
    void Finish();

    bool m_reaped = false;
};

} // namespace calv
