/*
 * Runs the heating demand calculation many times with drawn inputs and condenses the results into
 * a histogram and spread figures. RunUncertaintyAnalysis calculates once up front, then lets
 * workers take run numbers from a shared counter; UncertaintyRun seeds the draws, calculates the
 * zones and returns their weighted mean. Results go into one slot per run under a lock, which
 * keeps them in run order however the threads interleave. UncertaintyClasses, ProbabilityBelow and
 * SpreadOf work on plain values and need none of this.
 */
#include "reports/uncertainty.h"

#include "building/balance_pass.h"
#include "building/building.h"
#include "building/heated_zone.h"
#include "core/kinds.h"
#include "core/services.h"
#include "core/toolbox/error.h"
#include "core/toolbox/helpers.h"
#include "datamodule/plain_ui.h"
#include "datamodule/zone_calculation.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <mutex>
#include <thread>

namespace calv {

TUncertaintyHistogram UncertaintyClasses(std::span<const long double> values) {
    TUncertaintyHistogram classes{};
    if (values.empty())
        return classes;
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    const long double min = *lo, max = *hi;
    // Values from 100 to 220 give g = 10 and the bounds 90, 100, 110 and so on to 220 and 230.
    const long double g = (max - min) / 12;
    std::array<long double, UncertaintyClassCount> bounds{};
    bounds[0] = min - g;
    for (std::size_t k = 1; k <= 13; ++k)
        bounds[k] = min + static_cast<long double>(k - 1) * g;
    // Set exactly, because min + 12 * g may be rounded to just above max, and the maximum would
    // then drop into class 12.
    bounds[13] = max;
    bounds[14] = max + g;
    std::array<std::size_t, UncertaintyClassCount> counts{};
    for (long double v : values)
        for (std::size_t k = 0; k + 1 < UncertaintyClassCount; ++k)
            if (bounds[k] <= v && v < bounds[k + 1]) {
                ++counts[k];
                break;
            }
    long double cumulative = 0;
    const auto n = static_cast<long double>(values.size());
    for (std::size_t k = 0; k < UncertaintyClassCount; ++k) {
        const long double share = static_cast<long double>(counts[k]) / n;
        cumulative += share;
        // Only the shown bound is rounded; the counting above used the exact ones.
        classes[k] = {RoundTo(bounds[k], 0), share, cumulative};
    }
    return classes;
}

int ProbabilityBelow(long double cumulative) {
    // Rounds halves up: 0.125 becomes 12.5 + 0.5 = 13.
    return static_cast<int>(std::trunc(cumulative * 100 + 0.5L));
}

TSpread SpreadOf(std::span<const long double> values) {
    TSpread s;
    if (values.empty())
        return s;
    std::vector<long double> sorted(values.begin(), values.end());
    std::sort(sorted.begin(), sorted.end());
    const std::size_t n = sorted.size();
    // Summing in sorted order makes the result independent of the order of the runs.
    long double sum = 0;
    for (long double v : sorted)
        sum += v;
    s.Mean = sum / static_cast<long double>(n);
    if (n > 1) {
        long double squares = 0;
        for (long double v : sorted)
            squares += (v - s.Mean) * (v - s.Mean);
        s.StdDev = std::sqrt(squares / static_cast<long double>(n - 1));
    }
    const auto percentile = [&](long double p) {
        // With 11 values, p = 0.05 gives rank 0.5, halfway between the two smallest.
        const long double rank = p * static_cast<long double>(n - 1);
        const auto below = static_cast<std::size_t>(std::floor(rank));
        // Stops at the last value, which also covers a single value, where below and above are
        // both 0.
        const std::size_t above = std::min(below + 1, n - 1);
        const long double part = rank - static_cast<long double>(below);
        return sorted[below] + (sorted[above] - sorted[below]) * part;
    };
    s.Min = sorted.front();
    s.Max = sorted.back();
    s.P5 = percentile(0.05L);
    s.P50 = percentile(0.5L);
    s.P95 = percentile(0.95L);
    return s;
}

std::uint64_t RunSeed(std::uint64_t seed, int run) {
    // Two rounds of the splitmix64 finaliser: neighbouring runs and seeds give unrelated
    // streams.
    const auto mix = [](std::uint64_t z) {
        z += 0x9E3779B97F4A7C15ULL;
        z = (z ^ (z >> 30U)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27U)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31U);
    };
    // Mixing the seed before the run comes in keeps seed 1 with run 2 apart from seed 2 with run
    // 1; a plain XOR gives 3 for both.
    return mix(mix(seed) ^ static_cast<std::uint64_t>(run));
}

TCalcMode ResultZoneMode(TCalcMode calculationMode) {
    return IsMinergieMode(calculationMode) ? ModeProof : calculationMode;
}

TCalcRequest UncertaintyRequest(TNorm norm) {
    TCalcRequest request;
    request.Norm = norm;
    request.Mode = ResultZoneMode(CalcModeOf(norm));
    request.ZoneModes = TZoneModes::AllInMode;
    return request;
}

TUncertaintyRun UncertaintyRun(const TProjectView &project, const TCalcRequest &request,
                               TDrawSource &draws, std::uint64_t seed, int run) {
    // Restarting here makes a run depend on seed and run number alone, not on what this draw
    // source did before.
    draws.Start(RunSeed(seed, run));
    // A copy, because the request is shared by the workers while the draws belong to one of them.
    TCalcRequest drawn = request;
    drawn.Draws = &draws;
    TUncertaintyRun out;
    TCalcPass pass(project, drawn);
    std::vector<const TElemZoneHeated *> zones;
    for (const TElement *zone : project.Building.HeatedZones())
        if (const auto *heated = dynamic_cast<const TElemZoneHeated *>(zone)) {
            zones.push_back(heated);
            TCalcPass::SetZoneMode(*heated, drawn.Mode);
        }
    long double areaSum = 0, weighted = 0;
    int index = 0;
    for (const TElemZoneHeated *zone : zones) {
        TElementList scratch;
        const TZoneTotals totals = PostCalculateZoneTotals(
            pass, *zone, index++, TCalcPass::ZoneDescendants(*zone, scratch));
        out.Zones.push_back(totals);
        areaSum += totals.ReferenceArea;
        weighted += totals.ReferenceArea * totals.HeatingDemand;
    }
    // Zones of 100 m² at 200 and 300 m² at 100 give 50000 / 400 = 125. Without any area the mean
    // is 0 instead of a division by zero.
    out.Mean = areaSum == 0 ? 0 : RoundTo(weighted / areaSum, 1);
    return out;
}

namespace {

// The project of a source, read once into a data module of its own on the calling thread.
struct TSourceProject {
    // The order of the members matters: Dm is built with Ui and Installer with Dm, and they are
    // destroyed in reverse.
    TPlainDataModuleUi Ui;
    TdmCalvane Dm;
    TServicesInstaller Installer;
    // The standard the source asks for, when it asks one.
    std::unique_ptr<TCalcPass> Context;

    explicit TSourceProject(const TUncertaintySource &source)
        : Dm(source.Settings, Ui), Installer(Dm) {
        Dm.LoadReferenceData();
        if (!source.ProjectText.empty())
            Dm.OpenProjectSnapshot(source.ProjectText, source.ProjectFile);
        else if (!Dm.OpenProject(source.ProjectFile, 0))
            Dm.CloseProject(false);
        if (Dm.Building() == nullptr)
            throw Error("\"" + source.ProjectFile + "\" could not be opened");
        Context = OpenNormContext(Dm, source.Norm);
    }
};

} // namespace

TUncertaintyResult RunUncertaintyAnalysis(const TUncertaintySource &source,
                                          const TUncertaintyOptions &options) {
    // Has to live until the analysis returns, since the view passed on refers to its building and
    // reference data.
    TSourceProject project(source);
    const auto *building = dynamic_cast<const TElemBuilding *>(project.Dm.Building());
    if (!building)
        throw Error("No building");
    return RunUncertaintyAnalysis({*building, project.Dm.ReferenceData()},
                                  UncertaintyRequest(NormOf(project.Dm.NormIndex())), options);
}

TUncertaintyResult RunUncertaintyAnalysis(const TProjectView &project, const TCalcRequest &request,
                                          const TUncertaintyOptions &options) {
    // A glazing link finds its record at its first ask, and the layers' U is kept at its first
    // working-out: one calculation on this thread makes them, so that the workers only read.
    CalculateHeatedZones(project, request);
    const int total = std::max(options.Runs, 0);
    // hardware_concurrency may return 0; the clamp makes that 1. Eight threads for three runs
    // become three.
    unsigned threads = options.Threads == 0 ? std::thread::hardware_concurrency() : options.Threads;
    threads = std::clamp<unsigned>(threads, 1, std::max(1, total));

    std::vector<std::optional<TUncertaintyRun>> runs(static_cast<std::size_t>(total));
    std::atomic<int> next{0};
    std::atomic<bool> stop{false};
    // Guards runs, done, failure and the calls to Progress.
    std::mutex lock;
    int done = 0;
    std::exception_ptr failure;
    const auto cancelled = [&] {
        return stop.load() || (options.Cancel != nullptr && options.Cancel->load());
    };

    const auto work = [&] {
        try {
            TDrawSource draws;
            for (;;) {
                if (cancelled())
                    return;
                // Hands each number to exactly one worker; a number of total or more ends the
                // worker.
                const int r = next.fetch_add(1);
                if (r >= total)
                    return;
                TUncertaintyRun run = UncertaintyRun(project, request, draws, options.Seed, r);
                // Taken only after the calculation, so the runs themselves go on in parallel.
                const std::lock_guard guard(lock);
                runs[static_cast<std::size_t>(r)] = std::move(run);
                ++done;
                if (options.Progress)
                    options.Progress(done, total);
            }
        } catch (...) {
            // An exception leaving a thread would end the program, so the first is kept for the
            // caller and stop keeps further runs from starting.
            const std::lock_guard guard(lock);
            if (!failure)
                failure = std::current_exception();
            stop = true;
        }
    };
    if (threads == 1) {
        work();
    } else {
        // The jthreads join at the end of this block, so failure and runs can be read below
        // without the lock.
        std::vector<std::jthread> pool;
        for (unsigned t = 0; t < threads; ++t)
            pool.emplace_back(work);
    }
    if (failure)
        std::rethrow_exception(failure);

    TUncertaintyResult result;
    for (auto &run : runs)
        if (run)
            result.Runs.push_back(std::move(*run));
    // Judged by the count: a cancel that arrives after the last run has started leaves the result
    // complete and not cancelled.
    result.Cancelled = static_cast<int>(result.Runs.size()) < total;
    return result;
}

} // namespace calv
