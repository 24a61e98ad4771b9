#include "building/post_calc.h"

#include "building/balance.h"
#include "core/toolbox/helpers.h"

#include <algorithm>
#include <cmath>

namespace calv {

namespace {

// One month per m² of AE.
struct TMonthFigures {
    long double qv = 0, qi = 0, qs = 0, util = 0;
    long double walls = 0, floors = 0, roofs = 0, other = 0;
    long double eta = 0, qh = 0, surplus = 0, final = 0;
    bool lossesPositive = false;
};

TMonthFigures MonthFiguresOf(const TPostCalcInputs &in, const TMonthBalance &b) {
    const long double ae = in.EnergyReferenceArea;
    const auto perArea = [ae](long double x) { return ae != 0 ? x / ae : 0.0L; };
    TMonthFigures f;
    const long double qt = perArea(b.TotalLosses - b.VentilationLoss);
    f.qv = perArea(b.VentilationLoss);
    f.qi = perArea(b.ElectricityGains + b.PersonGains);
    f.qs = perArea(b.TotalGains) - f.qi;
    f.util = qt + f.qv - perArea(b.HeatingDemand);
    f.walls = perArea(b.WallLosses);
    f.floors = perArea(b.FloorLosses);
    f.roofs = perArea(b.RoofLosses);
    f.other = qt - f.walls - f.floors - f.roofs;
    if (f.roofs + f.other + f.walls + f.floors + f.qv < 0)
        f.qv = f.roofs = f.other = f.walls = f.floors = 0;
    const long double gains = f.qi + f.qs;
    if (b.TotalCoefficient > 0.01L) {
        const long double tau = in.Capacity * in.GrossFloorArea / b.TotalCoefficient / 3.6L;
        const long double losses = f.roofs + f.qv + f.walls + f.other + f.floors;
        const long double gamma = losses > 0 ? gains / losses : 0;
        const TUtilisationParameters p = UtilisationParameters(in.Family, in.Category, tau);
        f.eta = PostCalcUtilisationFactor(in.Family, p.A0, p.Tau0, gamma, tau, 1);
    }
    const long double transmission = f.roofs + f.other + f.walls + f.floors;
    f.lossesPositive = transmission + f.qv > 0;
    f.qh = std::max(0.0L, transmission + f.qv - f.eta * gains);
    f.surplus = (1 - f.eta) * gains;
    f.final = in.Efficiency > 0 ? f.qh / in.Efficiency : 0;
    return f;
}

} // namespace

TZoneResult PostCalculate(const TPostCalcInputs &in, TMonthlySums &sums, long double &areaSum) {
    const long double ae = in.EnergyReferenceArea;
    TZoneResult r;
    r.Power = in.Power;
    TDataForPostCalculus &t = r.Totals;
    TDataForPostCalculusMonths &mt = r.Months;
    t.HeatingPowerKW = RoundTo(in.Power.TotalPower / 1000, 2);
    t.HeatingPowerPerArea = ae != 0 ? RoundTo(in.Power.TotalPower / ae, 1) : 0;
    t.HotWaterPowerKW = RoundTo(in.Power.WaterPower / 1000, 2);
    t.HotWaterPowerPerArea = ae != 0 ? RoundTo(in.Power.WaterPower / ae, 1) : 0;
    t.CalcArea = ae;
    t.ReferenceArea = ae;
    t.Name = in.Name;
    mt.ZoneIndex = in.ZoneIndex;

    for (const int m : in.Months) {
        const auto i = static_cast<std::size_t>(m);
        r.Balance[i] = in.Balance[i];
        r.InPeriod[i] = true;
        const TMonthFigures f = MonthFiguresOf(in, in.Balance[i]);
        const long double gains = f.qi + f.qs;
        const long double transmission = f.roofs + f.other + f.walls + f.floors;
        t.QHeating += f.qh;
        t.QFinal += f.final;
        t.QInternal += f.qi;
        t.QSolar += f.qs;
        t.QUtilised += f.util;
        t.QVentilation += f.qv;
        t.QGains += gains;
        t.QUnused += f.surplus;
        t.MeanUtilisation += f.eta * gains;
        if (f.lossesPositive) {
            t.QTransmission += transmission;
            t.QWalls += f.walls;
            t.QFloors += f.floors;
            t.QRoofs += f.roofs;
            t.QOther += f.other;
        }
        mt.MonthNumbers[i] = m;
        mt.MonthNames[i] = in.MonthNames[i];
        mt.MonthVentilation[i] = f.qv;
        mt.MonthInternal[i] = f.qi;
        mt.MonthSolar[i] = f.qs;
        mt.MonthGains[i] = gains;
        mt.MonthUtilisation[i] = f.eta;
        mt.MonthHeating[i] = f.qh;
        mt.MonthTransmission[i] = f.lossesPositive ? transmission : 0;

        const std::size_t c = i - 1;
        sums[0][c] += f.roofs * ae;
        sums[1][c] += f.walls * ae;
        sums[2][c] += f.other * ae;
        sums[3][c] += f.qv * ae;
        sums[4][c] += f.floors * ae;
        sums[5][c] += f.qi * ae * f.eta;
        sums[6][c] += f.qs * ae * f.eta;
        sums[7][c] += f.final * ae;
        sums[8][c] += f.surplus * ae;
        sums[9][c] += f.qh * ae;
        sums[14][c] += f.qi * ae;
        sums[15][c] += f.qs * ae;
    }

    t.QTransmissionCopy = t.QTransmission;
    t.MeanUtilisation = t.QGains != 0 ? t.MeanUtilisation / t.QGains : 0;
    t.UtilisationRatio = t.QGains > 0 ? t.QUtilised / t.QGains : 0;
    t.QHotWater = in.HotWaterDemandPeriod;
    t.QLosses = t.QRoofs + t.QWalls + t.QOther + t.QVentilation + t.QFloors;
    t.Efficiency = in.Efficiency;
    if (t.Efficiency > 0) {
        t.QFinal = std::trunc(t.QHeating / t.Efficiency);
        t.QHotWaterFinal = std::trunc(t.QHotWater / t.Efficiency);
    } else {
        t.QFinal = 0;
        t.QHotWaterFinal = 0;
    }
    t.QFinal = std::max(t.QFinal, 0.0L);
    t.QSystemLosses = t.QFinal - t.QHeating;
    t.QInput = t.QFinal + t.QGains;
    t.MeanUtilisation = RoundTo(t.MeanUtilisation, 2);
    t.Zone = in.Zone;
    areaSum += ae;
    return r;
}

} // namespace calv
