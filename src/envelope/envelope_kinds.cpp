/*
 * Binds the constants of three envelope kinds and nine component kinds to the C++ classes that
 * implement them, in one function that only touches the registry it is given and keeps no state of
 * its own.
 */
#include "envelope/envelope_kinds.h"

#include "envelope/air_collector.h"
#include "envelope/door.h"
#include "envelope/partial_surface.h"
#include "envelope/roller_box.h"
#include "envelope/thermal_bridge.h"
#include "envelope/ti_wall.h"
#include "envelope/walls_roof_floor.h"
#include "envelope/window.h"

namespace calv {

void RegisterEnvelopeKinds(TKindRegistry &registry) {
    registry.Register<TElemEnvRoof>(eltElemEnvRoof);
    registry.Register<TElemEnvWalls>(eltElemEnvWalls);
    registry.Register<TElemEnvFloor>(eltElemEnvFloor);
    // The components follow the envelopes; each pairing is spelled out, so a new class needs its
    // own line here.
    registry.Register<TElemItemWindow>(eltElemItemWindow);
    registry.Register<TElemItemPartSurf>(eltElemItemPartSurf);
    registry.Register<TElemItemStoreBox>(eltElemItemStoreBox);
    registry.Register<TElemItemDoor>(eltElemItemDoor);
    registry.Register<TElemItemThermBridge>(eltElemItemThermBridge);
    registry.Register<TElemItemThermLin>(eltElemItemThermLin);
    registry.Register<TElemItemThermPt>(eltElemItemThermPt);
    registry.Register<TElemItemIsolatedWall>(eltElemItemIsolatedWall);
    registry.Register<TElemItemWinColl>(eltElemItemWinColl);
}

} // namespace calv
