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
#include <utility>
#include <vector>

namespace calv {

class TElement;
struct PropDecl;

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

    friend class TDrawSource;
    // The number of active stores and of calculations given draws, over every thread.
    static inline std::atomic<int> s_activeStores{0};
    std::mt19937_64 m_generator;
    std::uint64_t m_seed = 0;
    bool m_active = false;
    // Keys upper-cased; the number is kept as drawn, so every reading in a run is the same.
    std::unordered_map<std::string, long double> m_values;
};

// The draws of one uncertainty run given to a calculation in its request: every uncertain input
// of every element is drawn once, at its first reading in the run, around its ordinary value,
// from one generator seeded for the run, and every later reading in the run gives the same
// number. The draws are kept here by element and property, never in the elements, so that runs
// on several threads may read one project. A draw that fails (an unknown distribution, a result
// that is not a finite number) keeps the ordinary value and is drawn again at the next reading.
class TDrawSource {
public:
    TDrawSource() = default;
    TDrawSource(const TDrawSource &) = delete;
    TDrawSource &operator=(const TDrawSource &) = delete;

    // A fresh run: the draws forgotten, the generator seeded.
    void Start(std::uint64_t seed);
    std::size_t Count() const { return m_count; }

    // The value drawn in this run for the property at index of element.
    std::optional<long double> Find(const TElement &element, int index) const;
    // Draws around value for the property at index of element (value in, possibly drawn value
    // out) and keeps the draw. Nothing is drawn for a property that is no uncertain input of
    // the element's class.
    void Draw(const TElement &element, int index, const PropDecl &decl, long double &value);

    // The draws of the calculation open on this thread; nullptr outside one or without draws.
    static TDrawSource *Current() { return s_current; }
    // Gives draws to the calculation opened on this thread while it lives; none leaves the
    // thread without draws meanwhile.
    class TScope {
    public:
        explicit TScope(TDrawSource *draws);
        ~TScope();
        TScope(const TScope &) = delete;
        TScope &operator=(const TScope &) = delete;

    private:
        TDrawSource *m_previous;
        bool m_counted;
    };

private:
    struct TKeyHash {
        template <class P> std::size_t operator()(const std::pair<P, int> &k) const {
            return std::hash<const void *>()(k.first) ^ (static_cast<std::size_t>(k.second) << 1U);
        }
    };
    struct TRow {
        bool Drawn = false;
        long double Spread = 0;
        TDistribution Kind = TDistribution::Normal;
    };
    // The row of the table of uncertain inputs for a property of a class, looked up once.
    const TRow &RowOf(const TElement &element, const PropDecl &decl);

    // The draws of the run in an open table (a power of two of slots, linear probing): a run
    // draws a few hundred inputs and reads them many times. A slot belongs to the run whose
    // number it holds, so that a new run forgets the draws without clearing the table.
    struct TSlot {
        const TElement *Element = nullptr;
        int Index = 0;
        std::uint32_t Run = 0;
        long double Value = 0;
    };
    std::size_t SlotOf(const TElement *element, int index) const;
    void Grow();

    static inline thread_local TDrawSource *s_current = nullptr;
    std::mt19937_64 m_generator;
    std::vector<TSlot> m_slots = std::vector<TSlot>(256);
    std::size_t m_count = 0;
    std::uint32_t m_run = 1;
    std::unordered_map<std::pair<const void *, int>, TRow, TKeyHash> m_rows;
};

} // namespace calv
