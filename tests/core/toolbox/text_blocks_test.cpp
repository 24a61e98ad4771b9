#include "core/toolbox/error.h"
#include "core/toolbox/text_blocks.h"
#include "core/toolbox/text_file.h"
#include "support/test_support.h"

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

std::vector<TCase> Cases() {
    return {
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
    for (const TCase &c : Cases())
        ExpectLines(TBlockText::FromBytes(c.Bytes), c);
}

// The reader of lines held in memory splits nothing further: the same tokens as the file.
TEST(BlockText, LinesInMemoryGiveTheSameTokens) {
    for (const TCase &c : Cases()) {
        const TBlockText fromFile = TBlockText::FromBytes(c.Bytes);
        const TBlockText fromLines = TBlockText::FromLines(SplitLines(fromFile.Text()));
        ExpectLines(fromLines, c);
        // And a line tokenized alone is the line of the text.
        const std::vector<std::string> lines = SplitLines(fromFile.Text());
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

// The file's text is cut through masks of 64 bytes from each line's start (or its first solid
// byte), with lines too long for them cut byte by byte: whatever the text, the tokens are those
// of each line tokenized alone. Random texts of blanks, tabs, "=", CR, LF, letters and BEGIN or
// END words, with lines around 32 and 64 bytes and beyond, and texts ending anywhere.
TEST(BlockText, CutThroughMasksAsLineByLine) {
    std::mt19937 random(20261217);
    const std::string_view pieces[] = {" ",  "\t", "=",     "\r",  "\n",     "\r\n",  "a",
                                       "Zq", "9",  "BEGIN", "END", "begin ", "end\t", "%"};
    for (int n = 0; n < 3000; ++n) {
        std::string text;
        const std::size_t size = random() % (n % 10 == 0 ? 3000 : 300);
        while (text.size() < size) {
            const std::uint32_t r = random();
            if (r % 17 == 0)
                text.append(random() % 80, r % 2 ? ' ' : 'x'); // runs across the masks' edges
            else
                text += pieces[r % std::size(pieces)];
        }
        const TBlockText cut(text);
        const std::vector<std::string> lines = SplitLines(text);
        ASSERT_EQ(cut.size(), lines.size()) << n;
        const TBlockText alone = TBlockText::FromLines(lines);
        std::size_t start = 0, aloneStart = 0; // of line i in either text
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const TLineToken a = cut.Token(i), b = alone.Token(i);
            ASSERT_EQ(a.Kind, b.Kind) << n << " line " << i;
            ASSERT_EQ(a.HasEq, b.HasEq) << n << " line " << i;
            ASSERT_EQ(a.Line, b.Line) << n << " line " << i;
            ASSERT_EQ(a.Key, b.Key) << n << " line " << i;
            ASSERT_EQ(a.Value, b.Value) << n << " line " << i;
            ASSERT_EQ(cut.EndOf(i), alone.EndOf(i)) << n << " line " << i;
            // The element reader's quick way gives a key line's key and value as Token does
            // (these texts are short: every key line is packed).
            std::string_view key, value;
            bool percent = false;
            if (cut.KeyLine(i, key, value, percent)) {
                ASSERT_EQ(percent, a.Value.find('%') != std::string_view::npos)
                    << n << " line " << i;
                ASSERT_EQ(a.Kind, TLineKind::Key) << n << " line " << i;
                ASSERT_EQ(key.data(), a.Key.data()) << n << " line " << i;
                ASSERT_EQ(key.size(), a.Key.size()) << n << " line " << i;
                ASSERT_EQ(value.data(), a.Value.data()) << n << " line " << i;
                ASSERT_EQ(value.size(), a.Value.size()) << n << " line " << i;
            } else {
                ASSERT_NE(a.Kind, TLineKind::Key) << n << " line " << i;
            }
            // At the same place in its line, a blank line too.
            ASSERT_EQ(cut[i].data() - (cut.Text().data() + start),
                      alone[i].data() - (alone.Text().data() + aloneStart))
                << n << " line " << i;
            start = text.find('\n', start) + 1;
            aloneStart += lines[i].size() + 1;
        }
    }
}
