// Update packages through the archive reader and its extraction into a folder of their own.
// Whatever the archive holds, nothing may appear outside that folder, no link anywhere, and no
// file but those whose extraction succeeded: a failed entry leaves no temporary file behind.
#include "core/toolbox/error.h"
#include "fuzz_support.h"
#include "update/zip_file.h"

#include <set>

using namespace calv;

namespace {

namespace fs = std::filesystem;

// Larger entries are skipped: their extraction would only spend the run writing bytes.
constexpr std::uint32_t MaxExtracted = 1u << 20;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string archive = fuzz::WriteScratchFile("in.zip", data, size);
    const fs::path box = fuzz::ScratchFolder() / "box";
    const fs::path target = box / "target";
    std::error_code ec;
    fs::remove_all(box, ec);
    fs::create_directories(target);

    std::set<fs::path> extracted;
    {
        tZipFile zip;
        try {
            zip.Open(archive);
        } catch (const Error &) {
        }
        for (int i = 0; i < zip.Count(); ++i) {
            const tZipFileEntry &e = zip.Entry(i);
            if (e.UncompressedSize > MaxExtracted)
                continue;
            try {
                zip.Extract(i, "", target.string());
                extracted.insert((target / (e.Folder + e.FileName)).lexically_normal());
            } catch (const Error &) {
            }
        }
    }

    // The scratch folder holds the archive and the box, the box the target and nothing else.
    for (auto it = fs::recursive_directory_iterator(fuzz::ScratchFolder());
         it != fs::recursive_directory_iterator(); ++it) {
        const fs::path &p = it->path();
        if (it->is_symlink())
            std::abort();
        if (p == archive || p == box || p == target)
            continue;
        const auto [end, inTarget] =
            std::mismatch(target.begin(), target.end(), p.begin(), p.end());
        if (end != target.end())
            std::abort();
        if (it->is_regular_file() && !extracted.count(p.lexically_normal()))
            std::abort();
    }
    fs::remove_all(box, ec);
    return 0;
}
