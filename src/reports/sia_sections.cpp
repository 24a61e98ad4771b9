// The optional sections of the SIA report module: the Minergie rows and comparison, the tables
// of the active solar heating and the intermittent-heating rows.
#include "building/building.h"
#include "building/heated_zone.h"
#include "building/minergie.h"
#include "core/kinds.h"
#include "core/toolbox/helpers.h"
#include "reports/sia_report.h"
#include "systems/solar.h"

#include <algorithm>

namespace calv {

namespace {

// Table cells are written as double, while sums, quotients and rounding stay in long double up to
// this conversion.
double D(long double v) {
    return static_cast<double>(v);
}

} // namespace

// ---- Minergie ----------------------------------------------------------------------------------

void TdmReport3SIA380::AddMinergiePRow(const TCalcPass &context, const TElemZoneHeated &zone,
                                       int zoneNumber, long double heatingDemand,
                                       long double utilisation, int calculationMode) {
    // Qeff and AirEff belong to this pass and are not touched again. Qmp, Power and Airmp start at
    // 0 and keep it unless the other pass finds the row by its zone number.
    if (calculationMode == ModeMinergie) {
        m_tables.Append(TReportTable::MinergieP, {{"idHeatedZone", std::int64_t{zoneNumber}},
                                                  {"AreaB", D(zone.GrossFloorArea())},
                                                  {"AreaE", D(zone.EnergyReferenceArea())},
                                                  {"Qmp", 0.0},
                                                  {"Qeff", D(heatingDemand)},
                                                  {"Power", 0.0},
                                                  {"Airmp", 0.0},
                                                  {"AirEff", D(zone.CalcAirChangeDay())},
                                                  {"ZoneName", zone.Name()}});
        return;
    }
    // Both passes walk the same zones in the same order: the Minergie pass made the row.
    const auto row =
        m_tables[TReportTable::MinergieP].Locate("idHeatedZone", std::int64_t{zoneNumber});
    // The lookup finds nothing when no Minergie pass has made a row for this zone number; there is
    // then no row index to write to, and the zone is skipped.
    if (!row)
        return;
    m_tables.Set(TReportTable::MinergieP, *row, "Power",
                 D(RoundTo(MinergiePHeatingPower(context, zone, utilisation), 2)));
    // The same parameter that filled Qeff in the Minergie pass goes to Qmp here, so the row ends
    // up holding both passes' demands side by side.
    m_tables.Set(TReportTable::MinergieP, *row, "Qmp", D(heatingDemand));
    m_tables.Set(TReportTable::MinergieP, *row, "Airmp", D(MinergiePAirFactor(zone)));
}

// Works from the tables alone, not from the zones, so the zone-area and Minergie balance tables
// must still hold their rows when it is called.
void TdmReport3SIA380::WriteMinergieComparison(long double proofFigure,
                                               long double minergieFigure) {
    const TMemTable &zones = m_tables[TReportTable::ZoneArea];
    const TMemTable &minergie = m_tables[TReportTable::ThermalBalanceMinergie];
    long double sre0 = 0, weighted = 0;
    // Row by row together: one row per zone in zone order in both tables.
    for (std::size_t r = 0; r < zones.RowCount(); ++r) {
        const long double area = zones.AsFloat(r, "SRE0");
        sre0 += area;
        // A zone without a Minergie row still counts with its area, which lowers the mean. Areas
        // 100 and 300 with DebVent 0.8 and 0.4 give (80 + 120) / 400 = 0.5; without the second row
        // it would be 80 / 400 = 0.2.
        if (r < minergie.RowCount())
            weighted += area * minergie.AsFloat(r, "DebVent");
    }
    TMemTable &sheet = m_tables[TReportTable::InformationSheet];
    // The cells below go to row 0, which must exist. A row already there is kept, so its other
    // cells survive.
    if (sheet.Empty())
        sheet.Append();
    m_tables.Set(TReportTable::InformationSheet, 0, "27", D(proofFigure));
    m_tables.Set(TReportTable::InformationSheet, 0, "SRE0", D(sre0));
    m_tables.Set(TReportTable::InformationSheet, 0, "Airchange",
                 D(sre0 != 0 ? weighted / sre0 : 0));
    m_tables.Set(TReportTable::InformationSheet, 0, "MinQh", D(minergieFigure));
    m_tables.Set(TReportTable::InformationSheet, 0, "QhTitle",
                 QhTitleText(m_norm, m_project.Translate));
}

// ---- active solar heating ----------------------------------------------------------------------

TRowValues ActiveSolarRow(const TMonthlySums &sums, int month) {
    // Months count from 1 and the series from 0; month must lie in 1 to 12, as nothing checks it
    // here.
    const std::size_t i = static_cast<std::size_t>(month - 1);
    const auto s = [&](std::size_t series) { return sums[series][i]; };
    long double losses = 0;
    // Relies on the loss series standing next to each other in the enumeration from roof to floor:
    // a series inserted between them would be added to the losses.
    for (std::size_t k = SumRoofLosses; k <= SumFloorLosses; ++k)
        losses += s(k);
    const long double internal = s(SumInternalGains);
    const long double solar = s(SumOtherGains);
    const long double gains = internal + solar;
    const long double demand = s(SumHeatingDemand);
    // The gains the demand left unused are the utilised ones: their share of all gains.
    const long double u = gains > 0 ? (losses - demand) / gains : 0;
    // C5 is rounded for display only; C6 uses the unrounded factor. Losses 1000, gains 300 + 500
    // and demand 400 give u = 600 / 800 = 0.75 and C6 = 600, the losses less the demand.
    return {{"C0", std::int64_t{month}},
            {"C1", D(losses)},
            {"C2", D(internal)},
            {"C3", D(solar)},
            {"C4", D(gains)},
            {"C5", D(RoundTo(u, 2))},
            {"C6", D(gains * u)},
            {"C7", D(demand)},
            {"C8", D(s(SumCollectorGains))},
            {"C9", D(s(SumStorageSupplied))},
            {"C10", D(demand - s(SumSolarUsed))},
            {"C11", D(RoundTo(s(SumTankTemperature), 1))}};
}

// Runs the solar balance of each storage once per mode, puts its months into the copied sums and
// turns these into twelve rows per mode. Without a storage the rows are still written, from the
// sums as passed in.
long double TdmReport3SIA380::FillActiveSolarTables(const TMonthlySums &sums) {
    const auto *building = KindCast<const TElemBuilding>(&m_building);
    if (!building)
        return 0;
    TMonthlySums copy = sums;
    std::array<long double, 12> demand{};
    // Taken once before the loops, so both modes and every storage start from the same monthly
    // demand.
    std::copy(copy[SumHeatingDemand].begin(), copy[SumHeatingDemand].end(), demand.begin());
    // Borrowed pointers: the building's children keep ownership.
    std::vector<const TElemSolarStock *> storages;
    for (const auto &child : building->Children())
        if (const auto *tank = KindCast<const TElemSolarStock>(child.get()))
            storages.push_back(tank);

    long double collectorGains = 0;
    // The probable mode must have written its rows before the optimal one runs, because both use
    // the same rows of the copy.
    for (int mode : {SolarModeProbable, SolarModeOptimal}) {
        // Several storages run one after the other on the same copy: the last one's months stay.
        for (const TElemSolarStock *tank : storages) {
            const TSolarYear year = RunSolarBalance(TProjectView{*building, *m_project.Reference},
                                                    m_request, *tank, demand, mode);
            for (std::size_t i = 0; i < 12; ++i) {
                const TSolarMonth &m = year.Months[i];
                copy[SumCollectorGains][i] = m.CollectorGains;
                copy[SumSolarUsed][i] = m.SolarUsed;
                copy[SumTankTemperature][i] = m.EndTemperature;
                // The sign turns here: a storage change of +50 is heat taken in and appears as -50
                // supplied.
                copy[SumStorageSupplied][i] = -m.StorageChange;
            }
            // The summary does not depend on the mode, so writing it in one mode only keeps it to
            // one row per storage.
            if (mode == SolarModeProbable) {
                long double tMin = 0, tMax = 0, volume = 0, area = 0;
                tank->SolarSystemSummary(tMin, tMax, volume, area);
                m_tables.Append(TReportTable::SolarInfo, {{"T_min", D(tMin)},
                                                          {"T_max", D(tMax)},
                                                          {"Volume", D(volume)},
                                                          {"Surface", D(area)}});
            }
        }
        const TReportTable table =
            mode == SolarModeProbable ? TReportTable::ActifSolar_2 : TReportTable::ActifSolar_1;
        for (int month = 1; month <= 12; ++month) {
            m_tables.Append(table, ActiveSolarRow(copy, month));
            if (mode == SolarModeProbable)
                collectorGains += copy[SumCollectorGains][static_cast<std::size_t>(month - 1)];
        }
    }
    return collectorGains;
}

// ---- intermittent heating ----------------------------------------------------------------------

long double IntermittentHics(int inertiaClass) {
    // The range check comes before the indexing, so a class outside the table never reads past it.
    static constexpr long double Hics[] = {16, 20, 24, 28, 36};
    return inertiaClass >= 0 && inertiaClass <= 4 ? Hics[inertiaClass] : 0;
}

void TdmReport3SIA380::AddIntermittentRow(const TCalcPass &context, const TElemZoneHeated &zone) {
    using Z = TElemZoneHeated;
    // The four flags exclude each other; a kind outside 0 to 3 leaves them all false and still
    // takes the calculated path below.
    const int kind = zone.Get(Z::InterHeating);
    TRowValues row{{"ZoneName", zone.Name()},
                   {"IntNone", kind == 0},
                   {"IntCutOff", kind == 1},
                   {"IntRedPower", kind == 2},
                   {"IntSetBack", kind == 3}};
    // Without intermittent heating the remaining columns are filled with 0 and false, so the row
    // has the same columns as a calculated one.
    if (kind == 0) {
        for (const char *f :
             {"Hics", "DayMin", "WeMin", "DayTo", "WeTo", "DayTemp", "WeTemp", "Power"})
            row.emplace_back(f, 0.0);
        row.emplace_back("OptRel", false);
        row.emplace_back("ElecHeat", false);
        m_tables.Append(TReportTable::Intermittent, row);
        return;
    }
    long double power = 0;
    // The mean temperature of one reduced period; the set-point for a period of 0 h, and the
    // unreduced temperature the balance used when the model cannot compute the period.
    const auto period = [&](long double setBack, long double length) -> long double {
        // Returns before the model is asked, so a period of 0 h also leaves the power as it was.
        if (length == 0)
            return zone.Get(TElemZone::Int_Temp);
        const TIntermittentResult r =
            zone.IntermittentPeriodTemperature(context, 1, setBack, length);
        // Each calculated period overwrites the power, even when its temperature could not be
        // computed.
        power = r.Power;
        return RoundTo(r.Computed ? r.MeanTemperature : zone.RoomTemperature(1, true), 2);
    };
    const long double dayMin = zone.Get(Z::IntTRedDay);
    const long double weMin = zone.Get(Z::IntTRedWE);
    const long double dayTo = zone.Get(Z::IntToDay);
    const long double weTo = zone.Get(Z::IntToWE);
    // The order of these two calls decides the power: the weekend's replaces the day's, unless the
    // weekend period is 0 h and the day's stays.
    const long double dayTemp = period(dayMin, dayTo);
    const long double weTemp = period(weMin, weTo);
    row.emplace_back("Hics", D(IntermittentHics(zone.Get(Z::IntHics))));
    row.emplace_back("OptRel", zone.Get(Z::IntOptHeat) == 1);
    row.emplace_back("ElecHeat", zone.Get(Z::IntElectHeat) == 1);
    row.emplace_back("DayMin", D(dayMin));
    row.emplace_back("WeMin", D(weMin));
    row.emplace_back("DayTo", D(dayTo));
    row.emplace_back("WeTo", D(weTo));
    row.emplace_back("DayTemp", D(dayTemp));
    row.emplace_back("WeTemp", D(weTemp));
    // Stays 0 when both periods are 0 h. Otherwise it is scaled and rounded to one decimal: 12340
    // becomes 12.3.
    row.emplace_back("Power", D(RoundTo(power / 1000, 1)));
    m_tables.Append(TReportTable::Intermittent, row);
}

} // namespace calv
