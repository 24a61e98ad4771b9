// The printed report of a generated project of about 250 elements (ten heated zones with their
// walls, windows and bridges): composing it from the filled tables, and laying it out as PDF,
// offscreen.
#include "bench_settings.h"
#include "project_generator.h"

#include "core/toolbox/error.h"
#include "core/toolbox/text_file.h"
#include "datamodule/datamodule.h"
#include "datamodule/project_file.h"
#include "reports/gui/report_layout.h"
#include "reports/report_compose.h"
#include "reports/sia_report.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace calv::bench {
namespace {

namespace fs = std::filesystem;

constexpr int Elements = 250;

class TReportEnvironment {
public:
    TReportEnvironment()
        : m_folder(fs::temp_directory_path() / ("calv_bench_report_" + std::to_string(::getpid()))),
          m_dm(BenchSettings(m_folder), m_ui), m_installer(m_dm) {
        for (const auto &m : m_dm.LoadReferenceData())
            std::fprintf(stderr, "calv_bench_report: %s\n", m.c_str());
        TextFileWriter out;
        TProjectWriteInfo info;
        info.Clock = FixedDate;
        const TGeneratedProject generated = GenerateProject(
            out, Elements, {m_dm.Glazings(), m_dm.Materials(), m_dm.Stations()}, info);
        HeatedZones = generated.HeatedZones;
        const std::string file = (m_folder / "generated_report.bld").string();
        out.Commit(file);
        if (!m_dm.OpenProject(file, 0) || !m_dm.Building())
            throw Error("The data module did not open " + file);
        m_dm.SetNorm(1);
        m_dm.ReportOptions = TReportOptions::AtStart();
        // E1 takes four zones at most: the report of the bench is the proof without it.
        m_dm.ReportOptions.ReportE1 = false;
        Fill = std::make_unique<TReportFill>(
            FillReport(ReportProjectOf(m_dm), ReportRequestOf(m_dm), TReportPartRegistry()));
    }
    ~TReportEnvironment() {
        Fill.reset();
        m_dm.CloseProject(false);
        std::error_code ec;
        fs::remove_all(m_folder, ec);
    }
    TdmCalvane &Dm() { return m_dm; }

    std::unique_ptr<TReportFill> Fill;
    TReportDocument Compose(const TReportPartRegistry &parts) {
        return ComposeReportDocument(Fill->Tables, ComposeChoiceOf(m_dm, Fill->Request),
                                     ComposeTextsOf(m_dm), parts);
    }
    int HeatedZones = 0;

private:
    fs::path m_folder;
    TPlainDataModuleUi m_ui;
    TdmCalvane m_dm;
    TServicesInstaller m_installer;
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

void BM_ComposeReport(benchmark::State &state) {
    TReportEnvironment &env = Run();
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

} // namespace
} // namespace calv::bench
