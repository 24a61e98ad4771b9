// Project files through the headless data module with the shipped reference data and a fresh
// user folder: opened, saved, and opened again in a second session that reads the user files
// the first one wrote.
#include "core/error.h"
#include "core/services.h"
#include "datamodule/datamodule.h"
#include "fuzz_support.h"

#include <cctype>

using namespace calv;

namespace {

namespace fs = std::filesystem;

// The shipped data with a single small climate file: the projects carry their station, and
// reading every climate file at each start would halve the inputs tried.
std::string DataFolder() {
    static const std::string folder = [] {
        const fs::path from = fuzz::ShippedData();
        const fs::path to = fuzz::ScratchFolder() / "data";
        fs::create_directories(to / "CLM");
        fs::copy(from / "GLZ", to / "GLZ", fs::copy_options::recursive);
        fs::copy(from / "MCT", to / "MCT", fs::copy_options::recursive);
        fs::copy_file(from / "dico.kbm", to / "dico.kbm");
        fs::copy_file(from / "CLM" / "Luxembourg.CLM", to / "CLM" / "Luxembourg.CLM");
        return to.string();
    }();
    return folder;
}

// Only a project with reference blocks changes the user files the second start reads.
bool NamesReferenceBlock(const std::uint8_t *data, std::size_t size) {
    std::string text(reinterpret_cast<const char *>(data), size);
    for (char &c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text.find("MATERIALS") != std::string::npos ||
           text.find("GLAZINGS") != std::string::npos;
}

TDataModuleSettings Settings() {
    TDataModuleSettings s;
    s.DataFolder = DataFolder();
    s.UserFolder = (fuzz::ScratchFolder() / "user").string();
    s.UserName = "fuzz";
    s.Clock = [] { return TDateTime{2025, 1, 2, 3, 4, 5}; };
    s.OverrideSeed = 1;
    return s;
}

// One start of the program: reference data loaded, the project opened and saved.
void Session(const std::string &in, const std::string &out) {
    THeadlessDataModuleUi ui;
    TdmCalvane dm(Settings(), ui);
    TServicesInstaller installer(dm);
    dm.LoadReferenceData();
    try {
        dm.OpenProject(in, 0);
        if (!out.empty())
            dm.SaveProject(out);
    } catch (const Error &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::error_code ec;
    std::filesystem::remove_all(fuzz::ScratchFolder() / "user", ec);
    const std::string in = fuzz::WriteScratchFile("input.bld", data, size);
    const std::string out = (fuzz::ScratchFolder() / "output.bld").string();
    std::filesystem::remove(out, ec);
    Session(in, out);
    if (NamesReferenceBlock(data, size))
        Session(in, {});
    return 0;
}
