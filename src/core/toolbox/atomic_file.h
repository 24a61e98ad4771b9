#pragma once
// A file written under a temporary name and put in place in one rename: a failed or interrupted
// write never leaves a truncated file behind. The temporary file has an unpredictable name and is
// created exclusively beside the target, never opened through an existing entry or link; the
// rename replaces a link at the target's place by the file instead of writing through it (callers
// that write through a user's link resolve it first, see WriteFileAtomic).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

namespace calv {

// The source of the temporary names' random part; empty: the system's random numbers (tests give
// a known sequence to plant entries at the names it leads to).
using TTempNameRandom = std::function<std::uint64_t()>;
// The temporary name beside target for one random value.
std::string TemporaryFileName(const std::string &target, std::uint64_t random);

class TAtomicFile {
public:
    // Creates the temporary file beside target. mode: the new file's permissions; unset, those
    // of the regular file it replaces, else the usual 0666 less the umask. shown: the name in
    // messages, target when empty. Throws FileWriteError naming it.
    explicit TAtomicFile(const std::string &target, std::optional<mode_t> mode = std::nullopt,
                         const TTempNameRandom &random = {}, std::string shown = {});
    // The same inside an open folder (a descriptor the caller keeps open until Commit); target
    // is the name in that folder, shown names the file in messages.
    TAtomicFile(int folderFd, const std::string &target, std::string shown,
                std::optional<mode_t> mode = std::nullopt);
    // Removes the temporary file unless it was committed.
    ~TAtomicFile();
    TAtomicFile(const TAtomicFile &) = delete;
    TAtomicFile &operator=(const TAtomicFile &) = delete;

    int Fd() const { return m_fd; }
    // The permission bits of old (and its group, where the user may give it); called before any
    // byte is written, the text is never more widely readable than the file it comes from.
    void TakeModeOf(const struct stat &old);
    // Throws FileWriteError.
    void Write(const void *data, std::size_t size);
    // Flushes the bytes to disk and renames the file over the target; with replace off an
    // existing target fails with EEXIST and stays as it was. Throws FileWriteError.
    void Commit(bool replace = true);

private:
    void Create(std::optional<mode_t> mode, const TTempNameRandom &random);
    [[noreturn]] void Fail(const std::string &what, int code) const;

    int m_folderFd = -1;
    bool m_ownsFolder = false;
    std::string m_target;
    std::string m_shown;
    std::string m_temp;
    int m_fd = -1;
    bool m_committed = false;
};

} // namespace calv
