/*
 * Computes the heating power per m² of reference area for two design-day cases and returns the
 * larger. The overload taking a zone gathers its figures, the building's twelve weather values and
 * the station into TMinergiePInputs, then calls the one that works on plain inputs. That one
 * derives a time constant from heat capacity and losses, corrects the design temperature by it,
 * and takes internal and solar gains off the losses.
 */
#include "building/minergie.h"

#include "building/balance_pass.h"
#include "building/building.h"
#include "building/envelope_contract.h"
#include "building/heated_zone.h"
#include "core/toolbox/error.h"
#include "core/toolbox/physics.h"
#include "refdata/meteo.h"

#include <algorithm>

namespace calv {

long double MinergiePAirFactor(int category) {
    if (category == 1 || category == 2)
        return 0.27L;
    if (category == 3)
        return 0.33L;
    return 0;
}

long double MinergiePGainAllowance(int category) {
    if (category == 1 || category == 2)
        return 0.7L;
    if (category == 3)
        return 0.9L;
    return 0;
}

// The bounds belong to the lower step: 50 h still gives −3 and 100 h still gives −2.
long double MinergiePInertiaCorrection(long double tau) {
    if (tau <= 50)
        return -3;
    if (tau <= 100)
        return -2;
    if (tau <= 200)
        return -1;
    return 0;
}

long double DesignSolarGainsOf(const TElementList &elements,
                               const std::array<long double, 5> &irradiance) {
    long double sum = 0;
    for (const TElement *e : elements)
        if (e->IsA(eltElemItemWindow) || e->IsA(eltElemItemWinColl))
            if (const IZoneItem *item = AsItem(e))
                sum += item->DesignSolarGains(irradiance);
    return sum;
}

long double MinergiePHeatingPower(const TMinergiePInputs &in, const TElementList &elements) {
    const long double h =
        in.Transmission + in.AirHeatCapacity * MinergiePAirFactor(in.Category) * in.GrossFloorArea;
    // The 1000 turns kJ into J and the 3600 seconds into hours. 200 kJ/(m²K) on 500 m² with 400
    // W/K gives 69.4 h, hence a correction of −2 K. Without losses tau is 0, which gives −3 K.
    const long double tau = h == 0 ? 0 : in.Capacity * in.GrossFloorArea * 1000 / (h * 3600);
    const long double ae = in.EnergyReferenceArea;
    // A zone without reference area has no power per m² (and no division by zero).
    if (ae == 0)
        return 0;
    long double result = 0;
    for (int c = 0; c < 2; ++c) {
        // A case takes six values: the design temperature, then five irradiances.
        const auto base = static_cast<std::size_t>(6 * c);
        long double design = in.Weather[base];
        // A temperature of 0 means not given, and the station's Te_min takes its place.
        if (design == 0) {
            if (!in.Station)
                throw Error("Minergie-P: unknown weather station");
            design = in.Station->Te_min;
        }
        design += MinergiePInertiaCorrection(tau);
        std::array<long double, 5> irradiance{};
        std::copy_n(in.Weather.begin() + static_cast<std::ptrdiff_t>(base) + 1, 5,
                    irradiance.begin());
        // Without a positive irradiance the walk over the elements is skipped.
        const bool sunny =
            std::any_of(irradiance.begin(), irradiance.end(), [](long double i) { return i > 0; });
        const long double solar = sunny ? DesignSolarGainsOf(elements, irradiance) / ae : 0;
        const long double p = (in.RoomTemperature - design) * h / ae -
                              MinergiePGainAllowance(in.Category) - in.Utilisation * solar;
        // The first case sets the result unconditionally, so two negative powers give the larger
        // one and not 0.
        result = c == 0 ? p : std::max(result, p);
    }
    return result;
}

long double MinergiePAirFactor(const TElemZoneHeated &zone) {
    return MinergiePAirFactor(zone.Get(TElemZoneHeated::Cat_Building));
}

long double MinergiePHeatingPower(const TCalcPass &context, const TElemZoneHeated &zone,
                                  long double utilisation) {
    TMinergiePInputs in;
    in.Category = zone.Get(TElemZoneHeated::Cat_Building);
    in.Transmission = zone.CalcHeatingPower(context).Transmission();
    in.AirHeatCapacity = AirHeatCapacity(zonectx::CalcAltitude());
    in.Capacity = zone.Get(TElemZoneHeated::Capa_Th);
    in.GrossFloorArea = zone.GrossFloorArea();
    in.EnergyReferenceArea = zone.EnergyReferenceArea();
    in.RoomTemperature = zone.RoomTemperature(1, false);
    const TElemBuilding *building = CurrentBuilding();
    // Without a building the weather stays 0, so both cases fall back on the station.
    for (int i = 0; i < 12; ++i)
        in.Weather[static_cast<std::size_t>(i)] = building ? building->MinergiePWetterValue(i) : 0;
    in.Station = zonectx::Station();
    in.Utilisation = utilisation;
    TElementList elements;
    zone.CollectDescendants(elements);
    return MinergiePHeatingPower(in, elements);
}

} // namespace calv
