// A batch list of 50 lines over the generated project of 1,000 elements, run by the batch
// window (its worker's data module and the queued updates of its rows and log included) and by
// what calvane-cli batch does after its start (a data module, the list, the run).
#include "ui/editor_bench_environment.h"

#include "datamodule/cli_projects.h"
#include "reports/cli_batch.h"
#include "ui/batch_window.h"

#include <QTest>

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

namespace calv::bench {
namespace {

constexpr int ListLines = 50;

// The list, written once: the project under the norms 0 to 5 in turn; the result files go to
// the run's own folder.
const std::string &ListFile(TEnvironment &env) {
    static const std::string file = [&env] {
        const std::string list = (env.Folder() / "batch50.txt").string();
        std::ofstream out(list, std::ios::binary);
        for (int i = 0; i < ListLines; ++i)
            out << i % 6 << ';' << env.ProjectFile().string() << '\n';
        return list;
    }();
    return file;
}

void BM_BatchCommand50(benchmark::State &state) {
    TEnvironment &env = Run();
    const std::string &list = ListFile(env);
    const std::string out = (env.Folder() / "command_out").string();
    fs::create_directories(out);
    TDataModuleSettings settings = env.Dm().Settings();
    settings.WriteUserFiles = false;
    settings.ReferenceDataOnFirstUse = true;
    for (auto _ : state) {
        TCliSession session(settings, nullptr);
        std::ostringstream printed, errors;
        const int status = RunBatchCommand(session.dm, list, out, printed, errors);
        if (status != 0)
            state.SkipWithError(("the list failed: " + printed.str()).c_str());
        benchmark::DoNotOptimize(status);
    }
}
BENCHMARK(BM_BatchCommand50)->Unit(benchmark::kMillisecond);

void BM_BatchWindow50(benchmark::State &state) {
    TEnvironment &env = Run();
    const std::string &list = ListFile(env);
    env.Dm().CloseProject(false);
    for (auto _ : state) {
        ui::TfmBatchCalc window(env.Dm());
        window.LoadList(list);
        window.show();
        window.bbGoClick();
        while (window.IsRunning())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (window.RowState(ListLines - 1) != ui::TfmBatchCalc::Done)
            state.SkipWithError("the last line did not calculate");
    }
}
BENCHMARK(BM_BatchWindow50)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace calv::bench
