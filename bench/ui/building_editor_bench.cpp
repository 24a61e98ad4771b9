// The building's editor over a generated project of 1,000 elements, offscreen: opening it, and
// one edit with the refresh it causes (an edit in the editor itself; a zone's edit, which
// reloads the building's editor as its ancestor). Then a window's editor opened with its
// envelope's, zone's and building's editors open, and one digit typed in it.
#include "bench_settings.h"
#include "project_generator.h"
#include "support/headless_datamodule_ui.h"

#include "core/element.h"
#include "core/toolbox/error.h"
#include "core/toolbox/text_file.h"
#include "datamodule/datamodule.h"
#include "datamodule/project_file.h"
#include "ui/editor/building/building_form.h"
#include "ui/editor/editor_context.h"
#include "ui/editor/envelope/window_form.h"
#include "ui/editor/form_classes.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace calv::bench {
namespace {

namespace fs = std::filesystem;

// The data module's windows: the real editors, recording stand-ins for the rest.
class TEditorUi : public THeadlessDataModuleUi {
public:
    IEditorForm *CreateEditorForm(const std::string &formClass, TElement &element) override {
        return ui::CreateEditorForm(Context, formClass, element);
    }
    void ProcessMessages() override {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::vector<IEditorForm *> OpenEditorForms() override { return Context.OpenEditorForms(); }
    ui::TEditorContext Context;
};

// The application, data module and generated project of the run.
class TEnvironment {
public:
    TEnvironment();
    ~TEnvironment();
    TdmCalvane &Dm() { return m_dm; }
    // The editors closed meanwhile are deleted.
    void Release() { m_ui.ProcessMessages(); }

private:
    static QApplication &App() {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "calv_bench_ui";
        static char *argv[] = {name, nullptr};
        static QApplication app(argc, argv);
        return app;
    }
    bool m_app;
    fs::path m_folder;
    TEditorUi m_ui;
    TdmCalvane m_dm;
    TServicesInstaller m_installer;
};

TEnvironment::TEnvironment()
    : m_app((App(), true)),
      m_folder(fs::temp_directory_path() / ("calv_bench_ui_" + std::to_string(::getpid()))),
      m_dm(BenchSettings(m_folder), m_ui), m_installer(m_dm) {
    m_ui.Context.UseDataModule(m_dm);
    for (const auto &m : m_dm.LoadReferenceData())
        std::fprintf(stderr, "calv_bench_ui: %s\n", m.c_str());
    TextFileWriter out;
    TProjectWriteInfo info;
    info.Clock = FixedDate;
    GenerateProject(out, 1000, {m_dm.Glazings(), m_dm.Materials(), m_dm.Stations()}, info);
    const std::string file = (m_folder / "generated_1000.bld").string();
    out.Commit(file);
    if (!m_dm.OpenProject(file, 0) || !m_dm.Building())
        throw Error("The data module did not open " + file);
}
TEnvironment::~TEnvironment() {
    m_dm.CloseAllEditors();
    m_ui.ProcessMessages();
    m_dm.CloseProject(false);
    std::error_code ec;
    fs::remove_all(m_folder, ec);
}

// One for the whole run, made at the first benchmark.
TEnvironment &Run() {
    static TEnvironment env;
    return env;
}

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
    }
    env.Dm().CloseAllEditors();
    env.Release();
}
BENCHMARK(BM_TypeInTheWindowEditor)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace calv::bench
