#include "datamodule/project_file.h"

#include "building/building.h"
#include "building/building_kinds.h"
#include "core/element.h"
#include "core/element_stubs.h"
#include "core/model_list.h"
#include "core/services.h"
#include "core/toolbox/error.h"
#include "core/toolbox/text_file.h"
#include "datamodule/datamodule.h"
#include "refdata/glazing.h"
#include "refdata/material.h"
#include "refdata/meteo.h"
#include "support/headless_datamodule_ui.h"
#include "support/headless_services.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

using namespace calv;
using namespace calv::test;

namespace {

namespace fs = std::filesystem;

const std::string Fixture = TestDataFolder() + "/projects/roundtrip.bld";

class ProjectFile : public ::testing::Test {
protected:
    ProjectFile() { fs::create_directories(folder / "user"); }
    ~ProjectFile() override {
        models.Clear();
        building.reset();
    }

    std::string WriteLines(const std::string &name, const std::vector<std::string> &lines) {
        TextFileWriter w;
        for (const auto &l : lines)
            w.WriteLine(l);
        w.Commit(folder.File(name));
        return folder.File(name);
    }
    std::string Written() {
        TextFileWriter out;
        WriteProjectText(out, parts, info);
        return out.Text();
    }

    THeadlessServices services;
    TServicesInstaller installer{services};
    TempFolder folder{"project"};
    // The test library knows none of the fixture's glazings; new ones go to the user folder.
    TGlazingList glazings{TestDataFolder() + "/glz/library", (folder / "user").string()};
    TMaterialList materials;
    TMeteoList stations;
    TModelList models;
    std::unique_ptr<TElement> building;
    int fileVersion = -1;
    TGuidRegistry guids;
    TProjectParts parts = [this] {
        TProjectParts p{glazings, materials, stations, models, building, fileVersion};
        p.Guids = &guids;
        return p;
    }();
    TProjectWriteInfo info{"calvane", "0.1 (build 0)", [] { return TDateTime{2026, 3, 14, 9, 5}; }};
};

// ---- reading and writing whole projects ----------------------------------------------------

TEST_F(ProjectFile, FixtureResavesByteForByte) {
    ReadProject(Fixture, parts);
    ASSERT_TRUE(building);
    const std::string path = folder.File("resaved.bld");
    ASSERT_TRUE(WriteProject(path, parts, info));
    const std::string diff = FirstDifference(ReadBytes(Fixture), ReadBytes(path));
    EXPECT_TRUE(diff.empty()) << diff;

    // What was read: the version, the three reference blocks, both models, the tree.
    EXPECT_EQ(fileVersion, 3);
    EXPECT_EQ(glazings.Count(), 2u);
    EXPECT_EQ(materials.Count(), 3);
    EXPECT_NE(stations.Find("Testville"), nullptr);
    ASSERT_EQ(models.Count(), 2);
    EXPECT_EQ(models.GetEntry(1)->Model().Name(), "Mur type 30% isolé");
    TElement &wall = *building->GetChild(0)->GetChild(0);
    EXPECT_EQ(wall.GetChild(0)->Model(), &models.GetEntry(0)->Model());
    ASSERT_EQ(wall.Trash().size(), 1u);
    EXPECT_EQ(wall.Trash()[0]->Name(), "Ancienne fenêtre");
    EXPECT_FALSE(building->AnyModified() || models.AnyModified());
    EXPECT_TRUE(guids.Contains("22334455-6677-4889-9aab-bccddeeff001"));
    // Glazings brought by a project are kept for the next start.
    EXPECT_TRUE(fs::exists(folder / "user" / "customs.GL3"));
}

TEST_F(ProjectFile, HeadingLinesNameProgramVersionAndTime) {
    building = TElement::CreateRoot(eltElemBuilding, "B");
    info = {"calvane-cli", "2.3 (build 41)", [] { return TDateTime{2027, 1, 2, 3, 4, 59}; }};
    const auto lines = SplitLines(Written());
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0], "# HEADING calvane-cli 2.3 (build 41)");
    EXPECT_EQ(lines[1], "PRG_VERSION=2.3 (build 41)");
    EXPECT_EQ(lines[2], "WRITEN_DATE=2027.01.02 03:04");
    EXPECT_EQ(lines[3], "FILE_VERSION=3");
    // No glazing, material, known station or model: the building follows at once.
    EXPECT_EQ(lines[4], "BEGIN BUILDING");
}

TEST_F(ProjectFile, ReferenceBlocksHoldWhatTheTreeAndTheModelsUseOnce) {
    ReadProject(Fixture, parts);
    // A glazing used only by a trashed window stays; the model's glazing comes along; the
    // unknown one of the basement window is skipped. Sorted, each once.
    TElement &trashed = *building->GetChild(0)->GetChild(0)->Trash()[0];
    ASSERT_TRUE(trashed.IsInTrash());
    const auto lines = SplitLines(Written());
    std::vector<std::string> begins;
    for (const auto &l : lines)
        if (l.rfind("  BEGIN {", 0) == 0)
            begins.push_back(l.substr(8));
    EXPECT_EQ(begins, (std::vector<std::string>{
                          "{2B7E41C0-5A3D-4F1E-8B62-7C9D0E1F2A31}", // model window
                          "{9C41D2E7-0B6A-4C38-A15F-3E2D1C0B9A87}", // trashed window
                          "{1A2B3C4D-0001-4E5F-8A9B-0C1D2E3F4A51}", // wall and floor
                          "{5E6F7A8B-0002-4C3D-9E8F-7A6B5C4D3E21}", // wall and model
                          "{A0B1C2D3-0003-4E4F-8A5B-6C7D8E9F0A12}", // model only
                      }));
}

TEST_F(ProjectFile, BlocksAreAcceptedInAnyOrderAndUnknownOnesSkipped) {
    const std::string path =
        WriteLines("order.bld", {"BEGIN BUILDING",
                                 "  Name = Ordre",
                                 "  Station = Nulle-part",
                                 "  BEGIN WINDOW",
                                 "    glz_type = {11111111-2222-4333-8444-555555555555}",
                                 "  END",
                                 "END",
                                 "BEGIN EXTRAS",
                                 "  some = thing",
                                 "BEGIN METEO",
                                 "  station=Nulle-part",
                                 "  Te_min=-3",
                                 "END",
                                 "begin glazings",
                                 "  BEGIN {11111111-2222-4333-8444-555555555555}",
                                 "    display-fr=Vitrage",
                                 "    Kie=1.1",
                                 "  END",
                                 "END",
                                 "file_version=3"});
    ReadProject(path, parts);
    EXPECT_EQ(building->Name(), "Ordre");
    EXPECT_EQ(fileVersion, 3);
    ASSERT_NE(stations.Find("Nulle-part"), nullptr);
    EXPECT_EQ(stations.Find("Nulle-part")->Te_min, -3);
    ASSERT_NE(glazings.Find("{11111111-2222-4333-8444-555555555555}"), nullptr);
    // Written back in the writer's order.
    std::vector<std::string> sections;
    for (const auto &l : SplitLines(Written()))
        if (l.rfind("BEGIN ", 0) == 0)
            sections.push_back(l);
    EXPECT_EQ(sections,
              (std::vector<std::string>{"BEGIN GLAZINGS", "BEGIN METEO", "BEGIN BUILDING"}));
}

// A hand-edited file with the models after the building: the elements still find their models,
// and the resave is the fixture again.
TEST_F(ProjectFile, ModelsAfterTheBuildingLinkTheSameAndResaveTheSame) {
    const auto lines = SplitLines(ReadBytes(Fixture));
    const auto modelsAt = std::find(lines.begin(), lines.end(), "BEGIN MODELS");
    const auto buildingAt = std::find(lines.begin(), lines.end(), "BEGIN BUILDING");
    ASSERT_TRUE(modelsAt < buildingAt);
    std::vector<std::string> reordered(lines.begin(), modelsAt);
    reordered.insert(reordered.end(), buildingAt, lines.end());
    reordered.insert(reordered.end(), modelsAt, buildingAt);
    // The bytes as they are: the fixture is in the file code page.
    std::string bytes;
    for (const auto &l : reordered)
        bytes += l + "\r\n";
    const std::string file = folder.File("reordered.bld");
    std::ofstream(file, std::ios::binary) << bytes;
    ReadProject(file, parts);
    const std::string path = folder.File("resaved.bld");
    ASSERT_TRUE(WriteProject(path, parts, info));
    const std::string diff = FirstDifference(ReadBytes(Fixture), ReadBytes(path));
    EXPECT_TRUE(diff.empty()) << diff;
}

TEST_F(ProjectFile, SecondBuildingIsAnErrorAndChangesNothing) {
    const std::string path =
        WriteLines("two.bld", {"FILE_VERSION=3", "BEGIN BUILDING", "  Name = Un", "END",
                               "BEGIN BUILDING", "  Name = Deux", "END"});
    try {
        ReadProject(path, parts);
        FAIL() << "read";
    } catch (const Error &e) {
        EXPECT_NE(std::string(e.what()).find("two.bld"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(building);
    EXPECT_EQ(fileVersion, -1);
}

TEST_F(ProjectFile, FileVersionLine) {
    struct Case {
        const char *line;
        std::optional<int> version;
    } cases[] = {
        {"FILE_VERSION=3", 3},
        {"file_version=3", 3},
        {"FILE_VERSION = 3", -1},
        {"FILE_VERSION= 2", 2},
        {"FILE_VERSION:1", 1},
        {"FILE_VERSION=x", -1},
        {"FILE_VERSION", {}},
        {"FILE_VERSIONS=3", {}},
        {"FILE_VERSION_2=3", {}},
        {"PRG_VERSION=3", {}},
        {"FILE_VERSION=99999999999", -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FileVersionOfLine(c.line), c.version) << c.line;
}

TEST_F(ProjectFile, OlderVersionsFindModelsByNameAndKeepEscapesAsWritten) {
    // Version 2: values unescaped, models named on begin lines by name. The wall model clashes
    // with the window model read before it and is found under its former name.
    const std::string v2 = WriteLines(
        "v2.bld", {"FILE_VERSION=2", "BEGIN MODELS", "  BEGIN WINDOW", "    Name = Mur", "  END",
                   "  BEGIN ENVELOPPE_WALL", "    Name = Mur", "  END", "END", "BEGIN BUILDING",
                   "  Note = 50%%", "  BEGIN ENVELOPPE_WALL = Mur", "  END", "END"});
    ReadProject(v2, parts);
    ASSERT_EQ(models.Count(), 2);
    EXPECT_EQ(models.GetEntry(1)->Model().Name(), "Mur.1");
    EXPECT_EQ(building->GetChild(0)->Model(), &models.GetEntry(1)->Model());
    std::string note;
    building->PropertyTextOf("Note", note);
    EXPECT_EQ(note, "50%");

    // No version line: the oldest format, values taken as written.
    const std::string v1 = WriteLines("v1.bld", {"BEGIN BUILDING", "  Note = 50%%", "END"});
    ReadProject(v1, parts);
    EXPECT_EQ(fileVersion, -1);
    EXPECT_EQ(models.Count(), 0); // the library of the file read, empty
    building->PropertyTextOf("Note", note);
    EXPECT_EQ(note, "50%%");
}

TEST_F(ProjectFile, DamagedFileNamesFileAndLineAndLeavesTheOpenProjectAlone) {
    ReadProject(Fixture, parts);
    const TElement *open = building.get();
    const std::size_t glazingCount = glazings.Count();
    const int materialCount = materials.Count();
    const std::size_t stationCount = stations.Count();
    const std::size_t guidCount = guids.Count();

    // Each file brings a new glazing and station before its fault: neither may arrive.
    const std::vector<std::string> head = {"FILE_VERSION=3",
                                           "BEGIN GLAZINGS",
                                           "  BEGIN {33333333-2222-4333-8444-555555555555}",
                                           "    display-fr=Neuf",
                                           "  END",
                                           "END",
                                           "BEGIN METEO",
                                           "  station=Ailleurs",
                                           "END"};
    struct Case {
        std::vector<std::string> tail;
        std::string where; // expected in the message after the file name
    } cases[] = {
        // Missing END of a nested block: the building swallows the file.
        {{"BEGIN BUILDING", "  Name = X", "  BEGIN ZHABIT", "  END", "  BEGIN WINDOW"},
         "ligne 10)"},
        {{"BEGIN BUILDING", "  Name = X", "  BEGIN FENETRE", "  END", "END"}, "ligne 12)"},
        {{"BEGIN MODELS", "  BEGIN WINDOW", "    Name = M", "  BEGIN DOOR", "  END", "END",
          "BEGIN BUILDING", "END"},
         "ligne 11)"},
        {{"BEGIN MODELS", "  BEGIN WINDOW", "  END"}, "ligne 10)"},
        {{"BEGIN MATERIALS", "  BEGIN 12a", "  END", "END", "BEGIN BUILDING", "END"}, "line 11"},
        // The END closes the glazing, not the section.
        {{"BEGIN GLAZINGS", "  BEGIN {X}", "END"}, "ligne 10)"},
        {{"BEGIN BUILDING", "END", "BEGIN METEO", "  station=Z"}, "line 12"},
        {{"  Name = pas de bâtiment"}, ""},
    };
    int n = 0;
    for (const auto &c : cases) {
        std::vector<std::string> lines = head;
        lines.insert(lines.end(), c.tail.begin(), c.tail.end());
        const std::string path = WriteLines("damaged" + std::to_string(n++) + ".bld", lines);
        try {
            ReadProject(path, parts);
            ADD_FAILURE() << "no error for case " << n;
        } catch (const Error &e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(path), std::string::npos) << message;
            EXPECT_NE(message.find(c.where), std::string::npos) << message;
        }
        EXPECT_EQ(building.get(), open) << n;
        EXPECT_EQ(fileVersion, 3);
        EXPECT_EQ(models.Count(), 2);
        EXPECT_EQ(glazings.Count(), glazingCount) << n;
        EXPECT_EQ(materials.Count(), materialCount);
        EXPECT_EQ(stations.Count(), stationCount) << n;
        EXPECT_EQ(guids.Count(), guidCount);
    }
    EXPECT_THROW(ReadProject(folder.File("missing.bld"), parts), Error);
    EXPECT_EQ(building.get(), open);
}

// ---- saving ------------------------------------------------------------------------------

TEST_F(ProjectFile, ControlCharactersOfTheFileKeepTheMessageWhole) {
    using namespace std::string_literals;
    // The file text in a message once ended it at a NUL, losing the file and the line.
    const struct {
        std::vector<std::string> lines;
        std::string expected;
    } cases[] = {
        {{"FILE_VERSION=3", "BEGIN BUILDING", "  BEGIN WA\0LL"s, "  END", "END"}, "WA\\0LL"},
        {{"FILE_VERSION=3", "BEGIN MATERIALS", "  BEGIN 1\0a"s, "  END", "END", "BEGIN BUILDING",
          "END"},
         "'1\\0a'"},
        {{"FILE_VERSION=3", "BEGIN MATERIALS", "  BEGIN {A\0B}"s}, "{A\\0B}"},
    };
    int n = 0;
    for (const auto &c : cases) {
        const std::string path = WriteLines("nul" + std::to_string(n++) + ".bld", c.lines);
        try {
            ReadProject(path, parts);
            ADD_FAILURE() << "no error for case " << n;
        } catch (const Error &e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(c.expected), std::string::npos) << message;
            EXPECT_NE(message.find(path), std::string::npos) << message;
        }
    }
}

TEST_F(ProjectFile, SaveKeepsTheFormerFileAsBackupAndClearsMarksOnlyOnSuccess) {
    ReadProject(Fixture, parts);
    const std::string path = folder.File("maison.bld");
    ASSERT_TRUE(WriteProject(path, parts, info));
    const std::string first = ReadBytes(path);
    building->Rename("Renommé");
    models.GetEntry(0)->Model().MarkModified();
    ASSERT_TRUE(WriteProject(path, parts, info));
    EXPECT_EQ(ReadBytes(folder.File("maison.bak")), first);
    EXPECT_NE(ReadBytes(path).find("Renomm\xE9"), std::string::npos); // Windows-1252
    EXPECT_FALSE(building->AnyModified() || models.AnyModified());

    // A folder that does not exist: nothing written, the marks stay.
    building->GetChild(0)->MarkModified();
    models.GetEntry(1)->Model().MarkModified();
    EXPECT_THROW(WriteProject(folder.File("absent/maison.bld"), parts, info), Error);
    EXPECT_TRUE(building->GetChild(0)->Modified());
    EXPECT_FALSE(building->Modified());
    EXPECT_TRUE(models.GetEntry(1)->Model().Modified());

    // A project saved under a ".bak" name is not lost to its own backup.
    const std::string bak = folder.File("copie.bak");
    ASSERT_TRUE(WriteProject(bak, parts, info));
    ASSERT_TRUE(WriteProject(bak, parts, info));
    EXPECT_NE(ReadBytes(bak).find("BEGIN BUILDING"), std::string::npos);

    std::unique_ptr<TElement> none;
    TProjectParts empty{glazings, materials, stations, models, none, fileVersion};
    EXPECT_FALSE(WriteProject(folder.File("vide.bld"), empty, info));
    EXPECT_FALSE(fs::exists(folder.File("vide.bld")));
}

// ---- buildings written as generic elements --------------------------------------------------

// The key lines of the building block itself (two blanks in), and every other line.
struct TBuildingLines {
    std::vector<std::string> Own, Rest;
};

TBuildingLines SplitBuildingLines(const std::string &text) {
    TBuildingLines out;
    bool inBuilding = false;
    for (const auto &l : SplitLines(text)) {
        if (l == "BEGIN BUILDING")
            inBuilding = true;
        else if (l == "END")
            inBuilding = false;
        const bool own = inBuilding && l.size() > 2 && l.compare(0, 2, "  ") == 0 && l[2] != ' ' &&
                         l.rfind("  BEGIN", 0) != 0 && l.rfind("  END", 0) != 0;
        (own ? out.Own : out.Rest).push_back(l);
    }
    return out;
}

std::string KeyOfLine(const std::string &line) {
    return TrimBlanks(line.substr(0, line.find('=')));
}

// A project whose building a generic element wrote, read by the building's own class and saved:
// every other line stays as it was, and each of the building's lines comes back unchanged
// unless its key is dropped (unknown to the building) or "File" (the path saved to).
void ExpectBuildingLinesKept(const std::string &original, const std::string &resaved,
                             const std::set<std::string> &dropped) {
    const TBuildingLines before = SplitBuildingLines(original);
    const TBuildingLines after = SplitBuildingLines(resaved);
    EXPECT_EQ(before.Rest, after.Rest);
    // guid, status, WindowState, Name, File and the 260 properties.
    EXPECT_EQ(after.Own.size(), 265u);
    std::set<std::string> lost;
    for (const auto &line : before.Own)
        if (KeyOfLine(line) != "File" &&
            std::find(after.Own.begin(), after.Own.end(), line) == after.Own.end())
            lost.insert(KeyOfLine(line));
    EXPECT_EQ(lost, dropped);
}

// Every property of both buildings has the same file text.
void ExpectSameBuildingValues(const TElement &a, const TElement &b) {
    ASSERT_EQ(a.PropertyCount(), b.PropertyCount());
    EXPECT_EQ(a.Name(), b.Name());
    EXPECT_EQ(a.Guid(), b.Guid());
    for (int i = 0; i < a.PropertyCount(); ++i)
        EXPECT_EQ(a.PropertyToText(a.Property(i)), b.PropertyToText(b.Property(i)))
            << a.Props().At(i).Key;
}

TEST_F(ProjectFile, GenericBuildingReadsIdenticallyByTheBuildingClass) {
    // The building class alone: the zones of the fixture stay as they were read.
    services.Registry.Register<TElemBuilding>(eltElemBuilding);
    ReadProject(Fixture, parts);
    ASSERT_EQ(building->ElementType(), eltElemBuilding);
    ASSERT_EQ(building->PropertyCount(), 260);
    std::string station;
    ASSERT_TRUE(building->PropertyTextOf("Station", station));
    EXPECT_EQ(station, "Testville");
    const std::string path = folder.File("resaved.bld");
    ASSERT_TRUE(WriteProject(path, parts, info));
    ExpectBuildingLinesKept(ReadBytes(Fixture), ReadBytes(path), {"Remarque"});

    std::unique_ptr<TElement> first = std::move(building);
    ReadProject(path, parts);
    ExpectSameBuildingValues(*first, *building);
    const std::string again = folder.File("again.bld");
    ASSERT_TRUE(WriteProject(again, parts, info));
    EXPECT_EQ(FirstDifference(ReadBytes(path), ReadBytes(again)), "");
    models.Clear();
    first.reset();
}

// ---- the bundled example -----------------------------------------------------------------

TEST(SampleProject, ResavesUnchangedWithTheShippedReferenceData) {
    const TempFolder tmp{"sample"};
    const fs::path user = tmp / "user"; // left for the data module to create
    const std::string sample = ExamplesFolder() + "/sample.bld";
    {
        TDataModuleSettings settings;
        settings.DataFolder = ShippedDataFolder();
        settings.UserFolder = user.string();
        THeadlessDataModuleUi ui;
        TdmCalvane dm(settings, ui);
        TServicesInstaller installer(dm);
        EXPECT_TRUE(dm.LoadReferenceData().empty());
        std::unique_ptr<TElement> building;
        int version = -1;
        // The project's entries in an overlay on the module's library, as the module reads one.
        auto overlay = std::make_shared<TReferenceOverlay>(dm.Library());
        const TReferenceView view(dm.Library(), overlay);
        TRefDataInstaller installed(view);
        TProjectParts parts(overlay->Glazings(), overlay->Materials(), overlay->Stations(),
                            dm.Models(), building, version);
        ReadProject(sample, parts);
        // The example is what the desktop program wrote: its name, version and time.
        const TProjectWriteInfo info{"calvane", "0.1 (build 0)", [] {
                                         return TDateTime{2026, 12, 16, 8, 0};
                                     }};
        const std::string out = (user / "sample.bld").string();
        ASSERT_TRUE(WriteProject(out, parts, info));
        // The example's building was written as a generic element: its own lines are now the
        // building's whole table, everything else is unchanged.
        ExpectBuildingLinesKept(ReadBytes(sample), ReadBytes(out), {});
        // The station and the default glazing travel with it.
        const std::string text = ReadBytes(out);
        EXPECT_NE(text.find("  station=Lausanne\r\n"), std::string::npos);
        EXPECT_NE(text.find("  BEGIN {433E0CD6-4041-405F-A778-90076EC7A0DB}"), std::string::npos);

        std::unique_ptr<TElement> first = std::move(building);
        ReadProject(out, parts);
        ExpectSameBuildingValues(*first, *building);
        building.reset();
        first.reset();
    }
}

} // namespace
