/*
 * Computes climate, shading, ground, moisture and uncertainty values for buildings from closed
 * formulas, range classes and the constant tables. A shading call turns the obstacle into an angle
 * where needed, folds the orientation and holds the angle in range, then interpolates by angle
 * inside orientation and, outside the SIA family, inside latitude. The table helpers rely on that
 * preparation and do not repeat it. No function keeps state between calls; the random generator
 * passed in by the caller is the one thing that changes.
 */
#include "core/toolbox/physics.h"

#include "core/toolbox/error.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

namespace calv {

namespace {

// Integer part of x held in lo..hi; NaN gives lo, so a bad input never indexes out of a table.
int TruncIndex(long double x, int lo, int hi) {
    // The negated comparison is deliberate: NaN fails every ordering test, so x < lo would let it
    // through to the cast.
    if (!(x >= lo))
        return lo;
    if (x >= hi)
        return hi;
    // Both bounds are tested before the cast because converting a value beyond the range of int is
    // undefined.
    return static_cast<int>(x);
}

// NaN passes through unchanged, so an index taken from the result still needs the NaN handling of
// TruncIndex.
long double Clamp(long double x, long double lo, long double hi) {
    return std::min(std::max(x, lo), hi);
}

int NormalisedMonth(int month) {
    // The remainder keeps the sign of its left operand, hence the added 12 and second remainder:
    // month 0 gives 12, -1 gives 11 and 13 gives 1.
    return ((month - 1) % 12 + 12) % 12 + 1;
}

// Lower grid index of an angle already held in 0 to 90.
int AngleIndex(const long double (&grid)[6], long double angle) {
    // The first five nodes are evenly spaced and the last interval is wider, so it is handled
    // apart. On the horizon grid 25° gives 25 / 40 * 4 = 2.5, index 2 (the 20° node), while 70°
    // gives index 4.
    if (angle > grid[4])
        return 4;
    return TruncIndex(angle / grid[4] * 4, 0, 4);
}

// This grid is uneven (0, 30, 45, 60, 90), so the nodes are scanned instead of computing the
// index: 50° gives index 2, the 45° node.
int AngleIndex(const long double (&grid)[5], long double angle) {
    if (angle > grid[3])
        return 3;
    int index = 0;
    for (int i = 1; i <= 3; ++i)
        if (grid[i] <= angle)
            index = i;
    return index;
}

// Linear interpolation between the two nodes around the angle. For a south SIA horizon of 25° it
// blends 0.82 at 20° and 0.59 at 30° to 0.705.
template <std::size_t N>
long double FactorAtAngle(const long double (&row)[N], const long double (&grid)[N],
                          long double angle) {
    const int lo = AngleIndex(grid, angle);
    const int hi = std::min(static_cast<int>(N) - 1, lo + 1);
    return InterpolateBetween(row[lo], row[hi], grid[lo], grid[hi], angle);
}

// Orientation folded onto 0 (north) to 180 (south); east and west share their rows.
long double FoldedOrientation(long double orientation) {
    // Whole turns are removed first, then the western half is mirrored: -90 becomes 270 and then
    // 90, and 450 becomes 90.
    if (orientation < 0)
        orientation += std::fabs(std::trunc(orientation / 360) - 1) * 360;
    else if (orientation > 360)
        orientation -= std::fabs(std::trunc(orientation / 360)) * 360;
    if (orientation > 180)
        orientation = 360 - orientation;
    return orientation;
}

template <std::size_t N>
long double FactorAtOrientation(const long double (&table)[3][N], const long double (&grid)[N],
                                long double orientation, long double angle) {
    // Rows stand 90° apart. At 180° both o and r are 2, and InterpolateBetween returns the south
    // row for the coinciding nodes instead of dividing by zero.
    const int o = TruncIndex(orientation / 180 * 2, 0, 2);
    const int r = std::min(2, o + 1);
    return InterpolateBetween(FactorAtAngle(table[o], grid, angle),
                              FactorAtAngle(table[r], grid, angle), 90.0L * o, 90.0L * r,
                              orientation);
}

template <std::size_t N>
long double FactorAtLatitude(const long double (&table)[3][3][N], const long double (&grid)[N],
                             long double latitude, long double orientation, long double angle) {
    // Latitudes outside the tables take the nearest block instead of being extrapolated. Inside,
    // 50° is an equal blend of the 45° and 55° blocks.
    latitude = Clamp(latitude, 45, 65);
    const int l = TruncIndex((latitude - 45) / 20 * 2, 0, 2);
    const int m = std::min(2, l + 1);
    return InterpolateBetween(FactorAtOrientation(table[l], grid, orientation, angle),
                              FactorAtOrientation(table[m], grid, orientation, angle),
                              45.0L + 10 * l, 45.0L + 10 * m, latitude);
}

template <std::size_t N, std::size_t M>
long double ShadingFactor(int family, long double latitude, long double orientation,
                          long double angle, const long double (&sia)[3][N],
                          const long double (&siaGrid)[N], const long double (&byLatitude)[3][3][M],
                          const long double (&latitudeGrid)[M]) {
    // Folding and clamping must come before the lookups, whose index formulas expect 0 to 180 and
    // 0 to 90.
    orientation = FoldedOrientation(orientation);
    angle = Clamp(angle, 0, 90);
    if (family == FamilySia)
        return FactorAtOrientation(sia, siaGrid, orientation, angle);
    return FactorAtLatitude(byLatitude, latitudeGrid, latitude, orientation, angle);
}

// Angle in degrees under which an obstacle of the given depth is seen from the middle of the
// window; halfSpan is the distance to the window's edge plus half its height or width.
long double ObstacleAngle(long double depth, long double halfSpan) {
    // The limit of the arctangent as the span shrinks to zero, taken without dividing. The tables
    // hold factor 0 at 90°.
    if (halfSpan == 0)
        return 90;
    return std::atan(depth / halfSpan) * 180 / std::numbers::pi_v<long double>;
}

} // namespace

long double InterpolateLinear(long double x, long double x1, long double x2, long double y1,
                              long double y2) {
    if (x1 == x2)
        return (y1 + y2) / 2;
    // Nothing is clamped: an x outside x1 to x2 extrapolates along the same line.
    return y1 + (x - x1) / (x2 - x1) * (y2 - y1);
}

long double InterpolateBetween(long double y1, long double y2, long double x1, long double x2,
                               long double x) {
    if (x1 == x2)
        return y1;
    return y1 + (y2 - y1) / (x2 - x1) * (x - x1);
}

long double MonthThirdValue(int month, int third, int mode, long double previous,
                            long double current, long double next) {
    month = NormalisedMonth(month);
    const int previousMonth = month == 1 ? 12 : month - 1;
    const int nextMonth = month == 12 ? 1 : month + 1;
    long double p = previous;
    long double c = current;
    long double n = next;
    // Totals become daily means first, as months of different length could not be compared
    // otherwise.
    if (mode == MonthTotals) {
        p /= DaysPerMonth[previousMonth];
        c /= DaysPerMonth[month];
        n /= DaysPerMonth[nextMonth];
    }

    long double result = c;
    // At a peak or trough no slope fits both neighbours, so all three thirds keep the month's
    // mean.
    const bool extremum = (c > p && c > n) || (c < p && c < n);
    if (!extremum) {
        long double g;
        long double h;
        // g and h are the neighbours' values, pulled in so that the outer thirds do not overshoot
        // them. With p = 0, c = 1, n = 10, h is cut to 8 and the thirds are 0, 1/3 and 8/3; with h
        // = 10 the first would be negative.
        if (n > p) {
            g = std::max(p, 8 * c - 7 * n);
            h = std::min(n, 8 * c - 7 * g);
        } else {
            g = std::min(p, 8 * c - 7 * n);
            h = std::max(n, 8 * c - 7 * g);
        }
        // The three formulas add up to 3c, which keeps the month's mean whatever g and h are. With
        // p = 3, c = 6, n = 9 they give 5, 6 and 7.
        switch (third) {
        case 1:
            result = (8 * c + 2 * g - h) / 9;
            break;
        case 2:
            result = (11 * c - g - h) / 9;
            break;
        case 3:
            result = (8 * c + 2 * h - g) / 9;
            break;
        default:
            break;
        }
    }
    // Back from a daily mean to a total, each third counting as a third of the month's days, so
    // the three results add up to the monthly total.
    if (mode == MonthTotals)
        result = result * DaysPerMonth[month] / 3;
    return result;
}

int OrientationOctant(long double orientation) {
    if (!std::isfinite(orientation))
        return 0;
    // Moves north into octant 8: 10° becomes 370° and rounds to 8. At most one turn is added or
    // removed.
    if (orientation < 22.5L)
        orientation += 360;
    else if (orientation >= 382.5L)
        orientation -= 360;
    const long double x = orientation / 45;
    // Far outside any sensible range the octant is meaningless; keep the conversion defined.
    if (std::fabs(x) > 1e6L)
        return 0;
    long double rounded = std::floor(x);
    // Rounds to nearest with ties to even: 67.5° is 1.5 and gives 2, and 112.5° is 2.5 and also
    // gives 2.
    const long double fraction = x - rounded;
    if (fraction > 0.5L || (fraction == 0.5L && std::fmod(rounded, 2.0L) != 0))
        rounded += 1;
    return static_cast<int>(rounded);
}

long double ValueByOrientationAndTilt(long double orientation, long double tilt,
                                      long double horizontal, long double west, long double south,
                                      long double north, long double east) {
    long double vertical;
    switch (OrientationOctant(orientation)) {
    case 1:
        vertical = std::sqrt(east * north);
        break;
    case 2:
        vertical = east;
        break;
    case 3:
        vertical = std::sqrt(east * south);
        break;
    case 4:
        vertical = south;
        break;
    case 5:
        vertical = std::sqrt(south * west);
        break;
    case 6:
        vertical = west;
        break;
    case 7:
        vertical = std::sqrt(north * west);
        break;
    case 8:
        vertical = north;
        break;
    default:
        // Octant 0 and numbers beyond 8 have no facade, so the horizontal value is returned
        // whatever the tilt.
        return horizontal;
    }
    return InterpolateLinear(tilt, 0, 90, horizontal, vertical);
}

long double AirHeatCapacity(long double altitude) {
    // The bracket is in J/(m³K) and 3600 converts it to Wh: at 500 m, 1150 / 3600 is about 0.319.
    return (1220 - 0.14L * altitude) / 3600;
}

long double ApproximateNormal(long double u) {
    // The two halves mirror each other around 0.5. The 0.0014 offset keeps the logarithm finite at
    // the ends and limits the result to about -3 to 3.
    if (u > 0.5L) {
        const long double t = std::sqrt(-2 * std::log(1.0014L - u));
        return t - 2.0316L / (1 + 0.6204L * t);
    }
    const long double t = std::sqrt(-2 * std::log(u + 0.0014L));
    return 2.0316L / (1 + 0.6204L * t) - t;
}

long double PerturbedValue(TDistribution kind, long double value, long double spread,
                           long double z) {
    switch (kind) {
    case TDistribution::Normal:
        return value + spread * z;
    case TDistribution::LogNormal:
        return value * std::pow(1 + spread, z);
    case TDistribution::Bounded:
        // Upward steps shrink the distance to 1 and downward steps shrink the value itself, so a
        // fraction stays in 0 to 1 for a spread of zero or more. With value 0.8 and spread 0.25, z
        // = 1 gives 0.84 and z = -1 gives 0.64.
        if (z >= 0)
            return 1 - (1 - value) * std::pow(1 + spread, -z);
        return value * std::pow(1 + spread, z);
    default:
        throw Error("invalid distribution function");
    }
}

long double DrawPerturbedValue(TDistribution kind, long double value, long double spread,
                               std::mt19937_64 &generator) {
    // A bad kind must not consume a number, so that the rest of the run draws as before.
    if (kind > TDistribution::Bounded)
        throw Error("invalid distribution function");
    // Built anew for each draw, so the sequence depends on the caller's generator alone.
    std::uniform_real_distribution<long double> uniform(0.0L, 1.0L);
    return PerturbedValue(kind, value, spread, ApproximateNormal(uniform(generator)));
}

long double HorizonShadingFactor(int family, bool horizontal, long double latitude,
                                 long double orientation, long double horizonAngle,
                                 long double southAngle, long double eastAngle,
                                 long double westAngle, long double northAngle) {
    if (family == FamilySia && horizontal) {
        // A horizontal surface sees the horizon all around: one factor per direction.
        const auto factor = [](int row, long double angle) {
            return FactorAtAngle(HorizonFactorsSIA[row], HorizonAngles, Clamp(angle, 0, 90));
        };
        // The factors multiply, so one direction closed at 90° brings the result to 0. The row
        // numbers follow the tables: 0 north, 1 east or west, 2 south.
        return factor(2, southAngle) * factor(1, eastAngle) * factor(1, westAngle) *
               factor(0, northAngle);
    }
    return ShadingFactor(family, latitude, orientation, horizonAngle, HorizonFactorsSIA,
                         HorizonAngles, HorizonFactorsByLatitude, HorizonAngles);
}

long double OverhangShadingFactor(int family, bool horizontal, long double latitude,
                                  long double orientation, long double windowHeight,
                                  long double distance, long double depth) {
    if (depth <= 0 || distance + windowHeight <= 0)
        return 1;
    if (family == FamilySia && horizontal)
        return 1;
    // The angle is measured from mid-height. A height of 2, distance 0.5 and depth 1.5 give a half
    // span of 1.5 and 45°, hence 0.75 for a south window in the SIA table.
    return ShadingFactor(family, latitude, orientation,
                         ObstacleAngle(depth, distance + windowHeight / 2), OverhangFactorsSIA,
                         ObstacleAnglesSIA, OverhangFactorsByLatitude, ObstacleAnglesByLatitude);
}

// Works like the overhang with width in place of height, but depth comes before distance here;
// swapping them compiles without complaint.
long double FinShadingFactor(int family, bool horizontal, long double latitude,
                             long double orientation, long double windowWidth, long double depth,
                             long double distance) {
    if (depth <= 0 || distance + windowWidth <= 0)
        return 1;
    if (family == FamilySia && horizontal)
        return 1;
    return ShadingFactor(family, latitude, orientation,
                         ObstacleAngle(depth, distance + windowWidth / 2), FinFactorsSIA,
                         ObstacleAnglesSIA, FinFactorsByLatitude, ObstacleAnglesByLatitude);
}

long double GroundReductionFactor(bool useAreaPerimeter, long double depth, long double area,
                                  long double perimeter, long double u) {
    // Class 0 selects the table block used without an area-to-perimeter ratio.
    int shapeClass = 0;
    if (useAreaPerimeter) {
        // A zero perimeter would divide by zero; 11 lands in the widest class instead.
        const long double b = perimeter == 0 ? 11 : area / perimeter;
        if (b > 7.5L)
            shapeClass = 3;
        else if (b >= 3.5L)
            shapeClass = 2;
        else
            shapeClass = 1;
    }

    int uClass = 0;
    if (u > 0.85L)
        uClass = 3;
    else if (u >= 0.5L)
        uClass = 2;
    else if (u >= 0.3L)
        uClass = 1;

    int depthClass = 0;
    if (depth >= 7.5L)
        depthClass = 6;
    else if (depth >= 4)
        depthClass = 5;
    else if (depth >= 2.5L)
        depthClass = 4;
    else if (depth >= 1.5L)
        depthClass = 3;
    else if (depth >= 0.75L)
        depthClass = 2;
    else if (depth >= 0.25L)
        depthClass = 1;

    // With area 100, perimeter 40, depth 1 and u 0.4 the ratio is 2.5, the classes are 1, 2 and 1,
    // and the factor is 0.65.
    return GroundReductionTable[shapeClass][depthClass][uClass];
}

long double SeriesCombination(long double a, long double b) {
    if (a > 0 && b > 0)
        return 1 / (1 / b + 1 / a);
    return 0;
}

long double SaturationVapourPressure(long double temperature) {
    // Each side has its own fitted constants; at 0 °C they nearly meet, at about 609 Pa over water
    // and 610 Pa over ice.
    if (temperature > 0)
        return 1.40974e10L * std::exp(-3928.5L / (temperature + 231.667L));
    return 3.61633e12L * std::exp(-6150.6L / (temperature + 273.33L));
}

int WeekdayIndex(int day) {
    return day % 7;
}

int MonthOfDay(int day) {
    int sum = 0;
    for (int month = 1; month <= 12; ++month) {
        // Running total of a 365-day year: day 59 is still within 31 + 28, February, and day 60 is
        // March. Day 0 and negative days give January.
        sum += MonthLengths[month];
        if (sum >= day)
            return month;
    }
    return 12;
}

long double SolarOrientationFactor(long double orientation, long double tilt) {
    // Written as a negation so that a NaN tilt also gives 0.
    if (!(tilt >= 0 && tilt <= 90))
        return 0;
    // Below 30° the orientation is not looked at, so even a north-facing field gets 0.9.
    if (tilt < 30)
        return 0.9L;
    // Bands 90–112.5, 112.5–157.5, 157.5–202.5, 202.5–247.5, 247.5–270 (the last one closed).
    static constexpr long double moderate[5] = {0.75L, 0.95L, 1.0L, 0.95L, 0.75L};
    static constexpr long double steep[5] = {0.5L, 0.65L, 0.7L, 0.65L, 0.5L};
    int band;
    // The orientation is not folded here; anything outside 90 to 270, NaN included, ends at 0.
    if (orientation >= 90 && orientation < 112.5L)
        band = 0;
    else if (orientation >= 112.5L && orientation < 157.5L)
        band = 1;
    else if (orientation >= 157.5L && orientation < 202.5L)
        band = 2;
    else if (orientation >= 202.5L && orientation < 247.5L)
        band = 3;
    else if (orientation >= 247.5L && orientation <= 270)
        band = 4;
    else
        return 0;
    // A tilt of exactly 60° counts as steep: facing south, 45° gives 1.0 and 60° gives 0.7.
    return tilt < 60 ? moderate[band] : steep[band];
}

} // namespace calv
