// calvane-cli: the headless face of the engine.
#include "calv_version.h"
#include "cli/pdf_handoff.h"
#include "core/element.h"
#include "core/services.h"
#include "core/toolbox/error.h"
#include "core/toolbox/helpers.h"
#include "datamodule/cli_commands.h"
#include "datamodule/cli_projects.h"
#include "datamodule/datamodule.h"
#include "reports/cli_batch.h"
#include "reports/cli_report.h"
#include "reports/cli_uncertainty.h"
#include "reports/report_output.h"
#include "sbem/sbem_command.h"
#include "sbem/sbem_engine.h"
#include "sbem/sbem_import_command.h"
#include "sbem/sbem_reader.h"
#include "sbem/sbem_report.h"
#include "sbem/sbem_run_command.h"
#include "update/cli_update.h"

#include <charconv>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

int Usage() {
    std::cerr << "usage: calvane-cli --version\n"
                 "       calvane-cli info PROJECT.bld\n"
                 "       calvane-cli calc PROJECT.bld... [--list FILE] [--jobs N] [--norm N] "
                 "[--months] [--systems] [--options LIST]\n"
                 "       calvane-cli check PROJECT.bld... [--list FILE] [--jobs N] "
                 "[--options LIST]\n"
                 "       calvane-cli report PROJECT.bld [--norm N] [--options LIST] "
                 "[--lang fr|de|en|it]\n"
                 "              ([--models] --pdf FILE | [--models] --html FILE |\n"
                 "               [--models] --text [FILE] | --tables | --xlsx FILE)\n"
                 "LIST: report options separated by commas, among e1, e2, e2a, kwh, ticino,\n"
                 "      annexg, italy (default e1,e2,e2a; an empty LIST: none)\n"
                 "       calvane-cli batch BATCHLIST [--out PATH]\n"
                 "       calvane-cli resave IN.bld OUT.bld\n"
                 "       calvane-cli sbem PROJECT.bld OUT.inp\n"
                 "       calvane-cli import-sbem INPUT.inp OUT.bld\n"
                 "       calvane-cli sbem-run PROJECT.bld DIR [--engine PROGRAM] [--timeout S] "
                 "[--no-run]\n"
                 "              (the engine: --engine, else CALVANE_SBEM_ENGINE; S: seconds, "
                 "default 120)\n"
                 "       calvane-cli uncertainty PROJECT.bld [--runs N] [--seed S] [--threads T] "
                 "[--norm N] [--options LIST] [--histogram]\n"
                 "       calvane-cli update-pack DEST --version M.m.b --key SECRET [--min-build N] "
                 "[--beta]\n"
                 "              [--info LANG=TEXT]... [--base DIR] FILE...\n"
                 "       calvane-cli update-list CATALOGUE [--running M.m.b] [--beta] [--all] "
                 "[--lang fr|de|en|it]\n"
                 "       calvane-cli update-edit DEST INDEX --key SECRET (--remove | "
                 "--info LANG=TEXT...)\n"
                 "       calvane-cli update-keygen SECRET PUBLIC\n";
    return 2;
}

// The headless data module with the shipped and the user's reference data; loading problems
// only mean fewer known entries, so they are reported and the command goes on. The tool only
// reads the user folder: what a project brings stays in memory. A command needs only what its
// project names: stations and materials are read on first use.
calv::TDataModuleSettings ReadingSettings() {
    calv::TDataModuleSettings settings = calv::TDataModuleSettings::FromSystem();
    settings.WriteUserFiles = false;
    settings.ReferenceDataOnFirstUse = true;
    return settings;
}

struct TSession : calv::TCliSession {
    TSession() : TCliSession(ReadingSettings(), &std::cerr) {}
};

void PrintTree(const calv::TElement &element, int level) {
    std::cout << std::string(static_cast<std::size_t>(2 * level), ' ') << element.Name() << "  ["
              << element.DisplayName() << "]\n";
    for (const auto &child : element.Children())
        PrintTree(*child, level + 1);
}

// What a project holds: its file version, station, models and element tree.
int Info(const std::string &fileName) {
    TSession session;
    auto &dm = session.dm;
    dm.OpenProject(fileName, 0);
    const calv::TElement *building = dm.Building();
    if (building == nullptr)
        throw calv::Error("No building in \"" + fileName + "\"");
    std::string station;
    const bool hasStation = building->PropertyTextOf("Station", station);
    station = calv::TrimBlanks(station);
    std::cout << "Project: " << fileName << "\n"
              << "File version: " << dm.FileVersion() << "\n";
    if (hasStation)
        std::cout << "Weather station: " << station
                  << (dm.Stations().Find(station) != nullptr ? "" : " (unknown)") << "\n";
    std::cout << "Models: " << dm.Models().Count() << "\n"
              << "Elements: " << building->CountDescendants() + 1 << "\n";
    PrintTree(*building, 1);
    return 0;
}

// The report options of "--options LIST" into report; false, with the message printed, for a
// list that names an unknown option.
bool ReadReportOptions(const std::string &list, calv::TReportOptions &report) {
    std::string error;
    const auto read = calv::ParseReportOptions(list, error);
    if (!read) {
        std::cerr << "calvane-cli: " << error << "\n";
        return false;
    }
    report = *read;
    return true;
}

// The uncertainty analysis; 2 for arguments it does not take.
int Uncertainty(const std::vector<std::string> &args) {
    calv::TUncertaintyCliOptions options;
    for (std::size_t i = 2; i < args.size(); ++i) {
        const bool valued = i + 1 < args.size();
        std::int32_t number = 0;
        if (args[i] == "--histogram") {
            options.Histogram = true;
        } else if (args[i] == "--seed" && valued) {
            options.Seed = calv::ParseSeed(args[++i]);
            if (!options.Seed)
                return Usage();
        } else if ((args[i] == "--runs" || args[i] == "--threads" || args[i] == "--norm") &&
                   valued) {
            const std::string &flag = args[i];
            if (!calv::TryTextToInt(args[++i], number) || number < (flag == "--runs" ? 1 : 0))
                return Usage();
            if (flag == "--runs")
                options.Runs = number;
            else if (flag == "--threads")
                options.Threads = static_cast<unsigned>(number);
            else
                options.Norm = number;
        } else if (args[i] == "--options" && valued) {
            if (!ReadReportOptions(args[++i], options.Report))
                return 2;
        } else {
            return Usage();
        }
    }
    TSession session;
    return calv::RunUncertaintyCommand(session.dm, args[1], options, std::cout, std::cerr);
}

// A batch list: "batch LIST [--out PATH]"; 2 for arguments it does not take.
int Batch(const std::vector<std::string> &args) {
    std::optional<std::string> out;
    if (args.size() == 4 && args[2] == "--out")
        out = args[3];
    else if (args.size() != 2)
        return Usage();
    TSession session;
    // UK lines run the engine CALVANE_SBEM_ENGINE names.
    calv::TProgramReportSteps steps([] { return calv::ConfiguredSBEMEngine(""); });
    session.dm.SetReportSteps(&steps);
    return calv::RunBatchCommand(session.dm, args[1], out, std::cout, std::cerr);
}

volatile std::sig_atomic_t interruptRequested = 0;

extern "C" void AskToInterrupt(int) {
    interruptRequested = 1;
}

// "sbem-run PROJECT DIR [--engine PROGRAM] [--timeout S] [--no-run]"; 2 for arguments it does
// not take. Ctrl-C stops the engine, whose process group does not get it from the terminal.
int SbemRun(const std::vector<std::string> &args) {
    if (args.size() < 3)
        return Usage();
    calv::TSbemRunOptions options;
    for (std::size_t i = 3; i < args.size(); ++i) {
        if (args[i] == "--no-run") {
            options.NoRun = true;
        } else if (args[i] == "--engine" && i + 1 < args.size() && !args[i + 1].empty()) {
            options.Engine = args[++i];
        } else if (args[i] == "--timeout" && i + 1 < args.size()) {
            const std::string &text = args[++i];
            double seconds = -1;
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
            if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(seconds) ||
                seconds < 0)
                return Usage();
            options.TimeoutSeconds = seconds;
        } else {
            return Usage();
        }
    }
    TSession session;
    interruptRequested = 0;
    const auto previous = std::signal(SIGINT, AskToInterrupt);
    const int status = calv::RunSbemRun(
        session.dm, args[1], args[2], options, [] { return interruptRequested != 0; }, std::cout,
        std::cerr);
    std::signal(SIGINT, previous);
    return status;
}

// A command asked for a language says every message in it, as its check messages.
void SpeakLanguage(calv::TdmCalvane &dm, int language) {
    dm.ApplyLanguage(language);
    dm.CommandMessagesTranslated = true;
}

// The PDF of a report when its painter could not take over: the message naming it.
[[maybe_unused]] calv::TPdfRenderer
PdfProgramMissing(calv::TdmCalvane &dm, const calv::cli::TPdfProgramFailure &failure) {
    const std::string message =
        dm.CommandMessage("CliPdfProgramMissing",
                          "La sortie PDF demande calvane-cli-pdf, qui n'a pas pu démarrer :",
                          "PDF output needs calvane-cli-pdf, which could not be started:") +
        " " + failure.Path + " (" + failure.Reason + ")";
    return [message](const calv::TReportDocument &) -> std::string { throw calv::Error(message); };
}

// The packager's commands: files are stored relative to the install folder this tool runs from,
// and listed against its own version.
int Update(const std::vector<std::string> &args) {
    calv::TUpdateCliContext context;
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    context.DefaultBase = ec ? "." : exe.parent_path().parent_path().string();
    context.Running = {calv::version::Major, calv::version::Minor, calv::version::Build};
    const int status = calv::RunUpdateCommand(args, context, std::cout, std::cerr);
    return status == calv::CliBadUsage ? Usage() : status;
}

// Opens a project and saves it again.
int Resave(const std::string &in, const std::string &out) {
    if (calv::RefusesOutputOverInput(out, {in}, std::cerr))
        return 2;
    TSession session;
    session.dm.OpenProject(in, 0);
    if (!session.dm.SaveProject(out))
        throw calv::Error("Nothing to save from \"" + in + "\"");
    std::cout << "Saved " << out << "\n";
    return 0;
}

} // namespace

int main(int argc, char *argv[]) {
    const std::vector<std::string> args(argv + 1, argv + argc);
#ifdef CALV_CLI_RENDERS_PDF
    // A calvane-cli of another build would print its own figures beside this one's pages.
    if (const std::string refusal = calv::cli::HandOverRefusal(); !refusal.empty()) {
        std::cerr << refusal << "\n";
        return 1;
    }
#endif
    try {
        if (args.size() == 1 && (args[0] == "--version" || args[0] == "-v")) {
            std::cout << "calvane-cli " << calv::cli::ToolVersion() << "\n";
            return 0;
        }
        if (args.size() == 2 && args[0] == "info")
            return Info(args[1]);
        if (args.size() == 3 && args[0] == "sbem") {
            TSession session;
            return calv::RunSbem(session.dm, args[1], args[2], std::cout, std::cerr);
        }
        if (args.size() >= 1 && args[0] == "sbem-run")
            return SbemRun(args);
        if (args.size() == 3 && args[0] == "import-sbem") {
            TSession session;
            return calv::RunImportSbem(session.dm, args[1], args[2], std::cout, std::cerr);
        }
        if (args.size() >= 2 && (args[0] == "calc" || args[0] == "check" || args[0] == "report")) {
            const bool calc = args[0] == "calc";
            const bool reportCommand = args[0] == "report";
            bool tables = false;
            bool models = false;
            std::optional<std::string> workbook;
            std::optional<calv::TReportRequest> request;
            int language = 0;
            bool languageAsked = false;
            calv::TProjectRun run;
            run.Command = calc ? calv::TCliCommand::Calc : calv::TCliCommand::Check;
            calv::TCalcOptions &options = run.Options;
            for (std::size_t i = 1; i < args.size(); ++i) {
                if (calc && args[i] == "--months") {
                    options.Months = true;
                } else if (calc && args[i] == "--systems") {
                    options.Systems = true;
                } else if (reportCommand && args[i] == "--tables") {
                    tables = true;
                } else if (reportCommand && args[i] == "--models") {
                    models = true;
                } else if (reportCommand && args[i] == "--xlsx" && i + 1 < args.size()) {
                    workbook = args[++i];
                } else if (reportCommand && (args[i] == "--pdf" || args[i] == "--html") &&
                           i + 1 < args.size()) {
                    request = calv::TReportRequest{};
                    request->Format =
                        args[i] == "--pdf" ? calv::TReportFormat::Pdf : calv::TReportFormat::Html;
                    request->File = args[++i];
                } else if (reportCommand && args[i] == "--text") {
                    request = calv::TReportRequest{};
                    // The file, when one follows the project.
                    if (!run.Projects.empty() && i + 1 < args.size() &&
                        !args[i + 1].starts_with("--"))
                        request->File = args[++i];
                } else if (reportCommand && args[i] == "--lang" && i + 1 < args.size()) {
                    const std::string code = args[++i];
                    const char *const codes[] = {"fr", "de", "en", "it"};
                    language = -1;
                    for (int l = 0; l < 4; ++l)
                        if (code == codes[l])
                            language = l;
                    if (language < 0)
                        return Usage();
                    languageAsked = true;
                } else if ((calc || reportCommand) && args[i] == "--norm" && i + 1 < args.size()) {
                    std::int32_t norm = 0;
                    if (!calv::TryTextToInt(args[++i], norm))
                        return Usage();
                    options.Norm = norm;
                } else if (args[i] == "--options" && i + 1 < args.size()) {
                    if (!ReadReportOptions(args[++i], options.Report))
                        return 2;
                } else if (args[i] == "--jobs" && i + 1 < args.size()) {
                    if (!calv::TryTextToInt(args[++i], run.Jobs) || run.Jobs < 1)
                        return Usage();
                } else if (args[i] == "--list" && i + 1 < args.size()) {
                    const auto listed = calv::ReadProjectList(args[++i]);
                    if (!listed) {
                        std::cerr << "calvane-cli: the list \"" << args[i]
                                  << "\" could not be read\n";
                        return 2;
                    }
                    run.Projects.insert(run.Projects.end(), listed->begin(), listed->end());
                } else if (!args[i].starts_with("--")) {
                    run.Projects.push_back(args[i]);
                } else {
                    return Usage();
                }
            }
            if (run.Projects.empty())
                return Usage();
            if (reportCommand) {
                // The tables, the report or the workbook of one project.
                const int outputs =
                    int{tables} + int{request.has_value()} + int{workbook.has_value()};
                if (outputs != 1 || run.Projects.size() != 1 || (models && !request))
                    return Usage();
                TSession session;
                if (languageAsked)
                    SpeakLanguage(session.dm, language);
                if (tables)
                    return calv::RunReportTables(session.dm, run.Projects.front(), options,
                                                 std::cout, std::cerr);
                if (workbook)
                    return calv::RunReportWorkbook(session.dm, run.Projects.front(), options,
                                                   *workbook, language, std::cerr);
                request->Language = language;
                request->Models = models;
                calv::TPdfRenderer pdf = calv::RenderReportPdf;
#ifndef CALV_CLI_RENDERS_PDF
                if (request->Format == calv::TReportFormat::Pdf)
                    pdf = PdfProgramMissing(session.dm, calv::cli::HandOverToPdfProgram(argv));
#endif
                return calv::RunReportDocument(session.dm, run.Projects.front(), options, *request,
                                               pdf, std::cout, std::cerr);
            }
            return calv::RunProjects(ReadingSettings(), run, std::cout, std::cerr);
        }
        if (args.size() >= 2 && args[0] == "batch")
            return Batch(args);
        if (args.size() >= 2 && args[0] == "uncertainty")
            return Uncertainty(args);
        if (!args.empty() && calv::IsUpdateCommand(args[0]))
            return Update(args);
        if (args.size() == 3 && args[0] == "resave")
            return Resave(args[1], args[2]);
        return Usage();
    } catch (const std::exception &e) {
        // calv::Error included: a clear message and a failure status, never a crash.
        std::cerr << "calvane-cli: " << e.what() << "\n";
        return 1;
    }
}
