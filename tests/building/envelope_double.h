#pragma once
// Stand-ins for the envelopes and components that the zones ask: each answers fixed values set
// by the test (H, b, temperatures, areas, adjacency, losses, gains), so zone figures can be
// worked by hand. Registered for their kinds by the fixture that uses them.
#include "building/envelope_contract.h"
#include "core/element.h"

#include <array>

namespace calv::test {

template <TElementType Kind>
class TEnvelopeDoubleOf : public TKind<TEnvelopeDoubleOf<Kind>, TElement, Kind>,
                          public IZoneEnvelope {
public:
    int AgainstP = 0;
    int Code = 1; // AdjacencyCode
    long double AreaB = 0;
    long double Net = 0;
    long double Depth = 0;
    long double H = 0;        // H of the envelope and everything below it, W/K
    long double B = 1;        // reduction factor of every month
    long double Coupling = 0; // CouplingCoefficient of every month, W/K
    long double Inside = 20;  // °C
    long double Outside = 0;  // °C
    // When set, the far side as the envelope computes it against a heated zone: Reference's
    // temperature seen from a zone the envelope lies in, else its own zone's (both given here).
    bool FarSideByZone = false;
    long double ReferenceTemperature = 0;
    long double OwnZoneTemperature = 0;
    long double Loss = 0;  // HeatLoss of every month, MJ, also reported under each surface
    long double Gains = 0; // HeatGains of every month, MJ
    long double U = 0;     // MeanU
    mutable int OutsideAsked = 0;

    const IZoneEnvelope *ZoneEnvelope() const override { return this; }
    int GetAgainst_P() const override { return AgainstP; }
    int AdjacencyCode() const override { return Code; }
    long double GetArea_B() const override { return AreaB; }
    long double NetArea() const override { return Net; }
    long double GetDepth() const override { return Depth; }
    long double TotalTransmissionCoefficient() const override { return H; }
    long double ReducedCoefficient(int) const override { return H * B; }
    long double CouplingCoefficient(int) const override { return Coupling; }
    long double InsideTemperature(int, const TElement *) const override { return Inside; }
    long double OutsideTemperature(int, const TElement *zone) const override {
        ++OutsideAsked;
        if (!FarSideByZone)
            return Outside;
        return zone && this->IsWithin(*zone) ? ReferenceTemperature : OwnZoneTemperature;
    }
    // Its loss and gains are asked (no flat balance): no plane to irradiate.
    long double PlaneIrradiation(int) const override { return 0; }
    long double TransmissionCoefficient() const override { return H; }
    long double ReductionFactor(int) const override { return B; }
    long double HeatLoss(int, const TElement *) const override { return Loss; }
    long double RoofLoss(int, const TElement *) const override { return Loss; }
    long double FloorLoss(int, const TElement *) const override { return Loss; }
    long double WallLoss(int, const TElement *) const override { return Loss; }
    bool FilesLossAs(int) const override { return true; }
    long double HeatGains(int) const override { return Gains; }
    long double MeanU() const override { return U; }
    bool AcceptsChildKind(int, TElementType) const override { return true; }
};

using TEnvelopeDouble = TEnvelopeDoubleOf<eltElemEnvWalls>;
using TRoofDouble = TEnvelopeDoubleOf<eltElemEnvRoof>;
using TFloorDouble = TEnvelopeDoubleOf<eltElemEnvFloor>;

// A component of any kind: H, b, areas, losses and gains as set.
template <TElementType Kind>
class TItemDoubleOf : public TKind<TItemDoubleOf<Kind>, TElement, Kind>, public IZoneItem {
public:
    long double H = 0;
    long double B = 1;
    long double AreaB = 0;            // ItemArea
    long double Objects = 1;          // TotalArea = AreaB × Objects for windows and doors
    long double Loss = 0;             // HeatLoss of every month, MJ
    long double Gains = 0;            // HeatGains of every month, MJ
    long double DesignGainFactor = 0; // DesignSolarGains = factor × Σ irradiances
    long double U = 0;                // MeanU
    int Surface = 0;                  // SurfaceClass

    const IZoneItem *ZoneItem() const override { return this; }
    long double ItemArea() const override { return AreaB; }
    long double TotalArea() const override { return AreaB * Objects; }
    long double DesignSolarGains(const std::array<long double, 5> &irradiance) const override {
        long double sum = 0;
        for (long double i : irradiance)
            sum += i;
        return DesignGainFactor * sum;
    }
    long double TransmissionCoefficient() const override { return H; }
    long double ReductionFactor(int) const override { return B; }
    long double HeatLoss(int, const TElement *) const override { return Loss; }
    long double HeatGains(int) const override { return Gains; }
    long double MeanU() const override { return U; }
    int SurfaceClass() const override { return Surface; }
};

using TDoorDouble = TItemDoubleOf<eltElemItemDoor>;
using TBridgeDouble = TItemDoubleOf<eltElemItemThermLin>;
using TPartSurfDouble = TItemDoubleOf<eltElemItemPartSurf>;
using TWinCollDouble = TItemDoubleOf<eltElemItemWinColl>;

class TWindowDouble
    : public TKind<TWindowDouble, TItemDoubleOf<eltElemItemWindow>, eltElemItemWindow>,
      public IZoneWindow {
public:
    long double Area = 0; // glazed area × number of windows, m²
    long double G = 0;
    long double Frame = 0;
    long double Curtain = 0;
    long double Shaded = 0; // shaded fraction of every month

    const IZoneWindow *ZoneWindow() const override { return this; }
    long double TotalArea_B() const override { return Area; }
    long double CalcGValue() const override { return G; }
    long double GetFrm_Fraction() const override { return Frame; }
    long double GetCrtn_Fraction() const override { return Curtain; }
    long double ShadedFraction(int) const override { return Shaded; }
};

} // namespace calv::test
