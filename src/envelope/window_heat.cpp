// What the window computes: U, heat-loss coefficient, monthly loss with its heating element,
// solar gains, shaded fraction and summary.
#include "building/balance_pass.h"
#include "core/toolbox/helpers.h"
#include "core/toolbox/physics_tables.h"
#include "envelope/envelope.h"
#include "envelope/heat_formulas.h"
#include "envelope/shading.h"
#include "envelope/surroundings.h"
#include "envelope/window.h"
#include "refdata/glazing.h"

namespace calv {

// Works on resistances: Ug = 1.0 towards an unheated space becomes 1 / (1 − 0.04 + 0.10) = 0.943.
long double AdjacentGlazingU(long double ug, int adjacency) {
    // Outer surface resistance of the glazing and what replaces it towards a space that is not
    // outside air; 0.13 the inner one.
    constexpr long double outer = 0.04L, replaced = 0.10L, inner = 0.13L;
    // At 1 / 0.17 = 5.88 and above, the two surface resistances alone would use up the total
    // resistance, so the exchange makes no sense there. The test for ug <= 0 also keeps the
    // division below off zero.
    if (adjacency == adjOutside || ug <= 0 || ug >= 1 / (outer + inner))
        return ug;
    return 1 / (1 / ug - outer + replaced);
}

namespace {

// Uf × ff + Ug × (1 − ff).
long double FrameAndGlass(long double uf, long double ff, long double ug) {
    // Weighted by area share: Uf 1.9, frame fraction 0.3 and Ug 1.1 give 0.57 + 0.77 = 1.34.
    return uf * ff + ug * (1 - ff);
}

} // namespace

// Parent and grandparent are tested directly, so an envelope nested in anything other than a
// heated zone keeps its own values.
bool TElemItemWindow::TakesWhatIf() const {
    const TElement *envelope = Parent();
    const TElement *zone = envelope ? envelope->Parent() : nullptr;
    return AdjacencyKind() == adjOutside && zone && zone->IsA(eltElemZoneHeated);
}

// U of the glazing alone; frame and edge are added by the callers. A what-if U of 0 means that
// none is set.
long double TElemItemWindow::UValue() const {
    if (IsModel())
        return 0;
    const envctx::TWhatIfGlazing whatIf = envctx::WhatIfGlazing();
    if (whatIf.U != 0 && TakesWhatIf())
        return whatIf.U;
    return GetGlazingUValue();
}

long double TElemItemWindow::TransmissionCoefficient() const {
    return TCalcPass::KeptH(*this, m_cachedH, [this]() -> long double {
        const long double area = TotalArea();
        // Without area the result is 0 even if an edge length is typed in.
        if (area <= 0)
            return 0;
        // SIA 380/1 keeps the glazing's own U whatever lies behind.
        const long double ug =
            NormFamily() == FamilySia ? UValue() : AdjacentGlazingU(UValue(), AdjacencyKind());
        return area * FrameAndGlass(Get(Frm_U_Value), FrameFraction(), ug) +
               EdgeLength() * Get(U_Value_Lin);
    });
}

// Spreads the glass edge over the area: 4.72 W/K over 3 m² is 1.57, against 1.34 for frame and
// glass.
long double TElemItemWindow::MeanU() const {
    const long double area = TotalArea();
    return area > 0 ? TransmissionCoefficient() / area : 0;
}

// Unlike MeanU, this takes the glazing's own U without the what-if value, and applies the
// adjacency correction in the SIA method too.
long double TElemItemWindow::GlobalUValue() const {
    const long double area = TotalArea();
    if (!GetGlazing() || area <= 0)
        return 0;
    return FrameAndGlass(Get(Frm_U_Value), FrameFraction(),
                         AdjacentGlazingU(GetGlazingUValue(), AdjacencyKind())) +
           EdgeLength() * Get(U_Value_Lin) / area;
}

// Leaves out the glass edge; WriteSBEMObject relies on this, since it writes the edge separately.
long double TElemItemWindow::FrameAndGlassUValue() const {
    return FrameAndGlass(Get(Frm_U_Value), FrameFraction(),
                         AdjacentGlazingU(UValue(), AdjacencyKind()));
}

long double TElemItemWindow::ReductionFactor(int month) const {
    return EnvelopeReductionFactor(month);
}

long double TElemItemWindow::CalcGValue() const {
    const TGlazing *glazing = GetGlazing();
    if (!glazing)
        return 0;
    const int family = NormFamily();
    const envctx::TWhatIfGlazing whatIf = envctx::WhatIfGlazing();
    // Both what-if values must be set, whichever of them the method then uses.
    if (whatIf.Gg != 0 && whatIf.Gp != 0 && TakesWhatIf())
        return UsesCenMethod(family) ? whatIf.Gg : 0.9L * whatIf.Gp;
    // SIA reduces the perpendicular value by 0.9: Gp 0.60 gives 0.54. A Gp of 0 counts as not
    // given, and Gg is then used without reduction.
    if (family == FamilySia && glazing->Gp != 0)
        return 0.9L * glazing->Gp;
    return glazing->Gg;
}

long double TElemItemWindow::GetLightTransmission() const {
    const TGlazing *glazing = GetGlazing();
    return IsModel() || !glazing ? 1 : glazing->TLum;
}

// The heating element acts in two ways: in the SIA method it shifts one of the temperatures, in
// the CEN and Italian methods it adds to the coefficient. Other methods ignore it.
long double TElemItemWindow::HeatLoss(int month, const TElement *zone) const {
    long double inside = 0, outside = 0;
    if (IsModel() || !LossTemperatures(month, zone, inside, outside))
        return 0;
    // The caller may pass null or a zone that is not heated; the window's own zone then decides on
    // which side the heating element stands.
    if (!zone || !zone->IsA(eltElemZoneHeated))
        zone = OwningZone();
    const long double b = ReductionFactor(month);
    long double extraH = 0;
    if (Get(Heating_Elem) != 0) {
        switch (NormFamily()) {
        case FamilySia:
            // The side with the element gets the mean of its temperature and the maximum flow
            // temperature: 45 and 20 °C give 32.5 °C.
            if (IsWithin(*zone))
                inside = (Get(Heat_Max_Temp) + inside) / 2;
            else
                outside = (Get(Heat_Max_Temp) + outside) / 2;
            break;
        case FamilyCen:
        case FamilyItalian: {
            const long double x = b * MeanU();
            // Resistance between heating element and window; 0 when no U is typed, which makes the
            // supplement 0. With x = 1.5, "U_Value_ElemInt" = 5 and a relative output of 4, it is
            // 4 × 0.2 / (0.667 − 0.2) = 1.71.
            const long double r = Get(U_Value_ElemInt) != 0 ? 1 / Get(U_Value_ElemInt) : 0;
            if (x > 0 && x > r && 1 / x != r)
                extraH = Get(ElemHtg_RelPWr) * r / (1 / x - r);
            break;
        }
        default:
            break;
        }
    }
    // The supplement is added after the multiplication by b, since x already contains b.
    return TransmissionLoss(inside, outside, DaysInMonth(month),
                            b * TransmissionCoefficient() + extraH, 1);
}

namespace {

// The places in GainsInputs.
enum : std::size_t {
    // The order is free, but the places must match the array size of 12 used in the signatures,
    // and WorkedOutGainsInputs and GainsFactorOf must both handle a new one.
    GainsE,
    GainsArea,
    GainsFrame,
    GainsFrame2,
    GainsCurtain,
    GainsCurtain2,
    GainsG,
    GainsSunspace,
    GainsAzimuth,
    GainsTilt,
    GainsShadingFixed,
    GainsShaded
};

} // namespace

std::array<long double, 12> TElemItemWindow::GainsInputs() const {
    TCalcPass::TMemo::TItemFigures *figures = TCalcPass::ItemFiguresOf(*this);
    if (!figures)
        return WorkedOutGainsInputs();
    // The first call in a pass fills the record. Later calls hand the kept values to Check with
    // the means to work them out again, then return them.
    if (!figures->GainsKnown) {
        figures->Gains = WorkedOutGainsInputs();
        figures->GainsKnown = true;
    } else {
        TCalcPass::Check(figures->Gains, [this] { return WorkedOutGainsInputs(); });
    }
    return figures->Gains;
}

std::array<long double, 12> TElemItemWindow::WorkedOutGainsInputs() const {
    // The zeros are meaningful defaults: GainsE 0 means no gains, second frame and curtain
    // fractions of 0 leave the product unchanged, and GainsShadingFixed 0 means that the shading
    // is asked for each month.
    std::array<long double, 12> in{};
    TElemEnveloppe *envelope = Envelope();
    // Outside air lets everything through; behind a sunspace its g-value takes the place of 1.
    // With any other adjacency GainsE stays 0.
    if (GainsAdjacencyKind() == adjOutside) {
        in[GainsE] = 1;
    } else if (GainsAdjacencyKind() == adjZone && envelope && envelope->SunspaceBehind()) {
        in[GainsE] = envelope->SunspaceGValue();
        // Set only when there is an envelope, which is why GainsFactorOf may use Envelope()
        // without a test once this is not 0.
        in[GainsSunspace] = 1;
        in[GainsFrame2] = envelope->SunspaceFrameFraction();
        in[GainsCurtain2] = envelope->SunspaceCurtainFraction();
    }
    in[GainsArea] = TotalArea();
    in[GainsFrame] = FrameFraction();
    in[GainsCurtain] = Get(Crtn_Fraction);
    in[GainsG] = CalcGValue();
    in[GainsAzimuth] = Azimuth();
    in[GainsTilt] = Tilt();
    // Only a variable shading asks the month.
    if (Get(Shd.Shading) != ShadingVariable) {
        in[GainsShadingFixed] = 1;
        // January stands for the whole year here.
        in[GainsShaded] = ShadedFraction(1);
    }
    return in;
}

long double TElemItemWindow::GainsFactorOf(const std::array<long double, 12> &in, int month) const {
    // Returning early also spares the monthly shading calculations.
    if (in[GainsE] == 0)
        return 0;
    // The shaded fraction of the sunspace's own windows changes with the month.
    const long double fs = in[GainsSunspace] != 0 ? Envelope()->SunspaceShadedFraction(month) : 0;
    const long double shaded = in[GainsShadingFixed] != 0 ? in[GainsShaded] : ShadedFraction(month);
    // An equivalent open area in m²: 3 m² outside, 20 % shaded, frame 0.3, no curtain and g 0.54
    // give 0.8 × 3 × 0.7 × 0.54 = 0.907.
    return in[GainsE] * (1 - shaded) * in[GainsArea] * (1 - fs) * (1 - in[GainsFrame]) *
           (1 - in[GainsFrame2]) * (1 - in[GainsCurtain]) * (1 - in[GainsCurtain2]) * in[GainsG];
}

long double TElemItemWindow::GainsFactor(int month) const {
    return GainsFactorOf(GainsInputs(), month);
}

long double TElemItemWindow::SolarGains(int month) const {
    if (IsModel())
        return 0;
    // One set of inputs serves both the factor and the plane, so azimuth and tilt match the
    // factor; a factor of 0 skips the irradiation.
    const std::array<long double, 12> in = GainsInputs();
    const long double factor = GainsFactorOf(in, month);
    return factor == 0 ? 0
                       : factor * envctx::PlaneIrradiation(month, in[GainsAzimuth], in[GainsTilt]);
}

TFlatBalance TElemItemWindow::FlatBalance() const {
    // A heating element changes the loss beyond the plain coefficient, so the loss is then marked
    // as one to be asked for. Gains start out as asked for too and are replaced below when one
    // factor holds for the year.
    TFlatBalance flat = FlatEnvelopeLoss(
        Get(Heating_Elem) == 0 ? TFlatBalance::LossComponentPlusNone : TFlatBalance::LossAsked,
        TFlatBalance::GainsAsked);
    if (IsModel() || !Envelope())
        return flat;
    const std::array<long double, 12> in = GainsInputs();
    // The plane is the envelope's: its azimuth and tilt are those of the inputs.
    if (in[GainsSunspace] == 0 && in[GainsShadingFixed] != 0) {
        flat.Gains = TFlatBalance::GainsGlazed;
        // The month is arbitrary: without a sunspace and with fixed shading the factor is the same
        // in all of them.
        flat.GainsFactor = GainsFactorOf(in, 1);
    }
    return flat;
}

long double TElemItemWindow::DesignSolarGains(const std::array<long double, 5> &irradiance) const {
    if (IsModel())
        return 0;
    // The array runs north, east, west, south, horizontal, while the function below takes
    // horizontal, west, south, north, east. Naming the values keeps the two orders from being
    // mixed up.
    const auto &[north, east, west, south, horizontal] = irradiance;
    return GainsFactor(1) *
           ValueByOrientationAndTilt(Azimuth(), Tilt(), horizontal, west, south, north, east);
}

long double TElemItemWindow::ShadedFractionDetail(int month, long double &horizon,
                                                  long double &overhang, long double &fins) const {
    // For a model the three output parts stay as the caller set them.
    if (IsModel())
        return 0;
    TShadingParts parts;
    const long double fraction = ShadedFractionOf(month, Shd, parts);
    horizon = parts.Horizon;
    overhang = parts.Overhang;
    fins = parts.Fins;
    return fraction;
}

long double TElemItemWindow::GeometricShading(TShadingParts &parts) const {
    return GeometricShadingOf(Shd, parts);
}

long double TElemItemWindow::GeometricShadedFraction() const {
    TShadingParts parts;
    return GeometricShading(parts);
}

long double TElemItemWindow::MeanShadedFraction(TShadingParts &parts) const {
    // The calv:: reaches the free function, which this method's own name hides; the same goes for
    // the annual fraction below.
    return calv::MeanShadedFraction(*this, parts);
}

long double TElemItemWindow::AnnualShadedFraction() const {
    return calv::AnnualShadedFraction(*this);
}

std::string TElemItemWindow::HtmlSummary() const {
    // The label names the unshaded part, 1 − Fs.
    return SummaryUAndArea(1) + "<br><b>Gg : </b>" + RoundToText(CalcGValue(), 2) +
           " [-]  <b>1-Fs : </b>" + RoundToText(1 - AnnualShadedFraction(), 2) +
           " [-]<br><b>NB : </b>" + IntToText(Get(NbObjects)) + " [-]";
}

} // namespace calv
