#pragma once
// calvane-cli uncertainty: the analysis of the uncertainty window printed as figures.
#include "commands/calc_command.h"

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace calv {

struct TUncertaintyCliOptions {
    std::optional<int> Norm;
    int Runs = 501;
    // Unset: drawn from the system's random source and printed, so the run can be repeated.
    std::optional<std::uint64_t> Seed;
    unsigned Threads = 0; // 0: one per core
    bool Histogram = false;
    // The report options the readiness check sees, as calc takes them.
    TReportOptions Report = TReportOptions::AtStart();
};

// A seed as "--seed" takes it: decimal digits of any value up to 2^64 - 1, every seed the
// command prints; none for anything else.
std::optional<std::uint64_t> ParseSeed(std::string_view text);

// After the readiness check: the seed, then per heated zone its area, Qh at the entered values
// and the spread of the runs' Qh, then the total over the runs' area-weighted means; with the
// histogram its 15 classes. Exit statuses as RunCalc's.
int RunUncertaintyCommand(TdmCalvane &dm, const std::string &fileName,
                          const TUncertaintyCliOptions &options, std::ostream &out,
                          std::ostream &err);

} // namespace calv
