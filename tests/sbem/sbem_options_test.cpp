/*
 * Checks the SBEM option lists for wording, code and order. The fixed lists come from fill
 * functions that take at most a number, while the HVAC and hot-water lists are gathered from a
 * building's children. Only the latter tests need the fixture.
 */
#include "sbem_fixture.h"

#include "refdata/ncm_hvac.h"
#include "sbem/sbem_options.h"

using namespace calv;
using namespace calv::test;

namespace {

// Folds each option into one string, so {"Oil", 3} becomes "Oil=3" and a single vector comparison
// covers text, code and order.
std::vector<std::string> Texts(const NCMOptionList &list) {
    std::vector<std::string> out;
    for (const auto &o : list)
        out.push_back(o.text + "=" + std::to_string(o.code));
    return out;
}

TEST(SBEMOptions, ChpFuelsLeaveOutGridElectricityAndWasteHeat) {
    // Codes jump from 5 to 9, so a position in this list cannot stand in for a code.
    const std::vector<std::string> expected = {"Natural gas=0",
                                               "LPG=1",
                                               "Biogas=2",
                                               "Oil=3",
                                               "Coal=4",
                                               "Biomass=5",
                                               "Anthracite=9",
                                               "Smokeless fuel (inc coke)=10",
                                               "Dual fuel appliances (mineral + wood)=11"};
    EXPECT_EQ(Texts(FillCHPFuelList()), expected);
}

TEST(SBEMOptions, GeneratorTypesAndTheirFuels) {
    const NCMOptionList types = FillDHWGeneratorTypeList();
    // Fatal on purpose: types[4] below would read past the end of a shorter list.
    ASSERT_EQ(types.size(), 6u);
    EXPECT_EQ(types[4].text, "Direct (or off-peak) electricity");
    EXPECT_EQ(types[4].code, 4);
    // The argument is the generator code checked just above, not a fuel code.
    const SBEMDHWFuelList direct = FillDHWFuelList(4);
    EXPECT_TRUE(direct.options.empty());
    EXPECT_EQ(direct.defaultFuel, 0);
}

TEST(SBEMOptions, ListsOfTheComplianceDocumentAndLamps) {
    EXPECT_EQ(Texts(FillWeatherLocationList(1)), std::vector<std::string>{"Scotland=12"});
    EXPECT_EQ(Texts(FillBuildingStageList(3)), std::vector<std::string>{"As built=1"});
    const NCMOptionList lamps = FillLampTypeList(1);
    ASSERT_EQ(lamps.size(), 8u);
    EXPECT_EQ(lamps.front(), (NCMOption{"High pressure mercury", 1}));
}

class SBEMSystemOptions : public SBEMFixture {};

TEST_F(SBEMSystemOptions, DirectActiveChildrenInChildOrder) {
    auto &b = Add(eltElemSysHVAC, Bld(), "B");
    auto &w = Add(eltElemSysHotWater, Bld(), "W");
    auto &a = Add(eltElemSysHVAC, Bld(), "A");
    Add(eltElemSysHVAC, Bld(), "Gone").MoveToTrash();
    // B precedes A because it was added first; sorting by name would fail here.
    const std::vector<TSystemOption> hvac = {{"B", &b}, {"A", &a}};
    EXPECT_EQ(FillHVACSystemList(&Bld()), hvac);
    EXPECT_EQ(FillDHWSystemList(&Bld()), (std::vector<TSystemOption>{{"W", &w}}));
    EXPECT_TRUE(FillHVACSystemList(nullptr).empty());
}

} // namespace
