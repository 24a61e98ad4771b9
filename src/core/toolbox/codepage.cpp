/*
 * Converts text between Windows-1252 bytes and UTF-8 and applies the rules that pick one of the
 * two for a file's bytes. Both directions share the kHigh table, so a change there moves decoding
 * and encoding together. Reading goes from DecodeFileText through FileTextBody, which looks for
 * the byte-order mark, to Cp1252ToUtf8 or a plain copy. Writing goes from EncodeFileText to
 * TryUtf8ToCp1252, whose failure selects UTF-8 with a mark. Nothing is kept between calls.
 */
#include "core/toolbox/codepage.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace calv {

namespace {

// Code points of bytes 0x80..0x9F; the rest of the upper half equals Latin-1.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

namespace {

// The UTF-8 bytes of cp written at out: their count.
int PutUtf8(char32_t cp, char *out) {
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        // U+20AC shows the split: 0x20AC >> 12 is 2, giving E2; the middle six bits are 2, giving
        // 82; the low six are 2C, giving AC.
        out[0] = static_cast<char>(0xE0 | (cp >> 12));
        out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (cp >> 18));
    out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (cp & 0x3F));
    return 4;
}

} // namespace

void AppendUtf8(std::string &out, char32_t cp) {
    char bytes[4];
    out.append(bytes, static_cast<std::size_t>(PutUtf8(cp, bytes)));
}

// n counts the continuation bytes the lead byte announces, and cp gathers the payload bits; a byte
// that cannot lead a sequence, a cut-off sequence or a wrong continuation byte ends the check at
// once. Empty text is valid.
bool IsValidUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t n = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            n = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            n = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            n = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        for (std::size_t k = 1; k <= n; ++k) {
            if (i + k >= s.size())
                return false;
            const auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // Indexed by n: the smallest code point that needs n continuation bytes. C0 80 decodes to
        // 0, below minimum[1], so it is refused as overlong. Entry 0 only fills the slot, ASCII
        // having been passed over above.
        const std::uint32_t minimum[] = {0, 0x80, 0x800, 0x10000};
        if (cp < minimum[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += n + 1;
    }
    return true;
}

namespace {

// Decodes one UTF-8 sequence at i; an invalid byte decodes as U+FFFD and advances by one.
char32_t NextCodePoint(std::string_view s, std::size_t &i) {
    // i must be below s.size(): the byte is read without a check.
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int len = 0;
    char32_t cp = 0;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4;
        cp = b0 & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    if (i + static_cast<std::size_t>(len) > s.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        if ((b & 0xC0) != 0x80) {
            // Only the lead byte is skipped, so the bytes after it are read again: E2 41 42 gives
            // U+FFFD, then A, then B.
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i += static_cast<std::size_t>(len);
    return cp;
}

constexpr std::string_view kBom = "\xEF\xBB\xBF";

} // namespace

char32_t NextUtf8CodePoint(std::string_view utf8, std::size_t &i) {
    return NextCodePoint(utf8, i);
}

namespace {

// The length of the run of ASCII bytes (below 0x80) at the start of bytes: 64 bytes looked at
// together while none has its high bit set, then 16, then one by one.
std::size_t AsciiRun(std::string_view bytes) {
    const char *const p = bytes.data();
    const std::size_t n = bytes.size();
    std::size_t i = 0;
#if defined(__SSE2__)
    const auto load = [p](std::size_t at) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + at));
    };
    // A block with a high bit stops this loop with i still at its start; the 16-byte loop then
    // finds the exact place.
    for (; i + 64 <= n; i += 64)
        if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(load(i), load(i + 16)),
                                           _mm_or_si128(load(i + 32), load(i + 48)))) != 0)
            break;
    // Bit k of the mask is the high bit of byte k, so the trailing zeros count the ASCII bytes
    // before the first other one: mask 1000 in binary gives 3.
    for (; i + 16 <= n; i += 16)
        if (const int high = _mm_movemask_epi8(load(i)))
            return i + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(high)));
#else
    // Eight bytes at a time while none has its high bit set.
    for (std::uint64_t word; i + 8 <= n; i += 8) {
        std::memcpy(&word, p + i, sizeof word);
        if (word & 0x8080808080808080ull)
            break;
    }
#endif
    while (i < n && static_cast<unsigned char>(p[i]) < 0x80)
        ++i;
    return i;
}

} // namespace

namespace {

// The code point of a byte from 0x80 on.
char32_t HighCodePoint(unsigned char byte) {
    return byte < 0xA0 ? kHigh[byte - 0x80] : char32_t{byte};
}

} // namespace

std::string Cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    std::size_t i = 0;
    while (i < bytes.size()) {
        // Runs of plain ASCII, most of any file, are copied in one piece.
        const std::size_t ascii = i + AsciiRun(bytes.substr(i));
        out.append(bytes.substr(i, ascii - i));
        // Without this stop, bytes[ascii] below would read past the end when the text finishes in
        // ASCII.
        if (ascii == bytes.size())
            break;
        i = ascii + 1;
        AppendUtf8(out, HighCodePoint(static_cast<unsigned char>(bytes[ascii])));
    }
    return out;
}

std::size_t Cp1252Utf8Width(unsigned char byte) {
    char scratch[4];
    // Measured by really encoding into a scratch buffer, so the width agrees with what
    // PutCp1252AsUtf8 writes: 2 for 0xE9, 3 for 0x80.
    return byte < 0x80 ? 1 : static_cast<std::size_t>(PutUtf8(HighCodePoint(byte), scratch));
}

char *PutCp1252AsUtf8(unsigned char byte, char *out) {
    if (byte < 0x80) {
        *out = static_cast<char>(byte);
        return out + 1;
    }
    return out + PutUtf8(HighCodePoint(byte), out);
}

bool TryUtf8ToCp1252(std::string_view utf8, std::string &out) {
    out.clear();
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const char32_t cp = NextCodePoint(utf8, i);
        // U+0080 to U+009F stay out of the direct case because most of those byte values mean
        // other characters; the table search lets through just the five it lists, such as U+0081.
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            out += static_cast<char>(cp);
            continue;
        }
        bool found = false;
        for (std::size_t k = 0; k < kHigh.size(); ++k) {
            if (kHigh[k] == cp) {
                out += static_cast<char>(0x80 + k);
                found = true;
                break;
            }
        }
        // U+FFFD is not in the table, so a malformed sequence decoded to it fails here too.
        if (!found)
            return false;
    }
    return true;
}

std::string_view FileTextBody(std::string_view bytes, bool &utf8) {
    utf8 = bytes.substr(0, kBom.size()) == kBom;
    return utf8 ? bytes.substr(kBom.size()) : bytes;
}

std::string DecodeFileText(std::string_view bytes) {
    bool utf8 = false;
    const std::string_view body = FileTextBody(bytes, utf8);
    return utf8 ? std::string(body) : Cp1252ToUtf8(body);
}

std::string EncodeFileText(std::string_view utf8) {
    std::string out;
    // One character that does not fit drops the whole attempt, and the text is written from utf8
    // unchanged behind the mark.
    if (TryUtf8ToCp1252(utf8, out))
        return out;
    return std::string(kBom) + std::string(utf8);
}

} // namespace calv
