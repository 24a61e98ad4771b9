// The uncertainty analysis over a generated project of 1,000 elements: 501 runs with one worker
// and with one worker per core. Each worker reads its own copy of the project, so the workers
// share nothing but the counter of the next run.
#include "bench_settings.h"
#include "project_generator.h"

#include "core/toolbox/error.h"
#include "core/toolbox/text_file.h"
#include "datamodule/plain_ui.h"
#include "reports/uncertainty.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>

namespace calv::bench {
namespace {

namespace fs = std::filesystem;

// A data module for the reference data and the generated project's file, made once.
class TUncertaintyProject {
public:
    static TUncertaintyProject &Get() {
        static TUncertaintyProject project;
        return project;
    }
    TUncertaintySource Source() const {
        TUncertaintySource source{m_dm.Settings(), m_file, std::nullopt, {}};
        source.Settings.WriteUserFiles = false;
        return source;
    }

private:
    TUncertaintyProject()
        : m_folder(fs::temp_directory_path() / ("calv_bench_mc_" + std::to_string(::getpid()))),
          m_dm(BenchSettings(m_folder), m_ui), m_installer(m_dm) {
        for (const auto &m : m_dm.LoadReferenceData())
            std::fprintf(stderr, "calv_bench: %s\n", m.c_str());
        TextFileWriter out;
        TProjectWriteInfo info;
        info.Clock = FixedDate;
        GenerateProject(out, 1000, {m_dm.Glazings(), m_dm.Materials(), m_dm.Stations()}, info);
        m_file = (m_folder / "generated_1000.bld").string();
        out.Commit(m_file);
        if (!m_dm.OpenProject(m_file, 0) || !m_dm.IsReadyForCalculus(false))
            throw Error("The generated project is not ready for calculus");
        m_dm.CloseProject(false);
    }
    ~TUncertaintyProject() {
        std::error_code ec;
        fs::remove_all(m_folder, ec);
    }

    fs::path m_folder;
    TPlainDataModuleUi m_ui;
    TdmCalvane m_dm;
    TServicesInstaller m_installer;
    std::string m_file;
};

// range(0): the workers, 0 for one per core.
void BM_Uncertainty501(benchmark::State &state) {
    const TUncertaintySource source = TUncertaintyProject::Get().Source();
    TUncertaintyOptions options;
    options.Runs = DefaultUncertaintyRuns;
    options.Seed = 1;
    options.Threads = static_cast<unsigned>(state.range(0));
    std::size_t runs = 0;
    for (auto _ : state) {
        const TUncertaintyResult result = RunUncertaintyAnalysis(source, options);
        runs = result.Runs.size();
        benchmark::DoNotOptimize(result.Runs.data());
    }
    if (runs != static_cast<std::size_t>(options.Runs))
        state.SkipWithError("not every run completed");
    state.counters["threads"] =
        options.Threads == 0 ? std::thread::hardware_concurrency() : options.Threads;
    state.counters["runs/s"] =
        benchmark::Counter(static_cast<double>(runs), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Uncertainty501)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseRealTime();

} // namespace
} // namespace calv::bench
