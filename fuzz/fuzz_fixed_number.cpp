// Numbers written with fixed decimals: FixedChars and its quick path write what std::to_chars
// writes, for values of every magnitude, decimal texts, values next to a tie and any bits.
#include "support/toolbox_equivalence.h"

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

// The bits below are those of the x87 80-bit format.
static_assert(LDBL_MANT_DIG == 64);

namespace {

// The next n bytes as a little-endian number (zeros past the input's end).
std::uint64_t Take(const std::uint8_t *&data, std::size_t &size, std::size_t n) {
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < n && size > 0; ++i, ++data, --size)
        v |= std::uint64_t{*data} << (8 * i);
    return v;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size == 0)
        return 0;
    const unsigned head = static_cast<unsigned>(Take(data, size, 1));
    // Past the quick path's 15 decimals too, where std::to_chars answers alone.
    const int decimals = static_cast<int>(head % 20);
    const bool negative = (head & 0x80u) != 0;
    long double value = 0;
    switch ((head / 20) % 4) {
    case 0: // any significand, a moderate exponent
        value = std::ldexp(static_cast<long double>(Take(data, size, 8)),
                           static_cast<int>(Take(data, size, 1)) - 160);
        break;
    case 1: { // a decimal text as a file holds it
        const std::string_view text(reinterpret_cast<const char *>(data), size);
        if (!calv::TryFullTextToFloat(text, value))
            return 0;
        break;
    }
    case 2: { // next to a tie of the decimals asked for, a few steps either side
        const long double units = static_cast<long double>(Take(data, size, 4) % 100000000u);
        value = (units + 0.5L) / std::pow(10.0L, decimals);
        const int steps = static_cast<int>(Take(data, size, 1) % 9) - 4;
        for (int s = steps; s != 0; s += s < 0 ? 1 : -1)
            value = std::nextafter(value, s < 0 ? -1.0L : 1e30L);
        break;
    }
    default: { // any bits of a long double: huge, tiny, infinite, not a number
        const std::uint64_t significand = Take(data, size, 8);
        const auto signExponent = static_cast<std::uint16_t>(Take(data, size, 2));
        // The explicit leading bit as a valid number has it: set unless the exponent is 0.
        const std::uint64_t lead = std::uint64_t{1} << 63;
        const std::uint64_t bits =
            (signExponent & 0x7FFF) != 0 ? significand | lead : significand & ~lead;
        unsigned char raw[sizeof(long double)] = {};
        std::memcpy(raw, &bits, 8);
        std::memcpy(raw + 8, &signExponent, 2);
        std::memcpy(&value, raw, sizeof value);
        break;
    }
    }
    if (negative)
        value = -value;
    if (const std::string m = calv::equivalence::FixedNumberMismatch(value, decimals); !m.empty()) {
        std::fprintf(stderr, "%.21Lg with %d decimals: %s\n", value, decimals, m.c_str());
        std::abort();
    }
    return 0;
}
