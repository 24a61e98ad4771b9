#include "core/toolbox/atomic_file.h"

#include "core/toolbox/error.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/random.h>
#include <unistd.h>

namespace calv {

namespace {

std::uint64_t SystemRandom() {
    std::uint64_t value = 0;
    if (::getrandom(&value, sizeof value, 0) == static_cast<ssize_t>(sizeof value))
        return value;
    std::random_device rd;
    return (static_cast<std::uint64_t>(rd()) << 32) ^ rd();
}

} // namespace

std::string TemporaryFileName(const std::string &target, std::uint64_t random) {
    const std::filesystem::path path(target);
    std::string base = path.filename().string();
    // Room for the random part within the 255 bytes a name may have.
    constexpr std::size_t MaxBase = 200;
    if (base.size() > MaxBase)
        base.resize(MaxBase);
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(random));
    return (path.parent_path() / ("." + base + "." + hex + ".tmp")).string();
}

TAtomicFile::TAtomicFile(const std::string &target, std::optional<mode_t> mode,
                         const TTempNameRandom &random, std::string shown)
    : m_shown(shown.empty() ? target : std::move(shown)) {
    const std::filesystem::path path(target);
    m_target = path.filename().string();
    const std::string folder = path.has_parent_path() ? path.parent_path().string() : ".";
    m_folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_folderFd < 0)
        Fail("Cannot write file", errno);
    m_ownsFolder = true;
    try {
        Create(mode, random);
    } catch (...) {
        ::close(m_folderFd);
        throw;
    }
}

TAtomicFile::TAtomicFile(int folderFd, const std::string &target, std::string shown,
                         std::optional<mode_t> mode)
    : m_folderFd(folderFd), m_target(target), m_shown(std::move(shown)) {
    Create(mode, {});
}

void TAtomicFile::Create(std::optional<mode_t> mode, const TTempNameRandom &random) {
    if (m_target.empty() || m_target == "." || m_target == "..")
        Fail("Cannot write file", EINVAL);
    // A clash means another writer, or a planted entry: never opened, another name taken.
    constexpr int Attempts = 100;
    for (int attempt = 0; attempt < Attempts && m_fd < 0; ++attempt) {
        const std::string temp = TemporaryFileName(m_target, random ? random() : SystemRandom());
        const int fd = ::openat(m_folderFd, temp.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            Fail("Cannot write file", errno);
        m_fd = fd;
        m_temp = temp;
    }
    if (m_fd < 0)
        throw FileWriteError("Cannot write file \"" + m_shown +
                                 "\": no free temporary name beside it",
                             m_shown, EEXIST);
    if (mode) {
        if (::fchmod(m_fd, *mode) != 0)
            Fail("Cannot write file", errno);
        return;
    }
    // The permissions of the file replaced, so that saving keeps a file private or executable.
    struct stat old {};
    if (::fstatat(m_folderFd, m_target.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(old.st_mode))
        TakeModeOf(old);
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

void TAtomicFile::TakeModeOf(const struct stat &old) {
    if (::fchmod(m_fd, old.st_mode & 0777) != 0)
        Fail("Cannot write file", errno);
    if (::fchown(m_fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
        // Not a member of that group: the file keeps the folder's.
    }
}

void TAtomicFile::Write(const void *data, std::size_t size) {
    const char *p = static_cast<const char *>(data);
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
    if (::fsync(m_fd) != 0)
        Fail("Cannot write file", errno);
    const int fd = m_fd;
    m_fd = -1;
    // A full disk may show only here.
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
