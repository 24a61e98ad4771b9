/*
 * Runs a list of projects through the shared data module and prints a line as each one finishes.
 * RunBatchCommand reads the list and checks the output path before any project is calculated, then
 * calls RunBatchWithReports, which sets up dm, runs the lines and restores its report steps and
 * output. The observer prints during the run, while the returned results decide the exit status.
 */
#include "commands/batch_command.h"

#include "commands/calc_command.h"
#include "datamodule/batch_run.h"
#include "datamodule/datamodule.h"
#include "reports/report_steps.h"

#include <exception>
#include <filesystem>
#include <ostream>

namespace calv {

namespace {

class TPrintingObserver final : public IBatchObserver {
public:
    explicit TPrintingObserver(std::ostream &out) : m_out(out) {}
    void LineFinished(const TBatchLine &line, const TBatchResult &result) override {
        m_out << line.Number << '\t' << line.Project << '\t' << BatchNormText(line.Norm) << '\t'
              << (result.Done ? "done\t" + result.ResultFile : result.Failure) << '\n';
        // Flushed per line, so that a reader of the output sees each project as soon as it is
        // finished.
        m_out.flush();
    }

private:
    std::ostream &m_out;
};

} // namespace

std::vector<TBatchResult> RunBatchWithReports(TdmCalvane &dm, const std::vector<TBatchLine> &lines,
                                              const TBatchOutput &output,
                                              IBatchObserver &observer) {
    // The report options the program starts with.
    dm.ReportOptions = TReportOptions::AtStart();
    TReportSteps steps;
    IReportSteps *const installed = dm.ReportSteps();
    // The caller's steps when it installed some (the program's take UK lines to the engine).
    if (!installed)
        dm.SetReportSteps(&steps);
    const TBatchOutput before = dm.BatchOutput;
    dm.BatchOutput = output;
    std::vector<TBatchResult> results;
    try {
        results = RunBatchList(dm, lines, observer);
    } catch (...) {
        // dm may hold the address of the local steps object, so it must be put back on this path
        // too before that object is destroyed.
        dm.SetReportSteps(installed);
        dm.BatchOutput = before;
        throw;
    }
    dm.SetReportSteps(installed);
    dm.BatchOutput = before;
    return results;
}

int RunBatchCommand(TdmCalvane &dm, const std::string &listFile,
                    const std::optional<std::string> &outPath, std::ostream &out,
                    std::ostream &err) {
    std::vector<TBatchLine> lines;
    try {
        lines = ReadBatchList(listFile);
    } catch (const std::exception &e) {
        err << "calvane-cli: " << e.what() << '\n';
        return 2;
    }
    TBatchOutput output;
    if (outPath) {
        std::error_code ec;
        output.Target = *outPath;
        // The error_code form does not throw: a path that does not exist gives false and is taken
        // as a file name, which is accepted for one line but not for two.
        output.TargetIsFolder = std::filesystem::is_directory(*outPath, ec);
        if (!output.TargetIsFolder && lines.size() > 1) {
            err << "calvane-cli: --out \"" << *outPath
                << "\" must be an existing folder for a list of several projects\n";
            return 2;
        }
        if (output.Target.empty()) {
            err << "calvane-cli: --out needs a file or folder\n";
            return 2;
        }
        std::vector<std::string> inputs{listFile};
        for (const TBatchLine &line : lines)
            inputs.push_back(line.Project);
        if (!output.TargetIsFolder && RefusesOutputOverInput(*outPath, inputs, err))
            return 2;
    }
    // Entered in every case, also when --out is absent or names a folder and the input check above
    // did not run.
    output.Reserved.push_back({listFile, {}, "the list \"" + listFile + "\""});
    TPrintingObserver observer(out);
    const std::vector<TBatchResult> results = RunBatchWithReports(dm, lines, output, observer);
    for (const TBatchResult &r : results)
        if (!r.Done)
            return 1;
    return 0;
}

} // namespace calv
