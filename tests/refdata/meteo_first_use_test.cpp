// Stations parsed on first look-up (TMeteoList::IndexClimates): the list a program sees is the
// one the start-up load gives, a damaged station is told only when it is looked up, and a
// project's copy stands in for a damaged station as it did when every station was read at start.
#include "refdata/meteo.h"

#include "core/toolbox/text_file.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace calv {
namespace {

class StationFiles : public test::TempFolder {
public:
    StationFiles() : TempFolder("meteo_first_use") {}

    // Sections of name and January temperature; "Te Mth" of "<damaged>" makes the station one
    // the reader rejects.
    std::string
    Write(const std::string &file,
          const std::vector<std::tuple<std::string, std::string, std::string>> &stations) const {
        TextFileWriter w;
        for (const auto &[name, january, region] : stations) {
            w.WriteLine("[" + name + "]");
            w.WriteLine("Region climatique=" + region);
            w.WriteLine("Te min=-8");
            w.WriteLine(january == "<damaged>"
                            ? "Te Mth=1,x,3"
                            : "Te Mth=" + january + ",1,4,8,12,16,18,17,14,9,3,0");
            w.WriteLine("GH Mth=70,110,200,300,380,420,440,380,270,160,80,60");
        }
        w.Commit(File(file));
        return File(file);
    }
};

struct TLoaded {
    TAString names;
    std::vector<long double> januaries;
    TAString log;
    TAString regions;
};

// The list as the whole program sees it, read one way or the other.
TLoaded Whole(const std::string &folder) {
    TMeteoList list;
    TLoaded l;
    list.LoadClimates(folder, l.log, l.regions);
    for (std::size_t i = 0; i < list.Count(); ++i) {
        l.names.push_back(list.Name(i));
        l.januaries.push_back(list.GetMeteo(i).Te_Mth[1]);
    }
    return l;
}

TLoaded OnFirstUse(const std::string &folder, const TAString &lookedUpFirst = {}) {
    TMeteoList list;
    TLoaded l;
    list.IndexClimates(folder, l.log, [&](const std::string &m) { l.log.push_back(m); });
    for (const auto &name : lookedUpFirst)
        list.Find(name);
    l.regions = list.FileRegions();
    for (std::size_t i = 0; i < list.Count(); ++i) {
        l.names.push_back(list.Name(i));
        l.januaries.push_back(list.GetMeteo(i).Te_Mth[1]);
    }
    return l;
}

TEST(StationsOnFirstUse, TheWholeListIsWhatTheStartUpLoadGives) {
    // Stations out of order over three files, a damaged one, a damaged one whose name a later
    // file gives again soundly, a name repeated with other data (the first stays), an empty file.
    StationFiles dir;
    dir.Write("1.CLM",
              {{"Zeta", "5", "Jura"}, {"Sion", "<damaged>", "Valais"}, {"Bern", "-1", "Plateau"}});
    dir.Write("2.clm",
              {{"alpha", "2", "jura"}, {"SION", "0.5", "Valais"}, {"Chur", "<damaged>", "Alpes"}});
    dir.Write("3.Clm", {{"bern", "7", "Plateau"}, {"Davos", "-6", " Alpes "}});
    dir.Write("4.CLM", {});
    const TLoaded whole = Whole(dir.Path().string());
    ASSERT_EQ(whole.names, (TAString{"alpha", "Bern", "Davos", "SION", "Zeta"}));
    ASSERT_EQ(whole.log.size(), 3u); // Sion, Chur, the empty file
    // Looked up in any order first, or not at all, the list ends the same.
    for (const TAString &first :
         {TAString{}, TAString{"davos", "zeta"}, TAString{"Sion", "Chur", "Nowhere"},
          TAString{"Zeta", "Bern", "alpha", "Davos", "Sion", "Chur"}}) {
        SCOPED_TRACE(first.empty() ? std::string("none") : first.front());
        const TLoaded lazy = OnFirstUse(dir.Path().string(), first);
        EXPECT_EQ(lazy.names, whole.names);
        EXPECT_EQ(lazy.januaries, whole.januaries);
        EXPECT_EQ(lazy.regions, whole.regions);
        // The same messages; those of the stations looked up first come when they are parsed.
        TAString sortedLazy = lazy.log, sortedWhole = whole.log;
        std::sort(sortedLazy.begin(), sortedLazy.end());
        std::sort(sortedWhole.begin(), sortedWhole.end());
        EXPECT_EQ(sortedLazy, sortedWhole);
    }
    // An empty or unreadable file is told at start, the damaged stations in file order after.
    const TAString lazyLog = OnFirstUse(dir.Path().string()).log;
    EXPECT_EQ(lazyLog, (TAString{whole.log[2], whole.log[0], whole.log[1]}));
}

TEST(StationsOnFirstUse, ALookUpParsesOnlyItsStationAndTellsItsDamage) {
    StationFiles dir;
    const std::string suisse = dir.Write("Suisse.CLM", {{"Lausanne", "<damaged>", "Plateau"},
                                                        {"Sion", "<damaged>", "Valais"},
                                                        {"Bern", "-1", "Plateau"}});
    TMeteoList list;
    TAString log, late;
    list.IndexClimates(dir.Path().string(), log, [&](const std::string &m) { late.push_back(m); });
    EXPECT_TRUE(log.empty());
    ASSERT_NE(list.Find("BERN"), nullptr);
    EXPECT_EQ(list.Find("bern")->Te_Mth[1], -1);
    EXPECT_TRUE(late.empty()); // the damaged stations were not looked at
    EXPECT_EQ(list.Find("Lausanne"), nullptr);
    EXPECT_EQ(late, TAString{"Erreur de donnée sur le fichier \"" + suisse +
                             "\" pour l'élément Lausanne"});
    EXPECT_EQ(list.Find("Lausanne"), nullptr); // told once
    EXPECT_EQ(late.size(), 1u);
    EXPECT_TRUE(list.HasPending());
    EXPECT_EQ(list.Count(), 1u); // the whole list: Sion parsed and told too
    EXPECT_FALSE(list.HasPending());
    EXPECT_EQ(late.size(), 2u);
}

TEST(StationsOnFirstUse, AProjectsCopyStandsInOnlyForADamagedStation) {
    StationFiles dir;
    dir.Write(
        "Suisse.CLM",
        {{"Lausanne", "<damaged>", "Plateau"}, {"Bern", "-1", "Plateau"}, {"Zug", "3", "Plateau"}});
    TMeteoList list;
    TAString log, late;
    list.IndexClimates(dir.Path().string(), log, [&](const std::string &m) { late.push_back(m); });
    auto copy = [](long double january) {
        auto m = std::make_unique<TMeteo>();
        m->Te_Mth[1] = january;
        return m;
    };
    // As when every station is read at start: the file's sound station wins, the project's
    // copy of a damaged one is taken.
    EXPECT_FALSE(list.Add("bern", copy(42)));
    EXPECT_TRUE(list.Add("LAUSANNE", copy(43)));
    EXPECT_EQ(late.size(), 1u);
    EXPECT_EQ(list.Find("Bern")->Te_Mth[1], -1);
    EXPECT_EQ(list.Find("lausanne")->Te_Mth[1], 43);
    // The files' stations sorted, then the project's, as after a start-up load.
    ASSERT_EQ(list.Count(), 3u);
    EXPECT_EQ(list.Name(0), "Bern");
    EXPECT_EQ(list.Name(1), "Zug");
    EXPECT_EQ(list.Name(2), "LAUSANNE");
}

} // namespace
} // namespace calv
