/*
 * Checks that tables survive the trip through their quoted, comma-separated text files and that a
 * failed read leaves the target table as it was. A file holds a version line, an optional block of
 * column definitions, a header line and the rows. With definitions the file sets the columns
 * itself; without them the header is matched to columns the caller has prepared. ParseTableText
 * and TableToText work on text in memory, ReadTableFile and WriteTableFile on disk, where
 * encoding, backups and skipping unchanged files come in.
 */
#include "core/toolbox/error.h"
#include "core/toolbox/table_file.h"
#include "core/toolbox/text_file.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

using namespace calv;
using namespace calv::test;
namespace fs = std::filesystem;

namespace {

// Initialised before main runs, so TestDataFolder() must not depend on anything that main sets up.
const std::string SampleFile = TestDataFolder() + "/table_sample.kbm";

} // namespace

TEST(TableFile, HandWrittenFileReadsQuotesEscapesNullsBooleansAndDates) {
    // Starts without columns: the seven counted below come from the definitions in the file.
    TMemTable t;
    const TableFileInfo info = ReadTableFile(SampleFile, t);
    EXPECT_EQ(info.version, 251);
    EXPECT_TRUE(info.definitions);
    ASSERT_EQ(t.FieldCount(), 7u);
    EXPECT_EQ(t.Field("uqId").label, "Identifiant");
    EXPECT_TRUE(t.Field("uqId").required);
    EXPECT_TRUE(t.Field("Note").hidden);
    EXPECT_TRUE(t.Field("Code1").readOnly);
    EXPECT_EQ(t.Field("Code1").defaultExpression, "0");
    EXPECT_EQ(t.Field("Name").size, 100);
    EXPECT_EQ(t.Field("Locked").label, "Verrouillé"); // Windows-1252 byte read as UTF-8
    EXPECT_EQ(t.Field("Density").type, FieldType::Float);
    EXPECT_EQ(t.Field("maj").type, FieldType::DateTime);
    ASSERT_EQ(t.RowCount(), 3u);

    EXPECT_EQ(t.AsString(0, "Name"), "Brique \"pleine\" 100%");
    EXPECT_EQ(t.AsString(0, "Note"), "ligne 1\r\nligne 2");
    EXPECT_DOUBLE_EQ(t.AsFloat(0, "Density"), 1800.0);
    EXPECT_EQ(t.AsInteger(0, "Code1"), 12);
    EXPECT_TRUE(t.AsBoolean(0, "Locked"));
    EXPECT_EQ(t.AsDateTime(0, "maj"), (TDateTime{2024, 3, 5, 14, 7, 9}));

    EXPECT_TRUE(t.IsNull(1, "Name"));
    EXPECT_TRUE(t.IsNull(1, "Note"));
    EXPECT_DOUBLE_EQ(t.AsFloat(1, "Density"), 0.035);
    EXPECT_EQ(t.AsInteger(1, "Code1"), -3);
    // False and null are different values: this row holds False, the last row holds nothing in the
    // same column.
    EXPECT_FALSE(t.IsNull(1, "Locked"));
    EXPECT_FALSE(t.AsBoolean(1, "Locked"));
    EXPECT_TRUE(t.IsNull(1, "maj"));

    EXPECT_EQ(t.AsString(2, "Name"), "Béton armé");
    // The length 12 is needed because the text contains a NUL; without it the string would end
    // after the eight characters of "50% plus".
    EXPECT_EQ(t.AsString(2, "Note"), std::string("50% plus\0fin", 12));
    EXPECT_DOUBLE_EQ(t.AsFloat(2, "Density"), 2.5e-6);
    EXPECT_TRUE(t.IsNull(2, "Code1"));
    EXPECT_TRUE(t.IsNull(2, "Locked"));
}

TEST(TableFile, HandWrittenFileRewritesByteIdentical) {
    TMemTable t;
    ReadTableFile(SampleFile, t);
    TempFolder dir{"table"};
    const fs::path out = dir / "copy.kbm";
    WriteTableFile(out.string(), t);
    // Comparing bytes rather than values also covers quoting, line ends, encoding and number
    // spelling, so the sample has to be kept in exactly the form the writer produces.
    const std::string diff = FirstDifference(ReadBytes(SampleFile), ReadBytes(out));
    EXPECT_TRUE(diff.empty()) << diff;
}

TEST(TableFile, WithoutDefinitionsHeaderMapsByLabelThenNameAndSkipsUnknown) {
    // A file without definitions carries no types, so these columns decide how a cell is read: "4"
    // becomes an integer because Code1 is one.
    TMemTable t({MakeField("uqId", FieldType::String, 38, "Identifiant"),
                 MakeField("Name", FieldType::String, 100, "Nom"),
                 MakeField("Code1", FieldType::Integer)});
    // "NOM" is Name's label, "code1" Code1's name, "uqid" matches uqId by name although it
    // has a label; "Extra" is no column.
    const std::string text = "\"@@FILE VERSION@@\",\"251\"\r\n"
                             "\"NOM\",\"Extra\",\"code1\",\"uqid\",\r\n"
                             "\"Laine\",\"x\",\"4\",\"G1\",\r\n";
    const TableFileInfo info = ParseTableText(text, "mem.kbm", t);
    EXPECT_FALSE(info.definitions);
    // The unknown "Extra" adds no column, and its cell is dropped without shifting the ones after
    // it.
    ASSERT_EQ(t.FieldCount(), 3u);
    ASSERT_EQ(t.RowCount(), 1u);
    EXPECT_EQ(t.AsString(0, "Name"), "Laine");
    EXPECT_EQ(t.AsInteger(0, "Code1"), 4);
    EXPECT_EQ(t.AsString(0, "uqId"), "G1");
}

TEST(TableFile, LoadingReplacesRowsAndAcceptsMissingVersionLineAndTrailingCommaOptional) {
    TMemTable t({MakeField("a", FieldType::String, 10), MakeField("b", FieldType::Boolean)});
    // This row must be gone after loading; had the rows been appended, the count below would be 5.
    t.AppendValues({"old", true});
    // Bare line feeds, an unquoted header and rows without a closing comma are accepted, although
    // the writer produces none of these.
    ParseTableText("a,b\n\"x\",True\n\"y\",true\n\"z\",yes\n\"w\",TRUE\n", "mem", t);
    ASSERT_EQ(t.RowCount(), 4u);
    EXPECT_EQ(t.AsString(0, "a"), "x");
    // A Boolean is true only for the word True as the writer spells it.
    EXPECT_TRUE(t.AsBoolean(0, "b"));
    EXPECT_FALSE(t.AsBoolean(1, "b"));
    EXPECT_FALSE(t.AsBoolean(2, "b"));
    EXPECT_FALSE(t.AsBoolean(3, "b"));
}

TEST(TableFile, ColumnsSharingOneLabelKeepTheirOwnValues) {
    // Translated labels may coincide: the header then shows "Nom" twice, and each position
    // must still land in the column written there.
    TMemTable t({MakeField("Name_F", FieldType::String, 100, "Nom"),
                 MakeField("name", FieldType::String, 255, "Nom"),
                 MakeField("Code", FieldType::Integer, 0, "name")});
    t.AppendValues({"Brique", "Brick", std::int64_t{7}});
    // A column can be taken once, so the first "Nom" fills Name_F and the second moves on to name.
    // The header "name" then belongs to Code by its label, although another column has that very
    // name. Both file forms must agree on this.
    for (bool definitions : {true, false}) {
        TMemTable back({MakeField("Name_F", FieldType::String, 100, "Nom"),
                        MakeField("name", FieldType::String, 255, "Nom"),
                        MakeField("Code", FieldType::Integer, 0, "name")});
        ParseTableText(TableToText(t, definitions), "mem", back);
        ASSERT_EQ(back.RowCount(), 1u);
        EXPECT_EQ(back.AsString(0, "Name_F"), "Brique") << definitions;
        EXPECT_EQ(back.AsString(0, "name"), "Brick") << definitions;
        EXPECT_EQ(back.AsInteger(0, "Code"), 7) << definitions;
    }
    // A header repeated in a hand-written file fills its column once; the repeat is skipped.
    TMemTable one({MakeField("a", FieldType::String, 10)});
    ParseTableText("\"a\",\"a\",\r\n\"first\",\"second\",\r\n", "mem", one);
    EXPECT_EQ(one.AsString(0, "a"), "first");
}

TEST(TableFile, TooManyCellsIsAnErrorBeforeMemoryRunsOut) {
    // MaxTableFileFields columns leave room for MaxTableFileCells / MaxTableFileFields rows;
    // one more row must be refused rather than allocated.
    std::string text = "\"@@TABLEDEF START@@\"\r\n";
    std::string header;
    for (std::size_t i = 0; i < MaxTableFileFields; ++i) {
        // A definition is one quoted value, so its inner quotes are doubled. Unescaped, the first
        // line reads c0=Integer,0,"c0","",0,Data,"".
        text += "\"c" + std::to_string(i) + "=Integer,0,\"\"c" + std::to_string(i) +
                "\"\",\"\"\"\",0,Data,\"\"\"\"\"\r\n";
        header += "\"c" + std::to_string(i) + "\",";
    }
    text += "\"@@TABLEDEF END@@\"\r\n" + header + "\r\n";
    // The division rounds down, so one more row is certain to pass the limit: with 10 cells and 3
    // columns, 3 + 1 rows need 12.
    const std::size_t rows = MaxTableFileCells / MaxTableFileFields + 1;
    // A row gives just one value, yet it occupies a cell in all the columns. The limit must
    // therefore count rows times columns, not the values present, or this small text would still
    // build a huge table.
    for (std::size_t r = 0; r < rows; ++r)
        text += "\"1\",\r\n";
    TMemTable t({MakeField("a", FieldType::String, 10)});
    try {
        ParseTableText(text, "big.kbm", t);
        ADD_FAILURE() << "no error for " << rows << " rows of " << MaxTableFileFields << " columns";
    } catch (const Error &e) {
        EXPECT_NE(std::string(e.what()).find("big.kbm"), std::string::npos) << e.what();
    }
    // The many columns defined in the text must not have reached the caller's table, which keeps
    // its single one.
    EXPECT_EQ(t.FieldCount(), 1u);
}

TEST(TableFile, QuotedValueMaySpanLines) {
    TMemTable t({MakeField("a", FieldType::Memo), MakeField("b", FieldType::Integer)});
    ParseTableText("\"a\",\"b\",\r\n\"first\r\nsecond\",\"7\",\r\n\"next\",\"8\",\r\n", "mem", t);
    ASSERT_EQ(t.RowCount(), 2u);
    EXPECT_EQ(t.AsString(0, "a"), "first\r\nsecond");
    // Shows that the reader found the next row again after the line break inside the quotes.
    EXPECT_EQ(t.AsInteger(1, "b"), 8);
}

TEST(TableFile, BadInputGivesErrorNamingFileAndLineAndLeavesTableUnchanged) {
    struct Case {
        const char *text;
        const char *expected; // part of the message
    };
    const Case cases[] = {
        {"\"@@TABLEDEF START@@\"\r\n\"a=Foo,0,\"\"a\"\",\"\"\"\",0,Data,\"\"\"\"\"\r\n",
         "line 2: Unknown field type (Foo) in CSV file."},
        {"\"@@TABLEDEF START@@\"\r\n\"a=Integer,0,\"\"a\"\",\"\"\"\",0,Data,\"\"\"\"\"\r\n",
         "not closed"},
        {"\"@@TABLEDEF START@@\"\r\n\"a=Integer,0,\"\"a\"\",\"\"\"\",0,Data,\"\"\"\"\"\r\n"
         "\"@@TABLEDEF END@@\"\r\n\"a\",\r\n\"1\",\r\n\"1x\",\r\n",
         "line 6: column \"a\": \"1x\""},
        {"\"@@TABLEDEF START@@\"\r\n\"a=Float,0,\"\"a\"\",\"\"\"\",0,Data,\"\"\"\"\"\r\n"
         "\"@@TABLEDEF END@@\"\r\n\"a\",\r\n\"1,5\",\r\n",
         "line 5"},
        {"\"a\",\r\n\"open value,\r\n\r\n", "line 2: a quoted value has no closing quote"},
        {"\"a\",\r\n\"x\"y,\r\n", "line 2: unexpected text after a closing quote"},
    };
    for (const auto &c : cases) {
        TMemTable t({MakeField("a", FieldType::String, 10)});
        t.AppendValues({"keep"});
        try {
            ParseTableText(c.text, "bad.kbm", t);
            ADD_FAILURE() << "no error for: " << c.text;
        } catch (const Error &e) {
            const std::string msg = e.what();
            EXPECT_NE(msg.find("bad.kbm"), std::string::npos) << msg;
            EXPECT_NE(msg.find(c.expected), std::string::npos) << msg;
        }
        ASSERT_EQ(t.RowCount(), 1u);
        EXPECT_EQ(t.AsString(0, "a"), "keep");
        // Some of the texts define "a" as Integer or Float before they fail, so an unchanged
        // String type shows that neither columns nor rows are handed over until the whole text has
        // been read.
        EXPECT_EQ(t.Field(0).type, FieldType::String);
    }
}

TEST(TableFile, OffendingTextIsQuotedEscapedAndShort) {
    using namespace std::string_literals;
    const std::string head =
        "\"@@TABLEDEF START@@\"\r\n\"a=Integer,0,\"\"a\"\",\"\"\"\",0,Data,\"\"\"\"\"\r\n"
        "\"@@TABLEDEF END@@\"\r\n\"a\",\r\n";
    // A NUL once ended the message before the file and line; a 300 kB cell made a 600 kB one.
    const std::string nul = head + "\"1\0x\",\r\n"s;
    const std::string huge = head + "\"" + std::string(300000, '7') + "x\",\r\n";
    for (const std::string &text : {nul, huge}) {
        TMemTable t;
        try {
            ParseTableText(text, "bad.kbm", t);
            ADD_FAILURE() << "no error";
        } catch (const Error &e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("bad.kbm, line 5: column \"a\": \""), std::string::npos)
                << message;
            EXPECT_NE(message.find("does not fit the column type"), std::string::npos) << message;
            // Far below the 300,000 digits of the second text, so the cell has to be shortened
            // before it enters the message.
            EXPECT_LT(message.size(), 300u);
        }
    }
    try {
        // The dereferenced pointer supplies a modifiable table for the reference parameter, and it
        // lives until the call is over.
        ParseTableText(nul, "bad.kbm", *std::make_unique<TMemTable>());
    } catch (const Error &e) {
        // The NUL must appear as a backslash and a zero, two visible characters, because what() is
        // read as a C string that ends at a real NUL.
        EXPECT_NE(std::string(e.what()).find("\"1\\0x\""), std::string::npos) << e.what();
    }
}

TEST(TableFile, MissingFileIsAnErrorNamingIt) {
    TMemTable t;
    try {
        ReadTableFile("/nonexistent/x.kbm", t);
        FAIL();
    } catch (const Error &e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/x.kbm"), std::string::npos);
    }
}

TEST(TableFile, TextOutsideWindows1252IsWrittenAsUtf8WithByteOrderMark) {
    TMemTable t({MakeField("name", FieldType::String, 50)});
    // Ł and ź do not exist in Windows-1252, so the file as a whole changes encoding; the byte
    // order mark tells the reader which one was used.
    t.AppendValues({"Łódź"});
    TempFolder dir{"table"};
    const fs::path out = dir / "u.kbm";
    WriteTableFile(out.string(), t);
    const std::string bytes = ReadBytes(out);
    ASSERT_GE(bytes.size(), 3u);
    EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
    // An empty table can be filled because the writer includes the definitions unless told
    // otherwise.
    TMemTable back;
    ReadTableFile(out.string(), back);
    EXPECT_EQ(back.AsString(0, "name"), "Łódź");
}

TEST(TableFile, WritingKeepsBackupAndOmitsDefinitionsWhenAsked) {
    TMemTable t({MakeField("a", FieldType::Integer)});
    t.AppendValues({std::int64_t{1}});
    TempFolder dir{"table"};
    const fs::path out = dir / "t.kbm";
    WriteTableFile(out.string(), t);
    // Read before the second write, since these are the bytes the backup must hold afterwards.
    const std::string first = ReadBytes(out);
    t.SetValue(0, "a", std::int64_t{2});
    WriteTableFile(out.string(), t, {.definitions = false, .keepBackup = true});
    EXPECT_EQ(ReadBytes(out.string() + ".bak"), first);
    // Leaving out the definitions keeps the version line. Integers are quoted too, and header and
    // rows both end with a comma and CRLF.
    EXPECT_EQ(ReadBytes(out), "\"@@FILE VERSION@@\",\"251\"\r\n\"a\",\r\n\"2\",\r\n");
}

TEST(TableFile, TextEscapesRoundTrip) {
    struct Case {
        std::string plain, escaped;
    };
    // The percent sign introduces the escapes and must be doubled itself; otherwise a typed "%n"
    // would come back as a line feed. A tab needs no escape.
    const Case cases[] = {
        {"100%", "100%%"}, {"a\nb", "a%nb"},
        {"a\rb", "a%cb"},  {std::string("a\0b", 3), "a%0b"},
        {"%n", "%%n"},     {"tab\tkept", "tab\tkept"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(EscapeTableText(c.plain), c.escaped);
        EXPECT_EQ(UnescapeTableText(c.escaped), c.plain);
    }
    // A "%" that starts no escape stands for itself.
    EXPECT_EQ(UnescapeTableText("5%x%"), "5%x%");
}

TEST(TableFile, AFileThatWouldNotChangeIsLeftUntouched) {
    TempFolder tmp("unchanged");
    const std::string file = tmp.File("user.kbm");
    TMemTable t;
    ReadTableFile(SampleFile, t);
    const TableFileWriteOptions options{
        .definitions = true, .keepBackup = true, .onlyWhenChanged = true};
    WriteTableFile(file, t, options); // a new file: written
    const auto written = fs::last_write_time(file);
    // Moving the file time back an hour makes a rewrite visible even where the clock or file
    // system has a coarse resolution.
    fs::last_write_time(file, written - std::chrono::hours(1));
    // Read back rather than computed, because the file system may round the time it was given.
    const auto dated = fs::last_write_time(file);

    WriteTableFile(file, t, options); // the same bytes: neither the file nor a backup
    EXPECT_EQ(fs::last_write_time(file), dated);
    EXPECT_FALSE(fs::exists(file + ".bak"));

    // A single changed cell is enough to make the bytes differ, which brings back both the write
    // and the backup.
    t.SetValue(0, "Note", FieldValue(std::string("changed")));
    WriteTableFile(file, t, options); // other bytes: written, the previous file kept
    EXPECT_NE(fs::last_write_time(file), dated);
    EXPECT_TRUE(fs::exists(file + ".bak"));
}
