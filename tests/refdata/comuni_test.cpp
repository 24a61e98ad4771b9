/*
 * Checks the loading of the Italian towns into a memory table, from the CSV file that ships with
 * the program and from a path that does not exist.
 */
#include "refdata/comuni.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

namespace calv {
namespace {

using test::ShippedDataFolder;

TEST(ItalianTowns, ShippedFileLoadsSortedAndHoldsRoma) {
    TMemTable towns;
    ASSERT_TRUE(LoadItalianTowns(ShippedDataFolder() + "/comuni.csv", towns));
    ASSERT_GT(towns.RowCount(), 1u);
    // Strictly ascending, so a town listed twice fails as well as one out of order.
    for (std::size_t r = 1; r < towns.RowCount(); ++r)
        EXPECT_LT(towns.AsString(r - 1, "comune"), towns.AsString(r, "comune"));
    const auto roma = towns.Locate("comune", FieldValue(std::string("Roma")));
    ASSERT_TRUE(roma.has_value());
    EXPECT_EQ(towns.AsString(*roma, "Provincia"), "RM");
    EXPECT_EQ(towns.AsFloat(*roma, "GG"), 1415);
}

TEST(ItalianTowns, MissingFileGivesFalseAndAnEmptyTable) {
    TMemTable towns;
    EXPECT_FALSE(LoadItalianTowns(ShippedDataFolder() + "/no-such-comuni.csv", towns));
    EXPECT_EQ(towns.RowCount(), 0u);
    // The fields are defined even when loading fails, so a lookup by town finds no row instead of
    // an unknown field.
    EXPECT_TRUE(towns.HasField("comune"));
}

} // namespace
} // namespace calv
