#pragma once
// What the envelope editor decides apart from any widget: how a stale boundary is repaired when
// the editor loads, the U value with the envelope's own bridge and the comfort limit it is held
// to, and which inputs an envelope of a kind and tilt shows.
#include "core/element.h"

#include <optional>

namespace calv::ui {

// What the editor stores when it loads an envelope whose boundary no longer fits the candidates.
struct TBoundaryRepair {
    // The boundary code the form shows.
    int Against = 0;
    // "Against_P" := 0 and "Against_S" := 0 are stored (the envelope turns exterior).
    bool TurnExterior = false;
    // The element's reference is cleared.
    bool ClearReference = false;
    // The candidate selected in its list (nullptr: none, or "---" for the floors).
    const TElement *Zone = nullptr;
    const TElement *Floor = nullptr;
};

// against: the stored "Against_P"; reference: the element's reference; zones and floors: the
// candidates of the envelope (ListZoneCandidates, ListFloorCandidates).
TBoundaryRepair RepairBoundary(int against, const TElement *reference, const TElementList &zones,
                               const TElementList &floors);
// Stores what the repair says through the setters (modified, notified).
void ApplyBoundaryRepair(TElement &envelope, const TBoundaryRepair &repair);

// The envelope kinds whose limits differ.
enum class TEnvelopeKind { Wall, Roof, Floor };
TEnvelopeKind EnvelopeKindOf(const TElement &envelope);

// U with the bridge spread over the net area: (U·A + L·ψ)/A; 0 without a net area.
long double BridgedUValue(long double u, long double netArea, long double length, long double psi);
// The comfort limit of U against the boundary: none for boundaries other than outside, ground
// and unheated space. A ground deeper than 2 m is held to the unheated limit.
std::optional<long double> ComfortULimit(TEnvelopeKind kind, int against, long double depth);

// What the comfort icons say for one envelope.
struct TComfortIcons {
    bool Comfort = false; // U' above the comfort limit (families 0 and 1)
    bool Italian = false; // above the Italian limit (family 2)
    long double ItalianLimit = -1;
};
// family: the norm family; u: the layers' U when calculated, else the fixed one; italianLimit:
// the element's ItalianULimit (-1 when it passes).
TComfortIcons EnvelopeComfortIcons(int family, TEnvelopeKind kind, int against, long double u,
                                   long double netArea, long double length, long double psi,
                                   long double depth, long double italianLimit);

// The comfort limit of a partial surface's global U: as for its envelope, and a fixed b held
// to the unheated limit.
std::optional<long double> PartSurfaceComfortLimit(TEnvelopeKind kind, int against,
                                                   long double depth);

// Doors and windows: the comfort icon in an envelope against outside air, an unheated space or
// a fixed b, with a U above 2.401.
bool OpeningComfortIcon(int against, long double u);

// The additional January loss of a heating element in an opaque part [W/K]: with H' = mean U ×
// January b and Ri = 1/"U_Value_ElemInt" (0 for 0), power × Ri / (1/H' − Ri) when H' > 0,
// "U_Value_ElemInt" > H' and Ri ≠ 1/H'; else 0.
long double HeatingElementLoss(long double meanU, long double januaryB, long double uElemInt,
                               long double relativePower);

// Orientation and compass are shown for walls, and for roofs and floors that are not flat.
bool OrientationShown(TEnvelopeKind kind, long double incline);

} // namespace calv::ui
