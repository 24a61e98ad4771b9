#include "building/building_kinds.h"

namespace calv {

void RegisterBuildingKinds(TKindRegistry &registry) {
    static_cast<void>(registry);
}

} // namespace calv
