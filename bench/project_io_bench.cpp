// Reading, writing and editing large projects: the paths a user waits on when opening, saving
// and working in a big building. Each benchmark runs on generated projects of 300 to 30000
// elements and reports elements per second and the fitted complexity.
#include "bench_settings.h"
#include "project_generator.h"

#include "building/building.h"
#include "core/element.h"
#include "core/model_list.h"
#include "core/toolbox/error.h"
#include "core/toolbox/helpers.h"
#include "core/toolbox/text_blocks.h"
#include "core/toolbox/text_file.h"
#include "datamodule/datamodule.h"
#include "datamodule/plain_ui.h"
#include "datamodule/project_file.h"
#include "datamodule/zone_calculation.h"
#include "reports/batch_file.h"
#include "reports/sia_report.h"
#include "sbem/sbem_reader.h"
#include "sbem/sbem_writer.h"
#include "systems/solar.h"
#include "systems/system_figures.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <malloc.h>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unistd.h>
#include <utility>
#include <vector>

namespace calv::bench {
namespace {

namespace fs = std::filesystem;

TProjectWriteInfo WriteInfo() {
    TProjectWriteInfo info;
    info.Clock = FixedDate;
    return info;
}

struct TSample {
    std::string Path;
    std::string Text;
    TGeneratedProject Info;
};

// A project read outside the data module, with models and version of its own, its reference
// entries in an overlay on the data module's library.
struct TLocalProject {
    explicit TLocalProject(TdmCalvane &dm)
        : Overlay(dm.Library()), Parts(Overlay.Glazings(), Overlay.Materials(), Overlay.Stations(),
                                       Models, Building, FileVersion) {}
    TLocalProject(TdmCalvane &dm, const std::string &fileName) : TLocalProject(dm) {
        ReadProject(fileName, Parts);
    }

    TReferenceOverlay Overlay;
    TModelList Models;
    std::unique_ptr<TElement> Building;
    int FileVersion = -1;
    TProjectParts Parts;
};

// The first line where two texts differ, for the generator's self-check.
std::string FirstDifference(const std::string &expected, const std::string &actual) {
    const auto a = SplitLines(expected);
    const auto b = SplitLines(actual);
    for (std::size_t i = 0; i < a.size() || i < b.size(); ++i) {
        const std::string x = i < a.size() ? a[i] : "<end>";
        const std::string y = i < b.size() ? b[i] : "<end>";
        if (x != y)
            return "line " + std::to_string(i + 1) + ": generated \"" + x + "\", rewritten \"" + y +
                   "\"";
    }
    return {};
}

int CountWithTrash(const TElement &e) {
    int n = 1;
    for (const auto &c : e.Children())
        n += CountWithTrash(*c);
    for (const auto &c : e.Trash())
        n += CountWithTrash(*c);
    return n;
}

// One headless data module with the shipped reference data for the whole run, and the
// generated projects, each written once to a scratch folder.
class TEnvironment {
public:
    static TEnvironment &Get() {
        static TEnvironment env;
        return env;
    }

    TdmCalvane &Dm() { return m_dm; }

    const TSample &Sample(int elements, const TGeneratorOptions &options = {}) {
        const std::tuple key{elements, options.EnergySystems, options.SharedConstructions};
        auto it = m_samples.find(key);
        if (it != m_samples.end())
            return it->second;
        TSample s;
        TextFileWriter out;
        s.Info =
            GenerateProject(out, elements, {m_dm.Glazings(), m_dm.Materials(), m_dm.Stations()},
                            WriteInfo(), DefaultGeneratorSeed, options);
        s.Path = (m_folder / ("generated_" + std::to_string(elements) +
                              (options.EnergySystems ? "_systems" : "") +
                              (options.SharedConstructions ? "_shared" : "") + ".bld"))
                     .string();
        out.Commit(s.Path);
        {
            // The element classes write every input of their kind in their own order: the
            // sample is the generated project as the program saves it.
            TLocalProject p(m_dm, s.Path);
            TextFileWriter saved;
            WriteProjectText(saved, p.Parts, WriteInfo());
            s.Text = saved.Text();
            saved.Commit(s.Path);
        }
        CheckRoundTrip(s);
        return m_samples.emplace(key, std::move(s)).first->second;
    }

    // The open project of the data module is this sample, freshly read.
    void OpenInDataModule(const TSample &s) {
        m_dm.CloseProject(false);
        if (!m_dm.OpenProject(s.Path, 0) || !m_dm.Building())
            throw Error("The data module did not open " + s.Path);
    }

    std::string ScratchFile(const std::string &name) const { return (m_folder / name).string(); }

private:
    TEnvironment()
        : m_folder(fs::temp_directory_path() / ("calv_bench_" + std::to_string(::getpid()))),
          m_dm(BenchSettings(m_folder), m_ui), m_installer(m_dm) {
        for (const auto &m : m_dm.StartupMessages())
            std::fprintf(stderr, "calv_bench: %s\n", m.c_str());
        for (const auto &m : m_dm.LoadReferenceData())
            std::fprintf(stderr, "calv_bench: %s\n", m.c_str());
    }

    ~TEnvironment() {
        m_dm.CloseProject(false);
        std::error_code ec;
        fs::remove_all(m_folder, ec);
    }

    // The generated text is what the program itself writes for that project: a read followed
    // by a write must give it back byte for byte, else the benchmarks would measure something
    // else than a real project.
    void CheckRoundTrip(const TSample &s) {
        TLocalProject p(m_dm, s.Path);
        const int read = CountWithTrash(*p.Building);
        if (read != s.Info.Elements || p.Models.Count() != s.Info.Models)
            throw Error("Generated project read back with " + std::to_string(read) +
                        " elements and " + std::to_string(p.Models.Count()) +
                        " models; generated " + std::to_string(s.Info.Elements) + " and " +
                        std::to_string(s.Info.Models));
        TextFileWriter out;
        WriteProjectText(out, p.Parts, WriteInfo());
        if (const std::string diff = FirstDifference(s.Text, out.Text()); !diff.empty())
            throw Error("Generated project does not survive a read and write: " + diff);
    }

    fs::path m_folder;
    TPlainDataModuleUi m_ui;
    TdmCalvane m_dm;
    TServicesInstaller m_installer;
    std::map<std::tuple<int, bool, bool>, TSample> m_samples;
};

void ReportElements(benchmark::State &state, int elements) {
    state.SetComplexityN(elements);
    state.counters["elements"] = elements;
    state.counters["elements/s"] =
        benchmark::Counter(elements, benchmark::Counter::kIsIterationInvariantRate);
}

// Runs body(environment, sample) on the generated project of the benchmark's size; a failure
// skips the benchmark with its message.
template <class Body>
void Measure(benchmark::State &state, Body &&body, const TGeneratorOptions &options = {}) {
    try {
        TEnvironment &env = TEnvironment::Get();
        const TSample &s = env.Sample(static_cast<int>(state.range(0)), options);
        body(env, s);
        ReportElements(state, s.Info.Elements);
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
    }
}

// ---- reading and writing ----------------------------------------------------------------------

// The project file read into fresh objects: file, code page, reference blocks, models, element
// tree, GUID registry.
void BM_ReadProject(benchmark::State &state) {
    Measure(state, [&](TEnvironment &env, const TSample &s) {
        TLocalProject p(env.Dm());
        for (auto _ : state) {
            ReadProject(s.Path, p.Parts);
            state.PauseTiming();
            p.Building.reset();
            p.Models.Clear();
            state.ResumeTiming();
        }
    });
}

// The heap a read holds at its fullest, per element block: the tokenized text of the file and
// the whole tree read from it, just before the text is freed (where massif puts the peak of a
// read). Measured through the allocator's own count of the bytes in use.
void BM_ReadProjectPeak(benchmark::State &state) {
    Measure(state, [&](TEnvironment &env, const TSample &s) {
        TLocalProject p(env.Dm());
        double held = 0;
        for (auto _ : state) {
            const std::size_t before = mallinfo2().uordblks;
            {
                const TBlockText text = TBlockText::FromFile(s.Path);
                ReadProjectText(text, s.Path, p.Parts);
                held = static_cast<double>(mallinfo2().uordblks - before);
            }
            state.PauseTiming();
            p.Building.reset();
            p.Models.Clear();
            state.ResumeTiming();
        }
        state.counters["peak bytes/element"] = held / s.Info.Elements;
    });
}

// What the user waits for on File > Open with a project of the same size already open: the
// data module closes it (freeing its tree) and reads the file.
void BM_OpenProject(benchmark::State &state) {
    Measure(state, [&](TEnvironment &env, const TSample &s) {
        env.OpenInDataModule(s);
        for (auto _ : state)
            if (!env.Dm().OpenProject(s.Path, 0))
                throw Error("OpenProject kept the previous project");
        env.Dm().CloseProject(false);
    });
}

// Closing an unmodified project: the tree is freed, model links and references unhooked.
void BM_CloseProject(benchmark::State &state) {
    Measure(state, [&](TEnvironment &env, const TSample &s) {
        for (auto _ : state) {
            state.PauseTiming();
            env.OpenInDataModule(s);
            state.ResumeTiming();
            env.Dm().CloseProject(false);
        }
    });
}

// The project text built in memory: reference blocks collected and sorted, models, tree.
void BM_WriteProjectText(benchmark::State &state) {
    Measure(state, [&](TEnvironment &env, const TSample &s) {
        TLocalProject p(env.Dm(), s.Path);
        const TProjectWriteInfo info = WriteInfo();
        for (auto _ : state) {
            TextFileWriter out;
            WriteProjectText(out, p.Parts, info);
            benchmark::DoNotOptimize(out.Text().data());
        }
        state.counters["bytes/s"] = benchmark::Counter(
            static_cast<double>(s.Text.size()), benchmark::Counter::kIsIterationInvariantRate,
            benchmark::Counter::kIs1024);
    });
}

// File > Save: text, code page, the ".bak" copy, temporary file renamed over the old one.
void BM_SaveProject(benchmark::State &state) {
    Measure(state, [&](TEnvironment &env, const TSample &s) {
        env.OpenInDataModule(s);
        const std::string target =
            env.ScratchFile("saved_" + std::to_string(s.Info.Elements) + ".bld");
        for (auto _ : state)
            if (!env.Dm().SaveProject(target))
                throw Error("SaveProject wrote nothing");
        env.Dm().CloseProject(false);
    });
}

// ---- names ------------------------------------------------------------------------------------

// A name for a new window: every element of the building and of its trash is visited.
void BM_UniqueName(benchmark::State &state) {
    Measure(state, [&](TEnvironment &env, const TSample &s) {
        TLocalProject p(env.Dm(), s.Path);
        const std::string candidate = "Fenêtre séjour";
        for (auto _ : state)
            benchmark::DoNotOptimize(TElement::UniqueName(*p.Building, candidate));
    });
}

// The worst case of a search by name: the last active element in the walk's order.
void BM_FindByNameLast(benchmark::State &state) {
    Measure(state, [&](TEnvironment &env, const TSample &s) {
        TLocalProject p(env.Dm(), s.Path);
        const std::string &name = s.Info.LastElementName;
        if (!TElement::FindByName(*p.Building, name, false))
            throw Error("The last element \"" + name + "\" is not found");
        for (auto _ : state)
            benchmark::DoNotOptimize(TElement::FindByName(*p.Building, name, false));
    });
}

// Every floor over a basement finds the zone it borders on by name, as a reference named in the
// file is resolved once the project is read: one search of the building per reference.
void BM_ResolveAdjacentZones(benchmark::State &state) {
    Measure(state, [&](TEnvironment &env, const TSample &s) {
        TLocalProject p(env.Dm(), s.Path);
        std::vector<std::string> adjacent;
        std::vector<const TElement *> stack{p.Building.get()};
        while (!stack.empty()) {
            const TElement *e = stack.back();
            stack.pop_back();
            // The file's "elem_adj" is no property: the load resolves it into the reference.
            if (const TElement *target = e->Reference())
                adjacent.push_back(target->Name());
            for (const auto &c : e->Children())
                stack.push_back(c.get());
        }
        if (adjacent.empty())
            throw Error("No element names an adjacent zone");
        for (auto _ : state)
            for (const std::string &name : adjacent)
                benchmark::DoNotOptimize(TElement::FindByName(*p.Building, name, false));
        state.counters["references"] = static_cast<double>(adjacent.size());
    });
}

// ---- editing ----------------------------------------------------------------------------------

// Edit > Duplicate on a heated zone (about 25 elements) of the open project; the copy is deleted
// again outside the timing.
void BM_DuplicateZone(benchmark::State &state) {
    Measure(state, [&](TEnvironment &env, const TSample &s) {
        env.OpenInDataModule(s);
        TElement &building = *env.Dm().Building();
        TElement *zone = TElement::FindByName(building, s.Info.FirstZoneName, false);
        if (!zone)
            throw Error("No zone \"" + s.Info.FirstZoneName + "\"");
        const int copied = zone->CountDescendants() + 1;
        for (auto _ : state) {
            TElement &copy = zone->Duplicate(building);
            state.PauseTiming();
            copy.Delete();
            state.ResumeTiming();
        }
        state.counters["copied"] = copied;
        state.counters["copied/s"] =
            benchmark::Counter(copied, benchmark::Counter::kIsIterationInvariantRate);
        env.Dm().CloseProject(false);
    });
}

// ---- calculation ------------------------------------------------------------------------------

// The open project must pass the readiness check, else the calculation would measure a project
// no user could calculate.
void RequireReady(TdmCalvane &dm) {
    if (dm.IsReadyForCalculus(false))
        return;
    std::string text = "The generated project is not ready for calculus:";
    const TAString messages = dm.CheckMessages();
    for (std::size_t i = 0; i < messages.size() && i < 5; ++i)
        text += " " + messages[i] + ";";
    throw Error(text);
}

// The readiness check: every cached coefficient reset, then the tree check under the standard.
void BM_ReadinessCheck(benchmark::State &state) {
    Measure(state, [&](TEnvironment &env, const TSample &s) {
        env.OpenInDataModule(s);
        RequireReady(env.Dm());
        for (auto _ : state)
            benchmark::DoNotOptimize(env.Dm().IsReadyForCalculus(false));
        env.Dm().CloseProject(false);
    });
}

// The full calculation: every heated zone, every month of the period, the limit and the
// post-calculation, as the report's zone step runs it.
void BM_FullCalculation(benchmark::State &state) {
    Measure(state, [&](TEnvironment &env, const TSample &s) {
        env.OpenInDataModule(s);
        TdmCalvane &dm = env.Dm();
        RequireReady(dm);
        std::size_t zones = 0;
        for (auto _ : state) {
            const TBuildingCalculation r =
                CalculateHeatedZones(OpenProjectView(dm), OpenProjectRequest(dm));
            zones = r.Zones.size();
            benchmark::DoNotOptimize(r.AreaSum);
        }
        state.counters["zones"] = static_cast<double>(zones);
        dm.CloseProject(false);
    });
}

// The report tables filled as the report fills them, the E1 form asked for: the zone
// calculation, every row of the elements, bridges, orientations and balances with each
// element's model, the model tables, then the information sheet. The check runs without E1,
// whose form takes at most four zones; the filling itself takes any number.
void FillReportTablesWithModels(benchmark::State &state, const TGeneratorOptions &options,
                                bool models = true) {
    Measure(
        state,
        [&](TEnvironment &env, const TSample &s) {
            env.OpenInDataModule(s);
            TdmCalvane &dm = env.Dm();
            RequireReady(dm);
            TReportProject project = ReportProjectOf(dm);
            project.Options.ReportE1 = models;
            TdmReport3SIA380 report(project, ReportRequestOf(dm));
            std::size_t rows = 0;
            for (auto _ : state) {
                const TPassDemands figures = report.FillReportTables(dm.CalculationMode());
                rows = report.Tables()[TReportTable::EnveloppeElements].RowCount();
                benchmark::DoNotOptimize(figures.HeatingDemand);
            }
            state.counters["element rows"] = static_cast<double>(rows);
            state.counters["wall models"] =
                static_cast<double>(report.Tables()[TReportTable::ModelsWall].RowCount());
            state.counters["window models"] =
                static_cast<double>(report.Tables()[TReportTable::ModelsWindow].RowCount());
            dm.CloseProject(false);
        },
        options);
}

// Thicknesses and windows vary: nearly every element is a model of its own.
void BM_FillReportTables(benchmark::State &state) {
    FillReportTablesWithModels(state, {});
}

// The same filling without any form that lists the models: what the models cost.
void BM_FillReportTablesWithoutModels(benchmark::State &state) {
    FillReportTablesWithModels(state, {}, false);
}

// Every construction and window alike: a handful of models met again and again.
void BM_FillReportTablesSharedModels(benchmark::State &state) {
    TGeneratorOptions shared;
    shared.SharedConstructions = true;
    FillReportTablesWithModels(state, shared);
}

// The batch result file of tables filled once beforehand as BM_FillReportTables fills them:
// every table written as XML text, then the file written through a temporary file.
void BM_WriteCalculusXml(benchmark::State &state) {
    Measure(state, [&](TEnvironment &env, const TSample &s) {
        env.OpenInDataModule(s);
        TdmCalvane &dm = env.Dm();
        RequireReady(dm);
        TdmReport3SIA380 report(ReportProjectOf(dm), ReportRequestOf(dm));
        report.FillReportTables(dm.CalculationMode());
        report.Tables().RefreshDerived();
        const std::string target =
            env.ScratchFile("calc_" + std::to_string(s.Info.Elements) + ".xml");
        std::size_t bytes = 0;
        for (auto _ : state) {
            const std::string text = CalculusXmlText(report.Tables());
            WriteFileAtomic(target, text, false);
            bytes = text.size();
        }
        state.counters["bytes"] = static_cast<double>(bytes);
        dm.CloseProject(false);
    });
}

// Every figure of every HVAC system, as calvane-cli calc --systems prints them: the choices,
// the eight seasonal figures and the others of its object. The project has a system before
// every third heated zone.
void BM_SystemFigures(benchmark::State &state) {
    Measure(state,
            [&](TEnvironment &env, const TSample &s) {
                env.OpenInDataModule(s);
                TdmCalvane &dm = env.Dm();
                RequireReady(dm);
                std::size_t systems = 0;
                for (auto _ : state) {
                    const std::vector<THVACSystemRow> rows = HVACSystemRows(*dm.Building());
                    systems = rows.size();
                    benchmark::DoNotOptimize(rows.data());
                }
                state.counters["systems"] = static_cast<double>(systems);
                dm.CloseProject(false);
            },
            {true});
}

// The solar balance as the report runs it: January to December in the probable mode, then in
// the optimal one, on the building's monthly heating demand of a calculation done beforehand.
// The project has a tank and four collector fields.
void BM_SolarBalance(benchmark::State &state) {
    Measure(state,
            [&](TEnvironment &env, const TSample &s) {
                env.OpenInDataModule(s);
                TdmCalvane &dm = env.Dm();
                RequireReady(dm);
                const auto *building = KindCast<const TElemBuilding>(dm.Building());
                const TElemSolarStock *tank = SolarStorageOf(*dm.Building());
                if (!building || !tank)
                    throw Error("The generated project holds no solar storage");
                const TProjectView project = OpenProjectView(dm);
                const TCalcRequest request = OpenProjectRequest(dm);
                const TBuildingCalculation r = CalculateHeatedZones(project, request);
                const std::array<long double, 12> &demand = r.Sums[SumHeatingDemand];
                for (auto _ : state)
                    for (int mode : {SolarModeProbable, SolarModeOptimal}) {
                        const TSolarYear y = RunSolarBalance(project, request, *tank, demand, mode);
                        benchmark::DoNotOptimize(y.SolarUsed);
                    }
                dm.CloseProject(false);
            },
            {true});
}

// The UK input file of the project, as calvane-cli sbem writes it: the walk of the tree with its
// constructions and glasses found or added, then the file written through a temporary file. The
// project has an HVAC system before every third heated zone.
void BM_WriteSBEM(benchmark::State &state) {
    Measure(state,
            [&](TEnvironment &env, const TSample &s) {
                env.OpenInDataModule(s);
                TdmCalvane &dm = env.Dm();
                const std::string target =
                    env.ScratchFile("uk_" + std::to_string(s.Info.Elements) + ".inp");
                for (auto _ : state) {
                    TSBEMDataWriter writer;
                    dm.Building()->WriteSBEM(nullptr, writer);
                    writer.SaveToFile(target);
                }
                dm.CloseProject(false);
            },
            {true});
}

// The UK input file of the project read back as calvane-cli import-sbem reads it: the blocks
// into a detached building with its own models and planned glazings. The file is the
// project's own export, written once before the measure.
void BM_ImportSBEM(benchmark::State &state) {
    Measure(state,
            [&](TEnvironment &env, const TSample &s) {
                env.OpenInDataModule(s);
                TdmCalvane &dm = env.Dm();
                const std::string input =
                    env.ScratchFile("import_" + std::to_string(s.Info.Elements) + ".inp");
                TSBEMDataWriter writer;
                dm.Building()->WriteSBEM(nullptr, writer);
                writer.SaveToFile(input);
                for (auto _ : state) {
                    TImportedProject imported = ImportSBEMProject(input, dm.Glazings());
                    if (!imported.Ok)
                        throw Error(imported.ErrorText);
                    benchmark::DoNotOptimize(imported.Building.get());
                }
                dm.CloseProject(false);
            },
            {true});
}

void CalcSizes(benchmark::internal::Benchmark *b) {
    for (const int n : {100, 1000, 10000})
        b->Arg(n);
    b->Complexity();
}

void Sizes(benchmark::internal::Benchmark *b) {
    for (const int n : {300, 1000, 3000, 10000, 30000})
        b->Arg(n);
    b->Complexity();
}

BENCHMARK(BM_ReadProject)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadProjectPeak)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenProject)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CloseProject)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteProjectText)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveProject)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UniqueName)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindByNameLast)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ResolveAdjacentZones)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadinessCheck)->Apply(CalcSizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullCalculation)->Apply(CalcSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillReportTables)->Apply(CalcSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillReportTablesSharedModels)->Apply(CalcSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillReportTablesWithoutModels)->Apply(CalcSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteCalculusXml)->Apply(CalcSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SystemFigures)->Apply(CalcSizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SolarBalance)->Apply(CalcSizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteSBEM)->Apply(CalcSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportSBEM)->Apply(CalcSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DuplicateZone)->Apply(Sizes)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace calv::bench
