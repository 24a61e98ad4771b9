#pragma once
// The report library's steps as the data module runs them: the filling with the registered
// packages' tables, the composition with their parts, and the outputs (the preview, the batch
// result file). The program and calvane-cli install one in the data module.
#include "datamodule/report_steps.h"
#include "reports/report_parts.h"

#include <memory>
#include <string>

namespace calv {

class TReportSteps : public IReportSteps {
public:
    std::unique_ptr<const TFilledReport> FillReport(TdmCalvane &dm,
                                                    const TCalcRequest &request) override;
    void PreviewReport(TdmCalvane &dm, const TFilledReport &report) override;
    std::string SaveCalculusXml(TdmCalvane &dm, const TFilledReport &report,
                                const std::string &normKey) override;
    void PreviewModelsReport(TdmCalvane &dm, const TCalcRequest &request) override;

    // The parts and tables of the report packages; the SIA report's parts from the start.
    TReportPartRegistry Parts;
};

} // namespace calv
