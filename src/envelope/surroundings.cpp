/*
 * Answers the questions an envelope component has about its surroundings: the building, the
 * weather station, the zones beside it and the what-if variation. Building data comes from the
 * typed building where there is one, otherwise from the stored text of the generic element,
 * otherwise from a default. Zone questions test the kind of the zone and answer 0 when it does not
 * fit. Station, irradiation and room temperature go through the open calculation pass, which keeps
 * values that many components ask for in turn.
 */
#include "envelope/surroundings.h"

#include "building/balance_pass.h"
#include "building/building.h"
#include "building/calc_reference.h"
#include "building/heated_zone.h"
#include "building/zone.h"
#include "building/zone_other.h"
#include "core/element.h"
#include "core/services.h"
#include "core/toolbox/helpers.h"
#include "core/toolbox/physics.h"
#include "core/toolbox/physics_tables.h"
#include "refdata/meteo.h"

#include <array>
#include <cstdint>

namespace calv::envctx {

namespace {

// The building of the open calculation pass; outside one, the data module's.
const TElement *Building() {
    // While a pass is open its own building is returned, even if that is null; the data module is
    // not tried then.
    if (TCalcPass::Current())
        return TCalcPass::BuildingElement();
    return HasServices() ? Services().Building() : nullptr;
}

const TElemBuilding *RealBuilding() {
    return CurrentBuilding();
}

// A stored number of an element of a kind whose class is not registered (tests, tools).
long double Number(const TElement *element, std::string_view key, long double def) {
    // The default covers three cases: no element, no such property, and text that is not a number.
    // Blanks around the number are removed first.
    std::string text;
    if (!element || !element->PropertyTextOf(key, text))
        return def;
    long double value = 0;
    return TryTextToFloat(TrimBlanks(text), value) ? value : def;
}

} // namespace

long double Rotation() {
    const TElemBuilding *b = RealBuilding();
    return b ? b->Get(TElemBuilding::Rotation) : Number(Building(), "Rotation", 0);
}

long double SoilConductivity() {
    const TElemBuilding *b = RealBuilding();
    // The 2 applies just on the fallback path, when no typed building exists and no readable
    // number is stored.
    return b ? b->Get(TElemBuilding::Soil_Cond) : Number(Building(), "Soil_Cond", 2);
}

long double Altitude() {
    const TElemBuilding *b = RealBuilding();
    return b ? b->Get(TElemBuilding::Altitude) : Number(Building(), "Altitude", 500);
}

const TMeteo *Station() {
    return TCalcPass::Station([] {
        // Stays in force when there is no building to name a station.
        std::string name = "Lausanne";
        if (const TElement *b = Building())
            b->PropertyTextOf("Station", name);
        return FindCalcStation(CalcReference(), TrimBlanks(name));
    });
}

long double StationLatitude(const TElement &element) {
    // An element whose root is not a building, such as one in a detached tree, gets latitude 0
    // even if a station could be found.
    if (!element.Root().IsA(eltElemBuilding))
        return 0;
    const TMeteo *station = Station();
    return station ? station->Latitude : 0;
}

long double PlaneIrradiation(int month, long double azimuth, long double tilt) {
    const TMeteo *station = Station();
    // Checked before the pass is asked, so an invalid month neither reaches the station's arrays
    // nor leaves an entry in the pass.
    if (!station || month < 1 || month > 12)
        return 0;
    // The station is the pass's: the same plane gives the same value in the pass.
    return TCalcPass::PlaneIrradiation(azimuth, tilt, month, [&] {
        return StationPlaneIrradiation(*station, month, azimuth, tilt);
    });
}

long double StationPlaneIrradiation(const TMeteo &station, int month, long double azimuth,
                                    long double tilt) {
    const auto vertical = [&station, month] {
        // West, south, north, east: the call at the end passes v[0] to v[3] in this order, so both
        // places must change together.
        return std::array<long double, 4>{station.VerticalIrradiation(month, ipWest),
                                          station.VerticalIrradiation(month, ipSouth),
                                          station.VerticalIrradiation(month, ipNorth),
                                          station.VerticalIrradiation(month, ipEast)};
    };
    std::array<long double, 4> v;
    // Every plane of the month reads the same four of the pass's station: read once per pass.
    TCalcPass::TMemo *memo = TCalcPass::Current();
    // The kept rows belong to the pass's station. Another station passed in is read directly,
    // otherwise its values would mix with the kept ones.
    if (memo && month >= 1 && month <= 12 && memo->Station && *memo->Station == &station) {
        auto &kept = memo->VerticalIrradiations;
        // The month number is both bit and row index, so bit 0 and row 0 stay unused; March sets
        // bit 3, the value 8.
        const auto bit = static_cast<std::uint16_t>(1U << month);
        auto &row = kept.Values[static_cast<std::size_t>(month)];
        if ((kept.Known & bit) == 0) {
            row = vertical();
            // Marked after the row is filled, so a set bit stands for a row that has been read.
            kept.Known = static_cast<std::uint16_t>(kept.Known | bit);
        } else {
            TCalcPass::Check(row, vertical);
        }
        v = row;
    } else {
        v = vertical();
    }
    // GH_Mth is indexed by the month itself, with no shift to zero, and the month is not tested on
    // this path; callers pass 1 to 12.
    return ValueByOrientationAndTilt(azimuth, tilt, station.GH_Mth[static_cast<std::size_t>(month)],
                                     v[0], v[1], v[2], v[3]);
}

int NormFamily() {
    // The building's standard does not change while a pass is open: read once per pass.
    if (TCalcPass::Building())
        return zonectx::NormFamily();
    if (const TElemBuilding *b = RealBuilding())
        return b->NormFamily();
    const TElement *b = Building();
    if (!b)
        return 0;
    // The norm index of the services stands in when the building stores no readable standard.
    return NormFamilyOf(static_cast<int>(Number(b, "NormForCalculus", Services().NormIndex())));
}

long double WhatIfU(TElementType envelopeKind) {
    const TSankeyOveride whatIf = TCalcPass::WhatIf();
    // Any state but 1 counts as inactive. The caller sees the same 0 for an inactive record and
    // for an envelope kind the record does not cover.
    if (whatIf.Active != 1)
        return 0;
    switch (envelopeKind) {
    case eltElemEnvWalls:
        return whatIf.VarWallsU;
    case eltElemEnvRoof:
        return whatIf.VarRoofU;
    case eltElemEnvFloor:
        return whatIf.VarFloorU;
    default:
        return 0;
    }
}

long double RoomTemperature(const TElement &zone, int month) {
    const auto *z = KindCast<const TElemZoneHeated>(&zone);
    // Other kinds of zone have no answer here; their temperature comes from MonthTemperature.
    if (!z)
        return 0;
    TCalcPass::TMemo *memo = TCalcPass::Current();
    if (!memo)
        return z->RoomTemperature(month, true);
    // The envelopes of a zone ask in turn for the same month: the pass keeps the last answer
    // with its count of mode changes (the standard, the other input of a zone's mode, stays the
    // same in a pass).
    TCalcPass::TMemo::TLastRoomTemperature &last = memo->LastRoomTemperature;
    // One answer is kept, so zone, month and mode count must all agree. A second wall of the same
    // zone in January reuses it; a mode change in between raises the count and forces a new
    // calculation.
    if (last.Zone != z || last.Month != month || last.ModeChanges != memo->ModeChanges) {
        const long double value = z->RoomTemperature(month, true);
        // The count is read after the calculation, so a mode change made during it is already
        // included.
        last = {z, month, memo->ModeChanges, value};
    } else {
        TCalcPass::Check(last.Value, [&] { return z->RoomTemperature(month, true); });
    }
    return last.Value;
}

int HeatingRegulation(const TElement &zone) {
    const auto *z = KindCast<const TElemZoneHeated>(&zone);
    return z ? z->Get(TElemZoneHeated::Htg_Reg) : 0;
}

long double HoursOfUse(const TElement &zone) {
    // Accepts any TElemZone, heated or not; the stored text serves elements without that class.
    if (const auto *z = KindCast<const TElemZone>(&zone))
        return z->Get(TElemZone::Occ_People);
    return Number(&zone, "Occ_People", 0);
}

long double GrossFloorArea(const TElement &zone) {
    const auto *z = KindCast<const TElemZoneHeated>(&zone);
    return z ? z->GrossFloorArea() : 0;
}

void FloorAreaAndVolume(const TElement &zone, long double &area, long double &volume) {
    // Zeroed first, so a zone of no matching kind reports 0 for both instead of the caller's old
    // values.
    area = 0;
    volume = 0;
    if (const auto *heated = KindCast<const TElemZoneHeated>(&zone)) {
        area = heated->GrossFloorArea();
        volume = heated->NetVolume();
    } else if (const auto *other = KindCast<const TElemZoneOther>(&zone)) {
        area = other->Get(TElemZoneOther::Area_B);
        volume = other->Get(TElemZoneOther::Volume_net);
    } else if (zone.IsA(eltElemZoneOther)) {
        area = Number(&zone, "Area_B", 0);
        volume = Number(&zone, "Volume_net", 0);
    }
}

long double BFactor(const TElement &zone, int month) {
    const auto *z = KindCast<const TElemZoneOther>(&zone);
    // Defined for the other zones alone: a heated zone gives 0.
    return z ? z->BFactor(month) : 0;
}

long double MeanWindowG(const TElement &zone, const TElement &excluded) {
    const auto *z = KindCast<const TElemZone>(&zone);
    // The excluded element is handed on by address for the zone to leave out of its mean, so a
    // window can ask about its neighbours without counting itself.
    return z ? z->MeanWindowG(&excluded) : 0;
}

long double MeanWindowShadedFraction(const TElement &zone, const TElement &excluded, int month) {
    const auto *z = KindCast<const TElemZone>(&zone);
    return z ? z->MeanWindowShadedFraction(&excluded, month) : 0;
}

long double MeanWindowFrameFraction(const TElement &zone, const TElement &excluded) {
    const auto *z = KindCast<const TElemZone>(&zone);
    return z ? z->MeanWindowFrameFraction(&excluded) : 0;
}

long double MeanWindowCurtainFraction(const TElement &zone, const TElement &excluded) {
    const auto *z = KindCast<const TElemZone>(&zone);
    return z ? z->MeanWindowCurtainFraction(&excluded) : 0;
}

TWhatIfGlazing WhatIfGlazing() {
    const TSankeyOveride whatIf = TCalcPass::WhatIf();
    if (whatIf.Active != 1)
        return {};
    return {whatIf.VarGlazingU, whatIf.VarGg, whatIf.VarGp};
}

long double MonthTemperature(const TElement &zone, int month) {
    const auto *z = KindCast<const TElemZoneOther>(&zone);
    // The counterpart of RoomTemperature for unheated neighbours; a heated zone gives 0 here.
    return z ? z->MonthTemperature(month) : 0;
}

} // namespace calv::envctx
