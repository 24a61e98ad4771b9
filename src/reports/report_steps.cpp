#include "reports/report_steps.h"

#include "datamodule/batch_run.h"
#include "datamodule/datamodule.h"
#include "reports/batch_file.h"
#include "reports/report_compose.h"
#include "reports/report_fill.h"

#include <stdexcept>

namespace calv {

namespace {

// The outputs take what this library's fill step made.
const TReportFill &Filled(const TFilledReport &report) {
    const auto *fill = dynamic_cast<const TReportFill *>(&report);
    if (!fill)
        throw std::logic_error("The report was not filled by the report library");
    return *fill;
}

} // namespace

std::unique_ptr<const TFilledReport> TReportSteps::FillReport(TdmCalvane &dm,
                                                              const TCalcRequest &request) {
    return std::make_unique<const TReportFill>(
        calv::FillReport(ReportProjectOf(dm), request, Parts));
}

void TReportSteps::PreviewReport(TdmCalvane &dm, const TFilledReport &report) {
    const TReportFill &fill = Filled(report);
    dm.DataModuleUi().ShowReportPreview(ComposeReportDocument(
        fill.Tables, ComposeChoiceOf(dm, fill.Request), ComposeTextsOf(dm), Parts));
}

std::string TReportSteps::SaveCalculusXml(TdmCalvane &dm, const TFilledReport &report,
                                          const std::string &normKey) {
    const std::string path = BatchResultPath(dm, normKey);
    WriteCalculusXml(Filled(report).Tables, path);
    return path;
}

void TReportSteps::PreviewModelsReport(TdmCalvane &dm, const TCalcRequest &request) {
    const TReportFill report = FillReportPass(ReportProjectOf(dm), request, Parts);
    dm.DataModuleUi().ShowReportPreview(
        ComposeModelsDocument(report.Tables, ComposeTextsOf(dm), Parts));
}

} // namespace calv
