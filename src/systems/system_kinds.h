#pragma once
// Registers the classes of the energy-system kinds built so far (the system base and the HVAC
// system), replacing the generic elements that RegisterCoreKinds put in their rows. The other
// system kinds stay generic elements until their classes exist.
#include "core/kinds.h"

namespace calv {

void RegisterSystemKinds(TKindRegistry &registry);

} // namespace calv
