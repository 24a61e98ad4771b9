#pragma once
// The hand-over from the program to calvane-update. The program that prepared an update holds
// a lock on "calvane-upgrade.lock" in the user folder until it ends; calvane-update waits for
// that lock, checks the staged tree, swaps it with the install folder in one
// renameat2(RENAME_EXCHANGE), starts the new program and removes the old tree. Whatever step
// fails or is cut short, the install folder holds either the old tree or the new one, whole.
#include "update/packager.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace calv {

// An flock on a file, held by this process (the descriptor is closed on exec, so programs
// started meanwhile do not keep it).
class TUpdateLock {
public:
    TUpdateLock() = default;
    ~TUpdateLock();
    TUpdateLock(const TUpdateLock &) = delete;
    TUpdateLock &operator=(const TUpdateLock &) = delete;

    // Without waiting; false when another holds it. Throws Error when the file cannot be
    // opened or made.
    bool TryAcquire(const std::string &file);
    // Tries every 100 ms until limit.
    bool WaitAcquire(const std::string &file, std::chrono::milliseconds limit);
    void Release();
    // The lock lasts until the process ends: the descriptor is given up, never closed.
    void KeepUntilExit();
    bool Held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// calvane-update LOCK PROGRAM STAGING VERSION: the program's lock file, the program to start
// ("<X>/bin/calvane"), the staged tree ("<X>.new") and the version it must report ("M.m.b").
struct TUpdateRequest {
    std::string LockFile;
    std::string ProgramFile;
    std::string StagingFolder;
    TUpgradeVersion Version;
    std::string InstallFolder() const;
};
// False, with the reason, for arguments that do not make such a request or a staging folder
// that is not "<X>.new" of the program's install folder.
bool ParseUpdateArguments(const std::vector<std::string> &args, TUpdateRequest &request,
                          std::string &error);
// The version "calvane-cli --version" prints ("calvane-cli 0.1.0 (5.2 (build 1410))"); false
// when the text holds none.
bool ParseCliVersionOutput(const std::string &text, TUpgradeVersion &version);

// What calvane-update does to the system, one call per step, so that tests can fail or cut
// short any of them.
class IUpdateOps {
public:
    virtual ~IUpdateOps() = default;
    virtual bool WaitForLock(const std::string &lockFile, std::chrono::milliseconds limit) = 0;
    // What the program printed on standard output; nullopt when it could not be run or
    // failed.
    virtual std::optional<std::string> RunForOutput(const std::vector<std::string> &argv) = 0;
    // 0, or the system's error number.
    virtual int Exchange(const std::string &a, const std::string &b) = 0;
    virtual bool StartProgram(const std::string &program) = 0;
    virtual bool RemoveTree(const std::string &folder) = 0;
    virtual void Log(const std::string &line) = 0;
};

// The real steps; its log lines go to logFile (the user folder's update/calvane-update.log).
class TSystemUpdateOps : public IUpdateOps {
public:
    explicit TSystemUpdateOps(std::string logFile) : m_logFile(std::move(logFile)) {}
    bool WaitForLock(const std::string &lockFile, std::chrono::milliseconds limit) override;
    std::optional<std::string> RunForOutput(const std::vector<std::string> &argv) override;
    int Exchange(const std::string &a, const std::string &b) override;
    bool StartProgram(const std::string &program) override;
    bool RemoveTree(const std::string &folder) override;
    void Log(const std::string &line) override;

private:
    std::string m_logFile;
    TUpdateLock m_lock;
};

inline constexpr std::chrono::minutes UpdateLockWait{2};

// The swap; the exit status of calvane-update (0 when the new program was started).
int RunUpdateSwap(const TUpdateRequest &request, IUpdateOps &ops,
                  std::chrono::milliseconds lockWait = UpdateLockWait);

} // namespace calv
