#include "update/update_fixture.h"
#include "update/zip_file.h"

#include <sys/stat.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <random>

namespace calv {
namespace {

namespace fs = std::filesystem;

using test::BuildZip;
using test::Get16;
using test::Get32;
using test::TRawEntry;

// A source file for a package: its stored name, bytes and mode.
struct TSource {
    std::string Stored;
    std::string Bytes;
    mode_t Mode = 0644;
};

std::string Noise(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string s(size, '\0');
    // Half text, half noise: some of it compresses, some does not.
    for (std::size_t i = 0; i < size; ++i)
        s[i] = i % 2 ? static_cast<char>(random()) : static_cast<char>('a' + i % 7);
    return s;
}

mode_t ModeOf(const fs::path &path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

std::string ErrorOf(const std::function<void()> &action) {
    try {
        action();
    } catch (const EZipFile &e) {
        return e.what();
    }
    return "(no error)";
}

class ZipFile : public test::TScratchFolder {
protected:
    // Writes the sources under src/ and saves them as one archive under their stored names.
    fs::path Save(const std::vector<TSource> &sources, const std::string &name = "p.zip",
                  const std::string &comment = {}) {
        tZipFile zip;
        for (const TSource &s : sources) {
            const fs::path file = Path("src/" + s.Stored);
            WriteBytes(file, s.Bytes);
            fs::permissions(file, static_cast<fs::perms>(s.Mode));
            const int index = zip.AddFile(file.string());
            EXPECT_GE(index, 0) << s.Stored;
            zip.SetEntryName(index, s.Stored);
        }
        zip.Comment = comment;
        zip.SaveAs(Path(name).string());
        return Path(name);
    }
    fs::path SaveRaw(const std::string &bytes, const std::string &name = "raw.zip") {
        WriteBytes(Path(name), bytes);
        return Path(name);
    }
    // Opens the archive and extracts entry 0 into out/ (made empty first).
    std::string ExtractFirst(const fs::path &archive, bool overwrite = false) {
        fs::create_directories(Path("out"));
        return ErrorOf([&] {
            tZipFile zip;
            zip.Open(archive.string());
            zip.Overwrite = overwrite;
            zip.Extract(0, "", Path("out").string());
        });
    }
};

TEST_F(ZipFile, RoundTripKeepsBytesNamesDatesAndGrantsOnlyTwoModes) {
    const std::vector<TSource> sources = {
        {"bin/calvane", Noise(150000, 1), 0755},
        {"bin/calvane-update", Noise(3000, 2), 0700},
        {"share/calvane/dico.kbm", Noise(70000, 3), 0644},
        {"share/calvane/private.txt", "secret", 0600},
        {"empty.txt", "", 0644},
    };
    const fs::path archive = Save(sources);
    const auto stamp = fs::last_write_time(Path("src/bin/calvane"));

    tZipFile zip;
    zip.Open(archive.string());
    ASSERT_EQ(zip.Count(), 5);
    EXPECT_EQ(zip.Entry(0).Folder, "bin/");
    EXPECT_EQ(zip.Entry(0).FileName, "calvane");
    EXPECT_EQ(zip.IndexOf("", "DICO.KBM"), 2);
    EXPECT_EQ(zip.IndexOf("share/calvane/", "dico.kbm"), 2);
    EXPECT_EQ(zip.IndexOf("bin/", "Calvane"), -1);
    for (int i = 0; i < zip.Count(); ++i)
        zip.Extract(i, "", Path("out").string());

    // What the executable bits say, never more: a private file is not kept private, and a
    // file only its owner could run becomes runnable by all.
    const mode_t expected[] = {0755, 0755, 0644, 0644, 0644};
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const fs::path out = Path("out/" + sources[i].Stored);
        EXPECT_EQ(ReadBytes(out), sources[i].Bytes) << sources[i].Stored;
        EXPECT_EQ(ModeOf(out), expected[i]) << sources[i].Stored;
    }
    // DOS times count two-second steps.
    const auto drift = fs::last_write_time(Path("out/bin/calvane")) - stamp;
    EXPECT_LE(std::chrono::abs(drift), std::chrono::seconds(2));
}

TEST_F(ZipFile, WrittenRecordsAreDeflateWithSizesUpToTheNextRecord) {
    const fs::path archive =
        Save({{"a.txt", Noise(40000, 4)}, {"empty", ""}, {"bin/run", "#!/bin/sh\n", 0755}});
    const std::string bytes = ReadBytes(archive);
    const std::size_t endPos = bytes.rfind("PK\x05\x06");
    ASSERT_NE(endPos, std::string::npos);
    const std::uint32_t dirOffset = Get32(bytes, endPos + 16);
    ASSERT_EQ(Get16(bytes, endPos + 10), 3u);

    std::vector<std::size_t> locals;
    for (std::size_t c = dirOffset, i = 0; i < 3; ++i) {
        ASSERT_EQ(Get32(bytes, c), 0x02014B50u);
        EXPECT_EQ(Get16(bytes, c + 4), 0x0314u) << "made by Unix, zip 2.0";
        locals.push_back(Get32(bytes, c + 42));
        const std::uint32_t mode = Get32(bytes, c + 38) >> 16;
        EXPECT_EQ(mode & 0777, i == 2 ? 0755u : 0644u);
        c += 46 + Get16(bytes, c + 28) + Get16(bytes, c + 30) + Get16(bytes, c + 32);
    }
    locals.push_back(dirOffset);
    for (std::size_t i = 0; i < 3; ++i) {
        const std::size_t l = locals[i];
        ASSERT_EQ(Get32(bytes, l), 0x04034B50u);
        EXPECT_EQ(Get16(bytes, l + 4), 20u) << "version needed";
        // minizip marks level 9 as "maximum compression" (bit 1); no data descriptor (bit 3).
        EXPECT_EQ(Get16(bytes, l + 6), 2u) << "flags";
        EXPECT_EQ(Get16(bytes, l + 8), 8u) << "deflate";
        const std::size_t data = l + 30 + Get16(bytes, l + 26) + Get16(bytes, l + 28);
        EXPECT_EQ(Get32(bytes, l + 18), locals[i + 1] - data) << "compressed size of entry " << i;
    }
    // An empty file is one empty final deflate block.
    const std::size_t emptyData = locals[1] + 30 + Get16(bytes, locals[1] + 26);
    EXPECT_EQ(Get32(bytes, locals[1] + 22), 0u);
    EXPECT_EQ(bytes.substr(emptyData, 2), std::string("\x03\x00", 2));
}

TEST_F(ZipFile, OpensBehindOtherDataAndFindsATrailingComment) {
    struct TCase {
        std::size_t Prefix;
        std::string Comment;
    };
    const TCase cases[] = {{0, ""}, {128, ""}, {0, std::string(60000, 'c')}, {128, "note"}};
    const fs::path archive = Save({{"first.txt", "first entry"}, {"second.txt", "2"}});
    const std::string plain = ReadBytes(archive);
    for (const TCase &c : cases) {
        SCOPED_TRACE(std::to_string(c.Prefix) + " bytes before, comment of " +
                     std::to_string(c.Comment.size()));
        // The comment's length sits in the end record's last two bytes.
        std::string bytes = std::string(c.Prefix, 'X') + plain.substr(0, plain.size() - 2);
        test::Put16(bytes, static_cast<std::uint32_t>(c.Comment.size()));
        bytes += c.Comment;
        const fs::path file = SaveRaw(bytes);
        tZipFile zip;
        zip.Open(file.string());
        EXPECT_EQ(zip.Comment, c.Comment);
        ASSERT_EQ(zip.Count(), 2);
        fs::remove_all(Path("out"));
        EXPECT_EQ(ExtractFirst(file), "(no error)");
        EXPECT_EQ(ReadBytes(Path("out/first.txt")), "first entry");
    }
}

TEST_F(ZipFile, DamagedArchivesAreRefusedWithTheirMessageAndLeaveItEmpty) {
    const std::string good = ReadBytes(Save({{"a.txt", "alpha"}, {"b.txt", "beta"}}));
    const std::size_t end = good.rfind("PK\x05\x06");
    struct TCase {
        const char *What;
        std::string Bytes;
        std::string Message;
    };
    std::string multiDisk = good;
    multiDisk[end + 4] = 1;
    std::string badDirectory = good;
    badDirectory[Get32(good, end + 16)] = 'X';
    std::string shortDirectory = good;
    shortDirectory[end + 16] = 1; // the directory offset points into the first entry
    const TCase cases[] = {
        {"no zip at all", "just some text", zipmsg::NoEndOfCentralDir},
        {"empty file", "", zipmsg::NoEndOfCentralDir},
        {"end record too far from the end", good + std::string(70000, 'x'),
         zipmsg::NoEndOfCentralDir},
        {"other disk", multiDisk, zipmsg::MultiDisk},
        {"directory without its signature", badDirectory, zipmsg::CentralDirectory},
        {"directory offset wrong", shortDirectory, zipmsg::CentralDirectory},
        {"no local header where the data starts", std::string(50, 'x') + good,
         zipmsg::CentralDirectory},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        const fs::path file = SaveRaw(c.Bytes);
        tZipFile zip;
        EXPECT_EQ(ErrorOf([&] { zip.Open(file.string()); }), c.Message);
        EXPECT_EQ(zip.Count(), 0);
        EXPECT_TRUE(zip.ArchiveFileName.empty());
    }
}

TEST_F(ZipFile, OnlyANewArchiveTakesFilesAndSavesThem) {
    tZipFile zip;
    EXPECT_EQ(ErrorOf([&] { zip.SaveAs(Path("none.zip").string()); }), zipmsg::NoFile);
    EXPECT_FALSE(fs::exists(Path("none.zip")));
    EXPECT_EQ(zip.AddFile(Path("missing").string()), -1);
    EXPECT_EQ(zip.Count(), 0);

    const fs::path archive = Save({{"a.txt", "alpha"}});
    WriteBytes(Path("more.txt"), "more");
    tZipFile opened;
    opened.Open(archive.string());
    EXPECT_EQ(ErrorOf([&] { opened.AddFile(Path("more.txt").string()); }), zipmsg::CannotAdd);
    EXPECT_EQ(ErrorOf([&] { opened.Entry(1); }), "List index out of bounds (1)");

    tZipFile saved;
    saved.SetEntryName(saved.AddFile(Path("more.txt").string()), "more.txt");
    saved.SaveAs(Path("saved.zip").string());
    EXPECT_FALSE(saved.IsNew);
    EXPECT_EQ(ErrorOf([&] { saved.AddFile(Path("more.txt").string()); }), zipmsg::CannotAdd);
}

TEST_F(ZipFile, ExtractingOntoAnExistingFileNeedsTheOverwriteFlag) {
    const fs::path archive = Save({{"a.txt", "new bytes"}});
    WriteBytes(Path("out/a.txt"), "old bytes");
    const std::string error = ExtractFirst(archive, false);
    EXPECT_EQ(error, std::string(zipmsg::OpenForWrite) + Path("out").string() +
                         "/a.txt : " + std::strerror(EEXIST));
    EXPECT_EQ(ReadBytes(Path("out/a.txt")), "old bytes");
    EXPECT_EQ(ExtractFirst(archive, true), "(no error)");
    EXPECT_EQ(ReadBytes(Path("out/a.txt")), "new bytes");
}

TEST_F(ZipFile, EntriesItCannotExtractAreRefusedBeforeAnythingIsWritten) {
    struct TCase {
        TRawEntry Entry;
        std::string Message;
    };
    const auto entry = [](std::uint16_t method, std::uint16_t needed = 20) {
        TRawEntry e{"a.txt", "data"};
        e.Method = method;
        e.VersionNeeded = needed;
        return e;
    };
    const TCase cases[] = {
        {entry(12), zipmsg::UnknownMethod},
        {entry(99), zipmsg::UnknownMethod},
        {entry(6), "ZIP file error: unable to decompress this algorythm (6)"},
        {entry(1), "ZIP file error: unable to decompress this algorythm (1)"},
        {entry(8, 45), zipmsg::NewVersion},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Message);
        fs::remove_all(Path("out"));
        EXPECT_EQ(ExtractFirst(SaveRaw(BuildZip({c.Entry}))), c.Message);
        EXPECT_TRUE(Listing(Path("out")).empty());
    }
    // A stored entry is copied as it is.
    fs::remove_all(Path("out"));
    EXPECT_EQ(ExtractFirst(SaveRaw(BuildZip({entry(0)}))), "(no error)");
    EXPECT_EQ(ReadBytes(Path("out/a.txt")), "data");
}

TEST_F(ZipFile, UnsafeEntriesAreRefusedAndNothingIsWritten) {
    const auto named = [](std::string name) { return TRawEntry{std::move(name), "payload", 8}; };
    TRawEntry link = named("lnk");
    link.ExternalAttributes = 0120777u << 16;
    TRawEntry sameLength = named("a.txt");
    sameLength.LocalName = "b.txt";
    TRawEntry climbingLocal = named("a.txt");
    climbingLocal.LocalName = "../a.txt";
    const TRawEntry cases[] = {named("../x"), named("/x"),        named("C:\\x"),
                               named("C:x"),  named("a/../../x"), named("a/./x"),
                               named("a//x"), named("bad\nname"), link,
                               sameLength,    climbingLocal};
    for (const TRawEntry &c : cases) {
        SCOPED_TRACE(c.Name);
        fs::remove_all(Path("out"));
        const std::string error = ExtractFirst(SaveRaw(BuildZip({c})));
        EXPECT_NE(error, "(no error)");
        EXPECT_TRUE(Listing(Path("out")).empty());
        EXPECT_FALSE(fs::exists(Path("x")));
        EXPECT_FALSE(fs::exists(Path("a.txt")));
    }
}

TEST_F(ZipFile, AFolderLinkInTheTargetIsNotFollowed) {
    fs::create_directories(Path("elsewhere"));
    fs::create_directories(Path("out"));
    fs::create_directory_symlink(Path("elsewhere"), Path("out/share"));
    const std::string error = ExtractFirst(SaveRaw(BuildZip({{"share/x.txt", "payload", 8}})));
    EXPECT_EQ(error.rfind(zipmsg::OpenForWrite, 0), 0u) << error;
    EXPECT_TRUE(Listing(Path("elsewhere")).empty());
}

TEST_F(ZipFile, AnEntryThatInflatesToOtherThanItsSizeFailsAndLeavesNoFile) {
    // Claims 1 KB, inflates to 50 MB.
    TRawEntry bomb{"big.bin", std::string(50u << 20, '\0'), 8};
    bomb.DeclaredSize = 1024;
    // Claims more than its stream holds.
    TRawEntry cut{"cut.bin", Noise(5000, 5), 8};
    cut.DeclaredSize = 6000;
    for (const TRawEntry &c : {bomb, cut}) {
        SCOPED_TRACE(c.Name);
        fs::remove_all(Path("out"));
        EXPECT_EQ(ExtractFirst(SaveRaw(BuildZip({c}))), zipmsg::Decompression);
        EXPECT_TRUE(Listing(Path("out")).empty());
    }
}

TEST_F(ZipFile, ACrcMismatchKeepsTheOldFile) {
    TRawEntry wrong{"a.txt", "new bytes", 8};
    wrong.Crc = 12345;
    WriteBytes(Path("out/a.txt"), "old bytes");
    EXPECT_EQ(ExtractFirst(SaveRaw(BuildZip({wrong})), true),
              std::string(zipmsg::DataCorrupted) + "a.txt");
    EXPECT_EQ(ReadBytes(Path("out/a.txt")), "old bytes");
    EXPECT_EQ(Listing(Path("out")), std::vector<std::string>{"a.txt"});
}

TEST_F(ZipFile, ProgressCountsTheBytesAndCancellingLeavesNothingBehind) {
    const std::string big = Noise(200000, 6);
    const fs::path archive = Save({{"big.bin", big}});
    const std::string before = ReadBytes(archive);

    // Saving over the archive, cancelled after the first block: the old archive stays.
    std::atomic<bool> cancel{false};
    std::vector<std::uint64_t> saved;
    tZipFile zip;
    zip.SetEntryName(zip.AddFile(Path("src/big.bin").string()), "big.bin");
    zip.Cancel = &cancel;
    zip.OnCompressing = [&](tZipFile &, tZipFileEntry &, std::uint64_t done) {
        saved.push_back(done);
        cancel = true;
    };
    EXPECT_EQ(ErrorOf([&] { zip.SaveAs(archive.string()); }), zipmsg::Cancelled);
    EXPECT_EQ(ReadBytes(archive), before);
    EXPECT_EQ(Listing(Root()), (std::vector<std::string>{"p.zip", "src", "src/big.bin"}));
    EXPECT_EQ(saved, std::vector<std::uint64_t>{32768});

    // Extraction reports the bytes written, up to the size.
    tZipFile reader;
    reader.Open(archive.string());
    std::vector<std::uint64_t> extracted;
    reader.OnExtracting = [&](tZipFile &, tZipFileEntry &, std::uint64_t done) {
        extracted.push_back(done);
    };
    reader.Extract(0, "", Root().string());
    ASSERT_FALSE(extracted.empty());
    EXPECT_EQ(extracted.back(), big.size());
    EXPECT_TRUE(std::is_sorted(extracted.begin(), extracted.end()));

    // Cancelled while extracting: no file, no temporary one.
    fs::remove(Path("big.bin"));
    fs::create_directories(Path("out"));
    cancel = false;
    reader.Cancel = &cancel;
    reader.OnExtracting = [&](tZipFile &, tZipFileEntry &, std::uint64_t) { cancel = true; };
    EXPECT_EQ(ErrorOf([&] { reader.Extract(0, "", Path("out").string()); }), zipmsg::Cancelled);
    EXPECT_TRUE(Listing(Path("out")).empty());
}

} // namespace
} // namespace calv
