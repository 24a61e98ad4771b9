/*
 * Tests how materials and layered composites are read and written: binary composite files, text
 * import files, the materials block of a project, the table with its user files, and the loading
 * of a whole library. Most tests build a small list, pass it through one format and compare the
 * result, often in a second list. Layers refer to other materials by identifier, so these must be
 * in the list before a composite that uses them is read. Loading also decides whether user files
 * may be written later, which the final tests check through the folder's contents.
 */
#include "refdata/material.h"

#include "core/toolbox/codepage.h"
#include "core/toolbox/error.h"
#include "core/toolbox/table_file.h"
#include "core/toolbox/text_file.h"
#include "refdata/material_stream.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace calv;
using namespace calv::test;
namespace fs = std::filesystem;

namespace {

const std::string LibraryFolder = ShippedDataFolder() + "/MCT";
const std::string FixtureFolder = TestDataFolder() + "/mct";

// Takes int rather than char, because a constant such as 0xFF in a braced list of char would be a
// narrowing error where char is signed.
std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values)
        out += static_cast<char>(v);
    return out;
}

// A string in the composite format: tag 6, one length byte, then the text. The single byte limits
// it to 255 bytes; a length of 300 would wrap to 44.
std::string Short(const std::string &s) {
    return Bytes({6, static_cast<int>(s.size())}) + s;
}

// Gives the bytes to look for in a raw user file, whose accented letters are stored in this code
// page and not in UTF-8. The conversion result is not checked, so pass only text the code page can
// hold.
std::string Cp1252(const std::string &utf8) {
    std::string out;
    TryUtf8ToCp1252(utf8, out);
    return out;
}

// Adds a homogeneous material with one name for all languages, in the group "_Misc". The list
// takes ownership, and the returned reference lets a test change the object in place. Fields not
// set here keep their defaults.
TMaterial &AddPlain(TMaterialList &list, const std::string &id, const std::string &name,
                    long double lambda, std::int32_t src = SrcUser) {
    auto m = std::make_unique<TMaterial>(&list);
    m->uqId = id;
    for (auto &n : m->Names)
        n = name;
    m->Conductivity = lambda;
    m->idGroup = list.GroupId("_Misc");
    m->SrcType = src;
    return list.Add(std::move(m));
}

// A composite of the list, not yet added.
std::unique_ptr<TMaterial> MakeComposite(TMaterialList &list, const std::string &id, int idGroup,
                                         std::int32_t src,
                                         std::vector<std::pair<TMaterial *, long double>> layers) {
    // The layers point to materials owned elsewhere, so these must outlive the composite. Their
    // order in the argument is the order in the composite.
    auto c = std::make_unique<TMaterial>(&list);
    c->uqId = id;
    c->idGroup = idGroup;
    c->SrcType = src;
    for (auto &[m, d] : layers)
        c->AddLayer(m, d);
    return c;
}

// 0.25 = 1.0 * 2^-2 and 0.5 = 1.0 * 2^-1: explicit leading bit only, exponents 0x3FFD, 0x3FFE.
const std::string Ext025 = Bytes({5, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFD, 0x3F});
// The leading 5 is the tag; the ten bytes after it are stored lowest first. The exponent bias is
// 16383, so 0x3FFE, which is 16382, gives 2^-1.
const std::string Ext05 = Bytes({5, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFE, 0x3F});

} // namespace

// ---- composite files ---------------------------------------------------------------------------

TEST(CompositeFile, Version1GroupIntegerAndUnknownLayer) {
    // Version 1 names a composite's group by number: 11 must become "_Composite" and 7 "_MyWalls".
    // "A" is added first because the layers are looked up in the list while the file is read.
    TMaterialList list;
    AddPlain(list, "A", "a", 1.0, SrcLibrary);
    // After the title come the version, 1, and the number of composites, 2. Small integers take
    // tag 2 and one byte; tag 3 takes two bytes, lowest first, so E8 07 is 0x07E8 = 2024. The
    // closing 9 or 8 is the locked flag, true or false.
    const std::string file =
        Short("CompositMATFile") + Bytes({2, 1, 2, 2}) +
        // {X}: two languages, group 11, layers A 0.25 and MISSING 0.5, codes 5 and 2024, locked
        Short("{X}") + Short("") + Bytes({2, 2}) + Short("fr") + Short("Mur X") + Short("de") +
        Short("Wand X") + Bytes({2, 11}) + Short("") + Bytes({2, 2}) + Short("A") + Ext025 +
        Short("MISSING") + Ext05 + Bytes({2, 5, 3, 0xE8, 0x07, 9}) +
        // {Y}: old number 1700, no language, group 7, one layer, not locked
        Short("{Y}") + Short("1700") + Bytes({2, 0, 2, 7}) + Short("") + Bytes({2, 1}) +
        Short("A") + Ext025 + Bytes({2, 0, 2, 0, 8});
    // The second argument tells whether this is the user's file. False gives the entries
    // SrcLibrary, as checked below; the round trip test passes true and gets SrcUser.
    list.LoadCompositeBytes(file, false);
    ASSERT_EQ(list.Count(), 3);
    const TMaterial *x = list.Find("{X}");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(list.GroupName(x->idGroup), "_Composite");
    EXPECT_EQ(x->Names[0], "Mur X");
    EXPECT_EQ(x->Names[1], "Wand X");
    EXPECT_EQ(x->Names[2], "");
    ASSERT_EQ(x->Layers.size(), 1u); // the unknown layer is dropped
    EXPECT_EQ(x->Layers[0].Material, list.Find("A"));
    EXPECT_EQ(x->Layers[0].Thickness, 0.25L);
    // The total is not recomputed from the layers kept, so after a dropped layer it can exceed
    // their sum, here 0.25.
    EXPECT_EQ(x->FixedThickness, 0.75L); // 0.25 + 0.5: every thickness read
    EXPECT_EQ(x->Code1, 5);
    EXPECT_EQ(x->Code2, 2024);
    EXPECT_TRUE(x->Locked);
    EXPECT_EQ(x->SrcType, SrcLibrary);
    const TMaterial *y = list.Find("{Y}");
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(list.GroupName(y->idGroup), "_MyWalls");
    EXPECT_EQ(y->OldNumber, "1700");
    EXPECT_FALSE(y->Locked);
}

// Writes a composite made through SaveComposite and reads it into a second list. That list needs
// its own A and B first, since the file holds only the identifiers of the layers.
TEST(CompositeFile, Version2RoundTripKeepsEverything) {
    TMaterialList list;
    TMaterial &a = AddPlain(list, "A", "a", 1.0, SrcLibrary);
    TMaterial &b = AddPlain(list, "B", "b", 0.04, SrcLibrary);
    // SaveComposite takes this pointer by reference: null asks for a new composite, and the
    // pointer then refers to the object the list owns.
    TMaterial *wall = nullptr;
    TMemTable table(MaterialTableFields()), layers({MakeField("uqId", FieldType::String, 150),
                                                    MakeField("Thickness", FieldType::Float)});
    // Thicknesses in the layer table are in centimetres, those in a material in metres: 20.0 here
    // becomes 0.2.
    layers.AppendValues({a.uqId, 20.0});
    layers.AppendValues({b.uqId, 0.1}); // 0.1 cm
    list.SaveComposite("Mur isolé", std::string(300, 'r'), table, layers, wall, false);
    ASSERT_NE(wall, nullptr);
    // Set directly after saving, so that the names differ between languages and a mix-up in the
    // file would show.
    wall->Names[2] = "Insulated wall";

    const std::string bytes = list.CompositeFileBytes(true);
    // the 300-character ASCII reference goes with tag 12, the accented name with tag 20
    EXPECT_NE(bytes.find(Bytes({12, 0x2C, 0x01, 0, 0}) + std::string(300, 'r')), std::string::npos);
    // The length counts bytes, not letters: "Mur isolé" has nine letters, but the é takes two
    // bytes in UTF-8, hence 10. In the reference above, 2C 01 00 00 is 0x012C = 300, too long for
    // a one-byte length.
    EXPECT_NE(bytes.find(Bytes({20, 10, 0, 0, 0}) + "Mur isol\xC3\xA9"), std::string::npos);

    TMaterialList other;
    AddPlain(other, "A", "a", 1.0, SrcLibrary);
    AddPlain(other, "B", "b", 0.04, SrcLibrary);
    other.LoadCompositeBytes(bytes, true);
    const TMaterial *back = other.Find(wall->uqId);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Names, wall->Names);
    EXPECT_EQ(back->Reference, wall->Reference);
    EXPECT_EQ(other.GroupName(back->idGroup), "_MyWalls");
    ASSERT_EQ(back->Layers.size(), 2u);
    EXPECT_EQ(back->Layers[0].Thickness, 0.2L);                      // 20 cm
    EXPECT_EQ(back->Layers[1].Thickness, wall->Layers[1].Thickness); // exact through 80 bits
    EXPECT_EQ(back->Layers[1].Material, other.Find("B"));
    EXPECT_EQ(back->Code1, UserCode1);
    EXPECT_EQ(back->Code2, UserCode2);
    EXPECT_EQ(back->SrcType, SrcUser);
    // the library entries are not in the user file
    EXPECT_EQ(other.Count(), 3);
}

// Sizes read from a file must be checked before they are used for a loop or an allocation, and a
// failed load must leave the list as it was.
TEST(CompositeFile, DamagedFilesAreRefusedAndChangeNothing) {
    const std::string head = Short("CompositMATFile") + Bytes({2, 2});
    // The sizes are picked for 32-bit arithmetic: 2^31 - 1 is the largest signed value, 2^31 turns
    // negative when read as signed, and the language count 0x40000000 is 2^30, which overflows
    // once multiplied by an element size of 4.
    const std::string cases[] = {
        head + Bytes({4, 0xFF, 0xFF, 0xFF, 0x7F}),     // count 2^31 - 1
        head + Bytes({2, 1, 12, 0, 0, 0, 0x80}) + "x", // uqId length 2^31
        head + Bytes({2, 1}) + Short("{Z}") + Short("") + Bytes({4, 0, 0, 0, 0x40}), // languages
        Short("CompositMATFile") + Bytes({2, 3, 2, 0}), // unknown version
    };
    for (const auto &bytes : cases) {
        TMaterialList list;
        EXPECT_THROW(list.LoadCompositeBytes(bytes, true), Error);
        EXPECT_EQ(list.Count(), 0);
    }
    // A good composite followed by a truncated one: neither stays.
    TMaterialList source;
    TMaterial &a = AddPlain(source, "A", "a", 1.0);
    for (const char *id : {"{C1}", "{C2}"}) {
        auto c = std::make_unique<TMaterial>(&source);
        c->uqId = id;
        c->idGroup = source.CompositeGroupId();
        c->SrcType = SrcUser;
        c->AddLayer(&a, 0.1);
        source.Add(std::move(c));
    }
    std::string bytes = source.CompositeFileBytes(true);
    // Three bytes off the end damage only the last composite. The one before it is complete, so
    // this tells a load that takes all or nothing from one that adds entries as it goes.
    bytes.resize(bytes.size() - 3);
    TMaterialList target;
    AddPlain(target, "A", "a", 1.0);
    EXPECT_THROW(target.LoadCompositeBytes(bytes, true), Error);
    // Only "A", which was there before the load.
    EXPECT_EQ(target.Count(), 1);
}

TEST(CompositeFile, NestedUserCompositesKeepTheirLayers) {
    // The reader finds layers only among the materials already read, so a composite made of
    // another user composite must follow it in the file, whatever their order in the list.
    TMaterialList list;
    TMaterial &plain = AddPlain(list, "P", "p", 1.0, SrcLibrary);
    // Kept out of the list for now so that the outer composite is added first; its identifier also
    // sorts first. Either order, written as it stands, would put the outer one ahead of the layer
    // it needs.
    auto inner =
        MakeComposite(list, "{Z-INNER}", list.CompositeGroupId(), SrcUser, {{&plain, 0.1L}});
    // The outer composite has SrcProject and is still expected in the user's file. Its pointer to
    // the inner one stays valid after the move below, because moving a unique_ptr does not move
    // the object.
    list.Add(MakeComposite(list, "{A-OUTER}", list.MyWallsGroupId(), SrcProject,
                           {{inner.get(), 0.1L}, {&plain, 0.2L}}));
    list.Add(std::move(inner));

    TMaterialList other;
    AddPlain(other, "P", "p", 1.0, SrcLibrary);
    other.LoadCompositeBytes(list.CompositeFileBytes(true), true);
    const TMaterial *back = other.Find("{A-OUTER}");
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->Layers.size(), 2u);
    EXPECT_EQ(back->Layers[0].Material, other.Find("{Z-INNER}"));
    EXPECT_EQ(back->Layers[1].Material, other.Find("P"));
}

// A file that does not start with the expected title is taken as foreign and skipped without an
// error: an empty one, one with another title, and one whose first value is no string. Once the
// title matches, faults throw, as the damaged files above show.
TEST(CompositeFile, OtherFilesAreIgnored) {
    TMaterialList list;
    EXPECT_NO_THROW(list.LoadCompositeBytes("", true));
    EXPECT_NO_THROW(list.LoadCompositeBytes(Short("SomethingElse") + Bytes({2, 2}), true));
    EXPECT_NO_THROW(list.LoadCompositeBytes(Bytes({2, 1, 2, 2}), true));
    EXPECT_EQ(list.Count(), 0);
}

// ---- import files ------------------------------------------------------------------------------

TEST(ImportFile, BadSectionsAreReportedAndTheFileIsPutAside) {
    TempFolder dir{"mat"};
    const std::string file = dir.File("import.MCT");
    // Works on a copy, because loading renames the file it was given.
    fs::copy_file(FixtureFolder + "/import.MCT", file);
    TMaterialList list;
    TAString errors;
    // False means that something was reported, not that nothing was loaded: the three good
    // sections are in the list afterwards.
    EXPECT_FALSE(list.LoadMctFile(file, errors));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(fs::exists(file + ".old"));

    ASSERT_EQ(errors.size(), 2u);
    const std::string missing = "Erreur de donnée sur le fichier \"" + file +
                                "\" pour l'élément {NO-CONDUCTIVITY-0000}\r\n";
    // Only the start of the message is compared in full, with file name and section; the reason
    // that follows just has to name the field.
    EXPECT_EQ(errors[0].substr(0, missing.size()), missing);
    EXPECT_NE(errors[0].find("Conductivity"), std::string::npos);
    EXPECT_NE(errors[1].find("pour l'élément 12a"), std::string::npos);

    const TMaterial *wool = list.Find("{11111111-2222-3333-4444-555555555555}");
    ASSERT_NE(wool, nullptr);
    EXPECT_EQ(wool->Names, (TAString{"Laine de bois", "Holzwolle", "Wood wool", "Lana di legno"}));
    EXPECT_EQ(list.GroupName(wool->idGroup), "_Nat_Ins");
    EXPECT_EQ(wool->Conductivity, 0.038L);
    EXPECT_EQ(wool->Density, 55.0L);
    EXPECT_EQ(wool->SrcType, 3);
    EXPECT_EQ(wool->Code2, 2021);
    EXPECT_FALSE(wool->Locked);

    const TMaterial *old = list.FindByOldNumber("1650");
    ASSERT_NE(old, nullptr);
    // A section named by an old numeric code gets a new identifier, and the code moves to
    // OldNumber. That is why the composite below can still refer to the material by its code.
    EXPECT_NE(old->uqId, "1650");
    EXPECT_EQ(list.GroupName(old->idGroup), "_Straw"); // appended group
    EXPECT_EQ(old->Names[1], "No translation");
    EXPECT_EQ(old->FixedThickness, 0.02L);

    const TMaterial *wall = list.Find("{COMPOSITE-IMPORT-0001}");
    ASSERT_NE(wall, nullptr);
    ASSERT_EQ(wall->Layers.size(), 2u); // unknown identifier dropped
    EXPECT_EQ(wall->Layers[0].Material, wool);
    EXPECT_EQ(wall->Layers[0].Thickness, 0.1L);
    EXPECT_EQ(wall->Layers[1].Material, old);   // old code found through its new identity
    EXPECT_EQ(wall->Layers[1].Thickness, 0.0L); // "x" counts 0
    EXPECT_EQ(list.Count(), 3);
}

// Loads a whole folder. Both spellings of the extension, .mct and .MCT, are taken and renamed,
// while other.txt is left alone. A file that brings nothing new is still put aside, so it is not
// read again at the next start.
TEST(ImportFile, EmptyFileAndKnownMaterials) {
    TempFolder dir{"mat"};
    {
        // The stream is a temporary, closed at the end of the statement, so the text is on disk
        // before the folder is read.
        std::ofstream(dir.File("empty.mct")) << "; nothing\r\n";
        std::ofstream(dir.File("known.MCT"))
            << "[{KNOWN}]\r\nConductivity=1\r\nMu_Min=1\r\nMu_Max=1\r\n"
               "Emissivity=0.9\r\nBackQBColor=0\r\nFillCStyle=0\r\n";
        std::ofstream(dir.File("other.txt")) << "[{T}]\r\n";
    }
    TMaterialList list;
    // The file gives this identifier a conductivity of 1; the 7.0 already in the list must win,
    // and without an error message.
    AddPlain(list, "{KNOWN}", "kept", 7.0);
    TAString errors;
    EXPECT_FALSE(list.LoadMctFiles(dir.Path().string(), errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0],
              "Le fichier \"" + dir.File("empty.mct") + "\" est vide ou incompréhensible");
    EXPECT_EQ(list.Find("{KNOWN}")->Conductivity, 7.0L); // the list keeps its own
    EXPECT_TRUE(fs::exists(dir.File("empty.mct.old")));
    EXPECT_TRUE(fs::exists(dir.File("known.MCT.old")));
    EXPECT_TRUE(fs::exists(dir.File("other.txt")));
}

// ---- project block -----------------------------------------------------------------------------

namespace {

// Covers the odd cases of the format: an empty name, a key in lower case with blanks around the
// equals sign, a number that cannot be read, and a layer list with a blank and an unknown
// identifier. The last line opens another block and must not be consumed.
const std::vector<std::string> ProjectLines = {
    "BEGIN MATERIALS",
    "  BEGIN 1650",
    "    FOldName=",
    "    GroupName=_Masonry",
    "    display-fr=Brique utilisateur",
    "    display-de=",
    "    Reference=old data",
    "    IsComposite=0",
    "    Density=1200",
    "    Conductivity=0.45",
    "    mu_min = 5",
    "    Mu_Max=bad",
    "    BackQBColor=12",
    "    Code1=7",
    "  END",
    "  BEGIN 1200",
    "    GroupName=_Concrete",
    "    display-fr=Béton",
    "    IsComposite=0",
    "    Conductivity=2",
    "  END",
    "  BEGIN {COMP}",
    "    GroupName=_MyWalls",
    "    display-en=Project wall",
    "    IsComposite=1",
    "    UqNameList=1200, 1650,{UNKNOWN}",
    "    Thickness=0.2,0.1,0.05",
    "  END",
    "END",
    "BEGIN BUILDING",
};

} // namespace

TEST(ProjectBlock, ReadsMaterialsWithOldCodes) {
    TMaterialList list;
    // Reading starts after "BEGIN MATERIALS", whose index is 0. The caller has already recognised
    // that line.
    std::size_t pos = 1;
    list.ReadFromProject(ProjectLines, pos, nullptr, "");
    // The position ends just past the block's END: of the 30 lines, index 29, "BEGIN BUILDING", is
    // the next one to read.
    EXPECT_EQ(pos, ProjectLines.size() - 1);
    ASSERT_EQ(list.Count(), 3);

    const TMaterial *user = list.FindByOldNumber("1650");
    ASSERT_NE(user, nullptr);
    // The two numeric codes are treated differently. 1650 becomes a user material with a new
    // braced identifier and is not locked; 1200 keeps its code as identifier and is locked.
    EXPECT_EQ(user->uqId.front(), '{');
    EXPECT_FALSE(user->Locked);
    EXPECT_EQ(user->SrcType, SrcProject);
    EXPECT_EQ(user->Names[0], "Brique utilisateur");
    EXPECT_EQ(user->Names[1], "Brique utilisateur"); // empty name: first non-empty one
    EXPECT_EQ(user->Conductivity, 0.45L);
    EXPECT_EQ(user->Mu_Min, 5.0L);
    EXPECT_EQ(user->Mu_Max, 0.0L); // invalid: 0
    EXPECT_EQ(user->Code1, 7);
    EXPECT_EQ(list.GroupName(user->idGroup), "_Masonry");

    const TMaterial *lib = list.Find("1200");
    ASSERT_NE(lib, nullptr);
    EXPECT_EQ(lib->OldNumber, "1200");
    EXPECT_TRUE(lib->Locked);

    const TMaterial *wall = list.Find("{COMP}");
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->Names[0], "Project wall");
    // The list names three materials. {UNKNOWN} is dropped together with its thickness 0.05, so
    // the other thicknesses stay with their own materials.
    ASSERT_EQ(wall->Layers.size(), 2u);
    EXPECT_EQ(wall->Layers[0].Material, lib);
    EXPECT_EQ(wall->Layers[1].Material, user);
    EXPECT_EQ(wall->Layers[1].Thickness, 0.1L);

    // Reading the same block again adds nothing, the old user code included.
    pos = 1;
    // The new identifier of 1650 was made during the first reading and is not in the text, so only
    // the old code can show that the material is already known.
    list.ReadFromProject(ProjectLines, pos, nullptr, "");
    EXPECT_EQ(list.Count(), 3);
}

// A plain material already in the list wins over the project: its conductivity stays 1.5 although
// the block says 2. A composite is the exception, as its layers are replaced by those of the
// project.
TEST(ProjectBlock, KnownMaterialsStayAndKnownCompositesTakeTheProjectLayers) {
    TMaterialList list;
    TMaterial &known = AddPlain(list, "1200", "Béton de la liste", 1.5, SrcLibrary);
    TMaterial &comp =
        list.Add(MakeComposite(list, "{COMP}", list.MyWallsGroupId(), 0, {{&known, 0.5}}));
    std::size_t pos = 1;
    list.ReadFromProject(ProjectLines, pos, nullptr, "");
    EXPECT_EQ(known.Conductivity, 1.5L);
    EXPECT_EQ(known.Names[0], "Béton de la liste");
    // The single layer of 0.5 gives way to the project's 0.2 and 0.1. The composite itself is the
    // same object, so the reference taken before reading still holds.
    ASSERT_EQ(comp.Layers.size(), 2u);
    EXPECT_EQ(comp.Layers[0].Thickness, 0.2L);
    EXPECT_EQ(list.Count(), 3); // only the user material "1650" was added
}

TEST(ProjectBlock, UnreadableBlocksNameTheLineAndAddNothing) {
    struct Case {
        std::vector<std::string> lines;
        const char *expected;
    };
    // Lines are counted from 1. An END missing for the whole block is reported at its opening
    // line, one missing for a material at that material's BEGIN. In the third case the first
    // material is complete, yet it must not stay once 12x is refused.
    const Case cases[] = {
        {{"BEGIN MATERIALS", "  BEGIN {AAAA-1}", "    IsComposite=0", "  END"}, "line 1"},
        {{"BEGIN MATERIALS", "  BEGIN {AAAA-1}", "    IsComposite=0"}, "line 2"},
        {{"BEGIN MATERIALS", "  BEGIN {AAAA-1}", "  END", "  BEGIN 12x", "  END", "END"}, "line 4"},
    };
    for (const auto &c : cases) {
        TMaterialList list;
        std::size_t pos = 1;
        try {
            list.ReadFromProject(c.lines, pos, nullptr, "");
            ADD_FAILURE() << "no error for " << c.expected;
        } catch (const Error &e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
        EXPECT_EQ(list.Count(), 0);
        // 19 is the number of groups in a new list, so a refused block leaves no added group
        // behind either.
        EXPECT_EQ(list.Groups().size(), 19u);
    }
}

TEST(ProjectBlock, MaterialsAndCompositeLayersAreWrittenInOneSortedOrder) {
    // The layers of a composite join the identifiers given, and the whole is sorted.
    TMaterialList list;
    TMaterial &z = AddPlain(list, "{Z-PLAIN}", "z", 1.0);
    AddPlain(list, "{m-plain}", "m", 1.0);
    list.Add(MakeComposite(list, "{A-WALL}", list.MyWallsGroupId(), SrcUser, {{&z, 0.2L}}));
    TextFileWriter out;
    // Identifiers are matched without regard to case and written as the material spells them:
    // "{M-PLAIN}" finds "{m-plain}". The sort ignores case too; in byte order "{Z-PLAIN}" would
    // come before "{m-plain}".
    list.WriteToProject(out, {"{M-PLAIN}", "{A-WALL}"});
    std::vector<std::string> begins;
    // Keeps the material headings only. The prefix is 8 characters long, so substr(8) leaves the
    // identifier.
    for (const auto &line : SplitLines(out.Text()))
        if (line.rfind("  BEGIN ", 0) == 0)
            begins.push_back(line.substr(8));
    EXPECT_EQ(begins, (std::vector<std::string>{"{A-WALL}", "{m-plain}", "{Z-PLAIN}"}));
}

// Writes a list, reads the text into an empty one and writes that again. Comparing the two texts
// covers every written field at once, without naming each.
TEST(ProjectBlock, WrittenBlockReadsBackToTheSameText) {
    TMaterialList list;
    std::size_t pos = 1;
    list.ReadFromProject(ProjectLines, pos, nullptr, "");
    TMaterial &foil = AddPlain(list, "{FOIL}", "Feuille \"alu\" 50%", 160);
    foil.FixedThickness = 0.0002L;
    foil.Emissivity = 0.2L;
    // A line break inside a value would split it into two lines of the block. Each of the two
    // characters is written as a blank, hence the double blank expected below.
    foil.Names[3] = "line\r\nbreak";

    TextFileWriter first;
    // The composite is asked for twice in different case, and one identifier does not exist. The
    // repeat must not write it twice, and the unknown one is passed over.
    list.WriteToProject(first, {"{comp}", "{FOIL}", "{COMP}", "{NOT-THERE}"});
    const std::vector<std::string> lines = SplitLines(first.Text());
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.front(), "BEGIN MATERIALS");
    EXPECT_EQ(lines.back(), "END");
    // the composite's layers go along with it
    EXPECT_NE(first.Text().find("  BEGIN 1200\r\n"), std::string::npos);
    // The layer is written under its new identifier, not as 1650, so the text can be read back
    // without the old code. Only the two layers that were found are there.
    EXPECT_NE(first.Text().find("    UqNameList=1200," + list.FindByOldNumber("1650")->uqId +
                                "\r\n    Thickness=0.2,0.1\r\n"),
              std::string::npos);
    // Small numbers are written as plain decimals, 0.0002 and not 2e-4.
    EXPECT_NE(first.Text().find("    FixedThickness=0.0002\r\n    Density=0\r\n"
                                "    Conductivity=160\r\n"),
              std::string::npos);
    EXPECT_NE(first.Text().find("    display-it=line  break\r\n"), std::string::npos);

    TMaterialList other;
    pos = 1;
    other.ReadFromProject(lines, pos, nullptr, "");
    // Here nothing follows the block, so the position equals the number of lines.
    EXPECT_EQ(pos, lines.size());
    TextFileWriter second;
    other.WriteToProject(second, {"{COMP}", "{FOIL}"});
    // The old code of a material with a GUID is written but not read back.
    std::string expected = first.Text();
    // 13 is the length of "FOldName=1650". Only the value is removed; the key is written even when
    // empty.
    expected.replace(expected.find("FOldName=1650"), 13, "FOldName=");
    EXPECT_EQ(second.Text(), expected);

    TextFileWriter none;
    list.WriteToProject(none, {"{NOT-THERE}"});
    // With nothing to write, the BEGIN and END lines are left out as well.
    EXPECT_EQ(none.Text(), "");
}

// ---- material table and user files -------------------------------------------------------------

TEST(MaterialTable, RowsBindNamesByPositionAndComputedValues) {
    TMaterialList list;
    TMaterial &a = AddPlain(list, "A", "a", 2.0);
    a.Names = {"fr", "de", "en", "it"};
    auto c = std::make_unique<TMaterial>(&list);
    c->uqId = "C";
    // With a single layer the computed values are easy to foresee: the thickness is that of the
    // layer, 0.3, and the equivalent conductivity that of its material, 2.0.
    c->AddLayer(&a, 0.3);
    list.Add(std::move(c));
    list.SetCurrentLanguage(2);
    TMemTable table(MaterialTableFields());
    list.FillTable(table);
    ASSERT_EQ(table.RowCount(), 2u);
    EXPECT_EQ(table.AsString(0, "Name_I"), "en");
    EXPECT_EQ(table.AsString(0, "Name_E"), "it");
    EXPECT_EQ(table.AsString(0, "name"), "en");
    EXPECT_EQ(table.AsFloat(1, "FixedThickness"), 0.3); // GetThickness of the composite
    EXPECT_EQ(table.AsFloat(1, "Conductivity"), 2.0);   // equivalent conductivity
    EXPECT_EQ(list.MaterialOfRow(table, 1), list.Find("C"));

    list.SetCurrentLanguage(1);
    // A change of language does not reach a filled table by itself; RefreshNames rewrites the name
    // column without filling the rows anew.
    list.RefreshNames(table);
    EXPECT_EQ(table.AsString(0, "name"), "de");

    TMemTable groups;
    list.FillGroupTable(groups);
    ASSERT_EQ(groups.RowCount(), 19u);
    EXPECT_EQ(groups.AsString(11, "GroupeName"), "_Composite");
    EXPECT_EQ(groups.AsInteger(11, "idGroup"), 11);
}

// The last argument of SaveComposite chooses the group: false gives "_MyWalls" with background
// colour 1, true a composite with colour 2. Each new composite also adds its row to the table.
TEST(MaterialTable, SaveCompositeUsesTheGroupDefaults) {
    TMaterialList list;
    TMaterial &a = AddPlain(list, "A", "a", 1.0);
    TMemTable table(MaterialTableFields());
    TMemTable layers(
        {MakeField("uqId", FieldType::String, 150), MakeField("Thickness", FieldType::Float)});
    layers.AppendValues({a.uqId, 12.5});
    TMaterial *wall = nullptr;
    TMaterial *composite = nullptr;
    list.SaveComposite("Mon mur", "", table, layers, wall, false);
    list.SaveComposite("Composite", "", table, layers, composite, true);
    EXPECT_EQ(wall->BackQBColor, 1);
    EXPECT_EQ(wall->FillCStyle, 0);
    EXPECT_EQ(composite->BackQBColor, 2);
    EXPECT_EQ(composite->FillCStyle, 0);
    EXPECT_EQ(list.GroupName(wall->idGroup), "_MyWalls");
    EXPECT_EQ(wall->Layers[0].Thickness, 0.125L);
    EXPECT_EQ(wall->FixedThickness, 0.125L);
    EXPECT_EQ(table.RowCount(), 2u);

    layers.AppendValues({a.uqId, 10.0});
    // The pointer is now set, so this call changes the existing composite and its row instead of
    // adding one. Both layers count: 12.5 + 10 cm makes 0.225 m.
    list.SaveComposite("Mur renommé", "", table, layers, wall, false);
    EXPECT_EQ(table.RowCount(), 2u);
    const auto row = table.Locate("uqId", wall->uqId);
    ASSERT_TRUE(row);
    EXPECT_EQ(table.AsString(*row, "Name_F"), "Mur renommé");
    // Compared with a tolerance, since 0.225 is a converted sum and may differ in the last digit.
    EXPECT_DOUBLE_EQ(table.AsFloat(*row, "FixedThickness"), 0.225);
}

// Loads the shipped library with an empty user folder and checks what each entry must satisfy, so
// a damaged data file is reported with the identifier concerned.
TEST(MaterialLoading, SampleLibraryLoadsWithoutError) {
    TempFolder user{"mat"};
    TMaterialList list;
    TMemTable table, groups;
    TAString errors;
    EXPECT_TRUE(list.LoadAll(LibraryFolder, user.Path().string(), table, errors, groups));
    EXPECT_TRUE(errors.empty());
    // One row per material, composites included.
    EXPECT_EQ(static_cast<int>(table.RowCount()), list.Count());
    int composites = 0;
    for (int i = 0; i < list.Count(); ++i) {
        const TMaterial &m = list.Item(i);
        EXPECT_EQ(m.SrcType, SrcLibrary) << m.uqId;
        EXPECT_TRUE(m.Locked) << m.uqId;
        EXPECT_FALSE(m.GetName(0).empty()) << m.uqId;
        EXPECT_FALSE(m.GetName(3).empty()) << m.uqId;
        EXPECT_GE(m.idGroup, 0) << m.uqId;
        if (m.IsComposite()) {
            ++composites;
            EXPECT_EQ(list.GroupName(m.idGroup), "_Composite");
            EXPECT_GE(m.Layers.size(), 4u) << m.uqId; // every layer was found
            EXPECT_GT(m.GetConductivity(), 0);
        } else {
            EXPECT_GT(m.Conductivity, 0) << m.uqId;
            EXPECT_GT(m.Mu_Max, 0) << m.uqId;
            EXPECT_GE(m.Mu_Max, m.Mu_Min) << m.uqId;
        }
    }
    EXPECT_EQ(composites, 4);
    EXPECT_GE(list.Count(), 40);
    // user files are written even when empty
    EXPECT_TRUE(fs::exists(user.File(UserMaterialFile)));
    EXPECT_TRUE(fs::exists(user.File(UserCompositeFile)));
}

// Without the library the list is incomplete, and saving it could replace good user files with
// poorer ones. A failed load therefore blocks later saves to that folder.
TEST(MaterialLoading, MissingLibraryIsAnErrorAndLeavesTheUserFilesAlone) {
    TempFolder lib{"mat"}, user{"mat"};
    {
        TMaterialList list;
        TMemTable table, groups;
        TAString errors;
        // A complete load comes first, because without it SaveUserFiles would not write; it sets
        // up the user file that the second part must leave alone.
        list.LoadAll(LibraryFolder, user.Path().string(), table, errors, groups);
        AddPlain(list, "{USER-1}", "à moi", 0.5);
        list.SaveUserFiles(user.Path().string());
    }
    const std::string saved = ReadBytes(user.File(UserMaterialFile));
    // The backup is compared too: a save that happened to write the same text would still replace
    // it.
    const std::string backup = ReadBytes(user.File(std::string(UserMaterialFile) + ".bak"));

    TMaterialList list;
    std::vector<std::string> warnings;
    list.SetWarningHandler([&](const std::string &w) { warnings.push_back(w); });
    TMemTable table, groups;
    TAString errors;
    EXPECT_FALSE(list.LoadAll(lib.Path().string(), user.Path().string(), table, errors, groups));
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "Les fichiers des matériaux n'existent pas");
    EXPECT_NE(errors[1].find(user.Path().string()), std::string::npos) << errors[1];
    // The user's own material is there for this session, but nothing is written back.
    ASSERT_NE(list.Find("{USER-1}"), nullptr);
    // Gives the list something new to save, so unchanged files prove that the save was refused.
    AddPlain(list, "{USER-2}", "nouveau", 0.5);
    list.SaveUserFiles(user.Path().string());
    EXPECT_TRUE(warnings.empty()); // the loading messages said it already
    EXPECT_EQ(ReadBytes(user.File(UserMaterialFile)), saved);
    EXPECT_EQ(ReadBytes(user.File(std::string(UserMaterialFile) + ".bak")), backup);
}

TEST(MaterialLoading, AListNotLoadedFromTheFolderNeverWritesItsUserFiles) {
    TempFolder user{"mat"};
    TMaterialList list;
    std::vector<std::string> warnings;
    list.SetWarningHandler([&](const std::string &w) { warnings.push_back(w); });
    AddPlain(list, "{USER-1}", "seul", 0.5);
    // No load has taken place, so the list cannot know what the folder already holds. Unlike after
    // a failed load, nothing has been reported yet, so the first refusal gives a warning and the
    // second stays silent.
    list.SaveUserFiles(user.Path().string());
    list.SaveUserFiles(user.Path().string());
    EXPECT_FALSE(fs::exists(user.File(UserMaterialFile)));
    EXPECT_FALSE(fs::exists(user.File(UserCompositeFile)));
    EXPECT_EQ(warnings.size(), 1u); // said once
}

// Quotes, percent signs, a comma and accented letters must survive the user file. The wall is
// built on the user's own material, so it also shows that the materials are read before the
// composites that need them.
TEST(MaterialLoading, UserFilesRoundTripQuotesAndPercent) {
    TempFolder user{"mat"};
    std::string id, compositeId;
    {
        TMaterialList list;
        TMemTable table, groups;
        TAString errors;
        list.LoadAll(LibraryFolder, user.Path().string(), table, errors, groups);
        TMaterial &m = AddPlain(list, "{USER-1}", "Isolant \"spécial\" 50% recyclé", 0.037);
        m.Names[1] = "100%";
        m.Reference = "a,b";
        id = m.uqId;
        TMaterial *wall = nullptr;
        TMemTable layers(
            {MakeField("uqId", FieldType::String, 150), MakeField("Thickness", FieldType::Float)});
        layers.AppendValues({m.uqId, 16.0});
        list.SaveComposite("Mur \"maison\"", "", table, layers, wall, false);
        compositeId = wall->uqId;
        list.SaveUserFiles(user.Path().string());
    }
    const std::string raw = ReadBytes(user.File(UserMaterialFile));
    // In the file a quote inside a value is doubled, and so is a percent sign: 50% is stored as
    // 50%%. Reading must undo both.
    EXPECT_NE(raw.find(Cp1252("\"Isolant \"\"spécial\"\" 50%% recyclé\"")), std::string::npos);
    // LoadAll has already written an empty user file, so this first save finds one to keep as a
    // backup.
    EXPECT_TRUE(fs::exists(user.File(std::string(UserMaterialFile) + ".bak")));

    TMaterialList list;
    TMemTable table, groups;
    TAString errors;
    list.LoadAll(LibraryFolder, user.Path().string(), table, errors, groups);
    EXPECT_TRUE(errors.empty());
    const TMaterial *m = list.Find(id);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Names[0], "Isolant \"spécial\" 50% recyclé");
    EXPECT_EQ(m->Names[1], "100%");
    EXPECT_EQ(m->Reference, "a,b");
    EXPECT_EQ(m->Conductivity, static_cast<long double>(0.037)); // table values are doubles
    EXPECT_EQ(m->SrcType, SrcUser);
    const TMaterial *wall = list.Find(compositeId);
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->Names[0], "Mur \"maison\"");
    ASSERT_EQ(wall->Layers.size(), 1u);
    EXPECT_EQ(wall->Layers[0].Material, m);
    // The layer table held 16.0 cm.
    EXPECT_EQ(wall->Layers[0].Thickness, 0.16L);
}

// Files under the old names are read at loading, renamed with ".old" and saved again under the
// current names. The renaming is what keeps the next load from importing them a second time.
TEST(MaterialLoading, OldUserFilesAreImportedOnce) {
    TempFolder user{"mat"}, staging{"mat"};
    std::string compositeId;
    {
        TMaterialList list;
        TMemTable table, groups;
        TAString errors;
        // Loads with a separate folder, so that the user folder holds nothing but the two old
        // files when the import runs.
        list.LoadAll(LibraryFolder, staging.Path().string(), table, errors, groups);
        TMaterial &m = AddPlain(list, "{OLD-USER}", "ancien", 0.5);
        auto c = std::make_unique<TMaterial>(&list);
        c->uqId = "{OLD-WALL}";
        c->idGroup = list.MyWallsGroupId();
        c->SrcType = SrcUser;
        c->AddLayer(&m, 0.3);
        list.Add(std::move(c));
        // The material file is written from the table, not from the list. The entries added above
        // are not in the table yet, so it must be filled again first.
        list.FillTable(table);
        list.SaveMaterialFile(table, user.File(OldMaterialFile), true);
        list.SaveCompositeFile(user.File(OldCompositeFile), true);
    }
    TMaterialList list;
    TMemTable table, groups;
    TAString errors;
    list.LoadAll(LibraryFolder, user.Path().string(), table, errors, groups);
    EXPECT_TRUE(errors.empty());
    ASSERT_NE(list.Find("{OLD-USER}"), nullptr);
    ASSERT_NE(list.Find("{OLD-WALL}"), nullptr);
    EXPECT_EQ(list.Find("{OLD-WALL}")->Layers.size(), 1u);
    EXPECT_TRUE(fs::exists(user.File(std::string(OldMaterialFile) + ".old")));
    EXPECT_TRUE(fs::exists(user.File(std::string(OldCompositeFile) + ".old")));
    EXPECT_FALSE(fs::exists(user.File(OldMaterialFile)));
    // now kept in the user files
    TMemTable saved;
    // Reads the file directly to show that the import was written during loading, with no call to
    // SaveUserFiles. The single row also shows that library materials are left out.
    ReadTableFile(user.File(UserMaterialFile), saved);
    ASSERT_EQ(saved.RowCount(), 1u);
    EXPECT_EQ(saved.AsString(0, "uqId"), "{OLD-USER}");
    EXPECT_TRUE(saved.IsNull(0, "ObjRef"));
}
