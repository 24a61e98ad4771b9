/*
 * Drives the data module without a screen, from start-up settings and reference lists to projects,
 * change notices, overrides and folder lookup. The fixture gives it a temporary data folder and
 * user folder, and a headless user interface that records calls in a log and hands back preset
 * answers. Settings files have to be written before Create, and Create has to run before
 * OpenSampleProject, which builds its tree from the classes registered there. Tests then act on
 * the module or an element and compare the log, the files on disk or the getters with what they
 * expect. Some effects, such as the dictionary write-back, can be seen only after Destroy.
 */
#include "datamodule/datamodule.h"

#include "building/building.h"
#include "building/building_kinds.h"
#include "calv_version.h"
#include "core/element.h"
#include "core/element_stubs.h"
#include "core/overrides.h"
#include "core/toolbox/error.h"
#include "core/toolbox/ini_file.h"
#include "core/toolbox/text_file.h"
#include "datamodule/paths.h"
#include "envelope/envelope_kinds.h"
#include "support/headless_datamodule_ui.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace calv::test {
namespace {

namespace fs = std::filesystem;

const std::string ShippedData = ShippedDataFolder();

// Makes the parent folders first, because an output stream does not create them and a failed open
// would pass silently. Binary mode keeps line ends as given, since some tests compare files byte
// for byte.
void WriteAll(const fs::path &p, const std::string &text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// A building and a window with the properties the data module reads and the overrides draw.
class TTestBuilding : public TKind<TTestBuilding, TElement, eltElemBuilding> {
public:
    // The default period runs over the new year, from October to April, so it cannot be mistaken
    // for the whole year (1 to 12) that another norm imposes.
    static constexpr PropDecl Decls[] = {
        Int("NormForCalculus", "0"),
        Int("period_First_Month", "10"),
        Int("period_Last_Month", "4"),
    };
    // The table extends that of TElement, so the inherited properties stay available beside the
    // ones declared here.
    static constexpr PropTable Table{TElement::Table, Decls};
};

class TTestWindow : public TKind<TTestWindow, TElement, eltElemItemWindow> {
public:
    // Marked uncertain so that an override run draws a value for it; outside such a run it reads
    // 1.2 again.
    static constexpr PropDecl Decls[] = {
        Real("U_Value1", "1.2").Uncertain(),
    };
    static constexpr PropTable Table{TElement::Table, Decls};
    static constexpr auto U_Value1 = Table.Id<Real>("U_Value1");
    // Leaves 1 in the cache, so the override test can tell a filled cache (1) from a reset one
    // (-1).
    long double TransmissionCoefficient() const override { return m_cachedH = 1; }
};

// Holds the module under test and what it depends on. The user interface is declared before the
// module and so outlives it. The element pointers own nothing: they reach into the tree the module
// holds and dangle once that project is closed.
class DataModuleTest : public ::testing::Test {
protected:
    DataModuleTest() {
        // A data folder of the shipped dictionary only: reference lists stay empty.
        fs::create_directories(DataDir());
        // A copy, so that tests can compare it with the shipped file afterwards and show that the
        // module left it alone.
        fs::copy_file(ShippedData + "/dico.kbm", DataDir() / "dico.kbm");
    }

    fs::path DataDir() const { return tmp.Path() / "data"; }
    fs::path UserDir() const { return tmp.Path() / "user"; }

    // Fixed clock and seed keep runs repeatable. The user folder is named but not created, so a
    // test starts without user files unless it writes some first. The user name ends up in the
    // personal file's name, as in perso.anna.ini.
    TDataModuleSettings Settings() const {
        TDataModuleSettings s;
        s.DataFolder = DataDir().string();
        s.UserFolder = UserDir().string();
        s.UserName = "anna";
        s.Clock = [] { return TDateTime{2025, 1, 2, 3, 4, 5}; };
        s.OverrideSeed = 1;
        return s;
    }

    // Installs the module as the current services and puts the two test classes in its registry,
    // so that elements created afterwards are of these classes. A test that starts the module
    // twice calls Destroy in between.
    TdmCalvane &Create() {
        dm = std::make_unique<TdmCalvane>(Settings(), ui);
        installer = std::make_unique<TServicesInstaller>(*dm);
        dm->KindRegistry().Register<TTestBuilding>(eltElemBuilding);
        dm->KindRegistry().Register<TTestWindow>(eltElemItemWindow);
        return *dm;
    }
    // Drops the module while its services are still installed; plain member destruction would go
    // the other way round, as the installer is declared last. Resetting an empty pointer does
    // nothing, so a test may call this midway and the destructor again at the end.
    void Destroy() {
        dm.reset();
        installer.reset();
    }
    ~DataModuleTest() override { Destroy(); }

    // Building B > heated zone Z > walls E > windows W1, W2, installed as the open project.
    void OpenSampleProject() {
        auto building = TElement::CreateRoot(eltElemBuilding, "B");
        zone = &TElement::Create(eltElemZoneHeated, *building, "Z");
        envelope = &TElement::Create(eltElemEnvWalls, *zone, "E");
        // The cast holds because Create registered TTestWindow for this kind; with another class
        // registered it would be undefined behaviour.
        window1 = &static_cast<TTestWindow &>(TElement::Create(eltElemItemWindow, *envelope, "W1"));
        window2 = &static_cast<TTestWindow &>(TElement::Create(eltElemItemWindow, *envelope, "W2"));
        // Ownership of the tree moves to the module here. The raw pointers taken above stay usable
        // until the project is closed.
        dm->InstallProject(std::move(building), "/tmp/p.bld");
        // Drops what installing the project logged, so that tests can compare the log from its
        // first entry on.
        ui.Log.clear();
    }

    TempFolder tmp{"dm"};
    THeadlessDataModuleUi ui;
    std::unique_ptr<TdmCalvane> dm;
    std::unique_ptr<TServicesInstaller> installer;
    TElement *zone = nullptr;
    TElement *envelope = nullptr;
    TTestWindow *window1 = nullptr;
    TTestWindow *window2 = nullptr;
};

// ---- start-up settings --------------------------------------------------------------------------

TEST_F(DataModuleTest, FirstStartCreatesReqInfoWithFrench) {
    TdmCalvane &m = Create();
    EXPECT_EQ(m.StartLanguage(), 0);
    const TMemIniFileEx ini((UserDir() / "reqInfo.ini").string());
    // The fallback "missing" tells a 0 really written to the file from a key that is absent.
    EXPECT_EQ(ini.ReadString("defaults", "langId", "missing"), "0");
    EXPECT_EQ(m.Translate("building", "Bâtiment"), "Bâtiment");
    EXPECT_FALSE(m.DeveloperMode());
    EXPECT_TRUE(m.StartupMessages().empty());
    EXPECT_EQ(m.FileVersion(), 0); // no project read yet; -1 only after one was closed
}

TEST_F(DataModuleTest, StartLanguageEnglishHoldsWhenMenuChangesLanguage) {
    WriteAll(UserDir() / "reqInfo.ini", "[defaults]\nlangId=2\n");
    const std::string before = ReadBytes(UserDir() / "reqInfo.ini");
    TdmCalvane &m = Create();
    ASSERT_EQ(m.StartLanguage(), 2);
    m.ApplyLanguage(m.StartLanguage());
    EXPECT_EQ(m.Translate("building", "Bâtiment"), "Building");
    m.ApplyLanguage(1); // German from the menu
    EXPECT_EQ(m.Translate("building", "Bâtiment"), "Gebäude");
    // The module is closed before the comparison, so that a write made at shutdown would be caught
    // as well as one made by the menu change.
    Destroy();
    EXPECT_EQ(ReadBytes(UserDir() / "reqInfo.ini"), before);
}

// An index beyond the language list falls back to 0, French, rather than failing: 9 in the file
// gives 0.
TEST_F(DataModuleTest, LanguageOutsideTheListStartsInFrench) {
    WriteAll(UserDir() / "reqInfo.ini", "[defaults]\nlangId=9\n");
    EXPECT_EQ(Create().StartLanguage(), 0);
}

// The mere presence of dev.ini turns developer mode on. Its settings keep their defaults when the
// file is empty: no dictionary saving and no upgrade path.
TEST_F(DataModuleTest, EmptyDevIniMeansDeveloperModeWithoutDictionaryWrite) {
    WriteAll(UserDir() / "dev.ini", "");
    TdmCalvane &m = Create();
    EXPECT_TRUE(m.DeveloperMode());
    EXPECT_FALSE(m.SaveDictionary());
    EXPECT_FALSE(m.DictionaryMayBeSaved());
    EXPECT_EQ(m.UpgradePath(), "");
    // Asks for a key the dictionary lacks, so there would be something to write back if saving
    // were on.
    m.Translate("brandNewKey", "Texte neuf");
    Destroy();
    EXPECT_FALSE(fs::exists(UserDir() / "dico.kbm"));
    EXPECT_EQ(ReadBytes(DataDir() / "dico.kbm"), ReadBytes(ShippedData + "/dico.kbm"));
}

TEST_F(DataModuleTest, SaveDicoWritesTheUsersCopyUnlessReadOnly) {
    WriteAll(UserDir() / "dev.ini", "[dev]\nsaveDico=1\nupgradePath=/srv/up\n");
    {
        TdmCalvane &m = Create();
        EXPECT_TRUE(m.SaveDictionary());
        EXPECT_TRUE(m.DictionaryMayBeSaved());
        EXPECT_EQ(m.UpgradePath(), "/srv/up");
        m.Translate("brandNewKey", "Texte neuf");
        // The write-back happens as the module closes, so the file is read after this. The
        // reference m is dead from here on, which is why the block ends.
        Destroy();
    }
    // The first write-back starts the user's copy; the shipped file is left alone.
    const std::string written = ReadBytes(UserDir() / "dico.kbm");
    // A key added at run time is stored with the prefix manual_.
    EXPECT_NE(written.find("manual_brandNewKey"), std::string::npos);
    EXPECT_EQ(ReadBytes(DataDir() / "dico.kbm"), ReadBytes(ShippedData + "/dico.kbm"));

    // The user's copy is now the one read; made read-only it is not written, silently.
    fs::permissions(UserDir() / "dico.kbm",
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    // This second start finds the user's copy and prefers it to the one in the data folder.
    TdmCalvane &m = Create();
    EXPECT_EQ(m.DictionaryFileName(), (UserDir() / "dico.kbm").string());
    EXPECT_FALSE(m.DictionaryMayBeSaved());
    // The text stored by the first run wins over the default passed now.
    EXPECT_EQ(m.Translate("brandNewKey", "autre"), "Texte neuf");
    // Another new key gives the module something to save, so unchanged bytes afterwards show that
    // the read-only file really was skipped.
    m.Translate("secondKey", "Encore");
    EXPECT_NO_THROW(Destroy());
    EXPECT_EQ(ReadBytes(UserDir() / "dico.kbm"), written);
}

TEST_F(DataModuleTest, MissingDictionaryIsReportedAndCreationGoesOn) {
    fs::remove(DataDir() / "dico.kbm");
    WriteAll(UserDir() / "dev.ini", "[dev]\nsaveDico=1\n");
    TdmCalvane &m = Create();
    EXPECT_FALSE(m.DictionaryLoaded());
    EXPECT_FALSE(m.DictionaryMayBeSaved());
    ASSERT_EQ(m.StartupMessages().size(), 1u);
    EXPECT_NE(m.StartupMessages()[0].find("dico not loaded"), std::string::npos);
    // Without a dictionary the caller's own default text comes back.
    EXPECT_EQ(m.Translate("building", "Bâtiment"), "Bâtiment");
    EXPECT_EQ(m.Glazings().Count(), 0u);
    // Writing back a dictionary that never loaded would replace every translation.
    Destroy();
    EXPECT_FALSE(fs::exists(UserDir() / "dico.kbm"));
}

TEST_F(DataModuleTest, ShippedDictionaryLoadsEveryRow) {
    // Whether every key the program asks for has its texts is checked against the keys the
    // tests record (tests/dictionary); here: the data module reads the file whole.
    TdmCalvane &m = Create();
    ASSERT_TRUE(m.DictionaryLoaded());
    // One record a line after the header line: the file's escapes keep line ends out of texts.
    std::istringstream file(ReadBytes(DataDir() / "dico.kbm"));
    // Counts the lines after the header. The header flag is tested before it is updated, so
    // neither the header line nor what precedes it counts. A blank line with a Windows ending
    // arrives as a lone carriage return, because getline strips just the newline, and is skipped
    // too.
    std::size_t records = 0;
    bool header = false;
    for (std::string line; std::getline(file, line);) {
        if (header && line != "\r" && !line.empty())
            ++records;
        header = header || line.rfind("\"ident\",", 0) == 0;
    }
    // Without this, a file whose header was not recognised would give a count of 0 and a
    // misleading mismatch below.
    ASSERT_TRUE(header);
    EXPECT_EQ(m.Dictionary().RowCount(), records);
    EXPECT_GT(records, 0u);
}

TEST_F(DataModuleTest, AuthorAddressRoundTripsThroughPersonalFile) {
    TdmCalvane &m = Create();
    // Reading before the personal file exists gives a blank block, not an error.
    EXPECT_EQ(m.ReadAddress("ThermalJustAuthor", false), TAdresseBlock{});
    const TAdresseBlock block{"Bureau A",         "Anna Muster",  "021 000 00 00", "021 000 00 01",
                              "anna@example.org", "Rue du Lac 1", "Lausanne",      "1000"};
    m.WriteAddress("ThermalJustAuthor", false, block);
    EXPECT_TRUE(fs::exists(UserDir() / "perso.anna.ini"));
    EXPECT_FALSE(fs::exists(UserDir() / "perso.ini"));
    EXPECT_EQ(m.ReadAddress("ThermalJustAuthor", false), block);
    // Reads the file directly, so that the stored key names are checked too; a round trip alone
    // would pass even if both directions used a wrong name.
    const TMemIniFileEx ini((UserDir() / "perso.anna.ini").string());
    EXPECT_EQ(ini.ReadString("ThermalJustAuthor", "EMail", ""), "anna@example.org");
    EXPECT_EQ(ini.ReadString("ThermalJustAuthor", "PostalCode", ""), "1000");
}

TEST_F(DataModuleTest, UserNameIsMadeSafeBeforeNamingTheFile) {
    TDataModuleSettings s = Settings();
    s.UserName = "../x:y";
    TdmCalvane m(s, ui);
    // Slash and colon become underscores while dots stay: "../x:y" turns into ".._x_y", which
    // between "perso." and ".ini" gives "perso..._x_y.ini". The name can then no longer lead out
    // of the user folder.
    EXPECT_EQ(fs::path(m.PersonalFileName(false)), UserDir() / "perso..._x_y.ini");
    s.UserName = "";
    TdmCalvane unnamed(s, ui);
    // An empty name leaves nothing between the two dots.
    EXPECT_EQ(fs::path(unnamed.PersonalFileName(false)), UserDir() / "perso..ini");
}

TEST_F(DataModuleTest, FillEnumNamesNumbersEntriesFromZero) {
    TdmCalvane &m = Create();
    constexpr std::string_view names[] = {"amNone", "amFixed", "amMonthly"};
    constexpr std::string_view defaults[] = {"Aucun", "Fixe", "Mensuel"};
    // Starts with an entry already in the list, to show that filling replaces the contents instead
    // of appending.
    TEnumNames list{{"old", 7}};
    m.FillEnumNames(list, names, defaults);
    EXPECT_EQ(list, (TEnumNames{{"Aucun", 0}, {"Fixe", 1}, {"Mensuel", 2}}));
    // Two names against three defaults: the lengths must match, or the call throws.
    EXPECT_THROW(m.FillEnumNames(list, std::span(names).first(2), defaults), Error);
}

TEST(DataModuleRounding, RoundsHalfAwayFromZero) {
    struct Case {
        int decimals;
        long double value;
        long double expected;
    };
    // Negative values mirror the positive ones: -2.25 to one decimal is -22.5, then -23, then
    // -2.3. Below the half the digit stays: 1.234 to two decimals is 123.4 + 0.5 = 123.9, cut to
    // 123, hence 1.23.
    const Case cases[] = {
        {1, 2.25L, 2.3L}, // 22.5 + 0.5 = 23 -> 2.3
        {1, -2.25L, -2.3L}, {0, 0.5L, 1}, {0, -0.5L, -1}, {2, 1.234L, 1.23L}, {0, 0, 0},
    };
    // Compared with a tolerance because results such as 2.3 have no exact binary form.
    for (const auto &c : cases)
        EXPECT_NEAR(RoundDecimals(c.decimals, c.value), c.expected, 1e-12L)
            << c.decimals << " " << static_cast<double>(c.value);
}

TEST(DataModuleRounding, FormatRoundedShowsDashesForZero) {
    EXPECT_EQ(FormatRounded(2, 0), "---");
    EXPECT_EQ(FormatRounded(1, 2.25L), "2.3");
    // Zero decimals means something else here than in RoundDecimals, which rounds 0.5 to 1: the
    // formatter shows the value as it stands.
    EXPECT_EQ(FormatRounded(0, 2.25L), "2.25"); // no rounding asked
    EXPECT_EQ(InheritedValueColor(true), 0x008000u);
    EXPECT_EQ(InheritedValueColor(false), 0u);
}

TEST_F(DataModuleTest, ProgramTexts) {
    EXPECT_EQ(TdmCalvane::ProgramName(), "Calvane");
    // Title, file version text and the reports' certification line name the build's own
    // version, written once as the project version.
    const std::string majorMinor =
        std::to_string(version::Major) + "." + std::to_string(version::Minor);
    EXPECT_EQ(TdmCalvane::ProgramTitle(), "Calvane " + majorMinor);
    EXPECT_EQ(TdmCalvane::VersionText(),
              majorMinor + " (build " + std::to_string(version::Build) + ")");
    EXPECT_EQ(Create().CertificationText(), "Calculation made with Calvane " + majorMinor + ".");
    EXPECT_EQ(dm->FileAssociation().Extension, ".bld");
}

// ---- reference data -----------------------------------------------------------------------------

TEST_F(DataModuleTest, ShippedReferenceDataLoadsWithoutError) {
    TDataModuleSettings s = Settings();
    s.DataFolder = ShippedData;
    TdmCalvane m(s, ui);
    // Installed by hand, since this test builds its own module on the full shipped data instead of
    // calling Create.
    TServicesInstaller install(m);
    EXPECT_TRUE(m.StartupMessages().empty());
    const TAString errors = m.LoadReferenceData();
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_GT(m.Glazings().Count(), 0u);
    EXPECT_EQ(m.GlazingTable().RowCount(), m.Glazings().Count());
    EXPECT_FALSE(m.GlazingRows(GlzWindow).empty());
    EXPECT_GT(m.Stations().Count(), 0u);
    EXPECT_FALSE(m.Regions().empty());
    EXPECT_GT(m.Materials().Count(), 0);
    EXPECT_GT(m.ItalianTowns().RowCount(), 0u);
    // The calculation reads the loaded lists.
    const TMeteo *lausanne = RefData().FindStation("lausanne");
    ASSERT_NE(lausanne, nullptr);
    // The same address, not just an equal station: the calculation shares the module's list. The
    // two spellings also show that case does not matter to the search.
    EXPECT_EQ(lausanne, m.Stations().Find("Lausanne"));
    EXPECT_GT(lausanne->Latitude, 45);
    // With no errors to show, the start goes on without asking.
    EXPECT_TRUE(m.ConfirmStartupErrors(errors));
    EXPECT_TRUE(ui.BigMessages.empty());
}

TEST_F(DataModuleTest, LoadedListsAreTheCalculationsWhileTheModuleLives) {
    TMeteoList own;
    const TReferenceView ownData{&own, nullptr, nullptr};
    // Installed views nest: the latest one is in force and its end brings back the one before.
    // This outer view is what must reappear after the module is gone.
    TRefDataInstaller before(ownData);
    {
        TDataModuleSettings s = Settings();
        s.DataFolder = ShippedData;
        TdmCalvane m(s, ui);
        TServicesInstaller install(m);
        EXPECT_EQ(RefData().Stations(), &own); // nothing loaded yet
        TAString errors;
        // Loading the climates alone is enough to bring the module's glazing and material lists
        // into force as well, as the checks below show.
        m.LoadClimates(errors);
        EXPECT_EQ(RefData().Stations(), &m.Stations());
        EXPECT_EQ(RefData().Glazings(), &m.Glazings());
        EXPECT_EQ(RefData().Materials(), &m.Materials());
        {
            // A test may still put lists of its own in front.
            TRefDataInstaller mine(ownData);
            EXPECT_EQ(RefData().Stations(), &own);
        }
        EXPECT_EQ(RefData().Stations(), &m.Stations());
    }
    // The module and its lists are destroyed by now, so a view still pointing to them would
    // dangle.
    EXPECT_EQ(RefData().Stations(), &own);
}

TEST_F(DataModuleTest, StartupErrorsAreShownOnceWithTheChoiceToClose) {
    // A latitude that is not a number makes the station unreadable. The file must be in place
    // before the lists are loaded.
    WriteAll(DataDir() / "CLM" / "Bad.CLM", "[Nowhere]\nLatitude=abc\n");
    TdmCalvane &m = Create();
    const TAString errors = m.LoadReferenceData();
    ASSERT_FALSE(errors.empty()); // the broken station, and the missing material library
    // Presets the answer that chooses to close, which ConfirmStartupErrors returns as false.
    ui.BigMessageAnswer = 1;
    EXPECT_FALSE(m.ConfirmStartupErrors(errors));
    // The errors are gathered in one message, not shown in a box apiece.
    ASSERT_EQ(ui.BigMessages.size(), 1u);
    EXPECT_NE(ui.BigMessages[0].find(errors.front()), std::string::npos);
}

// ---- change mediator ----------------------------------------------------------------------------

TEST_F(DataModuleTest, EditingWindowRefreshesCaptionThenEnvelopeZoneBuilding) {
    Create();
    OpenSampleProject();
    // The cast gives the list a single element type, without which the loop would not compile. The
    // second window is left closed.
    for (TElement *e : {dm->Building(), zone, envelope, static_cast<TElement *>(window1)})
        e->OpenEditor();
    ui.Log.clear();
    // The refresh climbs from the edited window to the building. The window itself gets a new
    // caption but no reload of its controls.
    window1->Set(TTestWindow::U_Value1, 1.4L, TSet::Modified | TSet::Notify);
    EXPECT_EQ(ui.Log,
              (std::vector<std::string>{"UpdateCaption W1", "LoadControls E", "LoadControls Z",
                                        "LoadControls B", "UpdateMenuState"}));
}

TEST_F(DataModuleTest, ModelOfTwoWindowsRefreshesEachAffectedElementOnce) {
    Create();
    OpenSampleProject();
    dm->ShowElementList();
    // Both windows are tied to this one model, so a single change to it reaches both of them and,
    // through each, the same envelope, zone and building.
    TModelElement &entry = dm->Models().AddModel(TElement::CreateModel(eltElemItemWindow, "M"));
    ASSERT_TRUE(window1->SetModel(&entry.Model()));
    ASSERT_TRUE(window2->SetModel(&entry.Model()));
    for (TElement *e : {dm->Building(), zone, envelope, static_cast<TElement *>(window1),
                        static_cast<TElement *>(window2)})
        e->OpenEditor();
    ui.Log.clear();

    entry.Model().MarkModifiedAndNotify();
    std::map<std::string, int> reloads;
    // The prefix is 13 characters long, so "LoadControls W1" is counted under "W1".
    for (const auto &line : ui.Log)
        if (line.rfind("LoadControls ", 0) == 0)
            ++reloads[line.substr(13)];
    // Two windows lead up to B, E and Z, yet these reload once: affected elements are gathered
    // first and duplicates dropped.
    EXPECT_EQ(reloads,
              (std::map<std::string, int>{{"B", 1}, {"E", 1}, {"W1", 1}, {"W2", 1}, {"Z", 1}}));
    // The tree is suspended once around the whole batch and resumed just before the last log
    // entry.
    EXPECT_EQ(std::count(ui.Log.begin(), ui.Log.end(), "SuspendTree"), 1);
    EXPECT_EQ(ui.Log[ui.Log.size() - 2], "ResumeTree");
}

// The library tree depends on the norm's family, not on the norm: going from 0 to 2 stays in
// family 0 and keeps it, while going on to 6 enters family 3 and rebuilds it once.
TEST_F(DataModuleTest, NormChangeOfSameFamilyKeepsLibraryTree) {
    Create();
    OpenSampleProject();
    dm->ShowElementList();
    ui.Log.clear();
    dm->SetNorm(2); // Minergie, family 0 like the SIA comparison before
    EXPECT_EQ(dm->NormIndex(), 2);
    EXPECT_TRUE(dm->Building()->Modified());
    EXPECT_EQ(std::count(ui.Log.begin(), ui.Log.end(), "RebuildLibraryTree"), 0);
    EXPECT_EQ(ui.Log.back(), "RefreshStateImages");
    ui.Log.clear();
    dm->SetNorm(6); // UK SBEM, family 3
    EXPECT_EQ(dm->NormFamily(), 3);
    EXPECT_EQ(std::count(ui.Log.begin(), ui.Log.end(), "RebuildLibraryTree"), 1);
}

TEST_F(DataModuleTest, CalculationPeriodFollowsTheNorm) {
    Create();
    EXPECT_EQ(dm->NormIndex(), 0); // no project
    OpenSampleProject();
    EXPECT_EQ(dm->CalcFirstMonth(), 10); // SIA comparison: the building's period
    EXPECT_EQ(dm->CalcLastMonth(), 4);
    dm->SetNorm(1); // SIA proof: the whole year
    EXPECT_EQ(dm->CalcFirstMonth(), 1);
    EXPECT_EQ(dm->CalcLastMonth(), 12);
}

TEST_F(DataModuleTest, ElementListOpensOnlyWithAProject) {
    Create();
    // Without a project the call does nothing, not even a log entry.
    dm->ShowElementList();
    EXPECT_EQ(dm->ElementListWindow(), nullptr);
    OpenSampleProject();
    dm->ShowElementList();
    dm->ShowElementList();
    // The second call brings the existing window forward instead of opening another.
    EXPECT_EQ(ui.Log, (std::vector<std::string>{"ShowList", "BringListToFront"}));
    // An element created while the list is open gets its node without a refresh being asked for.
    TElement::Create(eltElemItemWindow, *envelope, "W3");
    EXPECT_EQ(ui.Log[2], "AddNode W3 under E");
    dm->RefreshElementForms();
    // False means close without the question about saving.
    dm->CloseProject(false);
    EXPECT_EQ(dm->ElementListWindow(), nullptr);
    EXPECT_EQ(ui.Log.back(), "CloseList");
}

// ---- project files -----------------------------------------------------------------------------

class ProjectTest : public DataModuleTest {
protected:
    // Builds the module on the full shipped data and does not register the test classes, so
    // projects opened here are made of the program's own kinds, such as TElemBuilding.
    ProjectTest() {
        TDataModuleSettings s = Settings();
        s.DataFolder = ShippedData;
        dm = std::make_unique<TdmCalvane>(s, ui);
        installer = std::make_unique<TServicesInstaller>(*dm);
        dm->LoadReferenceData();
    }
    const std::string sample = ExamplesFolder() + "/sample.bld";
};

TEST_F(ProjectTest, OpenShowsListAndEditorAndLeavesProjectUnmodified) {
    ASSERT_TRUE(dm->OpenProject(sample, OpenShowList | OpenEditBuilding));
    ASSERT_NE(dm->Building(), nullptr);
    EXPECT_EQ(dm->ProjectPath(), sample);
    // Neither loading nor showing the editor may count as a change, or closing at once would ask
    // about saving.
    EXPECT_FALSE(dm->ProjectModified());
    EXPECT_NE(dm->ElementListWindow(), nullptr);
    EXPECT_EQ(std::count(ui.Log.begin(), ui.Log.end(), "Show " + dm->Building()->Name()), 1);
    EXPECT_EQ(dm->FileVersion(), 3);
}

TEST_F(ProjectTest, NormAndPeriodAreThoseOfTheBuildingClass) {
    ASSERT_TRUE(dm->OpenProject(sample, 0));
    auto *building = dynamic_cast<TElemBuilding *>(dm->Building());
    ASSERT_NE(building, nullptr);
    EXPECT_EQ(dm->NormIndex(), 1); // the sample's proof
    // Set while the proof norm is in force, the months are stored but do not count: the period
    // stays 1 to 12. They take effect below, once the norm goes back to 0.
    building->Set(TElemBuilding::period_First_Month, 10);
    building->Set(TElemBuilding::period_Last_Month, 4);
    EXPECT_EQ(dm->CalcFirstMonth(), 1);
    EXPECT_EQ(dm->CalcLastMonth(), 12);
    dm->SetNorm(0);
    EXPECT_EQ(building->Norm(), 0);
    EXPECT_EQ(dm->CalcFirstMonth(), 10);
    EXPECT_EQ(dm->CalcLastMonth(), 4);
}

TEST_F(ProjectTest, SaveQuestionDecidesWhetherTheProjectCloses) {
    const std::string saved = (tmp.Path() / "saved.bld").string();
    ASSERT_TRUE(dm->OpenProject(sample, 0));
    // The question is asked for a modified project, so each round below marks it again before
    // closing.
    dm->Building()->MarkModifiedAndNotify();

    ui.SaveAnswer = TSaveAnswer::Cancel;
    EXPECT_FALSE(dm->CloseProject(true));
    EXPECT_NE(dm->Building(), nullptr);
    EXPECT_EQ(
        std::count(ui.Log.begin(), ui.Log.end(), "AskToSave Voulez-vous sauver votre projet ?"), 1);

    // Yes with a save that fails keeps the project open.
    ui.SaveAnswer = TSaveAnswer::Yes;
    // No save command is set yet, which counts as a failed save, so the project must stay open or
    // the changes would be lost.
    EXPECT_FALSE(dm->CloseProject(true));

    // From here on, answering Yes saves to a real file, and the result of that save decides
    // whether the project closes.
    ui.SaveCommand = [&] { return dm->SaveProject(saved); };
    EXPECT_TRUE(dm->CloseProject(true));
    EXPECT_EQ(dm->Building(), nullptr);
    EXPECT_EQ(dm->ProjectPath(), "");
    EXPECT_EQ(dm->FileVersion(), -1);

    // The saved file opens again; No closes a modified project unsaved.
    ASSERT_TRUE(dm->OpenProject(saved, 0));
    EXPECT_EQ(dm->ProjectPath(), saved);
    dm->Building()->MarkModifiedAndNotify();
    ui.SaveAnswer = TSaveAnswer::No;
    EXPECT_TRUE(dm->CloseProject(true));
    ui.WarnUnsaved = false;
    ASSERT_TRUE(dm->OpenProject(saved, 0));
    dm->Building()->MarkModifiedAndNotify();
    // Cancel would keep the project open if the question were asked, so a successful close proves
    // that it was not.
    ui.SaveAnswer = TSaveAnswer::Cancel;
    EXPECT_TRUE(dm->CloseProject(true)); // the option is off: no question
}

TEST_F(ProjectTest, UnreadableFileLeavesNoProjectOpen) {
    // A project is opened first to show that a failed opening does not leave the previous one in
    // place.
    ASSERT_TRUE(dm->OpenProject(sample, 0));
    EXPECT_THROW(dm->OpenProject((tmp.Path() / "missing.bld").string(), 0), Error);
    EXPECT_EQ(dm->Building(), nullptr);
    EXPECT_EQ(dm->ProjectPath(), "");
    // With no project, saving returns false and creates no file, rather than throwing.
    EXPECT_FALSE(dm->SaveProject((tmp.Path() / "nothing.bld").string()));
    EXPECT_FALSE(fs::exists(tmp.Path() / "nothing.bld"));
}

TEST_F(ProjectTest, AFileThatCannotBeWrittenIsSaidInTheUsersLanguage) {
    ASSERT_TRUE(dm->OpenProject(sample, 0));
    dm->Building()->MarkModifiedAndNotify();
    // The parent folder is deliberately not created, which is what makes the write fail.
    const std::string file = (tmp.Path() / "no folder" / "p.bld").string();
    const std::pair<int, std::string> cases[] = {
        {LanguageFrench,
         "Le fichier " + file + " n'a pas pu être écrit : le dossier n'existe pas."},
        {LanguageGerman,
         "Die Datei " + file + " konnte nicht geschrieben werden: der Ordner existiert nicht."},
        {LanguageEnglish, "The file " + file + " could not be written: the folder does not exist."},
        {LanguageItalian,
         "Non è stato possibile scrivere il file " + file + ": la cartella non esiste."},
    };
    for (const auto &[language, message] : cases) {
        dm->ApplyLanguage(language);
        try {
            dm->SaveProject(file);
            // Reached only if the save returns instead of throwing; without it the loop would pass
            // with no message checked.
            ADD_FAILURE() << "saved";
        } catch (const Error &e) {
            EXPECT_EQ(e.what(), message);
        }
        // A failed save must change neither the modified mark nor the path. Otherwise the project
        // could be closed without a question, or later be saved to a place that does not exist.
        EXPECT_TRUE(dm->ProjectModified());
        EXPECT_EQ(dm->ProjectPath(), sample);
    }
}

TEST_F(ProjectTest, ModelFileDialogsStartInTheModelFolderMadeWhenFirstNeeded) {
    ASSERT_TRUE(dm->OpenProject(sample, 0));
    // Opening a project alone does not make the folder; asking for models does, even when the
    // dialog is then cancelled.
    ASSERT_FALSE(fs::exists(dm->ModelFolder()));
    dm->OpenModels(); // cancelled
    EXPECT_TRUE(fs::is_directory(dm->ModelFolder()));
    EXPECT_NE(std::find(ui.Log.begin(), ui.Log.end(), "OpenModelDialog " + dm->ModelFolder()),
              ui.Log.end());
}

// ---- uncertainty overrides ----------------------------------------------------------------------

TEST_F(DataModuleTest, OverrideRunResetsCachesAndRepeatsWithTheSameSeed) {
    Create();
    OpenSampleProject();
    // Fills the cache first, so that the later -1 shows a reset and not a value that was never
    // computed.
    window1->TransmissionCoefficient();
    ASSERT_EQ(window1->CachedH(), 1);

    // One full run: seed, switch overrides on, read both windows, switch off. The values are read
    // in the same order each time, so that two runs with one seed can be compared.
    auto analysis = [&] {
        dm->BeginUncertaintyAnalysis(99);
        dm->StartOverrides(true);
        const long double a = window1->Get(TTestWindow::U_Value1);
        const long double b = window2->Get(TTestWindow::U_Value1);
        dm->StartOverrides(false);
        return std::pair(a, b);
    };
    const auto first = analysis();
    EXPECT_EQ(window1->CachedH(), -1);
    EXPECT_NE(first.first, 1.2L);
    // Two windows with the same stored value get separate draws.
    EXPECT_NE(first.first, first.second);
    EXPECT_EQ(analysis(), first);
    EXPECT_FALSE(dm->OverridesActive());
    EXPECT_EQ(window1->Get(TTestWindow::U_Value1), 1.2L);
}

// ---- folders ------------------------------------------------------------------------------------

TEST(DataModuleFolders, ResolvedFromEnvironmentProgramAndHome) {
    TempFolder tmp{"dm"};
    fs::create_directories(tmp.Path() / "prefix" / "bin");
    fs::create_directories(tmp.Path() / "prefix" / "share" / "calvane");
    fs::create_directories(tmp.Path() / "bare" / "bin");
    std::map<std::string, std::string> env;
    TFolderSources s;
    // Stands in for the real environment. It looks in the map at call time, so entries added to
    // env below take effect without setting up the sources again.
    s.Environment = [&](const std::string &name) -> std::optional<std::string> {
        auto it = env.find(name);
        return it == env.end() ? std::nullopt : std::optional(it->second);
    };
    s.SourceDataFolder = "/src/data";
    s.HomeFolder = "/home/anna";

    s.ExecutableFolder = (tmp.Path() / "prefix" / "bin").string();
    // The folder share/calvane beside bin exists under this prefix and is preferred to the source
    // folder; the bare prefix below has none and falls back to it.
    EXPECT_EQ(ResolveDataFolder(s), (tmp.Path() / "prefix" / "share" / "calvane").string());
    s.ExecutableFolder = (tmp.Path() / "bare" / "bin").string();
    EXPECT_EQ(ResolveDataFolder(s), "/src/data");
    env["CALVANE_DATA"] = "/opt/data";
    EXPECT_EQ(ResolveDataFolder(s), "/opt/data");

    // With no HOME in the environment, the home folder given in the sources is used.
    EXPECT_EQ(ResolveUserFolder(s), "/home/anna/.local/share/calvane");
    env["HOME"] = "/home/other";
    EXPECT_EQ(ResolveUserFolder(s), "/home/other/.local/share/calvane");
    // A relative XDG_DATA_HOME is ignored, so the result still comes from HOME.
    env["XDG_DATA_HOME"] = "relative/ignored";
    EXPECT_EQ(ResolveUserFolder(s), "/home/other/.local/share/calvane");
    env["XDG_DATA_HOME"] = "/xdg";
    EXPECT_EQ(ResolveUserFolder(s), "/xdg/calvane");
    // Taken as it stands, with no "calvane" added, and ahead of the other variables.
    env["CALVANE_USER"] = "/u";
    EXPECT_EQ(ResolveUserFolder(s), "/u");
}

// ---- kinds --------------------------------------------------------------------------------------

// A zone base with a class of its own, whatever its subclass kinds have.
class TOtherZoneBase : public TKind<TOtherZoneBase, TElement, eltElemZone> {
public:
    static constexpr PropDecl Decls[] = {Real("Zone_Only_Value", "0")};
    // Extends TElement directly, so the heated zone's table, built on that of TElemZone, no longer
    // extends its base once this class is registered.
    static constexpr PropTable Table{TElement::Table, Decls};
};

TEST(KindRegistration, TheProgramsRegistryIsSoundAndAHalfRegisteredOneIsRefused) {
    TKindRegistry registry;
    RegisterCoreKinds(registry);
    RegisterBuildingKinds(registry);
    RegisterEnvelopeKinds(registry);
    // Compared with an empty list rather than tested for emptiness, so that a failure prints the
    // problems found.
    EXPECT_EQ(registry.Check(), std::vector<std::string>{});
    EXPECT_EQ(CheckUncertainDeclarations(registry), std::vector<std::string>{});
    EXPECT_NO_THROW(RequireSoundKinds(registry));

    // Replaces the class of the zone base alone; the zone kinds below it keep the classes they
    // had.
    registry.Register<TOtherZoneBase>(eltElemZone);
    try {
        RequireSoundKinds(registry);
        ADD_FAILURE() << "a half-registered hierarchy was accepted";
    } catch (const Error &e) {
        EXPECT_NE(std::string(e.what()).find(
                      "TElemZoneHeated: its property table does not extend that of TElemZone"),
                  std::string::npos)
            << e.what();
    }
}

TEST_F(DataModuleTest, ProjectHoldingAKindWithoutAClassFailsTheReadinessCheckNamingIt) {
    Create();
    // Doors stay generic here, whatever class the program has for them.
    dm->KindRegistry().Register<stub::TElemItemDoor>(eltElemItemDoor);
    // Comes after the stub is registered, because an element's class is fixed when it is created.
    OpenSampleProject();
    TElement::Create(eltElemItemDoor, *envelope, "Porte d'entrée");
    TMessageList messages;
    // One door without a class is enough to make the whole tree not ready. The message gives the
    // element's own name first, then that of its kind.
    EXPECT_NE(dm->Building()->CheckTree(dm->NormIndex(), &messages), CheckReady);
    EXPECT_NE(std::find(messages.begin(), messages.end(),
                        "Porte d'entrée : Porte n'est pas calculé par cette version"),
              messages.end());
}

} // namespace
} // namespace calv::test
