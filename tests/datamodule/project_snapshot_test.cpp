// The project written to memory and read back: the same text as the file, the modified marks
// untouched, and a second data module opening it as the project.
#include "core/element.h"
#include "core/toolbox/error.h"
#include "core/toolbox/text_file.h"
#include "support/shipped_datamodule.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace calv::test {
namespace {

namespace fs = std::filesystem;

std::string WithoutDate(const std::string &text) {
    const auto at = text.find("WRITEN_DATE=");
    return at == std::string::npos ? text : text.substr(0, at) + text.substr(text.find('\n', at));
}

TEST(ProjectSnapshot, TheFilesTextWithTheModifiedMarksKept) {
    TShippedDataModule shipped("snapshot", true);
    TdmCalvane &dm = *shipped.Dm;
    const std::string file = (shipped.Tmp.Path() / "p.bld").string();
    fs::copy_file((fs::path(ExamplesFolder()) / "two_zones.bld"), file);
    ASSERT_TRUE(dm.OpenProject(file, 0));
    TElement &building = *dm.Building();
    TElement &second = *building.GetChild(1);
    second.Rename("Edited");
    ASSERT_TRUE(second.Modified());
    ASSERT_FALSE(building.GetChild(0)->Modified());

    const std::string text = dm.ProjectSnapshot();
    // Only the edited zone is marked, as before.
    EXPECT_TRUE(second.Modified());
    EXPECT_FALSE(building.GetChild(0)->Modified());
    EXPECT_TRUE(dm.ProjectModified());
    // The file untouched; saved, it holds the same text.
    const std::string saved = (shipped.Tmp.Path() / "saved.bld").string();
    ASSERT_TRUE(dm.SaveProject(saved));
    EXPECT_EQ(WithoutDate(ReadTextFile(saved)), WithoutDate(text));
    EXPECT_NE(text.find("Edited"), std::string::npos);

    // Another data module opens the text as its project, unmarked.
    TShippedDataModule other("snapshot-other", true);
    other.Dm->OpenProjectSnapshot(text, "memory");
    ASSERT_NE(other.Dm->Building(), nullptr);
    EXPECT_EQ(other.Dm->ProjectPath(), "memory");
    EXPECT_FALSE(other.Dm->ProjectModified());
    EXPECT_EQ(other.Dm->Building()->GetChild(1)->Name(), "Edited");
    // A text without building is an error, with no project left open.
    EXPECT_THROW(other.Dm->OpenProjectSnapshot("FILE_VERSION=3\r\n", "memory"), Error);
    EXPECT_EQ(other.Dm->Building(), nullptr);
}

} // namespace
} // namespace calv::test
