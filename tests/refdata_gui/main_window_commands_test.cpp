// The main window's reference-data commands open the windows the program installs; opening and
// closing them without confirming anything writes nothing.
#include "refdata/gui/construction_editor.h"
#include "refdata/gui/glazing_windows.h"
#include "refdata/gui/material_windows.h"
#include "refdata/gui/meteo_window.h"
#include "refdata/gui/reference_windows.h"
#include "support/test_support.h"
#include "ui/main_window_fixture.h"

#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <map>

namespace calv::refgui::test {

namespace {

using calv::ui::TMainCommand;

// Loads the glazings, climates and materials the commands need before it installs the reference
// windows in the services, so a triggered command finds both its window and the data to list.
class ReferenceCommands : public calv::ui::test::MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        TAString errors;
        dm->LoadGlazings(errors);
        dm->LoadClimates(errors);
        dm->LoadMaterials(errors);
        windows = std::make_unique<TReferenceWindows>(*dm, SettingsFile());
        services.SetReferenceWindows(windows.get());
    }
    // The services were given a plain pointer to an object this fixture owns. It is withdrawn
    // here, while the windows still exist; the unique_ptr frees them only when the fixture itself
    // is destroyed.
    void TearDown() override { services.SetReferenceWindows(nullptr); }

    // Every file below the folder with its bytes.
    static std::map<std::string, std::string> Files(const std::filesystem::path &folder) {
        std::map<std::string, std::string> files;
        std::error_code ec;
        // A folder that does not exist gives an empty map, so a file created there later still
        // shows up as a difference.
        if (!std::filesystem::exists(folder, ec))
            return files;
        for (const auto &entry : std::filesystem::recursive_directory_iterator(folder))
            if (entry.is_regular_file())
                files[entry.path().string()] = calv::test::ReadBytes(entry.path());
        return files;
    }

    std::unique_ptr<TReferenceWindows> windows;
};

} // namespace

TEST_F(ReferenceCommands, OpenAndCloseLeaveProjectAndUserFilesAsTheyWere) {
    services.FileToOpen = CopyExample("house.bld", "p.bld");
    window->Action(TMainCommand::FileOpen)->trigger();
    ASSERT_NE(dm->Building(), nullptr);
    // Both snapshots are taken after the project is open, so only what the commands do can make
    // them differ.
    const auto project = calv::test::ReadBytes(*services.FileToOpen);
    const auto userFiles = Files(dm->UserFolder());

    for (const TMainCommand command :
         {TMainCommand::EditGlazings, TMainCommand::ViewClimates, TMainCommand::EditMaterials,
          TMainCommand::EditComposites, TMainCommand::EditMyWalls}) {
        ASSERT_TRUE(Enabled(command)) << static_cast<int>(command);
        bool opened = false;
        // Queued before the trigger because the trigger returns only once the modal window is
        // closed: the window's own event loop runs this and clicks Close. Queued afterwards, it
        // would never run and the test would hang.
        QTimer::singleShot(0, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            ASSERT_NE(modal, nullptr);
            // A window of another kind, such as a message box, leaves opened false.
            opened = dynamic_cast<TfmGlazings *>(modal) != nullptr ||
                     dynamic_cast<TfmMeteos *>(modal) != nullptr ||
                     dynamic_cast<TfmMaterials *>(modal) != nullptr ||
                     dynamic_cast<TfmMatComposite *>(modal) != nullptr;
            auto *close = modal->findChild<QPushButton *>(QStringLiteral("bt__Close"));
            ASSERT_NE(close, nullptr);
            close->click();
        });
        window->Action(command)->trigger();
        EXPECT_TRUE(opened) << static_cast<int>(command);
    }
    EXPECT_EQ(calv::test::ReadBytes(*services.FileToOpen), project);
    EXPECT_EQ(Files(dm->UserFolder()), userFiles);
    EXPECT_FALSE(dm->ProjectModified());
}

} // namespace calv::refgui::test
