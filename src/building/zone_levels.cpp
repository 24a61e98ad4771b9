// The storeys of a heated zone for the report and the UK input file, and its Minergie
// requirement.
#include "building/zone_levels.h"

#include "building/balance.h"
#include "building/building.h"
#include "building/heated_zone.h"
#include "core/toolbox/mem_table.h"
#include "core/toolbox/physics_tables.h"

#include <vector>

namespace calv {

namespace {

// The building whose rules apply to the zone: its own tree's root, else the open project's.
const TElemBuilding *BuildingOf(const TElemZoneHeated &zone) {
    // The zone's own root comes first, so a zone in a tree other than the open project's follows
    // its own building. The result is nullptr when neither exists, and callers must test for it.
    if (const auto *own = dynamic_cast<const TElemBuilding *>(&zone.Root()))
        return own;
    return CurrentBuilding();
}

int FamilyOf(const TElemZoneHeated &zone) {
    const TElemBuilding *building = BuildingOf(zone);
    return building ? building->NormFamily() : zonectx::NormFamily();
}

// The heights are a separate array that may be shorter than the areas; a storey without a height
// counts as 0 m instead of reading past the end.
long double At(const std::vector<long double> &values, std::size_t i) {
    return i < values.size() ? values[i] : 0;
}

} // namespace

// Both limits are strict. For 100 m² under the Italian family, a capacity of 601 gives 80, 600 and
// 300 give 85, and 299 gives 90.
long double LevelNetArea(int family, long double capaTh, long double grossArea) {
    if (family != FamilyItalian)
        return grossArea;
    if (capaTh > 600)
        return grossArea * 0.8L;
    if (capaTh < 300)
        return grossArea * 0.9L;
    return grossArea * 0.85L;
}

long double LevelNetArea(const TElemZoneHeated &zone, std::size_t storey) {
    const auto areas = zone.Get(TElemZoneHeated::ALevelsArea_B);
    if (storey >= areas.size())
        return 0;
    return LevelNetArea(FamilyOf(zone), zone.Get(TElemZone::Capa_Th), areas[storey]);
}

// Example: 100 m² at 3 m and 50 m² at 2.4 m give (300 + 120) / 150 = 2.8 m. A storey with no
// height still adds its area and so lowers the mean.
long double MeanStoreyHeight(const TElemZoneHeated &zone) {
    const auto areas = zone.Get(TElemZoneHeated::ALevelsArea_B);
    const auto heights = zone.Get(TElemZoneHeated::AlevelsHeight);
    long double area = 0;
    long double sum = 0;
    for (std::size_t i = 0; i < areas.size(); ++i) {
        area += areas[i];
        sum += areas[i] * At(heights, i);
    }
    return area > 0 ? sum / area : 0;
}

void FillLevelsTable(const TElemZoneHeated &zone, TMemTable &table, int zoneNumber) {
    const auto areas = zone.Get(TElemZoneHeated::ALevelsArea_B);
    const auto heights = zone.Get(TElemZoneHeated::AlevelsHeight);
    const int family = FamilyOf(zone);
    const long double capaTh = zone.Get(TElemZone::Capa_Th);
    for (std::size_t i = 0; i < areas.size(); ++i) {
        const long double height = At(heights, i);
        // Values are matched to columns by position, so their order must follow the table's. The
        // volume uses the gross area, not the net one, and is 0 when the height is missing.
        table.AppendValues({std::monostate{}, std::int64_t{zoneNumber}, zone.Name(),
                            static_cast<double>(areas[i]),
                            static_cast<double>(LevelNetArea(family, capaTh, areas[i])),
                            static_cast<double>(height * areas[i]), static_cast<double>(height)});
    }
}

// Works outside 1 to 4 give 0 under both norms, and the floor of 54 does not apply to them.
long double MinergieRequirement(int normIndex, int catTrv, bool before1990, int category,
                                long double limit) {
    const bool newOrExtension = catTrv == 1 || catTrv == 3;
    const bool alteration = catTrv == 2 || catTrv == 4;
    if (normIndex == 2) {
        if (newOrExtension)
            return 0.6L * limit;
        // The condition reads as (not before 1990, or category 12). With a limit of 140, new works
        // get 84, an alteration passing this test 0.6 × 140 / 1.4 = 60, and an older building of
        // another category 0.
        if (alteration)
            return !before1990 || category == 12 ? 0.6L * limit / 1.4L : 0;
        return 0;
    }
    if (normIndex == 3) {
        // A category outside 1 to 12 has no factor: it gets the floor alone.
        const long double f =
            category >= 1 && category <= 12 ? MinergieRequirementFactors[category] : 0;
        long double requirement = 0;
        if (newOrExtension)
            requirement = f * limit;
        else if (alteration)
            requirement = before1990 ? f * limit : f * limit / 1.4L;
        else
            return 0;
        // The floor comes last, after the factor and the division by 1.4: a result of 50 becomes
        // 54, while 70 stays 70.
        return requirement < 54 ? 54 : requirement;
    }
    return 0;
}

// Only the category comes from the zone; norm, works and age come from its building, and without a
// building the requirement is 0.
long double MinergieRequirement(const TElemZoneHeated &zone, long double limit) {
    const TElemBuilding *building = BuildingOf(zone);
    if (!building)
        return 0;
    return MinergieRequirement(building->Norm(), building->Get(TElemBuilding::Cat_Trv),
                               building->Get(TElemBuilding::Before1990) == 1,
                               zone.Get(TElemZoneHeated::Cat_Building), limit);
}

} // namespace calv
