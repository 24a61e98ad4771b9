#include "core/toolbox/text_blocks.h"

#include "core/toolbox/codepage.h"
#include "core/toolbox/error.h"
#include "core/toolbox/text_file.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Bit counts of a word that is not 0: the processor's bit scans as they are, without the test
// for 0 that the std:: forms add where the processor lacks the counting instructions.
[[gnu::always_inline]] inline unsigned LowBit(std::uint64_t x) {
    return static_cast<unsigned>(__builtin_ctzll(x));
}
[[gnu::always_inline]] inline unsigned HighEnd(std::uint64_t x) {
    return 64u - static_cast<unsigned>(__builtin_clzll(x));
}

// Past the blanks and tabs from p. Indentations and the padding of keys are runs of blanks:
// eight bytes are looked at together, the first that is no blank found by its bit position
// (bytes in memory order are the low bytes first on the little-endian machines this runs on).
[[gnu::always_inline]] inline const char *SkipBlanks(const char *p, const char *end) {
    if constexpr (std::endian::native == std::endian::little)
        for (std::uint64_t w; end - p >= 8; p += 8) {
            std::memcpy(&w, p, 8);
            if (const std::uint64_t other = w ^ EightBlanks) {
                p += LowBit(other) / 8;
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
                end -= (64 - HighEnd(other)) / 8;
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
    bool Percent = false; // the value holds "%"
};

bool HasPercent(std::string_view value) {
    return value.find('%') != std::string_view::npos;
}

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
    t.Percent = HasPercent(std::string_view(p, t.Length).substr(t.ValueStart));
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

namespace {

// The text is cut through bit masks, one bit a byte, 64 bytes a word: where the line ends
// ("\n"), where "=" and "%" stand and which bytes are no blank or tab. Finding a line's end, its
// trimmed edges and its "=" is then a look at a word or two, not a loop over its bytes.
struct TByteMasks {
    std::uint64_t Newline = 0;
    std::uint64_t Eq = 0;
    std::uint64_t Percent = 0;
    std::uint64_t Solid = 0; // neither blank nor tab
};

// The masks of 16 bytes at p, in the low bits, the bytes looked at one by one: the way without
// vectors, and the one the vectors' ways are tested against.
[[gnu::always_inline]] inline TByteMasks PlainMasksOf16(const char *p) {
    TByteMasks m;
    for (int k = 0; k < 16; ++k) {
        const std::uint64_t bit = std::uint64_t{1} << k;
        m.Newline |= p[k] == '\n' ? bit : 0;
        m.Eq |= p[k] == '=' ? bit : 0;
        m.Percent |= p[k] == '%' ? bit : 0;
        m.Solid |= Blank(p[k]) ? 0 : bit;
    }
    return m;
}

// The masks of 16 bytes at p, in the low bits.
[[gnu::always_inline]] inline TByteMasks MasksOf16(const char *p) {
#if defined(__SSE2__)
    TByteMasks m;
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    const auto bits = [](__m128i x) {
        return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(x)));
    };
    m.Newline = bits(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')));
    m.Eq = bits(_mm_cmpeq_epi8(v, _mm_set1_epi8('=')));
    m.Percent = bits(_mm_cmpeq_epi8(v, _mm_set1_epi8('%')));
    m.Solid = bits(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')),
                                _mm_cmpeq_epi8(v, _mm_set1_epi8('\t')))) ^
              0xFFFFu;
    return m;
#else
    return PlainMasksOf16(p);
#endif
}

// The masks of 32 bytes from those of two times 16: through vectors of 16 bytes, which every
// x86-64 processor has (TVectors), or byte by byte (TPlain).
template <TByteMasks (*Masks16)(const char *)> struct THalves {
    [[gnu::always_inline]] TByteMasks Masks32(const char *p) const {
        const TByteMasks low = Masks16(p);
        const TByteMasks high = Masks16(p + 16);
        TByteMasks m;
        m.Newline = low.Newline | high.Newline << 16;
        m.Eq = low.Eq | high.Eq << 16;
        m.Percent = low.Percent | high.Percent << 16;
        m.Solid = low.Solid | high.Solid << 16;
        return m;
    }
};
using TVectors = THalves<MasksOf16>;
using TPlain = THalves<PlainMasksOf16>;

// The masks of the 64 bytes at p; of the first 32 alone when they hold a line end (the bits of
// the others are then left clear: no line looks beyond its end).
template <class W> [[gnu::always_inline]] inline TByteMasks MasksOf(const W &w, const char *p) {
    TByteMasks m = w.Masks32(p);
    if (m.Newline == 0) {
        const TByteMasks high = w.Masks32(p + 32);
        m.Newline |= high.Newline << 32;
        m.Eq |= high.Eq << 32;
        m.Percent |= high.Percent << 32;
        m.Solid |= high.Solid << 32;
    }
    return m;
}

// The bytes of a text from 0x80 on, which are rare: their places, found 64 bytes at a time,
// and what they add to the text decoded from Windows-1252.
struct THighBytes {
    std::vector<std::uint32_t> At;
    std::size_t Widened = 0;
    void Add(std::size_t at, char byte) {
        At.push_back(static_cast<std::uint32_t>(at));
        Widened += Cp1252Utf8Width(static_cast<unsigned char>(byte)) - 1;
    }
};

THighBytes FindHighBytes(const char *const begin, const char *const stop) {
    THighBytes high;
    const char *p = begin;
#if defined(__SSE2__)
    for (; stop - p >= 64; p += 64) {
        const auto at = [p](int k) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16 * k));
        };
        const __m128i a = at(0), b = at(1), c = at(2), d = at(3);
        if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d))) == 0) [[likely]]
            continue;
        const auto bits = [](__m128i v) {
            return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(v)));
        };
        for (std::uint64_t m = bits(a) | bits(b) << 16 | bits(c) << 32 | bits(d) << 48; m != 0;
             m &= m - 1)
            high.Add(static_cast<std::size_t>(p - begin) + LowBit(m), p[LowBit(m)]);
    }
#endif
    for (; p < stop; ++p)
        if (static_cast<unsigned char>(*p) >= 0x80)
            high.Add(static_cast<std::size_t>(p - begin), *p);
    return high;
}

// Windows-1252 bytes decoded into out, sized for them: the runs between the high bytes at the
// places given are copied as they stand.
void DecodeInto(std::string_view bytes, const std::vector<std::uint32_t> &high, char *out) {
    std::size_t from = 0;
    for (const std::uint32_t at : high) {
        std::memcpy(out, bytes.data() + from, at - from);
        out += at - from;
        out = PutCp1252AsUtf8(static_cast<unsigned char>(bytes[at]), out);
        from = at + 1;
    }
    std::memcpy(out, bytes.data() + from, bytes.size() - from);
}

// The same in place: the size bytes at text, followed by room for what they widen to, decoded
// from the end, so that every byte is read before the text decoded in front of it covers it.
void DecodeInPlace(char *text, std::size_t size, const THighBytes &high) {
    char *out = text + size + high.Widened;
    std::size_t to = size;
    for (auto at = high.At.rbegin(); at != high.At.rend(); ++at) {
        const std::size_t run = to - (*at + 1);
        out -= run;
        std::memmove(out, text + *at + 1, run);
        char utf8[4];
        const auto width = static_cast<std::size_t>(
            PutCp1252AsUtf8(static_cast<unsigned char>(text[*at]), utf8) - utf8);
        out -= width;
        std::memcpy(out, utf8, width);
        to = *at;
    }
}

// Room for the lines of a text, sized before it is cut (texts hold a line in about 30 bytes):
// a text of shorter lines makes the table grow while it is cut.
std::size_t LinesRoom(std::size_t textSize) {
    return textSize / 24 + 64;
}

} // namespace

template <class W>
void TBlockText::CutLines(const char *const begin, const char *const stop, TLine *const lines,
                          const std::uint32_t room, TCut &cut) {
    const W masks;
    std::uint32_t count = cut.Count;
    std::vector<std::uint32_t> &open = cut.Open;
    // Line i from its parts, matched with the blocks open: BEGIN and END lines, lines cut byte
    // by byte. Every field written once: the table was not cleared.
    const auto add =
        [ lines, begin, &open ](std::uint32_t i, const TParts &parts) __attribute__((noinline)) {
        std::uint32_t aux = 0;
        bool packed = false;
        if (parts.Kind == TLineKind::Begin) {
            aux = NoEnd;
            open.push_back(i);
        } else {
            if (parts.Kind == TLineKind::End && !open.empty()) {
                lines[open.back()].Aux = i;
                open.pop_back();
            }
            packed = parts.KeyLength <= 0xFFFFu && parts.ValueStart <= 0xFFFFu;
            if (packed)
                aux = parts.KeyLength | parts.ValueStart << 16;
        }
        lines[i] = TLine{static_cast<std::uint32_t>(parts.Start - begin),
                         parts.Length,
                         aux,
                         parts.Kind,
                         parts.HasEq,
                         packed,
                         parts.Percent};
    };
    // Line i from p cut byte by byte: the start of the next line.
    const auto cutBytes = [ stop, &add ](std::uint32_t i, const char *p) __attribute__((noinline)) {
        const auto *lf =
            static_cast<const char *>(std::memchr(p, '\n', static_cast<std::size_t>(stop - p)));
        const char *lineEnd = lf ? lf : stop;
        if (lineEnd > p && lineEnd[-1] == '\r')
            --lineEnd;
        add(i, Cut(p, lineEnd));
        return lf ? lf + 1 : stop;
    };
    // A line is cut from the masks of the 64 bytes from its start, or, when its end is further,
    // from its first solid byte. The usual lines are cut one after the other in a loop without
    // calls, which keeps the vectors it compares with in registers; the others are handed to the
    // calls above: BEGIN and END lines, a longer line and those of the text's last 64 bytes
    // (cut byte by byte).
    const char *p = cut.P;
    while (p < stop && count < room) {
        TParts block; // a BEGIN or END line the loop left
        bool blockLine = false;
        while (stop - p >= 64 && count < room) {
            const char *const lineStart = p;
            const char *base = p;
            TByteMasks m = MasksOf(masks, base);
            if (m.Newline == 0) [[unlikely]] {
                const unsigned lead = m.Solid != 0 ? LowBit(m.Solid) : 64;
                if (lead == 0 || lead == 64 || stop - (base + lead) < 64)
                    break;
                base += lead;
                m = MasksOf(masks, base);
                if (m.Newline == 0)
                    break;
            }
            const unsigned nl = LowBit(m.Newline);
            p = base + nl + 1;
            unsigned end = nl;
            if (end > 0 && base[end - 1] == '\r')
                --end;
            // The bits of the line's bytes, and of those neither blank nor tab.
            const std::uint64_t below = (std::uint64_t{1} << end) - 1;
            const std::uint64_t solid = m.Solid & below;
            if (solid == 0) {
                // A blank line is empty at its start, also when its masks were taken from its
                // first solid byte on (a "\r" after 63 blanks).
                lines[count++] = TLine{static_cast<std::uint32_t>(lineStart - begin),
                                       0,
                                       0,
                                       TLineKind::Other,
                                       false,
                                       true,
                                       false};
                continue;
            }
            const unsigned first = LowBit(solid);
            const unsigned last = HighEnd(solid);
            const char *const start = base + first;
            const unsigned length = last - first;
            unsigned keyLength = 0;
            unsigned valueStart = length;
            bool hasEq = false;
            bool percent = false;
            if (const std::uint64_t eqs = m.Eq & below) {
                const unsigned eq = LowBit(eqs);
                hasEq = true;
                // The key's last solid byte, when it has one, is past the line's first.
                const std::uint64_t keySolid = solid & ((std::uint64_t{1} << eq) - 1);
                const unsigned keyEnd = keySolid != 0 ? HighEnd(keySolid) : 0;
                keyLength = std::max(keyEnd, first) - first;
                // The bits above eq (none when eq is the last of the word).
                const std::uint64_t afterEq = ~((std::uint64_t{2} << eq) - 1);
                percent = (m.Percent & below & afterEq) != 0;
                // Past the line's last solid byte when the value is empty.
                const std::uint64_t valueSolid = solid & afterEq;
                valueStart = (valueSolid != 0 ? LowBit(valueSolid) : last) - first;
            }
            // Most lines are key lines: only a first letter B or E is looked at further.
            const char letter = static_cast<char>(*start & ~0x20);
            if ((letter == 'B' || letter == 'E') &&
                FirstWordIs({start, length}, letter == 'B' ? "BEGIN" : "END")) [[unlikely]] {
                block = TParts{start,
                               length,
                               keyLength,
                               valueStart,
                               letter == 'B' ? TLineKind::Begin : TLineKind::End,
                               hasEq,
                               percent};
                blockLine = true;
                break;
            }
            // Every offset is under 64: the line is packed.
            lines[count++] = TLine{static_cast<std::uint32_t>(start - begin),
                                   length,
                                   keyLength | valueStart << 16,
                                   hasEq ? TLineKind::Key : TLineKind::Other,
                                   hasEq,
                                   true,
                                   percent};
        }
        if (blockLine)
            add(count++, block);
        else if (p < stop && count < room)
            p = cutBytes(count++, p);
    }
    cut.P = p;
    cut.Count = count;
}

std::size_t TBlockText::TableAt(std::size_t textSize) {
    return (textSize + alignof(TLine) - 1) / alignof(TLine) * alignof(TLine);
}

void TBlockText::Allocate(std::size_t textSize, std::size_t lines) {
    if (textSize >= std::numeric_limits<std::uint32_t>::max())
        throw Error("Text too large");
    const std::size_t tableAt = TableAt(textSize);
    m_buffer.reset(static_cast<char *>(::operator new(tableAt + lines * sizeof(TLine))));
    m_textSize = textSize;
    m_lines = reinterpret_cast<TLine *>(m_buffer.get() + tableAt);
    m_room = lines;
    m_count = 0;
}

TBlockText::TBlockText(std::string_view text, TCutWidth width) {
    Allocate(text.size(), LinesRoom(text.size()));
    std::memcpy(TextBuffer(), text.data(), text.size());
    Tokenize(width);
}

TBlockText TBlockText::FromBytes(std::string_view bytes) {
    bool utf8 = false;
    const std::string_view body = FileTextBody(bytes, utf8);
    // Plain ASCII and UTF-8 are the text as they stand.
    const THighBytes high =
        utf8 ? THighBytes() : FindHighBytes(body.data(), body.data() + body.size());
    const std::size_t size = body.size() + high.Widened;
    TBlockText out;
    out.Allocate(size, LinesRoom(size));
    DecodeInto(body, high.At, out.TextBuffer());
    out.Tokenize(TCutWidth::Vectors);
    return out;
}

TBlockText TBlockText::FromFile(const std::string &fileName) {
    // The file is read straight into the buffer its text is cut in, the room of the table
    // behind it: no second buffer, no copy of plain text.
    TBlockText out;
    std::size_t capacity = 0;
    const std::size_t read = ReadFileInto(fileName, [&](std::size_t size) {
        out.Allocate(size, LinesRoom(size));
        capacity = TableAt(size) + out.m_room * sizeof(TLine);
        return out.TextBuffer();
    });
    char *const text = out.TextBuffer();
    const std::string_view bytes(text, read);
    bool utf8 = false;
    const std::string_view body = FileTextBody(bytes, utf8);
    std::size_t size = body.size();
    if (utf8) {
        std::memmove(text, body.data(), size);
    } else if (const THighBytes high = FindHighBytes(text, text + read); high.Widened != 0) {
        size += high.Widened;
        // The bytes Windows-1252 widens are few: decoded in place, into the start of the table's
        // room, when enough room is left for the lines; otherwise into a buffer of their own.
        if (capacity < TableAt(size) + LinesRoom(size) * sizeof(TLine) * 3 / 4) {
            TBlockText wide;
            wide.Allocate(size, LinesRoom(size));
            DecodeInto(bytes, high.At, wide.TextBuffer());
            wide.Tokenize(TCutWidth::Vectors);
            return wide;
        }
        DecodeInPlace(text, read, high);
    }
    out.m_textSize = size;
    out.m_lines = reinterpret_cast<TLine *>(text + TableAt(size));
    out.m_room = (capacity - TableAt(size)) / sizeof(TLine);
    out.Tokenize(TCutWidth::Vectors);
    return out;
}

TBlockText TBlockText::FromLines(const std::vector<std::string> &lines) {
    std::size_t size = 0;
    for (const auto &l : lines)
        size += l.size() + 1;
    TBlockText out;
    out.Allocate(size, lines.size());
    // Line by line: a line holding a line end of its own stays one line, as in the vector.
    char *text = out.TextBuffer();
    for (const auto &l : lines) {
        std::memcpy(text, l.data(), l.size());
        const TLineToken token = TokenizeLine({text, l.size()});
        out.m_lines[out.m_count++] =
            LineOf(static_cast<std::uint32_t>(token.Line.data() - out.m_buffer.get()), token);
        text += l.size();
        *text++ = '\n';
    }
    out.MatchBlocks();
    return out;
}

void TBlockText::Tokenize(TCutWidth width) {
    TCut cut{m_buffer.get(), 0, {}};
    for (;;) {
        // Written in place, each line once.
        const char *const begin = m_buffer.get();
        const char *const stop = begin + m_textSize;
        const auto room = static_cast<std::uint32_t>(std::min<std::size_t>(m_room, NoEnd));
        if (width == TCutWidth::Plain)
            CutLines<TPlain>(begin, stop, m_lines, room, cut);
        else
            CutLines<TVectors>(begin, stop, m_lines, room, cut);
        m_count = cut.Count;
        if (cut.P >= stop)
            return;
        // More lines than room for them: the text and the lines cut so far move to a buffer
        // with twice the room, and the cut goes on there.
        TBlockText larger;
        larger.Allocate(m_textSize, 2 * m_room);
        std::memcpy(larger.TextBuffer(), begin, m_textSize);
        std::memcpy(static_cast<void *>(larger.m_lines), m_lines, m_count * sizeof(TLine));
        larger.m_count = m_count;
        cut.P = larger.m_buffer.get() + (cut.P - begin);
        *this = std::move(larger);
    }
}

TBlockText::TLine TBlockText::LineOf(std::uint32_t start, const TLineToken &token) {
    static_assert(sizeof(TLine) == 16, "a line's token takes 16 bytes");
    TLine line{};
    line.Start = start;
    line.Length = static_cast<std::uint32_t>(token.Line.size());
    line.Kind = token.Kind;
    line.HasEq = token.HasEq;
    line.Percent = token.HasEq && HasPercent(token.Value);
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

void TBlockText::MatchBlocks() {
    std::vector<std::uint32_t> open;
    for (std::size_t i = 0; i < m_count; ++i) {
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
