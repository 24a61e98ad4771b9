/*
 * Checks the design heating power, from single factors up to the sum over a building. The first
 * tests feed plain numbers to the factor functions and to CompleteHeatingPower, which turns
 * coefficients already held in a TAHeatingPower into watts. The fixture tests build zones with
 * envelope elements, and AddTransmissionCoefficients sorts their losses into outside air, ground,
 * unheated space and neighbours. The last two run the whole chain through the zone and the
 * building.
 */
#include "balance_fixture.h"

#include "building/balance_pass.h"
#include "building/heating_power.h"

using namespace calv;
using namespace calv::test;

namespace {

// Each row starts from −8 °C. The altitude part is −0.5 K per 100 m that the building lies above
// the station, and the time constant takes off up to 3 K more. Adding 0.5 and cutting towards zero
// turns −3.5 into −3 but −3.4 into −2.
TEST(DesignTemperature, SiaCorrectionsRoundTowardsZeroAfterAddingAHalf) {
    struct Case {
        long double building, station, tau, expected;
    };
    const Case cases[] = {
        {800, 500, 60, -11}, // −1.5 − 2 = −3.5 → Int(−3.0) = −3
        {400, 600, 150, -8}, // station above: −1 → Int(−0.5) = 0
        {580, 500, 40, -10}, // −0.4 − 3 = −3.4 → Int(−2.9) = −2
        {620, 500, 40, -11}, // −0.6 − 3 = −3.6 → Int(−3.1) = −3
        {500, 500, 0, -8},   // τ 0 changes nothing
        {500, 500, 250, -8}, // nor τ above 200 h
        {500, 500, 200, -8}, // 200 h: −1 → 0
        {500, 500, 50, -10}, // 50 h: −3 → −2
    };
    for (const Case &c : cases)
        EXPECT_EQ(DesignTemperature(FamilySia, -8, c.building, c.station, c.tau), c.expected)
            << D(c.building) << " " << D(c.station) << " " << D(c.tau);
    // The CEN family returns the station value untouched, although the same figures cost 3 K in
    // the first SIA row.
    EXPECT_EQ(DesignTemperature(FamilyCen, -8, 800, 500, 60), -8);
}

TEST(HeatingPowerFactors, GroundCapacityAndReheat) {
    EXPECT_EQ(GroundFactor(FamilySia, 1.5L), 1.5L);
    // A depth of exactly 2 still belongs to the shallow step.
    EXPECT_EQ(GroundFactor(FamilySia, 2), 1.5L);
    EXPECT_EQ(GroundFactor(FamilySia, 3), 1.3L);
    EXPECT_EQ(GroundFactor(FamilySia, 6), 1.2L);
    EXPECT_EQ(GroundFactor(FamilyCen, 1.5L), 1.45L);
    EXPECT_NEAR(D(AnnualMeanFactor(20, 9, -10)), 11.0 / 30.0, 1e-15);
    // Room and design temperature are equal here, so the quotient (20 − 9) / (20 − 20) has no
    // value; the function answers 1.
    EXPECT_EQ(AnnualMeanFactor(20, 9, 20), 1);

    // The bounds 250 and 500 belong to the class above them.
    EXPECT_EQ(CapacityClass(249.999L), 1);
    EXPECT_EQ(CapacityClass(250), 2);
    EXPECT_EQ(CapacityClass(499.9L), 2);
    EXPECT_EQ(CapacityClass(500), 3);
    EXPECT_EQ(ReheatFactor(2, 300, 2), 6);  // residential, any class
    EXPECT_EQ(ReheatFactor(5, 600, 1), 25); // other, class 3
    EXPECT_EQ(ReheatFactor(5, 100, 4), 4);  // other, class 1
    EXPECT_EQ(ReheatFactor(5, 300, 3), 13); // other, class 2
    // Reheat times of 0 and 5 hours lie outside the table and give no extra power instead of an
    // error.
    EXPECT_EQ(ReheatFactor(1, 300, 0), 0);
    EXPECT_EQ(ReheatFactor(1, 300, 5), 0); // no table entry
}

TEST(HeatingPowerTotals, ReheatTotalAndHotWater) {
    TAHeatingPower p;
    // CompleteHeatingPower rounds the coefficients in place to one decimal before it forms the
    // total: 79.96 becomes 80 and 10.04 becomes 10.
    p.HTie = 79.96L;
    p.HTiue = 10.04L;
    TPowerTotalsInputs in;
    in.TemperatureDifference = 30;
    in.VentilationMax = 16.944L;
    in.InterHeating = 1;
    in.Category = 1;
    in.Capacity = 300;
    in.ReheatHours = 2;
    in.GrossFloorArea = 150;
    in.EnergyReferenceArea = 150;
    in.HotWaterDemandPeriod = 81.37L;
    CompleteHeatingPower(p, in);
    EXPECT_EQ(p.HTie, 80);
    EXPECT_EQ(p.HTiue, 10);
    EXPECT_NEAR(D(p.HVentilation), 16.9, 1e-15);
    EXPECT_EQ(p.fRH, 6);
    EXPECT_EQ(p.BoostPower, 900); // 6 W/m² × 150 m²
    // 30 × (16.9 + 80 + 10) + 900 = 4107
    EXPECT_NEAR(D(p.TotalPower), 4107, 1e-9);
    // 81.37 × 150 / 8760 × 0.2777 × 1000 = 386.93 → 387 W
    EXPECT_EQ(p.WaterPower, 387);

    in.InterHeating = 0; // reheat only under intermittent heating
    // The same p can be completed again: rounded coefficients round to themselves, and the powers
    // are overwritten, not added up. 30 × 106.9 = 3207.
    CompleteHeatingPower(p, in);
    EXPECT_EQ(p.BoostPower, 0);
    EXPECT_NEAR(D(p.TotalPower), 3207, 1e-9);
}

class TransmissionCoefficients : public BalanceFixture {
protected:
    // Runs the transmission step alone on a fresh result, with 20 °C inside and −8 °C outside, so
    // temperature ratios have 28 K below the line.
    TAHeatingPower Run(const TElement &zone, int family = FamilySia) {
        TAHeatingPower p;
        TTransmissionInputs in;
        in.Family = family;
        in.GroundAnnualFactor = 0.4L;
        in.RoomTemperature1 = 20;
        in.DesignTemperature = -8;
        AddTransmissionCoefficients(p, zone, Collect(zone), in);
        return p;
    }
};

TEST_F(TransmissionCoefficients, WindowsCountInTheirEnvelopeAndInTheWindowsAndDoors) {
    auto &zone = Zone();
    // The third argument is the adjacency: 0 outside air, 1 ground, 2 unheated space, 3 another
    // zone, 4 a neighbour at a given temperature. The fourth is the loss coefficient in W/K.
    auto &wall = Wall(zone, "Façade", 0, 50);
    wall.B = 0.8L;
    AddWindow(wall, "Fenêtre").H = 6;
    const TAHeatingPower p = Run(zone);
    EXPECT_NEAR(D(p.HTie), 56, 1e-12);           // no reduction towards outside air
    EXPECT_NEAR(D(p.HWindowsDoors), 4.8, 1e-12); // b of the envelope × 6
}

TEST_F(TransmissionCoefficients, GroundUnheatedAndNeighbours) {
    auto &zone = Zone();
    auto &ground = Wall(zone, "Enterré", 1, 10);
    ground.B = 0.5L;
    ground.Depth = 1.5L;
    auto &cellar = Wall(zone, "Cave", 2, 10);
    cellar.B = 0.5L;
    Put<TDoorDouble>(eltElemItemDoor, cellar, "Porte").H = 2;
    Wall(zone, "Mitoyen", 4, 28).Outside = 15;

    const TAHeatingPower sia = Run(zone);
    EXPECT_NEAR(D(sia.HTig), 3, 1e-12);  // 10 × 0.5 × 1.5 × 0.4
    EXPECT_NEAR(D(sia.HTiue), 6, 1e-12); // 0.5 × (10 + 2)
    EXPECT_NEAR(D(sia.HTij), 5, 1e-12);  // 28 × (20 − 15) / (20 + 8) = 28 × 5/28
    EXPECT_NEAR(D(Run(zone, FamilyCen).HTig), 2.9, 1e-12); // fg1 1.45
}

TEST_F(TransmissionCoefficients, PartitionTowardsACoolerZoneCountsItsTemperature) {
    // Zone A at 20 °C, zone B at 16 °C behind a partition of A referring to B and a partition of
    // B referring to A. Seen from A the far side of both is B: fj = (20 − 16) / 28 = 1/7.
    auto &a = Zone("A");
    auto &b = Zone("B");
    auto &own = Wall(a, "Vers B", 3, 28);
    own.SetReference(&b);
    own.FarSideByZone = true;
    own.ReferenceTemperature = 16;
    own.OwnZoneTemperature = 20;
    // This partition belongs to B yet counts for A, with its two temperatures read the other way
    // round: the far side is now OwnZoneTemperature. Without it the sum would stop at 28 / 7 = 4.
    auto &theirs = Wall(b, "Vers A", 3, 14);
    theirs.SetReference(&a);
    theirs.FarSideByZone = true;
    theirs.ReferenceTemperature = 20;
    theirs.OwnZoneTemperature = 16;
    // 28 / 7 + 14 / 7
    EXPECT_NEAR(D(Run(a).HTij), 6, 1e-12);
}

TEST_F(TransmissionCoefficients, AgainstAZoneThatIsNotHeatedCountsAsUnheated) {
    auto &zone = Zone();
    auto &wall = Wall(zone, "Contre zone", 3, 10);
    // No reference zone is set, so the loss goes to the unheated share as 0.3 × 10 = 3, and HTij
    // stays 0 so that it is not counted twice.
    wall.B = 0.3L;
    const TAHeatingPower p = Run(zone);
    EXPECT_NEAR(D(p.HTiue), 3, 1e-12);
    EXPECT_EQ(p.HTij, 0);
}

TEST_F(TransmissionCoefficients, ZoneHeatingPowerUnderCen) {
    // θe = Te_min −10 °C; θi 20; HTie 60 + 20 = 80; HV = 50 × 1220 / 3600 = 16.94 → 16.9;
    // total 30 × 96.9 = 2907 W.
    SetNorm(4);
    auto &zone = Zone();
    // Equal day and night rates make the result independent of which one is taken as the maximum.
    zone.Set(TElemZoneHeated::SAir_Change_Day, 0.5L);
    zone.Set(TElemZoneHeated::SAir_Change_Night, 0.5L);
    auto &wall = Wall(zone, "Façade", 0, 60);
    AddWindow(wall, "Fenêtre").H = 20;
    const TAHeatingPower p = zone.CalcHeatingPower(TCalcPass(zone));
    EXPECT_EQ(p.DesignTemperature, -10);
    EXPECT_NEAR(D(p.HTie), 80, 1e-12);
    EXPECT_NEAR(D(p.HVentilation), 16.9, 1e-12);
    EXPECT_NEAR(D(p.TotalPower), 2907, 1e-9);
    auto *root = dynamic_cast<TElemBuilding *>(building.get());
    ASSERT_NE(root, nullptr);
    EXPECT_NEAR(D(root->TotalHeatingPower(TCalcPass(*root))), 2907, 1e-9);
}

TEST_F(TransmissionCoefficients, BuildingSumsItsHeatedZones) {
    // CEN, θe −10 °C: 30 K × 80 W/K = 2400 W and 31 K × 100 W/K = 3100 W.
    SetNorm(4);
    Wall(Zone("A"), "Façade", 0, 80);
    auto &b = Zone("B");
    // A room temperature of its own shows that each zone is computed with its own difference; 30 K
    // for both would give 5400 W.
    b.Set(TElemZoneHeated::Int_Temp, 21);
    Wall(b, "Façade", 0, 100);
    auto *root = dynamic_cast<TElemBuilding *>(building.get());
    ASSERT_NE(root, nullptr);
    EXPECT_NEAR(D(root->TotalHeatingPower(TCalcPass(*root))), 5500, 1e-9);
}

} // namespace
