#pragma once
// Line-based text files: read with LF or CR LF line ends, written with CR LF, through the
// code-page rule of the file boundary.
#include "core/toolbox/atomic_file.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace calv {

// Larger files are refused: no project or reference file comes near this size.
inline constexpr std::size_t MaxTextFileSize = 256u * 1024u * 1024u;

// Throws Error naming the file when it cannot be read or is too large.
std::vector<std::string> ReadTextFileLines(const std::string &fileName);
std::string ReadTextFile(const std::string &fileName);
// The file's bytes as they stand, with the same checks; size is set to their number.
std::unique_ptr<char[]> ReadFileBuffer(const std::string &fileName, std::size_t &size);
// The same read into memory of the caller's: place(size) gives room for size bytes, the file's
// size when it was opened; the number of bytes read.
std::size_t ReadFileInto(const std::string &fileName,
                         const std::function<char *(std::size_t)> &place);
std::vector<std::string> SplitLines(const std::string &text);

// Collects lines, then replaces the target in one step: a temporary file in the same folder
// renamed over it, so a failed save never leaves a truncated file behind.
class TextFileWriter {
public:
    void WriteLine(const std::string &line);
    const std::string &Text() const { return m_text; }
    // keepBackup: an existing target is first copied to <name>.bak.
    void Commit(const std::string &fileName, bool keepBackup = false) const;

private:
    std::string m_text;
};

// Writes bytes atomically: a temporary file of an unpredictable name, created exclusively
// beside the target (never through an existing entry or link), renamed over it. An existing
// target keeps its permission bits; one that is no regular file, is read-only or belongs to
// another user is refused and kept. A target that is the user's own symbolic link is written
// to the file it leads to, the link staying, when every further link on the way is the user's
// (or root's); a link to nothing, of another user or through another user's link is refused.
// keepBackup: the old file's bytes go to <the file written>.bak the same way. Throws
// FileWriteError naming fileName.
void WriteFileAtomic(const std::string &fileName, const std::string &bytes, bool keepBackup);
// The same with the source of the temporary names' random part given.
void WriteFileAtomic(const std::string &fileName, const std::string &bytes, bool keepBackup,
                     const TTempNameRandom &random);

// True when both names reach one existing file, after links and ".." are resolved.
bool IsSameExistingFile(const std::string &a, const std::string &b);
// The first of inputs that output names, for the refusal of a command told to write over
// its own input; none when output names none of them.
std::optional<std::string> OutputOverInput(const std::string &output,
                                           const std::vector<std::string> &inputs);
// The same, except that a file already holding exactly these bytes is left untouched (its date
// and its ".bak" too); true when the file was written.
bool WriteFileAtomicIfChanged(const std::string &fileName, const std::string &bytes,
                              bool keepBackup);

} // namespace calv
