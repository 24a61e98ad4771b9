// The energy-flow diagram's values and geometry, with anchors worked by hand.
#include "reports/energy_flow.h"

#include <gtest/gtest.h>

namespace calv::test {
namespace {

TEST(EnergyFlowValues, DefaultsDeriveTheDemandPartAndTheTechnicalLosses) {
    // Index 3 = outputs 37 + 71 + 105 + 173 + 90 + 60 = 536, less the gains 51 + 197 = 288;
    // index 4 = heater 360 − 288 = 72.
    TEnergyFlowValues v;
    EXPECT_EQ(v.Get(3), 288);
    EXPECT_EQ(v.Get(4), 72);
    // The heater's energy below the demand part: no technical losses.
    v.Set(2, 100);
    EXPECT_EQ(v.Get(3), 288);
    EXPECT_EQ(v.Get(4), 0);
    // Without the technical losses the demand part is the heater's energy.
    v.SetOptions(eboShowHeater | eboHideOutput0);
    EXPECT_EQ(v.Get(3), 100);
    EXPECT_EQ(v.Get(4), 0);
}

TEST(EnergyFlowValues, NegativeValuesStoreZeroAndDerivedIndexesCannotBeWritten) {
    TEnergyFlowValues v;
    v.Set(5, -12);
    EXPECT_EQ(v.Get(5), 0);
    v.Set(3, 999);
    v.Set(4, 999);
    v.Set(11, 999);
    v.Set(-1, 999);
    // 536 − 37 = 499 outputs, less 248 gains = 251.
    EXPECT_EQ(v.Get(3), 251);
    EXPECT_EQ(v.Get(4), 360 - 251);
}

TEST(EnergyFlowGeometry, DefaultAnchorsWorkedByHand) {
    // 345 × 281 px; inputs 0-2 and outputs 4-10 both add up to 608, so t(i) = value × 0.275 ×
    // 281 / 608 = value × 0.127097: t(0) 6.482, t(1) 25.038, t(2) 45.755, t(3) 36.604,
    // t(4) 9.151, t(10) 7.626.
    const TEnergyFlowValues v;
    const TEnergyFlowAnchors a = EnergyFlowAnchors(v, 345, 281);
    EXPECT_NEAR(a.T[0], 6.4819, 1e-4);
    EXPECT_NEAR(a.T[3], 36.6039, 1e-4);
    EXPECT_NEAR(a.T[4], 9.1510, 1e-4);
    // G = 281 − 7.6258 − 0.035 × 281 = 263.539; Y0 = 280 × 0.6934 = 194.152;
    // yR = 9.151 + 0.1023 × 281 = 37.897; xO = (0.822 − 0.0593) × 345 − 7.6258 = 255.506.
    EXPECT_NEAR(a.G, 263.5392, 1e-4);
    EXPECT_NEAR(a.Y0, 194.152, 1e-9);
    EXPECT_NEAR(a.YR, 37.8973, 1e-4);
    EXPECT_NEAR(a.XO, 255.5057, 1e-4);
    // P(0) = 194.152 − 36.604 − 25.038 − 6.482 = 126.028; P(2) = G − 9.835 − 45.755 = 207.949;
    // P(6) = 37.897 + (255.506 − 130.41) × 0.3083 − 0.03556 × 281 = 66.472;
    // P(9) = (194.152 − 7.626 + 263.539) / 2 = 225.033.
    EXPECT_NEAR(a.P[0], 126.0280, 1e-4);
    EXPECT_NEAR(a.P[2], 207.9492, 1e-4);
    EXPECT_NEAR(a.P[6], 66.4719, 1e-4);
    EXPECT_NEAR(a.P[9], 225.0327, 1e-4);
    const TEnergyFlowPicture pic = EnergyFlowGeometry(v, 345, 281);
    ASSERT_TRUE(pic.Drawn);
    // The ground line at G = 263.5 → 264, from 0 to 0.98 × 345 = 338.1 → 338.
    ASSERT_FALSE(pic.House.empty());
    EXPECT_EQ(pic.House[0], (std::vector<TPixel>{{0, 264}, {338, 264}}));
    // The main band and the technical losses.
    EXPECT_EQ(pic.Bands.size(), 2u);
    EXPECT_EQ(pic.Bands[0].front(), (TPixel{256, 194}));
    EXPECT_TRUE(pic.HeaterShown);
}

TEST(EnergyFlowGeometry, ZeroSidesHiddenBandsAndTinyControls) {
    struct Case {
        const char *Name;
        void (*Change)(TEnergyFlowValues &);
        std::size_t Bands;
    };
    const Case cases[] = {
        {"inputs 0",
         [](TEnergyFlowValues &v) {
             for (int i : {0, 1, 2})
                 v.Set(i, 0);
         },
         0},
        {"outputs 0",
         [](TEnergyFlowValues &v) {
             for (int i = 5; i <= 10; ++i)
                 v.Set(i, 0);
             v.Set(2, 0); // no technical losses either
         },
         0},
        {"technical losses hidden",
         [](TEnergyFlowValues &v) { v.SetOptions(eboShowHeater | eboHideOutput0); }, 1},
        {"heater hidden", [](TEnergyFlowValues &v) { v.SetOptions(eboHideInput2); }, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        TEnergyFlowValues v;
        c.Change(v);
        const TEnergyFlowPicture pic = EnergyFlowGeometry(v, 345, 281);
        EXPECT_EQ(pic.Bands.size(), c.Bands);
        EXPECT_EQ(pic.House.size(), 6u); // ground, two roofs, two walls, chimney
    }
    TEnergyFlowValues v;
    EXPECT_FALSE(EnergyFlowGeometry(v, 10, 10).Drawn);
    EXPECT_TRUE(EnergyFlowGeometry(v, 10, 10).House.empty());
    EXPECT_FALSE(EnergyFlowGeometry(v, 345, 10).Drawn);
    EXPECT_TRUE(EnergyFlowGeometry(v, 11, 11).Drawn);
}

TEST(EnergyFlowGeometry, HideZeroDropsAZeroBandAndTheOthersShareItsThickness) {
    TEnergyFlowValues v;
    v.Set(9, 0); // ventilation
    const std::size_t shown = EnergyFlowGeometry(v, 345, 281).Bands[0].size();
    v.SetOptions(eboShowHeater | eboHideZero);
    const TEnergyFlowAnchors a = EnergyFlowAnchors(v, 345, 281);
    EXPECT_EQ(a.T[9], 0);
    double outputs = 0;
    for (int i = 4; i <= 10; ++i)
        outputs += a.T[static_cast<std::size_t>(i)];
    EXPECT_NEAR(outputs, 0.275 * 281, 1e-9);
    // Its eight points (to the arrow, the arrow, back to the wall) are gone.
    EXPECT_EQ(EnergyFlowGeometry(v, 345, 281).Bands[0].size(), shown - 8);
}

} // namespace
} // namespace calv::test
