/*
 * Looks up limits and computes efficiencies under the Italian rules. The EPi and Cd limits
 * interpolate a table row over degree days within the climate zone, then between two rows over the
 * shape factor S/V. The U limits pick a table by the kind of element and a value by zone and date,
 * and answer −1 unless the element exceeds it. The functions taking a zone or an element fetch the
 * station and properties, then hand plain numbers to the overloads and tables. An unknown station
 * surfaces as an Error, which ItalianULimitOrNone turns into −1.
 */
#include "building/italian.h"

#include "building/balance.h"
#include "building/balance_pass.h"
#include "building/envelope_contract.h"
#include "building/heated_zone.h"
#include "core/toolbox/error.h"
#include "core/toolbox/helpers.h"
#include "core/toolbox/physics.h"
#include "refdata/meteo.h"

#include <array>
#include <cmath>

namespace calv {

TClock SystemClock() {
    // Flooring to days drops the time of day, so dates compare as whole UTC days.
    return [] { return std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()); };
}

bool ItalianRulesBefore2009(const TClock &clock) {
    using namespace std::chrono;
    // Strictly earlier: 1 January 2009 itself already falls under the newer values.
    return clock() < sys_days{year{2009} / January / 1};
}

int ItalianClimateZone(std::string_view region, bool forULimits) {
    static constexpr std::array<std::string_view, 6> names{"A", "B", "C", "D", "E", "F"};
    for (std::size_t i = 0; i < names.size(); ++i)
        if (region == names[i])
            return static_cast<int>(i);
    // The fallback for U limits is the zone with the highest values; the one for the other tables
    // has the highest EPi but the lowest Cd limits.
    return forULimits ? 0 : 5;
}

long double ItalianDegreeDays(std::string_view situation) {
    long double value = 0;
    return TryTextToFloat(situation, value) ? value : -1;
}

namespace {

// One row of a limit table: the value at the lower and at the upper degree-day bound of each
// zone; zones A and F have one value.
using TLimitRow = std::array<std::array<long double, 2>, 6>;
// Indexed by zone A..F. The zero pairs of A and F are placeholders that RowValue returns too early
// to read, and that would give an interval of no width.
constexpr std::array<std::array<long double, 2>, 6> DegreeDayBounds{
    {{0, 0}, {601, 900}, {901, 1400}, {1401, 2100}, {2101, 3000}, {0, 0}}};

// The zone must lie in 0..5, as ItalianClimateZone gives it; there is no clamping here as in
// ULimitOf. Zone D at 1750.5 degree days is halfway between 1401 and 2100, so the pair 25, 40
// gives 32.5.
long double RowValue(const TLimitRow &row, int zone, long double degreeDays) {
    const auto z = static_cast<std::size_t>(zone);
    if (zone == 0 || zone == 5)
        return row[z][0];
    return InterpolateLinear(degreeDays, DegreeDayBounds[z][0], DegreeDayBounds[z][1], row[z][0],
                             row[z][1]);
}

// Straight line in S/V between the rows at 0.2 and 0.9, each row held beyond its end.
long double TableValue(const TLimitRow &low, const TLimitRow &high, int zone,
                       long double degreeDays, long double shapeFactor) {
    const long double a = RowValue(low, zone, degreeDays);
    const long double b = RowValue(high, zone, degreeDays);
    if (shapeFactor <= 0.2L)
        return a;
    if (shapeFactor >= 0.9L)
        return b;
    // At S/V 0.55, midway between the rows, limits of 55 and 145 give 100.
    return InterpolateLinear(shapeFactor, 0.2L, 0.9L, a, b);
}

// In this and the following EPi and Cd rows a zone's upper value is the next zone's lower one, so
// that limits do not jump at a zone border. Change both together.
constexpr TLimitRow EPiResidentialLow{{{10, 10}, {10, 15}, {15, 25}, {25, 40}, {40, 55}, {55, 55}}};
constexpr TLimitRow EPiResidentialHigh{
    {{45, 45}, {45, 60}, {60, 85}, {85, 110}, {110, 145}, {145, 145}}};
constexpr TLimitRow EPiOtherLow{
    {{2.5L, 2.5L}, {2.5L, 4.5L}, {4.5L, 7.5L}, {7.5L, 12}, {12, 16}, {16, 16}}};
constexpr TLimitRow EPiOtherHigh{{{11, 11}, {11, 14}, {14, 20}, {20, 26}, {26, 36}, {36, 36}}};
// Unlike the EPi limits, the Cd limits fall as degree days rise.
constexpr TLimitRow CdLow{{{0.44L, 0.44L},
                           {0.44L, 0.41L},
                           {0.41L, 0.38L},
                           {0.38L, 0.31L},
                           {0.31L, 0.27L},
                           {0.27L, 0.27L}}};
constexpr TLimitRow CdHigh{{{1.04L, 1.04L},
                            {1.04L, 0.97L},
                            {0.97L, 0.86L},
                            {0.86L, 0.70L},
                            {0.70L, 0.66L},
                            {0.66L, 0.66L}}};

// Limit U values by zone A..F: before 2009, from 2009.
using TURow = std::array<std::array<long double, 6>, 2>;
constexpr TURow WallU{
    {{0.85L, 0.64L, 0.57L, 0.50L, 0.46L, 0.44L}, {0.72L, 0.54L, 0.46L, 0.40L, 0.37L, 0.35L}}};
constexpr TURow RoofU{
    {{0.80L, 0.60L, 0.55L, 0.46L, 0.43L, 0.41L}, {0.42L, 0.42L, 0.42L, 0.35L, 0.32L, 0.31L}}};
constexpr TURow FloorU{
    {{0.80L, 0.60L, 0.55L, 0.46L, 0.43L, 0.41L}, {0.74L, 0.55L, 0.49L, 0.41L, 0.38L, 0.36L}}};
constexpr TURow WindowUw{
    {{5.5L, 4.0L, 3.3L, 3.1L, 2.8L, 2.4L}, {5.0L, 3.6L, 3.0L, 2.8L, 2.5L, 2.2L}}};
constexpr TURow GlazingU{
    {{5.0L, 4.0L, 3.0L, 2.6L, 2.4L, 2.3L}, {5.0L, 3.0L, 2.3L, 2.1L, 1.9L, 1.6L}}};

// Zones outside 0..5 take the nearest end of the row. Under the newer wall values zone E allows
// 0.37: a U of 0.40 returns 0.37, while exactly 0.37 complies and returns −1.
long double ULimitOf(const TURow &row, int zone, bool before2009, long double u) {
    const long double limit =
        row.at(before2009 ? 0 : 1).at(static_cast<std::size_t>(std::clamp(zone, 0, 5)));
    return u > limit ? limit : -1;
}

bool FloorLimitApplies(int adjacencyCode) {
    return adjacencyCode == AdjCodeGround || adjacencyCode == AdjCodeUnheated;
}

} // namespace

long double ItalianEPiTable(int zone, long double degreeDays, bool residential,
                            long double shapeFactor) {
    return residential
               ? TableValue(EPiResidentialLow, EPiResidentialHigh, zone, degreeDays, shapeFactor)
               : TableValue(EPiOtherLow, EPiOtherHigh, zone, degreeDays, shapeFactor);
}

long double ItalianCdTable(int zone, long double degreeDays, long double shapeFactor) {
    return TableValue(CdLow, CdHigh, zone, degreeDays, shapeFactor);
}

long double ItalianShapeFactor(long double area, long double volume) {
    // A shape factor of 0 selects the low row of the tables.
    return volume != 0 ? area / volume : 0;
}

long double ItalianWallULimit(int zone, bool before2009, long double u) {
    return ULimitOf(WallU, zone, before2009, u);
}
long double ItalianRoofULimit(int zone, bool before2009, long double u) {
    return ULimitOf(RoofU, zone, before2009, u);
}
long double ItalianFloorULimit(int zone, bool before2009, long double u) {
    return ULimitOf(FloorU, zone, before2009, u);
}
long double ItalianWindowUwLimit(int zone, bool before2009, long double u) {
    return ULimitOf(WindowUw, zone, before2009, u);
}
long double ItalianWindowULimit(int zone, bool before2009, long double u) {
    return ULimitOf(GlazingU, zone, before2009, u);
}

// Tests run in order and the first match decides. A floor that borders neither ground nor unheated
// space matches no floor rule and falls through to the tests below.
long double ItalianULimit(const TElement &element, int zone, bool before2009) {
    const long double u = element.MeanU();
    const TElement *parent = element.Parent();
    const bool partial = element.IsA(eltElemItemPartSurf);
    // The surface class is asked of partial surfaces alone; other elements keep SurfaceClassNone
    // and so cannot match the surface tests.
    const int surface = partial ? element.SurfaceClass() : SurfaceClassNone;
    if (element.IsA(eltElemEnvWalls) || (partial && surface == SurfaceClassWall))
        return ItalianWallULimit(zone, before2009, u);
    const IZoneEnvelope *envelope = AsEnvelope(&element);
    const IZoneEnvelope *parentEnvelope = AsEnvelope(parent);
    if (envelope && element.IsA(eltElemEnvFloor) && FloorLimitApplies(envelope->AdjacencyCode()))
        return ItalianFloorULimit(zone, before2009, u);
    if (element.IsA(eltElemEnvRoof))
        return ItalianRoofULimit(zone, before2009, u);
    // The adjacency comes from the parent envelope, since the partial surface lies within it. Roof
    // surfaces take the floor limit here too.
    if (partial && (surface == SurfaceClassRoof || surface == SurfaceClassFloor) &&
        parentEnvelope && FloorLimitApplies(parentEnvelope->AdjacencyCode()))
        return ItalianFloorULimit(zone, before2009, u);
    // Compared with the values for the whole window, not with those of GlazingU.
    if (element.IsA(eltElemItemWindow))
        return ItalianWindowUwLimit(zone, before2009, u);
    return -1;
}

long double ItalianULimit(const TElement &element, const TClock &clock) {
    // Passing true makes an unrecognised region count as zone A.
    return ItalianULimit(element, ItalianClimateZone(CalculationStation().Region, true),
                         ItalianRulesBefore2009(clock));
}

long double ItalianULimitOrNone(const TElement &element) {
    try {
        // The default clock applies, so the answer follows today's date.
        return ItalianULimit(element);
    } catch (const Error &) {
        return -1;
    }
}

long double ItalianEPiLimit(const TCalcPass &context, const TElemZoneHeated &zone,
                            long double &area) {
    // Fetched first, so that an unknown station throws before area is overwritten.
    const TMeteo &station = CalculationStation();
    TElementList elements;
    zone.CollectDescendants(elements);
    // area is purely an output: the caller's value is replaced, then used for the shape factor.
    area = zone.EnvelopeAreaBreakdown(context, elements).Envelope();
    const long double shape = ItalianShapeFactor(area, zone.GrossVolume());
    const int type = zone.Get(TElemZoneHeated::DLGTypeBat);
    const bool residential = type == 1 || type == 3 || type == 4;
    // The factor 3.6 turns kWh into MJ: a table value of 100 becomes 360.
    return ItalianEPiTable(ItalianClimateZone(station.Region, false),
                           ItalianDegreeDays(station.Situation), residential, shape) *
           3.6L;
}

long double ItalianCdOfZone(const TCalcPass &context, const TElemZoneHeated &zone) {
    const TMeteo &station = CalculationStation();
    const long double volume = zone.GrossVolume();
    // Without a volume the quotient is undefined, and equal temperatures leave no design
    // difference to drive the losses.
    if (volume == 0 || station.Te_min == zone.Get(TElemZoneHeated::Int_Temp))
        return 0;
    return zone.CalcHeatingPower(context).Transmission() / volume;
}

long double ItalianCdLimit(long double volume, long double area) {
    const TMeteo &station = CalculationStation();
    // Mind the order: this function takes volume before area, ItalianShapeFactor area before
    // volume.
    return ItalianCdTable(ItalianClimateZone(station.Region, false),
                          ItalianDegreeDays(station.Situation), ItalianShapeFactor(area, volume));
}

long double ItalianDHWEfficiency(const TElemZoneHeated &zone) {
    return ItalianDHWEfficiency(zone.Get(TElemZoneHeated::UNIRendProd),
                                zone.Get(TElemZoneHeated::UNIRendMedioEau));
}

long double ItalianDHWRenewablePerArea(const TElemZoneHeated &zone) {
    return ItalianDHWRenewablePerArea(zone.Get(TElemZoneHeated::UNIRenewableEau),
                                      zone.EnergyReferenceArea());
}

long double ItalianDHWStorageLossPerArea(const TElemZoneHeated &zone) {
    return ItalianDHWStorageLossPerArea(zone.Get(TElemZoneHeated::UNIVolumeEau),
                                        zone.EnergyReferenceArea());
}

long double ItalianGeneratorEfficiency(long double powerKW) {
    if (powerKW == 0)
        return 1;
    // 1 kW gives 0.75 and 100 kW gives 0.81. The power must not be negative, as its logarithm
    // would be NaN.
    return (75 + 3 * std::log10(powerKW)) / 100;
}

long double ItalianMinGeneratorEfficiency(long double ratedPowerKW) {
    return ratedPowerKW > 0 ? (75 + 3 * std::log10(ratedPowerKW)) / 100 : 0;
}

long double ItalianMinGeneratorEfficiency30(long double ratedPowerKW) {
    // The 30 % is applied before the logarithm: 100 kW rated is taken as 30 kW and gives about
    // 0.794 instead of 0.81.
    return ratedPowerKW > 0 ? (75 + 3 * std::log10(0.3L * ratedPowerKW)) / 100 : 0;
}

long double ItalianSystemEfficiency(long double production, long double regulation,
                                    long double distribution, long double emission) {
    return production * regulation * distribution * emission;
}

long double ItalianDHWEfficiency(long double production, long double meanEfficiency) {
    // Production 0.9 and mean efficiency 0.8 give 0.9 × 0.95 × 0.8 = 0.684.
    return production * 0.95L * meanEfficiency;
}

long double ItalianDHWRenewablePerArea(long double renewableKWh, long double area) {
    return area != 0 ? renewableKWh * 3.6L / area : 0;
}

long double ItalianDHWStorageLossPerArea(long double volume, long double area) {
    // The loss goes in steps without interpolation, and a bound belongs to the lower step: 200
    // still gives 525 and 1500 still gives 1050. On 100 m² a loss of 1050 becomes 37.8 MJ/m².
    const long double loss = volume > 1500 ? 4380 : volume > 200 ? 1050 : 525;
    return area != 0 ? loss * 3.6L / area : 0;
}

std::string ItalianClassName(int index) {
    switch (index) {
    case 1:
        return "A3";
    case 2:
        return "A2";
    case 3:
        return "A1";
    default:
        return "-";
    }
}

} // namespace calv
