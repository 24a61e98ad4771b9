#pragma once
// What the zones and their heat balance ask of the envelopes (walls, roofs, floors) and the
// components below them or pointing to them. The envelope and component classes live in a
// library above this one: they implement these interfaces beside TElement, and the zones find
// them with AsEnvelope / AsWindow / AsItem. The questions change nothing: they are const.
// Months run from 1 to 12; coefficients are in W/K, temperatures in °C, areas in m².
#include <array>

namespace calv {

class TElement;

// How the month's balance may work out an element's loss and gains itself, from the figures of
// the month of the envelope it belongs to (its b, the temperatures on both sides as seen from
// the zone, the irradiation of its plane), instead of asking the element in every month. What
// it works out is the element's own HeatLoss and HeatGains, the same operations in the same
// order; an element answers only what holds in every month of the pass. A class that overrides
// HeatLoss or HeatGains answers for itself again.
struct TFlatBalance {
    enum TLoss : unsigned char {
        LossAsked,
        // An envelope: TransmissionLoss(θi, θo, days, H, b).
        LossEnvelope,
        // A component: TransmissionLoss(θi, θo, days, b × H, 1) over its envelope's b and sides.
        LossComponent,
        // The same with the heating element's share, none, added to b × H.
        LossComponentPlusNone,
    };
    enum TGains : unsigned char {
        GainsAsked,
        GainsNone,
        // Factor × the irradiation of the envelope's plane, none when the factor is 0.
        GainsGlazed,
    };
    TLoss Loss = LossAsked;
    TGains Gains = GainsAsked;
    long double GainsFactor = 0;
};

// Where the temperatures on both sides of an envelope come from in every month of a pass, as
// seen from one zone, so that a balance adding twelve months reads them without asking the
// envelope each time. Found after the envelope's first b of the pass was asked.
struct TSideSources {
    enum TKind : unsigned char {
        // Asked of the envelope every month.
        Asked,
        // 0 °C: no zone on that side.
        None,
        // The room temperature of the heated zone Zone (intermittent heating left out).
        Room,
        // The station's outdoor air of the month.
        Station,
    };
    TKind Inside = Asked;
    TKind Outside = Asked;
    const TElement *InsideZone = nullptr;
    const TElement *OutsideZone = nullptr;
    // The envelope's b is the same in every month of the pass.
    bool SameFactor = false;
};

class IZoneEnvelope {
public:
    // Adjacency selector: 0 outside air, 1 ground, 2 unheated space, 3 against a zone,
    // 4 heated neighbouring building, 5 given b value (low seven bits).
    virtual int GetAgainst_P() const = 0;
    // Code of what lies behind: 1 outside air, 2 ground, 3 unheated space of sub-kind 0 or given
    // b, 4, 41..46, 6 the unheated sub-kinds, 9 a heated zone or building, 81 sunspace,
    // 82 double-skin facade, 83 any other zone.
    virtual int AdjacencyCode() const = 0;
    // Gross area of the envelope.
    virtual long double GetArea_B() const = 0;
    // Net opaque area: the gross area less the components' areas.
    virtual long double NetArea() const = 0;
    // Depth below ground, m.
    virtual long double GetDepth() const = 0;
    // H of the envelope plus the H of every element below it.
    virtual long double TotalTransmissionCoefficient() const = 0;
    // H × b of the month of the envelope and of every element below it.
    virtual long double ReducedCoefficient(int month) const = 0;
    // H of the envelope and everything below it plus its own ventilation term.
    virtual long double CouplingCoefficient(int month) const = 0;
    // Room temperature of the heated zone on the near side, as seen from zone.
    virtual long double InsideTemperature(int month, const TElement *zone) const = 0;
    // Temperature on the far side; zone may be nullptr (an unheated zone asking).
    virtual long double OutsideTemperature(int month, const TElement *zone) const = 0;
    // Both temperatures of the month as seen from zone, worked out without being remembered:
    // for an asker that asks each month once.
    virtual void MonthSides(int month, const TElement *zone, long double &inside,
                            long double &outside) const {
        inside = InsideTemperature(month, zone);
        outside = OutsideTemperature(month, zone);
    }
    // Where MonthSides's temperatures come from as seen from zone; Asked for both when the
    // envelope cannot say.
    virtual TSideSources SideSources(const TElement * /*zone*/) const { return {}; }
    // Irradiation of the envelope's plane in the month, MJ/m².
    virtual long double PlaneIrradiation(int month) const = 0;
    // How the month's balance may work out the envelope's loss and gains.
    virtual TFlatBalance FlatBalance() const { return {}; }

protected:
    ~IZoneEnvelope() = default;
};

class IZoneWindow {
public:
    // Glazed area × number of windows: the weight of the zone's window means.
    virtual long double TotalArea_B() const = 0;
    // g value used by the calculation (fraction).
    virtual long double CalcGValue() const = 0;
    // Stored frame and curtain fractions.
    virtual long double GetFrm_Fraction() const = 0;
    virtual long double GetCrtn_Fraction() const = 0;

protected:
    ~IZoneWindow() = default;
};

// Every component set into an envelope.
class IZoneItem {
public:
    // The component's area Area_B.
    virtual long double ItemArea() const = 0;
    // Windows and doors: area × number of objects; other components their area.
    virtual long double TotalArea() const { return ItemArea(); }
    // Windows and window air collectors: solar gains [W] for the five design irradiances of a
    // Minergie-P design day [W/m²]; 0 for the others.
    virtual long double DesignSolarGains(const std::array<long double, 5> & /*irradiance*/) const {
        return 0;
    }
    // How the month's balance may work out the component's loss and gains, over its parent
    // envelope's figures.
    virtual TFlatBalance FlatBalance() const { return {}; }

protected:
    ~IZoneItem() = default;
};

// The element's face when it is of a class implementing it, else nullptr.
const IZoneEnvelope *AsEnvelope(const TElement *element);
const IZoneWindow *AsWindow(const TElement *element);
const IZoneItem *AsItem(const TElement *element);

} // namespace calv
