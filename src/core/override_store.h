#pragma once
// The values drawn in one run of the uncertainty analysis, with the one generator of the whole
// analysis.
#include "core/toolbox/physics.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>

namespace calv {

class TOverrideStore {
public:
    // Seeded from the system's random source.
    TOverrideStore();
    explicit TOverrideStore(std::uint64_t seed);
    TOverrideStore(const TOverrideStore &other);
    TOverrideStore &operator=(const TOverrideStore &other);
    ~TOverrideStore();

    // Once per analysis, before its first run.
    void Seed(std::uint64_t seed);
    void SeedFromSystem();
    std::uint64_t CurrentSeed() const { return m_seed; }

    // Empties the table; while active the getters consult it. Each active start is a fresh run
    // drawing on from where the generator stands.
    void Start(bool active);
    bool Active() const { return m_active; }
    // Whether any store of the process is active. Services answer OverridesActive from a store,
    // so while none is, a read of an uncertain input need not ask them.
    static bool AnyActive() { return s_activeStores.load(std::memory_order_relaxed) != 0; }

    // value := 0, missing := false; inactive: false. Active: true with the value drawn earlier
    // for the key (ASCII case ignored); otherwise false with missing := true.
    bool Get(const std::string &key, long double &value, bool &missing) const;
    // Draws around value with spread and kind, replaces value by the draw and keeps it under the
    // key. A failed draw (an unknown kind, a result that is not a finite number) leaves value
    // as it was and stores nothing.
    void Set(const std::string &key, long double &value, long double spread, TDistribution kind);

    std::size_t Count() const { return m_values.size(); }
    // The value kept under the key, for inspection.
    std::optional<long double> Find(const std::string &key) const;

private:
    void SetActive(bool active);

    // The number of active stores, over every thread.
    static inline std::atomic<int> s_activeStores{0};
    std::mt19937_64 m_generator;
    std::uint64_t m_seed = 0;
    bool m_active = false;
    // Keys upper-cased; the number is kept as drawn, so every reading in a run is the same.
    std::unordered_map<std::string, long double> m_values;
};

} // namespace calv
