#pragma once
// Registers the classes of the building and zone kinds, replacing the generic elements that
// RegisterCoreKinds put in their rows.
#include "core/kinds.h"

namespace calv {

void RegisterBuildingKinds(TKindRegistry &registry);

} // namespace calv
