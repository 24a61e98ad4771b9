#pragma once
// Registers the classes of the envelope and component kinds, replacing the generic elements that
// RegisterCoreKinds put in their rows.
#include "core/kinds.h"

namespace calv {

void RegisterEnvelopeKinds(TKindRegistry &registry);

} // namespace calv
