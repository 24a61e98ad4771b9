/*
 * Builds, lists and unpacks zip archives, with minizip handling the container and this code
 * checking what goes in and comes out. For a new archive, AddFile opens each source and keeps its
 * descriptor in an entry; SaveAs then streams the entries through WriteEntries into a temporary
 * output and commits it last. For an existing one, Open finds the end record, tests the layout and
 * fills the entries from the central directory; Extract uses the positions, sizes and checksum
 * stored there to unpack one entry. Both directions share the entry list and ArchiveFileName,
 * which once set bars further adding, while m_prefix links Open to Extract. Errors leave as
 * exceptions, and an output is committed after its last check.
 */
#include "update/zip_file.h"

#include "core/toolbox/atomic_file.h"
#include "core/toolbox/helpers.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace calv {

namespace fs = std::filesystem;

namespace {

// Zip stores numbers low byte first, so this value is the bytes 50 4B 03 04 on disk, "PK" and then
// 3 and 4. Le32 yields the same number on a host of either byte order.
constexpr std::uint32_t LocalHeaderSignature = 0x04034B50;
constexpr std::uint32_t CentralHeaderSignature = 0x02014B50;
constexpr std::uint32_t EndSignature = 0x06054B50;
constexpr std::size_t EndRecordSize = 22;
// The end record and the longest comment it may carry, with a few bytes of slack.
constexpr std::uint64_t EndSearchSpan = 65560;
constexpr std::size_t ReadBlock = 32768;
constexpr std::size_t InflateBuffer = 196634;
// Unix as the system that made an entry, and zip 2.0 as the version: the mode then travels in
// the high half of the external attributes.
constexpr std::uint16_t MadeByUnix = (3u << 8) | 20u;
// DOS attribute bits, kept in the low half of the external attributes, so they can stand beside a
// Unix mode in the high half.
constexpr std::uint32_t AttrReadOnly = 0x01;
constexpr std::uint32_t AttrDirectory = 0x10;

std::string SystemText(int code) {
    return std::strerror(code);
}

// A descriptor closed when it goes.
class TFd {
public:
    // Takes ownership of fd; a negative value means there is nothing to close, so the result of a
    // failed open can be passed in directly.
    explicit TFd(int fd = -1) : m_fd(fd) {}
    ~TFd() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    TFd(const TFd &) = delete;
    TFd &operator=(const TFd &) = delete;
    TFd(TFd &&other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    // Swapping hands the old descriptor to the source, which closes it when it goes. In
    // OpenFolders the source is a temporary, so the parent folder is closed at the end of that
    // statement.
    TFd &operator=(TFd &&other) noexcept {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    int Get() const { return m_fd; }
    explicit operator bool() const { return m_fd >= 0; }

private:
    int m_fd;
};

// Put together byte by byte, so p needs no alignment: 50 4B gives 0x4B50.
std::uint16_t Le16(const unsigned char *p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t Le32(const unsigned char *p) {
    // Widened before the shift: a top byte of 0x80 or more would otherwise be moved into the sign
    // bit of an int.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Exactly size bytes at offset; false when the file is shorter or cannot be read.
bool ReadAt(int fd, std::uint64_t offset, void *buffer, std::size_t size) {
    auto *p = static_cast<char *>(buffer);
    // pread may deliver less than asked, so the loop goes on from where it stopped. It leaves the
    // descriptor's own position alone, and calls may come in any order of offsets.
    while (size > 0) {
        const ssize_t n = ::pread(fd, p, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        // Zero means the end of the file, and pread then sets no errno; a caller that wants an
        // error text needs a fallback of its own.
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<std::size_t>(n);
        offset += static_cast<std::uint64_t>(n);
    }
    return true;
}

// ---- minizip's file access over our own descriptors ---------------------------------------------

// What the open callback receives: a path to read, or the descriptor of a file to write.
struct TZipTarget {
    const char *Path = nullptr;
    // Zero or more makes ZOpen write to this descriptor; -1 leaves Path in charge.
    int WriteFd = -1;
};

voidpf ZOpen(voidpf, const void *target, int mode) {
    const auto *t = static_cast<const TZipTarget *>(target);
    if (t->WriteFd >= 0) {
        // The stream gets a duplicate because ZClose closes its descriptor with fclose, while
        // SaveAs still needs the original for Commit.
        const int fd = ::fcntl(t->WriteFd, F_DUPFD_CLOEXEC, 0);
        if (fd < 0)
            return nullptr;
        FILE *f = ::fdopen(fd, "wb");
        // When fdopen fails, the duplicate belongs to no stream and has to be closed here.
        if (!f)
            ::close(fd);
        return f;
    }
    // Without a descriptor just plain reading is served; a request to create or change a file by
    // path fails.
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ)
        return nullptr;
    return std::fopen(t->Path, "rbe");
}
uLong ZRead(voidpf, voidpf stream, void *buf, uLong size) {
    return static_cast<uLong>(std::fread(buf, 1, size, static_cast<FILE *>(stream)));
}
uLong ZWrite(voidpf, voidpf stream, const void *buf, uLong size) {
    return static_cast<uLong>(std::fwrite(buf, 1, size, static_cast<FILE *>(stream)));
}
ZPOS64_T ZTell(voidpf, voidpf stream) {
    return static_cast<ZPOS64_T>(::ftello(static_cast<FILE *>(stream)));
}
// minizip expects 0 for success. Its offset is unsigned, and the cast to off_t brings a wrapped
// negative one back to its value.
long ZSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    int whence = SEEK_SET;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        whence = SEEK_CUR;
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        whence = SEEK_END;
    return ::fseeko(static_cast<FILE *>(stream), static_cast<off_t>(offset), whence) == 0 ? 0 : -1;
}
int ZClose(voidpf, voidpf stream) {
    // fclose writes out what stdio still buffers, so a full disk may show up no earlier than here.
    // zipClose reports the failure, and SaveAs then throws before Commit.
    return std::fclose(static_cast<FILE *>(stream));
}
int ZError(voidpf, voidpf stream) {
    return std::ferror(static_cast<FILE *>(stream));
}

zlib_filefunc64_def FileFunctions() {
    // The zeroed structure leaves the opaque pointer null; the callbacks ignore that argument and
    // work from the stream alone.
    zlib_filefunc64_def f{};
    f.zopen64_file = ZOpen;
    f.zread_file = ZRead;
    f.zwrite_file = ZWrite;
    f.ztell64_file = ZTell;
    f.zseek64_file = ZSeek;
    f.zclose_file = ZClose;
    f.zerror_file = ZError;
    return f;
}

// A minizip reader closed when it goes.
class TUnzip {
public:
    // Does not throw when the archive cannot be opened: the handle stays null, and callers have to
    // test Get() before using it.
    explicit TUnzip(const std::string &path) {
        TZipTarget target;
        target.Path = path.c_str();
        zlib_filefunc64_def functions = FileFunctions();
        m_zip = ::unzOpen2_64(&target, &functions);
    }
    ~TUnzip() {
        if (m_zip)
            ::unzClose(m_zip);
    }
    TUnzip(const TUnzip &) = delete;
    TUnzip &operator=(const TUnzip &) = delete;
    unzFile Get() const { return m_zip; }

private:
    unzFile m_zip = nullptr;
};

// ---- names and times ----------------------------------------------------------------------------

// Splits "a/b/c" into folder "a/b/" and name "c".
void SplitStoredName(const std::string &stored, std::string &folder, std::string &name) {
    // Joining both parts gives the stored name back exactly. For "a/b/" the folder is "a/b/" and
    // the name is empty, which is how a folder entry looks after Open.
    const auto slash = stored.find_last_of('/');
    if (slash == std::string::npos) {
        folder.clear();
        name = stored;
    } else {
        folder = stored.substr(0, slash + 1);
        name = stored.substr(slash + 1);
    }
}

// Packs local time into two 16-bit words: year since 1980, month and day in 7, 4 and 5 bits; hour,
// minute and half seconds in 5, 6 and 5. 22 March 2007, 09:00:01 gives date (27 << 9) | (3 << 5) |
// 22 = 0x3676 and time 9 << 11 = 0x4800.
void ToDos(std::time_t t, std::uint16_t &date, std::uint16_t &time) {
    std::tm tm{};
    ::localtime_r(&t, &tm);
    // The format counts years from 1980 in seven bits.
    if (tm.tm_year < 80) {
        // An earlier time becomes midnight on 1 January 1980, date word 0x21. Month and day start
        // at 1 in this format, so an all-zero date would not name a day.
        tm = std::tm{};
        tm.tm_year = 80;
        tm.tm_mday = 1;
    } else if (tm.tm_year > 80 + 127) {
        // 2107 is the last year that fits; month, day and time are kept.
        tm.tm_year = 80 + 127;
    }
    date =
        static_cast<std::uint16_t>(((tm.tm_year - 80) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
    // Seconds lose their lowest bit: 31 is stored as 15 and comes back from FromDos as 30.
    time = static_cast<std::uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
}

std::time_t FromDos(std::uint16_t date, std::uint16_t time) {
    std::tm tm{};
    tm.tm_year = ((date >> 9) & 0x7F) + 80;
    tm.tm_mon = ((date >> 5) & 0x0F) - 1;
    tm.tm_mday = date & 0x1F;
    tm.tm_hour = (time >> 11) & 0x1F;
    tm.tm_min = (time >> 5) & 0x3F;
    tm.tm_sec = (time & 0x1F) * 2;
    // The format does not record summer time; -1 makes mktime work out whether it applied on that
    // date.
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

// The folder below base for each part of relative, made when missing; a link or a file in the
// way is refused (ELOOP, ENOTDIR) rather than followed.
TFd OpenFolders(int base, const std::string &relative) {
    // Starts on a duplicate, so that current can be replaced at each step while the caller keeps
    // its own base. On failure the result is empty and errno tells why, so the caller has to read
    // errno at once.
    TFd current(::fcntl(base, F_DUPFD_CLOEXEC, 0));
    if (!current)
        return current;
    std::size_t start = 0;
    while (start < relative.size()) {
        auto end = relative.find('/', start);
        if (end == std::string::npos)
            end = relative.size();
        const std::string part = relative.substr(start, end - start);
        start = end + 1;
        // Doubled or trailing slashes add no level: "a/b/" opens a and then b.
        if (part.empty())
            continue;
        // O_NOFOLLOW guards just the last component of a path. Opening one part at a time, each
        // relative to the folder before it, extends the refusal of links to the whole way down.
        int fd =
            ::openat(current.Get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT) {
            // EEXIST is accepted because another process may have made the folder since the first
            // attempt. The second open uses the same flags, so a link put there instead is still
            // refused.
            if (::mkdirat(current.Get(), part.c_str(), 0755) != 0 && errno != EEXIST)
                return TFd();
            fd = ::openat(current.Get(), part.c_str(),
                          O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        }
        if (fd < 0)
            return TFd();
        current = TFd(fd);
    }
    return current;
}

std::string JoinPath(const std::string &folder, const std::string &name) {
    if (folder.empty())
        return name;
    if (folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

} // namespace

// Returns the reason a name is refused, or an empty text when it may be used. Extract calls it
// before the name takes part in a path. A single trailing slash passes, since it marks a folder.
std::string ZipEntryNameProblem(const std::string &name) {
    if (name.empty())
        return "empty name";
    // System calls stop at a null character and would see a shorter name than the one checked and
    // shown.
    if (name.find('\0') != std::string::npos)
        return "name holds a null character";
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == '\\')
            return "name holds a control character or a backslash";
    if (name.front() == '/')
        return "absolute name";
    // Catches "C:/x" and also "C:x"; a colon further along the name is allowed.
    if (name.size() >= 2 && name[1] == ':' &&
        std::isalpha(static_cast<unsigned char>(name.front())))
        return "name with a drive letter";
    std::size_t start = 0;
    // Walks the parts between slashes: "a//b" fails on its empty part and "a/../b" on the second
    // one, while "a/..b" passes because a part is compared as a whole.
    while (start < name.size()) {
        auto end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        const std::string_view part(name.data() + start, end - start);
        if (part.empty() || part == "." || part == "..")
            return "name with an empty, \".\" or \"..\" part";
        start = end + 1;
    }
    return {};
}

// Also receives minizip's results. ZIP_ERRNO has the value of Z_ERRNO and reads "file error";
// codes of minizip's own, such as ZIP_PARAMERROR, come out as "unknown".
std::string ZlibErrorText(int code) {
    switch (code) {
    case Z_NEED_DICT:
        return "need dictionary";
    case Z_STREAM_END:
        return "stream end";
    case Z_OK:
        return "";
    case Z_ERRNO:
        return "file error";
    case Z_STREAM_ERROR:
        return "stream error";
    case Z_DATA_ERROR:
        return "data error";
    case Z_MEM_ERROR:
        return "insufficient memory";
    case Z_BUF_ERROR:
        return "buffer error";
    case Z_VERSION_ERROR:
        return "incompatible version";
    default:
        return "unknown";
    }
}

// ---- entries ------------------------------------------------------------------------------------

tZipFileEntry::~tZipFileEntry() {
    // The entry owns the descriptor that AddFile opened, so removing it from the list closes the
    // source file.
    if (SourceHandle >= 0)
        ::close(SourceHandle);
}

// ---- the archive --------------------------------------------------------------------------------

tZipFile::tZipFile() {
    Clear();
}

tZipFile::~tZipFile() = default;

// Open runs this first, so StorePaths, UsePaths and Overwrite fall back to their defaults there
// and have to be set after opening. The callbacks and Cancel are left as they are.
void tZipFile::Clear() {
    ArchiveFileName.clear();
    Comment.clear();
    StorePaths = false;
    IsNew = true;
    UsePaths = true;
    Overwrite = false;
    m_entries.clear();
    m_prefix = 0;
}

void tZipFile::CheckIndex(int index) const {
    if (index < 0 || index >= Count())
        throw EZipFile("List index out of bounds (" + std::to_string(index) + ")");
}

void tZipFile::CheckCancel() const {
    // A null Cancel means the work cannot be interrupted. WriteEntries and Extract poll here once
    // per block, and the exception takes them out before Commit is reached.
    if (Cancel && Cancel->load())
        throw EZipFile(zipmsg::Cancelled);
}

// The entries are held by pointer, so the reference stays good when AddFile makes the list grow;
// Clear, and with it Open, ends its life.
tZipFileEntry &tZipFile::Entry(int index) {
    CheckIndex(index);
    return *m_entries[static_cast<std::size_t>(index)];
}

const tZipFileEntry &tZipFile::Entry(int index) const {
    CheckIndex(index);
    return *m_entries[static_cast<std::size_t>(index)];
}

int tZipFile::IndexOf(const std::string &folder, const std::string &fileName) const {
    for (int i = 0; i < Count(); ++i) {
        const tZipFileEntry &e = *m_entries[static_cast<std::size_t>(i)];
        // An empty folder means "in whatever folder", with names compared by SameText. With a
        // folder given, both parts have to match exactly, including the trailing slash that
        // AddFile and SplitStoredName leave on it. Among duplicates the first one wins.
        if (folder.empty() ? SameText(e.FileName, fileName)
                           : e.Folder == folder && e.FileName == fileName)
            return i;
    }
    return -1;
}

int tZipFile::AddFile(const std::string &path) {
    // A list that belongs to an archive, opened or already saved, takes no more files; Clear
    // starts a new one. This case throws, while a file that cannot be opened gives -1.
    if (!ArchiveFileName.empty())
        throw EZipFile(zipmsg::CannotAdd);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    auto entry = std::make_unique<tZipFileEntry>(*this);
    // Handed over at once, so that the entry closes the descriptor if one of the next steps
    // throws.
    entry->SourceHandle = fd;
    // Made absolute so that the folder is complete: "data/x.txt" added from /srv gives folder
    // "/srv/data/" and name "x.txt".
    const fs::path p = fs::absolute(path);
    entry->FileName = p.filename().string();
    entry->Folder = p.parent_path().string();
    // The parent of a file in the root is "/" itself, which must not get a second slash.
    if (entry->Folder.empty() || entry->Folder.back() != '/')
        entry->Folder += '/';
    m_entries.push_back(std::move(entry));
    return Count() - 1;
}

void tZipFile::SetEntryName(int index, const std::string &name) {
    tZipFileEntry &e = Entry(index);
    e.FileName = name;
    const auto slash = name.find_last_of("/\\");
    if (slash != std::string::npos)
        e.Folder = name.substr(0, slash + 1);
}

std::string tZipFile::StoredName(const tZipFileEntry &entry) const {
    std::string name;
    if (!StorePaths) {
        name = entry.FileName;
    } else {
        std::string folder = entry.Folder;
        // Stored names have to be relative, and ZipEntryNameProblem refuses a leading slash:
        // "/srv/data/" becomes "srv/data/".
        while (!folder.empty() && folder.front() == '/')
            folder.erase(0, 1);
        name = folder + entry.FileName;
    }
    // Zip names separate folders with "/"; a name given with "\" is turned the same way.
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

// ---- writing ------------------------------------------------------------------------------------

void tZipFile::SaveAs(const std::string &fileName) {
    if (m_entries.empty())
        throw EZipFile(zipmsg::NoFile);
    // The end record counts entries in 16 bits, and Open reads them back from such a field.
    if (m_entries.size() > 0xFFFF)
        throw EZipFile("Too many files for this zip");
    TAtomicFile out(fileName);
    TZipTarget target;
    // minizip writes through a duplicate of this descriptor, so the output stays open for Commit
    // after zipClose.
    target.WriteFd = out.Fd();
    zlib_filefunc64_def functions = FileFunctions();
    zipFile zip = ::zipOpen2_64(&target, APPEND_STATUS_CREATE, nullptr, &functions);
    if (!zip)
        throw EZipFile("Error while opening for write " + fileName);
    // The handle has to be closed on failure too, or its memory and the duplicated descriptor
    // would leak. The result of that close is ignored because the first error is the one to
    // report.
    try {
        WriteEntries(zip);
    } catch (...) {
        ::zipClose(zip, nullptr);
        throw;
    }
    // zipClose writes the central directory, the end record and the comment. The archive is
    // incomplete until it succeeds, hence its place before Commit.
    if (::zipClose(zip, Comment.empty() ? nullptr : Comment.c_str()) != ZIP_OK)
        throw EZipFile("Cannot write file \"" + fileName + "\"");
    try {
        out.Commit();
    } catch (const FileWriteError &e) {
        throw EZipFile(e.what());
    }
    // Set after the commit, so a failed save leaves the list open for more files and for another
    // attempt.
    ArchiveFileName = fileName;
    IsNew = false;
}

void tZipFile::WriteEntries(void *zipHandle) {
    auto *zip = static_cast<zipFile>(zipHandle);
    std::vector<unsigned char> block(ReadBlock);
    for (const auto &entryPtr : m_entries) {
        tZipFileEntry &e = *entryPtr;
        // Entries filled by Open have no source file, so an archive that was read cannot be
        // written out again through this path.
        if (e.SourceHandle < 0)
            throw EZipFile("Local File not opened");
        struct stat st {};
        if (::fstat(e.SourceHandle, &st) != 0)
            throw EZipFile(SystemText(errno));
        // Sizes are 32-bit fields here, and all ones is the zip64 marker, so the largest accepted
        // file has 4,294,967,294 bytes.
        if (static_cast<std::uint64_t>(st.st_size) >= 0xFFFFFFFFull)
            throw EZipFile("File too large for this zip: " + e.FileName);
        ToDos(st.st_mtime, e.DosDate, e.DosTime);
        e.UncompressedSize = static_cast<std::uint32_t>(st.st_size);
        e.VersionMadeBy = MadeByUnix;
        // A regular file with mode 0644 is 0x81A4 in st_mode and gives 0x81A40000; with mode 0444
        // it gives 0x81240001, the read-only bit being set as well.
        e.ExternalAttributes = (static_cast<std::uint32_t>(st.st_mode & 0xFFFF) << 16) |
                               ((st.st_mode & S_IWUSR) ? 0u : AttrReadOnly) |
                               (S_ISDIR(st.st_mode) ? AttrDirectory : 0u);
        e.CompressedSize = 0;
        e.Crc32 = static_cast<std::uint32_t>(::crc32(0, nullptr, 0));
        if (OnCompressNewFile)
            OnCompressNewFile(*this, e);

        zip_fileinfo info{};
        // Date in the high half and time in the low half, the same split that Open undoes.
        info.dosDate = (static_cast<uLong>(e.DosDate) << 16) | e.DosTime;
        info.external_fa = e.ExternalAttributes;
        const std::string stored = StoredName(e);
        // minizip does the compressing itself at level 9. The negative window size asks for a bare
        // deflate stream without zlib header, the form Extract inflates. Zip64 is off, which the
        // size limit above makes possible.
        int rc = ::zipOpenNewFileInZip4_64(zip, stored.c_str(), &info, nullptr, 0, nullptr, 0,
                                           nullptr, Z_DEFLATED, 9, 0, -MAX_WBITS, 8,
                                           Z_DEFAULT_STRATEGY, nullptr, 0, MadeByUnix, 0, 0);
        if (rc != ZIP_OK)
            throw ECompressionError("error in compression : " + ZlibErrorText(rc));
        // Both the progress count and the read offset. Reading by offset means that a second
        // SaveAs starts at the beginning of each source again.
        std::uint64_t processed = 0;
        for (;;) {
            CheckCancel();
            const ssize_t n =
                ::pread(e.SourceHandle, block.data(), block.size(), static_cast<off_t>(processed));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                throw EZipFile(SystemText(errno));
            if (n == 0)
                break;
            processed += static_cast<std::uint64_t>(n);
            // Reported before the block reaches minizip, so the figure counts bytes read from the
            // source.
            if (OnCompressing)
                OnCompressing(*this, e, processed);
            // Kept for the entry's own field; minizip computes the checksum it stores in the
            // archive by itself.
            e.Crc32 =
                static_cast<std::uint32_t>(::crc32(e.Crc32, block.data(), static_cast<uInt>(n)));
            rc = ::zipWriteInFileInZip(zip, block.data(), static_cast<unsigned>(n));
            if (rc == ZIP_ERRNO)
                throw EZipFile(SystemText(errno));
            if (rc != ZIP_OK)
                throw ECompressionError("error in compression : " + ZlibErrorText(rc));
        }
        // A file that changed size while it was read would not match its header.
        if (processed != e.UncompressedSize)
            throw EZipFile("File changed while it was added: " + e.FileName);
        // Flushes the rest of the compressed data, then goes back to put checksum and sizes into
        // the local header, which is why the output has to be seekable.
        rc = ::zipCloseFileInZip(zip);
        if (rc != ZIP_OK)
            throw ECompressionError("error in compression : " + ZlibErrorText(rc));
    }
}

// ---- reading ------------------------------------------------------------------------------------

void tZipFile::Open(const std::string &fileName) {
    // Drops the former archive first, so a failed Open does not leave the old entries in place.
    Clear();
    try {
        TFd fd(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC));
        if (!fd)
            throw EZipFile(SystemText(errno));
        struct stat st {};
        if (::fstat(fd.Get(), &st) != 0)
            throw EZipFile(SystemText(errno));
        const auto size = static_cast<std::uint64_t>(st.st_size);

        // The end record, searched backwards from the end over the longest comment it may
        // carry; one at the very start of the file leaves no room for an entry.
        std::uint64_t endPos = 0;
        bool found = false;
        if (size >= EndRecordSize) {
            // The longest comment has 65,535 bytes, which with the 22-byte record makes 65,557.
            // For a file of 100,000 bytes the search covers offsets 34,440 to the end.
            const std::uint64_t first = size > EndSearchSpan ? size - EndSearchSpan : 0;
            std::vector<unsigned char> tail(static_cast<std::size_t>(size - first));
            if (!ReadAt(fd.Get(), first, tail.data(), tail.size()))
                throw EZipFile(SystemText(errno ? errno : EIO));
            // The decrement belongs to the test, so the first position tried is size - 22 and the
            // last is first itself, without the unsigned counter causing trouble at 0. A full
            // record fits behind each position. The match nearest the end is taken.
            for (std::uint64_t pos = size - EndRecordSize + 1; pos-- > first;) {
                if (Le32(&tail[static_cast<std::size_t>(pos - first)]) == EndSignature) {
                    endPos = pos;
                    found = pos > 0;
                    break;
                }
            }
        }
        if (!found)
            throw EZipFile(zipmsg::NoEndOfCentralDir);
        unsigned char end[EndRecordSize];
        if (!ReadAt(fd.Get(), endPos, end, sizeof end))
            throw EZipFile(zipmsg::NoEndOfCentralDir);
        // The number of this disk and of the disk where the directory starts; both are 0 in an
        // archive of one piece.
        if (Le16(end + 4) != 0 || Le16(end + 6) != 0)
            throw EZipFile(zipmsg::MultiDisk);
        const std::uint16_t total = Le16(end + 10);
        const std::uint32_t dirSize = Le32(end + 12);
        const std::uint32_t dirOffset = Le32(end + 16);
        const std::uint16_t commentLength = Le16(end + 20);

        // Whatever EZipFile is thrown in this block reaches the caller as the single
        // CentralDirectory message.
        try {
            // A package may stand behind 128 bytes of other data, which move every stored
            // offset by as much; the end record's place tells the same when the directory is
            // sound.
            unsigned char sig[4];
            // Offset 0 is tried first. An archive without entries has no local header to find, so
            // with a total of 0 the prefix stays at the 0 that Clear set.
            if (ReadAt(fd.Get(), 0, sig, 4) && Le32(sig) == LocalHeaderSignature)
                m_prefix = 0;
            else if (ReadAt(fd.Get(), 128, sig, 4) && Le32(sig) == LocalHeaderSignature)
                m_prefix = 128;
            else if (total > 0)
                throw EZipFile(zipmsg::NotLocalHeader);
            // The directory has to end exactly where the end record begins: offset 1000, size 200
            // and prefix 128 require it at 1328. The 64-bit sum keeps large fields from wrapping
            // round to a match.
            if (static_cast<std::uint64_t>(dirOffset) + dirSize + m_prefix != endPos)
                throw EZipFile(zipmsg::CentralDirectory);
            if (commentLength > 0) {
                Comment.resize(commentLength);
                // An unreadable comment is dropped without failing the archive, as no entry
                // depends on it.
                if (!ReadAt(fd.Get(), endPos + EndRecordSize, Comment.data(), commentLength))
                    Comment.clear();
            }

            TUnzip unzip(fileName);
            if (!unzip.Get())
                throw EZipFile(zipmsg::CentralDirectory);
            unz_global_info64 global{};
            // minizip looks for the end record on its own; a different count would mean the two
            // readings do not agree on the directory.
            if (::unzGetGlobalInfo64(unzip.Get(), &global) != UNZ_OK ||
                global.number_entry != total)
                throw EZipFile(zipmsg::CentralDirectory);
            // Tested at the top of the loop, so the result does not matter for an empty archive,
            // nor does that of the step past the last entry.
            int rc = ::unzGoToFirstFile(unzip.Get());
            for (std::uint16_t i = 0; i < total; ++i) {
                if (rc != UNZ_OK)
                    throw EZipFile(zipmsg::CentralDirectory);
                // The first call yields the three lengths, the second fills strings of just those
                // sizes. Nothing relies on a terminating null, as the strings carry their own
                // length.
                unz_file_info64 info{};
                if (::unzGetCurrentFileInfo64(unzip.Get(), &info, nullptr, 0, nullptr, 0, nullptr,
                                              0) != UNZ_OK)
                    throw EZipFile(zipmsg::CentralDirectory);
                std::string name(info.size_filename, '\0');
                std::string extra(info.size_file_extra, '\0');
                std::string comment(info.size_file_comment, '\0');
                if (::unzGetCurrentFileInfo64(unzip.Get(), &info, name.data(),
                                              static_cast<uLong>(name.size()), extra.data(),
                                              static_cast<uLong>(extra.size()), comment.data(),
                                              static_cast<uLong>(comment.size())) != UNZ_OK)
                    throw EZipFile(zipmsg::CentralDirectory);
                unz64_file_pos pos{};
                ::unzGetFilePos64(unzip.Get(), &pos);
                // The local header's offset, which minizip keeps to itself.
                unsigned char record[46];
                // minizip counts directory positions from the start of the archive proper, so the
                // prefix is added to get a place in the file. The signature proves that both mean
                // the same record.
                if (!ReadAt(fd.Get(), pos.pos_in_zip_directory + m_prefix, record, sizeof record) ||
                    Le32(record) != CentralHeaderSignature)
                    throw EZipFile(zipmsg::CentralDirectory);

                auto entry = std::make_unique<tZipFileEntry>(*this);
                SplitStoredName(name, entry->Folder, entry->FileName);
                entry->Comment = std::move(comment);
                entry->Extra = std::move(extra);
                // Kept as stored, without the prefix; Extract adds it when it reads the local
                // header.
                entry->LocalHeaderOffset = Le32(record + 42);
                entry->DosDate = static_cast<std::uint16_t>(info.dosDate >> 16);
                entry->DosTime = static_cast<std::uint16_t>(info.dosDate & 0xFFFF);
                entry->Crc32 = static_cast<std::uint32_t>(info.crc);
                entry->CompressedSize = static_cast<std::uint32_t>(info.compressed_size);
                entry->UncompressedSize = static_cast<std::uint32_t>(info.uncompressed_size);
                entry->ExternalAttributes = static_cast<std::uint32_t>(info.external_fa);
                entry->VersionMadeBy = static_cast<std::uint16_t>(info.version);
                entry->DirectoryMethod = static_cast<std::uint16_t>(info.compression_method);
                entry->FromArchive = true;
                // This pair lets Extract jump straight to the entry, which also keeps entries of
                // the same name apart.
                entry->m_directoryPos = pos.pos_in_zip_directory;
                entry->m_fileNumber = pos.num_of_file;
                m_entries.push_back(std::move(entry));
                rc = ::unzGoToNextFile(unzip.Get());
            }
        } catch (const EZipFile &) {
            throw EZipFile(zipmsg::CentralDirectory);
        }
        ArchiveFileName = fileName;
        IsNew = false;
    } catch (...) {
        // Also throws away the entries gathered before the error, so the object is either fully
        // loaded or empty.
        Clear();
        throw;
    }
}

// Needs an entry loaded by Open. The header, name, type and method are judged first, then the
// folders are made, and the data is unpacked into a pending file that gets its name when size and
// checksum agree.
void tZipFile::Extract(int index, const std::string &targetName, const std::string &targetFolder) {
    tZipFileEntry &e = Entry(index);
    TFd archive(::open(ArchiveFileName.c_str(), O_RDONLY | O_CLOEXEC));
    if (!archive)
        throw EZipFile(std::string(zipmsg::OpenForRead) + ArchiveFileName + " : " +
                       SystemText(errno));

    // The entry's own header, checked against the directory before anything is written.
    unsigned char local[30];
    const std::uint64_t localPos = e.LocalHeaderOffset + m_prefix;
    if (!ReadAt(archive.Get(), localPos, local, sizeof local) ||
        Le32(local) != LocalHeaderSignature)
        throw EZipFile(zipmsg::NotLocalHeader);
    e.VersionNeeded = Le16(local + 4);
    // The low byte is the zip version times ten, so 20 is 2.0; an entry that asks for 45, as zip64
    // does, is refused.
    if ((e.VersionNeeded & 0xFF) > 20)
        throw EZipFile(zipmsg::NewVersion);
    e.Flags = Le16(local + 6);
    e.Method = Le16(local + 8);
    // The length comes from the local header and the bytes are compared with the directory's name,
    // so the name checked below is the one both places carry.
    std::string localName(Le16(local + 26), '\0');
    if (!ReadAt(archive.Get(), localPos + sizeof local, localName.data(), localName.size()))
        throw EZipFile(zipmsg::NotLocalHeader);
    const std::string stored = e.StoredPath();
    if (localName != stored)
        throw EZipFile("ZIP file corrupted : the names in the Central directory and in the "
                       "LocalFileHeader differ (" +
                       QuoteForMessage(stored) + ")");
    if (const std::string why = ZipEntryNameProblem(stored); !why.empty())
        throw EZipFile("ZIP file error: unsafe entry name " + QuoteForMessage(stored) + ": " + why);
    // The high byte of the version names the system that made the entry, and 3 is Unix. For others
    // the mode stays 0, so the tests of file type and execute bits have no effect.
    const bool madeOnUnix = (e.VersionMadeBy >> 8) == 3;
    const mode_t unixMode = madeOnUnix ? static_cast<mode_t>(e.ExternalAttributes >> 16) : 0;
    // Writers mark folders in different ways, so one of the three signs is enough.
    const bool isFolder = stored.back() == '/' || (madeOnUnix && S_ISDIR(unixMode)) ||
                          (e.ExternalAttributes & AttrDirectory) != 0;
    // A mode without type bits is accepted as an ordinary file; links, devices, pipes and sockets
    // are turned away.
    if (madeOnUnix && (unixMode & S_IFMT) != 0 && !S_ISREG(unixMode) && !S_ISDIR(unixMode))
        throw EZipFile("ZIP file error: " + QuoteForMessage(stored) +
                       " is a link or a special file");
    // The directory's method drives the decoding. Just 0, stored, and 8, deflated, can be
    // unpacked; the numbers listed below differ from the rest in their message alone.
    const int method = e.DirectoryMethod;
    if (method != 0 && method != Z_DEFLATED) {
        if ((method >= 1 && method <= 7) || method == 9 || method == 10) {
            char text[80];
            std::snprintf(text, sizeof text,
                          "ZIP file error: unable to decompress this algorythm (%d)", method);
            throw EZipFile(text);
        }
        throw EZipFile(zipmsg::UnknownMethod);
    }

    // The target: the folder, the entry's own folder when paths are used, the name.
    const std::string name = targetName.empty() ? e.FileName : targetName;
    // With paths used, folder "docs/" and name "a.txt" give "docs/a.txt", split below into "docs"
    // and "a.txt".
    const std::string relative = (UsePaths ? e.Folder : std::string()) + name;
    const std::string folderPart =
        relative.find('/') == std::string::npos ? "" : relative.substr(0, relative.rfind('/'));
    // Without a slash rfind gives npos, and adding 1 wraps to 0, so the whole text is the leaf.
    const std::string leaf = relative.substr(relative.rfind('/') + 1);
    const std::string shown = JoinPath(targetFolder, relative);
    // Takes the code as an argument, so errno is read before building the message can change it.
    const auto writeError = [&](int code) {
        return EZipFile(std::string(zipmsg::OpenForWrite) + shown + " : " + SystemText(code));
    };
    // The caller's folder is made when missing; below it nothing is followed.
    std::error_code made;
    // Called with an error code so that it does not throw; if the folder could not be made, the
    // open that follows fails and reports it.
    if (!targetFolder.empty())
        fs::create_directories(targetFolder, made);
    TFd base(::open(targetFolder.empty() ? "." : targetFolder.c_str(),
                    O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!base)
        throw writeError(errno);
    // A folder entry has its whole path made, a file just the folders above it.
    TFd folder = OpenFolders(base.Get(), isFolder ? relative : folderPart);
    if (!folder)
        throw writeError(errno);
    // A folder is complete once it exists; it has no contents to unpack.
    if (isFolder || leaf.empty())
        return;
    struct stat existing {};
    // Refuses early, before anything is unpacked. Links are not followed, so a dangling link also
    // counts as an existing file. Commit gets the same flag at the end.
    if (!Overwrite && ::fstatat(folder.Get(), leaf.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0)
        throw writeError(EEXIST);
    // Just the question whether someone may execute the file survives: 0750 becomes 0755 and 0600
    // becomes 0644, and special bits such as setuid are dropped.
    const mode_t mode = (unixMode & 0111) != 0 ? 0755 : 0644;
    // Optional so that it can be constructed inside the try block and still live until the commit.
    std::optional<TAtomicFile> out;
    try {
        out.emplace(folder.Get(), leaf, shown, mode);
    } catch (const FileWriteError &failure) {
        throw writeError(failure.Code);
    }

    TUnzip unzip(ArchiveFileName);
    unz64_file_pos pos{e.m_directoryPos, e.m_fileNumber};
    unz_file_info64 info{};
    // The archive is opened again by name, so the record found there has to match what Open
    // stored. Open keeps sizes in 32 bits; an entry whose real size needs more fails this
    // comparison.
    if (!unzip.Get() || ::unzGoToFilePos64(unzip.Get(), &pos) != UNZ_OK ||
        ::unzGetCurrentFileInfo64(unzip.Get(), &info, nullptr, 0, nullptr, 0, nullptr, 0) !=
            UNZ_OK ||
        info.crc != e.Crc32 || info.compressed_size != e.CompressedSize ||
        info.uncompressed_size != e.UncompressedSize ||
        info.compression_method != e.DirectoryMethod)
        throw EZipFile(zipmsg::CentralDirectory);
    int rawMethod = 0;
    int rawLevel = 0;
    // Raw: minizip hands over the stored bytes, never more than the declared compressed size,
    // after it compared the entry's header with the directory.
    if (::unzOpenCurrentFile2(unzip.Get(), &rawMethod, &rawLevel, 1) != UNZ_OK)
        throw EZipFile(zipmsg::NotLocalHeader);
    // Closes the entry on every way out. It is declared after unzip and so runs before the archive
    // handle is closed.
    struct TCloseCurrent {
        unzFile zip;
        ~TCloseCurrent() { ::unzCloseCurrentFile(zip); }
    } closeCurrent{unzip.Get()};

    if (OnExtractingNewFile)
        OnExtractingNewFile(*this, e);
    std::vector<unsigned char> in(ReadBlock);
    std::vector<unsigned char> outBuffer(method == 0 ? 0 : InflateBuffer);
    std::uint64_t written = 0;
    auto crc = ::crc32(0, nullptr, 0);
    // The one outlet for stored and inflated data, which keeps the written count, the checksum and
    // the progress report in step. With 100 bytes declared and 90 written, a block of 20 throws
    // before any of it is written.
    const auto emit = [&](const unsigned char *data, std::size_t size) {
        if (size == 0)
            return;
        // Never past the declared size: a small entry that inflates to much more stops here.
        if (written + size > e.UncompressedSize)
            throw EZipFile(zipmsg::Decompression);
        try {
            out->Write(data, size);
        } catch (const FileWriteError &failure) {
            throw writeError(failure.Code);
        }
        crc = ::crc32(crc, data, static_cast<uInt>(size));
        written += size;
        if (OnExtracting)
            OnExtracting(*this, e, written);
    };

    z_stream zs{};
    if (method == Z_DEFLATED) {
        // The negative window size expects bare deflate data, as zip entries hold it, without zlib
        // header or trailer.
        const int rc = ::inflateInit2(&zs, -MAX_WBITS);
        if (rc != Z_OK)
            throw EDecompressionError("error in decompression : " + ZlibErrorText(rc));
    }
    // Created after inflateInit2 has succeeded, so inflateEnd does not run on a stream that was
    // not set up.
    struct TEndInflate {
        z_stream *zs;
        bool active;
        ~TEndInflate() {
            if (active)
                ::inflateEnd(zs);
        }
    } endInflate{&zs, method == Z_DEFLATED};
    // Uses up the current input, emptying the output buffer through emit on each round, and
    // returns true when the deflate stream has reached its end mark.
    const auto inflateSome = [&](int flush) {
        int rc = Z_OK;
        do {
            zs.next_out = outBuffer.data();
            zs.avail_out = static_cast<uInt>(outBuffer.size());
            rc = ::inflate(&zs, flush);
            // No dictionary can be supplied here, so a request for one counts as damaged data.
            if (rc == Z_NEED_DICT)
                rc = Z_DATA_ERROR;
            if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
                throw EDecompressionError("error in decompression : " + ZlibErrorText(rc));
            const std::size_t produced = outBuffer.size() - zs.avail_out;
            emit(outBuffer.data(), produced);
            // A buffer error without output means that inflate needs more input, the normal end of
            // a block that happened to fill the output exactly.
            if (rc == Z_STREAM_END || (rc == Z_BUF_ERROR && produced == 0))
                break;
        } while (zs.avail_out == 0 || zs.avail_in > 0);
        return rc == Z_STREAM_END;
    };

    bool ended = false;
    // Stored data ends when minizip has no more bytes; deflated data may end sooner, at the
    // stream's own end mark.
    while (!ended) {
        CheckCancel();
        const int n =
            ::unzReadCurrentFile(unzip.Get(), in.data(), static_cast<unsigned>(in.size()));
        if (n < 0)
            throw EZipFile(zipmsg::NotLocalHeader);
        if (n == 0)
            break;
        if (method == 0) {
            emit(in.data(), static_cast<std::size_t>(n));
            continue;
        }
        zs.next_in = in.data();
        zs.avail_in = static_cast<uInt>(n);
        ended = inflateSome(Z_NO_FLUSH);
    }
    // The input ran out without an end mark and bytes are missing, so one last call without input
    // fetches what inflate still holds. If the size is already right, the checksum alone decides.
    if (method == Z_DEFLATED && !ended && written != e.UncompressedSize) {
        zs.next_in = in.data();
        zs.avail_in = 0;
        inflateSome(Z_SYNC_FLUSH);
    }
    // emit stops an excess; this catches data that ends too early.
    if (written != e.UncompressedSize)
        throw EZipFile(zipmsg::Decompression);
    if (static_cast<std::uint32_t>(crc) != e.Crc32)
        throw EZipFile(zipmsg::DataCorrupted + e.FileName);

    // Set after the last write, which would otherwise move the time again, and through the
    // descriptor, before the file gets its name. A failure to set it is ignored.
    const std::time_t stamp = FromDos(e.DosDate, e.DosTime);
    const timespec times[2] = {{stamp, 0}, {stamp, 0}};
    ::futimens(out->Fd(), times);
    // Reached when size and checksum have both matched; an exception before this point skips the
    // commit.
    try {
        out->Commit(Overwrite);
    } catch (const FileWriteError &failure) {
        throw writeError(failure.Code);
    }
}

} // namespace calv
