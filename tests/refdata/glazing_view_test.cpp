/*
 * Tests how glazings are searched, filtered and edited. The fixture fills a list with four library
 * glazings and gives it a user folder inside a temporary one. The search tests fill a table from
 * the list and then count rows through a filter predicate. The editing tests build an edit, check
 * its ranges and names, and post it, which must keep list, table and user file in step. The last
 * test blocks the user folder to show that a failed write leaves the memory as it was.
 */
#include "refdata/glazing_view.h"

#include "core/toolbox/error.h"
#include "core/toolbox/table_file.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>

namespace calv {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;
using test::TestDataFolder;

const std::string LibraryDir = TestDataFolder() + "/glz/library";

// The norm values are chosen for the lookup of the standard's name: 1 and 2 are ids the list
// holds, while 0 and 7 must give an empty text.
struct GlazingSpec {
    const char *name;
    int types;
    const char *supplier;
    int norm;
};

// Four glazings of every kind and supplier case: two of "Alpha", one of "beta", one without
// supplier; C is the only collector cover besides D.
const GlazingSpec Specs[] = {
    {"Alpha double", GlzWindow, "Alpha", 1},
    {"beta translucide", GlzTranslucentInsulation, "beta", 0},
    {"Couverture C", GlzCollectorCover, "", 7},
    {"Double D", GlzWindow | GlzCollectorCover, "Alpha", 2},
};

// GoogleTest builds a new fixture for each test, so a glazing posted or a folder blocked in one
// test is not seen by another.
class GlazingView : public ::testing::Test {
protected:
    GlazingView() : list(LibraryDir, (tmp / "GLZ").string()) {
        for (const auto &s : Specs) {
            auto g = std::make_unique<TGlazing>(list);
            g->uqId = TGlazing::NewId();
            // Every language gets the same text, so the expected order and the name filter do not
            // depend on the current language.
            for (auto &n : g->Names)
                n = s.name;
            g->GlzType = s.types;
            g->Supplier = s.supplier;
            g->idNorme = s.norm;
            g->SrcType = GlzSrcLibrary;
            list.Add(std::move(g));
        }
    }

    // Returns the names the filter lets through, in table order, so a comparison checks the
    // sorting as well. An empty predicate means no condition, and calling it would throw, hence
    // the test before the call.
    std::vector<std::string> Shown(const TGlazingSearchData &data,
                                   const TGlazingSearchFilter &filter) const {
        std::vector<std::string> names;
        const RowPredicate accept = filter.Predicate();
        for (std::size_t row = 0; row < data.Table.RowCount(); ++row)
            if (!accept || accept(data.Table, row))
                names.push_back(data.Table.AsString(row, "Name"));
        return names;
    }

    // Must stay declared before the list: members are built in this order, and the list's
    // constructor argument already uses the folder's path. Destruction runs the other way, so the
    // list goes before its folder.
    TempFolder tmp{"glazing-view"};
    TGlazingList list;
};

// A mask of 0 means every kind here. The sort ignores letter case: in byte order "beta
// translucide" would come last, after "Double D". Double D carries two kinds and so appears under
// both masks.
TEST_F(GlazingView, SearchRowsFollowTheMaskAndCollectTheSuppliers) {
    const struct {
        int mask;
        std::vector<std::string> names; // sorted by name
        TAString suppliers;
        bool unknown;
    } cases[] = {
        {0,
         {"Alpha double", "beta translucide", "Couverture C", "Double D"},
         {"Alpha", "beta"},
         true},
        {GlzCollectorCover, {"Couverture C", "Double D"}, {"Alpha"}, true},
        // Every window has a supplier: no "unknown supplier" entry.
        {GlzWindow, {"Alpha double", "Double D"}, {"Alpha"}, false},
    };
    for (const auto &c : cases) {
        const TGlazingSearchData data = FillGlazingSearch(list, c.mask);
        EXPECT_EQ(Shown(data, {}), c.names) << "mask " << c.mask;
        EXPECT_EQ(data.Suppliers, c.suppliers) << "mask " << c.mask;
        EXPECT_EQ(data.HasUnknownSupplier, c.unknown) << "mask " << c.mask;
    }
    // The standard's name, empty for an id the list does not hold.
    const TGlazingSearchData data = FillGlazingSearch(list, 0);
    // The rows follow the names, so rows 0 to 3 carry the ids 1, 0, 7 and 2.
    EXPECT_EQ(data.Table.AsString(0, "Norme"), "EN673/EN410");
    EXPECT_EQ(data.Table.AsString(1, "Norme"), "");
    EXPECT_EQ(data.Table.AsString(2, "Norme"), "");
    EXPECT_EQ(data.Table.AsString(3, "Norme"), "EN673/DIN67507");
    EXPECT_EQ(list.Find(data.Table.AsString(3, "uqId"))->GetName(0), "Double D");
}

TEST_F(GlazingView, FilterConditionsAreJoinedByAnd) {
    const TGlazingSearchData data = FillGlazingSearch(list, 0);
    using S = TSupplierChoice;
    // In a filter, Types is the set of kinds to show, so 0 shows nothing, whereas a mask of 0 in
    // FillGlazingSearch takes everything. SearchTypesOfMask bridges the two: it turns 0 into all
    // three kinds and leaves GlzCollectorCover as it is.
    constexpr int all = GlzWindow | GlzTranslucentInsulation | GlzCollectorCover;
    const struct {
        TGlazingSearchFilter filter;
        std::vector<std::string> shown;
    } cases[] = {
        {{all, S::All, "", ""}, {"Alpha double", "beta translucide", "Couverture C", "Double D"}},
        {{GlzCollectorCover, S::All, "", ""}, {"Couverture C", "Double D"}},
        {{GlzWindow | GlzTranslucentInsulation, S::All, "", ""},
         {"Alpha double", "beta translucide", "Double D"}},
        {{0, S::All, "", ""}, {}},
        {{all, S::Unknown, "", ""}, {"Couverture C"}},
        {{all, S::Named, "Alpha", ""}, {"Alpha double", "Double D"}},
        // Exactly the supplier's name.
        {{all, S::Named, "alpha", ""}, {}},
        // The text acts within the chosen supplier, letter case ignored.
        {{all, S::Named, "Alpha", "DOUBLE D"}, {"Double D"}},
        {{all, S::All, "", "couv"}, {"Couverture C"}},
        {{GlzWindow, S::Named, "Alpha", "alpha"}, {"Alpha double"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Shown(data, c.filter), c.shown)
            << "types " << c.filter.Types << ", supplier " << c.filter.SupplierName << ", text "
            << c.filter.NameContains;
    EXPECT_FALSE(TGlazingSearchFilter{}.Predicate()) << "no condition: the table is unfiltered";
    EXPECT_EQ(SearchTypesOfMask(0), all);
    EXPECT_EQ(SearchTypesOfMask(GlzCollectorCover), GlzCollectorCover);
}

// The limits belong to the range: U may be 0 to 100, the other three 0 to 1. NaN needs its own
// case because every ordered comparison with it is false, so a check of the form "below minimum or
// above maximum" would accept it.
TEST_F(GlazingView, RangesAndNamesDecideWhetherAnEditMayBePosted) {
    const auto noTranslation = TranslateFunc();
    const struct {
        long double u, gg, gp, tLum;
        const char *refused; // the value named by the message; empty: accepted
    } cases[] = {
        {0, 0, 0, 0, ""},
        {100, 1, 1, 1, ""},
        {100.01L, 0.5, 0.5, 0.5, "U"},
        {-0.1L, 0.5, 0.5, 0.5, "U"},
        {1, 1.001L, 0.5, 0.5, "Gg"},
        {1, 0.5, -0.2L, 0.5, "Gp"},
        {1, 0.5, 0.5, 2, "TLum"},
        {std::numeric_limits<long double>::quiet_NaN(), 0.5, 0.5, 0.5, "U"},
    };
    for (const auto &c : cases) {
        TGlazingEdit edit = NewGlazingEdit(list);
        edit.U = c.u;
        edit.Gg = c.gg;
        edit.Gp = c.gp;
        edit.TLum = c.tLum;
        const std::string error = GlazingEditRangeError(edit, noTranslation);
        // Each refused case has one bad value, so the name found proves which field was checked.
        // The blank on either side keeps the match to the whole name, as in "de Gg ".
        if (*c.refused == 0)
            EXPECT_EQ(error, "") << c.u << " " << c.gg << " " << c.gp << " " << c.tLum;
        else
            EXPECT_NE(error.find(std::string("de ") + c.refused + " "), std::string::npos) << error;
    }

    TGlazingEdit edit = NewGlazingEdit(list);
    EXPECT_FALSE(GlazingNamesComplete(list, edit.Names));
    edit.Names = {"Triple", "Dreifach", "Triple", "Triplo"};
    EXPECT_TRUE(GlazingNamesComplete(list, edit.Names));
    // A name made of blanks counts as missing.
    edit.Names[2] = "  ";
    EXPECT_FALSE(GlazingNamesComplete(list, edit.Names));
    edit.Names.pop_back();
    EXPECT_FALSE(GlazingNamesComplete(list, edit.Names)) << "a language without a name";
}

TEST_F(GlazingView, PostedGlazingJoinsTheListTheTableAndTheUserFile) {
    TMemTable table;
    // The table is filled before posting, because PostGlazingEdit updates the rows of an existing
    // table.
    list.FillTable(table, GlzAllTypes);
    TGlazingEdit edit = NewGlazingEdit(list, GlzCollectorCover);
    EXPECT_EQ(edit.Types, GlzCollectorCover) << "a picker's kinds";
    EXPECT_EQ(NewGlazingEdit(list).Types, GlzWindow);
    edit.Names = {"Aa triple", "Aa dreifach", "Aa triple", "Aa triplo"};
    edit.U = 0.5;
    edit.Gg = 0.5;
    edit.Gp = 0.55;
    edit.TLum = 0.7;
    edit.NbGlz = 3;
    edit.Gas = "Argon";
    edit.idNorme = 1;
    // A null last argument asks for a new glazing; passing an existing one, as further down,
    // changes that object in place and returns it.
    TGlazing &posted = PostGlazingEdit(list, table, edit, nullptr);

    EXPECT_EQ(list.Find(edit.uqId), &posted);
    EXPECT_EQ(posted.SrcType, GlzSrcUser);
    ASSERT_EQ(table.RowCount(), 5u);
    // Sorted by name: the new row comes first and is not locked.
    EXPECT_EQ(GlazingTableRow(table, posted), std::optional<std::size_t>(0));
    EXPECT_FALSE(table.AsBoolean(0, "Locked"));
    EXPECT_EQ(table.AsString(0, "Norme"), "EN673/EN410");
    TMemTable file;
    ReadTableFile(list.UserFileName(), file);
    // The four library glazings stay out of the user file: the list holds five entries, the file
    // one.
    ASSERT_EQ(file.RowCount(), 1u);
    EXPECT_EQ(file.AsInteger(0, "NbGlz"), 3);
    EXPECT_EQ(file.AsString(0, "gas"), "Argon");
    EXPECT_EQ(file.AsInteger(0, "GlzType"), GlzCollectorCover);

    // Posting it again changes its row and the file's, nothing is added.
    TGlazingEdit again = GlazingEditOf(posted);
    again.Names[0] = "Zz triple";
    again.U = 0.6;
    TGlazing &same = PostGlazingEdit(list, table, again, &posted);
    EXPECT_EQ(&same, &posted);
    EXPECT_EQ(list.Count(), 5u);
    ASSERT_EQ(table.RowCount(), 5u);
    // The new first name sorts after "Double D", so the row moves from 0 to 4. Row numbers must
    // therefore be looked up again after each post.
    EXPECT_EQ(GlazingTableRow(table, posted), std::optional<std::size_t>(4));
    EXPECT_EQ(table.AsFloat(4, "U"), 0.6);
    ReadTableFile(list.UserFileName(), file);
    ASSERT_EQ(file.RowCount(), 1u);
    EXPECT_EQ(file.AsFloat(0, "U"), 0.6);
}

// Posting has to write the file before it touches the list or the table; otherwise the throw would
// leave a change in memory that is not on disk. Both an existing glazing and a new one are tried.
TEST_F(GlazingView, FailedWriteChangesNothingInMemory) {
    // A file where the user folder should be: no one can write below it, root included.
    { std::ofstream(list.UserFolder()) << "in the way"; }
    TMemTable table;
    list.FillTable(table, GlzAllTypes);
    const TMemTable before = table;
    TGlazing &library = list.Item(0);
    TGlazingEdit edit = GlazingEditOf(library);
    edit.U = 3;
    EXPECT_THROW(PostGlazingEdit(list, table, edit, &library), Error);
    // The fixture never sets U, so 0 is the value from before the edit, and the 3 must not have
    // arrived.
    EXPECT_EQ(library.U, 0);
    TGlazingEdit fresh = NewGlazingEdit(list);
    fresh.Names = {"N", "N", "N", "N"};
    EXPECT_THROW(PostGlazingEdit(list, table, fresh, nullptr), Error);
    EXPECT_EQ(list.Count(), 4u);
    EXPECT_EQ(table.RowCount(), before.RowCount());
}

} // namespace
} // namespace calv
