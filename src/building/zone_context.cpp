// What the zones read of the project's building, in one place.
#include "building/zone.h"

#include "core/toolbox/helpers.h"
#include "refdata/meteo.h"
#include "refdata/ref_data.h"

namespace calv::zonectx {

namespace {

TElement *Building() {
    return HasServices() ? Services().Building() : nullptr;
}

std::string BuildingText(std::string_view key) {
    std::string text;
    if (TElement *b = Building())
        b->PropertyTextOf(key, text);
    return text;
}

long double BuildingReal(std::string_view key, long double fallback) {
    const std::string text = BuildingText(key);
    return text.empty() ? fallback : TextToFloatDef(TrimBlanks(text), fallback);
}

int BuildingInt(std::string_view key, int fallback) {
    const std::string text = BuildingText(key);
    return text.empty() ? fallback : TextToIntDef(TrimBlanks(text), fallback);
}

} // namespace

int NormIndex() {
    return HasServices() ? Services().NormIndex() : 0;
}

int NormFamily() {
    return NormFamilyOf(NormIndex());
}

const TMeteo *Station() {
    if (!Building())
        return nullptr;
    return RefData().FindStation(BuildingText("Station"));
}

long double BuildingAltitude() {
    return BuildingReal("Altitude", 500);
}

long double CalcAltitude() {
    const int norm = NormIndex();
    if (norm >= 1 && norm <= 3) {
        const TMeteo *station = Station();
        return station ? station->Altitude : 0;
    }
    return BuildingAltitude();
}

bool Luxembourg() {
    return BuildingInt("bLuxembourg", 0) == 1;
}

int CatTrv() {
    return BuildingInt("Cat_Trv", 1);
}

long double WhatIfVentilationFactor() {
    return 0;
}

std::string BuildingSBEMBldType() {
    return BuildingText("SBEMBldType");
}

int CalcFirstMonth() {
    return HasServices() ? Services().CalcFirstMonth() : 1;
}

int CalcLastMonth() {
    return HasServices() ? Services().CalcLastMonth() : 12;
}

} // namespace calv::zonectx
