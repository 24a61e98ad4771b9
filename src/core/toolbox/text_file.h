#pragma once
// Line-based text files: read with LF or CR LF line ends, written with CR LF, through the
// code-page rule of the file boundary.
#include <cstddef>
#include <memory>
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

// Writes bytes atomically (temporary file + rename); throws Error on failure.
void WriteFileAtomic(const std::string &fileName, const std::string &bytes, bool keepBackup);
// The same, except that a file already holding exactly these bytes is left untouched (its date
// and its ".bak" too); true when the file was written.
bool WriteFileAtomicIfChanged(const std::string &fileName, const std::string &bytes,
                              bool keepBackup);

} // namespace calv
