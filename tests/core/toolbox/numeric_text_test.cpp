/*
 * Checks how a numeric field turns typed text into a stored value and back, and which partial
 * texts it lets a user type. The factor separates two units: a typed number divided by it is
 * stored, and the stored value times it is shown. TNumericFormat carries the settings, so a test
 * fills them in first and then parses, formats, rounds, clamps or validates. The free functions
 * for float layouts, float texts and address texts are called directly. Long double results are
 * narrowed to double where the last bits should not matter.
 */
#include "core/toolbox/numeric_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using calv::numeric::FormatFloat;
using calv::numeric::IsFloatText;
using calv::numeric::IsIPText;
using calv::numeric::ParseFloatText;
using calv::numeric::TFloatFormat;
using calv::numeric::TNumericFormat;
using calv::numeric::TValueRange;
using calv::numeric::TValueType;

// Sets type, factor and decimals and leaves bounds, sign range and the formula switch at their
// defaults; a test that depends on one of those assigns it on the returned copy.
TNumericFormat FloatField(long double factor = 1, int decimals = 2) {
    TNumericFormat f;
    f.ValueType = TValueType::vtFloat;
    f.ScaleValue = factor;
    f.Decimal = decimals;
    return f;
}

TEST(NumericScale, PerCentFieldShowsTheValueTimesOneHundred) {
    const TNumericFormat percent = FloatField(100);
    EXPECT_DOUBLE_EQ(static_cast<double>(percent.ParseText("45").Value), 0.45);
    // The two decimals apply after the factor: 0.4567 × 100 = 45.67. Rounding the stored value
    // first would give 0.46 and show 46.00.
    EXPECT_EQ(percent.FormatValue(0.4567L, true), "45.67");
    EXPECT_EQ(percent.FormatValue(0.45L, true), "45.00");
    // 45.5 % is 0.455, and reading the field back keeps the per-cent decimals.
    EXPECT_DOUBLE_EQ(static_cast<double>(percent.ParseText("45.5").Value), 0.455);
    EXPECT_DOUBLE_EQ(static_cast<double>(percent.AsFloat(0.455L)), 0.455);
    // 0.4567 shows 45.67 %: the shown value is 0.4567, not 0.46.
    EXPECT_DOUBLE_EQ(static_cast<double>(percent.AsFloat(0.4567L)), 0.4567);
}

TEST(NumericScale, AsFloatRoundsToTheShownDigits) {
    const TNumericFormat plain = FloatField(1, 2);
    EXPECT_DOUBLE_EQ(static_cast<double>(plain.AsFloat(1.23456L)), 1.23);
    // 2.675 has no exact binary form, so the representation error must not pull this tie down to
    // 2.67.
    EXPECT_DOUBLE_EQ(static_cast<double>(plain.AsFloat(2.675L)), 2.68); // half away from zero
    TNumericFormat percent = FloatField(100, 0);
    EXPECT_DOUBLE_EQ(static_cast<double>(percent.AsFloat(0.456L)), 0.46); // 45.6 % shows 46 %
}

TEST(NumericScale, ZeroFactorCountsAsOne) {
    // Reading divides by the factor, so 0 would divide by zero, and writing would show 0 whatever
    // is stored. Factor() answers 1 instead.
    TNumericFormat f = FloatField(0);
    EXPECT_EQ(f.Factor(), 1);
    EXPECT_EQ(f.FormatValue(3.5L, true), "3.50");
}

// Bounds are in display units but values in stored units: with factor 100 an input of 2.5 means
// 250 shown, is held at 100 and comes out as 1.
struct ClampCase {
    TValueRange range;
    long double min, max, factor;
    long double in, out; // stored units
};
// GoogleTest finds this overload through the argument's namespace, so it must stay beside the
// struct; without it a failing row would print as raw bytes.
void PrintTo(const ClampCase &c, std::ostream *os) {
    *os << static_cast<double>(c.in) << " in [" << static_cast<double>(c.min) << ", "
        << static_cast<double>(c.max) << "] x" << static_cast<double>(c.factor);
}

// Holds no state; it lets GoogleTest run and report each table row as a test of its own.
class NumericClamp : public testing::TestWithParam<ClampCase> {};

TEST_P(NumericClamp, HoldsTheValueInsideBoundsThenSignRange) {
    const ClampCase &c = GetParam();
    TNumericFormat f = FloatField(c.factor);
    f.ValueRange = c.range;
    f.MinValue = c.min;
    f.MaxValue = c.max;
    EXPECT_DOUBLE_EQ(static_cast<double>(f.ClampValue(c.in)), static_cast<double>(c.out));
}

// The ranges that exclude zero fall back to one display unit on their own side, 1 ÷ factor: at
// factor 100 both 0 and −4 become 0.01, and 3 becomes −0.01. The OrNull ranges stop at 0 instead.
// In the last row −250 is first held at −100 by the interval and then, not being positive, becomes
// 1.
INSTANTIATE_TEST_SUITE_P(Cases, NumericClamp,
                         testing::Values(
                             // Bounds are in display units: Max 100 % is 1 stored.
                             ClampCase{TValueRange::vrAll, 1, 100, 1, 250, 100},
                             ClampCase{TValueRange::vrAll, 1, 100, 1, 0.5L, 1},
                             ClampCase{TValueRange::vrAll, 1, 100, 100, 2.5L, 1},
                             ClampCase{TValueRange::vrAll, 1, 100, 100, 0.005L, 0.01L},
                             ClampCase{TValueRange::vrAll, 0, 0, 1, 250,
                                       250}, // no interval while Max <= Min
                             ClampCase{TValueRange::vrAll, 5, 5, 1, -3, -3},
                             ClampCase{TValueRange::vrPositive, 0, 0, 1, 0, 1}, // 1 ÷ factor
                             ClampCase{TValueRange::vrPositive, 0, 0, 100, 0, 0.01L},
                             ClampCase{TValueRange::vrPositive, 0, 0, 100, -4, 0.01L},
                             ClampCase{TValueRange::vrPositiveOrNull, 0, 0, 1, -4, 0},
                             ClampCase{TValueRange::vrPositiveOrNull, 0, 0, 1, 0, 0},
                             ClampCase{TValueRange::vrNegative, 0, 0, 1, 0, -1},
                             ClampCase{TValueRange::vrNegative, 0, 0, 100, 3, -0.01L},
                             ClampCase{TValueRange::vrNegativeOrNull, 0, 0, 1, 3, 0},
                             ClampCase{TValueRange::vrNegativeOrNull, 0, 0, 1, -3, -3},
                             // The sign range comes after the interval.
                             ClampCase{TValueRange::vrPositive, -100, 100, 1, -250, 1}));

// precision counts significant digits. digits counts decimals in the fixed and number formats, but
// in the general and exponent formats it is the least number of exponent digits: 123456 with 4 and
// 2 gives 1.235E05.
struct FormatCase {
    long double value;
    TFloatFormat format;
    int precision, digits;
    const char *text;
};
void PrintTo(const FormatCase &c, std::ostream *os) {
    *os << c.text;
}

class NumericFormatting : public testing::TestWithParam<FormatCase> {};

TEST_P(NumericFormatting, WritesTheFloatFormat) {
    const FormatCase &c = GetParam();
    EXPECT_EQ(FormatFloat(c.value, c.format, c.precision, c.digits), c.text);
}

// Precision is applied before the decimals: 1.23456789 at 3 digits becomes 1.23 and is then padded
// to 1.23000. A number with more integer digits than the precision switches to an exponent, as
// 12345 does at 3. The general format also leaves the plain form for small values: 0.0001 stays,
// 0.0000015 becomes 1.5E-6. Fifteen digits hide the binary error of 0.1 + 0.2. The exponent format
// writes a plus sign, the general one does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumericFormatting,
    testing::Values(FormatCase{45.67L, TFloatFormat::ffFixed, 15, 2, "45.67"},
                    FormatCase{0.125L, TFloatFormat::ffFixed, 15, 2, "0.13"}, // half away
                    FormatCase{-0.125L, TFloatFormat::ffFixed, 15, 2, "-0.13"},
                    FormatCase{2.5L, TFloatFormat::ffFixed, 15, 0, "3"},
                    FormatCase{-0.001L, TFloatFormat::ffFixed, 15, 2, "0.00"}, // no "-0.00"
                    FormatCase{99.996L, TFloatFormat::ffFixed, 15, 2, "100.00"},
                    FormatCase{0, TFloatFormat::ffFixed, 15, 2, "0.00"},
                    FormatCase{1234.5L, TFloatFormat::ffFixed, 15, -1, "1234.5"}, // |digits|
                    FormatCase{1.23456789L, TFloatFormat::ffFixed, 3, 5, "1.23000"},
                    FormatCase{12345, TFloatFormat::ffFixed, 3, 0, "1.23E4"}, // too wide
                    FormatCase{1234.5L, TFloatFormat::ffNumber, 15, 2, "1234.50"},
                    FormatCase{0.1L + 0.2L, TFloatFormat::ffGeneral, 15, 2, "0.3"},
                    FormatCase{45, TFloatFormat::ffGeneral, 15, 2, "45"},
                    FormatCase{-1.5L, TFloatFormat::ffGeneral, 15, 0, "-1.5"},
                    FormatCase{0.0001L, TFloatFormat::ffGeneral, 15, 0, "0.0001"},
                    FormatCase{0.0000015L, TFloatFormat::ffGeneral, 15, 0, "1.5E-6"},
                    FormatCase{1e20L, TFloatFormat::ffGeneral, 15, 0, "1E20"},
                    FormatCase{123456, TFloatFormat::ffGeneral, 4, 2, "1.235E05"},
                    FormatCase{0, TFloatFormat::ffGeneral, 15, 0, "0"},
                    FormatCase{1234.5L, TFloatFormat::ffExponent, 4, 3, "1.235E+003"},
                    FormatCase{-0.05L, TFloatFormat::ffExponent, 3, 1, "-5.00E-2"}));

TEST(NumericParse, TextsThatAreNoNumberReadAsTheMinimum) {
    TNumericFormat f = FloatField(100);
    f.MinValue = 5;
    f.MaxValue = 50;
    // An unreadable text yields MinValue ÷ factor, here 5 ÷ 100 = 0.05. The list includes words
    // that C library parsers take as numbers, a decimal comma and an exponent too large to hold.
    for (const char *text : {"", "abc", "1.2.3", "1e", "-", ".", "inf", "nan", "1,5", "1e9999"})
        EXPECT_DOUBLE_EQ(static_cast<double>(f.ParseText(text).Value), 0.05) << text;
    // Reading does not clamp: ".5" gives 0.005 although the minimum is 0.05 stored, so holding the
    // bounds is left to ClampValue. Spaces around the number are skipped here, while IsFloatText
    // refuses a leading one.
    for (const auto &[text, value] :
         {std::pair{".5", 0.005}, {"5.", 0.05}, {"+7", 0.07}, {" 2e1 ", 0.2}, {"-1E-2", -0.0001}})
        EXPECT_DOUBLE_EQ(static_cast<double>(f.ParseText(text).Value), value) << text;
}

TEST(NumericParse, IntegerFieldRoundsAfterTheFactor) {
    TNumericFormat f; // vtInteger
    f.ScaleValue = 4;
    EXPECT_EQ(f.ParseText("10").Value, 3);      // 10 ÷ 4 = 2.5, half away from zero
    EXPECT_EQ(f.ParseText("1.5").Value, 0);     // no integer: round(MinValue ÷ 4)
    // The shown value is rounded, not the stored one; rounding 2.6 to 3 first would show 12.
    EXPECT_EQ(f.FormatValue(2.6L, true), "10"); // 2.6 × 4 = 10.4
    f.ScaleValue = 1;
    // Half away from zero holds for negative values too; rounding to even would give -2.
    EXPECT_EQ(f.FormatValue(-2.5L, true), "-3");
}

TEST(NumericParse, FormulaGivesItsValueOrZero) {
    TNumericFormat f = FloatField(100);
    f.AcceptFormula = true;
    // A minimum other than 0 separates the two failure results: a failed formula gives 0, an
    // unreadable number gives 0.05.
    f.MinValue = 5;
    // The power binds before the product: 2 × 7² = 98, not 14² = 196.
    const auto ok = f.ParseText("=2*(3+4)^2");
    EXPECT_TRUE(ok.IsFormula);
    EXPECT_FALSE(ok.FormulaFailed);
    EXPECT_EQ(ok.Formula, "2*(3+4)^2");
    // Written in shown units like a typed number: 98 % is 0.98.
    EXPECT_DOUBLE_EQ(static_cast<double>(ok.Value), 0.98);
    // Evaluation errors and syntax errors end alike: the text still counts as a formula, is
    // flagged as failed and has the value 0.
    for (const char *text : {"=1/0", "=ln(0)", "=2*(3", "="}) {
        const auto bad = f.ParseText(text);
        EXPECT_TRUE(bad.IsFormula && bad.FormulaFailed) << text;
        EXPECT_EQ(bad.Value, 0) << text;
    }
    // With the switch off, "=2" is an ordinary unreadable text and falls back to the minimum.
    f.AcceptFormula = false;
    EXPECT_FALSE(f.ParseText("=2").IsFormula);
    EXPECT_DOUBLE_EQ(static_cast<double>(f.ParseText("=2").Value), 0.05);
}

TEST(NumericParse, HexAndAddressFields) {
    TNumericFormat hex;
    hex.ValueType = TValueType::vtHex;
    // Lower-case digits are read, upper-case ones are written.
    EXPECT_EQ(hex.ParseText("ff").Value, 255);
    EXPECT_EQ(hex.FormatValue(255, true), "FF");
    // The first part lands in the highest byte, so this address exceeds a signed 32-bit integer.
    // ParseText also forgives a dot after the fourth part, which IsIPText refuses.
    TNumericFormat ip;
    ip.ValueType = TValueType::vtIP;
    // 192.168.1.2 = 192·2^24 + 168·2^16 + 1·2^8 + 2 = 3232235778
    EXPECT_EQ(ip.ParseText("192.168.1.2.").Value, 3232235778.0L);
    EXPECT_EQ(ip.FormatValue(3232235778.0L, true), "192.168.1.2");
}

TEST(NumericTyping, FloatTextsAcceptedAndRefused) {
    // The check must pass unfinished input such as "1e+", or the user could not type on. It is
    // looser than the parser: "1.2.3" passes here but ParseText cannot read it.
    for (const char *text :
         {"", "-", "+", ".5", "1.", "1e", "1e+", "1E-3", "-12.5e7", "1.2.3", ".", "5e3"})
        EXPECT_TRUE(IsFloatText(text)) << text;
    // Adjacent dots, a second sign, a second exponent letter and any foreign character are
    // refused.
    for (const char *text :
         {"1..2", "12a", "1e+5x", "--1", "+-1", "1e5e", "1e+-", " 1", "a", "1,5"})
        EXPECT_FALSE(IsFloatText(text)) << text;
}

TEST(NumericTyping, FieldKindsDecideWhatMayBeTyped) {
    TNumericFormat integer;
    // The last text is the largest signed 64-bit integer; one more is refused below.
    for (const char *text : {"", "-", "12", "-12", "9223372036854775807"})
        EXPECT_TRUE(integer.IsValidText(text)) << text;
    for (const char *text : {"1.", "1e", "--", "9223372036854775808", "a"})
        EXPECT_FALSE(integer.IsValidText(text)) << text;
    TNumericFormat formula = FloatField();
    EXPECT_FALSE(formula.IsValidText("=2*("));
    formula.AcceptFormula = true;
    // Formula syntax is not judged while typing, so an open parenthesis passes.
    EXPECT_TRUE(formula.IsValidText("=2*("));
    EXPECT_FALSE(formula.IsValidText("2=")); // "=" only at the start
    TNumericFormat hex;
    hex.ValueType = TValueType::vtHex;
    EXPECT_TRUE(hex.IsValidText("aF09"));
    EXPECT_FALSE(hex.IsValidText("aG"));
}

TEST(NumericTyping, NoMinusWhereNoNegativeValueIsTaken) {
    struct Case {
        TValueType type;
        TValueRange range;
        long double min, max;
        bool minusTaken;
    } cases[] = {
        {TValueType::vtFloat, TValueRange::vrAll, 0, 0, true},
        {TValueType::vtFloat, TValueRange::vrPositiveOrNull, 0, 0, false},
        {TValueType::vtFloat, TValueRange::vrPositive, 0, 0, false},
        {TValueType::vtFloat, TValueRange::vrNegative, 0, 0, true},
        {TValueType::vtFloat, TValueRange::vrAll, 0, 100, false},   // bounds from 0 up
        {TValueType::vtFloat, TValueRange::vrAll, -273, 100, true}, // bounds below 0
        {TValueType::vtFloat, TValueRange::vrAll, 5, 5, true},      // no bounds: max not above min
        {TValueType::vtInteger, TValueRange::vrPositive, 0, 0, false},
        {TValueType::vtInteger, TValueRange::vrAll, 0, 0, true},
    };
    for (const Case &c : cases) {
        TNumericFormat f;
        f.ValueType = c.type;
        f.ValueRange = c.range;
        f.MinValue = c.min;
        f.MaxValue = c.max;
        for (const char *text : {"-", "-5", "-0.5"}) {
            // An integer field refuses "-0.5" for its point, which would say nothing about the
            // minus.
            if (c.type == TValueType::vtInteger && std::string_view(text) == "-0.5")
                continue;
            EXPECT_EQ(f.IsValidText(text), c.minusTaken) << text << " range " << int(c.range) << " "
                                                         << double(c.min) << ".." << double(c.max);
        }
        // A positive text stays acceptable in every row, even under vrNegative: the sign range
        // bars the minus but does not demand one.
        EXPECT_TRUE(f.IsValidText("5"));
    }
}

TEST(NumericTyping, ACompleteNumberBeyondADoubleIsRefused) {
    // The largest double is about 1.8e308: 1e308 is still a number, 1e309 no longer one.
    const TNumericFormat f = FloatField();
    // The value decides, not the size of the exponent: 179769e303 is 1.79769e308 and still fits,
    // while 180000e304 below is 1.8e309. "1e" is unfinished, and 1e-400 is merely too small.
    for (const char *text : {"1e308", "-1.7e308", "1e99", "1e", "1e-400", "179769e303"})
        EXPECT_TRUE(f.IsValidText(text)) << text;
    for (const char *text : {"1e309", "1e999", "-2e308", "180000e304"})
        EXPECT_FALSE(f.IsValidText(text)) << text;
    // Many long double types could hold 1e999, yet it is refused: the limit is that of a double
    // although the result is wider.
    long double value = 0;
    EXPECT_FALSE(ParseFloatText("1e999", value));
}

TEST(NumericTyping, AddressTexts) {
    for (const char *text : {"", "1", "192.", "192.168.0.", "255.255.255.255"})
        EXPECT_TRUE(IsIPText(text)) << text;
    // A part may not be empty or exceed 255, and nothing may follow the fourth part, not even a
    // dot.
    for (const char *text : {"256", "1..2", ".1", "1.2.3.4.5", "1.2.3.4.", "a.1", "1234"})
        EXPECT_FALSE(IsIPText(text)) << text;
}

} // namespace
