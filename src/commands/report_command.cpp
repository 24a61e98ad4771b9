/*
 * Turns a project into a composed document, a workbook or plain tables. Each command prepares the
 * project, opens the calculation context of its standard and fills the tables through one shared
 * helper; the two that can write a file first refuse one that would replace the project. Output
 * comes last, so an error found earlier leaves both the stream and the target file untouched.
 * Status 2 means a refused output and 1 a project or report that failed, while a status from
 * PrepareProject is passed on as it is.
 */
#include "commands/report_command.h"

#include "core/toolbox/error.h"
#include "core/toolbox/text_file.h"
#include "datamodule/zone_calculation.h"
#include "reports/report_compose.h"
#include "reports/report_fill.h"
#include "reports/table_text.h"
#include "reports/workbook_export.h"

#include <optional>
#include <ostream>
#include <sstream>

namespace calv {

namespace {

// The first step for a command: the project checked and filled as the report would fill it;
// nullopt, with the check messages and the error on err, when it cannot be.
std::optional<TReportFill> FillForCommand(TdmCalvane &dm, const TReportPartRegistry &registry,
                                          const std::string &fileName, std::ostream &err,
                                          bool onePass = false) {
    // Taken before the check so that the error line has a text when the check fails without
    // throwing; an exception below replaces it.
    std::string errorText = dm.NotReadyMessage();
    if (dm.IsReadyForCalculus(false)) {
        try {
            // The UK standard's figures come from its external engine.
            if (dm.NormFamily() == FamilySbem)
                throw Error(dm.CommandMessage("NoReportModule", "Aucun rapport pour cette norme",
                                              "No report for this standard"));
            // The single pass serves the models document; the other callers leave onePass false
            // and go through FillReport.
            return onePass ? FillReportPass(ReportProjectOf(dm), ReportRequestOf(dm), registry)
                           : FillReport(ReportProjectOf(dm), ReportRequestOf(dm), registry);
        } catch (const std::exception &e) {
            errorText = e.what();
        }
    }
    // A failed check and a thrown error both end here, so the check messages are printed in either
    // case, ahead of the one prefixed line.
    PrintCheckMessages(dm, err);
    err << "calvane-cli: " << fileName << ": " << errorText << '\n';
    return std::nullopt;
}

} // namespace

int RunReportDocument(TdmCalvane &dm, const std::string &fileName, const TCalcOptions &options,
                      const TReportRequest &request, const TPdfRenderer &pdf, std::ostream &out,
                      std::ostream &err) {
    // An empty File means standard output, which leaves nothing to compare. The test comes before
    // the project is opened, so a refused output costs no work.
    if (!request.File.empty() && RefusesOutputOverInput(request.File, {fileName}, err, &dm))
        return 2;
    // The models are the E1 annex's: its option is on for the check and the filling.
    TCalcOptions asked = options;
    if (request.Models)
        asked.Report.ReportE1 = true;
    if (const auto status = PrepareProject(dm, fileName, asked, err))
        return *status;
    // Nothing reads context again. It is a named local so that it lives until the function
    // returns, across the filling, the composing and the output.
    const std::unique_ptr<TCalcPass> context = OpenNormContext(dm, asked.Norm);
    // Set ahead of the steps that take texts from dm: the filling with its error messages, and
    // ComposeTextsOf.
    dm.ApplyLanguage(request.Language);
    const TReportPartRegistry registry;
    const std::optional<TReportFill> fill =
        FillForCommand(dm, registry, fileName, err, request.Models);
    if (!fill)
        return 1;
    TReportDocument document;
    try {
        document = request.Models
                       ? ComposeModelsDocument(fill->Tables, ComposeTextsOf(dm), registry)
                       : ComposeReportDocument(fill->Tables, ComposeChoiceOf(dm, fill->Request),
                                               ComposeTextsOf(dm), registry);
    } catch (const std::exception &e) {
        err << "calvane-cli: " << fileName << ": " << e.what() << '\n';
        return 1;
    }
    // The whole output is held in memory before any of it is sent, so a renderer that throws
    // leaves nothing on out and does not reach the file.
    std::string bytes;
    try {
        switch (request.Format) {
        case TReportFormat::Pdf:
            // The renderer may be empty. Testing it here gives a readable message and status 1
            // through the catch below, instead of a call to nothing.
            if (!pdf)
                throw Error("PDF output needs the window libraries, which this build lacks");
            bytes = pdf(document);
            break;
        case TReportFormat::Html:
            bytes = DocumentHtml(document);
            break;
        case TReportFormat::Text:
            bytes = DocumentText(document);
            break;
        }
        if (request.File.empty())
            out << bytes;
        else
            WriteFileAtomic(request.File, bytes, false);
    } catch (const std::exception &e) {
        // Names the output file when there is one, since rendering and writing are for it; with
        // standard output the project is the only name to give.
        err << "calvane-cli: " << (request.File.empty() ? fileName : request.File) << ": "
            << e.what() << '\n';
        return 1;
    }
    return 0;
}

int RunReportWorkbook(TdmCalvane &dm, const std::string &fileName, const TCalcOptions &options,
                      const std::string &workbookFile, int language, std::ostream &err) {
    if (RefusesOutputOverInput(workbookFile, {fileName}, err, &dm))
        return 2;
    if (const auto status = PrepareProject(dm, fileName, options, err))
        return *status;
    const std::unique_ptr<TCalcPass> context = OpenNormContext(dm, options.Norm);
    // The standard is asked of dm once the context is open, not of the options, so the test below
    // sees the one in force.
    const int norm = dm.NormIndex();
    // Minergie needs no export option, while the SIA proof needs ExportE2A. Deciding this before
    // the filling spares the whole calculation when there is no workbook to write.
    if (!IsMinergieNorm(norm) && !(NormOf(norm) == NormSiaProof && options.Report.ExportE2A)) {
        err << "calvane-cli: " << fileName << ": "
            << dm.CommandMessage("CliNoWorkbook", "pas de classeur pour cette norme et ces options",
                                 "no workbook for this standard and these options")
            << '\n';
        return 1;
    }
    dm.ApplyLanguage(language);
    const TReportPartRegistry registry;
    const std::optional<TReportFill> fill = FillForCommand(dm, registry, fileName, err);
    if (!fill)
        return 1;
    const TComposeChoice choice = ComposeChoiceOf(dm, fill->Request);
    TReportTextSource text(&dm.Translator(), "dmReport3SIA380.Workbook");
    // The lambda holds text by reference, which works because text is declared first and so
    // outlives both this call and the workbook.
    const std::optional<TWorkbook> workbook = ReportWorkbook(
        fill->Tables, {choice.Norm, choice.Station, choice.Altitude}, options.Report.ExportE2A,
        [&text](const std::string &key, const std::string &french) { return text(key, french); });
    try {
        WriteWorkbook(*workbook, workbookFile);
    } catch (const std::exception &e) {
        err << "calvane-cli: " << e.what() << '\n';
        return 1;
    }
    return 0;
}

int RunReportTables(TdmCalvane &dm, const std::string &fileName, const TCalcOptions &options,
                    std::ostream &out, std::ostream &err) {
    if (const auto status = PrepareProject(dm, fileName, options, err))
        return *status;
    const std::unique_ptr<TCalcPass> context = OpenNormContext(dm, options.Norm);
    const std::optional<TReportFill> fill =
        FillForCommand(dm, TReportPartRegistry(), fileName, err);
    if (!fill)
        return 1;
    // The tables are gathered here and sent in one go, so an exception halfway through them leaves
    // out empty.
    std::ostringstream text;
    // The printed name is the table's own without its first three characters. A name must
    // therefore have at least three, as substr throws std::out_of_range on a shorter one.
    const auto write = [&](TReportTable t) {
        WriteTableText(ReportTableName(t).substr(3), fill->Tables[t], text);
    };
    for (TReportTable t : BatchTableOrder)
        write(t);
    write(TReportTable::SurfaceHeight);
    // Then the Italian and cantonal tables, when their standard and options fill them.
    for (const auto &[name, table] : fill->Tables.AddedTables())
        WriteTableText(std::string_view(name).substr(3), table, text);
    out << text.str();
    return 0;
}

} // namespace calv
