/*
 * Opens calculation passes and answers questions from the memo of the open one. Whether a pass
 * starts from an element or from a request, MakeMemo first lays out room for the tree, then the
 * context is filled in, and last the memo becomes the thread's through s_current. Functions such
 * as Period and WhatIf read that pointer, so their answers depend on the pass open on the calling
 * thread; with none open they turn to the services or the current building.
 */
#include "building/balance_pass.h"

#include "building/building.h"
#include "building/calc_reference.h"
#include "core/element.h"
#include "core/services.h"
#include "refdata/meteo.h"
#include "refdata/ref_data.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <stdexcept>

namespace calv {

namespace {
// Pass numbers, shared by the threads so that no two passes anywhere have the same.
std::atomic<std::uint64_t> g_serial{0};
} // namespace

namespace {

// The elements of the tree in their order, the root first.
void Gather(const TElement &element, std::vector<const TElement *> &out) {
    out.push_back(&element);
    for (const auto &child : element.Children())
        Gather(*child, out);
}

// Serial numbers spread wider than this over a tree are not kept in a table: its elements then
// work their figures out at every ask, as models do.
constexpr std::uint64_t SerialSpread = 8;

// The kind of figures an element of each class gets, worked out once for every class.
TCalcPass::TMemo::TKind FiguresKindOf(TElementType type) {
    using TKind = TCalcPass::TMemo::TKind;
    static const std::array<TKind, ElementTypeCount> kinds = [] {
        std::array<TKind, ElementTypeCount> out{};
        for (int k = 0; k < ElementTypeCount; ++k) {
            const auto t = static_cast<TElementType>(k);
            // The first match wins, so the order of the tests decides for a class that inherits
            // from several of these kinds.
            out[static_cast<std::size_t>(k)] =
                KindInherits(t, eltElemEnveloppe)    ? TKind::Envelope
                : KindInherits(t, eltElemItem)       ? TKind::Item
                : KindInherits(t, eltElemZoneHeated) ? TKind::HeatedZone
                : KindInherits(t, eltElemZoneOther)  ? TKind::UnheatedZone
                                                     : TKind::Other;
        }
        return out;
    }();
    // A negative type becomes a huge index here and so falls to Other below.
    const auto k = static_cast<std::size_t>(type);
    return k < kinds.size() ? kinds[k] : TKind::Other;
}

} // namespace

void TCalcPass::MakeMemo(const TElement &root, const TElement *building) {
    // Default-initialised: the kept values are read only once known.
    m_memo.reset(new TMemo);
    TMemo &memo = *m_memo;
    memo.Serial = ++g_serial;
    memo.BuildingElement = building;
    memo.Building = dynamic_cast<const TElemBuilding *>(building);

    std::vector<const TElement *> elements;
    elements.reserve(static_cast<std::size_t>(root.CountDescendants()) + 1);
    Gather(root, elements);
    std::uint64_t first = elements.front()->Serial(), last = first;
    for (const TElement *e : elements) {
        first = std::min(first, e->Serial());
        last = std::max(last, e->Serial());
    }
    // With 1000 elements the limit is 8 × 1000 + 4096 = 12096. Returning here leaves BySerial
    // empty, so FiguresOf finds nothing for any element; the rest of the memo still works.
    if (last - first >= SerialSpread * elements.size() + 4096)
        return;
    memo.FirstSerial = first;
    // Serial numbers 100 to 104 need 5 places. FiguresOf subtracts unsigned, so a number below the
    // first wraps round and fails its size check.
    memo.BySerial.assign(static_cast<std::size_t>(last - first + 1), 0);
    memo.Elements.reserve(elements.size());
    std::uint32_t counts[5] = {};
    for (const TElement *e : elements) {
        std::uint32_t &place = memo.BySerial[static_cast<std::size_t>(e->Serial() - first)];
        if (place != 0)
            continue; // two elements of one number (made by two data modules): neither keeps
        TMemo::TElementFigures figures;
        // FiguresOf compares this address, so a second element with the same serial number gets
        // nullptr, not the figures of the first.
        figures.Element = e;
        figures.Kind = FiguresKindOf(e->ElementType());
        // Counted separately for each kind: the third envelope gets 2, whatever stands between
        // them in the tree.
        figures.KindIndex = counts[static_cast<std::size_t>(figures.Kind)]++;
        memo.Elements.push_back(figures);
        place = static_cast<std::uint32_t>(memo.Elements.size());
    }
    // Sized once, after the count: the memo keeps pointers into these lists (LastEnvelopeFigures),
    // which a later resize could leave dangling.
    memo.Envelopes.resize(counts[static_cast<std::size_t>(TMemo::TKind::Envelope)]);
    memo.Items.resize(counts[static_cast<std::size_t>(TMemo::TKind::Item)]);
    memo.HeatedZones.resize(counts[static_cast<std::size_t>(TMemo::TKind::HeatedZone)]);
    memo.UnheatedZones.resize(counts[static_cast<std::size_t>(TMemo::TKind::UnheatedZone)]);
}

// Stricter than ==: 0 and -0 differ, while a NaN equals another of the same bits.
bool SameBits(long double a, long double b) {
    // The ten bytes of the x87 value; the padding after them is not the value's.
    static_assert(sizeof(long double) >= 10);
    return std::memcmp(&a, &b, 10) == 0;
}

// A field added to the record must be added here too, or MemoCheck will miss a difference in it.
bool SameBits(const TAHeatingPower &a, const TAHeatingPower &b) {
    return SameBits(a.HTie, b.HTie) && SameBits(a.HTiue, b.HTiue) && SameBits(a.HTig, b.HTig) &&
           SameBits(a.HTij, b.HTij) && SameBits(a.HVentilation, b.HVentilation) &&
           SameBits(a.HWindowsDoors, b.HWindowsDoors) && SameBits(a.fRH, b.fRH) &&
           SameBits(a.BoostPower, b.BoostPower) && SameBits(a.TotalPower, b.TotalPower) &&
           SameBits(a.WaterPower, b.WaterPower) &&
           SameBits(a.DesignTemperature, b.DesignTemperature);
}

void TCalcPass::KeptValueDiffers() {
    throw std::logic_error("a value the calculation kept differs from what its inputs give now");
}

// Called with no pass open on the thread. Norm, Station and Period stay empty here and are filled
// at their first ask.
void TCalcPass::Open(const TElement &element) {
    const TElement &root = element.Root();
    // The windows show cached coefficients between calculations: each calculation renews them.
    root.ResetCachesTree();
    const TElement *building = &root;
    if (!root.IsA(eltElemBuilding))
        // A model calculates under the open project's building.
        building = HasServices() ? Services().Building() : nullptr;
    MakeMemo(root, building);
    // Null when there is no building element or it is not a TElemBuilding; the what-if record then
    // keeps its default.
    if (m_memo->Building)
        m_memo->WhatIf = m_memo->Building->Variation;
    m_memo->Reference = &RefData();
    m_memo->TranslateMonthNames = true;
    s_current = m_memo.get();
}

TCalcPass::TCalcPass(const TProjectView &project, const TCalcRequest &request)
    : m_outermost(true), m_previous(s_current) {
    const TElemBuilding &building = project.Building;
    MakeMemo(building, &building);
    TMemo &memo = *m_memo;
    m_context = &memo;
    memo.FromRequest = true;
    memo.Reference = &project.Reference;
    memo.RequestMonthNames = request.MonthNames;
    memo.WhatIf = request.WhatIf;
    const int norm = request.Norm;
    memo.Norm = norm;
    const TMeteo *station =
        FindCalcStation(project.Reference, building.Get(TElemBuilding::Station));
    // A null station is kept as a found answer, so Once does not look it up again.
    memo.Station = station;
    memo.CalcAltitude = NormUsesStandardValues(norm) ? (station ? station->Altitude : 0)
                                                     : building.Get(TElemBuilding::Altitude);
    memo.Luxembourg = building.Get(TElemBuilding::bLuxembourg) == 1;
    const TCalcPeriod period = RequestPeriod(building, request);
    // Kept without the limits put on Period below: a first month of 0 and a last of 13 stay here
    // but become 1 and 12 there.
    memo.BuildingPeriod = std::pair<int, int>(period.First, period.Last);
    // The mean reduction factors take the months as the data module gives them, within 1..12.
    memo.Period =
        std::pair<int, int>(std::clamp(period.First, 1, 12), std::clamp(period.Last, 1, 12));
    m_draws.emplace(request.Draws);
    // Set last: if a step above throws, the destructor does not run and the thread still points to
    // its previous memo.
    s_current = m_memo.get();
}

long double TCalcPass::MeanReductionFactor(const TElement &element) {
    return Memoized(&TMemo::MeanFactors, &element, [&element] {
        const auto [first, last] = Period();
        return element.MeanReductionFactorOver(first, last);
    });
}

std::pair<int, int> TCalcPass::Period() {
    // A pass opened from a request has this filled already, so the services are not asked.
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
    // The copy taken at opening: a change to the building's Variation shows only in a later pass.
    if (s_current)
        return s_current->WhatIf;
    const TElemBuilding *building = CurrentBuilding();
    return building ? building->Variation : TSankeyOveride{};
}

void TCalcPass::SetZoneMode(const TElement &zone, int mode) {
    if (s_current) {
        s_current->ZoneModes[&zone] = mode;
        // The remembered answer may be this zone's old mode. RoomTemperatures needs no clearing
        // because its key holds the mode.
        s_current->LastModeZone = nullptr;
        // Must not happen while EnvelopeSide is computing a value, as it holds a reference into
        // this map.
        s_current->EnvelopeSides.clear();
        ++s_current->ModeChanges;
    }
}

void TCalcPass::ForgetEnvelopeSides() {
    if (s_current) {
        // ZoneModes is untouched, so the last mode looked up stays valid.
        s_current->EnvelopeSides.clear();
        ++s_current->ModeChanges;
    }
}

std::optional<int> TCalcPass::LookUpZoneMode(const TElement &zone) {
    // Needs an open pass, which ZoneMode checks first. A zone without a mode is remembered as
    // well, so asking again skips the search.
    const auto found = s_current->ZoneModes.find(&zone);
    s_current->LastModeZone = &zone;
    s_current->LastMode =
        found == s_current->ZoneModes.end() ? std::nullopt : std::optional<int>(found->second);
    return s_current->LastMode;
}

} // namespace calv
