#pragma once
// What envelopes (and later their components) read of the project's building and of the zones
// around them. Each answers a neutral value when there is nothing to read: no building open, an
// unknown station, a zone of another kind.
#include "core/kinds.h"

namespace calv {

class TElement;
class TMeteo;

namespace envctx {

// ---- the building --------------------------------------------------------------------------
long double Rotation();
long double SoilConductivity();
long double Altitude();
// The building's weather station; nullptr when unknown.
const TMeteo *Station();
// Latitude of the station of the building the element stands in; 0 for an element outside a
// building (a model) and for an unknown station.
long double StationLatitude(const TElement &element);
// Global irradiation of the month on a plane of that azimuth and tilt at the building's
// station, MJ/m²; 0 for an unknown station or another month than 1 to 12.
long double PlaneIrradiation(int month, long double azimuth, long double tilt);
// The same at that station, worked out.
long double StationPlaneIrradiation(const TMeteo &station, int month, long double azimuth,
                                    long double tilt);
// Norm family of the building's own standard.
int NormFamily();
// The building's what-if U for an envelope of that kind while its variation record is active;
// 0 otherwise (no variation).
long double WhatIfU(TElementType envelopeKind);

// ---- the zones -----------------------------------------------------------------------------
// Room temperature of a heated zone in the month, without the intermittent-heating correction;
// 0 for any other element.
long double RoomTemperature(const TElement &zone, int month);
// Heating-regulation code "Htg_Reg" of a heated zone; 0 for any other element.
int HeatingRegulation(const TElement &zone);
// Daily hours of use of a zone.
long double HoursOfUse(const TElement &zone);
// Gross floor area of a heated zone; 0 for any other element.
long double GrossFloorArea(const TElement &zone);
// The floor area and net volume that turn old air changes into flows: the gross floor area and
// net volume of a heated zone, the area and volume of an unheated one, 0 otherwise.
void FloorAreaAndVolume(const TElement &zone, long double &area, long double &volume);
// Monthly reduction factor of an unheated zone; 0 for any other element.
long double BFactor(const TElement &zone, int month);
// Window means of a zone over the windows not set into the excluded envelope.
long double MeanWindowG(const TElement &zone, const TElement &excluded);
long double MeanWindowShadedFraction(const TElement &zone, const TElement &excluded, int month);
long double MeanWindowFrameFraction(const TElement &zone, const TElement &excluded);
long double MeanWindowCurtainFraction(const TElement &zone, const TElement &excluded);

// ---- windows -------------------------------------------------------------------------------
// The building's what-if glazing values while its variation record is active; 0 for each value
// that does not vary, and all 0 without an active record.
struct TWhatIfGlazing {
    long double U = 0;
    long double Gg = 0;
    long double Gp = 0;
};
TWhatIfGlazing WhatIfGlazing();
// Mean temperature of an unheated zone in the month; 0 for any other element.
long double MonthTemperature(const TElement &zone, int month);

} // namespace envctx
} // namespace calv
