#include "envelope/envelope_kinds.h"

#include "envelope/walls_roof_floor.h"
#include "envelope/window.h"

namespace calv {

void RegisterEnvelopeKinds(TKindRegistry &registry) {
    registry.Register<TElemEnvRoof>(eltElemEnvRoof);
    registry.Register<TElemEnvWalls>(eltElemEnvWalls);
    registry.Register<TElemEnvFloor>(eltElemEnvFloor);
    registry.Register<TElemItemWindow>(eltElemItemWindow);
}

} // namespace calv
