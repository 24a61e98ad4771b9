#include "reports/cli_report.h"

#include "core/toolbox/error.h"
#include "core/toolbox/text_file.h"
#include "reports/report_compose.h"
#include "reports/report_fill.h"
#include "reports/table_text.h"

#include <optional>
#include <ostream>
#include <sstream>

namespace calv {

namespace {

// The first step for a command: the project checked and filled as the report would fill it;
// nullopt, with the check messages and the error on err, when it cannot be.
std::optional<TReportFill> FillForCommand(TdmCalvane &dm, const TReportPartRegistry &registry,
                                          const std::string &fileName, std::ostream &err) {
    std::string errorText = "Not ready for calculus";
    if (dm.IsReadyForCalculus(false)) {
        try {
            // The UK standard's figures come from its external engine.
            if (dm.NormFamily() == FamilySbem)
                throw Error(dm.Translate("NoReportModule", "Aucun rapport pour cette norme"));
            return FillReport(ReportProjectOf(dm), ReportRequestOf(dm), registry);
        } catch (const std::exception &e) {
            errorText = e.what();
        }
    }
    PrintCheckMessages(dm, err);
    err << "calvane-cli: " << fileName << ": " << errorText << '\n';
    return std::nullopt;
}

} // namespace

int RunReportDocument(TdmCalvane &dm, const std::string &fileName, const TCalcOptions &options,
                      const TReportRequest &request, const TPdfRenderer &pdf, std::ostream &out,
                      std::ostream &err) {
    if (!request.File.empty() && RefusesOutputOverInput(request.File, {fileName}, err))
        return 2;
    if (const auto status = PrepareProject(dm, fileName, options, err))
        return *status;
    dm.ApplyLanguage(request.Language);
    const TReportPartRegistry registry;
    const std::optional<TReportFill> fill = FillForCommand(dm, registry, fileName, err);
    if (!fill)
        return 1;
    TReportDocument document;
    try {
        document = ComposeReportDocument(fill->Tables, ComposeChoiceOf(dm, fill->Request),
                                         ComposeTextsOf(dm), registry);
    } catch (const std::exception &e) {
        err << "calvane-cli: " << fileName << ": " << e.what() << '\n';
        return 1;
    }
    std::string bytes;
    try {
        switch (request.Format) {
        case TReportFormat::Pdf:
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
        err << "calvane-cli: " << (request.File.empty() ? fileName : request.File) << ": "
            << e.what() << '\n';
        return 1;
    }
    return 0;
}

int RunReportTables(TdmCalvane &dm, const std::string &fileName, const TCalcOptions &options,
                    std::ostream &out, std::ostream &err) {
    if (const auto status = PrepareProject(dm, fileName, options, err))
        return *status;
    const std::optional<TReportFill> fill =
        FillForCommand(dm, TReportPartRegistry(), fileName, err);
    if (!fill)
        return 1;
    std::ostringstream text;
    const auto write = [&](TReportTable t) {
        WriteTableText(ReportTableName(t).substr(3), fill->Tables[t], text);
    };
    for (TReportTable t : BatchTableOrder)
        write(t);
    write(TReportTable::SurfaceHeight);
    out << text.str();
    return 0;
}

} // namespace calv
