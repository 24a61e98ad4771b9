/*
 * Checks the block text format in both directions: how elements are written as BEGIN, key lines
 * and END, and what tree comes back from such lines. The reader is fed either plain lines or a
 * file's tokenized text, and both ways must give the same tree. Reading depends on the services:
 * the file version decides on escapes and model lookup, the GUID registry on duplicates, and the
 * current building on links by name, so tests set these up before they read. A test that makes the
 * tree it read the current building puts the fixture's back, because its own tree ends with the
 * test.
 */
#include "element_fixture.h"
#include "support/test_support.h"

#include "core/toolbox/error.h"
#include "core/toolbox/helpers.h"
#include "core/toolbox/text_file.h"

#include <chrono>
#include <cstdio>

using namespace calv;
using namespace calv::test;

namespace {

const std::string GuidZone = "11111111-2222-3333-4444-555555555555";
// Letters only, so its lower-case spelling differs; the begin line tests use this to show that a
// model's GUID is found in any case.
const std::string GuidWall = "AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE";

class BlockFormat : public ElementFixture {
protected:
    static std::string Text(TElement &e, int level = 0) {
        TextFileWriter w;
        WriteElement(e, w, level, false);
        return w.Text();
    }
    // Reads the lines after a building's begin line.
    std::unique_ptr<TElement> ReadBuilding(const std::vector<std::string> &lines) {
        // The name given to the source turns up in error messages, where the unknown keyword test
        // looks for it.
        TLineSource source(lines, "test.bld");
        return CreateRootFromText(eltElemBuilding, source, nullptr);
    }
    // Takes a whole written block, begin line included, so the text must not be empty.
    std::unique_ptr<TElement> ReadBuildingText(const std::string &text) {
        std::vector<std::string> lines = SplitLines(text);
        lines.erase(lines.begin()); // the caller reads the begin line
        return ReadBuilding(lines);
    }
};

// Keys are padded to 17 columns before the "=": "Name" gets 13 blanks, while a 20-character key
// gets none and runs straight into it. Quotes, apostrophes, tabs, percent signs and line ends are
// escaped; commas, points and semicolons pass as they are, so lists stay readable.
TEST_F(BlockFormat, KeyLineLayout) {
    struct Case {
        const char *key;
        const char *value;
        const char *line;
    } cases[] = {
        {"Name", "Zone 1", "    Name             = Zone 1"},
        {"VeryLongPropertyKey2", "5", "    VeryLongPropertyKey2= 5"}, // 20 characters: not cut
        {"Remark", "a\"b\tc%d", "    Remark           = a%x22b%tc%%d"},
        {"List", "1.5,2;3", "    List             = 1.5,2;3"},
        {"Quote", "l'eau\r\n", "    Quote            = l%x27eau%r%n"},
    };
    for (const auto &c : cases) {
        TextFileWriter w;
        WriteKeyLine(w, c.key, c.value, "    ");
        EXPECT_EQ(w.Text(), std::string(c.line) + "\r\n");
    }
}

TEST_F(BlockFormat, ValuesAreUnescapedFromVersionTwoOnly) {
    const std::vector<std::string> lines = {
        "  BEGIN ENVELOPPE_WALL",
        "    Remark           = a%x22b%tc%%d",
        "    VeryLongPropertyKey2= 12",
        "    CommentOnly = %x4G and %101 and 50%",
        "  END",
        "END",
    };
    for (int version : {1, 2, 3}) {
        // Set before reading, because the reader decides by it whether to unescape.
        services.FileVersionValue = version;
        auto b = ReadBuilding(lines);
        ASSERT_EQ(b->ChildCount(), 1);
        auto &wall = static_cast<TTestWall &>(*b->GetChild(0));
        EXPECT_EQ(wall.Get(TTestWall::Remark), version >= 2 ? "a\"b\tc%d" : "a%x22b%tc%%d")
            << version;
        // "%101" is an octal code: 1 x 64 + 0 x 8 + 1 = 65, the letter A. "%x4G" is not a valid
        // hex code and the last "%" has nothing after it, so both stay as written.
        EXPECT_EQ(wall.Get(TTestWall::CommentOnly),
                  version >= 2 ? "%x4G and A and 50%" : "%x4G and %101 and 50%");
        EXPECT_EQ(wall.Property(9).Value, Variant(std::int32_t{12}));
    }
}

// Over a file's tokenized text the reader takes the key lines straight from the line table; a
// line too long to be packed there, blank lines and lines without "=" take the token's way. The
// tree read is the one read from the lines one by one; so is the tree read from the same lines
// as a file's text (CR LF line ends, the last line without its own) cut through the masks of
// vectors of either width or byte by byte, with lines across the masks' 64 bytes and bytes from
// 0x80 on.
TEST_F(BlockFormat, TokenizedTextReadsAsTheLinesOneByOne) {
    services.FileVersionValue = 3;
    // Each block aims at a different edge: a value of 70000 characters, a key behind 70000 blanks,
    // tabs around the "=", a line with no "=", and a building guid that comes after the children.
    const std::vector<std::string> lines = {
        "  BEGIN ENVELOPPE_WALL",
        "    guid = " + GuidZone,
        "    Remark           = a%x22b%tc%%d",
        "",
        "    no equals sign here",
        "\tVeryLongPropertyKey2 =\t12  ",
        "    CommentOnly = " + std::string(70000, 'c') + "%%",
        "  END",
        "  BEGIN ENVELOPPE_WALL",
        "    Remark =",
        "    guid = " + GuidWall,
        "    " + std::string(70000, ' ') + "CommentOnly = x",
        std::string(60, ' ') + "VeryLongPropertyKey2 =" + std::string(80, ' ') + "14",
        "\tRemark = \xC3\xA9t\xC3\xA9 far",
        "  END",
        "  guid = 99999999-2222-3333-4444-555555555555",
        "END",
    };
    auto byLine = ReadBuilding(lines);
    // The text written from the tree read line by line is the yardstick for all the other ways of
    // reading.
    const std::string expected = Text(*byLine);
    byLine.reset();
    // With the GUIDs still registered, the next read would take them for duplicates and give out
    // new ones, and the texts would differ.
    Services().GuidRegistry() = TGuidRegistry(); // the same GUIDs are read again
    const TBlockText text = TBlockText::FromLines(lines);
    TLineSource source = TLineSource::Over(text, "test.bld");
    auto byTable = CreateRootFromText(eltElemBuilding, source, nullptr);
    ASSERT_EQ(byTable->ChildCount(), 2);
    auto &wall = static_cast<TTestWall &>(*byTable->GetChild(0));
    EXPECT_EQ(wall.Get(TTestWall::Remark), "a\"b\tc%d");
    EXPECT_EQ(wall.Get(TTestWall::CommentOnly), std::string(70000, 'c') + "%");
    EXPECT_EQ(wall.Property(9).Value, Variant(std::int32_t{12}));
    EXPECT_EQ(static_cast<TTestWall &>(*byTable->GetChild(1)).Get(TTestWall::CommentOnly), "x");
    // The block holds two Remark lines, the first of them empty; the later one wins.
    EXPECT_EQ(static_cast<TTestWall &>(*byTable->GetChild(1)).Get(TTestWall::Remark),
              "\xC3\xA9t\xC3\xA9 far");
    EXPECT_EQ(byTable->GetChild(1)->Property(9).Value, Variant(std::int32_t{14}));
    EXPECT_EQ(Text(*byTable), expected);
    EXPECT_TRUE(source.AtEnd());
    std::string file;
    for (const auto &l : lines)
        file += l + "\r\n";
    // Drops the final CR LF, so the last END stands without a line end of its own.
    file.resize(file.size() - 2);
    // Both ways of cutting the text must agree with the line by line result, whichever one the
    // machine at hand would use.
    for (TCutWidth width : {TCutWidth::Vectors, TCutWidth::Plain}) {
        Services().GuidRegistry() = TGuidRegistry();
        const TBlockText cut(file, width);
        TLineSource cutSource = TLineSource::Over(cut, "test.bld");
        auto byCut = CreateRootFromText(eltElemBuilding, cutSource, nullptr);
        EXPECT_EQ(Text(*byCut), expected);
        EXPECT_TRUE(cutSource.AtEnd());
    }
}

// The block reader finds the properties of key lines its own way (the next key of the table
// first): every block, in the table's order or not, with keys in other cases, other names,
// repeated, unknown, legacy or the element's own, leaves the element as ReadProperty leaves it
// fed the same lines one by one.
TEST_F(BlockFormat, KeyLinesAreStoredAsReadPropertyStoresThem) {
    services.FileVersionValue = 3;
    // In the order of the wall's table, with other spellings after each key.
    const std::vector<std::vector<std::string>> keys = {
        {"Name", "NAME", "name"},
        {"status"},
        {"WindowState", "Unknown"},
        {"U_Value", "u_value", "U_VALUE"},
        {"Against_P", "against"},
        {"Against_S", "periode"},
        {"Remark", "REMARK"},
        {"Widths"},
        {"Codes"},
        {"Layers", "layers"},
        {"Area_B", "area", "SURFACE"},
        {"CommentOnly", "elem_adj"},
        {"VeryLongPropertyKey2", "verylongpropertykey2", "VeryLongPropertyKey3",
         "VeryLongPropertyKey"},
    };
    // Includes the texts with a meaning of their own: "." inherits, ".." stands for a plain point,
    // and an empty value is a value too. Others do not fit the type of some keys, so refusals are
    // compared as well.
    const char *values[] = {"1.5", "7", "-2", "a,b", "x", "", ".", "..", "_ext", "3,4", "1e3"};
    // A fixed seed makes the same 400 blocks on every run, so a failure can be repeated.
    std::uint32_t seed = 77;
    // Gives a number from 0 to n - 1, so n must not be 0; the size checks at the calls below see
    // to that. The high half of the seed is used because the low bits of such a generator repeat
    // after short cycles.
    const auto draw = [&](std::uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    for (int block = 0; block < 400; ++block) {
        std::vector<std::pair<std::string, std::string>> lines;
        // About three keys in ten are left out, which makes gaps in the table's order for the
        // reader to jump over.
        for (const auto &spellings : keys) {
            if (draw(10) < 3)
                continue;
            // Mostly the written key; status stays 0 (a trashed block leaves its holder).
            const std::string key = draw(4) == 0 ? spellings[draw(spellings.size())] : spellings[0];
            const std::string value = key == "status" ? "0" : values[draw(std::size(values))];
            lines.emplace_back(key, value);
        }
        // Up to three swaps put lines out of the table's order. The size test stops the loop for
        // blocks too short to reorder.
        for (int k = draw(4); k > 0 && lines.size() > 1; --k)
            std::swap(lines[draw(lines.size())], lines[draw(lines.size())]);
        // One block in three repeats a line at its end, so that a key met a second time is covered
        // too.
        if (draw(3) == 0 && !lines.empty())
            lines.push_back(lines[draw(lines.size())]);

        // The reference wall: it gets the pairs straight through ReadProperty, while the same
        // pairs as text go through the block reader below.
        TTestWall &byLine = AddWall(*building, "");
        std::vector<std::string> text;
        for (const auto &[key, value] : lines) {
            byLine.ReadProperty(key, value);
            text.push_back("  " + key + " = " + value);
        }
        text.push_back("END");
        const TBlockText tokens = TBlockText::FromLines(text);
        TLineSource source = TLineSource::Over(tokens, "test.bld");
        TElement &read = CreateFromText(eltElemEnvWalls, *building, source, nullptr);
        // Added to each failure message, since the block is random and could not be told from its
        // number alone.
        std::string where;
        for (const auto &[key, value] : lines)
            where += key + "=" + value + "; ";
        EXPECT_EQ(read.Name(), byLine.Name()) << where;
        // Set by elem_adj lines. That key is not in the property table, so comparing the
        // properties alone would miss it.
        EXPECT_EQ(read.PendingReference(), byLine.PendingReference()) << where;
        ASSERT_EQ(read.PropertyCount(), byLine.PropertyCount());
        for (int i = 0; i < read.PropertyCount(); ++i) {
            EXPECT_TRUE(read.Property(i).Value == byLine.Property(i).Value) << i << ": " << where;
            // A value can be equal and still differ in being inherited, so the flag is compared
            // apart from the value.
            EXPECT_EQ(read.Property(i).Inherited, byLine.Property(i).Inherited) << where;
        }
        // Both walls go at the end of the round; otherwise the building would have gathered 800 of
        // them by the last block.
        read.Delete();
        byLine.Delete();
    }
}

// The near misses are one character short, one too long or one character off, the first and last
// positions included, so comparing just the length or part of the key would not pass. An empty key
// is no header either.
TEST_F(BlockFormat, HeaderKeysAreToldInAnyCaseAndNoOthers) {
    const struct {
        const char *key;
        bool header;
    } cases[] = {
        {"name", true},          {"NAME", true},          {"nAmE", true},
        {"nam", false},          {"names", false},        {"n@me", false},
        {"guid", true},          {"GUID", true},          {"gu1d", false},
        {"status", true},        {"STATUS", true},        {"statu", false},
        {"statuses", false},     {"st@tus", false},       {"WindowState", true},
        {"WINDOWSTATE", true},   {"windowstate", true},   {"WindowStat", false},
        {"WindowStates", false}, {"Window_State", false}, {"WindowSt@te", false},
        {"WindowStatf", false},  {"XindowState", false},  {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsBlockHeaderKey(c.key), c.header) << c.key;
}

TEST_F(BlockFormat, BeginLinesAndModels) {
    TTestWall &model = AddWallModel("Mur type");
    model.SetGuid(GuidWall);
    // A model of another kind, there to be refused when a wall's begin line names it. Adding it
    // leaves the reference to the wall model valid.
    services.Models.push_back(TElement::CreateModel(eltElemItemWindow, "Fenêtre type"));
    TElement &windowModel = *services.Models.back();
    // From version 3 on the text after "=" is a GUID, in either case; in version 2 it is a model's
    // name, also in either case. A link that finds nothing or a model of the wrong kind leaves the
    // element without a model, but the block is read all the same. A bare BEGIN gives the plain
    // eltElement kind.
    struct Case {
        int version;
        std::string begin;
        TElementType kind;
        const TElement *model;
    } cases[] = {
        {3, "BEGIN window =", eltElemItemWindow, nullptr},
        {3, "begin WINDOW", eltElemItemWindow, nullptr},
        {3, "BEGIN\tWINDOW = ", eltElemItemWindow, nullptr},
        {3, "BEGIN ENVELOPPE_WALL = aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee", eltElemEnvWalls, &model},
        {3, "BEGIN ENVELOPPE_WALL = Mur type", eltElemEnvWalls, nullptr}, // names from 3 on
        {2, "BEGIN ENVELOPPE_WALL = mur TYPE", eltElemEnvWalls, &model},
        {2, "BEGIN ENVELOPPE_WALL = " + std::string("Fenêtre type"), eltElemEnvWalls, nullptr},
        {3, "BEGIN ENVELOPPE_WALL = " + windowModel.Guid(), eltElemEnvWalls,
         nullptr}, // a model of another class is refused
        {3, "BEGIN", eltElement, nullptr},
    };
    for (const auto &c : cases) {
        services.FileVersionValue = c.version;
        // The first END closes the child, the second the building.
        auto b = ReadBuilding({c.begin, "Name = X", "END", "END"});
        ASSERT_EQ(b->ChildCount(), 1) << c.begin;
        TElement &child = *b->GetChild(0);
        EXPECT_EQ(child.ElementType(), c.kind) << c.begin;
        EXPECT_EQ(child.Model(), c.model) << c.begin;
        EXPECT_EQ(child.Name(), "X");
        if (c.model) {
            // The link goes both ways: the model must list the new element among its derived ones,
            // or later changes to the model would not reach it.
            EXPECT_NE(std::find(model.Derived().begin(), model.Derived().end(), &child),
                      model.Derived().end());
        }
    }
}

// The status line comes in the middle of a block, so the element moves to the trash while it is
// being read and its remaining lines must still find it.
TEST_F(BlockFormat, StatusMinusOneLandsInTheTrashAndIsWrittenLast) {
    auto b = ReadBuilding({
        "Name = Bât",
        "BEGIN ZHABIT",
        "  Name = Ancienne",
        "  status = -1",
        "  BEGIN ENVELOPPE_WALL",
        "    Name = Mur ancien",
        "  END",
        "END",
        "BEGIN ZHABIT",
        "  Name = Nouvelle",
        "  status = 0",
        "END",
        "END",
    });
    ASSERT_EQ(b->ChildCount(), 1);
    EXPECT_EQ(b->GetChild(0)->Name(), "Nouvelle");
    ASSERT_EQ(b->Trash().size(), 1u);
    EXPECT_EQ(b->Trash()[0]->Name(), "Ancienne");
    EXPECT_EQ(b->Trash()[0]->ChildCount(), 1); // the rest of its block was read into it
    // Moving an element to the trash is an edit elsewhere, but here it is part of reading the file
    // and must not mark the building as changed.
    EXPECT_FALSE(b->AnyModified());

    const auto lines = SplitLines(Text(*b));
    std::vector<std::string> heads;
    // Keeps only the Name and status lines, enough to show the order of the blocks: Ancienne came
    // first in the input and is written after Nouvelle. Its child keeps its own status of 0.
    for (const auto &l : lines)
        if (StartsWithText(TrimBlanks(l), "Name") || StartsWithText(TrimBlanks(l), "status"))
            heads.push_back(TrimBlanks(l));
    EXPECT_EQ(heads,
              (std::vector<std::string>{"status           = 0", "Name             = Bât",
                                        "status           = 0", "Name             = Nouvelle",
                                        "status           = -1", "Name             = Ancienne",
                                        "status           = 0", "Name             = Mur ancien"}));
}

TEST_F(BlockFormat, LegacyAdjacencyAndPeriodKeys) {
    // Both properties start at 3 and 5, so a case shows which of them the key leaves alone:
    // "periode = 10" changes the first and keeps 5, an empty period keeps both. An adjacency value
    // sets the pair, and one it does not know gives 0 and 0. Case and outer blanks do not matter.
    struct Case {
        const char *key;
        const char *value;
        std::int32_t p, s;
    } cases[] = {
        {"against", "_cbl_ni", 2, 2}, {"AGAINST", " _Cbl_ni ", 2, 2}, {"against", "_ ter_p2", 1, 0},
        {"against", "_Bat", 4, 0},    {"against", "_inconnu", 0, 0},  {"periode", "10, 4", 10, 4},
        {"periode", "10", 10, 5},     {"periode", "", 3, 5},          {"periode", "10,", 10, 5},
    };
    for (const auto &c : cases) {
        TTestWall &w = AddWall(*building, "Mur");
        w.Set(TTestWall::Against_P, 3);
        w.Set(TTestWall::Against_S, 5);
        // True means the key was taken, which holds for an empty or unknown value as well.
        EXPECT_TRUE(w.ReadProperty(c.key, c.value));
        EXPECT_EQ(w.Get(TTestWall::Against_P), c.p) << c.key << " '" << c.value << "'";
        EXPECT_EQ(w.Get(TTestWall::Against_S), c.s) << c.key << " '" << c.value << "'";
        w.Delete();
    }
}

// Writes a tree with a bit of everything, reads it back and writes it again; the two texts must be
// equal. The model stays in the services throughout, so the wall read back can find it.
TEST_F(BlockFormat, TreeRoundTripsByteForByte) {
    TTestWall &model = AddWallModel("Mur type");
    model.Set(TTestWall::U_Value, 0.18L);
    TElement &zone = Add(eltElemZoneHeated, *building, "Zone");
    zone.ReadProperty("Volume_net", "120.5"); // a stub keeps its lines
    TTestWall &linked = static_cast<TTestWall &>(TElement::CreateFromModel(zone, model, "Nord"));
    // A lone "." in the file means inherited, so the text "." needs a spelling of its own to
    // survive.
    linked.Set(TTestWall::Remark, "."); // written ".."
    linked.Set(TTestWall::Area_B, 12.25L);
    TTestWall &own = AddWall(zone, "Sud");
    own.Set(TTestWall::Remark, "l'été \"chaud\"\t50%");
    // The last number is small enough to need care in writing: it must come back without being
    // rounded to 0.
    own.Set(TTestWall::Widths, {0.02L, 0.2L, 1e-7L});
    own.Set(TTestWall::Codes, {-3, 0, 7});
    own.Set(TTestWall::Layers, {"brique", "crépi"});
    // The wall refers to the zone that holds it, which is written as the zone's name and resolved
    // after reading.
    own.SetReference(&zone);
    Add(eltElemItemWindow, own, "F1").ReadProperty("glz_type", "{ABC}");
    TTestWall &old = AddWall(zone, "Ancien");
    old.Set(TTestWall::U_Value, 1.5L);
    old.MoveToTrash();
    Add(eltElemZoneSerre, *building, "Serre");

    const std::string first = Text(*building);
    auto read = ReadBuildingText(first);
    // Names are looked up in the current building. It has to be the tree just read, or the wall
    // would be tied to a zone of the first tree.
    services.BuildingElement = read.get();
    read->AfterLoadResolve();
    const std::string diff = FirstDifference(first, Text(*read));
    EXPECT_TRUE(diff.empty()) << diff;

    // The links came back too.
    TElement &zone2 = *read->GetChild(0);
    auto &linked2 = static_cast<TTestWall &>(*zone2.GetChild(0));
    EXPECT_EQ(linked2.Model(), &model);
    // This value was set on the model only, so it shows that the link works and not merely that it
    // exists.
    EXPECT_EQ(linked2.Get(TTestWall::U_Value), 0.18L);
    EXPECT_EQ(linked2.Get(TTestWall::Remark), ".");
    EXPECT_EQ(zone2.GetChild(1)->Reference(), &zone2);
    EXPECT_EQ(zone2.Trash().size(), 1u);
    // The tree read ends with this test, so the services must not go on pointing at it.
    services.BuildingElement = building.get();
}

// A generic element has no table to check keys against, so it must give its lines back as they
// came: a key used twice stays twice and in place, and an empty value, a "." and a key too long
// for the padding are kept.
TEST_F(BlockFormat, GenericElementKeepsItsLinesInOrder) {
    const std::string block = "BEGIN ZHABIT\r\n"
                              "  guid             = " +
                              GuidZone +
                              "\r\n"
                              "  status           = 0\r\n"
                              "  WindowState      = -1\r\n"
                              "  Name             = Zone 1\r\n"
                              "  Volume_net       = 120.5\r\n"
                              "  Remarque         = a%x22b%tc%%d\r\n"
                              "  AVeryLongKeyOfTwentyOne= x,y;z\r\n"
                              "  Empty            = \r\n"
                              "  Inherited        = .\r\n"
                              "  Volume_net       = 99\r\n"
                              "END\r\n";
    TElement &holder = Add(eltElemBuilding, *building, "Holder");
    std::vector<std::string> lines = SplitLines(block);
    // CreateFromText starts after the begin line, which its caller has read already.
    lines.erase(lines.begin());
    TLineSource source(lines);
    TElement &zone = CreateFromText(eltElemZoneHeated, holder, source, nullptr);
    EXPECT_EQ(zone.Guid(), GuidZone);
    TextFileWriter w;
    WriteElement(zone, w, 0, false);
    const std::string diff = FirstDifference(block, w.Text());
    EXPECT_TRUE(diff.empty()) << diff;
}

TEST_F(BlockFormat, GenericElementKeepsItsEffectiveValuesWhenUnlinked) {
    TElement &zone = Add(eltElemZoneHeated, *building, "Zone");
    services.Models.push_back(TElement::CreateModel(eltElemItemWindow, "Type"));
    TElement &model = *services.Models.back();
    model.ReadProperty("Area_B", "2.4");
    model.ReadProperty("Remark", ".");
    model.ReadProperty("NbObjects", "1");
    // The start value tells a property that is not there from one that is empty.
    const auto text = [](const TElement &e, const char *key) {
        std::string t = "<none>";
        e.PropertyTextOf(key, t);
        return t;
    };

    // Linked now: it holds no lines, every value is the model's.
    TElement &fresh = TElement::CreateFromModel(zone, model, "F");
    // Read from a file: "." inherits, ".." is the text ".", a missing line inherits.
    TElement &read = TElement::CreateFromModel(zone, model, "G");
    read.ReadProperty("Area_B", ".");
    read.ReadProperty("Remark", "..");
    // Copied before the unlinking below and left linked, so its values show that a duplicate still
    // reads through to the model.
    TElement &copy = read.Duplicate(zone);
    for (TElement *e : {&fresh, &read}) {
        // Unlinking must write the model's values into the element, since there is nothing left to
        // inherit from afterwards.
        e->UnlinkFromModel();
        EXPECT_EQ(text(*e, "Area_B"), "2.4") << e->Name();
        EXPECT_EQ(text(*e, "NbObjects"), "1") << e->Name();
    }
    EXPECT_EQ(text(read, "Remark"), "."); // the text ".", as an unlinked element writes it
    EXPECT_EQ(text(copy, "Area_B"), "2.4");
    EXPECT_EQ(text(copy, "NbObjects"), "1");
    EXPECT_EQ(text(copy, "Remark"), ".");
}

TEST_F(BlockFormat, UnknownKeywordFailsAndLeavesNothingBehind) {
    // Starts from an empty registry, so that the count of 0 at the end speaks for this read alone.
    services.Guids.Clear();
    TElement &zone = Add(eltElemZoneHeated, *building, "Zone");
    TLineSource source({"  Name = Mur", "  guid = " + GuidWall, "  BEGIN WINDOW", "  END",
                        "  BEGIN ZFOO", "  END", "END"},
                       "projet.bld");
    try {
        CreateFromText(eltElemEnvWalls, zone, source, nullptr);
        FAIL() << "no error";
    } catch (const Error &e) {
        const std::string msg = e.what();
        EXPECT_NE(msg.find("Elément \"ZFOO\" inconu"), std::string::npos) << msg;
        EXPECT_NE(msg.find("projet.bld"), std::string::npos) << msg;
        EXPECT_NE(msg.find("ligne 5"), std::string::npos) << msg;
    }
    // The half-read wall must be neither among the children nor in the trash.
    EXPECT_EQ(zone.ChildCount(), 0);
    EXPECT_TRUE(zone.Trash().empty());
    EXPECT_EQ(services.Guids.Count(), 0u); // the window's GUID was taken back

    // A text in the dictionary takes the place of the built-in message.
    services.Dictionary["manual_unkElement"] = "Unknown element %s";
    EXPECT_THROW(
        {
            try {
                ReadBuilding({"BEGIN ZFOO", "END", "END"});
            } catch (const Error &e) {
                // Searching backwards from position 0 can match only at the start, so this checks
                // that the message begins with the text.
                EXPECT_EQ(std::string(e.what()).rfind("Unknown element ZFOO (test.bld", 0), 0u)
                    << e.what();
                // Thrown on so that EXPECT_THROW sees the error and checks its type.
                throw;
            }
        },
        Error);
}

// The status line has already moved the wall to the trash when ZFOO fails, so the clean-up has to
// take it out of there and not out of the children.
TEST_F(BlockFormat, TrashedBlockThatFailsIsTakenOutOfTheTrash) {
    TElement &zone = Add(eltElemZoneHeated, *building, "Zone");
    TLineSource source({"status = -1", "BEGIN ZFOO", "END", "END"});
    EXPECT_THROW(CreateFromText(eltElemEnvWalls, zone, source, nullptr), Error);
    EXPECT_TRUE(zone.Trash().empty());
}

TEST_F(BlockFormat, ManyTrashedSiblingsAreReadInLinearTime) {
    // 30000 active blocks, then 30000 with status -1: each of those is the last child when it
    // goes to the trash. Looked for from the front, that made 30000 x 30000 comparisons
    // (tens of seconds in a debug build); from the back the read takes well under a second.
    constexpr int half = 30000;
    std::vector<std::string> lines;
    // An active block takes three lines and a trashed one four, so 7 x 30000 lines and the
    // building's END.
    lines.reserve(7 * half + 1);
    for (int i = 0; i < 2 * half; ++i) {
        char guid[64];
        // The running number fills the last twelve digits, so no two blocks share a GUID and none
        // has to be replaced.
        std::snprintf(guid, sizeof guid, "guid = 00000000-0000-4000-8000-%012d", i);
        lines.insert(lines.end(), {"BEGIN WINDOW", guid});
        if (i >= half)
            lines.emplace_back("status = -1");
        lines.emplace_back("END");
    }
    lines.emplace_back("END");
    // The clock starts once the lines are made, so only the reading is timed.
    const auto start = std::chrono::steady_clock::now();
    auto b = ReadBuilding(lines);
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start);
    EXPECT_EQ(b->ChildCount(), half);
    EXPECT_EQ(b->Trash().size(), static_cast<std::size_t>(half));
    EXPECT_LT(seconds.count(), 10.0 * TimeAllowance);
}

TEST_F(BlockFormat, DeepNestingIsRefusedWithItsLine) {
    // Seventy blocks with an END each, and one more for the building, so the nesting depth is the
    // only thing to object to.
    std::vector<std::string> lines(70, "BEGIN ZHABIT");
    lines.insert(lines.end(), 71, "END");
    try {
        ReadBuilding(lines);
        FAIL() << "no error";
    } catch (const Error &e) {
        // The building is level 0; the 65th nested block goes beyond 64 levels.
        EXPECT_NE(std::string(e.what()).find("64"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("ligne 65"), std::string::npos) << e.what();
    }
    // 64 levels are fine.
    std::vector<std::string> ok(64, "BEGIN ZHABIT");
    // One END for each of the 64 zones and one for the building.
    ok.insert(ok.end(), 65, "END");
    EXPECT_NO_THROW(ReadBuilding(ok));
}

TEST_F(BlockFormat, DuplicateGuidsAreReplacedAndTruncatedFilesTolerated) {
    // The first zone keeps the GUID and the second, with the same one, gets a new one. The third
    // block has no END, and neither has the building: the text just stops, and what was read until
    // then is kept.
    auto b = ReadBuilding({"BEGIN ZHABIT", "guid = " + GuidZone, "END", "BEGIN ZHABIT",
                           "guid = " + LowerCase(GuidZone), "END", "BEGIN ZHABIT"});
    ASSERT_EQ(b->ChildCount(), 3);
    EXPECT_EQ(b->GetChild(0)->Guid(), GuidZone);
    EXPECT_NE(UpperCase(b->GetChild(1)->Guid()), GuidZone);
    EXPECT_EQ(b->GetChild(1)->Guid().size(), 36u);
    EXPECT_EQ(b->GetChild(2)->Guid().size(), 36u); // no guid line: a new one
    EXPECT_TRUE(services.Guids.Contains(LowerCase(GuidZone)));
}

// Zone B comes after the wall that names it, so the name cannot be resolved while reading. The
// reference stays null until AfterLoadResolve runs over the finished tree.
TEST_F(BlockFormat, ReferencesByNameResolveAfterTheWholeBuilding) {
    auto b = ReadBuilding({"BEGIN ZHABIT", "Name = A", "BEGIN ENVELOPPE_WALL", "Name = Mur",
                           "elem_adj = B", "END", "END", "BEGIN ZHABIT", "Name = B", "END", "END"});
    // Resolving looks in the current building, so the tree read has to take that place first.
    services.BuildingElement = b.get();
    TElement &wall = *b->GetChild(0)->GetChild(0);
    EXPECT_EQ(wall.Reference(), nullptr);
    b->AfterLoadResolve();
    EXPECT_EQ(wall.Reference(), b->GetChild(1));
    services.BuildingElement = building.get();
}

TEST_F(BlockFormat, ModelBlocksHoldKeyLinesOnly) {
    // In a model block BEGIN and status mean nothing: both lines are passed over, no child is
    // made, and the first END closes the model itself. The U_Value of 0.9 after it is therefore
    // not read.
    TLineSource source({"Name = Mur type", "U_Value = 0.2", "BEGIN WINDOW", "status = -1", "END",
                        "U_Value = 0.9"});
    auto model = CreateModelFromText(eltElemEnvWalls, source);
    EXPECT_TRUE(model->IsModel());
    EXPECT_EQ(model->Guid().size(), 36u);
    EXPECT_EQ(model->ChildCount(), 0);
    EXPECT_EQ(static_cast<TTestWall &>(*model).Get(TTestWall::U_Value), 0.2L);
    EXPECT_EQ(source.LineNumber(), 5); // stopped at its END
    // The model has a GUID of its own, yet it is not entered in the registry.
    EXPECT_EQ(services.Guids.Count(), 0u);

    // A models file is read as version 3 whatever project was open before.
    services.FileVersionValue = 1;
    TLineSource mdl({"Remark = 50%%", "END"});
    // The last argument sets the version for this read, so "50%%" is unescaped although the
    // services say version 1, under which it would stay as it is.
    auto m = CreateModelFromText(eltElemEnvWalls, mdl, 3);
    EXPECT_EQ(static_cast<TTestWall &>(*m).Get(TTestWall::Remark), "50%");
}

} // namespace
