/*
 * Checks how FillStationTable turns a TMeteoList into rows of a TMemTable: their order, the "obj"
 * link back to the list and the shortened reference text. Each test fills a list, builds the table
 * from it and reads cells back by row and column name.
 */
#include "refdata/meteo_view.h"

#include <gtest/gtest.h>

namespace calv {
namespace {

TEST(StationList, SortedByCountryStateNameAndReferenceWithoutRegardToCase) {
    TMeteoList stations;
    // Compared byte by byte, Aarau's "ch" would sort after "IT" and land last. Sion and Zermatt
    // tie on canton once case is ignored, so the name decides.
    const struct {
        const char *name, *country, *canton, *reference;
    } specs[] = {
        {"Sion", "CH", "VS", "ref"},      {"bern", "CH", "BE", "ref"},
        {"Aarau", "ch", "AG", ""},        {"Milano", "IT", "MI", "ref"},
        {"Zermatt", "CH", "vs", "a ref"}, {"Genève", "CH", "GE", "ref"},
    };
    for (const auto &s : specs) {
        auto m = std::make_unique<TMeteo>();
        m->Country = s.country;
        m->Canton = s.canton;
        m->Reference = s.reference;
        stations.Add(s.name, std::move(m));
    }
    TMemTable table;
    FillStationTable(stations, table);
    std::vector<std::string> names;
    for (std::size_t row = 0; row < table.RowCount(); ++row)
        names.push_back(table.AsString(row, "name"));
    EXPECT_EQ(names,
              (std::vector<std::string>{"Aarau", "bern", "Genève", "Sion", "Zermatt", "Milano"}));
    EXPECT_EQ(table.AsString(0, "reference"), "");
    // The "obj" cell holds the station's index in the list, which leads from a sorted row back to
    // its station.
    EXPECT_EQ(stations.Name(static_cast<std::size_t>(table.AsInteger(5, "obj"))), "Milano");
}

TEST(StationList, ReferenceShowsItsFirstFiftyCharacters) {
    const std::string sixty(60, 'r');
    // 49 letters and an "é" of two bytes make 50 characters, then the rest is cut.
    const std::string accented = std::string(49, 'x') + "éyz";
    const struct {
        std::string reference, shown;
    } cases[] = {
        {sixty, std::string(50, 'r')},
        {std::string(50, 'q'), std::string(50, 'q')},
        {accented, std::string(49, 'x') + "é"},
        {"", ""},
    };
    for (const auto &c : cases) {
        // A fresh list per case keeps its single station in row 0.
        TMeteoList stations;
        auto m = std::make_unique<TMeteo>();
        m->Reference = c.reference;
        stations.Add("S", std::move(m));
        TMemTable table;
        FillStationTable(stations, table);
        EXPECT_EQ(table.AsString(0, "reference"), c.shown);
    }
}

} // namespace
} // namespace calv
