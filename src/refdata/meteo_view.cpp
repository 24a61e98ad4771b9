/*
 * Flattens a station list into table rows for display. FillStationTable walks the list by index,
 * shortens each reference with FirstCharacters and sorts the rows once all are in.
 */
#include "refdata/meteo_view.h"

namespace calv {

std::vector<FieldDef> StationListFields() {
    using FT = FieldType;
    return {MakeField("Country", FT::String, 50), MakeField("state", FT::String, 50),
            MakeField("name", FT::String, 50), MakeField("reference", FT::String, 50),
            MakeField("obj", FT::Integer)};
}

// Counts UTF-8 lead bytes, not bytes: "é" is two bytes, so a count of 1 returns both. Text shorter
// than count comes back whole.
std::string FirstCharacters(std::string_view text, std::size_t count) {
    std::size_t at = 0;
    for (std::size_t n = 0; at < text.size() && n < count; ++n) {
        ++at;
        // Continuation bytes belong to the character they follow.
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
            ++at;
    }
    return std::string(text.substr(0, at));
}

void FillStationTable(const TMeteoList &stations, TMemTable &table) {
    table.SetFields(StationListFields());
    for (std::size_t i = 0; i < stations.Count(); ++i) {
        const TMeteo &m = stations.GetMeteo(i);
        // The index is taken before the sort, so it still leads back to the station after rows
        // move.
        table.AppendValues({m.Country, m.Canton, stations.Name(i),
                            FirstCharacters(m.Reference, StationReferenceShown),
                            static_cast<std::int64_t>(i)});
    }
    table.Sort({{"Country", false, true},
                {"state", false, true},
                {"name", false, true},
                {"reference", false, true}});
}

} // namespace calv
