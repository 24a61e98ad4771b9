// The calculation pass as the calculation's context: the building it reads is the root of the
// element it was opened for, whichever project the services hold, and the what-if record and the
// zones' modes are the pass's own.
#include "building_fixture.h"

#include "building/balance_pass.h"
#include "building/heated_zone.h"
#include "building/standard_values.h"
#include "building/zone.h"
#include "support/kept_values.h"

#include <limits>

namespace calv::test {
namespace {

using CalcPassContext = BuildingFixture;

TEST_F(CalcPassContext, ThePassReadsTheBuildingOfItsOwnElement) {
    // The services hold "Maison" under the proof; "Autre" is calculated under EN 13790.
    SetNorm(NormSiaProof);
    auto other = TElement::CreateRoot(eltElemBuilding, "Autre");
    auto &otherBuilding = static_cast<TElemBuilding &>(*other);
    otherBuilding.Set(TElemBuilding::NormForCalculus, static_cast<int>(NormCen));
    auto &zone = static_cast<TElemZoneHeated &>(TElement::Create(eltElemZoneHeated, *other, "Z"));
    {
        TCalcPass pass(zone);
        EXPECT_EQ(CurrentBuilding(), &otherBuilding);
        EXPECT_EQ(zonectx::NormIndex(), NormCen);
        EXPECT_EQ(zonectx::NormFamily(), FamilyCen);
        EXPECT_EQ(zone.StandardValuesMode(), ModeProjectValues);
    }
    // Outside a pass the readers without an element see the services' building, but a zone
    // reads the values of its own building's standard.
    EXPECT_EQ(CurrentBuilding(), building);
    EXPECT_EQ(zonectx::NormIndex(), NormSiaProof);
    EXPECT_EQ(zone.StandardValuesMode(), ModeProjectValues);
    auto &own = static_cast<TElemZoneHeated &>(Add(eltElemZoneHeated, "Logement"));
    EXPECT_EQ(own.StandardValuesMode(), ModeProof);
}

TEST_F(CalcPassContext, ModesAndWhatIfLiveInThePass) {
    SetNorm(NormMinergie);
    auto &zone = static_cast<TElemZoneHeated &>(Add(eltElemZoneHeated, "Logement"));
    building->Variation.Active = 1;
    building->Variation.VarVentilation = 1.5L;
    {
        TCalcPass pass(*building);
        TCalcPass::SetZoneMode(zone, ModeProof);
        EXPECT_EQ(zone.StandardValuesMode(), ModeProof);
        // The record as it stood when the pass opened, whatever changes during the pass.
        building->Variation.VarVentilation = 3;
        EXPECT_EQ(zonectx::WhatIfVentilationFactor(), 1.5L);
        {
            // A pass opened inside joins the open one.
            TCalcPass inner(zone);
            EXPECT_EQ(zone.StandardValuesMode(), ModeProof);
        }
    }
    EXPECT_EQ(zone.StandardValuesMode(), ModeMinergie);
    EXPECT_EQ(zonectx::WhatIfVentilationFactor(), 3);
    // A mode set on the zone for readings outside a calculation stays; a pass's mode goes first.
    zone.SetStandardValuesMode(ModeProjectValues);
    {
        TCalcPass pass(*building);
        EXPECT_EQ(zone.StandardValuesMode(), ModeProjectValues);
        TCalcPass::SetZoneMode(zone, ModeMinergieP);
        EXPECT_EQ(zone.StandardValuesMode(), ModeMinergieP);
    }
    EXPECT_EQ(zone.StandardValuesMode(), ModeProjectValues);
}

// A zone's room temperature of a month is worked out once per pass for each mode: a value read
// during the pass stays for the pass, another mode has its own, the next pass works it out again.
TEST_F(CalcPassContext, RoomTemperaturesAreKeptPerPassAndMode) {
    SetNorm(NormSiaProof);
    auto &zone = static_cast<TElemZoneHeated &>(Add(eltElemZoneHeated, "Logement"));
    auto &other = static_cast<TElemZoneHeated &>(Add(eltElemZoneHeated, "Bureau"));
    // Regulation 1: no supplement under SIA, so the temperature is the zone's own or the table's.
    for (TElemZoneHeated *z : {&zone, &other})
        z->Set(TElemZoneHeated::Htg_Reg, 1);
    zone.Set(TElemZoneHeated::Int_Temp, 21);
    other.Set(TElemZoneHeated::Int_Temp, 18);
    const long double proof = StdRoomTemperature.At(1, zone.Get(TElemZoneHeated::Cat_Building));
    ASSERT_NE(proof, 21);
    {
        TCalcPass pass(*building);
        TCalcPass::SetZoneMode(zone, ModeProjectValues);
        TCalcPass::SetZoneMode(other, ModeProjectValues);
        EXPECT_EQ(zone.RoomTemperature(1, false), 21);
        EXPECT_EQ(other.RoomTemperature(1, false), 18);
        zone.Set(TElemZoneHeated::Int_Temp, 23);
        KeptOrCaught([&] { return zone.RoomTemperature(1, false); },
                     [](long double t) { EXPECT_EQ(t, 21); });
        TCalcPass::SetZoneMode(zone, ModeProof);
        EXPECT_EQ(zone.RoomTemperature(1, false), proof);
        EXPECT_EQ(other.RoomTemperature(1, false), 18);
        TCalcPass::SetZoneMode(zone, ModeProjectValues);
        KeptOrCaught([&] { return zone.RoomTemperature(1, false); },
                     [](long double t) { EXPECT_EQ(t, 21); });
    }
    TCalcPass pass(*building);
    TCalcPass::SetZoneMode(zone, ModeProjectValues);
    EXPECT_EQ(zone.RoomTemperature(1, false), 23);
}

// A plane's irradiation is worked out once per pass and plane and month: another azimuth, tilt,
// sign of a zero or month is another plane; a NaN is never kept; outside a pass it is worked out
// at every ask.
TEST_F(CalcPassContext, APlanesIrradiationIsWorkedOutOncePerPass) {
    int computed = 0;
    const auto ask = [&](long double azimuth, long double tilt, int month) {
        return TCalcPass::PlaneIrradiation(azimuth, tilt, month, [&] {
            ++computed;
            return 100.0L + computed;
        });
    };
    if constexpr (MemoCheck) {
        // Every kept plane is worked out again: one that gives another value stops the pass.
        TCalcPass pass(*building);
        EXPECT_EQ(ask(180, 90, 1), 101.0L);
        EXPECT_THROW(ask(180, 90, 1), std::logic_error);
        return;
    }
    {
        TCalcPass pass(*building);
        EXPECT_EQ(ask(180, 90, 1), 101.0L);
        EXPECT_EQ(ask(180, 90, 1), 101.0L);
        EXPECT_EQ(computed, 1);
        EXPECT_EQ(ask(180, 90, 2), 102.0L);
        EXPECT_EQ(ask(90, 90, 1), 103.0L);
        EXPECT_EQ(ask(180, 45, 1), 104.0L);
        EXPECT_EQ(ask(0.0L, 90, 1), 105.0L);
        EXPECT_EQ(ask(-0.0L, 90, 1), 106.0L);
        EXPECT_EQ(ask(0.0L, 90, 1), 105.0L);
        const long double nan = std::numeric_limits<long double>::quiet_NaN();
        ask(nan, 90, 1);
        ask(nan, 90, 1);
        EXPECT_EQ(computed, 8);
        // Months outside the year are not kept.
        ask(180, 90, 0);
        ask(180, 90, 0);
        EXPECT_EQ(computed, 10);
    }
    EXPECT_EQ(ask(180, 90, 1), 111.0L);
    EXPECT_EQ(ask(180, 90, 1), 112.0L);
    {
        // A new pass forgets the last one's values.
        TCalcPass pass(*building);
        EXPECT_EQ(ask(180, 90, 1), 113.0L);
    }
}

} // namespace
} // namespace calv::test
