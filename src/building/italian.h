#pragma once
// The Italian rules: EPi and Cd limits by climate zone, degree days and shape factor; limit U
// values by climate zone and the date of the rules; generator, system and hot-water efficiencies;
// energy-class labels.
#include "core/element.h"

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace calv {

class TMeteo;

// Today's date; injected so that the date-dependent U limits can be tested.
using TClock = std::function<std::chrono::sys_days()>;
TClock SystemClock();

// The limit U values before 1 January 2009 apply.
bool ItalianRulesBefore2009(const TClock &clock);

// Climate-zone index 0..5 of a station's Region "A".."F" (exact); any other text gives 5 (zone
// F) for the EPi and Cd limits and 0 (zone A) for the U limits.
int ItalianClimateZone(std::string_view region, bool forULimits);
// The station's Situation read as degree days; −1 when it is not a number.
long double ItalianDegreeDays(std::string_view situation);

// EPi limit [kWh/(m²·a) residential, kWh/(m³·a) other] by zone, degree days and S/V.
long double ItalianEPiTable(int zone, long double degreeDays, bool residential,
                            long double shapeFactor);
// Cd limit [W/(m³K)] by zone, degree days and S/V.
long double ItalianCdTable(int zone, long double degreeDays, long double shapeFactor);
// S / V, 0 when V is 0.
long double ItalianShapeFactor(long double area, long double volume);

// The row's limit when u lies strictly above it, else −1.
long double ItalianWallULimit(int zone, bool before2009, long double u);
long double ItalianRoofULimit(int zone, bool before2009, long double u);
long double ItalianFloorULimit(int zone, bool before2009, long double u);
long double ItalianWindowUwLimit(int zone, bool before2009, long double u);
long double ItalianWindowULimit(int zone, bool before2009, long double u);

// The limit U the element exceeds, −1 when it complies or no limit applies to its kind: walls and
// wall partial surfaces; floors whose envelope's adjacency code is 0, 2, 3 or 5 (ground, unheated
// space of sub-kind 0 or given b), and floor or roof partial surfaces in such envelopes; roofs;
// windows.
long double ItalianULimit(const TElement &element, int zone, bool before2009);
// The same for the climate zone of the current building's station and today's rules. Throws
// Error when the building's station is unknown.
long double ItalianULimit(const TElement &element, const TClock &clock = SystemClock());
// What the element itself answers (TElement::ItalianULimit): the same, −1 while the building's
// station is unknown, since editors and reports ask it at any time.
long double ItalianULimitOrNone(const TElement &element);

// (75 + 3 log10 Pn) / 100 with Pn in kW; 1 for Pn 0.
long double ItalianGeneratorEfficiency(long double powerKW);
// The same of the building's rated power UNIPotUtile (of 30 % of it); 0 when it is not above 0.
long double ItalianMinGeneratorEfficiency(long double ratedPowerKW);
long double ItalianMinGeneratorEfficiency30(long double ratedPowerKW);
long double ItalianSystemEfficiency(long double production, long double regulation,
                                    long double distribution, long double emission);

long double ItalianDHWEfficiency(long double production, long double meanEfficiency);
// kWh to MJ per m² of AE; 0 for an AE of 0.
long double ItalianDHWRenewablePerArea(long double renewableKWh, long double area);
long double ItalianDHWStorageLossPerArea(long double volume, long double area);

// 1 "A3", 2 "A2", 3 "A1", else "-".
std::string ItalianClassName(int index);

class TCalcPass;
class TElemZoneHeated;

// The zone's EPi limit [MJ/(m²·a) residential (DLGTypeBat 1, 3, 4), MJ/(m³·a) other] and its
// envelope area S [m²] against outside air, unheated spaces and ground. Throws Error when the
// building's station is unknown, like the two below.
long double ItalianEPiLimit(const TCalcPass &context, const TElemZoneHeated &zone,
                            long double &area);
// Cd = (HTie + HTiue + HTig + HTij) / gross volume [W/(m³K)]; 0 for a volume of 0 or when the
// station's Te_min equals the zone's Int_Temp.
long double ItalianCdOfZone(const TCalcPass &context, const TElemZoneHeated &zone);
// The Cd limit for S / V and the building's climate.
long double ItalianCdLimit(long double volume, long double area);
long double ItalianDHWEfficiency(const TElemZoneHeated &zone);
long double ItalianDHWRenewablePerArea(const TElemZoneHeated &zone);
long double ItalianDHWStorageLossPerArea(const TElemZoneHeated &zone);

} // namespace calv
