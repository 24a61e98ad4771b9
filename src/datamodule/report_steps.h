#pragma once
// The report of the open project in three steps: fill (the calculation passes of the standard
// and the report tables), compose (the printed document from the tables) and output (the
// preview, the batch result file). The report library implements the steps; the program,
// calvane-cli or a test installs them in the data module, whose report command runs them in
// this order. The command-line tool also calls the library's steps directly.
#include "building/calc_request.h"

#include <memory>
#include <string>

namespace calv {

class TdmCalvane;

// What the fill step hands to the outputs: the report library's filling (reports/report_fill.h)
// with its tables and figures.
struct TFilledReport {
    virtual ~TFilledReport() = default;
    TCalcRequest Request; // what was filled
};

class IReportSteps {
public:
    virtual ~IReportSteps() = default;
    // Fill: calculates the open project for the request (under Minergie and Minergie P the
    // Minergie pass, then the proof pass) and fills the report tables. Throws Error.
    virtual std::unique_ptr<const TFilledReport> FillReport(TdmCalvane &dm,
                                                            const TCalcRequest &request) = 0;
    // Compose, then the preview: the printed report of the filled tables in the translator's
    // language. Throws Error, naming the part, when the report asks for a part nobody built.
    virtual void PreviewReport(TdmCalvane &dm, const TFilledReport &report) = 0;
    // The batch result file of the filled tables, named with the norm's key; the file written.
    virtual std::string SaveCalculusXml(TdmCalvane &dm, const TFilledReport &report,
                                        const std::string &normKey) = 0;
    // The report of the project's wall and window models, filled and previewed.
    virtual void PreviewModelsReport(TdmCalvane &dm, const TCalcRequest &request) = 0;
    // The UK standard's own road: exports the building and runs the external engine (mode 1 the
    // report, 2 the graphs, 3 the energy-flow diagrams). Batch: nothing is shown and a failure
    // comes back as errorText. Without an engine link: Error.
    virtual void ExportAndRunSBEM(TdmCalvane &dm, int mode, bool batch, std::string &errorText);
};

} // namespace calv
