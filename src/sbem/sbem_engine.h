#pragma once
// The UK engine as the program runs it: which program is configured, one run of it on an input
// file, the outputs of an earlier run removed first, and what its error file says. The run
// dialog, calvane-cli and the batch run share these.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace calv {

// The environment variable naming the engine; it goes before the settings.
inline constexpr const char *SBEMEngineVariable = "CALVANE_SBEM_ENGINE";
// Where the desktop program keeps the engine chosen from its Options menu.
inline constexpr const char *SBEMEngineSection = "forms\\TfmMain";
inline constexpr const char *SBEMEngineSetting = "SBEMEngine";
inline constexpr double SBEMTimeoutSeconds = 120;

// CALVANE_SBEM_ENGINE when set and not empty, else the setting of the settings file (none when
// settingsFile is empty or unreadable); empty when no engine is configured.
std::string ConfiguredSBEMEngine(const std::string &settingsFile);
// Keeps the engine in the settings file, the other settings as they were. Throws Error.
void SaveSBEMEngineSetting(const std::string &settingsFile, const std::string &program);

// Removes, next to the input file, what an earlier run left: its ".bdl", ".err", ".sim", ".htm"
// and ".csv", and the files named after it with "_brukl", "_dr", "_not", "_not_dr", "_not_sim",
// "_output" or "_sim" and one of those extensions or ".inp". The input itself stays.
void DeleteOldOutputs(const std::string &inputFile);

// The engine's HTML reports that exist, in the order they are shown: "_output", "_brukl",
// "_dr", "_not_dr".
std::vector<std::string> SBEMHtmlReports(const std::string &inputFile);
// "<input without extension>" + extension (".err", ".bdl").
std::string SBEMOutputFile(const std::string &inputFile, const std::string &extension);

// What the engine's error file says: its counts (-1 where it has none) and its other lines,
// made readable.
struct TSBEMErrorSummary {
    int Errors = -1;
    int Warnings = -1;
    int CWarnings = -1;
    std::vector<std::string> Lines;
    // The lines, or "SBEM process error" when nothing but counts was left.
    std::string Text() const;
};
// Walks the lines from the last: blank lines and "end" go; a count line ("*** ERRORS",
// "*** WARNINGS", "*** CWARNINGS" and an integer after its last ":") gives its count and goes;
// any other line with "***" loses what stands up to it, and a second "***" in it becomes ":".
TSBEMErrorSummary ParseErrorSummary(const std::vector<std::string> &lines);

// What a run tells while it goes; every one may be left out. Called on the running thread.
struct TSBEMRunCallbacks {
    // A line for the log: the runner's messages and the engine's output pieces.
    std::function<void(const std::string &)> Log;
    // A piece of what the engine wrote, as it came.
    std::function<void(const std::string &)> Output;
    // Asked on every turn (every 100 ms at least); true stops the engine.
    std::function<bool()> Abort;
};

// How a run ended.
enum class TSBEMRunEnd {
    EngineMissing, // no engine program at the path given: nothing ran
    InputMissing,  // no input file: nothing ran
    Failed,        // it could not be started, or the runner failed while it ran (Error says)
    Aborted,       // stopped because the caller asked
    TimedOut,      // stopped at the time-out
    Signalled,     // ended by a signal it did not get from us (ExitSignal)
    Exited         // ended by itself with ExitStatus
};

struct TSBEMRunResult {
    // The engine ended by itself, not by a signal, and left its ".sim" file: only then are its
    // results worth reading, whatever a stopped or crashed engine left behind.
    bool Done = false;
    bool Aborted = false;
    TSBEMRunEnd End = TSBEMRunEnd::Failed;
    // The time-out the run had, for the sentence that says it was reached.
    double TimeoutSeconds = 0;
    // The runner's or the check's last error, empty when none.
    std::string Error;
    std::optional<int> ExitStatus;
    std::optional<int> ExitSignal;
};

// Looks up a sentence of the user's language by its dictionary key, with its French text for a
// dictionary that lacks it (TdmCalvane::Translate).
using TSBEMTranslate =
    std::function<std::string(const std::string &key, const std::string &frenchDefault)>;

// What became of a run, in one sentence: empty when the engine ended by itself with status 0
// and left its results. In English without translate; the figures ("%s") in every language.
std::string SBEMRunOutcome(const TSBEMRunResult &run, const TSBEMTranslate &translate = {});

// One run: the old outputs removed, then the engine started in its own folder with the input's
// path and "test" as its two arguments, polled every 100 ms, stopped at the time-out. No
// process of its group outlives the run.
TSBEMRunResult RunSBEMEngine(const std::string &engine, const std::string &inputFile,
                             double timeoutSeconds, const TSBEMRunCallbacks &callbacks);

} // namespace calv
