/*
 * Builds the lists in two ways: bit masks over the NCM name tables for fuels and generator types,
 * and a walk over the building's direct children for its systems.
 */
#include "sbem/sbem_options.h"

#include "core/element.h"

namespace calv {

namespace {

// Bit i stands for entry i of SBEMFuelNames, so the mask must follow when that table's order
// changes.
constexpr unsigned NotBurnt = (1u << 6) | (1u << 7) | (1u << 8); // grid electricity, waste heat

std::vector<TSystemOption> ChildrenOfKind(const TElement *building, TElementType kind) {
    std::vector<TSystemOption> list;
    if (!building)
        return list;
    for (const auto &c : building->Children())
        if (c->ElementType() == kind)
            list.push_back({c->Name(), c.get()});
    return list;
}

} // namespace

NCMOptionList FillCHPFuelList() {
    return FillNCMSubsetList(SBEMFuelNames, ((1u << SBEMFuelNames.size()) - 1) & ~NotBurnt);
}

NCMOptionList FillDHWGeneratorTypeList() {
    // One bit per name, so every index is allowed: six names give (1 << 6) - 1 = 63.
    return FillNCMSubsetList(SBEMDHWGeneratorNames, (1u << SBEMDHWGeneratorNames.size()) - 1);
}

std::vector<TSystemOption> FillHVACSystemList(const TElement *building) {
    return ChildrenOfKind(building, eltElemSysHVAC);
}

std::vector<TSystemOption> FillDHWSystemList(const TElement *building) {
    return ChildrenOfKind(building, eltElemSysHotWater);
}

} // namespace calv
