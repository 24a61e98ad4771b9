#pragma once
// Uncertainty overrides: during one run of the uncertainty analysis every uncertain numeric input
// is drawn once around its entered value and kept, so every part of that calculation sees the
// same perturbed building; the stored values are never touched. One generator serves a whole
// analysis: it is seeded once (the seed can be given, for a run to be repeated) and never again
// from the clock.
#include "core/kinds.h"
#include "core/services.h"

#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

namespace calv {

// Distribution kinds of the draw (kinds 0 to 2 of DrawPerturbedValue).
inline constexpr int UncertainNormal = 0;
inline constexpr int UncertainLogNormal = 1;
inline constexpr int UncertainFraction = 2;

// One uncertain input: the rows of a class apply to the classes derived from it.
struct TUncertainInput {
    TElementType Class;
    std::string_view Key;
    long double Spread;
    int Kind;
};

// Every uncertain input of the element classes; any other property is never perturbed.
std::span<const TUncertainInput> UncertainInputs();
// The row of a property key (ASCII case ignored) for an element of kind, its own class's row
// or that of a base class; nullopt when the property is not uncertain.
std::optional<TUncertainInput> FindUncertainInput(TElementType kind, std::string_view key);

class TOverrideStore {
public:
    // Seeded from the system's random source.
    TOverrideStore();
    explicit TOverrideStore(std::uint64_t seed);

    // Once per analysis, before its first run.
    void Seed(std::uint64_t seed);
    void SeedFromSystem();
    std::uint64_t CurrentSeed() const { return m_seed; }

    // Empties the table; while active the getters consult it. Each active start is a fresh run
    // drawing on from where the generator stands.
    void Start(bool active);
    bool Active() const { return m_active; }

    // value := 0, missing := false; inactive: false. Active: true with the value drawn earlier
    // for the key (ASCII case ignored); otherwise false with missing := true.
    bool Get(const std::string &key, long double &value, bool &missing) const;
    // Draws around value with spread and kind, replaces value by the draw and keeps it under the
    // key. A failed draw (an unknown kind, a result that is not a finite number) leaves value
    // as it was and stores nothing.
    void Set(const std::string &key, long double &value, long double spread, int kind);

    std::size_t Count() const { return m_values.size(); }
    // The value kept under the key, for inspection.
    std::optional<long double> Find(const std::string &key) const;

private:
    std::mt19937_64 m_generator;
    std::uint64_t m_seed = 0;
    bool m_active = false;
    // Keys upper-cased; the number is kept as drawn, so every reading in a run is the same.
    std::unordered_map<std::string, long double> m_values;
};

// The getter protocol of an uncertain input, for getters that do not go through the property
// tables: the value drawn earlier in this run, else the ordinary value (asked only then, so a
// model is drawn before the elements that follow it), drawn around when a run is active.
template <class PlainFn>
long double UncertainValue(IElementServices &services, const std::string &key, long double spread,
                           int kind, PlainFn &&plain) {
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
                            int kind, long double plain);

} // namespace calv
