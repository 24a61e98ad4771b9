// An input's own digits: the decimals a value has beyond its field's are shown and kept, up to
// the fifteen significant digits a project file writes; a count's text that is a decimal number
// is told apart, so that the field can refuse it whole.
#include "core/toolbox/numeric_digits.h"

#include <gtest/gtest.h>

namespace {

using calv::numeric::AsFloatKeepingDigits;
using calv::numeric::FormatKeepingDigits;
using calv::numeric::IsDecimalInWholeField;
using calv::numeric::TFloatFormat;
using calv::numeric::TNumericFormat;
using calv::numeric::TValueRange;
using calv::numeric::TValueType;

TEST(NumericDigits, AValueShowsItsOwnDecimalsBeyondTheFieldsUpToFifteenDigits) {
    const struct {
        int decimals;
        long double scale, value;
        const char *shown;
        double kept;
    } cases[] = {
        {2, 1, 0.035L, "0.035", 0.035}, // the field's two decimals would show 0.04
        {2, 1, 0.036L, "0.036", 0.036},
        {2, 1, 1.5L, "1.50", 1.5}, // fewer decimals: the field's
        {0, 1, 2.7L, "2.7", 2.7},
        {1, 1, 2.46L, "2.46", 2.46},
        // 1/3 to fifteen significant digits; 0.1 + 0.2 without the noise past them.
        {2, 1, 1.0L / 3, "0.333333333333333", 0.333333333333333},
        {2, 1, 0.1L + 0.2L, "0.30", 0.3},
        {2, 1, 0.12345678901234567L, "0.123456789012346", 0.123456789012346},
        // Per cent: 0.12345 is 12.345 %.
        {2, 100, 0.12345L, "12.345", 0.12345},
        {2, 100, 0.1L + 0.2L, "30.00", 0.3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown);
        TNumericFormat f;
        f.ValueType = TValueType::vtFloat;
        f.Decimal = c.decimals;
        f.ScaleValue = c.scale;
        EXPECT_EQ(FormatKeepingDigits(f, c.value), c.shown);
        EXPECT_NEAR(static_cast<double>(AsFloatKeepingDigits(f, c.value)), c.kept, 1e-15);
    }
    // A general format and a whole-number field show as before.
    TNumericFormat general;
    general.ValueType = TValueType::vtFloat;
    general.FloatFormat = TFloatFormat::ffGeneral;
    EXPECT_EQ(FormatKeepingDigits(general, 0.035L), general.FormatValue(0.035L, true));
    TNumericFormat whole;
    EXPECT_EQ(FormatKeepingDigits(whole, 2.7L), "3");
}

TEST(NumericDigits, ACountsDecimalTextIsToldApart) {
    TNumericFormat count;
    count.ValueRange = TValueRange::vrPositive;
    const struct {
        const char *text;
        bool decimal;
    } cases[] = {{"2,5", true}, {"2.5", true}, {",5", true},   {"2,", true},
                 {"25", false}, {"2", false},  {"1e5", false}, {"-2,5", false}, // no sign taken
                 {"abc", false}};
    for (const auto &c : cases)
        EXPECT_EQ(IsDecimalInWholeField(count, c.text), c.decimal) << c.text;
    TNumericFormat signed_ = count;
    signed_.ValueRange = TValueRange::vrAll;
    EXPECT_TRUE(IsDecimalInWholeField(signed_, "-2,5"));
    TNumericFormat real;
    real.ValueType = TValueType::vtFloat;
    EXPECT_FALSE(IsDecimalInWholeField(real, "2.5")); // a float field takes it as it is
}

} // namespace
