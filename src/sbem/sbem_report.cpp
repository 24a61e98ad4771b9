/*
 * Takes a building from the open project to an SBEM input file, runs the engine on it, and turns
 * the engine's result and error files into tables and text. An export writes the input first and
 * asks for the engine afterwards, so the input exists even when no engine is configured. From
 * there a batch run waits for the engine here and reports through an error string, while an
 * interactive run hands the file to a dialog. Both paths keep the input's name in m_fileName, from
 * which the names of the engine's output files are derived.
 */
#include "sbem/sbem_report.h"

#include "core/kinds.h"
#include "core/toolbox/error.h"
#include "core/toolbox/text_file.h"
#include "datamodule/batch_run.h"
#include "datamodule/datamodule.h"
#include "sbem/sbem_writer.h"
#include "sbem/sim_reader.h"

#include <filesystem>

namespace calv {

namespace fs = std::filesystem;

void FillSBEMResults(TElement &building, const std::string &inputFile, TSBEMResultTables &tables) {
    TSBEMSimReader reader(building);
    reader.LoadResults(inputFile);
    reader.FillAll(tables);
}

// Empty when there is no .err file beside the input. The error_code overload makes a failed file
// check count as a missing file instead of throwing.
std::optional<TSBEMErrorSummary> ReadSBEMErrorFile(const std::string &inputFile) {
    const std::string file = SBEMOutputFile(inputFile, ".err");
    std::error_code ec;
    if (!fs::is_regular_file(file, ec))
        return std::nullopt;
    return ParseErrorSummary(ReadTextFileLines(file));
}

// A negative count means the number is not known and prints as dashes: 2, -1 and 0 give "errors 2,
// warnings ---, cwarnings 0".
std::string SBEMErrorCounts(const TSBEMErrorSummary &summary) {
    const auto count = [](int n) { return n < 0 ? std::string("---") : std::to_string(n); };
    return "errors " + count(summary.Errors) + ", warnings " + count(summary.Warnings) +
           ", cwarnings " + count(summary.CWarnings);
}

std::string ExportSBEMInput(TdmCalvane &dm, const std::string &outName) {
    TElement *building = dm.Building();
    if (!building)
        throw Error("No project is open");
    TSBEMDataWriter writer;
    writer.Clock = dm.Clock();
    building->WriteSBEM(nullptr, writer);
    return writer.SaveToFile(
        outName.empty() ? DefaultInputFileName(dm.UserFolder(), dm.ProjectPath()) : outName);
}

TdmReportSBEM::TdmReportSBEM(TdmCalvane &dm, TSBEMEngineSource engine)
    : m_dm(dm), m_engine(std::move(engine)) {}

std::string TdmReportSBEM::BatchInputFile() const {
    // Beside the result files of the batch, whose place the batch chose.
    const std::string key(NormTable[static_cast<std::size_t>(NormOf(m_dm.NormIndex()))].Key);
    const fs::path folder = fs::path(BatchResultPath(m_dm, key)).parent_path();
    std::error_code ec;
    // The return value is also false for a folder that already exists, so only ec tells a failure.
    fs::create_directories(folder, ec);
    if (ec)
        throw Error("Cannot create the folder \"" + folder.string() + "\": " + ec.message());
    const std::string input =
        (folder / (fs::path(m_dm.ProjectPath()).stem().string() + ".inp")).string();
    // Neither the input nor the engine's results may replace an input of the run or another
    // line's results (a project of the same name elsewhere).
    for (const std::string &file : {input, SimFileName(input)})
        if (const std::string clash = m_dm.BatchOutput.ClashOf(file, m_dm.ProjectPath());
            !clash.empty())
            throw Error(clash);
    return input;
}

// Leaves errorText untouched on success; only a finished run records its result file in
// BatchOutput.
void TdmReportSBEM::RunInBatch(const std::string &engine, std::string &errorText) {
    const TSBEMRunResult run = RunSBEMEngine(engine, m_fileName, TimeoutSeconds, {});
    if (run.Done) {
        m_dm.BatchOutput.Written = SimFileName(m_fileName);
        return;
    }
    // Said in the program's language, as the line's other messages are.
    errorText = SBEMRunOutcome(run, [this](const std::string &key, const std::string &french) {
        return m_dm.Translate(key, french);
    });
    if (const auto summary = ReadSBEMErrorFile(m_fileName))
        errorText +=
            " (" + SBEMErrorCounts(*summary) + "; see " + SBEMOutputFile(m_fileName, ".err") + ")";
}

// In batch, every std::exception ends up in errorText, so one failing project does not throw into
// the caller; interactively, exceptions pass through and errorText stays empty.
void TdmReportSBEM::ExportAndRunSBEM(int mode, bool batch, std::string &errorText) {
    errorText.clear();
    if (batch) {
        try {
            // BatchInputFile throws on a name clash before the export writes anything to that
            // path.
            m_fileName = ExportSBEMInput(m_dm, BatchInputFile());
            const std::string engine = m_engine ? m_engine() : std::string();
            if (engine.empty())
                errorText =
                    std::string("no SBEM engine is configured (") + SBEMEngineVariable + ")";
            else
                RunInBatch(engine, errorText);
        } catch (const std::exception &e) {
            errorText = e.what();
        }
        return;
    }
    m_fileName = ExportSBEMInput(m_dm, "");
    const std::string engine = m_engine ? m_engine() : std::string();
    if (engine.empty()) {
        m_dm.DataModuleUi().ShowMessage(
            m_dm.Translate("SBEMInputWritten", "Fichier d'entrée SBEM écrit :") + " " + m_fileName +
            "\n" +
            m_dm.Translate("SBEMNoEngine",
                           "Aucun moteur SBEM n'est choisi (Options, Moteur SBEM…)."));
        return;
    }
    m_dm.DataModuleUi().RunSBEMDialog(m_fileName, mode, true);
}

void TProgramReportSteps::ExportAndRunSBEM(TdmCalvane &dm, int mode, bool batch,
                                           std::string &errorText) {
    // The report lives for this one call, so the timeout has to be copied into it each time.
    TdmReportSBEM report(dm, m_engine);
    report.TimeoutSeconds = TimeoutSeconds;
    report.ExportAndRunSBEM(mode, batch, errorText);
}

} // namespace calv
