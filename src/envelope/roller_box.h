/*
 * Describes the roller-blind box to the program: its stored properties, the typed handles that
 * read them, and its answers to the questions asked of an opaque component. The declarations are
 * joined into one table, the handles are looked up in that table by name, and the shared opaque
 * code reaches them through Opaque(). Losses are left to the base class, while gains are fixed at
 * zero.
 */
#pragma once
// The roller-blind box: the housing of a roller blind set into an envelope, present "NbObjects"
// times, with its own construction and linear bridge; no gains.
#include "envelope/opaque_item.h"

namespace calv {

class TElemItemStoreBox : public TKind<TElemItemStoreBox, TElemItemOpaque, eltElemItemStoreBox> {
public:
    // Bit 6 alone is set, the same number as the SBEM norm index that CheckSelf compares with.
    static constexpr std::uint8_t SbemNorm = 0b1000000;

    static constexpr auto Decls = JoinDecls(std::to_array<PropDecl>({
                                                Real("Cm", "50"),
                                                Real("Cm2", "50").Norms(SbemNorm),
                                                Real("Length", "0").Uncertain("Length1"),
                                                Int("SBEMMETAL_CLADDING", "0").Norms(SbemNorm),
                                                Int("Type_ThermalBriges", "4"),
                                            }),
                                            LayerDecls(),
                                            std::to_array<PropDecl>({
                                                Real("U_Value_Lin", "0").Uncertain(),
                                                Int("VentilatedWall", "0"),
                                                Int("NbObjects", "1"),
                                            }));
    // Built on the table of TElemItem, with the box's own declarations added. It must stand before
    // the handles, whose initialisers read it at compile time. The U_Element names are not in the
    // two literal lists, so they have to come from LayerDecls or the parent table.
    static constexpr PropTable Table{TElemItem::Table, Decls};
    static constexpr auto Cm = Table.Id<Real>("Cm");
    static constexpr auto Cm2 = Table.Id<Real>("Cm2");
    static constexpr auto Length = Table.Id<Real>("Length");
    static constexpr auto SBEMMETAL_CLADDING = Table.Id<Int>("SBEMMETAL_CLADDING");
    static constexpr auto Type_ThermalBriges = Table.Id<Int>("Type_ThermalBriges");
    static constexpr auto U_Element_calculated = Table.Id<Int>("U_Element_calculated");
    static constexpr auto U_Element_Type = Table.Id<TextList>("U_Element_Type");
    static constexpr auto U_Element_Width = Table.Id<RealList>("U_Element_Width");
    static constexpr auto U_Value_Lin = Table.Id<Real>("U_Value_Lin");
    static constexpr auto VentilatedWall = Table.Id<Int>("VentilatedWall");
    static constexpr auto NbObjects = Table.Id<Int>("NbObjects");
    static constexpr TOpaqueHandles Handles = OpaqueHandlesOf(Table);

    void InitProperties(bool allInherited) override;
    std::string EditorFormClass() const override { return "TfmItemStoreBox"; }
    bool CheckSelf(int normIndex, TMessageList *messages) const override;
    // Written as a wall of one box ("MULTIPLIER" 1), then its bridge.
    void WriteSBEMObject(TElement *context, TSBEMDataWriterCustom &writer,
                         bool &continueWalk) const override {
        WriteSBEMWall(context, writer, continueWalk);
    }
    // "A1"/"A2" (roof), "B1"/"B2" (wall), "C1"/"C2" (floor) by the boundary class.
    std::string NormLabel() const override;
    std::string HtmlSummary() const override { return SummaryWithCount(); }

    // Returned as stored: CheckSelf objects to negative counts, so 0 is a valid answer and means
    // no box.
    int Count() const override { return Get(NbObjects); }
    long double HeatGains(int /*month*/) const override { return 0; }
    // GainsNone has to agree with HeatGains returning 0; a box that gained heat would need both
    // changed.
    TFlatBalance FlatBalance() const override {
        return FlatEnvelopeLoss(TFlatBalance::LossComponent, TFlatBalance::GainsNone);
    }

protected:
    // Lets the shared opaque code read this kind's properties without knowing its table.
    const TOpaqueHandles &Opaque() const override { return Handles; }
    // The building's variation record leaves the boxes alone.
    bool TakesWhatIfU() const override { return false; }
};

} // namespace calv
