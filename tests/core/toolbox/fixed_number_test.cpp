#include "core/toolbox/fixed_number.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace {

using calv::FixedChars;
using calv::PowerOfTen;
using calv::QuickFixedChars;
using calv::QuickFixedMaxDecimals;

std::string Full(long double value, int decimals) {
    char buffer[5000];
    const auto r =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return r.ec == std::errc() ? std::string(buffer, r.ptr) : std::string("(no room)");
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
    }
}

TEST(FixedNumber, TooSmallABufferIsRefusedAsByToChars) {
    char buffer[4];
    EXPECT_EQ(FixedChars(buffer, buffer + sizeof buffer, 12.5L, 3).ec, std::errc::value_too_large);
    EXPECT_EQ(FixedChars(buffer, buffer + sizeof buffer, 1.5L, 2).ec, std::errc());
}

// A million values of every magnitude the reports print, each with a random count of decimals,
// and the values next to every tie: the quick path either answers what std::to_chars writes or
// leaves the value to it.
TEST(FixedNumber, QuickPathWritesWhatToCharsWritesOnAMillionValues) {
    std::mt19937_64 random(20261217);
    std::uniform_real_distribution<long double> mantissa(1, 10);
    std::uniform_int_distribution<int> exponent(-8, 16);
    std::uniform_int_distribution<int> decimalsOf(0, 6);
    std::uniform_int_distribution<std::int64_t> units(0, 100000000);
    int answered = 0, mismatches = 0;
    const int count = 1000000;
    for (int i = 0; i < count; ++i) {
        const int decimals = i % 16 == 15 ? static_cast<int>(random() % 17) : decimalsOf(random);
        long double value;
        switch (i % 4) {
        case 0: // any magnitude
            value = mantissa(random) * std::pow(10.0L, exponent(random));
            break;
        case 1: // a decimal text as a file holds it
            value = static_cast<long double>(units(random)) /
                    PowerOfTen(static_cast<int>(random() % 7));
            break;
        case 2: { // next to a tie of the decimals asked for
            const long double tie =
                (static_cast<long double>(units(random)) + 0.5L) / std::pow(10.0L, decimals);
            value = tie;
            for (int steps = static_cast<int>(random() % 5) - 2; steps != 0;
                 steps += steps < 0 ? 1 : -1)
                value = std::nextafter(value, steps < 0 ? -1.0L : 1e30L);
            break;
        }
        default: // a random bit pattern of the significand, moderate exponent
            value = std::ldexp(static_cast<long double>(random() >> 1),
                               static_cast<int>(random() % 80) - 90);
            break;
        }
        if (random() % 2)
            value = -value;
        const std::string expected = Full(value, decimals);
        if (Fixed(value, decimals) != expected)
            ++mismatches;
        const Quick q = QuickText(value, decimals);
        if (q.Answered) {
            ++answered;
            if (q.Text != expected && ++mismatches < 10)
                ADD_FAILURE() << q.Text << " for " << expected << " at " << decimals;
        }
    }
    EXPECT_EQ(mismatches, 0);
    // The quick path must answer nearly always to be worth having: only the values next to a
    // tie (a quarter of them) and beyond its range go to std::to_chars.
    EXPECT_GT(answered, count * 6 / 10);
}

} // namespace
