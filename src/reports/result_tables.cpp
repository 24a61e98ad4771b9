/*
 * Builds the data for two displays: twelve months of losses, gains and heating per m², and a count
 * of elements by kind. For the months, each heated zone is post-calculated into shared monthly
 * sums and a shared divisor, and only then are the sums divided and rounded. The active-solar year
 * is worked out from the same sums, so it has to follow the zones.
 */
#include "reports/result_tables.h"

#include "building/balance_pass.h"
#include "building/building.h"
#include "building/heated_zone.h"
#include "building/post_calc.h"
#include "core/element.h"
#include "core/toolbox/domain_codes.h"
#include "core/toolbox/helpers.h"
#include "reports/energy_balance.h"
#include "systems/solar.h"

namespace calv {

TMonthChart FillMonthChart(const TElemBuilding &building, int normIndex) {
    TMonthChart chart;
    std::vector<const TElemZoneHeated *> zones;
    for (const TElement *zone : building.HeatedZones())
        if (const auto *heated = KindCast<const TElemZoneHeated>(zone))
            zones.push_back(heated);
    TMonthlySums sums{};
    long double divisor = 0;
    {
        const TFigureContext context(building, normIndex, building);
        const TCalcPass &pass = context;
        const int mode = CalcModeOf(normIndex);
        // Every zone gets its mode before the first one is calculated; in a single loop the first
        // zone would be calculated while later ones still held an earlier mode.
        for (const TElemZoneHeated *zone : zones)
            TCalcPass::SetZoneMode(*zone, mode);
        int index = 0;
        for (const TElemZoneHeated *zone : zones) {
            chart.ReferenceArea += zone->EnergyReferenceArea();
            TElementList elements;
            zone->CollectDescendants(elements);
            PostCalculateZone(pass, *zone, index++, elements, sums, divisor);
        }
    }
    const std::optional<TSolarYear> solar = ActiveSolarYear(building, normIndex, sums);
    // The divisor is captured by copy, so this must stay below the zone loop; above it the copy
    // would be 0 and so would every figure. A sum of 4960 over 400 m² gives 12.4, shown as 12.
    const auto perArea = [divisor](long double value) {
        return divisor == 0 ? 0 : RoundTo(value / divisor, 0);
    };
    for (std::size_t i = 0; i < 12; ++i) {
        TMonthChartRow &row = chart.Months[i];
        row.Month = static_cast<int>(i) + 1;
        // Each figure is rounded by itself, so a month's losses need not add up exactly: 10.4 and
        // 10.4 show as 10 and 10, though their sum rounds to 21.
        row.Roof = perArea(sums[SumRoofLosses][i]);
        row.Walls = perArea(sums[SumWallLosses][i]);
        row.Windows = perArea(sums[SumOtherTransmission][i]);
        row.Ventilation = perArea(sums[SumVentilationLosses][i]);
        row.Floor = perArea(sums[SumFloorLosses][i]);
        row.SolarGains = perArea(sums[SumUtilisedOtherGains][i]);
        row.InternalGains = perArea(sums[SumUtilisedInternalGains][i]);
        row.Heating = perArea(sums[SumFinalHeating][i]);
        if (solar) {
            row.SolarProduction = perArea(solar->Months[i].CollectorGains);
            row.SolarUsed = perArea(solar->Months[i].SolarUsed);
        }
    }
    return chart;
}

bool MonthChartHasSolar(const TElemBuilding &building, int normIndex) {
    return SolarBalanceRuns(building, normIndex);
}

std::vector<TSummaryRow> ElementSummary(const TElement *building) {
    // The line break inside one caption belongs to its dictionary key, so changing it here alone
    // would break the lookup.
    std::vector<TSummaryRow> rows{
        {eltElemZoneHeated, "Chauffée"},
        {eltElemZoneRoof, "Comble non chauffé"},
        {eltElemZoneNotHeated, "Non chauffée"},
        {eltElemZoneBassment, "Cave non chauffée"},
        {eltElemZoneSerre, "Serre"},
        {eltElemZoneDblSkin, "Double-peau"},
        {eltElemEnvWalls, "Paroi"},
        {eltElemEnvFloor, "Sol/plancher"},
        {eltElemEnvRoof, "Plafond/toit"},
        {eltElemSolarCaptor, "Collecteur solaire"},
        {eltElemSolarStock, "Stock"},
        {eltElemItemDoor, "Porte"},
        {eltElemItemPartSurf, "Partie de mur"},
        {eltElemItemWindow, "Fenêtre"},
        {eltElemItemIsolatedWall, "Isolation \r\nTransparente"},
        {eltElemItemStoreBox, "Caisson de store"},
        {eltElemItemWinColl, "Collecteur fenêtre"},
        {eltElemItemThermLin, "Pont thermique lin."},
        {eltElemItemThermPt, "Pont thermique pct."},
        {eltElemSysHotWater, "DHW"},
        {eltElemSysHVAC, "HVAC"},
        {eltElemSysPhotoV, "PV"},
        {eltElemSysWind, "Wind generator"},
    };
    if (building == nullptr)
        return rows;
    // One walk of the tree counts all kinds at once; the rows then pick theirs by the kind's enum
    // value.
    TKindCounts counts{};
    building->CountKindsInTree(counts);
    for (TSummaryRow &row : rows)
        row.Count = counts[static_cast<std::size_t>(row.Kind)];
    return rows;
}

} // namespace calv
