/*
 * Carries out one command-line run from project file to printed results. RunSbemRun chooses the
 * engine, opens the project, exports it and runs the engine on the export, or skips these last two
 * steps and uses the files of an earlier run. Either way the result files are then read into a
 * fresh set of tables, which WriteSBEMResultsText prints. Results go to out and messages to err,
 * and the returned number is the exit code.
 */
#include "sbem/sbem_run_command.h"

#include "core/element.h"
#include "datamodule/cli_commands.h"
#include "datamodule/datamodule.h"
#include "reports/table_text.h"
#include "sbem/sbem_command.h"
#include "sbem/sbem_engine.h"
#include "sbem/sbem_report.h"
#include "sbem/sim_reader.h"

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string_view>

namespace calv {

namespace fs = std::filesystem;

namespace {

// Columns that only link the tables to one another for a reading.
bool LinkColumn(std::string_view name) {
    return name == "ElemRef" || name == "FakeLabel" || name == "FakeX";
}

// Builds a new table and leaves the source as it is. The list kept holds the source index of each
// shown column, so values stay under their own headings: for HVACEndUses the first three columns
// drop out and kept starts at 3, HVACName.
TMemTable WithoutLinks(const TMemTable &table) {
    std::vector<FieldDef> fields;
    std::vector<std::size_t> kept;
    for (std::size_t f = 0; f < table.FieldCount(); ++f)
        if (!LinkColumn(table.Field(f).name)) {
            fields.push_back(table.Field(f));
            kept.push_back(f);
        }
    TMemTable shown(std::move(fields));
    for (std::size_t r = 0; r < table.RowCount(); ++r) {
        std::vector<FieldValue> row;
        for (const std::size_t f : kept)
            row.push_back(table.Value(r, f));
        shown.AppendTypedRow(std::move(row));
    }
    return shown;
}

std::string Rated(const TSBEMRating &rating, long double value) {
    return rating.Present ? FixedText(RoundDecimals(2, value), 2) : "---";
}

} // namespace

void WriteSBEMResultsText(const TSBEMResultTables &t, std::ostream &out) {
    const TSBEMRating &r = t.Rating;
    out << "[Rating]\nBER\tNotionalRate\tTER\tImprovementFactor\tLZCBenchmark\tPassCO2\n"
        << Rated(r, r.BER) << '\t' << Rated(r, r.NotionalRate) << '\t' << Rated(r, r.TER) << '\t'
        << Rated(r, r.ImprovementFactor) << '\t' << Rated(r, r.LZCBenchmark) << '\t'
        << (r.Present ? (r.PassCO2 ? "yes" : "no") : "---") << '\n';
    // The names are printed as the table headings, in this order; the pointers avoid copying the
    // tables here.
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
        WriteTableText(name, WithoutLinks(*table), out);
}

int RunSbemRun(TdmCalvane &dm, const std::string &fileName, const std::string &dir,
               const TSbemRunOptions &options, const std::function<bool()> &interrupted,
               std::ostream &out, std::ostream &err) {
    // The option wins over the environment variable, which is read only when the option is empty.
    std::string engine = options.Engine;
    if (engine.empty())
        if (const char *variable = std::getenv(SBEMEngineVariable))
            engine = variable;
    // Settled before the project is opened, so a missing engine returns 2 whatever the project
    // holds. Reading old results needs no engine.
    if (engine.empty() && !options.NoRun) {
        err << "calvane-cli: no SBEM engine: give --engine PROGRAM or set " << SBEMEngineVariable
            << "\n";
        return 2;
    }
    if (!OpenUkProject(dm, fileName, err))
        return 1;
    // A project School.xyz with DIR out gives out/School.inp. The names of the result files derive
    // from this path, so a run without the engine finds them only under the same project stem and
    // folder.
    const std::string input =
        (fs::path(dir) / (fs::path(fileName).stem().string() + ".inp")).string();
    // Export and result reading report failure by throwing; the handler below turns that into one
    // message and code 1.
    try {
        if (options.NoRun) {
            if (!fs::is_regular_file(SimFileName(input))) {
                err << "calvane-cli: no SBEM results in " << dir << ": " << SimFileName(input)
                    << " is missing\n";
                return 1;
            }
        } else {
            // With an error code the call does not throw, so the message can name the folder. A
            // folder that already exists is no error.
            std::error_code ec;
            fs::create_directories(dir, ec);
            if (ec) {
                err << "calvane-cli: cannot create the folder " << dir << ": " << ec.message()
                    << "\n";
                return 1;
            }
            // Throws when a text is refused, so the engine never starts on an incomplete input.
            ExportSBEMInput(dm, input);
            TSBEMRunCallbacks callbacks;
            callbacks.Abort = interrupted;
            const TSBEMRunResult run =
                RunSBEMEngine(engine, input, options.TimeoutSeconds, callbacks);
            // Tested before Done, so an interrupted run returns 130 and is not reported as an
            // engine failure.
            if (run.Aborted) {
                err << "calvane-cli: interrupted: the SBEM engine was stopped\n";
                return 130;
            }
            if (!run.Done) {
                err << "calvane-cli: the SBEM engine gave no results";
                if (!run.Error.empty())
                    err << ": " << run.Error;
                err << "\n";
                // The error file is optional: without one, only the message above is printed.
                if (const auto summary = ReadSBEMErrorFile(input))
                    err << SBEMErrorCounts(*summary) << "\n"
                        << summary->Text() << (summary->Text().ends_with('\n') ? "" : "\n")
                        << "see " << SBEMOutputFile(input, ".err") << "\n";
                return 1;
            }
            // The results exist at this point, so a signal or a non-zero status is only mentioned
            // and the run goes on to print them and return 0.
            if (run.ExitSignal)
                err << "calvane-cli: the SBEM engine was ended by signal " << *run.ExitSignal
                    << " after writing its results\n";
            else if (run.ExitStatus.value_or(0) != 0)
                err << "calvane-cli: the SBEM engine ended with status " << *run.ExitStatus
                    << " after writing its results\n";
        }
        // Printing starts only after the whole reading succeeded, so a file that cannot be read
        // leaves out empty.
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
