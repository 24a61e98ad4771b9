// What the run dialog's charts and diagrams take from the result tables: a zone's months, the
// pies' slices and the diagrams' values, from the hand-written result files.
#include "sbem/sbem_charts.h"

#include "sbem/sim_reader.h"
#include "sbem_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace calv::test {
namespace {

class SBEMCharts : public SBEMFixture {
protected:
    SBEMCharts() {
        office = &AddZone("Office");
        dining = &AddZone("Salle à manger");
        Add(eltElemSysHVAC, Bld(), "VRF");
        TSBEMSimReader reader(Bld());
        reader.LoadResults(std::string(CALV_TEST_DATA_DIR) + "/sbem/results/office.inp");
        reader.FillAll(tables);
    }
    static std::int64_t Ref(const TElement *e) { return static_cast<std::int64_t>(e->Serial()); }

    TElement *office = nullptr;
    TElement *dining = nullptr;
    TSBEMResultTables tables;
};

TEST_F(SBEMCharts, AZonesMonthsAreItsOwnInTheFieldsOrder) {
    const TMonthChart chart =
        SBEMMonthChart(tables.kbmZoneHeatingLD_H, Ref(office), {"Qdem", "Qi", "Qsunt"});
    ASSERT_EQ(chart.Months.size(), 12u);
    EXPECT_EQ(chart.Months.front(), "Jan");
    EXPECT_EQ(chart.Months.back(), "Dec");
    ASSERT_EQ(chart.Series.size(), 3u);
    EXPECT_EQ(chart.Series[0].Field, "Qdem");
    // "Jan, 1.5, 2, 3, 4, 5, 6, 7, 8, 9, …": Qdem is column 9; "Feb, 11, 12" has none.
    EXPECT_EQ(chart.Series[0].Values[0], 9);
    EXPECT_EQ(chart.Series[0].Values[1], 0);
    EXPECT_EQ(chart.Series[1].Values[0], 1.5);
    EXPECT_EQ(chart.Series[2].Values[3], 100); // "Apr, x, 1e2"
    // The other zone's rows are not mixed in: its every month is 3.
    const TMonthChart other = SBEMMonthChart(tables.kbmZoneHeatingLD_H, Ref(dining), {"Qi"});
    EXPECT_EQ(other.Series[0].Values, std::vector<double>(12, 3));
    // A zone without rows gives an empty chart with its series.
    const TMonthChart none = SBEMMonthChart(tables.kbmZoneCoolingLD_C, Ref(office), {"Qi"});
    EXPECT_TRUE(none.Months.empty());
    ASSERT_EQ(none.Series.size(), 1u);
    EXPECT_TRUE(none.Series[0].Values.empty());
}

TEST_F(SBEMCharts, ThePiesTakeElevenFuelsAndFiveEndUses) {
    // The building's fuels: "Year, 10, 20, …, 110, 660, …".
    const std::vector<TPieSlice> fuels = SBEMFuelSlices(tables.kbmTotalFuelTypes, 0);
    ASSERT_EQ(fuels.size(), 11u);
    const std::pair<const char *, double> expected[11] = {
        {"Natural Gas", 10}, {"LPG", 20},           {"Biogas", 30},     {"Oil", 40},
        {"Coal", 50},        {"Anthracite", 60},    {"Smokeless", 70},  {"Dual Fuel", 80},
        {"Biomass", 90},     {"Grid electr.", 100}, {"Waste heat", 110}};
    for (std::size_t i = 0; i < 11; ++i) {
        EXPECT_EQ(fuels[i].Name, expected[i].first);
        EXPECT_EQ(fuels[i].Value, expected[i].second) << fuels[i].Name;
    }
    // "Year, 10, 20, 30, 40, 50, 150, 0, 60, 210": Heating 10, Cooling 20, AuxEnergy 30,
    // Lighting 40, Equipment 60.
    const std::vector<TPieSlice> uses = SBEMEndUseSlices(tables.kbmTotalEndUses, 0);
    ASSERT_EQ(uses.size(), 5u);
    EXPECT_EQ(uses[0].Name, "Equipment");
    EXPECT_EQ(uses[0].Value, 60);
    EXPECT_EQ(uses[1].Value, 10);
    EXPECT_EQ(uses[2].Value, 20);
    EXPECT_EQ(uses[3].Value, 30);
    EXPECT_EQ(uses[4].Value, 40);
    // A row that is not there gives no slice.
    EXPECT_TRUE(SBEMFuelSlices(tables.kbmTotalFuelTypes, 1).empty());
}

TEST_F(SBEMCharts, TheDiagramsTakeTheirValuesByIndex) {
    // Office: Qi 100, Qsunt 30, Qsunnt 20, Qtr 300, Qvent 80, Qdem 250; Qsun 50, qRejets 20.
    const auto heatingRow = tables.kbmSankeyHeating.Locate("ElemRef", Ref(office));
    ASSERT_TRUE(heatingRow);
    const std::array<double, 11> heating =
        SBEMSankeyHeatingValues(tables.kbmSankeyHeating, *heatingRow);
    EXPECT_EQ(heating, (std::array<double, 11>{100, 50, 250, 0, 0, 20, 0, 0, 300, 80, 0}));
    // The dining room's cooling: Qi 12, Qsun 24 + 36, Qtr 60, Qvent 72, Qdem 132 at index 5.
    const auto coolingRow = tables.kbmSankeyCooling.Locate("ElemRef", Ref(dining));
    ASSERT_TRUE(coolingRow);
    const std::array<double, 11> cooling =
        SBEMSankeyCoolingValues(tables.kbmSankeyCooling, *coolingRow);
    EXPECT_EQ(cooling, (std::array<double, 11>{12, 60, 0, 0, 0, 132, 0, 0, 60, 72, 0}));
}

} // namespace
} // namespace calv::test
