#include "core/toolbox/text_file.h"

#include "core/toolbox/atomic_file.h"

#include "core/toolbox/codepage.h"
#include "core/toolbox/error.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>

#include <fcntl.h>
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
    std::unique_ptr<char[]> bytes;
    size = ReadFileInto(fileName, [&](std::size_t room) {
        // Not filled before the read: the file's bytes are the first written into it.
        bytes = std::make_unique_for_overwrite<char[]>(room + 1);
        return bytes.get();
    });
    return bytes;
}

std::size_t ReadFileInto(const std::string &fileName,
                         const std::function<char *(std::size_t)> &place) {
    // The system's calls themselves: a project is read once, whole, and a stream's buffer or a
    // path's parts would cost more than the read of a small file.
    struct stat info {};
    if (::stat(fileName.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        throw Error("Cannot open file \"" + fileName + "\"");
    const auto size = static_cast<std::size_t>(info.st_size);
    if (size > MaxTextFileSize)
        throw Error("File \"" + fileName + "\" is too large");
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw Error("Cannot open file \"" + fileName + "\"");
    const std::unique_ptr<const int, void (*)(const int *)> closed(
        &fd, [](const int *f) { ::close(*f); });
    char *const to = place(size);
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, to + got, size - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    return got;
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

// The text of the link at path; refused when it cannot be read.
std::string LinkText(const std::string &fileName, const std::string &path) {
    std::string text(PATH_MAX, '\0');
    const ssize_t n = ::readlink(path.c_str(), text.data(), text.size());
    if (n < 0)
        RefuseErrno(fileName, errno);
    if (static_cast<std::size_t>(n) >= text.size())
        RefuseErrno(fileName, ENAMETOOLONG);
    text.resize(static_cast<std::size_t>(n));
    return text;
}

// Pushes the parts of a link's text in front of those still to resolve.
void PushParts(std::deque<std::string> &parts, const std::string &text) {
    std::vector<std::string> split;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('/', start), text.size());
        if (end > start)
            split.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    parts.insert(parts.begin(), split.begin(), split.end());
}

// The file the user's link at fileName leads to, its text resolved part by part as the system
// would, each further link followed only when it is the user's (or the system's: root's links,
// such as a home folder moved elsewhere, are no other user's to turn). A link of another user
// could otherwise send the write to any file of the user's own. The folder fileName lies in is
// the user's choice and resolved as it stands.
std::string FollowOwnLinks(const std::string &fileName) {
    const std::string folder = fs::path(fileName).has_parent_path()
                                   ? fs::path(fileName).parent_path().string()
                                   : std::string(".");
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(folder.c_str(), nullptr),
                                                           &std::free);
    if (!real)
        RefuseErrno(fileName, errno);
    std::string resolved = real.get();
    std::deque<std::string> parts;
    std::string text = LinkText(fileName, fileName);
    // The system's own limit on links followed in one name.
    constexpr int MaxLinks = 40;
    int links = 1;
    for (;;) {
        if (text.starts_with('/'))
            resolved.assign(1, '/');
        PushParts(parts, text);
        text.clear();
        while (!parts.empty() && text.empty()) {
            const std::string part = std::move(parts.front());
            parts.pop_front();
            if (part == ".")
                continue;
            if (part == "..") {
                // resolved holds no link: its parent is the name's parent.
                resolved = fs::path(resolved).parent_path().string();
                continue;
            }
            const std::string next = resolved == "/" ? "/" + part : resolved + "/" + part;
            struct stat st {};
            if (::lstat(next.c_str(), &st) != 0) {
                if (errno == ENOENT)
                    Refuse(fileName, "it is a symbolic link to no file", 0);
                RefuseErrno(fileName, errno);
            }
            if (!S_ISLNK(st.st_mode)) {
                if (!parts.empty() && !S_ISDIR(st.st_mode))
                    RefuseErrno(fileName, ENOTDIR);
                resolved = next;
                continue;
            }
            if (st.st_uid != ::geteuid() && st.st_uid != 0)
                Refuse(fileName, "a symbolic link it leads through belongs to another user", EPERM);
            if (++links > MaxLinks)
                RefuseErrno(fileName, ELOOP);
            text = LinkText(fileName, next);
            if (text.empty())
                Refuse(fileName, "it is a symbolic link to no file", 0);
        }
        if (text.empty())
            return resolved;
    }
}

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
        target.Path = FollowOwnLinks(fileName);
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
        TAtomicFile copy(backup, target.Stat.st_mode & 0777, random, fileName);
        copy.TakeModeOf(target.Stat);
        char buffer[64 * 1024];
        for (;;) {
            const ssize_t n = ::read(in, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                RefuseErrno(fileName, errno);
            if (n == 0)
                break;
            copy.Write(buffer, static_cast<std::size_t>(n));
        }
        copy.Commit();
    } catch (const FileWriteError &e) {
        throw FileWriteError("Cannot write backup of \"" + fileName + "\"", fileName, e.Code);
    }
}

} // namespace

void WriteFileAtomic(const std::string &fileName, const std::string &bytes, bool keepBackup) {
    WriteFileAtomic(fileName, bytes, keepBackup, {});
}

void WriteFileAtomic(const std::string &fileName, const std::string &bytes, bool keepBackup,
                     const TTempNameRandom &random) {
    const TWriteTarget target = ResolveTarget(fileName);
    TAtomicFile temp(target.Path, std::nullopt, random, fileName);
    if (target.Exists)
        temp.TakeModeOf(target.Stat);
    temp.Write(bytes.data(), bytes.size());
    if (keepBackup && target.Exists)
        WriteBackup(target, fileName, random);
    temp.Commit();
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
