// UK SBEM input files through the headless data module's import, with the shipped reference
// data and a fresh user folder. A failed import must leave the glazing list, its table and the
// user files as they were; a successful one must save a project that opens again with the same
// number of elements.
#include "core/services.h"
#include "core/toolbox/error.h"
#include "datamodule/datamodule.h"
#include "datamodule/plain_ui.h"
#include "fuzz_datamodule.h"
#include "refdata/glazing.h"
#include "sbem/sbem_reader.h"

#include <fstream>
#include <iterator>

using namespace calv;

namespace {

namespace fs = std::filesystem;

TDataModuleSettings Settings() {
    return fuzz::Settings(fuzz::ScratchDataFolder(""));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string in = fuzz::WriteScratchFile("input.inp", data, size);
    const std::string out = (fuzz::ScratchFolder() / "output.bld").string();
    std::error_code ec;
    fs::remove_all(fuzz::ScratchFolder() / "user", ec);
    fs::remove(out, ec);
    int elements = -1;
    {
        TPlainDataModuleUi ui;
        TdmCalvane dm(Settings(), ui);
        TServicesInstaller installer(dm);
        dm.LoadReferenceData();
        dm.SBEMImporter = ImportSBEMProject;
        const std::size_t glazings = dm.Glazings().Count();
        const std::size_t rows = dm.GlazingTable().RowCount();
        const std::string userFiles = fuzz::UserFiles();
        bool imported = false;
        try {
            imported = dm.ImportProject(in, 0);
        } catch (const Error &) {
        }
        if (!imported) {
            if (dm.Glazings().Count() != glazings || dm.GlazingTable().RowCount() != rows ||
                fuzz::UserFiles() != userFiles || dm.Building() != nullptr)
                std::abort();
            return 0;
        }
        elements = dm.Building()->CountDescendants();
        if (!dm.SaveProject(out))
            std::abort();
    }
    TPlainDataModuleUi ui;
    TdmCalvane dm(Settings(), ui);
    TServicesInstaller installer(dm);
    dm.LoadReferenceData();
    try {
        dm.OpenProject(out, 0);
    } catch (const Error &) {
        std::abort();
    }
    if (dm.Building()->CountDescendants() != elements)
        std::abort();
    return 0;
}
