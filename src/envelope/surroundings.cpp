#include "envelope/surroundings.h"

#include "building/building.h"
#include "building/zone_other.h"

#include "core/element.h"
#include "core/services.h"
#include "core/toolbox/helpers.h"
#include "refdata/ref_data.h"

namespace calv::envctx {

namespace {

TElement *Building() {
    return HasServices() ? Services().Building() : nullptr;
}

long double Number(const TElement *element, std::string_view key, long double def) {
    std::string text;
    if (!element || !element->PropertyTextOf(key, text))
        return def;
    long double value = 0;
    return TryTextToFloat(TrimBlanks(text), value) ? value : def;
}

} // namespace

long double Rotation() {
    return Number(Building(), "Rotation", 0);
}

long double SoilConductivity() {
    return Number(Building(), "Soil_Cond", 2);
}

long double Altitude() {
    return Number(Building(), "Altitude", 500);
}

const TMeteo *Station() {
    std::string name = "Lausanne";
    if (const TElement *b = Building())
        b->PropertyTextOf("Station", name);
    return RefData().FindStation(name);
}

int NormFamily() {
    const TElement *b = Building();
    if (!b)
        return 0;
    return NormFamilyOf(static_cast<int>(Number(b, "NormForCalculus", Services().NormIndex())));
}

long double WhatIfU(TElementType /*envelopeKind*/) {
    return 0;
}

long double RoomTemperature(TElement & /*zone*/, int /*month*/) {
    return 0;
}

long double HoursOfUse(TElement &zone) {
    return Number(&zone, "Occ_People", 0);
}

long double GrossFloorArea(TElement & /*zone*/) {
    return 0;
}

void FloorAreaAndVolume(TElement &zone, long double &area, long double &volume) {
    area = 0;
    volume = 0;
    if (zone.IsA(eltElemZoneOther)) {
        area = Number(&zone, "Area_B", 0);
        volume = Number(&zone, "Volume_net", 0);
    }
}

long double BFactor(TElement & /*zone*/, int /*month*/) {
    return 0;
}

long double MeanWindowG(TElement & /*zone*/, const TElement & /*excluded*/) {
    return 0;
}

long double MeanWindowShadedFraction(TElement & /*zone*/, const TElement & /*excluded*/,
                                     int /*month*/) {
    return 0;
}

long double MeanWindowFrameFraction(TElement & /*zone*/, const TElement & /*excluded*/) {
    return 0;
}

long double MeanWindowCurtainFraction(TElement & /*zone*/, const TElement & /*excluded*/) {
    return 0;
}

TWhatIfGlazing WhatIfGlazing() {
    const auto *b = dynamic_cast<const TElemBuilding *>(Building());
    if (!b || b->Variation.Active != 1)
        return {};
    return {b->Variation.VarGlazingU, b->Variation.VarGg, b->Variation.VarGp};
}

long double MonthTemperature(TElement &zone, int month) {
    auto *z = dynamic_cast<TElemZoneOther *>(&zone);
    return z ? z->MonthTemperature(month) : 0;
}

} // namespace calv::envctx
