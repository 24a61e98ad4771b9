/*
 * Declares the commands of the command line tool and runs the one that is asked for.
 * RunCommandLine finds the command in the table, has ReadArguments read the rest by its
 * declaration, and calls the command's function with the result. Those functions turn option texts
 * into typed settings and hand the work to the command modules, opening a data module session
 * where they need a project. A command line that does not fit prints the whole usage and ends with
 * status 2. Errors thrown by a command pass through to the caller.
 */
#include "cli/command_table.h"

#include "calv_version.h"
#include "cli/pdf_handoff.h"
#include "commands/batch_command.h"
#include "commands/calc_command.h"
#include "commands/import_sbem_command.h"
#include "commands/project_runs.h"
#include "commands/report_command.h"
#include "commands/sbem_command.h"
#include "commands/sbem_run_command.h"
#include "commands/uncertainty_command.h"
#include "commands/update_commands.h"
#include "core/element.h"
#include "core/toolbox/error.h"
#include "core/toolbox/helpers.h"
#include "datamodule/datamodule.h"
#include "sbem/sbem_engine.h"
#include "sbem/sbem_report.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace calv::cli {

// Holds references to the caller's objects, so it is valid only while the command runs.
struct TInvocation {
    // The first entry is the name as typed, which may be a command's short name. Functions that
    // serve several commands tell them apart by it.
    const std::vector<std::string> &Args; // the command's name first
    char **Argv;
    // Called by the report command alone, and only for a PDF.
    const TPdfPainter &Pdf;
};

namespace {

// Every command's usage, for a command line that does not fit its declaration.
int BadUsage() {
    // Goes to the error stream so that it does not mix with results on the standard output.
    // Callers return the status directly.
    std::cerr << Usage(Commands());
    return 2;
}

// The headless data module with the shipped and the user's reference data; loading problems
// only mean fewer known entries, so they are reported and the command goes on. The tool only
// reads the user folder: what a project brings stays in memory. A command needs only what its
// project names: stations and materials are read on first use.
TDataModuleSettings ReadingSettings() {
    TDataModuleSettings settings = TDataModuleSettings::FromSystem();
    settings.WriteUserFiles = false;
    settings.ReferenceDataOnFirstUse = true;
    return settings;
}

// Commands create it after checking their options, so a wrong command line is refused before any
// session is set up.
struct TSession : TCliSession {
    TSession() : TCliSession(ReadingSettings(), &std::cerr) {}
};

int Version(const TArguments &, const TInvocation &) {
    std::cout << "calvane-cli " << ToolVersion() << "\n";
    return 0;
}

// Indents by two blanks per level and calls itself for the children. Info starts at level 1, so
// the building is indented by two blanks and its children by four.
void PrintTree(const TElement &element, int level) {
    std::cout << std::string(static_cast<std::size_t>(2 * level), ' ') << element.Name() << "  ["
              << element.DisplayName() << "]\n";
    for (const auto &child : element.Children())
        PrintTree(*child, level + 1);
}

// What a project holds: its file version, station, models and element tree.
int Info(const TArguments &arguments, const TInvocation &) {
    const std::string &fileName = arguments.Operands[0];
    TSession session;
    auto &dm = session.dm;
    dm.OpenProject(fileName, 0);
    const TElement *building = dm.Building();
    // A file may open and still hold no building; everything below needs one.
    if (building == nullptr)
        throw Error("No building in \"" + fileName + "\"");
    std::string station;
    const bool hasStation = building->PropertyTextOf("Station", station);
    // Blanks around the stored name would make the lookup in the station list fail.
    station = TrimBlanks(station);
    std::cout << "Project: " << fileName << "\n"
              << "File version: " << dm.FileVersion() << "\n";
    if (hasStation)
        std::cout << "Weather station: " << station
                  << (dm.Stations().Find(station) != nullptr ? "" : " (unknown)") << "\n";
    // The building itself is added to its descendants: 12 of them give 13 elements, the number of
    // lines PrintTree writes.
    std::cout << "Models: " << dm.Models().Count() << "\n"
              << "Elements: " << building->CountDescendants() + 1 << "\n";
    PrintTree(*building, 1);
    return 0;
}

// The report options of "--options LIST" into report; false, with the message printed, for a
// list that names an unknown option.
bool ReadReportOptions(const std::string &list, TReportOptions &report) {
    std::string error;
    const auto read = ParseReportOptions(list, error);
    if (!read) {
        std::cerr << "calvane-cli: " << error << "\n";
        return false;
    }
    // Reached only for a list that was understood; on an error the caller's options stay as they
    // were.
    report = *read;
    return true;
}

// A command asked for a language says every message in it, as its check messages.
void SpeakLanguage(TdmCalvane &dm, int language) {
    dm.ApplyLanguage(language);
    dm.CommandMessagesTranslated = true;
}

// calc, check and report: the projects named and listed, in the order given.
int ProjectCommand(const TArguments &arguments, const TInvocation &invocation) {
    // The three commands share this function and differ by the name typed. What is neither calc
    // nor report runs as check.
    const bool calc = invocation.Args[0] == "calc";
    const bool reportCommand = invocation.Args[0] == "report";
    bool tables = false;
    bool models = false;
    std::optional<std::string> workbook;
    std::optional<TReportRequest> request;
    int language = 0;
    bool languageAsked = false;
    TProjectRun run;
    run.Command = calc ? TCliCommand::Calc : TCliCommand::Check;
    TCalcOptions &options = run.Options;
    for (const auto &[name, value] : arguments.Options) {
        // An empty name marks an operand. Reading operands here and not from Operands keeps them
        // in order with the lists: "A --list F B" runs A, the projects of F, then B.
        if (name.empty()) {
            run.Projects.push_back(value);
        } else if (name == "--months") {
            options.Months = true;
        } else if (name == "--systems") {
            options.Systems = true;
        } else if (name == "--tables") {
            tables = true;
        } else if (name == "--models") {
            models = true;
        } else if (name == "--xlsx") {
            workbook = value;
        } else if (name == "--pdf" || name == "--html") {
            // Each of --pdf, --html and --text starts a new request, so the last one given wins
            // and they count as a single output below.
            request = TReportRequest{};
            request->Format = name == "--pdf" ? TReportFormat::Pdf : TReportFormat::Html;
            request->File = value;
        } else if (name == "--text") {
            request = TReportRequest{};
            // Empty when --text came without a file.
            request->File = value;
        } else if (name == "--lang") {
            const char *const codes[] = {"fr", "de", "en", "it"};
            // The position in the list is the language number, so "en" gives 2. The -1 stands
            // until a code matches and makes an unknown one show.
            language = -1;
            for (int l = 0; l < 4; ++l)
                if (value == codes[l])
                    language = l;
            if (language < 0)
                return BadUsage();
            // Kept apart from the number because 0 is both the starting value and the answer to
            // "fr".
            languageAsked = true;
        } else if (name == "--norm") {
            std::int32_t norm = 0;
            if (!TryTextToInt(value, norm))
                return BadUsage();
            options.Norm = norm;
        } else if (name == "--options") {
            // The message has already been printed, so the status is returned without the usage.
            // The same holds for an unreadable project list.
            if (!ReadReportOptions(value, options.Report))
                return 2;
        } else if (name == "--jobs") {
            // Text that is not a number and counts below 1 are both refused.
            if (!TryTextToInt(value, run.Jobs) || run.Jobs < 1)
                return BadUsage();
        } else if (name == "--list") {
            const auto listed = ReadProjectList(value);
            if (!listed) {
                std::cerr << "calvane-cli: the list \"" << value << "\" could not be read\n";
                return 2;
            }
            // Inserted where the option stood. An empty list adds nothing, and without other
            // projects the command then ends as bad use.
            run.Projects.insert(run.Projects.end(), listed->begin(), listed->end());
        }
    }
    if (run.Projects.empty())
        return BadUsage();
    // calc and check leave here with the settings alone, as no session is opened for them in this
    // function. Output options cannot have been given, because their declarations do not take
    // them.
    if (!reportCommand)
        return RunProjects(ReadingSettings(), run, std::cout, std::cerr);
    // The tables, the report or the workbook of one project.
    const int outputs = int{tables} + int{request.has_value()} + int{workbook.has_value()};
    // Exactly one output is allowed, and --models needs a report document. "--tables --xlsx F"
    // counts two and is refused, as is "--tables --models".
    if (outputs != 1 || (models && !request))
        return BadUsage();
    TSession session;
    if (languageAsked)
        SpeakLanguage(session.dm, language);
    if (tables)
        return RunReportTables(session.dm, run.Projects.front(), options, std::cout, std::cerr);
    if (workbook)
        return RunReportWorkbook(session.dm, run.Projects.front(), options, *workbook, language,
                                 std::cerr);
    // Filled in only now because --lang and --models may stand before or after the format option,
    // and each format option replaces the request.
    request->Language = language;
    request->Models = models;
    // Only a PDF needs pages painted.
    const TPdfRenderer pdf = request->Format == TReportFormat::Pdf
                                 ? invocation.Pdf(session.dm, invocation.Argv)
                                 : TPdfRenderer();
    return RunReportDocument(session.dm, run.Projects.front(), options, *request, pdf, std::cout,
                             std::cerr);
}

// The uncertainty analysis.
int Uncertainty(const TArguments &arguments, const TInvocation &) {
    TUncertaintyCliOptions options;
    for (const auto &[name, value] : arguments.Options) {
        std::int32_t number = 0;
        if (name == "--histogram") {
            options.Histogram = true;
        } else if (name == "--seed") {
            // An empty result means that the text is not a usable seed.
            options.Seed = ParseSeed(value);
            if (!options.Seed)
                return BadUsage();
        } else if (name == "--runs" || name == "--threads" || name == "--norm") {
            // One check serves three options: at least 1 for the runs, at least 0 for the threads
            // and the norm. So "--threads 0" is accepted and "--runs 0" is not. It also keeps the
            // later cast of the threads to unsigned from wrapping a negative number.
            if (!TryTextToInt(value, number) || number < (name == "--runs" ? 1 : 0))
                return BadUsage();
            if (name == "--runs")
                options.Runs = number;
            else if (name == "--threads")
                options.Threads = static_cast<unsigned>(number);
            else
                options.Norm = number;
        } else if (name == "--options") {
            if (!ReadReportOptions(value, options.Report))
                return 2;
        }
    }
    TSession session;
    // The first operand exists because the declaration asks for one, and ReadArguments has checked
    // the count.
    return RunUncertaintyCommand(session.dm, arguments.Operands[0], options, std::cout, std::cerr);
}

// A batch list, its result files at --out when given.
int Batch(const TArguments &arguments, const TInvocation &) {
    // Stays empty without --out, which RunBatchCommand can tell from a given path. A later --out
    // replaces an earlier one.
    std::optional<std::string> out;
    for (const auto &[name, value] : arguments.Options)
        if (name == "--out")
            out = value;
    TSession session;
    // UK lines run the engine CALVANE_SBEM_ENGINE names.
    TProgramReportSteps steps([] { return ConfiguredSBEMEngine(""); });
    // The module gets a pointer to a local object, which must stay alive until the batch has run.
    session.dm.SetReportSteps(&steps);
    return RunBatchCommand(session.dm, arguments.Operands[0], out, std::cout, std::cerr);
}

// A signal handler may interrupt the program at any point, and this is the type the language
// provides for a flag written there.
volatile std::sig_atomic_t interruptRequested = 0;

// Does nothing but raise the flag, since very little is allowed inside a handler. The run notices
// it through the function passed to RunSbemRun.
extern "C" void AskToInterrupt(int) {
    interruptRequested = 1;
}

// Ctrl-C stops the engine, whose process group does not get it from the terminal.
int SbemRun(const TArguments &arguments, const TInvocation &) {
    TSbemRunOptions options;
    for (const auto &[name, value] : arguments.Options) {
        if (name == "--no-run") {
            options.NoRun = true;
        } else if (name == "--engine") {
            // The declaration asks for a value but accepts an empty one, which names no program.
            if (value.empty())
                return BadUsage();
            options.Engine = value;
        } else if (name == "--timeout") {
            // Starts negative, outside the accepted range.
            double seconds = -1;
            const auto [end, ec] =
                std::from_chars(value.data(), value.data() + value.size(), seconds);
            // The whole text must be a number: for "30s" the reading stops at the s, and the
            // command line is refused. std::from_chars also accepts "inf" and "nan", hence the
            // test for a finite value. Zero passes.
            if (ec != std::errc() || end != value.data() + value.size() ||
                !std::isfinite(seconds) || seconds < 0)
                return BadUsage();
            options.TimeoutSeconds = seconds;
        }
    }
    TSession session;
    // Cleared before the handler is installed, so a value left from before cannot stop this run at
    // its start.
    interruptRequested = 0;
    const auto previous = std::signal(SIGINT, AskToInterrupt);
    const int status = RunSbemRun(
        session.dm, arguments.Operands[0], arguments.Operands[1], options,
        [] { return interruptRequested != 0; }, std::cout, std::cerr);
    // Gives Ctrl-C back the effect it had before the run.
    std::signal(SIGINT, previous);
    return status;
}

int Sbem(const TArguments &arguments, const TInvocation &) {
    TSession session;
    return RunSbem(session.dm, arguments.Operands[0], arguments.Operands[1], std::cout, std::cerr);
}

int ImportSbem(const TArguments &arguments, const TInvocation &) {
    TSession session;
    return RunImportSbem(session.dm, arguments.Operands[0], arguments.Operands[1], std::cout,
                         std::cerr);
}

// The packager's commands: files are stored relative to the install folder this tool runs from,
// and listed against its own version.
int Update(const TArguments &arguments, const TInvocation &invocation) {
    TUpdateCliContext context;
    std::error_code ec;
    // On Linux this link leads to the running program, whatever the current folder or the name it
    // was started by.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Goes up two levels, from the program to its folder and then to the one above:
    // /opt/tool/bin/calvane-cli gives /opt/tool. If the link cannot be read, the current folder is
    // used.
    context.DefaultBase = ec ? "." : exe.parent_path().parent_path().string();
    context.Running = {version::Major, version::Minor, version::Build};
    // The lookup cannot give null here, because RunCommandLine found the command by the same name
    // before calling this function.
    const int status =
        RunUpdateCommand(UpdateArguments(*FindCommand(invocation.Args[0]), arguments), context,
                         std::cout, std::cerr);
    // The command module reports bad use with its own code, which is turned into the printed usage
    // here.
    return status == CliBadUsage ? BadUsage() : status;
}

// Opens a project and saves it again.
int Resave(const TArguments &arguments, const TInvocation &) {
    const std::string &in = arguments.Operands[0];
    const std::string &out = arguments.Operands[1];
    // Tested before the project is opened, so a refusal costs no loading and leaves the input
    // untouched.
    if (RefusesOutputOverInput(out, {in}, std::cerr))
        return 2;
    TSession session;
    session.dm.OpenProject(in, 0);
    // A false result means that there was nothing to save, so it becomes an error and the success
    // line is not printed.
    if (!session.dm.SaveProject(out))
        throw Error("Nothing to save from \"" + in + "\"");
    std::cout << "Saved " << out << "\n";
    return 0;
}

// The order is the usage's.
const std::vector<TCommand> &Table() {
    // Built once and kept until the program ends, so pointers from FindCommand and the option
    // names held as views in TArguments stay valid. MaxOperands is 0 unless set, which refuses
    // operands. calc and check set no minimum, because their projects may come from --list alone.
    // Fields must be named in the order TCommand declares them.
    static const std::vector<TCommand> table = {
        {.Name = "--version", .Run = Version, .ShortName = "-v"},
        {.Name = "info",
         .Operands = "PROJECT.bld",
         .MinOperands = 1,
         .MaxOperands = 1,
         .Run = Info},
        {.Name = "calc",
         .Operands = "PROJECT.bld...",
         .MaxOperands = AnyCount,
         .Options = {{"--list", "FILE"},
                     {"--jobs", "N"},
                     {"--norm", "N"},
                     {"--months", ""},
                     {"--systems", ""},
                     {"--options", "LIST"}},
         .Run = ProjectCommand},
        {.Name = "check",
         .Operands = "PROJECT.bld...",
         .MaxOperands = AnyCount,
         .Options = {{"--list", "FILE"}, {"--jobs", "N"}, {"--options", "LIST"}},
         .Run = ProjectCommand},
        {.Name = "report",
         .Operands = "PROJECT.bld",
         .MinOperands = 1,
         .MaxOperands = 1,
         .Options = {{"--norm", "N"},
                     {"--options", "LIST"},
                     {"--lang", "fr|de|en|it"},
                     {"--models", "", 0, "", ""},
                     {"--pdf", "FILE", 0, "\n              (", "[--models] --pdf FILE"},
                     {"--html", "FILE", 0, " | ", "[--models] --html FILE"},
                     {"--text", "FILE", ValueMayBeOmitted, " |\n               ",
                      "[--models] --text [FILE]"},
                     {"--tables", "", 0, " | ", "--tables"},
                     {"--xlsx", "FILE", 0, " | ", "--xlsx FILE"}},
         .After = ")\nLIST: report options separated by commas, among e1, e2, e2a, kwh, ticino,\n"
                  "      annexg, italy (default e1,e2,e2a; an empty LIST: none)",
         .Run = ProjectCommand},
        {.Name = "batch",
         .Operands = "BATCHLIST",
         .MinOperands = 1,
         .MaxOperands = 1,
         .Options = {{"--out", "PATH"}},
         .Run = Batch},
        {.Name = "resave",
         .Operands = "IN.bld OUT.bld",
         .MinOperands = 2,
         .MaxOperands = 2,
         .Run = Resave},
        {.Name = "sbem",
         .Operands = "PROJECT.bld OUT.inp",
         .MinOperands = 2,
         .MaxOperands = 2,
         .Run = Sbem},
        {.Name = "import-sbem",
         .Operands = "INPUT.inp OUT.bld",
         .MinOperands = 2,
         .MaxOperands = 2,
         .Run = ImportSbem},
        {.Name = "sbem-run",
         .Operands = "PROJECT.bld DIR",
         .MinOperands = 2,
         .MaxOperands = 2,
         .Options = {{"--engine", "PROGRAM"}, {"--timeout", "S"}, {"--no-run", ""}},
         .After = "\n              (the engine: --engine, else CALVANE_SBEM_ENGINE; S: seconds, "
                  "default 120)",
         .Run = SbemRun},
        {.Name = "uncertainty",
         .Operands = "PROJECT.bld",
         .MinOperands = 1,
         .MaxOperands = 1,
         .Options = {{"--runs", "N"},
                     {"--seed", "S"},
                     {"--threads", "T"},
                     {"--norm", "N"},
                     {"--options", "LIST"},
                     {"--histogram", ""}},
         .Run = Uncertainty},
        {.Name = "update-pack",
         .Operands = "DEST",
         .MinOperands = 2,
         .MaxOperands = AnyCount,
         .Options = {{"--version", "M.m.b", Required},
                     {"--key", "SECRET", Required},
                     {"--min-build", "N"},
                     {"--beta", ""},
                     {"--info", "LANG=TEXT", 0, "\n              ", "[--info LANG=TEXT]..."},
                     {"--base", "DIR"}},
         .After = " FILE...",
         .Run = Update},
        {.Name = "update-list",
         .Operands = "CATALOGUE",
         .MinOperands = 1,
         .MaxOperands = 1,
         .Options =
             {{"--running", "M.m.b"}, {"--beta", ""}, {"--all", ""}, {"--lang", "fr|de|en|it"}},
         .Run = Update},
        {.Name = "update-edit",
         .Operands = "DEST INDEX",
         .MinOperands = 2,
         .MaxOperands = 2,
         .Options = {{"--key", "SECRET", Required},
                     {"--remove", "", 0, " (", "--remove"},
                     {"--info", "LANG=TEXT", 0, " | ", "--info LANG=TEXT..."}},
         .After = ")",
         .Run = Update},
        {.Name = "update-keygen",
         .Operands = "SECRET PUBLIC",
         .MinOperands = 2,
         .MaxOperands = 2,
         .Run = Update},
    };
    return table;
}

} // namespace

// A view of the static table, not a copy, so it may be kept.
std::span<const TCommand> Commands() {
    return Table();
}

const TCommand *FindCommand(std::string_view name) {
    const auto command = std::find_if(Table().begin(), Table().end(), [name](const TCommand &c) {
        // The test for an empty short name matters: without it an empty argument would match the
        // first command that has none, which is info.
        return name == c.Name || (!c.ShortName.empty() && name == c.ShortName);
    });
    return command == Table().end() ? nullptr : &*command;
}

// Copies names and values into strings, so the result does not depend on the table. Operands
// travel in their own list, and their places among the options are dropped.
TUpdateArguments UpdateArguments(const TCommand &command, const TArguments &arguments) {
    TUpdateArguments read{std::string(command.Name), arguments.Operands, {}};
    // The options' list also places the operands (no name) among them.
    for (const auto &[name, value] : arguments.Options)
        if (!name.empty())
            read.Options.emplace_back(std::string(name), value);
    return read;
}

int RunCommandLine(const std::vector<std::string> &args, char *argv[], const TPdfPainter &pdf) {
    // Also guards the access to the first argument and the subspan below.
    if (args.empty())
        return BadUsage();
    const TCommand *command = FindCommand(args[0]);
    if (!command)
        return BadUsage();
    TMisfit misfit = TMisfit::None;
    // The command's name is left out; the parser sees only what follows it. It names an unknown
    // option on the error stream itself, and the usage is printed after that.
    const auto arguments = ReadArguments(*command, std::span(args).subspan(1), std::cerr, misfit);
    if (!arguments)
        return BadUsage();
    // The invocation is a temporary that lives until the command returns, so a command must not
    // keep a reference to it. Run is set for each entry of the table and is called without a test
    // for null.
    return command->Run(*arguments, TInvocation{args, argv, pdf});
}

} // namespace calv::cli
