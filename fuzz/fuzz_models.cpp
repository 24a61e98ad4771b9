// Models files: read into a fresh library under the headless data module, then written.
#include "core/model_list.h"
#include "core/services.h"
#include "core/toolbox/error.h"
#include "core/toolbox/text_file.h"
#include "datamodule/datamodule.h"
#include "datamodule/plain_ui.h"
#include "fuzz_support.h"

using namespace calv;

namespace {

// Reads each input into a model list of its own, while one session, made at the first input, keeps
// the data module and its services installed for them all.
struct TSession {
    TPlainDataModuleUi ui;
    // Built after ui and before installer, as declared: it takes the first and is taken by the
    // second.
    TdmCalvane dm;
    TServicesInstaller installer;

    static TDataModuleSettings Settings() {
        TDataModuleSettings s;
        s.DataFolder = fuzz::ShippedData();
        s.UserFolder = (fuzz::ScratchFolder() / "user").string();
        s.UserName = "fuzz";
        s.OverrideSeed = 1;
        return s;
    }
    TSession() : dm(Settings(), ui), installer(dm) {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static TSession session;
    const std::string file = fuzz::WriteScratchFile("input.mdl", data, size);
    TModelList models;
    try {
        models.ReadModelFile(file);
    } catch (const Error &) {
        return 0;
    }
    // Outside the try: a list that was read must also be written without an Error.
    TextFileWriter out;
    models.WriteAll(out);
    return 0;
}
