#pragma once
// One looked-up dictionary key as the test programs record it for the dictionary check: the
// key, its French default and the test that asked ("Suite.Name"; empty outside a test). A
// record is one line of three tab-separated fields; backslash, tab, CR and LF are escaped.
#include <algorithm>
#include <compare>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace calv::test {

struct TKeyRecord {
    std::string Key;
    std::string FrenchDefault;
    std::string Test;
    friend auto operator<=>(const TKeyRecord &, const TKeyRecord &) = default;
};

// Each escaped character and the letter that follows the backslash for it.
inline constexpr std::pair<char, char> KeyRecordEscapes[] = {
    {'\\', '\\'}, {'\t', 't'}, {'\r', 'r'}, {'\n', 'n'}};

inline std::string EscapeKeyRecordField(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const auto e = std::find_if(std::begin(KeyRecordEscapes), std::end(KeyRecordEscapes),
                                    [&](const auto &p) { return p.first == c; });
        if (e == std::end(KeyRecordEscapes)) {
            out += c;
        } else {
            out += '\\';
            out += e->second;
        }
    }
    return out;
}

// The text of an escaped field; nullopt for a dangling or unknown escape.
inline std::optional<std::string> UnescapeKeyRecordField(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size())
            return std::nullopt;
        const auto e = std::find_if(std::begin(KeyRecordEscapes), std::end(KeyRecordEscapes),
                                    [&](const auto &p) { return p.second == text[i]; });
        if (e == std::end(KeyRecordEscapes))
            return std::nullopt;
        out += e->first;
    }
    return out;
}

inline std::string FormatKeyRecord(const TKeyRecord &r) {
    return EscapeKeyRecordField(r.Key) + '\t' + EscapeKeyRecordField(r.FrenchDefault) + '\t' +
           EscapeKeyRecordField(r.Test) + '\n';
}

// A line without its line end; nullopt unless it holds three well-escaped fields.
inline std::optional<TKeyRecord> ParseKeyRecord(std::string_view line) {
    const auto first = line.find('\t');
    const auto second = first == std::string_view::npos ? first : line.find('\t', first + 1);
    if (second == std::string_view::npos || line.find('\t', second + 1) != std::string_view::npos)
        return std::nullopt;
    auto key = UnescapeKeyRecordField(line.substr(0, first));
    auto french = UnescapeKeyRecordField(line.substr(first + 1, second - first - 1));
    auto test = UnescapeKeyRecordField(line.substr(second + 1));
    if (!key || !french || !test)
        return std::nullopt;
    return TKeyRecord{std::move(*key), std::move(*french), std::move(*test)};
}

} // namespace calv::test
