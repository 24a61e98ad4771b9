#include "core/override_store.h"

#include "core/element.h"
#include "core/overrides.h"

#include "core/toolbox/error.h"
#include "core/toolbox/helpers.h"
#include "core/toolbox/physics.h"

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
    m_values.clear();
}

std::optional<long double> TDrawSource::Find(const TElement &element, int index) const {
    const auto it = m_values.find({&element, index});
    if (it == m_values.end())
        return std::nullopt;
    return it->second;
}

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
    m_values[{&element, index}] = drawn;
    value = drawn;
}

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
