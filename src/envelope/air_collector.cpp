// The window air collector's formulas are kept as the method states them, units and all: the
// air term c × η × V multiplies a heat capacity in Wh/(m³K) by a flow in m³/h and by an
// efficiency whose denominator adds that product to areas times g values and U values, and the
// frame term Uf2 × (θi − θo) / K adds W/(m²K) × K / (W/m²). The results are pinned by the
// method's own worked cases, not by a unit analysis.
#include "envelope/air_collector.h"

#include "building/zone_other.h"
#include "core/toolbox/helpers.h"
#include "core/toolbox/physics.h"
#include "envelope/envelope.h"
#include "envelope/surroundings.h"
#include "refdata/glazing.h"

#include <algorithm>
#include <cmath>

namespace calv {

namespace {

// g of a glazing as the calculation takes it under the building's standard.
long double GlazingG(const TGlazing *g, int family) {
    if (!g)
        return 0;
    if (UsesCenMethod(family))
        return g->Gg;
    return g->Gp != 0 ? 0.9L * g->Gp : g->Gg;
}

// 1 / (1/U − taken off + added) for 0 < U < 1 / bound; any other U unchanged.
long double PaneU(long double u, long double bound, long double takenOff, long double added) {
    return u > 0 && u < 1 / bound ? 1 / (1 / u - takenOff + added) : u;
}

// Frame and glass of one pane: Uf × F + U' × (1 − F).
long double FramedPane(long double uPane, long double frameFraction, long double frameU) {
    return uPane * (1 - frameFraction) + frameFraction * frameU;
}

} // namespace

long double CollectorThresholdIrradiance(long double x) {
    return 1000 * std::acos(x) / std::log(1 / x + std::sqrt(1 / (x * x) - 1));
}

// ---- glazings ----------------------------------------------------------------------------------

const TGlazing *TElemItemWinColl::GetGlazing() const {
    return TGlazingLink::EffectiveOf(*this, &TElemItemWinColl::m_inner);
}

const TGlazing *TElemItemWinColl::GetGlazing2() const {
    return TGlazingLink::EffectiveOf(*this, &TElemItemWinColl::m_outer);
}

void TElemItemWinColl::SetGlazing(const TGlazing *glazing, bool followModel, TSet flags) {
    TGlazingLink::SetOf(*this, m_inner, glazing, followModel, flags);
}

void TElemItemWinColl::SetGlazing2(const TGlazing *glazing, bool followModel, TSet flags) {
    TGlazingLink::SetOf(*this, m_outer, glazing, followModel, flags);
}

long double TElemItemWinColl::GlazingGg() const {
    const TGlazing *g = GetGlazing();
    return g ? g->Gg : 0;
}

long double TElemItemWinColl::CalcGValue() const {
    return GlazingG(GetGlazing(), NormFamily());
}

long double TElemItemWinColl::CalcGValue2() const {
    return GlazingG(GetGlazing2(), NormFamily());
}

// ---- element operations ------------------------------------------------------------------------

void TElemItemWinColl::InitExtra(bool followModel) {
    TElemItem::InitExtra(followModel);
    m_inner.Set(nullptr, followModel);
    m_outer.Set(nullptr, followModel);
}

void TElemItemWinColl::Init(TElement *parent) {
    TElemItem::Init(parent);
    m_inner.Clear();
    m_outer.Clear();
}

bool TElemItemWinColl::ReadLegacyProperty(const std::string &key, const std::string &text) {
    if (TElemItem::ReadLegacyProperty(key, text))
        return true;
    if (SameText(key, "glz_type"))
        m_inner.Read(text);
    else if (SameText(key, "glz_type2"))
        m_outer.Read(text);
    else
        return false;
    return true;
}

void TElemItemWinColl::WriteLinks(const std::string &indent, TextFileWriter &file) const {
    TElemItem::WriteLinks(indent, file);
    m_inner.Write(file, "glz_type", indent);
    m_outer.Write(file, "glz_type2", indent);
}

void TElemItemWinColl::CopyExtraTo(TElement &dest) const {
    TElemItem::CopyExtraTo(dest);
    auto *collector = dynamic_cast<TElemItemWinColl *>(&dest);
    if (!collector)
        return;
    // The own links: one that followed the model arrives empty.
    collector->m_inner.Set(m_inner.Glazing(), false);
    collector->m_outer.Set(m_outer.Glazing(), false);
    CopyHorizontalFlag(*collector, Shd_Hor_model);
}

void TElemItemWinColl::CollectGlazings(TGlazingRefs &list, bool activeOnly) {
    m_inner.CollectEffective(GetGlazing(), list);
    m_outer.CollectEffective(GetGlazing2(), list);
    TElemItem::CollectGlazings(list, activeOnly);
}

bool TElemItemWinColl::CheckSelf(int normIndex, TMessageList *messages) const {
    bool failed = false;
    const auto halfFrame = [this](const PropId<Real> &fraction, const PropId<Real> &u) {
        return (Get(fraction) == 0) != (Get(u) == 0);
    };
    if (CheckKindUnknownToUK(*this, normIndex, messages, failed) ||
        AddCheckMessage(Get(Area_B) <= 0, failed, messages, "StdArea_B", "Surface <= 0 dans %s") ||
        AddCheckMessage(Get(Threshold) <= 0, failed, messages, "StdThreshold",
                        "Seuil d'intensité du rayonnement solaire <= 0 dans %s") ||
        AddCheckMessage(Get(Air_Flow_E) <= 0, failed, messages, "StdAir_Flow_e",
                        "Débit d'air <= 0 dans %s") ||
        AddCheckMessage(!GetGlazing(), failed, messages, "StdGlazing1",
                        "Pas choisi de vitrage dans %s") ||
        AddCheckMessage(!GetGlazing2(), failed, messages, "StdGlazing1",
                        "Pas choisi de vitrage dans %s"))
        return failed;
    AddCheckMessage(halfFrame(Frm_Fraction, Frm_U_Value) || halfFrame(Frm_Fraction2, Frm_U_Value2),
                    failed, messages, "StdFrm_Fraction",
                    "U cadre ou Fraction de cadre non complet dans %s");
    return failed;
}

// ---- heat transfer -----------------------------------------------------------------------------

long double TElemItemWinColl::TransmissionCoefficient() const {
    const TGlazing *inner = GetGlazing();
    const TGlazing *outer = GetGlazing2();
    if (IsModel() || !inner || !outer)
        return 0;
    const long double area = ItemArea();
    // Inner pane: outer surface resistance 0.04 replaced by the gap's 0.1. Outer pane: inner
    // resistance 0.13 replaced by the gap's 0.1, and towards anything but the ground the outer
    // 0.04 by 0.1 as well.
    const long double u1 = PaneU(inner->U, 0.17L, 0.04L, 0.1L);
    const long double u2 = AdjacencyKind() == adjGround
                               ? PaneU(outer->U, 0.17L, 0.13L, 0.1L)
                               : PaneU(outer->U, 0.17L, 0.13L + 0.04L, 0.2L);
    const long double h1 =
        FramedPane(u1, Get(Frm_Fraction), Get(Frm_U_Value)) * area + Get(Length) * Get(U_Value_Lin);
    const long double h2 = FramedPane(u2, Get(Frm_Fraction2), Get(Frm_U_Value2)) * area +
                           Get(Length2) * Get(U_Value_Lin2);
    return SeriesCombination(h2, h1);
}

long double TElemItemWinColl::MeanU() const {
    const long double area = ItemArea();
    return area > 0 ? TransmissionCoefficient() / area : 0;
}

long double TElemItemWinColl::GlobalUValue() const {
    const TGlazing *inner = GetGlazing();
    const TGlazing *outer = GetGlazing2();
    const long double area = Get(Area_B);
    if (!inner || !outer || area <= 0)
        return 0;
    // The editor's figure keeps its own constants.
    const long double u1 = PaneU(inner->U, 0.1725L, 0.045L, 0.1L);
    const long double u2 = AdjacencyKind() == adjOutside
                               ? PaneU(outer->U, 0.1725L, 0.1275L, 0.1L)
                               : PaneU(outer->U, 0.1725L, 0.1275L + 0.045L, 0.2L);
    const long double tot1 =
        FramedPane(u1, Get(Frm_Fraction), Get(Frm_U_Value)) + Get(Length) * Get(U_Value_Lin) / area;
    const long double tot2 = FramedPane(u2, Get(Frm_Fraction2), Get(Frm_U_Value2)) +
                             Get(Length2) * Get(U_Value_Lin2) / area;
    return tot1 > 0 && tot2 > 0 ? tot1 * tot2 / (tot1 + tot2) : 0;
}

long double TElemItemWinColl::HeatLoss(int month, const TElement *zone) const {
    return EnvelopeLoss(month, zone, ReductionFactor(month) * TransmissionCoefficient());
}

// ---- gains and shading -------------------------------------------------------------------------

long double TElemItemWinColl::GainsFor(long double irradiation, int month) const {
    // The room side of the collector: its own heated zone. In an unheated zone the collector's
    // temperature difference is taken as 0, so its gains never ask that zone's temperature,
    // which sums these gains.
    long double deltaT = 0;
    const TElemEnveloppe *e = Envelope();
    const TElement *zone = OwningZone();
    if (e && zone && zone->IsA(eltElemZoneHeated))
        deltaT = e->InsideTemperature(month, zone) - e->OutsideTemperature(month, zone);

    const long double area = ItemArea();
    const long double f1 = Get(Frm_Fraction), f2 = Get(Frm_Fraction2);
    const long double uf1 = Get(Frm_U_Value), uf2 = Get(Frm_U_Value2);
    const long double flow = Get(Air_Flow_E);
    const long double threshold = Get(Threshold);
    long double x = 1, qa = 0, qb = 0;
    if (threshold < 1000) {
        x = threshold > 0 ? threshold / 1000 : 0.001L;
        const long double k = CollectorThresholdIrradiance(x);
        const long double c = AirHeatCapacity(envctx::Altitude());
        const long double d = c * flow + area * (GlazingGg() + Get(U_Value_2));
        const long double eta =
            d > 0 ? ((1 - f2) * CalcGValue2() * Get(Absorption) - uf2 * deltaT / k) / d : 0;
        qa = c * eta * flow;
        qb = area * uf1 * eta + uf2 * deltaT / k;
    }
    const long double tau =
        (1 - std::max(f1, f2)) * CalcGValue() * CalcGValue2() * (1 - Get(Crtn_Fraction));
    const long double phi = (1 - std::exp(-0.0057L * irradiation)) * (1 - x * x);
    return irradiation * area * (1 - ShadedFraction(month)) * ((1 - phi) * tau + phi * (qa + qb));
}

long double TElemItemWinColl::SolarGains(int month) const {
    if (IsModel() || month < 1 || month > 12)
        return 0;
    return GainsFor(PlaneIrradiation(month), month);
}

long double TElemItemWinColl::DesignSolarGains(const std::array<long double, 5> &irradiance) const {
    if (IsModel())
        return 0;
    const auto &[north, east, west, south, horizontal] = irradiance;
    return GainsFor(
        ValueByOrientationAndTilt(Azimuth(), Tilt(), horizontal, west, south, north, east), 1);
}

long double TElemItemWinColl::ShadedFraction(int month) const {
    if (IsModel())
        return 0;
    TShadingParts parts;
    return ShadedFractionOf(month, Shd, parts);
}

long double TElemItemWinColl::GeometricShading() const {
    TShadingParts parts;
    return GeometricShadingOf(Shd, parts);
}

} // namespace calv
