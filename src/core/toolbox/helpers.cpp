/*
 * Turns numbers, names, lists and stored Variant values into text and back. Parsers trim first,
 * try a quick path for plain decimals or integers, and leave what it declines to std::from_chars;
 * the Def forms turn a failure into the caller's default, while TextToFloat throws. Reals are
 * written through FloatToText, so lists and Variants share its layout. Letter case is folded for
 * ASCII only, which leaves UTF-8 sequences intact. The GUID generator, one per thread, is the only
 * state that changes between calls.
 */
#include "core/toolbox/helpers.h"

#include "calv_version.h"
#include "core/toolbox/error.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <random>

namespace calv {

// ---- numbers ------------------------------------------------------------------------------

namespace {

using detail::ExactPowersOfTen;

// The roundings take their scale from the table up to 18 decimals, as they always did.
constexpr int TabulatedRoundings = 19;

} // namespace

// Rounds halves away from zero: half a unit with the value's sign is added to the scaled value,
// then the rest is cut off. With 0 decimals 2.5 becomes trunc(3.0) = 3 and -2.5 becomes -3.
// Negative decimals round before the point: 1234 with -2 gives 1200.
long double RoundTo(long double value, int decimals) {
    const long double scale = decimals >= 0 && decimals < TabulatedRoundings
                                  ? ExactPowersOfTen[static_cast<std::size_t>(decimals)]
                                  : std::pow(10.0L, decimals);
    const long double sign = value < 0 ? -1.0L : (value > 0 ? 1.0L : 0.0L);
    return std::trunc(sign * 0.5L + value * scale) / scale;
}

std::string RoundToText(long double value, int decimals) {
    return FloatToText(RoundTo(value, decimals));
}

// Writes at most 15 significant digits without trailing zeros. The scientific form supplies digits
// and exponent, and the layout below places the point.
std::string FloatToText(long double value) {
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    // Catches negative zero as well, which is therefore written without a sign.
    if (value == 0)
        return "0";
    // 15 significant digits in scientific form, then laid out like the general format.
    char buf[64];
    // A value a double holds exactly has the same digits either way; the double conversion is
    // many times faster.
    const double exact = static_cast<double>(value);
    // Precision 14 counts the digits after the point; with the one before it that makes 15.
    auto res = static_cast<long double>(exact) == value
                   ? std::to_chars(buf, buf + sizeof buf, exact, std::chars_format::scientific, 14)
                   : std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    std::string sci(buf, res.ptr);
    const auto ePos = sci.find('e');
    int exp10 = 0;
    // std::from_chars accepts no leading plus, so the one in "e+03" is stepped over; a minus is
    // left for it to read.
    std::from_chars(sci.data() + ePos + 1 + (sci[ePos + 1] == '+' ? 1 : 0), sci.data() + sci.size(),
                    exp10);
    std::string mant = sci.substr(0, ePos);
    const bool negative = mant[0] == '-';
    if (negative)
        mant.erase(0, 1);
    std::string digits;
    for (char c : mant)
        if (c != '.')
            digits += c;
    // One digit must stay, since the layouts below use digits[0] or count on a digit being there.
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string out = negative ? "-" : "";
    // The general format's limits for 15 digits: 1e15 becomes "1E15" and 0.00001 becomes "1E-5",
    // while 0.0001 is still written out.
    if (exp10 < -4 || exp10 >= 15) {
        // exponent form: d[.ddd]E[-]x
        out += digits[0];
        if (digits.size() > 1)
            out += "." + digits.substr(1);
        out += "E" + std::to_string(exp10);
    } else if (exp10 < 0) {
        // For 0.00123 the exponent is -3, so two zeros go between the point and the digits 123.
        out += "0." + std::string(static_cast<std::size_t>(-exp10 - 1), '0') + digits;
    } else {
        const auto intLen = static_cast<std::size_t>(exp10 + 1);
        // Digits that end before the point are filled up with zeros: 1200 has digits 12 and intLen
        // 4. For 12.5 the digits 125 are split after two.
        if (digits.size() <= intLen) {
            out += digits + std::string(intLen - digits.size(), '0');
        } else {
            out += digits.substr(0, intLen) + "." + digits.substr(intLen);
        }
    }
    return out;
}

namespace detail {

// Digit by digit, counting the significant digits (leading zeros are none).
bool CountedDecimalToFloat(std::string_view text, long double &value) {
    // A false result covers both text that is no plain decimal and a number too long for exact
    // arithmetic, so the caller still has to try the full conversion. value is written only on
    // success.
    std::size_t i = 0;
    const bool negative = !text.empty() && text.front() == '-';
    if (negative)
        ++i;
    std::uint64_t significand = 0;
    int significant = 0, fraction = 0, digits = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            ++digits;
            if (point)
                ++fraction;
            // Leading zeros add nothing to the significand but have already counted as fraction
            // digits: "0.05" ends with significand 5 and fraction 2, hence 5 / 100.
            if (significand == 0 && c == '0')
                continue;
            // Up to 19 digits the significand is an exact 64-bit integer.
            if (++significant > 19)
                return false;
            significand = significand * 10 + static_cast<std::uint64_t>(c - '0');
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    // No digit at all ("", "-", ".") is no number; a fraction longer than the table has no exact
    // divisor here.
    if (digits == 0 || fraction >= static_cast<int>(ExactPowersOfTen.size()))
        return false;
    // Both operands exact: the one division rounds once, to the nearest, as the full
    // conversion does.
    long double v = static_cast<long double>(significand);
    if (fraction > 0)
        v /= ExactPowersOfTen[static_cast<std::size_t>(fraction)];
    // Negated after the division, so "-0" keeps its sign as negative zero.
    value = negative ? -v : v;
    return true;
}

} // namespace detail

namespace {

// The text trimmed and without its "+": digits, one point, sign and exponent only (from_chars
// alone would accept "inf" and "nan"), and at least one digit: the library's long double
// conversion reads the byte after a lone "-", past the end of the text.
bool FullConversion(std::string_view s, long double &value) {
    // The loop only filters characters; their order is left to from_chars. "1-2" passes it but is
    // refused below, because the conversion stops after the 1.
    bool digit = false;
    for (char c : s) {
        if (c >= '0' && c <= '9')
            digit = true;
        else if (!(c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return false;
    }
    if (!digit)
        return false;
    long double v = 0;
    auto res = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    if (res.ec != std::errc() || res.ptr != s.data() + s.size())
        return false;
    value = v;
    return true;
}

// std::from_chars takes no leading plus, so one is removed here. The result is a view into text
// and lives no longer than it.
std::string_view WithoutPlus(std::string_view text) {
    std::string_view s = TrimControlsView(text);
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    return s;
}

} // namespace

// Goes straight to std::from_chars, with the same trimming as TryTextToFloat but without its quick
// path.
bool TryFullTextToFloat(std::string_view text, long double &value) {
    return FullConversion(WithoutPlus(text), value);
}

bool TryTextToFloat(std::string_view text, long double &value) {
    const std::string_view s = WithoutPlus(text);
    // A false from the quick path is no verdict on the text; the full conversion decides, for
    // instance on an exponent such as "1e3".
    return TryFastDecimalToFloat(s, value) || FullConversion(s, value);
}

long double TextToFloat(std::string_view text) {
    long double v = 0;
    if (!TryTextToFloat(text, v))
        throw Error("'" + QuoteForMessage(text) + "' is not a valid floating point value");
    return v;
}

long double TextToFloatDef(std::string_view text, long double def) {
    long double v = 0;
    return TryTextToFloat(text, v) ? v : def;
}

bool TryTextToInt(std::string_view text, std::int32_t &value) {
    std::string_view s = TrimControlsView(text);
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    if (s.empty())
        return false;
    if (TryPlainInt(s, value))
        return true;
    std::int32_t v = 0;
    // A number beyond 32 bits comes back with an error code, and "12.5" stops at the point; both
    // are refused and value stays as it was.
    auto res = std::from_chars(s.data(), s.data() + s.size(), v, 10);
    if (res.ec != std::errc() || res.ptr != s.data() + s.size())
        return false;
    value = v;
    return true;
}

std::int32_t TextToIntDef(std::string_view text, std::int32_t def) {
    std::int32_t v = 0;
    return TryTextToInt(text, v) ? v : def;
}

std::string IntToText(long long value) {
    return std::to_string(value);
}

// high is the last index, not a count: 2 writes up to three items, -1 writes nothing, and a high
// past the end is cut to the span.
std::string FloatArrayToText(std::span<const long double> values, int high) {
    std::string out;
    for (int i = 0; i <= high && i < static_cast<int>(values.size()); ++i) {
        if (i > 0)
            out += ',';
        out += FloatToText(values[static_cast<std::size_t>(i)]);
    }
    return out;
}

void ParseFloats(std::span<long double> values, int high, std::string_view text, long double def) {
    // One walk over the text: each item ends at the next tab, blank or comma, so it holds no
    // blank to trim; after the last separator the items are empty.
    const char *p = text.data();
    const char *const end = p + text.size();
    // Elements after this count are left untouched; those within it receive either a number or
    // def.
    const std::size_t count =
        high < 0 ? 0 : std::min(values.size(), static_cast<std::size_t>(high) + 1);
    for (std::size_t i = 0; i < count; ++i) {
        const char *q = p;
        while (q != end && *q != ',' && *q != ' ' && *q != '\t')
            ++q;
        const std::string_view item(p, static_cast<std::size_t>(q - p));
        // At the end p stays put, so the remaining items come out empty and take def. Each
        // separator ends an item by itself: "1, 2" gives 1, def, 2, because the comma and the
        // blank enclose an empty item.
        p = q == end ? end : q + 1;
        long double v = 0;
        values[i] =
            !item.empty() && (TryFastDecimalToFloat(item, v) || TryTextToFloat(item, v)) ? v : def;
    }
}

// Compares both ends inclusively and exactly. An index outside either span, a negative one
// included (it turns into a huge size_t), makes the ranges differ, as does a NaN; an empty range,
// first above last, is the same.
bool SameFloatRange(std::span<const long double> a, std::span<const long double> b, int first,
                    int last) {
    for (int i = first; i <= last; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (k >= a.size() || k >= b.size() || a[k] != b[k])
            return false;
    }
    return true;
}

// A character that is no hex digit also gives 0, so a caller that must tell the two apart checks
// first, as Unescape does with IsHex.
int HexDigitValue(char ch) {
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return 0;
}

// ---- program version ------------------------------------------------------------------------

std::string ProgramVersionText() {
    return std::to_string(version::Major) + "." + std::to_string(version::Minor) + " (build " +
           std::to_string(version::Build) + ")";
}

// maxLength 0 reads the whole file. A file that cannot be opened gives the same empty text as an
// empty one.
std::string ReadFileHead(const std::string &fileName, std::size_t maxLength) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        return {};
    std::string out;
    char buf[4096];
    while (in && (maxLength == 0 || out.size() < maxLength)) {
        std::size_t want = sizeof buf;
        if (maxLength != 0)
            want = std::min(want, maxLength - out.size());
        in.read(buf, static_cast<std::streamsize>(want));
        // The last read usually comes up short and fails the stream, which ends the loop; gcount
        // still tells how many of its bytes are real.
        out.append(buf, static_cast<std::size_t>(in.gcount()));
    }
    return out;
}

// ---- texts ----------------------------------------------------------------------------------

char UpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}
char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

std::string UpperCase(std::string_view text) {
    std::string s(text);
    for (char &c : s)
        c = UpperAscii(c);
    return s;
}

std::string LowerCase(std::string_view text) {
    std::string s(text);
    for (char &c : s)
        c = LowerAscii(c);
    return s;
}

// Folding never changes the length, so texts of different length are settled at once. TextHash
// folds the same way, and the two must change together: texts that are equal here have to hash
// alike.
bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    // Keys are mostly written in the case they were declared in.
    if (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0)
        return true;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (UpperAscii(a[i]) != UpperAscii(b[i]))
            return false;
    return true;
}

bool StartsWithText(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && SameText(text.substr(0, prefix.size()), prefix);
}

// Folds to lower case, which decides where the characters between Z and a stand: "_" sorts before
// the letters. Bytes compare unsigned, so non-ASCII text comes after ASCII, and a text that is the
// start of another comes first.
bool LessText(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(LowerAscii(a[i]));
        const auto y = static_cast<unsigned char>(LowerAscii(b[i]));
        if (x != y)
            return x < y;
    }
    return a.size() < b.size();
}

// Folds with UpperAscii as SameText does, so that keys differing only in case get the same hash.
std::size_t TextHash::operator()(std::string_view text) const {
    // FNV-1a over the folded bytes.
    std::uint64_t h = 14695981039346656037ull;
    for (char c : text) {
        h ^= static_cast<unsigned char>(UpperAscii(c));
        h *= 1099511628211ull;
    }
    return static_cast<std::size_t>(h);
}

namespace {
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}
bool IsControlOrBlank(char c) {
    // Without the unsigned cast, bytes from 0x80 on would be negative where char is signed, and
    // trimming would eat into UTF-8 characters.
    return static_cast<unsigned char>(c) <= 32;
}
} // namespace

std::string TrimLeftBlanks(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    return std::string(text.substr(i));
}

std::string TrimRightBlanks(std::string_view text) {
    std::size_t n = text.size();
    while (n > 0 && IsBlank(text[n - 1]))
        --n;
    return std::string(text.substr(0, n));
}

std::string TrimBlanks(std::string_view text) {
    return std::string(TrimBlanksView(text));
}

// The view points into text and is valid only as long as its characters are. In a text of blanks
// alone the first loop brings e to 0 and the result is empty.
std::string_view TrimBlanksView(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (e > 0 && IsBlank(text[e - 1]))
        --e;
    while (b < e && IsBlank(text[b]))
        ++b;
    return text.substr(b, e - b);
}

std::string TrimControls(std::string_view text) {
    return std::string(TrimControlsView(text));
}

std::string_view TrimControlsView(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && IsControlOrBlank(text[b]))
        ++b;
    while (e > b && IsControlOrBlank(text[e - 1]))
        --e;
    return text.substr(b, e - b);
}

std::string QuoteForMessage(std::string_view text, std::size_t maxLength) {
    // Counted in bytes, then moved back to the start of a character: "aé" is 61 C3 A9, and a
    // maximum of 2 would split the é, so cut drops to 1 and the message shows the a and an
    // ellipsis.
    std::size_t cut = std::min(text.size(), maxLength);
    // A UTF-8 continuation byte belongs to the character before it.
    while (cut > 0 && cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    std::string out;
    out.reserve(cut + 8);
    static constexpr char Hex[] = "0123456789ABCDEF";
    for (const char c : text.substr(0, cut)) {
        const auto u = static_cast<unsigned char>(c);
        // Bytes from 128 on pass unchanged, which keeps UTF-8 characters readable.
        if (u >= 32 && u != 127) {
            out += c;
            continue;
        }
        switch (c) {
        case '\0':
            out += "\\0";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        default:
            out += "\\x";
            // High half first, always two digits: 27 is written \x1B.
            out += Hex[u >> 4];
            out += Hex[u & 15];
        }
    }
    if (cut < text.size())
        out += "…";
    return out;
}

std::string PadRight(std::string_view text, std::size_t width) {
    std::string s(text);
    if (s.size() < width)
        s.append(width - s.size(), ' ');
    return s;
}

// Positions count from 1 so that 0 can mean "not found": the point in "a.b" is at 2.
std::size_t LastPos(char ch, std::string_view text) {
    const auto p = text.rfind(ch);
    return p == std::string_view::npos ? 0 : p + 1;
}

// Without case sensitivity both sides are folded to upper case. An empty text passes, having no
// character outside the set.
bool AllCharsIn(std::string_view text, std::string_view charset, bool caseSensitive) {
    const std::string set = caseSensitive ? std::string(charset) : UpperCase(charset);
    for (char c : text)
        if (set.find(caseSensitive ? c : UpperAscii(c)) == std::string::npos)
            return false;
    return true;
}

// Splits at the last point if only digits follow: "Wall.1.2" gives "Wall.1" and 2. "Wall." and
// "Wall.x" stay whole with number 0, whereas "Wall.0" gives "Wall" and 0. base is a view into
// name.
void SplitNameSuffix(std::string_view name, std::string_view &base, std::uint64_t &number) {
    const auto dot = name.rfind('.');
    if (dot != std::string_view::npos && dot + 1 < name.size()) {
        const auto suffix = name.substr(dot + 1);
        if (std::all_of(suffix.begin(), suffix.end(),
                        [](char c) { return c >= '0' && c <= '9'; })) {
            std::uint64_t n = 0;
            constexpr auto maxN = std::numeric_limits<std::uint64_t>::max();
            for (char c : suffix) {
                const auto d = static_cast<std::uint64_t>(c - '0');
                // The test is n * 10 + d > maxN rearranged so that it cannot overflow itself. Once
                // at the maximum, n stays there for all further digits.
                n = (n > (maxN - d) / 10) ? maxN : n * 10 + d;
            }
            base = name.substr(0, dot);
            number = n;
            return;
        }
    }
    base = name;
    number = 0;
}

void SplitNameSuffix(std::string_view name, std::string &base, std::uint64_t &number) {
    std::string_view b;
    SplitNameSuffix(name, b, number);
    base = std::string(b); // name may view base itself
}

// Replaces character by character, so different texts can end up as one name: "a:b" and "a?b" both
// become "a_b".
std::string SafeFileName(std::string_view text) {
    std::string s(text);
    for (char &c : s)
        if (std::string_view(":*\\/?<>\"").find(c) != std::string_view::npos)
            c = '_';
    return s;
}

std::string UnquoteText(std::string_view text) {
    if (text.empty())
        return {};
    // Whatever comes first is taken as the quote character. A doubled one inside stands for
    // itself, so 'it''s' gives it's; text after the closing quote is dropped, and without a
    // closing quote everything to the end is taken.
    const char q = text[0];
    std::string out;
    std::size_t i = 1;
    while (i < text.size()) {
        if (text[i] == q) {
            if (i + 1 < text.size() && text[i + 1] == q) {
                out += q;
                i += 2;
                continue;
            }
            break;
        }
        out += text[i++];
    }
    return out;
}

// Removes the token and the one separator after it from text, so "a,,b" yields "a", "" and "b" in
// turn. Without a separator the rest is returned and text is left empty.
std::string CutToken(std::string &text, std::string_view separators) {
    const auto p = text.find_first_of(separators);
    if (p == std::string::npos) {
        std::string all = std::move(text);
        // A moved-from string has no defined content, so it is emptied explicitly.
        text.clear();
        return all;
    }
    std::string token = text.substr(0, p);
    text.erase(0, p + 1);
    return token;
}

std::string CutWord(std::string &text, std::string_view firstChars, std::string_view nextChars) {
    if (text.empty())
        return {};
    if (firstChars.find(text[0]) == std::string_view::npos) {
        // One character goes even when no word starts here; a caller looping until text is empty
        // therefore always advances.
        text.erase(0, 1);
        return {};
    }
    std::size_t i = 1;
    while (i < text.size() && nextChars.find(text[i]) != std::string_view::npos)
        ++i;
    std::string word = text.substr(0, i);
    // The character that ended the word is removed as well, whatever it is: "ab+c" returns "ab"
    // and leaves "c".
    text.erase(0, std::min(text.size(), i + 1));
    return word;
}

std::string CutIdentifier(std::string &text) {
    static const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_";
    static const std::string next = letters + "0123456789";
    return CutWord(text, letters, next);
}

bool SplitKeyValue(std::string_view line, std::string &key, std::string &value) {
    // The first equals sign divides, so the value may contain more: "a = b=c" gives "a" and "b=c".
    // Without one, key and value are not touched.
    const auto p = line.find('=');
    if (p == std::string_view::npos)
        return false;
    key = TrimBlanks(line.substr(0, p));
    value = TrimBlanks(line.substr(p + 1));
    return true;
}

std::string Escape(std::string_view text, char escapeChar, std::string_view keep) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        // Tested before all else: a character in keep goes out as it is, even a control character
        // or a quote.
        if (keep.find(ch) != std::string_view::npos) {
            out += ch;
            continue;
        }
        switch (c) {
        case 8:
            out += escapeChar;
            out += 'b';
            continue;
        case 9:
            out += escapeChar;
            out += 't';
            continue;
        case 10:
            out += escapeChar;
            out += 'n';
            continue;
        case 12:
            out += escapeChar;
            out += 'f';
            continue;
        case 13:
            out += escapeChar;
            out += 'r';
            continue;
        default:
            break;
        }
        // Quotes, commas and semicolons become hex codes, so the result can stand inside a quoted
        // or separated list: with a backslash as the escape character, "a,b" turns into a\x2Cb.
        if (c < 32 || c == 127 || ch == '"' || ch == '\'' || ch == ',' || ch == ';') {
            out += escapeChar;
            out += 'x';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else if (ch == escapeChar) {
            out += escapeChar;
            out += escapeChar;
        } else {
            out += ch;
        }
    }
    return out;
}

namespace {
bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool IsOctal(char c) {
    return c >= '0' && c <= '7';
}
} // namespace

// Reverses the forms Escape writes and also reads three-digit octal codes. An escape that does not
// fit a known form is no error: its characters stay in the text.
std::string Unescape(std::string_view text, char escapeChar) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        const char ch = text[i];
        if (ch != escapeChar || i + 1 >= n) {
            out += ch;
            ++i;
            continue;
        }
        const char next = text[i + 1];
        switch (next) {
        case 'b':
            out += '\b';
            i += 2;
            continue;
        case 'f':
            out += '\f';
            i += 2;
            continue;
        case 'n':
            out += '\n';
            i += 2;
            continue;
        case 'r':
            out += '\r';
            i += 2;
            continue;
        case 't':
            out += '\t';
            i += 2;
            continue;
        default:
            break;
        }
        if (next == 'x') {
            // i + 3 is the index of the second hex digit. \x2C gives 2 * 16 + 12 = 44, a comma; if
            // a digit is lacking, only the escape character is copied and the x follows as
            // ordinary text.
            if (i + 3 < n && IsHex(text[i + 2]) && IsHex(text[i + 3])) {
                out +=
                    static_cast<char>(HexDigitValue(text[i + 2]) * 16 + HexDigitValue(text[i + 3]));
                i += 4;
            } else {
                out += ch;
                ++i;
            }
            continue;
        }
        if (IsOctal(next)) {
            if (i + 3 < n && IsOctal(text[i + 2]) && IsOctal(text[i + 3])) {
                // \101 gives 64 + 0 + 1 = 65, the letter A. Three digits reach 511, so the code is
                // reduced to one byte: \777 becomes 255.
                const int code = (next - '0') * 64 + (text[i + 2] - '0') * 8 + (text[i + 3] - '0');
                out += static_cast<char>(code % 256);
                i += 4;
            } else {
                out += ch;
                ++i;
            }
            continue;
        }
        if (next == escapeChar) {
            out += escapeChar;
            i += 2;
            continue;
        }
        out += ch;
        ++i;
    }
    return out;
}

std::string NewGuidText() {
    static const char hex[] = "0123456789ABCDEF";
    // Seeded once per thread from the system's random source: opening that source for every
    // GUID made reading a large file without GUID lines slow.
    thread_local std::mt19937_64 generator = [] {
        std::random_device rd;
        std::seed_seq seq{rd(), rd(), rd(), rd(), rd(), rd(), rd(), rd()};
        return std::mt19937_64(seq);
    }();
    unsigned char bytes[16];
    for (int i = 0; i < 16; i += 8) {
        // One 64-bit draw fills eight bytes, so two draws make a GUID.
        const auto r = generator();
        for (int k = 0; k < 8; ++k)
            bytes[i + k] = static_cast<unsigned char>(r >> (8 * k));
    }
    // Must come after the random fill: the version and variant bits overwrite six of the random
    // ones.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
    std::string out;
    for (int i = 0; i < 16; ++i) {
        // Dashes before these bytes give groups of 8, 4, 4, 4 and 12 digits, in upper case and
        // without braces.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            out += '-';
        out += hex[bytes[i] >> 4];
        out += hex[bytes[i] & 15];
    }
    return out;
}

TextIndex IndexOfText(std::string_view text, std::span<const std::string_view> table) {
    // Only text is folded, so the table's entries must be in upper case to be found. Of equal
    // entries the first wins; an unknown text gives index 0 with the second member true.
    const std::string up = UpperCase(text);
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i] == up)
            return {static_cast<int>(i), false};
    return {0, true};
}

// ---- stored values and their texts ------------------------------------------------------------

std::string VariantToText(const Variant &v) {
    // Null and arrays fall through to the empty text.
    if (v.IsText())
        return v.Text();
    if (v.IsInt())
        return IntToText(v.Int());
    if (v.IsReal())
        return FloatToText(v.Real());
    return {};
}

std::string VariantIntToText(const Variant &v) {
    std::int32_t i = 0;
    if (v.IsInt())
        return IntToText(v.Int());
    // llround takes halves away from zero, so 2.5 is written "3"; VariantToIntDef rounds with
    // nearbyint, which in the default mode takes halves to even and gives 2.
    if (v.IsReal() && std::isfinite(v.Real()))
        return IntToText(std::llround(v.Real()));
    // Text counts only if it is wholly an integer; "2.7" gives an empty result and is not rounded.
    if (v.IsText() && TryTextToInt(v.Text(), i))
        return IntToText(i);
    return {};
}

std::string VariantFloatToText(const Variant &v) {
    long double r = 0;
    if (v.IsReal())
        return FloatToText(v.Real());
    if (v.IsInt())
        return FloatToText(v.Int());
    // Text is parsed and written anew, so " 1.50 " comes out as "1.5".
    if (v.IsText() && TryTextToFloat(v.Text(), r))
        return FloatToText(r);
    return {};
}

long double VariantToFloatDef(const Variant &v, long double def) {
    if (v.IsReal())
        return v.Real();
    if (v.IsInt())
        return v.Int();
    if (v.IsText())
        return TextToFloatDef(v.Text(), def);
    return def;
}

std::int32_t VariantToIntDef(const Variant &v, std::int32_t def) {
    if (v.IsInt())
        return v.Int();
    if (v.IsReal()) {
        const long double r = std::nearbyint(v.Real());
        // The range is tested before the cast, because converting a real that does not fit the
        // integer type is undefined. NaN and infinities fail the first test and give def.
        if (std::isfinite(r) && r >= std::numeric_limits<std::int32_t>::min() &&
            r <= std::numeric_limits<std::int32_t>::max())
            return static_cast<std::int32_t>(r);
        return def;
    }
    if (v.IsText())
        return TextToIntDef(v.Text(), def);
    return def;
}

std::string VariantToStrDef(const Variant &v, const std::string &def) {
    // An empty text is a value and is returned as such; only null and arrays give def.
    if (v.IsNull() || v.IsArray())
        return def;
    return VariantToText(v);
}

namespace {
// The numeric items of an array, converted; the default when v is no array of numbers.
template <class T, class Convert>
std::vector<T> NumericListOrDefault(const Variant &v, const std::vector<T> &def, Convert convert) {
    // All or nothing: a single item that is not a number, numeric text included, gives the default
    // for the whole list. An empty array is valid and gives an empty list.
    if (!v.IsArray())
        return def;
    std::vector<T> out;
    for (const auto &item : v.Items()) {
        if (!(item.IsReal() || item.IsInt()))
            return def;
        out.push_back(convert(item));
    }
    return out;
}
} // namespace

std::vector<long double> NumberListOrDefault(const Variant &v,
                                             const std::vector<long double> &def) {
    return NumericListOrDefault(v, def, [](const Variant &i) { return VariantToFloatDef(i, 0); });
}

std::vector<std::int32_t> IntListOrDefault(const Variant &v, const std::vector<std::int32_t> &def) {
    // The 0 is used for a real item that is not finite or does not fit 32 bits; the rest of the
    // list is kept.
    return NumericListOrDefault(v, def, [](const Variant &i) { return VariantToIntDef(i, 0); });
}

TAString StringListOrDefault(const Variant &v, const TAString &def) {
    if (!v.IsArray())
        return def;
    TAString out;
    for (const auto &item : v.Items()) {
        // A nested array rejects the whole list, while a null item becomes an empty text and keeps
        // its place.
        if (item.IsArray())
            return def;
        out.push_back(VariantToText(item));
    }
    return out;
}

namespace {

// Calls f with each item of a comma list, trimmed of control characters: a view into text,
// or into a buffer for a quoted item (doubled quotes made single).
template <class F> void ForEachCommaItem(std::string_view text, F &&f) {
    // Blanks and control characters separate items just as commas do: "a b,c" gives three items.
    // Two commas in a row enclose an empty item, and an empty text gives no item at all.
    std::size_t i = 0;
    const std::size_t n = text.size();
    auto skipSpace = [&] {
        while (i < n && static_cast<unsigned char>(text[i]) <= 32)
            ++i;
    };
    // Reused for each quoted item, so f must copy what it wants to keep before it returns.
    std::string quoted;
    skipSpace();
    while (i < n) {
        if (text[i] == '"') {
            quoted.clear();
            ++i;
            while (i < n) {
                if (text[i] == '"') {
                    // The pair is consumed together; otherwise its first quote would end the item.
                    if (i + 1 < n && text[i + 1] == '"') {
                        quoted += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                quoted += text[i++];
            }
            f(TrimControlsView(quoted));
        } else {
            const std::size_t start = i;
            while (i<n &&static_cast<unsigned char>(text[i])> 32 && text[i] != ',')
                ++i;
            f(TrimControlsView(text.substr(start, i - start)));
        }
        skipSpace();
        if (i < n && text[i] == ',') {
            // A comma as the very last byte still announces an item: "a," gives "a" and an empty
            // one. The loop would end without it.
            if (i + 1 == n)
                f(std::string_view());
            ++i;
            skipSpace();
        }
    }
}

} // namespace

TAString SplitCommaText(std::string_view text) {
    TAString items;
    ForEachCommaItem(text, [&](std::string_view item) { items.emplace_back(item); });
    return items;
}

namespace {

// Room for every item at once: one more than the commas (a quoted comma only adds room).
Variant::Array ArrayForItems(std::string_view text) {
    Variant::Array out;
    out.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), ',')) + 1);
    return out;
}

} // namespace

Variant TextToFloatArray(std::string_view text) {
    const std::string_view trimmed = TrimBlanksView(text);
    Variant::Array out = ArrayForItems(trimmed);
    // The items come trimmed of controls: a plain decimal goes the quick way at once.
    ForEachCommaItem(trimmed, [&](std::string_view item) {
        long double v = 0;
        // An item that is no number becomes 0 and is not dropped, so the later ones keep their
        // index: "3,x,5" gives 3, 0, 5.
        out.emplace_back(TryFastDecimalToFloat(item, v) ? v : TextToFloatDef(item, 0.0L));
    });
    // The array has at least one element; an empty text gives a single 0.
    if (out.empty())
        out.emplace_back(0.0L);
    return Variant(std::move(out));
}

Variant TextToIntArray(std::string_view text) {
    const std::string_view trimmed = TrimBlanksView(text);
    Variant::Array out = ArrayForItems(trimmed);
    ForEachCommaItem(trimmed, [&](std::string_view item) {
        std::int32_t v = 0;
        // The same rule as for reals: an item that is no whole number, such as "2.5", is stored as
        // 0.
        out.emplace_back(TryPlainInt(item, v) ? v : TextToIntDef(item, 0));
    });
    if (out.empty())
        out.emplace_back(std::int32_t{0});
    return Variant(std::move(out));
}

Variant TextToStringArray(std::string_view text) {
    TAString items = SplitCommaText(TrimBlanks(text));
    Variant::Array out;
    for (auto &s : items)
        out.emplace_back(std::move(s));
    // As in the numeric arrays, an empty text still gives one element, here an empty string.
    if (out.empty())
        out.emplace_back(std::string());
    return Variant(std::move(out));
}

namespace {
template <class F> std::string JoinItems(const Variant &v, const char *sep, F conv) {
    if (!v.IsArray())
        return {};
    std::string out;
    // A flag is needed because out may still be empty after the first item: null followed by 2
    // must give ",2", so that 2 keeps its position.
    bool first = true;
    for (const auto &item : v.Items()) {
        if (!first)
            out += sep;
        out += conv(item);
        first = false;
    }
    return out;
}
} // namespace

std::string FloatVarArrayToText(const Variant &v) {
    return JoinItems(v, ",", [](const Variant &i) { return VariantFloatToText(i); });
}

std::string IntVarArrayToText(const Variant &v) {
    return JoinItems(v, ",", [](const Variant &i) { return VariantIntToText(i); });
}

std::string StringArrayToText(const Variant &v) {
    if (!v.IsArray())
        return {};
    std::string out;
    for (const auto &item : v.Items()) {
        // One nested array makes the whole result empty, including what was already joined.
        if (item.IsArray())
            return {};
        const std::string s = VariantToText(item);
        // Empty items are left out, unlike in JoinItems: "a", "" and "b" give "a,b". That is why a
        // non-empty out is enough below to tell that a comma is due.
        if (s.empty())
            continue;
        if (!out.empty())
            out += ',';
        out += s;
    }
    return out;
}

std::string FloatArrayToColonText(const Variant &v) {
    return JoinItems(v, ":", [](const Variant &i) { return VariantFloatToText(i); });
}

} // namespace calv
