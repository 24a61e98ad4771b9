// A batch list of 50 lines over the generated project of 1,000 elements, run by the batch
// window (its worker's data module and the queued updates of its rows and log included) and by
// what calvane-cli batch does after its start (a data module, the list, the run).
#include "ui/editor_bench_environment.h"

#include "commands/batch_command.h"
#include "commands/project_runs.h"
#include "ui/batch_window.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <thread>

#include <time.h>

namespace calv::bench {
namespace {

constexpr int ListLines = 50;

// The list, written once: the project 50 times under EN 13790. Its own standard, the SIA proof,
// refuses it at the readiness check in a batch run: the E1 form the batch reports carry holds at
// most four heated zones, and the project has dozens.
const std::string &ListFile(TEnvironment &env) {
    static const std::string file = [&env] {
        const std::string list = (env.Folder() / "batch50.txt").string();
        std::ofstream out(list, std::ios::binary);
        for (int i = 0; i < ListLines; ++i)
            out << "4;" << env.ProjectFile().string() << '\n';
        return list;
    }();
    return file;
}

TDataModuleSettings ReadingSettings(TEnvironment &env) {
    TDataModuleSettings settings = env.Dm().Settings();
    settings.WriteUserFiles = false;
    settings.ReferenceDataOnFirstUse = true;
    return settings;
}

// The command's work: a data module, the list read, its lines run; 0 when every line is done.
int RunCommand(TEnvironment &env, const TDataModuleSettings &settings, std::string &printed) {
    const std::string out = (env.Folder() / "command_out").string();
    fs::create_directories(out);
    TCliSession session(settings, nullptr);
    std::ostringstream lines, errors;
    const int status = RunBatchCommand(session.dm, ListFile(env), out, lines, errors);
    printed = lines.str();
    return status;
}

void BM_BatchCommand50(benchmark::State &state) {
    TEnvironment &env = Run();
    const TDataModuleSettings settings = ReadingSettings(env);
    for (auto _ : state) {
        std::string printed;
        if (RunCommand(env, settings, printed) != 0)
            state.SkipWithError(("the list failed: " + printed).c_str());
    }
}
// The run's work is on two threads in the window: both are timed by the clock and by the
// process's processor time.
BENCHMARK(BM_BatchCommand50)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The same work on a thread started for it, as the window runs it: what the thread costs.
void BM_BatchCommand50OnThread(benchmark::State &state) {
    TEnvironment &env = Run();
    const TDataModuleSettings settings = ReadingSettings(env);
    for (auto _ : state) {
        int status = 0;
        std::string printed;
        std::thread worker([&] { status = RunCommand(env, settings, printed); });
        worker.join();
        if (status != 0)
            state.SkipWithError(("the list failed: " + printed).c_str());
    }
}
BENCHMARK(BM_BatchCommand50OnThread)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// What the window does beyond the command before its first line: its worker's data module
// reading the reference data a second time (the program's own read them at start).
void BM_BatchWorkerDataModule(benchmark::State &state) {
    TEnvironment &env = Run();
    const TDataModuleSettings settings = ReadingSettings(env);
    for (auto _ : state) {
        TCliSession session(settings, nullptr);
        benchmark::DoNotOptimize(&session.dm);
    }
}
BENCHMARK(BM_BatchWorkerDataModule)->Unit(benchmark::kMillisecond);

// Processor time of the calling thread, in milliseconds.
double ThreadMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void BM_BatchWindow50(benchmark::State &state) {
    TEnvironment &env = Run();
    const std::string &list = ListFile(env);
    env.Dm().CloseProject(false);
    // The window's own work: its thread's time (making, filling, the updates, the painting).
    double windowThread = 0;
    for (auto _ : state) {
        const double start = ThreadMilliseconds();
        ui::TfmBatchCalc window(env.Dm());
        window.LoadList(list);
        window.show();
        // An event loop that waits, as the modal window's does.
        QEventLoop loop;
        QObject::connect(&window, &ui::TfmBatchCalc::RunFinished, &loop, &QEventLoop::quit);
        window.bbGoClick();
        loop.exec();
        if (window.RowState(ListLines - 1) != ui::TfmBatchCalc::Done)
            state.SkipWithError("the last line did not calculate");
        windowThread += ThreadMilliseconds() - start;
    }
    state.counters["window_thread_ms"] =
        benchmark::Counter(windowThread, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BatchWindow50)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

} // namespace
} // namespace calv::bench
