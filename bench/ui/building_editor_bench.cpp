// The building's editor over a generated project of 1,000 elements, offscreen: opening it, and
// one edit with the refresh it causes (an edit in the editor itself; a zone's edit, which
// reloads the building's editor as its ancestor). Then a window's editor opened with its
// envelope's, zone's and building's editors open, and one digit typed in it.
#include "ui/editor_bench_environment.h"

#include "ui/editor/building/building_form.h"
#include "ui/editor/envelope/window_form.h"

#include <benchmark/benchmark.h>

namespace calv::bench {
namespace {

ui::TfmBuilding &OpenEditor(TEnvironment &env) {
    TElement &building = *env.Dm().Building();
    building.OpenEditor();
    auto *form = dynamic_cast<ui::TfmBuilding *>(building.EditorForm());
    if (!form)
        throw Error("The building has no building editor");
    return *form;
}

void BM_OpenBuildingEditor(benchmark::State &state) {
    TEnvironment &env = Run();
    for (auto _ : state) {
        ui::TfmBuilding &form = OpenEditor(env);
        benchmark::DoNotOptimize(&form);
        state.PauseTiming();
        env.Dm().CloseAllEditors();
        env.Release();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenBuildingEditor)->Unit(benchmark::kMillisecond);

// The rotation typed in the editor: written, told, the editor's dependent display refreshed.
void BM_EditInTheBuildingEditor(benchmark::State &state) {
    TEnvironment &env = Run();
    ui::TfmBuilding &form = OpenEditor(env);
    int degrees = 0;
    for (auto _ : state) {
        degrees = (degrees + 1) % 360;
        form.EnRotation->SetValue(degrees);
        emit form.EnRotation->OnChange();
    }
    env.Dm().CloseAllEditors();
    env.Release();
}
BENCHMARK(BM_EditInTheBuildingEditor)->Unit(benchmark::kMillisecond);

// A zone's value changed elsewhere: the building's editor, its ancestor, reloads. Argument 1:
// under the Italian standard with its annex, where the reload shows the total heating power
// (a calculation of every zone).
void BM_ZoneEditReloadsTheBuildingEditor(benchmark::State &state) {
    TEnvironment &env = Run();
    const bool italian = state.range(0) == 1;
    const int norm = env.Dm().NormIndex();
    if (italian) {
        env.Dm().ReportOptions.AnnexItaly = true;
        env.Dm().SetNorm(5);
    }
    OpenEditor(env);
    TElement &building = *env.Dm().Building();
    TElement *zone = nullptr;
    for (const auto &c : building.Children())
        if (c->ElementType() == eltElemZoneHeated && !c->IsInTrash()) {
            zone = c.get();
            break;
        }
    if (!zone)
        throw Error("The generated project has no heated zone");
    const int index = zone->Props().IndexOfKey("People");
    int people = 0;
    for (auto _ : state) {
        people = people % 50 + 1;
        zone->SetPropertyVariant(index, Variant(static_cast<long double>(people)),
                                 TSet::Modified | TSet::Notify);
    }
    env.Dm().CloseAllEditors();
    env.Release();
    env.Dm().ReportOptions.AnnexItaly = false;
    env.Dm().SetNorm(norm);
}
BENCHMARK(BM_ZoneEditReloadsTheBuildingEditor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The first window of the first heated zone, with its envelope's, zone's and building's editors
// open.
TElement &WindowWithAncestorsOpen(TEnvironment &env) {
    TElement *window = nullptr;
    for (const auto &zone : env.Dm().Building()->Children()) {
        if (zone->ElementType() != eltElemZoneHeated || zone->IsInTrash())
            continue;
        for (const auto &envelope : zone->Children())
            for (const auto &item : envelope->Children())
                if (!window && item->ElementType() == eltElemItemWindow && !item->IsInTrash())
                    window = item.get();
        if (window)
            break;
    }
    if (!window)
        throw Error("The generated project has no window");
    for (TElement *e = window->Parent(); e; e = e->Parent())
        e->OpenEditor();
    return *window;
}

void BM_OpenWindowEditor(benchmark::State &state) {
    TEnvironment &env = Run();
    TElement &window = WindowWithAncestorsOpen(env);
    for (auto _ : state) {
        window.OpenEditor();
        benchmark::DoNotOptimize(window.EditorForm());
        state.PauseTiming();
        window.EditorForm()->Close();
        env.Release();
        state.ResumeTiming();
    }
    env.Dm().CloseAllEditors();
    env.Release();
}
BENCHMARK(BM_OpenWindowEditor)->Unit(benchmark::kMillisecond);

// One digit typed in the window's area: written, told, and the window's, envelope's, zone's and
// building's editors refreshed.
void BM_TypeInTheWindowEditor(benchmark::State &state) {
    TEnvironment &env = Run();
    TElement &window = WindowWithAncestorsOpen(env);
    window.OpenEditor();
    auto *form = dynamic_cast<ui::TfmItemWindow *>(window.EditorForm());
    if (!form)
        throw Error("The window has no window editor");
    int digit = 0;
    for (auto _ : state) {
        digit = digit % 9 + 1;
        form->enArea_B->SetValue(digit);
        emit form->enArea_B->OnChange();
        // The event loop runs between two keys: the layout and paint requests the refresh posted
        // are handled, not left to pile up (Qt's compression of posted events grows with them).
        QCoreApplication::processEvents();
    }
    env.Dm().CloseAllEditors();
    env.Release();
}
BENCHMARK(BM_TypeInTheWindowEditor)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace calv::bench
