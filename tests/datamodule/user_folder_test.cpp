// What the program writes to the user's folder: a program that only reads projects writes
// nothing there; the desktop program rewrites a user file only when its content changed.
#include "datamodule/datamodule.h"
#include "support/headless_datamodule_ui.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace calv::test {
namespace {

namespace fs = std::filesystem;

// Every file of the folder with its inode: a file written again (temporary file renamed over
// it) gets a new one.
std::map<std::string, ino_t> Inodes(const fs::path &folder) {
    std::map<std::string, ino_t> out;
    std::error_code ec;
    for (const auto &e : fs::recursive_directory_iterator(folder, ec)) {
        struct stat st {};
        if (e.is_regular_file() && ::stat(e.path().c_str(), &st) == 0)
            out[fs::relative(e.path(), folder).string()] = st.st_ino;
    }
    return out;
}

class UserFolder : public ::testing::Test {
protected:
    // A data module as a program starts it, the reference data loaded and the sample house open.
    void Start(bool writeUserFiles) {
        installer.reset();
        dm.reset();
        TDataModuleSettings s;
        s.DataFolder = ShippedDataFolder();
        s.UserFolder = user.string();
        s.UserName = "anna";
        s.WriteUserFiles = writeUserFiles;
        dm = std::make_unique<TdmCalvane>(s, ui);
        installer = std::make_unique<TServicesInstaller>(*dm);
        dm->LoadReferenceData();
        ASSERT_TRUE(dm->OpenProject((fs::path(ExamplesFolder()) / "house.bld").string(), 0));
    }
    ~UserFolder() override {
        installer.reset();
        dm.reset();
    }

    TempFolder tmp{"userfolder"};
    fs::path user = tmp / "user";
    THeadlessDataModuleUi ui;
    std::unique_ptr<TdmCalvane> dm;
    std::unique_ptr<TServicesInstaller> installer;
};

TEST_F(UserFolder, AReadingProgramNeverWritesThere) {
    Start(false);
    dm.reset();
    EXPECT_FALSE(fs::exists(user)); // not even created
}

TEST_F(UserFolder, TheDesktopProgramRewritesAUserFileOnlyWhenItChanged) {
    Start(true);
    dm.reset();
    const auto first = Inodes(user);
    ASSERT_FALSE(first.empty()); // the first start writes the user's files

    Start(true);
    dm.reset();
    EXPECT_EQ(Inodes(user), first);
}

} // namespace
} // namespace calv::test
