#include "core/toolbox/text_file.h"

#include "core/toolbox/codepage.h"
#include "core/toolbox/error.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace calv {

namespace fs = std::filesystem;

std::string ReadTextFile(const std::string &fileName) {
    std::size_t size = 0;
    const std::unique_ptr<char[]> bytes = ReadFileBuffer(fileName, size);
    return DecodeFileText(std::string_view(bytes.get(), size));
}

std::unique_ptr<char[]> ReadFileBuffer(const std::string &fileName, std::size_t &size) {
    std::error_code ec;
    const auto fileSize = fs::file_size(fileName, ec);
    if (ec)
        throw Error("Cannot open file \"" + fileName + "\"");
    if (fileSize > MaxTextFileSize)
        throw Error("File \"" + fileName + "\" is too large");
    const std::unique_ptr<std::FILE, int (*)(std::FILE *)> in(std::fopen(fileName.c_str(), "rb"),
                                                              &std::fclose);
    if (!in)
        throw Error("Cannot open file \"" + fileName + "\"");
    // Not filled before the read: the file's bytes are the first written into it.
    auto bytes = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(fileSize) + 1);
    size = std::fread(bytes.get(), 1, static_cast<std::size_t>(fileSize), in.get());
    return bytes;
}

std::vector<std::string> SplitLines(const std::string &text) {
    std::vector<std::string> lines;
    // Counted with memchr, which looks at many bytes at once.
    std::size_t count = 1;
    const char *const stop = text.data() + text.size();
    for (const char *p = text.data();; ++p) {
        p = static_cast<const char *>(std::memchr(p, '\n', static_cast<std::size_t>(stop - p)));
        if (!p)
            break;
        ++count;
    }
    lines.reserve(count);
    std::size_t start = 0;
    while (start < text.size()) {
        auto nl = text.find('\n', start);
        if (nl == std::string::npos)
            nl = text.size();
        std::size_t end = nl;
        if (end > start && text[end - 1] == '\r')
            --end;
        lines.emplace_back(text, start, end - start);
        start = nl + 1;
    }
    return lines;
}

std::vector<std::string> ReadTextFileLines(const std::string &fileName) {
    return SplitLines(ReadTextFile(fileName));
}

void TextFileWriter::WriteLine(const std::string &line) {
    m_text += line;
    m_text += "\r\n";
}

void TextFileWriter::Commit(const std::string &fileName, bool keepBackup) const {
    WriteFileAtomic(fileName, EncodeFileText(m_text), keepBackup);
}

bool WriteFileAtomicIfChanged(const std::string &fileName, const std::string &bytes,
                              bool keepBackup) {
    std::error_code ec;
    if (fs::is_regular_file(fileName, ec) && fs::file_size(fileName, ec) == bytes.size() && !ec) {
        std::ifstream in(fileName, std::ios::binary);
        std::string old(bytes.size(), '\0');
        if (in.read(old.data(), static_cast<std::streamsize>(old.size())) && old == bytes)
            return false;
    }
    WriteFileAtomic(fileName, bytes, keepBackup);
    return true;
}

namespace {

[[noreturn]] void Refuse(const std::string &fileName, const std::string &why, int code) {
    // Messages name the file the user asked for: a temporary name means nothing to them.
    throw FileWriteError("Cannot write file \"" + fileName + "\": " + why, fileName, code);
}

[[noreturn]] void RefuseErrno(const std::string &fileName, int code) {
    Refuse(fileName, std::strerror(code), code);
}

// The file a write replaces, with what it is now.
struct TWriteTarget {
    std::string Path; // the name asked for, or the file its link points at
    bool Exists = false;
    struct stat Stat {};
};

TWriteTarget ResolveTarget(const std::string &fileName) {
    TWriteTarget target;
    target.Path = fileName;
    struct stat st {};
    if (::lstat(fileName.c_str(), &st) != 0) {
        const int code = errno;
        if (code == ENOENT)
            return target; // a new file; a missing folder fails when the file is made
        RefuseErrno(fileName, code);
    }
    if (S_ISLNK(st.st_mode)) {
        // Followed as the system follows links in shared folders: only the user's own.
        if (st.st_uid != ::geteuid())
            Refuse(fileName, "it is a symbolic link of another user", EPERM);
        const std::unique_ptr<char, decltype(&std::free)> real(
            ::realpath(fileName.c_str(), nullptr), &std::free);
        if (!real)
            Refuse(fileName, "it is a symbolic link to no file", 0);
        target.Path = real.get();
        if (::lstat(target.Path.c_str(), &st) != 0)
            RefuseErrno(fileName, errno);
    }
    if (!S_ISREG(st.st_mode))
        Refuse(fileName, "it is not a regular file", S_ISDIR(st.st_mode) ? EISDIR : 0);
    // Replacing it would make it the user's and drop its owner's rights.
    if (st.st_uid != ::geteuid())
        Refuse(fileName, "it belongs to another user", EPERM);
    if ((st.st_mode & S_IWUSR) == 0)
        Refuse(fileName, "it is read-only", EACCES);
    target.Exists = true;
    target.Stat = st;
    return target;
}

std::uint64_t SystemRandom() {
    std::uint64_t value = 0;
    if (::getrandom(&value, sizeof value, 0) == static_cast<ssize_t>(sizeof value))
        return value;
    std::random_device rd;
    return (static_cast<std::uint64_t>(rd()) << 32) ^ rd();
}

// A temporary file made by this write alone: removed unless renamed into place.
class TTempFile {
public:
    TTempFile(const std::string &beside, const std::string &fileName,
              const TTempNameRandom &random) {
        // A clash means another writer, or a planted entry: never opened, another name taken.
        constexpr int Attempts = 100;
        for (int i = 0; i < Attempts; ++i) {
            m_path = TemporaryFileName(beside, random());
            m_fd =
                ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (m_fd >= 0)
                return;
            if (errno != EEXIST) {
                const int code = errno;
                m_path.clear();
                RefuseErrno(fileName, code);
            }
        }
        m_path.clear();
        Refuse(fileName, "no free temporary name beside it", EEXIST);
    }
    TTempFile(const TTempFile &) = delete;
    TTempFile &operator=(const TTempFile &) = delete;
    ~TTempFile() {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_path.empty())
            ::unlink(m_path.c_str());
    }

    int Fd() const { return m_fd; }
    // The old file's permission bits (and group, where the user may give it), set before any
    // byte is written so that the text is never more widely readable than the old one.
    void TakeModeOf(const struct stat &old, const std::string &fileName) {
        if (::fchmod(m_fd, old.st_mode & 0777) != 0)
            RefuseErrno(fileName, errno);
        if (::fchown(m_fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
            // Not a member of that group: the file keeps the folder's.
        }
    }
    void Write(const char *data, std::size_t size, const std::string &fileName) {
        while (size > 0) {
            const ssize_t n = ::write(m_fd, data, size);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                RefuseErrno(fileName, n < 0 ? errno : EIO);
            data += n;
            size -= static_cast<std::size_t>(n);
        }
    }
    // Closes the file (a full disk may show only here) and renames it over target.
    void RenameOver(const std::string &target, const std::string &fileName) {
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0)
            RefuseErrno(fileName, errno);
        if (::rename(m_path.c_str(), target.c_str()) != 0) {
            const int code = errno;
            throw FileWriteError("Cannot replace file \"" + fileName + "\": " + std::strerror(code),
                                 fileName, code);
        }
        m_path.clear();
    }

private:
    std::string m_path;
    int m_fd = -1;
};

// The old file's bytes into <target>.bak, through a temporary file of its own: an entry
// planted at the backup's name is replaced, never followed.
void WriteBackup(const TWriteTarget &target, const std::string &fileName,
                 const TTempNameRandom &random) {
    const std::string backup = target.Path + ".bak";
    const int in = ::open(target.Path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0) {
        const int code = errno;
        throw FileWriteError("Cannot write backup of \"" + fileName + "\"", fileName, code);
    }
    struct TClose {
        int Fd;
        ~TClose() { ::close(Fd); }
    } const closer{in};
    try {
        TTempFile copy(backup, fileName, random);
        copy.TakeModeOf(target.Stat, fileName);
        char buffer[64 * 1024];
        for (;;) {
            const ssize_t n = ::read(in, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                RefuseErrno(fileName, errno);
            if (n == 0)
                break;
            copy.Write(buffer, static_cast<std::size_t>(n), fileName);
        }
        copy.RenameOver(backup, fileName);
    } catch (const FileWriteError &e) {
        throw FileWriteError("Cannot write backup of \"" + fileName + "\"", fileName, e.Code);
    }
}

} // namespace

std::string TemporaryFileName(const std::string &target, std::uint64_t random) {
    const fs::path path(target);
    std::string base = path.filename().string();
    // Room for the random part within the 255 bytes a name may have.
    constexpr std::size_t MaxBase = 200;
    if (base.size() > MaxBase)
        base.resize(MaxBase);
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(random));
    return (path.parent_path() / ("." + base + "." + hex + ".tmp")).string();
}

void WriteFileAtomic(const std::string &fileName, const std::string &bytes, bool keepBackup) {
    WriteFileAtomic(fileName, bytes, keepBackup, SystemRandom);
}

void WriteFileAtomic(const std::string &fileName, const std::string &bytes, bool keepBackup,
                     const TTempNameRandom &random) {
    const TWriteTarget target = ResolveTarget(fileName);
    TTempFile temp(target.Path, fileName, random);
    if (target.Exists)
        temp.TakeModeOf(target.Stat, fileName);
    temp.Write(bytes.data(), bytes.size(), fileName);
    if (keepBackup && target.Exists)
        WriteBackup(target, fileName, random);
    temp.RenameOver(target.Path, fileName);
}

bool IsSameExistingFile(const std::string &a, const std::string &b) {
    struct stat sa {};
    struct stat sb {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

std::optional<std::string> OutputOverInput(const std::string &output,
                                           const std::vector<std::string> &inputs) {
    for (const std::string &input : inputs)
        if (IsSameExistingFile(output, input))
            return input;
    return std::nullopt;
}

} // namespace calv
