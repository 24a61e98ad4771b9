#pragma once
// The window air collector: two glazings with a blind between them; air drawn through the gap is
// warmed by the sun the blind absorbs. It loses heat through both panes in series and gains the
// sun passing straight through plus, above an irradiance threshold, the heat the air carries in.
#include "envelope/glazing_link.h"
#include "envelope/ti_wall.h"

namespace calv {

// Irradiance in W/m² above which the collector's air carries heat, for the threshold share x of
// 1000 W/m² (0 < x <= 1): 1000 × arccos(x) / ln(1/x + √(1/x² − 1)).
long double CollectorThresholdIrradiance(long double x);

class TElemItemWinColl : public TKind<TElemItemWinColl, TElemItem, eltElemItemWinColl> {
public:
    static constexpr auto Decls = JoinDecls(std::to_array<PropDecl>({
                                                Real("Shd_Hor_model", "0"),
                                                Real("Absorption", "0.8").Uncertain(),
                                                Real("Air_Flow_E", "0").Uncertain(),
                                                Real("Crtn_Fraction", "0").Uncertain(),
                                                Real("Frm_Fraction", "0.3").Uncertain(),
                                                Real("Frm_Fraction2", "0.3").Uncertain(),
                                                Real("Frm_U_Value", "1.9").Uncertain(),
                                                Real("Frm_U_Value2", "1.9").Uncertain(),
                                                Real("Length", "0").Uncertain("Length1"),
                                                Real("Length2", "0").Uncertain(),
                                            }),
                                            ShadingDecls(PlainShadingDefaults),
                                            std::to_array<PropDecl>({
                                                Real("Threshold", "300").Uncertain(),
                                                Real("U_Value_Lin", "0").Uncertain(),
                                                Real("U_Value_Lin2", "0").Uncertain(),
                                                Real("U_Value_2", "0").Uncertain("U_Value2"),
                                            }));
    static constexpr PropTable Table{TElemItem::Table, Decls};
    static constexpr auto Shd_Hor_model = Table.Id<Real>("Shd_Hor_model");
    static constexpr auto Absorption = Table.Id<Real>("Absorption");
    static constexpr auto Air_Flow_E = Table.Id<Real>("Air_Flow_E");
    static constexpr auto Crtn_Fraction = Table.Id<Real>("Crtn_Fraction");
    static constexpr auto Frm_Fraction = Table.Id<Real>("Frm_Fraction");
    static constexpr auto Frm_Fraction2 = Table.Id<Real>("Frm_Fraction2");
    static constexpr auto Frm_U_Value = Table.Id<Real>("Frm_U_Value");
    static constexpr auto Frm_U_Value2 = Table.Id<Real>("Frm_U_Value2");
    static constexpr auto Length = Table.Id<Real>("Length");
    static constexpr auto Length2 = Table.Id<Real>("Length2");
    static constexpr TShadingProps Shd = ShadingPropsOf(Table);
    static constexpr auto Threshold = Table.Id<Real>("Threshold");
    static constexpr auto U_Value_Lin = Table.Id<Real>("U_Value_Lin");
    static constexpr auto U_Value_Lin2 = Table.Id<Real>("U_Value_Lin2");
    static constexpr auto U_Value_2 = Table.Id<Real>("U_Value_2");

    // ---- glazings: the inner pane towards the room, the outer pane --------------------------
    const TGlazing *GetGlazing() const;
    const TGlazing *GetGlazing2() const;
    void SetGlazing(const TGlazing *glazing, bool followModel, TSet flags = TSet::None);
    void SetGlazing2(const TGlazing *glazing, bool followModel, TSet flags = TSet::None);
    // Gg of the inner glazing; 0 without one.
    long double GlazingGg() const;
    // g of the inner and the outer glazing used by the calculation.
    long double CalcGValue() const;
    long double CalcGValue2() const;

    long double GeometricShading() const;
    long double MeanShadedFraction() const { return AnnualShadedFraction(*this); }
    bool IsHorizontal() const { return HorizontalPlane(Shd_Hor_model); }

    // ---- element operations --------------------------------------------------------------------
    void InitExtra(bool followModel) override;
    void Init(TElement *parent) override;
    bool ReadLegacyProperty(const std::string &key, const std::string &text) override;
    bool IsLibraryElement() const override { return false; }
    void WriteLinks(const std::string &indent, TextFileWriter &file) const override;
    void CopyExtraTo(TElement &dest) const override;
    std::string EditorFormClass() const override { return "TfmItemWinColl"; }
    bool CheckSelf(int normIndex, TMessageList *messages) const override;
    void CollectGlazings(TGlazingRefs &list, bool activeOnly) override;
    std::string NormLabel() const override { return LabelByBoundary("B"); }
    std::string HtmlSummary() const override { return SummaryUAndArea(1); }

    // ---- heat transfer and gains ---------------------------------------------------------------
    // The two panes in series.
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
    long double GlobalUValue() const override;
    // Gains for five irradiances (north, east, west, south, horizontal) with January's
    // temperatures and shading; their unit times m².
    long double DesignSolarGains(const std::array<long double, 5> &irradiance) const override;

private:
    // The gains for an irradiation on the collector's plane in the month's conditions.
    long double GainsFor(long double irradiation, int month) const;

    TGlazingLink m_inner;
    TGlazingLink m_outer;
};

} // namespace calv
