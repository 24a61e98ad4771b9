#pragma once
// The Minergie-P specific heating power: the power per m² of reference area a zone needs on two
// design days when heated by the supply air alone.
#include "core/element.h"

#include <array>

namespace calv {

class TMeteo;

// Outdoor-air allowance [m³/(h·m²)] by category: 0.27 housing, 0.33 administration, else 0.
long double MinergiePAirFactor(int category);
// Internal-gain allowance [W/m²] by category: 0.7 housing, 0.9 administration, else 0.
long double MinergiePGainAllowance(int category);
// Correction of the design temperature [K] by the time constant [h]: −3 up to 50 h, −2 up to
// 100 h, −1 up to 200 h, 0 above.
long double MinergiePInertiaCorrection(long double tau);

// Σ of the design solar gains [W] of the windows and window air collectors of the list.
long double DesignSolarGainsOf(const TElementList &elements,
                               const std::array<long double, 5> &irradiance);

struct TMinergiePInputs {
    int Category = 0;
    long double Transmission = 0;          // HTie + HTiue + HTig + HTij, W/K
    long double AirHeatCapacity = 0;       // Wh/(m³K) at the calculation altitude
    long double Capacity = 0;              // Capa_Th, kJ/(m²K)
    long double GrossFloorArea = 0;        // SRE0
    long double EnergyReferenceArea = 0;   // AE
    long double RoomTemperature = 0;       // θi of January
    std::array<long double, 12> Weather{}; // MinergiePWetter: case A 0..5, case B 6..11
    const TMeteo *Station = nullptr;       // for the design temperature a case leaves at 0
    long double Utilisation = 0;           // η applied to the solar gains
};

// max(p_A, p_B) in W/m²; 0 for a zone without reference area. Throws Error when a case needs
// the station's Te_min and there is none.
long double MinergiePHeatingPower(const TMinergiePInputs &in, const TElementList &elements);

class TCalcPass;
class TElemZoneHeated;

// The zone's Minergie-P power [W/m²] with η applied to the design solar gains. Throws Error when
// the building's station is unknown.
long double MinergiePHeatingPower(const TCalcPass &context, const TElemZoneHeated &zone,
                                  long double utilisation);
long double MinergiePAirFactor(const TElemZoneHeated &zone);

} // namespace calv
