#pragma once
// Shared pieces of the reference-data readers: finding the files of a folder, formatting load
// messages and reading the key-value lines of a project block.
#include "core/toolbox/helpers.h"
#include "core/toolbox/text_blocks.h"

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace calv {

// Full paths of the regular files of folder whose extension (without the dot) equals extension,
// letter case ignored, sorted by file name so the load order does not depend on the file system.
// Empty when the folder is missing or unreadable.
TAString ListFilesWithExtension(const std::string &folder, std::string_view extension);

// Replaces each "%s" in turn by the next argument; surplus marks stay as they are, so a faulty
// translation never reads past the arguments.
std::string FormatPercentS(std::string_view pattern, std::initializer_list<std::string_view> args);

// The first word of a line (up to a blank or TAB), upper-cased.
std::string FirstWordUpper(std::string_view line);
// The same word as it stands, a view into line: compare it with SameText.
std::string_view FirstWordOf(std::string_view line);

// Control characters replaced by blanks: a line-based file cannot carry them inside a value.
std::string SingleLine(std::string_view text);

// The key-value lines of one project block, views into the lines read (which outlive it); keys
// compare without regard to ASCII case and the first of repeated keys wins. A missing key reads
// as empty text.
class TBlockValues {
public:
    void Reserve(std::size_t count);
    void Add(std::string_view key, std::string_view value);
    std::string Text(std::string_view key) const;
    // The same without a copy: a view into the lines read.
    std::string_view View(std::string_view key) const;
    bool Has(std::string_view key) const;
    // 0 when empty or not a number.
    long double Number(std::string_view key) const;
    std::int32_t Integer(std::string_view key) const;

private:
    std::vector<std::pair<std::string_view, std::string_view>> m_values;
};

// Reads a block body from pos through the first line whose first word is "END" (pos is left
// after it). Every line is trimmed of blanks and TABs; one holding "=" is split at the first
// "=" into a trimmed key and value; other lines are ignored. False when the lines ran out
// before "END".
bool ReadBlockValues(TLinesView lines, std::size_t &pos, TBlockValues &values);

} // namespace calv
