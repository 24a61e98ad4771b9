// The material list read on first use: the loader runs once, at the first call that needs the
// entries or groups, const calls included; a load or a clearing before it takes its place.
#include "refdata/material.h"

#include <gtest/gtest.h>

namespace calv {
namespace {

// A loader that adds one material and counts its runs.
void Pending(TMaterialList &list, int &runs) {
    list.LoadOnFirstUse([&list, &runs] {
        ++runs;
        auto m = std::make_unique<TMaterial>(&list);
        m->uqId = "{A}";
        list.Add(std::move(m));
    });
}

TEST(MaterialsOnFirstUse, TheFirstUseReadsThemOnce) {
    const std::vector<std::pair<const char *, std::function<void(const TMaterialList &)>>> uses = {
        {"Count", [](const TMaterialList &l) { l.Count(); }},
        {"Find", [](const TMaterialList &l) { EXPECT_NE(l.Find("{a}"), nullptr); }},
        {"FindByOldNumber", [](const TMaterialList &l) { l.FindByOldNumber("1600"); }},
        {"Groups", [](const TMaterialList &l) { l.Groups(); }},
        {"GroupIndex", [](const TMaterialList &l) { l.GroupIndex("_Composite"); }},
        {"FillTable",
         [](const TMaterialList &l) {
             TMemTable table;
             l.FillTable(table);
             EXPECT_EQ(table.RowCount(), 1u);
         }},
    };
    for (const auto &[what, use] : uses) {
        SCOPED_TRACE(what);
        TMaterialList list;
        int runs = 0;
        Pending(list, runs);
        EXPECT_TRUE(list.LoadPending());
        EXPECT_EQ(runs, 0);
        use(list);
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(list.Count(), 1);
        EXPECT_EQ(runs, 1);
        EXPECT_FALSE(list.LoadPending());
    }
}

TEST(MaterialsOnFirstUse, ALoadOrAClearingTakesThePlaceOfThePendingRead) {
    TMaterialList list;
    int runs = 0;
    Pending(list, runs);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    Pending(list, runs);
    TMemTable table;
    TAString errors;
    list.LoadAll("/no-such-library", "", table, errors);
    EXPECT_FALSE(errors.empty()); // the missing library is told by the load
    EXPECT_EQ(list.Find("{A}"), nullptr);
    EXPECT_EQ(runs, 0);
}

} // namespace
} // namespace calv
