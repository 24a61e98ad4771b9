#include "building/balance_pass.h"

#include "building/building.h"
#include "core/element.h"
#include "core/services.h"

#include <atomic>

namespace calv {

namespace {
// Each thread calculates its own project: the open pass is the thread's.
thread_local TCalcPass::TMemo *g_current = nullptr;
// Pass numbers, shared by the threads so that no two passes anywhere have the same.
std::atomic<std::uint64_t> g_serial{0};
} // namespace

TCalcPass::TCalcPass(const TElement &element) : m_outermost(g_current == nullptr) {
    if (!m_outermost)
        return;
    const TElement &root = element.Root();
    root.ResetCachesTree();
    const TElement *building = &root;
    if (!root.IsA(eltElemBuilding))
        // A model calculates under the open project's building.
        building = HasServices() ? Services().Building() : nullptr;
    m_memo = std::make_unique<TMemo>();
    m_memo->Serial = ++g_serial;
    m_memo->BuildingElement = building;
    m_memo->Building = dynamic_cast<const TElemBuilding *>(building);
    if (m_memo->Building)
        m_memo->WhatIf = m_memo->Building->Variation;
    g_current = m_memo.get();
}

TCalcPass::~TCalcPass() {
    if (m_outermost)
        g_current = nullptr;
}

TCalcPass::TMemo *TCalcPass::Current() {
    return g_current;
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
    return g_current ? g_current->Building : nullptr;
}

const TElement *TCalcPass::BuildingElement() {
    return g_current ? g_current->BuildingElement : nullptr;
}

TSankeyOveride TCalcPass::WhatIf() {
    if (g_current)
        return g_current->WhatIf;
    const TElemBuilding *building = CurrentBuilding();
    return building ? building->Variation : TSankeyOveride{};
}

void TCalcPass::SetZoneMode(const TElement &zone, int mode) {
    if (g_current) {
        g_current->ZoneModes[&zone] = mode;
        g_current->LastModeZone = nullptr;
        g_current->EnvelopeSides.clear();
        ++g_current->ModeChanges;
    }
}

void TCalcPass::ForgetEnvelopeSides() {
    if (g_current) {
        g_current->EnvelopeSides.clear();
        ++g_current->ModeChanges;
    }
}

std::optional<int> TCalcPass::ZoneMode(const TElement &zone) {
    if (!g_current)
        return std::nullopt;
    if (g_current->LastModeZone == &zone)
        return g_current->LastMode;
    const auto found = g_current->ZoneModes.find(&zone);
    g_current->LastModeZone = &zone;
    g_current->LastMode =
        found == g_current->ZoneModes.end() ? std::nullopt : std::optional<int>(found->second);
    return g_current->LastMode;
}

} // namespace calv
