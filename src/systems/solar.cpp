/*
 * Carries the building's solar collectors and storage tank through loading, checking, UK data
 * exchange and the monthly heat balance. A yearly run turns the tank's starting temperature into
 * stored energy, then feeds each month the energy left by the one before. Within a month,
 * collector irradiation, shading and cover glazing give the gains, the tank's geometry and
 * surroundings give the losses, and demand is met first from the gains and then from the store.
 * Collectors and tank find each other only as children of the same building, so an element outside
 * a building gets neutral results. The zone around the tank is resolved after loading, and its
 * placement codes are kept in step with that link.
 */
#include "systems/solar.h"

#include "building/balance_pass.h"
#include "building/building.h"
#include "building/calc_reference.h"
#include "building/heated_zone.h"
#include "building/zone_other.h"
#include "core/element_io.h"
#include "core/sbem_io.h"
#include "core/services.h"
#include "core/toolbox/helpers.h"
#include "core/toolbox/physics.h"
#include "core/toolbox/physics_tables.h"
#include "envelope/surroundings.h"
#include "refdata/glazing.h"
#include "refdata/meteo.h"
#include "systems/hot_water.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace calv {

namespace {

constexpr int ObjectSES = 10;                    // "SES"
constexpr long double WaterHeatCapacity = 4.18L; // MJ/(m³K)
// One watt held for a day is 86 400 J, or 0.0864 MJ. It turns the tank's W/K × K × days into the
// MJ the balance counts in.
constexpr long double MJPerWattDay = 0.0864L;
// Temperature lift of the collectors above the mean storage temperature, by mode.
constexpr long double CollectorLift[3] = {0, 5, 15};
// The fixed room temperature the dynamic shading of a collector is taken against.
constexpr long double CollectorRoomTemperature = 20;

// Gives the root only when it is a building. An element held under any other root yields nullptr,
// so callers must test the result before looking for a station, zones or siblings.
const TElement *BuildingOf(const TElement &element) {
    const TElement &root = element.Root();
    return root.IsA(eltElemBuilding) ? &root : nullptr;
}

// Wraps around the year: month 1 with step -1 gives (0 - 1 + 12) % 12 + 1 = 12, and month 12 with
// step 1 gives 24 % 12 + 1 = 1. The added 12 keeps the remainder from going negative in January.
int NeighbourMonth(int month, int step) {
    return (month - 1 + step + 12) % 12 + 1;
}

// Only converts the type and subtracts nothing: the station's monthly tables and DaysPerMonth are
// indexed from 1. Arrays that start at 0, such as the yearly results and the demand, must be given
// month - 1.
std::size_t M(int month) {
    return static_cast<std::size_t>(month);
}

} // namespace

// ---- collector: cover glazing and generator -----------------------------------------------------

const TGlazing *TElemSolarCaptor::GetGlazing() const {
    // The cover that counts, which may be the model's. The balance and the glazing list take this
    // one, whereas copying takes the collector's own link.
    return TGlazingLink::EffectiveOf(*this, &TElemSolarCaptor::m_glazing);
}

void TElemSolarCaptor::SetGlazing(const TGlazing *glazing, bool followModel, TSet flags) {
    TGlazingLink::SetOf(*this, m_glazing, glazing, followModel, flags);
}

TElement *TElemSolarCaptor::GetDHWGenerator() const {
    const std::string &guid = Get(SBEMSESDHW);
    const TElement *building = BuildingOf(*this);
    // An empty GUID means the collector is not connected, so it ends here instead of being
    // searched for.
    if (guid.empty() || !building)
        return nullptr;
    return building->FindByGuid(guid, 0);
}

// ---- collector: shading and irradiation ---------------------------------------------------------

long double TElemSolarCaptor::PlaneIrradiationAt(const TMeteo *station, int month) const {
    // Refuses a month outside 1 to 12 before it can index the station's tables.
    if (!station || month < 1 || month > 12)
        return 0;
    // The four vertical values go in as west, south, north, east. They share one type, so a
    // swapped pair would still compile and quietly turn the collector to another side.
    return ValueByOrientationAndTilt(
        Get(Orientation), Get(Incline), station->GH_Mth[M(month)],
        station->VerticalIrradiation(month, ipWest), station->VerticalIrradiation(month, ipSouth),
        station->VerticalIrradiation(month, ipNorth), station->VerticalIrradiation(month, ipEast));
}

// Hands ShadedFractionByKind two callables, one for the geometric shading and one for the
// irradiance per kelvin that dynamic shading needs. The monthly balance calls this directly with
// the station and norm family it already has; ShadedFraction looks both up first.
long double TElemSolarCaptor::ShadedFractionAt(const TMeteo *station, int family, int month) const {
    // A model counts as unshaded, whatever shading it stores.
    if (IsModel())
        return 0;
    TShadingParts parts;
    return ShadedFractionByKind(
        *this, Shd,
        [&](TShadingParts &geometric) {
            const TShadingPlace place{family, IsHorizontal(), station ? station->Latitude : 0,
                                      Get(Orientation)};
            return GeometricShading(*this, Shd, place, geometric);
        },
        [&] {
            // Without a station or a valid month the zeros stand in for the climate, which also
            // keeps the month from indexing the tables out of range.
            if (!station || month < 1 || month > 12)
                return IrradiancePerKelvin(0, 0, 0);
            // The difference is the fixed 20 °C less the month's outdoor mean: 15 K at 5 °C
            // outdoors, and negative once the month is warmer than 20 °C.
            return IrradiancePerKelvin(PlaneIrradiationAt(station, month),
                                       CollectorRoomTemperature - station->Te_Mth[M(month)],
                                       DaysPerMonth[M(month)]);
        },
        parts);
}

long double TElemSolarCaptor::ShadedFraction(int month) const {
    const TElement *building = BuildingOf(*this);
    const auto *b = building ? KindCast<const TElemBuilding>(building) : nullptr;
    return ShadedFractionAt(building ? BuildingStation(*building) : nullptr,
                            b ? b->NormFamily() : 0, month);
}

// Runs the geometric calculation directly, without the month, the choice by kind or the exemption
// for models that ShadedFractionAt applies. The separate parts are filled in and dropped; only the
// total is returned.
long double TElemSolarCaptor::ShadingReduction() const {
    const TElement *building = BuildingOf(*this);
    const auto *b = building ? KindCast<const TElemBuilding>(building) : nullptr;
    const TMeteo *station = building ? BuildingStation(*building) : nullptr;
    TShadingParts parts;
    const TShadingPlace place{b ? b->NormFamily() : 0, IsHorizontal(),
                              station ? station->Latitude : 0, Get(Orientation)};
    return GeometricShading(*this, Shd, place, parts);
}

// ---- collector: element operations --------------------------------------------------------------

void TElemSolarCaptor::InitExtra(bool followModel) {
    TElemSystem::InitExtra(followModel);
    m_glazing.Set(nullptr, followModel);
}

void TElemSolarCaptor::Init(TElement *parent) {
    TElemSystem::Init(parent);
    m_glazing.Clear();
}

// The base class gets the key first, and true means the line has been used up. The old key "area"
// is stored in Area_B.
bool TElemSolarCaptor::ReadLegacyProperty(const std::string &key, const std::string &text) {
    if (TElemSystem::ReadLegacyProperty(key, text))
        return true;
    if (SameText(key, "area")) {
        SetPropertyFromText(Prop(Area_B), text);
        return true;
    }
    if (SameText(key, "glz_type")) {
        m_glazing.Read(text);
        return true;
    }
    return false;
}

void TElemSolarCaptor::WriteLinks(const std::string &indent, TextFileWriter &file) const {
    TElemSystem::WriteLinks(indent, file);
    // The key must stay the one ReadLegacyProperty accepts, or the cover is lost when the file is
    // read again.
    m_glazing.Write(file, "glz_type", indent);
}

void TElemSolarCaptor::CopyExtraTo(TElement &dest) const {
    TElemSystem::CopyExtraTo(dest);
    // The own reference: a cover that followed the model arrives as none.
    if (auto *collector = KindCast<TElemSolarCaptor>(&dest))
        collector->m_glazing.Set(m_glazing.Glazing(), false);
}

void TElemSolarCaptor::CollectGlazings(TGlazingRefs &list, bool activeOnly) {
    // The effective cover is listed whatever activeOnly says; the flag is only passed on to the
    // base class.
    m_glazing.CollectEffective(GetGlazing(), list);
    TElemSystem::CollectGlazings(list, activeOnly);
}

// A collector has no zone of its own, so it answers through the tank beside it. The first tank
// among the siblings decides alone; without a parent or a tank the answer is false.
bool TElemSolarCaptor::RelatesToZone(const TElement &zone) {
    if (!Parent())
        return false;
    for (const auto &c : Parent()->Children())
        if (auto *tank = KindCast<TElemSolarStock>(c.get()))
            return tank->RelatesToZone(zone);
    return false;
}

namespace {

bool OutsideFraction(long double v) {
    return !(v >= 0 && v <= 1); // NaN is outside
}

} // namespace

// The checks are chained with ||, so the first one that returns true stops those after it. A
// collector with both a zero area and a bad shading factor reports only the area.
bool TElemSolarCaptor::CheckSelf(int normIndex, TMessageList *messages) const {
    bool failed = false;
    // The shaded fraction the balance takes (the geometric one is computed): one above 1 or
    // below 0 turns the gains negative or beyond the irradiation. The UK engine takes none.
    const int shading = Get(Shd.Shading);
    // Which factors are tested follows the shading kind: kind 2 uses a minimum and a maximum, so
    // both must lie in 0 to 1; kind 3 is computed and has nothing to test; the others use the
    // single factor. With kind 2, a minimum of 0.1 and a maximum of 1.2 fails.
    const bool shadingOutside =
        !IsSbemNorm(normIndex) &&
        (shading == 2 ? OutsideFraction(Get(Shd.FactorMin)) || OutsideFraction(Get(Shd.FactorMax))
                      : shading != 3 && OutsideFraction(Get(Shd.Factor)));
    AddCheckMessage(IsSbemNorm(normIndex) && Get(SBEMSESDHW).empty(), failed, messages,
                    "SBEMSESDHW", "DHW - SES no connection in %s") ||
        AddCheckMessage(Get(Area_B) <= 0, failed, messages, "StdArea_B", "Surface <= 0 dans %s") ||
        AddCheckMessage(shadingOutside, failed, messages, "ShadedFraction",
                        "Fraction ombrée hors de 0 à 1 dans %s");
    return failed;
}

void TElemSolarCaptor::WriteSBEMObject(TElement * /*context*/, TSBEMDataWriterCustom &writer,
                                       bool & /*continueWalk*/) const {
    writer.BeginObject(ObjectSES, *this, "");
    writer.WriteInteger("MULTIPLIER", Get(Multiplier));
    writer.WriteFloat("AREA", Get(Area_B));
    writer.WriteString("SES-ORIENTATION", writer.OrientationName(Get(Orientation)), false);
    writer.WriteFloat("SES-INCLINATION", Get(Incline));
    writer.EndObject();
}

void TElemSolarCaptor::ReadSBEMProperty(const std::string &key, const std::string &value,
                                        TSBEMDataReaderCustom &reader) {
    if (SameText(key, "MULTIPLIER")) {
        Set(Multiplier, reader.ReadInteger(key, value, 1));
    } else if (SameText(key, "AREA")) {
        Set(Area_B, reader.ReadFloat(key, value, 0));
    } else if (SameText(key, "SES-ORIENTATION")) {
        bool horizontal = false;
        Set(Orientation, reader.ReadOrientation(key, value, 0, horizontal));
        // A horizontal orientation forces the incline to 0. An SES-INCLINATION read afterwards
        // still replaces it, so the order of the lines in the file matters.
        if (horizontal)
            Set(Incline, 0.0L);
    } else if (SameText(key, "SES-INCLINATION")) {
        Set(Incline, reader.ReadFloat(key, value, 0));
    } else {
        // An unknown key leaves a message and changes nothing, so reading can go on.
        reader.AddMessage("unknown property in element " + Name() + " : " + key + " = " + value);
    }
}

// ---- storage ------------------------------------------------------------------------------------

TElementList TElemSolarStock::FillZoneList() const {
    // Built afresh from the building's children on each call, so it follows added and removed
    // zones. Outside a building it is empty, and CanReference then refuses everything.
    TElementList zones;
    if (const TElement *building = BuildingOf(*this))
        for (const auto &c : building->Children())
            if (c->IsA(eltElemZone))
                zones.push_back(c.get());
    return zones;
}

bool TElemSolarStock::CanReference(const TElement &element) const {
    const TElementList zones = FillZoneList();
    // Compares addresses, not names: a zone of the same name in another building is refused.
    return std::find(zones.begin(), zones.end(), &element) != zones.end();
}

long double TElemSolarStock::OuterDiameter() const {
    const long double h = Get(Depth);
    if (h <= 0)
        return 0;
    // The inner radius comes from volume and height, r = √(V / (πh)), and the insulation is added
    // on both sides. With 6.283 m³, 2 m height and 0.1 m insulation, r is 1 m and the result 2.2
    // m.
    return 2 *
           (std::sqrt(Get(Volume_net) / (h * std::numbers::pi_v<long double>)) + Get(Thickness));
}

long double TElemSolarStock::Capacity() const {
    // A 10 m³ tank gives 41.8 MJ/K, so heating it from 20 to 60 °C stores 1672 MJ.
    return Get(Volume_net) * WaterHeatCapacity;
}

long double TElemSolarStock::TransmissionCoefficient() const {
    const long double lambda = Get(Conductivity), d = Get(Thickness), h = Get(Depth);
    const long double pi = std::numbers::pi_v<long double>;
    const long double r = h > 0 ? std::sqrt(Get(Volume_net) / pi / h) : 0;
    long double b = 0;
    // All three must be positive, since the formula divides by d, r and the logarithm of (r + d) /
    // r; otherwise the tank loses nothing. The r / d term stands for the two flat ends, the other
    // for the insulated side wall. With λ 0.05, r 1 m, d 0.1 m and h 2 m: 0.314 × (10 + 19.08) ≈
    // 9.1 W/K.
    if (h > 0 && d > 0 && r > 0)
        b = lambda * 2 * pi * r * (r / d + h / ((r + d) * std::log((r + d) / r)));
    // Conv_Augm is a relative surcharge: 0.1 raises the coefficient by 10 %.
    return b * (Get(Conv_Augm) + 1);
}

void TElemSolarStock::SolarSystemSummary(long double &tMin, long double &tMax, long double &volume,
                                         long double &collectorArea) const {
    tMin = Get(T_Min);
    tMax = Get(T_Max);
    volume = Get(Volume_net);
    collectorArea = 0;
    if (const TElement *building = BuildingOf(*this))
        for (const auto &c : building->Children())
            if (const auto *collector = KindCast<const TElemSolarCaptor>(c.get()))
                collectorArea += collector->Get(TElemSolarCaptor::Area_B);
}

void TElemSolarStock::PlacementZoneChanged(TElement *zone) {
    constexpr TSet flags = TSet::Modified | TSet::Notify;
    if (zone) {
        // Each code is written only when it differs, so choosing the same zone again raises
        // neither Modified nor Notify.
        if (Get(Against_P) != PlacedInZone)
            Set(Against_P, PlacedInZone, flags);
        if (Get(Against_S) != 0)
            Set(Against_S, 0, flags);
        zone->RefreshEditor();
    } else if (Get(Against_P) == PlacedInZone) {
        // Only a tank that was coded as standing in a zone is reset; other placement codes survive
        // the loss of the link. The resulting 0 is what CheckSelf reports as no placement chosen.
        Set(Against_P, 0, flags);
        Set(Against_S, 0, flags);
    }
    RefreshEditor();
}

bool TElemSolarStock::ReadLegacyProperty(const std::string &key, const std::string &text) {
    if (TElemSystem::ReadLegacyProperty(key, text) ||
        ReadAgainstLegacy(Prop(Against_P), Prop(Against_S), key, text))
        return true;
    if (SameText(key, "elem_adj") || SameText(key, "zone_adj")) {
        // Only the text is kept, because the zone it names may not have been read yet.
        // AfterLoadResolve looks it up once loading is done.
        SetPendingReference(text);
        return true;
    }
    return false;
}

void TElemSolarStock::WriteLinks(const std::string &indent, TextFileWriter &file) const {
    TElemSystem::WriteLinks(indent, file);
    if (Reference())
        WriteKeyLine(file, "elem_adj", Reference()->Name(), indent);
}

// Turns the name kept while reading into the link to the zone. The link is made only if the loaded
// placement code says the tank stands in a zone. A name that finds nothing leaves the codes as
// loaded and the tank without a zone.
void TElemSolarStock::AfterLoadResolve() {
    const int against = Get(Against_P);
    TElement *zone = nullptr;
    if (!PendingReference().empty())
        if (TElement *building = HasServices() ? Services().Building() : nullptr)
            zone = TElement::FindByName(*building, PendingReference(), false);
    // Cleared whether or not the name was found, and before the base class runs, so nothing is
    // left pending for it.
    SetPendingReference({});
    if (zone && against == PlacedInZone) {
        if (CanReference(*zone)) {
            SetReference(zone);
        } else {
            // The name matched an element that is not a zone directly under the building. Both
            // codes go back to 0 so that they do not claim a placement with no link behind it.
            SetPropertyFromText(Prop(Against_P), "0");
            SetPropertyFromText(Prop(Against_S), "0");
        }
    }
    TElemSystem::AfterLoadResolve();
}

TElement *TElemSolarStock::SetReferenceByName(const std::string &name) {
    TElemSystem::SetReferenceByName(name);
    PlacementZoneChanged(Reference());
    return Reference();
}

TElement *TElemSolarStock::SetReference(TElement *element) {
    TElemSystem::SetReference(element);
    // Passes on the reference the base class actually holds, not the argument, so the codes agree
    // with the link even if the two differ.
    PlacementZoneChanged(Reference());
    return Reference();
}

bool TElemSolarStock::RelatesToZone(const TElement &zone) {
    TElement *placement = Reference();
    return placement && placement->IsA(eltElemZone) && placement->RelatesToZone(zone);
}

// The norm plays no part here. The checks are chained with ||, so the first that returns true
// hides the later ones, and a tank may need several rounds of correction.
bool TElemSolarStock::CheckSelf(int /*normIndex*/, TMessageList *messages) const {
    bool failed = false;
    // The balance defines every other tank: a start above the maximum is drawn and then held to
    // it, a maximum at or below the minimum stores nothing, no thickness or height loses nothing.
    AddCheckMessage(Get(T_Max) <= 0, failed, messages, "StdT_Max",
                    "Température max <= 0 dans %s") ||
        AddCheckMessage(Get(Volume_net) <= 0, failed, messages, "Volume_Net",
                        "Volume Net <= 0 dans %s") ||
        AddCheckMessage(Get(Against_P) < 1, failed, messages, "StdAgainst_P",
                        "Pas choisi l'emplacement (la zone dans laquelle le stock se trouve) "
                        "dans %s") ||
        // It would turn the tank's losses into gains.
        AddCheckMessage(Get(Conductivity) < 0, failed, messages, "StockConductivity",
                        "Conductivité négative dans %s");
    return failed;
}

// ---- the balance --------------------------------------------------------------------------------

namespace {

// Temperature around the tank in the month: its zone's, or outdoors without one.
long double SurroundingTemperature(TElement *zone, const TMeteo &station, int month) {
    // An element that is neither a heated zone nor one of the other zones falls through to the
    // outdoor temperature.
    if (zone) {
        if (zone->IsA(eltElemZoneHeated))
            return envctx::RoomTemperature(*zone, month);
        if (zone->IsA(eltElemZoneOther))
            return envctx::MonthTemperature(*zone, month);
    }
    return station.Te_Mth[M(month)];
}

// Collector efficiency for a third's irradiation with the cover's U and g.
long double CollectorEfficiency(const TGlazing &cover, long double irradiation, long double tColl,
                                long double te) {
    // Air at least as warm as the collector means no heat is lost, so the efficiency is full.
    // Returning here also keeps the divisor below strictly positive.
    if (te >= tColl)
        return 1;
    // With 400 MJ/m² and a 40 K difference the logarithm is 1, so the result is U + Gg, held to 0
    // to 1. Zero irradiation sends the logarithm to minus infinity: a positive Gg then clamps to
    // 0, and a Gg of 0 gives NaN, which is why NaN is caught first.
    const long double eta = cover.U + cover.Gg * std::log10(irradiation / (tColl - te));
    return std::isnan(eta) ? 0 : std::clamp(eta, 0.0L, 1.0L);
}

} // namespace

// Works in two stages. The month's three thirds first add up tank losses and collector gains at a
// fixed storage temperature; the energy account then takes off the losses, sets gains against
// demand, and draws on or fills the tank. The caller must pass the returned StoredEnergy into the
// next month.
TSolarMonth MonthlySolarBalance(const TElemSolarStock &tank, const TElemBuilding &building,
                                int month, int mode, long double stored, long double demand) {
    using S = TElemSolarStock;
    TSolarMonth r;
    r.StartEnergy = stored;
    r.Demand = demand;
    const TMeteo *station = BuildingStation(building);
    const long double tMin = tank.Get(S::T_Min);
    const long double c = tank.Capacity();
    const long double qmax = c * (tank.Get(S::T_Max) - tMin);
    // A tank without capacity must leave here, since the temperature is stored energy divided by
    // c. The result keeps the demand but shows no gains or solar use, and hands 0 on to the next
    // month.
    if (!station || month < 1 || month > 12 || c <= 0) {
        r.EndTemperature = tMin;
        return r;
    }
    const int prev = NeighbourMonth(month, -1), next = NeighbourMonth(month, 1);
    const long double days = DaysPerMonth[M(month)];
    const long double ua = tank.TransmissionCoefficient();
    TElement *zone = tank.Reference();

    std::vector<const TElemSolarCaptor *> collectors;
    for (const auto &child : building.Children())
        if (const auto *collector = KindCast<const TElemSolarCaptor>(child.get()))
            collectors.push_back(collector);
    r.CollectorShares.reserve(collectors.size());
    // Every collector gets an entry, even one without a cover, so that index k means the same
    // collector in both lists. A skipped collector keeps its share of 0.
    for (const TElemSolarCaptor *collector : collectors)
        r.CollectorShares.emplace_back(collector, 0.0L);

    // The storage temperature at the start of the month serves all three thirds.
    const long double tStore = tMin + stored / c;
    // Any mode other than SolarModeOptimal gets the larger lift. A store at 40 °C puts the
    // collectors at 45 °C in optimal mode and at 55 °C otherwise.
    const long double tColl = tStore + CollectorLift[mode == SolarModeOptimal ? 1 : 2];
    const long double taPrev = SurroundingTemperature(zone, *station, prev);
    const long double taCur = SurroundingTemperature(zone, *station, month);
    const long double taNext = SurroundingTemperature(zone, *station, next);
    const int family = building.NormFamily();
    long double losses = 0;
    for (int third = 1; third <= 3; ++third) {
        const long double te = MonthThirdValue(month, third, 0, station->Te_Mth[M(prev)],
                                               station->Te_Mth[M(month)], station->Te_Mth[M(next)]);
        const long double ta = MonthThirdValue(month, third, 0, taPrev, taCur, taNext);
        // Each third stands for a third of the month's days. With 10 W/K, a 20 K difference and 30
        // days, one third loses 10 × 20 × 10 × 0.0864 = 172.8 MJ. Surroundings warmer than the
        // store make this negative, which adds heat.
        losses += ua * (tStore - ta) * days / 3 * MJPerWattDay;
        for (std::size_t k = 0; k < collectors.size(); ++k) {
            const TElemSolarCaptor &collector = *collectors[k];
            const TGlazing *cover = collector.GetGlazing();
            if (!cover)
                continue;
            const long double irradiation =
                MonthThirdValue(month, third, 1, collector.PlaneIrradiationAt(station, prev),
                                collector.PlaneIrradiationAt(station, month),
                                collector.PlaneIrradiationAt(station, next));
            // The area that collects: 10 m² with 0.2 shaded and a frame fraction of 0.3 leaves 10
            // × 0.8 × 0.7 = 5.6 m². The shading is the whole month's, the same for all three
            // thirds.
            const long double area = collector.Get(TElemSolarCaptor::Area_B) *
                                     (1 - collector.ShadedFractionAt(station, family, month)) *
                                     (1 - collector.Get(TElemSolarCaptor::Frm_Fraction));
            // The irradiation is already the third's amount in MJ/m², so no days enter here. At
            // efficiency 0.5, 150 MJ/m² on 5.6 m² gives 420 MJ.
            r.CollectorShares[k].second +=
                CollectorEfficiency(*cover, irradiation, tColl, te) * irradiation * area;
        }
    }
    for (const auto &share : r.CollectorShares)
        r.CollectorGains += share.second;

    // Losses come off before any exchange and may push the store below zero for the moment.
    // Nothing can be drawn then, and a surplus fills the gap first: 100 MJ less 150 of losses plus
    // a surplus of 80 leaves 30.
    stored -= losses;
    const long double net = demand - r.CollectorGains;
    r.SolarUsed = r.CollectorGains;
    if (net > 0) {
        if (stored > 0) {
            // The tank supplies what the gains leave open, as far as it reaches. Demand 1000,
            // gains 600 and 300 stored: 300 is drawn, 900 of the demand is solar, and the tank
            // ends empty.
            const long double drawn = std::min(net, stored);
            r.SolarUsed += drawn;
            r.StorageChange = -drawn;
            stored -= drawn;
        }
    } else {
        r.SolarUsed = demand;
        const long double s = stored - net;
        if (s >= qmax) {
            // The tank takes only what fits. Demand 400, gains 1000, 1300 stored and qmax 1672: of
            // the 600 surplus 372 goes in, and the other 228 stays in CollectorGains but is
            // neither used nor stored.
            r.StorageChange = qmax - stored;
            stored = qmax;
        } else {
            r.StorageChange = -net;
            stored = s;
        }
    }
    r.Losses = losses;
    // Holds the result to 0 to qmax, also for a tank that started above its maximum and was only
    // drawn on. What these limits cut off appears in neither Losses nor StorageChange, so those
    // figures need not add up to the change in stored energy.
    stored = std::min(stored, qmax);
    if (stored <= 0)
        stored = 0;
    r.StoredEnergy = stored;
    r.EndTemperature = tMin + stored / c;
    return r;
}

TSolarYear RunSolarBalance(const TProjectView &project, const TCalcRequest &request,
                           const TElemSolarStock &tank, const std::array<long double, 12> &demand,
                           int mode) {
    const TElemBuilding &building = project.Building;
    using S = TElemSolarStock;
    TSolarYear year;
    year.Mode = mode;
    const long double c = tank.Capacity();
    year.Qmax = c * (tank.Get(S::T_Max) - tank.Get(S::T_Min));
    // Not limited here: a T_Init below T_Min starts negative and one above T_Max starts beyond
    // Qmax, and the first month's limits deal with both. At 41.8 MJ/K, 30 °C against a minimum of
    // 20 °C gives 418 MJ.
    year.StartEnergy = c * (building.Get(TElemBuilding::T_Init) - tank.Get(S::T_Min));
    long double stored = year.StartEnergy;
    // One calculation for the twelve months: the zone's temperatures are worked out once.
    const TCalcPass pass(project, request);
    // The pass object must outlive this loop, because the monthly calls read the zone temperatures
    // from the calculation it opens. The months must run in order, each starting from the energy
    // the last one left.
    for (int month = 1; month <= 12; ++month) {
        TSolarMonth &m = year.Months[M(month - 1)];
        m = MonthlySolarBalance(tank, building, month, mode, stored, demand[M(month - 1)]);
        stored = m.StoredEnergy;
        year.Demand += m.Demand;
        year.CollectorGains += m.CollectorGains;
        year.SolarUsed += m.SolarUsed;
        year.Losses += m.Losses;
        year.StorageChange += m.StorageChange;
    }
    // In no month does the solar part exceed a demand of zero or more, so the auxiliary heat
    // cannot turn negative for such demands.
    year.Auxiliary = year.Demand - year.SolarUsed;
    year.EndTemperature = year.Months[11].EndTemperature;
    return year;
}

std::vector<TElement *> SesExportOrder(const TElement &building) {
    return SBEMHotWaterOrder(building);
}

const TMeteo *BuildingStation(const TElement &building) {
    std::string name;
    // A real building is read through its typed property; any other element is asked for a
    // property named "Station" as text, and one without it has no station.
    if (const auto *b = KindCast<const TElemBuilding>(&building))
        name = b->Get(TElemBuilding::Station);
    else if (!building.PropertyTextOf("Station", name))
        return nullptr;
    return FindCalcStation(CalcReference(), TrimBlanks(name));
}

// With several tanks the first in child order counts, the same choice the collector's
// RelatesToZone makes.
const TElemSolarStock *SolarStorageOf(const TElement &building) {
    for (const auto &c : building.Children())
        if (const auto *tank = KindCast<const TElemSolarStock>(c.get()))
            return tank;
    return nullptr;
}

bool SolarBalanceRuns(const TElemBuilding &building, int normIndex) {
    const TNorm norm = NormOf(normIndex);
    // The index must also be in the norm table, so one outside it is refused whatever norm NormOf
    // returns for it.
    return building.Get(TElemBuilding::Solar_Heating) == 1 && NormInTable(normIndex) &&
           (norm == NormSiaComparison || norm == NormCen || norm == NormItalian);
}

} // namespace calv
