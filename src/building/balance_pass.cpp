#include "building/balance_pass.h"

#include "building/building.h"
#include "building/calc_reference.h"
#include "core/element.h"
#include "core/services.h"
#include "refdata/meteo.h"
#include "refdata/ref_data.h"

#include <algorithm>
#include <atomic>

namespace calv {

namespace {
// Pass numbers, shared by the threads so that no two passes anywhere have the same.
std::atomic<std::uint64_t> g_serial{0};
} // namespace

void TCalcPass::MakeMemo(const TElement *building) {
    m_memo = std::make_unique<TMemo>();
    m_memo->Serial = ++g_serial;
    m_memo->BuildingElement = building;
    m_memo->Building = dynamic_cast<const TElemBuilding *>(building);
}

void TCalcPass::Open(const TElement &element) {
    const TElement &root = element.Root();
    root.ResetCachesTree();
    const TElement *building = &root;
    if (!root.IsA(eltElemBuilding))
        // A model calculates under the open project's building.
        building = HasServices() ? Services().Building() : nullptr;
    MakeMemo(building);
    if (m_memo->Building)
        m_memo->WhatIf = m_memo->Building->Variation;
    m_memo->Reference = &RefData();
    m_memo->TranslateMonthNames = true;
    s_current = m_memo.get();
}

TCalcPass::TCalcPass(const TProjectView &project, const TCalcRequest &request)
    : m_outermost(true), m_previous(s_current) {
    const TElemBuilding &building = project.Building;
    building.ResetCachesTree();
    MakeMemo(&building);
    TMemo &memo = *m_memo;
    memo.FromRequest = true;
    memo.Reference = &project.Reference;
    memo.RequestMonthNames = request.MonthNames;
    memo.WhatIf = request.WhatIf;
    const int norm = request.Norm;
    memo.Norm = norm;
    const TMeteo *station =
        FindCalcStation(project.Reference, building.Get(TElemBuilding::Station));
    memo.Station = station;
    memo.CalcAltitude = NormUsesStandardValues(norm) ? (station ? station->Altitude : 0)
                                                     : building.Get(TElemBuilding::Altitude);
    memo.Luxembourg = building.Get(TElemBuilding::bLuxembourg) == 1;
    const TCalcPeriod period = RequestPeriod(building, request);
    memo.BuildingPeriod = std::pair<int, int>(period.First, period.Last);
    // The mean reduction factors take the months as the data module gives them, within 1..12.
    memo.Period =
        std::pair<int, int>(std::clamp(period.First, 1, 12), std::clamp(period.Last, 1, 12));
    m_draws.emplace(request.Draws);
    s_current = m_memo.get();
}

long double TCalcPass::MeanReductionFactor(const TElement &element) {
    return Memoized(&TMemo::MeanFactors, &element, [&element] {
        const auto [first, last] = Period();
        return element.MeanReductionFactorOver(first, last);
    });
}

std::pair<int, int> TCalcPass::Period() {
    return Once(&TMemo::Period, [] {
        return std::pair<int, int>(Services().CalcFirstMonth(), Services().CalcLastMonth());
    });
}

const TElemBuilding *TCalcPass::Building() {
    return s_current ? s_current->Building : nullptr;
}

const TElement *TCalcPass::BuildingElement() {
    return s_current ? s_current->BuildingElement : nullptr;
}

TSankeyOveride TCalcPass::WhatIf() {
    if (s_current)
        return s_current->WhatIf;
    const TElemBuilding *building = CurrentBuilding();
    return building ? building->Variation : TSankeyOveride{};
}

void TCalcPass::SetZoneMode(const TElement &zone, int mode) {
    if (s_current) {
        s_current->ZoneModes[&zone] = mode;
        s_current->LastModeZone = nullptr;
        s_current->EnvelopeSides.clear();
        ++s_current->ModeChanges;
    }
}

void TCalcPass::ForgetEnvelopeSides() {
    if (s_current) {
        s_current->EnvelopeSides.clear();
        ++s_current->ModeChanges;
    }
}

std::optional<int> TCalcPass::LookUpZoneMode(const TElement &zone) {
    const auto found = s_current->ZoneModes.find(&zone);
    s_current->LastModeZone = &zone;
    s_current->LastMode =
        found == s_current->ZoneModes.end() ? std::nullopt : std::optional<int>(found->second);
    return s_current->LastMode;
}

} // namespace calv
