#pragma once
// What the updater's tests share: a scratch folder per test, small file helpers, and a zip
// writer of its own that writes whatever bytes a case needs (names that differ between the
// directory and the entry's header, wrong sizes, odd methods), which no sound writer would.
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <sys/wait.h>

namespace calv::test {

namespace fs = std::filesystem;

class TScratchFolder : public ::testing::Test {
protected:
    fs::path Path(const std::string &relative) const { return m_folder / relative; }
    const fs::path &Root() const { return m_folder.Path(); }

public:
    static void WriteBytes(const fs::path &path, const std::string &bytes) {
        fs::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    static std::string ReadBytes(const fs::path &path) { return test::ReadBytes(path); }
    // Every file and folder below root, as paths relative to it, sorted.
    static std::vector<std::string> Listing(const fs::path &root) {
        std::vector<std::string> names;
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(root, ec);
             it != fs::recursive_directory_iterator(); ++it)
            names.push_back(fs::relative(it->path(), root).string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    TempFolder m_folder{"update"};
};

// One entry as the hand-made archive stores it.
struct TRawEntry {
    TRawEntry(std::string name, std::string data, std::uint16_t method = 0)
        : Name(std::move(name)), Data(std::move(data)), Method(method) {}
    std::string Name;
    std::string Data;
    std::uint16_t Method = 0; // 0 stored, 8 deflated; any other number stores Data as it is
    std::optional<std::string> LocalName;
    std::optional<std::uint32_t> DeclaredSize;
    std::optional<std::uint32_t> Crc;
    std::uint32_t ExternalAttributes = 0100644u << 16;
    std::uint16_t MadeBy = (3u << 8) | 20u;
    std::uint16_t VersionNeeded = 20;
};

inline std::string RawDeflate(const std::string &data) {
    z_stream zs{};
    deflateInit2(&zs, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&zs, static_cast<uLong>(data.size())), '\0');
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = reinterpret_cast<Bytef *>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

inline void Put16(std::string &s, std::uint32_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
inline void Put32(std::string &s, std::uint32_t v) {
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}
inline std::uint32_t Get16(const std::string &s, std::size_t at) {
    return static_cast<unsigned char>(s[at]) | (static_cast<unsigned char>(s[at + 1]) << 8);
}
inline std::uint32_t Get32(const std::string &s, std::size_t at) {
    return Get16(s, at) | (Get16(s, at + 2) << 16);
}

// A whole archive of the entries, with the comment after its end record.
inline std::string BuildZip(const std::vector<TRawEntry> &entries,
                            const std::string &comment = {}) {
    std::string file;
    std::string directory;
    for (const TRawEntry &e : entries) {
        const std::string stored = e.Method == 8 ? RawDeflate(e.Data) : e.Data;
        const auto crc = e.Crc.value_or(static_cast<std::uint32_t>(crc32(
            0, reinterpret_cast<const Bytef *>(e.Data.data()), static_cast<uInt>(e.Data.size()))));
        const auto size = e.DeclaredSize.value_or(static_cast<std::uint32_t>(e.Data.size()));
        const std::string localName = e.LocalName.value_or(e.Name);
        const auto offset = static_cast<std::uint32_t>(file.size());
        Put32(file, 0x04034B50);
        Put16(file, e.VersionNeeded);
        Put16(file, 0);
        Put16(file, e.Method);
        Put16(file, 0);
        Put16(file, 0x21);
        Put32(file, crc);
        Put32(file, static_cast<std::uint32_t>(stored.size()));
        Put32(file, size);
        Put16(file, static_cast<std::uint32_t>(localName.size()));
        Put16(file, 0);
        file += localName;
        file += stored;
        Put32(directory, 0x02014B50);
        Put16(directory, e.MadeBy);
        Put16(directory, e.VersionNeeded);
        Put16(directory, 0);
        Put16(directory, e.Method);
        Put16(directory, 0);
        Put16(directory, 0x21);
        Put32(directory, crc);
        Put32(directory, static_cast<std::uint32_t>(stored.size()));
        Put32(directory, size);
        Put16(directory, static_cast<std::uint32_t>(e.Name.size()));
        Put16(directory, 0);
        Put16(directory, 0);
        Put16(directory, 0);
        Put16(directory, 0);
        Put32(directory, e.ExternalAttributes);
        Put32(directory, offset);
        directory += e.Name;
    }
    const auto dirOffset = static_cast<std::uint32_t>(file.size());
    file += directory;
    Put32(file, 0x06054B50);
    Put16(file, 0);
    Put16(file, 0);
    Put16(file, static_cast<std::uint32_t>(entries.size()));
    Put16(file, static_cast<std::uint32_t>(entries.size()));
    Put32(file, static_cast<std::uint32_t>(directory.size()));
    Put32(file, dirOffset);
    Put16(file, static_cast<std::uint32_t>(comment.size()));
    file += comment;
    return file;
}

// What a strict XML parser (Python's expat, which refuses every well-formedness error: bytes
// that are not UTF-8, characters XML has no place for, references to them) says of file: empty
// when it reads it; unset when no Python 3 is there to ask.
inline std::optional<std::string> StrictXmlError(const fs::path &file) {
    const fs::path script = file.parent_path() / "strict_xml.py";
    std::ofstream(script) << "import sys, xml.parsers.expat\n"
                             "p = xml.parsers.expat.ParserCreate()\n"
                             "try:\n"
                             "    p.Parse(open(sys.argv[1], 'rb').read(), True)\n"
                             "except xml.parsers.expat.ExpatError as e:\n"
                             "    print(e)\n"
                             "    sys.exit(1)\n";
    std::optional<std::string> said;
    for (const char *python : {"/usr/bin/python3", "python3"}) {
        const std::string command =
            std::string(python) + " '" + script.string() + "' '" + file.string() + "' 2>&1";
        FILE *pipe = ::popen(command.c_str(), "r");
        if (!pipe)
            continue;
        std::string out;
        char buffer[4096];
        while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
            out.append(buffer, n);
        const int status = ::pclose(pipe);
        // 127: the shell found no such program.
        if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
            continue;
        said = status == 0 ? std::string() : (out.empty() ? std::string("failed") : out);
        break;
    }
    fs::remove(script);
    return said;
}

} // namespace calv::test
