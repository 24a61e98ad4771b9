// The building's UK SBEM data: default junction psi values and the NCM identifiers it stores.
#include "building/building.h"

#include "building/heated_zone.h"
#include "core/sbem_io.h"
#include "core/services.h"
#include "core/toolbox/helpers.h"
#include "refdata/ncm.h"

#include <algorithm>
#include <array>

namespace calv {

namespace {

// A junction with metal cladding at position p has its counterpart without cladding at p + 8, so
// the lintel is 4 and 12. The two arrays below must keep this same order.
constexpr int JunctionCount = 15;
// The gap between the two groups: it has neither a psi value nor a flag.
constexpr int NoJunction = 7;

// Positions 0..6 with metal cladding, 8..14 without (roof/wall, wall/ground floor, wall/wall,
// wall/floor, lintel, sill, jamb).
constexpr std::array<long double, JunctionCount> DefaultPsi{
    0.6L,  1.15L, 0.25L, 0.07L, 1.27L, 1.27L, 1.27L, 0,
    0.12L, 0.28L, 0.09L, 0.18L, 0.53L, 0.21L, 0.2L,
};

// The MCRMA flag of each position; WALL_WALL without metal cladding is stored as a real.
const std::array<int, JunctionCount> McrmaFlagIndex{
    TElemBuilding::SBEMJNCT_ROOF_WALL_MCMCRMA.Index,
    TElemBuilding::SBEMJNCT_WALL_GRND_MCMCRMA.Index,
    TElemBuilding::SBEMJNCT_WALL_WALL_MCMCRMA.Index,
    TElemBuilding::SBEMJNCT_WALL_FLR_MCMCRMA.Index,
    TElemBuilding::SBEMJNCT_LINTEL_MCMCRMA.Index,
    TElemBuilding::SBEMJNCT_SILL_MCMCRMA.Index,
    TElemBuilding::SBEMJNCT_JAMB_MCMCRMA.Index,
    -1,
    TElemBuilding::SBEMJNCT_ROOF_WALLMCRMA.Index,
    TElemBuilding::SBEMJNCT_WALL_GRNDMCRMA.Index,
    TElemBuilding::SBEMJNCT_WALL_WALLMCRMA.Index,
    TElemBuilding::SBEMJNCT_WALL_FLRMCRMA.Index,
    TElemBuilding::SBEMJNCT_LINTELMCRMA.Index,
    TElemBuilding::SBEMJNCT_SILLMCRMA.Index,
    TElemBuilding::SBEMJNCT_JAMBMCRMA.Index,
};

// Overwrites notFound on every call, so a caller may reuse one variable for several lookups but
// must read it before the next one.
int IndexOfId(NCMTable table, const std::string &id, bool &notFound) {
    const TextIndex found = NCMIndexOfId(table, id);
    notFound = found.notFound;
    return found.index;
}

} // namespace

// Gives 0 for the gap and for positions outside 0..14, which callers take as "no default".
long double SBEMJunctionDefaultPsi(int position) {
    if (position < 0 || position >= JunctionCount || position == NoJunction)
        return 0;
    return DefaultPsi[static_cast<std::size_t>(position)];
}

// The table value, halved when the junction's MCRMA flag is 1: position 0 gives 0.6, or 0.3 with
// the flag; position 8 gives 0.12 or 0.06.
long double TElemBuilding::DefaultJunctionPsi(int position) const {
    const long double psi = SBEMJunctionDefaultPsi(position);
    // Leaving here also keeps the lookup below in range: position 7 has the flag index -1, and
    // invalid positions have no entry at all.
    if (psi == 0)
        return 0;
    const auto p = static_cast<std::size_t>(position);
    // Read as a float because one of the flags is stored as a real. A value that cannot be
    // converted counts as 0, so psi is not halved.
    const bool halved = VariantToFloatDef(EffectiveValue(McrmaFlagIndex[p]), 0) == 1;
    return halved ? psi / 2 : psi;
}

std::string TElemBuilding::DefaultJunctionPsiText(int position) const {
    return FloatToText(DefaultJunctionPsi(position));
}

// The building stores the NCM identifier as text. This getter and those after it turn it into a
// position in the NCM table, and the setters further down go the other way.
int TElemBuilding::GetSBEMBldTypeIndex(bool &notFound) const {
    return IndexOfId(NCMTable::BldType, Get(SBEMBldType), notFound);
}

int TElemBuilding::GetSBEMComplianceIndex(bool &notFound) const {
    return IndexOfId(NCMTable::Compliance, Get(SBEMCompliance), notFound);
}

int TElemBuilding::GetSBEMWeatherIndex(bool &notFound) const {
    return IndexOfId(NCMTable::Weather, Get(SBEMWeather), notFound);
}

int TElemBuilding::GetSBEMBRStageIndex(bool &notFound) const {
    return IndexOfId(NCMTable::BRStage, Get(SBEMBRStage), notFound);
}

int TElemBuilding::GetSBEMBRS6BTypeIndex(bool &notFound) const {
    return IndexOfId(NCMTable::BRS6BType, Get(SBEMBRS6BType), notFound);
}

int TElemBuilding::GetSBEMElecPowerFactorIndex(bool &notFound) const {
    return IndexOfId(NCMTable::ElecPowerFactor, Get(SBEMElecPowerFactor), notFound);
}

// Turns the stored identifiers into a consistent set of codes without changing the building. The
// Replaced and NotFound flags tell the caller which stored values could not be used as they stood.
TElemBuilding::TSBEMCodes TElemBuilding::ResolveSBEMCodes() const {
    TSBEMCodes c;
    // Compliance is resolved first because its rule decides which weathers and stages are allowed.
    c.Compliance = GetSBEMComplianceIndex(c.ComplianceNotFound);
    // at() throws std::out_of_range if the compliance index has no rule.
    const SBEMComplianceRule &rule = SBEMComplianceRules.at(static_cast<std::size_t>(c.Compliance));
    bool notFound = false;
    c.Weather = GetSBEMWeatherIndex(notFound);
    // A known weather is still replaced when the rule does not list it; the same goes for the
    // stage below.
    if (notFound || !InNCMSet(rule.weathers, c.Weather)) {
        c.WeatherReplaced = true;
        c.Weather = rule.defaultWeather;
    }
    c.Stage = GetSBEMBRStageIndex(notFound);
    if (notFound || !InNCMSet(rule.stages, c.Stage)) {
        c.StageReplaced = true;
        c.Stage = rule.defaultStage;
    }
    // The rule does not restrict these last two codes, so their index is kept and only a failed
    // lookup is reported.
    c.S6BType = GetSBEMBRS6BTypeIndex(c.S6BTypeNotFound);
    c.PowerFactor = GetSBEMElecPowerFactorIndex(c.PowerFactorNotFound);
    return c;
}

void TElemBuilding::SetSBEMBldTypeIndex(int index, TSet flags) {
    Set(SBEMBldType, std::string(NCMIdAt(NCMTable::BldType, index)), flags);
}

void TElemBuilding::SetSBEMComplianceIndex(int index, TSet flags) {
    Set(SBEMCompliance, std::string(NCMIdAt(NCMTable::Compliance, index)), flags);
}

void TElemBuilding::SetSBEMWeatherIndex(int index, TSet flags) {
    Set(SBEMWeather, std::string(NCMIdAt(NCMTable::Weather, index)), flags);
}

void TElemBuilding::SetSBEMBRS6BTypeIndex(int index, TSet flags) {
    Set(SBEMBRS6BType, std::string(NCMIdAt(NCMTable::BRS6BType, index)), flags);
}

void TElemBuilding::SetSBEMBRStageIndex(int index, TSet flags) {
    Set(SBEMBRStage, std::string(NCMIdAt(NCMTable::BRStage, index)), flags);
}

void TElemBuilding::SetSBEMElecPowerFactorIndex(int index, TSet flags) {
    Set(SBEMElecPowerFactor, std::string(NCMIdAt(NCMTable::ElecPowerFactor, index)), flags);
}

// ---- UK input file -------------------------------------------------------------------------

namespace {

using B = TElemBuilding;

// The address keys of the GENERAL object, in the file's order, quoted when written.
const std::array<std::pair<const char *, PropId<Text>>, 13> AddressKeys{{
    {"B-ADDRESS", B::Localite},
    {"B-CITY", B::batCity},
    {"B-POSTCODE", B::batPostalcode},
    {"O-NAME", B::Maitre_Ouvr1},
    {"O-TELEPHONE", B::Tel_Maitre_O},
    {"O-ADDRESS", B::Maitre_Ouvr2},
    {"O-CITY", B::MaitreCity},
    {"O-POSTCODE", B::MaitrePostalcode},
    {"C-NAME", B::Name_bureau},
    {"C-TELEPHONE", B::Tel_bureau},
    {"C-ADDRESS", B::Adresse},
    {"C-CITY", B::BureauCity},
    {"C-POSTCODE", B::BureauPostalcode},
}};

// The weather codes with their names, as the reader matches them.
const std::array<TSBEMRefName, 15> &WeatherPairs() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const auto pairs = SBEMRefNames(SBEMWeatherCodes, SBEMWeatherNames);
    return pairs;
}

// The position is the stored value: ACT is 0 and NOT is 1, matching what WriteSBEMObject writes
// for SBEMActNot.
constexpr std::array<std::string_view, 2> ActNotNames{"ACT", "NOT"};

// A 0-or-1 flag of the file as it stands.
bool Flag(const TElemBuilding &b, PropId<Int> id) {
    return b.Get(id) == 1;
}

} // namespace

// Writes the building's own properties only; WriteSBEM adds the systems and zones after them.
void TElemBuilding::WriteSBEMObject(TElement * /*context*/, TSBEMDataWriterCustom &writer,
                                    bool & /*continueWalk*/) const {
    int weather = 0;
    int powerFactor = 0;
    // Fills weather and powerFactor, so it must run before they are written. The file gets the
    // writer's codes, which need not be those stored in the building.
    writer.ReadBuildingCompliance(*this, weather, powerFactor);
    bool notFound = false;
    writer.AddProjectProperty("P-NAME", Name(), true);
    writer.AddProjectProperty("B-TYPE", SBEMNameAt(SBEMBldTypeNames, GetSBEMBldTypeIndex(notFound)),
                              true);
    for (const auto &[key, id] : AddressKeys)
        writer.AddProjectProperty(key, Get(id), true);
    writer.AddProjectProperty("WEATHER", SBEMNameAt(SBEMWeatherCodes, weather), false);
    writer.AddProjectProperty("INTERFACE", ProgramNameText, true);
    writer.AddProjectProperty("INTERFACE-VERSION", ProgramVersionText(), true);
    writer.AddProjectProperty("ACT-NOT", Get(SBEMActNot) == 1 ? "NOT" : "ACT", false);
    writer.AddProjectProperty("BUILDING-AREA", SBEMFloatText(Get(BatArea)), false);
    writer.AddProjectProperty("ELEC-POWER-FACTOR",
                              SBEMNameAt(SBEMElecPowerFactorNames, powerFactor), false);
    // The reduced factor needs both flags; metering without the warning, or the reverse, is
    // written as 1.
    const bool metered =
        Flag(*this, SBEMLightMeteringWarn) && Flag(*this, SBEMLightMeteringProvision);
    writer.AddProjectProperty("LIGHT-METERING", metered ? "0.95" : "1", false);
    writer.AddProjectProperty("BUILD-ORIENTATION",
                              std::to_string(OrientationIndex(Get(BatOrientation))), false);
}

// Takes one key of the file and stores it in the matching property. The address keys share the
// writer's table, so a key added there is both written and read.
void TElemBuilding::ReadSBEMProperty(const std::string &key, const std::string &value,
                                     TSBEMDataReaderCustom &reader) {
    for (const auto &[k, id] : AddressKeys)
        if (SameText(key, k)) {
            Set(id, value);
            return;
        }
    if (SameText(key, "P-NAME")) {
        Rename(value);
    } else if (SameText(key, "WEATHER")) {
        SetSBEMWeatherIndex(reader.ReadRefIndex(key, value, 6, WeatherPairs()));
    } else if (SameText(key, "ACT-NOT")) {
        Set(SBEMActNot, reader.ReadEnum(key, value, 0, ActNotNames));
    } else if (SameText(key, "BUILDING-AREA")) {
        Set(BatArea, reader.ReadFloat(key, value, 0));
    } else if (SameText(key, "LIGHT-METERING")) {
        // One number stands for two flags: 0.95 sets both to 1, and 1 sets both to 0. A building
        // with only one flag set is written as 1 and so comes back with neither.
        const int provided = reader.ReadFloat(key, value, 0) <= 0.95L ? 1 : 0;
        Set(SBEMLightMeteringProvision, provided);
        Set(SBEMLightMeteringWarn, provided);
    } else if (SameText(key, "BUILD-ORIENTATION")) {
        Set(BatOrientation, reader.ReadFloat(key, value, 0));
    } else if (SameText(key, "ELEC-POWER-FACTOR")) {
        SetSBEMElecPowerFactorIndex(reader.ReadEnum(key, value, 0, SBEMElecPowerFactorNames));
    } else if (SameText(key, "B-TYPE")) {
        SetSBEMBldTypeIndex(reader.ReadEnum(key, value, 0, SBEMBldTypeNames));
    } else if (SameText(key, "H-STACK") || SameText(key, "GAS-AVAILABILITY") ||
               SameText(key, "INTERFACE") || SameText(key, "INTERFACE-VERSION") ||
               SameText(key, "MODULAR-2YEARS")) {
        // written by other programs; nothing here stands for them
    } else {
        // An unknown key leaves the building unchanged and only adds a message. The keys listed
        // just above are skipped so that they do not end up here.
        reader.AddMessage("unknown property in element " + Name() + " : " + key + " = " + value);
    }
}

namespace {

// A solar collector with the hot-water system it feeds. Both pointers refer to elements owned
// elsewhere.
struct TFed {
    TElement *Collector;
    TElement *Generator; // nullptr: none
};

bool NameBefore(const TElement *a, const TElement *b) {
    return LessText(a->Name(), b->Name());
}

} // namespace

// Works out the order in which the building's children are written. PV, wind and CHP come first,
// then collectors without a generator, then each fed hot-water system followed by its collectors,
// then the other hot-water systems, and last the heated zones grouped under their HVAC system.
// Children of other kinds get no step.
std::vector<TSBEMExportStep> SBEMExportSteps(const TElement &building) {
    std::vector<TSBEMExportStep> steps;
    std::vector<TElement *> hotWater;
    std::vector<TFed> collectors;
    std::vector<TElemZoneHeated *> zones;
    for (const auto &c : building.Children()) {
        switch (c->ElementType()) {
        case eltElemSysPhotoV:
        case eltElemSysWind:
        case eltElemSysCHP:
            steps.push_back({c.get(), nullptr});
            break;
        case eltElemSysHotWater:
            hotWater.push_back(c.get());
            break;
        case eltElemSolarCaptor:
            // The generator stays open until all children are seen, since its system may come
            // later in the list.
            collectors.push_back({c.get(), nullptr});
            break;
        case eltElemZoneHeated:
            zones.push_back(static_cast<TElemZoneHeated *>(c.get()));
            break;
        default:
            break;
        }
    }
    // A generator must be one of the hot-water systems gathered above: anything else the
    // collector names counts as none (its check reports it).
    for (TFed &f : collectors) {
        const TElement *g = f.Collector->SBEMServedGenerator();
        const auto found = std::find(hotWater.begin(), hotWater.end(), g);
        f.Generator = found == hotWater.end() ? nullptr : *found;
    }
    // Collectors without a generator come first, then order is by generator name and collector
    // name. With A and C feeding G and B feeding nothing, the order is B, A, C.
    std::stable_sort(collectors.begin(), collectors.end(), [](const TFed &a, const TFed &b) {
        if ((a.Generator != nullptr) != (b.Generator != nullptr))
            return a.Generator == nullptr;
        if (a.Generator && b.Generator && !SameText(a.Generator->Name(), b.Generator->Name()))
            return NameBefore(a.Generator, b.Generator);
        return NameBefore(a.Collector, b.Collector);
    });
    for (const TFed &f : collectors) {
        // hotWater doubles as the list of systems still to be written. Removing a generator at its
        // first collector keeps a second collector from writing it again and leaves only unfed
        // systems for the loop below.
        const auto pending = std::find(hotWater.begin(), hotWater.end(), f.Generator);
        if (f.Generator && pending != hotWater.end()) {
            steps.push_back({f.Generator, nullptr});
            hotWater.erase(pending);
        }
        steps.push_back({f.Collector, nullptr});
    }
    for (TElement *w : hotWater)
        steps.push_back({w, nullptr});

    struct TServed {
        TElemZoneHeated *Zone;
        TElement *HVAC;
    };
    std::vector<TServed> served;
    // The system is looked up once per zone and kept, so the sort compares fixed values.
    for (TElemZoneHeated *z : zones)
        served.push_back({z, z->SelectedHVACSystem()});
    std::stable_sort(served.begin(), served.end(), [](const TServed &a, const TServed &b) {
        if ((a.HVAC != nullptr) != (b.HVAC != nullptr))
            return a.HVAC == nullptr;
        if (a.HVAC && b.HVAC && !SameText(a.HVAC->Name(), b.HVAC->Name()))
            return NameBefore(a.HVAC, b.HVAC);
        return NameBefore(a.Zone, b.Zone);
    });
    // Zones without a system sort to the front, so the first entry tells whether there are any.
    // The step with a null element stands for their shared no-HVAC object and must come before
    // them.
    if (!served.empty() && served.front().HVAC == nullptr)
        steps.push_back({nullptr, nullptr});
    // Comparing with the previous zone's system would not be enough: two systems of the same name
    // sort as one group, so their zones can alternate. The list still gives each system a single
    // step.
    std::vector<const TElement *> written;
    for (const TServed &s : served) {
        if (s.HVAC && std::find(written.begin(), written.end(), s.HVAC) == written.end()) {
            // The context is the first zone in the sorted order that uses the system.
            steps.push_back({s.HVAC, s.Zone});
            written.push_back(s.HVAC);
        }
        steps.push_back({s.Zone, s.Zone});
    }
    return steps;
}

// Taken from the export steps themselves, so this order cannot drift from that of the file. The
// null test skips the no-HVAC step.
std::vector<TElement *> SBEMHotWaterOrder(const TElement &building) {
    std::vector<TElement *> order;
    for (const TSBEMExportStep &s : SBEMExportSteps(building))
        if (s.Element && (s.Element->ElementType() == eltElemSysHotWater ||
                          s.Element->ElementType() == eltElemSolarCaptor))
            order.push_back(s.Element);
    return order;
}

// Writes the building first, then every step in order, handing each element the context its step
// carries.
void TElemBuilding::WriteSBEM(TElement * /*context*/, TSBEMDataWriterCustom &writer) const {
    bool continueWalk = true;
    WriteSBEMObject(nullptr, writer, continueWalk);
    if (!continueWalk)
        return;
    for (const TSBEMExportStep &step : SBEMExportSteps(*this)) {
        if (step.Element) {
            step.Element->WriteSBEM(step.Context, writer);
        } else if (HasServices()) {
            // Without services or a registered writer this step writes nothing, and the zones
            // after it are still written.
            if (const auto noHVAC = Services().Kinds().NoHVACObjectWriter())
                noHVAC(writer);
        }
    }
}

} // namespace calv
