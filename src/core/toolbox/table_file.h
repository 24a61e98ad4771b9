#pragma once
// The comma-separated table file shared by the dictionary, the glazing files, the material
// table files and the municipality list: version line, optional column definitions, header
// line of display labels, one quoted record per row, CR LF line ends.
#include "core/toolbox/mem_table.h"

#include <cstddef>
#include <string>

namespace calv {

// Bounds against damaged files (the file size itself is bounded by ReadTextFile).
inline constexpr std::size_t MaxTableFileFields = 1024;
inline constexpr std::size_t MaxTableFileRows = 10'000'000;
// Rows times columns: every cell is held in memory whether the file fills it or not.
inline constexpr std::size_t MaxTableFileCells = 4'000'000;

struct TableFileWriteOptions {
    bool definitions = true;      // write the definitions section (column types, widths, labels)
    bool keepBackup = true;       // an existing file is first copied to <name>.bak
    bool onlyWhenChanged = false; // a file already holding the same bytes is left untouched
};

struct TableFileInfo {
    int version = 0;          // the number of the version line; 0 when the file has none
    bool definitions = false; // the file defined the columns
};

// Reads a table file into table: its rows are replaced; its columns are replaced when the file
// holds a definitions section. Throws Error naming the file and the line on bad input; the
// table is left unchanged then.
TableFileInfo ReadTableFile(const std::string &fileName, TMemTable &table);
// The same over text already decoded to UTF-8; source names it in error messages.
TableFileInfo ParseTableText(const std::string &text, const std::string &source, TMemTable &table);

// The file text in UTF-8 with CR LF line ends (before the code-page rule of the file boundary).
std::string TableToText(const TMemTable &table, bool definitions = true);
// Writes through the atomic writer: Windows-1252, or UTF-8 with a byte-order mark when a text
// needs it. Throws Error when the file cannot be written.
void WriteTableFile(const std::string &fileName, const TMemTable &table,
                    const TableFileWriteOptions &options = {});

// The escapes of text values: NUL, LF, CR and "%" become "%0", "%n", "%c" and "%%".
std::string EscapeTableText(std::string_view text);
std::string UnescapeTableText(std::string_view text);

} // namespace calv
