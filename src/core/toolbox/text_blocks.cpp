#include "core/toolbox/text_blocks.h"

#include "core/toolbox/codepage.h"
#include "core/toolbox/error.h"
#include "core/toolbox/text_file.h"

#include <cstring>
#include <limits>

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

TLineToken TokenizeLine(std::string_view line) {
    TLineToken t;
    std::size_t b = 0, e = line.size();
    while (e > b && Blank(line[e - 1]))
        --e;
    while (b < e && Blank(line[b]))
        ++b;
    t.Line = line.substr(b, e - b);
    if (t.Line.empty())
        return t;
    // Most lines are key lines: only a first letter B or E is looked at further.
    const char first = static_cast<char>(t.Line[0] & ~0x20);
    if (first == 'B' && FirstWordIs(t.Line, "BEGIN"))
        t.Kind = TLineKind::Begin;
    else if (first == 'E' && FirstWordIs(t.Line, "END"))
        t.Kind = TLineKind::End;
    const auto *eq = static_cast<const char *>(std::memchr(t.Line.data(), '=', t.Line.size()));
    if (!eq)
        return t;
    t.HasEq = true;
    if (t.Kind == TLineKind::Other)
        t.Kind = TLineKind::Key;
    const std::size_t at = static_cast<std::size_t>(eq - t.Line.data());
    std::size_t keyEnd = at;
    while (keyEnd > 0 && Blank(t.Line[keyEnd - 1]))
        --keyEnd;
    std::size_t valueStart = at + 1;
    while (valueStart < t.Line.size() && Blank(t.Line[valueStart]))
        ++valueStart;
    t.Key = t.Line.substr(0, keyEnd);
    t.Value = t.Line.substr(valueStart);
    return t;
}

TBlockText::TBlockText(std::string text) : m_text(std::move(text)) {
    Tokenize();
}

TBlockText TBlockText::FromBytes(std::string bytes) {
    return TBlockText(DecodeFileText(bytes));
}

TBlockText TBlockText::FromFile(const std::string &fileName) {
    return FromBytes(ReadFileBytes(fileName));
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

TLineToken TBlockText::Token(std::size_t i) const {
    const TLine &l = m_lines[i];
    TLineToken t;
    t.Kind = l.Kind;
    t.HasEq = l.HasEq;
    t.Line = {m_text.data() + l.Start, l.Length};
    t.Key = t.Line.substr(0, l.KeyLength);
    t.Value = t.Line.substr(l.ValueStart);
    return t;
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
    const char *p = begin;
    while (p < stop) {
        const auto *nl =
            static_cast<const char *>(std::memchr(p, '\n', static_cast<std::size_t>(stop - p)));
        const char *lineEnd = nl ? nl : stop;
        if (lineEnd > p && lineEnd[-1] == '\r')
            --lineEnd;
        AddLine(TokenizeLine({p, static_cast<std::size_t>(lineEnd - p)}));
        if (!nl)
            break;
        p = nl + 1;
    }
    MatchBlocks();
}

void TBlockText::AddLine(const TLineToken &t) {
    TLine line;
    line.Start = static_cast<std::uint32_t>(t.Line.data() - m_text.data());
    line.Length = static_cast<std::uint32_t>(t.Line.size());
    line.Kind = t.Kind;
    line.HasEq = t.HasEq;
    line.KeyLength = static_cast<std::uint32_t>(t.Key.size());
    line.ValueStart =
        t.HasEq ? static_cast<std::uint32_t>(t.Value.data() - t.Line.data()) : line.Length;
    m_lines.push_back(line);
}

void TBlockText::MatchBlocks() {
    std::vector<std::uint32_t> open;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        TLine &l = m_lines[i];
        l.Match = NoEnd;
        if (l.Kind == TLineKind::Begin) {
            open.push_back(static_cast<std::uint32_t>(i));
        } else if (l.Kind == TLineKind::End && !open.empty()) {
            m_lines[open.back()].Match = static_cast<std::uint32_t>(i);
            open.pop_back();
        }
    }
}

} // namespace calv
