#pragma once
// The typed binary stream of the composite files: every value is a tag byte followed by its
// payload, integers little-endian, reals as 80-bit extended precision.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace calv {

// Tags of the typed stream.
enum class StreamTag : std::uint8_t {
    Int8 = 2,
    Int16 = 3,
    Int32 = 4,
    Extended = 5,
    ShortText = 6,
    False = 8,
    True = 9,
    LongText = 12,
    WideText = 18,
    Utf8Text = 20,
};

// 80-bit extended layout built from sign, exponent and mantissa arithmetically, so the bytes
// do not depend on how the compiler lays out long double.
std::array<std::uint8_t, 10> PackExtended(long double value);
long double UnpackExtended(const std::array<std::uint8_t, 10> &bytes);

// Appends typed values to a byte buffer.
class TTypedStreamWriter {
public:
    void WriteInteger(std::int32_t value); // smallest tag that holds it
    void WriteFloat(long double value);
    void WriteString(std::string_view utf8);
    void WriteBoolean(bool value);
    const std::string &Bytes() const { return m_bytes; }

private:
    void Put(std::uint8_t b) { m_bytes.push_back(static_cast<char>(b)); }
    void PutLE(std::uint64_t v, int count);
    std::string m_bytes;
};

// Reads typed values from a byte buffer; every failure throws Error with the byte offset. A
// length field is checked against the bytes left before anything is allocated.
class TTypedStreamReader {
public:
    explicit TTypedStreamReader(std::string_view bytes) : m_bytes(bytes) {}
    // The reader only views the bytes: a temporary would vanish under it.
    explicit TTypedStreamReader(std::string &&) = delete;

    bool AtEnd() const { return m_pos >= m_bytes.size(); }
    std::size_t Position() const { return m_pos; }
    std::size_t Remaining() const { return m_bytes.size() - m_pos; }
    StreamTag PeekTag() const;

    std::int32_t ReadInteger();
    long double ReadFloat();
    // Texts come back as UTF-8: tags 6 and 12 hold Windows-1252 bytes, 18 UTF-16, 20 UTF-8.
    std::string ReadString();
    bool ReadBoolean();

private:
    [[noreturn]] void Fail(const std::string &what) const;
    std::uint8_t TakeByte();
    std::uint64_t TakeLE(int count);
    std::string_view Take(std::uint64_t count);

    std::string_view m_bytes;
    std::size_t m_pos = 0;
};

} // namespace calv
