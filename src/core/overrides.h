#pragma once
// Uncertainty overrides: during one run of the uncertainty analysis every uncertain numeric input
// is drawn once around its entered value and kept, so every part of that calculation sees the
// same perturbed building; the stored values are never touched. One generator serves a whole
// analysis: it is seeded once (the seed can be given, for a run to be repeated) and never again
// from the clock.
#include "core/kinds.h"
#include "core/override_store.h"
#include "core/services.h"

#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace calv {

// One uncertain input: the rows of a class apply to the classes derived from it. The table is
// the one place its spread and distribution are written; a property declaration only marks the
// input as drawn (PropDeclBuilder::Uncertain).
struct TUncertainInput {
    TElementType Class;
    std::string_view Key;
    long double Spread;
    TDistribution Kind;
};

// Every uncertain input of the element classes; any other property is never perturbed.
std::span<const TUncertainInput> UncertainInputs();
// The row of a property key (ASCII case ignored) for an element of kind, its own class's row
// or that of a base class; nullopt when the property is not uncertain.
std::optional<TUncertainInput> FindUncertainInput(TElementType kind, std::string_view key);

// Property declarations that disagree with the table of uncertain inputs, over every kind the
// registry holds: a declared draw absent from the table, and a real input of the table declared
// without its draw. One line each; empty when they agree.
std::vector<std::string> CheckUncertainDeclarations(const TKindRegistry &kinds);

// The getter protocol of an uncertain input, for getters that do not go through the property
// tables: the value drawn earlier in this run, else the ordinary value (asked only then, so a
// model is drawn before the elements that follow it), drawn around when a run is active.
template <class PlainFn>
long double UncertainValue(IElementServices &services, const std::string &key, long double spread,
                           TDistribution kind, PlainFn &&plain) {
    if (!services.OverridesActive())
        return plain();
    long double value = 0;
    bool missing = false;
    if (services.GetOverride(key, value, missing))
        return value;
    value = plain();
    if (missing)
        services.SetOverride(key, value, spread, kind);
    return value;
}

// The same with the ordinary value already at hand: value in, possibly perturbed value out.
long double OverriddenValue(IElementServices &services, const std::string &key, long double spread,
                            TDistribution kind, long double plain);

} // namespace calv
