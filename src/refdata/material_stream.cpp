/*
 * Turns integers, reals, texts and booleans into a byte stream and back. Each value starts with a
 * tag byte, followed by its data with the low byte first; a boolean is its tag alone. The writer
 * picks a form by value, while the reader accepts every integer width and text form it knows and
 * returns text as UTF-8. Values carry no names, so they must be read in the order they were
 * written. The reader moves one shared position forward, and its failures are thrown as Error with
 * that position.
 */
#include "refdata/material_stream.h"

#include "core/toolbox/codepage.h"
#include "core/toolbox/error.h"
#include "core/toolbox/helpers.h"

#include <cmath>
#include <limits>

namespace calv {

namespace {

// Added to the power of two before it is stored, so 1.0 has the exponent field 16383.
constexpr int ExtBias = 16383;
constexpr int ExtMaxExp = 0x7FFF;

bool IsAscii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

} // namespace

// ---- 80-bit extended ---------------------------------------------------------------------------

std::array<std::uint8_t, 10> PackExtended(long double value) {
    std::uint64_t mantissa = 0;
    int exponent = 0; // biased
    // signbit also sees the sign of -0.0, which a comparison with 0 would lose.
    const bool negative = std::signbit(value);
    if (std::isnan(value)) {
        exponent = ExtMaxExp;
        // The second highest bit tells NaN from infinity, which has the highest bit alone.
        mantissa = 0xC000000000000000ull;
    } else if (std::isinf(value)) {
        exponent = ExtMaxExp;
        mantissa = 0x8000000000000000ull;
    } else if (value != 0) {
        const long double mag = std::fabs(value);
        int e = 0;
        const long double frac = std::frexp(mag, &e); // mag = frac * 2^e, frac in [0.5, 1)
        // The format counts from a mantissa in [1, 2) and frexp from one in [0.5, 1), hence the
        // -1. For 1.0, frexp gives 0.5 and e = 1, so biased is 16383 and the mantissa 0.5 * 2^64 =
        // 0x8000000000000000.
        int biased = e - 1 + ExtBias;
        if (biased >= ExtMaxExp) {
            exponent = ExtMaxExp; // beyond the format: infinity
            mantissa = 0x8000000000000000ull;
        } else if (biased <= 0) {
            // Denormal: the mantissa counts units of 2^(1 - bias - 63), exponent field 0.
            const long double scaled = std::ldexp(mag, ExtBias - 1 + 63);
            // Rounding may reach 2^63. That still reads back correctly, because UnpackExtended
            // treats exponent field 0 like 1.
            mantissa = static_cast<std::uint64_t>(std::nearbyint(scaled));
            exponent = 0;
        } else {
            // frac * 2^64 is an integer whenever long double carries at most 64 mantissa bits.
            mantissa = static_cast<std::uint64_t>(std::ldexp(frac, 64));
            exponent = biased;
        }
    }
    std::array<std::uint8_t, 10> out{};
    for (int i = 0; i < 8; ++i)
        out[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(mantissa >> (8 * i));
    // The sign is the top bit above the 15 exponent bits: -1.0 gives 0x3FFF | 0x8000 = 0xBFFF,
    // stored as FF BF.
    const unsigned top = static_cast<unsigned>(exponent) | (negative ? 0x8000u : 0u);
    out[8] = static_cast<std::uint8_t>(top & 0xFF);
    out[9] = static_cast<std::uint8_t>(top >> 8);
    return out;
}

long double UnpackExtended(const std::array<std::uint8_t, 10> &bytes) {
    std::uint64_t mantissa = 0;
    for (int i = 7; i >= 0; --i)
        mantissa = (mantissa << 8) | bytes[static_cast<std::size_t>(i)];
    const unsigned top = static_cast<unsigned>(bytes[8]) | (static_cast<unsigned>(bytes[9]) << 8);
    const bool negative = (top & 0x8000u) != 0;
    const int exponent = static_cast<int>(top & 0x7FFFu);
    long double mag = 0;
    if (exponent == ExtMaxExp) {
        // The shift drops the explicit leading bit; what remains is zero for infinity and nonzero
        // for NaN.
        mag = (mantissa << 1) == 0 ? std::numeric_limits<long double>::infinity()
                                   : std::numeric_limits<long double>::quiet_NaN();
    } else {
        // Denormals use the exponent of the smallest normal; the leading bit is explicit.
        const int e = (exponent == 0 ? 1 : exponent) - ExtBias - 63;
        // The mantissa is taken as an integer, so the 63 places after its leading bit come off the
        // exponent: for 1.0 this is 2^63 * 2^-63.
        mag = std::ldexp(static_cast<long double>(mantissa), e);
    }
    return negative ? -mag : mag;
}

// ---- writer ------------------------------------------------------------------------------------

void TTypedStreamWriter::PutLE(std::uint64_t v, int count) {
    // Low byte first: 300 is 0x012C and goes out as 2C 01.
    for (int i = 0; i < count; ++i)
        Put(static_cast<std::uint8_t>(v >> (8 * i)));
}

void TTypedStreamWriter::WriteInteger(std::int32_t value) {
    // The narrowest form that holds the value is used: 127 takes two bytes with its tag, 128 takes
    // three.
    if (value >= -128 && value <= 127) {
        Put(static_cast<std::uint8_t>(StreamTag::Int8));
        PutLE(static_cast<std::uint8_t>(static_cast<std::int8_t>(value)), 1);
    } else if (value >= -32768 && value <= 32767) {
        Put(static_cast<std::uint8_t>(StreamTag::Int16));
        PutLE(static_cast<std::uint16_t>(static_cast<std::int16_t>(value)), 2);
    } else {
        Put(static_cast<std::uint8_t>(StreamTag::Int32));
        PutLE(static_cast<std::uint32_t>(value), 4);
    }
}

void TTypedStreamWriter::WriteFloat(long double value) {
    Put(static_cast<std::uint8_t>(StreamTag::Extended));
    for (auto b : PackExtended(value))
        Put(b);
}

void TTypedStreamWriter::WriteString(std::string_view utf8) {
    const bool ascii = IsAscii(utf8);
    // The short form has a single length byte, hence the limit of 255. It is kept to ASCII because
    // the reader decodes it as code page 1252, which agrees with UTF-8 there; other text goes out
    // as Utf8Text even when short.
    if (ascii && utf8.size() <= 255) {
        Put(static_cast<std::uint8_t>(StreamTag::ShortText));
        Put(static_cast<std::uint8_t>(utf8.size()));
    } else {
        if (utf8.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
            throw Error("Text too long for the stream");
        Put(static_cast<std::uint8_t>(ascii ? StreamTag::LongText : StreamTag::Utf8Text));
        PutLE(utf8.size(), 4);
    }
    m_bytes.append(utf8);
}

void TTypedStreamWriter::WriteBoolean(bool value) {
    Put(static_cast<std::uint8_t>(value ? StreamTag::True : StreamTag::False));
}

// ---- reader ------------------------------------------------------------------------------------

void TTypedStreamReader::Fail(const std::string &what) const {
    // Does not return: the read methods rely on this where they end in a call to it without giving
    // a value.
    throw Error(what + " at byte " + IntToText(static_cast<long long>(m_pos)));
}

std::uint8_t TTypedStreamReader::TakeByte() {
    if (AtEnd())
        Fail("Unexpected end of stream");
    return static_cast<std::uint8_t>(m_bytes[m_pos++]);
}

std::uint64_t TTypedStreamReader::TakeLE(int count) {
    // Checked before anything is taken, so the position in the message is where the number starts.
    if (Remaining() < static_cast<std::size_t>(count))
        Fail("Unexpected end of stream");
    std::uint64_t v = 0;
    for (int i = 0; i < count; ++i)
        v |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(m_bytes[m_pos + i])) << (8 * i);
    m_pos += static_cast<std::size_t>(count);
    return v;
}

std::string_view TTypedStreamReader::Take(std::uint64_t count) {
    // Compared while still 64 bits wide; after this test the count is known to fit size_t.
    if (count > Remaining())
        Fail("Length " + std::to_string(count) + " beyond the end of the stream");
    const auto n = static_cast<std::size_t>(count);
    const std::string_view out = m_bytes.substr(m_pos, n);
    m_pos += n;
    return out;
}

// Looks at the next tag without moving. The byte is not checked against the known tags, so the
// caller must expect other values.
StreamTag TTypedStreamReader::PeekTag() const {
    if (AtEnd())
        Fail("Unexpected end of stream");
    return static_cast<StreamTag>(static_cast<std::uint8_t>(m_bytes[m_pos]));
}

std::int32_t TTypedStreamReader::ReadInteger() {
    const auto tag = static_cast<StreamTag>(TakeByte());
    switch (tag) {
    case StreamTag::Int8:
        // The cast to the signed type of the same width restores the sign: FF becomes -1, not 255.
        return static_cast<std::int8_t>(TakeLE(1));
    case StreamTag::Int16:
        return static_cast<std::int16_t>(TakeLE(2));
    case StreamTag::Int32:
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(TakeLE(4)));
    default:
        // Steps back onto the tag, so the message names the value that did not fit and not the
        // byte after it.
        --m_pos;
        Fail("Integer expected");
    }
}

long double TTypedStreamReader::ReadFloat() {
    if (static_cast<StreamTag>(TakeByte()) != StreamTag::Extended) {
        --m_pos;
        Fail("Real expected");
    }
    // Tested for all ten bytes at once, so the message gives the start of the number and not a
    // place within it.
    if (Remaining() < 10)
        Fail("Unexpected end of stream");
    std::array<std::uint8_t, 10> raw{};
    for (auto &b : raw)
        b = TakeByte();
    return UnpackExtended(raw);
}

std::string TTypedStreamReader::ReadString() {
    const auto tag = static_cast<StreamTag>(TakeByte());
    switch (tag) {
    case StreamTag::ShortText:
        // The length counts stored bytes; the returned text can be longer, since a character
        // outside ASCII takes several bytes in UTF-8.
        return Cp1252ToUtf8(Take(TakeLE(1)));
    case StreamTag::LongText:
        return Cp1252ToUtf8(Take(TakeLE(4)));
    case StreamTag::Utf8Text: {
        const std::string_view raw = Take(TakeLE(4));
        if (!IsValidUtf8(raw))
            Fail("Invalid UTF-8 text");
        return std::string(raw);
    }
    case StreamTag::WideText: {
        const std::uint64_t units = TakeLE(4);
        // The length counts 16-bit units, so it is compared with half the bytes left: 7 bytes have
        // room for 3 units.
        if (units > Remaining() / 2)
            Fail("Length " + std::to_string(units) + " beyond the end of the stream");
        const std::string_view raw = Take(units * 2);
        std::string out;
        for (std::size_t i = 0; i < raw.size(); i += 2) {
            std::uint32_t u =
                static_cast<std::uint8_t>(raw[i]) |
                (static_cast<std::uint32_t>(static_cast<std::uint8_t>(raw[i + 1])) << 8);
            // A high surrogate needs a whole second unit after it, which is what i + 3 makes sure
            // of.
            if (u >= 0xD800 && u <= 0xDBFF && i + 3 < raw.size()) {
                const std::uint32_t lo =
                    static_cast<std::uint8_t>(raw[i + 2]) |
                    (static_cast<std::uint32_t>(static_cast<std::uint8_t>(raw[i + 3])) << 8);
                if (lo >= 0xDC00 && lo <= 0xDFFF) {
                    // Joins the pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The
                    // second unit is then skipped, and the result lies above the range tested
                    // below.
                    u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
                    i += 2;
                }
            }
            if (u >= 0xD800 && u <= 0xDFFF)
                u = 0xFFFD; // unpaired surrogate
            AppendUtf8(out, u);
        }
        return out;
    }
    default:
        --m_pos;
        Fail("Text expected");
    }
}

bool TTypedStreamReader::ReadBoolean() {
    const auto tag = static_cast<StreamTag>(TakeByte());
    if (tag == StreamTag::True)
        return true;
    if (tag == StreamTag::False)
        return false;
    --m_pos;
    Fail("Boolean expected");
}

} // namespace calv
