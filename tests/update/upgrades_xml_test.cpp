#include "update/update_fixture.h"
#include "update/upgrades_xml.h"

#include "core/toolbox/error.h"

#include <pugixml.hpp>

#include <functional>
#include <optional>

namespace calv {
namespace {

namespace fs = std::filesystem;

constexpr TDateTime Added{2007, 3, 22, 9, 0, 0};
constexpr TDateTime Newest{2007, 3, 21, 10, 15, 0};

TUpgradesXML Catalogue() {
    TUpgradesXML catalogue;
    catalogue.Clock = [] { return Added; };
    return catalogue;
}

class UpgradesXml : public test::TScratchFolder {};

TEST_F(UpgradesXml, ANewCatalogueSavedWithoutEntryIsTheEmptyRoot) {
    EXPECT_EQ(TUpgradesXML::FromFile(Path("missing.xml").string()).Count(), 0);
    Catalogue().Save(Path("c.xml").string());
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(Path("c.xml").c_str()));
    EXPECT_STREQ(doc.document_element().name(), "upgrades");
    EXPECT_FALSE(doc.document_element().first_child());
    EXPECT_EQ(std::distance(doc.begin(), doc.end()), 1);
}

TEST_F(UpgradesXml, AnEntryIsWrittenInTheAttributeOrderAndReadBack) {
    TUpgradesXML catalogue = Catalogue();
    catalogue.AddUpgrade("/somewhere/calvane.5.2.1410.20070321.101500.zip", 5, 2, 1410, 1400,
                         Newest, false, {"fr", "de", "en", "it"}, std::string(64, 'a'), 1234);
    catalogue.Save(Path("c.xml").string());

    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(Path("c.xml").c_str()));
    const pugi::xml_node e = doc.document_element().first_child();
    EXPECT_STREQ(e.name(), "upgrade");
    std::string attributes;
    for (const pugi::xml_attribute a : e.attributes())
        attributes += std::string(a.name()) + "=" + a.value() + " ";
    EXPECT_EQ(attributes, "name=calvane.5.2.1410.20070321.101500.zip v1=5 v2=2 bld=1410 "
                          "minbld=1400 lastWrite=20070321101500 beta=0 date=20070322090000 "
                          "sha256=" +
                              std::string(64, 'a') + " size=1234 ");

    const TUpgradesXML read = TUpgradesXML::FromFile(Path("c.xml").string());
    ASSERT_EQ(read.Count(), 1);
    const TUpgradeInfo u = read.GetUpgrade(0);
    EXPECT_EQ(u.Name, "calvane.5.2.1410.20070321.101500.zip");
    EXPECT_EQ(std::make_tuple(u.V1, u.V2, u.Bld, u.MinBld, u.Beta),
              std::make_tuple(5, 2, 1410, 1400, false));
    EXPECT_EQ(u.LastWrite, Newest);
    EXPECT_EQ(u.Date, Added);
    EXPECT_EQ(u.Size, 1234);
    EXPECT_EQ(read.GetInfos(0), (TAUpgradesInfo{"fr", "de", "en", "it"}));
}

TEST_F(UpgradesXml, AnyTextTheCatalogueTakesIsWrittenAsWellFormedXmlAndReadBackAsGiven) {
    const TAUpgradesInfo carried = {
        "<b>R&D</b> \"quoted\" 'single' ]]> --> <!-- not a comment --> &amp; &#7;",
        "Neuheiten für Öfen, ½ kWh/m²",
        "tab\tand\nline \xF0\x9F\x94\xA5 \xEF\xBF\xBD",
        "",
    };
    TUpgradesXML catalogue = Catalogue();
    catalogue.AddUpgrade("/x/calvane.5.2.1410.20070321.101500.zip", 5, 2, 1410, 0, Newest, false,
                         carried, std::string(64, 'a'), 1);
    catalogue.Save(Path("c.xml").string());
    const std::optional<std::string> strict = test::StrictXmlError(Path("c.xml"));
    if (!strict)
        GTEST_SKIP() << "no Python 3 to parse the catalogue strictly";
    EXPECT_EQ(*strict, "");
    EXPECT_EQ(TUpgradesXML::FromFile(Path("c.xml").string()).GetInfos(0), carried);
}

TEST_F(UpgradesXml, TextsXmlCannotCarryAreRefusedAndTheCatalogueKeptAsItWas) {
    struct TCase {
        const char *What;
        std::string Text;
        const char *Says;
    };
    const TCase cases[] = {
        {"a bell", "ring\x07", "U+0007"},
        {"an escape", "\x1b[31mred", "U+001B"},
        {"a null character", std::string("a\0b", 3), "U+0000"},
        {"Latin-1 bytes", "caf\xE9", "not UTF-8"},
        {"an encoded surrogate", "\xED\xA0\x80", "not UTF-8"},
        {"an overlong slash", "\xC0\xAF", "not UTF-8"},
        {"the non-character U+FFFE", "\xEF\xBF\xBE", "U+FFFE"},
    };
    TUpgradesXML catalogue = Catalogue();
    catalogue.AddUpgrade("/x/p.zip", 5, 2, 1410, 0, Newest, false, {"un", "zwei"},
                         std::string(64, 'a'), 1);
    const std::string before = catalogue.Text();
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        const auto expectRefused = [&](const std::function<void()> &write, const char *which) {
            try {
                write();
                ADD_FAILURE() << "written";
            } catch (const Error &e) {
                EXPECT_NE(std::string(e.what()).find(c.Says), std::string::npos) << e.what();
                EXPECT_NE(std::string(e.what()).find(which), std::string::npos) << e.what();
            }
            EXPECT_EQ(catalogue.Text(), before);
        };
        expectRefused(
            [&] {
                catalogue.AddUpgrade("/x/q.zip", 5, 3, 0, 0, Newest, false, {"fr", c.Text},
                                     std::string(64, 'a'), 1);
            },
            "information text 2");
        expectRefused([&] { catalogue.SetInfos(0, {"un", "deux", c.Text}); }, "information text 3");
        expectRefused(
            [&] {
                catalogue.AddUpgrade("/x/" + c.Text + ".zip", 5, 3, 0, 0, Newest, false, {},
                                     std::string(64, 'a'), 1);
            },
            "package name");
    }
}

// A catalogue written by hand: each entry's attributes as given.
TUpgradesXML FromEntries(const std::vector<std::string> &entries) {
    std::string text = "<upgrades>";
    for (const std::string &e : entries)
        text += e;
    return TUpgradesXML::FromText(text + "</upgrades>");
}

TEST_F(UpgradesXml, ListingKeepsNewerEntriesAndBetasOnlyWhenAsked) {
    const TUpgradesXML catalogue = FromEntries({
        R"(<upgrade name="a" v1="5" v2="2" bld="1410" lastWrite="20070321101500" beta="0" )"
        R"(date="20070322090000"><info>fr</info><info>de</info></upgrade>)",
        // No "beta": a beta.
        R"(<upgrade name="b" v1="5" v2="3" bld="0" lastWrite="20070321101500" )"
        R"(date="20080101120500"/>)",
        R"(<upgrade name="c" v1="5" v2="1" bld="9" lastWrite="20070321101500" beta="-1" )"
        R"(date="20061231235900"/>)",
        // Past what 32 bits hold: 215 × 10,000,000.
        R"(<other name="d" v1="215" v2="0" bld="0" lastWrite="20070321101500" beta="0" )"
        R"(date="20300101000000"/>)",
    });
    struct TCase {
        bool Beta, All;
        int Language;
        std::int32_t Major, Minor, Build;
        std::vector<std::string> Captions;
        std::string FirstInfo;
    };
    const std::string a = "2007.03.22 09:00: v. 5.2 build 1410";
    const std::string b = "2008.01.01 12:05: v. 5.3 build 0 (beta)";
    const std::string c = "2006.12.31 23:59: v. 5.1 build 9 (beta)";
    const std::string d = "2030.01.01 00:00: v. 215.0 build 0";
    const TCase cases[] = {
        {false, false, 1, 5, 2, 1409, {a, d}, "de"},
        {false, false, 1, 5, 2, 1410, {d}, ""},        // the same version: not listed
        {false, true, 1, 5, 2, 1410, {a, d}, "de"},    // unless everything is shown
        {true, false, 0, 5, 2, 1410, {b, d}, ""},      // betas when asked
        {true, true, 3, 5, 2, 1410, {a, b, c, d}, ""}, // two infos, language 3: empty
        {false, false, 0, 214, 999, 9999, {d}, ""},
        {false, false, 0, 215, 0, 0, {}, ""},
    };
    for (const TCase &k : cases) {
        SCOPED_TRACE(std::to_string(k.Major) + "." + std::to_string(k.Minor) + "." +
                     std::to_string(k.Build) + (k.Beta ? " betas" : "") + (k.All ? " all" : ""));
        const TAUpgradeInfo2 list =
            catalogue.ListUpgrades(k.Beta, k.All, k.Language, k.Major, k.Minor, k.Build);
        std::vector<std::string> captions;
        for (const TUpgradeInfo2 &item : list)
            captions.push_back(item.Caption);
        EXPECT_EQ(captions, k.Captions);
        if (!list.empty()) {
            EXPECT_EQ(list.front().Info, k.FirstInfo);
        }
    }
    EXPECT_EQ(catalogue.ListUpgrades(true, true, 0, 0, 0, 0).back().VersionNumber, 2'150'000'000LL);
}

TEST_F(UpgradesXml, AttributesThatCannotBeReadFailTheEntryOrTakeTheirDefault) {
    const std::string stamps = R"(lastWrite="20070321101500" date="20070322090000")";
    const std::string refused[] = {
        R"(<upgrade name="p" v1="5" date="20070322090000"/>)",
        R"(<upgrade name="p" v1="5" lastWrite="2007032110150" date="20070322090000"/>)",
        R"(<upgrade name="p" v1="5" lastWrite="20071321101500" date="20070322090000"/>)",
        "<upgrade name=\"p\" v1=\"x5\" " + stamps + "/>",
        "<upgrade name=\"p\" bld=\"99999999999\" " + stamps + "/>",
        "<upgrade name=\"p\" sha256=\"ABC\" " + stamps + "/>",
        "<upgrade name=\"p\" size=\"-5\" " + stamps + "/>",
        "<upgrade name=\"../x\" " + stamps + "/>",
        "<upgrade name=\"a/b\" " + stamps + "/>",
        "<upgrade name=\"..\" " + stamps + "/>",
    };
    for (const std::string &entry : refused) {
        SCOPED_TRACE(entry);
        const TUpgradesXML catalogue = FromEntries({entry});
        EXPECT_THROW(catalogue.GetUpgrade(0), Error);
        EXPECT_THROW(catalogue.ListUpgrades(true, true, 0, 0, 0, 0), Error);
    }
    const TUpgradeInfo u = FromEntries({"<upgrade beta=\"yes\" " + stamps + "/>"}).GetUpgrade(0);
    EXPECT_EQ(std::make_tuple(u.Name, u.V1, u.V2, u.Bld, u.MinBld, u.Beta, u.Size),
              std::make_tuple(std::string(), -1, -1, -1, 0, true, std::int64_t{-1}));
    EXPECT_TRUE(u.Sha256.empty());
}

TEST_F(UpgradesXml, InfosAreEveryChildOfTheEntryAndAreReplacedWhole) {
    TUpgradesXML catalogue =
        FromEntries({R"(<upgrade><info>un</info><note>deux</note><info>trois</info></upgrade>)"});
    EXPECT_EQ(catalogue.GetInfos(0), (TAUpgradesInfo{"un", "deux", "trois"}));
    catalogue.SetInfos(0, {"a", "b"});
    EXPECT_EQ(TUpgradesXML::FromText(catalogue.Text()).GetInfos(0), (TAUpgradesInfo{"a", "b"}));
    EXPECT_THROW(catalogue.SetInfos(1, {}), Error);
}

TEST_F(UpgradesXml, RemovingAnEntryDeletesItsPackageAndNothingOutsideItsFolder) {
    fs::create_directories(Path("dest"));
    WriteBytes(Path("dest/p1.zip"), "package");
    WriteBytes(Path("x"), "outside");
    const std::string stamps = R"(lastWrite="20070321101500" date="20070322090000")";
    TUpgradesXML catalogue = FromEntries({"<upgrade name=\"p1.zip\" " + stamps + "/>",
                                          "<upgrade name=\"gone.zip\" " + stamps + "/>",
                                          "<upgrade name=\"../x\" " + stamps + "/>"});
    catalogue.RemoveUpgrade(Path("dest").string(), 0);
    EXPECT_FALSE(fs::exists(Path("dest/p1.zip")));
    EXPECT_EQ(catalogue.Count(), 2);
    // Its package is already gone: no error.
    catalogue.RemoveUpgrade(Path("dest").string(), 0);
    EXPECT_EQ(catalogue.Count(), 1);
    EXPECT_THROW(catalogue.RemoveUpgrade(Path("dest").string(), 0), Error);
    EXPECT_EQ(catalogue.Count(), 1);
    EXPECT_EQ(ReadBytes(Path("x")), "outside");
}

TEST_F(UpgradesXml, OversizedOrUnparsableCataloguesAreRefused) {
    WriteBytes(Path("big.xml"), "<upgrades>" + std::string(MaxCatalogueSize, ' ') + "</upgrades>");
    EXPECT_THROW(TUpgradesXML::FromFile(Path("big.xml").string()), Error);
    WriteBytes(Path("bad.xml"), "<upgrades><upgrade></upgrades>");
    EXPECT_THROW(TUpgradesXML::FromFile(Path("bad.xml").string()), Error);
    // Any root name will do.
    EXPECT_EQ(TUpgradesXML::FromText("<catalogue><a/><b/></catalogue>").Count(), 2);
}

} // namespace
} // namespace calv
