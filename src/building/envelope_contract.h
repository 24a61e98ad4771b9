#pragma once
// What the zones ask of the envelopes (walls, roofs, floors) and windows below them or pointing
// to them. The envelope and component classes live in a library above this one: they implement
// these interfaces beside TElement, and the zones find them with AsEnvelope / AsWindow.
// Months run from 1 to 12; coefficients are in W/K, temperatures in °C, areas in m².
namespace calv {

class TElement;

class IZoneEnvelope {
public:
    // Adjacency selector: 0 outside air, 1 ground, 2 unheated space, 3 against a zone,
    // 4 heated neighbouring building, 5 given b value (low seven bits).
    virtual int GetAgainst_P() = 0;
    // Gross area of the envelope.
    virtual long double GetArea_B() = 0;
    // H of the envelope plus the H of every element below it.
    virtual long double TotalTransmissionCoefficient() = 0;
    // H × b of the month of the envelope and of every element below it.
    virtual long double ReducedCoefficient(int month) = 0;
    // H of the envelope and everything below it plus its own ventilation term.
    virtual long double CouplingCoefficient(int month) = 0;
    // Room temperature of the heated zone on the near side, as seen from zone.
    virtual long double InsideTemperature(int month, TElement *zone) = 0;
    // Temperature on the far side; zone may be nullptr (an unheated zone asking).
    virtual long double OutsideTemperature(int month, TElement *zone) = 0;

protected:
    ~IZoneEnvelope() = default;
};

class IZoneWindow {
public:
    // Glazed area × number of windows: the weight of the zone's window means.
    virtual long double TotalArea_B() = 0;
    // g value used by the calculation (fraction).
    virtual long double CalcGValue() = 0;
    // Stored frame and curtain fractions.
    virtual long double GetFrm_Fraction() = 0;
    virtual long double GetCrtn_Fraction() = 0;

protected:
    ~IZoneWindow() = default;
};

// The element's envelope face when it is an envelope of a class implementing it, else nullptr.
IZoneEnvelope *AsEnvelope(TElement *element);
IZoneWindow *AsWindow(TElement *element);

} // namespace calv
