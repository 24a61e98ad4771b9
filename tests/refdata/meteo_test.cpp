/*
 * Checks reading weather stations from climate files and folders, looking them up, and writing
 * them to and reading them from a project's METEO block. Station builds the lines of a valid
 * section with chosen keys changed, StationFolder puts them in a temporary file, and a TMeteoList
 * loads it and reports through its return value and a log. The project tests work on lines in
 * memory: Written gives the block as text, and the reader takes those lines with a position it
 * moves past END. The two formats differ in one way that matters throughout: a monthly list has
 * twelve items from January in a climate file, but thirteen in a project block, the year entry
 * first.
 */
#include "refdata/meteo.h"

#include "core/toolbox/error.h"
#include "core/toolbox/physics_tables.h"
#include "core/toolbox/text_file.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace calv {
namespace {

// Set during static initialisation, before any test runs, so TestDataFolder must not depend on a
// global of another source file.
const std::string FixtureDir = test::TestDataFolder() + "/clm";

// A fresh folder per test, removed afterwards.
class StationFolder : public test::TempFolder {
public:
    StationFolder() : TempFolder("meteo") {}

    // Written through the file boundary, so accented keys land in Windows-1252.
    std::string Write(const std::string &name, const std::vector<std::string> &lines) const {
        // The writer gathers the lines in memory; nothing is on disk until Commit. The full path
        // is returned because the loader's messages quote it.
        TextFileWriter w;
        for (const auto &l : lines)
            w.WriteLine(l);
        w.Commit(File(name));
        return File(name);
    }
};

// Twelve items and no year entry: the first is January and lands at index 1 of the array.
const std::string TwelveTemps = "-1,0.5,4,8,12.5,16,18,17.5,14,9,3.5,0";
const std::string TwelveGH = "70,110,200,300,380,420,440,380,270,160,80,60";

// The lines of a valid station with one key replaced (value "<drop>" removes the key).
std::vector<std::string> Station(const std::string &name,
                                 std::vector<std::pair<std::string, std::string>> changes = {}) {
    // A vector of pairs rather than a map keeps the lines in this order and leaves the accented
    // keys as written.
    std::vector<std::pair<std::string, std::string>> keys = {
        {"Référence", "test data"}, {"Pays", "CH"},
        {"Latitude", "46.5"},       {"Longitude", "6.6"},
        {"Altitude", "450"},        {"Region climatique", "Jura"},
        {"Te min", "-7"},           {"Te avr", "9.5"},
        {"Te Mth", TwelveTemps},    {"GH Mth", TwelveGH},
        {"GS Mth", TwelveGH},       {"JC10", "31,28,25"},
        {"TeSum", "30.5"},          {"GMaxSum", "1,2,3,4,5,6,7,8,9"}};
    for (const auto &[key, value] : changes) {
        bool found = false;
        for (auto &kv : keys)
            if (kv.first == key) {
                kv.second = value;
                found = true;
            }
        // A key the base station lacks, such as "Ta min" or "GE Mth", is appended, so a test can
        // add keys as well as change them.
        if (!found)
            keys.emplace_back(key, value);
    }
    std::vector<std::string> lines = {"[" + name + "]"};
    // Dropped keys are filtered out here and not erased above: a missing key and a key with an
    // empty value are different cases for the reader.
    for (const auto &[key, value] : keys)
        if (value != "<drop>")
            lines.push_back(key + "=" + value);
    return lines;
}

// ---- climate-file sections ----------------------------------------------------------------

struct SectionCase {
    // One changed station and its outcome. `kept` is at once the expected return value, the
    // presence of the station in the list and the absence of a message.
    const char *what;
    std::vector<std::pair<std::string, std::string>> changes;
    bool kept;
};

TEST(ClimateFile, SectionsAreKeptOrRejectedByTheirRequiredValues) {
    // Missing, empty and invalid are told apart key by key. "Te Mth" may be empty but not missing,
    // "JC10" may be missing but not invalid, and "TeSum" may be neither empty nor invalid. A bad
    // vertical irradiation or latitude does not cost the station its place.
    const std::vector<SectionCase> cases = {
        {"valid station", {}, true},
        {"Ta min replaces a missing Te min", {{"Te min", "<drop>"}, {"Ta min", "-11"}}, true},
        {"neither Te min nor Ta min", {{"Te min", "<drop>"}}, false},
        {"Te min not a number", {{"Te min", "cold"}}, false},
        {"Te Mth missing", {{"Te Mth", "<drop>"}}, false},
        {"Te Mth second item not a number", {{"Te Mth", "1,x,3"}}, false},
        {"Te Mth empty value", {{"Te Mth", ""}}, true},
        {"GH Mth missing", {{"GH Mth", "<drop>"}}, false},
        {"GS Mth invalid item", {{"GS Mth", "1,2,3,4,5,six,7,8,9,10,11,12"}}, true},
        {"JC10 missing", {{"JC10", "<drop>"}}, true},
        {"JC10 not a number", {{"JC10", "31,abc"}}, false},
        {"TeSum not a number", {{"TeSum", "hot"}}, false},
        {"TeSum empty", {{"TeSum", ""}}, false},
        {"GMaxSum not a number", {{"GMaxSum", "1,?"}}, false},
        {"Latitude not a number", {{"Latitude", "north"}}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Folder, list and log are new for each case, so a count of 1 or a single message can only
        // come from this one.
        StationFolder dir;
        const auto file = dir.Write("t.CLM", Station("X", c.changes));
        TMeteoList list;
        TAString log;
        EXPECT_EQ(list.LoadClimateFile(file, log), c.kept);
        EXPECT_EQ(list.Count(), c.kept ? 1u : 0u);
        if (!c.kept) {
            ASSERT_EQ(log.size(), 1u);
            // The message names the file by the path that was given and the station by its section
            // name.
            EXPECT_EQ(log[0], "Erreur de donnée sur le fichier \"" + file + "\" pour l'élément X");
        } else {
            EXPECT_TRUE(log.empty());
        }
    }
}

TEST(ClimateFile, FieldsComeFromTheirKeysWithTheirFallbacks) {
    StationFolder dir;
    // One station gathers the irregular values: too few and too many items, an invalid item,
    // blanks around items, and missing keys. It still loads, so the fallbacks can be read from its
    // fields.
    const auto file = dir.Write("t.CLM", Station("X", {{"Te min", "<drop>"},
                                                       {"Ta min", "-11"},
                                                       {"Te Mth", "1,2,3,4,5,6,7,8,9,10"},
                                                       {"GS Mth", "1,2,3,4,5,6,7,8,9,10,11"},
                                                       {"GE Mth", "1,2,3,4,5,6,7,8,9,10,11,12,13"},
                                                       {"GN Mth", "1,2,3,4,5,x,7,8,9,10,11,12"},
                                                       {"GW Mth", " 1 , 2,3,4,5,6,7,8,9,10,11, 12"},
                                                       {"Pays", "<drop>"},
                                                       {"Latitude", "north"}}));
    TMeteoList list;
    TAString log;
    ASSERT_TRUE(list.LoadClimateFile(file, log));
    const TMeteo &m = list.GetMeteo(0);
    // "Ta min" is used because "Te min" is absent.
    EXPECT_EQ(m.Te_min, -11);
    EXPECT_EQ(m.Te_avr, 9.5L);
    EXPECT_EQ(m.Reference, "test data");
    EXPECT_EQ(m.Country, "CH"); // the default of a missing "Pays"
    EXPECT_EQ(m.Latitude, 0);   // not a number reads as 0
    EXPECT_EQ(m.Altitude, 450);
    EXPECT_EQ(m.Region, "Jura");
    // Ten temperatures fill January..October; November, December and the year stay 0.
    EXPECT_EQ(m.Te_Mth[1], 1);
    // Item k of the list goes to index k, so ten items end at index 10.
    EXPECT_EQ(m.Te_Mth[10], 10);
    EXPECT_EQ(m.Te_Mth[11], 0);
    EXPECT_EQ(m.Te_Mth[12], 0);
    EXPECT_EQ(m.Te_Mth[0], 0);
    // Vertical irradiations need exactly twelve numbers: 11 or 13 items, or an invalid one after
    // five good ones, give 0 everywhere.
    for (std::size_t i = 0; i < 13; ++i) {
        EXPECT_EQ(m.GS_Mth[i], 0) << i;
        EXPECT_EQ(m.GE_Mth[i], 0) << i;
        EXPECT_EQ(m.GN_Mth[i], 0) << i;
    }
    // Blanks around an item do not matter: " 1 " and " 12" are read as 1 and 12, and the list
    // still counts twelve.
    EXPECT_EQ(m.GW_Mth[1], 1);
    EXPECT_EQ(m.GW_Mth[12], 12);
    EXPECT_EQ(m.GH_Mth[6], 420);
    // A short heating-day list leaves the later months at 0.
    EXPECT_EQ(m.JC10[3], 25);
    EXPECT_EQ(m.JC10[4], 0);
    EXPECT_EQ(m.TeSum, 30.5L);
    // Direction lists start at index 0 (N) and end at 8 (horizontal).
    EXPECT_EQ(m.GMaxSum[0], 1);
    EXPECT_EQ(m.GMaxSum[8], 9);
}

// "base+1,base+2,...": item k (from 1) of a list is base + k.
std::string Items(int base, int count) {
    // Items(100, 3) gives "101,102,103". The comma is put before every item but the first.
    std::string text;
    for (int k = 1; k <= count; ++k)
        text += (k > 1 ? "," : "") + std::to_string(base + k);
    return text;
}

TEST(ClimateFile, EachKeyFillsItsOwnField) {
    StationFolder dir;
    // The bases lie 100 apart and no list has more than twelve items, so a value tells both its
    // key and its place: 304 can only be the fourth item of "GE Mth". A key read into a
    // neighbour's field therefore fails.
    const auto file = dir.Write("t.CLM", Station("X", {{"Canton", "VD"},
                                                       {"Situation", "Bord du lac"},
                                                       {"Longitude", "6.25"},
                                                       {"GH Mth", Items(100, 12)},
                                                       {"GS Mth", Items(200, 12)},
                                                       {"GE Mth", Items(300, 12)},
                                                       {"GN Mth", Items(400, 12)},
                                                       {"GW Mth", Items(500, 12)},
                                                       {"JC10", Items(600, 12)},
                                                       {"JC12", Items(700, 12)},
                                                       {"JC14", Items(800, 12)},
                                                       {"DJ18/10", Items(900, 12)},
                                                       {"DJ20/12", Items(1000, 12)},
                                                       {"DJ22/14", Items(1100, 12)},
                                                       {"TeSum", "31"},
                                                       {"DTeSum", "32"},
                                                       {"XeSum", "33"},
                                                       {"TeAut", "34"},
                                                       {"DTeAut", "35"},
                                                       {"XeAut", "36"},
                                                       {"GMaxSum", Items(1200, 9)},
                                                       {"DMaxSum", Items(1300, 9)},
                                                       {"GMaxAut", Items(1400, 9)},
                                                       {"DMaxAut", Items(1500, 9)}}));
    TMeteoList list;
    TAString log;
    ASSERT_TRUE(list.LoadClimateFile(file, log));
    const TMeteo &m = list.GetMeteo(0);
    EXPECT_EQ(m.Canton, "VD");
    EXPECT_EQ(m.Situation, "Bord du lac");
    EXPECT_EQ(m.Longitude, 6.25L);
    // Pairs each array with the base its key was given, so one loop checks them all and the trace
    // names the base that failed.
    const std::pair<const MonthArray *, int> months[] = {
        {&m.GH_Mth, 100},  {&m.GS_Mth, 200},   {&m.GE_Mth, 300},  {&m.GN_Mth, 400},
        {&m.GW_Mth, 500},  {&m.JC10, 600},     {&m.JC12, 700},    {&m.JC14, 800},
        {&m.DJ18_10, 900}, {&m.DJ20_12, 1000}, {&m.DJ22_14, 1100}};
    for (const auto &[array, base] : months) {
        SCOPED_TRACE(base);
        EXPECT_EQ((*array)[0], 0); // the year entry never comes from a climate file
        for (std::size_t month = 1; month <= 12; ++month)
            EXPECT_EQ((*array)[month], base + static_cast<int>(month));
    }
    EXPECT_EQ(m.TeSum, 31);
    EXPECT_EQ(m.DTeSum, 32);
    EXPECT_EQ(m.XeSum, 33);
    EXPECT_EQ(m.TeAut, 34);
    EXPECT_EQ(m.DTeAut, 35);
    EXPECT_EQ(m.XeAut, 36);
    // Direction lists have no year entry, so they are shifted by one against the months: item 1 is
    // at index 0, and GMaxSum runs from 1201 at index 0 to 1209 at index 8.
    const std::pair<const DirectionArray *, int> directions[] = {
        {&m.GMaxSum, 1200}, {&m.DMaxSum, 1300}, {&m.GMaxAut, 1400}, {&m.DMaxAut, 1500}};
    for (const auto &[array, base] : directions) {
        SCOPED_TRACE(base);
        for (std::size_t i = 0; i < 9; ++i) // N first, horizontal last
            EXPECT_EQ((*array)[i], base + 1 + static_cast<int>(i));
    }
}

TEST(ClimateFile, EmptyFileIsReportedWithItsName) {
    StationFolder dir;
    // A comment and a key outside any section: the file has text but no station, and counts as
    // empty.
    const auto file = dir.Write("empty.CLM", {"; nothing here", "key=value"});
    std::vector<std::string> keys;
    // The list passes each message's key and French text through this function and uses what it
    // returns. Returning the French text unchanged keeps the message predictable while the keys
    // are recorded.
    TMeteoList list([&](const std::string &key, const std::string &fr) {
        keys.push_back(key);
        return fr;
    });
    TAString log;
    EXPECT_FALSE(list.LoadClimateFile(file, log));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "Le fichier \"" + file + "\" est vide ou incompréhensible");
    // Exactly one text was asked for, so the file is not also reported as a damaged station.
    EXPECT_EQ(keys, std::vector<std::string>{"MeteoReadEmpty"});
}

TEST(ClimateFile, RejectedSectionDoesNotStopTheOthers) {
    StationFolder dir;
    auto lines = Station("Bad", {{"Te Mth", "<drop>"}});
    const auto good = Station("Good");
    // Both sections go into one file, the damaged one first, so the sound one is reached only if
    // reading goes on after the rejection.
    lines.insert(lines.end(), good.begin(), good.end());
    TMeteoList list;
    TAString log;
    // One rejected section makes the whole call return false, although the sound station has been
    // added. The return value does not say that nothing was loaded.
    EXPECT_FALSE(list.LoadClimateFile(dir.Write("t.CLM", lines), log));
    EXPECT_EQ(log.size(), 1u);
    ASSERT_EQ(list.Count(), 1u);
    EXPECT_EQ(list.Name(0), "Good");
}

// ---- duplicates across files ---------------------------------------------------------------

TEST(ClimateFile, DuplicateWithEqualDataIsDroppedSilently) {
    // b_sion_same differs only in its summer values, which the comparison ignores.
    TMeteoList list;
    TAString log;
    EXPECT_TRUE(list.LoadClimateFile(FixtureDir + "/a_sion.CLM", log));
    // Still true: a repeated station with equal data is no failure, and the list keeps one entry.
    EXPECT_TRUE(list.LoadClimateFile(FixtureDir + "/b_sion_same.clm", log));
    EXPECT_TRUE(log.empty());
    ASSERT_EQ(list.Count(), 1u);
    // The summer values differ between the files, so this value shows which of the two records was
    // kept.
    EXPECT_EQ(list.GetMeteo(0).TeSum, 30); // the first file's value
}

TEST(ClimateFile, DuplicateWithOtherDataKeepsTheFirstAndFailsQuietly) {
    // c_sion_other names "sion" in lower case with another January temperature.
    TMeteoList list;
    TAString log;
    EXPECT_TRUE(list.LoadClimateFile(FixtureDir + "/a_sion.CLM", log));
    // False with an empty log: the clash shows in the return value alone.
    EXPECT_FALSE(list.LoadClimateFile(FixtureDir + "/c_sion_other.CLM", log));
    EXPECT_TRUE(log.empty());
    ASSERT_EQ(list.Count(), 1u);
    EXPECT_EQ(list.Name(0), "Sion");
    // 0.5 is the January value of the first file; the later one must not overwrite it.
    EXPECT_EQ(list.GetMeteo(0).Te_Mth[1], 0.5L);
}

TEST(ClimateFolder, ReadsClimateFilesOfAnyExtensionCaseInNameOrder) {
    TMeteoList list;
    TAString log, regions;
    // Three "Sion" files, one with other data; "ignored.txt" is not a climate file.
    EXPECT_FALSE(list.LoadClimates(FixtureDir, log, regions));
    EXPECT_TRUE(log.empty());
    ASSERT_EQ(list.Count(), 1u);
    EXPECT_EQ(list.Name(0), "Sion");
    EXPECT_EQ(list.GetMeteo(0).Te_Mth[1], 0.5L); // a_sion.CLM is read first
    // The region comes once, though several files give the station.
    EXPECT_EQ(regions, TAString{"Valais"});
}

TEST(ClimateFolder, MissingFolderGivesEmptyListAndSuccess) {
    TMeteoList list;
    TAString log, regions;
    // A folder that does not exist counts as one without climate files, not as an error.
    EXPECT_TRUE(list.LoadClimates(FixtureDir + "/no-such-folder", log, regions));
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_TRUE(log.empty());
}

TEST(ClimateFolder, ListIsSortedAndRegionsKeepFirstSpellingInLoadOrder) {
    StationFolder dir;
    // File names and station names are in opposite orders here, so load order and sorted order can
    // be told apart. The three extensions differ only in case.
    dir.Write("1.CLM", Station("Zeta", {{"Region climatique", "Jura"}}));
    dir.Write("2.clm", Station("alpha", {{"Region climatique", "jura"}}));
    dir.Write("3.Clm", Station("Beta", {{"Region climatique", " Plateau "}}));
    TMeteoList list;
    TAString log;
    TAString regions = {"Alpes"}; // regions are appended to, never emptied
    EXPECT_TRUE(list.LoadClimates(dir.Path().string(), log, regions));
    ASSERT_EQ(list.Count(), 3u);
    EXPECT_EQ(list.Name(0), "alpha");
    EXPECT_EQ(list.Name(1), "Beta");
    EXPECT_EQ(list.Name(2), "Zeta");
    // Regions follow the order of loading, not of the sorted stations: "Jura" comes from 1.CLM,
    // "jura" from 2.clm is taken as the same, and " Plateau " loses its blanks.
    EXPECT_EQ(regions, (TAString{"Alpes", "Jura", "Plateau"}));
    // The region asked for is trimmed and compared without case as well, and the names come in the
    // list's sorted order.
    EXPECT_EQ(list.StationsOfRegion("  JURA "), (TAString{"alpha", "Zeta"}));
}

// ---- lookup --------------------------------------------------------------------------------

TEST(MeteoList, LookupIgnoresCaseAndUnknownNamesGiveNothing) {
    TMeteoList list;
    // Add takes over the record through the unique_ptr. It returns false for a name already there
    // in any case, as checked below.
    list.Add("Sion", std::make_unique<TMeteo>());
    EXPECT_EQ(list.IndexOf("SION"), 0);
    EXPECT_NE(list.Find("sion"), nullptr);
    EXPECT_EQ(list.Find("Nowhere"), nullptr);
    EXPECT_EQ(list.IndexOf(""), -1);
    EXPECT_FALSE(list.Add("sion", std::make_unique<TMeteo>()));
    // With one station, 1 is the first index out of range. GetMeteo throws there, whereas Find
    // answers an unknown name with a null pointer.
    EXPECT_THROW(list.GetMeteo(1), Error);
}

// ---- project block ---------------------------------------------------------------------------

// Every field set to a distinct value, index 0 of the arrays included.
TMeteo FullStation() {
    TMeteo m;
    // Values go up in steps of 1.125 from 0.25: 1.375, 2.5, 3.625 and so on. They are multiples of
    // 1/8, exact in binary and short in decimal, so they can be compared for equality after being
    // written and read back.
    long double v = 0.25;
    auto next = [&] { return v += 1.125; };
    m.Te_min = -9.5;
    m.Te_avr = 8.75;
    // Goes through MonthArrays, so the monthly fields are filled without being named, year entries
    // included.
    for (auto *a : m.MonthArrays())
        for (auto &x : *a)
            x = next();
    m.TeSum = next();
    m.DTeSum = next();
    m.XeSum = next();
    m.TeAut = next();
    m.DTeAut = next();
    m.XeAut = next();
    for (auto *a : {&m.GMaxSum, &m.DMaxSum, &m.GMaxAut, &m.DMaxAut})
        for (auto &x : *a)
            x = next();
    m.Reference = "MeteoTest 2020";
    m.Country = "Italia";
    // Unlike the stepped values, 45.4642 and 9.19 have no exact binary form. The tests therefore
    // compare them within a tolerance or with the number parsed from the same text.
    m.Latitude = 45.4642;
    m.Longitude = 9.19;
    m.Canton = "MI";
    m.Altitude = 122;
    m.Region = "E";
    m.Situation = "2404";
    return m;
}

// The lines of the block as WriteToProject gives them. The writer's text is taken from memory and
// never committed, so no file is involved.
std::vector<std::string> Written(const TMeteoList &list, std::string_view station) {
    TextFileWriter w;
    list.WriteToProject(w, station);
    return SplitLines(w.Text());
}

TEST(MeteoStation, VerticalIrradiationFallsBackOnTheHorizontalRatio) {
    TMeteo sion;
    // A vertical value of 0 means "not given" and is replaced by a share of the same month's
    // horizontal value. A given value is used even when it is far from that share.
    sion.GH_Mth[1] = 100;
    sion.GS_Mth[1] = 0;     // January south missing: 100 x 1.59 = 159
    sion.GE_Mth[1] = 60.4L; // given: rounded to 60
    sion.GW_Mth[7] = 80.5L; // given: rounded half away from zero to 81
    EXPECT_EQ(sion.VerticalIrradiation(1, ipSouth), 159.0L);
    EXPECT_EQ(sion.VerticalIrradiation(1, ipEast), 60.0L);
    EXPECT_EQ(sion.VerticalIrradiation(1, ipNorth), 35.0L); // 100 x 0.35
    EXPECT_EQ(sion.VerticalIrradiation(1, ipWest), 71.0L);  // 100 x 0.71
    EXPECT_EQ(sion.VerticalIrradiation(7, ipWest), 81.0L);
    EXPECT_EQ(sion.VerticalIrradiation(7, ipSouth), 0.0L); // nothing given, nothing horizontal
    // Month 0 is the year entry and 13 lies past the end of the array; both give 0.
    EXPECT_EQ(sion.VerticalIrradiation(0, ipWest), 0.0L);
    EXPECT_EQ(sion.VerticalIrradiation(13, ipWest), 0.0L);
}

TEST(MeteoBlock, WritesTheSectionLinesInOrder) {
    // Each array holds base + index, the year entry (index 0) first.
    const auto fill = [](auto &array, int base) {
        // Index 0 gets the base itself, so a year entry left out or put last shows at once: Te_Mth
        // must be written as 1000 to 1012.
        for (std::size_t i = 0; i < array.size(); ++i)
            array[i] = base + static_cast<int>(i);
    };
    TMeteo m;
    // Set so that the comparison below fails if the reference ever gets into the block.
    m.Reference = "not written";
    m.Country = "CH";
    // 46.5 and 6.625 are exact in binary, so their text has no stray digits.
    m.Latitude = 46.5L;
    m.Longitude = 6.625L;
    m.Canton = "VD";
    m.Altitude = 456;
    m.Region = "Plateau";
    m.Situation = "lac";
    m.Te_min = -6;
    m.Te_avr = 10.25L;
    m.TeSum = 30;
    m.DTeSum = 10;
    m.XeSum = 12;
    m.TeAut = 22;
    m.DTeAut = 8;
    m.XeAut = 9;
    fill(m.GMaxSum, 100);
    fill(m.DMaxSum, 200);
    fill(m.GMaxAut, 300);
    fill(m.DMaxAut, 400);
    fill(m.Te_Mth, 1000);
    fill(m.GH_Mth, 2000);
    fill(m.GS_Mth, 3000);
    fill(m.GE_Mth, 4000);
    fill(m.GN_Mth, 5000);
    fill(m.GW_Mth, 6000);
    fill(m.JC10, 7000);
    fill(m.JC12, 8000);
    fill(m.JC14, 9000);
    fill(m.DJ18_10, 10000);
    fill(m.DJ20_12, 11000);
    fill(m.DJ22_14, 12000);
    TMeteoList list;
    list.Add("Lausanne", std::make_unique<TMeteo>(m));

    // "key=base,base+1,...": count values.
    const auto series = [](const std::string &key, int base, int count) {
        std::string line = "  " + key + "=";
        for (int i = 0; i < count; ++i)
            line += (i > 0 ? "," : "") + std::to_string(base + i);
        return line;
    };
    // The order of the lines is part of the check. The block spells some keys otherwise than a
    // climate file does: "Te_min" for "Te min", "DJ18_10" for "DJ18/10" and "Région climatique"
    // for "Region climatique".
    const std::vector<std::string> expected = {"BEGIN METEO",
                                               "  station=Lausanne",
                                               "  Pays=CH",
                                               "  Latitude=46.5",
                                               "  Longitude=6.625",
                                               "  Canton=VD",
                                               "  Altitude=456",
                                               "  Région climatique=Plateau",
                                               "  Situation=lac",
                                               "  Te_min=-6",
                                               "  Te_avr=10.25",
                                               "  TeSum=30",
                                               "  DTeSum=10",
                                               "  XeSum=12",
                                               "  TeAut=22",
                                               "  DTeAut=8",
                                               "  XeAut=9",
                                               series("GMaxSum", 100, 9),
                                               series("DMaxSum", 200, 9),
                                               series("GMaxAut", 300, 9),
                                               series("DMaxAut", 400, 9),
                                               series("Te_Mth", 1000, 13),
                                               series("GH_Mth", 2000, 13),
                                               series("GS_Mth", 3000, 13),
                                               series("GE_Mth", 4000, 13),
                                               series("GN_Mth", 5000, 13),
                                               series("GW_Mth", 6000, 13),
                                               series("JC10", 7000, 13),
                                               series("JC12", 8000, 13),
                                               series("JC14", 9000, 13),
                                               series("DJ18_10", 10000, 13),
                                               series("DJ20_12", 11000, 13),
                                               series("DJ22_14", 12000, 13),
                                               "END"};
    // The blanks around the name are ignored in the look-up, and the block carries the name
    // without them.
    const auto lines = Written(list, "  Lausanne ");
    // Stops here when the counts differ, since the loop indexes both vectors by the expected
    // length.
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(lines[i], expected[i]) << "line " << i;
}

TEST(MeteoBlock, NothingIsWrittenForAnEmptyOrUnknownStation) {
    TMeteoList list;
    list.Add("Lausanne", std::make_unique<TMeteo>());
    // No BEGIN or END line either: a project without a known station has no METEO block at all.
    EXPECT_TRUE(Written(list, "   ").empty());
    EXPECT_TRUE(Written(list, "Basel").empty());
}

TEST(MeteoBlock, StationReadBackKeepsEveryFieldButTheReference) {
    TMeteoList source;
    const TMeteo original = FullStation();
    source.Add("Milano", std::make_unique<TMeteo>(original));
    auto lines = Written(source, "Milano");
    // A line after the block gives the reader something to run into should it miss the END.
    lines.push_back("BEGIN BUILDING"); // reading stops at the block's END

    TMeteoList target;
    // The position starts on the line after BEGIN METEO and must end on the line after END, here
    // the last line.
    std::size_t pos = 1;
    target.ReadFromProject(lines, pos);
    EXPECT_EQ(pos, lines.size() - 1);
    const TMeteo *m = target.Find("Milano");
    ASSERT_NE(m, nullptr);
    // The writer leaves the reference out, so it comes back empty although the original had one.
    EXPECT_EQ(m->Reference, "");
    EXPECT_EQ(m->Country, original.Country);
    EXPECT_EQ(m->Canton, original.Canton);
    EXPECT_EQ(m->Region, original.Region);
    EXPECT_EQ(m->Situation, original.Situation);
    // The written numbers carry 15 significant digits.
    EXPECT_NEAR(static_cast<double>(m->Latitude), 45.4642, 1e-12);
    EXPECT_NEAR(static_cast<double>(m->Longitude), 9.19, 1e-12);
    EXPECT_EQ(m->Altitude, original.Altitude);
    EXPECT_EQ(m->Te_min, original.Te_min);
    EXPECT_EQ(m->Te_avr, original.Te_avr);
    EXPECT_EQ(m->TeSum, original.TeSum);
    EXPECT_EQ(m->XeAut, original.XeAut);
    EXPECT_EQ(m->GMaxSum, original.GMaxSum);
    EXPECT_EQ(m->DMaxAut, original.DMaxAut);
    // Both calls give the arrays in the same order, so index k means the same field on either
    // side.
    const auto got = m->MonthArrays();
    const auto want = original.MonthArrays();
    for (std::size_t k = 0; k < got.size(); ++k)
        EXPECT_EQ(*got[k], *want[k]) << "monthly array " << k;
    EXPECT_TRUE(SameMeteoData(*m, original));
}

TEST(MeteoBlock, ReaderTakesKeysInAnyCaseAndShortListsAsZero) {
    const std::vector<std::string> lines = {
        "BEGIN METEO",         "\t STATION = Bern ", "te_mth=1,2,,x", "TE_MIN=  -12.5",
        "a line without sign", "Latitude=",          "end of block",  "after"};
    TMeteoList list;
    std::size_t pos = 1;
    // Reading starts at index 1 and stops after "end of block" at index 6: a line starting with
    // "end" in any case closes the block, even with more words behind it. The line without "=" and
    // the empty latitude do no harm.
    list.ReadFromProject(lines, pos);
    EXPECT_EQ(pos, 7u);
    const TMeteo *m = list.Find("Bern");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Te_min, -12.5L);
    // The first item is the year entry here, not January as in a climate file: "1,2,,x" fills
    // indexes 0 to 3.
    EXPECT_EQ(m->Te_Mth[0], 1);
    EXPECT_EQ(m->Te_Mth[1], 2);
    EXPECT_EQ(m->Te_Mth[2], 0); // empty item
    EXPECT_EQ(m->Te_Mth[3], 0); // invalid item
    EXPECT_EQ(m->Te_Mth[12], 0);
    EXPECT_EQ(m->Country, ""); // no default in the project block
}

TEST(MeteoBlock, KnownOrNamelessStationAddsNothing) {
    TMeteoList list;
    TMeteo known;
    known.Te_min = -5;
    list.Add("Sion", std::make_unique<TMeteo>(known));
    // The block brings another minimum temperature, so a record overwritten by it would show as
    // -20 instead of -5.
    const std::vector<std::string> sameName = {"  station=SION", "  Te_min=-20", "END"};
    const std::vector<std::string> noName = {"  Te_min=-20", "END"};
    // These lines have no BEGIN, so the body starts at index 0. The position is reset before the
    // second read because the first has moved it past END.
    std::size_t pos = 0;
    list.ReadFromProject(sameName, pos);
    pos = 0;
    list.ReadFromProject(noName, pos);
    EXPECT_EQ(list.Count(), 1u);
    // The known station keeps its own data; the project's version of it is dropped.
    EXPECT_EQ(list.GetMeteo(0).Te_min, -5);
}

TEST(MeteoBlock, MissingEndIsAnErrorNamingTheBeginLine) {
    const std::vector<std::string> lines = {"FILE_VERSION=3", "BEGIN METEO", "  station=Sion",
                                            "  Te_min=-5"};
    TMeteoList list;
    std::size_t pos = 2;
    try {
        list.ReadFromProject(lines, pos);
        // FAIL ends the test by returning, so it is not caught by the handler below.
        FAIL() << "no error";
    } catch (const Error &e) {
        EXPECT_NE(std::string(e.what()).find("line 2"), std::string::npos) << e.what();
    }
    // The name and a temperature had been given before the text ran out, but no half-read station
    // is added.
    EXPECT_EQ(list.Count(), 0u);
}

// The block is read in one pass with the writer's key order tried first: keys in any order, in
// any ASCII case, repeated (the first wins), unknown or without "=" give what the reader gave
// when it looked every key up among all the lines.
TEST(MeteoBlock, KeysInAnyOrderAndTheFirstOfRepeatedKeysWins) {
    TMeteoList source;
    source.Add("Milano", std::make_unique<TMeteo>(FullStation()));
    const auto written = Written(source, "Milano");
    // Makes sure there is a full block to shuffle; with hardly any lines the rounds would prove
    // little.
    ASSERT_GT(written.size(), 30u);
    // The body between "BEGIN METEO" and "END", plus the reference the writer leaves out.
    std::vector<std::string> body(written.begin() + 1, written.end() - 1);
    // Added by hand so that the reader's handling of this key is tested too.
    body.push_back("  Référence=first");

    // The fixed seed repeats the same sequence on every run, so a failing round can be run again.
    std::mt19937 random(20261217);
    for (int round = 0; round < 20; ++round) {
        std::vector<std::string> shuffled = body;
        std::shuffle(shuffled.begin(), shuffled.end(), random);
        std::vector<std::string> lines = {"BEGIN METEO"};
        for (const auto &line : shuffled) {
            // Even rounds keep the writer's case and odd rounds use capitals, which also changes
            // the texts after "=". The text fields are therefore compared with SameText below. A
            // repeated key is copied from the unchanged line, so in odd rounds it follows its
            // first copy in another case.
            lines.push_back(round % 2 == 0 ? line : UpperCase(line));
            // A later copy of the key with another value, now and then, and noise.
            if (random() % 3 == 0)
                lines.push_back(line.substr(0, line.find('=') + 1) + "999,999");
            // Lines the reader has to pass over: a key it does not know, or no "=" at all. They
            // may fall between any two keys.
            if (random() % 5 == 0)
                lines.push_back(random() % 2 == 0 ? "  Unknown=1" : "  no sign here");
        }
        lines.push_back("END");
        lines.push_back("after");

        TMeteo got;
        std::string name;
        std::size_t pos = 1;
        got.ReadFromProject(lines, pos, name);
        // The position ends on "after", the last line, however many copies and noise lines were
        // put in.
        EXPECT_EQ(pos, lines.size() - 1);
        EXPECT_TRUE(SameText(name, "Milano")) << name;
        const TMeteo want = FullStation();
        EXPECT_TRUE(SameText(got.Reference, "first")) << got.Reference;
        EXPECT_TRUE(SameText(got.Country, want.Country));
        EXPECT_TRUE(SameText(got.Canton, want.Canton));
        EXPECT_TRUE(SameText(got.Region, want.Region));
        // The text is only digits, so the capitals of the odd rounds do not alter it and it can be
        // compared exactly.
        EXPECT_EQ(got.Situation, want.Situation);
        // 45.4642 and 9.19 were written with 15 significant digits and read back exactly.
        EXPECT_EQ(got.Latitude, TextToFloat("45.4642"));
        EXPECT_EQ(got.Longitude, TextToFloat("9.19"));
        EXPECT_EQ(got.Altitude, want.Altitude);
        EXPECT_TRUE(SameMeteoData(got, want)) << "round " << round;
        // SameMeteoData leaves out the summer and autumn values, so these and the direction lists
        // are compared one by one through member pointers.
        for (long double TMeteo::*field : {&TMeteo::TeSum, &TMeteo::DTeSum, &TMeteo::XeSum,
                                           &TMeteo::TeAut, &TMeteo::DTeAut, &TMeteo::XeAut})
            EXPECT_EQ(got.*field, want.*field);
        for (DirectionArray TMeteo::*field :
             {&TMeteo::GMaxSum, &TMeteo::DMaxSum, &TMeteo::GMaxAut, &TMeteo::DMaxAut})
            EXPECT_EQ(got.*field, want.*field);
    }
}

// The project reader's first pass only steps over the block: it stops where reading stops and
// refuses a block without END with the same message, leaving a record untouched.
TEST(MeteoBlock, SteppingOverTheBlockEndsWhereReadingEnds) {
    // "BEGIN OTHER" opens no nested block: the "end" at index 4 closes the METEO block, and both
    // readers stop at index 5.
    const std::vector<std::string> lines = {"BEGIN METEO", "  station=Sion", "  BEGIN OTHER",
                                            "  Te_min=-5", "  end",          "  Te_avr=7",
                                            "END"};
    std::size_t skipped = 1, read = 1;
    TMeteo::SkipProjectBlock(lines, skipped);
    TMeteo m;
    std::string name;
    m.ReadFromProject(lines, read, name);
    EXPECT_EQ(skipped, 5u); // the first END line of any case closes the block
    EXPECT_EQ(read, skipped);
    EXPECT_EQ(m.Te_min, -5);
    // "Te_avr=7" stands after the closing line and must not be read.
    EXPECT_EQ(m.Te_avr, 0);

    const std::vector<std::string> open = {"FILE_VERSION=3", "BEGIN METEO", "  station=Sion",
                                           "  Te_min=-5"};
    std::string skipError, readError;
    std::size_t pos = 2;
    try {
        TMeteo::SkipProjectBlock(open, pos);
    } catch (const Error &e) {
        skipError = e.what();
    }
    TMeteo untouched;
    untouched.Te_min = 3;
    // Set again so that both calls start from the same line, wherever the first one left the
    // position.
    pos = 2;
    try {
        untouched.ReadFromProject(open, pos, name);
    } catch (const Error &e) {
        readError = e.what();
    }
    EXPECT_NE(skipError.find("line 2"), std::string::npos) << skipError;
    EXPECT_EQ(skipError, readError);
    // "Te_min=-5" comes before the text runs out, yet the record keeps its 3: nothing may be
    // assigned until the END has been found.
    EXPECT_EQ(untouched.Te_min, 3);
}

// ---- derived values -----------------------------------------------------------------------

TEST(Meteo, AnnualMeanWeighsMonthsByTheirDays) {
    // Only July (31 days) at 20 °C: 31 * 20 / 365 = 620 / 365.
    TMeteo m;
    m.Te_Mth[7] = 20;
    m.Te_Mth[0] = 99; // the year entry takes no part
    // Compared exactly in long double, so the products of days and temperatures have to be summed
    // first and divided once by 365. February counts 28 days.
    EXPECT_EQ(m.AnnualMeanTemperature(), 620.0L / 365.0L);
}

TEST(Meteo, SameDataComparesTemperaturesAndMonthlyArraysOnly) {
    const TMeteo a = FullStation();
    TMeteo b = a;
    // Summer and autumn values, altitude and region may differ and the data still count as the
    // same. Loading relies on this when it drops a repeated station without failing.
    b.TeSum += 1;
    b.GMaxAut[3] += 1;
    b.Altitude = 2000;
    b.Region = "F";
    EXPECT_TRUE(SameMeteoData(a, b));
    // Starts again from an equal copy, so that the next change is the only difference.
    b = a;
    // The year entry counts as well, although a climate file never sets it.
    b.DJ22_14[0] += 1;
    EXPECT_FALSE(SameMeteoData(a, b));
    b = a;
    b.Te_avr += 1;
    EXPECT_FALSE(SameMeteoData(a, b));
}

// ---- shipped data ---------------------------------------------------------------------------

TEST(ShippedClimates, LoadWithoutErrorAndHoldTheSampleStations) {
    TMeteoList list;
    TAString log, regions;
    EXPECT_TRUE(list.LoadClimates(test::ShippedDataFolder() + "/CLM", log, regions));
    // The text after << is evaluated only when the check fails, so log[0] is not read while the
    // log is empty.
    EXPECT_TRUE(log.empty()) << log[0];
    for (const char *name : {"Lausanne", "Genève", "Bern", "Zürich", "Sion", "Davos", "Lugano",
                             "Milano", "Roma", "Palermo", "Luxembourg"})
        EXPECT_NE(list.Find(name), nullptr) << name;
    for (std::size_t i = 0; i < list.Count(); ++i) {
        const TMeteo &m = list.GetMeteo(i);
        SCOPED_TRACE(list.Name(i));
        // Te avr is the day-weighted annual mean to one decimal.
        EXPECT_NEAR(static_cast<double>(m.Te_avr), static_cast<double>(m.AnnualMeanTemperature()),
                    0.05 + 1e-9);
        // The minimum has to lie below the January mean, which catches exchanged or misread
        // values.
        EXPECT_LT(m.Te_min, m.Te_Mth[1]);
        // A vertical list without exactly twelve valid numbers is read as all zeros without a
        // message. Values above 0 are thus the sign that the lists are whole.
        for (std::size_t month = 1; month <= 12; ++month) {
            EXPECT_GT(m.GH_Mth[month], 0);
            EXPECT_GT(m.GS_Mth[month], 0); // all twelve vertical values were read
            EXPECT_GT(m.GN_Mth[month], 0);
        }
    }
    const TMeteo *roma = list.Find("Roma");
    // Ends the test if the station is missing, because the lines below use the pointer.
    ASSERT_NE(roma, nullptr);
    EXPECT_EQ(roma->Region, "D");
    EXPECT_EQ(roma->Situation, "1415");
    EXPECT_EQ(list.Find("Luxembourg")->Region, "Luxembourg");
    EXPECT_EQ(list.Find("Lausanne")->Country, "CH");
}

} // namespace
} // namespace calv
