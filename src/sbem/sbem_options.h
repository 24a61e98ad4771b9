#pragma once
// The option lists of the UK editors that the NCM tables alone do not give: the CHP fuels, the
// hot-water generator types, and the building's own HVAC and hot-water systems.
#include "refdata/ncm.h"

#include <string>
#include <vector>

namespace calv {

class TElement;

// The fuels a CHP system may burn: every fuel but grid supplied and grid displaced electricity
// and waste heat, each with its index.
NCMOptionList FillCHPFuelList();
// The six hot-water generator types with their indexes.
NCMOptionList FillDHWGeneratorTypeList();

struct TSystemOption {
    std::string Text;
    TElement *Element = nullptr;
    bool operator==(const TSystemOption &) const = default;
};
// The building's direct active children of that kind, in child order; none without building.
std::vector<TSystemOption> FillHVACSystemList(const TElement *building);
std::vector<TSystemOption> FillDHWSystemList(const TElement *building);

} // namespace calv
