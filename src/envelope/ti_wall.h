#pragma once
// The transparent-insulation wall: an absorbing wall behind a translucent cover (a glazing of
// the reference list with a frame and an edge bridge). The sun through the cover is absorbed on
// the wall and partly flows inwards; the cover and the wall lose heat in series.
#include "envelope/glazing_link.h"
#include "envelope/opaque_item.h"
#include "envelope/shading.h"

namespace calv {

class TGlazing;

// The shading defaults of the transparent-insulation wall and the window air collector.
inline constexpr TShadingDefaults PlainShadingDefaults{"1", "0", "0", "0", "0", "0"};

class TElemItemIsolatedWall
    : public TKind<TElemItemIsolatedWall, TElemItemLayered, eltElemItemIsolatedWall> {
public:
    static constexpr auto Decls =
        JoinDecls(std::to_array<PropDecl>({
                      Real("Shd_Hor_model", "0"),
                      Real("Absorption", "0.9").Uncertain(),
                      Real("Frm_Fraction2", "0.3").Uncertain(),
                      Real("Frm_U_Value2", "1.9").Uncertain(),
                      Real("Length2", "0").Uncertain(),
                  }),
                  ShadingDecls(PlainShadingDefaults),
                  std::to_array<PropDecl>({Int("Type_ThermalBriges", "1")}), LayerDecls(),
                  std::to_array<PropDecl>({
                      Real("U_Value_Lin2", "0").Uncertain(),
                      Real("U_Value_2", "0").Uncertain("U_Value2"),
                      Int("VentilatedWall", "0"),
                  }));
    static constexpr PropTable Table{TElemItem::Table, Decls};
    static constexpr auto Shd_Hor_model = Table.Id<Real>("Shd_Hor_model");
    static constexpr auto Absorption = Table.Id<Real>("Absorption");
    static constexpr auto Frm_Fraction2 = Table.Id<Real>("Frm_Fraction2");
    static constexpr auto Frm_U_Value2 = Table.Id<Real>("Frm_U_Value2");
    static constexpr auto Length2 = Table.Id<Real>("Length2");
    static constexpr TShadingProps Shd = ShadingPropsOf(Table);
    static constexpr auto Type_ThermalBriges = Table.Id<Int>("Type_ThermalBriges");
    static constexpr auto U_Element_calculated = Table.Id<Int>("U_Element_calculated");
    static constexpr auto U_Element_Type = Table.Id<TextList>("U_Element_Type");
    static constexpr auto U_Element_Width = Table.Id<RealList>("U_Element_Width");
    static constexpr auto U_Value_Lin2 = Table.Id<Real>("U_Value_Lin2");
    static constexpr auto U_Value_2 = Table.Id<Real>("U_Value_2");
    static constexpr auto VentilatedWall = Table.Id<Int>("VentilatedWall");
    static constexpr TLayerHandles LayerHandles = LayerHandlesWithoutCapacityOf(Table);

    // ---- the cover glazing ---------------------------------------------------------------------
    const TGlazing *GetGlazing2() const;
    void SetGlazing2(const TGlazing *glazing, bool followModel, TSet flags = TSet::None);

    // ---- derived values ------------------------------------------------------------------------
    // U of the absorbing wall: its layers while calculated, else "U_Value".
    long double WallUValue() const;
    // The editor's global U: CoverFromAbsorber from the absorbing surface to outside, any other
    // mode from inside to outside.
    enum TCoverUMode : int { CoverWhole = 1, CoverFromAbsorber = 2 };
    long double CoverUValue(int mode) const;
    // No glazing gains in the SIA 380/1 report's glazing table.
    long double CalcGValue() const { return 0; }
    long double MeanShadedFraction() const { return AnnualShadedFraction(*this); }
    long double GeometricShading() const;
    bool IsHorizontal() const { return HorizontalPlane(Shd_Hor_model); }

    // ---- element operations --------------------------------------------------------------------
    void InitProperties(bool allInherited) override;
    void InitExtra(bool followModel) override;
    void Init(TElement *parent) override;
    bool ReadLegacyProperty(const std::string &key, const std::string &text) override;
    bool IsLibraryElement() const override { return false; }
    void WriteLinks(const std::string &indent, TextFileWriter &file) const override;
    void CopyExtraTo(TElement &dest) const override;
    std::string EditorFormClass() const override { return "TfmItemIsolatedWall"; }
    bool CheckSelf(int normIndex, TMessageList *messages) const override;
    void CollectGlazings(TGlazingRefs &list, bool activeOnly) override;
    std::string NormLabel() const override { return LabelByBoundary("B"); }
    std::string HtmlSummary() const override { return SummaryUAndArea(1); }

    // ---- heat transfer and gains ---------------------------------------------------------------
    // U of the cover with its frame.
    long double UValue() const override;
    // Cover (with its edge bridge) and wall in series.
    long double TransmissionCoefficient() const override;
    long double MeanU() const override;
    long double ReductionFactor(int month) const override { return EnvelopeReductionFactor(month); }
    bool TakesEnvelopeFactor() const override { return true; }
    long double HeatLoss(int month, const TElement *zone) const override;
    long double HeatGains(int month) const override { return SolarGains(month); }
    TFlatBalance FlatBalance() const override {
        return FlatEnvelopeLoss(TFlatBalance::LossComponent, TFlatBalance::GainsAsked);
    }
    long double SolarGains(int month) const override;
    long double ShadedFraction(int month) const override;
    bool FilesLossUnder(TElementType envelopeKind) const override {
        return envelopeKind == eltElemEnvWalls;
    }

protected:
    const TLayerHandles &Layers() const override { return LayerHandles; }

private:
    TGlazingLink m_cover;
};

} // namespace calv
