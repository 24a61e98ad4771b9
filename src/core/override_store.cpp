/*
 * Keeps the perturbed numbers of an uncertainty run so that repeated readings agree.
 * TOverrideStore files them under upper-cased text keys, TDrawSource under an element and property
 * index in an open table. Set and Draw do not look for an earlier number: callers ask Get or Find
 * first, since a second draw would replace the first. TOverrideStore::Start leaves the generator
 * where it stands, whereas TDrawSource::Start reseeds it. Active stores and open scopes with draws
 * raise one shared counter, which AnyActive reads.
 */
#include "core/override_store.h"

#include "core/element.h"
#include "core/overrides.h"

#include "core/toolbox/error.h"
#include "core/toolbox/helpers.h"
#include "core/toolbox/physics.h"

#include <algorithm>
#include <cmath>

namespace calv {

namespace {
std::uint64_t SystemSeed() {
    std::random_device rd;
    return (static_cast<std::uint64_t>(rd()) << 32) ^ rd();
}
} // namespace

TOverrideStore::TOverrideStore() {
    SeedFromSystem();
}

TOverrideStore::TOverrideStore(std::uint64_t seed) {
    Seed(seed);
}

void TOverrideStore::Seed(std::uint64_t seed) {
    m_seed = seed;
    m_generator.seed(seed);
}

void TOverrideStore::SeedFromSystem() {
    Seed(SystemSeed());
}

// The copy takes over the generator's state, so it goes on with the same numbers as the original.
// The active flag goes through SetActive because an active copy must be counted as a store of its
// own.
TOverrideStore::TOverrideStore(const TOverrideStore &other)
    : m_generator(other.m_generator), m_seed(other.m_seed), m_values(other.m_values) {
    SetActive(other.m_active);
}

TOverrideStore &TOverrideStore::operator=(const TOverrideStore &other) {
    m_generator = other.m_generator;
    m_seed = other.m_seed;
    m_values = other.m_values;
    SetActive(other.m_active);
    return *this;
}

TOverrideStore::~TOverrideStore() {
    SetActive(false);
}

void TOverrideStore::SetActive(bool active) {
    // Only a change of state moves the counter, so a second Start(true) or destroying an inactive
    // store leaves it balanced.
    if (active != m_active)
        s_activeStores.fetch_add(active ? 1 : -1, std::memory_order_relaxed);
    m_active = active;
}

void TOverrideStore::Start(bool active) {
    m_values.clear();
    SetActive(active);
}

bool TOverrideStore::Get(const std::string &key, long double &value, bool &missing) const {
    value = 0;
    missing = false;
    if (!m_active)
        return false;
    const auto it = m_values.find(UpperCase(key));
    if (it == m_values.end()) {
        missing = true;
        return false;
    }
    value = it->second;
    return true;
}

void TOverrideStore::Set(const std::string &key, long double &value, long double spread,
                         TDistribution kind) {
    long double drawn = 0;
    try {
        drawn = DrawPerturbedValue(kind, value, spread, m_generator);
    } catch (const Error &) {
        return; // an unknown distribution: the ordinary value stays
    }
    if (!std::isfinite(drawn))
        return;
    m_values[UpperCase(key)] = drawn;
    value = drawn;
}

std::optional<long double> TOverrideStore::Find(const std::string &key) const {
    const auto it = m_values.find(UpperCase(key));
    if (it == m_values.end())
        return std::nullopt;
    return it->second;
}

// ---- draws given to a calculation -----------------------------------------------------------

void TDrawSource::Start(std::uint64_t seed) {
    m_generator.seed(seed);
    m_count = 0;
    // Raising the run number makes every filled slot stale at once. Number 0 is skipped because it
    // marks slots never used.
    if (++m_run == 0) {
        // After 2^32 runs the numbers come round: the slots are cleared once.
        std::fill(m_slots.begin(), m_slots.end(), TSlot{});
        m_run = 1;
    }
}

// Gives the slot holding the key in this run, else the first stale slot on its probe path, where
// the key belongs. Stopping there is right because no slot is emptied during a run. The mask needs
// a power of two: with 256 slots, the step after 255 is 0. The loop ends because Draw keeps at
// least half the slots free.
std::size_t TDrawSource::SlotOf(const TElement *element, int index) const {
    const std::size_t mask = m_slots.size() - 1;
    std::size_t at = (std::hash<const void *>()(element) * 31U + static_cast<std::size_t>(index)) *
                         0x9E3779B97F4A7C15ULL >>
                     32U;
    for (at &= mask;; at = (at + 1) & mask) {
        const TSlot &slot = m_slots[at];
        if (slot.Run != m_run || (slot.Element == element && slot.Index == index))
            return at;
    }
}

void TDrawSource::Grow() {
    std::vector<TSlot> old(m_slots.size() * 2);
    old.swap(m_slots);
    for (const TSlot &slot : old)
        if (slot.Run == m_run)
            m_slots[SlotOf(slot.Element, slot.Index)] = slot;
}

std::optional<long double> TDrawSource::Find(const TElement &element, int index) const {
    const TSlot &slot = m_slots[SlotOf(&element, index)];
    if (slot.Run != m_run)
        return std::nullopt;
    return slot.Value;
}

// A property without a row is remembered too, with Drawn false, so the table of uncertain inputs
// is searched once per declaration and kind. The rows outlast Start, as they do not depend on the
// run.
const TDrawSource::TRow &TDrawSource::RowOf(const TElement &element, const PropDecl &decl) {
    const auto [it, added] = m_rows.try_emplace({&decl, static_cast<int>(element.ElementType())});
    if (added)
        if (const auto row = FindUncertainInput(element.ElementType(), decl.OverrideStem()))
            it->second = {true, row->Spread, row->Kind};
    return it->second;
}

void TDrawSource::Draw(const TElement &element, int index, const PropDecl &decl,
                       long double &value) {
    const TRow &row = RowOf(element, decl);
    if (!row.Drawn)
        return;
    long double drawn = 0;
    try {
        drawn = DrawPerturbedValue(row.Kind, value, row.Spread, m_generator);
    } catch (const Error &) {
        return; // an unknown distribution: the ordinary value stays
    }
    if (!std::isfinite(drawn))
        return;
    // With 256 slots the 129th draw doubles the table, as 2 * 129 exceeds 256. This must come
    // before the slot is taken, because Grow replaces the vector and would leave the reference
    // dangling.
    if (2 * (m_count + 1) > m_slots.size())
        Grow();
    TSlot &slot = m_slots[SlotOf(&element, index)];
    if (slot.Run != m_run)
        ++m_count;
    slot = {&element, index, m_run, drawn};
    value = drawn;
}

// Scopes nest: each restores the source it found, so they must end in reverse order on the thread
// that opened them. A null source is not counted.
TDrawSource::TScope::TScope(TDrawSource *draws)
    : m_previous(s_current), m_counted(draws != nullptr) {
    s_current = draws;
    if (m_counted)
        TOverrideStore::s_activeStores.fetch_add(1, std::memory_order_relaxed);
}

TDrawSource::TScope::~TScope() {
    if (m_counted)
        TOverrideStore::s_activeStores.fetch_sub(1, std::memory_order_relaxed);
    s_current = m_previous;
}

} // namespace calv
