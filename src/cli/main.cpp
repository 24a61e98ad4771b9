// calvane-cli: the headless face of the engine.
#include "calv_version.h"
#include "core/element.h"
#include "core/error.h"
#include "core/helpers.h"
#include "core/services.h"
#include "core/text_file.h"
#include "datamodule/datamodule.h"
#include "datamodule/paths.h"
#include "datamodule/project_file.h"

#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

int Usage() {
    std::cerr << "usage: calvane-cli --version\n"
                 "       calvane-cli info PROJECT.bld\n"
                 "       calvane-cli resave IN.bld OUT.bld\n";
    return 2;
}

// Lists what a project file holds: its version and how many blocks of each kind.
int Info(const std::string &fileName) {
    const auto lines = calv::ReadTextFileLines(fileName);
    std::string fileVersion = "(none)";
    std::map<std::string, int> kinds;
    std::vector<std::string> order;
    for (const auto &raw : lines) {
        std::string line = calv::TrimBlanks(raw);
        if (calv::StartsWithText(line, "FILE_VERSION=")) {
            fileVersion = line.substr(13);
            continue;
        }
        std::string rest = line;
        if (calv::UpperCase(calv::CutToken(rest, " \t")) != "BEGIN")
            continue;
        std::string keyword = calv::UpperCase(calv::TrimBlanks(calv::CutToken(rest, "=")));
        if (kinds[keyword]++ == 0)
            order.push_back(keyword);
    }
    std::cout << "Project: " << fileName << "\n"
              << "File version: " << fileVersion << "\n"
              << "Blocks:\n";
    for (const auto &k : order)
        std::cout << "  " << calv::PadRight(k, 18) << kinds[k] << "\n";
    return 0;
}

// Opens a project with the headless data module and its reference data, and saves it again.
int Resave(const std::string &in, const std::string &out) {
    const calv::TDataModuleSettings settings = calv::TDataModuleSettings::FromSystem();
    calv::THeadlessDataModuleUi ui;
    calv::TdmCalvane dm(settings, ui);
    calv::TServicesInstaller installer(dm);
    // Missing reference files only mean fewer known entries: say so and go on.
    for (const auto &m : dm.StartupMessages())
        std::cerr << "calvane-cli: " << m << "\n";
    for (const auto &m : dm.LoadReferenceData())
        std::cerr << "calvane-cli: " << m << "\n";

    std::unique_ptr<calv::TElement> building;
    int fileVersion = dm.FileVersion();
    calv::TProjectParts parts(dm.Glazings(), dm.Materials(), dm.Stations(), dm.Models(), building,
                              fileVersion);
    parts.Guids = &dm.GuidRegistry();
    parts.GlazingTable = &dm.GlazingTable();
    parts.MaterialTable = &dm.MaterialTable();
    parts.MaterialUserFolder = calv::InFolder(dm.UserFolder(), "MCT");
    calv::ReadProject(in, parts);
    dm.SetFileVersion(fileVersion);

    calv::TProjectWriteInfo info;
    if (!settings.ProgramFile.empty())
        info.ProgramName = std::filesystem::path(settings.ProgramFile).filename().string();
    info.VersionText = calv::TdmCalvane::VersionText();
    info.Clock = [&dm] { return dm.Now(); };
    calv::WriteProject(out, parts, info);
    std::cout << "Saved " << out << "\n";
    return 0;
}

} // namespace

int main(int argc, char *argv[]) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.size() == 1 && (args[0] == "--version" || args[0] == "-v")) {
            std::cout << "calvane-cli " << calv::version::Text << " (" << calv::ProgramVersionText()
                      << ")\n";
            return 0;
        }
        if (args.size() == 2 && args[0] == "info")
            return Info(args[1]);
        if (args.size() == 3 && args[0] == "resave")
            return Resave(args[1], args[2]);
        return Usage();
    } catch (const std::exception &e) {
        // calv::Error included: a clear message and a failure status, never a crash.
        std::cerr << "calvane-cli: " << e.what() << "\n";
        return 1;
    }
}
