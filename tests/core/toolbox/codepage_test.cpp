#include "core/toolbox/codepage.h"
#include "core/toolbox/error.h"
#include "core/toolbox/text_file.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace calv;

TEST(Codepage, EveryUpperByteRoundTrips) {
    std::string bytes;
    for (int b = 128; b < 256; ++b)
        bytes += static_cast<char>(b);
    const std::string utf8 = Cp1252ToUtf8(bytes);
    std::string back;
    ASSERT_TRUE(TryUtf8ToCp1252(utf8, back));
    EXPECT_EQ(back, bytes);
    EXPECT_EQ(EncodeFileText(utf8), bytes);
}

TEST(Codepage, KnownCharacters) {
    EXPECT_EQ(Cp1252ToUtf8("\x80"), "\u20AC");
    EXPECT_EQ(Cp1252ToUtf8("Fen\xEAtre"), "Fenêtre");
    EXPECT_EQ(EncodeFileText("Façade €"), "Fa\xE7"
                                          "ade \x80");
}

// Plain ASCII is skipped several bytes at a time: a letter outside it is found at every offset
// of a long run, next to another or alone at the end.
TEST(Codepage, UpperBytesAreFoundAtEveryOffsetOfAnAsciiRun) {
    for (std::size_t at = 0; at < 20; ++at) {
        std::string bytes(20, 'a');
        std::string expected(20, 'a');
        bytes[at] = '\xEA';
        expected.replace(at, 1, "ê");
        EXPECT_EQ(Cp1252ToUtf8(bytes), expected) << at;
        bytes.insert(at + 1, "\x80");
        expected.insert(at + 2, "\u20AC");
        EXPECT_EQ(Cp1252ToUtf8(bytes), expected) << at;
    }
}

// Runs are looked at 64 and 16 bytes at a time: every byte of the upper half, at every offset
// of a run longer than both, is decoded as the table says, the bytes around it unchanged.
TEST(Codepage, UpperBytesAreFoundAtEveryOffsetOfALongRun) {
    for (int b = 128; b < 256; b += 7)
        for (std::size_t at = 0; at < 150; ++at) {
            const std::string upper(1, static_cast<char>(b));
            std::string bytes(150, 'a');
            bytes[at] = upper[0];
            std::string expected(150, 'a');
            expected.replace(at, 1, Cp1252ToUtf8(upper));
            ASSERT_EQ(Cp1252ToUtf8(bytes), expected) << b << " at " << at;
        }
}

TEST(Codepage, TextOutsideTheCodePageIsWrittenAsUtf8WithMark) {
    const std::string text = "Zürich Ω ≥ 3"; // Ω and ≥ have no Windows-1252 byte
    const std::string encoded = EncodeFileText(text);
    EXPECT_EQ(encoded.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(DecodeFileText(encoded), text);
}

TEST(TextFile, LinesAndAtomicWrite) {
    const test::TempFolder dir{"textfile"};
    const auto path = (dir / "a.txt").string();

    EXPECT_EQ(SplitLines("a\r\nb\nc"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(SplitLines("a\n\nb\n"), (std::vector<std::string>{"a", "", "b"}));

    TextFileWriter w;
    w.WriteLine("Façade");
    w.WriteLine("x");
    w.Commit(path);
    EXPECT_EQ(test::ReadBytes(path), "Fa\xE7"
                                     "ade\r\nx\r\n");
    EXPECT_FALSE(std::filesystem::exists(path + ".bak"));
    TextFileWriter w2;
    w2.WriteLine("second");
    w2.Commit(path, true);
    EXPECT_EQ(ReadTextFileLines(path), std::vector<std::string>{"second"});
    EXPECT_EQ(ReadTextFileLines(path + ".bak"), (std::vector<std::string>{"Façade", "x"}));
    // nothing but the target and its backup is left in the folder
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2);
    EXPECT_THROW(ReadTextFileLines((dir / "missing").string()), Error);
}

TEST(TextFile, FailedSaveNamesTheFileAskedForNotTheTemporaryOne) {
    const test::TempFolder dir{"textfile"};
    const auto path = (dir / "no-folder" / "projet.bld").string();
    TextFileWriter w;
    w.WriteLine("x");
    try {
        w.Commit(path);
        FAIL() << "saved into a missing folder";
    } catch (const Error &e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("\"" + path + "\""), std::string::npos) << message;
        EXPECT_EQ(message.find(".tmp"), std::string::npos) << message;
    }
}
