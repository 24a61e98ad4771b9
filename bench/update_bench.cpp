// The updater's archive and catalogue: a package of 50 MB of generated files written and
// extracted as the packager and the update wizard do it, and a catalogue of 1,000 entries read
// and listed as the wizard lists it. bench/zip_vs_gzip.sh times gzip -9 and zcat on the same
// files.
#include "update/upgrades_xml.h"
#include "update/zip_file.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace calv::bench {
namespace {

namespace fs = std::filesystem;

constexpr int FileCount = 20;
constexpr std::size_t FileSize = 2'621'440; // 2.5 MiB: 50 MiB in all

// Half the files are tables of numbers, as the shipped data; half a mix of bytes as programs
// hold them (runs of zeros, a small alphabet of common codes, the rest anything).
std::string Generated(int index) {
    std::string bytes;
    bytes.reserve(FileSize);
    std::uint64_t state = 0x9E3779B97F4A7C15ull * static_cast<std::uint64_t>(index + 1);
    const auto next = [&state] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::uint32_t>(state >> 33);
    };
    if (index % 2 == 0) {
        while (bytes.size() < FileSize) {
            bytes += "Station" + std::to_string(next() % 200) + ";";
            for (int month = 0; month < 12; ++month)
                bytes += std::to_string(next() % 4000 / 10.0).substr(0, 5) + ";";
            bytes += "\r\n";
        }
    } else {
        static const unsigned char common[16] = {0x48, 0x89, 0x8b, 0xe8, 0x0f, 0x85, 0xff, 0x24,
                                                 0x74, 0xc3, 0x41, 0x83, 0x45, 0x31, 0xc0, 0x10};
        while (bytes.size() < FileSize) {
            const std::uint32_t r = next();
            if (r % 4 == 0)
                bytes.append(r % 16 + 1, '\0');
            else if (r % 4 != 3)
                bytes += static_cast<char>(common[(r >> 8) % 16]);
            else
                bytes += static_cast<char>(r >> 16);
        }
    }
    bytes.resize(FileSize);
    return bytes;
}

// The files, made once per run: in $CALV_BENCH_ZIP_DATA when set (left there for
// zip_vs_gzip.sh), else in a scratch folder removed at exit.
class TPackageData {
public:
    static TPackageData &Get() {
        static TPackageData data;
        return data;
    }
    const std::vector<std::string> &Files() const { return m_files; }
    std::string Package() const { return (m_folder / "package.zip").string(); }
    std::string Output() const { return (m_folder / "out").string(); }

private:
    TPackageData() {
        const char *kept = std::getenv("CALV_BENCH_ZIP_DATA");
        m_keep = kept && *kept;
        m_folder =
            m_keep ? fs::path(kept)
                   : fs::temp_directory_path() / ("calv_bench_zip_" + std::to_string(::getpid()));
        fs::create_directories(m_folder / "files");
        for (int i = 0; i < FileCount; ++i) {
            const fs::path file = m_folder / "files" / ("file" + std::to_string(i) + ".bin");
            std::ofstream(file, std::ios::binary) << Generated(i);
            m_files.push_back(file.string());
        }
    }
    ~TPackageData() {
        std::error_code ec;
        if (!m_keep)
            fs::remove_all(m_folder, ec);
    }
    fs::path m_folder;
    bool m_keep = false;
    std::vector<std::string> m_files;
};

void SavePackage(const TPackageData &data) {
    tZipFile zip;
    for (const std::string &file : data.Files())
        zip.SetEntryName(zip.AddFile(file), "share/calvane/" + fs::path(file).filename().string());
    zip.SaveAs(data.Package());
}

void BM_ZipSaveAs(benchmark::State &state) {
    const TPackageData &data = TPackageData::Get();
    for (auto _ : state)
        SavePackage(data);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * FileCount *
                            static_cast<std::int64_t>(FileSize));
    state.counters["ratio"] = static_cast<double>(FileCount * FileSize) /
                              static_cast<double>(fs::file_size(data.Package()));
}
BENCHMARK(BM_ZipSaveAs)->Unit(benchmark::kMillisecond);

void BM_ZipExtract(benchmark::State &state) {
    const TPackageData &data = TPackageData::Get();
    SavePackage(data);
    for (auto _ : state) {
        tZipFile zip;
        zip.Open(data.Package());
        zip.Overwrite = true;
        for (int i = 0; i < zip.Count(); ++i)
            zip.Extract(i, "", data.Output());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * FileCount *
                            static_cast<std::int64_t>(FileSize));
}
BENCHMARK(BM_ZipExtract)->Unit(benchmark::kMillisecond);

// A catalogue of n entries, each with its four texts, read from its text and listed.
void BM_ListUpgrades(benchmark::State &state) {
    TUpgradesXML catalogue;
    catalogue.Clock = [] { return TDateTime{2025, 6, 11, 9, 30, 0}; };
    const auto n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i)
        catalogue.AddUpgrade("calvane.1." + std::to_string(i) + ".0.20250611.093000.zip", 1, i, 0,
                             0, TDateTime{2025, 6, 11, 9, 30, 0}, i % 3 == 0,
                             {"Nouveautés " + std::to_string(i), "Neues", "News", "Novità"},
                             std::string(64, 'a'), 1234567);
    const std::string text = catalogue.Text();
    std::size_t listed = 0;
    for (auto _ : state) {
        const TAUpgradeInfo2 list =
            TUpgradesXML::FromText(text).ListUpgrades(false, false, 2, 1, 0, 0);
        listed = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["listed"] = static_cast<double>(listed);
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ListUpgrades)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace calv::bench
