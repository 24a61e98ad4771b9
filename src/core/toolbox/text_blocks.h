#pragma once
// A block-structured text file (project files, model files) tokenized in one pass: the bytes
// are decoded once into one buffer and every line becomes a token of views into it: trimmed,
// its first word told apart when it is BEGIN or END, split at its first "=". Each BEGIN line
// knows the END that closes it, so the readers of the blocks never look for an end themselves.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace calv {

enum class TLineKind : std::uint8_t {
    Other, // blank, or a line that is neither a block line nor holds "="
    Key,   // holds "=" and is no block line
    Begin, // first word BEGIN (any case)
    End,   // first word END (any case)
};

// One line as the block readers see it. The views point into the text the line was cut from.
struct TLineToken {
    TLineKind Kind = TLineKind::Other;
    bool HasEq = false;     // the line holds "=" (a BEGIN line of a model block is a key line)
    std::string_view Line;  // trimmed of blanks and tabs
    std::string_view Key;   // trimmed text before the first "="
    std::string_view Value; // trimmed text after it
    // After the first word, trimmed: the keyword and model reference of a BEGIN line.
    std::string_view Rest() const;
};

// Tokenizes one line (without its line end).
TLineToken TokenizeLine(std::string_view line);

// How many bytes the cut of a text looks at together: the vectors of 16 bytes every x86-64
// processor has, or one byte (the tests compare both ways).
enum class TCutWidth : std::uint8_t { Vectors, Plain };

// The lines of a text, tokenized. Lines end at LF; a CR before the LF is no part of the line;
// the text after the last LF is a line when it is not empty (the rule of SplitLines). The decoded
// text and its table of lines are one buffer, allocated once at its size and freed at once.
class TBlockText {
public:
    static constexpr std::uint32_t NoEnd = 0xFFFFFFFFu;

    TBlockText() = default;
    // Over decoded (UTF-8) text.
    explicit TBlockText(std::string_view text, TCutWidth width = TCutWidth::Vectors);
    // The file's bytes through the code-page rule of the file boundary (a UTF-8 byte-order mark
    // means UTF-8, anything else is Windows-1252), decoded once, straight into the buffer.
    static TBlockText FromBytes(std::string_view bytes);
    // Throws Error naming the file when it cannot be read or is too large.
    static TBlockText FromFile(const std::string &fileName);
    // Lines held one per string (tests, texts built in memory).
    static TBlockText FromLines(const std::vector<std::string> &lines);

    TBlockText(TBlockText &&other) noexcept { *this = std::move(other); }
    TBlockText &operator=(TBlockText &&other) noexcept {
        m_buffer = std::move(other.m_buffer);
        m_textSize = std::exchange(other.m_textSize, 0);
        m_lines = std::exchange(other.m_lines, nullptr);
        m_room = std::exchange(other.m_room, 0);
        m_count = std::exchange(other.m_count, 0);
        return *this;
    }
    TBlockText(const TBlockText &) = delete;
    TBlockText &operator=(const TBlockText &) = delete;

    std::size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    // Line i (0-based), trimmed of blanks and tabs.
    std::string_view operator[](std::size_t i) const {
        const TLine &l = m_lines[i];
        return {m_buffer.get() + l.Start, l.Length};
    }
    TLineToken Token(std::size_t i) const {
        const TLine &l = m_lines[i];
        if (!l.Packed)
            return TokenizeLine({m_buffer.get() + l.Start, l.Length});
        TLineToken t;
        t.Kind = l.Kind;
        t.HasEq = l.HasEq;
        t.Line = {m_buffer.get() + l.Start, l.Length};
        t.Key = {t.Line.data(), l.Aux & 0xFFFFu};
        t.Value = {t.Line.data() + (l.Aux >> 16), l.Length - (l.Aux >> 16)};
        return t;
    }
    // Line i when it is a key line packed in the table ("key = value", neither part far from the
    // line's start): its key and value, as Token gives them, and whether the value holds "%".
    // False for any other line. The element reader takes most lines this way, without building
    // a token.
    bool KeyLine(std::size_t i, std::string_view &key, std::string_view &value,
                 bool &percent) const {
        return i < m_count && KeyLineOf(m_lines[i], key, value, percent);
    }
    // From line i on, read(key, value, percent) for each key line KeyLine gives, up to the first
    // other line or the end of the text: its index, the next line to read.
    template <class F> std::size_t ReadKeyLines(std::size_t i, F &&read) const {
        const TLine *const lines = m_lines;
        const std::size_t n = m_count;
        std::string_view key, value;
        bool percent = false;
        for (; i < n && KeyLineOf(lines[i], key, value, percent); ++i)
            read(i, key, value, percent);
        return i;
    }
    TLineKind Kind(std::size_t i) const { return m_lines[i].Kind; }
    // The index of the END line closing the BEGIN line i (nested BEGIN and END lines balance);
    // NoEnd when the text ends first or line i is no BEGIN line.
    std::uint32_t EndOf(std::size_t i) const {
        return m_lines[i].Kind == TLineKind::Begin ? m_lines[i].Aux : NoEnd;
    }
    std::string_view Text() const { return {m_buffer.get(), m_textSize}; }

private:
    // No defaults: the table is sized before the text is cut and each line written once
    // (TLine{} where one is built alone).
    struct TLine {
        std::uint32_t Start;  // of the trimmed line in the text
        std::uint32_t Length; // of the trimmed line
        // A BEGIN line: the index of its END line. Packed: the length of the trimmed key (low
        // 16 bits) and the start of the trimmed value (high 16 bits; Length without "=") from
        // Start. BEGIN lines and keys or values too far out are cut again when asked for: 16
        // bytes a line.
        std::uint32_t Aux;
        TLineKind Kind;
        bool HasEq;
        bool Packed;
        bool Percent; // the value holds "%" (found with the line's other marks)
    };
    static TLine LineOf(std::uint32_t start, const TLineToken &token);
    bool KeyLineOf(const TLine &l, std::string_view &key, std::string_view &value,
                   bool &percent) const {
        if (l.Kind != TLineKind::Key || !l.Packed)
            return false;
        const char *line = m_buffer.get() + l.Start;
        key = {line, l.Aux & 0xFFFFu};
        value = {line + (l.Aux >> 16), l.Length - (l.Aux >> 16)};
        percent = l.Percent;
        return true;
    }

    // The buffer for a text of textSize bytes and a table of at most lines lines; the text is
    // then written at TextBuffer().
    void Allocate(std::size_t textSize, std::size_t lines);
    // Where the table of a text of textSize bytes starts in the buffer.
    static std::size_t TableAt(std::size_t textSize);
    char *TextBuffer() { return m_buffer.get(); }
    void Tokenize(TCutWidth width);
    // Where the cut of a text stands: the next byte, the lines written, the BEGIN lines open.
    struct TCut {
        const char *P;
        std::uint32_t Count;
        std::vector<std::uint32_t> Open;
    };
    // Cuts the text [cut.P, stop) into lines, with masks of the bytes made by W, until the text
    // ends or the table's room is full.
    template <class W>
    static void CutLines(const char *begin, const char *stop, TLine *lines, std::uint32_t room,
                         TCut &cut);
    void MatchBlocks();

    // The storage of the text and its lines: made by operator new, which gives it room for any
    // object, the lines written into it.
    struct TRelease {
        void operator()(char *p) const noexcept { ::operator delete(p); }
    };
    std::unique_ptr<char, TRelease> m_buffer; // the text, then the table of its lines
    std::size_t m_textSize = 0;
    TLine *m_lines = nullptr; // in m_buffer
    std::size_t m_room = 0;   // for lines
    std::size_t m_count = 0;
};

// The lines a block reader takes: a tokenized text, or lines held one per string (tests, texts
// built in memory), tokenized as they are asked for.
class TLinesView {
public:
    TLinesView(const TBlockText &text) : m_text(&text) {}                    // NOLINT: a view
    TLinesView(const std::vector<std::string> &lines) : m_strings(&lines) {} // NOLINT: a view

    std::size_t size() const { return m_text ? m_text->size() : m_strings->size(); }
    // Line i; trimmed of blanks and tabs when the view is over a tokenized text.
    std::string_view operator[](std::size_t i) const {
        return m_text ? (*m_text)[i] : std::string_view((*m_strings)[i]);
    }
    TLineToken Token(std::size_t i) const {
        return m_text ? m_text->Token(i) : TokenizeLine((*m_strings)[i]);
    }
    // The tokenized text, when the view is over one.
    const TBlockText *Text() const { return m_text; }

private:
    const TBlockText *m_text = nullptr;
    const std::vector<std::string> *m_strings = nullptr;
};

} // namespace calv
