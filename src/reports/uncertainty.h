#pragma once
// The uncertainty analysis: the building's heating demand computed many times, every uncertain
// input drawn anew each time, and the spread of the results as 15 classes with their cumulative
// shares. A run is a calculation of the project given draws in its request: the runs go to
// worker threads that all read the one project, each with its own draws; run r draws from a
// generator seeded from the analysis's seed and r alone, so the results are the same whatever
// the number of threads. No worker opens a data module or reads a file.
#include "building/calc_request.h"
#include "building/post_calc.h"
#include "datamodule/datamodule.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace calv {

inline constexpr int DefaultUncertaintyRuns = 501;
inline constexpr std::size_t UncertaintyClassCount = 15;

// One run: each heated zone's Qh [MJ/m²] and AE [m²], in the building's order, and the
// area-weighted mean rounded to one decimal.
struct TUncertaintyRun {
    std::vector<TZoneTotals> Zones;
    long double Mean = 0;
};

// One class of the histogram: its lower bound (whole number), the share of the runs in it and
// the cumulative share up to and including it.
struct TUncertaintyClass {
    long double Bound = 0;
    long double Share = 0;
    long double Cumulative = 0;
};
using TUncertaintyHistogram = std::array<TUncertaintyClass, UncertaintyClassCount>;

// min and max of the values, step g = (max − min) / 12; bounds min − g, min, min + g, ...,
// max, max + g. A value v counts in class k when bound k ≤ v < bound k+1, the maximum in
// class 13; the first and the last class stay empty. All values equal: every share 0.
TUncertaintyHistogram UncertaintyClasses(std::span<const long double> values);

// The probability [%] of a demand below a class's upper end, from its cumulative share:
// cumulative × 100 + 0.5, truncated. The probability above is 100 minus it.
int ProbabilityBelow(long double cumulative);

// Mean, sample standard deviation (0 for one value) and the percentiles interpolated between
// the sorted values (rank p × (n − 1)). All 0 without values.
struct TSpread {
    long double Mean = 0, StdDev = 0, Min = 0, P5 = 0, P50 = 0, P95 = 0, Max = 0;
};
TSpread SpreadOf(std::span<const long double> values);

// The seed of run r of an analysis seeded with seed.
std::uint64_t RunSeed(std::uint64_t seed, int run);

// The zone mode of the result windows: the calculation mode, the Minergie modes taken as the
// proof's.
TCalcMode ResultZoneMode(TCalcMode calculationMode);

// The request of an analysis under the standard: every heated zone in the standard's mode,
// the Minergie modes taken as the proof's; no what-if record, no month names.
TCalcRequest UncertaintyRequest(TNorm norm);

// One perturbed run of the project: draws started from RunSeed(seed, run) and given to the
// request's calculation. The project is read, never changed.
TUncertaintyRun UncertaintyRun(const TProjectView &project, const TCalcRequest &request,
                               TDrawSource &draws, std::uint64_t seed, int run);

// Where the analysis takes the project from when the caller has none at hand: the file, or the
// project as it stands in memory, read once with these settings, under the standard given or
// the project's own.
struct TUncertaintySource {
    TDataModuleSettings Settings;
    std::string ProjectFile;
    std::optional<int> Norm;
    // Not empty: the project as TdmCalvane::ProjectSnapshot wrote it, read in place of the file
    // (which then only names it in messages).
    std::string ProjectText;
};

struct TUncertaintyOptions {
    int Runs = DefaultUncertaintyRuns;
    std::uint64_t Seed = 0;
    // 0: one per core; never more than the runs.
    unsigned Threads = 1;
    // Called after each completed run with the count done and the count asked, one call at a
    // time, from the worker threads.
    std::function<void(int done, int total)> Progress;
    // Set from any thread: the runs not yet started are not started.
    const std::atomic<bool> *Cancel = nullptr;
};

struct TUncertaintyResult {
    std::vector<TUncertaintyRun> Runs; // the completed runs in run order
    bool Cancelled = false;
};

// The analysis of the project under the request (UncertaintyRequest): the workers share the
// project and draw each for itself. The first error of a run stops every worker and is thrown
// once they are done.
TUncertaintyResult RunUncertaintyAnalysis(const TProjectView &project, const TCalcRequest &request,
                                          const TUncertaintyOptions &options);
// The same over the project of the source, read once on the calling thread.
TUncertaintyResult RunUncertaintyAnalysis(const TUncertaintySource &source,
                                          const TUncertaintyOptions &options);

} // namespace calv
