// The energy-system editors over a generated project of 1,000 elements under the UK standard,
// offscreen: each editor opened, and one edit with the refresh it causes.
#include "ui/editor_bench_environment.h"

#include "building/building.h"
#include "core/toolbox/domain_codes.h"
#include "systems/hot_water.h"
#include "systems/hvac.h"
#include "systems/solar.h"
#include "systems/uk_systems.h"
#include "ui/editor/systems/hot_water_form.h"
#include "ui/editor/systems/hvac_form.h"
#include "ui/editor/systems/solar_forms.h"
#include "ui/editor/systems/uk_system_forms.h"

#include <benchmark/benchmark.h>

namespace calv::bench {
namespace {

// The generated project under the UK standard with one system of each kind; the standard and
// the systems go again at the end.
class TUkSystems {
public:
    // The current standard is read in the initializer list, before the body switches to NormSbem,
    // so that the destructor can put it back.
    explicit TUkSystems(TEnvironment &env)
        : m_env(env), m_norm(env.Dm().Building()->Get(TElemBuilding::NormForCalculus)) {
        env.Dm().SetNorm(NormSbem);
        TElement &b = *env.Dm().Building();
        // The HVAC kind must stay first: the cast after the loop takes m_systems[0] to be a
        // TElemSysHVAC without checking.
        for (TElementType kind :
             {eltElemSysHVAC, eltElemSysHotWater, eltElemSolarStock, eltElemSolarCaptor,
              eltElemSysCHP, eltElemSysPhotoV, eltElemSysWind}) {
            TElement &e = TElement::CreateDefault(kind, b);
            e.AfterInsert(true);
            m_systems.push_back(&e);
        }
        // Type 10 is the starting point BM_EditHVACType counts on: its first step chooses 0, which
        // is then a real change.
        static_cast<TElemSysHVAC *>(m_systems[0])->SetHVACTypeByIndex(10);
    }
    // The order matters: editors are closed and released while their elements still exist, then
    // the systems are deleted, and the standard is restored last. As a local of each benchmark
    // function, the object also does this when a later check there throws.
    ~TUkSystems() {
        m_env.Dm().CloseAllEditors();
        m_env.Release();
        for (TElement *e : m_systems)
            e->Delete();
        m_env.Dm().SetNorm(m_norm);
    }
    // Returns the first match, which is unambiguous because the constructor makes one system per
    // kind.
    TElement &Of(TElementType kind) {
        for (TElement *e : m_systems)
            if (e->ElementType() == kind)
                return *e;
        throw Error("no system of the kind");
    }

private:
    TEnvironment &m_env;
    int m_norm;
    // In creation order; plain pointers, whose elements the destructor removes through Delete().
    std::vector<TElement *> m_systems;
};

// Times the opening alone. The systems are made before the loop, and each iteration closes the
// editor with the clock paused, so the next one opens it afresh.
void OpenEditor(benchmark::State &state, TElementType kind) {
    TEnvironment &env = Run();
    TUkSystems systems(env);
    TElement &e = systems.Of(kind);
    for (auto _ : state) {
        e.OpenEditor();
        benchmark::DoNotOptimize(e.EditorForm());
        state.PauseTiming();
        env.Dm().CloseAllEditors();
        env.Release();
        state.ResumeTiming();
    }
}

// One edit through the form: the change stored, told and the form refreshed.
template <class Form>
void EditOnce(benchmark::State &state, TElementType kind,
              const std::function<void(Form &, int)> &edit) {
    TEnvironment &env = Run();
    TUkSystems systems(env);
    TElement &e = systems.Of(kind);
    // The building's editor stays open beside the system's, so any refresh an edit causes in it is
    // part of the measured time.
    env.Dm().Building()->OpenEditor();
    e.OpenEditor();
    // Gives null both for a missing form and for one of another class, so a wrong pairing of Form
    // and kind stops here, before the loop.
    auto *form = dynamic_cast<Form *>(e.EditorForm());
    if (!form)
        throw Error("the system has no editor of its own");
    // Cleared after the setup, so that the flag tested after the loop can only come from the
    // edits.
    e.SetModified(false);
    int step = 0;
    for (auto _ : state)
        edit(*form, step++);
    // Reports an error in place of a timing when the edits left the element untouched.
    if (!e.Modified())
        state.SkipWithError("the edit was not stored");
}

// Qt emits activated() only for a user's choice, not for setCurrentIndex(), so it is emitted by
// hand to reach the handlers connected to it.
void Choose(QComboBox &combo, int index) {
    combo.setCurrentIndex(index);
    emit combo.activated(index);
}

// BENCHMARK registers a function taking only the state, so each kind has its own small wrapper.
void BM_OpenHVACEditor(benchmark::State &s) {
    OpenEditor(s, eltElemSysHVAC);
}
void BM_OpenHotWaterEditor(benchmark::State &s) {
    OpenEditor(s, eltElemSysHotWater);
}
void BM_OpenSolarStockEditor(benchmark::State &s) {
    OpenEditor(s, eltElemSolarStock);
}
void BM_OpenCollectorEditor(benchmark::State &s) {
    OpenEditor(s, eltElemSolarCaptor);
}
void BM_OpenCHPEditor(benchmark::State &s) {
    OpenEditor(s, eltElemSysCHP);
}
void BM_OpenPVEditor(benchmark::State &s) {
    OpenEditor(s, eltElemSysPhotoV);
}
void BM_OpenWindEditor(benchmark::State &s) {
    OpenEditor(s, eltElemSysWind);
}

// The HVAC type changed: every list refilled, the forced choices stored, the defaults shown.
void BM_EditHVACType(benchmark::State &s) {
    EditOnce<ui::TfmSysHVAC>(s, eltElemSysHVAC, [](ui::TfmSysHVAC &f, int step) {
        // Alternates 0, 10, 0, 10, so every step changes the type.
        Choose(*f.cbHVACTypes, step % 2 == 0 ? 0 : 10);
    });
}
void BM_EditHotWaterGenerator(benchmark::State &s) {
    EditOnce<ui::TfmSysHotWater>(s, eltElemSysHotWater, [](ui::TfmSysHotWater &f, int step) {
        Choose(*f.cbSBEMDHWGenerator, step % 2);
    });
}
void BM_EditSolarStockVolume(benchmark::State &s) {
    EditOnce<ui::TfmItemSolarStock>(s, eltElemSolarStock, [](ui::TfmItemSolarStock &f, int step) {
        // Cycles through 1 to 5: step 4 gives 5 and step 5 gives 1, so neighbouring steps never
        // set the same value twice.
        f.enVolume_net->SetValue(1 + step % 5);
    });
}
void BM_EditCollectorArea(benchmark::State &s) {
    EditOnce<ui::TfmItemSolarCaptor>(
        s, eltElemSolarCaptor,
        [](ui::TfmItemSolarCaptor &f, int step) { f.enArea_B->SetValue(10 + step % 5); });
}
void BM_EditCHPEfficiency(benchmark::State &s) {
    EditOnce<ui::TfmSysCHP>(s, eltElemSysCHP, [](ui::TfmSysCHP &f, int step) {
        // Runs from 0.30 to 0.34, step 7 giving 0.32; the divisor is a double because an integer
        // division would always add 0.
        f.enSBEMCHPEfficiency->SetValue(0.3 + (step % 5) / 100.0);
    });
}
void BM_EditPVArea(benchmark::State &s) {
    EditOnce<ui::TfmSysPhotoV>(s, eltElemSysPhotoV, [](ui::TfmSysPhotoV &f, int step) {
        f.enArea_B->SetValue(10 + step % 5);
    });
}
void BM_EditWindDiameter(benchmark::State &s) {
    EditOnce<ui::TfmSysWind>(s, eltElemSysWind, [](ui::TfmSysWind &f, int step) {
        f.enSBEMWindDiameter->SetValue(5 + step % 5);
    });
}

// The library may call a function several times while it settles the iteration count; each call
// builds its own TUkSystems and removes it again.
BENCHMARK(BM_OpenHVACEditor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenHotWaterEditor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenSolarStockEditor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCollectorEditor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCHPEditor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenPVEditor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenWindEditor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditHVACType)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditHotWaterGenerator)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditSolarStockVolume)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditCollectorArea)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditCHPEfficiency)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditPVArea)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditWindDiameter)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace calv::bench
