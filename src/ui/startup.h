#pragma once
// The program's start-up, run once the main window is shown: language, reference data with one
// error report, the project named on the command line or the most recently used one, the splash
// window's minimum showing time, and the batch switch.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace calv {
class TdmCalvane;
}

namespace calv::ui {

// What the start-up needs of the main window.
class IStartupWindow {
public:
    virtual ~IStartupWindow() = default;
    // Window caption and norm selector texts in the translator's language.
    virtual void AfterTranslate() = 0;
    // The language item checked in the saved options; -1 when none.
    virtual int CheckedLanguage() const = 0;
    // Translator, language item and every open window follow the language.
    virtual void SetLanguage(int language) = 0;
    virtual void SetStartupDone() = 0;
    virtual bool ReopenLastProject() const = 0;
    virtual std::optional<std::string> MostRecentProject() const = 0;
    // The project was opened from the command line: it goes to the top of the recent list.
    virtual void ProjectOpenedFromArguments(const std::string &path) = 0;
    virtual void UpdateMenuState() = 0;
    // Ends the program through the normal closing path.
    virtual void CloseProgram() = 0;
};

// The about window shown while the program starts.
class ISplash {
public:
    virtual ~ISplash() = default;
    virtual void Show() = 0;
    virtual bool IsVisible() const = 0;
    virtual void CloseNow() = 0;
    // Closes the window once the time has passed (at once for 0).
    virtual void CloseAfter(std::chrono::milliseconds delay) = 0;
};

// Milliseconds of a clock that never goes back; tests give their own.
using TMonotonicClock = std::function<std::chrono::milliseconds()>;
std::chrono::milliseconds SteadyClockNow();

inline constexpr std::chrono::milliseconds MinimumSplashTime{3000};

struct TStartupArguments {
    bool Splash = false; // the command line has no parameter at all
    bool Batch = false;  // "-batchtest" or "/batchtest", any letter case
    std::vector<std::string> Parameters;
};

// The parameters after the program's name.
TStartupArguments ParseStartupArguments(std::vector<std::string> parameters);
// The batch list: the parameter right after the batch switch when it names an existing file
// other than a project (lists live beside their projects), made absolute; else
// "batchtest.txt" of the user folder.
std::string BatchListFile(const std::vector<std::string> &parameters,
                          const std::string &userFolder);
// The last parameter whose extension is ".bld" in any letter case and that names an existing
// file, made absolute; nullopt when there is none.
std::optional<std::string> ProjectFromArguments(const std::vector<std::string> &parameters);

struct TStartupContext {
    TdmCalvane &Dm;
    IStartupWindow &Window;
    ISplash *Splash = nullptr; // none: no splash is shown
    TMonotonicClock Clock = SteadyClockNow;
    TStartupArguments Arguments;
    // The batch window over the list file, shown modally; unset: nothing is shown (tests).
    std::function<void(const std::string &listFile)> ShowBatch;
    // Registers the project files' type for the user; unset: nothing (tests). Its errors are
    // ignored.
    std::function<void()> RegisterFileType;
};

enum class TStartupOutcome {
    Done,        // the program runs (with or without a project)
    CloseChosen, // the user chose to close the program at the reference-data errors
};

TStartupOutcome RunStartup(TStartupContext &context);

} // namespace calv::ui
