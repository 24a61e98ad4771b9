#pragma once
// Stand-ins for the envelopes and windows that the zones ask: each answers fixed values set by
// the test (H, b, temperatures, areas, adjacency), so zone figures can be worked by hand.
// Registered for the wall and window kinds by the fixture that uses them.
#include "building/envelope_contract.h"
#include "core/element.h"

namespace calv::test {

class TEnvelopeDouble : public TKind<TEnvelopeDouble, TElement, eltElemEnvWalls>,
                        public IZoneEnvelope {
public:
    int AgainstP = 0;
    long double AreaB = 0;
    long double H = 0;        // H of the envelope and everything below it, W/K
    long double B = 1;        // reduction factor of every month
    long double Coupling = 0; // CouplingCoefficient of every month, W/K
    long double Inside = 20;  // °C
    long double Outside = 0;  // °C

    int GetAgainst_P() override { return AgainstP; }
    long double GetArea_B() override { return AreaB; }
    long double TotalTransmissionCoefficient() override { return H; }
    long double ReducedCoefficient(int) override { return H * B; }
    long double CouplingCoefficient(int) override { return Coupling; }
    long double InsideTemperature(int, TElement *) override { return Inside; }
    long double OutsideTemperature(int, TElement *) override { return Outside; }
    long double TransmissionCoefficient() override { return H; }
    long double ReductionFactor(int) override { return B; }
    bool AcceptsChildKind(int, TElementType) const override { return true; }
};

class TWindowDouble : public TKind<TWindowDouble, TElement, eltElemItemWindow>, public IZoneWindow {
public:
    long double Area = 0; // glazed area × number of windows, m²
    long double G = 0;
    long double Frame = 0;
    long double Curtain = 0;
    long double Shaded = 0; // shaded fraction of every month
    long double Gains = 0;  // solar gains of every month, MJ

    long double TotalArea_B() override { return Area; }
    long double CalcGValue() override { return G; }
    long double GetFrm_Fraction() override { return Frame; }
    long double GetCrtn_Fraction() override { return Curtain; }
    long double ShadedFraction(int) override { return Shaded; }
    long double HeatGains(int) override { return Gains; }
};

} // namespace calv::test
