// A start-up of the desktop program rewrites the user's reference files only when their content
// changed: a second start over the files the first one left writes none of them.
#include "datamodule/datamodule.h"
#include "datamodule/plain_ui.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>

namespace calv::test {
namespace {

namespace fs = std::filesystem;

// Every file of the folder with its modification time.
std::map<std::string, fs::file_time_type> Times(const fs::path &folder) {
    std::map<std::string, fs::file_time_type> times;
    for (const auto &entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            times[fs::relative(entry.path(), folder).string()] = entry.last_write_time();
    return times;
}

TEST(UserFiles, ASecondStartWritesNoneOfThem) {
    TempFolder tmp{"user_files_unchanged"};
    TDataModuleSettings settings;
    settings.DataFolder = ShippedDataFolder();
    settings.UserFolder = (tmp.Path() / "user").string();
    settings.UserName = "anna";
    const auto start = [&] {
        TPlainDataModuleUi ui;
        TdmCalvane dm(settings, ui);
        TServicesInstaller installer(dm);
        EXPECT_EQ(dm.LoadReferenceData(), TAString{});
        EXPECT_GT(dm.Materials().Count(), 0);
    };
    start();
    // The first start wrote the user's material files and the start-up settings; made old, so
    // that a rewrite shows whatever the clock's resolution.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(48);
    for (const auto &entry : fs::recursive_directory_iterator(settings.UserFolder))
        if (entry.is_regular_file())
            fs::last_write_time(entry.path(), old);
    const auto before = Times(settings.UserFolder);
    ASSERT_TRUE(before.count("MCT/matcust.mt2")) << before.size();
    ASSERT_TRUE(before.count("MCT/compcust.cmt"));
    start();
    EXPECT_EQ(Times(settings.UserFolder), before);
}

} // namespace
} // namespace calv::test
