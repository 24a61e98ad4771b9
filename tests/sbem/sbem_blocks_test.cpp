// The block grammar of SBEM input files on its own: bytes in, blocks and messages out.
#include "sbem/sbem_blocks.h"
#include "support/shipped_datamodule.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace calv::test {
namespace {

// Blocks as "KEYWORD[name]@line{key=value@line;...}", messages after a "|" each.
std::string Summary(const std::string &bytes) {
    TSBEMMessages messages;
    std::string out;
    for (const TSBEMBlock &b : ParseSBEMBlocks(bytes, "f.inp", messages)) {
        out += b.Header.Keyword + "[" + b.Header.Name + "]@" + std::to_string(b.Header.LineNumber) +
               "{";
        for (const TSBEMKeyLine &l : b.Lines)
            out += l.Key + "=" + l.Value + "@" + std::to_string(l.LineNumber) + ";";
        out += "}";
    }
    for (const std::string &m : messages.Lines())
        out += "|" + m;
    return out;
}

// Gives the import error's text, or "no error". An exception of another kind is not caught and so
// fails the test that asked.
std::string FailureOf(const std::string &bytes) {
    TSBEMMessages messages;
    try {
        ParseSBEMBlocks(bytes, "f.inp", messages);
    } catch (const SBEMImportError &e) {
        return e.what();
    }
    return "no error";
}

// The errors are translated: a data module stands behind the elements' services.
class SBEMBlocks : public ::testing::Test {
protected:
    // Google Test makes a fixture object for each test, so each starts with a data module of its
    // own.
    TShippedDataModule module{"sbem-blocks"};
};

TEST_F(SBEMBlocks, GrammarCases) {
    struct Case {
        const char *what;
        std::string bytes;
        std::string expected;
    };
    // The value with control characters is written as several literals because a hex escape takes
    // in the hex digits that follow it: 7f before a b would be read as one longer number.
    const std::vector<Case> cases = {
        {"header split at the last =, name unquoted, doubled quotes made one",
         "\"a = \"\"b\"\"\" = zone\r\n  K = 1\r\n  ..\r\n", "ZONE[a = \"b\"]@1{K=1@2;}"},
        {"comments, blank lines and tabs passed over; value cut at $ unless quoted",
         "$ head\n\n\t\"Z\"\t= ZONE\n $ note\n A = 1 $ two\n B = \"x $ y\" tail\n C\n ..\n",
         "ZONE[Z]@3{A=1@5;B=x $ y@6;C=@7;}"},
        {"LF, CR LF and CR line ends count lines alike",
         "\"A\" = WALL\rK = 1\r\n..\n\"B\" = DOOR\n..", "WALL[A]@1{K=1@2;}DOOR[B]@4{}"},
        {"the value splits at the first =", "\"A\" = GLASS\n K = a=b\n ..\n",
         "GLASS[A]@1{K=a=b@2;}"},
        {"unknown block skipped to its .. with the message, known ones read on",
         "\"X\" = BOGUS\n K = 1\n ..\n\"Z\" = ZONE\n ..\n",
         "ZONE[Z]@4{}|Found unknown block type [BOGUS] of name: \"X\""},
        {"a line without = is an unknown block named by the whole line",
         "junk line\n..\n\"Z\" = ZONE\n..\n",
         "ZONE[Z]@3{}|Found unknown block type [junk line] of name: "},
        {"an unknown header on the last line gives no message", "\"Z\" = ZONE\n..\n\"X\" = BOGUS",
         "ZONE[Z]@1{}"},
        {"an unclosed quote takes the rest, with a message",
         "\"Z\" = ZONE\n K = \"open value\n ..\n",
         "ZONE[Z]@1{K=open value@2;}|missing closing quote in line 2 : \"open value"},
        {"control characters in names and values become blanks, one message per line",
         "\"Z\x01Y\" = ZONE\n K = a\x7f"
         "b\x81"
         "c\n ..\n",
         "ZONE[Z Y]@1{K=a b c@2;}|control characters replaced by blanks in line 1"
         "|control characters replaced by blanks in line 2"},
        {"Windows-1252 bytes decoded", "\"Caf\xe9 \x80\" = ZONE\n..\n",
         "ZONE[Caf\xc3\xa9 \xe2\x82\xac]@1{}"},
        {"UTF-8 after a byte-order mark", "\xEF\xBB\xBF\"Caf\xc3\xa9\" = ZONE\n..\n",
         "ZONE[Caf\xc3\xa9]@1{}"},
        {"a block without .. ends with the file", "\"Z\" = ZONE\n K = 1", "ZONE[Z]@1{K=1@2;}"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Summary(c.bytes), c.expected) << c.what;
}

TEST_F(SBEMBlocks, FilesThatAreNoInputFail) {
    struct Case {
        const char *what;
        std::string bytes;
    };
    // The length is given because a string made from the bare literal would end at its NUL; 20
    // bytes take in the header line's 11 and the value line's 9.
    const std::vector<Case> cases = {
        {"empty", ""},
        {"only comments", "$ nothing\n\n"},
        {"only unknown blocks", "\"X\" = BOGUS\n..\n\"Y\" = OTHER\n..\n"},
        {"a NUL byte", std::string("\"Z\" = ZONE\n K = a\0b\n..\n", 20)},
    };
    // Naming the file is what the four failures have in common; their wording is left open.
    for (const Case &c : cases)
        EXPECT_NE(FailureOf(c.bytes).find("f.inp"), std::string::npos) << c.what;
}

TEST_F(SBEMBlocks, LineAndObjectLimitsAtTheLimitAndOneAbove) {
    const auto withLine = [](std::size_t valueBytes) {
        const std::string line = " K = " + std::string(valueBytes, 'x');
        return "\"Z\" = ZONE\n" + line + "\n..\n";
    };
    // " K = " is 5 bytes: the line is exactly the limit, then one more.
    EXPECT_EQ(FailureOf(withLine(SBEMImportLimits::MaxLineBytes - 5)), "no error");
    EXPECT_NE(FailureOf(withLine(SBEMImportLimits::MaxLineBytes - 4)).find("f.inp, "),
              std::string::npos);

    const auto objects = [](std::size_t count) {
        std::string text;
        // Unknown blocks count as well.
        for (std::size_t i = 0; i < count; ++i)
            text += i % 2 ? "\"x\" = OTHER\n..\n" : "\"z\" = ZONE\n..\n";
        return text;
    };
    EXPECT_EQ(FailureOf(objects(SBEMImportLimits::MaxObjects)), "no error");
    const std::string over = FailureOf(objects(SBEMImportLimits::MaxObjects + 1));
    // The failing header is on line 2 × 100000 + 1.
    EXPECT_NE(over.find("f.inp, "), std::string::npos) << over;
    EXPECT_NE(over.find(std::to_string(2 * SBEMImportLimits::MaxObjects + 1)), std::string::npos)
        << over;
}

TEST_F(SBEMBlocks, MessagesPastTheLimitAreCountedInOneLine) {
    TSBEMMessages messages;
    // Numbered from 0, so the last message kept is m with MaxMessages - 1; the 25 past the limit
    // come out as one further line.
    for (std::size_t i = 0; i < SBEMImportLimits::MaxMessages + 25; ++i)
        messages.Add("m" + std::to_string(i));
    const TAString lines = messages.Lines();
    ASSERT_EQ(lines.size(), SBEMImportLimits::MaxMessages + 1);
    EXPECT_EQ(lines[SBEMImportLimits::MaxMessages - 1],
              "m" + std::to_string(SBEMImportLimits::MaxMessages - 1));
    EXPECT_EQ(lines.back(), "... and 25 more messages");
}

TEST_F(SBEMBlocks, FileSizeAndKindAreCheckedBeforeReading) {
    TempFolder tmp("sbem-blocks");
    namespace fs = std::filesystem;
    // Growing a file with resize_file fills it with NUL bytes, which normally take no disk space.
    // The parser refuses NUL, but reading does not look at the content, so the file at the limit
    // passes.
    const auto sized = [&](const char *name, std::uintmax_t size) {
        const std::string path = (tmp.Path() / name).string();
        std::ofstream(path, std::ios::binary) << "\"Z\" = ZONE\n..\n";
        fs::resize_file(path, size);
        return path;
    };
    EXPECT_NO_THROW(ReadSBEMInputFile(sized("at.inp", SBEMImportLimits::MaxFileBytes)));
    const std::string over = sized("over.inp", SBEMImportLimits::MaxFileBytes + 1);
    // Caught by hand and not with EXPECT_THROW, as the message has to name the refused file.
    try {
        ReadSBEMInputFile(over);
        ADD_FAILURE() << "a file over the limit was read";
    } catch (const SBEMImportError &e) {
        EXPECT_NE(std::string(e.what()).find(over), std::string::npos);
    }
    // A FIFO would block a plain open: refused without opening it.
    const std::string fifo = (tmp.Path() / "pipe.inp").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_THROW(ReadSBEMInputFile(fifo), SBEMImportError);
    // A folder and a missing file give the same exception as a file too large, so a caller needs
    // one handler.
    EXPECT_THROW(ReadSBEMInputFile(tmp.Path().string()), SBEMImportError);
    EXPECT_THROW(ReadSBEMInputFile((tmp.Path() / "missing.inp").string()), SBEMImportError);
}

} // namespace
} // namespace calv::test
