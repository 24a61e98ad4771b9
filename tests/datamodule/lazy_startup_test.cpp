// What a command needs is read when first needed: making the data module and loading the
// reference data read no dictionary, the kinds are checked by this build's tests instead of at
// every start, and whatever asks for a list still finds it whole.
#include "commands/calc_command.h"
#include "datamodule/datamodule.h"
#include "support/headless_datamodule_ui.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace calv::test {
namespace {

namespace fs = std::filesystem;

TEST(LazyStartup, TheProgramsKindsAreRegisteredSoundly) {
    // Every kind the data module registers, systems included.
    TKindRegistry registry;
    RegisterProgramKinds(registry);
    EXPECT_NO_THROW(RequireSoundKinds(registry));
}

class LazyStartupModule : public ::testing::Test {
protected:
    LazyStartupModule() {
        // The shipped data without its dictionary: the message of the missing dictionary shows
        // when, and only when, the dictionary is read.
        fs::copy(ShippedDataFolder(), tmp.Path() / "data", fs::copy_options::recursive);
        fs::remove(tmp.Path() / "data" / "dico.kbm");
        TDataModuleSettings s;
        s.DataFolder = (tmp.Path() / "data").string();
        s.UserFolder = (tmp.Path() / "user").string();
        s.UserName = "anna";
        s.WriteUserFiles = false;
        dm = std::make_unique<TdmCalvane>(s, ui);
        installer = std::make_unique<TServicesInstaller>(*dm);
    }
    ~LazyStartupModule() override {
        dm.reset();
        installer.reset();
    }

    TempFolder tmp{"lazy"};
    THeadlessDataModuleUi ui;
    std::unique_ptr<TdmCalvane> dm;
    std::unique_ptr<TServicesInstaller> installer;
};

TEST_F(LazyStartupModule, StartUpReadsNoDictionaryTheFirstTranslationDoes) {
    EXPECT_TRUE(dm->LoadReferenceData().empty());
    EXPECT_TRUE(dm->StartupMessages().empty()) << dm->StartupMessages().front();
    // The first translation reads it, once.
    EXPECT_EQ(dm->Translate("building", "Bâtiment"), "Bâtiment");
    ASSERT_EQ(dm->StartupMessages().size(), 1u);
    EXPECT_FALSE(dm->DictionaryLoaded());
    dm->Translate("zone", "Zone");
    EXPECT_EQ(dm->StartupMessages().size(), 1u);
}

TEST_F(LazyStartupModule, ListsAskedForAreWhole) {
    EXPECT_TRUE(dm->LoadReferenceData().empty());
    // The material groups, translated, and the municipalities, read on the first question.
    ASSERT_GT(dm->GroupTable().RowCount(), 0u);
    EXPECT_EQ(dm->StartupMessages().size(), 1u); // the dictionary was read for the group names
    const std::size_t groups = dm->GroupTable().RowCount();
    dm->ApplyLanguage(LanguageGerman);
    EXPECT_EQ(dm->GroupTable().RowCount(), groups);
    EXPECT_EQ(dm->Translator().Language, LanguageGerman);
    EXPECT_GT(dm->ItalianTowns().RowCount(), 0u);
    EXPECT_GT(dm->Stations().Count(), 0u);
    EXPECT_GT(dm->Glazings().Count(), 0u);
    EXPECT_GT(dm->Materials().Count(), 0);
}

TEST_F(LazyStartupModule, CalcOfAReadyProjectReadsNoDictionary) {
    EXPECT_TRUE(dm->LoadReferenceData().empty());
    // The command line prints numbers and month numbers: no text of it is translated, so the
    // missing dictionary is never noticed.
    TCalcOptions options;
    options.Months = true;
    std::ostringstream out, err;
    EXPECT_EQ(RunCalc(*dm, ExamplesFolder() + "/house.bld", options, out, err), 0) << err.str();
    EXPECT_NE(out.str().find("Logement\t1\t"), std::string::npos) << out.str();
    EXPECT_TRUE(dm->StartupMessages().empty()) << dm->StartupMessages().front();
    // A project that is not ready has its messages translated, which reads the dictionary.
    EXPECT_EQ(RunCalc(*dm, ExamplesFolder() + "/sample.bld", options, out, err), 1);
    EXPECT_EQ(dm->StartupMessages().size(), 1u);
}

} // namespace
} // namespace calv::test
