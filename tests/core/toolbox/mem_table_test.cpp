/*
 * Exercises TMemTable, an in-memory table with typed columns, and the date text conversions that
 * go with it. Materials supplies a fresh four-row table to most tests, which then convert, locate,
 * sort, filter or delete and compare the result by row index or through Column. Row indices are
 * positions, so sorting and deleting change which record an index means. The revision number is
 * checked as the signal that the content was changed or replaced.
 */
#include "core/toolbox/error.h"
#include "core/toolbox/mem_table.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace calv;

namespace {

// The tests use literal row indices, so the order B, a, C, D matters: adding or moving a row
// breaks them. The lower-case "a" serves the case tests, the two pairs of idGroup serve grouping,
// and D has nulls in three columns.
TMemTable Materials() {
    TMemTable t(
        {MakeField("uqId", FieldType::String, 38), MakeField("Name", FieldType::String, 100),
         MakeField("idGroup", FieldType::Integer), MakeField("Conductivity", FieldType::Float),
         MakeField("Locked", FieldType::Boolean)});
    t.AppendValues({"B", "brique", std::int64_t{2}, 0.44, false});
    t.AppendValues({"a", "Béton", std::int64_t{1}, 2.1, true});
    t.AppendValues({"C", "Argile", std::int64_t{2}, 0.8, false});
    t.AppendValues({"D", {}, std::int64_t{1}, {}, {}});
    return t;
}

// Reads one column from top to bottom as text, so a whole row order can be compared in one
// expectation.
std::vector<std::string> Column(const TMemTable &t, const char *field) {
    std::vector<std::string> out;
    for (std::size_t r = 0; r < t.RowCount(); ++r)
        out.push_back(t.AsString(r, field));
    return out;
}

} // namespace

TEST(MemTable, FieldsAreFoundIgnoringCaseAndUnknownNamesThrow) {
    TMemTable t = Materials();
    EXPECT_EQ(t.FieldIndex("CONDUCTIVITY"), 3u);
    EXPECT_FALSE(t.HasField("Density"));
    EXPECT_THROW(t.Value(0, "Density"), Error);
    EXPECT_THROW(t.Value(9, "Name"), Error);
    // "NAME" clashes with the existing "Name", since field names are compared without case.
    EXPECT_THROW(t.AddField(MakeField("NAME", FieldType::Memo)), Error);
    t.AddField(MakeField("Note", FieldType::Memo));
    // A column added later gives the rows already present a null cell.
    EXPECT_TRUE(t.IsNull(0, "Note"));
}

TEST(MemTable, ValuesConvertToTheColumnTypeOrThrow) {
    TMemTable t = Materials();
    t.SetValue(0, "idGroup", "7");
    // Compares the stored FieldValue itself, which shows that the text "7" became an integer on
    // the way in rather than on reading.
    EXPECT_EQ(t.Value(0, "idGroup"), FieldValue(std::int64_t{7}));
    t.SetValue(0, "Conductivity", std::int64_t{3});
    EXPECT_EQ(t.Value(0, "Conductivity"), FieldValue(3.0));
    t.SetValue(0, "Conductivity", "0.035");
    EXPECT_DOUBLE_EQ(t.AsFloat(0, "Conductivity"), 0.035);
    t.SetValue(0, "Locked", "true");
    EXPECT_TRUE(t.AsBoolean(0, "Locked"));
    t.SetValue(0, "Name", 1.5);
    EXPECT_EQ(t.AsString(0, "Name"), "1.5");
    // The empty text is null in every column.
    t.SetValue(0, "Name", "");
    EXPECT_TRUE(t.IsNull(0, "Name"));
    t.SetValue(0, "idGroup", "");
    EXPECT_TRUE(t.IsNull(0, "idGroup"));

    EXPECT_THROW(t.SetValue(0, "idGroup", "12abc"), Error);
    EXPECT_THROW(t.SetValue(0, "Conductivity", "0,035"), Error); // decimal comma refused
    EXPECT_THROW(t.SetValue(0, "Locked", "oui"), Error);
    // "x" and "y" suit their columns and "z" fails on the integer idGroup, so the row is refused
    // after two good values.
    EXPECT_THROW(t.AppendValues({"x", "y", "z"}), Error);
    EXPECT_EQ(t.RowCount(), 4u); // the failed append added nothing
}

TEST(MemTable, NullReadsAsEmptyZeroOrFalse) {
    // Row 3 is D, whose Name, Conductivity and Locked are null. The typed reads cannot tell that
    // from a real zero or false; IsNull can.
    const TMemTable t = Materials();
    EXPECT_EQ(t.AsString(3, "Name"), "");
    EXPECT_EQ(t.AsFloat(3, "Conductivity"), 0.0);
    EXPECT_FALSE(t.AsBoolean(3, "Locked"));
}

TEST(MemTable, LocateMatchesCaseOnlyWhenAsked) {
    const TMemTable t = Materials();
    EXPECT_FALSE(t.Locate("uqId", "A").has_value());
    EXPECT_EQ(t.Locate("uqId", "A", true), std::optional<std::size_t>(1));
    // Several fields; the integer given as text is converted first.
    EXPECT_EQ(t.Locate({"idGroup", "Name"}, {"2", "ARGILE"}, true), std::optional<std::size_t>(2));
    // All fields must match in the same row: Argile exists, but in group 2.
    EXPECT_FALSE(t.Locate({"idGroup", "Name"}, {"1", "ARGILE"}, true).has_value());
    // A value the column cannot hold matches nothing.
    EXPECT_FALSE(t.Locate("idGroup", "two").has_value());
}

TEST(MemTable, SortIsStableWithNullsFirstAndOptionalCaseFolding) {
    TMemTable t = Materials();
    t.Sort("uqId");
    // Case-sensitive order puts the capitals before "a", as their character codes are lower.
    EXPECT_EQ(Column(t, "uqId"), (std::vector<std::string>{"B", "C", "D", "a"}));
    t.Sort("uqId", true);
    EXPECT_EQ(Column(t, "uqId"), (std::vector<std::string>{"a", "B", "C", "D"}));
    // Group descending, then name: rows of equal keys keep their order.
    t.Sort({{"idGroup", true, false}, {"Name", false, true}});
    // Group 2 comes first with Argile (C) before brique (B); in group 1 the null name of D
    // precedes Béton (a).
    EXPECT_EQ(Column(t, "uqId"), (std::vector<std::string>{"C", "B", "D", "a"}));
    t.Sort("Conductivity");
    EXPECT_EQ(Column(t, "uqId"), (std::vector<std::string>{"D", "B", "C", "a"}));
}

TEST(MemTable, FilterDetailRowsAndDeleteWhere) {
    TMemTable t = Materials();
    const auto locked =
        t.Filter([](const TMemTable &tb, std::size_t r) { return tb.AsBoolean(r, "Locked"); });
    // D's null Locked reads as false, so row 1 alone passes.
    EXPECT_EQ(locked, (std::vector<std::size_t>{1}));
    EXPECT_EQ(t.DetailRows("idGroup", std::int64_t{2}), (std::vector<std::size_t>{0, 2}));
    // A null key finds no detail rows.
    EXPECT_TRUE(t.DetailRows("idGroup", FieldValue{}).empty());

    const auto before = t.Revision();
    EXPECT_EQ(t.DeleteWhere([](const TMemTable &tb, std::size_t r) {
        return tb.AsInteger(r, "idGroup") == 2;
    }),
              2u);
    EXPECT_GT(t.Revision(), before);
    EXPECT_EQ(Column(t, "uqId"), (std::vector<std::string>{"a", "D"}));
}

TEST(MemTable, DeleteWhereKeepsTheCellsOfRowsInFrontOfADroppedRow) {
    // Row 0 stays where it is while row 1 goes: the kept row must not be moved onto itself.
    const TMemTable original = Materials();
    // The three cases are a gap that later rows close, a gap plus a dropped last row, and a
    // dropped last row where nothing has to move.
    for (const std::vector<std::size_t> &dropped :
         {std::vector<std::size_t>{1}, std::vector<std::size_t>{1, 3},
          std::vector<std::size_t>{3}}) {
        TMemTable t = original;
        // The predicate picks rows by their original index, so DeleteWhere has to pass the index
        // from before any row moved up.
        t.DeleteWhere([&](const TMemTable &, std::size_t r) {
            return std::find(dropped.begin(), dropped.end(), r) != dropped.end();
        });
        // Fatal on purpose: with a wrong count the cell comparison below would read the wrong rows
        // or past the end.
        ASSERT_EQ(t.RowCount(), original.RowCount() - dropped.size());
        // Position in t of the original row r. With row 1 dropped, original rows 0, 2 and 3 are
        // compared with 0, 1 and 2.
        std::size_t kept = 0;
        for (std::size_t r = 0; r < original.RowCount(); ++r) {
            if (std::find(dropped.begin(), dropped.end(), r) != dropped.end())
                continue;
            for (std::size_t f = 0; f < original.FieldCount(); ++f)
                EXPECT_EQ(t.Value(kept, f), original.Value(r, f)) << "row " << r << " field " << f;
            ++kept;
        }
    }
}

TEST(MemTable, AutoIncNumbersAppendedRowsAndClearRestarts) {
    TMemTable t({MakeField("id", FieldType::AutoInc), MakeField("v", FieldType::String, 5)});
    t.Append();
    // A null in the AutoInc column asks for the next number, here 2, just as Append does.
    t.AppendValues({{}, "x"});
    t.AppendValues({std::int64_t{10}, "y"}); // a given number is kept, the next follow it
    t.Append();
    EXPECT_EQ(t.AsInteger(0, "id"), 1);
    EXPECT_EQ(t.AsInteger(1, "id"), 2);
    EXPECT_EQ(t.AsInteger(2, "id"), 10);
    EXPECT_EQ(t.AsInteger(3, "id"), 11);
    t.Clear();
    t.Append();
    EXPECT_EQ(t.AsInteger(0, "id"), 1);
}

TEST(MemTable, ReplacingTheWholeTableMovesItsRevisionOn) {
    // Views keyed on the revision must see a table replaced by one that happens to carry the
    // same revision number.
    TMemTable t = Materials();
    TMemTable same = Materials();
    // Precondition of the test: both tables were built by the same steps and carry equal numbers,
    // so copying the number along would leave t's revision unchanged.
    ASSERT_EQ(same.Revision(), t.Revision());
    std::uint64_t seen = t.Revision();
    t = same;
    EXPECT_GT(t.Revision(), seen);
    seen = t.Revision();
    TMemTable moved = Materials();
    // Move assignment is checked apart from copy assignment, as it can be a separate code path.
    t = std::move(moved);
    EXPECT_GT(t.Revision(), seen);
    EXPECT_EQ(t.RowCount(), 4u);
}

TEST(MemTable, DateTimeTextForms) {
    struct Case {
        const char *text;
        bool ok;
        TDateTime dt;
    };
    // Dotted and slashed dates are read day first, so 5/3/2024 is 5 March. Missing seconds or a
    // missing time become zero, while a two-digit year, hour 24 or trailing text fails the whole
    // input.
    const Case cases[] = {
        {"2024-03-05 14:07:09", true, {2024, 3, 5, 14, 7, 9}},
        {"2024-03-05T14:07:09", true, {2024, 3, 5, 14, 7, 9}},
        {"2024-03-05", true, {2024, 3, 5, 0, 0, 0}},
        {"05.03.2024 14:07", true, {2024, 3, 5, 14, 7, 0}},
        {"5/3/2024", true, {2024, 3, 5, 0, 0, 0}},
        {"2024-02-29 00:00:00", true, {2024, 2, 29, 0, 0, 0}},
        {"2023-02-29", false, {}}, // not a leap year
        {"2024-03-05 24:00:00", false, {}},
        {"2024-13-01", false, {}},
        {"05.03.24", false, {}},
        {"2024-03-05 14:07:09x", false, {}},
        {"", false, {}},
    };
    for (const auto &c : cases) {
        TDateTime dt;
        EXPECT_EQ(TryTextToDateTime(c.text, dt), c.ok) << c.text;
        // On failure the content of dt is left unchecked; callers should rely on the return value.
        if (c.ok) {
            EXPECT_EQ(dt, c.dt) << c.text;
        }
    }
    // Single digits are padded to two, so hour 4 is written as 04.
    EXPECT_EQ(DateTimeToText({2024, 3, 5, 4, 7, 9}), "2024-03-05 04:07:09");
}
