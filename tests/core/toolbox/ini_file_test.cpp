/*
 * Builds small ini contents and checks how TMemIniFileEx parses, looks up, edits and saves them,
 * and how its typed reads turn text into numbers. Most tests load literal lines through FromLines;
 * the round trip goes through a real file, so loading by path and UpdateFile are exercised too.
 * Lookups ignore case and the first of several equal sections answers, which the expected values
 * lean on throughout.
 */
#include "core/toolbox/error.h"
#include "core/toolbox/ini_file.h"
#include "core/toolbox/text_file.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace calv;

namespace {
TMemIniFileEx FromLines(const TAString &lines) {
    TMemIniFileEx ini("");
    ini.SetStrings(lines);
    return ini;
}
} // namespace

TEST(MemIniFile, ParsingRules) {
    auto ini = FromLines({
        "orphan=dropped", // before any section
        "; a comment",
        "[Lausanne]",
        "  Te Mth = 1,2  ",
        "no separator line",
        "[ a ]",
        "k=v",
        "[Lausanne]",
        "Te Mth=second section",
    });
    // Equal names are not merged, and the blanks inside the brackets stay in the name.
    EXPECT_EQ(ini.ReadSections(), (TAString{"Lausanne", " a ", "Lausanne"}));
    EXPECT_EQ(ini.ReadString("lausanne", "te mth", "?"), "1,2"); // any case; first section
    EXPECT_EQ(ini.ReadString("a", "k", "?"), "?");               // blanks are part of the name
    EXPECT_EQ(ini.ReadString(" a ", "k", "?"), "v");
    EXPECT_EQ(ini.ReadSectionValues("Lausanne"), TAString{"Te Mth=1,2"});
    // Writing back normalises: a blank line closes each section, blanks around key and value go,
    // and the orphan, the comment and the line without a separator are lost.
    EXPECT_EQ(ini.GetStrings(), (TAString{"[Lausanne]", "Te Mth=1,2", "", "[ a ]", "k=v", "",
                                          "[Lausanne]", "Te Mth=second section", ""}));
    EXPECT_TRUE(ini.ValueExists("LAUSANNE", "TE MTH"));
    EXPECT_FALSE(ini.ValueExists("Lausanne", "orphan"));
}

TEST(MemIniFile, WritesAndDeletes) {
    auto ini = FromLines({"[s]", "a=1"});
    ini.WriteString("S", "A", "2");
    ini.WriteString("s", "b", "3");
    ini.WriteString("new", "c", "4");
    // The write through "A" replaced the value of "a" and also took over the new spelling, keeping
    // its place before "b".
    EXPECT_EQ(ini.ReadSection("s"), (TAString{"A", "b"}));
    EXPECT_EQ(ini.ReadString("s", "a", ""), "2");
    ini.DeleteKey("s", "a");
    ini.DeleteKey("s", "missing");
    EXPECT_EQ(ini.ReadSection("s"), TAString{"b"});
    ini.EraseSection("NEW");
    EXPECT_EQ(ini.ReadSections(), TAString{"s"});
}

TEST(MemIniFile, FirstOfTwoEqualSectionsAnswersUntilErased) {
    auto ini = FromLines({"[Sion]", "a=first", "[SION]", "a=second"});
    // Adds a third section of the same name behind the two loaded ones; it stays hidden until both
    // are erased.
    ini.AddSection("sion");
    EXPECT_EQ(ini.ReadString("sion", "a", ""), "first");
    ini.EraseSection("Sion");
    EXPECT_EQ(ini.ReadString("sion", "a", ""), "second");
    ini.EraseSection("Sion");
    EXPECT_EQ(ini.ReadString("sion", "a", "none"), "none"); // the empty one added last
    EXPECT_EQ(ini.ReadSections(), TAString{"sion"});
    ini.Clear();
    ini.WriteString("new", "k", "v");
    EXPECT_EQ(ini.ReadString("NEW", "k", ""), "v");
}

TEST(MemIniFile, FileRoundTripDropsComments) {
    const test::TempFolder dir{"ini"};
    const auto path = (dir / "station.clm").string();
    {
        // Binary mode keeps the CRLF bytes as given on every platform. The enclosing block closes
        // the stream, so the text is on disk before the ini reads it.
        std::ofstream f(path, std::ios::binary);
        f << "; comment\r\n[Sion]\r\nAltitude = 482\r\n";
    }
    TMemIniFileEx ini(path);
    EXPECT_EQ(ini.ReadInteger("sion", "altitude", 0), 482);
    ini.UpdateFile();
    EXPECT_EQ(ReadTextFile(path), "[Sion]\r\nAltitude=482\r\n\r\n");
    TMemIniFileEx missing((dir / "missing.ini").string());
    EXPECT_TRUE(missing.ReadSections().empty());
}

TEST(MemIniFile, TypedReads) {
    auto ini = FromLines({"[m]", "f=1.5", "bad=1,5x", "i= 7 ", "list=1, 2,x,4",
                          "twelve=1,2,3,4,5,6,7,8,9,10,11,12", "eleven=1,2,3,4,5,6,7,8,9,10,11"});
    long double f = 0;
    EXPECT_TRUE(ini.TryReadFloat("m", "f", f, false));
    EXPECT_EQ(f, 1.5L);
    EXPECT_FALSE(ini.TryReadFloat("m", "bad", f, false));
    EXPECT_FALSE(ini.TryReadFloat("m", "missing", f, false));
    EXPECT_THROW(ini.TryReadFloat("m", "missing", f, true), SilentAbort);
    std::int32_t i = 0;
    EXPECT_TRUE(ini.TryReadInteger("m", "i", i, false));
    EXPECT_EQ(i, 7);

    long double list[5] = {-1, -1, -1, -1, -1};
    // The leading 1 is the first index filled, so list[0] keeps its -1. Items 1 and 2 land in
    // list[1] and list[2], then "x" ends the read.
    ini.TryReadFloatList(1, "m", "list", list, false);
    // stops at the first item that is not a number
    EXPECT_EQ(list[0], -1);
    EXPECT_EQ(list[1], 1);
    EXPECT_EQ(list[2], 2);
    EXPECT_EQ(list[3], -1);

    // Thirteen slots, because filling starts at index 1 and the twelfth item lands in months[12].
    long double months[13];
    EXPECT_TRUE(ini.TryReadFloatArray(1, "m", "twelve", months, 0));
    EXPECT_EQ(months[12], 12);
    // one item too few: false and every entry back at the default
    EXPECT_FALSE(ini.TryReadFloatArray(1, "m", "eleven", months, -5));
    for (long double m : months)
        EXPECT_EQ(m, -5);
    // without the count check the items present are taken
    EXPECT_TRUE(IniTryReadFloatArray(ini, 1, "m", "eleven", months, 0, false));
    EXPECT_EQ(months[11], 11);
    // Slot 12 held -5 from the call before; reading 0 shows that the default is applied to slots
    // without an item.
    EXPECT_EQ(months[12], 0);
}
