// The main window's import of UK SBEM input files, over the program's importer.
#include "building/building.h"
#include "main_window_fixture.h"
#include "refdata/glazing.h"
#include "sbem/sbem_reader.h"

#include <filesystem>
#include <fstream>

namespace calv::ui::test {
namespace {

using C = TMainCommand;

class MainWindowSbemImport : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        dm->SBEMImporter = ImportSBEMProject;
        services.FileToOpen = CopyExample("sample.bld", "p.bld");
        window->Action(C::FileOpen)->trigger();
        building = dm->Building();
        buildingName = building->Name();
        building->SetModified(true);
    }
    std::string Input(const std::string &as) const {
        std::filesystem::copy_file(calv::test::TestDataFolder() + "/sbem/office_england.inp",
                                   tmp.File(as));
        return tmp.File(as);
    }
    TElement *building = nullptr; // gone once another project is installed
    std::string buildingName;
};

TEST_F(MainWindowSbemImport, AnInputFileOpensAsAModifiedUkProject) {
    services.SaveAnswer = TSaveAnswer::No;
    services.FileToOpen = Input("office.inp");
    window->Action(C::FileImport)->trigger();
    EXPECT_TRUE(services.Errors.empty());
    ASSERT_NE(dm->Building(), nullptr);
    EXPECT_NE(dm->Building()->Name(), buildingName);
    EXPECT_EQ(dm->NormIndex(), static_cast<int>(NormSbem));
    EXPECT_TRUE(dm->ProjectModified());
    EXPECT_EQ(dm->ProjectPath(), tmp.File("office.bld"));
    // The import's messages, in one box.
    EXPECT_EQ(services.Messages.size(), 1u);
    EXPECT_TRUE(Enabled(C::FileSave));
}

// The import's glazings join the user's glazing list when the file is imported, and stay there
// when the imported project is closed without saving; the messages name them, in the user's
// language as all the import's messages.
TEST_F(MainWindowSbemImport, TheGlazingsGoToTheUsersListAndTheMessagesSaySoInTheirLanguage) {
    services.SaveAnswer = TSaveAnswer::No;
    services.FileToOpen = Input("office.inp");
    window->Action(C::FileImport)->trigger();
    ASSERT_EQ(services.Messages.size(), 1u);
    const std::string &shown = services.Messages.front();
    EXPECT_NE(shown.find("Vitrage ajouté à votre base de vitrages : SBEM glass from Window"),
              std::string::npos)
        << shown;
    // Nothing of the reader's English is left in the French program.
    for (const char *english : {"invalid ", "unknown ", "skiping ", "empty name"})
        EXPECT_EQ(shown.find(english), std::string::npos) << shown;
    const TGlazing *added = dm->Glazings().Find("SBEM glass from Window");
    ASSERT_NE(added, nullptr);
    const std::string id = added->uqId;
    ASSERT_TRUE(dm->CloseProject(false));
    EXPECT_NE(dm->Glazings().Find(id), nullptr);
    const std::string userFile = calv::test::ReadBytes(tmp.Path() / "user" / "GLZ" / "customs.GL3");
    EXPECT_NE(userFile.find("SBEM glass from Window"), std::string::npos);
}

TEST_F(MainWindowSbemImport, CancelAtTheCloseQuestionKeepsTheOpenProject) {
    services.SaveAnswer = TSaveAnswer::Cancel;
    services.FileToOpen = Input("office.inp");
    window->Action(C::FileImport)->trigger();
    EXPECT_EQ(dm->Building(), building);
    EXPECT_TRUE(dm->ProjectModified());
    EXPECT_TRUE(services.Messages.empty());
}

TEST_F(MainWindowSbemImport, AHostileFileShowsItsErrorAndChangesNothing) {
    services.SaveAnswer = TSaveAnswer::No; // would drop the edits
    services.FileToOpen = tmp.File("bad.inp");
    std::ofstream(tmp.File("bad.inp"), std::ios::binary)
        << "\"Z\" = ZONE\n MULTIPLIER = 1001\n K = 1,5\n..\n";
    const std::size_t glazings = dm->Glazings().Count();
    window->Action(C::FileImport)->trigger();
    EXPECT_TRUE(services.Log.empty()) << services.Log.front(); // no save question
    ASSERT_EQ(services.Errors.size(), 1u);
    EXPECT_NE(services.Errors[0].find("bad.inp"), std::string::npos);
    EXPECT_EQ(dm->Building(), building);
    EXPECT_TRUE(dm->ProjectModified());
    EXPECT_EQ(dm->Glazings().Count(), glazings);
}

} // namespace
} // namespace calv::ui::test
