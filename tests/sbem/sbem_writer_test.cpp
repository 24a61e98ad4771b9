/*
 * Compares the input text that the SBEM writer produces, character by character, with the text
 * expected for it. The tests build a small building through the fixture, feed its elements to a
 * writer and read the result back with FileText(), or from disk after SaveToFile(). Lines and
 * ObjectLines cut that text into pieces, so a test can check one object without the header's
 * version and creation time. The writer gathers state from call to call (shared constructions and
 * glasses, the ids, the open object), so the order of calls within a test is part of what it
 * checks. The later tests cover texts refused with an exception and saves that fail, including
 * what is left in the folder.
 */
#include "sbem_fixture.h"

#include "core/sbem_io.h"
#include "refdata/ncm.h"

#include <clocale>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using namespace calv;
using namespace calv::test;
namespace fs = std::filesystem;

namespace {

// The kind number handed to BeginObject and BeginNamedObject; the headers written for it end in "=
// ZONE", as those for 8 end in "= HVAC-SYSTEM".
constexpr int Zone = 17;

// The lines of a text between CR LF line ends.
std::vector<std::string> Lines(const std::string &text) {
    // A text that ends in CR LF gives one more, empty, line at the end: "a\r\nb\r\n" becomes "a",
    // "b" and "". Expected lists that run to the end of a file have to count it.
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The search resumes two characters past the line end found, so neither CR nor LF gets into a
    // line and two line ends in a row give an empty line.
    for (std::size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2)
        lines.push_back(text.substr(start, at - start));
    lines.push_back(text.substr(start));
    return lines;
}

// The lines from the header of the named object to its end line.
std::vector<std::string> ObjectLines(const std::string &text, const std::string &header) {
    // The header must match a whole line exactly. If it is not there the result is empty, which
    // shows up as a plain mismatch in the comparing test.
    const auto all = Lines(text);
    const auto first = std::find(all.begin(), all.end(), header);
    if (first == all.end())
        return {};
    // The search starts at the header, so the end lines of earlier objects are passed over. An
    // object without an end line runs to the end of the text.
    const auto last = std::find(first, all.end(), "   ..");
    return {first, last == all.end() ? all.end() : last + 1};
}

// Adds the usual compliance setting to the shared fixture; SBEMWriterTexts builds on it in turn.
class SBEMWriter : public SBEMFixture {
protected:
    // Index 0 for the compliance document is England and Wales Part L, and index 0 for the stage
    // is "As designed", as the expected header below spells out.
    void EnglandAsDesigned() {
        Bld().SetSBEMComplianceIndex(0);
        Bld().SetSBEMBRStageIndex(0);
    }
};

// Compares the whole text, line ends included. The creation time is a literal in the expected
// text, so the writer has to see that same moment on each run.
TEST_F(SBEMWriter, HeaderOfABuildingWithoutObjects) {
    EnglandAsDesigned();
    int weather = -1, power = -1;
    ASSERT_TRUE(writer.ReadBuildingCompliance(Bld(), weather, power));
    // The last argument asks for quotes: the value is wrapped in them and the quotes inside are
    // doubled, so Bureau "Nord" becomes "Bureau ""Nord""". WEATHER passes false and stands bare.
    writer.AddProjectProperty("P-NAME", "Bureau \"Nord\"", true);
    writer.AddProjectProperty("O-NAME", "", true); // empty: no line
    writer.AddProjectProperty("WEATHER", "LON", false);
    const std::string expected = "$\r\n"
                                 "$ Version " +
                                 TdmCalvane::ProgramTitle() +
                                 "\r\n"
                                 "$ Input file for SBEM created on 04.03.2026 05:06:07\r\n"
                                 "$\r\n"
                                 "\r\n"
                                 "\"SBEM-PROJECT\" = GENERAL\r\n"
                                 "   P-NAME              = \"Bureau \"\"Nord\"\"\"\r\n"
                                 "   WEATHER             = LON\r\n"
                                 "   ..\r\n"
                                 "\r\n"
                                 "\"SBEM\" = COMPLIANCE\r\n"
                                 "   TYPE                = England and Wales Building "
                                 "Regulations Part L\r\n"
                                 "   BR-STAGE            = As designed\r\n"
                                 "   ..\r\n"
                                 "\r\n";
    // FirstDifference gives an empty text when both sides agree; otherwise its result appears in
    // the failure message in place of two long texts.
    EXPECT_EQ(FirstDifference(expected, writer.FileText()), "");
}

// Which lines appear depends on the document chosen. The Scottish case has the three BR-S6 lines
// and no BR-STAGE; the Northern Ireland case sets the credit and the accreditation to true, yet
// neither is written.
TEST_F(SBEMWriter, ComplianceLinesFollowTheDocument) {
    struct Case {
        int compliance, stage, s6;
        bool credit, accredited;
        std::vector<std::string> lines;
    } cases[] = {
        {1,
         0,
         2,
         true,
         false,
         {"\"SBEM\" = COMPLIANCE", "   TYPE                = Scottish Building Regulations",
          "   BR-S6-BTYPE         = Extensions to the insulation envelope",
          "   BR-S6-NV-CREDIT     = YES", "   BR-S6-ACCRED-CONST  = NO", "   .."}},
        {2,
         1,
         0,
         true,
         true,
         {"\"SBEM\" = COMPLIANCE",
          "   TYPE                = Northern Ireland Building Regulations Part F",
          "   BR-STAGE            = As built", "   .."}},
        // the asset rating knows only "As built", whatever the building stores
        {3,
         0,
         0,
         false,
         false,
         {"\"SBEM\" = COMPLIANCE", "   TYPE                = EPBD Asset Rating",
          "   BR-STAGE            = As built", "   .."}},
    };
    for (const auto &c : cases) {
        // A new writer for each case, so nothing read for the previous document can remain in the
        // text compared.
        TSBEMDataWriter w;
        Bld().SetSBEMComplianceIndex(c.compliance);
        Bld().SetSBEMBRStageIndex(c.stage);
        Bld().SetSBEMBRS6BTypeIndex(c.s6);
        Bld().Set(TElemBuilding::SBEMBRS6NVCredit, c.credit ? 1 : 0);
        Bld().Set(TElemBuilding::SBEMBRS6AccredConst, c.accredited ? 1 : 0);
        int weather = 0, power = 0;
        w.ReadBuildingCompliance(Bld(), weather, power);
        // Just the compliance object is compared, which keeps the program version and the creation
        // time out of this test.
        EXPECT_EQ(ObjectLines(w.FileText(), "\"SBEM\" = COMPLIANCE"), c.lines) << c.compliance;
    }
}

// A refusal must leave both output arguments as they were. They start at two different values, so
// that a write to one or a swap of the two would show.
TEST_F(SBEMWriter, ComplianceIsReadFromBuildingsOnly) {
    auto &zone = AddZone("Z");
    int weather = 7, power = 8;
    EXPECT_FALSE(writer.ReadBuildingCompliance(zone, weather, power));
    EXPECT_EQ(weather, 7);
    EXPECT_EQ(power, 8);
}

// The calls build on each other, so their order matters. A free proposed name wins; then a
// construction of that name with equal values; then one of equal values under another name; and
// last a new one named after the element.
TEST_F(SBEMWriter, ConstructionsAreSharedByValueAndByFreeName) {
    auto &roof = AddZone("Roof");
    auto &wallA = AddZone("Wall A");
    auto &wallB = AddZone("Wall B");
    auto &wallC = AddZone("Wall C");
    auto &wallD = AddZone("Wall D");
    // Output of each call: the name under which the element has to refer to its construction,
    // which may be that of another element.
    std::string name;
    // no name proposed: the second wall of equal values takes the first one's construction
    writer.AddConstruction(wallA, "", 0.35L, 100, 50, false, name);
    EXPECT_EQ(name, "construction from Wall A");
    writer.AddConstruction(wallB, "", 0.35L, 100, 50, false, name);
    EXPECT_EQ(name, "construction from Wall A");
    // one value different: a construction of its own
    writer.AddConstruction(wallB, "", 0.35L, 100, 50, true, name);
    // The values are those of Wall A except for the last flag, which is written as METAL-CLADDING.
    // That alone is enough to prevent sharing.
    EXPECT_EQ(name, "construction from Wall B");
    // a free proposed name is taken even when equal values exist
    writer.AddConstruction(roof, "Brick", 0.35L, 100, 50, false, name);
    EXPECT_EQ(name, "Brick");
    // the proposed name exists with the same values (any letter case): reused
    writer.AddConstruction(wallC, "BRICK", 0.35L, 100, 50, false, name);
    EXPECT_EQ(name, "Brick") << "the element names the construction as the file holds it";
    // the proposed name is taken by other values: a construction of equal values instead
    writer.AddConstruction(wallC, "Brick", 0.35L, 100, 50, true, name);
    // "Brick" holds the flag as false while this call passes true, so the name cannot be used. The
    // values equal those made for Wall B, and that construction is taken.
    EXPECT_EQ(name, "construction from Wall B");
    // neither: the element's default name
    writer.AddConstruction(wallD, "Brick", 0.2L, 100, 50, false, name);
    EXPECT_EQ(name, "construction from Wall D");
    // Seven calls leave four constructions: those from Wall A, Wall B and Wall D, and "Brick". The
    // other three calls reused one of them.
    ASSERT_EQ(writer.Constructions().size(), 4u);
}

// The wall is added before the roof in both groups. Constructions come out sorted by name, so the
// roof's is first; glasses keep the order of adding, so the wall's is first.
TEST_F(SBEMWriter, ConstructionsSortedIgnoringCaseGlassesInOrder) {
    auto &wall = AddZone("wall");
    auto &roof = AddZone("Roof");
    std::string name;
    writer.AddConstruction(wall, "", 0.125L, 0.005L, 2, false, name);
    writer.AddConstruction(roof, "", 0.2L, 1, 2, true, name);
    writer.AddGlass(wall, "", 1.4L, 0.125L, 0.7L, name);
    EXPECT_EQ(name, "glass from wall");
    writer.AddGlass(roof, "", 1.1L, 0.5L, 0.0005L, name);
    // Equal to the wall's glass in its three values, so the roof gets that name back and the file
    // holds two glasses, not three.
    writer.AddGlass(roof, "", 1.4L, 0.125L, 0.7L, name);
    EXPECT_EQ(name, "glass from wall");
    const auto lines = Lines(writer.FileText());
    // Steps over the four lines of the compliance object (header, TYPE, BR-STAGE, end line) to the
    // empty line before the first construction. A compliance object with another number of lines
    // would shift the comparison.
    const auto from = std::find(lines.begin(), lines.end(), "\"SBEM\" = COMPLIANCE") + 4;
    // 0.125 is 0.13 in a construction (two decimals, half away from zero) and 0.125 in a glass
    // (three); 0.005 becomes 0.01; 0.0005 becomes 0.001.
    const std::vector<std::string> expected = {
        "",
        "\"construction from Roof\" = CONSTRUCTION",
        "   TYPE                = U_VALUE",
        "   U-VALUE             = 0.2",
        "   CM                  = { 1, 2 }",
        "   METAL-CLADDING      = YES",
        "   ..",
        "",
        "\"construction from wall\" = CONSTRUCTION",
        "   TYPE                = U_VALUE",
        "   U-VALUE             = 0.13",
        "   CM                  = { 0.01, 2 }",
        "   METAL-CLADDING      = NO",
        "   ..",
        "",
        "\"glass from wall\" = GLASS",
        "   U-VALUE             = 1.4",
        "   TOT-SOL-TRANS       = 0.125",
        "   LIG-SOL-TRANS       = 0.7",
        "   ..",
        "",
        "\"glass from Roof\" = GLASS",
        "   U-VALUE             = 1.1",
        "   TOT-SOL-TRANS       = 0.5",
        "   LIG-SOL-TRANS       = 0.001",
        "   ..",
        "", // the empty line that ends a file without element objects
        "",
    };
    EXPECT_EQ(std::vector<std::string>(from, lines.end()), expected);
}

// A key is preceded by three blanks and the two together are padded to 23 characters. 19 letters
// make 22 and get one blank, 20 fill the width exactly, and 21 make 24 and are written whole,
// pushing the equals sign one place to the right.
TEST_F(SBEMWriter, PropertyLinesPadTheKeyToTwentyThreeAndNeverCutIt) {
    auto &zone = AddZone("Z \"1\"");
    writer.BeginObject(Zone, zone, "");
    writer.WriteInteger("KEY-OF-NINETEEN-CHR", -3);
    writer.WriteBool("KEY-OF-TWENTY-LETTER", true);
    writer.WriteBool("KEY-OF-TWENTY-ONE-CHR", false);
    // An empty value still gets its line here, without quotes even though they are asked for.
    // AddProjectProperty differs: it leaves the line out.
    writer.WriteString("EMPTY", "", true);
    writer.WriteString("QUOTED", "a \"b\"", true);
    // Without quoting the value goes out as it is, and its inner quotes are not doubled.
    writer.WriteString("PLAIN", "a \"b\"", false);
    writer.EndObject();
    // The suffix is joined to the element's name with a hyphen inside the quotes, so one element
    // can give several objects with different names.
    writer.BeginObject(Zone, zone, "TM");
    writer.EndObject();
    // Takes a name directly, for an object that stands for no single element of the building.
    writer.BeginNamedObject(8, "Zones without HVAC system");
    writer.EndObject();
    const std::string expected = "\r\n"
                                 "\"Z \"\"1\"\"\" = ZONE\r\n"
                                 "   KEY-OF-NINETEEN-CHR = -3\r\n"
                                 "   KEY-OF-TWENTY-LETTER= YES\r\n"
                                 "   KEY-OF-TWENTY-ONE-CHR= NO\r\n"
                                 "   EMPTY               = \r\n"
                                 "   QUOTED              = \"a \"\"b\"\"\"\r\n"
                                 "   PLAIN               = a \"b\"\r\n"
                                 "   ..\r\n"
                                 "\r\n"
                                 "\"Z \"\"1\"\"-TM\" = ZONE\r\n"
                                 "   ..\r\n"
                                 "\r\n"
                                 "\"Zones without HVAC system\" = HVAC-SYSTEM\r\n"
                                 "   ..\r\n";
    const std::string text = writer.FileText();
    // Finds the line end before the empty line that precedes the zone. Skipping two characters
    // drops that line end, so the compared text begins with the empty line, as the expected one
    // does.
    const std::size_t at = text.find("\r\n\r\n\"Z ");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(FirstDifference(expected, text.substr(at + 2)), "");
}

// Ids come from a counter in the writer, so the second call must differ from the first. An azimuth
// of -45 is the same direction as 315, the octant 7, hence North-West.
TEST_F(SBEMWriter, IdsCountFromOneAndSectorsHaveNames) {
    EXPECT_EQ(writer.NextId(), 1);
    EXPECT_EQ(writer.NextId(), 2);
    EXPECT_EQ(writer.OrientationName(90), "East");
    EXPECT_EQ(writer.OrientationName(-45), "North-West");
}

TEST(SBEMNumbers, GeneralFormWhateverTheLocale) {
    // The decimal point stays a point under a locale that writes a comma.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    const std::string locale = test::GermanLocale();
    // An empty name would make setlocale choose the environment's locale, and the test could pass
    // without a comma locale being in force.
    ASSERT_FALSE(locale.empty());
    ASSERT_NE(std::setlocale(LC_ALL, locale.c_str()), nullptr);
    // The pairs sit on both sides of the switch to an exponent: 0.00001 is written out and 1e-6 is
    // not; a whole number of 15 digits is written out and 1e15 is not. The exponent has no plus
    // sign and no leading zeros, and 0.1 + 0.2 shows no rounding remainder.
    const std::pair<long double, const char *> cases[] = {
        {0.35L, "0.35"}, {12, "12"},           {0.00001L, "0.00001"},
        {1e-6L, "1E-6"}, {1.5e20L, "1.5E20"},  {-2.5L, "-2.5"},
        {0, "0"},        {0.1L + 0.2L, "0.3"}, {123456789012345.0L, "123456789012345"},
        {1e15L, "1E15"},
    };
    for (const auto &[value, text] : cases)
        EXPECT_EQ(SBEMFloatText(value), text);
    // The locale belongs to the whole process, so later tests would see the comma. It is restored
    // from a copied string, because a later setlocale call may overwrite what the returned pointer
    // refers to.
    std::setlocale(LC_ALL, before.c_str());
}

TEST(SBEMOrientation, OctantsWithHalvesToEven) {
    // The expected octant is the azimuth divided by 45, rounded with halves to even, then wrapped
    // into 0 to 7. 22.5 gives 0.5 and so 0; 67.5 gives 1.5 and so 2; 337.5 gives 7.5, rounds to 8
    // and wraps to 0; -90 gives -2 and wraps to 6.
    const std::pair<long double, int> cases[] = {
        {0, 0},   {22.5L, 0}, {22.6L, 1},  {67.5L, 2},  {337.5L, 0}, {-90, 6}, {405, 1}, {360, 0},
        {180, 4}, {90, 2},    {112.5L, 2}, {157.5L, 4}, {-22.5L, 0}, {540, 4}, {315, 7},
    };
    for (const auto &[azimuth, octant] : cases)
        EXPECT_EQ(OrientationIndex(azimuth), octant) << static_cast<double>(azimuth);
}

// ---- refused texts and the file --------------------------------------------------------------

class SBEMWriterTexts : public SBEMWriter {
protected:
    // Runs the calls; the message of the refusal, empty when nothing was refused.
    template <class F> std::string Refusal(F calls) {
        // Each run has its own writer, so an object left open by a refusal cannot affect the next
        // case.
        TSBEMDataWriter w;
        try {
            calls(w);
        } catch (const SBEMTextError &e) {
            // Other kinds of exception are not caught here, so they fail the test instead of
            // passing for a refusal. The message is copied into the result before the exception
            // object goes away.
            return e.what();
        }
        return {};
    }
};

// Positions count from one: in "Hall", tab, "B" the tab is at 5. Within the message a control
// character is shown as its code in angle brackets, which keeps the message itself on one line.
TEST_F(SBEMWriterTexts, ControlAndForeignCharactersAreRefusedNamingElementKeyAndPosition) {
    auto &hall = AddZone("Hall");
    auto &tab = AddZone("Hall\tB");
    auto &omega = AddZone("Hall Ω");
    std::string name;
    struct Case {
        std::function<void(TSBEMDataWriter &)> calls;
        std::string message; // empty: accepted
    } cases[] = {
        {[&](TSBEMDataWriter &w) { w.BeginObject(Zone, tab, ""); },
         "SBEM input not written: element \"Hall<U+0009>B\", name: the control character U+0009 "
         "at position 5"},
        {[&](TSBEMDataWriter &w) { w.BeginObject(Zone, omega, ""); },
         "SBEM input not written: element \"Hall Ω\", name: the character U+03A9, which "
         "Windows-1252 cannot carry, at position 6"},
        {[&](TSBEMDataWriter &w) {
             w.BeginObject(Zone, hall, "");
             w.WriteString("ACTIVITY-NAME", "Office\nspace", true);
         },
         "SBEM input not written: element \"Hall\", ACTIVITY-NAME: the control character U+000A "
         "at position 7"},
        {[&](TSBEMDataWriter &w) {
             w.BeginObject(Zone, hall, "");
             // Passed without quoting, which shows that the check applies to bare values too.
             w.WriteString("NOTE", std::string("a\x7F"), false);
         },
         "SBEM input not written: element \"Hall\", NOTE: the control character U+007F at "
         "position 2"},
        {[&](TSBEMDataWriter &w) {
             int a = 0, b = 0;
             // AddProjectProperty is given no element, yet its message names the building. The
             // building is handed to the writer by this call, so it comes first.
             w.ReadBuildingCompliance(Bld(), a, b);
             w.AddProjectProperty("O-NAME", "Jean\rDupont", true);
         },
         "SBEM input not written: element \"" + Bld().Name() +
             "\", O-NAME: the control character U+000D at position 5"},
        {[&](TSBEMDataWriter &w) { w.AddConstruction(hall, "Brique\x01", 1, 1, 1, false, name); },
         "SBEM input not written: element \"Hall\", construction name: the control character "
         "U+0001 at position 7"},
        {[&](TSBEMDataWriter &w) { w.AddGlass(omega, "", 1, 1, 1, name); },
         "SBEM input not written: element \"Hall Ω\", name: the character U+03A9, which "
         "Windows-1252 cannot carry, at position 6"},
        // Windows-1252 carries the accents and the euro sign
        {[&](TSBEMDataWriter &w) {
             // The accepted case: an empty expected message means that the calls ran through
             // without a refusal.
             w.BeginNamedObject(Zone, "Séjour €");
             w.WriteString("X", "Café", true);
         },
         ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Refusal(c.calls), c.message);
}

TEST_F(SBEMWriterTexts, WhatTheImportWouldReadOtherwiseIsRefusedNamingElementAndKey) {
    // The import reads a C1 control (where the code page's undefined bytes land) as a blank,
    // refuses a line over 65,536 bytes and names an unnamed block after its kind.
    auto &hall = AddZone("Hall");
    // The literal is in two parts because a hex escape takes in all hex digits that follow it:
    // written together, the B would become part of the escape.
    auto &c1 = AddZone("Hall\xC2\x81"
                       "B"); // U+0081, the byte 0x81 read as Windows-1252
    // A name of blanks alone counts as empty. As it would tell the reader little, the message
    // expected for it adds the kind of the object.
    auto &blank = AddZone("  ");
    // A header is the quoted name and " = ZONE": 9 bytes around the name.
    auto &longest = AddZone(std::string(65536 - 9, 'n'));
    // One letter more than the longest name that fits: 65528 letters and the 9 bytes around them
    // make 65537.
    auto &tooLong = AddZone(std::string(65536 - 8, 'n'));
    // Messages show the first 100 characters of an overlong name followed by three dots, so they
    // stay readable.
    const std::string shown = std::string(100, 'n') + "...";
    // Receives the construction name. The name that just fits a zone header does not fit there:
    // "construction from " adds 18 bytes to its 65527, and the quotes with " = CONSTRUCTION" add
    // 17, which makes 65562.
    std::string name;
    struct Case {
        std::function<void(TSBEMDataWriter &)> calls;
        std::string message; // empty: accepted
    } cases[] = {
        {[&](TSBEMDataWriter &w) { w.BeginObject(Zone, c1, ""); },
         "SBEM input not written: element \"Hall<U+0081>B\", name: the control character "
         "U+0081 at position 5"},
        {[&](TSBEMDataWriter &w) {
             w.BeginObject(Zone, hall, "");
             w.WriteString("NOTE", "x\xC2\x9D", true);
         },
         "SBEM input not written: element \"Hall\", NOTE: the control character U+009D at "
         "position 2"},
        {[&](TSBEMDataWriter &w) { w.BeginObject(Zone, blank, ""); },
         "SBEM input not written: element \"  \" of kind ZONE, name: empty, the import would "
         "name it after its kind"},
        {[&](TSBEMDataWriter &w) { w.BeginObject(Zone, longest, ""); }, ""},
        {[&](TSBEMDataWriter &w) { w.BeginObject(Zone, tooLong, ""); },
         "SBEM input not written: element \"" + shown +
             "\", name: a line of 65537 bytes, longer than the 65536 the import reads"},
        // "   KEY" padded to 23, "= ", the quoted value: 27 bytes around it.
        {[&](TSBEMDataWriter &w) {
             w.BeginObject(Zone, hall, "");
             w.WriteString("KEY", std::string(65536 - 27, 'v'), true);
         },
         ""},
        {[&](TSBEMDataWriter &w) {
             w.BeginObject(Zone, hall, "");
             w.WriteString("KEY", std::string(65536 - 26, 'v'), true);
         },
         "SBEM input not written: element \"Hall\", KEY: a line of 65537 bytes, longer than the "
         "65536 the import reads"},
        // Two-byte UTF-8 letters take one byte each in the file.
        {[&](TSBEMDataWriter &w) {
             w.BeginObject(Zone, hall, "");
             // Grows to 131018 bytes in memory but takes 65509 in the file, which with the 27
             // around it is exactly the limit. The length is therefore that of the encoded line,
             // not of the UTF-8 text.
             std::string value;
             for (int i = 0; i < 65536 - 27; ++i)
                 value += "\xC3\xA9";
             w.WriteString("KEY", value, true);
         },
         ""},
        {[&](TSBEMDataWriter &w) {
             int a = 0, b = 0;
             w.ReadBuildingCompliance(Bld(), a, b);
             // The same 27 bytes surround a project property: 65536 letters give the 65563 in the
             // message.
             w.AddProjectProperty("O-NAME", std::string(65536, 'o'), true);
         },
         "SBEM input not written: element \"" + Bld().Name() +
             "\", O-NAME: a line of 65563 bytes, longer than the 65536 the import reads"},
        // "construction from " and the element's name.
        {[&](TSBEMDataWriter &w) { w.AddConstruction(longest, "", 1, 1, 1, false, name); },
         "SBEM input not written: element \"" + shown +
             "\", construction name: a line of 65562 bytes, longer than the 65536 the import "
             "reads"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Refusal(c.calls), c.message);
}

// Checks the bytes on disk, where é is the single byte E9 and the euro sign 80. After a successful
// save the writer also reports the file's name.
TEST_F(SBEMWriterTexts, AcceptedAccentsAreWrittenInWindows1252) {
    writer.BeginNamedObject(Zone, "Séjour €");
    writer.EndObject();
    const fs::path file = Folder() / "accents.inp";
    writer.SaveToFile(file.string());
    const std::string bytes = ReadBytes(file);
    EXPECT_NE(bytes.find("\"S\xE9jour \x80\" = ZONE\r\n"), std::string::npos);
    EXPECT_EQ(writer.FileName(), file.string());
}

TEST_F(SBEMWriterTexts, UnwritableFolderLeavesNoFileAndTheOldOneUntouched) {
    // Permission bits do not stop the superuser, so the save would succeed and the test would
    // prove nothing.
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser writes into read-only folders";
    const fs::path folder = Folder() / "locked";
    fs::create_directories(folder);
    const fs::path file = folder / "out.inp";
    {
        // The block ends the stream's life, so the old content is on disk before the folder is
        // locked.
        std::ofstream old(file, std::ios::binary);
        old << "old";
    }
    // The folder can still be listed and entered, but no entry can be created or replaced in it.
    // The old file keeps its own permissions, so the expected failure depends on the save needing
    // a new entry beside it.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    writer.BeginNamedObject(Zone, "Z");
    writer.EndObject();
    std::string message;
    try {
        writer.SaveToFile(file.string());
    } catch (const Error &e) {
        message = e.what();
    }
    // Restored before the checks, so the folder can be removed afterwards even if one of them
    // fails.
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_NE(message.find(file.string()), std::string::npos) << message;
    EXPECT_EQ(ReadBytes(file), "old");
    // One entry means that the old file is alone: no temporary file stayed behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    // A failed save does not set the name, unlike the successful one in the test before.
    EXPECT_EQ(writer.FileName(), "");
}

TEST_F(SBEMWriterTexts, FailedWriteNamesTheFileAndLeavesNothingBehind) {
    // Impossible whoever runs the test: the folder is a file, or the target a folder.
    const fs::path plain = Folder() / "plain";
    { std::ofstream(plain) << "x"; }
    const fs::path busy = Folder() / "busy";
    // The folder inside makes the target non-empty, and finding it again later shows that the
    // failed save did not clear the way for itself.
    fs::create_directories(busy / "inside");
    // Counts the direct entries of the test folder, where a temporary file for the second target
    // would lie. The count is taken after both obstacles are set up.
    const auto entries = [this] {
        return std::distance(fs::directory_iterator(Folder()), fs::directory_iterator());
    };
    const auto before = entries();
    for (const fs::path &target : {plain / "out.inp", busy}) {
        writer.BeginNamedObject(Zone, "Z");
        writer.EndObject();
        std::string message;
        try {
            writer.SaveToFile(target.string());
        } catch (const Error &e) {
            message = e.what();
        }
        // The path must appear in quotes and in full, as the caller gave it.
        EXPECT_NE(message.find("\"" + target.string() + "\""), std::string::npos) << message;
        EXPECT_EQ(ReadBytes(plain), "x");
        EXPECT_TRUE(fs::is_directory(busy / "inside"));
        EXPECT_EQ(entries(), before) << "no temporary file left beside the target";
    }
}

TEST_F(SBEMWriterTexts, DefaultFileGoesToTheUserFoldersSbemFolder) {
    // The test does not create this folder. The call below has to make it together with the two
    // levels under it, which the check on the directory confirms.
    const fs::path user = Folder() / "user";
    EXPECT_EQ(DefaultInputFileName(user.string(), "/projects/Maison A.bld"),
              (user / "bld" / "SBEM" / "Maison A.inp").string());
    EXPECT_TRUE(fs::is_directory(user / "bld" / "SBEM"));
    // never saved: a GUID of 36 characters
    const fs::path unnamed = DefaultInputFileName(user.string(), "");
    EXPECT_EQ(unnamed.parent_path(), user / "bld" / "SBEM");
    EXPECT_EQ(unnamed.extension(), ".inp");
    // 36 is a GUID's 32 hex digits and four hyphens, so there are no braces around it.
    EXPECT_EQ(unnamed.stem().string().size(), 36u);
}

} // namespace
