#pragma once
// The partial opaque surface: a patch of a wall, roof or floor with its own construction,
// optionally a heating element in it, a radiation balance of its outer face and its own bridge.
// Against the ground it has its own reduction factor from the ground formulas.
#include "envelope/opaque_item.h"

namespace calv {

class TElemItemPartSurf : public TKind<TElemItemPartSurf, TElemItemOpaque, eltElemItemPartSurf> {
public:
    static constexpr std::uint8_t SbemNorm = 0b1000000;

    static constexpr auto Decls = JoinDecls(std::to_array<PropDecl>({
                                                Real("Absorption", "0.7").Uncertain(),
                                                Int("B_Radiatif", "0"),
                                                Real("Cm", "50"),
                                                Real("Cm2", "50").Norms(SbemNorm),
                                                Real("ElemHtg_RelPWr", "4").Uncertain(),
                                                Real("Emissivity", "0").Uncertain(),
                                                Real("Heat_Max_Temp", "45").Uncertain(),
                                                Int("Heating_Elem", "1"),
                                                Real("Length", "0").Uncertain("Length1"),
                                                Int("SBEMMETAL_CLADDING", "0").Norms(SbemNorm),
                                                Int("Type_ThermalBriges", "2"),
                                            }),
                                            LayerDecls(),
                                            std::to_array<PropDecl>({
                                                Real("U_Value_ElemInt", "10").Uncertain(),
                                                Real("U_Value_Lin", "0").Uncertain(),
                                                Int("VentilatedWall", "0"),
                                            }));
    static constexpr PropTable Table{TElemItem::Table, Decls};
    static constexpr auto Absorption = Table.Id<Real>("Absorption");
    static constexpr auto B_Radiatif = Table.Id<Int>("B_Radiatif");
    static constexpr auto Cm = Table.Id<Real>("Cm");
    static constexpr auto Cm2 = Table.Id<Real>("Cm2");
    static constexpr auto ElemHtg_RelPWr = Table.Id<Real>("ElemHtg_RelPWr");
    static constexpr auto Emissivity = Table.Id<Real>("Emissivity");
    static constexpr auto Heat_Max_Temp = Table.Id<Real>("Heat_Max_Temp");
    static constexpr auto Heating_Elem = Table.Id<Int>("Heating_Elem");
    static constexpr auto Length = Table.Id<Real>("Length");
    static constexpr auto SBEMMETAL_CLADDING = Table.Id<Int>("SBEMMETAL_CLADDING");
    static constexpr auto Type_ThermalBriges = Table.Id<Int>("Type_ThermalBriges");
    static constexpr auto U_Element_calculated = Table.Id<Int>("U_Element_calculated");
    static constexpr auto U_Element_Type = Table.Id<TextList>("U_Element_Type");
    static constexpr auto U_Element_Width = Table.Id<RealList>("U_Element_Width");
    static constexpr auto U_Value_ElemInt = Table.Id<Real>("U_Value_ElemInt");
    static constexpr auto U_Value_Lin = Table.Id<Real>("U_Value_Lin");
    static constexpr auto VentilatedWall = Table.Id<Int>("VentilatedWall");
    static constexpr TOpaqueHandles Handles = OpaqueHandlesOf(Table);

    void InitProperties(bool allInherited) override;
    std::string EditorFormClass() const override { return "TfmItemPartSurf"; }
    bool CheckSelf(int normIndex, TMessageList *messages) const override;
    void WriteSBEMObject(TElement *context, TSBEMDataWriterCustom &writer,
                         bool &continueWalk) const override;
    // By the envelope's boundary class and the heating element: "A1" to "A4" (roof), "B1" to
    // "B4" (wall), "C1" to "C4" (floor).
    std::string NormLabel() const override;
    std::string HtmlSummary() const override { return SummaryUAndArea(2); }

    // ---- heat transfer -------------------------------------------------------------------------
    long double ReductionFactor(int month) const override;
    // Its own factor against the ground.
    bool TakesEnvelopeFactor() const override { return false; }
    // With the heating element and the radiation balance of the outer face.
    long double HeatLoss(int month, const TElement *zone) const override;
    long double HeatGains(int month) const override;
    // Its own loss and gains: asked in every month.
    TFlatBalance FlatBalance() const override { return {}; }

protected:
    const TOpaqueHandles &Opaque() const override { return Handles; }

private:
    // b against the ground.
    long double GroundFactor() const;
};

} // namespace calv
