/*
 * Runs the program's start sequence against a real main window and data module, while the splash,
 * the clock, the batch window and the file type registration are replaced by recorders. A test
 * prepares files, settings or a damaged data folder, calls Run with the command line parameters,
 * then looks at the open project, the recent files, the recorded calls and the messages collected
 * by the services. Settings must be saved before the window is replaced, because that is how one
 * run hands its choices to the next. The parsing of the arguments is also tested alone, without a
 * window.
 */
#include "main_window_fixture.h"
#include "refdata/glazing.h"
#include "refdata/meteo.h"
#include "ui/startup.h"

#include <QAction>
#include <QTest>

#include <chrono>
#include <fstream>
#include <stdexcept>

namespace calv::ui::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using C = TMainCommand;

// A splash window that records what it was asked.
class TRecordingSplash : public ISplash {
public:
    void Show() override {
        Visible = true;
        ++Shown;
    }
    bool IsVisible() const override { return Visible; }
    // An immediate close is recorded as a delay of 0 ms, so a test can read either way of closing
    // from ClosedAfter. Only this way also clears Visible.
    void CloseNow() override {
        Visible = false;
        ClosedAfter = 0ms;
    }
    // Records the delay and leaves Visible as it is, since no timer runs here.
    void CloseAfter(std::chrono::milliseconds delay) override { ClosedAfter = delay; }
    bool Visible = false;
    int Shown = 0;
    std::optional<std::chrono::milliseconds> ClosedAfter;
};

// A clock that moves by a fixed step each time it is read.
struct TSteppingClock {
    std::chrono::milliseconds Now{10'000};
    std::chrono::milliseconds Step{0};
    // Returns the time before the step is added. With a step of 1200 ms the first reading gives
    // 10000 and the second 11200, so the elapsed time depends on the number of readings and not on
    // the speed of the machine.
    std::chrono::milliseconds operator()() {
        const auto t = Now;
        Now += Step;
        return t;
    }
};

class Startup : public MainWindowFixture {
protected:
    // Runs the whole sequence once on the fixture's current window. The step is the time that
    // passes between two readings of the clock; with the default of 0 the start takes no time at
    // all. The callbacks capture the fixture, so their counts add up over several runs in one test
    // unless the test resets them.
    TStartupOutcome Run(std::vector<std::string> parameters, std::chrono::milliseconds step = 0ms) {
        clock.Step = step;
        TStartupContext c{.Dm = *dm,
                          .Window = *window,
                          .Splash = &splash,
                          .Clock = [this] { return clock(); },
                          .Arguments = ParseStartupArguments(std::move(parameters)),
                          .ShowBatch = [this](const std::string &l) { batchLists.push_back(l); },
                          .RegisterFileType =
                              [this] {
                                  // Counted before the throw, so that a failed registration is
                                  // seen as an attempt too.
                                  ++registrations;
                                  if (registrationFails)
                                      throw std::runtime_error("no desktop database");
                              }};
        return RunStartup(c);
    }
    // Leaves a recent list with the file on top and the reopen option as asked.
    void RememberProject(const std::string &file, bool reopen) {
        // The order matters: the file and the option are set in the old window, written to the
        // settings, and only then is the window replaced. Later calls must go through the new
        // window.
        window->ProjectOpenedFromArguments(file);
        window->Action(C::ReopenLastProject)->setChecked(reopen);
        window->SaveSettings();
        NewWindow();
    }

    TRecordingSplash splash;
    TSteppingClock clock;
    std::vector<std::string> batchLists;
    int registrations = 0;
    bool registrationFails = false;
};

TEST(StartupArguments, TheLastExistingBldParameterInAnyCaseIsTheProject) {
    calv::test::TempFolder tmp("startup_args");
    for (const char *name : {"a.bld", "b.txt", "c.BLD"})
        std::ofstream(tmp.File(name)) << "x";
    const std::string a = tmp.File("a.bld"), b = tmp.File("b.txt"), c = tmp.File("c.BLD");
    // c.BLD comes last and matches in spite of its capitals, and b.txt is passed over. In the next
    // line the order is reversed and a.bld wins, so it is position that decides and not spelling.
    EXPECT_EQ(ProjectFromArguments({a, b, c}), c);
    EXPECT_EQ(ProjectFromArguments({c, b, a}), a);
    // A name without a file behind it does not count, so the earlier a.bld stays the project
    // although it is not the last parameter.
    EXPECT_EQ(ProjectFromArguments({a, tmp.File("missing.bld")}), a);
    EXPECT_EQ(ProjectFromArguments({b, tmp.File("missing.bld")}), std::nullopt);
    EXPECT_EQ(ProjectFromArguments({}), std::nullopt);
}

TEST(StartupArguments, SplashOnlyWithoutParametersAndTheBatchSwitchInAnyCase) {
    EXPECT_TRUE(ParseStartupArguments({}).Splash);
    EXPECT_FALSE(ParseStartupArguments({"x.bld"}).Splash);
    for (const char *on : {"-batchtest", "/BatchTest", "-BATCHTEST"})
        EXPECT_TRUE(ParseStartupArguments({on}).Batch) << on;
    // The near misses: the switch needs exactly one dash or slash and the whole word.
    for (const char *off : {"batchtest", "--batchtest", "-batch", "x.bld"})
        EXPECT_FALSE(ParseStartupArguments({off}).Batch) << off;
}

TEST_F(Startup, TheFileTypeIsRegisteredOnceAndItsFailureStopsNothing) {
    const std::string file = CopyExample("sample.bld", "a.bld");
    for (const bool fails : {false, true}) {
        registrations = 0;
        registrationFails = fails;
        // Closes the project of the previous pass, so that the building found below was opened by
        // this run, also when the registration threw.
        dm->CloseProject(false);
        EXPECT_EQ(Run({file}), TStartupOutcome::Done);
        EXPECT_EQ(registrations, 1) << fails;
        EXPECT_NE(dm->Building(), nullptr) << fails;
        EXPECT_TRUE(services.Errors.empty()) << fails;
    }
}

TEST_F(Startup, ArgumentsOpenTheLastExistingBldFile) {
    const std::string a = CopyExample("sample.bld", "a.bld");
    std::ofstream(tmp.File("b.txt")) << "x";
    const std::string c = CopyExample("house.bld", "c.BLD");
    EXPECT_EQ(Run({a, tmp.File("b.txt"), c}), TStartupOutcome::Done);
    EXPECT_TRUE(window->StartupDone());
    EXPECT_EQ(dm->ProjectPath(), c);
    EXPECT_EQ(window->RecentFiles().Entries().front(), c);
    EXPECT_EQ(splash.Shown, 0);
    EXPECT_TRUE(Enabled(C::FileClose));
    EXPECT_TRUE(services.Errors.empty());
    EXPECT_TRUE(services.BigMessages.empty()); // the shipped reference data load cleanly
}

TEST_F(Startup, WithoutArgumentsTheNewestRecentProjectIsReopenedWhenTheOptionSaysSo) {
    const std::string older = CopyExample("sample.bld", "older.bld");
    const std::string newest = CopyExample("house.bld", "newest.bld");
    // The older file is entered first, so the newest stands on top of the list. Reopening it must
    // neither add a second entry nor change the order.
    window->ProjectOpenedFromArguments(older);
    RememberProject(newest, true);
    Run({});
    EXPECT_EQ(dm->ProjectPath(), newest);
    EXPECT_EQ(window->RecentFiles().Entries(), (std::vector<std::string>{newest, older}));
    EXPECT_EQ(splash.Shown, 1);
}

TEST_F(Startup, NothingIsReopenedWithoutTheOptionOrWhenAnArgumentNamedAProject) {
    const std::string recent = CopyExample("sample.bld", "recent.bld");
    RememberProject(recent, false);
    Run({});
    EXPECT_EQ(dm->Building(), nullptr);

    const std::string named = CopyExample("house.bld", "named.bld");
    RememberProject(recent, true);
    Run({named});
    EXPECT_EQ(dm->ProjectPath(), named);
}

TEST_F(Startup, AMissingBldArgumentFallsBackToTheRecentProjectWithoutSplash) {
    const std::string recent = CopyExample("sample.bld", "recent.bld");
    RememberProject(recent, true);
    // The missing file still counts as a parameter, which suppresses the splash, but it names no
    // project, so the remembered one is opened.
    Run({tmp.File("missing.bld")});
    EXPECT_EQ(dm->ProjectPath(), recent);
    EXPECT_EQ(splash.Shown, 0);
}

TEST_F(Startup, TheSplashClosesThreeSecondsAfterItAppeared) {
    // The clock is read when the splash shows and again at the end: 1200 ms passed, so the
    // window closes 1800 ms later, at 3000 ms.
    Run({}, 1200ms);
    EXPECT_EQ(splash.Shown, 1);
    ASSERT_TRUE(splash.ClosedAfter);
    EXPECT_EQ(*splash.ClosedAfter, 1800ms);
}

TEST_F(Startup, ASlowStartClosesTheSplashAtOnce) {
    Run({}, 3500ms);
    ASSERT_TRUE(splash.ClosedAfter);
    // 3500 ms have passed, more than the 3000 ms the splash is due, so the remaining time would be
    // -500 ms. Visible being false shows that it was closed directly and not given a delay of 0.
    EXPECT_EQ(*splash.ClosedAfter, 0ms);
    EXPECT_FALSE(splash.Visible);
}

TEST_F(Startup, TheSplashWindowClosesItselfWhenItsTimeHasPassed) {
    TAboutSplash real(&dm->Translator(), services);
    real.Show();
    EXPECT_TRUE(real.IsVisible());
    real.CloseAfter(30ms);
    // Still visible, because no events have been processed since the delay was set. The wait below
    // runs the event loop, which lets the time run out; its 2000 ms are only an upper limit.
    EXPECT_TRUE(real.IsVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !real.IsVisible(); }, 2000));
}

class StartupWithBrokenData : public Startup {
protected:
    void SetUp() override {
        // The shipped data with a damaged glazing file and a damaged climate file.
        const fs::path data = tmp / "data";
        // Works on a copy in the temporary folder, so the damaged files never reach the shipped
        // data that other tests read.
        fs::copy(calv::test::ShippedDataFolder(), data, fs::copy_options::recursive);
        std::ofstream(data / "GLZ" / "broken.GL3") << "\"@@FILE VERSION@@\",\"251\"\nnonsense\n";
        std::ofstream(data / "CLM" / "broken.CLM") << "[Nowhere]\nTe Mth=warm\n";
        Build(data.string());
    }
};

TEST_F(StartupWithBrokenData, TwoLoaderErrorsGiveOneMessageListingBoth) {
    EXPECT_EQ(Run({}), TStartupOutcome::Done);
    ASSERT_EQ(services.BigMessages.size(), 1u);
    const auto &m = services.BigMessages[0];
    EXPECT_EQ(m.Caption, "Attention");
    EXPECT_NE(m.Text.find("broken.GL3"), std::string::npos) << m.Text;
    EXPECT_NE(m.Text.find("broken.CLM"), std::string::npos) << m.Text;
    // The second button closes the program, and CancelIndex 1 makes dismissing the message count
    // as that choice.
    EXPECT_EQ(m.Buttons, (TAString{"OK", "Fermer l'application"}));
    EXPECT_EQ(m.CancelIndex, 1);
    EXPECT_TRUE(window->StartupDone());
}

TEST_F(StartupWithBrokenData, ChoosingToCloseEndsTheProgram) {
    // The window has to be on screen first; otherwise its being hidden at the end would prove
    // nothing.
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Answers with button 1, the closing one. The project named on the command line must then stay
    // unopened.
    services.BigMessageAnswer = 1;
    const std::string project = CopyExample("sample.bld", "p.bld");
    EXPECT_EQ(Run({project}), TStartupOutcome::CloseChosen);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(dm->Building(), nullptr);
}

TEST_F(Startup, AnUnreadableProjectIsReportedAndTheProgramStillStarts) {
    std::ofstream(tmp.File("broken.bld")) << "BEGIN nonsense\n";
    EXPECT_EQ(Run({tmp.File("broken.bld")}), TStartupOutcome::Done);
    EXPECT_EQ(services.Errors.size(), 1u);
    EXPECT_EQ(dm->Building(), nullptr);
    EXPECT_TRUE(window->StartupDone());
    EXPECT_FALSE(window->RecentFiles().Contains(tmp.File("broken.bld")));
    EXPECT_TRUE(Enabled(C::FileOpen));
}

TEST_F(Startup, TheBatchSwitchOpensNoProjectAndShowsTheBatchWindowOnce) {
    const std::string project = CopyExample("sample.bld", "p.bld");
    RememberProject(project, true);
    // The project is both remembered for reopening and named as a parameter, and the switch
    // overrules both.
    Run({"/BatchTest", project});
    EXPECT_EQ(dm->Building(), nullptr);
    EXPECT_EQ(splash.Shown, 0);
    EXPECT_EQ(batchLists, (std::vector<std::string>{dm->UserFolder() + "/batchtest.txt"}));
    EXPECT_TRUE(services.Messages.empty());
    EXPECT_TRUE(services.Errors.empty());

    // The list is emptied because the recorder keeps the calls of the first run. The second run,
    // without the switch, must add none.
    batchLists.clear();
    Run({project});
    EXPECT_TRUE(batchLists.empty());
}

TEST(StartupArguments, TheListFollowsTheSwitchWhenItNamesAFileOtherThanAProject) {
    calv::test::TempFolder tmp("startup_list");
    for (const char *name : {"list.txt", "p.bld"})
        std::ofstream(tmp.File(name)) << "x";
    const std::string list = tmp.File("list.txt");
    const std::string user = "/home/u/calvane";
    // Only an existing file that is no project and stands after the switch is taken as the list. A
    // list before the switch, a missing file, a .bld file or a folder leads to batchtest.txt in
    // the user folder.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"-batchtest"}, user + "/batchtest.txt"},
        {{"-batchtest", list}, list},
        {{"/BATCHTEST", list, tmp.File("p.bld")}, list},
        {{"-batchtest", tmp.File("missing.txt")}, user + "/batchtest.txt"},
        {{list, "-batchtest"}, user + "/batchtest.txt"},
        {{"-batchtest", tmp.File("p.bld")}, user + "/batchtest.txt"},
        {{"-batchtest", tmp.Path().string()}, user + "/batchtest.txt"}, // a folder
    };
    for (const auto &[parameters, expected] : cases)
        EXPECT_EQ(BatchListFile(parameters, user), expected) << parameters.back();
}

TEST_F(Startup, ALanguageChosenInAnEarlierRunWins) {
    window->Action(C::LanguageGerman)->setChecked(true);
    window->SaveSettings();
    NewWindow();
    Run({});
    EXPECT_EQ(dm->Translator().Language, 1);
    EXPECT_EQ(window->Action(C::FileNew)->text(), QStringLiteral("&Neu"));
}

// The sample is written by hand with only the keys it needs: the first save writes every key
// of the format, and from then on a save gives back the same bytes apart from its date.
TEST_F(Startup, TheSampleNamedOnTheCommandLineSavesBackUnchangedApartFromTheDate) {
    const std::string file = CopyExample("sample.bld", "sample.bld");
    Run({file});
    ASSERT_EQ(dm->ProjectPath(), file);
    const auto save = [&] {
        // Saving is only enabled for a modified project, so the mark is set by hand and the menu
        // refreshed. After the save the action must be disabled again, which shows that the mark
        // was cleared.
        dm->Building()->SetModified(true);
        window->UpdateMenuState();
        EXPECT_TRUE(Enabled(C::FileSave));
        window->Action(C::FileSave)->trigger();
        EXPECT_FALSE(Enabled(C::FileSave));
        return calv::test::ReadBytes(file);
    };
    const std::string first = save();
    EXPECT_NE(first.find("Name             = Maison exemple"), std::string::npos);
    // Should closing ask about saving, the answer is no, so the file keeps the bytes of the first
    // save. The project is then read again from disk, and the second save tests reading as well as
    // writing.
    services.SaveAnswer = TSaveAnswer::No;
    window->Action(C::FileClose)->trigger();
    ASSERT_EQ(dm->Building(), nullptr);
    window->OpenRecent(file);
    ASSERT_EQ(dm->ProjectPath(), file);
    const std::string second = save();
    EXPECT_TRUE(services.Errors.empty());

    const auto withoutDate = [](std::string text) {
        // Cuts from the key up to the line break, which stays, so the remaining lines still match
        // one to one.
        const auto at = text.find("WRITEN_DATE=");
        if (at != std::string::npos)
            text.erase(at, text.find('\n', at) - at);
        return text;
    };
    EXPECT_EQ(calv::test::FirstDifference(withoutDate(first), withoutDate(second)), "");
}

TEST_F(Startup, RunsOnceAfterTheWindowIsFirstShown) {
    int runs = 0;
    window->SetStartup([&] {
        ++runs;
        window->SetStartupDone();
    });
    // The waits let the event loop deliver what showing the window has queued. Hiding and showing
    // it again must not start the sequence a second time.
    window->show();
    QTest::qWait(10);
    window->hide();
    window->show();
    QTest::qWait(10);
    EXPECT_EQ(runs, 1);
}

} // namespace
} // namespace calv::ui::test

namespace calv::ui::test {
namespace {

TEST_F(Startup, EveryReferenceListIsFullWhenTheWindowIsReady) {
    // The desktop program reads every list at start, as the command line does not: what the
    // windows list is there before any of them asks.
    EXPECT_EQ(Run({}), TStartupOutcome::Done);
    EXPECT_FALSE(dm->Stations().HasPending());
    EXPECT_FALSE(dm->Materials().LoadPending());
    // A second list, loaded directly from the same climate folder, serves as the reference. Names
    // are compared by index, so the order has to agree as well.
    TMeteoList stations;
    TAString log, regions;
    stations.LoadClimates(calv::test::ShippedDataFolder() + "/CLM", log, regions);
    // Guards the comparison below, which two empty lists would also pass.
    ASSERT_GT(stations.Count(), 0u);
    ASSERT_EQ(dm->Stations().Count(), stations.Count());
    for (std::size_t i = 0; i < stations.Count(); ++i)
        EXPECT_EQ(dm->Stations().Name(i), stations.Name(i));
    EXPECT_EQ(dm->Regions(), regions);
    EXPECT_GT(dm->Materials().Count(), 0);
    EXPECT_EQ(dm->MaterialTable().RowCount(), static_cast<std::size_t>(dm->Materials().Count()));
    EXPECT_GT(dm->Glazings().Count(), 0u);
    EXPECT_EQ(dm->GlazingTable().RowCount(), dm->Glazings().Count());
    EXPECT_FALSE(dm->GlazingRows(GlzWindow).empty());
}

} // namespace
} // namespace calv::ui::test
