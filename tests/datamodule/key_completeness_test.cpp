// No key line is lost: a kind with a class of its own drops every key its class does not read,
// so the first save after a kind gets its class could lose data unless the class reads every
// key the shipped and test projects hold. Generic over the registry: each kind is checked as
// soon as it has a class of its own.
#include "core/element.h"
#include "core/element_io.h"
#include "core/element_stubs.h"
#include "core/toolbox/helpers.h"
#include "core/toolbox/text_file.h"
#include "datamodule/datamodule.h"
#include "support/headless_datamodule_ui.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace calv::test {
namespace {

namespace fs = std::filesystem;

// Keys the format drops on purpose when a project is read, by kind (the rows of a kind hold for
// the kinds derived from it).
struct TDroppedKey {
    TElementType Kind;
    std::string_view Key;
    std::string_view Why;
};
constexpr TDroppedKey DroppedOnPurpose[] = {
    {eltElement, "WindowState", "whether the editor is open: written from the session's editor"},
    {eltElemBuilding, "File", "the project's path: written from where the project is saved"},
    {eltElemBuilding, "Remarque",
     "no key of the building (the test project holds it for its escapes); unknown keys are "
     "ignored on reading"},
};

bool Dropped(TElementType kind, const std::string &key) {
    return std::any_of(
        std::begin(DroppedOnPurpose), std::end(DroppedOnPurpose),
        [&](const TDroppedKey &d) { return KindInherits(kind, d.Kind) && SameText(d.Key, key); });
}

// Keys of older files read into other keys, which a save writes instead.
//   against      the legacy adjacency code, read into Against_P and Against_S
//   periode      "first, last", read into two period properties
const std::set<std::string, std::less<>> ReadIntoOtherKeys = {"against", "periode"};

bool In(const std::set<std::string, std::less<>> &keys, const std::string &key) {
    return keys.count(LowerCase(key)) != 0;
}

// One element block of a project file as written: its kind, where it starts and its key lines
// (the blocks of its children excluded).
struct TRawBlock {
    TElementType Kind = eltElement;
    std::string Where;
    std::string Guid;
    std::vector<std::pair<std::string, std::string>> Lines;
};

// The element blocks of the building and models sections; the reference blocks (glazings,
// materials, stations) are skipped.
std::vector<TRawBlock> ElementBlocks(const fs::path &file) {
    constexpr int Skipped = -1, Container = -2;
    std::vector<TRawBlock> blocks;
    std::vector<int> open;
    std::istringstream in(ReadTextFile(file.string()));
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::string t = TrimBlanks(line);
        TBeginLine begin;
        if (ParseBeginLine(line, begin)) {
            const bool top = open.empty();
            const auto kind = ClassByKeyword(begin.Keyword);
            if (top && SameText(begin.Keyword, "MODELS"))
                open.push_back(Container);
            else if ((!top && open.back() == Skipped) || !kind || (top && *kind != eltElemBuilding))
                open.push_back(Skipped);
            else {
                TRawBlock b;
                b.Kind = *kind;
                b.Where = file.filename().string() + ":" + std::to_string(number);
                blocks.push_back(std::move(b));
                open.push_back(static_cast<int>(blocks.size()) - 1);
            }
        } else if (SameText(t, "END")) {
            if (!open.empty())
                open.pop_back();
        } else if (!open.empty() && open.back() >= 0) {
            const auto eq = line.find('=');
            if (eq == std::string::npos)
                continue;
            TRawBlock &b = blocks[static_cast<std::size_t>(open.back())];
            b.Lines.emplace_back(TrimBlanks(line.substr(0, eq)), TrimBlanks(line.substr(eq + 1)));
            if (SameText(b.Lines.back().first, "guid"))
                b.Guid = UpperCase(b.Lines.back().second);
        }
    }
    return blocks;
}

// The projects shipped beside the program and the test projects.
std::vector<fs::path> Projects() {
    std::vector<fs::path> files;
    for (const auto &folder : {fs::path(ExamplesFolder()), fs::path(TestDataFolder()) / "projects"})
        for (const auto &entry : fs::directory_iterator(folder))
            if (entry.path().extension() == ".bld")
                files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

class KeyCompleteness : public ::testing::Test {
protected:
    KeyCompleteness() {
        TDataModuleSettings s;
        s.DataFolder = ShippedDataFolder();
        s.UserFolder = (tmp.Path() / "user").string();
        s.UserName = "anna";
        s.OverrideSeed = 1;
        dm = std::make_unique<TdmCalvane>(s, ui);
        installer = std::make_unique<TServicesInstaller>(*dm);
        dm->LoadReferenceData();
    }
    ~KeyCompleteness() override {
        dm.reset();
        installer.reset();
    }

    // The key lines of the block that an element of its kind would lose, each named with the
    // file and line of its block; none for a kind whose class keeps every line (the generic
    // element).
    std::vector<std::string> LostKeys(const TRawBlock &block) {
        std::vector<std::string> lost;
        if (dynamic_cast<TGenericElement *>(dm->Kinds().NewObject(block.Kind).get()))
            return lost;
        auto probe = TElement::CreateRoot(block.Kind, "probe");
        for (const auto &[key, value] : block.Lines) {
            if (SameText(key, "status"))
                continue; // read as the trash mark, never stored
            if (!probe->ReadProperty(key, value) && !Dropped(block.Kind, key))
                lost.push_back(block.Where + " " + std::string(KindInfo(block.Kind).ClassName) +
                               ": " + key);
        }
        return lost;
    }

    TempFolder tmp{"keys"};
    THeadlessDataModuleUi ui;
    std::unique_ptr<TdmCalvane> dm;
    std::unique_ptr<TServicesInstaller> installer;
};

TEST_F(KeyCompleteness, EveryKeyOfTheProjectsIsReadByItsKindsClass) {
    const auto files = Projects();
    ASSERT_GE(files.size(), 2u);
    std::vector<std::string> lost;
    for (const auto &file : files) {
        const auto blocks = ElementBlocks(file);
        EXPECT_FALSE(blocks.empty()) << file;
        for (const auto &block : blocks)
            for (auto &l : LostKeys(block))
                lost.push_back(std::move(l));
    }
    EXPECT_EQ(lost, std::vector<std::string>{});
}

// A class that reads one key of the walls: the check must name every other key of their
// blocks.
class TAreaOnlyWall : public TKind<TAreaOnlyWall, TElement, eltElemEnvWalls> {
public:
    static constexpr PropDecl Decls[] = {Real("Area_B", "0")};
    static constexpr PropTable Table{TElement::Table, Decls};
};

TEST_F(KeyCompleteness, ClassReadingTooFewKeysIsCaught) {
    dm->KindRegistry().Register<TAreaOnlyWall>(eltElemEnvWalls);
    const fs::path file = tmp / "walls.bld";
    std::ofstream(file) << "BEGIN BUILDING\n  Name = B\n  BEGIN ENVELOPPE_WALL\n"
                           "    guid = 11223344-5566-4778-899A-ABBCCDDEEFF0\n    status = 0\n"
                           "    WindowState = -1\n    Name = Sud\n    Against_P = 0\n"
                           "    Area_B = 33.6\n    Incline = 90\n  END\nEND\n";
    std::vector<std::string> lost;
    for (const auto &block : ElementBlocks(file))
        if (block.Kind == eltElemEnvWalls)
            lost = LostKeys(block);
    EXPECT_EQ(lost, (std::vector<std::string>{"walls.bld:3 TElemEnvWalls: Against_P",
                                              "walls.bld:3 TElemEnvWalls: Incline"}));
}

// The value of a key of the block; empty when it has none.
std::string ValueOf(const TRawBlock &block, std::string_view key) {
    for (const auto &[k, v] : block.Lines)
        if (SameText(k, key))
            return v;
    return {};
}

// A line read but not written again on purpose: an envelope against the outside air (adjacency
// 0) keeps no adjacent zone, so its "elem_adj" goes with the save.
bool DroppedOnResave(const TRawBlock &block, const std::string &key) {
    return KindInherits(block.Kind, eltElemEnveloppe) && SameText(key, "elem_adj") &&
           TrimBlanks(ValueOf(block, "Against_P")) == "0";
}

// Opened and saved again, each element block (found by its GUID) still holds every key it had,
// but for the keys dropped on purpose and those of older files written under their present keys.
TEST_F(KeyCompleteness, ResavedProjectsKeepEveryKeyOfEveryBlock) {
    for (const auto &file : Projects()) {
        SCOPED_TRACE(file.filename().string());
        ASSERT_TRUE(dm->OpenProject(file.string(), 0));
        const fs::path saved = tmp.Path() / file.filename();
        ASSERT_TRUE(dm->SaveProject(saved.string()));
        dm->CloseProject(false);

        std::map<std::string, std::set<std::string>> after;
        for (const auto &block : ElementBlocks(saved))
            for (const auto &line : block.Lines)
                after[block.Guid].insert(LowerCase(line.first));
        const auto blocks = ElementBlocks(file);
        EXPECT_EQ(after.size(), blocks.size());
        for (const auto &block : blocks) {
            // A block written without an identifier gets a new one on save, so it cannot be
            // found again by it; the first test covers its keys.
            if (block.Guid.empty())
                continue;
            const auto it = after.find(block.Guid);
            ASSERT_NE(it, after.end()) << block.Where << " is gone";
            for (const auto &line : block.Lines) {
                if (In(ReadIntoOtherKeys, line.first) || Dropped(block.Kind, line.first) ||
                    DroppedOnResave(block, line.first))
                    continue;
                EXPECT_EQ(it->second.count(LowerCase(line.first)), 1u)
                    << block.Where << ": " << line.first << " is no longer written";
            }
        }
    }
}

} // namespace
} // namespace calv::test
