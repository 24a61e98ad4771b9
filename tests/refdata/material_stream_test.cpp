/*
 * Pins the byte layouts of the packed 80-bit number and of the typed stream, where each value
 * starts with a tag byte. Expected bytes are written out by hand, since a round trip alone would
 * pass even if both directions shared a mistake. Stream tests either inspect the writer's bytes
 * and read them back in the order written, or feed literal bytes to the reader, malformed ones
 * included. The packing cases need an 80-bit long double.
 */
#include "refdata/material_stream.h"

#include "core/toolbox/error.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

using namespace calv;

namespace {

// Appends byte by byte, so zero bytes stay in the string instead of ending it.
std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values)
        out += static_cast<char>(v);
    return out;
}

std::array<std::uint8_t, 10> Ext(std::initializer_list<int> values) {
    std::array<std::uint8_t, 10> out{};
    std::size_t i = 0;
    for (int v : values)
        out[i++] = static_cast<std::uint8_t>(v);
    return out;
}

} // namespace

// Layout: 8 mantissa bytes (explicit leading bit), then 15-bit exponent biased by 16383 and
// the sign in the top bit, all little-endian.
TEST(ExtendedPacking, KnownBitPatterns) {
    struct Case {
        long double value;
        std::array<std::uint8_t, 10> bytes;
    };
    const Case cases[] = {
        // 1 = 1.0 * 2^0: mantissa 0x8000000000000000, exponent 16383 = 0x3FFF
        {1.0L, Ext({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F})},
        // -2 = -1.0 * 2^1: exponent 0x4000, sign bit set -> 0xC000
        {-2.0L, Ext({0, 0, 0, 0, 0, 0, 0, 0x80, 0x00, 0xC0})},
        // 0.1 = 1.6 * 2^-4: mantissa 1.6 * 2^63 = 0xCCCCCCCCCCCCCCCD (rounded), exponent 0x3FFB
        {0.1L, Ext({0xCD, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xFB, 0x3F})},
        // -0: only the sign bit
        {-0.0L, Ext({0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x80})},
        // infinity: exponent all ones, mantissa with only the explicit bit
        {std::numeric_limits<long double>::infinity(),
         Ext({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F})},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(PackExtended(c.value), c.bytes) << static_cast<double>(c.value);
        const long double back = UnpackExtended(c.bytes);
        EXPECT_EQ(back, c.value);
        // -0.0 == 0.0 holds, so only the sign bit shows that a negative zero survived.
        EXPECT_EQ(std::signbit(back), std::signbit(c.value));
    }
}

TEST(ExtendedPacking, RoundTripsExactly) {
    const long double values[] = {0.1L,    1e-300L,  -0.0L,    0.0L,     0.2L,         -123.456L,
                                  1e4000L, 1e-4900L, LDBL_MAX, LDBL_MIN, LDBL_TRUE_MIN};
    for (long double v : values) {
        const long double back = UnpackExtended(PackExtended(v));
        EXPECT_EQ(back, v) << static_cast<double>(v);
        EXPECT_EQ(std::signbit(back), std::signbit(v));
    }
    // NaN differs from itself and would fail the loop's comparison, so it is tested apart; its
    // payload is not compared.
    EXPECT_TRUE(std::isnan(UnpackExtended(PackExtended(std::nanl("")))));
}

// Exponent field 0 scales by 2^-16382 and the lowest mantissa bit is worth 2^-63, together
// 2^-16445.
TEST(ExtendedPacking, SmallestDenormalHasMantissaOne) {
    // 2^-16445 is the smallest 80-bit denormal: exponent field 0, mantissa 1.
    EXPECT_EQ(PackExtended(LDBL_TRUE_MIN), Ext({1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(TypedStream, IntegersTakeTheSmallestTag) {
    struct Case {
        std::int32_t value;
        int tag;
        std::size_t size;
    };
    // Both sides of each boundary. The size counts the tag too: 128 no longer fits a signed byte
    // and takes 1 + 2 = 3.
    const Case cases[] = {
        {0, 2, 2},     {127, 2, 2},    {-128, 2, 2},
        {128, 3, 3},   {-129, 3, 3},   {32767, 3, 3},
        {32768, 4, 5}, {-32769, 4, 5}, {std::numeric_limits<std::int32_t>::min(), 4, 5}};
    for (const auto &c : cases) {
        TTypedStreamWriter w;
        w.WriteInteger(c.value);
        ASSERT_EQ(w.Bytes().size(), c.size) << c.value;
        EXPECT_EQ(static_cast<std::uint8_t>(w.Bytes()[0]), c.tag) << c.value;
        TTypedStreamReader r(w.Bytes());
        EXPECT_EQ(r.ReadInteger(), c.value);
        EXPECT_TRUE(r.AtEnd());
    }
}

TEST(TypedStream, TextTagsFollowLengthAndCharacters) {
    // 255 is the longest text a one-byte length can state and 300 needs the four-byte form; the
    // accented text takes tag 20 for its characters, although its 8 bytes would fit a short
    // length.
    const std::string ascii255(255, 'a');
    const std::string ascii300(300, 'b');
    const std::string accented = "Dämmung"; // UTF-8, 8 bytes
    TTypedStreamWriter w;
    w.WriteString(ascii255);
    w.WriteString(ascii300);
    w.WriteString(accented);
    const std::string &b = w.Bytes();
    // 6 + 1 length byte + 255; then 12 + 4-byte length + 300; then 20 + 4 + 8
    ASSERT_EQ(b.size(), 2u + 255u + 5u + 300u + 5u + 8u);
    EXPECT_EQ(b[0], 6);
    EXPECT_EQ(static_cast<std::uint8_t>(b[1]), 255);
    // The first text fills bytes 0 to 256; the second takes 5 + 300 from 257 on, which puts the
    // third tag at 562.
    EXPECT_EQ(b[257], 12);
    EXPECT_EQ(b.substr(258, 4), Bytes({0x2C, 0x01, 0, 0})); // 300 = 0x12C
    EXPECT_EQ(b[562], 20);
    EXPECT_EQ(b.substr(563, 4), Bytes({8, 0, 0, 0}));
    TTypedStreamReader r(b);
    EXPECT_EQ(r.ReadString(), ascii255);
    EXPECT_EQ(r.ReadString(), ascii300);
    EXPECT_EQ(r.ReadString(), accented);
}

TEST(TypedStream, ReadsOlderTextForms) {
    // Tag 6 with the Windows-1252 byte 0xE9 ("é"); tag 18 with UTF-16 "é€" (U+00E9, U+20AC).
    const std::string bytes = Bytes({6, 3, 'c', 0xE9, 't', 18, 2, 0, 0, 0, 0xE9, 0x00, 0xAC, 0x20});
    TTypedStreamReader r(bytes);
    // Both forms come out as UTF-8. The length after tag 18 counts UTF-16 units, so 2 covers four
    // bytes.
    EXPECT_EQ(r.ReadString(), "c\xC3\xA9t");
    EXPECT_EQ(r.ReadString(), "\xC3\xA9\xE2\x82\xAC");
}

TEST(TypedStream, LengthBeyondTheStreamIsRefused) {
    // Length fields of 2^31 (and 2^31 UTF-16 units): refused before any text is allocated.
    const std::string cases[] = {
        Bytes({12, 0, 0, 0, 0x80, 'x'}),
        Bytes({20, 0, 0, 0, 0x80, 'x'}),
        Bytes({18, 0, 0, 0, 0x80, 'x', 'y'}),
        Bytes({6, 5, 'a', 'b'}),
    };
    for (const auto &bytes : cases) {
        TTypedStreamReader r(bytes);
        EXPECT_THROW(r.ReadString(), Error);
    }
    TTypedStreamReader r(cases[0]);
    // The message must give the length as 2147483648, that is 0x80000000 read as unsigned and not
    // as a negative number. A read that does not throw is already caught by the loop above.
    try {
        r.ReadString();
    } catch (const Error &e) {
        EXPECT_NE(std::string(e.what()).find("2147483648"), std::string::npos) << e.what();
    }
}

TEST(TypedStream, WrongTagOrShortPayloadFails) {
    const std::string real = Bytes({5, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF}); // 9 of 10 bytes
    TTypedStreamReader r1(real);
    EXPECT_THROW(r1.ReadFloat(), Error);
    // In turn: a boolean where an integer is asked for, an integer with two of its four bytes, and
    // 0xC3 followed by 0x28, which is no UTF-8 continuation byte.
    const std::string boolean = Bytes({9}), shortInt = Bytes({4, 1, 2}),
                      badUtf8 = Bytes({20, 2, 0, 0, 0, 0xC3, 0x28}), booleans = Bytes({8, 9});
    TTypedStreamReader r2(boolean);
    EXPECT_THROW(r2.ReadInteger(), Error);
    TTypedStreamReader r3(shortInt);
    EXPECT_THROW(r3.ReadInteger(), Error);
    TTypedStreamReader r4(badUtf8);
    EXPECT_THROW(r4.ReadString(), Error);
    // The tag itself is the value, 8 for false and 9 for true, with no payload.
    TTypedStreamReader r5(booleans);
    EXPECT_FALSE(r5.ReadBoolean());
    EXPECT_TRUE(r5.ReadBoolean());
}
