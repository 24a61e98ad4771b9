/*
 * Exercises a glazing list through its whole round trip: rows read from table files, saved to a
 * user file, written to and read from project text, and shown in a display table. The fixture
 * gives each test an unused user folder and a small library of three glazings, so counts such as 4
 * or 5 mean the library plus what the test added. Building a second list over the same folders
 * stands for the next program start. Whether the user file was rewritten is judged from its .bak
 * copy, which appears when an existing file is replaced. The last test runs on the shipped data
 * instead of the fixtures.
 */
#include "refdata/glazing.h"

#include "core/toolbox/error.h"
#include "core/toolbox/table_file.h"
#include "core/toolbox/text_file.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace calv {
namespace {

namespace fs = std::filesystem;
using test::ShippedDataFolder;
using test::TempFolder;
using test::TestDataFolder;

const std::string FixtureDir = TestDataFolder() + "/glz";
// Holds three glazings, and the counts below depend on that number. Adding a row to this library
// changes the expectations of most tests here.
const std::string LibraryDir = FixtureDir + "/library";
// Lower case on purpose: the list stores this identifier in upper case, so lookups with this text
// also check that letter case is ignored.
const std::string DefaultIdLower = "{433e0cd6-4041-405f-a778-90076ec7a0db}";
const std::string TranslucentId = "{9C4B2F6E-1D2A-4E7B-8F3C-5A6B7C8D9E01}";

// A fresh user folder per test (not created, nor its parent: the first write must create both).
class GlazingTest : public ::testing::Test {
protected:
    std::string UserFile() const { return m_user + "/customs.GL3"; }
    std::string BakFile() const { return UserFile() + ".bak"; }

    // Reads the file directly as a table, without a TGlazingList, so the checks see the stored
    // columns and rows rather than the list's interpretation of them.
    TMemTable ReadUserFile() const {
        TMemTable t;
        ReadTableFile(UserFile(), t);
        return t;
    }

    // Loads the library and whatever the user folder holds at that moment. Calling it again after
    // a save therefore simulates a restart. It uses EXPECT rather than ASSERT because GoogleTest's
    // fatal assertions need a function returning void.
    std::unique_ptr<TGlazingList> LoadedList() {
        auto list = std::make_unique<TGlazingList>(LibraryDir, m_user);
        TAString log;
        EXPECT_TRUE(list->LoadGlazings(log));
        EXPECT_TRUE(log.empty());
        return list;
    }

    TempFolder m_root{"glazing"};
    // Must stay declared after m_root: members are initialised in declaration order, and this path
    // is built from the temporary folder.
    std::string m_user = (m_root / "home" / "GLZ").string();
};

// Returns a glazing that is not yet in the list; the caller either passes it to Add or saves it
// directly. The same name goes into all languages, and Gp, SrcType and the standard keep their
// initial values unless the test sets them.
std::unique_ptr<TGlazing> MakeGlazing(const TGlazingList &list, const std::string &name,
                                      long double u, long double g, long double tLum) {
    auto glazing = std::make_unique<TGlazing>(list);
    glazing->uqId = TGlazing::NewId();
    glazing->U = u;
    glazing->Gg = g;
    glazing->TLum = tLum;
    glazing->GlzType = GlzWindow;
    for (auto &n : glazing->Names)
        n = name;
    return glazing;
}

// ---- glazing files --------------------------------------------------------------------------

TEST_F(GlazingTest, LibraryRowsLoadWithTheirValuesAndStandards) {
    auto list = LoadedList();
    ASSERT_EQ(list->Count(), 3u);
    // The identifier is found whatever its letter case; blanks around "uqid" are dropped.
    const TGlazing *def = list->Find(DefaultIdLower);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->uqId, std::string(DefaultGlazingId));
    EXPECT_EQ(def->Names, (TAString{"Défaut", "Standard", "Default", "Predefinito"}));
    EXPECT_EQ(def->U, static_cast<long double>(1.1)); // table files hold doubles
    EXPECT_EQ(def->Gas, "Argon");
    EXPECT_EQ(def->NbGlz, 2);
    EXPECT_EQ(def->SrcType, GlzSrcLibrary);
    const TGlazing *ti = list->Find(TranslucentId);
    ASSERT_NE(ti, nullptr);
    EXPECT_EQ(ti->Supplier, "Lumina");
    EXPECT_EQ(ti->GlzType, GlzTranslucentInsulation);
    // The file declared standard 5; 0 stays undeclared.
    EXPECT_EQ(list->NormName(5), "SIA 999");
    EXPECT_EQ(list->NormName(1), "EN673/EN410");
    EXPECT_EQ(list->NormName(0), "unk");
    // Lookup by name too, and nothing for unknown or empty texts.
    EXPECT_EQ(list->Find(" transparente DÄMMUNG"), nullptr); // folding is ASCII only
    EXPECT_EQ(list->Find("transparente Dämmung"), ti);
    EXPECT_EQ(list->Find("{00000000-0000-0000-0000-000000000000}"), nullptr);
    EXPECT_EQ(list->Find(""), nullptr);
}

TEST_F(GlazingTest, KnownIdentifierInALaterFileIsSkipped) {
    TGlazingList list(LibraryDir, m_user);
    TAString log;
    EXPECT_TRUE(list.LoadGl3File(LibraryDir + "/glazings.GL3", log));
    // The second reading meets identifiers that are all known. It returns false but logs nothing,
    // so a false result alone does not mean that the file was unreadable.
    EXPECT_FALSE(list.LoadGl3File(LibraryDir + "/glazings.GL3", log));
    EXPECT_EQ(list.Count(), 3u);
    EXPECT_TRUE(log.empty());
}

TEST_F(GlazingTest, RepeatedIdentifierWithinAFileKeepsTheFirstRow) {
    // Two rows share one identifier, written in another letter case the second time.
    TMemTable t;
    ReadTableFile(LibraryDir + "/glazings.GL3", t);
    // Dropping the rows but keeping the columns gives an empty table with the library's layout,
    // which the loop below can fill by field name.
    t.Clear();
    const std::string bare = "7A3F0000-0000-4000-8000-0000000000AB";
    // The two U values tell the rows apart: 1.5 in the loaded glazing proves that the first row
    // was kept, 0.7 would mean that the second replaced it.
    for (const auto &[id, u] : {std::pair{bare, 1.5}, std::pair{LowerCase(bare), 0.7}}) {
        const std::size_t row = t.Append();
        t.SetValue(row, "uqid", FieldValue(id));
        t.SetValue(row, "display-fr", FieldValue(std::string("Doublon")));
        t.SetValue(row, "U", FieldValue(u));
        t.SetValue(row, "GlzType", FieldValue(std::int64_t{1}));
    }
    fs::create_directories(m_user);
    const std::string file = m_user + "/twice.GL3";
    WriteTableFile(file, t);

    // LoadGl3File is called on this one file and LoadGlazings is not, so the library's three
    // glazings stay out and the count is 1.
    TGlazingList list(LibraryDir, m_user);
    TAString log;
    // False although one row was added: the result reports that a row was skipped, and the empty
    // log shows that a duplicate is not treated as an error.
    EXPECT_FALSE(list.LoadGl3File(file, log));
    EXPECT_TRUE(log.empty());
    ASSERT_EQ(list.Count(), 1u);
    // The file holds the identifier without braces; the list adds them on loading.
    EXPECT_EQ(list.Item(0).uqId, "{" + bare + "}");
    EXPECT_EQ(list.Item(0).U, static_cast<long double>(1.5));
}

TEST_F(GlazingTest, DamagedUserFileIsReportedAndTheLibraryStillLoads) {
    fs::create_directories(m_user);
    {
        // The text breaks off inside the table definition, after one column. The extension is in
        // lower case and the name is not the usual customs.GL3, so this also checks that other
        // files of the user folder are picked up.
        TextFileWriter w;
        w.WriteLine("\"@@FILE VERSION@@\",\"251\"");
        w.WriteLine("\"@@TABLEDEF START@@\"");
        w.WriteLine("\"uqid=String,38,\"\"uqid\"\",\"\"\"\",38,Data,\"\"\"\"\"");
        w.Commit(m_user + "/broken.gl3");
    }
    TGlazingList list(LibraryDir, m_user);
    TAString log;
    // One bad file turns the overall result to false but does not stop the loading: one log entry
    // names the file, and the three library glazings are still there.
    EXPECT_FALSE(list.LoadGlazings(log));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("broken.gl3"), std::string::npos) << log[0];
    EXPECT_EQ(list.Count(), 3u);
}

// ---- user file --------------------------------------------------------------------------------

TEST_F(GlazingTest, FirstSaveCreatesTheUserFileAndTheSecondKeepsABackup) {
    auto list = LoadedList();
    const auto first = MakeGlazing(*list, "Premier", 1.0, 0.5, 0.7);
    list->SaveCustom(*first);
    ASSERT_TRUE(fs::exists(UserFile()));
    // Nothing existed before the first save, so there is nothing to back up. Later tests rely on
    // this: after a single write there is no .bak, after two there is one.
    EXPECT_FALSE(fs::exists(BakFile()));
    TMemTable t = ReadUserFile();
    EXPECT_EQ(t.RowCount(), 1u);
    // The library's columns, in its order.
    ASSERT_EQ(t.FieldCount(), 16u);
    EXPECT_EQ(t.Field(0).name, "uqid");
    EXPECT_EQ(t.Field(15).name, "gas");
    // The identifier is stored without its braces, so they are put back before comparing with
    // uqId.
    EXPECT_EQ("{" + t.AsString(0, "uqid") + "}", first->uqId);

    const auto second = MakeGlazing(*list, "Second", 0.6, 0.5, 0.7);
    list->SaveCustom(*second);
    EXPECT_EQ(ReadUserFile().RowCount(), 2u);
    TMemTable bak;
    ReadTableFile(BakFile(), bak);
    // The backup is the state before the latest save: one row, while the current file has two.
    EXPECT_EQ(bak.RowCount(), 1u);

    // Saving a known glazing again edits its row.
    TGlazing changed = *first;
    changed.U = 0.9;
    list->SaveCustom(changed);
    t = ReadUserFile();
    // The copy has the same uqId, so the row count stays at 2 and the edited values land in row 0,
    // where the glazing was first saved.
    EXPECT_EQ(t.RowCount(), 2u);
    EXPECT_EQ(t.AsFloat(0, "U"), 0.9);
}

TEST_F(GlazingTest, OldUserFileGainsGasAndPaneColumnsAndKeepsItsRows) {
    fs::create_directories(m_user);
    fs::copy_file(FixtureDir + "/old_customs.GL3", UserFile());
    auto list = LoadedList();
    const TGlazing *old = list->Find("{5B1E0C7A-0000-4000-8000-000000000001}");
    ASSERT_NE(old, nullptr);
    // Columns absent from the old file load as an empty text and as 0, without an entry in the
    // log, which LoadedList checks.
    EXPECT_EQ(old->Gas, "");
    EXPECT_EQ(old->NbGlz, 0);

    auto added = MakeGlazing(*list, "Neu", 0.7, 0.5, 0.7);
    added->Gas = "Krypton";
    added->NbGlz = 3;
    list->SaveCustom(*added);
    const TMemTable t = ReadUserFile();
    ASSERT_TRUE(t.HasField("gas"));
    ASSERT_TRUE(t.HasField("NbGlz"));
    ASSERT_EQ(t.RowCount(), 2u);
    EXPECT_EQ(t.AsString(0, "display-de"), "Mein Glas");
    EXPECT_EQ(t.AsFloat(0, "U"), 0.9);
    EXPECT_EQ(t.AsString(0, "Supplier"), "Glasco");
    // The old row gets null in the added column, not an invented value, while its other fields
    // survive the rewrite.
    EXPECT_TRUE(t.IsNull(0, "gas"));
    EXPECT_EQ(t.AsString(1, "gas"), "Krypton");
    EXPECT_EQ(t.AsInteger(1, "NbGlz"), 3);
    EXPECT_TRUE(fs::exists(BakFile()));
}

TEST_F(GlazingTest, UserFileBringsEveryFieldBackAtTheNextStart) {
    auto list = LoadedList();
    // The values are written without the L suffix on purpose. They are doubles widened to long
    // double, so a file of doubles returns them exactly; 0.65L would come back as a slightly
    // different number.
    auto saved = MakeGlazing(*list, "", 0.65, 0.52, 0.73);
    saved->Names = {"Le mien", "Meins", "Mine", "Il mio"};
    saved->Gp = 0.578;
    // The types are bits that can be combined: 1 for the window and 4 for the collector cover give
    // the 5 expected after reloading.
    saved->GlzType = GlzWindow | GlzCollectorCover;
    saved->SrcType = GlzSrcUser;
    saved->idNorme = 2;
    saved->Supplier = "Vitro SA";
    saved->Gas = "Xenon";
    saved->NbGlz = 3;
    list->SaveCustom(*saved);
    // The file stores the standard by its name, not by its number. Reloading has to turn the name
    // back into idNorme 2, which is checked below.
    EXPECT_EQ(ReadUserFile().AsString(0, "Norme"), "EN673/DIN67507");

    const auto again = LoadedList();
    const TGlazing *g = again->Find(saved->uqId);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Names, saved->Names);
    // The file holds doubles.
    EXPECT_EQ(g->U, static_cast<long double>(0.65));
    EXPECT_EQ(g->Gg, static_cast<long double>(0.52));
    EXPECT_EQ(g->Gp, static_cast<long double>(0.578));
    EXPECT_EQ(g->TLum, static_cast<long double>(0.73));
    EXPECT_EQ(g->GlzType, 5);
    EXPECT_EQ(g->SrcType, GlzSrcUser);
    EXPECT_EQ(g->idNorme, 2);
    EXPECT_EQ(g->Supplier, "Vitro SA");
    EXPECT_EQ(g->Gas, "Xenon");
    EXPECT_EQ(g->NbGlz, 3);
}

TEST_F(GlazingTest, SaveWithoutAnyColumnSourceIsAnError) {
    // A new user file takes its columns from the library. With neither a library nor an earlier
    // user file there is no layout to use, so the save must throw before it creates anything.
    TGlazingList list(m_user + "/missing-library", m_user);
    const auto g = MakeGlazing(list, "X", 1, 0.5, 0.7);
    EXPECT_THROW(list.SaveCustom(*g), Error);
    EXPECT_FALSE(fs::exists(UserFile()));
}

// ---- project block ----------------------------------------------------------------------------

std::vector<std::string> WrittenLines(const TGlazingList &list, const TAString &ids) {
    // The writer is used as a memory buffer: Text() returns the lines, and without Commit no file
    // is produced.
    TextFileWriter w;
    list.WriteToProject(w, ids);
    return SplitLines(w.Text());
}

TEST_F(GlazingTest, BlockIsWrittenSortedOnceAndSkipsUnknownIdentifiers) {
    auto list = LoadedList();
    // Four identifiers are asked for but two blocks result: the unknown one is dropped, and the
    // default glazing, given in two letter cases, is written once. The order requested is not
    // kept, since {433E... sorts before {9C4B....
    const auto lines = WrittenLines(
        *list, {TranslucentId, "{unknown}", DefaultIdLower, std::string(DefaultGlazingId)});
    const std::vector<std::string> expected = {"BEGIN GLAZINGS",
                                               "  BEGIN {433E0CD6-4041-405F-A778-90076EC7A0DB}",
                                               "    display-fr=Défaut",
                                               "    display-de=Standard",
                                               "    display-en=Default",
                                               "    display-it=Predefinito",
                                               "    Gg=0.6",
                                               "    Gp=0.667",
                                               "    Kie=1.1",
                                               "    TLum=0.8",
                                               "    Type=1",
                                               "    SrcType=1",
                                               "    idNorme=1",
                                               "    Supplier=",
                                               "    NbGlz=2",
                                               "    Gas=Argon",
                                               "  END"};
    ASSERT_EQ(lines.size(), 2u + 2 * 16);
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(lines[i], expected[i]) << "line " << i;
    EXPECT_EQ(lines[17], "  BEGIN " + TranslucentId);
    EXPECT_EQ(lines.back(), "END");
    // Without identifiers not even an empty section is written.
    EXPECT_TRUE(WrittenLines(*list, {}).empty());
}

TEST_F(GlazingTest, GermanOnlyNameFillsEveryLanguageAndTheGlazingGoesToTheUserFile) {
    // The block is irregular on purpose: keys in other letter cases, blanks around the equals sign
    // and after the value, an empty French name, and a standard that is not a number, which must
    // read as 0.
    const std::vector<std::string> project = {"BEGIN GLAZINGS",
                                              "  BEGIN {11111111-2222-4333-8444-555555555555}",
                                              "    display-fr=",
                                              "    DISPLAY-DE = Sonnenschutzglas ",
                                              "    gg=0.35",
                                              "    Kie=1.0",
                                              "    SrcType=1",
                                              "    Type=1",
                                              "    idNorme=x",
                                              "  END",
                                              "END",
                                              "BEGIN BUILDING"};
    auto list = LoadedList();
    TMemTable table;
    list->FillTable(table, GlzAllTypes);
    // The caller has already consumed the BEGIN GLAZINGS line, so reading starts at the line after
    // it.
    std::size_t pos = 1;
    list->ReadFromProject(project, pos, &table);
    // Index 10 is the section's END and 11 is BEGIN BUILDING: the position is left on the first
    // line after the section, ready for the next reader.
    EXPECT_EQ(pos, 11u);
    const TGlazing *g = list->Find("{11111111-2222-4333-8444-555555555555}");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Names, TAString(4, "Sonnenschutzglas"));
    EXPECT_EQ(g->SrcType, GlzSrcProject); // the written SrcType is not read
    // Project text is read in long double precision, so the comparison uses 0.35L, unlike values
    // that passed through a table file of doubles.
    EXPECT_EQ(g->Gg, 0.35L);
    EXPECT_EQ(g->idNorme, 0);
    // The three library rows plus the new glazing, which the reading appends to the table filled
    // beforehand.
    EXPECT_EQ(table.RowCount(), 4u);
    ASSERT_TRUE(fs::exists(UserFile()));
    EXPECT_EQ(ReadUserFile().RowCount(), 1u);

    // Next start: the user file brings it back, and the project adds nothing more.
    auto again = LoadedList();
    ASSERT_EQ(again->Count(), 4u);
    pos = 1;
    again->ReadFromProject(project, pos);
    EXPECT_EQ(again->Count(), 4u);
    EXPECT_FALSE(fs::exists(BakFile())); // the user file was not written again
}

TEST_F(GlazingTest, NewGlazingsOfOneSectionAreWrittenToTheUserFileOnce) {
    // Three blocks, the last one repeating the first identifier in lower case.
    const std::vector<std::string> project = {"  BEGIN {AAAAAAAA-0000-4000-8000-000000000001}",
                                              "    display-fr=Premier",
                                              "    Type=1",
                                              "  END",
                                              "  BEGIN {BBBBBBBB-0000-4000-8000-000000000002}",
                                              "    display-fr=Second",
                                              "    Type=1",
                                              "  END",
                                              "  BEGIN {aaaaaaaa-0000-4000-8000-000000000001}",
                                              "    display-fr=Repris",
                                              "    Type=1",
                                              "  END",
                                              "END"};
    auto list = LoadedList();
    TMemTable table;
    list->FillTable(table, GlzAllTypes);
    std::size_t pos = 0;
    list->ReadFromProject(project, pos, &table);
    // Here the lines start without the section's header, so reading begins at 0 and ends one past
    // the last line.
    EXPECT_EQ(pos, project.size());
    EXPECT_EQ(list->Count(), 5u);
    // The third block differs from the first in letter case alone and is dropped, so the name
    // stays Premier and not Repris.
    EXPECT_EQ(list->Find("{AAAAAAAA-0000-4000-8000-000000000001}")->GetName(0), "Premier");
    EXPECT_EQ(table.RowCount(), 5u);
    EXPECT_EQ(ReadUserFile().RowCount(), 2u);
    // One write for the section: a write per glazing made long sections quadratic.
    EXPECT_FALSE(fs::exists(BakFile()));
}

TEST_F(GlazingTest, ProjectCopyNeverChangesAKnownGlazing) {
    const std::vector<std::string> project = {"  BEGIN " + DefaultIdLower, "    Kie=9", "  END",
                                              "END"};
    auto list = LoadedList();
    std::size_t pos = 0;
    list->ReadFromProject(project, pos);
    EXPECT_EQ(list->Count(), 3u);
    EXPECT_NE(list->Find(DefaultIdLower)->U, 9);
    EXPECT_FALSE(fs::exists(UserFile()));
}

TEST_F(GlazingTest, BlockWrittenAndReadBackKeepsTheGlazing) {
    auto source = LoadedList();
    // The L suffix matters here: the values travel as text and must return equal in long double,
    // with no detour through double.
    auto made = MakeGlazing(*source, "Rundreise", 0.65L, 0.52L, 0.73L);
    made->Names = {"Aller-retour", "Rundreise", "", "Andata e ritorno"};
    made->Gp = 0.578L;
    made->GlzType = 5;
    made->idNorme = 2;
    made->Supplier = "Vitro SA";
    made->Gas = "Argon";
    made->NbGlz = 3;
    const std::string id = made->uqId;
    // Copied before the move below, since Add takes over the object and leaves the pointer empty.
    const TGlazing expected = *made;
    source->Add(std::move(made));
    auto lines = WrittenLines(*source, {id});

    // This list loads no files, so all that it finds afterwards must come from the written lines.
    TGlazingList target(LibraryDir, m_user);
    std::size_t pos = 1;
    target.ReadFromProject(lines, pos);
    EXPECT_EQ(pos, lines.size());
    const TGlazing *g = target.Find(id);
    ASSERT_NE(g, nullptr);
    // The empty English name takes the first non-empty one, the French.
    EXPECT_EQ(g->Names,
              (TAString{"Aller-retour", "Rundreise", "Aller-retour", "Andata e ritorno"}));
    EXPECT_EQ(g->U, expected.U);
    EXPECT_EQ(g->Gg, expected.Gg);
    EXPECT_EQ(g->Gp, expected.Gp);
    EXPECT_EQ(g->TLum, expected.TLum);
    EXPECT_EQ(g->GlzType, 5);
    EXPECT_EQ(g->idNorme, 2);
    EXPECT_EQ(g->Supplier, "Vitro SA");
    EXPECT_EQ(g->Gas, "Argon");
    EXPECT_EQ(g->NbGlz, 3);
}

TEST_F(GlazingTest, CutSectionAddsNothingAndWritesNothing) {
    const std::vector<std::vector<std::string>> cases = {
        // the glazing's END is there, the section's is not
        {"BEGIN GLAZINGS", "  BEGIN {11111111-2222-4333-8444-555555555555}", "  display-fr=A",
         "  END"},
        // the glazing itself is cut
        {"BEGIN GLAZINGS", "  BEGIN {11111111-2222-4333-8444-555555555555}", "  display-fr=A"},
    };
    for (const auto &lines : cases) {
        // A fresh list for each case, so that one failed reading cannot influence the count seen
        // by the next.
        auto list = LoadedList();
        std::size_t pos = 1;
        // A try block instead of EXPECT_THROW, because the message is checked too: it must point
        // to a line of the project text.
        try {
            list->ReadFromProject(lines, pos);
            ADD_FAILURE() << "no error";
        } catch (const Error &e) {
            EXPECT_NE(std::string(e.what()).find("line "), std::string::npos) << e.what();
        }
        // In the first case the glazing itself is complete, yet it is not added. New glazings have
        // to be held back until the section's END is seen, otherwise a truncated project would
        // leave part of its content in the list and in the user file.
        EXPECT_EQ(list->Count(), 3u);
        EXPECT_FALSE(fs::exists(UserFile()));
    }
}

TEST_F(GlazingTest, BlockWithoutABracedIdentifierAddsNothing) {
    const std::vector<std::string> lines = {
        "  BEGIN", "    display-fr=A", "  END", "  BEGIN plain", "    display-fr=B", "  END",
        "END"};
    auto list = LoadedList();
    std::size_t pos = 0;
    // Neither block has an identifier in braces. Both are passed over up to their END without an
    // exception, and reading goes on to the end of the section.
    list->ReadFromProject(lines, pos);
    EXPECT_EQ(list->Count(), 3u);
    EXPECT_FALSE(fs::exists(UserFile()));
}

// ---- SBEM import ------------------------------------------------------------------------------

TEST_F(GlazingTest, FindOrCreateSuffixesTakenNamesAndFindsEarlierCopies) {
    auto list = LoadedList();
    list->Add(MakeGlazing(*list, "N", 2.0, 0.6, 0.8));
    list->Add(MakeGlazing(*list, "N 1", 1.2, 0.55, 0.75));
    TMemTable table;
    list->FillTable(table, GlzAllTypes);

    // The name is trimmed to N, which is taken by a glazing with other values, and so is N 1; the
    // first free suffix is 2. The count goes from 3 + 2 = 5 to 6.
    TGlazing *created = list->FindOrCreate(" N ", "Maker", 1.0, 0.5, 0.7, &table);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->Names, TAString(4, "N 2"));
    EXPECT_EQ(created->SrcType, GlzSrcProject);
    EXPECT_EQ(created->Supplier, "Maker");
    EXPECT_EQ(created->GlzType, GlzWindow);
    EXPECT_EQ(list->Count(), 6u);
    EXPECT_EQ(table.RowCount(), 6u);
    // One row although three glazings were added to the list: Add changes the list alone, while
    // FindOrCreate also saves what it creates.
    EXPECT_EQ(ReadUserFile().RowCount(), 1u);

    // The values of "N 1", given to 4 decimals, round to its own.
    EXPECT_EQ(list->FindOrCreate("N", "", 1.2004, 0.5496, 0.7501, &table), list->Find("N 1"));
    // The match returned the existing glazing, so neither a further suffix nor another entry was
    // made.
    EXPECT_EQ(list->Count(), 6u);
    // A name that is empty after trimming creates nothing and yields null, which callers have to
    // expect.
    EXPECT_EQ(list->FindOrCreate("  ", "", 1, 1, 1), nullptr);
}

TEST_F(GlazingTest, FindOrCreateTakesGpFromGOverPointNine) {
    // 0.7 / 0.9 = 0.7777... -> 0.778; a fresh name needs no suffix.
    auto list = LoadedList();
    TGlazing *g = list->FindOrCreate("Importé", "", 1.1L, 0.7L, 0.8L);
    ASSERT_NE(g, nullptr);
    // The expected value goes through RoundTo as well, so both sides carry the same rounding and
    // can be compared exactly.
    EXPECT_EQ(g->Gp, RoundTo(0.778L, 3));
    EXPECT_EQ(g->Gg, 0.7L);
    EXPECT_EQ(g->Names[0], "Importé");
}

// ---- glazing table ----------------------------------------------------------------------------

TEST_F(GlazingTest, TableRowsFollowTheTypeMaskAndTheCurrentLanguage) {
    auto list = LoadedList();
    auto user = MakeGlazing(*list, "Mien", 1, 0.5, 0.7);
    user->SrcType = GlzSrcUser;
    // Bits 1 and 2 give type 3. The mask 2 used below still selects this glazing, because sharing
    // one bit with the mask is enough.
    user->GlzType = GlzWindow | GlzTranslucentInsulation;
    list->Add(std::move(user));

    TMemTable table;
    list->FillTable(table, GlzTranslucentInsulation);
    ASSERT_EQ(table.RowCount(), 2u); // sorted by name: "Isolation translucide", "Mien"
    EXPECT_EQ(table.AsString(0, "Name"), "Isolation translucide");
    // Locked follows the source: the library's glazing is locked, the one marked GlzSrcUser is
    // not.
    EXPECT_TRUE(table.AsBoolean(0, "Locked"));
    EXPECT_EQ(table.AsString(0, "Norme"), "SIA 999");
    EXPECT_EQ(table.AsString(1, "Name"), "Mien");
    EXPECT_FALSE(table.AsBoolean(1, "Locked"));
    // Type_GLZ1, Type_GLZ2 and Type_GLZ4 hold the value of their bit or 0, not 0 or 1: type 3
    // gives 1, 2 and 0. The TGLZ columns give the same bits as booleans.
    EXPECT_EQ(table.AsInteger(1, "Type_GLZ1"), 1);
    EXPECT_EQ(table.AsInteger(1, "Type_GLZ2"), 2);
    EXPECT_EQ(table.AsInteger(1, "Type_GLZ4"), 0);
    EXPECT_TRUE(table.AsBoolean(1, "TGLZ2"));
    EXPECT_FALSE(table.AsBoolean(1, "TGLZ4"));

    list->SetCurrentLanguage(1);
    // Names are replaced in place and the rows are not sorted again: Mien would now come before
    // Transparente Dämmung, yet the translucent glazing stays in row 0 and can still be found from
    // its row.
    list->RefreshNames(table);
    EXPECT_EQ(table.AsString(0, "Name"), "Transparente Dämmung");
    EXPECT_EQ(list->RowGlazing(table, 0), list->Find(TranslucentId));
}

// ---- shipped data -----------------------------------------------------------------------------

TEST(ShippedGlazings, LoadWithoutErrorAndHoldTheDefaultGlazing) {
    TGlazingList list(ShippedDataFolder() + "/GLZ", "");
    TAString log;
    EXPECT_TRUE(list.LoadGlazings(log));
    // The streamed log[0] is evaluated only if the check fails, that is, when the log has an
    // entry, so an empty log is not indexed.
    EXPECT_TRUE(log.empty()) << log[0];
    const TGlazing *def = list.Find(DefaultGlazingId);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->GlzType & GlzWindow, GlzWindow);
    int translucent = 0, covers = 0;
    for (std::size_t i = 0; i < list.Count(); ++i) {
        const TGlazing &g = list.Item(i);
        // The comparison adds 1 or 0. A glazing with several type bits can count in both totals.
        translucent += (g.GlzType & GlzTranslucentInsulation) != 0;
        covers += (g.GlzType & GlzCollectorCover) != 0;
        for (const auto &n : g.Names)
            EXPECT_FALSE(n.empty()) << g.uqId;
        EXPECT_GT(g.U, 0) << g.uqId;
        // Gp must not be below Gg, in line with the g / 0.9 rule of FindOrCreate: 0.6 goes with
        // 0.667 in the fixture library.
        EXPECT_GE(g.Gp, g.Gg) << g.uqId;
    }
    EXPECT_GE(translucent, 1);
    EXPECT_GE(covers, 1);
}

} // namespace
} // namespace calv
