// The envelope's heat transfer: U, H, reduction factor, temperatures on both sides, air flow to
// a zone behind, coupling coefficients, monthly loss and sunspace gains.
#include "building/balance_pass.h"
#include "core/toolbox/helpers.h"
#include "core/toolbox/physics.h"
#include "envelope/envelope.h"
#include "envelope/heat_formulas.h"
#include "envelope/surroundings.h"
#include "refdata/meteo.h"

#include <cmath>

namespace calv {

// ---- formulas --------------------------------------------------------------------------------

long double RadiativeGain(long double absorption, long double irradiation, long double emissivity,
                          long double tilt, long double days, long double h, long double b) {
    // Long-wave exchange with the sky: 5 W/(m²K) at 10 K for a horizontal surface, half for a
    // vertical one.
    const long double sky = emissivity * 5 * (1 - tilt / 180) * 10 * days * MJPerWattDay;
    // The balance can be negative: a vertical wall with emissivity 0.9 sends 0.9 × 5 × 0.5 × 10 ×
    // 30 = 675 W·day/m², about 58 MJ/m², to the sky in 30 days. If it absorbs only 45 MJ/m², the
    // result is below zero and HeatLoss, which subtracts it, reports a larger loss.
    return (absorption * irradiation - sky) * 0.04L * h * b;
}

long double SunspaceWallGains(long double area, long double shaded, long double frame,
                              long double curtain, long double g, long double u, long double b,
                              long double absorption, long double irradiation) {
    const long double f = area * (1 - shaded) * (1 - frame) * (1 - curtain) * g;
    // The first term is the share u × 0.1 of the absorbed sun; the second is the rest, weighted by
    // 1 - b, so it vanishes at b = 1. With f = 3, u = 0.5, absorption 0.6 and b = 0.6: 0.09 +
    // 0.684 = 0.774, times the irradiation.
    return (f * u * 0.1L * absorption + (1 - u * 0.1L) * absorption * f * (1 - b)) * irradiation;
}

// Mean over 24 hours, weighted by the hours of use, which must lie in 0 to 24. Day 1.0 and night
// 0.4 with 10 hours give (10 + 5.6) / 24 = 0.65; 0 hours give the night flow.
long double FixedAirFlow(long double day, long double night, long double hoursOfUse) {
    return (day * hoursOfUse + night * (24 - hoursOfUse)) / 24;
}

long double TemperatureFollowingAirFlow(long double mean, long double minimum,
                                        long double annualTemp, long double monthTemp) {
    // A mean of practically zero stands for no air exchange at all, so the minimum is not applied
    // either.
    if (mean <= 0.00005L)
        return 0;
    // Months colder than the annual mean lower the flow, warmer ones raise it. Mean 0.5 with 10 °C
    // over the year and 3 °C in the month gives 0.5 - 7/28 = 0.25; a minimum of 0.3 would then
    // win.
    return std::max(minimum, mean - (annualTemp - monthTemp) / 28);
}

long double RotatedOrientation(long double rotation, long double orientation) {
    // An unrotated building returns the orientation as entered, even when it lies outside 0 to
    // 360.
    if (rotation == 0)
        return orientation;
    long double v = rotation + orientation;
    // As adding or taking off 360 until the value lies in 0 to 360, without a loop.
    if (v > 360) {
        // 270 + 135 = 405 becomes 45. A full multiple such as 720 leaves 0 and is put back to 360,
        // because repeated subtraction would stop there; 360 itself never enters this branch.
        v = std::fmod(v, 360.0L);
        if (v == 0)
            v = 360;
    } else if (v < 0) {
        // fmod keeps the sign of its first argument, so -30 stays -30 and needs one turn added to
        // become 330.
        v = std::fmod(v, 360.0L);
        if (v < 0)
            v += 360;
    }
    return v;
}

namespace {

// Guards the direct use of the month as an index into the station's monthly temperatures, where
// January is 1, not 0.
bool ValidMonth(int month) {
    return month >= 1 && month <= 12;
}

// Reduction factors of the unheated-space sub-kinds ("Against_S").
long double UnheatedSpaceFactor(int subKind) {
    static constexpr std::array<long double, 8> factors{0.8L, 0.9L, 0.9L, 0.9L,
                                                        0.7L, 0.8L, 0.8L, 0.7L};
    // Codes outside the table still get a factor: negative ones that of sub-kind 0 (0.8), those
    // from 8 upwards 0.9.
    if (subKind < 0)
        return factors[0];
    return subKind < static_cast<int>(factors.size()) ? factors[static_cast<std::size_t>(subKind)]
                                                      : 0.9L;
}

} // namespace

// ---- U, H, b ---------------------------------------------------------------------------------

void TElemEnveloppe::ReadPassInputs(TPassInputs &in) const {
    // Set before the reads, so that a read which comes back through PassInputs finds the inputs
    // marked as read and does not start this method again.
    in.InputsRead = true;
    in.Against = Get(Against_P);
    in.Code = ComputedAdjacencyCode();
    in.Owner = OwningZone();
}

int TElemEnveloppe::GetAgainst_P() const {
    const TPassInputs *in = PassInputs();
    return in ? in->Against : Get(Against_P);
}

int TElemEnveloppe::AdjacencyCode() const {
    const TPassInputs *in = PassInputs();
    return in ? in->Code : ComputedAdjacencyCode();
}

long double TElemEnveloppe::NetArea() const {
    TPassInputs *in = PassInputs();
    if (!in)
        return ComputedNetArea();
    // The first ask in a pass works the area out and later ones reuse it, so the components' areas
    // must not change while the pass is open.
    if (!in->NetAreaKnown) {
        in->NetArea = ComputedNetArea();
        in->NetAreaKnown = true;
    } else {
        TCalcPass::Check(in->NetArea, [this] { return ComputedNetArea(); });
    }
    return in->NetArea;
}

long double TElemEnveloppe::UValue() const {
    if (IsModel())
        return 0;
    // A what-if U replaces the envelope's own only against outside air and directly under a heated
    // zone; 0 means that none is set. It comes before the layers and the entered value, so it
    // overrides both.
    if (GetAgainst_P() == adjOutside && Parent() && Parent()->IsA(eltElemZoneHeated))
        if (const long double whatIf = envctx::WhatIfU(ElementType()); whatIf != 0)
            return whatIf;
    if (Get(U_Element_calculated) != 0) {
        const long double u = LayersUValue();
        // -1 from the layers means no usable U and is turned into 0, so that it cannot give a
        // negative H.
        return u == -1 ? 0 : u;
    }
    return Get(U_Value);
}

long double TElemEnveloppe::TransmissionCoefficient() const {
    // H covers the net area and the envelope's own linear bridge; the components bring their own
    // H. With U = 0.3, 40 m² net and 12 m at 0.1: 12 + 1.2 = 13.2 W/K.
    return TCalcPass::KeptH(
        *this, m_cachedH, [this] { return UValue() * NetArea() + Get(Length) * Get(U_Value_Lin); });
}

long double TElemEnveloppe::MeanU() const {
    const long double net = NetArea();
    // Dividing the whole H spreads the bridge over the net area: 13.2 / 40 = 0.33 rather than the
    // plain U of 0.3. An envelope fully covered by components gives 0 instead of a division by
    // zero.
    return net > 0 ? TransmissionCoefficient() / net : 0;
}

long double TElemEnveloppe::DescendantsSum(bool reduced, int month) const {
    TElementList list;
    CollectDescendants(list);
    long double sum = 0;
    // The month counts only in the reduced sum, where each descendant is weighted by its own
    // factor; this is why TotalTransmissionCoefficient can pass 0.
    for (TElement *e : list)
        sum += reduced ? e->ReductionFactor(month) * e->TransmissionCoefficient()
                       : e->TransmissionCoefficient();
    return sum;
}

long double TElemEnveloppe::TotalTransmissionCoefficient() const {
    if (IsModel())
        return 0;
    return TransmissionCoefficient() + DescendantsSum(false, 0);
}

long double TElemEnveloppe::ReductionFactor(int month) const {
    if (IsModel())
        return 0;
    TPassInputs *in = PassInputs();
    if (!in)
        return ComputedReductionFactor(month);
    // The first ask in the pass also decides whether one factor serves all months. MonthlyFactor
    // means nothing until FactorKnown is set, so other readers must test FactorKnown first.
    if (!in->FactorKnown) {
        // Only an unheated zone behind gives a factor of its own in each month.
        const TElement *r = Reference();
        in->MonthlyFactor =
            in->Against == adjZone && r && !r->IsA(eltElemZoneHeated) && r->IsA(eltElemZoneOther);
        // Worked out with whichever month is asked first, which is sound because the other cases
        // of ComputedReductionFactor do not use the month.
        if (!in->MonthlyFactor)
            in->Factor = ComputedReductionFactor(month);
        in->FactorKnown = true;
    } else if (!in->MonthlyFactor) {
        TCalcPass::Check(in->Factor, [&] { return ComputedReductionFactor(month); });
    }
    if (!in->MonthlyFactor)
        return in->Factor;
    // Only months -1 to 12 are looked up in the kept row; any other is computed afresh at each ask
    // and not remembered.
    if (month < -1 || month > 12)
        return ComputedReductionFactor(month);
    return TCalcPass::InRow(in->Factors, month, [&] { return ComputedReductionFactor(month); });
}

long double TElemEnveloppe::MeanReductionFactor() const {
    TPassInputs *in = PassInputs();
    if (!in)
        return TCalcPass::MeanReductionFactor(*this);
    // One lambda serves both the first computation and the later check, so the two cannot drift
    // apart.
    const auto mean = [this] {
        const auto [first, last] = TCalcPass::Period();
        return MeanFactorOver(first, last);
    };
    if (!in->MeanFactorKnown) {
        in->MeanFactor = mean();
        in->MeanFactorKnown = true;
    } else {
        TCalcPass::Check(in->MeanFactor, mean);
    }
    return in->MeanFactor;
}

long double TElemEnveloppe::MeanFactorOver(int first, int last) const {
    // MeanReductionFactorOver, with a factor the pass found the same in every month asked once
    // (the checking build asks every month, which compares what the pass keeps).
    if (last < first)
        last += 12;
    long double sum = 0;
    int count = 0;
    const TPassInputs *same = nullptr;
    for (int m = first; m <= last; ++m, ++count) {
        if (same) {
            sum += same->Factor;
            continue;
        }
        // A period from October to April runs as 10 to 16, and 13 to 16 are asked as months 1 to
        // 4, which makes seven months in all.
        sum += ReductionFactor(m > 12 ? m - 12 : m);
        // Tested after the ask above, since it is ReductionFactor that fills FactorKnown and
        // MonthlyFactor. From then on the loop adds the kept factor without further calls.
        if (const TPassInputs *in = PassInputs();
            !MemoCheck && !IsModel() && in && in->FactorKnown && !in->MonthlyFactor)
            same = in;
    }
    return count > 0 ? sum / count : 0;
}

long double TElemEnveloppe::ComputedReductionFactor(int month) const {
    const TPassInputs *in = PassInputs();
    switch (in ? in->Against : Get(Against_P)) {
    case adjGround:
        return TCalcPass::Memoized(&TCalcPass::TMemo::GroundFactors, this,
                                   [this] { return GroundFactor(); });
    case adjUnheated:
        return UnheatedSpaceFactor(Get(Against_S));
    case adjZone: {
        TElement *r = Reference();
        // An envelope set against a zone but without a reference gets 0, so its own H drops out of
        // the reduced coefficient.
        if (!r)
            return 0;
        // A heated neighbour keeps the full factor, because its room temperature already enters
        // the loss as the outside temperature.
        if (r->IsA(eltElemZoneHeated))
            return 1;
        return r->IsA(eltElemZoneOther) ? envctx::BFactor(*r, month) : 0;
    }
    case adjFixedB:
        return Get(BValueFixed);
    default:
        return 1;
    }
}

long double TElemEnveloppe::MeanUWithItems() const {
    const long double gross = Get(Area_B);
    long double sum = MeanU() * NetArea();
    if (gross <= 0)
        return sum;
    TElementList list;
    CollectDescendants(list);
    for (const TElement *e : list)
        sum += e->MeanU() * ComponentArea(*e, false);
    // With 50 m² gross, an own H of 13.2 and a 10 m² window of U 1.5: (13.2 + 15) / 50 = 0.564.
    return sum / gross;
}

// ---- orientation and temperatures ------------------------------------------------------------

long double TElemEnveloppe::AbsoluteOrientation() const {
    return RotatedOrientation(envctx::Rotation(), Get(Orientation));
}

long double TElemEnveloppe::OutsideTemperature(int month, const TElement *zone) const {
    // The asking zone is handed over with the month, since the same envelope swaps its sides when
    // the zone behind it asks.
    return TCalcPass::EnvelopeSide(*this, zone, false, month,
                                   [&] { return ComputedOutsideTemperature(month, zone); });
}

long double TElemEnveloppe::InsideTemperature(int month, const TElement *zone) const {
    return TCalcPass::EnvelopeSide(*this, zone, true, month,
                                   [&] { return ComputedInsideTemperature(month, zone); });
}

long double TElemEnveloppe::ComputedOutsideTemperature(int month, const TElement *zone) const {
    const TMeteo *station = envctx::Station();
    if (IsModel() || !station || !ValidMonth(month))
        return 0;
    const TPassInputs *in = PassInputs();
    // Ground, unheated spaces and all other codes but the heated one use the outdoor air too;
    // their milder conditions are expressed by the reduction factor, not by the temperature.
    if ((in ? in->Code : ComputedAdjacencyCode()) != AdjCodeHeated)
        return station->Te_Mth[static_cast<std::size_t>(month)];
    TElement *r = Reference();
    // The heated code without a heated zone as reference falls back on the entered neighbour
    // temperature, the same in every month.
    if (!r || !r->IsA(eltElemZoneHeated))
        return Get(Temp_Adj);
    // For a wall of zone A that refers to zone B, A sees B's temperature outside, while B, which
    // does not contain the wall, sees A's.
    TElement *side = zone && IsWithin(*zone) ? r : (in ? in->Owner : OwningZone());
    return side ? envctx::RoomTemperature(*side, month) : 0;
}

long double TElemEnveloppe::ComputedInsideTemperature(int month, const TElement *zone) const {
    if (IsModel())
        return 0;
    const TPassInputs *in = PassInputs();
    // The mirror of the outside choice: a zone that contains the envelope gets the owner's room
    // temperature, any other zone or none gets the reference's. The two must change together, or
    // both sides could read the same room.
    TElement *side = zone && IsWithin(*zone) ? (in ? in->Owner : OwningZone()) : Reference();
    return side ? envctx::RoomTemperature(*side, month) : 0;
}

TSideSources TElemEnveloppe::SideSources(const TElement *zone) const {
    // The same choices as ComputedInsideTemperature and ComputedOutsideTemperature, which hold
    // for every month of the pass: a zone's room temperature, the outdoor air or none.
    TSideSources sources;
    if (IsModel())
        return sources;
    const TPassInputs *in = PassInputs();
    // Known only once ReductionFactor has been asked in this pass; before that the flag is left as
    // it was initialised.
    if (in && in->FactorKnown && !in->MonthlyFactor)
        sources.SameFactor = true;
    const bool within = zone && IsWithin(*zone);
    const TElement *owner = in ? in->Owner : OwningZone();
    const TElement *inside = within ? owner : Reference();
    sources.Inside = inside ? TSideSources::Room : TSideSources::None;
    sources.InsideZone = inside;
    // The station is tested first, as in ComputedOutsideTemperature, which gives 0 without one
    // even against a heated zone.
    if (!envctx::Station()) {
        sources.Outside = TSideSources::None;
    } else if ((in ? in->Code : ComputedAdjacencyCode()) != AdjCodeHeated) {
        sources.Outside = TSideSources::Station;
    } else if (TElement *r = Reference(); r && r->IsA(eltElemZoneHeated)) {
        // When the reference is no heated zone, the temperature comes from "Temp_Adj", which is
        // neither a room nor the station, so Outside keeps its initial value.
        const TElement *outside = within ? r : owner;
        sources.Outside = outside ? TSideSources::Room : TSideSources::None;
        sources.OutsideZone = outside;
    }
    return sources;
}

// ---- air flow and coupling -------------------------------------------------------------------

long double TElemEnveloppe::VentilationRate(int month) const {
    if (IsModel())
        return 0;
    if (Get(Air_Change) == 1) {
        TElement *zone = OwningZone();
        // Without an owning zone the hours of use are 0, which leaves the night flow alone.
        return FixedAirFlow(Get(SAir_Change_Day), Get(SAir_Change_Night),
                            zone ? envctx::HoursOfUse(*zone) : 0);
    }
    const TMeteo *station = envctx::Station();
    if (!station || !ValidMonth(month))
        return 0;
    return TemperatureFollowingAirFlow(Get(SAir_Change_Mean), Get(SAir_Change_Min),
                                       station->AnnualMeanTemperature(),
                                       station->Te_Mth[static_cast<std::size_t>(month)]);
}

long double TElemEnveloppe::CouplingCoefficient(int month) const {
    if (IsModel())
        return 0;
    TElement *parent = Parent();
    // The flows are held per floor area, so the parent's gross floor area turns them into a total;
    // without a parent the air term is 0.
    const long double floorArea = parent ? envctx::GrossFloorArea(*parent) : 0;
    return TransmissionCoefficient() +
           VentilationRate(month) * floorArea * AirHeatCapacity(envctx::Altitude()) +
           DescendantsSum(false, month);
}

long double TElemEnveloppe::ReducedCoefficient(int month) const {
    if (IsModel())
        return 0;
    // The envelope's factor applies to its own H only; each descendant is reduced by its own
    // factor inside the sum.
    return ReductionFactor(month) * TransmissionCoefficient() + DescendantsSum(true, month);
}

// ---- sunspace --------------------------------------------------------------------------------

TElement *TElemEnveloppe::SunspaceBehind() const {
    TElement *r = Reference();
    // The double skin's row does not derive from the sunspace's in the kinds table.
    return r && (r->IsA(eltElemZoneSerre) || r->IsA(eltElemZoneDblSkin)) ? r : nullptr;
}

long double TElemEnveloppe::SunspaceGValue() const {
    if (!Reference())
        return 0;
    TElement *sunspace = SunspaceBehind();
    // A reference that is no sunspace gives 1, the neutral value in a product, whereas no
    // reference at all gives 0.
    return sunspace ? envctx::MeanWindowG(*sunspace, *this) : 1;
}

long double TElemEnveloppe::SunspaceShadedFraction(int month) const {
    TElement *sunspace = SunspaceBehind();
    // Without a sunspace this share is 0, as are the frame and curtain shares below, so each (1 -
    // share) in SunspaceWallGains becomes 1.
    return IsModel() || !sunspace ? 0 : envctx::MeanWindowShadedFraction(*sunspace, *this, month);
}

long double TElemEnveloppe::SunspaceFrameFraction() const {
    TElement *sunspace = SunspaceBehind();
    return sunspace ? envctx::MeanWindowFrameFraction(*sunspace, *this) : 0;
}

long double TElemEnveloppe::SunspaceCurtainFraction() const {
    TElement *sunspace = SunspaceBehind();
    return sunspace ? envctx::MeanWindowCurtainFraction(*sunspace, *this) : 0;
}

// ---- monthly loss and gains ------------------------------------------------------------------

long double TElemEnveloppe::PlaneIrradiation(int month) const {
    // Asked in every month: the plane is read once per pass, and its row of the pass's
    // irradiations found once.
    const long double azimuth = PlaneAzimuth();
    // Keep the tilt after the azimuth: the order of first reads is the order in which an
    // uncertainty run draws the inputs.
    const long double tilt = PlaneTilt();
    TPassInputs *in = PassInputs();
    if (!in || month < 1 || month > 12)
        return envctx::PlaneIrradiation(month, azimuth, tilt);
    // The row belongs to the plane, not to this envelope, and is found by azimuth and tilt. It may
    // still be missing, in which case the month is asked directly.
    if (!in->Irradiations)
        in->Irradiations = TCalcPass::PlaneIrradiationRow(azimuth, tilt);
    if (!in->Irradiations)
        return envctx::PlaneIrradiation(month, azimuth, tilt);
    const TMeteo *station = envctx::Station();
    if (!station)
        return 0;
    return TCalcPass::InRow(*in->Irradiations, month, [&] {
        return envctx::StationPlaneIrradiation(*station, month, azimuth, tilt);
    });
}

long double TElemEnveloppe::PlaneAzimuth() const {
    TPassInputs *in = PassInputs();
    if (!in)
        return AbsoluteOrientation();
    if (!in->AzimuthKnown) {
        in->Azimuth = AbsoluteOrientation();
        in->AzimuthKnown = true;
    } else {
        TCalcPass::Check(in->Azimuth, [this] { return AbsoluteOrientation(); });
    }
    return in->Azimuth;
}

long double TElemEnveloppe::PlaneTilt() const {
    // Each read at its first ask, as an uncertainty run draws the inputs in the order read.
    TPassInputs *in = PassInputs();
    if (!in)
        return Get(Incline);
    if (!in->TiltKnown) {
        in->Tilt = Get(Incline);
        in->TiltKnown = true;
    } else {
        TCalcPass::Check(in->Tilt, [this] { return Get(Incline); });
    }
    return in->Tilt;
}

long double TElemEnveloppe::HeatLoss(int month, const TElement *zone) const {
    if (IsModel())
        return 0;
    const long double b = ReductionFactor(month);
    const long double h = TransmissionCoefficient();
    const long double days = DaysInMonth(month);
    long double q = TransmissionLoss(InsideTemperature(month, zone),
                                     OutsideTemperature(month, zone), days, h, b);
    // Sun on an outside surface is settled here as a lower loss, while HeatGains covers only
    // envelopes with a sunspace behind, so no envelope counts it in both.
    if (Get(Against_P) == adjOutside && Get(B_Radiatif) == 1)
        q -= RadiativeGain(Get(Absorption), PlaneIrradiation(month), Get(Emissivity), Get(Incline),
                           days, h, b);
    return q;
}

long double TElemEnveloppe::HeatGains(int month) const {
    if (IsModel() || Get(B_Radiatif) == 0)
        return 0;
    if (Get(Against_P) != adjZone || !SunspaceBehind())
        return 0;
    const long double g = SunspaceGValue();
    // With no transmitted sun the product is 0 anyway, so the shading, frame and curtain means are
    // not asked.
    if (g == 0)
        return 0;
    return SunspaceWallGains(NetArea(), SunspaceShadedFraction(month), SunspaceFrameFraction(),
                             SunspaceCurtainFraction(), g, MeanU(), ReductionFactor(month),
                             Get(Absorption), PlaneIrradiation(month));
}

TFlatBalance TElemEnveloppe::FlatBalance() const {
    TFlatBalance flat;
    if (IsModel())
        return flat;
    // As HeatLoss and HeatGains: the radiative share and a sunspace's gains are asked.
    if (!(Get(Against_P) == adjOutside && Get(B_Radiatif) == 1))
        flat.Loss = TFlatBalance::LossEnvelope;
    // The opposite of the tests at the head of HeatGains. A change to the conditions there or in
    // HeatLoss must be repeated here, or a balance would skip a share that is not zero.
    if (Get(B_Radiatif) == 0 || Get(Against_P) != adjZone || !SunspaceBehind())
        flat.Gains = TFlatBalance::GainsNone;
    return flat;
}

std::string TElemEnveloppe::HtmlSummary() const {
    // The U shown is the mean over the net area with the linear bridge included, so it can be
    // higher than the entered or layered U.
    return "<b>U : </b>" + FloatToText(RoundTo(MeanU(), 2)) + " [W/m²K]<br>" + "<b>b : </b>" +
           FloatToText(RoundTo(MeanReductionFactor(), 2)) + " [-]<br>" + "<b>" +
           Translate("RemainingArea", "Surface restante") + " : </b>" +
           FloatToText(RoundTo(NetArea(), 1)) + " [m²]";
}

} // namespace calv
