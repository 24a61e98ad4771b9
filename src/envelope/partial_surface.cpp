/*
 * Works out the monthly loss and gains of a partial surface, including contact with the ground and
 * a heating element built into it. HeatLoss takes the two side temperatures, adjusts them or the
 * coefficient for the heating element according to the norm family, applies the reduction factor
 * and then takes off the sun absorbed against outside air. ReductionFactor uses the envelope's
 * factor except against the ground, where GroundFactor picks a formula. HeatGains covers only the
 * sun behind a sunspace, so that gain is kept apart from the one within the loss.
 */
#include "envelope/partial_surface.h"

#include "core/toolbox/physics.h"
#include "core/toolbox/physics_tables.h"
#include "envelope/envelope.h"
#include "envelope/heat_formulas.h"
#include "envelope/surroundings.h"

namespace calv {

namespace {

// Flow temperatures raised by the heating regulation of a heated zone, K.
long double RegulationLift(const TElement *zone) {
    // Without a zone the switch sees 0 and the lift is 0, so callers may pass null.
    switch (zone ? envctx::HeatingRegulation(*zone) : 0) {
    case 2:
        return 1;
    case 3:
        return 2;
    default:
        return 0;
    }
}

} // namespace

void TElemItemPartSurf::InitProperties(bool allInherited) {
    // The base class goes first so that the default of 0.3 set below is the one U_Value ends up
    // with.
    TElemItemOpaque::InitProperties(allInherited);
    static const Variant &u = SharedDefault(Variant(0.3L));
    InitSharedProperty(Prop(U_Value), TValueType::Real, u, allInherited);
}

// ---- heat transfer -----------------------------------------------------------------------------

long double TElemItemPartSurf::ReductionFactor(int month) const {
    if (IsModel())
        return 0;
    return AdjacencyKind() == adjGround ? GroundFactor() : EnvelopeReductionFactor(month);
}

long double TElemItemPartSurf::GroundFactor() const {
    const TElemEnveloppe *e = Envelope();
    if (!e)
        return 0;
    // This is the mean U with the linear bridge included, so the bridge also shapes the ground
    // factor.
    const long double u = MeanU();
    const long double area = ItemArea();
    const long double perimeter = e->Get(TElemEnveloppe::Perimeter);
    const long double depth = e->Get(TElemEnveloppe::Depth);
    const long double thickness = e->Get(TElemEnveloppe::Thickness);
    const bool onFloor = e->IsA(eltElemEnvFloor);
    // A GroundCalc other than 0 takes the simpler factor, which needs neither soil conductivity
    // nor thickness; 0 goes on to the detailed floor and wall formulas.
    if (e->Get(TElemEnveloppe::GroundCalc) != 0)
        return u > 0 || area > 0 ? GroundReductionFactor(onFloor, depth, area, perimeter, u) : 0;
    const long double lambda = envctx::SoilConductivity();
    // Written as a negated "all hold", so a NaN among the inputs also ends in 0 and does not reach
    // the formulas.
    if (!(u > 0 && depth >= 0 && area > 0 && lambda > 0))
        return 0;
    if (onFloor)
        return FloorGroundFactor(u, depth, area, perimeter, thickness, lambda);
    // The wall formula with the surface as its own floor: dt = min(dw, dw + w) and, at depth 0,
    // Hg = 3 A λ / (π dw).
    return WallGroundFactor(u, depth, area, area, lambda, true, u, thickness);
}

long double TElemItemPartSurf::HeatLoss(int month, const TElement *zone) const {
    long double inside = 0, outside = 0;
    if (IsModel() || !LossTemperatures(month, zone, inside, outside))
        return 0;
    // The zone is replaced only after LossTemperatures has used the caller's. From here on the
    // surface's own zone stands in for a null zone or one that is not heated.
    if (!zone || !zone->IsA(eltElemZoneHeated))
        zone = OwningZone();
    const long double b = ReductionFactor(month);
    long double extraH = 0;
    if (Get(Heating_Elem) != 0) {
        switch (NormFamily()) {
        case FamilySia: {
            // The element warms the side it belongs to by a quarter of the flow temperature's
            // excess.
            const long double maxTemp = Get(Heat_Max_Temp);
            if (IsWithin(*zone)) {
                // With a flow temperature of 35, 20 inside and a lift of 1, the inside rises by
                // (35 - 20 + 1) / 4 = 4 to 24.
                inside += (maxTemp - inside + RegulationLift(OwningZone())) / 4;
            } else {
                // Seen from the other side the element warms the outside temperature instead,
                // which lowers the loss. The lift comes from the envelope's reference, or is 0
                // without an envelope.
                const TElemEnveloppe *e = Envelope();
                outside += (maxTemp - outside + RegulationLift(e ? e->Reference() : nullptr)) / 4;
            }
            break;
        }
        case FamilyCen:
        case FamilyItalian: {
            const long double ub = b * MeanU();
            const long double ri = Get(U_Value_ElemInt) != 0 ? 1 / Get(U_Value_ElemInt) : 0;
            // The tests keep the divisor above 0. With b × U = 0.2 and an inner value of 5, ri is
            // 0.2 and the divisor 5 - 0.2 = 4.8, so a power of 48 adds 48 × 0.2 / 4.8 = 2 to the
            // coefficient.
            if (ub > 0 && MeanU() < Get(U_Value_ElemInt) && 1 / ub - ri > 0)
                extraH = Get(ElemHtg_RelPWr) * ri / (1 / ub - ri);
            break;
        }
        default:
            break;
        }
    }
    // The reduction factor applies to the transmission only; extraH already has it inside ub, so
    // multiplying the sum by b would count it twice.
    const long double heff = TransmissionCoefficient() * b + extraH;
    const long double days = DaysPerMonth[month];
    long double loss = TransmissionLoss(inside, outside, days, heff, 1);
    // Needs loss and heff complete, because the radiation is worked out with the same coefficient,
    // the heating element's share included. A strong sun can lower the loss.
    if (GainsAdjacencyKind() == adjOutside && Get(B_Radiatif) == 1)
        loss -= RadiativeGain(Get(Absorption), PlaneIrradiation(month), Get(Emissivity), Tilt(),
                              days, heff, 1);
    return loss;
}

long double TElemItemPartSurf::HeatGains(int month) const {
    return Get(B_Radiatif) == 0 ? 0 : SunspaceGains(month, Get(Absorption));
}

// ---- labels, objects, checks -------------------------------------------------------------------

std::string TElemItemPartSurf::NormLabel() const {
    TElement *parent = Parent();
    const int heating = Get(Heating_Elem);
    // Only 0 and 1 are accepted because the value enters the digit below; a 2 would give numbers
    // above 4.
    if (!parent || (heating != 0 && heating != 1))
        return {};
    std::string letter;
    if (parent->IsA(eltElemEnvFloor))
        letter = "C";
    else if (parent->IsA(eltElemEnvRoof))
        letter = "A";
    else if (parent->IsA(eltElemEnvWalls))
        letter = "B";
    const int boundary = parent->BoundaryClass();
    if (letter.empty() || (boundary != 1 && boundary != 2))
        return {};
    // An unheated roof of boundary class 1 gives "A1", a heated floor of class 2 gives "C4".
    return letter + std::to_string(boundary + 2 * heating);
}

void TElemItemPartSurf::WriteSBEMObject(TElement *context, TSBEMDataWriterCustom &writer,
                                        bool &continueWalk) const {
    WriteSBEMWall(context, writer, continueWalk);
}

bool TElemItemPartSurf::CheckSelf(int normIndex, TMessageList *messages) const {
    bool failed = false;
    const bool sbem = NormOf(normIndex) == NormSbem;
    const int family = NormFamilyOf(normIndex);
    const bool heating = Get(Heating_Elem) != 0;
    // The chain ends at the first check that answers true, so the order decides which message
    // comes first and which checks are skipped. An EffectiveCm of -1 is caught here too.
    if (AddCheckMessage(sbem && EffectiveCm() <= 0, failed, messages, "Cm", "Cm <= 0 dans %s") ||
        AddCheckMessage(sbem && Get(Absorption) <= 0, failed, messages, "Absorption",
                        "Absorption <= 0 dans %s") ||
        AddCheckMessage(heating && family == FamilySia && Get(Heat_Max_Temp) <= 0, failed, messages,
                        "StdHeat_Max_Temp", "Température de départ maximale <= 0 dans %s") ||
        AddCheckMessage(heating && UsesCenMethod(family) &&
                            (Get(U_Value_ElemInt) > 0) != (Get(ElemHtg_RelPWr) > 0),
                        failed, messages, "StdU_Value_Elemint",
                        "Gradient ou transmission de chaleur semi-rempli dans %s") ||
        AddCheckMessage(Get(Area_B) <= 0, failed, messages, "StdArea_B", "Surface <= 0 dans %s") ||
        CheckConstruction(failed, messages))
        return failed;
    // Comes last, so its answer about stopping has nothing left to stop; a failure still reaches
    // the caller through failed.
    CheckBridge(failed, messages);
    return failed;
}

} // namespace calv
