// Project files through the headless data module with the shipped reference data and a fresh
// user folder: opened, saved, and opened again in a second session that reads the user files
// the first one wrote.
#include "core/services.h"
#include "core/toolbox/error.h"
#include "datamodule/datamodule.h"
#include "fuzz_support.h"

#include <fstream>
#include <iterator>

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

// The bytes of the user files, to know whether a start changed them.
std::string UserFiles() {
    std::string all;
    for (const char *name : {"MCT/matcust.mt2", "MCT/compcust.cmt", "GLZ/customs.GL3"}) {
        std::ifstream in(fuzz::ScratchFolder() / "user" / name, std::ios::binary);
        all += std::string(std::istreambuf_iterator<char>(in), {}) + '\0';
    }
    return all;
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
    TPlainDataModuleUi ui;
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
    const fs::path user = fuzz::ScratchFolder() / "user";
    const std::string in = fuzz::WriteScratchFile("input.bld", data, size);
    const std::string out = (fuzz::ScratchFolder() / "output.bld").string();
    // What a start leaves in a fresh user folder when the project brings nothing.
    static const std::string untouched = [&] {
        const std::string empty = fuzz::WriteScratchFile("empty.bld", nullptr, 0);
        std::error_code ec;
        fs::remove_all(user, ec);
        Session(empty, {});
        return UserFiles();
    }();
    std::error_code ec;
    fs::remove_all(user, ec);
    fs::remove(out, ec);
    Session(in, out);
    // A second start reads the user files the first one wrote, when it wrote anything new.
    if (UserFiles() != untouched)
        Session(in, {});
    return 0;
}
