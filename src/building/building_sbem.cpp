// The building's UK SBEM data: default junction psi values and the NCM identifiers it stores.
#include "building/building.h"

#include "core/toolbox/helpers.h"
#include "refdata/ncm.h"

#include <array>

namespace calv {

namespace {

constexpr int JunctionCount = 15;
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

int IndexOfId(NCMTable table, const std::string &id, bool &notFound) {
    const TextIndex found = NCMIndexOfId(table, id);
    notFound = found.notFound;
    return found.index;
}

} // namespace

long double DefaultJunctionPsiValue(int position, bool mcrma) {
    if (position < 0 || position >= JunctionCount || position == NoJunction)
        return 0;
    const long double psi = DefaultPsi[static_cast<std::size_t>(position)];
    return mcrma ? psi / 2 : psi;
}

long double TElemBuilding::DefaultJunctionPsi(int position) const {
    if (position < 0 || position >= JunctionCount || position == NoJunction)
        return 0;
    const auto p = static_cast<std::size_t>(position);
    return DefaultJunctionPsiValue(position,
                                   VariantToFloatDef(EffectiveValue(McrmaFlagIndex[p]), 0) == 1);
}

std::string TElemBuilding::DefaultJunctionPsiText(int position) const {
    return FloatToText(DefaultJunctionPsi(position));
}

int TElemBuilding::GetSBEMBldTypeIndex(bool &notFound) const {
    return IndexOfId(NCMTable::BldType, Get(SBEMBldType), notFound);
}

int TElemBuilding::GetSBEMComplianceIndex(bool &notFound) const {
    return IndexOfId(NCMTable::Compliance, Get(SBEMCompliance), notFound);
}

int TElemBuilding::GetSBEMElecPowerFactorIndex(bool &notFound) const {
    return IndexOfId(NCMTable::ElecPowerFactor, Get(SBEMElecPowerFactor), notFound);
}

TElemBuilding::TSBEMCodes TElemBuilding::ResolveSBEMCodes() const {
    TSBEMCodes c;
    c.Compliance = GetSBEMComplianceIndex(c.ComplianceNotFound);
    const SBEMComplianceRule &rule = SBEMComplianceRules.at(static_cast<std::size_t>(c.Compliance));
    bool notFound = false;
    c.Weather = IndexOfId(NCMTable::Weather, Get(SBEMWeather), notFound);
    if (notFound || !InNCMSet(rule.weathers, c.Weather)) {
        c.WeatherReplaced = true;
        c.Weather = rule.defaultWeather;
    }
    c.Stage = IndexOfId(NCMTable::BRStage, Get(SBEMBRStage), notFound);
    if (notFound || !InNCMSet(rule.stages, c.Stage)) {
        c.StageReplaced = true;
        c.Stage = rule.defaultStage;
    }
    c.S6BType = IndexOfId(NCMTable::BRS6BType, Get(SBEMBRS6BType), c.S6BTypeNotFound);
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

} // namespace calv
