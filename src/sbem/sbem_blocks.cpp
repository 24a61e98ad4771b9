/*
 * Splits the bytes of an input file into blocks of key lines. ReadLine is the single place that
 * advances through the bytes, counts lines and decodes them; NextBlock, NextLine and SkipBlock
 * build on it and share the flag telling whether a block is open. A caller takes a header with
 * NextBlock, then calls NextLine until it gives false, or simply asks for the next block. Faults
 * in the grammar become messages and reading goes on, while a passed limit or a foreign file
 * throws.
 */
#include "sbem/sbem_blocks.h"

#include "core/element.h"
#include "core/toolbox/codepage.h"
#include "sbem/sbem_writer.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace calv {

namespace fs = std::filesystem;

namespace {

std::string_view TrimBlanksTabs(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

int ObjectKind(std::string_view keyword) {
    for (int i = 0; i < static_cast<int>(std::size(SBEMObjectTypes)); ++i)
        if (SameText(keyword, SBEMObjectTypes[i]))
            return i;
    return -1;
}

} // namespace

// With 10003 messages, Lines gives the first 10000 and then "... and 3 more messages", while Count
// gives 10003.
void TSBEMMessages::Add(const std::string &text) {
    if (m_lines.size() < SBEMImportLimits::MaxMessages)
        m_lines.push_back(text);
    else
        ++m_dropped;
}

TAString TSBEMMessages::Lines() const {
    TAString lines = m_lines;
    if (m_dropped > 0)
        lines.push_back("... and " + std::to_string(m_dropped) + " more messages");
    return lines;
}

TSBEMBlockReader::TSBEMBlockReader(std::string_view bytes, std::string fileName,
                                   TSBEMMessages &messages)
    : m_bytes(bytes), m_fileName(std::move(fileName)), m_messages(messages) {
    if (std::memchr(bytes.data(), 0, bytes.size()) != nullptr)
        Fail(TElement::Translate("SbemNotInputFile", "Ce n'est pas un fichier d'entrée SBEM"));
    constexpr std::string_view bom = "\xEF\xBB\xBF";
    // substr stops at the end of the bytes, so a file shorter than the mark simply compares
    // unequal. Without the mark, each line is decoded as code page 1252.
    if (m_bytes.substr(0, bom.size()) == bom) {
        m_utf8 = true;
        m_pos = bom.size();
    }
}

void TSBEMBlockReader::Fail(const std::string &text) const {
    std::string where = m_fileName;
    if (m_lineNumber > 0)
        where +=
            ", " + TElement::Translate("SbemLine", "ligne") + " " + std::to_string(m_lineNumber);
    throw SBEMImportError(text + " (" + where + ")");
}

void TSBEMBlockReader::AddMessage(const std::string &text) {
    m_messages.Add(text);
}

bool TSBEMBlockReader::ReadLine(std::string &line) {
    if (m_pos >= m_bytes.size())
        return false;
    std::size_t end = m_pos;
    while (end < m_bytes.size() && m_bytes[end] != '\r' && m_bytes[end] != '\n')
        ++end;
    // Counted before the length check, so that the error names the line that is too long.
    ++m_lineNumber;
    // The limit applies to the raw bytes; decoding from code page 1252 can make a line up to three
    // times longer.
    if (end - m_pos > SBEMImportLimits::MaxLineBytes)
        Fail(TElement::Translate("SbemLineTooLong", "Ligne trop longue"));
    const std::string_view raw = m_bytes.substr(m_pos, end - m_pos);
    if (!m_utf8) {
        line = Cp1252ToUtf8(raw);
    } else if (IsValidUtf8(raw)) {
        line.assign(raw);
    } else {
        // Bytes that are no character: controls, so that they become blanks with the message.
        line.assign(raw);
        for (char &c : line)
            if (static_cast<unsigned char>(c) >= 0x80)
                c = '\x01';
    }
    // A CR, an LF or the pair CR LF ends one line. For "A\r\nB" end is 1 and m_pos moves to 3; for
    // "A\n\nB" it moves to 2, leaving the second LF as an empty line that still counts.
    m_pos = end;
    if (m_pos < m_bytes.size() && m_bytes[m_pos] == '\r')
        ++m_pos;
    if (m_pos < m_bytes.size() && m_bytes[m_pos] == '\n' && (m_pos == end || m_bytes[end] == '\r'))
        ++m_pos;
    return true;
}

// Expects the UTF-8 that ReadLine produces. replaced is set but never reset, so one flag can serve
// several fields of a line and lead to a single message. A tab inside the text counts as a control
// character too.
std::string TSBEMBlockReader::Clean(std::string text, bool &replaced) const {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x20 || b == 0x7F) {
            out += ' ';
            // Both bytes of a C1 control become one blank: C2 85 is replaced, whereas C2 A3, the
            // pound sign, is kept.
            replaced = true;
        } else if (b == 0xC2 && i + 1 < text.size() &&
                   static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            // U+0080 to U+009F: the C1 controls, where the undefined code-page bytes land.
            out += ' ';
            replaced = true;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The text must begin with the opening quote, which is passed over unread. Whatever follows the
// closing quote is dropped, so "a ""b""" $ note gives a "b".
std::string TSBEMBlockReader::Unquote(const std::string &text) {
    std::string out;
    std::size_t i = 1;
    while (i < text.size()) {
        if (text[i] == '"') {
            if (i + 1 < text.size() && text[i + 1] == '"') {
                out += '"';
                i += 2;
                continue;
            }
            return out;
        }
        out += text[i++];
    }
    AddMessage("missing closing quote in line " + std::to_string(m_lineNumber) + " : " + text);
    return out;
}

bool TSBEMBlockReader::NextBlock(TSBEMBlockHeader &header) {
    // A caller may leave a block half read; its remaining lines must not be taken for headers.
    if (m_inBlock)
        SkipBlock();
    std::string raw;
    while (ReadLine(raw)) {
        const std::string_view line = TrimBlanksTabs(raw);
        if (line.empty() || line.front() == '$')
            continue;
        // The last equals sign separates name from keyword, so a name may contain one: "A=B" =
        // ZONE gives the name A=B. Key lines split at the first sign instead, which leaves later
        // ones in the value.
        const auto eq = line.rfind('=');
        const std::string keyword(
            eq == std::string_view::npos ? line : TrimBlanksTabs(line.substr(eq + 1)));
        const std::string written(
            eq == std::string_view::npos ? std::string_view() : TrimBlanksTabs(line.substr(0, eq)));
        if (++m_objects > SBEMImportLimits::MaxObjects)
            Fail(TElement::Translate("SbemTooManyObjects", "Trop d'objets dans le fichier"));
        // A line without an equals sign is no header, even if its text is a listed keyword.
        const int kind = eq == std::string_view::npos ? -1 : ObjectKind(keyword);
        // Set before the kind is examined, because SkipBlock does nothing unless a block is open.
        m_inBlock = true;
        if (kind < 0) {
            // An unknown header on the very last line, with nothing after it, is passed over
            // without a message.
            if (m_pos < m_bytes.size()) {
                bool replaced = false;
                AddMessage("Found unknown block type [" + Clean(keyword, replaced) +
                           "] of name: " + Clean(written, replaced));
            }
            SkipBlock();
            continue;
        }
        bool replaced = false;
        header.Kind = kind;
        // Takes the table's spelling, whatever form of the keyword SameText accepted.
        header.Keyword = std::string(SBEMObjectTypes[kind]);
        header.Name = Clean(!written.empty() && written.front() == '"' ? Unquote(written) : written,
                            replaced);
        header.LineNumber = m_lineNumber;
        if (replaced)
            AddMessage("control characters replaced by blanks in line " +
                       std::to_string(m_lineNumber));
        ++m_known;
        return true;
    }
    // Only recognised blocks count here, so a file made up entirely of unknown ones is refused
    // like an empty one.
    if (m_known == 0)
        Fail(TElement::Translate("SbemNotInputFile", "Ce n'est pas un fichier d'entrée SBEM"));
    return false;
}

bool TSBEMBlockReader::NextLine(TSBEMKeyLine &keyLine) {
    // After the closing line, further calls keep giving false instead of running into the next
    // block.
    if (!m_inBlock)
        return false;
    std::string raw;
    while (ReadLine(raw)) {
        const std::string_view line = TrimBlanksTabs(raw);
        if (line.empty() || line.front() == '$')
            continue;
        const auto eq = line.find('=');
        const std::string_view key =
            TrimBlanksTabs(eq == std::string_view::npos ? line : line.substr(0, eq));
        if (key == "..") {
            m_inBlock = false;
            return false;
        }
        std::string value(eq == std::string_view::npos ? std::string_view()
                                                       : TrimBlanksTabs(line.substr(eq + 1)));
        if (!value.empty() && value.front() == '"') {
            value = Unquote(value);
        } else {
            // A dollar sign starts a comment only in an unquoted value: 12 $ note gives 12, while
            // a quoted value keeps its dollar signs.
            const auto dollar = value.find('$');
            if (dollar != std::string::npos)
                value = std::string(TrimBlanksTabs(std::string_view(value).substr(0, dollar)));
        }
        bool replaced = false;
        keyLine.Key = Clean(std::string(key), replaced);
        keyLine.Value = Clean(std::move(value), replaced);
        keyLine.LineNumber = m_lineNumber;
        if (replaced)
            AddMessage("control characters replaced by blanks in line " +
                       std::to_string(m_lineNumber));
        return true;
    }
    // The end of the file closes the block as well, so a missing last ".." loses no lines.
    m_inBlock = false;
    return false;
}

// The lines are not parsed, so an unclosed quote in them adds no message, but ReadLine still
// enforces the length limit.
void TSBEMBlockReader::SkipBlock() {
    std::string raw;
    while (m_inBlock && ReadLine(raw))
        if (TrimBlanksTabs(raw) == "..")
            m_inBlock = false;
    m_inBlock = false;
}

std::vector<TSBEMBlock> ParseSBEMBlocks(std::string_view bytes, const std::string &fileName,
                                        TSBEMMessages &messages) {
    std::vector<TSBEMBlock> blocks;
    TSBEMBlockReader reader(bytes, fileName, messages);
    TSBEMBlock block;
    while (reader.NextBlock(block.Header)) {
        // The same block object serves each round and NextBlock fills only its header, so the
        // previous lines must be cleared.
        block.Lines.clear();
        TSBEMKeyLine line;
        while (reader.NextLine(line))
            block.Lines.push_back(line);
        blocks.push_back(block);
    }
    return blocks;
}

std::string ReadSBEMInputFile(const std::string &fileName) {
    struct stat st {};
    // Checked before opening: opening a FIFO would wait for a writer.
    if (::stat(fileName.c_str(), &st) != 0)
        throw SBEMImportError(TElement::Translate("SbemCannotRead", "Lecture impossible") + " (" +
                              fileName + ")");
    if (!S_ISREG(st.st_mode))
        throw SBEMImportError(
            TElement::Translate("SbemNotRegularFile", "Ce n'est pas un fichier ordinaire") + " (" +
            fileName + ")");
    if (static_cast<std::uintmax_t>(st.st_size) > SBEMImportLimits::MaxFileBytes)
        throw SBEMImportError(TElement::Translate("SbemFileTooLarge", "Fichier trop grand") + " (" +
                              fileName + ")");
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        throw SBEMImportError(TElement::Translate("SbemCannotRead", "Lecture impossible") + " (" +
                              fileName + ")");
    std::string bytes;
    // If the file shrank since the check, gcount is smaller and the buffer is cut to it; otherwise
    // it would end in NUL bytes, which the block reader refuses.
    bytes.resize(static_cast<std::size_t>(st.st_size));
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file that grew since the check is read up to the size checked.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

} // namespace calv
