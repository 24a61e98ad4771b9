// A single-zone house: four walls with a window each, a roof and a floor over the ground, the
// January balance of transmission losses and solar gains formed as the heated zone sums its
// elements, and the heating demand with the utilisation factor, worked by hand.
#include "building/balance.h"
#include "building/results.h"
#include "window_fixture.h"

namespace calv::test {
namespace {

using W = TElemItemWindow;

class House : public WindowTest {
protected:
    House() {
        Norm(4); // EN 13790: the window's g is its glazing's Gg
        const TGlazing *glazing =
            AddGlazing("{33333333-2222-3333-4444-555555555555}", "Isolant", 1.0L, 0.5L, 0.6L, 0.8L);
        const long double orientations[] = {0, 90, 180, 270};
        for (long double orientation : orientations) {
            TElemEnvWalls &wall = AddWall(*zone, "Mur " + FloatToText(orientation));
            wall.Set(TElemEnveloppe::Area_B, 30.0L);
            wall.Set(TElemEnveloppe::U_Value, 0.2L);
            wall.Set(TElemEnveloppe::Orientation, orientation);
            W &w = AddWindow(wall, "Fenêtre " + FloatToText(orientation));
            w.SetGlazing(glazing, false);
            w.Set(W::Area_B, 3.0L);
            w.Set(W::TypeIntercalaire, 2); // frame fraction 0.30, 4 m of edge per m²
            w.Set(W::Frm_U_Value, 1.5L);
            w.Set(W::U_Value_Lin, 0.05L);
            w.Set(W::Shd.Shading, ShadingFixed);
            w.Set(W::Shd.Factor, 0.2L);
        }
        TElemEnvRoof &roof = AddRoof(*zone);
        roof.Set(TElemEnveloppe::Area_B, 100.0L);
        roof.Set(TElemEnveloppe::U_Value, 0.15L);
        TElemEnvFloor &floor = AddFloor(*zone);
        floor.Set(TElemEnveloppe::Area_B, 100.0L);
        floor.Set(TElemEnveloppe::U_Value, 0.25L);
        floor.Set(TElemEnveloppe::Against_P, 5); // on the ground, with its given b
        floor.Set(TElemEnveloppe::BValueFixed, 0.6L);
        // January: 20 K between the room and outside; facades south 100, east and west 50,
        // north 20 MJ/m².
        station->Te_Mth[1] =
            static_cast<TElemEnveloppe &>(*zone->GetChild(0)).InsideTemperature(1, zone) - 20;
        SetFacades(1, 100, 50, 50, 20);
        building->ResetCachesTree();
    }
};

TEST_F(House, JanuaryBalanceAndHeatingDemand) {
    TElementList elements;
    zone->CollectDescendants(elements);
    ASSERT_EQ(elements.size(), 10u);
    TMonthBalance january;
    AddElementsToBalance(january, 1, elements, *zone, 1);

    // b × H, W/K:
    //   each wall 0.2 × (30 − 3) = 5.4, four: 21.6
    //   each window 3 × (1.5 × 0.3 + 1.0 × 0.7) + 3 × 4 × 0.05 = 3.45 + 0.6 = 4.05, four: 16.2
    //   roof 0.15 × 100 = 15; floor 0.6 × 0.25 × 100 = 15
    //   total 67.8
    EXPECT_NEAR(january.TotalCoefficient, 67.8, 1e-9);
    // Losses: × 20 K × 31 days × 0.0864 = × 53.568 MJ per W/K.
    //   walls 21.6 × 53.568 = 1157.0688; windows 16.2 × 53.568 = 867.8016;
    //   roof 803.52; floor 803.52; total 3631.9104 MJ.
    EXPECT_NEAR(january.TotalLosses, 3631.9104, 1e-6);
    // The windows' losses are filed under no surface.
    EXPECT_NEAR(january.WallLosses, 1157.0688, 1e-6);
    EXPECT_NEAR(january.RoofLosses, 803.52, 1e-6);
    EXPECT_NEAR(january.FloorLosses, 803.52, 1e-6);
    // Solar gains of each window: (1 − 0.2) × 3 × (1 − 0.3) × g 0.5 × I = 0.84 × I;
    // 0.84 × (100 + 50 + 50 + 20) = 184.8 MJ.
    EXPECT_NEAR(january.TotalGains, 184.8, 1e-9);

    // Heating demand Qh = Ql − η × Qg, with γ = 184.8 / 3631.9104 = 0.0508823, a time constant
    // of 100 kJ/(m²K) × 100 m² / 67.8 W/K / 3.6 = 40.970 h, so a = 1 + 40.970 / 15 = 3.73134
    // and η = (1 − γ^a) / (1 − γ^(a+1)) = 0.9999858: Qh = 3631.9104 − 184.7974 = 3447.1130 MJ.
    const long double gamma = GainLossRatio(january.TotalGains, january.TotalLosses);
    const long double tau = TimeConstant(100, 100, january.TotalCoefficient);
    EXPECT_NEAR(tau, 40.970174, 1e-6);
    const long double eta = UtilisationFactor(1, 1, gamma, tau);
    EXPECT_NEAR(eta, 0.9999858, 1e-7);
    EXPECT_NEAR(january.TotalLosses - eta * january.TotalGains, 3447.1130, 1e-4);
}

} // namespace
} // namespace calv::test
