/*
 * Looks up stored identifiers in their lists and recognises UK SBEM norm rows; a row outside the
 * norm table gives false.
 */
#include "systems/system.h"

#include "core/kinds.h"
#include "core/toolbox/helpers.h"

namespace calv {

bool IsSbemNorm(int normIndex) {
    return NormInTable(normIndex) && NormFamilyOf(normIndex) == FamilySbem;
}

int IndexOfIdentifier(const std::string &id, std::span<const std::string_view> ids,
                      std::string_view defaultId, bool &notFound) {
    const TextIndex found = IndexOfText(id, ids);
    notFound = found.notFound;
    if (!found.notFound)
        return found.index;
    // The default may be unlisted too, hence the final 0.
    const TextIndex fallback = IndexOfText(defaultId, ids);
    return fallback.notFound ? 0 : fallback.index;
}

} // namespace calv
