#include "core/toolbox/fixed_number.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace calv {

namespace {

constexpr std::array<long double, QuickFixedMaxDecimals + 1> PowersOfTen = [] {
    std::array<long double, QuickFixedMaxDecimals + 1> p{};
    long double v = 1;
    for (long double &x : p) {
        x = v; // every one below 2^64: exact
        v *= 10;
    }
    return p;
}();

// A scaled value below 2^50 keeps at least 14 bits after the point in the 64-bit significand of
// a long double: the product, rounded once, is within 2^-15 of the exact one.
constexpr long double ScaledLimit = 1125899906842624.0L; // 2^50
constexpr long double TieMargin = 1.0L / 4096;           // 2^-12, eight times that bound

constexpr char DigitPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233"
                              "34353637383940414243444546474849505152535455565758596061626364656667"
                              "6869707172737475767778798081828384858687888990919293949596979899";

} // namespace

long double PowerOfTen(int decimals) {
    return PowersOfTen[static_cast<std::size_t>(decimals)];
}

char *QuickFixedChars(char *first, long double value, int decimals) {
    if (decimals < 0 || decimals > QuickFixedMaxDecimals)
        return nullptr;
    const long double magnitude = std::fabs(value);
    // Written as "not below" so that NaN, which compares false, also goes to std::to_chars.
    const long double scaled = magnitude * PowersOfTen[static_cast<std::size_t>(decimals)];
    if (!(scaled < ScaledLimit))
        return nullptr;
    const auto whole = static_cast<std::uint64_t>(scaled);
    const long double fraction = scaled - static_cast<long double>(whole); // exact
    // Near a half the exact product may lie on the other side, or on it (ties go to even).
    if (std::fabs(fraction - 0.5L) < TieMargin)
        return nullptr;
    std::uint64_t digits = whole + (fraction > 0.5L ? 1 : 0);

    // The text backwards from the end of a scratch buffer, two digits at a time, then copied in
    // one fixed-size move: the point after `decimals` digits, at least one digit before it.
    char buffer[64];
    char *const end = buffer + 32;
    char *p = end;
    char *const point = end - decimals;
    while (p - point >= 2) {
        p -= 2;
        std::memcpy(p, DigitPairs + 2 * (digits % 100), 2);
        digits /= 100;
    }
    if (p != point) {
        *--p = static_cast<char>('0' + digits % 10);
        digits /= 10;
    }
    if (decimals > 0)
        *--p = '.';
    do { // a pair only while two digits are left: no leading zero
        if (digits >= 10) {
            p -= 2;
            std::memcpy(p, DigitPairs + 2 * (digits % 100), 2);
            digits /= 100;
        } else {
            *--p = static_cast<char>('0' + digits);
            digits = 0;
        }
    } while (digits != 0);
    if (std::signbit(value))
        *--p = '-';
    std::memcpy(first, p, QuickFixedRoom);
    return first + (end - p);
}

std::to_chars_result FixedChars(char *first, char *last, long double value, int decimals) {
    // The quick text is at most 18 characters (a sign, 16 digits as 2^50 has, the point), but
    // the quick path moves 32 bytes at once.
    if (last - first >= QuickFixedRoom)
        if (char *end = QuickFixedChars(first, value, decimals))
            return {end, std::errc()};
    return std::to_chars(first, last, value, std::chars_format::fixed, decimals);
}

} // namespace calv
