// The building's stored SBEM codes resolved against the compliance document's rules.
#include "building_fixture.h"

#include "refdata/ncm.h"

namespace calv::test {
namespace {

class BuildingSBEMCodes : public BuildingFixture {};

TEST_F(BuildingSBEMCodes, RefusedOrUnknownCodesGiveTheDocumentsDefaultsAndChangeNothing) {
    using B = TElemBuilding;
    // Weather indexes: 0 Belfast, 6 London, 12 Scotland (the tables' order); compliance 0
    // England and Wales (London default, both stages), 1 Scotland (Scotland only), 3 EPBD
    // ("As built", index 1, only).
    struct Case {
        int compliance;
        const char *weather; // NCM identifier of the weather index given, or a bad text
        int weatherIndex;
        int stageIndex;
        int wantWeather;
        bool weatherReplaced;
        int wantStage;
        bool stageReplaced;
    };
    const Case cases[] = {
        {0, nullptr, 0, 0, 0, false, 0, false},  // Belfast allowed in England and Wales
        {1, nullptr, 6, 0, 12, true, 0, false},  // London under Scotland: Scotland
        {2, nullptr, 6, 1, 0, true, 1, false},   // Northern Ireland: Belfast only
        {3, nullptr, 12, 0, 12, false, 1, true}, // EPBD: "As designed" refused
        {0, "NOT-AN-ID", 0, 0, 6, true, 0, false},
    };
    for (const Case &c : cases) {
        building->SetSBEMComplianceIndex(c.compliance);
        if (c.weather)
            building->Set(B::SBEMWeather, std::string(c.weather));
        else
            building->SetSBEMWeatherIndex(c.weatherIndex);
        building->SetSBEMBRStageIndex(c.stageIndex);
        const std::string storedWeather = building->Get(B::SBEMWeather);
        const auto r = building->ResolveSBEMCodes();
        SCOPED_TRACE(c.compliance);
        EXPECT_FALSE(r.ComplianceNotFound);
        EXPECT_EQ(r.Weather, c.wantWeather);
        EXPECT_EQ(r.WeatherReplaced, c.weatherReplaced);
        EXPECT_EQ(r.Stage, c.wantStage);
        EXPECT_EQ(r.StageReplaced, c.stageReplaced);
        EXPECT_EQ(building->Get(B::SBEMWeather), storedWeather);
    }
    building->Set(B::SBEMCompliance, std::string("nothing"));
    EXPECT_TRUE(building->ResolveSBEMCodes().ComplianceNotFound);
}

} // namespace
} // namespace calv::test
