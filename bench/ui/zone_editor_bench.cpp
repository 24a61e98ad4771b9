// The heated zone's editor over a generated project of 1,000 elements, offscreen: opening it,
// and one storey posted with the refresh it causes while the zone's and the building's editors
// are open (the areas shown again, the zone's dependent display with its heating power, the
// building's editor reloaded as the ancestor).
#include "ui/editor_bench_environment.h"

#include "building/heated_zone.h"
#include "ui/editor/zone/heated_zone_form.h"

#include <benchmark/benchmark.h>

namespace calv::bench {
namespace {

TElement &FirstHeatedZone(TEnvironment &env) {
    for (const auto &c : env.Dm().Building()->Children())
        if (c->ElementType() == eltElemZoneHeated && !c->IsInTrash())
            return *c;
    throw Error("The generated project has no heated zone");
}

ui::TfmZoneHeated &OpenZoneEditor(TElement &zone) {
    zone.OpenEditor();
    auto *form = dynamic_cast<ui::TfmZoneHeated *>(zone.EditorForm());
    if (!form)
        throw Error("The heated zone has no heated-zone editor");
    return *form;
}

void BM_OpenHeatedZoneEditor(benchmark::State &state) {
    TEnvironment &env = Run();
    TElement &zone = FirstHeatedZone(env);
    for (auto _ : state) {
        ui::TfmZoneHeated &form = OpenZoneEditor(zone);
        benchmark::DoNotOptimize(&form);
        state.PauseTiming();
        env.Dm().CloseAllEditors();
        env.Release();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenHeatedZoneEditor)->Unit(benchmark::kMillisecond);

// A storey's height typed and committed in the grid.
void BM_PostAStorey(benchmark::State &state) {
    TEnvironment &env = Run();
    TElement &zone = FirstHeatedZone(env);
    env.Dm().Building()->OpenEditor();
    ui::TfmZoneHeated &form = OpenZoneEditor(zone);
    ui::TLevelsModel &levels = *form.ta__Levels;
    if (levels.rowCount() == 0) {
        levels.InsertLevel(0);
        levels.Post();
    }
    int step = 0;
    for (auto _ : state) {
        step = step % 10 + 1;
        levels.setData(levels.index(0, 0), QString::number(2.5 + step / 10.0), Qt::EditRole);
    }
    env.Dm().CloseAllEditors();
    env.Release();
}
BENCHMARK(BM_PostAStorey)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace calv::bench
