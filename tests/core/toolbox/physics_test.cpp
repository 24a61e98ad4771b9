/*
 * Checks the building-physics tables and helper functions against values worked out by hand:
 * interpolation, splitting a month into thirds, orientation, random perturbation, shading, ground
 * losses, vapour pressure and calendar days. The functions are called directly, with no fixture; a
 * random generator is the one thing that carries state from call to call. Several groups lean on
 * each other, since the thirds use the month lengths, the value by orientation uses the octant,
 * and the ground factor reads its reduction table. The cases sit mainly on grid points, class
 * limits and out-of-range input, where a changed comparison would show.
 */
#include "core/toolbox/physics.h"

#include "core/toolbox/error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <string>

namespace calv {
namespace {

// For results whose expected value is exact or written as an expression; comparisons with rounded
// decimals pass a wider tolerance of their own.
constexpr double Tol = 1e-9;

// ---- tables -------------------------------------------------------------------------------------

TEST(PhysicsTables, MonthTablesAreIndexedByMonthNumber) {
    EXPECT_EQ(MonthLengths[1], 31);
    EXPECT_EQ(MonthLengths[2], 28);
    EXPECT_EQ(MonthLengths[12], 31);
    // Slot 0 is skipped so that an index equals the month number, and the end pointer lies one
    // past December. The sum of 365 also fixes February at 28 days: leap years do not exist here.
    EXPECT_EQ(std::accumulate(MonthLengths + 1, MonthLengths + 13, 0), 365);
    // In this table slot 0 holds the whole year, so a loop over months has to start at 1.
    EXPECT_EQ(DaysPerMonth[0], 365);
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(DaysPerMonth[m], MonthLengths[m]) << "month " << m;
}

TEST(PhysicsTables, SpotValuesMatchTheReferenceTables) {
    // The first index is the month and the second the direction. Values are relative to the
    // horizontal surface, which is 1.0, so a south wall in December gets 1.87 times as much.
    EXPECT_DOUBLE_EQ(VerticalIrradiationRatios[0][ipSouth], 0.0);
    EXPECT_DOUBLE_EQ(VerticalIrradiationRatios[1][ipHorizontal], 1.0);
    EXPECT_DOUBLE_EQ(VerticalIrradiationRatios[1][ipWest], 0.71L);
    EXPECT_DOUBLE_EQ(VerticalIrradiationRatios[7][ipNorth], 0.26L);
    EXPECT_DOUBLE_EQ(VerticalIrradiationRatios[12][ipSouth], 1.87L);

    // The indices are area-to-perimeter class, depth class and U-value class, in the order that
    // GroundReductionFactor works them out.
    EXPECT_DOUBLE_EQ(GroundReductionTable[0][0][3], 1.00L);
    EXPECT_DOUBLE_EQ(GroundReductionTable[1][0][0], 0.82L);
    EXPECT_DOUBLE_EQ(GroundReductionTable[2][4][1], 0.45L);
    EXPECT_DOUBLE_EQ(GroundReductionTable[3][6][3], 0.13L);

    EXPECT_DOUBLE_EQ(HorizonFactorsByLatitude[2][2][4], 0.29L);
    EXPECT_DOUBLE_EQ(OverhangFactorsByLatitude[1][2][3], 0.60L);
    EXPECT_DOUBLE_EQ(FinFactorsByLatitude[1][0][1], 0.99L);
    EXPECT_DOUBLE_EQ(FinFactorsSIA[2][4], 0.72L);

    EXPECT_DOUBLE_EQ(ReheatTable[0][2][1], 11);
    EXPECT_DOUBLE_EQ(ReheatTable[1][0][2], 9);
    EXPECT_DOUBLE_EQ(ReheatTable[1][2][4], 16);
    EXPECT_DOUBLE_EQ(MinergieRequirementFactors[1], 0.3L);
    EXPECT_DOUBLE_EQ(MinergieRequirementFactors[9], 0.0);
    EXPECT_DOUBLE_EQ(MinergieRequirementFactors[11], 0.4L);
    EXPECT_DOUBLE_EQ(SolarStorageOffsets[1], 5.0);
    EXPECT_DOUBLE_EQ(SolarStorageOffsets[2], 15.0);

    // A column does not stand for one language across the rows: column 3 ends in _f in the first
    // row but in _i in the second. Code that picks a file has to know the row's own order.
    EXPECT_EQ(CatalogueFiles[0][1], "Warmebruckenkatalog_d.pdf");
    EXPECT_EQ(CatalogueFiles[0][3], "Warmebruckenkatalog_f.pdf");
    EXPECT_EQ(CatalogueFiles[1][3], "U-Wert-Berechnung_und_Bauteilekatalog_Neubauten_i.pdf");
    EXPECT_EQ(CatalogueFiles[2][2], "U-Wert-Berechnung_und_Bauteilekatalog_Sanierungen_f.pdf");
}

// ---- interpolation ------------------------------------------------------------------------------

TEST(Interpolation, LinearAndBetweenAgreeOnDistinctPoints) {
    // 2 + (5 − 0) / 10 × (4 − 2) = 3
    EXPECT_NEAR(InterpolateLinear(5, 0, 10, 2, 4), 3, Tol);
    // The argument orders differ: InterpolateLinear takes the position, the two grid points and
    // then their values, while InterpolateBetween takes the values first and the position last.
    EXPECT_NEAR(InterpolateBetween(2, 4, 0, 10, 5), 3, Tol);
    // Extrapolates: 2 + 20/10 × 2 = 6
    EXPECT_NEAR(InterpolateLinear(20, 0, 10, 2, 4), 6, Tol);
}

// With both grid points equal there is no slope to divide by. InterpolateLinear then returns the
// mean, (2 + 6) / 2 = 4, and InterpolateBetween the first value, 2, so replacing one with the
// other changes results on such intervals.
TEST(Interpolation, EqualGridPointsGiveMeanOrLowerValue) {
    EXPECT_NEAR(InterpolateLinear(7, 1, 1, 2, 6), 4, Tol);
    EXPECT_NEAR(InterpolateBetween(2, 6, 1, 1, 7), 2, Tol);
}

// ---- thirds of a month --------------------------------------------------------------------------

struct ThirdCase {
    // Values of three successive months, followed by the expected values for the thirds of the
    // middle one.
    long double previous, current, next;
    long double third1, third2, third3;
};

TEST(MonthThirdValue, MeansRunSmoothlyAndAverageToTheMonth) {
    // The limits g and h keep the thirds between the neighbouring months without moving the
    // month's mean. In the clipped row 75/9, 96/9 and 11 still average to 10. A month above or
    // below both neighbours is left flat, because a slope towards either side would flatten its
    // peak.
    const ThirdCase cases[] = {
        // N > P: g = max(10, 160 − 210) = 10, h = min(30, 160 − 70) = 30;
        // (160 + 20 − 30)/9, (220 − 10 − 30)/9, (160 + 60 − 10)/9
        {10, 20, 30, 150.0L / 9, 20, 210.0L / 9},
        // Clipped: g = max(0, 80 − 77) = 3, h = min(11, 80 − 21) = 11;
        // (80 + 6 − 11)/9, (110 − 3 − 11)/9, (80 + 22 − 3)/9
        {0, 10, 11, 75.0L / 9, 96.0L / 9, 11},
        // N ≤ P mirrors it: g = min(11, 80 − 0) = 11, h = max(0, 80 − 77) = 3
        {11, 10, 0, 11, 96.0L / 9, 75.0L / 9},
        // Flat and strict extremum: the month's value for every third
        {5, 5, 5, 5, 5, 5},
        {3, 9, 4, 9, 9, 9},
        {12, 2, 7, 2, 2, 2},
    };
    for (const ThirdCase &c : cases) {
        // The third argument selects the kind of input: 0 for mean values, as here, and 1 for
        // monthly totals.
        const long double t1 = MonthThirdValue(6, 1, 0, c.previous, c.current, c.next);
        const long double t2 = MonthThirdValue(6, 2, 0, c.previous, c.current, c.next);
        const long double t3 = MonthThirdValue(6, 3, 0, c.previous, c.current, c.next);
        const std::string label = std::to_string(static_cast<double>(c.previous)) + "," +
                                  std::to_string(static_cast<double>(c.current)) + "," +
                                  std::to_string(static_cast<double>(c.next));
        EXPECT_NEAR(t1, c.third1, Tol) << label;
        EXPECT_NEAR(t2, c.third2, Tol) << label;
        EXPECT_NEAR(t3, c.third3, Tol) << label;
        // The invariant of the split: whatever the slope, the three thirds average to the month's
        // own value.
        EXPECT_NEAR((t1 + t2 + t3) / 3, c.current, Tol) << label;
        // A third outside 1 to 3, here 0 and 4, returns the month's value unsplit.
        EXPECT_NEAR(MonthThirdValue(6, 0, 0, c.previous, c.current, c.next), c.current, Tol);
        EXPECT_NEAR(MonthThirdValue(6, 4, 0, c.previous, c.current, c.next), c.current, Tol);
    }
}

// Totals have to become daily values before months are compared, each divided by its own length.
// Dividing January's 310 by February's 28 days would give 11.07 instead of 10 and tilt the thirds.
TEST(MonthThirdValue, TotalsUseTheLengthsOfTheNeighbouringMonths) {
    // February: 310/31 = 10, 560/28 = 20, 930/31 = 30 per day -> thirds 150/9, 20, 210/9 per
    // day, times 28/3 days.
    EXPECT_NEAR(MonthThirdValue(2, 1, 1, 310, 560, 930), 150.0L / 9 * 28 / 3, Tol);
    // The daily value is multiplied back by a third of the month's days: 20 × 28 / 3 = 186.67.
    EXPECT_NEAR(MonthThirdValue(2, 2, 1, 310, 560, 930), 20.0L * 28 / 3, Tol);
    EXPECT_NEAR(MonthThirdValue(2, 3, 1, 310, 560, 930), 210.0L / 9 * 28 / 3, Tol);

    // January's previous month is December (31 days), its next February (28):
    // 310/31 = 10, 620/31 = 20, 840/28 = 30 per day.
    EXPECT_NEAR(MonthThirdValue(1, 1, 1, 310, 620, 840), 150.0L / 9 * 31 / 3, Tol);
    // 23.33 per day × 31 / 3 days gives about 241.1. The next value is divided by 28, so a wrong
    // neighbour length would show here.
    EXPECT_NEAR(MonthThirdValue(1, 3, 1, 310, 620, 840), 210.0L / 9 * 31 / 3, Tol);
    // December's next month is January: 300/30 = 10, 620/31 = 20, 930/31 = 30 per day.
    EXPECT_NEAR(MonthThirdValue(12, 3, 1, 300, 620, 930), 210.0L / 9 * 31 / 3, Tol);

    // The thirds' totals add up to the month's total.
    long double sum = 0;
    for (int third = 1; third <= 3; ++third)
        sum += MonthThirdValue(2, third, 1, 310, 560, 930);
    // (16.67 + 20 + 23.33) × 28 / 3 = 560, so splitting a total neither loses nor adds anything.
    EXPECT_NEAR(sum, 560, Tol);
}

// A period running past December counts on with 13 and 14. These must be folded to January and
// February before the month tables are read, since those end at index 12.
TEST(MonthThirdValue, MonthOfAWrappedPeriodReadsAsItsCalendarMonth) {
    EXPECT_NEAR(MonthThirdValue(13, 1, 1, 310, 620, 840), MonthThirdValue(1, 1, 1, 310, 620, 840),
                Tol);
    EXPECT_NEAR(MonthThirdValue(14, 2, 1, 310, 560, 930), 20.0L * 28 / 3, Tol);
}

// ---- orientation -------------------------------------------------------------------------------

TEST(OrientationOctant, SectorsWithTiesToTheEvenOctant) {
    // The angle is folded into one turn and divided by 45, and the quotient is rounded with ties
    // to even: 67.5 / 45 = 1.5 gives 2, but 112.5 / 45 = 2.5 gives 2 as well. Due north comes out
    // as 8, both for 0 and for 360, while the tie at 22.5 gives 0.
    const struct {
        long double orientation;
        int octant;
    } cases[] = {
        {0, 8},      {360, 8},    {22.5L, 0},  {22.6L, 1},  {45, 1},     {67.5L, 2}, {90, 2},
        {112.5L, 2}, {135, 3},    {157.5L, 4}, {180, 4},    {202.5L, 4}, {225, 5},   {247.5L, 6},
        {270, 6},    {292.5L, 6}, {315, 7},    {337.5L, 8}, {-10, 8},    {400, 1},   {382.5L, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(OrientationOctant(c.orientation), c.octant)
            << "orientation " << static_cast<double>(c.orientation);
}

// 0 is the answer for an orientation without an octant. 1e30 is finite but beyond the range of a
// 64-bit integer, so a check for NaN and infinity alone would not cover it.
TEST(OrientationOctant, NonFiniteOrientationHasNoOctant) {
    EXPECT_EQ(OrientationOctant(std::numeric_limits<long double>::quiet_NaN()), 0);
    EXPECT_EQ(OrientationOctant(std::numeric_limits<long double>::infinity()), 0);
    EXPECT_EQ(OrientationOctant(1e30L), 0);
}

TEST(ValueByOrientationAndTilt, VerticalValueOfEachOctantBlendedByTilt) {
    // horizontal 100, west 36, south 81, north 4, east 16
    const auto value = [](long double orientation, long double tilt) {
        // The directional values are different squares, so the geometric means come out whole and
        // a swapped argument changes a result.
        return ValueByOrientationAndTilt(orientation, tilt, 100, 36, 81, 4, 16);
    };
    // Between two main directions the geometric mean is taken; the arithmetic one would give 10
    // here.
    EXPECT_NEAR(value(45, 90), 8, Tol);   // √(16 × 4)
    EXPECT_NEAR(value(90, 90), 16, Tol);  // east
    EXPECT_NEAR(value(135, 90), 36, Tol); // √(16 × 81)
    EXPECT_NEAR(value(180, 90), 81, Tol); // south
    EXPECT_NEAR(value(225, 90), 54, Tol); // √(81 × 36)
    EXPECT_NEAR(value(270, 90), 36, Tol); // west
    EXPECT_NEAR(value(315, 90), 12, Tol); // √(4 × 36)
    EXPECT_NEAR(value(0, 90), 4, Tol);    // north
    // Tilt 0 uses the horizontal value alone, tilt 90 the vertical one alone, and 45 weighs both
    // equally.
    EXPECT_NEAR(value(180, 0), 100, Tol);
    EXPECT_NEAR(value(180, 45), 90.5, Tol); // (100 + 81) / 2
}

// At 22.5 the octant is 0, so there is no vertical value to blend in and the tilt has no effect.
TEST(ValueByOrientationAndTilt, NoOctantGivesTheHorizontalValueWhateverTheTilt) {
    EXPECT_NEAR(ValueByOrientationAndTilt(22.5L, 90, 100, 36, 81, 4, 16), 100, Tol);
    EXPECT_NEAR(ValueByOrientationAndTilt(22.5L, 45, 100, 36, 81, 4, 16), 100, Tol);
}

TEST(AirHeatCapacity, FallsWithAltitude) {
    EXPECT_NEAR(AirHeatCapacity(0), 1220.0L / 3600, Tol);   // 0.338889
    // The two points fix both the starting value 1220 and the drop of 70 over 500 of altitude,
    // before the division by 3600.
    EXPECT_NEAR(AirHeatCapacity(500), 1150.0L / 3600, Tol); // (1220 − 70) / 3600 = 0.319444
}

// ---- perturbed draws ----------------------------------------------------------------------------

TEST(PerturbedValue, ApproximateNormalIsOddAroundTheMedian) {
    // u = 0.8413: t = √(−2 ln 0.1601) = 1.91411; z = t − 2.0316 / (1 + 0.6204 t) = 0.98542
    EXPECT_NEAR(ApproximateNormal(0.8413L), 0.98542L, 1e-4);
    // 0.1587 is 1 − 0.8413, so the same size with the opposite sign must come back. The tolerance
    // of 1e-4 allows for expected values rounded to five decimals.
    EXPECT_NEAR(ApproximateNormal(0.1587L), -0.98542L, 1e-4);
    EXPECT_NEAR(ApproximateNormal(0.5L), 0, 1e-4);
}

// The arguments are kind, central value, spread and the normal deviate. Normal adds spread times
// deviate, 10 + 2 × 1.5 = 13; the other two use powers of 1 + spread. Bounded shrinks the distance
// to 1 for a positive deviate and the distance to 0 for a negative one, so it cannot leave that
// interval.
TEST(PerturbedValue, EachKindAppliesItsDistribution) {
    EXPECT_NEAR(PerturbedValue(TDistribution::Normal, 10, 2, 1.5L), 13, Tol);
    EXPECT_NEAR(PerturbedValue(TDistribution::LogNormal, 10, 0.25L, 2), 15.625L, Tol); // 10 × 1.25²
    EXPECT_NEAR(PerturbedValue(TDistribution::LogNormal, 10, 0.25L, -1), 8, Tol);      // 10 / 1.25
    EXPECT_NEAR(PerturbedValue(TDistribution::Bounded, 0.6L, 1, 1), 0.8L, Tol); // 1 − 0.4 × 2⁻¹
    EXPECT_NEAR(PerturbedValue(TDistribution::Bounded, 0.6L, 1, -1), 0.3L, Tol); // 0.6 × 2⁻¹
    // A deviate of 0 must give back the central value for every kind, so an unperturbed run
    // matches the plain calculation.
    for (auto kind : {TDistribution::Normal, TDistribution::LogNormal, TDistribution::Bounded})
        EXPECT_DOUBLE_EQ(PerturbedValue(kind, 0.37L, 0.5L, 0), 0.37L) << "kind " << int(kind);
}

TEST(PerturbedValue, UnknownKindIsRefused) {
    std::mt19937_64 generator(7);
    // Only a value cast from an integer can stand outside the enumeration.
    for (int kind : {3, 255}) {
        try {
            DrawPerturbedValue(static_cast<TDistribution>(kind), 1, 0.1L, generator);
            ADD_FAILURE() << "kind " << kind << " accepted";
        } catch (const Error &e) {
            EXPECT_EQ(std::string(e.what()), "invalid distribution function");
        }
    }
    // The refused draws left the sequence untouched.
    std::mt19937_64 fresh(7);
    // The kind has to be checked before a number is drawn. Had a refused call advanced the
    // generator, its next draw would differ from the first draw of a fresh one with the same seed.
    EXPECT_EQ(DrawPerturbedValue(TDistribution::Normal, 1, 0.1L, generator),
              DrawPerturbedValue(TDistribution::Normal, 1, 0.1L, fresh));
}

TEST(PerturbedValue, SameSeedRepeatsTheDraws) {
    std::mt19937_64 a(42);
    std::mt19937_64 b(42);
    // Guards against a trivial pass: a function that returned one constant would also agree
    // between two equal seeds.
    bool varied = false;
    long double first = DrawPerturbedValue(TDistribution::LogNormal, 5, 0.2L, a);
    // Exact equality is intended, since equal generator states and equal arguments run through the
    // same operations.
    EXPECT_EQ(first, DrawPerturbedValue(TDistribution::LogNormal, 5, 0.2L, b));
    for (int i = 0; i < 20; ++i) {
        const long double x = DrawPerturbedValue(TDistribution::LogNormal, 5, 0.2L, a);
        EXPECT_EQ(x, DrawPerturbedValue(TDistribution::LogNormal, 5, 0.2L, b));
        varied = varied || x != first;
    }
    EXPECT_TRUE(varied);
}

TEST(PerturbedValue, BoundedDrawsStayBetweenZeroAndOne) {
    std::mt19937_64 generator(12345);
    // The central values include both ends of the interval. A spread of 3 gives the base 4, so a
    // deviate of 2 already moves the distance by 16: from 0.99 to 1 − 0.01 / 16 = 0.999375.
    for (long double value : {0.0L, 0.01L, 0.5L, 0.99L, 1.0L}) {
        for (int i = 0; i < 2000; ++i) {
            const long double x = DrawPerturbedValue(TDistribution::Bounded, value, 3, generator);
            // ASSERT stops at the first failure instead of repeating it for up to 10,000 draws.
            ASSERT_GE(x, 0) << "value " << static_cast<double>(value);
            ASSERT_LE(x, 1) << "value " << static_cast<double>(value);
        }
    }
}

// ---- shading -----------------------------------------------------------------------------------

TEST(HorizonShading, SiaVerticalInterpolatesAngleThenOrientation) {
    // South, 25°: between 20° (0.82) and 30° (0.59)
    EXPECT_NEAR(HorizonShadingFactor(0, false, 47, 180, 25, 0, 0, 0, 0), 0.705L, Tol);
    // 90° is the last grid point, with factor 0. Angles beyond the grid are held at its ends: 120°
    // still gives 0 and −5° gives 1, so no factor leaves the range 0 to 1.
    EXPECT_NEAR(HorizonShadingFactor(0, false, 47, 180, 90, 0, 0, 0, 0), 0, Tol);
    EXPECT_NEAR(HorizonShadingFactor(0, false, 47, 180, 120, 0, 0, 0, 0), 0, Tol);
    EXPECT_NEAR(HorizonShadingFactor(0, false, 47, 180, -5, 0, 0, 0, 0), 1, Tol);
    // 65°: between 40° (0.45) and 90° (0): 0.45 × (1 − 25/50)
    EXPECT_NEAR(HorizonShadingFactor(0, false, 47, 180, 65, 0, 0, 0, 0), 0.225L, Tol);
    // South-east at 20°: halfway between east/west (0.81) and south (0.82); west of south and
    // orientations outside 0 to 360 fold onto the same row pair.
    for (long double orientation : {135.0L, 225.0L, -225.0L, 495.0L})
        EXPECT_NEAR(HorizonShadingFactor(0, false, 47, orientation, 20, 0, 0, 0, 0), 0.815L, Tol)
            << "orientation " << static_cast<double>(orientation);
}

// The four last arguments, south, east, west and north, matter for the horizontal surface; the
// vertical cases pass 0 for them.
TEST(HorizonShading, SiaHorizontalMultipliesTheFourDirections) {
    // south 10° 0.96 × east 20° 0.81 × west 0° 1 × north 30° 0.94; horizonAngle plays no part
    EXPECT_NEAR(HorizonShadingFactor(0, true, 47, 180, 80, 10, 20, 0, 30), 0.730944L, Tol);
    // The west angle of 200° is held at 90°, and its factor 0 makes the whole product 0.
    EXPECT_NEAR(HorizonShadingFactor(0, true, 47, 180, 80, 0, 0, 200, 0), 0, Tol);
}

TEST(HorizonShading, OtherFamiliesInterpolateOverLatitude) {
    // South 20°: 45° N 0.85, 55° N 0.68 -> 50° N 0.765; the horizontal flag is ignored
    EXPECT_NEAR(HorizonShadingFactor(1, false, 50, 180, 20, 0, 0, 0, 0), 0.765L, Tol);
    // Families 1 and 3 give the same result here, and unlike family 0 they do not switch to the
    // four-direction product for a horizontal surface.
    EXPECT_NEAR(HorizonShadingFactor(3, true, 50, 180, 20, 0, 0, 0, 0), 0.765L, Tol);
    // Latitudes held between 45 and 65: south 30° 0.62 and 0.41
    EXPECT_NEAR(HorizonShadingFactor(2, false, 30, 180, 30, 0, 0, 0, 0), 0.62L, Tol);
    // At 70° the 65° row is used unchanged; carrying the slope on from 55° would go below 0.41.
    EXPECT_NEAR(HorizonShadingFactor(2, false, 70, 180, 30, 0, 0, 0, 0), 0.41L, Tol);
}

// The angle is that of the overhang's edge seen from the middle of the window: depth over distance
// plus half the height. The arguments come in the order height, distance, depth.
TEST(OverhangShading, AngleFromGeometryOnEachGrid) {
    // atan(1 / (0.4 + 1.2/2)) = 45°: SIA south 0.75
    EXPECT_NEAR(OverhangShadingFactor(0, false, 47, 180, 1.2L, 0.4L, 1), 0.75L, 1e-9);
    // 55° N east/west at 45°: 0.79; 60° N south at 45°: (0.80 + 0.85) / 2
    EXPECT_NEAR(OverhangShadingFactor(2, false, 55, 90, 1.2L, 0.4L, 1), 0.79L, 1e-9);
    EXPECT_NEAR(OverhangShadingFactor(2, false, 60, 180, 1.2L, 0.4L, 1), 0.825L, 1e-9);
    // atan(0.5 / 1) = 26.56505°. SIA grid, between 15° (0.95) and 30° (0.91):
    // 0.95 − 0.04 × 11.56505 / 15 = 0.919160; grid by latitude at 45° N, between 0° and 30°:
    // 1 − 0.10 × 26.56505 / 30 = 0.911450
    EXPECT_NEAR(OverhangShadingFactor(0, false, 47, 180, 1, 0.5L, 0.5L), 0.919160L, 1e-6);
    // The same 26.565° gives different factors because the grids have different steps: one has a
    // point at 15°, the other runs straight from 0° to 30°. The tolerance of 1e-6 matches the six
    // decimals given.
    EXPECT_NEAR(OverhangShadingFactor(1, false, 45, 180, 1, 0.5L, 0.5L), 0.911450L, 1e-6);
}

TEST(OverhangShading, NoOverhangOrHorizontalSiaSurfaceIsUnshaded) {
    EXPECT_EQ(OverhangShadingFactor(0, false, 47, 180, 1.2L, 0.4L, 0), 1);
    EXPECT_EQ(OverhangShadingFactor(1, false, 47, 180, 1.2L, 0.4L, -1), 1);
    // −1 + 1/2 is below zero, so the edge lies lower than the window's middle and the result is 1.
    // At exactly 0, the last case of this test, the angle is 90° and the factor 0.
    EXPECT_EQ(OverhangShadingFactor(1, false, 47, 180, 1, -1, 1), 1);
    EXPECT_EQ(OverhangShadingFactor(0, true, 47, 180, 1.2L, 0.4L, 1), 1);
    // Overhang edge level with the window's middle: seen at 90°, fully shaded
    EXPECT_NEAR(OverhangShadingFactor(0, false, 47, 180, 1, -0.5L, 1), 0, Tol);
}

// Depth and distance change places compared with OverhangShadingFactor. Taking them in the
// overhang's order would give atan(0.4 / 1.6) = 14°, and the 45° values below would no longer
// match.
TEST(FinShading, TakesDepthBeforeDistance) {
    // width 1.2, depth 1, distance 0.4: atan(1 / 1) = 45°; SIA east/west 0.84, north 1
    EXPECT_NEAR(FinShadingFactor(0, false, 47, 90, 1.2L, 1, 0.4L), 0.84L, 1e-9);
    EXPECT_NEAR(FinShadingFactor(0, false, 47, 0, 1.2L, 1, 0.4L), 1, 1e-9);
    // 55° N south at 45°: 0.86
    EXPECT_NEAR(FinShadingFactor(1, false, 55, 180, 1.2L, 1, 0.4L), 0.86L, 1e-9);
    EXPECT_EQ(FinShadingFactor(0, true, 47, 90, 1.2L, 1, 0.4L), 1);
    EXPECT_EQ(FinShadingFactor(1, false, 47, 90, 1.2L, 0, 0.4L), 1);
    // −1 + 1/2 is negative, so a fin placed like this counts as no shade, as with the overhang.
    EXPECT_EQ(FinShadingFactor(1, false, 47, 90, 1, 1, -1), 1);
}

// ---- ground, series, vapour --------------------------------------------------------------------

TEST(GroundReductionFactor, ClassesAtTheirBoundaries) {
    // Without area and perimeter the first class is 0; otherwise B = area / perimeter picks 1 to
    // 3. The rows sit on both sides of the limits: 3.5 opens class 2 while 7.5 still belongs to
    // it, and U 0.3 and 0.5 open classes that 0.29 and 0.4 do not reach. A perimeter of 0 cannot
    // be divided by, so a fixed B stands in.
    const struct {
        bool useAreaPerimeter;
        long double depth, area, perimeter, u, expected;
    } cases[] = {
        {false, 1.0L, 0, 0, 0.4L, 0.83L},   // [0][2][1]
        {true, 1.0L, 100, 0, 0.4L, 0.36L},  // no perimeter: B = 11 -> [3][2][1]
        {true, 7.5L, 75, 10, 0.85L, 0.25L}, // B 7.5 -> 2, depth 7.5 -> 6, U 0.85 -> 2
        {true, 4, 76, 10, 0.86L, 0.16L},    // B 7.6 -> 3, depth 4 -> 5, U 0.86 -> 3
        {true, 2.5L, 34, 10, 0.3L, 0.57L},  // B 3.4 -> 1, depth 2.5 -> 4, U 0.3 -> 1
        {true, 0.25L, 35, 10, 0.5L, 0.41L}, // B 3.5 -> 2, depth 0.25 -> 1, U 0.5 -> 2
        {false, 0.2L, 0, 0, 0.29L, 1.00L},  // [0][0][0]
        {false, 1.5L, 0, 0, 0.5L, 0.66L},   // [0][3][2]
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(
            GroundReductionFactor(c.useAreaPerimeter, c.depth, c.area, c.perimeter, c.u),
            c.expected)
            << "depth " << static_cast<double>(c.depth) << " u " << static_cast<double>(c.u);
}

TEST(SeriesCombination, NeedsTwoPositiveTerms) {
    EXPECT_NEAR(SeriesCombination(3, 6), 2, Tol); // 1 / (1/6 + 1/3)
    // A term of 0 has no reciprocal, and 5 with −1 would give 1 / (0.2 − 1) = −1.25, so both cases
    // return 0.
    EXPECT_EQ(SeriesCombination(0, 5), 0);
    EXPECT_EQ(SeriesCombination(5, -1), 0);
}

// 0 uses the same constants as −10, so the freezing point belongs to the ice formula and the water
// formula applies above it.
TEST(SaturationVapourPressure, OverWaterAndOverIce) {
    // 3.61633e12 × e^(−6150.6/273.33) = 610.337; 1.40974e10 × e^(−3928.5/251.667) = 2343.365;
    // 3.61633e12 × e^(−6150.6/263.33) = 259.687
    EXPECT_NEAR(SaturationVapourPressure(0), 610.34L, 0.01);
    EXPECT_NEAR(SaturationVapourPressure(20), 2343.36L, 0.01);
    EXPECT_NEAR(SaturationVapourPressure(-10), 259.69L, 0.01);
}

// ---- days ---------------------------------------------------------------------------------------

TEST(DayArithmetic, WeekdayKeepsTheSignOfTheDay) {
    EXPECT_EQ(WeekdayIndex(8), 1);
    EXPECT_EQ(WeekdayIndex(7), 0);
    // The remainder in C++ takes the sign of the dividend, so a negative day gives a negative
    // index; a caller using it as an array index must pass days from 0 up.
    EXPECT_EQ(WeekdayIndex(-8), -1);
}

TEST(DayArithmetic, MonthOfDayAtMonthEdges) {
    // The edges follow from the summed month lengths: 31 + 28 = 59 is the last day of February and
    // 60 the first of March. Days outside the year are held at January or December, not wrapped as
    // MonthThirdValue wraps months.
    const int cases[][2] = {{0, 1},  {1, 1},    {31, 1},   {32, 2},   {59, 2},
                            {60, 3}, {334, 11}, {335, 12}, {365, 12}, {400, 12}};
    for (const auto &c : cases)
        EXPECT_EQ(MonthOfDay(c[0]), c[1]) << "day " << c[0];
}

// ---- solar collectors ---------------------------------------------------------------------------

TEST(SolarOrientationFactor, BandsByTiltAndOrientation) {
    // The tilt selects a band first and the orientation a value inside it: 202.5 gives 0.95 at
    // tilt 59.9, while 60 already falls in the steep band. At tilt 45 the limits 90 and 270
    // matter, so 89.9 and 271 give 0, yet at tilt 10 even orientation 0 gives 0.9. Tilts of −1 and
    // 90.1 give 0.
    const struct {
        long double orientation, tilt, expected;
    } cases[] = {
        {270, 45, 0.75L},    {271, 45, 0},           {89.9L, 45, 0},  {180, 45, 1.0L},
        {112.5L, 30, 0.95L}, {202.5L, 59.9L, 0.95L}, {90, 60, 0.5L},  {247.5L, 75, 0.5L},
        {180, 90, 0.7L},     {0, 10, 0.9L},          {180, 90.1L, 0}, {180, -1, 0},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(SolarOrientationFactor(c.orientation, c.tilt), c.expected)
            << "orientation " << static_cast<double>(c.orientation) << " tilt "
            << static_cast<double>(c.tilt);
}

} // namespace
} // namespace calv
