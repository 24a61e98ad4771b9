// Writes the projects the benchmarks generate, as the program saves them (generated, read and
// written once), so that the tests can calculate them and compare what is printed with the
// texts kept in tests/data/calc_output.
//   calv-generate-projects DATA_FOLDER OUT_FOLDER [ELEMENTS]
// With ELEMENTS, only bench_<ELEMENTS>.bld (the reader's memory is measured on a large one).
#include "project_generator.h"

#include "core/services.h"
#include "core/toolbox/text_file.h"
#include "datamodule/datamodule.h"
#include "datamodule/plain_ui.h"
#include "datamodule/project_file.h"

#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

namespace {

using namespace calv;
namespace fs = std::filesystem;

TDateTime FixedDate() {
    return TDateTime{2025, 6, 11, 9, 30, 0};
}

TProjectWriteInfo WriteInfo() {
    TProjectWriteInfo info;
    info.Clock = FixedDate;
    return info;
}

void Write(TdmCalvane &dm, const fs::path &fileName, int elements,
           const bench::TGeneratorOptions &options) {
    TextFileWriter out;
    bench::GenerateProject(out, elements, {dm.Glazings(), dm.Materials(), dm.Stations()},
                           WriteInfo(), bench::DefaultGeneratorSeed, options);
    out.Commit(fileName.string());
    TModelList models;
    std::unique_ptr<TElement> building;
    int version = -1;
    TReferenceOverlay overlay(dm.Library());
    TProjectParts parts(overlay.Glazings(), overlay.Materials(), overlay.Stations(), models,
                        building, version);
    ReadProject(fileName.string(), parts);
    TextFileWriter saved;
    WriteProjectText(saved, parts, WriteInfo());
    saved.Commit(fileName.string());
}

} // namespace

int main(int argc, char *argv[]) {
    if (argc != 3 && argc != 4) {
        std::cerr << "usage: calv-generate-projects DATA_FOLDER OUT_FOLDER [ELEMENTS]\n";
        return 2;
    }
    try {
        const fs::path out = argv[2];
        fs::create_directories(out / "user");
        TDataModuleSettings settings;
        settings.DataFolder = argv[1];
        settings.UserFolder = (out / "user").string();
        settings.UserName = "generator";
        settings.Clock = FixedDate;
        settings.OverrideSeed = 1;
        settings.WriteUserFiles = false;
        TPlainDataModuleUi ui;
        TdmCalvane dm(settings, ui);
        TServicesInstaller installer(dm);
        for (const auto &m : dm.LoadReferenceData())
            std::cerr << "calv-generate-projects: " << m << "\n";
        if (argc == 4) {
            const int elements = std::stoi(argv[3]);
            Write(dm, out / ("bench_" + std::to_string(elements) + ".bld"), elements, {});
            return 0;
        }
        // Few enough heated zones for the Minergie standards.
        Write(dm, out / "bench_60.bld", 60, {});
        Write(dm, out / "bench_100.bld", 100, {});
        Write(dm, out / "bench_1000.bld", 1000, {});
        Write(dm, out / "bench_300_systems.bld", 300, {.EnergySystems = true});
        return 0;
    } catch (const std::exception &e) {
        std::cerr << "calv-generate-projects: " << e.what() << "\n";
        return 1;
    }
}
