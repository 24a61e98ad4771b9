/*
 * Runs the updater command three times on one data module, with a scripted user interface in place
 * of the wizard: no update server, then a cancelled save question, then the go-ahead. The flags
 * set on the interface between runs choose the path. The runs depend on their order, since the
 * modified project must stay open until the last one closes it.
 */
#include "datamodule/datamodule.h"
#include "support/headless_datamodule_ui.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace calv {
namespace {

namespace fs = std::filesystem;

// The wizard as the updater command sees it: what it was handed, and whether it is ready.
class TUpdaterUi : public THeadlessDataModuleUi {
public:
    bool CanRunUpdateWizard(const TUpdaterRequest &) override {
        Log.push_back(ServerKnown ? "wizard can run" : "no update server");
        return ServerKnown;
    }
    // Keeps a copy, as the test reads the request after RunUpdater has returned.
    bool RunUpdateWizard(const TUpdaterRequest &request) override {
        Requests.push_back(request);
        return Ready;
    }
    std::vector<TUpdaterRequest> Requests;
    bool Ready = false;
    bool ServerKnown = true;
};

TEST(UpdaterCommand, HandsTheWizardTheFilesOfANewPackageOnceTheProjectIsClosed) {
    test::TempFolder tmp("updater");
    // A data folder and programs beside the running one, as an install holds them.
    for (const char *file : {"share/calvane/dico.kbm", "share/calvane/CLM/Suisse.CLM",
                             "bin/calvane", "bin/calvane-cli", "bin/other-tool"}) {
        // An ofstream creates no folders, so the parents must exist first.
        fs::create_directories((tmp / file).parent_path());
        std::ofstream(tmp / file) << "x";
    }
    fs::create_directories(tmp / "user");
    std::ofstream(tmp / "user/dev.ini") << "[dev]\r\nupgradePath=/srv/packages\r\n";
    TDataModuleSettings s;
    s.DataFolder = tmp.File("share/calvane");
    s.UserFolder = tmp.File("user");
    s.ProgramFile = tmp.File("bin/calvane");
    s.UserName = "tester";
    TUpdaterUi ui;
    TdmCalvane dm(s, ui);
    TServicesInstaller installer(dm);

    dm.NewProject();
    ASSERT_NE(dm.Building(), nullptr);
    // With unsaved changes, closing the project depends on SaveAnswer.
    dm.Building()->SetModified(true);
    // Nothing to update from: said before anything is closed or asked, the project kept as it
    // was.
    ui.ServerKnown = false;
    // With No, a project closed too early would be dropped and Building() would be null below.
    ui.SaveAnswer = TSaveAnswer::No;
    ui.Log.clear();
    EXPECT_FALSE(dm.RunUpdater());
    EXPECT_EQ(ui.Log, std::vector<std::string>{"no update server"});
    ASSERT_NE(dm.Building(), nullptr);
    EXPECT_TRUE(dm.Building()->Modified());
    EXPECT_TRUE(ui.Requests.empty());

    ui.ServerKnown = true;
    ui.SaveAnswer = TSaveAnswer::Cancel;
    EXPECT_FALSE(dm.RunUpdater());
    EXPECT_TRUE(ui.Requests.empty());

    ui.SaveAnswer = TSaveAnswer::No;
    ui.Ready = true;
    EXPECT_TRUE(dm.RunUpdater());
    EXPECT_EQ(dm.Building(), nullptr);
    ASSERT_EQ(ui.Requests.size(), 1u);
    const TUpdaterRequest &r = ui.Requests[0];
    EXPECT_EQ(r.UpgradePath, "/srv/packages");
    EXPECT_EQ(r.LanguageCount, 4);
    // Neither the running bin/calvane nor bin/other-tool is listed. The order is that of the
    // paths, not the one the files were created in.
    EXPECT_EQ(r.ExtraFiles, (std::vector<std::string>{tmp.File("bin/calvane-cli"),
                                                      tmp.File("share/calvane/CLM/Suisse.CLM"),
                                                      tmp.File("share/calvane/dico.kbm")}));
}

} // namespace
} // namespace calv
