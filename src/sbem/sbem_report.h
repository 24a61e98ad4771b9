#pragma once
// The report under the UK standard: the project becomes the engine's input file, the engine
// configured by the user runs on it and its results are read (the UK report's fill step) and
// shown: in the run dialog interactively, as the line's result file in a batch run, as text by
// calvane-cli.
#include "reports/report_steps.h"
#include "sbem/sbem_engine.h"
#include "sbem/sbem_results.h"

#include <functional>
#include <optional>
#include <string>

namespace calv {

class TdmCalvane;
class TElement;

// The engine program, asked for at each run so that a choice made meanwhile counts; empty:
// none is configured.
using TSBEMEngineSource = std::function<std::string()>;

// The UK report's fill step: the results next to the input file read for the building's zones
// and HVAC systems. Throws Error when a result file cannot be read.
void FillSBEMResults(TElement &building, const std::string &inputFile, TSBEMResultTables &tables);

// The building of the open project as an input file: outName, or the user folder's
// bld/SBEM/<project stem>.inp when empty. Returns the file written; throws Error when a text
// is refused or the file cannot be written (nothing is written then).
std::string ExportSBEMInput(TdmCalvane &dm, const std::string &outName);

class TdmReportSBEM {
public:
    TdmReportSBEM(TdmCalvane &dm, TSBEMEngineSource engine);

    // Writes the input file of the open project and, when an engine is configured, runs it.
    // Interactive (mode 1 the engine's reports, 2 its graphs, 3 its energy-flow diagrams): the
    // file under the user folder's bld/SBEM, then the run dialog; without an engine a message
    // says where the file went and that no engine is set; errors of the export go to the
    // caller. Batch: the file next to the batch's result files, the engine run without any
    // window and the line done when it ended by itself and left its ".sim" (BatchOutput.Written);
    // every failure, no engine, a time-out and a signal included, comes back as errorText in
    // the program's language.
    void ExportAndRunSBEM(int mode, bool batch, std::string &errorText);
    // The input file last written.
    const std::string &FileName() const { return m_fileName; }

    // The results the run dialog read (FillSBEMResults).
    TSBEMResultTables Tables;
    // How long the engine may run, in a batch and in the run dialog.
    double TimeoutSeconds = SBEMTimeoutSeconds;

private:
    std::string BatchInputFile() const;
    void RunInBatch(const std::string &engine, std::string &errorText);

    TdmCalvane &m_dm;
    TSBEMEngineSource m_engine;
    std::string m_fileName;
};

// The engine's error file next to the input, read; nullopt when there is none. Throws Error
// when it cannot be read.
std::optional<TSBEMErrorSummary> ReadSBEMErrorFile(const std::string &inputFile);
// "errors 2, warnings 5, cwarnings ---": "---" where the file gives no count.
std::string SBEMErrorCounts(const TSBEMErrorSummary &summary);

// The program's report steps: those of the report library, and under the UK standard the
// engine's road.
class TProgramReportSteps : public TReportSteps {
public:
    explicit TProgramReportSteps(TSBEMEngineSource engine) : m_engine(std::move(engine)) {}
    void ExportAndRunSBEM(TdmCalvane &dm, int mode, bool batch, std::string &errorText) override;
    // How long a batch's engine may run.
    double TimeoutSeconds = SBEMTimeoutSeconds;

private:
    TSBEMEngineSource m_engine;
};

} // namespace calv
