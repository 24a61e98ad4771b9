#pragma once
// Thermal bridges set into an envelope without an area of their own: the linear bridge (length
// × count × ψ) and the point bridge (number × χ). Their common base kind has no inputs and
// computes nothing: an element of that kind read from a file adds no loss.
#include "envelope/item.h"

namespace calv {

class TElemItemThermBridge : public TKind<TElemItemThermBridge, TElemItem, eltElemItemThermBridge> {
public:
    static constexpr PropTable Table{TElemItem::Table, {}};
    bool IsLibraryElement() const override { return false; }
};

// What the linear and the point bridge compute alike from a coefficient and an extent.
class TElemItemBridgeCalc : public TElemItemThermBridge {
public:
    // ψ in W/(mK) or χ in W/K.
    virtual long double Coefficient() const = 0;
    // Metres of all the linear bridges or the number of points.
    virtual long double Extent() const = 0;

    // Coefficient × extent, on every call (also for a model).
    long double TransmissionCoefficient() const override { return Coefficient() * Extent(); }
    long double MeanU() const override;
    long double ReductionFactor(int month) const override;
    bool TakesEnvelopeFactor() const override { return true; }
    long double HeatLoss(int month, const TElement *zone) const override;
    long double HeatGains(int /*month*/) const override { return 0; }
    TFlatBalance FlatBalance() const override {
        return FlatEnvelopeLoss(TFlatBalance::LossComponent, TFlatBalance::GainsNone);
    }
    bool FilesLossUnder(TElementType /*envelopeKind*/) const override { return true; }
    // One check: extent above 0 and a coefficient not 0 and not below -0.5.
    bool CheckSelf(int normIndex, TMessageList *messages) const override;
    // A WALL-TM-BRIDGE object named after the element: PSI, L and MULTIPLIER 1.
    void WriteSBEMObject(TElement *context, TSBEMDataWriterCustom &writer,
                         bool &continueWalk) const override;

protected:
    // "Length" of the linear bridge, "NbThermalPtBriges" of the point bridge: above 0 for the
    // check to pass.
    virtual long double CheckedExtent() const = 0;
    // The extent divides the coefficient in MeanU.
    virtual bool ExtentGiven() const { return CheckedExtent() > 0; }
};

class TElemItemThermLin
    : public TKind<TElemItemThermLin, TElemItemBridgeCalc, eltElemItemThermLin> {
public:
    static constexpr PropDecl Decls[] = {
        Real("Length", "0").Uncertain("Length1"),
        Int("NbObjects", "1"),
        Int("Type_ThermalBriges", "1"),
        Real("U_Value_Lin", "0").Uncertain(),
    };
    static constexpr PropTable Table{TElemItemThermBridge::Table, Decls};
    static constexpr auto Length = Table.Id<Real>("Length");
    static constexpr auto NbObjects = Table.Id<Int>("NbObjects");
    static constexpr auto Type_ThermalBriges = Table.Id<Int>("Type_ThermalBriges");
    static constexpr auto U_Value_Lin = Table.Id<Real>("U_Value_Lin");

    // "Length" × "NbObjects", m.
    long double TotalLength() const { return Get(Length) * Get(NbObjects); }
    long double Coefficient() const override { return Get(U_Value_Lin); }
    long double Extent() const override { return TotalLength(); }
    std::string EditorFormClass() const override { return "TfmItemThermLin"; }
    std::string HtmlSummary() const override;
    // The base's check and a count not below 0 (it multiplies the length).
    bool CheckSelf(int normIndex, TMessageList *messages) const override;

protected:
    long double CheckedExtent() const override { return Get(Length); }
    bool ExtentGiven() const override { return Get(Length) > 0 && Get(NbObjects) != 0; }
};

class TElemItemThermPt : public TKind<TElemItemThermPt, TElemItemBridgeCalc, eltElemItemThermPt> {
public:
    static constexpr PropDecl Decls[] = {
        Int("NbThermalPtBriges", "0"),
        Int("NbObjects", "1"),
        Real("U_Value_Pt", "0").Uncertain(),
    };
    static constexpr PropTable Table{TElemItemThermBridge::Table, Decls};
    static constexpr auto NbThermalPtBriges = Table.Id<Int>("NbThermalPtBriges");
    static constexpr auto NbObjects = Table.Id<Int>("NbObjects");
    static constexpr auto U_Value_Pt = Table.Id<Real>("U_Value_Pt");

    long double Coefficient() const override { return Get(U_Value_Pt); }
    // The number of points ("NbObjects" does not count here).
    long double Extent() const override { return Get(NbThermalPtBriges); }
    std::string EditorFormClass() const override { return "TfmItemThermPt"; }
    std::string HtmlSummary() const override;

protected:
    long double CheckedExtent() const override { return Get(NbThermalPtBriges); }
};

} // namespace calv
