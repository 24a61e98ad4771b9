/*
 * Implements what components set into an envelope have in common: position, heat loss and shading.
 * Position and boundary temperatures are fetched from the parent envelope on each call, with
 * neutral answers such as 0 when there is none. Losses run from LossTemperatures through
 * EnvelopeLoss, and the roof, wall and floor figures pass on HeatLoss according to the parent's
 * kind. Shading combines geometric figures kept by the calculation pass with an irradiance per
 * kelvin that may need the temperature of an unheated zone, which is where a recursion has to be
 * stopped.
 */
#include "envelope/item.h"

#include "building/balance_pass.h"
#include "building/italian.h"
#include "core/toolbox/helpers.h"
#include "core/toolbox/physics_tables.h"
#include "envelope/envelope.h"
#include "envelope/heat_formulas.h"
#include "envelope/surroundings.h"
#include "refdata/meteo.h"

#include <algorithm>
#include <array>
#include <vector>

namespace calv {

TElemEnveloppe *TElemItem::Envelope() const {
    // Asked by every component in every month.
    return KindCast<TElemEnveloppe>(Parent());
}

int TElemItem::NormFamily() {
    return envctx::NormFamily();
}

int TElemItem::SurfaceClass() const {
    TElemEnveloppe *e = Envelope();
    return e ? e->SurfaceClass() : TElement::SurfaceClass();
}

long double TElemItem::ItalianULimit() const {
    return ItalianULimitOrNone(*this);
}

bool TElemItem::AcceptsChildKind(int /*normIndex*/, TElementType /*kind*/) const {
    return false;
}

long double TElemItem::Azimuth() const {
    const TElemEnveloppe *e = Envelope();
    return e ? e->PlaneAzimuth() : 0;
}

long double TElemItem::Tilt() const {
    const TElemEnveloppe *e = Envelope();
    return e ? e->PlaneTilt() : 0;
}

int TElemItem::AdjacencyKind() const {
    TElemEnveloppe *e = Envelope();
    return e ? e->GetAgainst_P() : 0;
}

int TElemItem::FloorAdjacencyKind() const {
    TElemEnveloppe *e = Envelope();
    // Under a roof or wall the answer is 0 even when the envelope has an adjacency of its own.
    return e && e->IsA(eltElemEnvFloor) ? e->GetAgainst_P() : 0;
}

long double TElemItem::EnvelopeDepth() const {
    const TElemEnveloppe *e = Envelope();
    return e ? e->Get(TElemEnveloppe::Depth) : 0;
}

// ---- losses ----------------------------------------------------------------------------------

long double TElemItem::EnvelopeReductionFactor(int month) const {
    if (IsModel())
        return 0;
    const TElemEnveloppe *e = Envelope();
    return e ? e->ReductionFactor(month) : TElement::ReductionFactor(month);
}

long double TElemItem::MeanReductionFactor() const {
    // The same factors added in the same order: the envelope's mean is the component's.
    if (!IsModel() && TakesEnvelopeFactor())
        if (const TElemEnveloppe *e = Envelope())
            return e->MeanReductionFactor();
    return TCalcPass::MeanReductionFactor(*this);
}

bool TElemItem::LossTemperatures(int month, const TElement *zone, long double &inside,
                                 long double &outside) const {
    // An asking zone that is missing or not heated is replaced by the component's own zone, which
    // must then pass the heated test below.
    if (!zone || !zone->IsA(eltElemZoneHeated))
        zone = OwningZone();
    const TElemEnveloppe *e = Envelope();
    // The month is checked here, before EnvelopeLoss uses it as an index into DaysPerMonth; the
    // outputs stay untouched on failure.
    if (!e || !zone || !zone->IsA(eltElemZoneHeated) || month < 1 || month > 12)
        return false;
    inside = e->InsideTemperature(month, zone);
    outside = e->OutsideTemperature(month, zone);
    return true;
}

long double TElemItem::EnvelopeLoss(int month, const TElement *zone, long double reducedH) const {
    long double inside = 0, outside = 0;
    if (IsModel() || !LossTemperatures(month, zone, inside, outside))
        return 0;
    // reducedH already contains the reduction factor, so the last factor is 1; passing b again
    // would count it twice.
    return TransmissionLoss(inside, outside, DaysPerMonth[month], reducedH, 1);
}

TFlatBalance TElemItem::FlatEnvelopeLoss(TFlatBalance::TLoss loss,
                                         TFlatBalance::TGains gains) const {
    // A model or a component without an envelope gets the default-constructed balance, with
    // neither argument applied.
    TFlatBalance flat;
    if (IsModel() || !Envelope())
        return flat;
    flat.Loss = loss;
    flat.Gains = gains;
    return flat;
}

bool TElemItem::FilesLossAs(int surfaceClass) const {
    // Wall is the starting value, so its case below only has to break; an unknown class is refused
    // outright.
    TElementType kind = eltElemEnvWalls;
    switch (surfaceClass) {
    case SurfaceClassRoof:
        kind = eltElemEnvRoof;
        break;
    case SurfaceClassFloor:
        kind = eltElemEnvFloor;
        break;
    case SurfaceClassWall:
        break;
    default:
        return false;
    }
    const TElement *parent = Parent();
    // Both the component's class and its actual parent must agree. A component under a floor can
    // answer true for the floor class only, so its loss is not counted in RoofLoss or WallLoss as
    // well.
    return FilesLossUnder(kind) && parent && parent->IsA(kind);
}

long double TElemItem::RoofLoss(int month, const TElement *zone) const {
    return FilesLossAs(SurfaceClassRoof) ? HeatLoss(month, zone) : 0;
}

long double TElemItem::WallLoss(int month, const TElement *zone) const {
    return FilesLossAs(SurfaceClassWall) ? HeatLoss(month, zone) : 0;
}

long double TElemItem::FloorLoss(int month, const TElement *zone) const {
    return FilesLossAs(SurfaceClassFloor) ? HeatLoss(month, zone) : 0;
}

std::string TElemItem::LabelByBoundary(const std::string &letter) const {
    TElement *parent = Parent();
    const int boundary = parent ? parent->BoundaryClass() : 0;
    // With letter "B", boundary class 2 gives "B2" and class 3 gives an empty text.
    return boundary == 1 || boundary == 2 ? letter + std::to_string(boundary) : std::string();
}

std::string TElemItem::SummaryUAndArea(int areaDecimals) const {
    return "<b>U : </b>" + RoundToText(MeanU(), 2) + " [W/m²K]<br><b>" +
           Translate("Area_BItem", "Surface") + " : </b>" + RoundToText(Get(Area_B), areaDecimals) +
           " [m²]";
}

// ---- glazed components -------------------------------------------------------------------------

long double TElemItem::PlaneIrradiation(int month) const {
    return envctx::PlaneIrradiation(month, Azimuth(), Tilt());
}

bool TElemItem::HorizontalPlane(const PropId<Real> &horizontalModel) const {
    // A model answers from its stored flag, set to 1 for horizontal. Other components compare the
    // tilt with exactly 0, which is also what Tilt() returns without an envelope.
    return IsModel() ? Get(horizontalModel) == 1 : Tilt() == 0;
}

void TElemItem::CopyHorizontalFlag(TElement &dest, const PropId<Real> &horizontalModel) const {
    dest.Set(horizontalModel, Tilt() == 0 ? 1.0L : 0.0L);
}

TShadingPlace TElemItem::ShadingPlace() const {
    return {NormFamily(), Tilt() == 0, envctx::StationLatitude(*this), Azimuth()};
}

long double TElemItem::GeometricShadingOf(const TShadingProps &props, TShadingParts &parts) const {
    // The same in every month: computed once per calculation pass.
    TCalcPass::TMemo::TItemFigures *figures = TCalcPass::ItemFiguresOf(*this);
    // Without kept figures for this component, the shading is computed directly and nothing is
    // stored.
    if (!figures)
        return GeometricShading(*this, props, ShadingPlace(), parts);
    // Slot 0 holds the shaded fraction, slots 1 to 3 the horizon, overhang and fin parts; the
    // unpacking at the end relies on this order.
    const auto workedOut = [&] {
        TShadingParts p;
        const long double fraction = GeometricShading(*this, props, ShadingPlace(), p);
        return std::array<long double, 4>{fraction, p.Horizon, p.Overhang, p.Fins};
    };
    // The figures are looked up by component, not by props, so a component has to pass the same
    // shading properties throughout a pass.
    std::array<long double, 4> &shading = figures->Geometric;
    if (!figures->GeometricKnown) {
        shading = workedOut();
        figures->GeometricKnown = true;
    } else {
        TCalcPass::Check(shading, workedOut);
    }
    parts = {shading[1], shading[2], shading[3]};
    return shading[0];
}

long double TElemItem::ShadedFractionOf(int month, const TShadingProps &props,
                                        TShadingParts &parts) const {
    // Geometry and irradiance are handed over as callables, so neither is worked out unless the
    // shading kind asks for it. That matters because the irradiance can lead to a zone temperature
    // calculation.
    return ShadedFractionByKind(
        *this, props,
        [&](TShadingParts &geometric) { return GeometricShadingOf(props, geometric); },
        [this, month] { return ShadingIrradiancePerKelvin(month); }, parts);
}

namespace {

// The unheated zones whose temperature a component's shading is asking for are kept by the
// pass, innermost last.
class TTemperatureGuard {
public:
    TTemperatureGuard(std::vector<const TElement *> &inProgress, const TElement &zone)
        : m_inProgress(inProgress) {
        // A zone already in the list is not added again, and m_entered then keeps the destructor
        // from removing the outer guard's entry.
        m_entered = std::find(inProgress.begin(), inProgress.end(), &zone) == inProgress.end();
        if (m_entered)
            inProgress.push_back(&zone);
    }
    ~TTemperatureGuard() {
        // Removes the last entry without looking at it, which is right only while guards end in
        // the reverse order of their creation.
        if (m_entered)
            m_inProgress.pop_back();
    }
    // A copy would remove the same entry a second time.
    TTemperatureGuard(const TTemperatureGuard &) = delete;
    TTemperatureGuard &operator=(const TTemperatureGuard &) = delete;
    // False when the zone's temperature is already being asked further up.
    bool Entered() const { return m_entered; }

private:
    std::vector<const TElement *> &m_inProgress;
    bool m_entered = false;
};

} // namespace

long double TElemItem::ShadingIrradiancePerKelvin(int month) const {
    TElemEnveloppe *e = Envelope();
    TElement *zone = OwningZone();
    // Without an envelope, a zone or a month from 1 to 12, the result is that of zero irradiation,
    // zero difference and zero days.
    if (!e || !zone || month < 1 || month > 12)
        return IrradiancePerKelvin(0, 0, 0);
    long double inside = 0, outside = 0;
    if (zone->IsA(eltElemZoneHeated)) {
        inside = e->InsideTemperature(month, zone);
        outside = e->OutsideTemperature(month, zone);
    } else {
        // An unheated zone's temperature sums the gains of the glazed components in it, which
        // take this shaded fraction: while that temperature is being worked out, the component
        // answers as for a room no warmer than outside (the fraction at high irradiance).
        outside = e->OutsideTemperature(month, nullptr);
        // The pass must come before the guard: Current() is dereferenced on the next line, and
        // reverse destruction lets the guard remove its entry while the pass still exists.
        const TCalcPass pass(*this);
        const TTemperatureGuard guard(TCalcPass::Current()->ZonesInProgress, *zone);
        // The first request for zone Z enters it and asks for its temperature. If that leads back
        // here for Z, the guard is not entered, inside equals outside, and the recursion ends with
        // a difference of 0.
        inside = guard.Entered() ? envctx::MonthTemperature(*zone, month) : outside;
    }
    // With 20 °C inside and 5 °C outside, the month's irradiation is related to a difference of 15
    // K; the difference turns negative when outside is warmer.
    return IrradiancePerKelvin(PlaneIrradiation(month), inside - outside, DaysPerMonth[month]);
}

} // namespace calv
