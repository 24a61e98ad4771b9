// The printed report, offscreen:
// - of a generated project of about 250 elements (eleven heated zones with their walls, windows
//   and bridges), filled once: composing it from the filled tables, laying it out, and its PDF;
// - `calvane-cli report --pdf` as the command runs it, in-process (the project read and checked,
//   the tables filled, the report composed and its PDF written to memory): the example house,
//   and generated projects of 25 to 200 heated zones, whose time should grow with their pages;
// - `calvane-cli report --text` of 250 to 2 000 heated zones, whose time should grow with the
//   zones.
#include "bench_settings.h"
#include "project_generator.h"

#include "commands/calc_command.h"
#include "commands/report_command.h"
#include "core/toolbox/error.h"
#include "core/toolbox/text_file.h"
#include "datamodule/datamodule.h"
#include "datamodule/plain_ui.h"
#include "datamodule/project_file.h"
#include "reports/gui/report_layout.h"
#include "reports/report_compose.h"
#include "reports/report_fill.h"
#include "reports/sia_report.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace calv::bench {
namespace {

namespace fs = std::filesystem;

// Elements of a generated project of about that many heated zones, about 23.8 a zone, each
// count one whose project is ready for calculus (2 380 elements make exactly 100 zones).
int ElementsForZones(int zones) {
    static const std::map<int, int> Elements = {{25, 595},     {50, 1200},   {100, 2380},
                                                {200, 4760},   {250, 5950},  {500, 11910},
                                                {1000, 23800}, {2000, 47600}};
    const auto it = Elements.find(zones);
    return it != Elements.end() ? it->second : zones * 238 / 10;
}

class TReportEnvironment {
public:
    TReportEnvironment()
        : m_folder(fs::temp_directory_path() / ("calv_bench_report_" + std::to_string(::getpid()))),
          m_dm(BenchSettings(m_folder), m_ui), m_installer(m_dm) {
        for (const auto &m : m_dm.LoadReferenceData())
            std::fprintf(stderr, "calv_bench_report: %s\n", m.c_str());
    }
    ~TReportEnvironment() {
        Fill.reset();
        m_dm.CloseProject(false);
        std::error_code ec;
        fs::remove_all(m_folder, ec);
    }
    TdmCalvane &Dm() { return m_dm; }

    // A generated project of that many elements, written once; its heated zones in zones.
    std::string Generated(int elements, int *zones = nullptr) {
        auto it = m_generated.find(elements);
        if (it == m_generated.end()) {
            TextFileWriter out;
            TProjectWriteInfo info;
            info.Clock = FixedDate;
            const TGeneratedProject generated = GenerateProject(
                out, elements, {m_dm.Glazings(), m_dm.Materials(), m_dm.Stations()}, info);
            const std::string file =
                (m_folder / ("generated_" + std::to_string(elements) + ".bld")).string();
            out.Commit(file);
            it = m_generated.emplace(elements, std::pair{file, generated.HeatedZones}).first;
        }
        if (zones)
            *zones = it->second.second;
        return it->second.first;
    }

    // The 250-element project filled once under the proof norm (without E1, which takes four
    // zones at most).
    void Filled() {
        if (Fill)
            return;
        const std::string file = Generated(250, &HeatedZones);
        if (!m_dm.OpenProject(file, 0) || !m_dm.Building())
            throw Error("The data module did not open " + file);
        m_dm.SetNorm(1);
        m_dm.ReportOptions = TReportOptions::AtStart();
        m_dm.ReportOptions.ReportE1 = false;
        Fill = std::make_unique<TReportFill>(
            FillReport(ReportProjectOf(m_dm), ReportRequestOf(m_dm), TReportPartRegistry()));
    }
    TReportDocument Compose(const TReportPartRegistry &parts) {
        return ComposeReportDocument(Fill->Tables, ComposeChoiceOf(m_dm, Fill->Request),
                                     ComposeTextsOf(m_dm), parts);
    }

    // `calvane-cli report FILE --pdf` or `--text` with the options off (so that any number of
    // zones is ready); the size of what it wrote, and the document it printed in doc.
    std::size_t Report(const std::string &file, TReportFormat format,
                       TReportDocument *doc = nullptr) {
        Fill.reset();
        TCalcOptions options;
        options.Report = TReportOptions();
        TReportRequest request;
        request.Format = format;
        request.File = (m_folder / "report.out").string();
        std::ostringstream out, err;
        const auto pdf = [doc](const TReportDocument &printed) {
            if (doc)
                *doc = printed;
            return gui::ReportPdf(printed).toStdString();
        };
        if (RunReportDocument(m_dm, file, options, request, pdf, out, err) != 0)
            throw Error("report " + file + ": " + err.str());
        return static_cast<std::size_t>(fs::file_size(request.File));
    }

    std::unique_ptr<TReportFill> Fill;
    int HeatedZones = 0;

private:
    fs::path m_folder;
    TPlainDataModuleUi m_ui;
    TdmCalvane m_dm;
    TServicesInstaller m_installer;
    std::map<int, std::pair<std::string, int>> m_generated;
};

TReportEnvironment &Run() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "calv_bench_report";
    static char *argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    static TReportEnvironment env;
    return env;
}

// ---- the 250-element project, filled once ------------------------------------------------------

void BM_ComposeReport(benchmark::State &state) {
    TReportEnvironment &env = Run();
    env.Filled();
    const TReportPartRegistry parts;
    std::size_t count = 0;
    for (auto _ : state) {
        const TReportDocument doc = env.Compose(parts);
        count = doc.Parts.size();
        benchmark::DoNotOptimize(count);
    }
    state.counters["parts"] = static_cast<double>(count);
    state.counters["zones"] = env.HeatedZones;
}
BENCHMARK(BM_ComposeReport)->Unit(benchmark::kMillisecond);

void BM_RenderReportPdf(benchmark::State &state) {
    TReportEnvironment &env = Run();
    env.Filled();
    const TReportDocument doc = env.Compose(TReportPartRegistry());
    int pages = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const QByteArray pdf = gui::ReportPdf(doc);
        bytes = static_cast<std::size_t>(pdf.size());
        benchmark::DoNotOptimize(bytes);
    }
    pages = gui::TReportLayout(doc).PageCount();
    state.counters["pages"] = pages;
    state.counters["kB"] = static_cast<double>(bytes) / 1024;
}
BENCHMARK(BM_RenderReportPdf)->Unit(benchmark::kMillisecond);

// The page layout alone, which the preview and the PDF share.
void BM_LayoutReport(benchmark::State &state) {
    TReportEnvironment &env = Run();
    env.Filled();
    const TReportDocument doc = env.Compose(TReportPartRegistry());
    int pages = 0;
    for (auto _ : state) {
        const gui::TReportLayout layout(doc);
        pages = layout.PageCount();
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_LayoutReport)->Unit(benchmark::kMillisecond);

// ---- the command --------------------------------------------------------------------------------

void BM_ReportPdfOfTheHouse(benchmark::State &state) {
    TReportEnvironment &env = Run();
    const std::string house = std::string(CALV_BENCH_EXAMPLES_DIR) + "/house.bld";
    std::size_t bytes = 0;
    for (auto _ : state)
        bytes = env.Report(house, TReportFormat::Pdf);
    TReportDocument doc;
    env.Report(house, TReportFormat::Pdf, &doc);
    state.counters["pages"] = gui::TReportLayout(doc).PageCount();
    state.counters["kB"] = static_cast<double>(bytes) / 1024;
}
BENCHMARK(BM_ReportPdfOfTheHouse)->Unit(benchmark::kMillisecond);

// The argument: heated zones. Its complexity is reckoned against the pages.
void BM_ReportPdf(benchmark::State &state) {
    TReportEnvironment &env = Run();
    int zones = 0, pages = 0;
    const std::string file =
        env.Generated(ElementsForZones(static_cast<int>(state.range(0))), &zones);
    std::size_t bytes = 0;
    for (auto _ : state)
        bytes = env.Report(file, TReportFormat::Pdf);
    TReportDocument doc;
    env.Report(file, TReportFormat::Pdf, &doc);
    pages = gui::TReportLayout(doc).PageCount();
    state.SetComplexityN(pages);
    state.counters["zones"] = zones;
    state.counters["pages"] = pages;
    state.counters["s/page"] = benchmark::Counter(static_cast<double>(pages),
                                                  benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
    state.counters["kB"] = static_cast<double>(bytes) / 1024;
}
BENCHMARK(BM_ReportPdf)
    ->Arg(25)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// The argument: heated zones.
void BM_ReportText(benchmark::State &state) {
    TReportEnvironment &env = Run();
    int zones = 0;
    const std::string file =
        env.Generated(ElementsForZones(static_cast<int>(state.range(0))), &zones);
    std::size_t bytes = 0;
    for (auto _ : state)
        bytes = env.Report(file, TReportFormat::Text);
    state.SetComplexityN(zones);
    state.counters["zones"] = zones;
    state.counters["kB"] = static_cast<double>(bytes) / 1024;
}
BENCHMARK(BM_ReportText)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace
} // namespace calv::bench
