/*
 * Enters eight energy-system classes in the kind registry, each under its own element kind, in
 * place of the generic elements there.
 */
#include "systems/system_kinds.h"

#include "systems/hot_water.h"
#include "systems/hvac.h"
#include "systems/solar.h"
#include "systems/uk_systems.h"

namespace calv {

void RegisterSystemKinds(TKindRegistry &registry) {
    registry.Register<TElemSystem>(eltElemSystem);
    registry.Register<TElemSysHVAC>(eltElemSysHVAC);
    // This is a function, not a kind: the registry keeps it beside the classes.
    registry.SetNoHVACObjectWriter(&TElemSysHVAC::WriteNoHVACObject);
    registry.Register<TElemSolarCaptor>(eltElemSolarCaptor);
    registry.Register<TElemSolarStock>(eltElemSolarStock);
    registry.Register<TElemSysHotWater>(eltElemSysHotWater);
    registry.Register<TElemSysPhotoV>(eltElemSysPhotoV);
    registry.Register<TElemSysWind>(eltElemSysWind);
    registry.Register<TElemSysCHP>(eltElemSysCHP);
}

} // namespace calv
