#pragma once
// The envelope: one plane surface of a zone (a wall, a roof or a floor, envelope_kinds.h) with
// its gross area, orientation and tilt, what lies behind it, its construction, its own thermal
// bridge, the ground data, the air exchange with a zone behind it, and the components set into
// it as children. It answers the zone balances its U value, heat-loss coefficient, reduction
// factor, temperatures on both sides and monthly losses and gains.
#include "building/balance_pass.h"
#include "building/envelope_contract.h"
#include "core/element.h"
#include "envelope/layered.h"

#include <array>
#include <string>

namespace calv {

class TElemEnveloppe : public TKind<TElemEnveloppe, TElement, eltElemEnveloppe>,
                       public IZoneEnvelope {
public:
    // Written in this order. Norm masks: 0b0111111 every norm but UK SBEM, 0b1000000 UK SBEM.
    static constexpr PropDecl Decls[] = {
        Real("Absorption", "0.9").Uncertain().NotNegative(),
        Real("Afg", "0"),
        Int("Against_P", "0"),
        Int("Against_S", "0"),
        Int("Air_Change", "1"),
        Real("Area_B", "0").Uncertain().NotNegative(),
        Int("B_Radiatif", "0"),
        Real("BValue", "0").Norms(0b0111111),
        Real("BValueFixed", "0"),
        Real("Cm", "50").NotNegative(),
        Real("Cm2", "50").Norms(0b1000000).NotNegative(),
        Real("Depth", "0").Uncertain(),
        Real("Emissivity", "0.9").Uncertain().NotNegative().Between(0, 1),
        Real("Fact_sol", "0"),
        Int("GroundCalc", "0"),
        Real("Incline", "0").Uncertain().NotNegative(),
        Real("Length", "0").Uncertain("Length1").NotNegative(),
        Real("Orientation", "180").Uncertain().NotNegative(),
        Real("Perimeter", "0").Uncertain(),
        Real("Pfg", "0"),
        Int("RsiNull", "0"),
        Real("SAir_Change_Day", "0").Uncertain(),
        Real("SAir_Change_Mean", "0").Uncertain(),
        Real("SAir_Change_Min", "0").Uncertain(),
        Real("SAir_Change_Night", "0").Uncertain(),
        Int("SBEMMETAL_CLADDING", "0").Norms(0b1000000),
        Real("Temp_Adj", "20").Uncertain(),
        Real("Thickness", "0").Uncertain(),
        Int("Type_ThermalBriges", "1"),
        Int("U_Element_calculated", "0"),
        Real("U_Element_HRExt", "0.7"),
        Real("U_Element_HRInt", "0.5"),
        Real("U_Element_TempExt", "-10"),
        Real("U_Element_TempInt", "20"),
        TextList("U_Element_Type", ""),
        RealList("U_Element_Width", "0"),
        Real("U_Value_Lin", "0").Uncertain(),
        Real("U_Value", "0.3").Uncertain("U_Value1").NotNegative(),
        Int("VentilatedWall", "0"),
    };
    static constexpr PropTable Table{TElement::Table, Decls};
    static constexpr auto Absorption = Table.Id<Real>("Absorption");
    static constexpr auto Afg = Table.Id<Real>("Afg");
    static constexpr auto Against_P = Table.Id<Int>("Against_P");
    static constexpr auto Against_S = Table.Id<Int>("Against_S");
    static constexpr auto Air_Change = Table.Id<Int>("Air_Change");
    static constexpr auto Area_B = Table.Id<Real>("Area_B");
    static constexpr auto B_Radiatif = Table.Id<Int>("B_Radiatif");
    static constexpr auto BValue = Table.Id<Real>("BValue");
    static constexpr auto BValueFixed = Table.Id<Real>("BValueFixed");
    static constexpr auto Cm = Table.Id<Real>("Cm");
    static constexpr auto Cm2 = Table.Id<Real>("Cm2");
    static constexpr auto Depth = Table.Id<Real>("Depth");
    static constexpr auto Emissivity = Table.Id<Real>("Emissivity");
    static constexpr auto Fact_sol = Table.Id<Real>("Fact_sol");
    static constexpr auto GroundCalc = Table.Id<Int>("GroundCalc");
    static constexpr auto Incline = Table.Id<Real>("Incline");
    static constexpr auto Length = Table.Id<Real>("Length");
    static constexpr auto Orientation = Table.Id<Real>("Orientation");
    static constexpr auto Perimeter = Table.Id<Real>("Perimeter");
    static constexpr auto Pfg = Table.Id<Real>("Pfg");
    static constexpr auto RsiNull = Table.Id<Int>("RsiNull");
    static constexpr auto SAir_Change_Day = Table.Id<Real>("SAir_Change_Day");
    static constexpr auto SAir_Change_Mean = Table.Id<Real>("SAir_Change_Mean");
    static constexpr auto SAir_Change_Min = Table.Id<Real>("SAir_Change_Min");
    static constexpr auto SAir_Change_Night = Table.Id<Real>("SAir_Change_Night");
    static constexpr auto SBEMMETAL_CLADDING = Table.Id<Int>("SBEMMETAL_CLADDING");
    static constexpr auto Temp_Adj = Table.Id<Real>("Temp_Adj");
    static constexpr auto Thickness = Table.Id<Real>("Thickness");
    static constexpr auto Type_ThermalBriges = Table.Id<Int>("Type_ThermalBriges");
    static constexpr auto U_Element_calculated = Table.Id<Int>("U_Element_calculated");
    static constexpr auto U_Element_HRExt = Table.Id<Real>("U_Element_HRExt");
    static constexpr auto U_Element_HRInt = Table.Id<Real>("U_Element_HRInt");
    static constexpr auto U_Element_TempExt = Table.Id<Real>("U_Element_TempExt");
    static constexpr auto U_Element_TempInt = Table.Id<Real>("U_Element_TempInt");
    static constexpr auto U_Element_Type = Table.Id<TextList>("U_Element_Type");
    static constexpr auto U_Element_Width = Table.Id<RealList>("U_Element_Width");
    static constexpr auto U_Value_Lin = Table.Id<Real>("U_Value_Lin");
    static constexpr auto U_Value = Table.Id<Real>("U_Value");
    static constexpr auto VentilatedWall = Table.Id<Int>("VentilatedWall");

    static constexpr TLayerHandles Layers{U_Element_Type,
                                          U_Element_Width,
                                          U_Element_calculated,
                                          RsiNull,
                                          VentilatedWall,
                                          U_Element_TempInt,
                                          U_Element_TempExt,
                                          U_Element_HRInt,
                                          U_Element_HRExt,
                                          U_Value,
                                          Cm,
                                          Cm2};

    // Air flows read from older files (day, minimum, mean, night) in air changes per hour,
    // turned into flows per floor area once the zone is known (AfterLoadResolve).
    enum { LegacyDay, LegacyMin, LegacyMean, LegacyNight };
    const std::array<long double, 4> &LegacyAirChange() const { return m_legacyAirChange; }

    // ---- adjacency -----------------------------------------------------------------------------
    // Makes "Against_P" follow a new reference: a zone puts the envelope against it, a floor
    // against the ground; losing a zone puts it against outside air.
    virtual void AdjustAdjacencyToReference(TElement *reference);
    // The other floor envelopes of the parent, in child order.
    virtual TElementList ListFloorCandidates() const;
    // For an envelope of a heated zone: the building's zones that do not contain it.
    virtual TElementList ListZoneCandidates() const;
    // Code of what lies behind, as the balances and the reports read it.
    int AdjacencyCode() const override;

    // ---- construction and area -----------------------------------------------------------------
    long double LayersUValue() const;
    long double LayersCm() const;
    long double EffectiveUValue() const;
    long double EffectiveCm() const;
    long double EffectiveCm2() const;
    // The model's name while the construction (U, Cm, metal cladding) follows it; else empty.
    std::string ConstructionModelName() const;
    TMaterialEditInfo GetMaterialEditInfo() const;
    void SetMaterialEditInfo(const TMaterialEditInfo &info);
    // Gross area less the components' areas; 0 for a remainder below 1e-5 of the gross area.
    long double NetArea() const override;
    // Mean U over the gross area, the components' own U and area included.
    long double MeanUWithItems() const;

    // ---- heat transfer (envelope_heat.cpp) -----------------------------------------------------
    long double UValue() const override;
    long double TransmissionCoefficient() const override;
    long double MeanU() const override;
    long double ReductionFactor(int month) const override;
    // The mean over the calculation period, remembered by a calculation pass.
    long double MeanReductionFactor() const override;
    long double VentilationRate(int month) const override;
    long double HeatLoss(int month, const TElement *zone) const override;
    long double HeatGains(int month) const override;
    std::string HtmlSummary() const override;
    // Orientation on the rotated building.
    long double AbsoluteOrientation() const;
    // Temperatures on both sides in a month as seen from zone (the zone whose balance asks).
    long double OutsideTemperature(int month, const TElement *zone) const override;
    long double InsideTemperature(int month, const TElement *zone) const override;
    // The same, worked out (the two above remember them in a calculation pass).
    long double ComputedOutsideTemperature(int month, const TElement *zone) const;
    long double ComputedInsideTemperature(int month, const TElement *zone) const;
    void MonthSides(int month, const TElement *zone, long double &inside,
                    long double &outside) const override {
        inside = ComputedInsideTemperature(month, zone);
        outside = ComputedOutsideTemperature(month, zone);
    }
    TSideSources SideSources(const TElement *zone) const override;
    // Irradiation of the month on the envelope's plane.
    long double PlaneIrradiation(int month) const override;
    // AbsoluteOrientation and "Incline", read once per pass (asked by the components too).
    long double PlaneAzimuth() const;
    long double PlaneTilt() const;
    TFlatBalance FlatBalance() const override;
    long double TotalTransmissionCoefficient() const override;
    long double CouplingCoefficient(int month) const override;
    long double ReducedCoefficient(int month) const override;
    virtual long double SunspaceGValue() const;
    virtual long double SunspaceShadedFraction(int month) const;
    virtual long double SunspaceFrameFraction() const;
    virtual long double SunspaceCurtainFraction() const;
    // The zone behind as a sunspace or double skin; nullptr otherwise.
    TElement *SunspaceBehind() const;

    // ---- UK SBEM -------------------------------------------------------------------------------
    // Index into SBEMAdjacencyNames.
    int SBEMAdjacencyIndex() const;
    // Gross area less the partial surfaces and roller-blind boxes (each written as a wall of its
    // own).
    long double SBEMWallArea() const;
    void WriteSBEM(TElement *context, TSBEMDataWriterCustom &writer) const override;
    void WriteSBEMObject(TElement *context, TSBEMDataWriterCustom &writer,
                         bool &continueWalk) const override;

    // ---- element operations --------------------------------------------------------------------
    void InitExtra(bool followModel) override;
    bool ReadLegacyProperty(const std::string &key, const std::string &text) override;
    bool IsLibraryElement() const override { return false; }
    bool CanReference(const TElement &element) const override;
    void WriteLinks(const std::string &indent, TextFileWriter &file) const override;
    std::string EditorFormClass() const override { return "TfmEnveloppe"; }
    void AfterLoadResolve() override;
    TElement *SetReference(TElement *element) override;
    void CollectMaterials(TMaterialRefs &list, bool activeOnly) override;
    void ConvertLegacyMaterialCodes() override;
    int BoundaryClass() const override;
    // Walls, roofs and floors by their kind (walls_roof_floor.cpp).
    bool AcceptsChildKind(int normIndex, TElementType kind) const override;
    long double RoofLoss(int month, const TElement *zone) const override;
    long double FloorLoss(int month, const TElement *zone) const override;
    long double WallLoss(int month, const TElement *zone) const override;
    // Walls file their loss as walls, roofs and floors as roof or floor, whichever side sees them.
    bool FilesLossAs(int surfaceClass) const override;
    bool CheckSelf(int normIndex, TMessageList *messages) const override;
    int SurfaceClass() const override;
    // The Italian limit U this element exceeds, by the rules of the building's climate zone.
    long double ItalianULimit() const override;
    // "A1", "A2" (roof), "B1", "B2" (wall), "C1", "C2" (floor) by boundary class 1 or 2; empty
    // for class 3.
    std::string NormLabel() const override;

    // ---- what the zones read (IZoneEnvelope) ---------------------------------------------------
    const IZoneEnvelope *ZoneEnvelope() const override { return this; }
    int GetAgainst_P() const override;
    long double GetArea_B() const override { return Get(Area_B); }
    long double GetDepth() const override { return Get(Depth); }

protected:
    // The kind's reduction factor against the ground.
    virtual long double GroundFactor() const { return 1; }
    // Roof 1, floor 2, wall 3: the heat-flow direction of the kind.
    int KindSurfaceClass() const;

private:
    // Checks 1 to 7 of every kind, then the ground checks and the perimeter check when asked;
    // false when nothing failed.
    bool CheckEnvelope(int normIndex, TMessageList *messages, bool groundChecks,
                       bool perimeterCheck) const;
    TLayeredConstruction Construction() const { return {*this, Layers, &m_layersU}; }
    // H of the envelope and H × b of its descendants, through one walk.
    long double DescendantsSum(bool reduced, int month) const;
    // ReductionFactor as computed, which a calculation pass remembers.
    long double ComputedReductionFactor(int month) const;
    // The mean of ReductionFactor over the months first to last (running over the year's end).
    long double MeanFactorOver(int first, int last) const;
    // AdjacencyCode as computed from "Against_P", "Against_S" and the reference.
    int ComputedAdjacencyCode() const;
    // Gross area less the components' areas, as computed.
    long double ComputedNetArea() const;

    // The inputs the open pass keeps for the envelope, read at their first ask; nullptr
    // outside a pass or for an envelope outside its project.
    using TPassInputs = TCalcPass::TMemo::TEnvelopeFigures;
    TPassInputs *PassInputs() const {
        TPassInputs *in = TCalcPass::EnvelopeFiguresOf(*this);
        if (in && !in->InputsRead)
            ReadPassInputs(*in);
        return in;
    }
    void ReadPassInputs(TPassInputs &in) const;

    std::array<long double, 4> m_legacyAirChange{};
    // The layers' U, kept while nothing it is worked out from changes.
    mutable TLayersUMemo m_layersU;
};

// The area a component takes off its envelope: windows and doors count every one of their
// objects when everyObject is set; every other component its own area.
long double ComponentArea(const TElement &component, bool everyObject);

// UK SBEM adjacency names, by SBEMAdjacencyIndex.
inline constexpr std::array<const char *, 5> SBEMAdjacencyNames{
    "Exterior", "Strongly ventilated spaces", "Unheated adjoining space",
    "Conditioned adjoining space", "Underground"};

} // namespace calv
