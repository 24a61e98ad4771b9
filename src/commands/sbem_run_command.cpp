/*
 * Takes a project through the UK engine and prints the results as tab-separated text. The run
 * exports the input file, starts the engine on it and reads what it left; with NoRun only the
 * reading is done, on the files of an earlier run. Both ways share the input path, from which the
 * names of the engine's files are derived. Usage mistakes are settled before the project is
 * opened.
 */
#include "commands/sbem_run_command.h"

#include "building/balance_pass.h"
#include "commands/calc_command.h"
#include "commands/sbem_command.h"
#include "core/element.h"
#include "datamodule/datamodule.h"
#include "reports/table_text.h"
#include "sbem/sbem_engine.h"
#include "sbem/sbem_report.h"
#include "sbem/sim_reader.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>

namespace calv {

namespace fs = std::filesystem;

namespace {

std::string Rated(const std::optional<long double> &value) {
    return value ? FixedText(RoundDecimals(2, *value), 2) : "---";
}

// A sentence after "calvane-cli: ", as the program's other messages go on.
std::string AfterPrefix(std::string sentence) {
    // Lowers only an ASCII capital: "Engine ended" becomes "engine ended", as 'E' - 'A' + 'a' is
    // 'e'. A sentence that starts with "SBEM" keeps its capitals, and an empty one passes through.
    if (!sentence.empty() && sentence[0] >= 'A' && sentence[0] <= 'Z' &&
        !sentence.starts_with("SBEM"))
        sentence[0] = static_cast<char>(sentence[0] - 'A' + 'a');
    return sentence;
}

} // namespace

void WriteSBEMResultsText(const TSBEMResultTables &t, std::ostream &out) {
    const TSBEMRating &r = t.Rating;
    out << "Rating\t" << Rated(r.BER) << '\t' << Rated(r.NotionalRate) << '\t' << Rated(r.TER)
        << '\t' << Rated(r.ImprovementFactor) << '\t' << Rated(r.LZCBenchmark) << '\t'
        << (r.PassCO2 ? (*r.PassCO2 ? "yes" : "no") : "---") << '\n';
    // The order here is the order of the output. Pointers are stored so that no table is copied.
    const std::pair<const char *, const TMemTable *> tables[] = {
        {"ZoneList", &t.kbmZoneList},
        {"HVACList", &t.kbmHVACList},
        {"ZoneHeatingLD_H", &t.kbmZoneHeatingLD_H},
        {"ZoneCoolingLD_C", &t.kbmZoneCoolingLD_C},
        {"HVACEndUses", &t.kbmHVACEndUses},
        {"HVACByFuelType", &t.kbmHVACByFuelType},
        {"TotalEndUses", &t.kbmTotalEndUses},
        {"TotalFuelTypes", &t.kbmTotalFuelTypes},
        {"SankeyHeating", &t.kbmSankeyHeating},
        {"SankeyCooling", &t.kbmSankeyCooling},
    };
    for (const auto &[name, table] : tables)
        WriteTableText(name, *table, out);
}

int RunSbemRun(TdmCalvane &dm, const std::string &fileName, const std::string &dir,
               const TSbemRunOptions &options, const std::function<bool()> &interrupted,
               std::ostream &out, std::ostream &err) {
    // The option wins over the environment variable, and a variable set to nothing counts as not
    // set.
    std::string engine = options.Engine;
    if (engine.empty())
        if (const char *variable = std::getenv(SBEMEngineVariable))
            engine = variable;
    if (engine.empty() && !options.NoRun) {
        err << "calvane-cli: no SBEM engine: give --engine PROGRAM or set " << SBEMEngineVariable
            << "\n";
        return 2;
    }
    // Written as a negated range so that NaN, for which both comparisons are false, is refused as
    // well. The bounds themselves are accepted.
    if (!(options.TimeoutSeconds >= MinSbemRunTimeout &&
          options.TimeoutSeconds <= MaxSbemRunTimeout)) {
        err << "calvane-cli: --timeout takes from 1 to 604800 seconds (a week)\n";
        return 2;
    }
    // Only the last extension is replaced: "a.b.prj" with the folder "out" gives "a.b.inp" in
    // "out".
    const std::string input =
        (fs::path(dir) / (fs::path(fileName).stem().string() + ".inp")).string();
    // With NoRun nothing is written at input, so there is no project file to protect.
    if (!options.NoRun && RefusesOutputOverInput(input, {fileName}, err))
        return 2;
    // Needed with NoRun too, because the results are filled against the building of the open
    // project.
    const std::unique_ptr<TCalcPass> context = OpenUkProject(dm, fileName, err);
    if (!context)
        return 1;
    try {
        if (options.NoRun) {
            // Anything else in its place is the reader's to refuse, saying what it is.
            std::error_code ec;
            // The error_code form does not throw: a path that cannot be examined counts as missing
            // and gets the message below.
            if (!fs::exists(SimFileName(input), ec)) {
                err << "calvane-cli: no SBEM results in " << dir << ": " << SimFileName(input)
                    << " is missing\n";
                return 1;
            }
        } else {
            std::error_code ec;
            // A folder that already exists is no error here; ec is set only when it cannot be
            // made.
            fs::create_directories(dir, ec);
            if (ec) {
                err << "calvane-cli: cannot create the folder " << dir << ": " << ec.message()
                    << "\n";
                return 1;
            }
            ExportSBEMInput(dm, input);
            TSBEMRunCallbacks callbacks;
            callbacks.Abort = interrupted;
            const TSBEMRunResult run =
                RunSBEMEngine(engine, input, options.TimeoutSeconds, callbacks);
            // Tested before Done so that a stop the user asked for is not reported as an engine
            // failure. 130 is the shell convention for an interrupt, 128 plus signal number 2.
            if (run.Aborted) {
                err << "calvane-cli: interrupted: the SBEM engine was stopped\n";
                return 130;
            }
            const std::string outcome = SBEMRunOutcome(run);
            if (!run.Done) {
                err << "calvane-cli: " << AfterPrefix(outcome) << "\n";
                // The error file may be absent, and then the outcome line stands alone. A line
                // break is added only when its text lacks one, so that "see" starts its own line.
                if (const auto summary = ReadSBEMErrorFile(input))
                    err << SBEMErrorCounts(*summary) << "\n"
                        << summary->Text() << (summary->Text().ends_with('\n') ? "" : "\n")
                        << "see " << SBEMOutputFile(input, ".err") << "\n";
                return 1;
            }
            // The engine finished but there is something to tell, so it goes to err and the
            // results are still read.
            if (!outcome.empty())
                err << "calvane-cli: " << AfterPrefix(outcome) << "\n";
        }
        // Filled completely before anything is printed, so results that cannot be read leave out
        // empty.
        TSBEMResultTables tables;
        FillSBEMResults(*dm.Building(), input, tables);
        WriteSBEMResultsText(tables, out);
    } catch (const std::exception &e) {
        err << "calvane-cli: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

} // namespace calv
