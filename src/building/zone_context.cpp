// What the zones read of the project's building, in one place.
#include "building/balance_pass.h"
#include "building/building.h"
#include "building/calc_reference.h"
#include "building/zone.h"

#include "refdata/meteo.h"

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
        return b ? FindCalcStation(CalcReference(), b->Get(TElemBuilding::Station)) : nullptr;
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

namespace {

// The period the pass was opened for, or the building's under its standard, read once per pass.
std::pair<int, int> Period() {
    return TCalcPass::Once(&TCalcPass::TMemo::BuildingPeriod, [] {
        if (const TElemBuilding *b = Building())
            return std::pair<int, int>(b->CalcFirstMonth(), b->CalcLastMonth());
        return HasServices()
                   ? std::pair<int, int>(Services().CalcFirstMonth(), Services().CalcLastMonth())
                   : std::pair<int, int>(1, 12);
    });
}

} // namespace

int CalcFirstMonth() {
    return Period().first;
}

int CalcLastMonth() {
    return Period().second;
}

} // namespace calv::zonectx
