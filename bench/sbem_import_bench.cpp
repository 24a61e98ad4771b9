// A hostile UK input file: one zone holding a great many walls without names, each of which
// the import names after its kind ("Wall", "Wall 1", …). The naming must stay linear in the
// blocks; the counter "lookups/wall" shows the work per wall apart from the clock.
#include "bench_settings.h"

#include "core/services.h"
#include "core/toolbox/error.h"
#include "datamodule/datamodule.h"
#include "datamodule/plain_ui.h"
#include "sbem/sbem_blocks.h"
#include "sbem/sbem_reader.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace calv::bench {
namespace {

namespace fs = std::filesystem;

// The input file of that many unnamed walls, with the construction they share.
std::string UnnamedWallsFile(const fs::path &folder, int walls) {
    const fs::path file = folder / ("unnamed_walls_" + std::to_string(walls) + ".inp");
    if (fs::exists(file))
        return file.string();
    std::string text = "\"P\" = GENERAL\r\n..\r\n\"C\" = CONSTRUCTION\r\n TYPE = U_VALUE\r\n"
                       " U-VALUE = 0.3\r\n CM = { 1.5, 120 }\r\n..\r\n\"Z\" = ZONE\r\n..\r\n";
    for (int i = 0; i < walls; ++i)
        text += "\"\" = WALL\r\n TYPE-ENV = Wall\r\n AREA = 10\r\n ORIENTATION = South\r\n"
                " CONSTRUCTION = \"C\"\r\n..\r\n";
    std::ofstream(file, std::ios::binary) << text;
    return file.string();
}

void BM_ImportUnnamedWalls(benchmark::State &state) {
    const fs::path folder =
        fs::temp_directory_path() / ("calv_bench_walls_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    try {
        TPlainDataModuleUi ui;
        TdmCalvane dm(BenchSettings(folder), ui);
        TServicesInstaller installer(dm);
        for (const auto &m : dm.LoadReferenceData())
            std::fprintf(stderr, "calv_bench: %s\n", m.c_str());
        const int walls = static_cast<int>(state.range(0));
        const std::string input = UnnamedWallsFile(folder, walls);
        std::uint64_t lookups = 0;
        for (auto _ : state) {
            TSBEMDataReader reader(&dm.Glazings());
            TImportedProject imported = ImportSBEMProjectWith(reader, input);
            if (!imported.Ok)
                throw Error(imported.ErrorText);
            lookups = reader.NameLookups();
            benchmark::DoNotOptimize(imported.Building.get());
        }
        state.SetComplexityN(walls);
        state.counters["walls/s"] =
            benchmark::Counter(walls, benchmark::Counter::kIsIterationInvariantRate);
        state.counters["lookups/wall"] = static_cast<double>(lookups) / walls;
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
}

// Up to the largest file the import takes: 100,000 blocks, the project's, the construction's
// and the zone's among them.
BENCHMARK(BM_ImportUnnamedWalls)
    ->Arg(12500)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(static_cast<std::int64_t>(SBEMImportLimits::MaxObjects) - 3)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace calv::bench
