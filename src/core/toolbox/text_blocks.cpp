#include "core/toolbox/text_blocks.h"

#include "core/toolbox/codepage.h"
#include "core/toolbox/error.h"
#include "core/toolbox/text_file.h"

#include <bit>
#include <cstring>
#include <limits>
#include <memory>

namespace calv {

namespace {

bool Blank(char c) {
    return c == ' ' || c == '\t';
}

// The first word (up to a blank or a tab) equals upper, an upper-case ASCII word, in any case.
bool FirstWordIs(std::string_view line, std::string_view upper) {
    if (line.size() < upper.size())
        return false;
    for (std::size_t i = 0; i < upper.size(); ++i)
        // Clearing the case bit maps only the two cases of a letter onto the letter.
        if (static_cast<char>(line[i] & ~0x20) != upper[i])
            return false;
    return line.size() == upper.size() || Blank(line[upper.size()]);
}

} // namespace

std::string_view TLineToken::Rest() const {
    std::size_t p = 0;
    while (p < Line.size() && !Blank(Line[p]))
        ++p;
    while (p < Line.size() && Blank(Line[p]))
        ++p;
    return Line.substr(p);
}

namespace {

constexpr std::uint64_t EightBlanks = 0x2020202020202020ull;

// Past the blanks and tabs from p. Indentations and the padding of keys are runs of blanks:
// eight bytes are looked at together, the first that is no blank found by its bit position
// (bytes in memory order are the low bytes first on the little-endian machines this runs on).
[[gnu::always_inline]] inline const char *SkipBlanks(const char *p, const char *end) {
    if constexpr (std::endian::native == std::endian::little)
        for (std::uint64_t w; end - p >= 8; p += 8) {
            std::memcpy(&w, p, 8);
            if (const std::uint64_t other = w ^ EightBlanks) {
                p += std::countr_zero(other) / 8;
                break;
            }
        }
    while (p < end && Blank(*p))
        ++p;
    return p;
}

// The end of [begin, end) without its trailing blanks and tabs.
[[gnu::always_inline]] inline const char *SkipBlanksBack(const char *begin, const char *end) {
    if constexpr (std::endian::native == std::endian::little)
        for (std::uint64_t w; end - begin >= 8; end -= 8) {
            std::memcpy(&w, end - 8, 8);
            if (const std::uint64_t other = w ^ EightBlanks) {
                end -= std::countl_zero(other) / 8;
                break;
            }
        }
    while (end > begin && Blank(end[-1]))
        --end;
    return end;
}

// The parts of one line, as offsets from its trimmed start.
struct TParts {
    const char *Start;
    std::uint32_t Length;
    std::uint32_t KeyLength = 0;
    std::uint32_t ValueStart;
    TLineKind Kind = TLineKind::Other;
    bool HasEq = false;
};

[[gnu::always_inline]] inline TParts Cut(const char *p, const char *end) {
    end = SkipBlanksBack(p, end);
    p = SkipBlanks(p, end);
    TParts t;
    t.Start = p;
    t.Length = static_cast<std::uint32_t>(end - p);
    t.ValueStart = t.Length;
    if (p == end)
        return t;
    // Most lines are key lines: only a first letter B or E is looked at further.
    const std::string_view line(p, t.Length);
    const char first = static_cast<char>(*p & ~0x20);
    if (first == 'B' && FirstWordIs(line, "BEGIN"))
        t.Kind = TLineKind::Begin;
    else if (first == 'E' && FirstWordIs(line, "END"))
        t.Kind = TLineKind::End;
    const auto *eq = static_cast<const char *>(std::memchr(p, '=', t.Length));
    if (!eq)
        return t;
    t.HasEq = true;
    if (t.Kind == TLineKind::Other)
        t.Kind = TLineKind::Key;
    t.KeyLength = static_cast<std::uint32_t>(SkipBlanksBack(p, eq) - p);
    t.ValueStart = static_cast<std::uint32_t>(SkipBlanks(eq + 1, end) - p);
    return t;
}

} // namespace

TLineToken TokenizeLine(std::string_view line) {
    const TParts parts = Cut(line.data(), line.data() + line.size());
    TLineToken t;
    t.Kind = parts.Kind;
    t.HasEq = parts.HasEq;
    t.Line = std::string_view(parts.Start, parts.Length);
    t.Key = t.Line.substr(0, parts.KeyLength);
    t.Value = t.Line.substr(parts.ValueStart);
    return t;
}

TBlockText::TBlockText(std::string text) : m_text(std::move(text)) {
    Tokenize();
}

TBlockText TBlockText::FromBytes(std::string bytes) {
    return TBlockText(DecodeFileText(bytes));
}

TBlockText TBlockText::FromFile(const std::string &fileName) {
    // Straight from the file into a buffer nothing fills first; decoded from there.
    std::size_t size = 0;
    const std::unique_ptr<char[]> bytes = ReadFileBuffer(fileName, size);
    return TBlockText(DecodeFileText(std::string_view(bytes.get(), size)));
}

TBlockText TBlockText::FromLines(const std::vector<std::string> &lines) {
    std::size_t size = 0;
    for (const auto &l : lines)
        size += l.size() + 1;
    TBlockText out;
    out.m_text.reserve(size);
    for (const auto &l : lines) {
        out.m_text += l;
        out.m_text += '\n';
    }
    if (out.m_text.size() >= std::numeric_limits<std::uint32_t>::max())
        throw Error("Text too large");
    // Line by line: a line holding a line end of its own stays one line, as in the vector.
    out.m_lines.reserve(lines.size());
    std::size_t start = 0;
    for (const auto &l : lines) {
        out.AddLine(TokenizeLine(std::string_view(out.m_text).substr(start, l.size())));
        start += l.size() + 1;
    }
    out.MatchBlocks();
    return out;
}

void TBlockText::Tokenize() {
    if (m_text.size() >= std::numeric_limits<std::uint32_t>::max())
        throw Error("Text too large");
    const char *const begin = m_text.data();
    const char *const stop = begin + m_text.size();
    // Counted first, so that the line table is allocated once at its size.
    std::size_t count = 1;
    for (const char *p = begin;; ++p) {
        p = static_cast<const char *>(std::memchr(p, '\n', static_cast<std::size_t>(stop - p)));
        if (!p)
            break;
        ++count;
    }
    m_lines.reserve(count);
    std::vector<std::uint32_t> open; // the BEGIN lines not yet closed
    const char *p = begin;
    while (p < stop) {
        const auto *nl =
            static_cast<const char *>(std::memchr(p, '\n', static_cast<std::size_t>(stop - p)));
        const char *lineEnd = nl ? nl : stop;
        if (lineEnd > p && lineEnd[-1] == '\r')
            --lineEnd;
        const TParts parts = Cut(p, lineEnd);
        TLine &line = m_lines.emplace_back();
        line.Start = static_cast<std::uint32_t>(parts.Start - begin);
        line.Length = parts.Length;
        line.Kind = parts.Kind;
        line.HasEq = parts.HasEq;
        if (parts.Kind == TLineKind::Begin) {
            line.Aux = NoEnd;
            open.push_back(static_cast<std::uint32_t>(m_lines.size() - 1));
        } else {
            if (parts.Kind == TLineKind::End && !open.empty()) {
                m_lines[open.back()].Aux = static_cast<std::uint32_t>(m_lines.size() - 1);
                open.pop_back();
            }
            line.Packed = parts.KeyLength <= 0xFFFFu && parts.ValueStart <= 0xFFFFu;
            if (line.Packed)
                line.Aux = parts.KeyLength | parts.ValueStart << 16;
        }
        if (!nl)
            break;
        p = nl + 1;
    }
}

TBlockText::TLine TBlockText::LineOf(std::uint32_t start, const TLineToken &token) {
    static_assert(sizeof(TLine) == 16, "a line's token takes 16 bytes");
    TLine line;
    line.Start = start;
    line.Length = static_cast<std::uint32_t>(token.Line.size());
    line.Kind = token.Kind;
    line.HasEq = token.HasEq;
    if (token.Kind == TLineKind::Begin) {
        line.Aux = NoEnd;
        return line;
    }
    const auto keyLength = static_cast<std::uint32_t>(token.Key.size());
    const auto valueStart = token.HasEq
                                ? static_cast<std::uint32_t>(token.Value.data() - token.Line.data())
                                : line.Length;
    line.Packed = keyLength <= 0xFFFFu && valueStart <= 0xFFFFu;
    if (line.Packed)
        line.Aux = keyLength | valueStart << 16;
    return line;
}

void TBlockText::AddLine(const TLineToken &t) {
    m_lines.push_back(LineOf(static_cast<std::uint32_t>(t.Line.data() - m_text.data()), t));
}

void TBlockText::MatchBlocks() {
    std::vector<std::uint32_t> open;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const TLine &l = m_lines[i];
        if (l.Kind == TLineKind::Begin) {
            open.push_back(static_cast<std::uint32_t>(i));
        } else if (l.Kind == TLineKind::End && !open.empty()) {
            m_lines[open.back()].Aux = static_cast<std::uint32_t>(i);
            open.pop_back();
        }
    }
}

} // namespace calv
