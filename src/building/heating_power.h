#pragma once
// The design heat load of a heated zone: transmission coefficients by what lies behind each
// envelope, the largest ventilation coefficient, the design outdoor temperature, the reheat
// allowance of intermittent heating and the mean hot-water power.
#include "building/results.h"
#include "core/element.h"

namespace calv {

// θe: the station's Te_min, under SIA lowered by 0.5 K per 100 m the building lies above the
// station and by 1 to 3 K by the time constant, the correction rounded towards zero after + 0.5.
long double DesignTemperature(int family, long double teMin, long double buildingAltitude,
                              long double stationAltitude, long double tau);

// fg1 of a floor or wall on the ground: SIA by depth (1.5 to 2 m, 1.3 to 5 m, 1.2 below),
// 1.45 in every other family.
long double GroundFactor(int family, long double depth);

// fG = (θi − Tm) / (θi − θe); 1 when θi = θe.
long double AnnualMeanFactor(long double roomTemperature, long double annualMean,
                             long double designTemperature);

// Heat-capacity class of Capa_Th [kJ/(m²K)]: 1 below 250, 2 below 500, else 3.
int CapacityClass(long double capacity);

// fRH [W/m²] by category (1, 2 residential), capacity and reheat hours 0..4; 0 outside 0..4.
long double ReheatFactor(int category, long double capacity, int reheatHours);

// What the transmission coefficients read beside the elements.
struct TTransmissionInputs {
    int Family = 0;
    long double GroundAnnualFactor = 1; // fG
    long double RoomTemperature1 = 0;   // θi of January without the intermittent correction
    long double DesignTemperature = 0;  // θe
};

// HTie, HTiue, HTig, HTij and HWindowsDoors of the zone's collected descendants, unrounded.
// The far-side temperature of an envelope against another heated zone is asked as seen from
// this zone, so the neighbour's own temperature enters fj.
void AddTransmissionCoefficients(TAHeatingPower &power, const TElement &zone,
                                 const TElementList &elements, const TTransmissionInputs &in);

// What the totals read of the zone.
struct TPowerTotalsInputs {
    long double TemperatureDifference = 0; // θi − θe
    long double VentilationMax = 0;        // largest monthly ventilation coefficient, W/K
    int InterHeating = 0;
    int Category = 0;
    long double Capacity = 0;
    int ReheatHours = 0;
    long double GrossFloorArea = 0;       // SRE0
    long double EnergyReferenceArea = 0;  // AE
    long double HotWaterDemandPeriod = 0; // MJ/m²
};

// Rounds the coefficients, adds the reheat allowance, the total and the hot-water power.
void CompleteHeatingPower(TAHeatingPower &power, const TPowerTotalsInputs &in);

} // namespace calv
