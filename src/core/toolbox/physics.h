#pragma once
// Building-physics helpers shared by every calculation. Angles are in degrees; orientations are
// azimuths from north, clockwise (0 north, 90 east, 180 south, 270 west); tilt 0 is horizontal,
// 90 vertical.
#include "core/toolbox/domain_codes.h"
#include "core/toolbox/physics_tables.h"

#include <random>

namespace calv {

// y1 + (x − x1) / (x2 − x1) × (y2 − y1); the mean of y1 and y2 when x1 = x2.
long double InterpolateLinear(long double x, long double x1, long double x2, long double y1,
                              long double y2);
// y1 + (y2 − y1) / (x2 − x1) × (x − x1); y1 when x1 = x2.
long double InterpolateBetween(long double y1, long double y2, long double x1, long double x2,
                               long double x);

// Value of one third (1, 2, 3) of a month such that the thirds run smoothly into the neighbouring
// months and average to the month's value. Mode 1: the values are monthly totals and the result
// is the third's total; otherwise they are means and so is the result. A month outside 1 to 12
// is read as the month of the calculation period it stands for (13 is January).
enum TMonthValueKind : int { MonthMeans = 0, MonthTotals = 1 };
long double MonthThirdValue(int month, int third, int mode, long double previous,
                            long double current, long double next);

// 1 north-east ... 8 north (sectors of 45° centred on the directions, ties to the even
// octant); 0 at exactly 22.5° and for orientations that are not finite.
int OrientationOctant(long double orientation);

// The value on a plane: the vertical value of the orientation's octant (geometric means between
// the four facades on the diagonals) blended linearly with the horizontal value by the tilt.
long double ValueByOrientationAndTilt(long double orientation, long double tilt,
                                      long double horizontal, long double west, long double south,
                                      long double north, long double east);

// Volumetric heat capacity of air in Wh/(m³K) at an altitude in metres.
long double AirHeatCapacity(long double altitude);

// Distribution kinds of uncertain inputs.
enum class TDistribution : std::uint8_t { Normal, LogNormal, Bounded };

// Rational approximation of the standard normal quantile of a uniform number u in [0, 1).
long double ApproximateNormal(long double u);
// The perturbed value for the normal number z: kind 0 normal, 1 log-normal, 2 a fraction kept in
// 0 to 1. Throws Error("invalid distribution function") for any other kind.
long double PerturbedValue(TDistribution kind, long double value, long double spread,
                           long double z);
// One draw of an uncertain input. The caller owns the generator, seeded once per analysis so
// that a run can be repeated.
long double DrawPerturbedValue(TDistribution kind, long double value, long double spread,
                               std::mt19937_64 &generator);

// Shading factors (1 = no shading). family: norm family of the building, 0 SIA 380/1 (its own
// tables), others the tables by latitude. horizontal: the surface has tilt 0.
long double HorizonShadingFactor(int family, bool horizontal, long double latitude,
                                 long double orientation, long double horizonAngle,
                                 long double southAngle, long double eastAngle,
                                 long double westAngle, long double northAngle);
long double OverhangShadingFactor(int family, bool horizontal, long double latitude,
                                  long double orientation, long double windowHeight,
                                  long double distance, long double depth);
long double FinShadingFactor(int family, bool horizontal, long double latitude,
                             long double orientation, long double windowWidth, long double depth,
                             long double distance);

// Reduction factor b of a floor on the ground from GroundReductionTable; depth in metres below
// ground, u in W/(m²K).
long double GroundReductionFactor(bool useAreaPerimeter, long double depth, long double area,
                                  long double perimeter, long double u);

// 1 / (1/a + 1/b) when both are positive, else 0.
long double SeriesCombination(long double a, long double b);

// Saturation pressure of water vapour in Pa, over water above 0 °C and over ice at or below.
long double SaturationVapourPressure(long double temperature);

// day mod 7, with the sign of day.
int WeekdayIndex(int day);
// Month 1 to 12 of a day of the year; 12 beyond the year.
int MonthOfDay(int day);

// Orientation factor of a solar collector or photovoltaic field.
long double SolarOrientationFactor(long double orientation, long double tilt);

} // namespace calv
