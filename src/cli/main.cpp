// calvane-cli: the headless face of the engine.
#include "cli/command_table.h"
#include "cli/pdf_handoff.h"
#include "core/toolbox/error.h"
#include "datamodule/datamodule.h"
#include "reports/report_output.h"

#include <iostream>
#include <string>
#include <vector>

namespace {

// The PDF of a report when its painter could not take over: the message naming it.
[[maybe_unused]] calv::TPdfRenderer
PdfProgramMissing(calv::TdmCalvane &dm, const calv::cli::TPdfProgramFailure &failure) {
    const std::string message =
        dm.CommandMessage("CliPdfProgramMissing",
                          "La sortie PDF demande calvane-cli-pdf, qui n'a pas pu démarrer :",
                          "PDF output needs calvane-cli-pdf, which could not be started:") +
        " " + failure.Path + " (" + failure.Reason + ")";
    return [message](const calv::TReportDocument &) -> std::string { throw calv::Error(message); };
}

} // namespace

int main(int argc, char *argv[]) {
    const std::vector<std::string> args(argv + 1, argv + argc);
#ifdef CALV_CLI_RENDERS_PDF
    // A calvane-cli of another build would print its own figures beside this one's pages.
    if (const std::string refusal = calv::cli::HandOverRefusal(); !refusal.empty()) {
        std::cerr << refusal << "\n";
        return 1;
    }
    const calv::cli::TPdfPainter pdf = [](calv::TdmCalvane &, char *[]) {
        return calv::TPdfRenderer(calv::RenderReportPdf);
    };
#else
    const calv::cli::TPdfPainter pdf = [](calv::TdmCalvane &dm, char *own[]) {
        return PdfProgramMissing(dm, calv::cli::HandOverToPdfProgram(own));
    };
#endif
    try {
        return calv::cli::RunCommandLine(args, argv, pdf);
    } catch (const std::exception &e) {
        // calv::Error included: a clear message and a failure status, never a crash.
        std::cerr << "calvane-cli: " << e.what() << "\n";
        return 1;
    }
}
