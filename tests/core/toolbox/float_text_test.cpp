// FloatToText of values a double holds: the digits of the exact value, as the C library's
// conversion of the same long double gives them, laid out in the general format.
#include "core/toolbox/helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>

namespace calv {
namespace {

// The 15 significant digits of the value without trailing zeros, from the C library.
std::string Digits(long double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14Le", value);
    std::string digits;
    for (const char *p = buf; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digits += *p;
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    return digits;
}

std::string DigitsOfText(const std::string &text) {
    std::string digits;
    for (char c : text.substr(0, text.find('E'))) {
        if (c >= '0' && c <= '9')
            digits += c;
    }
    const std::size_t first = digits.find_first_not_of('0');
    digits = first == std::string::npos ? "0" : digits.substr(first);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    return digits;
}

TEST(FloatText, DoublesKeepTheDigitsOfTheirExactValue) {
    std::mt19937_64 random(20261217);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    std::uniform_int_distribution<int> exponent(-12, 14);
    for (int i = 0; i < 20000; ++i) {
        const double d = mantissa(random) * std::pow(10.0, exponent(random)) * (i % 2 ? -1 : 1);
        const std::string text = FloatToText(d);
        ASSERT_EQ(DigitsOfText(text), Digits(d)) << text;
    }
    // Values only a long double holds keep their own digits.
    const long double third = 1.0L / 3.0L;
    EXPECT_EQ(FloatToText(third), "0.333333333333333");
    EXPECT_EQ(FloatToText(0.1), "0.1");
    EXPECT_EQ(FloatToText(2.675), "2.675");
}

} // namespace
} // namespace calv
