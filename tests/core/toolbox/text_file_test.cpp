// Replacing a file: what a writer may touch in the target's folder, and what it keeps of the
// file it replaces.
#include "core/toolbox/error.h"
#include "core/toolbox/text_file.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace calv {
namespace {

namespace fs = std::filesystem;

// None of the writes under test use these bytes, so a write that went through a link to the victim
// shows up as a changed text.
constexpr const char *VictimText = "a file the user never asked to write\n";

// Looks at the entry itself, not at what it leads to, so a dangling link counts as a link. The
// error code overload keeps a missing path from throwing: it is just no link.
bool IsLink(const fs::path &file) {
    std::error_code ec;
    return fs::is_symlink(fs::symlink_status(file, ec));
}

// A victim file elsewhere and the folder the writes go to.
struct TPlantedFolder {
    // Members are initialized in the order declared, so both folders must stay above the paths
    // built from them. The victim has a folder of its own, which keeps it out of the entry counts
    // taken in the target's folder.
    test::TempFolder Outside{"victim"};
    test::TempFolder Folder{"target"};
    fs::path Victim = Outside / "victim.txt";
    fs::path Target = Folder / "out.bld";

    TPlantedFolder() {
        // Writing comes before the chmod: the mode is set explicitly, whatever the umask gave the
        // new file, and the later check can compare it exactly.
        test::WriteBytes(Victim, VictimText);
        ::chmod(Victim.c_str(), 0600);
    }
    // The link stands at the given path and points to the victim. Creation throws if something
    // already has that name, so a test cannot go on with a link it failed to plant.
    void PlantLink(const fs::path &at) const { fs::create_symlink(Victim, at); }
    // Checks the mode as well as the bytes, since a chmod through a planted link would change the
    // victim without touching its text.
    void ExpectVictimUntouched() const {
        EXPECT_EQ(test::ReadBytes(Victim), VictimText);
        EXPECT_EQ(test::FileMode(Victim), 0600u);
    }
};

TEST(SafeWrite, LinksAtEveryOldTemporaryNameAreNeverFollowed) {
    // The names writers used before: the target's name, ".tmp" and one of 100,000 numbers.
    const TPlantedFolder planted;
    // The numbers are written without padding, from "out.bld.tmp0" to "out.bld.tmp99999", so
    // whichever of them a writer picked, it would meet a link.
    for (int n = 0; n < 100000; ++n)
        planted.PlantLink(planted.Folder / ("out.bld.tmp" + std::to_string(n)));
    // The order matters: the first pass creates the target without a backup, the second replaces
    // it with one. That is why "first" is expected in the backup and "second" in the target.
    for (bool backup : {false, true}) {
        WriteFileAtomic(planted.Target.string(), backup ? "second" : "first", backup);
        planted.ExpectVictimUntouched();
    }
    EXPECT_EQ(test::ReadBytes(planted.Target), "second");
    EXPECT_EQ(test::ReadBytes(planted.Folder / "out.bld.bak"), "first");
    EXPECT_TRUE(IsLink(planted.Folder / "out.bld.tmp0"));
    EXPECT_TRUE(IsLink(planted.Folder / "out.bld.tmp99999"));
    // The links, the target and its backup: no temporary file is left.
    EXPECT_EQ(std::distance(fs::directory_iterator(planted.Folder.Path()), {}), 100002);
}

// Replaces the random source by a counter, so that the temporary names are known beforehand and
// can be occupied.
TEST(SafeWrite, TemporaryFilesAreCreatedExclusivelyAndClashesTakeTheNextName) {
    // What may stand at a temporary name: a link to the victim, a dangling link, a file, a
    // folder. None is opened, followed or removed; the write takes the next name.
    const TPlantedFolder planted;
    test::WriteBytes(planted.Target, "old");
    std::uint64_t next = 0;
    // Counts 1, 2, 3 and so on. With 1 to 4 occupied for the target, 5 is its first free number; 6
    // is then drawn for the backup, is occupied too, and 7 is free. The lambda holds a reference
    // to the counter, which must outlive it.
    const TTempNameRandom sequence = [&next] { return ++next; };
    const std::vector<std::string> taken = {
        TemporaryFileName(planted.Target.string(), 1),
        TemporaryFileName(planted.Target.string(), 2),
        TemporaryFileName(planted.Target.string(), 3),
        TemporaryFileName(planted.Target.string(), 4),
        // The backup's own temporary names come from the same sequence.
        TemporaryFileName(planted.Target.string() + ".bak", 6)};
    planted.PlantLink(taken[0]);
    // An open that creates without demanding exclusivity would follow this link and make the file
    // it names. An exclusive create fails on a link, dangling or not.
    fs::create_symlink(planted.Outside / "nothing-yet", taken[1]);
    test::WriteBytes(taken[2], "someone else's");
    fs::create_directory(taken[3]);
    planted.PlantLink(taken[4]);

    WriteFileAtomic(planted.Target.string(), "new", true, sequence);

    EXPECT_EQ(test::ReadBytes(planted.Target), "new");
    EXPECT_EQ(test::ReadBytes(planted.Folder / "out.bld.bak"), "old");
    planted.ExpectVictimUntouched();
    // Were the dangling link followed, this file would now exist.
    EXPECT_FALSE(fs::exists(planted.Outside / "nothing-yet"));
    EXPECT_TRUE(IsLink(taken[0]) && IsLink(taken[1]) && IsLink(taken[4]));
    EXPECT_EQ(test::ReadBytes(taken[2]), "someone else's");
    EXPECT_TRUE(fs::is_directory(taken[3]));
    // Five planted, the target, its backup: the two temporary files are gone.
    EXPECT_EQ(std::distance(fs::directory_iterator(planted.Folder.Path()), {}), 7);
}

TEST(SafeWrite, TemporaryNamesDependOnTheRandomValueOnly) {
    // Different values, different names, all hidden beside the target.
    const std::string a = TemporaryFileName("/some/folder/out.bld", 1);
    // The largest 64-bit value, against the smallest one above zero: both ends of the range must
    // give a usable name.
    const std::string b = TemporaryFileName("/some/folder/out.bld", 0xFFFFFFFFFFFFFFFFull);
    EXPECT_NE(a, b);
    for (const std::string &name : {a, b}) {
        // The name has to lie in the target's own folder, because a rename cannot cross file
        // systems.
        EXPECT_EQ(fs::path(name).parent_path(), "/some/folder");
        EXPECT_EQ(fs::path(name).filename().string().front(), '.');
    }
    // A name near the system's limit still leaves room for the random part.
    const std::string longName = TemporaryFileName("/f/" + std::string(255, 'x'), 7);
    // The 255 bytes of the name already fill the limit, so the target's part must be shortened to
    // fit in the random one. The limit holds for the file name alone, not for the whole path.
    EXPECT_LE(fs::path(longName).filename().string().size(), 255u);
}

TEST(SafeWrite, AnEntryPlantedAtTheBackupNameIsReplacedNotFollowed) {
    const TPlantedFolder planted;
    test::WriteBytes(planted.Target, "old");
    // Writing the backup by opening this name would put "old" into the victim.
    planted.PlantLink(planted.Folder / "out.bld.bak");
    WriteFileAtomic(planted.Target.string(), "new", true);
    planted.ExpectVictimUntouched();
    // Needed beside the check of the bytes, because reading follows links: a link to some file
    // holding "old" would pass that one.
    EXPECT_FALSE(IsLink(planted.Folder / "out.bld.bak"));
    EXPECT_EQ(test::ReadBytes(planted.Folder / "out.bld.bak"), "old");
    EXPECT_EQ(test::ReadBytes(planted.Target), "new");
}

TEST(SafeWrite, AReplacedFileKeepsItsPermissionBits) {
    const test::TempFolder dir{"mode"};
    // Every mode here lets the owner write, as a read-only target would be refused. None is 0644,
    // which a file created with 0666 gets under a umask of 022, so a mode that was not carried
    // over is noticed there.
    for (const mode_t mode : {0600u, 0640u, 0604u, 0755u}) {
        const fs::path file = dir / "out.txt";
        // From the second pass on, the target and its backup are left from the pass before. The
        // backup must therefore also take the new mode, such as 0640 after 0600.
        test::WriteBytes(file, "old");
        ASSERT_EQ(::chmod(file.c_str(), mode), 0);
        WriteFileAtomic(file.string(), "new", true);
        EXPECT_EQ(test::ReadBytes(file), "new");
        EXPECT_EQ(test::FileMode(file), mode) << std::oct << mode;
        // The backup holds the old bytes: it is no more readable than they were.
        EXPECT_EQ(test::FileMode(dir / "out.txt.bak"), mode) << std::oct << mode;
    }
}

// Each case puts something at the target's name, tries to replace it and expects an error giving
// the reason, with the folder as it was before.
TEST(SafeWrite, TargetsItMayNotReplaceAreRefusedAndKept) {
    struct TCase {
        const char *What;
        // Makes the target (or what stands at its name); false when it cannot here.
        bool (*Make)(const fs::path &target, const fs::path &outside);
        // A piece of the error's message, searched for in it, so the rest of the wording may
        // change.
        const char *Reason;
    };
    const TCase cases[] = {
        {"read-only file",
         [](const fs::path &t, const fs::path &) {
             // Permission bits of a file do not stop a rename over it, nor do they stop the
             // superuser from writing. The refusal must come from looking at the mode, and this
             // case runs for any user.
             test::WriteBytes(t, "kept");
             return ::chmod(t.c_str(), 0444) == 0;
         },
         "read-only"},
        {"another user's file",
         [](const fs::path &t, const fs::path &) {
             test::WriteBytes(t, "kept");
             // Only the superuser can give a file away.
             return ::geteuid() == 0 && ::chown(t.c_str(), 4321, 4321) == 0;
         },
         "another user"},
        {"folder", [](const fs::path &t, const fs::path &) { return fs::create_directory(t); },
         "not a regular file"},
        {"link to nothing",
         [](const fs::path &t, const fs::path &o) {
             // Nothing is made in the outside folder, so a file appearing there would have been
             // created through the link.
             fs::create_symlink(o / "missing", t);
             return true;
         },
         "link to no file"},
        {"link to a read-only file",
         [](const fs::path &t, const fs::path &o) {
             test::WriteBytes(o / "ro.txt", "kept");
             fs::create_symlink(o / "ro.txt", t);
             return ::chmod((o / "ro.txt").c_str(), 0444) == 0;
         },
         "read-only"},
        {"another user's link",
         [](const fs::path &t, const fs::path &o) {
             test::WriteBytes(o / "mine.txt", "kept");
             fs::create_symlink(o / "mine.txt", t);
             // Gives away the link itself; chown would follow it and change the owner of the file
             // behind it. That file stays the user's, so the link's owner is the one reason to
             // refuse.
             return ::geteuid() == 0 && ::lchown(t.c_str(), 4321, 4321) == 0;
         },
         "symbolic link of another user"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        const test::TempFolder dir{"refused"};
        const test::TempFolder outside{"outside"};
        const fs::path target = dir / "out.txt";
        // Skips a case that could not be set up. The folders belong to a single pass, so what was
        // half made disappears with them.
        if (!c.Make(target, outside.Path())) {
            std::cout << "[ skipped  ] " << c.What << ": needs the superuser\n";
            continue;
        }
        // The type of the entry itself: a link replaced by a regular file would be noticed even if
        // it held the same bytes.
        const auto before = fs::symlink_status(target).type();
        try {
            WriteFileAtomic(target.string(), "new", true);
            // Records the failure without leaving the test, so the checks below still tell what
            // the write did.
            ADD_FAILURE() << "written";
        } catch (const FileWriteError &e) {
            EXPECT_NE(std::string(e.what()).find(c.Reason), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(target.string()), std::string::npos);
            // For a link, this is the path the caller passed, not the file it leads to.
            EXPECT_EQ(e.Path, target.string());
        }
        EXPECT_EQ(fs::symlink_status(target).type(), before);
        // Follows links, so files behind a link are read too, while the folder and the dangling
        // link have no bytes to compare.
        if (fs::is_regular_file(target)) {
            EXPECT_EQ(test::ReadBytes(target), "kept");
        }
        // Nothing else appeared beside it, and nothing outside changed.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), {}), 1);
        // Runs zero times when the outside folder is empty. A file wrongly created there would
        // hold "new" and fail.
        for (const auto &entry : fs::directory_iterator(outside.Path()))
            EXPECT_EQ(test::ReadBytes(entry.path()), "kept");
    }
}

TEST(SafeWrite, TheUsersOwnLinkIsWrittenThroughAndStaysALink) {
    const test::TempFolder dir{"link"};
    const test::TempFolder real{"real"};
    const fs::path file = real / "project.bld";
    test::WriteBytes(file, "old");
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    const fs::path link = dir / "project.bld";
    // Relative, through "..": resolved like the system resolves it.
    fs::create_symlink(fs::relative(file, dir.Path()), link);
    // The rename has to happen at the resolved path: done at the link's own name, it would put a
    // regular file in the link's place and leave the real file old.
    WriteFileAtomic(link.string(), "new", true);
    EXPECT_TRUE(IsLink(link));
    EXPECT_EQ(test::ReadBytes(file), "new");
    EXPECT_EQ(test::FileMode(file), 0640u);
    // The backup and every temporary file lie beside the file written, not the link.
    EXPECT_EQ(test::ReadBytes(real / "project.bld.bak"), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), {}), 1);
    // The project and its backup, with no temporary file left.
    EXPECT_EQ(std::distance(fs::directory_iterator(real.Path()), {}), 2);
}

// out.txt's chains towards place/real/mine.txt.
void ChainThroughASecondLink(const fs::path &out, const fs::path &place) {
    // Leads from out.txt to "hop" and on to real/mine.txt. The second step is relative and counts
    // from the folder holding "hop", not from the one holding out.txt.
    fs::create_symlink(place / "hop", out);
    fs::create_symlink("real/mine.txt", place / "hop");
}
// Here the second link is in the middle of the path: "folder" leads to "real", while the last
// name, mine.txt, is a regular file. Looking only at the last name of each step would miss that
// link.
void ChainThroughAFolderLink(const fs::path &out, const fs::path &place) {
    fs::create_symlink(place / "folder" / "mine.txt", out);
    fs::create_symlink("real", place / "folder");
}
// Only the superuser can give a link away.
bool GiveAway(const fs::path &link) {
    return ::geteuid() == 0 && ::lchown(link.c_str(), 4321, 4321) == 0;
}

TEST(SafeWrite, AChainOfLinksIsWrittenThroughOnlyWhenEveryLinkIsTheUsers) {
    // out.txt in the user's folder is the user's link; what it leads through lies elsewhere.
    struct TCase {
        const char *What;
        // Makes out.txt's chain; false when it cannot here.
        bool (*Make)(const fs::path &out, const fs::path &place);
        const char *Refusal; // null: written through
        // Compared only when the write is refused, so the cases written through leave it at 0.
        int Code = 0;
    };
    const TCase cases[] = {
        {"a second link of the user's",
         [](const fs::path &out, const fs::path &place) {
             ChainThroughASecondLink(out, place);
             return true;
         },
         nullptr},
        {"through a folder link of the user's",
         [](const fs::path &out, const fs::path &place) {
             ChainThroughAFolderLink(out, place);
             return true;
         },
         nullptr},
        {"a second link of another user",
         [](const fs::path &out, const fs::path &place) {
             ChainThroughASecondLink(out, place);
             return GiveAway(place / "hop");
         },
         "belongs to another user", EPERM},
        {"through a folder link of another user",
         [](const fs::path &out, const fs::path &place) {
             ChainThroughAFolderLink(out, place);
             return GiveAway(place / "folder");
         },
         "belongs to another user", EPERM},
        {"links in a loop",
         [](const fs::path &out, const fs::path &place) {
             // The path goes from out.txt to "a", then to "b" and back to "a", so resolving it
             // never reaches a file.
             fs::create_symlink(place / "a", out);
             fs::create_symlink("b", place / "a");
             fs::create_symlink("a", place / "b");
             return true;
         },
         "Too many levels", ELOOP},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        const test::TempFolder dir{"chain"};
        const test::TempFolder place{"place"};
        fs::create_directory(place / "real");
        const fs::path mine = place / "real" / "mine.txt";
        test::WriteBytes(mine, "kept");
        const fs::path out = dir / "out.txt";
        if (!c.Make(out, place.Path())) {
            std::cout << "[ skipped  ] " << c.What << ": needs the superuser\n";
            continue;
        }
        try {
            WriteFileAtomic(out.string(), "new", true);
            // Reached only if nothing was thrown, which is right just for the cases without a
            // refusal text.
            EXPECT_EQ(c.Refusal, nullptr) << "written";
        } catch (const FileWriteError &e) {
            // Must be an ASSERT: it leaves the test on an unexpected error, before the null text
            // would be used in the search below.
            ASSERT_NE(c.Refusal, nullptr) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.Refusal), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(out.string()), std::string::npos);
            EXPECT_EQ(e.Code, c.Code);
        }
        // The links stay links, wherever the bytes went.
        EXPECT_TRUE(IsLink(out));
        // Only the link itself: the backup and the temporary files belong beside the file it
        // finally leads to.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), {}), 1);
        if (c.Refusal) {
            EXPECT_EQ(test::ReadBytes(mine), "kept");
            // A refused write has left neither a backup nor a temporary file beside the real file.
            EXPECT_EQ(std::distance(fs::directory_iterator(place / "real"), {}), 1);
        } else {
            EXPECT_EQ(test::ReadBytes(mine), "new");
            EXPECT_EQ(test::ReadBytes(place / "real" / "mine.txt.bak"), "kept");
        }
    }
}

TEST(SafeWrite, AFailedWriteLeavesTheTargetAndNoTemporaryFile) {
    // The backup cannot replace a folder of its name: the write stops before the target.
    const test::TempFolder dir{"failed"};
    const fs::path file = dir / "out.txt";
    test::WriteBytes(file, "old");
    fs::create_directory(dir / "out.txt.bak");
    // A file inside keeps the folder from being removed as an empty one or replaced by a rename.
    test::WriteBytes(dir / "out.txt.bak" / "inside", "x");
    EXPECT_THROW(WriteFileAtomic(file.string(), "new", true), FileWriteError);
    EXPECT_EQ(test::ReadBytes(file), "old");
    // The target and the folder at the backup's name; a third entry would be a leftover temporary
    // file.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), {}), 2);
}

TEST(SafeWrite, SameFileIsFoundThroughLinksDotsAndHardLinks) {
    const test::TempFolder dir{"same"};
    const fs::path a = dir / "a.bld";
    const fs::path b = dir / "b.bld";
    test::WriteBytes(a, "a");
    test::WriteBytes(b, "b");
    fs::create_directory(dir / "sub");
    fs::create_symlink(a, dir / "link.bld");
    // A second name for the same file, with no link to resolve. Comparing resolved paths would not
    // find it; the files' identity has to be compared.
    fs::create_hard_link(a, dir / "hard.bld");
    struct TCase {
        fs::path Output;
        bool Same;
    };
    // The last two are no match without being an error: an output that does not exist yet, and a
    // folder.
    const TCase cases[] = {
        {a, true},
        {dir / "sub" / ".." / "a.bld", true},
        {dir / "link.bld", true},
        {dir / "hard.bld", true},
        {b, false},
        {dir / "missing.bld", false},
        {dir / "sub", false},
    };
    for (const TCase &c : cases) {
        EXPECT_EQ(IsSameExistingFile(c.Output.string(), a.string()), c.Same) << c.Output;
        const auto over = OutputOverInput(c.Output.string(), {b.string(), a.string()});
        // The inputs are b.bld and a.bld, so b.bld as output is over an input too, although it is
        // not the same file as a.bld.
        EXPECT_EQ(over.has_value(), c.Same || c.Output == b) << c.Output;
    }
    // What comes back is the input's path as it was passed, not the output's, and it is the
    // matching input rather than the first in the list.
    EXPECT_EQ(OutputOverInput((dir / "link.bld").string(), {b.string(), a.string()}), a.string());
}

} // namespace
} // namespace calv
