#pragma once
// The construction editor of the layered elements (envelopes, partial surfaces, doors, blind
// boxes, transparent-insulation walls): run on a copy of the element's construction, and what is
// stored when the user confirms it.
#include "core/element.h"
#include "refdata/material.h"

#include <functional>
#include <optional>
#include <string>

namespace calv::ui {

// What opens the construction editor (by default the data module's): true when the user
// confirmed, the edited values then in ventilated, rsiNull and info.
using TConstructionRunner =
    std::function<bool(const std::string &title, int surfaceClass, int exteriorKind,
                       int &ventilated, int &rsiNull, TMaterialEditInfo &info)>;

// One class's access to its layered construction.
struct TConstructionAccess {
    std::function<TMaterialEditInfo(const TElement &)> Get;
    std::function<void(TElement &, const TMaterialEditInfo &)> Set;
    PropId<Int> Calculated, Ventilated, RsiNull;
    PropId<Real> UValue;
    // The construction stored after the other values (else before them).
    bool ConstructionLast = false;
};

struct TConstructionResult {
    TMaterialEditInfo Info;
    int Ventilated = 0, RsiNull = 0;
};

// The editor on the element's construction; the edited values when confirmed.
std::optional<TConstructionResult> RunConstructionEditor(const TElement &element,
                                                         const TConstructionAccess &access,
                                                         int exteriorKind,
                                                         const TConstructionRunner &runner);
// Stores the construction, the U flag, the fixed U, "VentilatedWall" and "RsiNull" in the
// access's order.
void StoreConstruction(TElement &element, const TConstructionAccess &access,
                       const TConstructionResult &result, int calculated, long double u,
                       TSet flags);

} // namespace calv::ui
