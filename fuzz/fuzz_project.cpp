// Project files through the headless data module with the shipped reference data and a fresh
// user folder: opened, saved, and opened again in a second session that reads the user files
// the first one wrote.
#include "core/services.h"
#include "core/toolbox/error.h"
#include "datamodule/datamodule.h"
#include "datamodule/plain_ui.h"
#include "fuzz_datamodule.h"

#include <fstream>
#include <iterator>

using namespace calv;

namespace {

namespace fs = std::filesystem;

TDataModuleSettings Settings() {
    return fuzz::Settings(fuzz::ScratchDataFolder("Luxembourg.CLM"));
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
        return fuzz::UserFiles();
    }();
    std::error_code ec;
    fs::remove_all(user, ec);
    fs::remove(out, ec);
    Session(in, out);
    // A second start reads the user files the first one wrote, when it wrote anything new.
    if (fuzz::UserFiles() != untouched)
        Session(in, {});
    return 0;
}
