/*
 * Exercises the update commands (pack, edit, list, key generation) as a command line would reach
 * them, and checks exit status, printed text and the bytes left in a publishing folder. The
 * fixture builds a small install tree with fixed file times and a key pair, so package names and
 * catalogue entries come out the same on each run. Run sends the arguments through the command
 * table, then into the update code, and keeps the output; Pack is the usual publishing step built
 * on it. Tests then read the catalogue, its signature and the packages back from disk.
 */
#include "cli/command_table.h"
#include "commands/update_commands.h"
#include "update/packager.h"
#include "update/signature.h"
#include "update/update_fixture.h"

#include "core/toolbox/error.h"

#include <ctime>
#include <fcntl.h>
#include <map>
#include <span>
#include <sstream>
#include <sys/stat.h>

namespace calv {
namespace {

namespace fs = std::filesystem;

// The commands are given this moment as their clock, so a catalogue entry's date can be compared
// exactly; the list prints it as 2024.05.06 07:08, without the seconds.
constexpr TDateTime Today{2024, 5, 6, 7, 8, 9};

// Sets a file's time to a local date and time.
void SetLocalTime(const fs::path &file, const TDateTime &t) {
    std::tm tm{};
    // The C structure counts years from 1900 and months from 0: March 2007 becomes 107 and 2.
    tm.tm_year = t.year - 1900;
    tm.tm_mon = t.month - 1;
    tm.tm_mday = t.day;
    tm.tm_hour = t.hour;
    tm.tm_min = t.minute;
    tm.tm_sec = t.second;
    // A negative value lets mktime work out whether summer time held on that date; a fixed 0 or 1
    // could move the file's time by an hour.
    tm.tm_isdst = -1;
    const std::time_t stamp = std::mktime(&tm);
    // The first entry is the access time, the second the modification time.
    const timespec times[2] = {{stamp, 0}, {stamp, 0}};
    ::utimensat(AT_FDCWD, file.c_str(), times, 0);
}

class Packager : public test::TScratchFolder {
protected:
    void SetUp() override {
        TScratchFolder::SetUp();
        // An install tree to package, a folder to publish into, a key pair.
        WriteBytes(Path("inst/bin/calvane"), "program");
        WriteBytes(Path("inst/bin/calvane-cli"), "tool");
        WriteBytes(Path("inst/share/calvane/dico.kbm"), "dictionary");
        fs::permissions(Path("inst/bin/calvane"), fs::perms(0755));
        // The times are set after the files are written, since writing would renew them. The
        // program is the newest of the three, so its 2007-03-21 10:15:00 is the stamp expected in
        // package names.
        SetLocalTime(Path("inst/bin/calvane"), {2007, 3, 21, 10, 15, 0});
        SetLocalTime(Path("inst/bin/calvane-cli"), {2007, 3, 20, 8, 0, 0});
        SetLocalTime(Path("inst/share/calvane/dico.kbm"), {2006, 1, 1, 0, 0, 0});
        fs::create_directories(Path("pub"));
        // The keys lie beside the publishing folder, not in it, so they don't show up in its
        // listings.
        GenerateSigningKeys(Path("k.secret").string(), Path("k.pub").string());
    }

    // Runs an update command read by its declaration, as calvane-cli does; its exit status,
    // what it printed in Out and Err.
    int Run(std::vector<std::string> args) {
        TUpdateCliContext context;
        // Packed files are placed relative to this folder: inst/bin/calvane is stored as
        // bin/calvane.
        context.DefaultBase = Path("inst").string();
        // The version a list is judged against when --running is not given: build 1400 is one
        // short of the 1401 that the listing test demands.
        context.Running = {5, 2, 1400};
        context.Clock = [] { return Today; };
        std::ostringstream out;
        std::ostringstream err;
        // The emptiness test has to come first, because args[0] may not be read on an empty
        // vector.
        const cli::TCommand *command = args.empty() ? nullptr : cli::FindCommand(args[0]);
        if (!command)
            return CliBadUsage;
        cli::TMisfit misfit = cli::TMisfit::None;
        // The command's own name is dropped; only what follows it is matched against the
        // declaration.
        const auto read = cli::ReadArguments(*command, std::span(args).subspan(1), err, misfit);
        if (!read) {
            Err = err.str();
            return CliBadUsage;
        }
        const int status =
            RunUpdateCommand(cli::UpdateArguments(*command, *read), context, out, err);
        Out = out.str();
        Err = err.str();
        return status;
    }
    // The extra arguments go after the default options and before the files. The files are handed
    // over in the reverse of path order, so a sorted archive can only be the command's own doing.
    int Pack(std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"update-pack", Path("pub").string(),
                                         "--version",   "5.2.1410",
                                         "--key",       Path("k.secret").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        // A later "--version" overrides the first.
        for (const char *f :
             {"inst/share/calvane/dico.kbm", "inst/bin/calvane-cli", "inst/bin/calvane"})
            args.push_back(Path(f).string());
        return Run(args);
    }
    // The publishing folder, every file with its bytes.
    std::map<std::string, std::string> Published() const {
        // Comparing two such maps shows a file added, removed or altered, even by one byte.
        std::map<std::string, std::string> files;
        for (const std::string &name : Listing(Path("pub")))
            files[name] = ReadBytes(Path("pub/" + name));
        return files;
    }
    std::string CatalogueText() const { return ReadBytes(Path("pub/calvane-upgrades.xml")); }
    bool SignatureHolds() const {
        // The signature covers the catalogue's exact bytes, so a command that rewrites the
        // catalogue without signing it again makes this false. All three files are read anew at
        // each call.
        return VerifyDetached(CatalogueText(), ReadBytes(Path("pub/calvane-upgrades.xml.sig")),
                              PublicKeyFromText(ReadBytes(Path("k.pub"))));
    }

    // Both belong to the last command that ran. Arguments refused while being read replace Err
    // only, and an unknown command changes neither, so check them right after the Run they belong
    // to.
    std::string Out;
    std::string Err;
};

TEST(UpgradeVersion, OnlyThreeNonNegativeNumbersParse) {
    TUpgradeVersion v;
    EXPECT_TRUE(ParseUpgradeVersion("5.2.1410", v));
    EXPECT_EQ(v, (TUpgradeVersion{5, 2, 1410}));
    // Covers too few and too many parts, an empty part, letters, either sign, a space at each end
    // and a number too large for 32 bits.
    for (const char *bad : {"5.2", "5.2.1410.1", "a.b.c", "-1.2.3", "5..2", " 5.2.3", "5.2.3 ",
                            "99999999999.0.0", "", "5.2.+3"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ParseUpgradeVersion(bad, v));
    }
}

TEST_F(Packager, TheFileListKeepsOneRowPerFileInsideTheProgramFolder) {
    TUpgradeFileList list;
    list.SetProgramFolder(Path("inst/").string());
    EXPECT_TRUE(list.AddFile(Path("inst/bin/calvane").string()));
    // Once "share/.." is resolved this is the file already added; a duplicate is answered with
    // false, not with an exception.
    EXPECT_FALSE(list.AddFile(Path("inst/share/../bin/calvane").string()));
    EXPECT_TRUE(list.AddFile(Path("inst/share/calvane/dico.kbm").string()));
    WriteBytes(Path("inst/top.txt"), "top");
    EXPECT_TRUE(list.AddFile(Path("inst/top.txt").string()));
    WriteBytes(Path("outside.txt"), "x");
    EXPECT_THROW(list.AddFile(Path("outside.txt").string()), Error);
    // This path begins with the program folder's name yet leads out of it, so comparing the
    // beginning of the text would not be enough to refuse it.
    EXPECT_THROW(list.AddFile(Path("inst/../outside.txt").string()), Error);
    EXPECT_THROW(list.AddFile(Path("inst/bin").string()), Error);
    EXPECT_THROW(list.AddFile(Path("inst/missing").string()), Error);

    std::vector<std::string> rows;
    for (const TUpgradeFileRow &r : list.SortedRows())
        rows.push_back(r.DestinationRPath + "|" + r.DestinationFilename);
    // The order follows the whole path, not the folder column: top.txt has an empty folder and
    // would otherwise come first.
    EXPECT_EQ(rows,
              (std::vector<std::string>{"bin/|calvane", "share/calvane/|dico.kbm", "|top.txt"}));
}

TEST_F(Packager, APackageIsNamedAfterTheVersionAndNewestFileAndSignedInTheCatalogue) {
    ASSERT_EQ(Pack({"--info", "en=Faster", "--info", "fr=Plus rapide", "--min-build", "1300"}), 0)
        << Err;
    // The name joins the version, 5.2.1410, with the newest packed file's local date and time.
    const fs::path package = Path("pub/calvane.5.2.1410.20070321.101500.zip");
    EXPECT_EQ(Out, package.string() + "\n");
    EXPECT_TRUE(SignatureHolds());

    const TUpgradesXML catalogue =
        TUpgradesXML::FromFile(Path("pub/calvane-upgrades.xml").string());
    ASSERT_EQ(catalogue.Count(), 1);
    const TUpgradeInfo u = catalogue.GetUpgrade(0);
    std::int64_t size = 0;
    // FileSha256Hex also fills in size, so this check has to precede the one on the size.
    EXPECT_EQ(u.Sha256, FileSha256Hex(package.string(), size));
    EXPECT_EQ(u.Size, size);
    EXPECT_EQ(std::make_tuple(u.V1, u.V2, u.Bld, u.MinBld, u.Beta),
              std::make_tuple(5, 2, 1410, 1300, false));
    EXPECT_EQ(u.LastWrite, (TDateTime{2007, 3, 21, 10, 15, 0}));
    EXPECT_EQ(u.Date, Today);
    // The texts stand in the order fr, de, en, it, whatever order the options came in; a language
    // not given stays empty.
    EXPECT_EQ(catalogue.GetInfos(0), (TAUpgradesInfo{"Plus rapide", "", "Faster", ""}));
    // What the updater downloads is XML any parser reads, whatever markup the texts hold.
    ASSERT_EQ(Run({"update-edit", Path("pub").string(), "0", "--key", Path("k.secret").string(),
                   "--info", "de=<b>F&E</b> ]]> \"x\" <!--"}),
              0)
        << Err;
    EXPECT_TRUE(SignatureHolds());
    // Without a value there is nothing to compare; with one, the parser's message has to be empty.
    if (const auto strict = test::StrictXmlError(Path("pub/calvane-upgrades.xml"))) {
        EXPECT_EQ(*strict, "");
    }

    // The files sorted by path, each under its place in the install folder.
    tZipFile zip;
    zip.Open(package.string());
    std::vector<std::string> names;
    for (int i = 0; i < zip.Count(); ++i)
        names.push_back(zip.Entry(i).StoredPath());
    EXPECT_EQ(names, (std::vector<std::string>{"bin/calvane", "bin/calvane-cli",
                                               "share/calvane/dico.kbm"}));
}

TEST_F(Packager, AFailedCommandLeavesCatalogueAndPackagesAsTheyWere) {
    ASSERT_EQ(Pack(), 0) << Err;
    // The state with one good package, against which each failing command below is compared.
    const auto before = Published();
    WriteBytes(Path("outside.txt"), "x");
    // Names the update's extraction refuses, though the system takes them.
    WriteBytes(Path("inst/bin/two\nlines"), "x");
    WriteBytes(Path("inst/bin/back\\slash"), "x");
    struct TCase {
        const char *What;
        std::vector<std::string> Args;
        // What the message names; null: any message.
        const char *Says = nullptr;
    };
    const std::string pub = Path("pub").string();
    const std::string key = Path("k.secret").string();
    // Most pack cases use 5.3.0, which is not yet published, so they can't fail merely because the
    // package exists. The repeated one packs a single file, but version and newest time are
    // unchanged, so its name is the same. Entry 0 is the only one, which makes 1 and 7 out of
    // range.
    const TCase cases[] = {
        {"a file name with a line break",
         {"update-pack", pub, "--version", "5.3.0", "--key", key, Path("inst/bin/calvane").string(),
          Path("inst/bin/two\nlines").string()},
         "\"bin/two\\nlines\" (name holds a control character or a backslash)"},
        {"a file name with a backslash",
         {"update-pack", pub, "--version", "5.3.0", "--key", key,
          Path("inst/bin/back\\slash").string()},
         "\"bin/back\\slash\" (name holds a control character or a backslash)"},
        {"an information text XML cannot carry",
         {"update-pack", pub, "--version", "5.3.0", "--key", key, "--info", "en=ring\x07",
          Path("inst/bin/calvane").string()},
         "\"en\" cannot be published: it holds the character U+0007"},
        {"an edited text XML cannot carry",
         {"update-edit", pub, "0", "--key", key, "--info", "it=caf\xE9"},
         "\"it\" cannot be published: it is not UTF-8 text"},
        {"the same package again",
         {"update-pack", pub, "--version", "5.2.1410", "--key", key,
          Path("inst/bin/calvane").string()}},
        {"a file outside the base",
         {"update-pack", pub, "--version", "5.3.0", "--key", key, Path("outside.txt").string()}},
        {"a missing file",
         {"update-pack", pub, "--version", "5.3.0", "--key", key, Path("inst/none").string()}},
        {"the public key as secret",
         {"update-pack", pub, "--version", "5.3.0", "--key", Path("k.pub").string(),
          Path("inst/bin/calvane").string()}},
        {"an entry that is not there", {"update-edit", pub, "7", "--key", key, "--remove"}},
        {"infos of an entry that is not there",
         {"update-edit", pub, "1", "--key", key, "--info", "de=x"}},
        {"keys over existing files", {"update-keygen", key, Path("new.pub").string()}},
        {"a catalogue that is not there", {"update-list", Path("pub/none.xml").string()}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        // These arguments are well formed, so the status is 1 and not CliBadUsage.
        EXPECT_EQ(Run(c.Args), 1);
        EXPECT_EQ(Err.rfind("calvane-cli: ", 0), 0u) << Err;
        if (c.Says) {
            EXPECT_NE(Err.find(c.Says), std::string::npos) << Err;
        }
        EXPECT_EQ(Published(), before);
    }
    // A catalogue that cannot be read is never replaced.
    WriteBytes(Path("pub/calvane-upgrades.xml"), "<upgrades>");
    // A new snapshot is needed, as the test itself has just overwritten the catalogue. Comparing
    // the whole folder also shows that no 5.3.0 package was left behind.
    const auto broken = Published();
    EXPECT_EQ(Pack({"--version", "5.3.0"}), 1);
    EXPECT_EQ(Published(), broken);
}

TEST_F(Packager, ArgumentsACommandDoesNotTakeAreBadUsage) {
    const std::string pub = Path("pub").string();
    const std::string key = Path("k.secret").string();
    const std::string file = Path("inst/bin/calvane").string();
    // Nothing here creates c.xml. A missing catalogue gives status 1, as the failure test shows,
    // so CliBadUsage means the arguments were refused before the file mattered.
    const std::vector<std::vector<std::string>> cases = {
        {"update-pack", pub, "--key", key, file},
        {"update-pack", pub, "--version", "5.2", "--key", key, file},
        {"update-pack", pub, "--version", "5.2.1", file},
        {"update-pack", pub, "--version", "5.2.1", "--key", key},
        {"update-pack", pub, "--version", "5.2.1", "--key", key, "--info", "es=hola", file},
        {"update-pack", pub, "--version", "5.2.1", "--key", key, "--min-build", "-1", file},
        {"update-pack", pub, "--version", "5.2.1", "--key", key, "--zip64", file},
        {"update-list"},
        {"update-list", "c.xml", "--lang", "es"},
        {"update-list", "c.xml", "--running", "5"},
        {"update-edit", pub, "x", "--key", key, "--remove"},
        {"update-edit", pub, "0", "--key", key},
        {"update-edit", pub, "0", "--remove"},
        {"update-edit", pub, "0", "--key", key, "--remove", "--info", "fr=x"},
        {"update-keygen", "only-one"},
    };
    for (const auto &args : cases) {
        SCOPED_TRACE(args.back());
        EXPECT_EQ(Run(args), CliBadUsage);
    }
    EXPECT_TRUE(Listing(Path("pub")).empty());
}

TEST_F(Packager, ListingPrintsOneLinePerEntryAndMarksThoseNeedingAnEarlierUpdate) {
    ASSERT_EQ(Pack({"--info", "de=Neu", "--min-build", "1401"}), 0) << Err;
    ASSERT_EQ(Pack({"--version", "5.3.0", "--beta", "--info", "de=Beta"}), 0) << Err;
    const std::string catalogue = Path("pub/calvane-upgrades.xml").string();
    const std::string name = "calvane.5.2.1410.20070321.101500.zip";
    const std::string line = "2024.05.06 07:08: v. 5.2 build 1410\tNeu\t" + name;

    ASSERT_EQ(Run({"update-list", catalogue, "--lang", "de"}), 0) << Err;
    // The beta is left out without --beta, and the default build 1400 is below the required 1401,
    // hence "disabled".
    EXPECT_EQ(Out, line + "\tdisabled\n");
    // The minimum build is inclusive: 1401 itself is enough.
    ASSERT_EQ(Run({"update-list", catalogue, "--lang", "de", "--running", "5.2.1401"}), 0);
    EXPECT_EQ(Out, line + "\n");
    ASSERT_EQ(Run({"update-list", catalogue, "--beta", "--running", "5.2.1410"}), 0);
    // The entry has a German text only and no --lang de was given, so its text column is empty and
    // two tabs meet.
    EXPECT_EQ(Out,
              "2024.05.06 07:08: v. 5.3 build 0 (beta)\t\tcalvane.5.3.0.20070321.101500.zip\n");
}

TEST_F(Packager, EditingChangesTheNamedTextsOrRemovesTheEntryWithItsPackage) {
    ASSERT_EQ(Pack({"--info", "fr=un", "--info", "de=zwei"}), 0) << Err;
    ASSERT_EQ(Pack({"--version", "5.3.0"}), 0) << Err;
    const std::string pub = Path("pub").string();
    const std::string key = Path("k.secret").string();

    ASSERT_EQ(Run({"update-edit", pub, "0", "--key", key, "--info", "de=drei", "--info", "it=tre"}),
              0)
        << Err;
    EXPECT_TRUE(SignatureHolds());
    TUpgradesXML catalogue = TUpgradesXML::FromFile(Path("pub/calvane-upgrades.xml").string());
    // Only the named languages change: "un" stays, "zwei" becomes "drei", and the Italian text is
    // new.
    EXPECT_EQ(catalogue.GetInfos(0), (TAUpgradesInfo{"un", "drei", "", "tre"}));

    ASSERT_EQ(Run({"update-edit", pub, "0", "--key", key, "--remove"}), 0) << Err;
    EXPECT_TRUE(SignatureHolds());
    // Removal deletes the entry's package too, while the other package and the renewed signature
    // remain.
    EXPECT_EQ(Listing(Path("pub")),
              (std::vector<std::string>{"calvane-upgrades.xml", "calvane-upgrades.xml.sig",
                                        "calvane.5.3.0.20070321.101500.zip"}));
    catalogue = TUpgradesXML::FromFile(Path("pub/calvane-upgrades.xml").string());
    ASSERT_EQ(catalogue.Count(), 1);
    // Entries are numbered by position, so 5.3.0, which was entry 1, is now entry 0.
    EXPECT_EQ(catalogue.GetUpgrade(0).V2, 3);
}

} // namespace
} // namespace calv
