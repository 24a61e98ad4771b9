// The project files' type registered for the user on the desktop.
#include "support/test_support.h"
#include "ui/file_type.h"

#include <QStandardPaths>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace calv::ui {
namespace {

namespace fs = std::filesystem;

std::string Contents(const fs::path &file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ProjectFileType, TheDesktopEntryQuotesTheProgramAsItsFormatAsks) {
    const std::pair<const char *, const char *> cases[] = {
        {"/usr/bin/calvane", "Exec=\"/usr/bin/calvane\" %f\n"},
        {"/opt/My Apps/calvane", "Exec=\"/opt/My Apps/calvane\" %f\n"},
        {"/home/a$b/\"x\"/c\\d", "Exec=\"/home/a\\$b/\\\"x\\\"/c\\\\d\" %f\n"},
    };
    for (const auto &[program, line] : cases) {
        const std::string entry = ProjectDesktopEntry(program);
        EXPECT_NE(entry.find(line), std::string::npos) << entry;
        EXPECT_NE(entry.find("\nMimeType=application/x-calvane-project;\n"), std::string::npos);
    }
}

TEST(ProjectFileType, IsWrittenOnceIntoTheUsersDataFolder) {
    calv::test::TempFolder tmp{"filetype"};
    const fs::path home = tmp.Path() / "share";
    ASSERT_TRUE(RegisterProjectFileType(home.string(), "/usr/bin/calvane"));
    const fs::path package = home / "mime" / "packages" / "calvane.xml";
    const fs::path entry = home / "applications" / "calvane.desktop";
    EXPECT_EQ(Contents(package), ProjectMimePackage());
    EXPECT_NE(Contents(package).find("<glob pattern=\"*.bld\""), std::string::npos);
    EXPECT_EQ(Contents(entry), ProjectDesktopEntry("/usr/bin/calvane"));
    if (!QStandardPaths::findExecutable(QStringLiteral("update-mime-database")).isEmpty()) {
        EXPECT_TRUE(fs::is_regular_file(home / "mime" / "application" / "x-calvane-project.xml"));
    }

    // Unchanged files are not written again; a moved program is.
    const auto written = fs::last_write_time(package);
    fs::last_write_time(package, written - std::chrono::hours(1));
    ASSERT_TRUE(RegisterProjectFileType(home.string(), "/opt/calvane/bin/calvane"));
    EXPECT_EQ(fs::last_write_time(package), written - std::chrono::hours(1));
    EXPECT_EQ(Contents(entry), ProjectDesktopEntry("/opt/calvane/bin/calvane"));
}

TEST(ProjectFileType, AFolderThatCannotBeMadeIsReported) {
    calv::test::TempFolder tmp{"filetype"};
    std::ofstream(tmp.Path() / "share") << "a file where the folder should be";
    EXPECT_FALSE(RegisterProjectFileType((tmp.Path() / "share").string(), "/usr/bin/calvane"));
}

} // namespace
} // namespace calv::ui
