// The UK engine link: the engine's result files read as the number of zones grows, and a
// program flooding its output run through the process runner beside cat of the same bytes.
#include "bench_settings.h"
#include "core/element.h"
#include "core/kinds.h"
#include "core/services.h"
#include "datamodule/datamodule.h"
#include "datamodule/plain_ui.h"
#include "sbem/exec_process.h"
#include "sbem/sim_reader.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include <unistd.h>

namespace calv::bench {
namespace {

namespace fs = std::filesystem;

// A scratch folder of the run, removed at the end.
fs::path Scratch(const std::string &name) {
    const fs::path folder =
        fs::temp_directory_path() / ("calv_bench_sbem_" + std::to_string(::getpid())) / name;
    fs::create_directories(folder);
    return folder;
}

// The run's scratch folders go at its end, after the projects made in them.
struct TRemoveScratch {
    ~TRemoveScratch() {
        std::error_code ec;
        fs::remove_all(
            fs::temp_directory_path() / ("calv_bench_sbem_" + std::to_string(::getpid())), ec);
    }
} removeScratch;

void Line(std::ofstream &out, const std::string &text) {
    out << text << "\r\n";
}

// A building of n heated zones and one HVAC system, and the result files the engine would
// leave for it: per zone its heating and cooling sections, the system's three sections, the
// building's two and the CO2 check.
class TResults {
public:
    explicit TResults(int zones)
        : m_folder(Scratch("results" + std::to_string(zones))), m_dm(BenchSettings(m_folder), m_ui),
          m_installer(m_dm) {
        m_dm.NewProject();
        TElement &building = *m_dm.Building();
        for (int z = 0; z < zones; ++z)
            TElement::Create(eltElemZoneHeated, building, "Zone " + std::to_string(z + 1));
        TElement::Create(eltElemSysHVAC, building, "VRF");
        Input = (m_folder / "bench.inp").string();
        std::ofstream sim(m_folder / "bench.sim", std::ios::binary);
        const char *months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        const auto section = [&](const std::string &title, int columns, bool year) {
            Line(sim, "REPORT- " + title);
            Line(sim, "Month, heads");
            Line(sim, ", units");
            Line(sim, "----------------------------------------");
            for (const char *m : months) {
                std::string row = m;
                for (int c = 1; c < columns; ++c)
                    row += ", " + std::to_string(c * 10 + 1) + ".5";
                Line(sim, row);
            }
            if (year)
                Line(sim, "Year, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100, 1200, "
                          "1300, 1400, 1500");
        };
        for (int z = 0; z < zones; ++z) {
            const std::string zone = "Zone " + std::to_string(z + 1);
            section("LD-H Details of Heating demand for zone: " + zone, 11, true);
            section("LD-C Details of Cooling demand for zone: " + zone, 12, true);
        }
        section("HVAC Energy consumption by End Uses (MJ/m2): VRF", 7, false);
        section("HVAC Energy consumption by Fuel Type (MJ/m2): VRF", 13, true);
        section("Energy consumption by Fuel Type (MJ/m2)", 16, true);
        section("Energy consumption by End Uses (MJ/m2)", 10, true);
        std::ofstream csv(m_folder / "bench_sim.csv", std::ios::binary);
        Line(csv, "REPORT- BR CHECK CO2 TER");
        Line(csv, "Building, BER, SER, IF, LZC, TYR, TER, Pass");
        Line(csv, ", kg, kg, -, -, -, kg, -");
        Line(csv, "Actual, 25.4, 30.1, 1, 0, 0, 28, YES");
    }
    TElement &Building() { return *m_dm.Building(); }

    std::string Input;

private:
    fs::path m_folder;
    TPlainDataModuleUi m_ui;
    TdmCalvane m_dm;
    TServicesInstaller m_installer;
};

TResults &ResultsOf(int zones) {
    static std::map<int, std::unique_ptr<TResults>> made;
    auto &r = made[zones];
    if (!r)
        r = std::make_unique<TResults>(zones);
    return *r;
}

void BM_ReadSBEMResults(benchmark::State &state) {
    const int zones = static_cast<int>(state.range(0));
    TResults &results = ResultsOf(zones);
    for (auto _ : state) {
        TSBEMSimReader reader(results.Building());
        reader.LoadResults(results.Input);
        TSBEMResultTables tables;
        reader.FillAll(tables);
        if (tables.kbmZoneList.RowCount() != static_cast<std::size_t>(zones))
            state.SkipWithError("zones missing");
        benchmark::DoNotOptimize(tables);
    }
    state.SetComplexityN(zones);
    state.SetItemsProcessed(state.iterations() * zones);
}
BENCHMARK(BM_ReadSBEMResults)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

constexpr std::size_t FloodBytes = 10u * 1024u * 1024u;

// The runner with the stand-in's behaviour in the program's environment.
class TBenchRunner : public TExecProcess {
public:
    using TExecProcess::TExecProcess;
    std::string Behaviour;
    std::size_t Received = 0;

protected:
    void GetEnvironment(std::vector<std::string> &list) override {
        TExecProcess::GetEnvironment(list);
        list.push_back("CALVANE_STANDIN_BEHAVIOUR=" + Behaviour);
    }
    void DoOutput(const std::string &text) override { Received += text.size(); }
};

// 0: the stand-in's results alone; 1: the same after 10 MB of output; 2: cat of 10 MB.
void BM_RunEngine(benchmark::State &state) {
    static const fs::path folder = Scratch("run");
    static const std::string input = [] {
        const fs::path file = folder / "office.inp";
        fs::copy_file(CALV_BENCH_SBEM_DIR "/office_england.inp", file,
                      fs::copy_options::overwrite_existing);
        std::ofstream(folder / "flood.txt", std::ios::binary) << std::string(FloodBytes, 'x');
        return file.string();
    }();
    const int which = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::unique_ptr<TBenchRunner> run;
        if (which == 2) {
            run = std::make_unique<TBenchRunner>(
                "", "/bin/cat", std::vector<std::string>{(folder / "flood.txt").string()});
        } else {
            run = std::make_unique<TBenchRunner>("", CALV_BENCH_SBEM_DIR "/stand-in-engine",
                                                 std::vector<std::string>{input, "test"});
            run->Behaviour = which == 1 ? "flood" : "ok";
        }
        // As the run dialog has it.
        run->WaitMilliseconds = 100;
        if (!run->Execute(60))
            state.SkipWithError("the run failed");
        if (which != 0 && run->Received < FloodBytes)
            state.SkipWithError("output missing");
    }
    state.SetLabel(which == 0 ? "stand-in ok" : which == 1 ? "stand-in flood" : "cat 10 MB");
}
BENCHMARK(BM_RunEngine)->Arg(0)->Arg(1)->Arg(2)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace calv::bench
