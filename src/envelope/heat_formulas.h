#pragma once
// The envelope heat-transfer formulas over plain numbers, so each can be checked by hand.
// Coefficients in W/K, U in W/(m²K), temperatures in °C, irradiation in MJ/m² per month, energies
// in MJ per month, air flows in m³/(h·m²) of heated floor area, lengths in m, angles in degrees.
#include "building/transmission_loss.h"

namespace calv {

// What the radiative balance of an outer surface takes off the loss:
// (α × I − ε × 5 × (1 − tilt / 180) × 10 × days × 0.0864) × 0.04 × H × b.
long double RadiativeGain(long double absorption, long double irradiation, long double emissivity,
                          long double tilt, long double days, long double h, long double b);
// Solar gains of an opaque surface behind a sunspace, F = A × (1 − Fs) × (1 − Ff) × (1 − Fc) × g:
// (F × U × 0.1 × α + (1 − U × 0.1) × α × F × (1 − b)) × I.
long double SunspaceWallGains(long double area, long double shaded, long double frame,
                              long double curtain, long double g, long double u, long double b,
                              long double absorption, long double irradiation);

// Flow of fixed day and night values weighted by the daily hours of use.
long double FixedAirFlow(long double day, long double night, long double hoursOfUse);
// Flow following the outdoor temperature: max(minimum, mean − (annual − month) / 28); 0 when
// the mean is not above 0.00005.
long double TemperatureFollowingAirFlow(long double mean, long double minimum,
                                        long double annualTemp, long double monthTemp);

// Orientation on the rotated building, brought back into 0 to 360 (both ends kept); unchanged
// without rotation.
long double RotatedOrientation(long double rotation, long double orientation);

// Reduction factor b of a wall against the ground (EN ISO 13370 formulas): Uw the wall's mean U
// with its components, z the depth, area the gross and netArea the net area, λ the soil
// conductivity; floorU and floorThickness of the floor at its foot when there is one
// (hasFloor), else ignored. 0 when an input it divides by or takes the logarithm of is missing.
long double WallGroundFactor(long double uw, long double depth, long double area,
                             long double netArea, long double lambda, bool hasFloor,
                             long double floorU, long double floorThickness);
// Reduction factor b of a floor on the ground: Uf the floor's mean U with its components, P the
// exposed perimeter, w the thickness of the walls around it.
long double FloorGroundFactor(long double uf, long double depth, long double area,
                              long double perimeter, long double wallThickness, long double lambda);

} // namespace calv
