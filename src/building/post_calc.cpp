/*
 * Turns monthly zone balances into yearly totals, month tables and report rows. PostCalculateZone
 * collects the zone's figures and one balance per month of the calculation period, and
 * PostCalculate reduces them to values per m² of reference area, recomputes utilisation and
 * heating demand, and adds absolute amounts to sums that the caller shares between zones. The
 * report, data-set and totals entries wrap PostCalculateZone and differ in what they keep and
 * round. TFigureContext opens a calculation pass for a building, with translated month names, so
 * that single figures can be asked for.
 */
#include "building/post_calc.h"

#include "building/balance.h"
#include "building/balance_pass.h"
#include "building/building.h"
#include "building/calc_reference.h"
#include "building/heated_zone.h"
#include "building/italian.h"
#include "core/toolbox/error.h"
#include "core/toolbox/helpers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace calv {

namespace {

// One month per m² of AE.
struct TMonthFigures {
    long double qv = 0, qi = 0, qs = 0, util = 0;
    long double walls = 0, floors = 0, roofs = 0, other = 0;
    long double eta = 0, qh = 0, surplus = 0, final = 0;
    // Decides whether the month's transmission counts in the totals and the month table.
    bool lossesPositive = false;
};

TMonthFigures MonthFiguresOf(const TPostCalcInputs &in, const TMonthBalance &b) {
    const long double ae = in.EnergyReferenceArea;
    // A zone without reference area gets zeros throughout instead of a division by zero.
    const auto perArea = [ae](long double x) { return ae != 0 ? x / ae : 0.0L; };
    TMonthFigures f;
    const long double qt = perArea(b.TotalLosses - b.VentilationLoss);
    f.qv = perArea(b.VentilationLoss);
    f.qi = perArea(b.ElectricityGains + b.PersonGains);
    // Solar is what remains of the total gains once electricity and persons are taken off.
    f.qs = perArea(b.TotalGains) - f.qi;
    // Rests on the heating demand of the balance itself, not on the qh recomputed below.
    f.util = qt + f.qv - perArea(b.HeatingDemand);
    f.walls = perArea(b.WallLosses);
    f.floors = perArea(b.FloorLosses);
    f.roofs = perArea(b.RoofLosses);
    // The remainder, so that the four parts add up to the whole transmission.
    f.other = qt - f.walls - f.floors - f.roofs;
    // A month whose losses are negative on balance, with outside parts bringing in heat, counts as
    // one without losses. util above keeps the original figures.
    if (f.roofs + f.other + f.walls + f.floors + f.qv < 0)
        f.qv = f.roofs = f.other = f.walls = f.floors = 0;
    const long double gains = f.qi + f.qs;
    // With next to no heat-loss coefficient the time constant would blow up; eta then stays 0 and
    // the gains all count as surplus.
    if (b.TotalCoefficient > 0.01L) {
        // The 3.6 turns kJ/K over W/K into hours: 200 kJ/(m²K) on 500 m² over 400 W/K gives 69.4
        // h.
        const long double tau = in.Capacity * in.GrossFloorArea / b.TotalCoefficient / 3.6L;
        const long double losses = f.roofs + f.qv + f.walls + f.other + f.floors;
        const long double gamma = losses > 0 ? gains / losses : 0;
        const TUtilisationParameters p = UtilisationParameters(in.Family, in.Category, tau);
        f.eta = PostCalcUtilisationFactor(in.Family, p.A0, p.Tau0, gamma, tau, 1);
    }
    const long double transmission = f.roofs + f.other + f.walls + f.floors;
    f.lossesPositive = transmission + f.qv > 0;
    // Losses of 10 with gains of 4 used at 0.9 leave a demand of 6.4 and a surplus of 0.4; gains
    // beyond the losses give 0, not a negative demand.
    f.qh = std::max(0.0L, transmission + f.qv - f.eta * gains);
    f.surplus = (1 - f.eta) * gains;
    f.final = in.Efficiency > 0 ? f.qh / in.Efficiency : 0;
    return f;
}

} // namespace

// sums and areaSum are added to, not reset, so that several zones can run into the same ones; the
// caller must zero them before the first zone.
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
        // The month number itself indexes the balance and month tables, whose slot 0 stays unused.
        // Months must therefore be 1 or more, also for the column i - 1 below.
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
        // Holds the gain-weighted sum of the utilisation for now; the division by QGains follows
        // after the loop.
        t.MeanUtilisation += f.eta * gains;
        // Ventilation has already been added above whatever this test says.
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

        // The columns of sums start at 0 for January, unlike the tables above.
        const std::size_t c = i - 1;
        // Multiplied back by the area, since values per m² of zones of different size cannot be
        // added.
        sums[SumRoofLosses][c] += f.roofs * ae;
        sums[SumWallLosses][c] += f.walls * ae;
        sums[SumOtherTransmission][c] += f.other * ae;
        sums[SumVentilationLosses][c] += f.qv * ae;
        sums[SumFloorLosses][c] += f.floors * ae;
        sums[SumUtilisedInternalGains][c] += f.qi * ae * f.eta;
        sums[SumUtilisedOtherGains][c] += f.qs * ae * f.eta;
        sums[SumFinalHeating][c] += f.final * ae;
        sums[SumUnusedGains][c] += f.surplus * ae;
        sums[SumHeatingDemand][c] += f.qh * ae;
        sums[SumInternalGains][c] += f.qi * ae;
        sums[SumOtherGains][c] += f.qs * ae;
    }

    t.QTransmissionCopy = t.QTransmission;
    // Months with gains 4 at 0.9 and 10 at 0.6 give 9.6 / 14, which is rounded to 0.69 further
    // down.
    t.MeanUtilisation = t.QGains != 0 ? t.MeanUtilisation / t.QGains : 0;
    t.UtilisationRatio = t.QGains > 0 ? t.QUtilised / t.QGains : 0;
    t.QHotWater = in.HotWaterDemandPeriod;
    t.QLosses = t.QRoofs + t.QWalls + t.QOther + t.QVentilation + t.QFloors;
    t.Efficiency = in.Efficiency;
    if (t.Efficiency > 0) {
        // Replaces the sum of the monthly values by the truncated quotient of the total: a demand
        // of 100.7 at 0.9 gives 111. The monthly finals in sums keep their fractions.
        t.QFinal = std::trunc(t.QHeating / t.Efficiency);
        t.QHotWaterFinal = std::trunc(t.QHotWater / t.Efficiency);
    } else {
        t.QFinal = 0;
        t.QHotWaterFinal = 0;
    }
    t.QFinal = std::max(t.QFinal, 0.0L);
    // Taken from the truncated QFinal, so this must come after it is settled.
    t.QSystemLosses = t.QFinal - t.QHeating;
    t.QInput = t.QFinal + t.QGains;
    t.MeanUtilisation = RoundTo(t.MeanUtilisation, 2);
    t.Zone = in.Zone;
    areaSum += ae;
    return r;
}

} // namespace calv

// ---- zone entries ------------------------------------------------------------------------------

namespace calv {

std::string MonthName(int month) {
    static constexpr std::array<const char *, 12> french{
        "Janvier", "Février", "Mars",      "Avril",   "Mai",      "Juin",
        "Juillet", "Août",    "Septembre", "Octobre", "Novembre", "Décembre"};
    if (month < 1 || month > 12)
        return {};
    const std::string fr = french[static_cast<std::size_t>(month - 1)];
    // Without services there is nothing to translate with, and the French name stands. March is
    // looked up as "Month3".
    return HasServices() ? TElement::Translate("Month" + std::to_string(month), fr) : fr;
}

namespace {

// The month's name in the results: the request's, or translated once per pass opened by an
// element (every zone's results carry the twelve names).
std::string PassMonthName(int month) {
    // Three sources: the names a request brought along, the names kept in the current pass, or a
    // fresh lookup when no pass is open.
    TCalcPass::TMemo *memo = TCalcPass::Current();
    // A pass from a request does not translate: without names in the request the result is empty.
    if (memo && memo->FromRequest)
        return memo->RequestMonthNames && month >= 1 && month <= 12
                   ? (*memo->RequestMonthNames)[static_cast<std::size_t>(month - 1)]
                   : std::string();
    if (!memo || month < 1 || month > 12)
        return MonthName(month);
    // One bit per month, 1 to 12, fits the 16-bit mask. The bit rather than the text marks a name
    // as known, so an empty translation is not looked up again.
    const auto bit = static_cast<std::uint16_t>(1U << month);
    std::string &name = memo->MonthNames[static_cast<std::size_t>(month)];
    if ((memo->MonthNamesKnown & bit) == 0) {
        name = MonthName(month);
        memo->MonthNamesKnown = static_cast<std::uint16_t>(memo->MonthNamesKnown | bit);
    }
    return name;
}

} // namespace

TMonthNameList TranslatedMonthNames() {
    TMonthNameList names;
    for (std::size_t m = 0; m < names.size(); ++m)
        names[m] = MonthName(static_cast<int>(m + 1));
    return names;
}

namespace {

const TElemBuilding &WindowBuilding() {
    const TElemBuilding *building = CurrentBuilding();
    // Callers get a reference, so a missing building must end in an error here.
    if (!building)
        throw Error(CalcMessage("staErrNoStation", "Station météo inconnue"));
    return *building;
}

TCalcRequest FigureRequest(const TElemBuilding &building, int normIndex,
                           const TMonthNameList &names) {
    TCalcRequest request = TCalcRequest::For(building, NormOf(normIndex));
    // Only the address is stored: the list must outlive the request and whatever uses it.
    request.MonthNames = &names;
    return request;
}

} // namespace

// Members are initialised in declaration order, so m_names must be declared before m_pass for the
// names to be filled when the pass opens.
TFigureContext::TFigureContext(const TElemBuilding &building, int normIndex, const TElement &asked)
    : m_names(TranslatedMonthNames()),
      m_pass(TProjectView{building, CalcReference()}, FigureRequest(building, normIndex, m_names)) {
    // The reset starts at the root and so covers the whole tree that asked belongs to, once the
    // pass is open.
    asked.Root().ResetCachesTree();
}

TFigureContext::TFigureContext(const TElement &asked)
    : TFigureContext(WindowBuilding(), WindowBuilding().Norm(), asked) {}

TZoneResult PostCalculateZone(const TCalcPass &context, const TElemZoneHeated &zone, int zoneIndex,
                              const TElementList &elements, TMonthlySums &sums,
                              long double &areaSum) {
    TPostCalcInputs in;
    in.Family = zonectx::NormFamily();
    in.Category = zone.Get(TElemZoneHeated::Cat_Building);
    in.EnergyReferenceArea = zone.EnergyReferenceArea();
    in.GrossFloorArea = zone.GrossFloorArea();
    in.Capacity = zone.Get(TElemZoneHeated::Capa_Th);
    in.Months = PeriodMonths(zonectx::CalcFirstMonth(), zonectx::CalcLastMonth());
    in.Power = zone.CalcHeatingPower(context);
    if (in.Family == FamilyItalian) {
        // The efficiency comes from the power rounded to 0.01 kW, the same figure PostCalculate
        // reports, so the two agree.
        in.Efficiency = ItalianGeneratorEfficiency(RoundTo(in.Power.TotalPower / 1000, 2));
    } else {
        const TElemBuilding *building = CurrentBuilding();
        // Without a building the efficiency is 0, and PostCalculate then sets the final energy to
        // 0.
        in.Efficiency = building ? building->Get(TElemBuilding::F_Utile) : 0;
    }
    // Built once ahead of the loop and shared by the months.
    const TBalanceElements rows = BalanceElements(zone, elements, in.Family);
    for (const int m : in.Months) {
        in.Balance[static_cast<std::size_t>(m)] = zone.CalcMonthBalance(context, m, rows);
        in.MonthNames[static_cast<std::size_t>(m)] = PassMonthName(m);
    }
    in.HotWaterDemandPeriod = zone.HotWaterDemandPeriod();
    in.ZoneIndex = zoneIndex;
    in.Zone = &zone;
    in.Name = zone.Name();
    return PostCalculate(in, sums, areaSum);
}

TZoneReportFigures PostCalculateZoneForReport(const TCalcPass &context, const TElemZoneHeated &zone,
                                              int zoneIndex, const TElementList &elements,
                                              long double limit, long double requirement,
                                              TMonthlySums &sums, int calculationMode,
                                              IBalanceReport &report) {
    // Starts at 0 for this call, so the reported area sum covers this zone alone.
    long double areaSum = 0;
    TZoneReportFigures out;
    out.Result = PostCalculateZone(context, zone, zoneIndex, elements, sums, areaSum);
    const TDataForPostCalculus &t = out.Result.Totals;

    TThermalBalanceRow row;
    row.ZoneName = zone.Name();
    row.Power = out.Result.Power;
    row.Transmission = RoundTo(t.QTransmission, 1);
    row.Ventilation = RoundTo(t.QVentilation, 1);
    row.Internal = RoundTo(t.QInternal, 1);
    row.Solar = RoundTo(t.QSolar, 1);
    // Already rounded to two decimals by PostCalculate.
    row.MeanUtilisation = t.MeanUtilisation;
    row.Heating = RoundTo(t.QHeating, 1);
    row.Limit = RoundTo(limit, 1);
    row.Requirement = requirement;
    row.HotWater = RoundTo(t.QHotWater, 1);
    row.ReferenceArea = RoundTo(t.ReferenceArea, 1);
    row.ReferenceAreaSum = areaSum;
    row.AirChangeDay = zone.CalcAirChangeDay();
    report.AddThermalBalanceRow(row);
    if (calculationMode == ModeMinergie) {
        // Reuses the row with just the limit changed, so the ordinary row must have been handed
        // over first. The 80 % is taken before rounding: 100.3 gives 80.2.
        row.Limit = RoundTo(limit * 0.8L, 1);
        report.AddMinergieThermalBalanceRow(row);
    }

    out.MeanUtilisation = t.MeanUtilisation;
    out.HeatingDemand = RoundTo(t.QHeating, 1);
    out.HotWaterDemand = t.QHotWater;
    const TDataForPostCalculusMonths &mt = out.Result.Months;
    // The same period as in PostCalculateZone, so the entries read here have been filled.
    for (const int m : PeriodMonths(zonectx::CalcFirstMonth(), zonectx::CalcLastMonth())) {
        const auto i = static_cast<std::size_t>(m);
        report.AddMonthBalanceRow({mt.ZoneIndex, m, mt.MonthNames[i], mt.MonthTransmission[i],
                                   mt.MonthVentilation[i], mt.MonthInternal[i], mt.MonthSolar[i],
                                   mt.MonthGains[i], mt.MonthUtilisation[i], mt.MonthHeating[i]});
    }
    // Left unrounded, unlike HeatingPowerKW in the totals.
    out.HeatingPowerKW = out.Result.Power.TotalPower / 1000;
    return out;
}

TBalanceResultRow BalanceResultRow(const TDataForPostCalculus &t) {
    TBalanceResultRow row;
    row.Zone = t.Zone;
    row.Name = t.Name;
    // The position in this list is the column in the row, so entries must not be reordered.
    const std::array<long double, 20> fields{
        t.QHotWater,  t.QInternal,     t.QSolar,  t.QUtilised,     t.QVentilation,
        t.QWalls,     t.QFloors,       t.QRoofs,  t.ReferenceArea, t.QOther,
        t.Efficiency, t.QGains,        t.QUnused, t.QHeating,      t.UtilisationRatio,
        t.QFinal,     t.QSystemLosses, t.QInput,  t.QLosses,       t.QHotWaterFinal};
    for (std::size_t i = 0; i < fields.size(); ++i)
        row.Fields[i] = i == 10 ? fields[i] : RoundTo(fields[i], 1);
    row.HeatingPowerKW = t.HeatingPowerKW;
    row.HotWaterPowerKW = t.HotWaterPowerKW;
    row.HeatingPowerPerArea = t.HeatingPowerPerArea;
    row.HotWaterPowerPerArea = t.HotWaterPowerPerArea;
    row.SolarActive = RoundTo(t.QSolarActive, 0);
    return row;
}

TBalanceResultRow PostCalculateZoneToDataSet(const TCalcPass &context, const TElemZoneHeated &zone,
                                             int zoneIndex, TMonthlySums &sums,
                                             const TElementList &elements) {
    // Required by the call and dropped afterwards, while sums does reach the caller.
    long double areaSum = 0;
    return BalanceResultRow(
        PostCalculateZone(context, zone, zoneIndex, elements, sums, areaSum).Totals);
}

TZoneTotals PostCalculateZoneTotals(const TCalcPass &context, const TElemZoneHeated &zone,
                                    int zoneIndex, const TElementList &elements) {
    // Throwaway sums, zeroed because PostCalculate adds to them.
    TMonthlySums sums{};
    long double areaSum = 0;
    const TZoneResult r = PostCalculateZone(context, zone, zoneIndex, elements, sums, areaSum);
    // The demand is the unrounded value per m², next to the area to multiply it by.
    return {r.Totals.QHeating, r.Totals.CalcArea};
}

} // namespace calv
