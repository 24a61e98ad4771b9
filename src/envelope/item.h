#pragma once
// The component base: every element set into an envelope (window, partial surface, roller-blind
// box, door, transparent-insulation wall, window air collector, thermal bridges). It holds the
// inputs the components share and answers where the component sits by asking its parent
// envelope at every call, so a component moved to another envelope answers at once.
#include "building/envelope_contract.h"
#include "core/element.h"
#include "core/toolbox/physics.h"
#include "envelope/shading.h"

#include <array>
#include <cstdint>
#include <memory>

namespace calv {

class TElemEnveloppe;

class TElemItem : public TKind<TElemItem, TElement, eltElemItem>, public IZoneItem {
public:
    static constexpr PropDecl Decls[] = {
        Real("Area_B", "0").Uncertain().ReadAlso("area").NotNegative(),
        Int("RsiNull", "0"),
        Real("U_Value", "0").Uncertain("U_Value1").NotNegative(),
    };
    static constexpr PropTable Table{TElement::Table, Decls};
    static constexpr auto Area_B = Table.Id<Real>("Area_B");
    static constexpr auto RsiNull = Table.Id<Int>("RsiNull");
    static constexpr auto U_Value = Table.Id<Real>("U_Value");

    const IZoneItem *ZoneItem() const override { return this; }
    // The mean reduction factor over the calculation period, remembered by a calculation pass.
    long double MeanReductionFactor() const override;

    // ---- element operations --------------------------------------------------------------------
    std::string EditorFormClass() const override { return "TfmItem"; }
    int SurfaceClass() const override;
    // The Italian limit U this element exceeds, by the rules of the building's climate zone.
    long double ItalianULimit() const override;
    // HeatLoss when the parent envelope is a roof, wall or floor the kind files its loss under.
    long double RoofLoss(int month, const TElement *zone) const override;
    long double WallLoss(int month, const TElement *zone) const override;
    long double FloorLoss(int month, const TElement *zone) const override;
    bool FilesLossAs(int surfaceClass) const override;
    // A component holds no children.
    bool AcceptsChildKind(int normIndex, TElementType kind) const override;

    // ---- position, from the parent envelope (0 when the parent is none) ------------------------
    // The component's U with its linear bridge spread over its area, for the editors.
    virtual long double GlobalUValue() const { return 0; }
    long double ItemArea() const override { return Get(Area_B); }
    long double Azimuth() const;
    long double Tilt() const;
    int AdjacencyKind() const;
    // The parent's "Against_P" when the parent is a floor; else 0.
    int FloorAdjacencyKind() const;
    // What the solar gains and the SIA 380/1 report ask; the same as AdjacencyKind.
    int GainsAdjacencyKind() const { return AdjacencyKind(); }
    long double EnvelopeDepth() const;

protected:
    // The parent as an envelope; nullptr otherwise.
    TElemEnveloppe *Envelope() const;
    // Norm family of the building's standard.
    static int NormFamily();

    // ---- what every component shares in its losses ---------------------------------------------
    // The parent envelope's reduction factor; 0 for a model.
    long double EnvelopeReductionFactor(int month) const;
    // True when ReductionFactor is EnvelopeReductionFactor in every month: the mean factor is
    // then the envelope's, which it keeps. A class that answers otherwise in any month answers
    // false.
    virtual bool TakesEnvelopeFactor() const { return false; }
    // The temperatures on both sides of the parent envelope as seen from a heated zone: the
    // asking zone, or the component's own heated zone when another element asks (its own loss).
    // False without an envelope or a heated zone.
    bool LossTemperatures(int month, const TElement *zone, long double &inside,
                          long double &outside) const;
    // The monthly loss in MJ of a coefficient already weighted by b; 0 for a model.
    long double EnvelopeLoss(int month, const TElement *zone, long double reducedH) const;
    // What the month's balance may work out of a component whose HeatLoss is EnvelopeLoss of
    // ReductionFactor × H (loss) with the given gains; all asked for a model or without an
    // envelope.
    TFlatBalance FlatEnvelopeLoss(TFlatBalance::TLoss loss, TFlatBalance::TGains gains) const;
    // The kinds of envelope (roof, wall, floor) under which the component's loss is filed in
    // RoofLoss, WallLoss and FloorLoss; none by default.
    virtual bool FilesLossUnder(TElementType /*envelopeKind*/) const { return false; }
    // The letter and the parent envelope's boundary class 1 or 2 ("B1"); empty for any other
    // class or without a parent.
    std::string LabelByBoundary(const std::string &letter) const;
    // Text shown in the summaries: "<b>U : </b>" MeanU " [W/m²K]<br><b>Surface : </b>" area "
    // [m²]".
    std::string SummaryUAndArea(int areaDecimals) const;

    // ---- what the glazed components share ------------------------------------------------------
    // Irradiation of the month on the component's plane, MJ/m².
    long double PlaneIrradiation(int month) const;
    // The component lies in a horizontal plane ("Shd_Hor_model" stands in for a model).
    bool HorizontalPlane(const PropId<Real> &horizontalModel) const;
    // Where the component lies, for the geometric shading.
    TShadingPlace ShadingPlace() const;
    // The month's shaded fraction by the component's shading kind.
    long double ShadedFractionOf(int month, const TShadingProps &props, TShadingParts &parts) const;
    long double GeometricShadingOf(const TShadingProps &props, TShadingParts &parts) const;
    // Mean irradiance per kelvin between the component's zone and the far side (variable
    // shading).
    long double ShadingIrradiancePerKelvin(int month) const;
    // "Shd_Hor_model" of a copy: 1 when this component lies horizontally.
    void CopyHorizontalFlag(TElement &dest, const PropId<Real> &horizontalModel) const;
};

} // namespace calv
