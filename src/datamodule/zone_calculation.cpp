/*
 * Calculates a building's heated zones and combines them into a building total. The project and a
 * request become one calculation pass, in which the zone modes are set; each zone then gets its
 * limit, where one applies, and its post-calculation, and its figures are checked before it joins
 * the result. The monthly sums and the area sum are handed on from zone to zone, so the zones must
 * run one after another.
 */
#include "datamodule/zone_calculation.h"

#include "building/balance.h"
#include "building/balance_pass.h"
#include "building/building.h"
#include "building/heated_zone.h"
#include "building/post_calc.h"
#include "core/kinds.h"
#include "core/toolbox/error.h"
#include "datamodule/balance_table.h"
#include "datamodule/datamodule.h"

#include <cmath>
#include <utility>

namespace calv {

namespace {

// No building's demand [MJ/m²] or power [W] comes near it.
constexpr long double MaxFigure = 1e15L;

// The bound is on the magnitude: negative figures down to -1e15 pass too.
bool Plausible(long double value) {
    return std::isfinite(value) && std::fabs(value) <= MaxFigure;
}

// Inputs that each pass the checks may still overflow together: such a zone is refused by name
// rather than printed as "nan", "inf" or "overflow".
void RequireFiniteFigures(const TZoneCalculation &z) {
    bool finite = Plausible(z.ReferenceArea) && Plausible(z.HeatingDemand) && Plausible(z.Limit) &&
                  Plausible(z.HeatingPower);
    const TDataForPostCalculusMonths &m = z.Result.Months;
    // Months count from 1. One outside the zone's period is not tested, so whatever its tables
    // hold cannot refuse the zone.
    for (std::size_t i = 1; i <= 12 && finite; ++i)
        for (const auto *table :
             {&m.MonthTransmission, &m.MonthVentilation, &m.MonthInternal, &m.MonthSolar,
              &m.MonthGains, &m.MonthUtilisation, &m.MonthHeating})
            finite = finite && (!z.Result.InPeriod[i] || Plausible((*table)[i]));
    if (!finite)
        throw Error(
            FormatText(CalcMessage("NonFiniteResult", "Le calcul de %s donne des valeurs infinies "
                                                      "ou démesurées : vérifiez ses valeurs"),
                       {Variant(z.Name)}));
}

} // namespace

// Demands of 100 and 200 MJ/m² over 200 and 100 m² give 40000 / 300, about 133 MJ/m². A single
// zone without a limit, or a building without zones, leaves the total without one, since a mean
// over some of the zones would mislead.
TZoneCalculation TBuildingCalculation::Total() const {
    TZoneCalculation total;
    total.Name = "Total";
    std::vector<std::pair<long double, long double>> demand, limit;
    total.HasLimit = !Zones.empty();
    for (const TZoneCalculation &z : Zones) {
        total.ReferenceArea += z.ReferenceArea;
        total.HeatingPower += z.HeatingPower;
        demand.emplace_back(z.HeatingDemand, z.ReferenceArea);
        limit.emplace_back(z.Limit, z.ReferenceArea);
        total.HasLimit = total.HasLimit && z.HasLimit;
    }
    total.HeatingDemand = AreaWeightedMean(demand);
    total.Limit = total.HasLimit ? AreaWeightedMean(limit) : 0;
    return total;
}

TProjectView OpenProjectView(TdmCalvane &dm) {
    const auto *building = dynamic_cast<const TElemBuilding *>(dm.Building());
    // The cast gives null both for a missing building and for a root element of another type.
    if (!building)
        throw Error("No building");
    return {*building, dm.ReferenceData()};
}

TCalcRequest OpenProjectRequest(TdmCalvane &dm) {
    return TCalcRequest::For(OpenProjectView(dm).Building, NormOf(dm.NormIndex()));
}

std::unique_ptr<TCalcPass> OpenNormContext(TdmCalvane &dm, std::optional<int> norm) {
    const auto *building = dynamic_cast<const TElemBuilding *>(dm.Building());
    if (!norm || !building)
        return nullptr;
    return std::make_unique<TCalcPass>(TProjectView{*building, dm.ReferenceData()},
                                       TCalcRequest::For(*building, NormOf(*norm)));
}

TBuildingCalculation CalculateHeatedZones(const TProjectView &project,
                                          const TCalcRequest &request) {
    TBuildingCalculation out;
    out.CalculationMode = request.Mode;
    std::vector<const TElemZoneHeated *> zones;
    for (const auto &child : project.Building.Children())
        if (const auto *zone = dynamic_cast<const TElemZoneHeated *>(child.get()))
            zones.push_back(zone);
    // One pass: room temperatures and heating powers are computed once for all zones. The
    // modes live in the pass, so that no zone keeps them afterwards.
    TCalcPass pass(project, request);
    // In turn, all zones start in the standard's own mode and each switches to the requested one
    // just before its calculation. While the second of three zones is calculated, the first is
    // already in the requested mode and the third still in the standard's.
    const bool inTurn = request.ZoneModes == TZoneModes::InTurn;
    for (const TElemZoneHeated *zone : zones)
        TCalcPass::SetZoneMode(*zone, inTurn ? CalcModeOf(request.Norm) : request.Mode);
    // The limit comes from the standard values: calculated with the project's own values (the
    // comparison) a zone has none.
    const bool limited =
        NormFamilyOf(request.Norm) == FamilySia && request.Mode != ModeProjectValues;
    int index = 0;
    out.Zones.reserve(zones.size());
    for (const TElemZoneHeated *zone : zones) {
        if (inTurn)
            TCalcPass::SetZoneMode(*zone, request.Mode);
        // Must live as long as elements, which may refer to it.
        TElementList scratch;
        const TElementList &elements = TCalcPass::ZoneDescendants(*zone, scratch);
        TZoneCalculation z;
        z.Zone = zone;
        z.Name = zone->Name();
        // The limit depends on thermal envelope area over reference area: 300 m² over 200 m² gives
        // 1.5. A zone without reference area takes 0, which avoids the division by zero.
        if (limited) {
            const long double ae = zone->EnergyReferenceArea();
            const long double ath = zone->EnvelopeAreaBreakdown(pass, elements).Thermal();
            z.HasLimit = true;
            z.Limit = zone->HeatingLimit(ae != 0 ? ath / ae : 0).Limit;
        }
        z.Result = PostCalculateZone(pass, *zone, index++, elements, out.Sums, out.AreaSum);
        z.ReferenceArea = z.Result.Totals.ReferenceArea;
        z.HeatingDemand = z.Result.Totals.QHeating;
        z.HeatingPower = z.Result.Power.TotalPower;
        // A throw here abandons the whole building's result, including the zones already
        // calculated.
        RequireFiniteFigures(z);
        out.Zones.push_back(std::move(z));
    }
    return out;
}

} // namespace calv
