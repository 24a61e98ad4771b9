/*
 * Runs the start-up sequence and reads the command line for it. ParseStartupArguments sorts the
 * parameters, and RunStartup then goes through language, file type, reference data with its
 * errors, project, splash and batch window in that order. An exception on the way is shown and
 * ends the sequence early, but the batch step still follows. The surroundings are reached through
 * TStartupContext, so the window and the clock can be replaced, and the splash and the two
 * callbacks left out.
 */
#include "ui/startup.h"

#include "core/toolbox/helpers.h"
#include "datamodule/datamodule.h"
#include "datamodule/paths.h"

#include <filesystem>
#include <iostream>

namespace calv::ui {

namespace fs = std::filesystem;

namespace {

// "-BatchTest" and "/batchtest" match; "--batchtest" does not, since only one leading character is
// cut off.
bool IsBatchSwitch(const std::string &parameter) {
    return parameter.size() > 1 && (parameter[0] == '-' || parameter[0] == '/') &&
           SameText(parameter.substr(1), "batchtest");
}

// A project that cannot be read is said so; the program still starts, without it.
bool TryOpenAtStart(TStartupContext &c, const std::string &path) {
    try {
        return c.Dm.OpenProject(path, OpenShowList | OpenEditBuilding);
    } catch (const std::exception &e) {
        c.Dm.DataModuleUi().ShowError(e.what());
        return false;
    }
}

void CloseSplash(TStartupContext &c, std::chrono::milliseconds shownAt) {
    if (!c.Splash || !c.Splash->IsVisible())
        return;
    const std::chrono::milliseconds now = c.Clock();
    const std::chrono::milliseconds elapsed = now - shownAt;
    // Shown at 1000 ms and asked at 2200 ms, the splash has 1200 ms behind it and closes after
    // another 1800. A clock that reads earlier than shownAt closes it at once, because the
    // negative elapsed time would stretch the wait beyond the minimum.
    if (now < shownAt || elapsed >= MinimumSplashTime)
        c.Splash->CloseNow();
    else
        c.Splash->CloseAfter(MinimumSplashTime - elapsed);
}

} // namespace

std::chrono::milliseconds SteadyClockNow() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
}

TStartupArguments ParseStartupArguments(std::vector<std::string> parameters) {
    TStartupArguments a;
    a.Splash = parameters.empty();
    for (const auto &p : parameters)
        if (IsBatchSwitch(p))
            a.Batch = true;
    a.Parameters = std::move(parameters);
    return a;
}

std::string BatchListFile(const std::vector<std::string> &parameters,
                          const std::string &userFolder) {
    // i + 1 keeps the bound right for an empty list and leaves out a switch in last place, which
    // has no follower.
    for (std::size_t i = 0; i + 1 < parameters.size(); ++i) {
        std::error_code ec;
        const std::string &next = parameters[i + 1];
        // A project is no list, whatever follows the switch.
        if (IsBatchSwitch(parameters[i]) && fs::is_regular_file(next, ec) &&
            !SameText(fs::path(next).extension().string(), ".bld")) {
            const fs::path absolute = fs::absolute(next, ec);
            return ec ? next : absolute.lexically_normal().string();
        }
    }
    return InFolder(userFolder, "batchtest.txt");
}

std::optional<std::string> ProjectFromArguments(const std::vector<std::string> &parameters) {
    std::optional<std::string> project;
    for (const auto &p : parameters) {
        std::error_code ec;
        if (SameText(fs::path(p).extension().string(), ".bld") && fs::is_regular_file(p, ec)) {
            const fs::path absolute = fs::absolute(p, ec);
            // If the path cannot be made absolute, the parameter is used as it was given.
            project = ec ? p : absolute.lexically_normal().string();
        }
    }
    return project;
}

TStartupOutcome RunStartup(TStartupContext &c) {
    TdmCalvane &dm = c.Dm;
    IDataModuleUi &ui = dm.DataModuleUi();
    c.Window.AfterTranslate();
    const bool splash = c.Arguments.Splash && !c.Arguments.Batch && c.Splash;
    if (splash)
        c.Splash->Show();
    std::chrono::milliseconds shownAt{0};
    try {
        shownAt = c.Clock();
        ui.ProcessMessages();

        // A language chosen in the menu in an earlier run wins over the start-up setting.
        int language = dm.StartLanguage();
        if (const int checked = c.Window.CheckedLanguage(); checked >= 0)
            language = checked;
        c.Window.SetLanguage(language);

        if (c.RegisterFileType) {
            try {
                c.RegisterFileType();
            } catch (...) {
                // The program runs as well without its file type on the desktop.
            }
        }

        // What went wrong while the data module was made belongs to the same report.
        TAString errors = dm.StartupMessages();
        for (auto &line : dm.LoadReferenceData())
            errors.push_back(std::move(line));
        ui.ProcessMessages();
        // Called with an empty list too; the answer decides whether the program goes on.
        const bool goOn = dm.ConfirmStartupErrors(errors);
        // Set before either way out, so the window counts as started when CloseProgram runs.
        c.Window.SetStartupDone();
        if (!goOn) {
            if (c.Splash && c.Splash->IsVisible())
                c.Splash->CloseNow();
            c.Window.CloseProgram();
            return TStartupOutcome::CloseChosen;
        }

        if (!c.Arguments.Batch) {
            // A project named on the command line rules out the recent one, even when it fails to
            // open; batch mode opens neither.
            if (const auto project = ProjectFromArguments(c.Arguments.Parameters)) {
                if (TryOpenAtStart(c, *project))
                    c.Window.ProjectOpenedFromArguments(*project);
                c.Window.UpdateMenuState();
            } else if (c.Window.ReopenLastProject()) {
                const auto recent = c.Window.MostRecentProject();
                std::error_code ec;
                if (recent && fs::is_regular_file(*recent, ec)) {
                    TryOpenAtStart(c, *recent);
                    c.Window.UpdateMenuState();
                }
            }
        }
        if (splash)
            CloseSplash(c, shownAt);
    } catch (const std::exception &e) {
        if (c.Splash && c.Splash->IsVisible())
            c.Splash->CloseNow();
        // After an exception late in the sequence this is the second call, so SetStartupDone must
        // bear being called twice.
        c.Window.SetStartupDone();
        ui.ShowError(e.what());
    }

    if (c.Arguments.Batch && c.ShowBatch)
        c.ShowBatch(BatchListFile(c.Arguments.Parameters, dm.UserFolder()));
    return TStartupOutcome::Done;
}

} // namespace calv::ui
