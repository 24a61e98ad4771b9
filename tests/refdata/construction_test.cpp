#include "refdata/construction.h"

#include "core/toolbox/mem_table.h"
#include "core/toolbox/physics.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace calv;

namespace {

struct MatData {
    const char *id;
    const char *group;
    long double lambda, density, specHeat, muMin, muMax, emissivity, fixed;
};

// The materials of the worked cases: concrete λ 2.0 (ρ 2400, c 1000, μ 80/130), insulation
// λ 0.04 (μ 1/3), air, a board of emissivity 0, a material without conductivity, a vapour
// barrier with a fixed thickness and no specific heat, a plaster.
const MatData Materials[] = {
    {"concrete", "_Concrete", 2.0L, 2400, 1000, 80, 130, 0.9L, 0},
    {"insul", "_Min_Ins", 0.04L, 30, 1400, 1, 3, 0.9L, 0},
    {"air", "_air", 0.025L, 1.2L, 1000, 1, 1, 0, 0},
    {"board", "_Wood", 0.13L, 500, 1600, 20, 50, 0, 0},
    {"nolambda", "_Misc", 0, 1000, 1000, 10, 10, 0.9L, 0},
    {"barrier", "_Vapour_B", 0.2L, 900, 0, 50000, 50000, 0.9L, 0.001L},
    {"plaster", "_Mortar", 0.7L, 1000, 1000, 10, 10, 0.9L, 0},
};

class Construction : public ::testing::Test {
protected:
    Construction()
        : list(DefaultLanguageCodes(),
               [](const std::string &key, const std::string &) { return "[" + key + "]"; }) {
        for (const auto &s : Materials) {
            auto m = std::make_unique<TMaterial>(&list);
            m->uqId = s.id;
            for (std::size_t i = 0; i < m->Names.size(); ++i)
                m->Names[i] = std::string(s.id) + "." + DefaultLanguageCodes()[i];
            m->idGroup = list.GroupId(s.group);
            m->Conductivity = s.lambda;
            m->Density = s.density;
            m->Spec_Heat = s.specHeat;
            m->Mu_Min = s.muMin;
            m->Mu_Max = s.muMax;
            m->Emissivity = s.emissivity;
            m->FixedThickness = s.fixed;
            list.Add(std::move(m));
        }
    }

    TMaterial *M(const char *id) { return list.Find(id); }

    TMaterialsDef Make(std::vector<std::pair<const char *, long double>> layers) {
        TMatSection section;
        for (auto &[id, d] : layers)
            section.push_back({M(id), d});
        return TMaterialsDef::CreateFromSections({section});
    }

    // 0.2 m concrete inside, 0.1 m insulation outside.
    TMaterialsDef Wall() { return Make({{"concrete", 0.2L}, {"insul", 0.1L}}); }

    // Five layers of 0.001 m, then 0.3 m.
    TMaterialsDef ThinAndThick() {
        return Make({{"plaster", 0.001L},
                     {"plaster", 0.001L},
                     {"plaster", 0.001L},
                     {"plaster", 0.001L},
                     {"plaster", 0.001L},
                     {"concrete", 0.3L}});
    }

    TMaterialList list;
};

} // namespace

// ---- building --------------------------------------------------------------------------------

TEST_F(Construction, ArraysSkipUnknownAndFixedThicknessWins) {
    // "ghost" is unknown; the barrier always takes its 0.001 m; the thickness list is one
    // shorter, so the last identifier is out of the common range.
    const Variant ids(Variant::Array{"concrete", "ghost", "barrier", "insul", "plaster"});
    const Variant ths(Variant::Array{0.2L, 0.05L, 0.5L, 0.1L});
    const auto def = TMaterialsDef::CreateFromArrays(list, ids, ths);
    ASSERT_EQ(def.Count(), 3);
    EXPECT_EQ(def.Layer(0).Material, M("concrete"));
    EXPECT_EQ(def.Layer(1).Material, M("barrier"));
    EXPECT_DOUBLE_EQ(static_cast<double>(def.Layer(1).Thickness), 0.001);
    EXPECT_EQ(def.Layer(2).Material, M("insul"));
    EXPECT_NEAR(static_cast<double>(def.TotalThickness()), 0.301, 1e-12);

    EXPECT_TRUE(TMaterialsDef::CreateFromArrays(list, Variant(), ths).Empty());
    EXPECT_TRUE(TMaterialsDef::CreateFromArrays(list, ids, Variant(0.2L)).Empty());
}

TEST_F(Construction, DropsNonPositiveLayersAndAirAtBothEnds) {
    TMatSections sections = {
        {{M("air"), 0.02L}, {nullptr, 0.1L}, {M("concrete"), 0}, {M("plaster"), -0.01L}},
        {{M("concrete"), 0.2L}, {M("air"), 0.05L}, {M("insul"), 0.1L}, {M("air"), 0.03L}},
        {{M("air"), 0.04L}}};
    const auto def = TMaterialsDef::CreateFromSections(sections);
    ASSERT_EQ(def.Count(), 3);
    EXPECT_EQ(def.Layer(0).Material, M("concrete"));
    EXPECT_EQ(def.Layer(1).Material, M("air")); // inner air layers stay
    EXPECT_EQ(def.Layer(2).Material, M("insul"));

    EXPECT_TRUE(Make({{"air", 0.05L}, {"air", 0.02L}}).Empty());
}

TEST_F(Construction, EmptyConstructionGivesMinusOneButSurfaceResistances) {
    TMaterialsDef def;
    TConstructionResult r;
    EXPECT_EQ(def.Calculate({}, r), -1);
    EXPECT_EQ(r.U, -1);
    EXPECT_DOUBLE_EQ(static_cast<double>(r.Rsi), 0.13);
    EXPECT_DOUBLE_EQ(static_cast<double>(r.Rse), 0.04);
    EXPECT_FALSE(def.HasCondensationRisk(-10, 1.5L, 0, 1e6L));
}

// ---- U value and surface resistances ---------------------------------------------------------

TEST_F(Construction, SurfaceResistancesAndUValue) {
    // R layers = 0.2/2.0 + 0.1/0.04 = 0.1 + 2.5 = 2.6; RT = Rsi + 2.6 + Rse.
    struct Case {
        int surfaceClass, exteriorKind, ventilated, rsiNull;
        double rsi, rse, u;
    };
    const Case cases[] = {
        {3, 0, 0, 0, 0.13, 0.04, 0.36},   // 0.13 + 2.6 + 0.04 = 2.77, 1/2.77 = 0.361
        {3, 0, 1, 0, 0.13, 0.13, 0.35},   // ventilated: 2.86, 0.3497
        {3, 0, 1, 1, 0.0, 0.13, 0.37},    // Rsi-null keeps the ventilated Rse: 2.73, 0.3663
        {1, 1, 0, 0, 0.10, 0.0, 0.37},    // roof on ground: 2.70, 0.3704
        {1, 1, 1, 0, 0.10, 0.0, 0.37},    // ventilation means nothing against the ground
        {2, 2, 0, 0, 0.17, 0.13, 0.34},   // floor over unheated: 2.90, 0.3448
        {2, 0, 1, 0, 0.17, 0.17, 0.34},   // ventilated floor takes Rse = Rsi: 2.94, 0.3401
        {0, 4, 0, 0, 0.13, 0.13, 0.35},   // other class counts as a wall: 2.86
        {3, 128, 0, 0, 0.13, 0.04, 0.36}, // only the low seven bits name the exterior
    };
    for (const auto &c : cases) {
        auto def = Wall();
        TConstructionConditions cond;
        cond.SurfaceClass = c.surfaceClass;
        cond.ExteriorKind = c.exteriorKind;
        cond.Ventilated = c.ventilated;
        cond.RsiNull = c.rsiNull;
        TConstructionResult r;
        const long double u = def.Calculate(cond, r);
        SCOPED_TRACE(::testing::Message() << c.surfaceClass << "/" << c.exteriorKind << "/"
                                          << c.ventilated << "/" << c.rsiNull);
        EXPECT_NEAR(static_cast<double>(r.Rsi), c.rsi, 1e-12);
        EXPECT_NEAR(static_cast<double>(r.Rse), c.rse, 1e-12);
        EXPECT_NEAR(static_cast<double>(r.TotalResistance), c.rsi + 2.6 + c.rse, 1e-12);
        EXPECT_NEAR(static_cast<double>(u), c.u, 1e-12);
    }
}

TEST_F(Construction, LayerWithoutConductivityAddsNoResistance) {
    // 0.13 + 0.1 + 0 + 0.04 = 0.27 -> U = 3.7037 -> 3.70.
    auto def = Make({{"concrete", 0.2L}, {"nolambda", 0.05L}});
    TConstructionResult r;
    EXPECT_NEAR(static_cast<double>(def.Calculate({}, r)), 3.70, 1e-12);
    EXPECT_EQ(def.LayerResistance(1), 0);

    // Nothing resists at all: Rsi-null, ground, λ 0 -> RT 0 -> -1.
    auto none = Make({{"nolambda", 0.05L}});
    TConstructionConditions cond;
    cond.ExteriorKind = ExteriorGround;
    cond.RsiNull = 1;
    EXPECT_EQ(none.Calculate(cond, r), -1);
}

// ---- air layers ------------------------------------------------------------------------------

TEST_F(Construction, AirLayerUsesHalfTheTemperatureDifference) {
    // Wall, 0.05 m air between two boards of emissivity 0 (taken as 0.9), Ti 20, Te -10:
    // ha = max(1.25, 0.025/0.05 = 0.5) = 1.25; E = 1/(1/0.9 + 1/0.9 - 1) = 0.81818;
    // Tm = (20 - -10)/2 + 273.15 = 288.15 K, Tm³ = 23 925 216.2;
    // hr = 0.81818 · 23 925 216.2 · 2.268e-7 = 4.43965; R = 1/(1.25 + 4.43965) = 0.175758.
    // (The true mean, 5 °C, would give hr 3.99 and R 0.192.)
    auto def = Make({{"board", 0.02L}, {"air", 0.05L}, {"board", 0.02L}});
    ASSERT_EQ(def.Count(), 3);
    TConstructionResult r;
    def.Calculate({}, r);
    EXPECT_NEAR(static_cast<double>(def.LayerResistance(1)), 0.1757577, 1e-6);
}

TEST(ConstructionLayer, AirLayerConvectionBySurfaceClass) {
    // At -273.15 °C the radiative part vanishes, leaving R = 1/ha.
    TMaterialList list;
    TMaterial air(&list);
    air.idGroup = list.GroupIndex("_air");
    struct Case {
        int surfaceClass;
        long double d;
        double r;
    };
    const Case cases[] = {
        {1, 0.05L, 1 / 1.95},    // roof: max(1.95, 0.5)
        {1, 0.01L, 1 / 2.5},     // roof, thin: 0.025/0.01 = 2.5
        {2, 0.1L, 1 / 0.330507}, // floor: max(0.12 · 0.1^-0.44 = 0.330507, 0.25)
        {3, 0.05L, 1 / 1.25},    // wall: max(1.25, 0.5)
        {3, 0.01L, 1 / 2.5},     // wall, thin
    };
    for (const auto &c : cases)
        EXPECT_NEAR(static_cast<double>(
                        GetThermalResistance(air, c.surfaceClass, c.d, 0.9L, 0.9L, -273.15L)),
                    c.r, 1e-5)
            << c.surfaceClass << " " << static_cast<double>(c.d);

    // Any other class has no convection: R = 1/hr = 1/4.43965 at 15 °C.
    EXPECT_NEAR(static_cast<double>(GetThermalResistance(air, 0, 0.05L, 0.9L, 0.9L, 15)),
                1 / 4.4396501, 1e-6);
    // No conductance at all gives no resistance instead of a division by zero.
    EXPECT_EQ(GetThermalResistance(air, 0, 0.05L, 0.9L, 0.9L, -273.15L), 0);
    EXPECT_EQ(GetThermalResistance(air, 3, 0, 0.9L, 0.9L, 15), 0);
}

// ---- profiles and condensation ----------------------------------------------------------------

TEST_F(Construction, TemperatureAndVapourProfile) {
    // RT 2.77, Ti - Te = 30: Tsi = 20 - 30·0.13/2.77 = 18.59206;
    // face 1 = 18.59206 - 30·0.1/2.77 = 17.50903; face 2 = 17.50903 - 30·2.5/2.77 = -9.56679
    // = Tse = -10 + 30·0.04/2.77.
    // psat(20) = 1.40974e10·exp(-3928.5/251.667) = 2343.365; psat(-10) =
    // 3.61633e12·exp(-6150.6/263.33) = 259.687; pi = 0.5·2343.365 = 1171.682,
    // pe = 0.7·259.687 = 181.781. s = 0.2·105 = 21 and 0.1·2 = 0.2, Σ 21.2:
    // face 1 p = 1171.682 - 989.902·21/21.2 = 191.119; face 2 p = pe.
    auto def = Wall();
    TConstructionResult r;
    def.Calculate({}, r);
    EXPECT_NEAR(static_cast<double>(r.Tsi), 18.592058, 1e-5);
    EXPECT_NEAR(static_cast<double>(def.Layer(0).FaceTemperature), 17.509025, 1e-5);
    EXPECT_NEAR(static_cast<double>(def.Layer(1).FaceTemperature), -9.566787, 1e-5);
    EXPECT_NEAR(static_cast<double>(r.Tse), -9.566787, 1e-5);
    EXPECT_NEAR(static_cast<double>(r.VapourInt), 1171.682, 1e-2);
    EXPECT_NEAR(static_cast<double>(def.Layer(0).FaceVapourPressure), 191.119, 1e-2);
    EXPECT_NEAR(static_cast<double>(r.VapourLast), 181.781, 1e-2);
    EXPECT_NEAR(static_cast<double>(r.SaturationSi),
                static_cast<double>(SaturationVapourPressure(r.Tsi)), 1e-9);
    EXPECT_NEAR(static_cast<double>(r.SaturationLast),
                static_cast<double>(SaturationVapourPressure(r.Tse)), 1e-6);
}

TEST_F(Construction, WithoutVapourResistanceThePressureFallsByThickness) {
    // Every μ 0, so Σs = 0: the drop is shared by thickness, face 1 after 0.2 of 0.3 m:
    // 1171.682 - 989.902·0.2/0.3 = 511.748.
    M("concrete")->Mu_Min = M("concrete")->Mu_Max = 0;
    M("insul")->Mu_Min = M("insul")->Mu_Max = 0;
    auto def = Wall();
    TConstructionResult r;
    def.Calculate({}, r);
    EXPECT_NEAR(static_cast<double>(def.Layer(0).FaceVapourPressure), 511.748, 1e-2);
    EXPECT_NEAR(static_cast<double>(r.VapourLast), 181.781, 1e-2);
}

TEST_F(Construction, CondensationRisk) {
    // Wall of the profile test: psat(Tsi) = 2146.3, faces 2004.8 / 269.8 against vapour
    // 191.1 / 181.8 -> no risk at RH 0.5.
    auto wall = Wall();
    TConstructionConditions cond;
    TConstructionResult r;
    wall.Calculate(cond, r);
    EXPECT_FALSE(wall.HasCondensationRisk(cond, r));

    // RH 1.0 inside: pi = psat(20) = 2343.4 > psat(18.59) = 2146.3.
    cond.HRInt = 1.0L;
    wall.Calculate(cond, r);
    EXPECT_TRUE(wall.HasCondensationRisk(cond, r));

    // Insulation inside, RH 0.5: pi 1171.7 < psat(Tsi) 2146.3, but the face behind the
    // insulation is at 18.592 - 30·2.5/2.77 = -8.484 °C, psat 296.8, with
    // p = 1171.682 - 989.902·0.2/21.2 = 1162.3.
    auto inverted = Make({{"insul", 0.1L}, {"concrete", 0.2L}});
    cond.HRInt = 0.5L;
    inverted.Calculate(cond, r);
    EXPECT_LT(r.VapourInt, r.SaturationSi);
    EXPECT_TRUE(inverted.HasCondensationRisk(cond, r));

    // Exterior humidity above 1.
    cond.HRExt = 1.01L;
    wall.Calculate(cond, r);
    EXPECT_TRUE(wall.HasCondensationRisk(cond, r));
}

// ---- heat capacity ---------------------------------------------------------------------------

TEST_F(Construction, HeatCapacityOverTheActiveDepth) {
    struct Case {
        std::vector<std::pair<const char *, long double>> layers;
        double c;
    };
    const Case cases[] = {
        // total 0.3, H 0.15, insulation begins at 0.2 -> active 0.1:
        // 2400·1000·0.1/1000 = 240.
        {{{"concrete", 0.2L}, {"insul", 0.1L}}, 240},
        // total 0.1, H 0.05 < 0.1 and D_ins 0.08 > H -> active 0.05: 2400·0.05 = 120.
        {{{"concrete", 0.08L}, {"insul", 0.02L}}, 120},
        // total 0.11, H 0.055, D_ins 0.04 <= H -> active 0.04: 2400·0.04 = 96.
        {{{"concrete", 0.04L}, {"insul", 0.05L}, {"plaster", 0.02L}}, 96},
        // No insulating layer: no active depth.
        {{{"concrete", 0.3L}}, 0},
        // Insulation at the interior surface: D_ins 0.
        {{{"insul", 0.1L}, {"concrete", 0.2L}}, 0},
    };
    for (const auto &c : cases) {
        const auto def = Make(c.layers);
        const TMaterial *none = M("air");
        EXPECT_NEAR(static_cast<double>(def.GetHeatCapacity(none)), c.c, 1e-9);
        EXPECT_EQ(none, nullptr);
    }
}

TEST_F(Construction, HeatCapacityNamesTheMaterialWithoutStorage) {
    // Barrier (c 0, 0.001 m) inside 0.2 m concrete and insulation: D_ins 0.201, active 0.1;
    // barrier 0, concrete 2400·1000·min(0.2, 0.099)/1000 = 237.6.
    auto def = Make({{"barrier", 0.5L}, {"concrete", 0.2L}, {"insul", 0.1L}});
    const TMaterial *none = nullptr;
    EXPECT_NEAR(static_cast<double>(def.GetHeatCapacity(none)), 237.6, 1e-9);
    EXPECT_EQ(none, M("barrier"));

    // A composite of plaster 0.01, barrier 0.001, concrete 0.1 (thickness 0.111) inside
    // insulation: active 0.1; its walk: plaster 1000·1000·0.01/1000 = 10, then the barrier
    // stops it -> 10, and the barrier is named.
    auto composite = std::make_unique<TMaterial>(&list);
    composite->uqId = "comp";
    composite->idGroup = list.CompositeGroupId();
    TMaterial &comp = list.Add(std::move(composite));
    comp.AddLayer(M("plaster"), 0.01L);
    comp.AddLayer(M("barrier"), 0.001L);
    comp.AddLayer(M("concrete"), 0.1L);
    auto withComposite = Make({{"comp", 0.3L}, {"insul", 0.1L}});
    EXPECT_NEAR(static_cast<double>(withComposite.Layer(0).Thickness), 0.111, 1e-12);
    EXPECT_NEAR(static_cast<double>(withComposite.GetHeatCapacity(none)), 10, 1e-9);
    EXPECT_EQ(none, M("barrier"));
}

// ---- drawing -------------------------------------------------------------------------------

TEST_F(Construction, LayoutWidthsGiveThinLayersFourPixels) {
    // T 0.305, W 200: thin layers round(0.001/0.305·200 = 0.66) = 1 < 4 -> 4 each;
    // T' 0.3, W' 180 -> the thick layer 180.
    auto def = ThinAndThick();
    def.LayoutWidths(200);
    const int expected[] = {4, 4, 4, 4, 4, 180};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(def.LayerWidth(i), expected[i]) << i;

    // 0.25 and 0.75 of 50: 12.5 and 37.5 round to the even 12 and 38.
    auto ties = Make({{"plaster", 0.25L}, {"concrete", 0.75L}});
    ties.LayoutWidths(50);
    EXPECT_EQ(ties.LayerWidth(0), 12);
    EXPECT_EQ(ties.LayerWidth(1), 38);
    EXPECT_EQ(ties.LayerColor(1), M("concrete")->GetColor());
    EXPECT_EQ(ties.LayerBrushStyle(1), M("concrete")->GetBrushStyle());
}

TEST_F(Construction, DrawGeometryPositionsAndScales) {
    // Width 240 leaves 200 for the layers: 4·5 + 180; x starts at 20 and advances by w - 1.
    auto def = ThinAndThick();
    TConstructionConditions cond;
    TConstructionResult r;
    def.Calculate(cond, r);
    const auto g = def.DrawGeometry(240, 100, cond, r);
    const std::vector<int> positions = {20, 23, 26, 29, 32, 35, 214};
    EXPECT_EQ(g.Positions, positions);
    ASSERT_EQ(g.Temperature.size(), 9u);                                // Ti, Tsi, six faces, Te
    EXPECT_DOUBLE_EQ(static_cast<double>(g.Temperature.front().Y), 0);  // Ti at the top
    EXPECT_DOUBLE_EQ(static_cast<double>(g.Temperature.back().X), 240); // to the edge
    EXPECT_DOUBLE_EQ(static_cast<double>(g.Temperature.back().Y), 100); // Te at the bottom
    EXPECT_DOUBLE_EQ(static_cast<double>(g.Temperature[2].X), 24);      // first face: 20 + 4

    // Warmer outside: Te at the top.
    cond.TempInt = -10;
    cond.TempExt = 20;
    def.Calculate(cond, r);
    const auto flipped = def.DrawGeometry(240, 100, cond, r);
    EXPECT_DOUBLE_EQ(static_cast<double>(flipped.Temperature.front().Y), 100);
    EXPECT_DOUBLE_EQ(static_cast<double>(flipped.Temperature.back().Y), 0);
}

TEST_F(Construction, DrawGeometryWithoutTemperatureOrPressureRange) {
    // Ti = Te = 10 and both humidities 1: the four pressures are all psat(10), so the pressure
    // scale has no range and there is no temperature line.
    auto def = Wall();
    TConstructionConditions cond;
    cond.TempInt = cond.TempExt = 10;
    cond.HRInt = cond.HRExt = 1;
    TConstructionResult r;
    def.Calculate(cond, r);
    const auto g = def.DrawGeometry(240, 100, cond, r);
    EXPECT_TRUE(g.Temperature.empty());
    ASSERT_EQ(g.Vapour.size(), 3u);
    for (const auto &p : g.Vapour)
        EXPECT_DOUBLE_EQ(static_cast<double>(p.Y), 100);
    for (const auto &p : g.Saturation)
        EXPECT_DOUBLE_EQ(static_cast<double>(p.Y), 100);
}

// ---- result rows ---------------------------------------------------------------------------

TEST_F(Construction, ResultRowsFromInteriorToExterior) {
    // Concrete 0.2, air 0.05 (wall, R 0.175758 with the concrete's 0.9 and the board's 0 ->
    // 0.9), board 0.02 (λ 0.13). Interior row: 20, 0.5·2343.365 = 1171.7, 2343.4.
    // Exterior: -10, 0.7·259.687 = 181.8, 259.7.
    auto def = Make({{"concrete", 0.2L}, {"air", 0.05L}, {"board", 0.02L}});
    std::vector<TLayerResultRow> rows;
    list.SetCurrentLanguage(2);
    const long double u = def.FillResultTable({}, list, rows);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0].Name, "[MatRes1]");
    EXPECT_DOUBLE_EQ(static_cast<double>(rows[0].Temperature), 20);
    EXPECT_DOUBLE_EQ(static_cast<double>(rows[0].VapourPressure), 1171.7);
    EXPECT_DOUBLE_EQ(static_cast<double>(rows[0].SaturationPressure), 2343.4);
    EXPECT_EQ(rows[1].Name, "[MatRes2]");
    EXPECT_NEAR(static_cast<double>(rows[1].Conductance), 1 / 0.13, 1e-9);
    EXPECT_EQ(rows[2].Name, "concrete.en");
    EXPECT_DOUBLE_EQ(static_cast<double>(rows[2].Conductance), 2.0);
    EXPECT_NEAR(static_cast<double>(rows[3].Conductance), 0.05 / 0.1757577, 1e-5);
    EXPECT_NEAR(static_cast<double>(rows[4].Depth), 0.27, 1e-12);
    EXPECT_EQ(rows[5].Name, "[MatRes3]");
    EXPECT_NEAR(static_cast<double>(rows[5].Conductance), 1 / 0.04, 1e-9);
    EXPECT_DOUBLE_EQ(static_cast<double>(rows[5].VapourPressure), 181.8);
    EXPECT_DOUBLE_EQ(static_cast<double>(rows[5].SaturationPressure), 259.7);
    EXPECT_NEAR(static_cast<double>(rows[5].Depth), 0.27, 1e-12);
    // RT = 0.13 + 0.1 + 0.175758 + 0.02/0.13 + 0.04 = 0.599604 -> 1.667769 -> 1.67.
    EXPECT_NEAR(static_cast<double>(u), 1.67, 1e-12);

    TMaterialsDef empty;
    rows.clear();
    EXPECT_EQ(empty.FillResultTable({}, list, rows), 0);
    EXPECT_TRUE(rows.empty());
}

TEST_F(Construction, ResultRowsAppendToAReportTable) {
    TMemTable table(
        {MakeField("idElem", FieldType::AutoInc), MakeField("idModel", FieldType::Integer),
         MakeField("NameMat", FieldType::String, 100), MakeField("UMat", FieldType::Float),
         MakeField("LenghtMat", FieldType::Float), MakeField("Temp", FieldType::Float),
         MakeField("PH2O", FieldType::Float), MakeField("PSat", FieldType::Float),
         MakeField("EpaissTot", FieldType::Float)});
    auto def = Wall();
    def.FillResultTable(7, {}, list, table);
    def.FillResultTable(8, {}, list, table);
    // Five rows per call: interior, boundary layer, two layers, exterior.
    ASSERT_EQ(table.RowCount(), 10u);
    EXPECT_EQ(table.AsInteger(2, "idModel"), 7);
    EXPECT_EQ(table.AsString(2, "NameMat"), "concrete.fr");
    EXPECT_DOUBLE_EQ(table.AsFloat(2, "LenghtMat"), 0.2);
    EXPECT_DOUBLE_EQ(table.AsFloat(3, "Temp"), -9.6); // -9.56679 rounded
    EXPECT_DOUBLE_EQ(table.AsFloat(4, "EpaissTot"), 0.3);
    EXPECT_EQ(table.AsInteger(5, "idElem"), 6);
    EXPECT_EQ(table.AsInteger(5, "idModel"), 8);
}

// ---- materials used --------------------------------------------------------------------------

TEST_F(Construction, CollectMaterialsDeepestFirst) {
    auto add = [&](const char *id) -> TMaterial & {
        auto m = std::make_unique<TMaterial>(&list);
        m->uqId = id;
        m->idGroup = list.CompositeGroupId();
        return list.Add(std::move(m));
    };
    TMaterial &inner = add("inner");
    inner.AddLayer(M("plaster"), 0.01L);
    TMaterial &wall = add("wall");
    wall.AddLayer(&inner, 0.01L);
    wall.AddLayer(M("concrete"), 0.2L);
    auto def = Make({{"wall", 0}, {"insul", 0.1L}});
    std::vector<std::pair<std::string, const TMaterial *>> used;
    def.CollectMaterials(used);
    std::vector<std::string> ids;
    for (const auto &[id, m] : used) {
        ids.push_back(id);
        EXPECT_EQ(m, M(id.c_str()));
    }
    const std::vector<std::string> expected = {"plaster", "inner", "concrete", "wall", "insul"};
    EXPECT_EQ(ids, expected);
}
