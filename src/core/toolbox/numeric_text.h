#pragma once
// The numeric field's rules without the widget: what a text means, how a value is shown, what
// may be typed. Texts use "." as decimal separator whatever the locale.
#include <cstdint>
#include <string>
#include <string_view>

namespace calv::numeric {

enum class TValueType { vtInteger, vtFloat, vtHex, vtIP };
enum class TValueRange { vrAll, vrNegative, vrNegativeOrNull, vrPositive, vrPositiveOrNull };
enum class TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// A float written with |precision| significant digits and |digits| as the decimals (fixed) or
// minimum exponent digits (general, exponent); rounded half away from zero. ffNumber and
// ffCurrency are written as ffFixed so that the text reads back as a number.
std::string FormatFloat(long double value, TFloatFormat format, int precision, int digits);

// A complete number: optional sign, digits with at most one point (at least one digit),
// optional exponent; blanks around it allowed. False for anything else, and beyond the range of
// a double.
bool ParseFloatText(std::string_view text, long double &value);
// Optional sign and decimal digits within 64 bits; blanks around it allowed.
bool ParseIntegerText(std::string_view text, std::int64_t &value);
// Hexadecimal digits within 64 bits (upper bits may be set); blanks around it allowed.
bool ParseHexText(std::string_view text, std::uint64_t &value);

// Typing rules: texts that are, or may become by typing on, a number of that kind.
bool IsFloatText(std::string_view text);
bool IsIPText(std::string_view text);

// What a text stands for.
struct TParsedText {
    long double Value = 0;  // in stored units
    bool IsFormula = false; // the text was "=" and a formula; Formula holds it
    bool FormulaFailed = false;
    std::string Formula;
};

// The field's settings with the conversions between shown text and stored value. MinValue and
// MaxValue are in display units, like the text.
struct TNumericFormat {
    TValueType ValueType = TValueType::vtInteger;
    int Decimal = 2;
    int Precision = 15;
    TFloatFormat FloatFormat = TFloatFormat::ffFixed;
    long double ScaleValue = 1;
    TValueRange ValueRange = TValueRange::vrAll;
    long double MinValue = 0;
    long double MaxValue = 0;
    bool AcceptFormula = false;
    // What a building can have, in stored units, active only when PlausibleMax > PlausibleMin:
    // a value outside is refused, never clamped (it is a typing error, not a limit).
    long double PlausibleMin = 0;
    long double PlausibleMax = 0;

    // The display factor: ScaleValue, or 1 while it is 0.
    long double Factor() const;
    // x in stored units held inside [MinValue, MaxValue] (when MaxValue > MinValue) and then
    // inside the sign range.
    long double ClampValue(long double x) const;
    // The clamped value as text; scaled: in display units (the text of the field).
    std::string FormatValue(long double x, bool scaled) const;
    // The stored value of a text: a text that is not a number gives MinValue in stored units; a
    // formula (float field accepting them) gives its value, 0 when it fails.
    TParsedText ParseText(std::string_view text) const;
    // The value as the field shows it: clamped and rounded to the shown digits (in display
    // units, so that a per-cent field keeps its decimals), in stored units.
    long double AsFloat(long double value) const;
    // Whether the text may stand in the field while typing: a number being typed, without a
    // minus sign where no negative value is taken and within what a double holds.
    bool IsValidText(std::string_view text) const;
    // A negative value may stand (sign range and bounds allow one).
    bool TakesNegative() const;
    // The text is a whole number of the field's kind (or a formula the field takes), not one
    // still being typed ("1e", "-", "."); the empty text counts as complete (it reads as
    // MinValue).
    bool IsCompleteText(std::string_view text) const;
    // The value (stored units) lies inside the plausible range, or no range is set.
    bool IsPlausible(long double value) const;
};

} // namespace calv::numeric
