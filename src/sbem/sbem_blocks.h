#pragma once
// The block grammar of an SBEM input file, apart from what the blocks mean: header lines
// "name = KEYWORD", key-value lines, ".." closing a block. The file comes from outside, so every
// size the reader holds is bounded and any byte sequence gives blocks or a clear error.
#include "core/toolbox/error.h"
#include "core/toolbox/helpers.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace calv {

// The bounds of an imported file, in one place.
struct SBEMImportLimits {
    static constexpr std::uintmax_t MaxFileBytes = 32u * 1024 * 1024;
    static constexpr std::size_t MaxLineBytes = 64 * 1024;
    static constexpr std::size_t MaxObjects = 100000; // skipped blocks count
    static constexpr int MaxStoreys = 1000;           // a ZONE's MULTIPLIER
    // Every zone holds one entry per storey: without a bound of its own, MaxObjects zones of
    // MaxStoreys each would ask gigabytes of a file of a few megabytes.
    static constexpr std::size_t MaxTotalStoreys = 100000;
    static constexpr std::size_t MaxMessages = 10000; // the rest counted in one line
};

// A fault that stops the import: a limit passed, or a file that is no SBEM input at all.
class SBEMImportError : public Error {
public:
    using Error::Error;
};

// The import messages in order; past MaxMessages only counted, and shown as one line.
class TSBEMMessages {
public:
    void Add(const std::string &text);
    // Every line kept, then the count of the others when there were some.
    TAString Lines() const;
    std::size_t Count() const { return m_lines.size() + m_dropped; }

private:
    TAString m_lines;
    std::size_t m_dropped = 0;
};

struct TSBEMKeyLine {
    std::string Key;
    std::string Value;
    std::size_t LineNumber = 0;
};

// A block header: the keyword's index among SBEMObjectTypes, the name unquoted.
struct TSBEMBlockHeader {
    int Kind = -1;
    std::string Keyword; // as listed
    std::string Name;
    std::size_t LineNumber = 0;
};

// Reads the blocks one at a time from the file's bytes, so that memory stays bounded by one
// line whatever the file holds. Messages of the grammar (unknown blocks, unclosed quotes,
// control characters) go to the message sink given.
class TSBEMBlockReader {
public:
    // bytes must outlive the reader. Throws SBEMImportError for a NUL byte.
    TSBEMBlockReader(std::string_view bytes, std::string fileName, TSBEMMessages &messages);

    // The next block header with a known keyword, unknown blocks skipped with their message;
    // false at the end of the file. Throws SBEMImportError past MaxObjects headers, and for a
    // file that ends without any object.
    bool NextBlock(TSBEMBlockHeader &header);
    // The next key line of the current block; false at its ".." or the end of the file.
    bool NextLine(TSBEMKeyLine &line);
    // Passes over the rest of the current block.
    void SkipBlock();

    const std::string &FileName() const { return m_fileName; }
    std::size_t LineNumber() const { return m_lineNumber; }
    // Throws SBEMImportError with the text, the file and the current line.
    [[noreturn]] void Fail(const std::string &text) const;

private:
    // The next line decoded to UTF-8, control characters still in; false at the end.
    bool ReadLine(std::string &line);
    // Control characters become blanks, one message for the line.
    std::string Clean(std::string text, bool &replaced) const;
    // A value or name in double quotes: up to the closing quote, doubled quotes made one; an
    // unclosed quote takes the rest and adds a message.
    std::string Unquote(const std::string &text);
    void AddMessage(const std::string &text);

    std::string_view m_bytes;
    std::string m_fileName;
    TSBEMMessages &m_messages;
    std::size_t m_pos = 0;
    std::size_t m_lineNumber = 0;
    std::size_t m_objects = 0;
    std::size_t m_known = 0;
    bool m_utf8 = false;
    bool m_inBlock = false;
};

// One block read whole, for tests of the grammar and tools that want every block at once.
struct TSBEMBlock {
    TSBEMBlockHeader Header;
    std::vector<TSBEMKeyLine> Lines;
};

// Every block of the bytes; the grammar's messages go to messages.
std::vector<TSBEMBlock> ParseSBEMBlocks(std::string_view bytes, const std::string &fileName,
                                        TSBEMMessages &messages);

// The file's bytes after the size check: a regular file of at most MaxFileBytes. Throws
// SBEMImportError naming the file otherwise, before anything is read.
std::string ReadSBEMInputFile(const std::string &fileName);

} // namespace calv
