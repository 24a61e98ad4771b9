// A large project opened as the program opens it: read, the building's editor opened and the
// element list window made and shown, with its tree and its find box filled and sorted; the
// event loop then lays out and paints them, offscreen.
#include "ui/editor_bench_environment.h"

#include <benchmark/benchmark.h>

namespace calv::bench {
namespace {

// Written once for the run, beside the environment's own project.
std::string LargeProject(TEnvironment &env, int elements) {
    const fs::path file = env.Folder() / ("generated_" + std::to_string(elements) + ".bld");
    std::error_code ec;
    if (!fs::exists(file, ec)) {
        TextFileWriter out;
        TProjectWriteInfo info;
        info.Clock = FixedDate;
        GenerateProject(out, elements,
                        {env.Dm().Glazings(), env.Dm().Materials(), env.Dm().Stations()}, info);
        out.Commit(file.string());
    }
    return file.string();
}

// The measured step, a function of its own so that callgrind can count it alone
// (--toggle-collect='*OpenAndShow*').
[[gnu::noinline]] void OpenAndShow(TdmCalvane &dm, const std::string &file) {
    if (!dm.OpenProject(file, OpenShowList | OpenEditBuilding))
        throw Error("The data module did not open " + file);
    QCoreApplication::processEvents();
}

void BM_OpenProjectWithItsEditor(benchmark::State &state) {
    TEnvironment &env = Run();
    const std::string file = LargeProject(env, static_cast<int>(state.range(0)));
    env.Ui().RealListWindow = true;
    for (auto _ : state) {
        OpenAndShow(env.Dm(), file);
        state.PauseTiming();
        env.Dm().CloseProject(false);
        env.Release();
        state.ResumeTiming();
    }
    env.Ui().RealListWindow = false;
    // The other benchmarks work on the environment's own project.
    if (!env.Dm().OpenProject(env.ProjectFile().string(), 0))
        throw Error("The data module did not open " + env.ProjectFile().string());
}
BENCHMARK(BM_OpenProjectWithItsEditor)->Arg(1000)->Arg(19000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace calv::bench
