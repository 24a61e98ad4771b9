/*
 * Runs the external SBEM engine on one input file and puts into words what came of it.
 * RunSBEMEngine clears old outputs, checks both paths, drives a TExecProcess and sorts the way it
 * ended into a TSBEMRunEnd. SBEMRunOutcome makes a sentence of that result, and ParseErrorSummary
 * condenses the lines of the error file. The output paths built here start from the input path
 * less its extension, so a run, its clean-up and the report lookup agree on names.
 */
#include "sbem/sbem_engine.h"

#include "core/toolbox/error.h"
#include "core/toolbox/helpers.h"
#include "core/toolbox/ini_file.h"
#include "refdata/ref_files.h"
#include "sbem/exec_process.h"
#include "sbem/sim_reader.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace calv {

namespace fs = std::filesystem;

namespace {

// Drops the last extension only and keeps the folder: "/w/a.b.inp" gives "/w/a.b".
std::string Stem(const std::string &inputFile) {
    fs::path path(inputFile);
    path.replace_extension();
    return path.string();
}

// The error_code overload does not throw: a path that cannot be examined counts as no file.
bool IsFile(const std::string &path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// A sentence of the run's outcome: its dictionary key, its French text for a dictionary that
// lacks it, its English text for the command line.
struct TSentence {
    const char *Key;
    const char *French;
    const char *English;
};

// The "%s" of a sentence takes the one figure SBEMRunOutcome passes: a path, an error text,
// seconds, a signal or an exit status. AbortedSentence and NoResultsSentence take none.
constexpr TSentence EngineMissingSentence{"SBEMRunNoEngine",
                                          "Le programme du moteur SBEM est introuvable : %s",
                                          "The SBEM engine program was not found: %s"};
constexpr TSentence InputMissingSentence{"SBEMRunNoInput",
                                         "Le fichier d'entrée SBEM est introuvable : %s",
                                         "The SBEM input file was not found: %s"};
constexpr TSentence FailedSentence{"SBEMRunFailed", "Le moteur SBEM n'a pas pu être exécuté : %s",
                                   "The SBEM engine could not be run: %s"};
constexpr TSentence AbortedSentence{
    "SBEMRunAborted",
    "Le calcul SBEM a été arrêté à votre demande ; ses résultats ne sont pas utilisés.",
    "The SBEM run was stopped on request; its results are not used."};
constexpr TSentence TimedOutSentence{
    "SBEMRunTimedOut",
    "Le moteur SBEM n'a pas répondu en %s s et a été arrêté ; ses résultats ne sont pas "
    "utilisés.",
    "The SBEM engine gave no answer within %s s and was stopped; its results are not used."};
constexpr TSentence SignalSentence{
    "SBEMRunSignal",
    "Le moteur SBEM a été interrompu par le signal %s ; ses résultats ne sont pas utilisés.",
    "The SBEM engine was ended by signal %s; its results are not used."};
constexpr TSentence StatusResultsSentence{
    "SBEMRunStatusResults",
    "Le moteur SBEM s'est terminé avec le code de sortie %s après avoir écrit ses résultats.",
    "The SBEM engine ended with exit status %s after writing its results."};
constexpr TSentence StatusNoResultsSentence{
    "SBEMRunStatusNoResults",
    "Le moteur SBEM s'est terminé avec le code de sortie %s sans donner de résultats.",
    "The SBEM engine ended with exit status %s and gave no results."};
constexpr TSentence NoResultsSentence{"SBEMRunNoResults",
                                      "Le moteur SBEM s'est terminé sans donner de résultats.",
                                      "The SBEM engine ended without giving any results."};

// to_chars writes the shortest text that reads back as the same double, whatever the locale: 120
// shows as "120", not "120.000000".
std::string SecondsText(double seconds) {
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, seconds);
    return ec == std::errc() ? std::string(buffer, end) : std::string("?");
}

// "9 (SIGKILL)": the number, and the name a reader can look up.
std::string SignalText(int signal) {
    std::string text = std::to_string(signal);
    // sigabbrev_np gives the name without its "SIG" ("KILL" for 9) and null for a number it does
    // not know; the number then stands alone.
    if (const char *name = ::sigabbrev_np(signal))
        text += std::string(" (SIG") + name + ")";
    return text;
}

} // namespace

std::string ConfiguredSBEMEngine(const std::string &settingsFile) {
    if (const char *variable = std::getenv(SBEMEngineVariable); variable && *variable)
        return variable;
    // The variable's value is returned as it stands, while the setting read below loses its
    // surrounding blanks.
    if (settingsFile.empty())
        return {};
    try {
        const TMemIniFileEx ini(settingsFile);
        return TrimBlanks(ini.ReadString(SBEMEngineSection, SBEMEngineSetting, ""));
    } catch (const std::exception &) {
        // The program's own settings could not be read: no engine is known.
        return {};
    }
}

void SaveSBEMEngineSetting(const std::string &settingsFile, const std::string &program) {
    TMemIniFileEx ini(settingsFile);
    ini.WriteString(SBEMEngineSection, SBEMEngineSetting, program);
    std::error_code ec;
    // The result is not looked at. A bare file name has an empty parent path, which merely sets
    // ec, and a folder that could not be made shows when the file is written.
    fs::create_directories(fs::path(settingsFile).parent_path(), ec);
    ini.UpdateFile();
}

void DeleteOldOutputs(const std::string &inputFile) {
    // Tries 5 + 6 × 7 = 47 names, such as "/w/house.sim" and "/w/house_dr.htm" for "/w/house.inp";
    // a name that does not exist is no error. The first list leaves out ".inp", because the stem
    // with ".inp" is the input itself.
    const std::string stem = Stem(inputFile);
    std::error_code ec;
    for (const char *extension : {".bdl", ".err", ".sim", ".htm", ".csv"})
        fs::remove(stem + extension, ec);
    for (const char *extension : {"inp", "bdl", "err", "sim", "htm", "csv"})
        for (const char *suffix :
             {"_brukl.", "_dr.", "_not.", "_not_dr.", "_not_sim.", "_output.", "_sim."})
            fs::remove(stem + suffix + extension, ec);
}

std::vector<std::string> SBEMHtmlReports(const std::string &inputFile) {
    std::vector<std::string> reports;
    for (const char *suffix : {"_output.htm", "_brukl.htm", "_dr.htm", "_not_dr.htm"})
        if (const std::string file = Stem(inputFile) + suffix; IsFile(file))
            reports.push_back(file);
    return reports;
}

std::string SBEMOutputFile(const std::string &inputFile, const std::string &extension) {
    return Stem(inputFile) + extension;
}

std::string TSBEMErrorSummary::Text() const {
    std::string text;
    for (const std::string &line : Lines)
        text += line + "\n";
    // The trimmed copy only decides whether there is anything to show; the text returned keeps its
    // line breaks.
    return TrimControls(text).empty() ? "SBEM process error" : text;
}

TSBEMErrorSummary ParseErrorSummary(const std::vector<std::string> &lines) {
    TSBEMErrorSummary summary;
    std::vector<std::string> kept;
    // Since the walk starts at the end, a count given twice keeps the value nearest the top of the
    // file.
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        std::string text = TrimBlanks(*line);
        if (text.empty() || SameText(text, "end"))
            continue;
        int *count = nullptr;
        // The order of these tests does not matter: "*** CWARNINGS" does not contain "***
        // WARNINGS", as the C stands between the blank and the W.
        if (text.find("*** ERRORS") != std::string::npos)
            count = &summary.Errors;
        else if (text.find("*** WARNINGS") != std::string::npos)
            count = &summary.Warnings;
        else if (text.find("*** CWARNINGS") != std::string::npos)
            count = &summary.CWarnings;
        if (count) {
            std::int32_t value = 0;
            // "*** ERRORS : 3" sets Errors to 3 and the line goes. Without a readable integer
            // after the last colon the count stays as it was and the line is kept as text,
            // asterisks included.
            const std::size_t colon = text.rfind(':');
            if (colon != std::string::npos &&
                TryPlainInt(TrimBlanks(std::string_view(text).substr(colon + 1)), value)) {
                *count = value;
                continue;
            }
        } else if (const std::size_t first = text.find("***"); first != std::string::npos) {
            // For example "x *** Zone 1 *** no area" first becomes "Zone 1 *** no area", then
            // "Zone 1 : no area".
            text = TrimLeftBlanks(std::string_view(text).substr(first + 3));
            if (const std::size_t second = text.find("***"); second != std::string::npos)
                text = text.substr(0, second) + ":" + text.substr(second + 3);
        }
        kept.push_back(std::move(text));
    }
    // The lines were gathered from the last to the first; this puts them back in file order.
    summary.Lines.assign(kept.rbegin(), kept.rend());
    return summary;
}

std::string SBEMRunOutcome(const TSBEMRunResult &run, const TSBEMTranslate &translate) {
    const auto say = [&](const TSentence &sentence, const std::string &figure = {}) {
        const std::string pattern =
            translate ? translate(sentence.Key, sentence.French) : sentence.English;
        return FormatPercentS(pattern, {figure});
    };
    switch (run.End) {
    case TSBEMRunEnd::EngineMissing:
        return say(EngineMissingSentence, run.Error);
    case TSBEMRunEnd::InputMissing:
        return say(InputMissingSentence, run.Error);
    case TSBEMRunEnd::Failed:
        return say(FailedSentence, run.Error);
    case TSBEMRunEnd::Aborted:
        return say(AbortedSentence);
    case TSBEMRunEnd::TimedOut:
        return say(TimedOutSentence, SecondsText(run.TimeoutSeconds));
    case TSBEMRunEnd::Signalled:
        return say(SignalSentence, SignalText(run.ExitSignal.value_or(0)));
    // An engine that ended by itself needs two more facts, its status and whether it left results,
    // so it is settled after the switch.
    case TSBEMRunEnd::Exited:
        break;
    }
    // Status and results are judged apart: status 1 with results is still reported, and so is
    // status 0 without them. Only status 0 with results gives the empty text.
    const int status = run.ExitStatus.value_or(0);
    if (run.Done)
        return status == 0 ? std::string() : say(StatusResultsSentence, std::to_string(status));
    return status == 0 ? say(NoResultsSentence)
                       : say(StatusNoResultsSentence, std::to_string(status));
}

TSBEMRunResult RunSBEMEngine(const std::string &engine, const std::string &inputFile,
                             double timeoutSeconds, const TSBEMRunCallbacks &callbacks) {
    TSBEMRunResult result;
    result.TimeoutSeconds = timeoutSeconds;
    const auto log = [&](const std::string &line) {
        if (callbacks.Log)
            callbacks.Log(line);
    };
    // The old outputs go before the paths are checked, so that even a run that never starts leaves
    // no earlier ".sim" to be taken for its own.
    DeleteOldOutputs(inputFile);
    if (!IsFile(engine)) {
        result.End = TSBEMRunEnd::EngineMissing;
        result.Error = engine;
        log("SBEM program file not found at " + engine);
        return result;
    }
    if (!IsFile(inputFile)) {
        result.End = TSBEMRunEnd::InputMissing;
        result.Error = inputFile;
        log("SBEM calculation file not found at " + inputFile);
        return result;
    }
    // The engine starts in its own folder: a path relative to ours would not reach it there.
    std::error_code ec;
    std::string input = fs::absolute(inputFile, ec).string();
    // absolute can fail, for example when the current folder no longer exists; the path is then
    // passed on as it was given.
    if (ec)
        input = inputFile;
    TExecProcess runner("", engine, {input, "test"});
    runner.WaitMilliseconds = 100;
    runner.OnError = [&](TExecProcess &, const std::string &text) { log(text); };
    runner.OnLog = [&](TExecProcess &, const std::string &text) { log(text); };
    runner.OnOutput = [&](TExecProcess &, const std::string &piece) {
        log(piece);
        if (callbacks.Output)
            callbacks.Output(piece);
    };
    runner.OnAbort = [&](TExecProcess &) {
        // Without an Abort callback the answer is false and the run goes on. This keeps the
        // caller's last answer, while End below follows the runner's own flag.
        result.Aborted = callbacks.Abort && callbacks.Abort();
        return result.Aborted;
    };
    const bool ended = runner.Execute(timeoutSeconds);
    result.Error = runner.LastErrorText;
    result.ExitStatus = runner.ExitStatus;
    result.ExitSignal = runner.ExitSignal;
    // The order counts: a stop by the caller and a time-out are tested before the signal, which
    // keeps Signalled for ends this program did not cause.
    if (runner.Aborted)
        result.End = TSBEMRunEnd::Aborted;
    else if (runner.TimedOut)
        result.End = TSBEMRunEnd::TimedOut;
    else if (!ended)
        result.End = TSBEMRunEnd::Failed;
    else if (runner.ExitSignal)
        result.End = TSBEMRunEnd::Signalled;
    else
        result.End = TSBEMRunEnd::Exited;
    // A stopped or crashed engine may have left a ".sim" cut anywhere: only an engine that
    // ended by itself has results.
    result.Done = result.End == TSBEMRunEnd::Exited && IsFile(SimFileName(inputFile));
    return result;
}

} // namespace calv
