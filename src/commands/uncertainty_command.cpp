/*
 * Runs the uncertainty analysis on a project and prints, per zone and in total, the heating demand
 * at the entered values beside its spread over the runs. The project is prepared and checked
 * first, then one view of it feeds both the single calculation and the runs. Printing starts only
 * after both have succeeded. The seed is part of the output, so a run with a drawn seed can be
 * repeated.
 */
#include "commands/uncertainty_command.h"

#include "datamodule/zone_calculation.h"
#include "reports/uncertainty.h"
#include "systems/system.h"

#include <charconv>
#include <ostream>
#include <random>
#include <vector>

namespace calv {

namespace {

// Two draws fill the 64 bits: the first is shifted into the upper half and the second lands in the
// lower, where the shift left zeros.
std::uint64_t SystemSeed() {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32U) ^ device();
}

// Writes ten columns, which must keep the order of the "Zone" heading line: name, area and Qh,
// then the seven statistics.
void SpreadLine(std::ostream &out, const std::string &name, long double area, long double qh,
                const TSpread &s) {
    out << name << '\t' << FixedText(area) << '\t' << FixedText(qh);
    for (long double v : {s.Mean, s.StdDev, s.Min, s.P5, s.P50, s.P95, s.Max})
        out << '\t' << FixedText(v);
    out << '\n';
}

} // namespace

std::optional<std::uint64_t> ParseSeed(std::string_view text) {
    // Digits only: from_chars alone would take a prefix of "12abc" and a sign.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    std::uint64_t seed = 0;
    // A value too large for 64 bits comes back as an error: 18446744073709551615 is accepted,
    // 18446744073709551616 gives none.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return seed;
}

int RunUncertaintyCommand(TdmCalvane &dm, const std::string &fileName,
                          const TUncertaintyCliOptions &options, std::ostream &out,
                          std::ostream &err) {
    TCalcOptions calc;
    calc.Norm = options.Norm;
    calc.Report = options.Report;
    if (const auto status = PrepareProject(dm, fileName, calc, err))
        return *status;
    const std::unique_ptr<TCalcPass> context = OpenNormContext(dm, calc.Norm);
    // Asked once the context is open, so it covers a standard named in the options as well as the
    // project's own.
    if (IsSbemNorm(dm.NormIndex())) {
        err << "calvane-cli: " << fileName
            << ": the UK SBEM standard is calculated by its external engine, which this tool does "
               "not run\n";
        return 1;
    }
    if (!dm.IsReadyForCalculus(false)) {
        PrintCheckMessages(dm, err);
        err << "calvane-cli: " << fileName << ": Not ready for calculus\n";
        return 1;
    }
    // Settled before the analysis because the same value is both used and printed. A given seed of
    // 0 is kept, as the test is for presence.
    const std::uint64_t seed = options.Seed ? *options.Seed : SystemSeed();
    TBuildingCalculation entered;
    TUncertaintyResult result;
    try {
        // The runs read the project this command opened, as the entered figures do.
        const TProjectView project = OpenProjectView(dm);
        entered = CalculateHeatedZones(project, OpenProjectRequest(dm));
        TUncertaintyOptions run;
        run.Runs = options.Runs;
        run.Seed = seed;
        run.Threads = options.Threads;
        result = RunUncertaintyAnalysis(project, UncertaintyRequest(NormOf(dm.NormIndex())), run);
    } catch (const std::exception &e) {
        err << "calvane-cli: " << fileName << ": " << e.what() << '\n';
        return 1;
    }
    out << "Seed\t" << seed << '\n'
        << "Runs\t" << result.Runs.size() << '\n'
        << "Zone\tAE [m2]\tQh [MJ/m2]\tMean [MJ/m2]\tStandard deviation [MJ/m2]\tMinimum "
           "[MJ/m2]\tP5 [MJ/m2]\tP50 [MJ/m2]\tP95 [MJ/m2]\tMaximum [MJ/m2]\n";
    // Zones are matched by position. A run with fewer zones adds nothing to the later ones, so
    // their sample can be smaller than the number of runs.
    for (std::size_t i = 0; i < entered.Zones.size(); ++i) {
        std::vector<long double> values;
        for (const TUncertaintyRun &r : result.Runs)
            if (i < r.Zones.size())
                values.push_back(r.Zones[i].HeatingDemand);
        const TZoneCalculation &z = entered.Zones[i];
        SpreadLine(out, z.Name, z.ReferenceArea, z.HeatingDemand, SpreadOf(values));
    }
    // One value per run, so the total line shows how the whole building varies. Its percentiles
    // are not derived from those of the zones.
    std::vector<long double> means;
    for (const TUncertaintyRun &r : result.Runs)
        means.push_back(r.Mean);
    const TZoneCalculation total = entered.Total();
    SpreadLine(out, "Total", total.ReferenceArea, total.HeatingDemand, SpreadOf(means));
    if (options.Histogram) {
        out << "\nClass\tBound [MJ/m2]\tShare\tCumulative\n";
        // Built from the same means as the total line, so the two describe one sample. Classes are
        // numbered from 1 in the output.
        const TUncertaintyHistogram classes = UncertaintyClasses(means);
        for (std::size_t k = 0; k < classes.size(); ++k)
            out << k + 1 << '\t' << FixedText(classes[k].Bound) << '\t'
                << FixedText(classes[k].Share) << '\t' << FixedText(classes[k].Cumulative) << '\n';
    }
    return 0;
}

} // namespace calv
