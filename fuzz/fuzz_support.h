#pragma once
// Shared pieces of the fuzz targets: a scratch folder of the process, files written from the
// input bytes, and where the shipped data lies.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <stdlib.h> // mkdtemp

namespace calv::fuzz {

// A folder of this process under the system's temporary folder, removed at exit. The readers
// take file names, so each input goes through a file here.
inline const std::filesystem::path &ScratchFolder() {
    // The folder goes with the object that names it: a handler of its own registered while
    // the object was being made would run after the object was gone, and remove nothing.
    struct TScratch {
        std::filesystem::path Path;
        ~TScratch() {
            std::error_code ec;
            std::filesystem::remove_all(Path, ec);
        }
    };
    static const TScratch scratch{[] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "calv_fuzz_XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        return std::filesystem::path(pattern);
    }()};
    return scratch.Path;
}

inline std::string WriteScratchFile(const std::string &name, const std::uint8_t *data,
                                    std::size_t size) {
    const std::filesystem::path p = ScratchFolder() / name;
    std::ofstream(p, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
    return p.string();
}

inline std::string ShippedData() {
    return CALV_SOURCE_DIR "/data";
}

} // namespace calv::fuzz
