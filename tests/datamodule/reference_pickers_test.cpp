// The data module's pickers reach the program's reference-data windows; without windows
// nothing is chosen and no construction is confirmed.
#include "datamodule/datamodule.h"
#include "support/shipped_datamodule.h"

#include <gtest/gtest.h>

namespace calv {
namespace {

TEST(ReferencePickers, GoToTheWindowsWithWhatTheyAreGiven) {
    test::TShippedDataModule s("pickers");
    TdmCalvane &dm = *s.Dm;
    TGlazing glazing(dm.Glazings());
    // The made-up identifiers come back in the log below, which shows that each call passed on the
    // item it was given.
    glazing.uqId = "{G}";
    TMaterial material(nullptr);
    material.uqId = "{M}";
    TMaterialEditInfo info;
    info.TempInt = 18;
    // ventilated starts at 1 and TempInt at 18, so that an unconfirmed edit writing anything else
    // back would show.
    int ventilated = 1, rsiNull = 0;

    EXPECT_EQ(dm.PickGlazing(&glazing, GlzCollectorCover), nullptr);
    EXPECT_EQ(dm.SearchGlazing(nullptr, GlzWindow), nullptr);
    EXPECT_EQ(dm.PickMaterial(&material), nullptr);
    EXPECT_EQ(dm.PickComposite(nullptr, false), nullptr);
    EXPECT_EQ(dm.PickComposite(&material, true), nullptr);
    dm.ShowClimates();
    EXPECT_FALSE(dm.EditConstruction("Mur", 3, 3, 0, ventilated, rsiNull, info));
    // Nothing confirmed: nothing changed.
    EXPECT_EQ(ventilated, 1);
    EXPECT_EQ(info.TempInt, 18);
    // The whole log is compared, so order and number of calls count too. A null item is logged as
    // "-", GlzCollectorCover as 4 and GlzWindow as 1; the flag of PickComposite reads "walls" for
    // false and "composites" for true.
    EXPECT_EQ(s.Ui.Log, (std::vector<std::string>{"PickGlazing {G} 4", "SearchGlazing - 1",
                                                  "PickMaterial {M}", "PickComposite - walls",
                                                  "PickComposite {M} composites", "ShowClimates",
                                                  "EditConstruction Mur 3"}));
}

} // namespace
} // namespace calv
