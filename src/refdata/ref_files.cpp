/*
 * Helpers for loading reference data: a folder listing in a fixed order, message formatting and
 * the reading of key-value blocks. ReadBlockValues moves a caller's position through the lines and
 * fills a TBlockValues, whose readers then search it by key. The stored keys and values are views,
 * so the text behind the lines must stay alive while they are used.
 */
#include "refdata/ref_files.h"

#include <algorithm>
#include <filesystem>

namespace calv {

namespace fs = std::filesystem;

TAString ListFilesWithExtension(const std::string &folder, std::string_view extension) {
    TAString files;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec)
        return files;
    // Pairs compare by file name first, which gives the sort below its order.
    std::vector<std::pair<std::string, std::string>> found; // file name, full path
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            break;
        // A separate error code, so an entry whose type cannot be read is skipped without ending
        // the walk.
        std::error_code typeEc;
        if (!it->is_regular_file(typeEc))
            continue;
        const fs::path &path = it->path();
        std::string ext = path.extension().string();
        // extension() keeps its dot (".txt"), while the caller's extension comes without one.
        if (!ext.empty())
            ext.erase(0, 1);
        if (SameText(ext, extension))
            found.emplace_back(path.filename().string(), path.string());
    }
    std::sort(found.begin(), found.end());
    for (auto &f : found)
        files.push_back(std::move(f.second));
    return files;
}

std::string FormatPercentS(std::string_view pattern, std::initializer_list<std::string_view> args) {
    std::string out;
    auto arg = args.begin();
    std::size_t i = 0;
    while (i < pattern.size()) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's' &&
            arg != args.end()) {
            // The inserted text is not scanned again, so a "%s" inside an argument stays. "%s of
            // %s" with the single argument "a" gives "a of %s".
            out += *arg++;
            i += 2;
            continue;
        }
        out += pattern[i++];
    }
    return out;
}

} // namespace calv

namespace calv {

namespace {
// Room for the lines of a glazing or station block at once (a block grows past it if need be).
constexpr std::size_t BlockValuesRoom = 40;
} // namespace

std::string FirstWordUpper(std::string_view line) {
    return UpperCase(FirstWordOf(line));
}

std::string_view FirstWordOf(std::string_view line) {
    std::size_t end = 0;
    // Leading blanks are not skipped: a line starting with one yields an empty word.
    while (end < line.size() && line[end] != ' ' && line[end] != '\t')
        ++end;
    return line.substr(0, end);
}

std::string SingleLine(std::string_view text) {
    std::string out(text);
    // Without the cast, bytes above 127 would be negative where char is signed, and accented
    // letters would turn into blanks.
    for (char &c : out)
        if (static_cast<unsigned char>(c) < 32)
            c = ' ';
    return out;
}

void TBlockValues::Reserve(std::size_t count) {
    m_values.reserve(count);
}

void TBlockValues::Add(std::string_view key, std::string_view value) {
    m_values.emplace_back(key, value);
}

std::string TBlockValues::Text(std::string_view key) const {
    return std::string(View(key));
}

// A missing key and a key with an empty value look the same here; Has tells them apart.
std::string_view TBlockValues::View(std::string_view key) const {
    // A block's readers ask for each of its keys: the lengths told apart here, without a call.
    for (const auto &kv : m_values)
        if (kv.first.size() == key.size() && SameText(kv.first, key))
            return kv.second;
    return {};
}

bool TBlockValues::Has(std::string_view key) const {
    return std::any_of(m_values.begin(), m_values.end(), [&](const auto &kv) {
        return kv.first.size() == key.size() && SameText(kv.first, key);
    });
}

long double TBlockValues::Number(std::string_view key) const {
    return TextToFloatDef(View(key), 0);
}

std::int32_t TBlockValues::Integer(std::string_view key) const {
    return TextToIntDef(View(key), 0);
}

// Adds to what values already holds, so entries from an earlier call would win over repeated keys.
// When the lines run out, pos is left at lines.size().
bool ReadBlockValues(TLinesView lines, std::size_t &pos, TBlockValues &values) {
    values.Reserve(BlockValuesRoom);
    while (pos < lines.size()) {
        const TLineToken line = lines.Token(pos++);
        if (line.Kind == TLineKind::End)
            return true;
        if (line.HasEq)
            values.Add(line.Key, line.Value);
    }
    return false;
}

} // namespace calv
