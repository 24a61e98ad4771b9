#pragma once
// The Italian municipalities of "comuni.csv" in the data folder: province code, name,
// coordinates, altitude and degree-days ("gradi giorno").
#include "core/toolbox/mem_table.h"

#include <string>
#include <vector>

namespace calv {

inline constexpr const char *ItalianTownsFile = "comuni.csv";

// Provincia (text 4), comune (text 50), Latitudine, Longitudine, Altitudine, GG.
std::vector<FieldDef> ItalianTownFields();

// Loads the table file (its own column definitions) into table and sorts it by "comune".
// False when the file is missing, unreadable, damaged or has no "comune" column; the table is
// then left empty with the standard columns. Never throws.
bool LoadItalianTowns(const std::string &fileName, TMemTable &table);

} // namespace calv
