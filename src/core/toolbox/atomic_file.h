#pragma once
// A file written under a temporary name and put in place in one rename, for writers that stream
// their bytes (archives, downloads) rather than hand over a finished buffer. The temporary file
// is created exclusively beside the target and never through a link; the rename replaces a link
// at the target's place by the file instead of writing through it.
#include <cstddef>
#include <optional>
#include <string>
#include <sys/types.h>

namespace calv {

class TAtomicFile {
public:
    // Creates the temporary file beside target. mode: the new file's permissions; unset, those
    // of the file it replaces, else the usual 0666 less the umask. Throws FileWriteError naming
    // target.
    explicit TAtomicFile(const std::string &target, std::optional<mode_t> mode = std::nullopt);
    // The same inside an open folder (a descriptor the caller keeps open until Commit); target
    // is the name in that folder, shown names the file in messages.
    TAtomicFile(int folderFd, const std::string &target, std::string shown,
                std::optional<mode_t> mode = std::nullopt);
    // Removes the temporary file unless it was committed.
    ~TAtomicFile();
    TAtomicFile(const TAtomicFile &) = delete;
    TAtomicFile &operator=(const TAtomicFile &) = delete;

    int Fd() const { return m_fd; }
    // Throws FileWriteError.
    void Write(const void *data, std::size_t size);
    // Flushes the bytes to disk and renames the file over the target; with replace off an
    // existing target fails with EEXIST and stays as it was. Throws FileWriteError.
    void Commit(bool replace = true);

private:
    void Create(std::optional<mode_t> mode);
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
