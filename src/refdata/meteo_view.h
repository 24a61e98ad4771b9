#pragma once
// What the weather-station window lists, without the widgets.
#include "core/toolbox/mem_table.h"
#include "refdata/meteo.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace calv {

// The longest reference the list shows, in characters.
inline constexpr std::size_t StationReferenceShown = 50;

// Country, state, name, reference (texts) and obj (the station's index in the list).
std::vector<FieldDef> StationListFields();

// The first count characters of a UTF-8 text (a character is never cut in two).
std::string FirstCharacters(std::string_view text, std::size_t count);

// One row per station of the list: its country, canton, name and the first 50 characters of
// its reference; sorted by country, state, name and reference, letter case ignored.
void FillStationTable(const TMeteoList &stations, TMemTable &table);

} // namespace calv
