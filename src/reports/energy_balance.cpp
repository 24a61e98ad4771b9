#include "reports/energy_balance.h"

#include "building/balance_pass.h"
#include "building/building.h"
#include "building/calc_reference.h"
#include "building/heated_zone.h"
#include "building/italian.h"
#include "building/post_calc.h"
#include "building/zone_levels.h"
#include "core/kinds.h"
#include "core/toolbox/domain_codes.h"
#include "core/toolbox/helpers.h"
#include "envelope/envelope.h"
#include "envelope/item.h"
#include "envelope/opaque_item.h"
#include "envelope/window.h"
#include "reports/uncertainty.h"

namespace calv {

namespace {

long double UtilisationOfGains(long double losses, long double demand, long double gains) {
    return gains > 0 ? RoundTo((losses - demand) / gains, 2) : 0;
}

std::vector<const TElemZoneHeated *> HeatedZonesOf(const TElemBuilding &building) {
    std::vector<const TElemZoneHeated *> zones;
    for (const TElement *zone : building.HeatedZones())
        if (const auto *heated = KindCast<const TElemZoneHeated>(zone))
            zones.push_back(heated);
    return zones;
}

// The zones' rows appended to table in the result windows' zone mode; each zone's limit row
// too when limits is given. The monthly sums come back for the solar balance.
TMonthlySums FillZoneRows(const TElemBuilding &building, int normIndex, TBalanceTable &table,
                          std::vector<TLimitRow> *limits, TWhatIfMeanSums *means) {
    const std::vector<const TElemZoneHeated *> zones = HeatedZonesOf(building);
    const TFigureContext context(building, normIndex, building);
    const TCalcPass &pass = context;
    const int mode = ResultZoneMode(CalcModeOf(normIndex));
    for (const TElemZoneHeated *zone : zones)
        TCalcPass::SetZoneMode(*zone, mode);
    TMonthlySums sums{};
    int index = 0;
    for (const TElemZoneHeated *zone : zones) {
        TElementList elements;
        zone->CollectDescendants(elements);
        long double areaSum = 0;
        const TDataForPostCalculus totals =
            PostCalculateZone(pass, *zone, index++, elements, sums, areaSum).Totals;
        const TBalanceResultRow row = BalanceResultRow(totals);
        TBalanceValues values = BalanceValuesOf(row);
        // The share of the gains the row's own figures use: its losses less its heating demand
        // over its gains, to two decimals (the record's ratio is of the zone balance's demand,
        // not of the demand shown beside it).
        values[bcWFU] = UtilisationOfGains(totals.QLosses, totals.QHeating, totals.QGains);
        AppendBalanceRow(table, zone, row.Name, values);
        if (limits)
            limits->push_back(ZoneLimitRow(pass, *zone, elements, normIndex));
        if (means)
            means->AddZone(elements);
    }
    return sums;
}

// The building's utilisation of the gains from its zones' figures, each zone's by its area (the
// mean of the zones' ratios would weigh a zone by its area, not by its gains).
void SetUtilisationTotal(TBalanceTable &table) {
    if (table.empty())
        return;
    long double losses = 0, demand = 0, gains = 0;
    for (std::size_t r = 0; r + 1 < table.size(); ++r) {
        const TBalanceValues &v = table[r].Values;
        losses += v[bcWTO] * v[bcWSR];
        demand += v[bcWAU] * v[bcWSR];
        gains += v[bcWIS] * v[bcWSR];
    }
    table.back().Values[bcWFU] = UtilisationOfGains(losses, demand, gains);
}

} // namespace

bool HasLimitRows(int normIndex) {
    return NormUsesStandardValues(normIndex) || normIndex == NormItalian;
}

TLimitRow ZoneLimitRow(const TCalcPass &context, const TElemZoneHeated &zone,
                       const TElementList &elements, int normIndex) {
    TLimitRow row;
    row.Area = zone.EnergyReferenceArea();
    if (NormFamilyOf(normIndex) == FamilyItalian) {
        long double envelope = 0;
        row.Limit = ItalianEPiLimit(context, zone, envelope);
        // The limit of the categories other than dwellings is per m³ of gross volume.
        const int type = zone.Get(TElemZoneHeated::DLGTypeBat);
        if (type != 1 && type != 3 && type != 4)
            row.Limit = row.Area == 0 ? 0 : zone.GrossVolume() * row.Limit / row.Area;
        return row;
    }
    const long double thermal = zone.EnvelopeAreaBreakdown(context, elements).Thermal();
    row.Limit = zone.HeatingLimit(row.Area != 0 ? thermal / row.Area : 0).Limit;
    if (IsMinergieNorm(normIndex))
        row.Limit = MinergieRequirement(zone, row.Limit);
    return row;
}

TLimitRow LimitTotalsRow(const std::vector<TLimitRow> &rows) {
    std::vector<std::pair<long double, long double>> weighted;
    TLimitRow total;
    for (const TLimitRow &r : rows) {
        weighted.emplace_back(r.Limit, r.Area);
        total.Area += r.Area;
    }
    total.Limit = RoundTo(AreaWeightedMean(weighted), 0);
    return total;
}

std::optional<TSolarYear> ActiveSolarYear(const TElemBuilding &building, int normIndex,
                                          const TMonthlySums &sums) {
    const TElemSolarStock *tank = SolarStorageOf(building);
    if (!tank || !SolarBalanceRuns(building, normIndex))
        return std::nullopt;
    // Under the standard the figures are asked for, whatever the project stores.
    return RunSolarBalance(TProjectView{building, CalcReference()},
                           TCalcRequest::For(building, NormOf(normIndex)), *tank,
                           sums[SumHeatingDemand], SolarModeProbable);
}

TEnergyBalance FillEnergyBalance(const TElemBuilding &building, int normIndex) {
    TEnergyBalance out;
    const bool limits = HasLimitRows(normIndex);
    TWhatIfMeanSums means;
    const TMonthlySums sums =
        FillZoneRows(building, normIndex, out.Results, limits ? &out.Limits : nullptr, &means);
    out.Means = means.Means();
    if (const auto solar = ActiveSolarYear(building, normIndex, sums))
        out.SolarTotal = solar->SolarUsed;
    ComputeBalanceTotals(out.Results, &building, out.SolarTotal);
    SetUtilisationTotal(out.Results);
    if (limits)
        out.Limits.push_back(LimitTotalsRow(out.Limits));
    return out;
}

void TWhatIfMeanSums::AddZone(const TElementList &elements) {
    for (const TElement *e : elements) {
        const TElementType kind = e->ElementType();
        if (const auto *envelope = KindCast<const TElemEnveloppe>(e)) {
            // The what-if U values replace those against outside air (and the ground's).
            const int code = envelope->AdjacencyCode();
            const bool outside = code == AdjCodeOutside;
            const long double area = envelope->NetArea();
            const long double u = envelope->UValue();
            if (kind == eltElemEnvRoof && outside) {
                m_roof += area * u;
                m_roofArea += area;
            } else if (kind == eltElemEnvWalls && outside) {
                m_walls += area * u;
                m_wallsArea += area;
            } else if (kind == eltElemEnvFloor && (outside || code == AdjCodeGround)) {
                m_floor += area * u;
                m_floorArea += area;
            }
        } else if (kind == eltElemItemPartSurf) {
            const TElement *parent = e->Parent();
            const auto *part = KindCast<const TElemItemOpaque>(e);
            if (part && parent && parent->ElementType() == eltElemEnvFloor) {
                m_floor += part->TotalArea() * part->UValue();
                m_floorArea += part->TotalArea();
            }
        } else if (const auto *window = KindCast<const TElemItemWindow>(e)) {
            if (window->AdjacencyKind() == 0) {
                const long double area = window->TotalArea();
                m_g += area * window->CalcGValue();
                m_windowsU += area * window->GetGlazingUValue();
                m_windowsArea += area;
            }
        }
    }
}

TWhatIfMeans TWhatIfMeanSums::Means() const {
    const auto mean = [](long double sum, long double area) {
        return area == 0 ? 0 : RoundTo(sum / area, 2);
    };
    return {mean(m_walls, m_wallsArea), mean(m_roof, m_roofArea), mean(m_floor, m_floorArea),
            mean(m_g, m_windowsArea), mean(m_windowsU, m_windowsArea)};
}

std::optional<bool> Smiley(int normIndex, bool option, long double demand, long double limit) {
    if (!option || (normIndex != NormSiaProof && normIndex != NormItalian))
        return std::nullopt;
    return demand <= limit;
}

TSankeyOveride WhatIfRecord(const TWhatIfChoices &choices) {
    struct TGlazingChoice {
        long double Gg, Gp, U;
    };
    static constexpr std::array<TGlazingChoice, WhatIfGlazingItems> glazings{{
        {0.69L, 0.69L, 2.9L},
        {0.62L, 0.67L, 1.6L},
        {0.20L, 0.22L, 1.6L},
        {0.62L, 0.62L, 1.3L},
        {0.20L, 0.20L, 1.3L},
        {0.43L, 0.43L, 1.1L},
        {0.43L, 0.43L, 0.9L},
    }};
    // The items show 0.10 to 0.60 by 0.05: U = 0.05 × (k + 1).
    const auto u = [](int k) {
        return k >= 1 && k <= WhatIfUItems ? 0.05L * static_cast<long double>(k + 1) : 0.0L;
    };
    TSankeyOveride record;
    record.VarWallsU = u(choices.Walls);
    record.VarRoofU = u(choices.Roof);
    record.VarFloorU = u(choices.Floor);
    if (choices.Ventilation >= 1 && choices.Ventilation <= WhatIfVentilationItems)
        record.VarVentilation = 0.25L * static_cast<long double>(choices.Ventilation);
    if (choices.Glazing >= 1 && choices.Glazing <= WhatIfGlazingItems) {
        const TGlazingChoice &g = glazings[static_cast<std::size_t>(choices.Glazing - 1)];
        record.VarGg = g.Gg;
        record.VarGp = g.Gp;
        record.VarGlazingU = g.U;
    }
    return record;
}

TWhatIfScope::TWhatIfScope(TElemBuilding &building, const TSankeyOveride &values)
    : m_building(building) {
    m_building.ResetCachesTree();
    m_building.Variation = values;
    m_building.Variation.Active = 1;
}

TWhatIfScope::~TWhatIfScope() {
    m_building.Variation.Active = 0;
    m_building.ResetCachesTree();
}

TBalanceTable CalculateWhatIf(TElemBuilding &building, int normIndex,
                              const TWhatIfChoices &choices) {
    TBalanceTable table;
    {
        const TWhatIfScope scope(building, WhatIfRecord(choices));
        FillZoneRows(building, normIndex, table, nullptr, nullptr);
    }
    ComputeBalanceTotals(table, &building, 0);
    SetUtilisationTotal(table);
    return table;
}

TDiagramFeed DiagramFeed(const TBalanceRow &row) {
    const TBalanceValues &v = row.Values;
    TDiagramFeed feed;
    feed.Inputs = {v[bcWAI], v[bcWAS], v[bcWEF]};
    feed.Outputs = {0, v[bcWRE], v[bcWPT], v[bcWPE], v[bcWPF], v[bcWPA], v[bcWPR]};
    return feed;
}

bool IsEnergyColumn(TBalanceColumn column) {
    switch (column) {
    case bcWAI:
    case bcWAS:
    case bcWEF:
    case bcWIN:
    case bcWEC2:
    case bcWAU:
    case bcWTE:
    case bcWRE:
    case bcWPT:
    case bcWPE:
    case bcWPF:
    case bcWPA:
    case bcWPR:
    case bcWTO:
    case bcWEC:
    case bcWSOLAR:
        return true;
    default:
        return false;
    }
}

} // namespace calv
