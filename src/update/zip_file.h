#pragma once
// Zip archives of the updater: the packager writes a package from a list of files, the update
// wizard reads the package it downloaded and extracts it. Single disk, deflate or stored
// entries, no encryption, no data descriptors, no 64-bit extensions; the container is read and
// written by minizip, deflate and CRC-32 come from zlib.
//
// Extraction trusts nothing in the archive: absolute names, drive letters, "..", links and
// names that differ between the directory and the entry's own header are refused before
// anything is written; an entry never inflates past its declared size; each file is written
// under a temporary name and takes its place only once its CRC matched.
#include "core/toolbox/error.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace calv {

// Format and file errors of an archive.
class EZipFile : public Error {
public:
    using Error::Error;
};
// zlib failures.
class EZlibError : public EZipFile {
public:
    using EZipFile::EZipFile;
};
class ECompressionError : public EZlibError {
public:
    using EZlibError::EZlibError;
};
class EDecompressionError : public EZlibError {
public:
    using EZlibError::EZlibError;
};

// Why extraction refuses an entry stored under that name (absolute, "..", a control character,
// a backslash...); empty when it takes it.
std::string ZipEntryNameProblem(const std::string &name);

// zlib's text of an error code: "need dictionary", "stream end", "", "file error", ...;
// "unknown" for a code it has no text for.
std::string ZlibErrorText(int code);

class tZipFile;

class tZipFileEntry {
public:
    explicit tZipFileEntry(tZipFile &archive) : Archive(archive) {}
    ~tZipFileEntry();
    tZipFileEntry(const tZipFileEntry &) = delete;
    tZipFileEntry &operator=(const tZipFileEntry &) = delete;

    tZipFile &Archive;
    // The name, with the relative folder SetEntryName gave it; for an entry read from an
    // archive, the part after the last "/".
    std::string FileName;
    // Ends in "/": the source folder of an added file, the stored folder of a read one.
    std::string Folder;
    int SourceHandle = -1; // open source file of an added entry
    std::string Comment;
    std::uint32_t LocalHeaderOffset = 0;
    std::uint16_t DosDate = 0;
    std::uint16_t DosTime = 0;
    std::uint32_t UncompressedSize = 0;
    std::uint32_t CompressedSize = 0;
    std::uint32_t Crc32 = 0;
    std::string Extra;
    // Low byte: the Windows attribute bits (read-only 1, directory 16); high 16 bits: the Unix
    // mode when the archive was made on Unix.
    std::uint32_t ExternalAttributes = 0;
    bool FromArchive = false;
    // From the directory: the system (high byte) and version that made the entry, and the
    // method the data is inflated with.
    std::uint16_t VersionMadeBy = 0;
    std::uint16_t DirectoryMethod = 0;
    // As the entry's own header gives them at extraction.
    std::uint16_t VersionNeeded = 0;
    std::uint16_t Flags = 0;
    std::uint16_t Method = 0;

    // The name as the archive stores it: folder and name joined with "/".
    std::string StoredPath() const { return Folder + FileName; }

private:
    friend class tZipFile;
    // Where minizip finds the entry's directory record.
    std::uint64_t m_directoryPos = 0;
    std::uint64_t m_fileNumber = 0;
};

// Processed: the bytes read from the source (writing) or written to the target (extracting).
using TNotifyCompressNewFile = std::function<void(tZipFile &, tZipFileEntry &)>;
using TNotifyCompressing = std::function<void(tZipFile &, tZipFileEntry &, std::uint64_t)>;

class tZipFile {
public:
    tZipFile();
    ~tZipFile();
    tZipFile(const tZipFile &) = delete;
    tZipFile &operator=(const tZipFile &) = delete;

    // Empty, new archive: every entry freed, the flags as below.
    void Clear();
    // Reads the archive's directory. Throws EZipFile; the archive is then empty.
    void Open(const std::string &fileName);
    // Opens the file for reading and adds its entry: the index, or -1 when it cannot be
    // opened. Throws EZipFile on an archive that was opened or saved.
    int AddFile(const std::string &path);
    // The entry's file name becomes name ("bin/calvane"); a folder part becomes its folder.
    void SetEntryName(int index, const std::string &name);
    // Writes every entry (deflate level 9) into a temporary file that then replaces fileName.
    void SaveAs(const std::string &fileName);
    // Extracts one entry: an empty targetName is the entry's own name, an empty targetFolder
    // the current directory; with UsePaths the entry's folder is made below targetFolder.
    void Extract(int index, const std::string &targetName, const std::string &targetFolder);
    // With an empty folder, the first entry of that file name (ASCII letters folded); else the
    // first entry of that folder and name exactly. -1 when none.
    int IndexOf(const std::string &folder, const std::string &fileName) const;
    int Count() const { return static_cast<int>(m_entries.size()); }
    tZipFileEntry &Entry(int index);
    const tZipFileEntry &Entry(int index) const;
    // What the archive stores as the entry's name.
    std::string StoredName(const tZipFileEntry &entry) const;

    std::string Comment;
    std::string ArchiveFileName;
    bool StorePaths = false;
    bool IsNew = true;
    bool UsePaths = true;
    bool Overwrite = false;
    TNotifyCompressNewFile OnCompressNewFile;
    TNotifyCompressing OnCompressing;
    TNotifyCompressNewFile OnExtractingNewFile;
    TNotifyCompressing OnExtracting;
    // Set from another thread: SaveAs and Extract stop at the next block with EZipFile, and
    // leave nothing behind.
    std::atomic<bool> *Cancel = nullptr;

private:
    void CheckIndex(int index) const;
    void CheckCancel() const;
    void WriteEntries(void *zip);

    std::vector<std::unique_ptr<tZipFileEntry>> m_entries;
    // Bytes of other data before the archive's first record.
    std::uint64_t m_prefix = 0;
};

// Messages the archive raises that callers compare with.
namespace zipmsg {
inline constexpr const char *CannotAdd = "You can not add file to a zip with this version";
inline constexpr const char *NoFile = "No file to add in this zip";
inline constexpr const char *NoEndOfCentralDir = "corrupted file: can not find EndOfCentralDir";
inline constexpr const char *CentralDirectory =
    "corrupted file: error while reading Central directory";
inline constexpr const char *MultiDisk = "Multi disk zip not yet implemented !";
inline constexpr const char *NotLocalHeader =
    "ZIP file corrupted : signature is not a LocalFileHeader";
inline constexpr const char *NewVersion = "ZIP file error: need a new version to extract";
inline constexpr const char *OpenForRead = "Error while opening for read ";
inline constexpr const char *OpenForWrite = "Error while opening for write ";
inline constexpr const char *Decompression = "decompression error in file";
inline constexpr const char *UnknownMethod = "ZIP file error: unknown compress algorythm";
inline constexpr const char *DataCorrupted = "Data corrupted in ";
inline constexpr const char *Cancelled = "ZIP file operation cancelled";
} // namespace zipmsg

} // namespace calv
