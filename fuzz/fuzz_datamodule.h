#pragma once
// The data module as the fuzz targets start it: a copy of the shipped reference data in the
// scratch folder, a fresh user folder, a fixed clock and override seed.
#include "datamodule/datamodule.h"
#include "fuzz_support.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace calv::fuzz {

// The shipped glazings, materials and dictionary with at most one climate file (none when
// climateFile is empty): reading every climate file at each start would cut the inputs tried.
// Made once per process.
inline std::string ScratchDataFolder(const std::string &climateFile) {
    namespace fs = std::filesystem;
    static const std::string folder = [&] {
        const fs::path from = ShippedData();
        const fs::path to = ScratchFolder() / "data";
        fs::create_directories(to / "CLM");
        fs::copy(from / "GLZ", to / "GLZ", fs::copy_options::recursive);
        fs::copy(from / "MCT", to / "MCT", fs::copy_options::recursive);
        fs::copy_file(from / "dico.kbm", to / "dico.kbm");
        if (!climateFile.empty())
            fs::copy_file(from / "CLM" / climateFile, to / "CLM" / climateFile);
        return to.string();
    }();
    return folder;
}

// The bytes of the user files, to know whether a start changed them.
inline std::string UserFiles() {
    std::string all;
    for (const char *name : {"MCT/matcust.mt2", "MCT/compcust.cmt", "GLZ/customs.GL3"}) {
        std::ifstream in(ScratchFolder() / "user" / name, std::ios::binary);
        all += std::string(std::istreambuf_iterator<char>(in), {}) + '\0';
    }
    return all;
}

inline TDataModuleSettings Settings(const std::string &dataFolder) {
    TDataModuleSettings s;
    s.DataFolder = dataFolder;
    s.UserFolder = (ScratchFolder() / "user").string();
    s.UserName = "fuzz";
    s.Clock = [] { return TDateTime{2025, 1, 2, 3, 4, 5}; };
    s.OverrideSeed = 1;
    return s;
}

} // namespace calv::fuzz
