// The main window under the UK standard, as a user meets it: the engine chosen from the Options
// menu, and the report, monthly graph and energy-flow commands running the engine and showing
// its pages.
#include "main_window_fixture.h"
#include "sbem/gui/sbem_exec.h"
#include "sbem/gui/sbem_windows.h"
#include "sbem/process_probe.h"
#include "sbem/sbem_engine.h"
#include "sbem/sbem_report.h"
#include "shots.h"

#include <QAction>
#include <QApplication>
#include <QStackedWidget>
#include <QTimer>

#include <cstdlib>
#include <filesystem>

namespace calv::ui::test {
namespace {

namespace fs = std::filesystem;
using calv::test::StandInEngine;

class MainWindowSBEM : public MainWindowFixture {};

TEST_F(MainWindowSBEM, TheEngineChosenFromTheOptionsMenuIsKeptInTheSettings) {
    ::unsetenv(SBEMEngineVariable);
    QAction *command = window->Action(TMainCommand::SbemEngine);
    EXPECT_TRUE(command->isEnabled()) << "no project is needed";
    EXPECT_EQ(command->text(), QStringLiteral("Moteur SBEM…"));
    // Cancelled: nothing kept.
    command->trigger();
    EXPECT_EQ(services.DialogTitles, QStringList{QStringLiteral("Moteur de calcul SBEM")});
    EXPECT_EQ(ConfiguredSBEMEngine(SettingsFile()), "");
    services.FileToOpen = StandInEngine;
    command->trigger();
    EXPECT_EQ(ConfiguredSBEMEngine(SettingsFile()), StandInEngine);
    // The next time the dialog starts in its folder; the window's own settings keep it.
    command->trigger();
    EXPECT_EQ(services.OpenFolder, fs::path(StandInEngine).parent_path().string());
    window->SaveSettings();
    EXPECT_EQ(ConfiguredSBEMEngine(SettingsFile()), StandInEngine);
}

TEST_F(MainWindowSBEM, TheUkCommandsShowTheEnginesPages) {
    calv::test::TStandInBehaviour behaviour("ok");
    const TSBEMEngineSource engine = [] { return StandInEngine; };
    TProgramReportSteps steps(engine);
    dm->SetReportSteps(&steps);
    gui::TSBEMWindows windows(*dm, engine, [this] { return window.get(); });
    services.SetSBEMWindows(&windows);
    ASSERT_TRUE(dm->OpenProject(CopyExample("uk_office.bld", "projects/uk_office.bld"), 0));
    window->UpdateMenuState();
    struct Case {
        TMainCommand Command;
        int Page; // of the dialog
        const char *Shot;
    };
    const Case cases[] = {{TMainCommand::ReportPreview, 1, "sbem_desktop_report"},
                          {TMainCommand::MonthlyGraph, 3, "sbem_desktop_monthly"},
                          {TMainCommand::EnergyFlow, 4, "sbem_desktop_energy_flow"}};
    for (const Case &c : cases) {
        ASSERT_TRUE(Enabled(c.Command)) << c.Shot;
        int shown = -1;
        // The dialog is modal: it is looked at and closed from the event loop it runs.
        QTimer look;
        look.setInterval(20);
        QObject::connect(&look, &QTimer::timeout, [&] {
            auto *dialog = dynamic_cast<gui::TfmSBEMExec *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->Finished())
                return;
            shown = dialog->Pages()->currentIndex();
            EXPECT_TRUE(calv::test::SaveShot(*dialog, c.Shot));
            dialog->accept();
        });
        look.start();
        window->Action(c.Command)->trigger();
        look.stop();
        EXPECT_EQ(shown, c.Page) << c.Shot;
    }
    EXPECT_TRUE(services.Errors.empty());
    EXPECT_TRUE(fs::exists(fs::path(dm->UserFolder()) / "bld" / "SBEM" / "uk_office.sim"));
    services.SetSBEMWindows(nullptr);
    dm->SetReportSteps(nullptr);
}

} // namespace
} // namespace calv::ui::test
