#pragma once
// What the heat balance of a heated zone returns: plain values, owned by the caller, filled by
// the calculation entry points (balance.h, heating_power.h, post_calc.h).
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace calv {

class TElement;

// The what-if variation of the house graphic: while Active is 1 the envelopes, windows and
// heated zones take every value that is not 0 instead of their own.
struct TSankeyOveride {
    std::uint8_t Active = 0;
    long double VarWallsU = 0;      // W/(m2K)
    long double VarRoofU = 0;       // W/(m2K)
    long double VarFloorU = 0;      // W/(m2K)
    long double VarVentilation = 0; // factor on the heated zones' ventilation
    long double VarGg = 0;          // total solar energy transmittance of glazings
    long double VarGlazingU = 0;    // W/(m2K), windows of heated zones
    long double VarGp = 0;          // perpendicular solar energy transmittance
};

// Months 1 to 12 at their own index; index 0 unused.
template <class T> using TMonthTable = std::array<T, 13>;

// One month of a heated zone's balance, MJ per month for the whole zone unless stated.
struct TMonthBalance {
    long double TotalGains = 0;
    long double TotalLosses = 0;
    long double TotalCoefficient = 0; // W/K
    long double HeatingDemand = 0;
    long double VentilationLoss = 0;
    long double PersonGains = 0;
    long double ElectricityGains = 0;
    long double WallLosses = 0;
    long double RoofLosses = 0;
    long double FloorLosses = 0;
};

// The heating-power breakdown of a heated zone.
struct TAHeatingPower {
    long double HTie = 0;              // W/K, towards outside air
    long double HTiue = 0;             // W/K, through unheated spaces
    long double HTig = 0;              // W/K, towards the ground
    long double HTij = 0;              // W/K, towards spaces at another temperature
    long double HVentilation = 0;      // W/K, largest monthly ventilation coefficient
    long double HWindowsDoors = 0;     // W/K, information only
    long double fRH = 0;               // W/m², reheat factor
    long double BoostPower = 0;        // W
    long double TotalPower = 0;        // W
    long double WaterPower = 0;        // W
    long double DesignTemperature = 0; // °C

    // The transmission coefficients towards every boundary, ventilation excluded.
    long double Transmission() const { return HTie + HTiue + HTig + HTij; }
};

// The heating-demand limit or target value [MJ/m²] and the figures it is made of.
struct THeatingLimit {
    long double Base = 0;              // Hli0
    long double Increment = 0;         // ΔHli per unit of envelope ratio
    long double ClimateCorrection = 1; // fcorr
    long double Limit = 0;             // rounded to one decimal
};

// Envelope areas [m²] by boundary: rows roof, floor, walls; columns 0 outside air, 1 unheated
// spaces, 2 the same × b, 3 ground, 4 the same × b, 5 heated zones × b.
struct TEnvelopeAreas {
    std::array<long double, 6> Roof{};
    std::array<long double, 6> Floor{};
    std::array<long double, 6> Walls{};

    // Sum of one column over the three rows.
    long double Column(int column) const;
    // Area against outside air, unheated spaces and ground, without reduction factors.
    long double Envelope() const { return Column(0) + Column(1) + Column(3); }
    // The thermal envelope Ath: outside air plus the b-weighted unheated and ground areas.
    long double Thermal() const { return Column(0) + Column(2) + Column(4); }
};

// A zone's totals over the calculation period, MJ/m² unless stated.
struct TDataForPostCalculus {
    long double QHotWater = 0;
    long double QInternal = 0;
    long double QSolar = 0;
    long double QUtilised = 0;
    long double QVentilation = 0;
    long double QWalls = 0;
    long double QFloors = 0;
    long double QRoofs = 0;
    long double ReferenceArea = 0; // m²
    long double QOther = 0;
    long double Efficiency = 0;
    long double QGains = 0;
    long double QUnused = 0;
    long double QHeating = 0;
    long double UtilisationRatio = 0;
    long double QFinal = 0;
    long double QSystemLosses = 0;
    long double QInput = 0;
    long double QLosses = 0;
    long double QHotWaterFinal = 0;
    long double QTransmissionCopy = 0;
    long double QTransmission = 0;
    long double QSolarActive = 0;
    long double CalcArea = 0; // m²
    long double MeanUtilisation = 0;
    const TElement *Zone = nullptr;
    std::string Name;
    long double HeatingPowerKW = 0;
    long double HotWaterPowerKW = 0;
    long double HeatingPowerPerArea = 0;  // W/m²
    long double HotWaterPowerPerArea = 0; // W/m²
};

// A zone's monthly table, MJ/m² per month; only the months of the period are written.
struct TDataForPostCalculusMonths {
    int ZoneIndex = 0;
    TMonthTable<int> MonthNumbers{};
    TMonthTable<std::string> MonthNames{};
    TMonthTable<long double> MonthTransmission{};
    TMonthTable<long double> MonthVentilation{};
    TMonthTable<long double> MonthInternal{};
    TMonthTable<long double> MonthSolar{};
    TMonthTable<long double> MonthGains{};
    TMonthTable<long double> MonthUtilisation{};
    TMonthTable<long double> MonthHeating{};
    TMonthTable<long double> MonthSpare1{};
    TMonthTable<long double> MonthSpare2{};
};

// Absolute monthly sums [MJ per month] that several zones add into; row r, month m at [r][m-1].
// Rows 10 to 13 are the caller's.
enum TMonthlySumRow : std::size_t {
    SumRoofLosses = 0,
    SumWallLosses = 1,
    SumOtherTransmission = 2,
    SumVentilationLosses = 3,
    SumFloorLosses = 4,
    SumUtilisedInternalGains = 5,
    SumUtilisedOtherGains = 6,
    SumFinalHeating = 7,
    SumUnusedGains = 8,
    SumHeatingDemand = 9,
    SumCallerFirst = 10,
    SumCallerLast = 13,
    SumInternalGains = 14,
    SumOtherGains = 15,
    MonthlySumRows = 16,
};
using TMonthlySums = std::array<std::array<long double, 12>, MonthlySumRows>;

// Everything one post-calculation of a zone gives.
struct TZoneResult {
    TDataForPostCalculus Totals;
    TDataForPostCalculusMonths Months;
    TAHeatingPower Power;
    // The zone's own balance of each month of the period, MJ per month.
    TMonthTable<TMonthBalance> Balance{};
    TMonthTable<bool> InPeriod{};
};

} // namespace calv
