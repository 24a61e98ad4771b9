// The energy-balance and monthly windows over a generated project of 1,000 elements, offscreen:
// made, filled (every heated zone computed) and shown, their first paint included.
#include "ui/editor_bench_environment.h"

#include "building/building.h"
#include "reports/gui/house_graphic.h"
#include "reports/gui/months_graphics.h"

#include <benchmark/benchmark.h>

namespace calv::bench {
namespace {

// Runs before the timed loops, so a failed cast ends the benchmark with an error and the windows
// below can take a plain reference.
TElemBuilding &Building(TEnvironment &env) {
    auto *building = KindCast<TElemBuilding>(env.Dm().Building());
    if (!building)
        throw Error("The generated project has no building");
    return *building;
}

void BM_EnergyBalanceWindow(benchmark::State &state) {
    TEnvironment &env = Run();
    TElemBuilding &building = Building(env);
    for (auto _ : state) {
        // A local of the loop body: its destruction at the closing brace falls inside the timed
        // iteration too.
        gui::TfmHouseGraphic window(building, env.Dm().NormIndex(), &env.Dm().Translator());
        window.FillResults();
        window.show();
        // repaint() paints at once, where update() would only queue a paint; processEvents() then
        // delivers what show() and the fill left in the event queue.
        window.repaint();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(window.Results().data());
    }
}
BENCHMARK(BM_EnergyBalanceWindow)->Unit(benchmark::kMillisecond);

void BM_MonthlyChartWindow(benchmark::State &state) {
    TEnvironment &env = Run();
    TElemBuilding &building = Building(env);
    for (auto _ : state) {
        gui::TfmMonthsGraphics window(building, env.Dm().NormIndex(), &env.Dm().Translator());
        window.FillMonths();
        window.show();
        window.repaint();
        QCoreApplication::processEvents();
        // Reading one value out of the window and handing it to DoNotOptimize keeps the computed
        // result in use.
        benchmark::DoNotOptimize(window.Value(5, 1));
    }
}
BENCHMARK(BM_MonthlyChartWindow)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace calv::bench
