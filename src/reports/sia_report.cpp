/*
 * Fills the report tables of a building: envelope areas, zones, elements, thermal bridges,
 * orientations, balances and comparison figures. FillReportTables drives it: it resets the
 * members, takes the heated zones one by one through a shared calculation pass, and then forms the
 * totals from the stored rows. The steps pass results on through members, so their order counts:
 * the area rows leave the envelope ratio the zone row needs for its limit, and the zone row leaves
 * the figures later steps read. Balance rows arrive through the Add methods while a zone is
 * post-calculated. The fillers given to the constructor are called at four points on the way.
 */
#include "reports/sia_report.h"

#include "building/balance.h"
#include "building/balance_pass.h"
#include "building/building.h"
#include "building/heated_zone.h"
#include "building/italian.h"
#include "building/zone_levels.h"
#include "core/kinds.h"
#include "core/toolbox/error.h"
#include "core/toolbox/helpers.h"
#include "core/toolbox/physics.h"
#include "envelope/air_collector.h"
#include "envelope/door.h"
#include "envelope/envelope.h"
#include "envelope/partial_surface.h"
#include "envelope/roller_box.h"
#include "envelope/shading.h"
#include "envelope/thermal_bridge.h"
#include "envelope/ti_wall.h"
#include "envelope/window.h"
#include "refdata/glazing.h"
#include "systems/solar.h"

#include <cmath>

namespace calv {

namespace {

constexpr long double MJToKWh = 0.277778L;

long double Ratio(long double numerator, long double denominator) {
    return denominator != 0 ? numerator / denominator : 0;
}

double D(long double v) {
    return static_cast<double>(v);
}

// Roof 0, N 1 ... NW 8, floor 9, total 10.
constexpr std::size_t RoofColumn = 0;
constexpr std::size_t FloorColumn = 9;
constexpr std::size_t TotalColumn = 10;
constexpr const char *ColumnNames[] = {"R",  "N", "NE", "E", "SE",   "S",
                                       "SW", "W", "NW", "F", "Total"};

// Looks one level up only: an item whose parent is no envelope gives null, which callers have to
// test.
const TElemEnveloppe *EnvelopeOf(const TElement &e) {
    if (const auto *env = KindCast<const TElemEnveloppe>(&e))
        return env;
    return e.Parent() ? KindCast<const TElemEnveloppe>(e.Parent()) : nullptr;
}

// The orientation column of an envelope; elements of another zone reached through this one's
// descendants are seen from the other side.
std::size_t EnvelopeColumn(const TElemEnveloppe &env, bool ownZone) {
    if (env.IsA(eltElemEnvRoof))
        return ownZone ? RoofColumn : FloorColumn;
    if (env.IsA(eltElemEnvFloor))
        return ownZone ? FloorColumn : RoofColumn;
    long double theta = env.AbsoluteOrientation();
    if (!ownZone) {
        // Turned by half a circle: another zone's wall facing east (90°) counts as 270°, column 7,
        // west.
        theta += 180;
        if (theta > 360)
            theta -= 360;
    }
    return static_cast<std::size_t>(OrientationColumn(theta));
}

// g values of a glazing: Gp or Gg ÷ 0.9, Gg or Gp × 0.9.
void GlazingGValues(const TGlazing *glazing, long double &g, long double &gp) {
    g = gp = 0;
    if (!glazing)
        return;
    // A Gg of 0.62 without Gp gives 0.62 / 0.9 = 0.69, a Gp of 0.5 without Gg gives 0.45. With
    // both 0 both stay 0, as they do without a glazing.
    gp = glazing->Gp != 0 ? glazing->Gp : RoundTo(glazing->Gg / 0.9L, 2);
    g = glazing->Gg != 0 ? glazing->Gg : RoundTo(glazing->Gp * 0.9L, 2);
}

} // namespace

// Maps any angle to 1 to 8. fmod keeps the sign, so -90° stays -90° and needs the 360° added to
// become 270°.
int OrientationColumn(long double degrees) {
    long double theta = std::fmod(degrees, 360.0L);
    if (theta < 0)
        theta += 360;
    // North lies across the zero point and takes both of its limits, so 22.5° and 337.5° are
    // north.
    if (theta <= 22.5L || theta >= 337.5L)
        return 1;
    // Beyond here the division counts the sectors: 180° gives 3 + int(112.5 / 45) = 5, south, and
    // values just below 337.5° end at 8.
    if (theta < 67.5L)
        return 2;
    // E, SE, S, SW, W, NW: each 45° wide from 67.5°, its lower bound included.
    return 3 + static_cast<int>((theta - 67.5L) / 45.0L);
}

namespace {

TElement &BuildingOf(const TReportProject &project) {
    if (!project.Building || !project.Reference)
        throw Error("Invalid use of udmReport3SIA380");
    return *project.Building;
}

} // namespace

// BuildingOf reads m_project, not the parameter already moved from; members are initialised in the
// order of their declaration, so m_project has to be declared before m_building.
TdmReport3SIA380::TdmReport3SIA380(TReportProject project, const TCalcRequest &request,
                                   std::vector<std::unique_ptr<IReportTableFiller>> fillers)
    : m_project(std::move(project)), m_request(request), m_building(BuildingOf(m_project)),
      m_fillers(std::move(fillers)), m_norm(request.Norm), m_family(NormFamilyOf(request.Norm)) {
    // Set before the first Tr below; without a translator each text is its French default.
    if (!m_project.Translate)
        m_project.Translate = [](const std::string &, const std::string &french) { return french; };
    m_tables.SetVerdictTexts(Tr("Respected", "respectée"), Tr("NotRespected", "non respectée"));
    for (const auto &filler : m_fillers)
        filler->AddTables(m_tables);
}

std::string TdmReport3SIA380::Tr(const std::string &key, const std::string &frenchDefault) const {
    return m_project.Translate(key, frenchDefault);
}

// The factor is 1 unless the option asks for kWh and NormUsesStandardValues is false for the norm.
// Rounded figures and their exact values must both use it, or the two would be in different units.
long double TdmReport3SIA380::EnergyFactor() const {
    const bool comparisonNorm = !NormUsesStandardValues(m_norm);
    return m_project.Options.ComparisonInKWh && comparisonNorm ? MJToKWh : 1;
}

// Builds each label once for its pair of code and depth. FillReportTables does not clear the
// cache, as the text is built from nothing but the pair and the translator.
const std::string &TdmReport3SIA380::BoundaryLabel(int adjacencyCode, long double depth) {
    auto it = m_boundaryLabels.find({adjacencyCode, depth});
    if (it == m_boundaryLabels.end())
        it = m_boundaryLabels
                 .emplace(std::pair{adjacencyCode, depth},
                          BoundaryLabelText(adjacencyCode, depth, m_project.Translate))
                 .first;
    return it->second;
}

bool TdmReport3SIA380::ModelsWanted() const {
    const TReportOptions &o = m_project.Options;
    return o.ReportE1 || o.AnnexItaly || o.DeclarationTicino || o.AnnexG;
}

void TdmReport3SIA380::CallFillers(TFillPoint point, TFillContext context) {
    for (const auto &filler : m_fillers)
        filler->Fill(point, context);
}

// Fills the tables anew for one calculation mode and can be called again, since it resets what an
// earlier run left. The zones are worked through first, then blank rows, totals and the sheet,
// because the totals are read back from the zone and balance rows. Returns the heating demand
// rounded to a whole number and the hot-water demand as computed, both in the unit of the balance
// table. Throws when the element is not a building.
TPassDemands TdmReport3SIA380::FillReportTables(int calculationMode) {
    auto *building = KindCast<TElemBuilding>(&m_building);
    if (!building)
        throw Error("Invalid use of udmReport3SIA380");
    m_norm = m_request.Norm;
    m_family = NormFamilyOf(m_norm);
    const TMeteo *station =
        m_project.Stations
            ? m_project.Stations->Find(TrimBlanks(building->Get(TElemBuilding::Station)))
            : nullptr;
    // An unknown station, or no station list, leaves a design temperature of 0.
    m_designTemperature = station ? station->Te_min : 0;

    m_tables.ClearForFilling();
    // The zone steps below add to sums such as this one, so a second run would otherwise count the
    // first one again.
    m_envelopeArea = 0;
    m_limitCorrection = 1;
    m_translucentRatio = 0;
    m_bridgeTypeSums = {};
    m_areaTimesDemandMJ = m_areaForDemandMJ = 0;
    m_zoneFigures = {};
    m_collectorGains = 0;
    m_calculation = {};
    m_calculation.CalculationMode = calculationMode;
    m_models.Clear();
    m_monthNames = {};

    std::vector<TElemZoneHeated *> zones;
    for (TElement *e : building->HeatedZones())
        if (auto *zone = KindCast<TElemZoneHeated>(e))
            zones.push_back(zone);
    const TFillContext pass{m_project, m_request, calculationMode, m_tables};
    {
        // One pass: room temperatures and heating powers are computed once for all zones. The
        // zones not reached yet stand in the standard's own mode; the modes live in the pass,
        // so that no zone keeps them afterwards.
        TCalcRequest asked = m_request;
        asked.Mode = static_cast<TCalcMode>(calculationMode);
        TCalcPass calcPass(TProjectView{*building, *m_project.Reference}, asked);
        // With three zones and the second in turn, the first already has calculationMode and the
        // third still has the norm's mode. Setting the mode before the loop is what makes this
        // hold from the first zone on.
        for (const TElemZoneHeated *zone : zones)
            TCalcPass::SetZoneMode(*zone, CalcModeOf(m_norm));
        for (std::size_t n = 0; n < zones.size(); ++n) {
            TElemZoneHeated &zone = *zones[n];
            m_zoneNumber = static_cast<int>(n);
            m_elements.clear();
            zone.CollectDescendants(m_elements);
            TCalcPass::SetZoneMode(zone, calculationMode);
            // Sets m_zoneAsre, from which AddZoneRow derives the limit.
            AddEnvelopeAreaRows(calcPass, zone);
            // Sets m_zoneFigures, read by AddMinergiePRow and handed to the fillers.
            AddZoneRow(calcPass, zone, calculationMode);
            FillEnvelopeElements(zone);
            AddSpecialEntryRow(zone);
            FillOrientationTable(zone);
            AddComparisonRow(calcPass, zone);
            if (UsesCenMethod(m_family))
                AddIntermittentRow(calcPass, zone);
            if (IsMinergieNorm(m_norm))
                AddMinergiePRow(calcPass, zone, m_zoneNumber, m_zoneFigures.HeatingDemand,
                                m_zoneFigures.MeanUtilisation, calculationMode);
            TFillContext at = pass;
            at.Zone = &zone;
            // Points to a local of this block, so it is usable only during the call. The later
            // fill points get a context without it.
            at.Calc = &calcPass;
            at.ZoneNumber = m_zoneNumber;
            at.Elements = &m_elements;
            at.ZoneFigures = &m_zoneFigures;
            CallFillers(TFillPoint::Zone, at);
        }
        if (ModelsWanted()) {
            // After the loop, since FillEnvelopeElements asks for the model codes zone by zone.
            m_models.FillWindowModels(m_tables);
            m_models.FillWallModels(m_tables);
        }
        CallFillers(TFillPoint::Zones, pass);
    }
    CompleteEmptyTables();
    const TWeightedTotals totals = ComputeWeightedTotals();
    if (m_norm == NormSiaProof && m_project.Options.ReportE1)
        FillE1Table();
    TFillContext withTotals = pass;
    withTotals.Totals = &totals;
    CallFillers(TFillPoint::Totals, withTotals);
    if (SolarBalanceRuns(*building, m_norm))
        m_collectorGains = FillActiveSolarTables(m_calculation.Sums);
    FillInformationSheet(totals);
    CallFillers(TFillPoint::Sheet, withTotals);
    // Last, because the rows came zone by zone; sorting brings the bridges of one type together.
    m_tables[TReportTable::ThermaLinearbridge].Sort("Code");
    return {RoundTo(totals.HeatingDemand, 0), totals.HotWaterDemand};
}

void TdmReport3SIA380::AddEnvelopeAreaRows(const TCalcPass &context, const TElemZoneHeated &zone) {
    const TEnvelopeAreas areas = zone.EnvelopeAreaBreakdown(context, m_elements);
    const std::pair<const std::array<long double, 6> *, std::pair<const char *, const char *>>
        rows[] = {{&areas.Roof, {"envroof_top", "Toit, plafond"}},
                  {&areas.Walls, {"envwalls", "Façades"}},
                  {&areas.Floor, {"envFloors", "Plancher"}}};
    long double total = 0;
    for (const auto &[a, name] : rows) {
        const auto &c = *a;
        // Index 0 goes into both sums, 1 and 3 only into the one without the reduction factor, 2
        // and 4 only into the one with it. The values 100, 40, 20, 50 and 30 give 190 without and
        // 150 with. Index 5 is shown but stays out of both.
        const long double withoutB = c[0] + c[1] + c[3];
        const long double withB = c[0] + c[2] + c[4];
        total += withB;
        m_tables.Append(TReportTable::EnveloppeArea, {{"idHeatedZone", std::int64_t{m_zoneNumber}},
                                                      {"Name", Tr(name.first, name.second)},
                                                      {"Contreext", D(c[0])},
                                                      {"ContreNonChauSans", D(c[1])},
                                                      {"ContreNonChauAvec", D(c[2])},
                                                      {"TerSans", D(c[3])},
                                                      {"TerAvec", D(c[4])},
                                                      {"Chauffee", D(c[5])},
                                                      {"TotalSans", D(withoutB)},
                                                      {"TotalAvec", D(withB)}});
    }
    // Uses the reduced areas of roof, walls and floor together. This member is overwritten for
    // each zone, while m_envelopeArea adds up over the zones.
    m_zoneAsre = Ratio(total, zone.EnergyReferenceArea());
    m_envelopeArea += total;
}

namespace {

// Both lists are indexed from code 1, and a code outside them gives an empty text. The Italian
// class names are printed as they stand; the Swiss ones are defaults for a translation key, so
// code 4 asks for "CategoryZone4" and falls back to "écoles".
std::string
CategoryText(int family, const TElemZoneHeated &zone,
             const std::function<std::string(const std::string &, const std::string &)> &tr) {
    if (family == FamilyItalian) {
        static constexpr const char *Italian[] = {
            "E.1 (1)", "E.1 (2)", "E.1 (3)", "E.2 ",    "E.3",     "E.4 (1)", "E.4 (2)",
            "E.4 (3)", "E.5",     "E.6 (1)", "E.6 (2)", "E.6 (3)", "E.7",     "E.8"};
        const int n = zone.Get(TElemZoneHeated::DLGTypeBat);
        return n >= 1 && n <= 14 ? Italian[n - 1] : std::string();
    }
    static constexpr const char *Swiss[] = {"habitat collectif",
                                            "habitat individuel",
                                            "administration",
                                            "écoles",
                                            "commerce",
                                            "restauration",
                                            "lieux de rassemblement",
                                            "hôpitaux",
                                            "industrie",
                                            "dépôts",
                                            "installations sportives",
                                            "piscines couvertes"};
    const int n = zone.Get(TElemZoneHeated::Cat_Building);
    return n >= 1 && n <= 12 ? tr("CategoryZone" + std::to_string(n), Swiss[n - 1]) : std::string();
}

} // namespace

// Needs m_zoneAsre from AddEnvelopeAreaRows. Besides the ZoneArea row it runs the
// post-calculation, keeps the exact balance figures and adds the zone to the area sums and to
// m_calculation, which the totals and later steps use.
void TdmReport3SIA380::AddZoneRow(const TCalcPass &context, const TElemZoneHeated &zone,
                                  int calculationMode) {
    const bool sia = m_family == FamilySia;
    const int category = m_family == FamilyItalian ? zone.Get(TElemZoneHeated::DLGTypeBat)
                                                   : zone.Get(TElemZoneHeated::Cat_Building);
    long double limit = 0;
    if (sia) {
        const THeatingLimit l = zone.HeatingLimit(m_zoneAsre);
        limit = l.Limit;
        m_limitCorrection = l.ClimateCorrection;
    } else {
        m_limitCorrection = 0;
    }
    // Sums windows and doors with a mean U of at least 1; better insulated ones are left out, and
    // so are those without a zone item.
    long double winDoor = 0;
    for (const TElement *e : m_elements)
        if ((e->IsA(eltElemItemWindow) || e->IsA(eltElemItemDoor)) && e->MeanU() >= 1)
            if (const IZoneItem *item = e->ZoneItem())
                winDoor += item->TotalArea();
    // The ventilation figure below divides by this area: air change 0.3 × net volume 250 / 100 m²
    // = 0.75.
    const long double sre0 = zone.GrossFloorArea();
    const long double netVolume = zone.NetVolume();
    m_tables.Append(TReportTable::ZoneArea,
                    {{"idHeatedZone", std::int64_t{m_zoneNumber}},
                     {"ZoneName", zone.Name()},
                     {"Category", CategoryText(m_family, zone,
                                               [this](const std::string &k, const std::string &d) {
                                                   return Tr(k, d);
                                               })},
                     {"NbCategory", std::int64_t{category}},
                     {"SRE0", D(sre0)},
                     {"SRE", D(zone.EnergyReferenceArea())},
                     {"ASRE", D(m_zoneAsre)},
                     {"CH", D(limit)},
                     {"Volume_Net", D(netVolume)},
                     {"SurfWinDoor", D(winDoor)},
                     {"DebitVentila", D(Ratio(zone.CalcAirChangeDay() * netVolume, sre0))},
                     {"ReducHeatLux", double(zone.Getfze())},
                     {"VolumeLux", D(zone.GrossVolume())},
                     {"AVeLux", 0.0}});

    FillLevelsTable(zone, m_tables[TReportTable::SurfaceHeight], m_zoneNumber);

    // The balance rows are appended during this call, which gets this object to report them to.
    m_zoneFigures = PostCalculateZoneForReport(context, zone, m_zoneNumber, m_elements, limit,
                                               MinergieRequirement(zone, limit), m_calculation.Sums,
                                               calculationMode, *this);
    // Must follow directly, as it writes to the last row of the table.
    KeepExactBalance(TReportTable::ThermalBalance, limit);
    // The Minergie row's exact limit is 80 % of the norm's: 200 becomes 160.
    if (calculationMode == ModeMinergie)
        KeepExactBalance(TReportTable::ThermalBalanceMinergie, limit * 0.8L);
    const TZoneResult &result = m_zoneFigures.Result;
    // Area times demand without rounding or unit factor; ComputeWeightedTotals divides the two
    // sums.
    m_areaTimesDemandMJ += result.Totals.ReferenceArea * m_zoneFigures.HeatingDemand;
    m_areaForDemandMJ += result.Totals.ReferenceArea;

    TZoneCalculation z;
    z.Zone = &zone;
    z.Name = zone.Name();
    z.ReferenceArea = result.Totals.ReferenceArea;
    z.HeatingDemand = result.Totals.QHeating;
    // The project's own values (the comparison) come with no limit: its 0 means none.
    z.HasLimit = sia && calculationMode != ModeProjectValues;
    z.Limit = limit;
    z.HeatingPower = result.Power.TotalPower;
    z.Result = result;
    m_calculation.AreaSum += z.ReferenceArea;
    m_calculation.Zones.push_back(std::move(z));
}

// Hands the unrounded energies to the row beside its rounded ones, with the same factor as
// AddBalanceRow so that both share a unit. WeightedTotals goes on reading the rounded figures.
void TdmReport3SIA380::KeepExactBalance(TReportTable table, long double limit) {
    // The zone's row was just appended; its energies came rounded from the post-calculation.
    const std::size_t r = m_tables[table].RowCount();
    // No row was reported, and r - 1 would wrap around.
    if (r == 0)
        return;
    const TDataForPostCalculus &t = m_zoneFigures.Result.Totals;
    const long double f = EnergyFactor();
    for (const auto &[field, value] :
         {std::pair{"Qt", t.QTransmission}, std::pair{"Qv", t.QVentilation},
          std::pair{"Qi", t.QInternal}, std::pair{"Qs", t.QSolar}, std::pair{"Qh", t.QHeating},
          std::pair{"CH", limit}, std::pair{"Qww", t.QHotWater}})
        m_tables.SetExact(table, r - 1, field, D(value * f));
    m_tables.SetExact(table, r - 1, "SRE", D(t.ReferenceArea));
}

void TdmReport3SIA380::AddThermalBalanceRow(const TThermalBalanceRow &row) {
    AddBalanceRow(TReportTable::ThermalBalance, row);
}

void TdmReport3SIA380::AddMinergieThermalBalanceRow(const TThermalBalanceRow &row) {
    AddBalanceRow(TReportTable::ThermalBalanceMinergie, row);
}

void TdmReport3SIA380::AddBalanceRow(TReportTable target, const TThermalBalanceRow &row) {
    const long double f = EnergyFactor();
    // Converted first, then rounded: 100.2 MJ gives 27.833 and is stored as 27.8 kWh.
    const auto energy = [f](long double v) { return D(RoundTo(v * f, 1)); };
    const long double qh = RoundTo(row.Heating * f, 1);
    // Powers are stored divided by 1000, the per-area ones undivided: 8400 over 200 m² gives 8.4
    // and 42. A ReferenceAreaSum of 0 gives 0.
    const TAHeatingPower &p = row.Power;
    // Taken before Append, so r is the index of the new row.
    const std::size_t r = m_tables[target].RowCount();
    m_tables.Append(target,
                    {{"ZoneName", row.ZoneName},
                     {"Qt", energy(row.Transmission)},
                     {"Qv", energy(row.Ventilation)},
                     {"Qi", energy(row.Internal)},
                     {"Qs", energy(row.Solar)},
                     // The usable gains go in as the post-calculation gives them.
                     {"Qg", D(row.MeanUtilisation)},
                     {"Qh", D(qh)},
                     {"CH", energy(row.Limit)},
                     {"Qww", energy(row.HotWater)},
                     {"SRE", D(row.ReferenceArea)},
                     {"PowerNeeds", D(RoundTo(p.TotalPower / 1000, 2))},
                     {"PowerNeedsECS", D(RoundTo(p.WaterPower / 1000, 2))},
                     {"PowerNeedsm2", D(RoundTo(Ratio(p.TotalPower, row.ReferenceAreaSum), 1))},
                     {"PowerNeedsECSm2", D(RoundTo(Ratio(p.WaterPower, row.ReferenceAreaSum), 1))},
                     {"SolarGains1", 0.0},
                     {"SolarGains2", 0.0},
                     {"Qh1", D(qh)},
                     {"Qh2", D(qh)},
                     {"HeatHTij", D(p.HTij)},
                     {"Heatig", D(p.HTig)},
                     {"HeatHTiue", D(p.HTiue)},
                     {"HeatHTie", D(p.HTie)},
                     {"HeatVent", D(p.HVentilation)},
                     {"QhMinergie", 0.0},
                     {"DebVent", D(RoundTo(row.AirChangeDay, 2))},
                     {"HeatHBoost", D(RoundTo(Ratio(p.BoostPower, row.ReferenceAreaSum), 1))},
                     {"CHMinergie", D(RoundTo(row.Requirement, 1))}});
    m_tables.SetExact(target, r, "PowerNeeds", D(p.TotalPower / 1000));
    m_tables.SetExact(target, r, "PowerNeedsECS", D(p.WaterPower / 1000));
    m_tables.SetExact(target, r, "PowerNeedsm2", D(Ratio(p.TotalPower, row.ReferenceAreaSum)));
    m_tables.SetExact(target, r, "PowerNeedsECSm2", D(Ratio(p.WaterPower, row.ReferenceAreaSum)));
    m_tables.SetExact(target, r, "CHMinergie", D(row.Requirement));
}

// Looks a month name up once per fill and keeps it; slot 0 stays unused. A month outside 1 to 12
// gets a static empty string, so the returned reference is valid in that case too.
const std::string &TdmReport3SIA380::FillMonthName(int month) {
    static const std::string none;
    if (month < 1 || month > 12)
        return none;
    std::string &name = m_monthNames[static_cast<std::size_t>(month)];
    if (name.empty())
        name = MonthName(month);
    return name;
}

// Converts and rounds a zone's month like the yearly balance, then sets the exact values on the
// same row. Qg is stored as it comes, without factor or rounding.
void TdmReport3SIA380::AddMonthBalanceRow(const TMonthBalanceRow &row) {
    const long double f = EnergyFactor();
    const auto energy = [f](long double v) { return D(RoundTo(v * f, 1)); };
    const std::size_t r = m_tables[TReportTable::MonthThermalBalance].RowCount();
    m_tables.Append(TReportTable::MonthThermalBalance,
                    {{"monthNo", std::int64_t{row.Month}},
                     {"idHeatedZone", std::int64_t{row.ZoneIndex}},
                     {"Month", FillMonthName(row.Month)},
                     {"Qt", energy(row.Transmission)},
                     {"Qv", energy(row.Ventilation)},
                     {"Qi", energy(row.Internal)},
                     {"Qs", energy(row.Solar)},
                     {"Qtot", energy(row.Gains)},
                     {"Qg", D(row.Utilisation)},
                     {"Qh", energy(row.Heating)}});
    for (const auto &[field, value] :
         {std::pair{"Qt", row.Transmission}, std::pair{"Qv", row.Ventilation},
          std::pair{"Qi", row.Internal}, std::pair{"Qs", row.Solar}, std::pair{"Qtot", row.Gains},
          std::pair{"Qh", row.Heating}})
        m_tables.SetExact(TReportTable::MonthThermalBalance, r, field, D(value * f));
}

// Writes the zone as level 1, its envelopes as 2 and their items as 3; the rows keep the order of
// m_elements, so that order makes the tree. Thermal bridges leave the loop early for tables of
// their own.
void TdmReport3SIA380::FillEnvelopeElements(const TElemZoneHeated &zone) {
    m_tables.Append(TReportTable::EnveloppeElements,
                    {{"Level", std::int64_t{1}}, {"NameItem", zone.Name()}});
    for (TElement *e : m_elements) {
        // m_elements can also hold parts of a neighbouring zone; they stay out of this zone's
        // rows.
        if (e->IsA(eltElemSystem) || !e->IsWithin(zone))
            continue;
        const auto *env = KindCast<const TElemEnveloppe>(e);
        const auto *item = KindCast<const TElemItem>(e);
        if (!env && !item)
            continue;
        long double losses = 0;
        for (int m = 1; m <= 12; ++m)
            losses += e->HeatLoss(m, &zone);
        long double u = e->MeanU();
        long double b = e->MeanReductionFactor();
        const std::string model = ModelsWanted() ? m_models.ModelCode(*e, m_tables) : std::string();
        // U is rounded before AbU is formed, so the product agrees with the printed U.
        if (u != 0)
            u = RoundTo(u, 3);
        long double area = 0;
        long double orientation = 0;
        long double incline = 0;
        int count = 1;
        if (item) {
            // For one object; count multiplies it in AbU. Kinds without a number of objects count
            // once.
            area = item->Get(TElemItem::Area_B);
            if (const auto *w = KindCast<const TElemItemWindow>(e))
                count = w->Get(TElemItemWindow::NbObjects);
            else if (const auto *d = KindCast<const TElemItemDoor>(e))
                count = d->Get(TElemItemDoor::NbObjects);
            else if (const auto *s = KindCast<const TElemItemStoreBox>(e))
                count = s->Get(TElemItemStoreBox::NbObjects);
            orientation = item->Azimuth();
            incline = item->Tilt();
        } else {
            area = env->NetArea();
            orientation = env->AbsoluteOrientation();
            incline = env->Get(TElemEnveloppe::Incline);
        }
        // Uses the unrounded b: 10 × 0.456 × 0.2 × 1 = 0.912, stored as 0.9. Only then is b
        // rounded to 0.46, and the bridges below work with that.
        const long double abu = RoundTo(area * b * u * count, 1);
        b = RoundTo(b, 2);
        const std::string parentName = e->Parent() ? e->Parent()->Name() : std::string();

        if (const auto *lin = KindCast<const TElemItemThermLin>(e)) {
            const int type = lin->Get(TElemItemThermLin::Type_ThermalBriges);
            const long double psi = lin->Get(TElemItemThermLin::U_Value_Lin);
            const long double length = lin->Get(TElemItemThermLin::Length);
            const int n = lin->Get(TElemItemThermLin::NbObjects);
            // 0.1 × 20 m × 0.8 × 2 pieces = 3.2. The sum per type takes it unrounded, the row
            // rounded to 0.01. Types outside 1 to 5 are listed but enter no sum.
            const long double product = psi * length * b * n;
            if (type >= 1 && type <= 5)
                m_bridgeTypeSums[static_cast<std::size_t>(type)] += product;
            m_tables.Append(TReportTable::ThermaLinearbridge,
                            {{"Designation", "   " + e->Name()},
                             {"Code", m_family == FamilySia ? "L" + std::to_string(type) : "-"},
                             {"Value", D(psi)},
                             {"Length", D(length)},
                             {"mphi", D(RoundTo(product, 2))},
                             {"b", D(b)},
                             {"ParentName", parentName},
                             {"pertes", D(losses)},
                             {"NbElem", std::int64_t{n}}});
            continue;
        }
        // Like the linear bridge without a length: 3 × 0.5 × 0.8 = 1.2.
        if (const auto *pt = KindCast<const TElemItemThermPt>(e)) {
            const long double chi = pt->Get(TElemItemThermPt::U_Value_Pt);
            const int n = pt->Get(TElemItemThermPt::NbThermalPtBriges);
            m_tables.Append(TReportTable::ThermalPonctuelBridge,
                            {{"Designation", "   " + e->Name()},
                             {"Code", m_family == FamilySia ? std::string("P1") : "-"},
                             {"Value", D(chi)},
                             {"Numbers", std::int64_t{n}},
                             {"mchi", D(RoundTo(n * chi * b, 2))},
                             {"b", D(b)},
                             {"ParentName", parentName},
                             {"pertes", D(losses)}});
            continue;
        }

        // The SIA family prints the norm label, the Italian one a class for windows and doors
        // only; the rest keep the dash.
        std::string code = "-";
        if (m_family == FamilySia) {
            code = e->NormLabel();
        } else if (m_family == FamilyItalian) {
            if (const auto *w = KindCast<const TElemItemWindow>(e))
                code = ItalianClassName(w->Get(TElemItemWindow::UNIPermSerr));
            else if (const auto *d = KindCast<const TElemItemDoor>(e))
                code = ItalianClassName(d->Get(TElemItemDoor::UNIPermSerr));
        }
        // Stays 0 unless the adjacency value tested here is 1, so other boundaries share one
        // cached label per code.
        long double depth = 0;
        if (item && item->GainsAdjacencyKind() == 1)
            depth = item->EnvelopeDepth();
        else if (env && env->Get(TElemEnveloppe::Against_P) == 1)
            depth = env->Get(TElemEnveloppe::Depth);
        // Items have no boundary of their own here; the envelope above them decides, and code 1 is
        // taken if there is none.
        const TElemEnveloppe *boundary = EnvelopeOf(*e);
        const int adjacency = boundary ? boundary->AdjacencyCode() : 1;

        TRowValues row{{"Level", std::int64_t{item ? 3 : 2}},
                       {"NameItem", item ? "   " + e->Name() : e->Name()},
                       {"Code", code},
                       {"UValue", D(u)},
                       {"Area", D(area)},
                       {"B", D(b)},
                       {"AbU", D(abu)},
                       {"Models", model},
                       {"Adjacient", BoundaryLabel(adjacency, depth)},
                       {"Orientation", D(orientation)},
                       {"Inclinaison", D(incline)},
                       {"NbElem", std::int64_t{count}},
                       {"Pertes", D(losses)}};
        const auto *window = KindCast<const TElemItemWindow>(e);
        const auto *collector = KindCast<const TElemItemWinColl>(e);
        const auto *tiWall = KindCast<const TElemItemIsolatedWall>(e);
        if (window || collector || tiWall) {
            long double g = 0, gp = 0;
            // Outside the SIA family a window computes its own g and leaves gp at 0; the other
            // cases take both from their glazing.
            if (window && m_family != FamilySia)
                g = window->CalcGValue();
            else
                GlazingGValues(window      ? window->GetGlazing()
                               : collector ? collector->GetGlazing()
                                           : tiWall->GetGlazing2(),
                               g, gp);
            row.emplace_back("GValue", D(g));
            row.emplace_back("GpValue", D(gp));
        }
        m_tables.Append(TReportTable::EnveloppeElements, row);
    }
}

// Averages the temperatures of heating elements, weighted by area × U × reduction factor, apart
// for windows (Tetah) and partial surfaces (MaxTetah). Weights 2 at 30° and 1 at 45° give 105 / 3
// = 35°. A mean of 0 leaves its field out of the row.
void TdmReport3SIA380::AddSpecialEntryRow(const TElemZoneHeated &zone) {
    long double surfaceWeight = 0, surfaceSum = 0, windowWeight = 0, windowSum = 0;
    for (const TElement *e : m_elements) {
        if (!e->IsWithin(zone))
            continue;
        if (const auto *w = KindCast<const TElemItemWindow>(e)) {
            const long double t = w->Get(TElemItemWindow::Heat_Max_Temp);
            if (t > 0 && w->Get(TElemItemWindow::Heating_Elem) != 0) {
                const long double weight = w->TotalArea() * w->MeanU() * w->MeanReductionFactor();
                windowWeight += weight;
                windowSum += weight * t;
            }
        } else if (const auto *s = KindCast<const TElemItemPartSurf>(e)) {
            const long double t = s->Get(TElemItemPartSurf::Heat_Max_Temp);
            if (t > 0 && s->Get(TElemItemPartSurf::Heating_Elem) != 0) {
                const long double weight = s->Get(TElemItem::Area_B) * s->Get(TElemItem::U_Value) *
                                           s->MeanReductionFactor();
                surfaceWeight += weight;
                surfaceSum += weight * t;
            }
        }
    }
    const long double maxTetah = Ratio(surfaceSum, surfaceWeight);
    const long double tetah = Ratio(windowSum, windowWeight);
    // Regulation 1 to 3 is stored as 0 to 2 in Fg, other values as 0; iFG keeps the raw number.
    const int regulation = zone.Get(TElemZoneHeated::Htg_Reg);
    TRowValues row{{"ThermalName", zone.Name()},
                   {"Cap_Therm", D(zone.Get(TElemZone::Capa_Th) / 1000)},
                   {"Fg", double(regulation >= 1 && regulation <= 3 ? regulation - 1 : 0)},
                   {"iFG", std::int64_t{regulation}},
                   {"VEBF", D(zone.CalcAirChangeDay())},
                   {"Area", D(zone.EnergyReferenceArea())},
                   {"ReducHeatLux", 0.0}};
    if (maxTetah != 0)
        row.emplace_back("MaxTetah", D(maxTetah));
    if (tetah != 0)
        row.emplace_back("Tetah", D(tetah));
    m_tables.Append(TReportTable::SpecialEntry, row);
}

// Sums areas and solar weights by orientation and writes them in one wide row. Group 1 holds
// envelope and added surface areas, 2 openings and glazed areas, 3 their sum, 4 the share of 2 in
// 3, 5 the remaining shading factor, 6 to 8 the parts of horizon, overhangs and fins. Unlike
// FillEnvelopeElements it also counts elements of other zones, in the column seen from this side.
void TdmReport3SIA380::FillOrientationTable(const TElemZoneHeated &zone) {
    std::array<std::array<long double, 11>, 9> g{}; // groups 1..8 at index 1..8
    std::array<long double, 11> w{}, ws{}, wh{}, wo{}, wf{};
    for (const TElement *e : m_elements) {
        if (e->IsA(eltElemSystem))
            continue;
        const TElemEnveloppe *env = EnvelopeOf(*e);
        if (!env)
            continue;
        const std::size_t col = EnvelopeColumn(*env, e->IsWithin(zone));
        if (e == env) {
            g[1][col] += env->NetArea();
            continue;
        }
        const auto *item = KindCast<const TElemItem>(e);
        if (!item)
            continue;
        const long double areaB = item->Get(TElemItem::Area_B);
        if (e->IsA(eltElemItemPartSurf) || e->IsA(eltElemItemIsolatedWall) ||
            e->IsA(eltElemItemStoreBox) || e->IsA(eltElemItemWinColl))
            g[1][col] += areaB;
        long double a = 0, ff = 0, gv = 0, s = 0;
        TShadingParts parts;
        // A door counts as an opening but gets no solar weight.
        if (e->IsA(eltElemItemDoor)) {
            g[2][col] += item->TotalArea();
            continue;
        }
        if (const auto *win = KindCast<const TElemItemWindow>(e)) {
            a = win->TotalArea();
            g[2][col] += a;
            ff = win->FrameFraction();
            gv = win->CalcGValue();
            s = m_models.WindowShading(*win, parts);
        } else if (const auto *c = KindCast<const TElemItemWinColl>(e)) {
            a = areaB;
            g[2][col] += a;
            ff = c->Get(TElemItemWinColl::Frm_Fraction);
            gv = c->CalcGValue2();
            s = MeanShadedFraction(*c, parts);
        } else if (const auto *t = KindCast<const TElemItemIsolatedWall>(e)) {
            a = areaB;
            g[2][col] += a;
            ff = t->Get(TElemItemIsolatedWall::Frm_Fraction2);
            gv = t->CalcGValue();
            s = MeanShadedFraction(*t, parts);
        } else {
            continue;
        }
        // The glass share of the area times g: (1 - 0.3) × 2 × 0.5 = 0.7. Shading is averaged with
        // these weights, so a large clear window counts more than a small dark one.
        const long double weight = (1 - ff) * a * gv;
        w[col] += weight;
        ws[col] += weight * s;
        wh[col] += weight * parts.Horizon;
        wo[col] += weight * parts.Overhang;
        wf[col] += weight * parts.Fins;
    }
    // Runs over the ten single columns only, or the total would add itself. Group 3 is formed
    // first because it is summed in the same step.
    for (std::size_t c = 0; c < TotalColumn; ++c) {
        g[3][c] = g[1][c] + g[2][c];
        for (std::size_t k = 1; k <= 3; ++k)
            g[k][TotalColumn] += g[k][c];
    }
    // After the totals, so that the last column is a ratio of sums and not a sum of ratios.
    for (std::size_t c = 0; c <= TotalColumn; ++c)
        g[4][c] = Ratio(g[2][c], g[3][c]);
    // Weights 0.7 and 0.3 with shading 0.2 and 0.5 give ws = 0.29 and a factor of 0.71. Without
    // glass the factor is 1, unshaded. The floor column has no shading groups.
    for (std::size_t c = 0; c < FloorColumn; ++c) {
        g[5][c] = w[c] != 0 ? 1 - ws[c] / w[c] : 1;
        g[6][c] = Ratio(wh[c], w[c]);
        g[7][c] = Ratio(wo[c], w[c]);
        g[8][c] = Ratio(wf[c], w[c]);
    }
    const long double ae = zone.EnergyReferenceArea();
    m_translucentRatio = Ratio(g[2][TotalColumn], ae) * 100;
    std::vector<std::string> names;
    TRowValues row{{"idHeatedZone", std::int64_t{m_zoneNumber}},
                   {"RTransSRE", D(m_translucentRatio)},
                   {"SRE", D(ae)}};
    // Groups 1 to 4 have eleven columns and 5 to 8 nine, so 80 names come out and 88 is room
    // enough.
    names.reserve(88);
    for (std::size_t k = 1; k <= 8; ++k)
        for (std::size_t c = 0; c <= TotalColumn; ++c)
            if (k <= 4 || c < FloorColumn)
                names.push_back(ColumnNames[c] + std::to_string(k));
    // i pairs names with values, so this loop must keep the order and the filter of the one above.
    std::size_t i = 0;
    for (std::size_t k = 1; k <= 8; ++k)
        for (std::size_t c = 0; c <= TotalColumn; ++c)
            if (k <= 4 || c < FloorColumn)
                row.emplace_back(names[i++], D(g[k][c]));
    m_tables.Append(TReportTable::BFactor, row);
}

void TdmReport3SIA380::AddComparisonRow(const TCalcPass &context, const TElemZoneHeated &zone) {
    const auto *building = KindCast<const TElemBuilding>(&m_building);
    const long double sre0 = zone.GrossFloorArea();
    const long double people = zone.Get(TElemZone::People);
    const long double capacity = AirHeatCapacity(building ? building->CalcAltitude() : 0);
    const std::vector<int> months = PeriodMonths(building ? building->CalcFirstMonth() : 1,
                                                 building ? building->CalcLastMonth() : 12);
    // Mean air flow over the months of the period, then per m² of gross floor area: monthly flows
    // of 60 and 90 have a mean of 75, which on 150 m² is 0.5. An empty period gives 0.
    long double rate = 0;
    for (int m : months)
        rate += Ratio(zone.VentilationCoefficient(m), capacity);
    rate = Ratio(Ratio(rate, static_cast<long double>(months.size())), sre0);
    const TAHeatingPower power = zone.CalcHeatingPower(context);
    m_tables.Append(TReportTable::Comparaison, {{"NameHeatedZone", zone.Name()},
                                                {"SRE", D(zone.EnergyReferenceArea())},
                                                {"TInt", D(zone.Get(TElemZone::Int_Temp))},
                                                {"PArea", D(Ratio(sre0, people))},
                                                {"Qp", D(zone.CalcHeatPerPerson())},
                                                {"PPresence", D(zone.CalcOccupancyHours())},
                                                {"Qe", D(zone.CalcElectricity())},
                                                {"fe", D(zone.CalcElectricityFactor())},
                                                {"VSRE0", D(rate)},
                                                {"PowerNeeds", D(power.TotalPower)},
                                                {"PowerNeedsECS", D(power.WaterPower)}});
}

// Gives each bridge table without bridges one blank row. It must wait until all zones are done, or
// the blank row would stand above real ones.
void TdmReport3SIA380::CompleteEmptyTables() {
    for (TReportTable t : {TReportTable::ThermalPonctuelBridge, TReportTable::ThermaLinearbridge})
        if (m_tables[t].Empty())
            m_tables.Append(t, {});
}

// Works on the stored rows alone, without the zones, so it serves for any table set with these two
// tables filled. Envelope ratio and limit come from ZoneArea, the demands from ThermalBalance.
TWeightedTotals WeightedTotals(const TReportTables &tables) {
    const TMemTable &zones = tables[TReportTable::ZoneArea];
    const TMemTable &balance = tables[TReportTable::ThermalBalance];
    long double sre = 0, asre = 0, ch = 0, sre0 = 0;
    for (std::size_t r = 0; r < zones.RowCount(); ++r) {
        // 100 m² with a ratio of 2 and 300 m² with 1 give 500 / 400 = 1.25.
        const long double a = zones.AsFloat(r, "SRE");
        sre += a;
        asre += a * zones.AsFloat(r, "ASRE");
        ch += a * zones.AsFloat(r, "CH");
        sre0 += zones.AsFloat(r, "SRE0");
    }
    // The forms and the information sheet print the demands their table defines: area-weighted
    // means of the thermal-balance rows as stored (to 0.1), not of the zones' unrounded figures.
    long double bSre = 0, qh = 0, qww = 0;
    for (std::size_t r = 0; r < balance.RowCount(); ++r) {
        const long double a = balance.AsFloat(r, "SRE");
        bSre += a;
        qh += a * balance.AsFloat(r, "Qh");
        qww += a * balance.AsFloat(r, "Qww");
    }
    TWeightedTotals t;
    // A building without reference area gives totals of 0, never a division by zero.
    t.EnvelopeRatio = RoundTo(Ratio(asre, sre), 2);
    t.Limit = RoundTo(Ratio(ch, sre), 0);
    t.GrossFloorArea = sre0;
    // The area of the balance rows, which is also the divisor of the two demands, so that area ×
    // demand gives back the total energy.
    t.ReferenceArea = bSre;
    t.HeatingDemand = Ratio(qh, bSre);
    t.HotWaterDemand = Ratio(qww, bSre);
    return t;
}

// Adds the demand from the members AddZoneRow summed. It stays in MJ and unrounded even when the
// table holds kWh.
TWeightedTotals TdmReport3SIA380::ComputeWeightedTotals() const {
    TWeightedTotals t = WeightedTotals(m_tables);
    t.HeatingDemandMJ = Ratio(m_areaTimesDemandMJ, m_areaForDemandMJ);
    return t;
}

} // namespace calv
