#pragma once
// The element block text format of project and model files: a block per element, opened by
// "BEGIN <keyword>[ = <model>]", made of key lines "key = value" (values escaped with "%"),
// the blocks of the children and an "END" line.
#include "core/element.h"
#include "core/toolbox/text_blocks.h"
#include "core/toolbox/text_file.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace calv {

// Deeper nesting is refused: no building comes near it, and a crafted file must not exhaust
// the stack.
inline constexpr int MaxElementDepth = 64;
// Elements one read may create; projects hold a few thousand.
inline constexpr int MaxElementsPerRead = 250000;

// The lines of a file being read, with the position reached.
class TLineSource {
public:
    explicit TLineSource(std::vector<std::string> lines, std::string fileName = {});
    // Over lines the caller keeps, unchanged, while the source is read: no copy of them.
    static TLineSource Over(const std::vector<std::string> &lines, std::string fileName = {});
    static TLineSource Over(const TBlockText &text, std::string fileName = {});
    // A copy would read the lines of the source it was copied from.
    TLineSource(const TLineSource &) = delete;
    TLineSource &operator=(const TLineSource &) = delete;
    TLineSource(TLineSource &&) = default;
    bool AtEnd() const { return m_next >= Size(); }
    // The next line; an empty text at the end. Over a tokenized text the line comes trimmed.
    std::string_view Next();
    // The next line's token; an empty one at the end. Inline: the readers ask it for every line.
    TLineToken NextToken() {
        if (AtEnd())
            return {};
        const std::size_t i = m_next++;
        return m_text ? m_text->Token(i) : TokenizeLine(m_lines[i]);
    }
    // Over a tokenized text, read(key, value, percent) for each of the next lines that is a
    // packed key line (TBlockText::KeyLine), each taken before it is read; the first other line
    // is left for NextToken.
    template <class F> void ReadKeyLines(F &&read) {
        if (m_text)
            m_text->ReadKeyLines(m_next, [&](std::size_t i, std::string_view key,
                                             std::string_view value, bool percent) {
                m_next = i + 1;
                read(key, value, percent);
            });
    }
    // Moves on until the line last returned is the 1-based line number (never back).
    void SkipTo(std::size_t lineNumber) {
        if (lineNumber > m_next)
            m_next = std::min(lineNumber, Size());
    }
    // 1-based number of the line last returned by Next (0 before the first).
    int LineNumber() const { return static_cast<int>(m_next); }
    const std::string &FileName() const { return m_fileName; }
    // " (file, ligne N)" for error messages about the line last returned.
    std::string Location() const;

private:
    TLineSource(std::span<const std::string> lines, std::string fileName);
    std::size_t Size() const { return m_text ? m_text->size() : m_lines.size(); }

    std::vector<std::string> m_own; // empty for a source over the caller's lines
    std::span<const std::string> m_lines;
    const TBlockText *m_text = nullptr; // a source over a tokenized text
    std::string m_fileName;
    std::size_t m_next = 0;
};

// One key line: indent, the key padded to 17 characters, "= ", the escaped value.
void WriteKeyLine(TextFileWriter &file, std::string_view key, std::string_view value,
                  const std::string &indent);
// The element's block at a nesting level (2 blanks each); clears the element's Modified.
void WriteElement(TElement &element, TextFileWriter &file, int level, bool inTrash);

// "BEGIN keyword = model" without the BEGIN word: keyword and model reference, trimmed.
struct TBeginLine {
    std::string Keyword;
    std::string ModelRef;
};
// False when the line (blanks and tabs trimmed) does not start with the token BEGIN.
bool ParseBeginLine(std::string_view line, TBeginLine &out);
// The keyword and model reference of a BEGIN line's token, views into its line.
void SplitBeginLine(const TLineToken &begin, std::string_view &keyword, std::string_view &modelRef);
// The kind of a begin line's keyword; Error with the translated "unkElement" text otherwise.
TElementType KindOfKeyword(std::string_view keyword, const TLineSource &file);
// The model a begin line names: by name and kind up to file version 2, by GUID from 3.
TElement *FindBeginLineModel(const std::string &ref, TElementType kind, int fileVersion);

// The keys of a block's header that TElement::ReadProperty reads before the element's table
// (name, GUID, status, the editor's state), in any case.
bool IsBlockHeaderKey(std::string_view key);

// The readers follow the data module's file version unless given one (a models file is always
// read as version 3).

// Reads an element block whose begin line the caller has read, up to and including its END
// line. On failure nothing of the block stays in the tree or in the GUID registry.
TElement &CreateFromText(TElementType kind, TElement &parent, TLineSource &file, TElement *model,
                         std::optional<int> fileVersion = std::nullopt);
std::unique_ptr<TElement> CreateRootFromText(TElementType kind, TLineSource &file, TElement *model,
                                             std::optional<int> fileVersion = std::nullopt);
// A model block of a models section or file: key lines only, no GUID registry.
std::unique_ptr<TElement> CreateModelFromText(TElementType kind, TLineSource &file,
                                              std::optional<int> fileVersion = std::nullopt);

} // namespace calv
