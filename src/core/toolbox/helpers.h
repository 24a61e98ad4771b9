#pragma once
// General helpers: rounding, the locale-free number format of every file, text trimming and
// tokenising, name suffixes, value escaping, GUID texts and the stored-value conversions.
#include "core/toolbox/variant.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace calv {

using TAString = std::vector<std::string>;

// ---- numbers ------------------------------------------------------------------------------

// Rounds half away from zero.
long double RoundTo(long double value, int decimals);
std::string RoundToText(long double value, int decimals);

// General format, up to 15 significant digits, "." as decimal separator, no thousands
// separator; exponent form ("1.5E-6") for very small or very large magnitudes.
std::string FloatToText(long double value);
// Throws Error for a text that is not a number in the program's format (blanks around it are
// allowed).
long double TextToFloat(std::string_view text);
bool TryTextToFloat(std::string_view text, long double &value);
long double TextToFloatDef(std::string_view text, long double def);
// The quick way for plain decimals ("-12.25", at most 19 significant digits and 27 decimals):
// the value the full conversion gives, bit for bit; false, value untouched, for any other text
// (blanks, a sign "+", an exponent), which TryTextToFloat then converts the full way.
inline bool TryFastDecimalToFloat(std::string_view text, long double &value);
// TryTextToFloat without the quick way, to check it against.
bool TryFullTextToFloat(std::string_view text, long double &value);
// Decimal 32-bit integer, blanks around it allowed.
bool TryTextToInt(std::string_view text, std::int32_t &value);
// The quick way for integers as files write them, an optional "-" and one to nine digits: what
// TryTextToInt answers; false, value untouched, for any other text.
inline bool TryPlainInt(std::string_view text, std::int32_t &value);
std::int32_t TextToIntDef(std::string_view text, std::int32_t def);
std::string IntToText(long long value);

std::string FloatArrayToText(std::span<const long double> values, int high);
void ParseFloats(std::span<long double> values, int high, std::string_view text, long double def);
bool SameFloatRange(std::span<const long double> a, std::span<const long double> b, int first,
                    int last);
int HexDigitValue(char ch);

namespace detail {

// The powers of ten a long double holds exactly (10^27 = 2^27 * 5^27, and 5^27 still fits the
// 64 bits of its significand).
inline constexpr auto ExactPowersOfTen = [] {
    std::array<long double, 28> powers{};
    long double p = 1;
    for (long double &q : powers) {
        q = p;
        p *= 10;
    }
    return powers;
}();

// The quick way for texts of more than 19 digits, some of them leading zeros.
bool CountedDecimalToFloat(std::string_view text, long double &value);

} // namespace detail

// Inline: most numbers of a file are a few digits, and the call cost as much as the digits.
inline bool TryFastDecimalToFloat(std::string_view text, long double &value) {
    const char *p = text.data();
    const char *const end = p + text.size();
    if (p == end)
        return false;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    const char *const first = p;
    const char *point = nullptr;
    // Up to 19 digits the significand is an exact 64-bit integer (beyond, it wraps unused).
    std::uint64_t significand = 0;
    for (; p != end; ++p) {
        const unsigned d = static_cast<unsigned char>(*p) - unsigned{'0'};
        if (d <= 9)
            significand = significand * 10 + d;
        else if (*p == '.' && point == nullptr)
            point = p;
        else
            return false;
    }
    const auto digits = static_cast<std::size_t>(end - first) - (point != nullptr ? 1 : 0);
    if (digits == 0)
        return false;
    if (digits > 19)
        return detail::CountedDecimalToFloat(text, value);
    // Both operands exact: the one division rounds once, to the nearest, as the full
    // conversion does.
    long double v = static_cast<long double>(significand);
    if (point != nullptr && point + 1 != end)
        v /= detail::ExactPowersOfTen[static_cast<std::size_t>(end - point - 1)];
    value = negative ? -v : v;
    return true;
}

inline bool TryPlainInt(std::string_view text, std::int32_t &value) {
    // Up to nine digits cannot overflow: summed here, as from_chars would.
    const char *p = text.data();
    const char *const end = p + text.size();
    const bool negative = p != end && *p == '-';
    if (negative)
        ++p;
    if (p == end || end - p > 9)
        return false;
    std::int32_t digits = 0;
    for (; p != end; ++p) {
        const unsigned d = static_cast<unsigned char>(*p) - unsigned{'0'};
        if (d > 9)
            return false;
        digits = digits * 10 + static_cast<std::int32_t>(d);
    }
    value = negative ? -digits : digits;
    return true;
}

// ---- program version ------------------------------------------------------------------------

// The program's name as files and reports carry it.
inline constexpr const char *ProgramNameText = "Calvane";
// "major.minor (build n)" of this program.
std::string ProgramVersionText();
// The first maxLength bytes of a file (all of it for 0); empty when it cannot be read.
std::string ReadFileHead(const std::string &fileName, std::size_t maxLength);

// ---- texts ----------------------------------------------------------------------------------

char UpperAscii(char c);
char LowerAscii(char c);
std::string UpperCase(std::string_view text); // ASCII letters only
std::string LowerCase(std::string_view text); // ASCII letters only
bool SameText(std::string_view a, std::string_view b);
bool StartsWithText(std::string_view text, std::string_view prefix); // ASCII case folded
// LowerCase(a) < LowerCase(b), byte by byte as unsigned, without the copies.
bool LessText(std::string_view a, std::string_view b);
// Hashing and equality of hashed containers keyed the way SameText compares; transparent, so
// a string_view finds a std::string key without a copy.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const;
};
struct TextEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return SameText(a, b); }
};

// Blanks and tabs only.
std::string TrimLeftBlanks(std::string_view text);
std::string TrimRightBlanks(std::string_view text);
std::string TrimBlanks(std::string_view text);
// The same without a copy: a view into text.
std::string_view TrimBlanksView(std::string_view text);
// Blanks and every control character (codes up to 32).
std::string TrimControls(std::string_view text);
// The same without a copy: a view into text.
std::string_view TrimControlsView(std::string_view text);
// File text as a message quotes it: control characters written as escapes ("\0", "\t", "\r",
// "\n", "\xHH"), so a NUL cannot end the message early, and cut after maxLength bytes (on a
// character boundary) with "…", so a damaged line cannot make a huge message.
inline constexpr std::size_t MaxQuotedLength = 80;
std::string QuoteForMessage(std::string_view text, std::size_t maxLength = MaxQuotedLength);
std::string PadRight(std::string_view text, std::size_t width);
// 1-based position of the last occurrence of ch; 0 when none.
std::size_t LastPos(char ch, std::string_view text);
bool AllCharsIn(std::string_view text, std::string_view charset, bool caseSensitive);

// "Mur.12" -> ("Mur", 12); a suffix too large for 64 bits saturates instead of failing.
void SplitNameSuffix(std::string_view name, std::string &base, std::uint64_t &number);
// The same without a copy: base views into name.
void SplitNameSuffix(std::string_view name, std::string_view &base, std::uint64_t &number);
std::string SafeFileName(std::string_view text);
std::string UnquoteText(std::string_view text);
// Returns the part before the first separator and removes it, with the separator, from text.
std::string CutToken(std::string &text, std::string_view separators);
std::string CutWord(std::string &text, std::string_view firstChars, std::string_view nextChars);
std::string CutIdentifier(std::string &text);
bool SplitKeyValue(std::string_view line, std::string &key, std::string &value);

// The escaping of file values: keep holds the characters copied unchanged before any rule.
std::string Escape(std::string_view text, char escapeChar, std::string_view keep);
std::string Unescape(std::string_view text, char escapeChar);

// 36 upper-case hexadecimal characters in groups 8-4-4-4-12, without braces.
std::string NewGuidText();

struct TextIndex {
    int index = 0;
    bool notFound = true;
};
// The text, upper-cased, compared exactly with the table entries; {0, true} when none equals.
TextIndex IndexOfText(std::string_view text, std::span<const std::string_view> table);

// ---- stored values and their texts ------------------------------------------------------------

std::string VariantToText(const Variant &v);
std::string VariantIntToText(const Variant &v);
std::string VariantFloatToText(const Variant &v);
long double VariantToFloatDef(const Variant &v, long double def);
std::int32_t VariantToIntDef(const Variant &v, std::int32_t def);
std::string VariantToStrDef(const Variant &v, const std::string &def);
std::vector<long double> NumberListOrDefault(const Variant &v, const std::vector<long double> &def);
std::vector<std::int32_t> IntListOrDefault(const Variant &v, const std::vector<std::int32_t> &def);
TAString StringListOrDefault(const Variant &v, const TAString &def);

// The comma-text rules of a string list: split at commas and at blanks or control characters
// outside double quotes; "a,,b" keeps an empty item, a trailing comma adds one.
TAString SplitCommaText(std::string_view text);
// Comma lists as stored values: an empty text gives one item (0 or the empty text).
Variant TextToFloatArray(std::string_view text);
Variant TextToIntArray(std::string_view text);
Variant TextToStringArray(std::string_view text);
std::string FloatVarArrayToText(const Variant &v);
std::string IntVarArrayToText(const Variant &v);
// Non-empty items only; empty when v is not an array.
std::string StringArrayToText(const Variant &v);
std::string FloatArrayToColonText(const Variant &v);

} // namespace calv
