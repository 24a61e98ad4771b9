#pragma once
// The window: a glazing of the reference list in a frame, its glass edge as a linear thermal
// bridge, a number of identical windows, its shading, an optional heating element along it, and
// the inputs of the UK SBEM and Italian methods. It answers its U, heat-loss coefficient,
// monthly losses, solar gains and shaded fraction (window_heat.cpp).
#include "building/envelope_contract.h"
#include "envelope/glazing_link.h"
#include "envelope/item.h"

#include <array>
#include <string_view>

namespace calv {

class TGlazing;

// UK shading systems, by the index the editor's list and the importer use.
struct TSBEMShadingSystem {
    std::string_view Id;
    std::string_view Name; // written into the SBEM file
};
inline constexpr std::array<TSBEMShadingSystem, 3> SBEMWindowShadingSystems{{
    {"AEE382B5-81C1-4E0A-A2F5-F5BCEB1F07B2", "Ext. solar protection. User moveable"},
    {"65A8E437-A9D6-4806-8D65-8A9F56F3578F", "Ext. solar protection with automatic control"},
    {"E08ED3E9-4422-4695-9A79-22F6C69B63F8", "All other cases"},
}};

// U of a glazing towards an unheated space or the ground: the outer surface resistance 0.04
// replaced by 0.10, for 0 < Ug < 1/(0.04 + 0.13); any other Ug, or adjacency 0, unchanged.
long double AdjacentGlazingU(long double ug, int adjacency);

class TElemItemWindow : public TKind<TElemItemWindow, TElemItem, eltElemItemWindow>,
                        public IZoneWindow {
public:
    static constexpr std::uint8_t ItalianNorm = 0b0100000;
    static constexpr std::uint8_t SbemNorm = 0b1000000;

    static constexpr auto Decls =
        JoinDecls(std::to_array<PropDecl>({
                      Real("Shd_Hor_model", "0"),
                      Real("Crtn_Fraction", "0").Uncertain().NotNegative(),
                      Real("ElemHtg_RelPWr", "4").Uncertain(),
                      Real("Frm_Fraction", "0.3").Uncertain().NotNegative(),
                      Real("Frm_U_Value", "1.9").Uncertain().NotNegative(),
                      Real("Heat_Max_Temp", "45").Uncertain(),
                      Int("Heating_Elem", "0"),
                      Real("Length", "0").Uncertain("Length1").NotNegative(),
                      Int("NbObjects", "1").Positive(),
                      Int("SBEMDisplayWindow", "0").Norms(SbemNorm),
                      Real("SBEMWindowRatio", "1").Norms(SbemNorm),
                      Text("SBEMWindShadSys", SBEMWindowShadingSystems[2].Id).Norms(SbemNorm),
                  }),
                  ShadingDecls(),
                  std::to_array<PropDecl>({
                      Int("Type_ThermalBriges", "4"),
                      Int("TypeIntercalaire", "0"),
                      Real("U_Value_ElemInt", "0").Uncertain(),
                      Real("U_Value_Lin", "0.07").Uncertain().NotNegative(),
                      Int("UNIPermSerr", "1").Norms(ItalianNorm),
                  }));
    static constexpr PropTable Table{TElemItem::Table, Decls};
    static constexpr auto Shd_Hor_model = Table.Id<Real>("Shd_Hor_model");
    static constexpr auto Crtn_Fraction = Table.Id<Real>("Crtn_Fraction");
    static constexpr auto ElemHtg_RelPWr = Table.Id<Real>("ElemHtg_RelPWr");
    static constexpr auto Frm_Fraction = Table.Id<Real>("Frm_Fraction");
    static constexpr auto Frm_U_Value = Table.Id<Real>("Frm_U_Value");
    static constexpr auto Heat_Max_Temp = Table.Id<Real>("Heat_Max_Temp");
    static constexpr auto Heating_Elem = Table.Id<Int>("Heating_Elem");
    static constexpr auto Length = Table.Id<Real>("Length");
    static constexpr auto NbObjects = Table.Id<Int>("NbObjects");
    static constexpr auto SBEMDisplayWindow = Table.Id<Int>("SBEMDisplayWindow");
    static constexpr auto SBEMWindowRatio = Table.Id<Real>("SBEMWindowRatio");
    static constexpr auto SBEMWindShadSys = Table.Id<Text>("SBEMWindShadSys");
    static constexpr TShadingProps Shd = ShadingPropsOf(Table);
    static constexpr auto Type_ThermalBriges = Table.Id<Int>("Type_ThermalBriges");
    static constexpr auto TypeIntercalaire = Table.Id<Int>("TypeIntercalaire");
    static constexpr auto U_Value_ElemInt = Table.Id<Real>("U_Value_ElemInt");
    static constexpr auto U_Value_Lin = Table.Id<Real>("U_Value_Lin");
    static constexpr auto UNIPermSerr = Table.Id<Int>("UNIPermSerr");

    const IZoneWindow *ZoneWindow() const override { return this; }

    // ---- glazing -------------------------------------------------------------------------------
    // The own glazing, or the model's own glazing while the link follows the model.
    const TGlazing *GetGlazing() const;
    void SetGlazing(const TGlazing *glazing, bool followModel, TSet flags = TSet::None);
    const TGlazingLink &GlazingLink() const { return m_glazing; }
    // Empty without glazing.
    std::string GetGlazingId() const;
    long double GetGlazingUValue() const;
    // The model's name while the glazing follows the model's; else empty.
    std::string GlazingModelName() const;
    // Index of "SBEMWindShadSys" among the UK shading systems; 0 with notFound when none.
    int GetSBEMWindShadSysIndex(bool &notFound) const;
    void SetSBEMWindShadSysIndex(int index, TSet flags = TSet::None);

    // ---- derived inputs ------------------------------------------------------------------------
    // 0.25, 0.30, 0.35 for the spacer classes 1 to 3; else "Frm_Fraction".
    long double FrameFraction() const;
    // Metres of glass edge of all the windows.
    long double EdgeLength() const;
    // Glazed area of all the windows: the weight of the zones' window means.
    long double TotalArea_B() const override { return Get(Area_B) * Get(NbObjects); }
    long double TotalArea() const override { return ItemArea() * Get(NbObjects); }
    long double GetFrm_Fraction() const override { return Get(Frm_Fraction); }
    long double GetCrtn_Fraction() const override { return Get(Crtn_Fraction); }

    // ---- element operations --------------------------------------------------------------------
    void InitExtra(bool followModel) override;
    void Init(TElement *parent) override;
    bool ReadLegacyProperty(const std::string &key, const std::string &text) override;
    bool IsLibraryElement() const override { return false; }
    void WriteLinks(const std::string &indent, TextFileWriter &file) const override;
    void CopyExtraTo(TElement &dest) const override;
    std::string EditorFormClass() const override { return "TfmItemWindow"; }
    bool CheckSelf(int normIndex, TMessageList *messages) const override;
    long double ItalianWindowULimit() const override;
    void CollectGlazings(TGlazingRefs &list, bool activeOnly) override;
    // "D1" to "D4" in the SIA 380/1 single-element table.
    std::string NormLabel() const override;
    void WriteSBEMObject(TElement *context, TSBEMDataWriterCustom &writer,
                         bool &continueWalk) const override;

    // ---- heat transfer and gains (window_heat.cpp) ---------------------------------------------
    long double UValue() const override;
    long double TransmissionCoefficient() const override;
    long double MeanU() const override;
    long double ReductionFactor(int month) const override;
    bool TakesEnvelopeFactor() const override { return true; }
    long double HeatLoss(int month, const TElement *zone) const override;
    long double HeatGains(int month) const override { return SolarGains(month); }
    long double SolarGains(int month) const override;
    // Without a heating element the loss; with a fixed shading and no sunspace behind, the
    // gains as a factor of the plane's irradiation.
    TFlatBalance FlatBalance() const override;
    long double ShadedFractionDetail(int month, long double &horizon, long double &overhang,
                                     long double &fins) const override;
    long double GlobalUValue() const override;
    std::string HtmlSummary() const override;
    long double FrameAndGlassUValue() const;
    long double CalcGValue() const override;
    long double GetLightTransmission() const;
    long double GeometricShading(TShadingParts &parts) const;
    long double GeometricShadedFraction() const;
    long double MeanShadedFraction(TShadingParts &parts) const;
    long double AnnualShadedFraction() const;
    // Gains for five irradiation values (north, east, west, south, horizontal) with January's
    // shading; their unit times m².
    long double DesignSolarGains(const std::array<long double, 5> &irradiance) const override;
    bool IsHorizontal() const { return HorizontalPlane(Shd_Hor_model); }

private:
    // The envelope lies directly in a heated zone and the window faces outside air: the what-if
    // values of the building apply.
    bool TakesWhatIf() const;
    // Everything of the solar gains but the irradiation, with the shading of that month.
    long double GainsFactor(int month) const;
    // The factors of GainsFactor that are the same in every month, the plane's azimuth and tilt,
    // and the shaded fraction when its shading does not vary, remembered by the calculation pass.
    std::array<long double, 12> GainsInputs() const;
    // The same, worked out.
    std::array<long double, 12> WorkedOutGainsInputs() const;
    long double GainsFactorOf(const std::array<long double, 12> &in, int month) const;

    TGlazingLink m_glazing;
};

} // namespace calv
