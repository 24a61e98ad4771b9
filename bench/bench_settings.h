#pragma once
// What every benchmark's data module starts from: the shipped reference data, a user folder of
// its own under the run's scratch folder and a fixed clock.
#include "datamodule/datamodule.h"

#include <filesystem>

namespace calv::bench {

inline TDateTime FixedDate() {
    return TDateTime{2025, 6, 11, 9, 30, 0};
}

inline TDataModuleSettings BenchSettings(const std::filesystem::path &folder) {
    std::filesystem::create_directories(folder / "user");
    TDataModuleSettings s;
    s.DataFolder = CALV_BENCH_DATA_DIR;
    s.UserFolder = (folder / "user").string();
    s.UserName = "bench";
    s.Clock = FixedDate;
    s.OverrideSeed = 1;
    return s;
}

} // namespace calv::bench
