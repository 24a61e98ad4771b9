/*
 * Ties nine building and zone element codes to their C++ classes in the given registry. Each code
 * must keep its matching class: the SBEM export casts children of kind eltElemZoneHeated straight
 * to TElemZoneHeated.
 */
#include "building/building_kinds.h"

#include "building/building.h"
#include "building/heated_zone.h"
#include "building/zone_other.h"

namespace calv {

void RegisterBuildingKinds(TKindRegistry &registry) {
    registry.Register<TElemBuilding>(eltElemBuilding);
    registry.Register<TElemZone>(eltElemZone);
    registry.Register<TElemZoneHeated>(eltElemZoneHeated);
    registry.Register<TElemZoneOther>(eltElemZoneOther);
    registry.Register<TElemZoneRoof>(eltElemZoneRoof);
    registry.Register<TElemZoneSerre>(eltElemZoneSerre);
    registry.Register<TElemZoneNotHeated>(eltElemZoneNotHeated);
    registry.Register<TElemZoneDblSkin>(eltElemZoneDblSkin);
    registry.Register<TElemZoneBassment>(eltElemZoneBassment);
}

} // namespace calv
