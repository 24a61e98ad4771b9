#include "core/services.h"

#include "core/element.h"
#include "core/element_stubs.h"
#include "core/toolbox/error.h"
#include "core/toolbox/helpers.h"
#include "core/toolbox/physics.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

namespace calv {

namespace {
// The one accessor of the element model; set only by TServicesInstaller. Each thread installs
// its own, so that two threads may each calculate a project of their own.
thread_local IElementServices *g_services = nullptr;
} // namespace

IElementServices &Services() {
    if (!g_services)
        throw Error("No data module services are installed");
    return *g_services;
}

bool HasServices() {
    return g_services != nullptr;
}

TServicesInstaller::TServicesInstaller(IElementServices &services) : m_previous(g_services) {
    g_services = &services;
}

TServicesInstaller::~TServicesInstaller() {
    g_services = m_previous;
}

// ---- GUID registry -------------------------------------------------------------------------

namespace {

constexpr std::uint64_t EachByte(std::uint8_t b) {
    return 0x0101010101010101ull * b;
}

// The bytes of w in [lo, hi], each as its high bit; every byte of w below 0x80 (no sum carries
// into the next byte): x + 0x80 - lo reaches the high bit from lo on, x + 0x7F - hi above hi.
constexpr std::uint64_t BytesWithin(std::uint64_t w, std::uint8_t lo, std::uint8_t hi) {
    return (w + EachByte(static_cast<std::uint8_t>(0x80 - lo))) &
           ~(w + EachByte(static_cast<std::uint8_t>(0x7F - hi))) & EachByte(0x80);
}

// The eight hexadecimal digits at p (any case) as a number, the first the highest; false when
// one is no digit. The eight bytes are looked at together (a GUID has 32 digits).
bool HexValue8(const char *p, std::uint32_t &value) {
    std::uint64_t w = 0;
    std::memcpy(&w, p, 8);
    if constexpr (std::endian::native != std::endian::little)
        w = __builtin_bswap64(w);
    if (w & EachByte(0x80))
        return false;
    const std::uint64_t digit = BytesWithin(w, '0', '9');
    // Setting the 0x20 bit maps only the two cases of a letter onto the lower case.
    const std::uint64_t letter = BytesWithin(w | EachByte(0x20), 'a', 'f');
    if ((digit | letter) != EachByte(0x80))
        return false;
    // Each byte's value: its low four bits, and 9 more for a letter ('a' is 0x61: 1 + 9).
    const std::uint64_t n = (w & EachByte(0x0F)) + (letter >> 7) * 9;
    // The first byte (the lowest) is the highest digit: pairs, then fours, then the eight.
    const std::uint64_t pairs =
        ((n & 0x000F000F000F000Full) << 4) | ((n >> 8) & 0x000F000F000F000Full);
    const std::uint64_t fours =
        ((pairs & 0x000000FF000000FFull) << 8) | ((pairs >> 16) & 0x000000FF000000FFull);
    value = static_cast<std::uint32_t>(((fours & 0xFFFFu) << 16) | ((fours >> 32) & 0xFFFFu));
    return true;
}

bool HasLowerAscii(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

} // namespace

bool TGuidRegistry::ParseBits(std::string_view guid, TBits &bits) {
    if (guid.size() != 36 || guid[8] != '-' || guid[13] != '-' || guid[18] != '-' ||
        guid[23] != '-')
        return false;
    // The 32 digits without their dashes, then read eight at a time.
    char digits[32];
    const char *g = guid.data();
    std::memcpy(digits, g, 8);
    std::memcpy(digits + 8, g + 9, 4);
    std::memcpy(digits + 12, g + 14, 4);
    std::memcpy(digits + 16, g + 19, 4);
    std::memcpy(digits + 20, g + 24, 12);
    std::uint32_t v[4];
    for (int i = 0; i < 4; ++i)
        if (!HexValue8(digits + 8 * i, v[i]))
            return false;
    bits = {std::uint64_t{v[0]} << 32 | v[1], std::uint64_t{v[2]} << 32 | v[3]};
    return true;
}

std::size_t TGuidRegistry::SlotOf(const TBits &bits) const {
    // Files may hold made-up GUIDs that differ in a few digits: every bit is mixed in.
    std::uint64_t h = bits.High ^ (bits.Low * 0x9E3779B97F4A7C15ull);
    h ^= h >> 32;
    h *= 0xD6E8FEB86659FD93ull;
    h ^= h >> 32;
    return static_cast<std::size_t>(h) & (m_slots.size() - 1);
}

void TGuidRegistry::Grow() {
    std::vector<TBits> old = std::move(m_slots);
    m_slots.assign(old.empty() ? 64 : 2 * old.size(), TBits{});
    m_count = 0;
    for (const TBits &b : old)
        if (b != TBits{})
            InsertBits(b);
}

bool TGuidRegistry::InsertBits(const TBits &bits) {
    if (bits == TBits{}) {
        const bool added = !m_hasZero;
        m_hasZero = true;
        return added;
    }
    // At most half full, so that a probe meets a free slot soon.
    if (2 * (m_count + 1) > m_slots.size())
        Grow();
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = SlotOf(bits);; i = (i + 1) & mask) {
        if (m_slots[i] == bits)
            return false;
        if (m_slots[i] == TBits{}) {
            m_slots[i] = bits;
            ++m_count;
            return true;
        }
    }
}

void TGuidRegistry::RemoveBits(const TBits &bits) {
    if (bits == TBits{}) {
        m_hasZero = false;
        return;
    }
    if (m_slots.empty())
        return;
    const std::size_t mask = m_slots.size() - 1;
    std::size_t i = SlotOf(bits);
    while (!(m_slots[i] == bits)) {
        if (m_slots[i] == TBits{})
            return;
        i = (i + 1) & mask;
    }
    // Moves back each later entry of the run whose home slot does not lie after the hole, so
    // that every entry stays reachable from its home slot without marks for removed ones.
    for (std::size_t j = (i + 1) & mask; !(m_slots[j] == TBits{}); j = (j + 1) & mask) {
        const std::size_t home = SlotOf(m_slots[j]);
        const bool between = i <= j ? (i < home && home <= j) : (i < home || home <= j);
        if (!between) {
            m_slots[i] = m_slots[j];
            i = j;
        }
    }
    m_slots[i] = TBits{};
    --m_count;
}

bool TGuidRegistry::Contains(std::string_view guid) const {
    TBits bits;
    if (!ParseBits(guid, bits))
        return m_other.count(UpperCase(guid)) != 0;
    if (bits == TBits{})
        return m_hasZero;
    if (m_slots.empty())
        return false;
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = SlotOf(bits);; i = (i + 1) & mask) {
        if (m_slots[i] == bits)
            return true;
        if (m_slots[i] == TBits{})
            return false;
    }
}

TGuidRegistry &TGuidRegistry::operator=(TGuidRegistry &&other) noexcept {
    m_slots = std::move(other.m_slots);
    m_count = std::exchange(other.m_count, 0);
    m_hasZero = std::exchange(other.m_hasZero, false);
    m_other = std::move(other.m_other);
    other.Clear();
    return *this;
}

bool TGuidRegistry::Insert(std::string_view guid, TAdded *added) {
    TBits bits;
    if (ParseBits(guid, bits)) {
        if (!InsertBits(bits))
            return false;
        if (added)
            added->m_bits.push_back(bits);
        return true;
    }
    // Folding cannot make a text of the usual form out of another: letters stay letters.
    const auto [it, inserted] =
        HasLowerAscii(guid) ? m_other.insert(UpperCase(guid)) : m_other.emplace(guid);
    if (inserted && added)
        added->m_other.push_back(*it);
    return inserted;
}

void TGuidRegistry::Remove(std::string_view guid) {
    TBits bits;
    if (ParseBits(guid, bits))
        RemoveBits(bits);
    else
        m_other.erase(UpperCase(guid));
}

void TGuidRegistry::Remove(TAdded &added) {
    for (const TBits &bits : added.m_bits)
        RemoveBits(bits);
    for (const std::string &text : added.m_other)
        m_other.erase(text);
    added = TAdded();
}

void TGuidRegistry::Clear() {
    m_slots.clear();
    m_count = 0;
    m_hasZero = false;
    m_other.clear();
}

// ---- texts ---------------------------------------------------------------------------------

namespace {
std::string FixedText(long double value, int precision) {
    char buf[128];
    const auto res =
        std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, precision);
    if (res.ec != std::errc())
        return FloatToText(value);
    return std::string(buf, res.ptr);
}
} // namespace

std::string FormatText(const std::string &pattern, const std::vector<Variant> &args) {
    std::string out;
    std::size_t next = 0;
    std::size_t i = 0;
    const std::size_t n = pattern.size();
    while (i < n) {
        if (pattern[i] != '%') {
            out += pattern[i++];
            continue;
        }
        if (i + 1 < n && pattern[i + 1] == '%') {
            out += '%';
            i += 2;
            continue;
        }
        // %[-][width][.precision]type
        std::size_t j = i + 1;
        const bool left = j < n && pattern[j] == '-';
        if (left)
            ++j;
        int width = 0;
        while (j < n && pattern[j] >= '0' && pattern[j] <= '9' && width < 1000)
            width = width * 10 + (pattern[j++] - '0');
        int precision = -1;
        if (j < n && pattern[j] == '.') {
            precision = 0;
            ++j;
            while (j < n && pattern[j] >= '0' && pattern[j] <= '9' && precision < 100)
                precision = precision * 10 + (pattern[j++] - '0');
        }
        const char type = j < n ? LowerAscii(pattern[j]) : '\0';
        if (std::string_view("sdfgenx").find(type) == std::string_view::npos || type == '\0' ||
            next >= args.size()) {
            out += pattern[i++];
            continue;
        }
        const Variant &arg = args[next++];
        std::string text;
        switch (type) {
        case 'd':
            text = IntToText(std::llround(VariantToFloatDef(arg, 0)));
            break;
        case 'f':
        case 'n':
            text = FixedText(VariantToFloatDef(arg, 0), precision < 0 ? 2 : precision);
            break;
        case 'g':
        case 'e':
            text = FloatToText(VariantToFloatDef(arg, 0));
            break;
        case 'x': {
            char buf[32];
            const auto v = static_cast<unsigned long long>(std::llround(VariantToFloatDef(arg, 0)));
            const auto res = std::to_chars(buf, buf + sizeof buf, v, 16);
            text = UpperCase(std::string(buf, res.ptr));
            break;
        }
        default:
            text = VariantToText(arg);
            if (precision >= 0 && text.size() > static_cast<std::size_t>(precision))
                text.resize(static_cast<std::size_t>(precision));
            break;
        }
        if (static_cast<int>(text.size()) < width) {
            const std::string pad(static_cast<std::size_t>(width) - text.size(), ' ');
            text = left ? text + pad : pad + text;
        }
        out += text;
        i = j + 1;
    }
    return out;
}

} // namespace calv
