// The SIA 380/4 lists: their sizes, identifiers and the profiles the method gives.
#include "systems/sia380_4.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace calv {
namespace {

// Every identifier of the module, list by list.
std::vector<std::string_view> AllIds() {
    // The views point into the module's own lists, so no text is copied. The order of the lists
    // does not matter to the test below, which checks count, form and uniqueness.
    std::vector<std::string_view> ids(SIAFuelIds.begin(), SIAFuelIds.end());
    ids.insert(ids.end(), SIAHeatCirculationIds.begin(), SIAHeatCirculationIds.end());
    ids.insert(ids.end(), SIASolarCaptorIds.begin(), SIASolarCaptorIds.end());
    for (const TSIARoomUse &r : SIARoomUses)
        ids.push_back(r.Id);
    // Lists of different lengths may have different types, and a braced list needs a single one,
    // so each is wrapped in a span. A list added here also needs its own term in the expected
    // count below.
    for (std::span<const TSIAListEntry> list : {std::span<const TSIAListEntry>(SIARoomUseGroups),
                                                std::span<const TSIAListEntry>(SIALampTypes),
                                                std::span<const TSIAListEntry>(SIAUsagePatterns),
                                                std::span<const TSIAListEntry>(SIARoomBrightness),
                                                std::span<const TSIAListEntry>(SIALightingControls),
                                                std::span<const TSIAListEntry>(SIAPresenceControls),
                                                std::span<const TSIAListEntry>(SIAFanModes)})
        for (const TSIAListEntry &e : list)
            ids.push_back(e.Id);
    return ids;
}

TEST(Sia380_4, ListsHaveTheirFixedSizes) {
    EXPECT_EQ(SIAFuelIds.size(), 24u);
    // The named constants serve as indices into the name and key tables, so an entry moved in one
    // table without the other shows up here.
    EXPECT_EQ(SIAFuelNames[SIAFuelDistrictWood], "Centrale de quartier au bois");
    EXPECT_EQ(SIAFuelTypeKeys[SIAFuelHeatRecoveryPAC], "SIAFuelHeatRecoveryPAC");
    // Without the tab and trailing blank other tables carry.
    EXPECT_EQ(SIAFuelNames[SIAFuelPropaneLiquid], "Propane liquide");
    EXPECT_EQ(SIAFuelNames[SIAFuelPellets], "Pellets");
    EXPECT_EQ(SIAHeatCirculationIds.size(), 4u);
    EXPECT_EQ(SIAHeatCirculationKeys[SIACircHeatIsol10], "SIACircHeatIsol10");
    EXPECT_EQ(SIASolarCaptorIds.size(), 3u);
    EXPECT_EQ(SIASolarCaptorNames[NonGlazedCaptor], "Absorbeurs non vitrés");
    EXPECT_EQ(SIARoomUses.size(), 44u);
    // Index 43 is the last of 44, so an entry inserted or dropped anywhere before it shifts this
    // name.
    EXPECT_EQ(SIARoomUses[43].Name, "Salle de serveurs");
    EXPECT_EQ(SIARoomUses[36].Subtitle, "avec fonction \"lecture\"");
    EXPECT_EQ(SIARoomUses[40].Remark, "public");
    EXPECT_EQ(SIARoomUseGroups.size(), 10u);
    EXPECT_EQ(SIARoomUseGroups[9].Name, "E02-E73");
    EXPECT_EQ(SIALightingControls.size(), 6u);
    EXPECT_EQ(SIAFanModes[3].Name, "régime variable");
}

TEST(Sia380_4, IdentifiersAreUpperCaseGuidsAndUnique) {
    const std::vector<std::string_view> ids = AllIds();
    // The terms follow the order of AllIds and add up to 109. This count also keeps the loop below
    // from passing on an empty result.
    EXPECT_EQ(ids.size(), 24u + 4 + 3 + 44 + 10 + 5 + 3 + 3 + 6 + 3 + 4);
    std::set<std::string_view> seen;
    for (std::string_view id : ids) {
        // The positions tested below only make sense for 32 digits plus 4 hyphens, so a wrong
        // length ends the test here.
        ASSERT_EQ(id.size(), 36u) << id;
        for (std::size_t i = 0; i < id.size(); ++i) {
            const char c = id[i];
            // Groups of 8, 4, 4, 4 and 12 digits put the hyphens at 8, 8 + 1 + 4 = 13, 18 and 23.
            if (i == 8 || i == 13 || i == 18 || i == 23)
                EXPECT_EQ(c, '-') << id;
            else
                EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << id;
        }
        // One set serves all lists, so an identifier shared by two different lists fails just like
        // a repeat within one.
        EXPECT_TRUE(seen.insert(id).second) << "twice: " << id;
    }
}

TEST(Sia380_4, ProfilesAreThoseTheMethodGivesAndNoOthers) {
    const TSIARoomUse &office = SIARoomUses[4];
    // The loop below reads 24 entries by index, so a shorter profile must stop the test first.
    ASSERT_EQ(office.Hourly.size(), 24u);
    // 0 up to 07:00, 0.2 0.4 0.6 0.8 0.8 0.4 0.6 0.8 0.8 0.4 0.2 up to 18:00, then 0.
    const double hours[24] = {0,   0,   0,   0,   0,   0,   0, 0.2, 0.4, 0.6, 0.8, 0.8,
                              0.4, 0.6, 0.8, 0.8, 0.4, 0.2, 0, 0,   0,   0,   0,   0};
    for (std::size_t h = 0; h < 24; ++h)
        EXPECT_EQ(office.Hourly[h], hours[h]) << h;
    // Comparing as vectors checks length and values together.
    EXPECT_EQ(std::vector<double>(office.Weekly.begin(), office.Weekly.end()),
              (std::vector<double>{0, 1, 1, 1, 1, 1, 0}));
    EXPECT_EQ(std::vector<double>(office.Monthly.begin(), office.Monthly.end()),
              (std::vector<double>{0.8, 0.6, 1, 0.8, 0.6, 1, 0.6, 0.6, 1, 0.8, 1, 0.6}));

    const TSIARoomUse &school = SIARoomUses[8];
    // Empty means that no profile is given, which differs from a profile of zeros.
    EXPECT_TRUE(school.Hourly.empty());
    EXPECT_TRUE(school.Weekly.empty());
    ASSERT_EQ(school.Monthly.size(), 12u);
    EXPECT_EQ(school.Monthly[6], 0.0); // July
    EXPECT_EQ(school.Monthly[1], 0.4);

    for (std::size_t i = 0; i < SIARoomUses.size(); ++i) {
        const TSIARoomUse &r = SIARoomUses[i];
        if (i == 26 || i == 43) { // hospital room, server room: always in use
            // The 43 values are counted first because the loop below would pass over an empty
            // profile without failing.
            EXPECT_EQ(r.Hourly.size() + r.Weekly.size() + r.Monthly.size(), 24u + 7 + 12) << i;
            for (auto profile : {r.Hourly, r.Weekly, r.Monthly})
                for (double v : profile)
                    EXPECT_EQ(v, 1.0) << r.Name;
        } else if (i != 4 && i != 8) {
            // Uses 4 and 8 are checked above; the other 40 must carry no profile at all.
            EXPECT_TRUE(r.Hourly.empty() && r.Weekly.empty() && r.Monthly.empty()) << r.Name;
        }
    }
}

} // namespace
} // namespace calv
