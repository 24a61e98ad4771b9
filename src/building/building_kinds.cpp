#include "building/building_kinds.h"

#include "building/building.h"

namespace calv {

void RegisterBuildingKinds(TKindRegistry &registry) {
    registry.Register<TElemBuilding>(eltElemBuilding);
}

} // namespace calv
