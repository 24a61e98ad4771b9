/*
 * Decides which boundary an envelope can keep and computes the U values, comfort limits and
 * heating loss shown for it, without touching a widget or keeping state between calls. A boundary
 * repair takes two steps: RepairBoundary only describes the correction, and ApplyBoundaryRepair
 * writes it to the element. The comfort check runs from the bridged U to a limit chosen by kind,
 * boundary and depth, where an empty limit means no icon.
 */
#include "ui/editor/envelope/envelope_logic.h"

#include "envelope/envelope.h"

#include <algorithm>

namespace calv::ui {

namespace {

bool Holds(const TElementList &list, const TElement *element) {
    return element && std::find(list.begin(), list.end(), element) != list.end();
}

} // namespace

TBoundaryRepair RepairBoundary(int against, const TElement *reference, const TElementList &zones,
                               const TElementList &floors) {
    TBoundaryRepair r;
    r.Against = against;
    if (zones.empty() && against == adjZone) {
        r.Against = adjOutside;
        r.TurnExterior = true;
    }
    // Tests the already corrected code, so a zone boundary that fell back to outside for lack of
    // zones also drops its reference here.
    if (reference && r.Against != adjGround && r.Against != adjZone)
        r.ClearReference = true;
    if (r.Against == adjZone) {
        if (Holds(zones, reference)) {
            r.Zone = reference;
        } else {
            r.ClearReference = reference != nullptr;
            r.Against = adjOutside;
            r.TurnExterior = true;
        }
    } else if (r.Against == adjGround && reference) {
        // A ground boundary survives an unlisted floor: only the reference goes, whereas an
        // unlisted zone turns the envelope exterior.
        if (Holds(floors, reference))
            r.Floor = reference;
        else
            r.ClearReference = true;
    }
    return r;
}

void ApplyBoundaryRepair(TElement &envelope, const TBoundaryRepair &repair) {
    constexpr TSet flags = TSet::Modified | TSet::Notify;
    if (repair.ClearReference)
        envelope.SetReference(nullptr);
    if (repair.TurnExterior) {
        envelope.Set(TElemEnveloppe::Against_P, adjOutside, flags);
        envelope.Set(TElemEnveloppe::Against_S, 0, flags);
    }
}

TEnvelopeKind EnvelopeKindOf(const TElement &envelope) {
    if (envelope.IsA(eltElemEnvRoof))
        return TEnvelopeKind::Roof;
    if (envelope.IsA(eltElemEnvFloor))
        return TEnvelopeKind::Floor;
    return TEnvelopeKind::Wall;
}

long double BridgedUValue(long double u, long double netArea, long double length, long double psi) {
    // With U 0.3, 20 m² net, 10 m of bridge and ψ 0.25 this gives (6 + 2.5) / 20 = 0.425, above
    // the outside limit of 0.401. The zero for an empty area keeps the comfort icon off.
    return netArea > 0 ? (u * netArea + length * psi) / netArea : 0;
}

std::optional<long double> ComfortULimit(TEnvelopeKind kind, int against, long double depth) {
    const long double unheated = kind == TEnvelopeKind::Roof ? 0.501L : 0.601L;
    switch (against) {
    case adjOutside:
        return 0.401L;
    case adjGround:
        // Deep ground is held like an unheated space below the house.
        return depth > 2.0L ? 0.601L : 0.401L;
    case adjUnheated:
        return unheated;
    default:
        return std::nullopt;
    }
}

TComfortIcons EnvelopeComfortIcons(int family, TEnvelopeKind kind, int against, long double u,
                                   long double netArea, long double length, long double psi,
                                   long double depth, long double italianLimit) {
    TComfortIcons icons;
    if (family == FamilySia || family == FamilyCen) {
        const std::optional<long double> limit = ComfortULimit(kind, against, depth);
        icons.Comfort = limit && BridgedUValue(u, netArea, length, psi) > *limit;
    } else if (family == FamilyItalian) {
        // Exactly -1 is the sentinel for a pass, so any other value lights the icon.
        icons.Italian = italianLimit != -1;
        icons.ItalianLimit = italianLimit;
    }
    return icons;
}

std::optional<long double> PartSurfaceComfortLimit(TEnvelopeKind kind, int against,
                                                   long double depth) {
    // ComfortULimit has no case for a fixed b and would return no limit, so the code is mapped
    // first.
    if (against == adjFixedB)
        return ComfortULimit(kind, adjUnheated, depth);
    return ComfortULimit(kind, against, depth);
}

bool OpeningComfortIcon(int against, long double u) {
    const bool exposed = against == adjOutside || against == adjUnheated || against == adjFixedB;
    return exposed && u > 2.401L;
}

long double HeatingElementLoss(long double meanU, long double januaryB, long double uElemInt,
                               long double relativePower) {
    const long double h = meanU * januaryB;
    const long double ri = uElemInt != 0 ? 1 / uElemInt : 0;
    // U above H' already puts Ri below 1/H'; the last test guards the division when rounding makes
    // them equal. H' 0.2, U 5 and power 100 give 100 × 0.2 / (5 − 0.2), about 4.17.
    if (h > 0 && uElemInt > h && ri != 1 / h)
        return relativePower * ri / (1 / h - ri);
    return 0;
}

bool OrientationShown(TEnvelopeKind kind, long double incline) {
    return kind == TEnvelopeKind::Wall || incline != 0;
}

} // namespace calv::ui
