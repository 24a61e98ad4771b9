// Envelopes between zones: what they read of the building and the zones, and what the zones'
// balances read of them.
#include "building/balance_pass.h"
#include "building/heated_zone.h"
#include "core/toolbox/physics.h"
#include "envelope/heat_formulas.h"
#include "envelope_fixture.h"

using namespace calv;
using namespace calv::test;

namespace {

// Adds to the shared envelope fixture a short way to give an element a known coefficient, so that
// the expected values below can be worked out by hand.
class EnvelopeZones : public EnvelopeFixture {
protected:
    // Area times U is the element's H in W/K, for example 20 × 0.5 = 10. The same element is
    // returned, so the call can wrap the one that creates it.
    TElemEnveloppe &Plain(TElemEnveloppe &e, long double area, long double u) {
        e.Set(TElemEnveloppe::Area_B, area);
        e.Set(TElemEnveloppe::U_Value, u);
        return e;
    }
};

// The variation replaces U only where two conditions hold together: the envelope faces outside and
// its zone is heated. The buried wall fails the first and the cellar wall the second, so both keep
// 0.3.
TEST_F(EnvelopeZones, WhatIfUReplacesOnlyOutsideEnvelopesOfHeatedZones) {
    TElemEnveloppe &wall = Plain(AddWall(*zone), 10, 0.3L);
    TElemEnveloppe &roof = Plain(AddRoof(*zone), 10, 0.3L);
    TElemEnveloppe &ground = Plain(AddWall(*zone, "Enterré"), 10, 0.3L);
    ground.Set(TElemEnveloppe::Against_P, 1);
    TElement &cave = TElement::Create(eltElemZoneBassment, *building, "Cave");
    TElemEnveloppe &caveWall = Plain(AddWall(cave, "Mur cave"), 10, 0.3L);

    // The switch alone changes nothing. Each kind of surface has its own variation value, and one
    // that has not been set leaves the entered U in force, as the roof shows.
    Building().Variation.Active = 1;
    Building().Variation.VarWallsU = 0.2L;
    EXPECT_EQ(wall.UValue(), 0.2L);
    EXPECT_EQ(roof.UValue(), 0.3L); // no roof variation set
    EXPECT_EQ(ground.UValue(), 0.3L);
    EXPECT_EQ(caveWall.UValue(), 0.3L);
    Building().Variation.VarRoofU = 0.15L;
    EXPECT_EQ(roof.UValue(), 0.15L);
    // VarWallsU still holds 0.2. The wall returns to 0.3 because the variation is applied when U
    // is read and never overwrites the input.
    Building().Variation.Active = 0;
    EXPECT_EQ(wall.UValue(), 0.3L);
}

TEST_F(EnvelopeZones, UnheatedZoneFactorComesFromTheEnvelopesOnBothSides) {
    // The cellar is fed from two sides: its own wall leads outside, and the floor slab, which
    // belongs to the heated zone, reaches it only through the reference set below.
    TElement &cave = TElement::Create(eltElemZoneBassment, *building, "Cave");
    // Towards outside: H = 10 × 1 = 10 W/K, b 1. Towards the heated zone: H = 10 × 0.5 = 5 W/K.
    Plain(AddWall(cave, "Mur cave"), 10, 1);
    TElemEnveloppe &slab = Plain(AddFloor(*zone, "Dalle sur cave"), 10, 0.5L);
    slab.SetReference(&cave);
    // Setting the reference also sets the kind of boundary. The factor of the cellar depends on
    // this link, so it is asserted before the figures.
    ASSERT_EQ(slab.Get(TElemEnveloppe::Against_P), 3);
    EXPECT_EQ(slab.AdjacencyCode(), 83);
    // No ventilation: b = 10 / (10 + 5) = 2/3.
    EXPECT_NEAR(static_cast<TElemZoneOther &>(cave).BFactor(1), 2.0L / 3, 1e-15);
    EXPECT_NEAR(slab.ReductionFactor(1), 2.0L / 3, 1e-15);
    // The reduced coefficient is H weighted by b, 5 × 2/3 = 3.33 W/K. The total coefficient on the
    // next line stays at 5, without b; the two must not be exchanged.
    EXPECT_NEAR(slab.ReducedCoefficient(1), 5 * 2.0L / 3, 1e-15);
    EXPECT_NEAR(slab.TotalTransmissionCoefficient(), 5, 1e-15);
}

TEST_F(EnvelopeZones, CouplingCoefficientAddsTheAirFlowToTheZoneBehind) {
    zone->ReadProperty("ALevelsArea_B", "100");
    zone->ReadProperty("Occ_People", "12");
    TElemEnveloppe &w = Plain(AddWall(*zone), 10, 0.5L);
    w.Set(TElemEnveloppe::SAir_Change_Day, 0.6L);
    w.Set(TElemEnveloppe::SAir_Change_Night, 0.4L);
    // The bridge gets a length only, and the expected H stays at 10 × 0.5 = 5 W/K.
    AddGeneric(eltElemItemThermLin, w, "Pont", {{"Length", "2"}});
    // Flow (0.6 × 12 + 0.4 × 12) / 24 = 0.5 m³/(h·m²); air at 500 m: (1220 − 70) / 3600 =
    // 0.319444 Wh/(m³K); H = 5 W/K: 5 + 0.5 × 100 × 0.319444 = 20.972222 W/K.
    EXPECT_NEAR(w.VentilationRate(1), 0.5, 1e-15);
    // The flow is per m² of floor, so it is multiplied by the 100 m² of the zone and not by the 10
    // m² of the wall.
    EXPECT_NEAR(w.CouplingCoefficient(1), 5 + 0.5L * 100 * 1150 / 3600, 1e-12);
}

// Old files hold the air change as a share of the zone's volume per hour, the present input as a
// flow per m² of floor. The conversion needs the whole zone: a volume of 250 m³ on 80 + 20 = 100
// m² would turn 0.4 into 0.4 × 250 / 100 = 1.
TEST_F(EnvelopeZones, OldAirChangesOfAHeatedZoneUseItsFloorAreaAndVolume) {
    zone->ReadProperty("ALevelsArea_B", "80,20");
    zone->ReadProperty("AlevelsHeight", "2.5");
    const long double volume = static_cast<TElemZoneHeated &>(*zone).NetVolume();
    // With a volume of 0 both sides of the last comparison would be 0 and the test would prove
    // nothing.
    ASSERT_GT(volume, 0);
    TElemEnvWalls &w = AddWall(*zone);
    w.ReadProperty("air_change_night", "0.4");
    // Resolved after the key has been read; the value is compared only once this step is done,
    // when the floor area and volume of the zone are known.
    w.AfterLoadResolve();
    EXPECT_NEAR(w.Get(TElemEnveloppe::SAir_Change_Night), 0.4L * volume / 100, 1e-15);
}

TEST_F(EnvelopeZones, TemperaturesOnTheFarSide) {
    station->Te_Mth[1] = -2;
    TElemEnveloppe &w = Plain(AddWall(*zone), 10, 0.5L);
    EXPECT_EQ(w.OutsideTemperature(1, zone), -2);
    w.Set(TElemEnveloppe::Against_P, 4);
    // The entered temperature counts only while the boundary is of kind 4. It stays stored when
    // the kind changes to 2 below, yet the answer returns to the outdoor −2.
    w.Set(TElemEnveloppe::Temp_Adj, 18.0L);
    EXPECT_EQ(w.AdjacencyCode(), 9);
    EXPECT_EQ(w.OutsideTemperature(1, zone), 18);
    w.Set(TElemEnveloppe::Against_P, 2);
    EXPECT_EQ(w.OutsideTemperature(1, zone), -2); // an unheated space: outdoor air, weighted by b
}

// The loss is taken with the radiative term off and then on, and only the difference is compared,
// so the transmission part drops out and the temperatures of the zone do not matter.
TEST_F(EnvelopeZones, RadiativeBalanceActsOnlyTowardsOutsideAir) {
    station->GH_Mth[1] = 100;
    station->GS_Mth[1] = 100;
    TElemEnveloppe &roof = Plain(AddRoof(*zone), 20, 0.5L); // H = 10 W/K
    roof.Set(TElemEnveloppe::Absorption, 0.9L);
    roof.Set(TElemEnveloppe::Emissivity, 0.9L);
    const long double plain = roof.HeatLoss(1, zone);
    // The roof sees the whole sky: it absorbs 90 and emits 120.528, so the balance is negative and
    // the loss rises. The wall emits half as much, 60.264, and its loss falls.
    roof.Set(TElemEnveloppe::B_Radiatif, 1);
    // Horizontal: (0.9 × 100 − 0.9 × 50 × 31 × 0.0864) × 0.04 × 10 = −12.2112 MJ taken off.
    EXPECT_NEAR(roof.HeatLoss(1, zone) - plain, 12.2112, 1e-12);

    TElemEnveloppe &wall = Plain(AddWall(*zone), 20, 0.5L);
    const long double wallPlain = wall.HeatLoss(1, zone);
    wall.Set(TElemEnveloppe::B_Radiatif, 1);
    // Vertical facing south, I = 100: (90 − 60.264) × 0.4 = 11.8944 MJ taken off.
    EXPECT_NEAR(wallPlain - wall.HeatLoss(1, zone), 11.8944, 1e-12);

    // Against the ground the switch must have no effect. It is turned off first to obtain a new
    // reference value, since the change of boundary alters the loss as well.
    wall.Set(TElemEnveloppe::Against_P, 1);
    wall.Set(TElemEnveloppe::B_Radiatif, 0);
    const long double groundPlain = wall.HeatLoss(1, zone);
    wall.Set(TElemEnveloppe::B_Radiatif, 1);
    EXPECT_EQ(wall.HeatLoss(1, zone), groundPlain);
}

// The value depends on what lies behind: 0 with no reference, 1 with a heated zone, and that of
// the sunspace itself with a double skin, 0 here because it has no windows.
TEST_F(EnvelopeZones, SunspaceValuesComeFromTheZoneBehind) {
    TElemEnveloppe &w = Plain(AddWall(*zone), 10, 0.5L);
    w.Set(TElemEnveloppe::B_Radiatif, 1);
    EXPECT_EQ(w.SunspaceGValue(), 0); // nothing behind
    TElement &other = TElement::Create(eltElemZoneHeated, *building, "Bureaux");
    w.SetReference(&other);
    EXPECT_EQ(w.SunspaceGValue(), 1);
    // A value of 1 does not lead to gains by itself; the zone behind must also be a sunspace.
    EXPECT_EQ(w.HeatGains(1), 0); // only sunspaces give gains
    TElement &serre = TElement::Create(eltElemZoneDblSkin, *building, "Double peau");
    w.SetReference(&serre);
    EXPECT_EQ(w.SunspaceBehind(), &serre);
    EXPECT_EQ(w.SunspaceGValue(), 0); // a sunspace without windows
    EXPECT_EQ(w.HeatGains(1), 0);
}

// A model belongs to no zone, so U, the reduction factor, the total coefficient and the loss are 0
// in spite of the area and U entered. A null zone is accepted for the loss.
TEST_F(EnvelopeZones, ModelsAnswerNothing) {
    services.Models.push_back(TElement::CreateModel(eltElemEnvWalls, "Mur type"));
    auto &model = static_cast<TElemEnveloppe &>(*services.Models.back());
    Plain(model, 10, 0.5L);
    model.Set(TElemEnveloppe::Length, 2.0L);
    model.Set(TElemEnveloppe::U_Value_Lin, 0.5L);
    EXPECT_EQ(model.UValue(), 0);
    EXPECT_EQ(model.ReductionFactor(1), 0);
    EXPECT_EQ(model.AdjacencyCode(), 1);
    EXPECT_EQ(model.TotalTransmissionCoefficient(), 0);
    EXPECT_EQ(model.HeatLoss(1, nullptr), 0);
    // The area term is 10 × 0 because the model's U answers 0, which leaves the model's own linear
    // bridge, 2 × 0.5 = 1 W/K.
    EXPECT_EQ(model.TransmissionCoefficient(), 1); // the bridge term alone remains
}

} // namespace

namespace {

// Fixes 20 °C inside and 0 °C outside for month 1, so that each W/K of H loses 20 × 31 × 0.0864 =
// 53.568 MJ.
class EnvelopeLosses : public EnvelopeZones {
protected:
    EnvelopeLosses() {
        // Room control without supplement: the room temperature is the set point.
        zone->ReadProperty("Int_Temp", "20");
        zone->ReadProperty("Htg_Reg", "1");
        station->Te_Mth[1] = 0;
    }
};

// The factor 0.0864 turns watts over one day into megajoules, 86400 s / 1,000,000. The room
// temperature is asserted first because every figure rests on it.
TEST_F(EnvelopeLosses, MonthlyLossFromTheZoneTemperatures) {
    ASSERT_EQ(static_cast<TElemZoneHeated &>(*zone).RoomTemperature(1, true), 20);
    TElemEnveloppe &roof = Plain(AddRoof(*zone), 20, 0.5L); // H = 10 W/K, b = 1
    // 10 × (20 − 0) × 31 × 0.0864 = 535.68 MJ, filed as roof and as floor, not as wall.
    EXPECT_NEAR(roof.HeatLoss(1, zone), 535.68, 1e-9);
    EXPECT_NEAR(roof.OwnHeatLoss(1), 535.68, 1e-9);
    EXPECT_NEAR(roof.RoofLoss(1, zone), 535.68, 1e-9);
    // A roof answers here with its full loss as well, so adding up the roof, floor and wall
    // answers of one envelope would count it twice.
    EXPECT_NEAR(roof.FloorLoss(1, zone), 535.68, 1e-9);
    EXPECT_EQ(roof.WallLoss(1, zone), 0);
    // Against an unheated space of sub-kind 4 (b 0.7): 535.68 × 0.7 = 374.976.
    building->ResetCachesTree();
    roof.Set(TElemEnveloppe::Against_P, 2);
    roof.Set(TElemEnveloppe::Against_S, 4);
    EXPECT_NEAR(roof.HeatLoss(1, zone), 374.976, 1e-9);
}

// One wall serves both zones. It belongs to the first and is only referred to by the second, and
// the zone passed in decides from which side it is seen, so the heat leaving one zone is what the
// other receives.
TEST_F(EnvelopeLosses, LossBetweenTwoHeatedZonesIsEqualAndOpposite) {
    TElement &offices = TElement::Create(eltElemZoneHeated, *building, "Bureaux");
    offices.ReadProperty("Int_Temp", "15");
    offices.ReadProperty("Htg_Reg", "1");
    TElemEnveloppe &wall = Plain(AddWall(*zone, "Mitoyen"), 20, 0.5L); // H = 10 W/K
    wall.SetReference(&offices);
    ASSERT_EQ(wall.AdjacencyCode(), 9);
    // Seen from the own zone: 10 × (20 − 15) × 31 × 0.0864 = 133.92 MJ; from the offices the
    // same amount flows in.
    EXPECT_NEAR(wall.HeatLoss(1, zone), 133.92, 1e-9);
    EXPECT_NEAR(wall.HeatLoss(1, &offices), -133.92, 1e-9);
    // Inside and outside change places with the zone passed: for the offices, inside is their own
    // 15 °C and outside is the 20 °C of the zone that owns the wall.
    EXPECT_EQ(wall.InsideTemperature(1, &offices), 15);
    EXPECT_EQ(wall.OutsideTemperature(1, &offices), 20);
    // A lost reference: b = 0, no loss.
    wall.TElement::SetReference(nullptr);
    // The reference was cleared through the base class version, not the one an envelope would
    // normally use. The loss must then be 0 and must not fall back on outdoor air.
    EXPECT_EQ(wall.HeatLoss(1, zone), 0);
}

TEST_F(EnvelopeLosses, TheZoneBalanceFilesEachEnvelopeByItsSurface) {
    TElemEnveloppe &roof = Plain(AddRoof(*zone), 20, 0.5L);
    TElemEnveloppe &wall = Plain(AddWall(*zone), 10, 0.5L);
    TElemEnveloppe &floor = Plain(AddFloor(*zone), 40, 0.5L);
    // A fixed factor is used as entered for this kind of boundary: 20 W/K × 0.5 acts like 10 W/K.
    floor.Set(TElemEnveloppe::Against_P, 5);
    floor.Set(TElemEnveloppe::BValueFixed, 0.5L);
    const auto &heated = static_cast<TElemZoneHeated &>(*zone);
    // The balance has to choose one heading per envelope. If it added the floor answer of the roof
    // as well, the floor losses would be 1071.36 instead of 535.68.
    const TMonthBalance b = heated.CalcMonthBalance(TCalcPass(heated), 1, {&roof, &wall, &floor});
    // Roof H 10: 535.68 MJ; wall H 5: 267.84 MJ; floor H 20 with b 0.5: 535.68 MJ.
    EXPECT_NEAR(b.RoofLosses, 535.68, 1e-9);
    EXPECT_NEAR(b.WallLosses, 267.84, 1e-9);
    EXPECT_NEAR(b.FloorLosses, 535.68, 1e-9);
    // Ventilation is part of the total and is taken off first; what is left must be the three
    // envelopes and nothing else, 1339.2 MJ.
    EXPECT_NEAR(b.TotalLosses - b.VentilationLoss, 535.68 + 267.84 + 535.68, 1e-9);
}

} // namespace
