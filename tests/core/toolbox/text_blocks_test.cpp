#include "core/toolbox/error.h"
#include "core/toolbox/text_blocks.h"
#include "core/toolbox/text_file.h"
#include "support/test_support.h"
#include "support/toolbox_equivalence.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

using namespace calv;

namespace {

// A line as the table below writes it: kind letter (O other, K key, B begin, E end), the
// trimmed line, key and value, and for a BEGIN line the line index of its END (-1: none).
struct TWanted {
    char Kind;
    std::string Line;
    std::string Key;
    std::string Value;
    int End = -1;
};

char KindLetter(TLineKind k) {
    switch (k) {
    case TLineKind::Other:
        return 'O';
    case TLineKind::Key:
        return 'K';
    case TLineKind::Begin:
        return 'B';
    case TLineKind::End:
        return 'E';
    }
    return '?';
}

struct TCase {
    const char *Name;
    std::string Bytes; // the file's bytes
    std::vector<TWanted> Lines;
};

// Lines shorter than the table's first room allows for, among them Windows-1252 bytes: the
// decoded text and its table grow while the cut goes on.
TCase ShortLines() {
    TCase c{"many short lines, some decoded", "", {}};
    for (int i = 0; i < 3000; ++i) {
        c.Bytes += i % 7 == 0 ? "\xE9=\x80\r\n" : "a=1\n";
        c.Lines.push_back(i % 7 == 0
                              ? TWanted{'K', "\xC3\xA9=\xE2\x82\xAC", "\xC3\xA9", "\xE2\x82\xAC"}
                              : TWanted{'K', "a=1", "a", "1"});
    }
    return c;
}

std::vector<TCase> Cases() {
    return {
        ShortLines(),
        {"empty file", "", {}},
        {"only a line end", "\n", {{'O', "", "", ""}}},
        {"no line end after the last line", "a = 1", {{'K', "a = 1", "a", "1"}}},
        {"LF and CR LF read alike, the last empty segment is no line",
         "a = 1\r\n  b\t=\t2 \n\r\n",
         {{'K', "a = 1", "a", "1"}, {'K', "b\t=\t2", "b", "2"}, {'O', "", "", ""}}},
        {"a CR inside a line stays in it", "a = x\ry\r\n", {{'K', "a = x\ry", "a", "x\ry"}}},
        {"blocks nest; every BEGIN knows its END",
         "BEGIN BUILDING\n  Name = B\n  BEGIN ZHABIT = {G}\n    Area_B = 12\n  END\n"
         "  begin\tWINDOW\n  end\nEND\n",
         {{'B', "BEGIN BUILDING", "", "", 7},
          {'K', "Name = B", "Name", "B"},
          {'B', "BEGIN ZHABIT = {G}", "BEGIN ZHABIT", "{G}", 4},
          {'K', "Area_B = 12", "Area_B", "12"},
          {'E', "END", "", ""},
          {'B', "begin\tWINDOW", "", "", 6},
          {'E', "end", "", ""},
          {'E', "END", "", ""}}},
        {"an unterminated block has no END; the inner one has",
         "BEGIN MODELS\n BEGIN MUR\n  x=1\n END\n",
         {{'B', "BEGIN MODELS", "", ""},
          {'B', "BEGIN MUR", "", "", 3},
          {'K', "x=1", "x", "1"},
          {'E', "END", "", ""}}},
        {"an END without BEGIN closes nothing",
         "END\nBEGIN A\nEND\n",
         {{'E', "END", "", ""}, {'B', "BEGIN A", "", "", 2}, {'E', "END", "", ""}}},
        {"only the first word counts, and only whole",
         "BEGINNER = 1\nEND=5\nENDE\nEND OF BLOCK\nvalue = a = b\n= lone\nkey =\n",
         {{'K', "BEGINNER = 1", "BEGINNER", "1"},
          {'K', "END=5", "END", "5"},
          {'O', "ENDE", "", ""},
          {'E', "END OF BLOCK", "", ""},
          {'K', "value = a = b", "value", "a = b"},
          {'K', "= lone", "", "lone"},
          {'K', "key =", "key", ""}}},
        {"Windows-1252 bytes are decoded",
         "Name = Fen\xEAtre \x80\n",
         {{'K', "Name = Fenêtre €", "Name", "Fenêtre €"}}},
        {"a UTF-8 byte-order mark means UTF-8",
         "\xEF\xBB\xBFName = Fenêtre €\r\n",
         {{'K', "Name = Fenêtre €", "Name", "Fenêtre €"}}},
        {"a key and a value start beyond 65 535 bytes",
         std::string(70000, 'k') + " = v\nk" + std::string(70000, ' ') + "= w\n",
         {{'K', std::string(70000, 'k') + " = v", std::string(70000, 'k'), "v"},
          {'K', "k" + std::string(70000, ' ') + "= w", "k", "w"}}},
        {"a line beyond 65 535 bytes without \"=\"",
         std::string(70000, 'x') + "\nEND " + std::string(70000, 'y') + "\n",
         {{'O', std::string(70000, 'x'), "", ""}, {'E', "END " + std::string(70000, 'y'), "", ""}}},
        // Twice its bytes once decoded: more than the room a file is read into leaves.
        {"a line of Windows-1252 bytes only",
         std::string(3000, '\xE9') + "\n",
         {{'O',
           [] {
               std::string e;
               for (int i = 0; i < 3000; ++i)
                   e += "\xC3\xA9";
               return e;
           }(),
           "", ""}}},
        {"UTF-8 without the mark is read as Windows-1252",
         "Name = \xC3\xAA\n",
         {{'K', "Name = Ãª", "Name", "Ãª"}}},
    };
}

void ExpectLines(const TBlockText &text, const TCase &c) {
    ASSERT_EQ(text.size(), c.Lines.size()) << c.Name;
    for (std::size_t i = 0; i < c.Lines.size(); ++i) {
        const TWanted &w = c.Lines[i];
        const TLineToken t = text.Token(i);
        SCOPED_TRACE(std::string(c.Name) + ", line " + std::to_string(i + 1));
        EXPECT_EQ(KindLetter(t.Kind), w.Kind);
        EXPECT_EQ(std::string(text[i]), w.Line);
        EXPECT_EQ(std::string(t.Line), w.Line);
        EXPECT_EQ(std::string(t.Key), w.Key);
        EXPECT_EQ(std::string(t.Value), w.Value);
        EXPECT_EQ(t.HasEq, w.Line.find('=') != std::string::npos);
        const std::uint32_t end = text.EndOf(i);
        EXPECT_EQ(end == TBlockText::NoEnd ? -1 : static_cast<int>(end), w.End);
    }
}

} // namespace

TEST(BlockText, TokenizesTheBytesOfAFile) {
    const test::TempFolder folder("blocks");
    for (const TCase &c : Cases()) {
        ExpectLines(TBlockText::FromBytes(c.Bytes), c);
        // Read from a file, the bytes are decoded in the buffer they were read into.
        test::WriteBytes(folder / "case.bld", c.Bytes);
        const TBlockText fromFile = TBlockText::FromFile(folder.File("case.bld"));
        ExpectLines(fromFile, c);
        EXPECT_EQ(equivalence::SameReadMismatch(fromFile, TBlockText::FromBytes(c.Bytes)), "")
            << c.Name;
        EXPECT_EQ(equivalence::FromBytesMismatch(c.Bytes), "") << c.Name;
        // The decoded text cut both ways: through vectors and byte by byte.
        const std::string text(TBlockText::FromBytes(c.Bytes).Text());
        for (TCutWidth width : {TCutWidth::Vectors, TCutWidth::Plain})
            ExpectLines(TBlockText(text, width), c);
    }
}

// The reader of lines held in memory splits nothing further: the same tokens as the file.
TEST(BlockText, LinesInMemoryGiveTheSameTokens) {
    for (const TCase &c : Cases()) {
        const TBlockText fromFile = TBlockText::FromBytes(c.Bytes);
        const TBlockText fromLines =
            TBlockText::FromLines(SplitLines(std::string(fromFile.Text())));
        ExpectLines(fromLines, c);
        // And a line tokenized alone is the line of the text.
        const std::vector<std::string> lines = SplitLines(std::string(fromFile.Text()));
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const TLineToken alone = TokenizeLine(lines[i]);
            EXPECT_EQ(alone.Kind, fromFile.Kind(i)) << c.Name;
            EXPECT_EQ(alone.Line, fromFile[i]) << c.Name;
        }
    }
}

TEST(BlockText, RestOfABeginLine) {
    EXPECT_EQ(TokenizeLine("  BEGIN   ZHABIT = {G} ").Rest(), "ZHABIT = {G}");
    EXPECT_EQ(TokenizeLine("BEGIN").Rest(), "");
    EXPECT_EQ(TokenizeLine("BEGIN\tGLAZINGS").Rest(), "GLAZINGS");
}

TEST(BlockText, FileThatCannotBeReadNamesIt) {
    try {
        (void)TBlockText::FromFile("/nonexistent/dir/p.bld");
        FAIL() << "no error";
    } catch (const Error &e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/dir/p.bld"), std::string::npos);
    }
}

// A string in the vector holding a line end of its own stays one line.
TEST(BlockText, LineOfAVectorHoldingALineEnd) {
    const TBlockText text = TBlockText::FromLines({"a = 1\nb = 2", "END"});
    ASSERT_EQ(text.size(), 2u);
    EXPECT_EQ(text.Token(0).Value, "1\nb = 2");
    EXPECT_EQ(text.Kind(1), TLineKind::End);
}

namespace {

std::string Repeated(const std::string &piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

} // namespace

// The file's text is cut through masks of 64 bytes from each line's start (or its first solid
// byte), with lines too long for them and the text's last 64 bytes cut byte by byte: whatever
// the text, and whether the masks are made by vectors or byte by byte, the tokens
// are those of each line tokenized alone. Random texts of blanks, tabs, "=", "%", CR, LF, letters,
// bytes from 0x80 on and BEGIN or END words, with lines around 32 and 64 bytes and far beyond, and
// texts ending anywhere (empty ones too).
TEST(BlockText, CutThroughMasksAsLineByLine) {
    std::mt19937 random(20261217);
    const std::string_view pieces[] = {" ",     "\t", "=",        "\r",    "\n",   "\r\n",
                                       "a",     "Zq", "9",        "BEGIN", "END",  "begin ",
                                       "end\t", "%",  "\xC3\xA9", "\xA0",  "\xFF", "\x80\x7F"};
    for (int n = 0; n < 3000; ++n) {
        std::string text;
        const std::size_t size = random() % (n % 10 == 0 ? 3000 : 300);
        while (text.size() < size) {
            const std::uint32_t r = random();
            if (r % 17 == 0)
                // Runs across the masks' edges, and now and then past 64 bytes of blanks.
                text.append(random() % (r % 5 == 0 ? 200 : 80), r % 2 ? ' ' : 'x');
            else
                text += pieces[r % std::size(pieces)];
        }
        for (TCutWidth width : {TCutWidth::Vectors, TCutWidth::Plain}) {
            ASSERT_EQ(equivalence::CutMismatch(text, width), "") << "text " << n;
        }
    }
}

// The edges of the cut by masks, each cut both ways (vectors, bytes): where a line
// ends against the 32- and 64-byte halves of its masks, lines that start solid or blank and run
// past 64 bytes, the text's last line with and without its line end, a CR that ends no line.
TEST(BlockText, CutAtTheEdgesOfTheMasks) {
    const auto line = [](std::size_t blanks, std::size_t solid, const char *end) {
        return std::string(blanks, ' ') + "k=" + std::string(solid, 'v') + end;
    };
    struct TEdge {
        std::string Name;
        std::string Text;
    };
    std::vector<TEdge> edges = {
        {"empty text", ""},
        {"a lone line end", "\n"},
        {"a lone CR", "\r"},
        {"CR without LF ending the text", "a = 1\r"},
        {"CR without LF inside lines", "a = 1\rb = 2\n\r\r\nc\r= 3\r \n"},
        {"blank lines only", "  \n\t\r\n \r\n\n"},
        {"one huge line", std::string(100000, 'x')},
        {"one huge line of blanks", std::string(100000, ' ')},
        {"one huge key line", "key = " + std::string(100000, 'v') + "\r\n"},
        {"one huge line after blanks", std::string(70, ' ') + std::string(100000, 'x')},
        {"a line end after 63, 64 and 65 bytes of blanks",
         std::string(63, ' ') + "\n" + std::string(64, ' ') + "\n" + std::string(65, ' ') + "\n"},
        // The CR is the first byte that is no blank: the masks are taken again from it, and the
        // empty line still starts where the line does.
        {"a CR line end after 62, 63 and 64 blanks and tabs, lines after",
         std::string(62, ' ') + "\r\n" + std::string(60, ' ') + "\t\t\t\r\n" +
             std::string(64, '\t') + "\r\n" + Repeated("k=v\n", 40)},
        {"bytes from 0x80 on", "N\xC3\xA9 = \xE2\x82\xAC\xA0%\n\xA0=\xA0\n\xFF\n"},
        {"%% before and after the =", "a%b = c\n%=%\n a = b% \r\n= %\n"},
        // The table is sized for lines of about 30 bytes before the cut: shorter ones make it
        // grow while a block is open.
        {"more lines than the table's first room",
         "BEGIN A\n" + std::string(5000, '\n') + Repeated("k=v\n", 3000) + "END\n"},
        {"BEGIN and END across the masks' edges",
         std::string(60, ' ') + "BEGIN X\n" + std::string(61, ' ') + "END\n" +
             std::string(30, ' ') + "begin\n" + std::string(29, '\t') + "end\r\n"},
    };
    // A key line whose line end, "=" or CR falls on every byte around 32 and 64 from its start
    // or its first solid byte, with and without a line after it.
    for (std::size_t blanks : {0u, 1u, 30u, 31u, 32u, 33u, 62u, 63u, 64u, 65u, 70u, 100u})
        for (std::size_t solid = 25; solid < 70; ++solid)
            for (const char *end : {"\n", "\r\n", "\r", ""}) {
                edges.push_back({"line " + std::to_string(blanks) + "+" + std::to_string(solid),
                                 line(blanks, solid, end)});
                edges.push_back(
                    {"two lines " + std::to_string(blanks) + "+" + std::to_string(solid),
                     line(blanks, solid, end) + "\n" + line(solid, blanks, end)});
            }
    for (const TEdge &e : edges)
        for (TCutWidth width : {TCutWidth::Vectors, TCutWidth::Plain}) {
            EXPECT_EQ(equivalence::CutMismatch(e.Text, width), "") << e.Name;
        }
}
