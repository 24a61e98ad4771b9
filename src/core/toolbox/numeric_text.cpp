/*
 * Converts numbers to the text of an input field and back, for floating, integer, hexadecimal and
 * dotted IP values. Formatting clamps the stored value, multiplies it by the scale factor and, for
 * floating values, rounds a string of decimal digits, so binary fractions don't disturb the
 * rounding. Parsing goes the other way and divides by the same factor, falling back to the minimum
 * when the text can't be read. Text is checked at two levels: one tolerates a number still being
 * typed, the other asks for a finished one. The digit-keeping functions at the end widen the
 * format's decimals first and then use the same path.
 */
#include "core/toolbox/numeric_text.h"

#include "core/toolbox/numeric_digits.h"

#include "core/toolbox/calc_express.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace calv::numeric {

namespace {

// A plain range test: it depends on no locale and takes a negative char as it is, where
// std::isdigit would need a cast.
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Empty text is not a number here, which is what makes callers reject a lone sign or an exponent
// without digits.
bool AllDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), IsDigit);
}

// A finite value as decimal digits without leading zeros and the count of digits before the
// point: value = 0.digits × 10^pointPos. The shortest text that reads back as the same double,
// so that 0.455 × 100 is taken as 45.5 and rounds like a person would round it.
struct TDecimal {
    bool Negative = false;
    std::string Digits; // empty for zero
    int PointPos = 0;
};

// Zero, NaN and infinity all give an empty digit string, so a caller that must tell them apart has
// to test before calling. Example: 45.5 prints as "4.55e+01", giving Digits "455" and PointPos 2;
// 0.035 gives "35" and -1.
TDecimal Decompose(long double value) {
    TDecimal d;
    const double v = static_cast<double>(value);
    if (v == 0 || !std::isfinite(v))
        return d;
    char buf[64];
    const auto res =
        std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
    const std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
    const auto ePos = sci.find('e');
    int exp10 = 0;
    const char *expBegin = sci.data() + ePos + 1;
    // std::from_chars accepts a minus but no plus, and the scientific form writes "e+01".
    if (*expBegin == '+')
        ++expBegin;
    std::from_chars(expBegin, sci.data() + sci.size(), exp10);
    for (char c : sci.substr(0, ePos))
        if (IsDigit(c))
            d.Digits += c;
    while (d.Digits.size() > 1 && d.Digits.back() == '0')
        d.Digits.pop_back();
    d.Negative = v < 0;
    // The scientific form has one digit before the point, while PointPos counts from 0.digits,
    // hence the one more.
    d.PointPos = exp10 + 1;
    return d;
}

// Keeps the first `keep` digits, rounding half away from zero.
void RoundDigits(TDecimal &d, int keep) {
    // A negative count means the first digit lies at least one place below the last one kept, so
    // the result is zero: 0.06 to no decimals asks for -1 digits. A count of 0 goes on, because
    // 0.6 must still round up to 1.
    if (keep < 0 || d.Digits.empty()) {
        d.Digits.clear();
        return;
    }
    if (static_cast<std::size_t>(keep) >= d.Digits.size())
        return;
    const bool up = d.Digits[static_cast<std::size_t>(keep)] >= '5';
    d.Digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.Digits[static_cast<std::size_t>(i)] == '9')
            d.Digits[static_cast<std::size_t>(i--)] = '0';
        // The carry ran past the first digit, so the number gains a place: 9.96 kept to 2 digits
        // goes "99", "00", "100" with PointPos 2, which is 10.
        if (i < 0) {
            d.Digits.insert(d.Digits.begin(), '1');
            ++d.PointPos;
        } else {
            ++d.Digits[static_cast<std::size_t>(i)];
        }
    }
    // Digits never ends in a zero after rounding; OwnDecimals counts its length and would report
    // too many decimals otherwise.
    while (!d.Digits.empty() && d.Digits.back() == '0')
        d.Digits.pop_back();
}

// Positions outside the stored digits read as zero on both sides. That supplies the zeros after
// the point in 0.035 (index -1) and the trailing ones of 1200, stored as "12".
char DigitAt(const TDecimal &d, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < d.Digits.size()
               ? d.Digits[static_cast<std::size_t>(index)]
               : '0';
}

// A value rounded away to nothing loses its minus, so -0.004 with two decimals shows "0.00".
std::string Sign(const TDecimal &d) {
    return d.Negative && !d.Digits.empty() ? "-" : "";
}

// "d.ddd" with `mantissa` digits (trailing zeros dropped when trim), "E", the exponent with at
// least `expDigits` digits, its sign always or only when negative.
std::string Scientific(const TDecimal &d, int mantissa, bool trim, int expDigits, bool plusSign) {
    std::string digits = d.Digits.empty() ? std::string("0") : d.Digits;
    // Only pads: the caller has already rounded to this many digits. With trim nothing needs
    // removing, as RoundDigits leaves no trailing zeros.
    if (!trim)
        digits.resize(static_cast<std::size_t>(std::max(mantissa, 1)), '0');
    std::string text = Sign(d) + digits.substr(0, 1);
    if (digits.size() > 1)
        text += "." + digits.substr(1);
    // PointPos may be left over from before the digits were rounded away, so zero gets exponent 0
    // explicitly.
    const int exponent = d.Digits.empty() ? 0 : d.PointPos - 1;
    std::string expText = std::to_string(std::abs(exponent));
    if (static_cast<int>(expText.size()) < expDigits)
        expText.insert(0, static_cast<std::size_t>(expDigits) - expText.size(), '0');
    text += "E";
    if (exponent < 0)
        text += "-";
    else if (plusSign)
        text += "+";
    return text + expText;
}

// Plain positional text with exactly `decimals` decimals (trailing zeros dropped when trim).
std::string Positional(const TDecimal &d, int decimals, bool trim) {
    std::string text = Sign(d);
    if (d.PointPos <= 0 || d.Digits.empty())
        text += "0";
    else
        for (int i = 0; i < d.PointPos; ++i)
            text += DigitAt(d, i);
    std::string fraction;
    for (int i = 0; i < decimals; ++i)
        fraction += DigitAt(d, d.PointPos + i);
    if (trim)
        while (!fraction.empty() && fraction.back() == '0')
            fraction.pop_back();
    if (!fraction.empty())
        text += "." + fraction;
    return text;
}

// A complete number (see ParseFloatText) without the blanks around it.
bool IsNumberSyntax(std::string_view s) {
    if (!s.empty() && (s.front() == '+' || s.front() == '-'))
        s.remove_prefix(1);
    std::size_t i = 0;
    std::size_t mantissaDigits = 0;
    while (i < s.size() && IsDigit(s[i]))
        ++i, ++mantissaDigits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i]))
            ++i, ++mantissaDigits;
    }
    // Digits on either side of the point will do, so "5." and ".5" pass while "." does not.
    if (mantissaDigits == 0)
        return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        if (!AllDigits(s.substr(i)))
            return false;
        i = s.size();
    }
    return i == s.size();
}

// Empty, or a number starting with a digit.
bool EmptyOrNumber(std::string_view s) {
    return s.empty() || (IsDigit(s.front()) && IsNumberSyntax(s));
}

bool IsIntegerText(std::string_view text) {
    std::int64_t v = 0;
    return ParseIntegerText(text, v);
}

// The whole text as an integer of that base, within the type's range.
template <class Int> bool WholeFromChars(std::string_view text, Int &value, int base) {
    Int v = 0;
    // from_chars stops at the first character it can't use, so the end pointer must be checked as
    // well as the error code. The output stays untouched on failure.
    const auto res = std::from_chars(text.data(), text.data() + text.size(), v, base);
    if (res.ec != std::errc() || res.ptr != text.data() + text.size())
        return false;
    value = v;
    return true;
}

// The significant digits a project file writes of a number.
constexpr int FileDigits = 15;

// The decimals the value has once rounded to that many significant digits (0.035: 3).
int OwnDecimals(long double value, int significant) {
    // 0.30000000000000004 rounded to 15 digits becomes "3" with PointPos 0, hence 1 decimal
    // instead of 17. For 1200 the difference is 2 - 4, which the clamp turns into 0.
    TDecimal d = Decompose(value);
    RoundDigits(d, significant);
    return std::clamp(static_cast<int>(d.Digits.size()) - d.PointPos, 0, 18);
}

long double RoundHalfAway(long double x) {
    return std::round(x);
}

} // namespace

// NaN and infinity are answered first because Decompose would turn them into zero. The precision
// is the limit on significant digits and is held to 1..18; digits means decimals in the fixed
// styles and the minimum exponent width in scientific text.
std::string FormatFloat(long double value, TFloatFormat format, int precision, int digits) {
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    precision = std::clamp(std::abs(precision), 1, 18);
    digits = std::abs(digits);
    TDecimal d = Decompose(value);
    switch (format) {
    case TFloatFormat::ffExponent:
        RoundDigits(d, precision);
        return Scientific(d, precision, false, std::min(digits, 4), true);
    case TFloatFormat::ffFixed:
    case TFloatFormat::ffNumber:
    case TFloatFormat::ffCurrency: {
        digits = std::min(digits, 18);
        TDecimal r = d;
        // The digits to keep are those before the point plus the decimals: 2.345 with two decimals
        // keeps 1 + 2, and "2345" becomes "235", shown as 2.35.
        RoundDigits(r, std::min(precision, d.PointPos + digits));
        // Tested after rounding, since a carry can add an integer digit: 99.9 with precision 2 and
        // no decimals becomes 100. The general form below then starts again from the unrounded d,
        // which is why r is a copy.
        if (r.PointPos > precision) // too large to show all integer digits
            break;
        return Positional(r, digits, false);
    }
    case TFloatFormat::ffGeneral:
        break;
    }
    RoundDigits(d, precision);
    const bool tiny = !d.Digits.empty() && d.PointPos < -4; // below 0.00001
    // With precision 4 and digits 2, 123456 comes out as "1.235E05".
    if (d.PointPos > precision || tiny)
        return Scientific(d, precision, true, std::min(digits, 4), false);
    return Positional(d, std::max(0, static_cast<int>(d.Digits.size()) - d.PointPos), true);
}

bool ParseFloatText(std::string_view text, long double &value) {
    text = TrimBlanks(text);
    // Keeps out "inf" and "nan", which from_chars would accept, and guarantees that front() below
    // has a character to read.
    if (!IsNumberSyntax(text))
        return false;
    if (text.front() == '+')
        text.remove_prefix(1);
    long double v = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), v);
    // Beyond what a double holds the value could be neither shown nor computed with.
    if (res.ec != std::errc() || res.ptr != text.data() + text.size() ||
        !std::isfinite(static_cast<double>(v)))
        return false;
    value = v;
    return true;
}

bool ParseIntegerText(std::string_view text, std::int64_t &value) {
    text = TrimBlanks(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    const std::string_view digits = !text.empty() && text.front() == '-' ? text.substr(1) : text;
    // Rejects an empty text and a lone minus; the range check is left to WholeFromChars, so
    // 9223372036854775808 fails.
    if (!AllDigits(digits))
        return false;
    return WholeFromChars(text, value, 10);
}

// No sign or "0x" prefix is accepted, and a value beyond 64 bits fails.
bool ParseHexText(std::string_view text, std::uint64_t &value) {
    text = TrimBlanks(text);
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c)) != 0;
        }))
        return false;
    return WholeFromChars(text, value, 16);
}

// Accepts what could still grow into a number, so "", "-", "2.", ".5" and "1e-" all pass;
// ParseFloatText is the test for a finished one. In "1.5e-" the parts "1" and "5" are checked
// separately, then the exponent is empty once its sign is gone. Blanks are not trimmed here.
bool IsFloatText(std::string_view text) {
    if (!text.empty() && (text.front() == '+' || text.front() == '-'))
        text.remove_prefix(1);
    std::string_view rest = text;
    if (const auto point = text.find('.'); point != std::string_view::npos) {
        if (!EmptyOrNumber(text.substr(0, point)))
            return false;
        rest = text.substr(point + 1);
    }
    const auto e = rest.find_first_of("eE");
    if (e == std::string_view::npos)
        return EmptyOrNumber(rest);
    if (!EmptyOrNumber(rest.substr(0, e)))
        return false;
    std::string_view exponent = rest.substr(e + 1);
    if (!exponent.empty() && (exponent.front() == '+' || exponent.front() == '-'))
        exponent.remove_prefix(1);
    return exponent.empty() || AllDigits(exponent);
}

// Passes one to four groups of 0 to 255, the last of which may be empty, so "", "1." and "1.2" are
// accepted but "1..2" is not. The length and digit tests come before std::stoi, which would throw
// on an empty or non-numeric group.
bool IsIPText(std::string_view text) {
    int groups = 0;
    while (true) {
        const auto dot = text.find('.');
        const std::string_view group = text.substr(0, dot);
        ++groups;
        if (groups > 4)
            return false;
        const bool last = dot == std::string_view::npos;
        if (group.empty()) {
            if (!last) // only the group being typed at the end may be empty
                return false;
        } else if (group.size() > 3 || !AllDigits(group) || std::stoi(std::string(group)) > 255) {
            return false;
        }
        if (last)
            return true;
        text.remove_prefix(dot + 1);
    }
}

// Shown value = stored value × factor. Zero counts as 1, so the divisions by it elsewhere can't
// divide by zero.
long double TNumericFormat::Factor() const {
    return ScaleValue == 0 ? 1 : ScaleValue;
}

// Takes and returns stored units, while MinValue and MaxValue are in shown units and are therefore
// divided by the factor. The limits apply only when the maximum exceeds the minimum; equal values
// mean no limits. The sign rule comes last and so overrides them.
long double TNumericFormat::ClampValue(long double x) const {
    const long double f = Factor();
    if (MaxValue > MinValue) {
        if (x < MinValue / f)
            x = MinValue / f;
        else if (x > MaxValue / f)
            x = MaxValue / f;
    }
    switch (ValueRange) {
    case TValueRange::vrNegative:
        // Zero isn't allowed here, so the nearest value is one shown unit: with a scale of 100
        // that is -0.01 stored.
        return x >= 0 ? -1 / f : x;
    case TValueRange::vrNegativeOrNull:
        return x > 0 ? 0 : x;
    case TValueRange::vrPositive:
        return x <= 0 ? 1 / f : x;
    case TValueRange::vrPositiveOrNull:
        return x < 0 ? 0 : x;
    case TValueRange::vrAll:
        break;
    }
    return x;
}

// Clamps before scaling, so the text can differ from x when x is out of range. With scaled false
// the result is in stored units.
std::string TNumericFormat::FormatValue(long double x, bool scaled) const {
    const long double y = (scaled ? Factor() : 1) * ClampValue(x);
    switch (ValueType) {
    case TValueType::vtFloat:
        return FormatFloat(y, FloatFormat, Precision, Decimal);
    case TValueType::vtHex: {
        char buf[32];
        // A negative number is shown as its 64-bit two's complement, -1 as sixteen F digits.
        const auto n = static_cast<std::uint64_t>(std::llround(y));
        const auto res = std::to_chars(buf, buf + sizeof buf, n, 16);
        std::string text(buf, res.ptr);
        std::transform(text.begin(), text.end(), text.begin(),
                       [](char c) { return c >= 'a' && c <= 'f' ? static_cast<char>(c - 32) : c; });
        return text;
    }
    case TValueType::vtIP: {
        const auto n = static_cast<std::uint32_t>(std::llround(y));
        return std::to_string(n >> 24) + "." + std::to_string((n >> 16) & 255) + "." +
               std::to_string((n >> 8) & 255) + "." + std::to_string(n & 255);
    }
    case TValueType::vtInteger:
        break;
    }
    return std::to_string(std::llround(y));
}

// Applies no limits itself: a readable number above the maximum is returned as it is, and clamping
// is up to ClampValue. Unreadable or empty text gives the minimum in stored units, with nothing in
// the result to mark it, so callers that care must check the text first. A failed formula is
// different: it sets FormulaFailed and gives 0.
TParsedText TNumericFormat::ParseText(std::string_view text) const {
    TParsedText parsed;
    const long double f = Factor();
    const long double fallback = MinValue / f;
    switch (ValueType) {
    case TValueType::vtFloat: {
        if (AcceptFormula && !text.empty() && text.front() == '=') {
            parsed.IsFormula = true;
            parsed.Formula = std::string(text.substr(1));
            long double value = 0;
            parsed.FormulaFailed = !EvaluateExpression(parsed.Formula, value);
            // The formula is written in the units the field shows, like a typed number.
            parsed.Value = parsed.FormulaFailed ? 0 : value / f;
            return parsed;
        }
        long double v = 0;
        parsed.Value = ParseFloatText(text, v) ? v / f : fallback;
        return parsed;
    }
    case TValueType::vtInteger: {
        std::int64_t v = 0;
        // Rounded after the division, so the stored value is whole even when the factor doesn't
        // divide the typed number: 5 with a scale of 2 is stored as 3.
        parsed.Value =
            RoundHalfAway(ParseIntegerText(text, v) ? static_cast<long double>(v) / f : fallback);
        return parsed;
    }
    case TValueType::vtHex: {
        std::uint64_t v = 0;
        parsed.Value =
            RoundHalfAway(ParseHexText(text, v) ? static_cast<long double>(v) / f : fallback);
        return parsed;
    }
    case TValueType::vtIP: {
        std::string_view address = TrimBlanks(text);
        // Drops the dot of a group not yet typed, so that no empty group reaches std::stoi in the
        // loop.
        while (!address.empty() && address.back() == '.')
            address.remove_suffix(1);
        std::uint32_t n = 0;
        int groups = 0;
        bool ok = !address.empty() && IsIPText(address);
        while (ok && !address.empty()) {
            const auto dot = address.find('.');
            // Each group shifts the earlier ones up a byte: "1.2" gives 258, and the two missing
            // groups then make it 16908288, that is 1.2.0.0.
            n = (n << 8) |
                static_cast<std::uint32_t>(std::stoi(std::string(address.substr(0, dot))));
            ++groups;
            address = dot == std::string_view::npos ? std::string_view() : address.substr(dot + 1);
        }
        // A shorter address fills its remaining bytes with zeros, as typed so far.
        for (; ok && groups < 4; ++groups)
            n <<= 8;
        parsed.Value = ok ? static_cast<long double>(n) : RoundHalfAway(fallback);
        return parsed;
    }
    }
    return parsed;
}

// Gives the value the field would hold after showing it and reading it back: 2.345 with two
// decimals becomes 2.35. It is clamped on the way, and a NaN, whose text doesn't parse, ends as
// the minimum.
long double TNumericFormat::AsFloat(long double value) const {
    const TNumericFormat &self = *this;
    TNumericFormat plain = self;
    plain.AcceptFormula = false;
    return plain.ParseText(FormatValue(value, true)).Value;
}

// Stricter than IsValidText for numbers: "-" or "1e" may stand while typing but isn't complete.
// Empty text counts as complete, and so does a short IP text, since ParseText fills the rest with
// zeros. A formula is accepted without being evaluated.
bool TNumericFormat::IsCompleteText(std::string_view text) const {
    const std::string_view trimmed = TrimBlanks(text);
    if (trimmed.empty())
        return true;
    switch (ValueType) {
    case TValueType::vtFloat: {
        if (AcceptFormula && trimmed.front() == '=')
            return true;
        long double v = 0;
        return ParseFloatText(trimmed, v);
    }
    case TValueType::vtInteger: {
        std::int64_t v = 0;
        return ParseIntegerText(trimmed, v);
    }
    case TValueType::vtHex: {
        std::uint64_t v = 0;
        return ParseHexText(trimmed, v);
    }
    case TValueType::vtIP:
        return IsIPText(trimmed);
    }
    return false;
}

// Without a proper range, maximum above minimum, every value is plausible. The value is compared
// as given, with no scaling.
bool TNumericFormat::IsPlausible(long double value) const {
    return !(PlausibleMax > PlausibleMin) || (value >= PlausibleMin && value <= PlausibleMax);
}

bool TNumericFormat::TakesNegative() const {
    if (ValueRange == TValueRange::vrPositive || ValueRange == TValueRange::vrPositiveOrNull)
        return false;
    // The limits count only when they are active, by the same test as in ClampValue.
    return !(MaxValue > MinValue && MinValue >= 0);
}

bool TNumericFormat::IsValidText(std::string_view text) const {
    if (text.empty())
        return true;
    // A sign the field would only take away again.
    if (text.front() == '-' && !TakesNegative() && ValueType != TValueType::vtIP)
        return false;
    switch (ValueType) {
    case TValueType::vtInteger:
        return text == "-" || IsIntegerText(text);
    case TValueType::vtFloat: {
        if (AcceptFormula && text.front() == '=')
            return true;
        // A complete number too large to hold is refused, not read as the minimum.
        long double value = 0;
        // Unfinished text such as "1e" skips the range check, because there is no number yet;
        // "1e400" is finished and is refused.
        return IsFloatText(text) &&
               (!IsNumberSyntax(TrimBlanks(text)) || ParseFloatText(text, value));
    }
    case TValueType::vtHex: {
        std::uint64_t v = 0;
        return ParseHexText(text, v);
    }
    case TValueType::vtIP:
        return IsIPText(text);
    }
    return false;
}

namespace {

// The format with the decimals the value (stored units) has beyond its own.
TNumericFormat KeepingDigits(const TNumericFormat &format, long double x) {
    TNumericFormat own = format;
    if (format.ValueType != TValueType::vtFloat || format.FloatFormat == TFloatFormat::ffGeneral ||
        format.FloatFormat == TFloatFormat::ffExponent)
        return own;
    // Decimals are counted in shown units, after clamping, because that is the number the text
    // will contain.
    const long double y = format.Factor() * format.ClampValue(x);
    // Decimals are only ever added: with a format of 2, 0.12345 gets 5 while 0.5 keeps 2. The
    // format's Precision still limits the digits shown.
    own.Decimal = std::max(std::abs(format.Decimal), OwnDecimals(y, FileDigits));
    return own;
}

} // namespace

std::string FormatKeepingDigits(const TNumericFormat &format, long double x) {
    return KeepingDigits(format, x).FormatValue(x, true);
}

// Uses the same widened format as FormatKeepingDigits, so the number returned matches the text
// shown.
long double AsFloatKeepingDigits(const TNumericFormat &format, long double value) {
    return KeepingDigits(format, value).AsFloat(value);
}

bool IsDecimalInWholeField(const TNumericFormat &format, std::string_view text) {
    if (format.ValueType != TValueType::vtInteger)
        return false;
    std::string t(TrimBlanks(text));
    std::replace(t.begin(), t.end(), ',', '.');
    // Text without a separator is left to the ordinary integer check, and exponent forms are not
    // treated as decimals.
    if (t.find('.') == std::string::npos || t.find_first_of("eE") != std::string::npos)
        return false;
    // Follows the sign rule of IsValidText, so "-2,5" is not let through where "-2" would be
    // refused.
    if (!t.empty() && t.front() == '-' && !format.TakesNegative())
        return false;
    return IsFloatText(t);
}

} // namespace calv::numeric
