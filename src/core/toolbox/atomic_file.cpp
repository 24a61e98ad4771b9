/*
 * Collects bytes in a temporary file with a random suffix beside the target and gives it the
 * target's name only at the end. Both constructors go through Create; then come the Write calls
 * and one Commit, which closes the descriptor, so nothing can be written after it. Names are taken
 * relative to the open folder descriptor, so both files stay in one folder even if its path
 * changes meanwhile.
 */
#include "core/toolbox/atomic_file.h"

#include "core/toolbox/error.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace calv {

TAtomicFile::TAtomicFile(const std::string &target, std::optional<mode_t> mode) : m_shown(target) {
    const std::filesystem::path path(target);
    m_target = path.filename().string();
    const std::string folder = path.has_parent_path() ? path.parent_path().string() : ".";
    m_folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_folderFd < 0)
        Fail("Cannot write file", errno);
    m_ownsFolder = true;
    // No destructor runs for an object whose constructor throws, so the folder descriptor opened
    // above is closed by hand.
    try {
        Create(mode);
    } catch (...) {
        ::close(m_folderFd);
        throw;
    }
}

// m_ownsFolder stays false, so the caller's descriptor is left open; without a commit the
// destructor still needs it to remove the temporary file.
TAtomicFile::TAtomicFile(int folderFd, const std::string &target, std::string shown,
                         std::optional<mode_t> mode)
    : m_folderFd(folderFd), m_target(target), m_shown(std::move(shown)) {
    Create(mode);
}

void TAtomicFile::Create(std::optional<mode_t> mode) {
    if (m_target.empty() || m_target == "." || m_target == "..")
        Fail("Cannot write file", EINVAL);
    std::random_device rd;
    // O_EXCL refuses an existing name, so a clash draws a new suffix, up to 100 times; other
    // errors end at once.
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".tmp%06x", rd() & 0xFFFFFFu);
        const std::string temp = m_target + suffix;
        const int fd = ::openat(m_folderFd, temp.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            Fail("Cannot write file", errno);
        m_fd = fd;
        m_temp = temp;
        break;
    }
    if (m_fd < 0)
        Fail("Cannot write file", EEXIST);
    // The permissions of the file replaced, so that saving keeps a file private or executable.
    struct stat old {};
    std::optional<mode_t> wanted = mode;
    if (!wanted && ::fstatat(m_folderFd, m_target.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(old.st_mode))
        wanted = old.st_mode & 07777;
    if (wanted && ::fchmod(m_fd, *wanted) != 0)
        Fail("Cannot write file", errno);
}

TAtomicFile::~TAtomicFile() {
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_committed && !m_temp.empty())
        ::unlinkat(m_folderFd, m_temp.c_str(), 0);
    if (m_ownsFolder && m_folderFd >= 0)
        ::close(m_folderFd);
}

void TAtomicFile::Fail(const std::string &what, int code) const {
    // Messages name the file the user asked for: the temporary name means nothing to them.
    throw FileWriteError(what + " \"" + m_shown + "\": " + std::strerror(code), m_shown, code);
}

void TAtomicFile::Write(const void *data, std::size_t size) {
    const char *p = static_cast<const char *>(data);
    // write may take only part: if it takes 4096 of 10000 bytes, the loop goes on with the other
    // 5904. A result of 0 counts as EIO, or the loop might not end.
    while (size > 0) {
        const ssize_t n = ::write(m_fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            Fail("Cannot write file", n < 0 ? errno : EIO);
        p += n;
        size -= static_cast<std::size_t>(n);
    }
}

void TAtomicFile::Commit(bool replace) {
    // The bytes must be on disk before the name changes, or a crash could leave the target without
    // its contents.
    if (::fsync(m_fd) != 0)
        Fail("Cannot write file", errno);
    const int fd = m_fd;
    // Cleared before close, so that after a failed close the destructor does not close the same
    // number again, which may belong to another file by then.
    m_fd = -1;
    if (::close(fd) != 0)
        Fail("Cannot write file", errno);
    if (replace) {
        if (::renameat(m_folderFd, m_temp.c_str(), m_folderFd, m_target.c_str()) != 0)
            Fail("Cannot replace file", errno);
    } else {
        // A hard link fails on an existing name instead of replacing it, on every file system.
        if (::linkat(m_folderFd, m_temp.c_str(), m_folderFd, m_target.c_str(), 0) != 0)
            Fail("Cannot write file", errno);
        ::unlinkat(m_folderFd, m_temp.c_str(), 0);
    }
    m_committed = true;
}

} // namespace calv
