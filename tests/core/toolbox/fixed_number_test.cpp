#include "core/toolbox/fixed_number.h"
#include "support/toolbox_equivalence.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

using calv::FixedChars;
using calv::PowerOfTen;
using calv::QuickFixedChars;
using calv::QuickFixedMaxDecimals;

std::string Full(long double value, int decimals) {
    return calv::equivalence::ToCharsFixed(value, decimals);
}

// What FixedChars writes into a buffer as large as the text could need.
std::string Fixed(long double value, int decimals) {
    char buffer[5000];
    const auto r = FixedChars(buffer, buffer + sizeof buffer, value, decimals);
    return r.ec == std::errc() ? std::string(buffer, r.ptr) : std::string("(no room)");
}

// Whether the quick path answered, and then what it wrote.
struct Quick {
    bool Answered = false;
    std::string Text;
};
Quick QuickText(long double value, int decimals) {
    char buffer[64];
    char *end = QuickFixedChars(buffer, value, decimals);
    return end ? Quick{true, std::string(buffer, end)} : Quick{};
}

TEST(FixedNumber, PowersOfTenAreThoseOfPow) {
    for (int d = 0; d <= QuickFixedMaxDecimals; ++d)
        EXPECT_EQ(PowerOfTen(d), std::pow(10.0L, d)) << d;
}

struct EdgeCase {
    long double Value;
    int Decimals;
    std::string Text; // what std::to_chars writes
    bool Quick;       // whether the quick path may answer
};

TEST(FixedNumber, EdgesAreWrittenAsToCharsWritesThem) {
    const long double inf = std::numeric_limits<long double>::infinity();
    const long double nan = std::numeric_limits<long double>::quiet_NaN();
    const EdgeCase cases[] = {
        // Exact binary ties go to the even digit: the quick path leaves them.
        {0.125L, 2, "0.12", false},
        {0.375L, 2, "0.38", false},
        {2.5L, 0, "2", false},
        {3.5L, 0, "4", false},
        {-0.125L, 2, "-0.12", false},
        {1.0625L, 3, "1.062", false},
        // 0.0005 is not exact: its long double lies a little above or below the tie, too close
        // for the quick path.
        {0.0005L, 3, Full(0.0005L, 3), false},
        // Signs of zero and of values that round to zero stay as std::to_chars writes them.
        {0.0L, 3, "0.000", true},
        {-0.0L, 3, "-0.000", true},
        {-0.0004L, 3, "-0.000", true},
        {0.0004L, 3, "0.000", true},
        {-0.0006L, 3, "-0.001", true},
        {0.0L, 0, "0", true},
        {-0.4L, 0, "-0", true},
        // Carries through every digit.
        {9.9996L, 3, "10.000", true},
        {-999.9999L, 3, "-1000.000", true},
        {0.99999L, 0, "1", true},
        // Large values: below 2^50 once scaled the quick path answers, beyond it not.
        {1125899906842.623L, 3, Full(1125899906842.623L, 3), true},
        {1125899906842624.0L, 0, "1125899906842624", false},
        {1e20L, 3, "100000000000000000000.000", false},
        {1e300L, 0, Full(1e300L, 0), false},
        {LDBL_MAX, 2, Full(LDBL_MAX, 2), false},
        // Tiny and many decimals.
        {LDBL_TRUE_MIN, 3, "0.000", true},
        {1.0L / 3, 15, "0.333333333333333", true},
        {-2.0L / 3, 15, "-0.666666666666667", true},
        {123.456L, 16, Full(123.456L, 16), false},
        // Not finite.
        {inf, 3, "inf", false},
        {-inf, 3, "-inf", false},
        {nan, 3, Full(nan, 3), false},
    };
    for (const EdgeCase &c : cases) {
        const std::string expected = c.Text;
        SCOPED_TRACE(expected);
        EXPECT_EQ(Full(c.Value, c.Decimals), expected);
        EXPECT_EQ(Fixed(c.Value, c.Decimals), expected);
        const Quick q = QuickText(c.Value, c.Decimals);
        EXPECT_EQ(q.Answered, c.Quick);
        if (q.Answered) {
            EXPECT_EQ(q.Text, expected);
        }
        // The check the fuzz target runs on values of every kind (fuzz/fuzz_fixed_number.cpp).
        EXPECT_EQ(calv::equivalence::FixedNumberMismatch(c.Value, c.Decimals), "");
    }
}

// The values a few steps of the last bit either side of a tie of the decimals asked for, where
// the quick path must see that it cannot be sure (the fuzz target draws such values at random).
TEST(FixedNumber, ValuesNextToATieAreWrittenAsToCharsWritesThem) {
    for (int decimals = 0; decimals <= QuickFixedMaxDecimals; ++decimals)
        for (long double units : {0.0L, 1.0L, 12.0L, 2674.0L, 99999999.0L}) {
            const long double tie = (units + 0.5L) / PowerOfTen(decimals);
            long double below = tie, above = tie;
            for (int step = 0; step <= 3; ++step) {
                for (long double v : {below, above, -below, -above})
                    EXPECT_EQ(calv::equivalence::FixedNumberMismatch(v, decimals), "")
                        << units << " + 0.5, " << decimals << " decimals, " << step << " steps";
                below = std::nextafter(below, 0.0L);
                above = std::nextafter(above, 1e30L);
            }
        }
}

TEST(FixedNumber, TooSmallABufferIsRefusedAsByToChars) {
    char buffer[4];
    EXPECT_EQ(FixedChars(buffer, buffer + sizeof buffer, 12.5L, 3).ec, std::errc::value_too_large);
    EXPECT_EQ(FixedChars(buffer, buffer + sizeof buffer, 1.5L, 2).ec, std::errc());
}

} // namespace
