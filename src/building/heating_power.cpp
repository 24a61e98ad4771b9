/*
 * Works out a heated zone's design heat load in watts from figures handed in by the caller. The
 * small functions supply temperatures and factors, which reach AddTransmissionCoefficients and
 * CompleteHeatingPower through their input structures. The first sorts each envelope's heat loss
 * by what lies behind it and adds it to the power record; the second rounds those sums and derives
 * the totals. It must therefore run last, and the coefficients must start at zero.
 */
#include "building/heating_power.h"

#include "building/balance.h"
#include "building/envelope_contract.h"
#include "core/toolbox/helpers.h"

#include <array>
#include <cmath>

namespace calv {

long double DesignTemperature(int family, long double teMin, long double buildingAltitude,
                              long double stationAltitude, long double tau) {
    if (family != FamilySia)
        return teMin;
    // A building below its station gets no correction. Under SIA, 200 m above the station with tau
    // 80 gives -1 - 2 = -3, then trunc(-2.5) = -2, so -8 °C becomes -10 °C.
    long double corr =
        stationAltitude < buildingAltitude ? -0.005L * (buildingAltitude - stationAltitude) : 0.0L;
    // A time constant above 200, or of 0 or less, changes nothing.
    if (tau > 100 && tau <= 200)
        corr -= 1;
    else if (tau > 50 && tau <= 100)
        corr -= 2;
    else if (tau > 0 && tau <= 50)
        corr -= 3;
    return teMin + std::trunc(corr + 0.5L);
}

long double GroundFactor(int family, long double depth) {
    if (family != FamilySia)
        return 1.45L;
    if (depth <= 2)
        return 1.5L;
    if (depth <= 5)
        return 1.3L;
    return 1.2L;
}

long double AnnualMeanFactor(long double roomTemperature, long double annualMean,
                             long double designTemperature) {
    if (roomTemperature == designTemperature)
        return 1;
    // With 20 °C inside, a mean of 9 and a design temperature of -8, this is 11 / 28, about 0.39.
    return (roomTemperature - annualMean) / (roomTemperature - designTemperature);
}

int CapacityClass(long double capacity) {
    if (capacity < 250)
        return 1;
    if (capacity < 500)
        return 2;
    return 3;
}

long double ReheatFactor(int category, long double capacity, int reheatHours) {
    // Must precede the table access, as the hours are used directly as the column.
    if (reheatHours < 0 || reheatHours > 4)
        return 0;
    using Row = std::array<long double, 5>;
    static constexpr Row residential{0, 11, 6, 4, 2};
    static constexpr std::array<Row, 3> other{
        {{0, 18, 9, 6, 4}, {0, 23, 16, 13, 11}, {0, 25, 22, 18, 16}}};
    const auto h = static_cast<std::size_t>(reheatHours);
    if (category == 1 || category == 2)
        return residential[h];
    // Category 3, capacity 300 and 2 hours: class 2, second row, 16 W/m².
    return other[static_cast<std::size_t>(CapacityClass(capacity) - 1)][h];
}

namespace {

bool IsSurfaceEnvelope(const TElement *e) {
    // Accepts null, so a missing parent can be passed straight in.
    return e && (e->IsA(eltElemEnvRoof) || e->IsA(eltElemEnvFloor) || e->IsA(eltElemEnvWalls));
}

} // namespace

void AddTransmissionCoefficients(TAHeatingPower &power, const TElement &zone,
                                 const TElementList &elements, const TTransmissionInputs &in) {
    long double b = 0; // carried from one element to the next, as components take their envelope's
    for (const TElement *e : elements) {
        if (IsSurfaceEnvelope(e))
            b = e->MeanReductionFactor();
        // The parent's factor wins over the carried one, so a component does not depend on its
        // place in the list.
        if (IsSurfaceEnvelope(e->Parent()))
            b = e->Parent()->MeanReductionFactor();
        if (e->IsA(eltElemItemWindow) || e->IsA(eltElemItemDoor))
            power.HWindowsDoors += b * e->TransmissionCoefficient();
        const IZoneEnvelope *envelope = AsEnvelope(e);
        if (!envelope)
            continue;

        const int against = envelope->GetAgainst_P() & AdjacencyMask;
        const TElement *reference = e->Reference();
        const bool heatedBehind = reference && reference->IsA(eltElemZoneHeated);
        long double fj = 1;
        if ((against == adjZone && heatedBehind) || against == adjNeighbour) {
            const long double far = envelope->OutsideTemperature(1, &zone);
            const long double span = in.RoomTemperature1 - in.DesignTemperature;
            // With 20 °C here, 16 °C beyond and -8 °C outside, fj is 4 / 28, about 0.14. A warmer
            // neighbour makes it negative and lowers the load.
            fj = span != 0 ? (in.RoomTemperature1 - far) / span : 1;
        }
        const long double fg1 = GroundFactor(in.Family, envelope->GetDepth());
        // The envelope and its direct child items share the same weights, fixed once per envelope.
        const auto add = [&](long double h) {
            switch (against) {
            case adjOutside:
                power.HTie += h;
                break;
            case adjGround:
                power.HTig += h * b * fg1 * in.GroundAnnualFactor;
                break;
            case adjUnheated:
            case adjFixedB:
                power.HTiue += b * h;
                break;
            case adjZone:
                if (heatedBehind)
                    power.HTij += fj * h;
                else
                    power.HTiue += b * h;
                break;
            case adjNeighbour:
                power.HTij += fj * h;
                break;
            default:
                break;
            }
        };
        add(e->TransmissionCoefficient());
        for (const auto &c : e->Children())
            if (c->IsA(eltElemItem))
                add(c->TransmissionCoefficient());
    }
}

void CompleteHeatingPower(TAHeatingPower &power, const TPowerTotalsInputs &in) {
    power.HVentilation = RoundTo(std::max(in.VentilationMax, 0.0L), 1);
    // Rounded before the total is formed, so the total agrees with the coefficients shown.
    power.HTie = RoundTo(power.HTie, 1);
    power.HTiue = RoundTo(power.HTiue, 1);
    power.HTig = RoundTo(power.HTig, 1);
    power.HTij = RoundTo(power.HTij, 1);
    power.fRH = 0;
    power.BoostPower = 0;
    // Without intermittent heating both reheat figures stay at the 0 set above.
    if (in.InterHeating != 0) {
        power.fRH = ReheatFactor(in.Category, in.Capacity, in.ReheatHours);
        power.BoostPower = power.fRH * in.GrossFloorArea;
    }
    power.TotalPower = RoundTo(
        in.TemperatureDifference * (power.HVentilation + power.Transmission()) + power.BoostPower,
        1);
    const long double ae = in.EnergyReferenceArea;
    // A zone without reference area gets no hot-water power instead of a division by zero.
    const long double q = ae != 0 ? in.HotWaterDemandPeriod * in.GrossFloorArea / ae : 0;
    // Spreads MJ over the 8760 hours of a year, at 0.2777 kWh per MJ and 1000 W per kW: 10000 MJ
    // gives 317 W.
    power.WaterPower = RoundTo(q * ae / 8760 * 0.2777L * 1000, 0);
}

} // namespace calv
