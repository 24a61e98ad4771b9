#pragma once
// The quick ways of the toolbox against the plain ways they stand in for: number texts read,
// numbers written with fixed decimals, a file's text cut into lines. Each check answers the
// first difference it finds as a message, empty when there is none, so the unit tests run it
// over their tables of edge cases and the fuzz targets over whatever the fuzzer makes.
#include "core/toolbox/codepage.h"
#include "core/toolbox/fixed_number.h"
#include "core/toolbox/helpers.h"
#include "core/toolbox/text_blocks.h"
#include "core/toolbox/text_file.h"
#include "core/toolbox/variant.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace calv::equivalence {

// The same bits, -0 told from 0.
inline bool SameBits(long double a, long double b) {
    return a == b && std::signbit(a) == std::signbit(b);
}

inline std::string Quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

inline std::string Number(long double v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.21Lg", v);
    return buffer;
}

// The quick decimals: when they answer, the full conversion answers the same bits; when they
// refuse, the value is untouched. TryTextToFloat, which tries them first, answers as the full
// conversion and leaves the value untouched where that refuses.
inline std::string QuickDecimalMismatch(std::string_view text) {
    constexpr long double untouched = -7.25L;
    long double quick = untouched, full = untouched, viaTry = untouched;
    const bool fullOk = TryFullTextToFloat(text, full);
    if (TryFastDecimalToFloat(text, quick)) {
        if (!fullOk)
            return Quoted(text) + ": the quick way answers, the full conversion refuses";
        if (!SameBits(quick, full))
            return Quoted(text) + ": quick " + Number(quick) + ", full " + Number(full);
    } else if (!SameBits(quick, untouched)) {
        return Quoted(text) + ": the quick way refuses but changes the value";
    }
    const bool tryOk = TryTextToFloat(text, viaTry);
    if (tryOk != fullOk || !SameBits(viaTry, fullOk ? full : untouched))
        return Quoted(text) + ": TryTextToFloat " + (tryOk ? Number(viaTry) : "refuses") +
               ", full " + (fullOk ? Number(full) : "refuses");
    return {};
}

// from_chars of the whole text after the trims TryTextToInt allows (blanks and controls around
// it, a "+" before it).
inline bool ReferenceInt(std::string_view text, std::int32_t &value) {
    std::string_view s = TrimControlsView(text);
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    if (s.empty())
        return false;
    const auto res = std::from_chars(s.data(), s.data() + s.size(), value, 10);
    return res.ec == std::errc() && res.ptr == s.data() + s.size();
}

// The quick integers (an optional "-" and one to nine digits) answer from_chars of the text as
// it stands, the value untouched where they refuse; TryTextToInt, which tries them first,
// answers as from_chars after its trims.
inline std::string QuickIntegerMismatch(std::string_view text) {
    constexpr std::int32_t untouched = -7;
    std::int32_t full = untouched, quick = untouched, viaTry = untouched;
    const bool fullOk = ReferenceInt(text, full);
    if (TryPlainInt(text, quick)) {
        // A "+" or blanks refuse the quick way, so its text is from_chars' text as it stands.
        std::int32_t asIs = untouched;
        const auto res = std::from_chars(text.data(), text.data() + text.size(), asIs, 10);
        if (res.ec != std::errc() || res.ptr != text.data() + text.size() || asIs != quick)
            return Quoted(text) + ": the quick integer " + std::to_string(quick) +
                   " is not from_chars'";
    } else {
        if (quick != untouched)
            return Quoted(text) + ": the quick integer refuses but changes the value";
        // Up to nine digits behind an optional "-", nothing refuses the quick way.
        const std::size_t sign = !text.empty() && text[0] == '-' ? 1 : 0;
        std::int32_t asIs = 0;
        const auto res = std::from_chars(text.data(), text.data() + text.size(), asIs, 10);
        if (res.ec == std::errc() && res.ptr == text.data() + text.size() &&
            text.size() - sign <= 9)
            return Quoted(text) + ": the quick integer refuses a plain integer";
    }
    const bool tryOk = TryTextToInt(text, viaTry);
    if (tryOk != fullOk || (fullOk && viaTry != full))
        return Quoted(text) + ": TryTextToInt " + (tryOk ? std::to_string(viaTry) : "refuses") +
               ", from_chars " + (fullOk ? std::to_string(full) : "refuses");
    return {};
}

// ParseFloats walks its text once in views: item i up to high is the full conversion of the
// i-th piece cut at a tab, blank or comma and trimmed (def where it is no number), the items
// past high are left as they were.
inline std::string ParseFloatsMismatch(std::string_view text, int high) {
    constexpr long double def = -1, before = -9;
    long double expected[13], got[13];
    std::string rest(text);
    for (long double &v : expected) {
        const std::string piece = TrimBlanks(CutToken(rest, "\t ,"));
        if (!TryFullTextToFloat(piece, v))
            v = def;
    }
    for (long double &v : got)
        v = before;
    ParseFloats(got, high, text, def);
    for (int i = 0; i < static_cast<int>(std::size(got)); ++i) {
        const long double want = i > high ? before : expected[i];
        if (!SameBits(got[i], want) && !(std::isnan(got[i]) && std::isnan(want)))
            return Quoted(text) + ": item " + std::to_string(i) + " of ParseFloats up to " +
                   std::to_string(high) + " is " + Number(got[i]) + ", not " + Number(want);
    }
    return {};
}

// Comma lists of numbers: each item of the comma-text rules converted the full way (0 where it
// is none); a list without items is one 0.
inline std::string NumberListMismatch(std::string_view text) {
    TAString items = SplitCommaText(TrimBlanksView(text));
    if (items.empty())
        items.emplace_back();
    const Variant reals = TextToFloatArray(text);
    const Variant ints = TextToIntArray(text);
    if (reals.Items().size() != items.size() || ints.Items().size() != items.size())
        return Quoted(text) + ": " + std::to_string(reals.Items().size()) + " reals and " +
               std::to_string(ints.Items().size()) + " integers for " +
               std::to_string(items.size()) + " items";
    for (std::size_t i = 0; i < items.size(); ++i) {
        long double real = 0;
        if (!TryFullTextToFloat(items[i], real))
            real = 0;
        std::int32_t integer = 0;
        if (!ReferenceInt(items[i], integer))
            integer = 0;
        if (!reals.Items()[i].IsReal() || !SameBits(reals.Items()[i].Real(), real))
            return Quoted(text) + ": real item " + std::to_string(i) + " is not " + Number(real);
        if (!ints.Items()[i].IsInt() || ints.Items()[i].Int() != integer)
            return Quoted(text) + ": integer item " + std::to_string(i) + " is not " +
                   std::to_string(integer);
    }
    return {};
}

// Every check of a number text at once.
inline std::string NumberTextMismatch(std::string_view text) {
    for (std::string m :
         {QuickDecimalMismatch(text), QuickIntegerMismatch(text), NumberListMismatch(text)})
        if (!m.empty())
            return m;
    for (int high : {0, 5, 12})
        if (std::string m = ParseFloatsMismatch(text, high); !m.empty())
            return m;
    return {};
}

// What std::to_chars writes for value with decimals decimals.
inline std::string ToCharsFixed(long double value, int decimals) {
    char buffer[5000];
    const auto r =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return r.ec == std::errc() ? std::string(buffer, r.ptr) : std::string("(no room)");
}

// FixedChars writes what std::to_chars writes; its quick path, when it answers, too.
inline std::string FixedNumberMismatch(long double value, int decimals) {
    const std::string expected = ToCharsFixed(value, decimals);
    char buffer[5000];
    const auto r = FixedChars(buffer, buffer + sizeof buffer, value, decimals);
    const std::string fixed =
        r.ec == std::errc() ? std::string(buffer, r.ptr) : std::string("(no room)");
    if (fixed != expected)
        return "FixedChars writes " + fixed + " for " + expected;
    char quick[64];
    if (const char *end = QuickFixedChars(quick, value, decimals); end) {
        const std::string written(static_cast<const char *>(quick), end);
        if (written != expected)
            return "the quick path writes " + written + " for " + expected;
    }
    return {};
}

// A text cut through masks of the given width gives the tokens of each of its lines tokenized
// alone, at the same places in their lines; a key line's quick read gives the token's key and
// value.
inline std::string CutMismatch(std::string_view text, TCutWidth width) {
    const TBlockText cut(text, width);
    const std::vector<std::string> lines = SplitLines(std::string(text));
    if (cut.size() != lines.size())
        return std::to_string(cut.size()) + " lines cut, " + std::to_string(lines.size()) +
               " split";
    const TBlockText alone = TBlockText::FromLines(lines);
    std::size_t start = 0, aloneStart = 0; // of line i in either text
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto where = [i] { return "line " + std::to_string(i + 1) + ": "; };
        const TLineToken a = cut.Token(i), b = alone.Token(i);
        if (a.Kind != b.Kind || a.HasEq != b.HasEq || a.Line != b.Line || a.Key != b.Key ||
            a.Value != b.Value || cut.EndOf(i) != alone.EndOf(i))
            return where() + "the token differs from the line's cut alone";
        // The element reader's quick way gives a key line's key and value as Token does (a line
        // is packed when its key and value are near its start).
        std::string_view key, value;
        bool percent = false;
        const bool packed = cut.KeyLine(i, key, value, percent);
        if (packed &&
            (a.Kind != TLineKind::Key || key.data() != a.Key.data() || key.size() != a.Key.size() ||
             value.data() != a.Value.data() || value.size() != a.Value.size() ||
             percent != (a.Value.find('%') != std::string_view::npos)))
            return where() + "the key line's quick read differs from its token";
        std::string_view aloneKey, aloneValue;
        bool alonePercent = false;
        if (alone.KeyLine(i, aloneKey, aloneValue, alonePercent) != packed ||
            (packed && alonePercent != percent))
            return where() + "packed differently alone";
        // At the same place in its line, a blank line too.
        if (cut[i].data() - (cut.Text().data() + start) !=
            alone[i].data() - (alone.Text().data() + aloneStart))
            return where() + "trimmed at another place";
        start = text.find('\n', start) + 1;
        aloneStart += lines[i].size() + 1;
    }
    return {};
}

// Two reads of the same bytes (from the bytes, from a file holding them): the same text, and
// the same lines at the same places in it.
inline std::string SameReadMismatch(const TBlockText &a, const TBlockText &b) {
    if (a.Text() != b.Text())
        return "the texts differ";
    if (a.size() != b.size())
        return std::to_string(a.size()) + " lines against " + std::to_string(b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        const TLineToken x = a.Token(i), y = b.Token(i);
        if (x.Kind != y.Kind || x.HasEq != y.HasEq || x.Line != y.Line || x.Key != y.Key ||
            x.Value != y.Value || a.EndOf(i) != b.EndOf(i) ||
            x.Line.data() - a.Text().data() != y.Line.data() - b.Text().data())
            return "line " + std::to_string(i + 1) + " differs";
    }
    return {};
}

// A file's bytes read at once: decoded by the code-page rule as byte by byte through the table
// (Cp1252ToUtf8 too), and cut into the lines of the decoded text cut byte by byte.
inline std::string FromBytesMismatch(std::string_view bytes) {
    bool utf8 = false;
    const std::string_view body = FileTextBody(bytes, utf8);
    std::string decoded;
    if (utf8) {
        decoded = body;
    } else {
        char character[4];
        for (const char byte : body)
            decoded.append(character, PutCp1252AsUtf8(static_cast<unsigned char>(byte), character));
        if (Cp1252ToUtf8(body) != decoded)
            return "Cp1252ToUtf8 differs from the table byte by byte";
    }
    // The same text and lines as the decoded text cut byte by byte.
    const std::string mismatch =
        SameReadMismatch(TBlockText::FromBytes(bytes), TBlockText(decoded, TCutWidth::Plain));
    return mismatch.empty() ? mismatch
                            : "read against the decoded text cut byte by byte: " + mismatch;
}

} // namespace calv::equivalence
