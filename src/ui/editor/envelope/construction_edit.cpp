/*
 * Runs the construction editor on a copy of an element's layers and, in a separate step left to
 * the caller, stores the confirmed result through the access functions of the element's class.
 */
#include "ui/editor/envelope/construction_edit.h"

#include "core/services.h"
#include "datamodule/datamodule.h"

namespace calv::ui {

std::optional<TConstructionResult> RunConstructionEditor(const TElement &element,
                                                         const TConstructionAccess &access,
                                                         int exteriorKind,
                                                         const TConstructionRunner &runner) {
    // The runner edits this copy by reference, so a cancelled edit leaves the element untouched.
    TConstructionResult r{access.Get(element), element.Get(access.Ventilated),
                          element.Get(access.RsiNull)};
    bool confirmed = false;
    // A given runner takes precedence. Without one, and without a TdmCalvane behind the services,
    // confirmed stays false and the caller sees the same result as a cancel.
    if (runner)
        confirmed = runner(element.Name(), element.SurfaceClass(), exteriorKind, r.Ventilated,
                           r.RsiNull, r.Info);
    else if (auto *dm = HasServices() ? dynamic_cast<TdmCalvane *>(&Services()) : nullptr)
        confirmed = dm->EditConstruction(element.Name(), 0, element.SurfaceClass(), exteriorKind,
                                         r.Ventilated, r.RsiNull, r.Info);
    if (!confirmed)
        return std::nullopt;
    return r;
}

void StoreConstruction(TElement &element, const TConstructionAccess &access,
                       const TConstructionResult &result, int calculated, long double u,
                       TSet flags) {
    // This test and the one at the end are opposites, so the construction is stored exactly once.
    if (!access.ConstructionLast)
        access.Set(element, result.Info);
    element.Set(access.Calculated, calculated, flags);
    element.Set(access.UValue, u, flags);
    element.Set(access.Ventilated, result.Ventilated, flags);
    element.Set(access.RsiNull, result.RsiNull, flags);
    if (access.ConstructionLast)
        access.Set(element, result.Info);
}

} // namespace calv::ui
