#pragma once
// Constant tables of the building-physics calculations. Tables numbered from 1 (months, building
// categories, storage kinds) keep an unused slot 0 so that callers index them by that number.
#include <cstdint>
#include <string_view>

namespace calv {

// Days of months 1 to 12; slot 0 unused.
inline constexpr std::int32_t MonthLengths[13] = {0,  31, 28, 31, 30, 31, 30,
                                                  31, 31, 30, 31, 30, 31};

// Days of months 1 to 12; slot 0 holds the year.
inline constexpr long double DaysPerMonth[13] = {365, 31, 28, 31, 30, 31, 30,
                                                 31,  31, 30, 31, 30, 31};

// Days of a month 1 to 12; 0 for any other number, so that a month outside the year adds nothing
// instead of reading beside the table.
constexpr long double DaysInMonth(int month) {
    return month >= 1 && month <= 12 ? DaysPerMonth[month] : 0;
}

// Columns of VerticalIrradiationRatios.
enum IrradiationPlane { ipHorizontal = 0, ipEast = 1, ipSouth = 2, ipWest = 3, ipNorth = 4 };

// Vertical / horizontal monthly irradiation by month (rows 1 to 12; row 0 zeros), for stations
// lacking a vertical value.
inline constexpr long double VerticalIrradiationRatios[13][5] = {
    {0.0L, 0.0L, 0.0L, 0.0L, 0.0L},     {1.0L, 0.61L, 1.59L, 0.71L, 0.35L},
    {1.0L, 0.58L, 1.31L, 0.66L, 0.29L}, {1.0L, 0.57L, 0.94L, 0.57L, 0.26L},
    {1.0L, 0.54L, 0.70L, 0.55L, 0.24L}, {1.0L, 0.53L, 0.53L, 0.52L, 0.28L},
    {1.0L, 0.52L, 0.47L, 0.50L, 0.28L}, {1.0L, 0.51L, 0.49L, 0.51L, 0.26L},
    {1.0L, 0.54L, 0.64L, 0.54L, 0.22L}, {1.0L, 0.55L, 0.90L, 0.59L, 0.23L},
    {1.0L, 0.56L, 1.20L, 0.61L, 0.27L}, {1.0L, 0.59L, 1.60L, 0.67L, 0.31L},
    {1.0L, 0.65L, 1.87L, 0.75L, 0.37L},
};

// Reduction factor b of a floor on the ground: [A/P class][depth class][U class].
inline constexpr long double GroundReductionTable[4][7][4] = {
    {
        {1.00L, 1.00L, 1.00L, 1.00L},
        {0.92L, 0.88L, 0.85L, 0.80L},
        {0.88L, 0.83L, 0.78L, 0.70L},
        {0.82L, 0.73L, 0.66L, 0.56L},
        {0.77L, 0.66L, 0.58L, 0.48L},
        {0.69L, 0.56L, 0.47L, 0.37L},
        {0.55L, 0.41L, 0.33L, 0.25L},
    },
    {
        {0.82L, 0.69L, 0.60L, 0.49L},
        {0.80L, 0.67L, 0.57L, 0.46L},
        {0.79L, 0.65L, 0.55L, 0.43L},
        {0.76L, 0.61L, 0.51L, 0.39L},
        {0.73L, 0.57L, 0.47L, 0.35L},
        {0.68L, 0.51L, 0.41L, 0.30L},
        {0.58L, 0.41L, 0.32L, 0.22L},
    },
    {
        {0.67L, 0.52L, 0.43L, 0.31L},
        {0.66L, 0.51L, 0.41L, 0.30L},
        {0.65L, 0.49L, 0.40L, 0.29L},
        {0.63L, 0.47L, 0.37L, 0.27L},
        {0.61L, 0.45L, 0.35L, 0.25L},
        {0.57L, 0.41L, 0.32L, 0.22L},
        {0.50L, 0.33L, 0.25L, 0.17L},
    },
    {
        {0.53L, 0.37L, 0.29L, 0.20L},
        {0.53L, 0.36L, 0.28L, 0.20L},
        {0.52L, 0.36L, 0.27L, 0.19L},
        {0.50L, 0.34L, 0.26L, 0.18L},
        {0.49L, 0.33L, 0.25L, 0.17L},
        {0.47L, 0.31L, 0.23L, 0.16L},
        {0.42L, 0.27L, 0.20L, 0.13L},
    },
};

// ---- shading ---------------------------------------------------------------------------------
// Fractions of the direct radiation left by the obstacle. Orientation rows: 0 north, 1 east or
// west, 2 south. Latitude blocks: 0 for 45° N, 1 for 55° N, 2 for 65° N.

// Angle grids of the tables below, in degrees.
inline constexpr long double HorizonAngles[6] = {0, 10, 20, 30, 40, 90};
inline constexpr long double ObstacleAnglesSIA[6] = {0, 15, 30, 45, 60, 90};
inline constexpr long double ObstacleAnglesByLatitude[5] = {0, 30, 45, 60, 90};

inline constexpr long double HorizonFactorsSIA[3][6] = {
    {1.00L, 1.00L, 0.97L, 0.94L, 0.90L, 0.0L},
    {1.00L, 0.94L, 0.81L, 0.68L, 0.60L, 0.0L},
    {1.00L, 0.96L, 0.82L, 0.59L, 0.45L, 0.0L},
};

inline constexpr long double HorizonFactorsByLatitude[3][3][6] = {
    {
        {1.00L, 1.00L, 0.98L, 0.94L, 0.90L, 0.0L},
        {1.00L, 0.95L, 0.82L, 0.70L, 0.61L, 0.0L},
        {1.00L, 0.97L, 0.85L, 0.62L, 0.46L, 0.0L},
    },
    {
        {1.00L, 0.99L, 0.95L, 0.92L, 0.89L, 0.0L},
        {1.00L, 0.92L, 0.75L, 0.62L, 0.56L, 0.0L},
        {1.00L, 0.94L, 0.68L, 0.49L, 0.40L, 0.0L},
    },
    {
        {1.00L, 0.97L, 0.93L, 0.89L, 0.85L, 0.0L},
        {1.00L, 0.89L, 0.68L, 0.54L, 0.49L, 0.0L},
        {1.00L, 0.86L, 0.58L, 0.41L, 0.29L, 0.0L},
    },
};

inline constexpr long double OverhangFactorsSIA[3][6] = {
    {1.00L, 0.96L, 0.91L, 0.80L, 0.66L, 0.0L},
    {1.00L, 0.95L, 0.89L, 0.77L, 0.59L, 0.0L},
    {1.00L, 0.95L, 0.91L, 0.75L, 0.52L, 0.0L},
};

inline constexpr long double OverhangFactorsByLatitude[3][3][5] = {
    {
        {1.00L, 0.91L, 0.80L, 0.66L, 0.0L},
        {1.00L, 0.89L, 0.76L, 0.58L, 0.0L},
        {1.00L, 0.90L, 0.74L, 0.50L, 0.0L},
    },
    {
        {1.00L, 0.91L, 0.80L, 0.65L, 0.0L},
        {1.00L, 0.91L, 0.79L, 0.61L, 0.0L},
        {1.00L, 0.93L, 0.80L, 0.60L, 0.0L},
    },
    {
        {1.00L, 0.90L, 0.80L, 0.66L, 0.0L},
        {1.00L, 0.92L, 0.81L, 0.65L, 0.0L},
        {1.00L, 0.95L, 0.85L, 0.66L, 0.0L},
    },
};

inline constexpr long double FinFactorsSIA[3][6] = {
    {1.00L, 1.00L, 1.00L, 1.00L, 1.00L, 0.0L},
    {1.00L, 0.96L, 0.92L, 0.84L, 0.75L, 0.0L},
    {1.00L, 0.97L, 0.94L, 0.84L, 0.72L, 0.0L},
};

inline constexpr long double FinFactorsByLatitude[3][3][5] = {
    {
        {1.00L, 1.00L, 1.00L, 1.00L, 0.0L},
        {1.00L, 0.92L, 0.84L, 0.75L, 0.0L},
        {1.00L, 0.94L, 0.84L, 0.72L, 0.0L},
    },
    {
        {1.00L, 0.99L, 0.99L, 0.99L, 0.0L},
        {1.00L, 0.91L, 0.83L, 0.75L, 0.0L},
        {1.00L, 0.94L, 0.86L, 0.74L, 0.0L},
    },
    {
        {1.00L, 0.98L, 0.98L, 0.98L, 0.0L},
        {1.00L, 0.90L, 0.82L, 0.73L, 0.0L},
        {1.00L, 0.94L, 0.85L, 0.73L, 0.0L},
    },
};

// ---- tables read by other calculations ---------------------------------------------------------

// Reheat factor of intermittent heating in W/m²: [building kind − 1][heat-capacity class − 1]
// [reheat hours 0 to 4].
inline constexpr long double ReheatTable[2][3][5] = {
    {
        {0, 11, 6, 4, 2},
        {0, 11, 6, 4, 2},
        {0, 11, 6, 4, 2},
    },
    {
        {0, 18, 9, 6, 4},
        {0, 23, 16, 13, 11},
        {0, 25, 22, 18, 16},
    },
};

// Factor of the Minergie heating-demand requirement by building category 1 to 12; slot 0 unused.
inline constexpr long double MinergieRequirementFactors[13] = {
    0.0L, 0.3L, 0.4L, 0.4L, 0.4L, 0.3L, 0.4L, 0.4L, 0.4L, 0.0L, 0.0L, 0.4L, 0.0L};

// Temperature offsets of the solar storage, kinds 1 and 2; slot 0 unused.
inline constexpr long double SolarStorageOffsets[3] = {0.0L, 5.0L, 15.0L};

// PDF catalogues of the "pdf" folder: [0 thermal bridges, 1 new constructions, 2 renovations]
// [language 0 French, 1 German, 2 English, 3 Italian].
inline constexpr std::string_view CatalogueFiles[3][4] = {
    {"Warmebruckenkatalog_f.pdf", "Warmebruckenkatalog_d.pdf", "Warmebruckenkatalog_f.pdf",
     "Warmebruckenkatalog_f.pdf"},
    {"U-Wert-Berechnung_und_Bauteilekatalog_Neubauten_f.pdf",
     "U-Wert-Berechnung_und_Bauteilekatalog_Neubauten_d.pdf",
     "U-Wert-Berechnung_und_Bauteilekatalog_Neubauten_f.pdf",
     "U-Wert-Berechnung_und_Bauteilekatalog_Neubauten_i.pdf"},
    {"U-Wert-Berechnung_und_Bauteilekatalog_Sanierungen_f.pdf",
     "U-Wert-Berechnung_und_Bauteilekatalog_Sanierungen_d.pdf",
     "U-Wert-Berechnung_und_Bauteilekatalog_Sanierungen_f.pdf",
     "U-Wert-Berechnung_und_Bauteilekatalog_Sanierungen_i.pdf"},
};

} // namespace calv
