#pragma once
// The report tables as tab-separated text, as the command line prints them.
#include "core/toolbox/mem_table.h"

#include <iosfwd>
#include <string>
#include <string_view>

namespace calv {

// A value as the table text writes it: reals in the shortest form of at most 15 significant
// digits with ".", Booleans "True"/"False", null empty, pictures "binary", tabs and line breaks
// inside texts as \t and \n.
std::string TableValueText(const FieldDef &field, const FieldValue &value);

// "[name]", a line of field names, then one tab-separated line per row.
void WriteTableText(std::string_view name, const TMemTable &table, std::ostream &out);

} // namespace calv
