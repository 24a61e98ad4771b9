#include "envelope/envelope_kinds.h"

namespace calv {

void RegisterEnvelopeKinds(TKindRegistry &registry) {
    static_cast<void>(registry);
}

} // namespace calv
