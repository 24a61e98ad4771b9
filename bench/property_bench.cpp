// Reading key lines into an element and getting its values: the paths every project load and
// every balance go through, on kinds with 16 to 260 properties (the largest kinds hold about
// 260). The cost of one read or get should not depend on the table's length, and a get outside
// an uncertainty run should not allocate.
#include "core/element.h"
#include "core/property.h"
#include "core/services.h"
#include "support/headless_services.h"

#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <string_view>

// The replaced operator new hands out malloc's memory, so free is the matching release.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
// Allocations of the whole program, counted so that a benchmark can report its own.
std::atomic<long long> g_allocations{0};
} // namespace

void *operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void *p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void operator delete(void *p) noexcept {
    std::free(p);
}
void operator delete(void *p, std::size_t) noexcept {
    std::free(p);
}

namespace calv::bench {
namespace {

// "Key_000" to "Key_<N-1>": the property keys of a generated kind.
template <int N> struct TKeyTexts { char Text[N][8]; };
template <int N> constexpr TKeyTexts<N> MakeKeyTexts() {
    TKeyTexts<N> k{};
    for (int i = 0; i < N; ++i) {
        const char digits[] = {char('0' + i / 100), char('0' + i / 10 % 10), char('0' + i % 10)};
        const char text[] = {'K', 'e', 'y', '_', digits[0], digits[1], digits[2], '\0'};
        for (int c = 0; c < 8; ++c)
            k.Text[i][c] = text[c];
    }
    return k;
}
template <int N> inline constexpr TKeyTexts<N> KeyTexts = MakeKeyTexts<N>();

// N reals, then an uncertain real and a monthly list.
template <int N> constexpr std::array<PropDecl, N + 2> MakeDecls() {
    std::array<PropDecl, N + 2> d{};
    for (int i = 0; i < N; ++i)
        d[static_cast<std::size_t>(i)] = Real(std::string_view(KeyTexts<N>.Text[i], 7), "1.5");
    d[N] = Real("SAir_Change_Night", "0.5").Uncertain();
    d[N + 1] = RealList("Monthly", "1,2,3,4,5,6,7,8,9,10,11,12");
    return d;
}

template <int N> class TBenchWall : public TKind<TBenchWall<N>, TElement, eltElemEnvWalls> {
public:
    static constexpr auto Decls = MakeDecls<N>();
    static constexpr PropTable Table{TElement::Table, Decls};
    static constexpr auto SAir_Change_Night = Table.template Id<Real>("SAir_Change_Night");
    static constexpr auto Monthly = Table.template Id<RealList>("Monthly");
    static constexpr auto First = Table.template Id<Real>("Key_000");
};

// Services installed for one benchmark, with one element of the generated kind.
template <int N> struct TWallSetup {
    THeadlessServices services;
    TServicesInstaller installer{services};
    std::unique_ptr<TElement> wall = TElement::CreateRoot(std::make_unique<TBenchWall<N>>(), "Mur");
};

void CountAllocations(benchmark::State &state, long long before) {
    state.counters["allocs/op"] =
        benchmark::Counter(static_cast<double>(g_allocations.load() - before) /
                           static_cast<double>(state.iterations()));
}

// One key line of the last declared real, in another case than declared (a scan of the chain
// passes every other key first).
template <int N> void BM_ReadKeyLine(benchmark::State &state) {
    TWallSetup<N> s;
    const std::string key = "KEY_" + std::string(std::string_view(KeyTexts<N>.Text[N - 1] + 4, 3));
    const std::string value = "2.25";
    for (auto _ : state)
        benchmark::DoNotOptimize(s.wall->ReadProperty(key, value));
    state.counters["properties"] = N + 2;
}

// The look-up alone: the position of that key in the table chain.
template <int N> void BM_IndexOfKey(benchmark::State &state) {
    const std::string key = "KEY_" + std::string(std::string_view(KeyTexts<N>.Text[N - 1] + 4, 3));
    const PropTable &table = TBenchWall<N>::Table;
    for (auto _ : state)
        benchmark::DoNotOptimize(table.IndexOfKey(key));
    state.counters["properties"] = N + 2;
}

// Every key line of a block of N reals, as a load reads it.
template <int N> void BM_ReadBlock(benchmark::State &state) {
    TWallSetup<N> s;
    std::array<std::string, N> keys;
    for (int i = 0; i < N; ++i)
        keys[static_cast<std::size_t>(i)] = KeyTexts<N>.Text[i];
    const std::string value = "2.25";
    for (auto _ : state)
        for (const auto &key : keys)
            benchmark::DoNotOptimize(s.wall->ReadProperty(key, value));
    state.counters["lines/s"] =
        benchmark::Counter(static_cast<double>(N), benchmark::Counter::kIsIterationInvariantRate);
}

template <int N> void BM_GetReal(benchmark::State &state) {
    TWallSetup<N> s;
    const long long before = g_allocations.load();
    for (auto _ : state)
        benchmark::DoNotOptimize(s.wall->Get(TBenchWall<N>::First));
    CountAllocations(state, before);
}

// An uncertain input read outside an uncertainty run (its override key is longer than a short
// string holds).
template <int N> void BM_GetUncertainReal(benchmark::State &state) {
    TWallSetup<N> s;
    const long long before = g_allocations.load();
    for (auto _ : state)
        benchmark::DoNotOptimize(s.wall->Get(TBenchWall<N>::SAir_Change_Night));
    CountAllocations(state, before);
}

// One month of a monthly list through the getter, which makes the whole list.
template <int N> void BM_GetListThenItem(benchmark::State &state) {
    TWallSetup<N> s;
    const long long before = g_allocations.load();
    for (auto _ : state)
        benchmark::DoNotOptimize(s.wall->Get(TBenchWall<N>::Monthly)[6]);
    CountAllocations(state, before);
}

// The same month through the item accessor.
template <int N> void BM_GetItem(benchmark::State &state) {
    TWallSetup<N> s;
    const long long before = g_allocations.load();
    for (auto _ : state)
        benchmark::DoNotOptimize(s.wall->GetItem(TBenchWall<N>::Monthly, 6));
    CountAllocations(state, before);
}

BENCHMARK_TEMPLATE(BM_ReadKeyLine, 16);
BENCHMARK_TEMPLATE(BM_ReadKeyLine, 64);
BENCHMARK_TEMPLATE(BM_ReadKeyLine, 260);
BENCHMARK_TEMPLATE(BM_IndexOfKey, 16);
BENCHMARK_TEMPLATE(BM_IndexOfKey, 64);
BENCHMARK_TEMPLATE(BM_IndexOfKey, 260);
BENCHMARK_TEMPLATE(BM_ReadBlock, 260);
BENCHMARK_TEMPLATE(BM_GetReal, 260);
BENCHMARK_TEMPLATE(BM_GetUncertainReal, 260);
BENCHMARK_TEMPLATE(BM_GetListThenItem, 260);
BENCHMARK_TEMPLATE(BM_GetItem, 260);

} // namespace
} // namespace calv::bench
