#include "systems/system_kinds.h"

#include "systems/hvac.h"

namespace calv {

void RegisterSystemKinds(TKindRegistry &registry) {
    registry.Register<TElemSystem>(eltElemSystem);
    registry.Register<TElemSysHVAC>(eltElemSysHVAC);
}

} // namespace calv
