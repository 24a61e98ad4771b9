// The figures calvane-cli prints, three decimals each: the quick path against the full
// conversion it stands in for, on values of the magnitudes a report holds.
#include "core/toolbox/fixed_number.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <random>
#include <vector>

namespace {

// The fixed seed gives both benchmarks the same thousand values, so their times can be compared. A
// mantissa from 1 to 10 times a power of ten from -3 to 5 covers 0.001 up to about a million, and
// about one value in eight is negative.
std::vector<long double> ReportFigures() {
    std::mt19937_64 random(40);
    std::uniform_real_distribution<long double> mantissa(1, 10);
    std::uniform_int_distribution<int> exponent(-3, 5);
    std::vector<long double> values(1000);
    for (long double &v : values)
        v = (random() % 8 == 0 ? -1 : 1) * mantissa(random) * std::pow(10.0L, exponent(random));
    return values;
}

void BM_FixedChars(benchmark::State &state) {
    const std::vector<long double> values = ReportFigures();
    // Room to spare: the longest figure here, about -1000000.000, takes 12 characters.
    char buffer[64];
    for (auto _ : state)
        for (long double v : values) {
            const auto r = calv::FixedChars(buffer, buffer + sizeof buffer, v, 3);
            // Without this the compiler could drop a conversion whose result is never read.
            benchmark::DoNotOptimize(r.ptr);
        }
    // An item is one conversion, a thousand per iteration, which gives both benchmarks the same
    // unit.
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(values.size()));
}

void BM_ToCharsFixed(benchmark::State &state) {
    const std::vector<long double> values = ReportFigures();
    char buffer[64];
    for (auto _ : state)
        for (long double v : values) {
            const auto r =
                std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 3);
            benchmark::DoNotOptimize(r.ptr);
        }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(values.size()));
}

} // namespace

BENCHMARK(BM_FixedChars)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ToCharsFixed)->Unit(benchmark::kMicrosecond);
