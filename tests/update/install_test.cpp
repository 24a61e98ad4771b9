#include "update/install.h"
#include "update/signature.h"
#include "update/update_fixture.h"

#include "core/toolbox/error.h"
#include "core/toolbox/helpers.h"

#include <sys/stat.h>
#include <unistd.h>

namespace calv {
namespace {

namespace fs = std::filesystem;

class Install : public test::TScratchFolder {
protected:
    // "<name>/bin/calvane" and "<name>/share/calvane/dico.kbm".
    fs::path MakeInstall(const std::string &name) {
        WriteBytes(Path(name + "/bin/calvane"), "old program");
        WriteBytes(Path(name + "/bin/calvane-cli"), "old tool");
        WriteBytes(Path(name + "/share/calvane/dico.kbm"), "old dictionary");
        WriteBytes(Path(name + "/share/calvane/glazings.glz"), "glazings");
        fs::permissions(Path(name + "/bin/calvane"), fs::perms(0755));
        return Path(name);
    }
};

TEST_F(Install, UpdatesApplyOnlyToAnInstallFolderOfTheUsersOwn) {
    const uid_t me = ::geteuid();
    MakeInstall("mine");
    MakeInstall("crowded");
    WriteBytes(Path("crowded/lib/libother.so"), "x");
    MakeInstall("shared-bin");
    WriteBytes(Path("shared-bin/bin/other-tool"), "x");
    MakeInstall("real");
    fs::create_directory_symlink(Path("real"), Path("linked"));
    WriteBytes(Path("build/CMakeCache.txt"), "");
    WriteBytes(Path("build/src/calvane"), "x");
    WriteBytes(Path("loose/calvane"), "x");

    struct TCase {
        std::string Program;
        uid_t User;
        TInstallKind Kind;
        std::string Folder;
    };
    const TCase cases[] = {
        {"mine/bin/calvane", me, TInstallKind::UserInstall, "mine"},
        {"mine/bin/calvane", me + 1, TInstallKind::PackageCopy, "mine"},
        {"crowded/bin/calvane", me, TInstallKind::PackageCopy, "crowded"},
        {"shared-bin/bin/calvane", me, TInstallKind::PackageCopy, "shared-bin"},
        {"linked/bin/calvane", me, TInstallKind::PackageCopy, "linked"},
        {"build/src/calvane", me, TInstallKind::BuildTree, "build/src"},
        {"loose/calvane", me, TInstallKind::Unknown, "loose"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Program + " for user " + std::to_string(c.User));
        const TInstallPlace place = ClassifyInstall(Path(c.Program).string(), c.User);
        EXPECT_EQ(place.Kind, c.Kind) << place.Reason;
        EXPECT_EQ(place.InstallFolder, Path(c.Folder).string());
        EXPECT_EQ(place.Reason.empty(), c.Kind == TInstallKind::UserInstall);
    }
    const TInstallPlace system = ClassifyInstall("/usr/bin/calvane", me);
    EXPECT_NE(system.Kind, TInstallKind::UserInstall);
    // A folder the user cannot write (the super-user writes everywhere).
    if (me != 0) {
        fs::permissions(Path("mine"), fs::perms(0555));
        EXPECT_EQ(ClassifyInstall(Path("mine/bin/calvane").string(), me).Kind,
                  TInstallKind::PackageCopy);
        fs::permissions(Path("mine"), fs::perms(0755));
    }
}

TEST(UpdateServer, AddressesArePlainHttpOnlyToThisComputer) {
    struct TCase {
        const char *Url;
        bool Allowed;
    };
    const TCase cases[] = {
        {"https://updates.example.org/calvane/", true},
        {"HTTPS://updates.example.org", true},
        {"http://127.0.0.1:8080/", true},
        {"http://127.3.2.1/u/", true},
        {"http://localhost/u/", true},
        {"http://[::1]:81/u/", true},
        {"http://updates.example.org/calvane/", false},
        {"http://127.0.0.1.example.org/", false},
        {"http://1270.0.0.1/", false},
        {"http://10.0.0.1/", false},
        {"https://user:secret@updates.example.org/", false},
        {"http://user@127.0.0.1/", false},
        {"ftp://updates.example.org/", false},
        {"https:///path", false},
        {"updates.example.org/calvane/", false},
    };
    for (const TCase &c : cases) {
        std::string reason;
        EXPECT_EQ(IsAllowedUpdateUrl(c.Url, reason), c.Allowed) << c.Url;
        EXPECT_EQ(reason.empty(), c.Allowed) << c.Url;
    }
}

TEST_F(Install, TheServerComesFromTheDataFolderOrIsNotThere) {
    EXPECT_FALSE(ReadUpdateServer(Path("data").string()).Configured);
    EXPECT_TRUE(ReadUpdateServer(Path("data").string()).Problem.empty());

    GenerateSigningKeys(Path("k.secret").string(), Path("k.pub").string());
    const std::string key = TrimBlanks(ReadBytes(Path("k.pub")));
    WriteBytes(Path("data/update.ini"),
               "[update]\r\nurl=https://updates.example.org/calvane\r\npublickey=" + key + "\r\n");
    const TUpdateServer server = ReadUpdateServer(Path("data").string());
    EXPECT_TRUE(server.Configured) << server.Problem;
    EXPECT_EQ(server.BaseUrl, "https://updates.example.org/calvane/");
    EXPECT_EQ(server.PublicKey, PublicKeyFromText(key));

    for (const std::string &body : {"url=http://updates.example.org/\npublickey=" + key,
                                    std::string("url=https://updates.example.org/\npublickey=abc"),
                                    std::string("url=https://updates.example.org/"),
                                    "url=https://u.example.org/\nnews=http://n.example.org/\n"
                                    "publickey=" +
                                        key}) {
        SCOPED_TRACE(body);
        WriteBytes(Path("data/update.ini"), "[update]\n" + body + "\n");
        const TUpdateServer refused = ReadUpdateServer(Path("data").string());
        EXPECT_FALSE(refused.Configured);
        EXPECT_FALSE(refused.Problem.empty());
    }
}

// A package of the given stored names and bytes.
fs::path MakePackage(const fs::path &file,
                     const std::vector<std::pair<std::string, std::string>> &entries) {
    std::vector<test::TRawEntry> raw;
    for (const auto &[name, bytes] : entries) {
        test::TRawEntry e{name, bytes, 8};
        if (name.starts_with("bin/"))
            e.ExternalAttributes = 0100755u << 16;
        raw.push_back(e);
    }
    test::TScratchFolder::WriteBytes(file, test::BuildZip(raw));
    return file;
}

TEST_F(Install, TheStagedTreeIsTheInstallWithThePackageOverIt) {
    const fs::path install = MakeInstall("inst");
    const TInstallPlace place = ClassifyInstall((install / "bin/calvane").string(), ::geteuid());
    ASSERT_EQ(place.Kind, TInstallKind::UserInstall) << place.Reason;
    // What an earlier attempt left.
    WriteBytes(Path("inst.new/stale"), "x");

    PrepareStaging(place, MakePackage(Path("p.zip"), {{"bin/calvane", "new program"},
                                                      {"bin/calvane-update", "swapper"},
                                                      {"share/calvane/dico.kbm", "new dictionary"}})
                              .string());
    EXPECT_EQ(Listing(Path("inst.new")),
              (std::vector<std::string>{"bin", "bin/calvane", "bin/calvane-cli",
                                        "bin/calvane-update", "share", "share/calvane",
                                        "share/calvane/dico.kbm", "share/calvane/glazings.glz"}));
    EXPECT_EQ(ReadBytes(Path("inst.new/bin/calvane")), "new program");
    EXPECT_EQ(ReadBytes(Path("inst.new/bin/calvane-cli")), "old tool");
    EXPECT_EQ(ReadBytes(Path("inst.new/share/calvane/dico.kbm")), "new dictionary");
    struct stat st {};
    ::stat(Path("inst.new/bin/calvane-update").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0755u);
    // The install folder itself is untouched.
    EXPECT_EQ(ReadBytes(Path("inst/bin/calvane")), "old program");
}

TEST_F(Install, APackageThatCannotBeStagedWholeLeavesNoStagedTree) {
    const fs::path install = MakeInstall("inst");
    const TInstallPlace place = ClassifyInstall((install / "bin/calvane").string(), ::geteuid());
    const std::vector<std::vector<std::pair<std::string, std::string>>> packages = {
        {{"bin/calvane", "new program"}},
        {{"bin/calvane-update", "swapper"}, {"../escape", "x"}},
    };
    for (const auto &entries : packages) {
        SCOPED_TRACE(entries.back().first);
        EXPECT_THROW(PrepareStaging(place, MakePackage(Path("p.zip"), entries).string()), Error);
        EXPECT_FALSE(fs::exists(Path("inst.new")));
        EXPECT_FALSE(fs::exists(Path("escape")));
    }
    EXPECT_THROW(PrepareStaging(ClassifyInstall(Path("inst/bin/calvane").string(), ::geteuid() + 1),
                                Path("p.zip").string()),
                 Error);
}

} // namespace
} // namespace calv
