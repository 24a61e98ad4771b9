#pragma once
// What the opaque components with a layered construction share (partial surface, door,
// roller-blind box): the construction, a fixed or layered U, an own linear bridge, a number of
// identical objects, a heat-loss coefficient cached until the next reset, the reduction factor
// of the envelope, the losses filed by the kind of the envelope, the gains behind a sunspace,
// the UK SBEM wall and bridge objects, and the checks of the construction and the bridge.
#include "envelope/item.h"
#include "envelope/layered.h"

namespace calv {

// The handles of the layered construction in one class's table, without "Cm" and "Cm2" for a
// class that stores no capacity.
consteval TLayerHandles LayerHandlesWithoutCapacityOf(const PropTable &t) {
    return {t.Id<TextList>("U_Element_Type"),
            t.Id<RealList>("U_Element_Width"),
            t.Id<Int>("U_Element_calculated"),
            t.Id<Int>("RsiNull"),
            t.Id<Int>("VentilatedWall"),
            t.Id<Real>("U_Element_TempInt"),
            t.Id<Real>("U_Element_TempExt"),
            t.Id<Real>("U_Element_HRInt"),
            t.Id<Real>("U_Element_HRExt"),
            t.Id<Real>("U_Value"),
            std::nullopt,
            std::nullopt};
}

consteval TLayerHandles LayerHandlesOf(const PropTable &t) {
    TLayerHandles h = LayerHandlesWithoutCapacityOf(t);
    h.Cm = t.Id<Real>("Cm");
    h.Cm2 = t.Id<Real>("Cm2");
    return h;
}

// The handles the opaque components share beside their construction.
struct TOpaqueHandles {
    TLayerHandles Layers;
    PropId<Real> Length; // "Length" of the own bridge, m (or a number of points)
    PropId<Real> Psi;    // "U_Value_Lin", W/(mK) (or W/K per point)
    PropId<Int> MetalCladding;
};

consteval TOpaqueHandles OpaqueHandlesOf(const PropTable &t) {
    return {LayerHandlesOf(t), t.Id<Real>("Length"), t.Id<Real>("U_Value_Lin"),
            t.Id<Int>("SBEMMETAL_CLADDING")};
}

// Writes a bridge object: "PSI", "L" and "MULTIPLIER" 1.
void WriteSBEMBridge(TSBEMDataWriterCustom &writer, const TElement &element, int objectKind,
                     const std::string &suffix, long double psi, long double length);

// SBEM object kinds the components write.
inline constexpr int SBEMDoorObject = 4;
inline constexpr int SBEMDoorBridgeObject = 5;
inline constexpr int SBEMWallObject = 12;
inline constexpr int SBEMWallBridgeObject = 13;

// A component with a layered construction of its own (the opaque components and the
// transparent-insulation wall's absorbing wall).
class TElemItemLayered : public TElemItem {
public:
    // U of the layers for the envelope's adjacency and heat-flow direction; -1 without a layer.
    long double LayersUValue() const;
    long double LayersCm() const;
    // The layers' values while calculated (-1 passes through), else the fixed ones.
    long double EffectiveUValue() const;
    long double EffectiveCm() const;
    long double EffectiveCm2() const;
    TMaterialEditInfo GetMaterialEditInfo() const;
    void SetMaterialEditInfo(const TMaterialEditInfo &info);

    void AfterLoadResolve() override;
    void CollectMaterials(TMaterialRefs &list, bool activeOnly) override;
    void ConvertLegacyMaterialCodes() override;

protected:
    virtual const TLayerHandles &Layers() const = 0;
    TLayeredConstruction Construction() const { return {*this, Layers(), &m_layersU}; }
    // The layered U above 0 when calculated, else the fixed U; true when the checking is to stop.
    bool CheckConstruction(bool &failed, TMessageList *messages) const;

private:
    mutable TLayersUMemo m_layersU;
};

class TElemItemOpaque : public TElemItemLayered {
public:
    // The model's name while U, Cm and metal cladding all follow the model; else empty.
    std::string ModelConstructionName() const;

    // ---- number and area -----------------------------------------------------------------------
    // Identical objects counted by the coefficient (1 for a partial surface).
    virtual int Count() const { return 1; }
    long double TotalArea() const override { return ItemArea() * Count(); }

    // ---- heat transfer -------------------------------------------------------------------------
    // The U the calculation takes: 0 for a model, the building's what-if U where it applies,
    // the layers' U (0 without a layer) or the fixed U.
    long double UValue() const override;
    // n × (U × A + L × ψ), kept until the next reset.
    long double TransmissionCoefficient() const override;
    // H over the total area; 0 without area.
    long double MeanU() const override;
    // The envelope's factor.
    long double ReductionFactor(int month) const override;
    bool TakesEnvelopeFactor() const override { return true; }
    // b × H × (θi − θo) × days × 0.0864.
    long double HeatLoss(int month, const TElement *zone) const override;
    // The loss worked out by the month's balance; the gains asked.
    TFlatBalance FlatBalance() const override {
        return FlatEnvelopeLoss(TFlatBalance::LossComponent, TFlatBalance::GainsAsked);
    }
    bool FilesLossUnder(TElementType /*envelopeKind*/) const override { return true; }
    // The fixed or layered U with the bridge spread over one object's area.
    long double GlobalUValue() const override;
    // U and area, then the number of objects.
    std::string SummaryWithCount() const;

    bool IsLibraryElement() const override { return false; }

protected:
    virtual const TOpaqueHandles &Opaque() const = 0;
    const TLayerHandles &Layers() const override { return Opaque().Layers; }
    // The building's what-if U applies to the kind (against outside air only).
    virtual bool TakesWhatIfU() const { return true; }

    // The sun absorbed by the outer face behind a sunspace or double skin, MJ; 0 elsewhere.
    long double SunspaceGains(int month, long double absorption) const;
    // The UK SBEM "WALL" object of a surface written as a wall of its own, then its bridge.
    void WriteSBEMWall(TElement *context, TSBEMDataWriterCustom &writer, bool &continueWalk) const;
    // The own bridge with the suffix "TM" when both its length and coefficient are given.
    void WriteOwnBridge(TSBEMDataWriterCustom &writer, int objectKind) const;

    // The shared checks; each answers true when the checking is to stop.
    bool CheckBridge(bool &failed, TMessageList *messages) const;
};

} // namespace calv
