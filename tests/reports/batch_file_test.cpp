// The batch result file: its skeleton written by hand, every value read back with an XML reader
// against the tables it came from, placeholders, detail tables, escapes, locale and file place.
#include "batch_support.h"

#include "building/heated_zone.h"
#include "core/element.h"
#include "core/kinds.h"
#include "core/toolbox/helpers.h"
#include "reports/batch_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

namespace calv::test {
namespace {

namespace fs = std::filesystem;

// Pairs the driver's runs with an XML reader. A test calls Open, then Run, then Root, in that
// order: Root reads the path the last run left in BatchOutput.Written, so calling it earlier would
// parse nothing or the result of a previous run.
class BatchFile : public BatchDriver {
protected:
    // The result file of the last run, parsed.
    pugi::xml_node Root() {
        // A failed load is reported here but does not stop the test. pugi then hands back an empty
        // node, on which later lookups give empty texts and zero counts, so the first message in
        // the log is the one that tells the cause.
        const pugi::xml_parse_result ok = doc.load_file(dm->BatchOutput.Written.c_str());
        EXPECT_TRUE(ok) << ok.description();
        return doc.child("CalvaneCalculus");
    }
    // Owns the parsed tree. Nodes are only handles into it, so a node from Root must not be used
    // after another Root call, which loads a new file into the same document.
    pugi::xml_document doc;
};

// The rows the file shows of a table: a detail table's for the last zone.
std::vector<std::size_t> ShownRows(const TReportTables &tables, TReportTable t) {
    const TMemTable &table = tables[t];
    const TMemTable &zones = tables[TReportTable::ZoneArea];
    // These three tables hold rows for each zone, but the file shows one zone's. The other tables
    // pass through whole.
    const bool detail = t == TReportTable::BFactor || t == TReportTable::EnveloppeArea ||
                        t == TReportTable::MonthThermalBalance;
    std::vector<std::size_t> rows;
    // With two zones of twelve months each, MonthThermalBalance has 24 rows and the 12 of the last
    // ZoneArea row are kept. ZoneArea must hold a row whenever a detail table does, because
    // RowCount() - 1 is unsigned. The result holds row indexes into the table, in ascending order.
    for (std::size_t r = 0; r < table.RowCount(); ++r)
        if (!detail || table.AsInteger(r, "idHeatedZone") ==
                           zones.AsInteger(zones.RowCount() - 1, "idHeatedZone"))
            rows.push_back(r);
    return rows;
}

std::vector<std::string> SplitAtCommas(const std::string &text) {
    return SplitAt(text, ',');
}

// The value texts of a row text, one per field: a text takes as many comma-separated pieces as
// the table's own value has commas (texts are not escaped).
std::vector<std::string> FieldTexts(const std::string &text, const TMemTable &t, std::size_t row) {
    const std::vector<std::string> pieces = SplitAtCommas(text);
    std::vector<std::string> values;
    std::size_t p = 0;
    // The loop ends with the pieces, so a row text that is too short gives fewer values than
    // fields; the caller's at() then throws instead of reading past the end.
    for (std::size_t f = 0; f < t.FieldCount() && p < pieces.size(); ++f) {
        std::size_t count = 1;
        // Both placeholder fields are left out of the comma count: the file holds a fixed text
        // without a comma in their place, and counting the commas of the table's own value would
        // swallow the fields after them.
        if (t.Field(f).type == FieldType::String && !SameText(t.Field(f).name, "projectfilename") &&
            !SameText(t.Field(f).name, "ApplicationNameVersion")) {
            const std::string own = t.AsString(row, f);
            // Each comma in the table's value adds one piece: "a,b" has one comma, so count is 2
            // and the pieces "a" and "b" are joined again as "a,b". Without this, every later
            // value would shift by one field.
            count += static_cast<std::size_t>(std::count(own.begin(), own.end(), ','));
        }
        std::string value;
        for (std::size_t k = 0; k < count && p < pieces.size(); ++k)
            value += (k ? "," : "") + pieces[p++];
        values.push_back(value);
    }
    return values;
}

// Reads one "row" text back field by field and compares it with the table's row. Texts are
// not escaped, so a text takes as many pieces as its own commas make.
void ExpectRowReadsBack(const std::string &text, const TMemTable &t, std::size_t row,
                        const std::string &where) {
    const std::vector<std::string> pieces = SplitAtCommas(text);
    std::size_t p = 0;
    for (std::size_t f = 0; f < t.FieldCount(); ++f) {
        const FieldDef &field = t.Field(f);
        SCOPED_TRACE(where + " field " + field.name);
        // Takes the next count pieces, puts back the commas lost in the split and moves p on. Each
        // branch below must call it exactly once per field, or the following fields are compared
        // with the wrong pieces.
        const auto take = [&](std::size_t count) {
            std::string value;
            for (std::size_t k = 0; k < count && p < pieces.size(); ++k)
                value += (k ? "," : "") + pieces[p++];
            return value;
        };
        // Even a null field has its own, empty piece, so running out of pieces means that a value
        // is missing. The assertion leaves only this function; the caller goes on with its next
        // row.
        ASSERT_LT(p, pieces.size());
        // Tested by name before the type: these are fields whose own value is not in the file, so
        // comparing them as ordinary texts would fail.
        if (field.name == "ApplicationNameVersion" || field.name == "projectfilename") {
            EXPECT_EQ(take(1), "suppressed version dependant text");
            continue;
        }
        if (field.type == FieldType::Blob) {
            EXPECT_EQ(take(1), "suppressed binary");
            continue;
        }
        if (field.type == FieldType::String || field.type == FieldType::Memo) {
            // The expected text is read first because its commas decide how much of the row
            // belongs to this field.
            const std::string expected = t.AsString(row, f);
            const std::size_t commas =
                static_cast<std::size_t>(std::count(expected.begin(), expected.end(), ','));
            EXPECT_EQ(take(commas + 1), expected);
            continue;
        }
        const std::string value = take(1);
        // The empty piece is already taken when null is tested, which keeps p in step. The test
        // has to come before the switch, since std::stoll throws on an empty text.
        if (t.IsNull(row, f)) {
            EXPECT_EQ(value, "");
            continue;
        }
        switch (field.type) {
        case FieldType::Float: {
            // end shows where the number stopped. It must stand on the closing NUL, so that a text
            // with something left after the number is not accepted.
            char *end = nullptr;
            const double read = std::strtod(value.c_str(), &end);
            EXPECT_EQ(*end, '\0') << value;
            // Rounding to 15 significant digits changes a value by at most 5e-15 of its size,
            // which lies inside the relative tolerance of 1e-14. For 0.2 the tolerance is 2e-15;
            // for an expected 0 it is 0, so only an exact zero passes.
            const double expected = t.AsFloat(row, f);
            // 15 significant digits.
            EXPECT_NEAR(read, expected, std::abs(expected) * 1e-14) << value;
            break;
        }
        case FieldType::Integer:
        case FieldType::AutoInc:
            EXPECT_EQ(std::stoll(value), t.AsInteger(row, f)) << value;
            break;
        case FieldType::Boolean:
            EXPECT_EQ(value, t.AsBoolean(row, f) ? "True" : "False");
            break;
        default:
            ADD_FAILURE() << "no such field in the report tables";
        }
    }
    // The counterpart of the check at the top of the loop: pieces left over after the last field
    // mean a surplus value or an unexpected comma.
    EXPECT_EQ(p, pieces.size()) << "more values than fields";
}

// The standard tables in their order, then the packages' tables that go into the batch file,
// every row of theirs.
void ExpectFileReadsBack(pugi::xml_node root, const TReportTables &tables) {
    // Each entry pairs a table with the row indexes the file should show of it. The pointers refer
    // into tables, which therefore has to outlive this list.
    std::vector<std::pair<const TMemTable *, std::vector<std::size_t>>> expected;
    for (const TReportTable t : BatchTableOrder)
        expected.emplace_back(&tables[t], ShownRows(tables, t));
    for (const auto &[name, table] : tables.AddedTables())
        if (tables.InBatchFile(name)) {
            // Packages' tables have no last-zone rule, so their index list is simply 0, 1, 2 and
            // so on up to the last row.
            std::vector<std::size_t> all(table.RowCount());
            for (std::size_t r = 0; r < all.size(); ++r)
                all[r] = r;
            expected.emplace_back(&table, all);
        }
    std::size_t index = 0;
    // Tables are matched by position, the first ta with the first entry and so on; the name read
    // from the file serves to label failures. A table too many stops at the assertion below, one
    // too few shows in the comparison of index after the loop.
    for (pugi::xml_node ta = root.child("ta"); ta; ta = ta.next_sibling("ta"), ++index) {
        ASSERT_LT(index, expected.size());
        const TMemTable &table = *expected[index].first;
        const std::vector<std::size_t> &rows = expected[index].second;
        const std::string name = ta.attribute("name").value();
        ASSERT_EQ(ta.attribute("count").as_ullong(), rows.size()) << name;
        std::size_t k = 0;
        for (pugi::xml_node row = ta.child("row"); row; row = row.next_sibling("row"), ++k) {
            ASSERT_LT(k, rows.size()) << name;
            // Row ids count from 1 in each table, while k counts from 0. The id is the position
            // within the file, not the row's index in the table.
            EXPECT_EQ(row.attribute("id").as_ullong(), k + 1) << name;
            // rows[k] turns the file's position into the table's row. If the last zone's months
            // begin at table row 12, the file's row 1 is compared with that row 12.
            ExpectRowReadsBack(row.child_value(), table, rows[k],
                               name + " row " + std::to_string(k + 1));
        }
        EXPECT_EQ(k, rows.size()) << name;
    }
    EXPECT_EQ(index, expected.size());
}

TEST_F(BatchFile, SkeletonOfTheOneZoneProject) {
    Open(Fixture("one_zone.bld"), 1);
    ASSERT_EQ(Run(), "");
    // The name is made of the project's stem and the short text of the norm, here SIAJust for norm
    // 1.
    EXPECT_EQ(dm->BatchOutput.Written,
              (fs::path(UserCalcFolder()) / "one_zone.SIAJust.xml").string());
    // Table, rows shown, fields. The zone: walls, window, door, roof and floor below its own
    // line; one bridge of each kind; three envelope classes; twelve months; E1 is not asked for.
    const std::vector<std::tuple<std::string, std::size_t, std::size_t>> expected = {
        {"InformationSheet", 1, 71},
        {"ZoneArea", 1, 14},
        {"EnveloppeElements", 6, 16},
        {"BFactor", 1, 92},
        {"ThermaLinearbridge", 1, 10},
        {"ThermalPonctuelBridge", 1, 9},
        {"SpecialEntry", 1, 10},
        {"ThermalBalance", 1, 28},
        {"Comparaison", 1, 12},
        {"EnveloppeArea", 3, 11},
        {"SolarInfo", 0, 4},
        {"ActifSolar_1", 0, 12},
        {"ActifSolar_2", 0, 12},
        {"MinergieValLimite", 0, 5},
        {"MonthThermalBalance", 12, 11},
        {"ModelsWall", 0, 11},
        {"ModelWallsCouches", 0, 9},
        {"ModelsWindow", 0, 25},
        {"Intermittent", 0, 16},
        {"Minergie", 0, 114},
        {"MinergieP", 0, 9},
        {"MinergiePInformation", 0, 9},
        {"ThermalBalanceMinergie", 0, 28},
        {"E1", 0, 22}};
    std::vector<std::tuple<std::string, std::size_t, std::size_t>> actual;
    const pugi::xml_node root = Root();
    EXPECT_STREQ(root.attribute("ver").value(), "1");
    for (pugi::xml_node ta : root.children("ta")) {
        // cols has to be the first child, so that a reader knows the fields before it meets a row.
        const pugi::xml_node cols = ta.child("cols");
        EXPECT_EQ(ta.first_child(), cols);
        std::size_t rows = 0;
        for (pugi::xml_node row : ta.children("row")) {
            (void)row;
            ++rows;
        }
        EXPECT_EQ(ta.attribute("count").as_ullong(), rows) << ta.attribute("name").value();
        // The number of fields comes from the count attribute of cols and not from a row, so that
        // tables without rows are checked as well.
        actual.emplace_back(ta.attribute("name").value(), rows,
                            cols.attribute("count").as_ullong());
    }
    // Comparing the two lists at once covers names, order, row counts and field counts, and also
    // shows a table that is missing or one too many.
    EXPECT_EQ(actual, expected);

    const auto cols = [&](const char *name) {
        return std::string(root.find_child_by_attribute("ta", "name", name).child_value("cols"));
    };
    EXPECT_EQ(cols("SolarInfo"), "T_min[Float;8],T_max[Float;8],Volume[Float;8],Surface[Float;8]");
    EXPECT_EQ(cols("MinergieValLimite"),
              "CatOuv[String;21],NameCatOuvr[String;41],Area[Float;8],Moins1990[Float;8],"
              "More1990[Float;8]");
    EXPECT_EQ(cols("MinergiePInformation"), "1[Float;8],2[Float;8],3[Float;8],4[Float;8],5[Float;"
                                            "8],6[Float;8],7[Float;8],8[Float;8],9[Float;8]");
    EXPECT_EQ(cols("MinergieP"),
              "idHeatedZone[AutoInc;4],AreaB[Float;8],AreaE[Float;8],Qmp[Float;8],Qeff[Float;8],"
              "Power[Float;8],Airmp[Float;8],AirEff[Float;8],ZoneName[String;21]");
    EXPECT_EQ(cols("Intermittent"),
              "idZoneHeated[AutoInc;4],ZoneName[String;21],IntNone[Boolean;2],IntCutOff[Boolean;"
              "2],IntRedPower[Boolean;2],IntSetBack[Boolean;2],Hics[Float;8],OptRel[Boolean;2],"
              "ElecHeat[Boolean;2],DayMin[Float;8],WeMin[Float;8],DayTo[Float;8],WeTo[Float;8],"
              "DayTemp[Float;8],WeTemp[Float;8],Power[Float;8]");
    EXPECT_EQ(cols("ActifSolar_1"), "C0[Integer;4],C1[Float;8],C2[Float;8],C3[Float;8],C4[Float;"
                                    "8],C5[Float;8],C6[Float;8],C7[Float;8],C8[Float;8],C9[Float;"
                                    "8],C10[Float;8],C11[Float;8]");
    EXPECT_EQ(cols("EnveloppeArea"),
              "idEnvArea[AutoInc;4],idHeatedZone[Integer;4],Name[String;201],Contreext[Float;8],"
              "ContreNonChauSans[Float;8],ContreNonChauAvec[Float;8],TerSans[Float;8],TerAvec["
              "Float;8],Chauffee[Float;8],TotalSans[Float;8],TotalAvec[Float;8]");
    // Only the start is compared, as the table has 71 columns: three entries of 14 characters make
    // 42, and "4[St" brings it to 46.
    EXPECT_EQ(cols("InformationSheet").substr(0, 46),
              "1[String;129],2[String;129],3[String;129],4[St");

    // The layout: one element a line, two blanks a level; a table without rows keeps its
    // columns.
    const std::string bytes = ReadBytes(dm->BatchOutput.Written);
    // Compared as raw bytes because the XML reader drops the indentation and line ends that this
    // part is about.
    const std::string head = "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n"
                             "<CalvaneCalculus ver=\"1\">\n"
                             "  <ta name=\"InformationSheet\" count=\"1\">\n"
                             "    <cols count=\"71\">1[String;129],";
    EXPECT_EQ(bytes.substr(0, head.size()), head);
    // One unbroken text, so it also proves that ActifSolar_1 follows SolarInfo directly, with
    // nothing between the closing and the opening tag.
    EXPECT_NE(bytes.find("  <ta name=\"SolarInfo\" count=\"0\">\n"
                         "    <cols count=\"4\">T_min[Float;8],T_max[Float;8],Volume[Float;8],"
                         "Surface[Float;8]</cols>\n"
                         "  </ta>\n"
                         "  <ta name=\"ActifSolar_1\" count=\"0\">\n"),
              std::string::npos);
    EXPECT_NE(bytes.find("    <row id=\"1\">1,Logement,"), std::string::npos);
    const std::string tail = "  </ta>\n</CalvaneCalculus>\n";
    EXPECT_EQ(bytes.substr(bytes.size() - tail.size()), tail);
}

TEST_F(BatchFile, EveryValueReadsBackAsItsTablesValue) {
    const std::tuple<std::string, int, TReportOptions> cases[] = {
        {Fixture("one_zone.bld"), 1, TReportOptions::AtStart()},
        {Fixture("two_zones.bld"), 2, {}},
        {Example("two_zones.bld"), 4, {}},
        {Example("solar_house.bld"), 0, {}},
        {Example("house.bld"), 5, {}},
    };
    for (const auto &[file, norm, options] : cases) {
        SCOPED_TRACE(file + " norm " + std::to_string(norm));
        Open(file, norm);
        // The run has to come before Root and the comparison: the file and the tables it is read
        // against must be those of the same run. A failed run ends the whole test, the remaining
        // cases included.
        ASSERT_EQ(Run(options), "");
        ExpectFileReadsBack(Root(), tables);
    }
}

TEST_F(BatchFile, PlaceholdersAndTheVerdictPair) {
    Open(Fixture("one_zone.bld"), 1);
    ASSERT_EQ(Run(), "");
    const pugi::xml_node sheet = Root().find_child_by_attribute("ta", "name", "InformationSheet");
    const TMemTable &t = Table(TReportTable::InformationSheet);
    const std::vector<std::string> row = FieldTexts(sheet.child("row").child_value(), t, 0);
    // Looks a value up by column name. The index is valid for the split row because FieldTexts
    // gives one entry per field, in the table's field order.
    const auto value = [&](const char *column) { return row.at(t.FieldIndex(column)); };
    EXPECT_EQ(value("imLogo"), "suppressed binary");
    EXPECT_EQ(value("ApplicationNameVersion"), "suppressed version dependant text");
    EXPECT_EQ(value("projectfilename"), "suppressed version dependant text");
    // The test does not fix which verdict the project gets. It accepts T or F and then demands
    // that the Boolean column 28b says the same, so the pair cannot disagree.
    const std::string verdict = value("28");
    ASSERT_TRUE(verdict == "T" || verdict == "F") << verdict;
    EXPECT_EQ(value("28b"), verdict == "T" ? "True" : "False");
    EXPECT_EQ(value("bLux"), "False");
}

TEST_F(BatchFile, DetailTablesHoldTheLastZoneAndTheLastWallModel) {
    Open(Example("two_zones.bld"), 1);
    ASSERT_EQ(Run(), "");
    // These two sizes show that there is something to leave out: the tables hold two zones and 24
    // months, of which the file may show only 12 months.
    ASSERT_EQ(Table(TReportTable::ZoneArea).RowCount(), 2u);
    ASSERT_EQ(Table(TReportTable::MonthThermalBalance).RowCount(), 24u);
    const pugi::xml_node root = Root();
    const auto rows = [&](const char *name) {
        std::vector<std::string> texts;
        for (pugi::xml_node r : root.find_child_by_attribute("ta", "name", name).children("row"))
            texts.emplace_back(r.child_value());
        return texts;
    };
    // idHeatedZone is the second field of each: the upper flat, zone 1.
    for (const char *name : {"BFactor", "EnveloppeArea", "MonthThermalBalance"}) {
        SCOPED_TRACE(name);
        const std::vector<std::string> texts = rows(name);
        EXPECT_EQ(texts.size(), std::string(name) == "BFactor"         ? 1u
                                : std::string(name) == "EnveloppeArea" ? 3u
                                                                       : 12u);
        // The zone's id is looked up at piece 2, counted from 0, for MonthThermalBalance and at
        // piece 1 for the other two tables.
        for (const std::string &t : texts)
            EXPECT_EQ(SplitAtCommas(t).at(std::string(name) == "MonthThermalBalance" ? 2 : 1), "1")
                << t;
    }
    EXPECT_EQ(rows("ZoneArea").size(), 2u);

    // Layers follow the last wall model; without a model none shows.
    TReportTables t;
    // Built by hand, without a project: a layer for model 7 while ModelsWall is still empty, so
    // there is no last model for it to belong to.
    t.Append(TReportTable::ModelWallsCouches, {{"idModel", std::int64_t{7}}, {"NameMat", "a"}});
    EXPECT_NE(CalculusXmlText(t).find("<ta name=\"ModelWallsCouches\" count=\"0\">"),
              std::string::npos);
    // Model 9 is appended last and so becomes the one whose layers show. The layer of model 7 from
    // above stays in the table and must be left out.
    for (std::int64_t model : {7, 9})
        t.Append(TReportTable::ModelsWall, {{"idModel", model}});
    t.Append(TReportTable::ModelWallsCouches, {{"idModel", std::int64_t{9}}, {"NameMat", "b"}});
    t.Append(TReportTable::ModelWallsCouches, {{"idModel", std::int64_t{9}}, {"NameMat", "c"}});
    const std::string text = CalculusXmlText(t);
    EXPECT_NE(text.find("<ta name=\"ModelWallsCouches\" count=\"2\">"), std::string::npos);
    // The row id starts again at 1, but the first value keeps the table's own number: the layer of
    // model 7 took 1, so b has 2 and c has 3.
    EXPECT_NE(text.find("<row id=\"1\">2,9,b,"), std::string::npos);
    EXPECT_NE(text.find("<row id=\"2\">3,9,c,"), std::string::npos);
}

TEST_F(BatchFile, NamesAreEscapedAndWrittenInLatin1) {
    Open(Fixture("one_zone.bld"), 1);
    TElement *zone = dm->Building()->Children().front().get();
    // Each character takes a different road: &, < and > need entities, the euro sign has no place
    // in Latin-1, and é has one but is two bytes in UTF-8. The name holds no comma, so the plain
    // split below still finds it whole.
    zone->Rename("A & B <1> \xE2\x82\xAC \xC3\xA9");
    ASSERT_EQ(Run(), "");
    const std::string bytes = ReadBytes(dm->BatchOutput.Written);
    // The euro sign becomes a character reference with its decimal code, U+20AC being 8364, and é
    // the single byte E9.
    EXPECT_NE(bytes.find("<row id=\"1\">0,A &amp; B &lt;1&gt; &#8364; \xE9,"), std::string::npos);
    // The reader gives the name back whole.
    const pugi::xml_node zones = Root().find_child_by_attribute("ta", "name", "ZoneArea");
    EXPECT_EQ(SplitAtCommas(zones.child("row").child_value()).at(1),
              "A & B <1> \xE2\x82\xAC \xC3\xA9");
}

TEST_F(BatchFile, RealsHaveAPointWhateverTheLocale) {
    Open(Fixture("one_zone.bld"), 1);
    ASSERT_EQ(Run(), "");
    const std::string plain = ReadBytes(dm->BatchOutput.Written);
    // Starts as a text that is not empty, so that the assertion after it also fails if the
    // function handed to InCommaLocale is never called.
    std::string failure = "not run";
    InCommaLocale([&] { failure = Run(); });
    ASSERT_EQ(failure, "");
    // A decimal comma would turn 0.2 into "0,2" and split one field into two. Comparing all bytes
    // finds this in any column, and also shows that a second run writes the same file.
    EXPECT_EQ(ReadBytes(dm->BatchOutput.Written), plain);
    // The roof's U value 0.2 and the floor's 0.25 in the element rows.
    EXPECT_NE(plain.find(",0.2,"), std::string::npos);
    EXPECT_NE(plain.find(",0.25,"), std::string::npos);
}

TEST_F(BatchFile, OneFilePerProjectAndNorm) {
    Open(Example("house.bld"), 1);
    ASSERT_EQ(Run(), "");
    Open(Example("house.bld"), 0);
    ASSERT_EQ(Run(), "");
    const fs::path folder = UserCalcFolder();
    EXPECT_TRUE(fs::exists(folder / "house.SIAJust.xml"));
    EXPECT_TRUE(fs::exists(folder / "house.SIAComp.xml"));
    std::size_t files = 0;
    // Counts whatever lies in the folder, not only the two names checked above, so that a leftover
    // under any other name is noticed.
    for (const auto &entry : fs::directory_iterator(folder)) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 2u); // no temporary file left beside them
    pugi::xml_document d;
    ASSERT_TRUE(d.load_file((folder / "house.SIAJust.xml").c_str()));
    std::size_t count = 0;
    for (pugi::xml_node ta : d.child("CalvaneCalculus").children("ta")) {
        (void)ta;
        ++count;
    }
    // The same 24 tables as in the skeleton test: those without rows are written too.
    EXPECT_EQ(count, 24u);
    // The comparison norm's file tells its own standard.
    pugi::xml_document c;
    ASSERT_TRUE(c.load_file((folder / "house.SIAComp.xml").c_str()));
    EXPECT_NE(
        std::string(c.child("CalvaneCalculus").child("ta").child_value("row")).find("Qh,comp"),
        std::string::npos);
}

TEST_F(BatchFile, UnwritableTargetFailsAndLeavesNoFile) {
    Open(Fixture("one_zone.bld"), 1);
    {
        // The inner scope closes the stream, so the file is complete on disk before the run meets
        // it. A file in the place of a folder blocks the path whatever rights the user running the
        // test has.
        std::ofstream blocker(tmp.File("blocker"));
        blocker << "a file where a folder should be";
    }
    dm->BatchOutput.Target = tmp.File("blocker/out.xml");
    const std::string failure = Run();
    EXPECT_NE(failure.find("blocker"), std::string::npos) << failure;
    // Written names a file only after a successful run; callers can tell by it whether there is a
    // result to read.
    EXPECT_TRUE(dm->BatchOutput.Written.empty());
    // The same open project runs again with a usable target, which shows that the failed run left
    // nothing that hinders the next one.
    dm->BatchOutput.Target = tmp.File("result.xml");
    ASSERT_EQ(Run(), "");
    EXPECT_EQ(dm->BatchOutput.Written, tmp.File("result.xml"));
    EXPECT_EQ(ReadBytes(tmp.File("result.xml")).substr(0, 5), "<?xml");
    // With a target set, not even the default folder is created.
    EXPECT_FALSE(fs::exists(UserCalcFolder()));
}

} // namespace
} // namespace calv::test
