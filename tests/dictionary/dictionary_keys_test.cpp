// The shipped dictionary against the keys the program asks for. The engine and window test
// programs record every key their translators look up (support/key_recorder.cpp); ctest runs
// this program after all of them, so a text the program shows in French only, or as "key[de]",
// fails here with the key, its French default and a test that asked for it.
#include "core/toolbox/helpers.h"
#include "core/translator.h"
#include "support/key_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <fnmatch.h>

namespace calv::test {
namespace {

// Tests whose keys are not the program's: they try the translator and the dictionary on keys,
// windows and kinds of their own. Patterns as for --gtest_filter ("Suite.*").
struct TMadeUpKeys {
    std::string_view Tests;
    std::string_view Why;
};
constexpr TMadeUpKeys TestsOfMadeUpKeys[] = {
    {"Translator.*", "the lookup rules, tried on keys such as \"Save\" in tables of their own"},
    {"WidgetTranslation.*", "the window walk, tried on forms and components of its own"},
    {"TranslationCheck.*", "the window check, tried on a key the dictionary lacks on purpose"},
    {"ReportTranslation.*", "the report translator, tried on keys such as \"Title\" of its own"},
    {"DataModuleTest.FillEnumNamesNumbersEntriesFromZero", "enumeration names of the test's own"},
    {"DataModuleTest.SaveDicoWritesTheUsersCopyUnlessReadOnly",
     "keys made up to see new rows written back to the user's copy"},
    {"DataModuleTest.EmptyDevIniMeansDeveloperModeWithoutDictionaryWrite",
     "a key made up to see that new rows are not written back"},
    {"CheckedTree.CheckMessagesNameTheElement", "check messages of test kinds"},
    {"DictionaryEditorTest.AddedRowIsStampedAndShownThenDeletedOnlyAfterYes",
     "a row typed into the editor, then looked up"},
    {"BindingTest.*", "the bindings, tried on the test door form and its made-up texts"},
    {"EditorProjectTest.ScreenshotsInEveryLanguage",
     "the test door form, whose rows the test puts into its copy of the dictionary"},
};

bool AsksForMadeUpKeys(const std::string &test) {
    return std::any_of(std::begin(TestsOfMadeUpKeys), std::end(TestsOfMadeUpKeys),
                       [&](const TMadeUpKeys &m) {
                           return fnmatch(std::string(m.Tests).c_str(), test.c_str(), 0) == 0;
                       });
}

std::string ShippedDictionaryFile() {
    return std::string(CALV_SOURCE_DIR) + "/data/dico.kbm";
}

std::vector<TKeyRecord> RecordedKeys(const std::string &dir, std::string &problem) {
    const std::string file = dir + "/keys.txt";
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        problem = "no keys were recorded in " + file;
        return {};
    }
    std::vector<TKeyRecord> records;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        auto record = ParseKeyRecord(line);
        if (!record) {
            problem = file + ":" + std::to_string(number) + ": not a key record";
            return {};
        }
        records.push_back(std::move(*record));
    }
    return records;
}

class ShippedDictionary : public ::testing::Test {
protected:
    ShippedDictionary() {
        std::string message;
        loaded = LoadDictionary(ShippedDictionaryFile(), dico, &message);
        EXPECT_TRUE(loaded) << message;
        for (std::size_t r = 0; r < dico.RowCount(); ++r)
            rows.emplace(LowerCase(dico.AsString(r, "ident")), r);
    }
    std::string Text(std::size_t row, int language) const {
        return dico.AsString(row, "txt" + std::to_string(language));
    }

    TMemTable dico = NewDictionaryTable();
    bool loaded = false;
    std::multimap<std::string, std::size_t> rows; // folded key -> row
};

constexpr const char *LanguageNames[] = {"French", "German", "English", "Italian"};

TEST_F(ShippedDictionary, HoldsEveryKeyTheProgramAsksForInTheFourLanguages) {
    ASSERT_TRUE(loaded);
    const char *dir = std::getenv("CALV_KEY_RECORD_DIR");
    if (!dir || !*dir)
        GTEST_SKIP() << "the keys are recorded under ctest only (CALV_KEY_RECORD_DIR)";
    std::string problem;
    const std::vector<TKeyRecord> records = RecordedKeys(dir, problem);
    ASSERT_TRUE(problem.empty()) << problem;
    ASSERT_FALSE(records.empty()) << "the test programs recorded no key";

    // One report per key, naming the first test that asked.
    std::map<std::string, std::string> failures;
    for (const TKeyRecord &r : records) {
        if (AsksForMadeUpKeys(r.Test) || failures.count(LowerCase(r.Key)))
            continue;
        const auto found = rows.find(LowerCase(r.Key));
        std::string missing;
        if (found == rows.end()) {
            // An empty default shows nothing and adds no row: no text is missing then.
            if (r.FrenchDefault.empty())
                continue;
            missing = "no row";
        } else {
            for (int language = 0; language < 4; ++language)
                if (Text(found->second, language).empty())
                    missing +=
                        std::string(missing.empty() ? "no " : ", ") + LanguageNames[language];
            if (missing.empty())
                continue;
            missing += " text";
        }
        failures[LowerCase(r.Key)] = r.Key + ": " + missing + " (French default \"" +
                                     r.FrenchDefault + "\", asked by " +
                                     (r.Test.empty() ? "no test" : r.Test) + ")";
    }
    std::string report;
    for (const auto &[key, line] : failures)
        report += "\n  " + line;
    EXPECT_TRUE(failures.empty()) << failures.size() << " keys lack their texts:" << report;
}

TEST_F(ShippedDictionary, HoldsEachKeyOnce) {
    ASSERT_TRUE(loaded);
    // The translator finds the first row only: a second one is never shown, nor edited.
    std::string report;
    for (auto it = rows.begin(); it != rows.end(); it = rows.upper_bound(it->first))
        if (rows.count(it->first) > 1)
            report += "\n  " + dico.AsString(it->second, "ident");
    EXPECT_TRUE(report.empty()) << "keys held twice:" << report;
}

// The format directives of a text, in order ("%s", "%d"...; "%%" is none).
std::vector<std::string> Directives(const std::string &text) {
    static const std::regex directive("%%|%-?[0-9]*(\\.[0-9]*)?[sdfgenxSDFGENX]");
    std::vector<std::string> out;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), directive);
         it != std::sregex_iterator(); ++it)
        if (it->str() != "%%")
            out.push_back(it->str());
    return out;
}

TEST_F(ShippedDictionary, TranslationsKeepTheFormatDirectivesOfTheFrenchText) {
    ASSERT_TRUE(loaded);
    // A translation that drops, adds or swaps a "%s" misplaces the name it stands for.
    std::string report;
    for (std::size_t r = 0; r < dico.RowCount(); ++r) {
        const auto french = Directives(Text(r, 0));
        for (int language = 1; language < 4; ++language)
            if (Directives(Text(r, language)) != french)
                report += "\n  " + dico.AsString(r, "ident") + " in " + LanguageNames[language];
    }
    EXPECT_TRUE(report.empty()) << "directives differ from the French text:" << report;
}

TEST_F(ShippedDictionary, AQuestionIsAskedAsOneInEveryLanguage) {
    ASSERT_TRUE(loaded);
    std::string report;
    for (std::size_t r = 0; r < dico.RowCount(); ++r) {
        int questions = 0;
        for (int language = 0; language < 4; ++language) {
            const std::string text = TrimBlanks(Text(r, language));
            questions += !text.empty() && text.back() == '?';
        }
        if (questions != 0 && questions != 4)
            report += "\n  " + dico.AsString(r, "ident");
    }
    EXPECT_TRUE(report.empty()) << "a question in some languages only:" << report;
}

// Misspellings and mixed terms users met, each looked for in every row of its language (-1:
// every language), so that a copy of the wrong text elsewhere is found too.
TEST_F(ShippedDictionary, HoldsNoneOfTheWrongTextsUsersMet) {
    ASSERT_TRUE(loaded);
    const struct {
        int Language;
        const char *Pattern; // ECMAScript regular expression
    } wrong[] = {
        {0, "met\u00e9o"},                         // météo
        {0, "moyene"},                             // moyenne
        {0, "\\bMaitre\\b"},                       // Maître
        {0, "existance"},                          // existence
        {0, "recommendons"},                       // recommandons
        {0, "version actuel\\b"},                  // actuelle
        {0, "\\btoute les\\b"},                    // toutes les
        {0, "Recheche"},                           // Recherche
        {0, "\\b(des|les) mise\\b"},               // mises
        {0, "pr\u00e9c\u00e9dant"},                // précédent(e)s
        {0, "pr\u00e9cedent"},                     // précédent
        {0, "associ\u00e9s a\\b"},                 // associés à
        {0, "les associ\u00e9s \u00e0"},           // les associer à
        {0, "\\bSelection"},                       // Sélection
        {0, "^Comune$"},                           // Commune
        {0, "\\b(energie|electrique|element)\\b"}, // with their accents
        {1, "installieren sie"},                   // "sie": the update or the user?
        {2, "\\bSRE0?\\b"},                        // ERA, as the zone page's grid says
        {3, "\\bgia\\b"},                          // già
        {-1, "\\[m3\\]"},                          // [m³], as beside it
        {-1, "Kg CO2"},                            // kg
        {-1, "[0-9A-Za-z]\\["},                    // a unit in brackets after a space
    };
    std::string report;
    for (const auto &w : wrong) {
        const std::regex pattern(w.Pattern);
        for (std::size_t r = 0; r < dico.RowCount(); ++r)
            for (int language = 0; language < 4; ++language)
                if ((w.Language < 0 || w.Language == language) &&
                    std::regex_search(Text(r, language), pattern))
                    report += "\n  " + dico.AsString(r, "ident") + " in " +
                              LanguageNames[language] + ": " + w.Pattern;
    }
    EXPECT_TRUE(report.empty()) << report;
}

TEST(KeyRecord, FieldsKeepTheirTextThroughTheEscapes) {
    const TKeyRecord cases[] = {
        {"staErrCm", "Cm <= 0 dans %s", "Zone.CheckSelf"},
        {"MaterialDataError", "Erreur de donnée sur \"%s\"\r\n", ""},
        {"k\\t", "a\tb\\n", "Suite/Param.Name/0"},
        {"", "", ""},
    };
    for (const TKeyRecord &c : cases) {
        const std::string line = FormatKeyRecord(c);
        ASSERT_EQ(line.back(), '\n');
        ASSERT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
        const auto back = ParseKeyRecord(std::string_view(line).substr(0, line.size() - 1));
        ASSERT_TRUE(back.has_value()) << line;
        EXPECT_EQ(*back, c) << line;
    }
    for (const char *bad : {"key\tdefault", "a\tb\tc\td", "a\\\tb\tc", "a\\x\tb\tc"})
        EXPECT_FALSE(ParseKeyRecord(bad).has_value()) << bad;
}

} // namespace
} // namespace calv::test
