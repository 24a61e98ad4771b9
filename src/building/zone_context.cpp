// What the zones read of the project's building, in one place.
#include "building/balance_pass.h"
#include "building/building.h"
#include "building/zone.h"

#include "refdata/meteo.h"
#include "refdata/ref_data.h"

namespace calv::zonectx {

namespace {

const TElemBuilding *Building() {
    return CurrentBuilding();
}

} // namespace

int NormIndex() {
    // The standard in force does not change while a pass is open: read once per pass.
    return TCalcPass::Once(&TCalcPass::TMemo::Norm, [] {
        if (const TElemBuilding *b = Building())
            return b->Norm();
        return HasServices() ? Services().NormIndex() : 0;
    });
}

int NormFamily() {
    return NormFamilyOf(NormIndex());
}

const TMeteo *Station() {
    return TCalcPass::Station([] {
        const TElemBuilding *b = Building();
        return b ? RefData().FindStation(b->Get(TElemBuilding::Station)) : nullptr;
    });
}

long double BuildingAltitude() {
    const TElemBuilding *b = Building();
    return b ? b->Get(TElemBuilding::Altitude) : 0;
}

long double CalcAltitude() {
    // Neither the standard nor the station changes while a pass is open: read once per pass.
    return TCalcPass::Once(&TCalcPass::TMemo::CalcAltitude, [] {
        const TElemBuilding *b = Building();
        return b ? b->CalcAltitude() : 0;
    });
}

bool Luxembourg() {
    // Asked several times per zone and month; the building's rules do not change in a pass.
    return TCalcPass::Once(&TCalcPass::TMemo::Luxembourg, [] {
        const TElemBuilding *b = Building();
        return b && b->Get(TElemBuilding::bLuxembourg) == 1;
    });
}

int CatTrv() {
    const TElemBuilding *b = Building();
    return b ? b->Get(TElemBuilding::Cat_Trv) : 0;
}

long double WhatIfVentilationFactor() {
    const TSankeyOveride whatIf = TCalcPass::WhatIf();
    return whatIf.Active == 0 ? 0 : whatIf.VarVentilation;
}

std::string BuildingSBEMBldType() {
    const TElemBuilding *b = Building();
    return b ? b->Get(TElemBuilding::SBEMBldType) : std::string();
}

int CalcFirstMonth() {
    if (const TElemBuilding *b = Building())
        return b->CalcFirstMonth();
    return HasServices() ? Services().CalcFirstMonth() : 1;
}

int CalcLastMonth() {
    if (const TElemBuilding *b = Building())
        return b->CalcLastMonth();
    return HasServices() ? Services().CalcLastMonth() : 12;
}

} // namespace calv::zonectx
