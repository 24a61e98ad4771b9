#pragma once
// The UK engine's run dialog: the engine runs on a worker thread while the dialog shows its log
// and progress and offers to stop it, and its results are read there too; then a sentence in
// the user's language says what became of the run, above either what went wrong (the engine's
// error file summarised, its output) or its results in one of three modes: 1 its HTML reports
// with the building's CO2 rating, 2 the result graphs, 3 the energy-flow diagrams of each zone.
#ifndef Q_MOC_RUN
#include "core/gui/widget_translator.h"
#endif
#include "sbem/sbem_engine.h"
#include "sbem/sbem_results.h"

#include <QDialog>

#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class QChartView;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPrinter;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabWidget;

namespace calv {
class TdmCalvane;
class TdmReportSBEM;
} // namespace calv

namespace calv::gui {

class TZorvEBalance;
class TfrmSBEMExecHTMLReport;

class TfmSBEMExec : public QDialog, public ITranslatedWindow {
public:
    // module: the result tables the dialog fills and shows; engine: the program to run.
    TfmSBEMExec(TdmCalvane &dm, TdmReportSBEM &module, std::string engine, std::string inputFile,
                int mode, bool run, QWidget *parent = nullptr);
    // A run still going is stopped and waited for.
    ~TfmSBEMExec() override;

    // 0 before the run, -1 while it runs or after it failed, 1 when the engine ended by itself,
    // left its ".sim" and its results were read.
    int RunState() const { return m_runState; }
    bool AbortRequested() const { return m_abort.load(); }
    // The run is over and the dialog shows its outcome (or has closed).
    bool Finished() const { return m_finished; }
    const std::string &EngineOutput() const { return m_engineOutput; }

    // The pages (tsCalculation, tsResults, tsErrors, tsGraphs, tsSankey) and the one shown.
    QStackedWidget *Pages() const { return m_pages; }
    // The checked reports of the list, each printed on the printer; their titles.
    QStringList PrintCheckedReports(QPrinter &printer);
    std::vector<TfrmSBEMExecHTMLReport *> Reports() const { return m_reports; }
    // The diagrams of the energy-flow page.
    TZorvEBalance &HeatingDiagram() const { return *m_sankeyHeating; }
    TZorvEBalance &CoolingDiagram() const { return *m_sankeyCooling; }
    // The charts, by their names: teeChartLD_H, teeChartLD_C, teeHVACEndUses, teeHVACByFuels,
    // teeChartTotalbyEndUses, teeChartTotalbyFuels.
    QChartView *Chart(const QString &name) const;

    void AfterTranslate(int language) override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void BuildCalculationPage();
    void BuildResultsPage();
    void BuildErrorsPage();
    void BuildGraphsPage();
    void BuildSankeyPage();
    QWidget *RatingPanel(QWidget *parent, int copy);

    void WMStartRun();
    // On a worker: the engine run (when asked) and its results read, then RunFinished.
    void RunEngine();
    void RunFinished(const TSBEMRunResult &result, std::shared_ptr<TSBEMResultTables> tables,
                     const std::string &readError);
    void AfterRun();
    // The sentence of what became of the run, in the current language; hidden when all went well.
    void ShowOutcome();
    void AddLog(const std::string &line);
    void AddOutput(const std::string &piece);
    void StepProgress();
    void ShowErrors();
    void ShowHtmlReports();
    void ShowRating();
    void CopyResultTables();
    void FillNavigators();
    void RefreshCharts();
    void UpdateSankey();
    void ZoneChosen(int index);
    void HVACChosen(int index);
    void GainsChecked(bool heating);
    void PrintPanel(QWidget &panel, QPushButton &button, const QString &title);
    void AskToStop();

    TdmCalvane &m_dm;
    TdmReportSBEM &m_module;
    std::string m_engine;
    std::string m_inputFile;
    int m_mode;
    bool m_run;
    int m_runState = 0;
    int m_reportCount = 0;
    bool m_started = false;
    bool m_finished = false;
    std::string m_engineOutput;
    std::size_t m_outputSize = 0;
    std::size_t m_logShown = 0;
    std::atomic<bool> m_abort{false};
    std::thread m_worker;
    TSBEMRunResult m_result;
    std::string m_readError;

    QLabel *m_outcome = nullptr;
    QStackedWidget *m_pages = nullptr;
    // tsCalculation
    QProgressBar *m_progress = nullptr;
    QLabel *m_rendering = nullptr;
    QPlainTextEdit *m_log = nullptr;
    QPushButton *m_abortButton = nullptr;
    // tsResults
    QTabWidget *m_results = nullptr;
    QListWidget *m_toPrint = nullptr;
    std::vector<TfrmSBEMExecHTMLReport *> m_reports;
    // the rating's three copies: BER, notional, TER, improvement, LZC, pass
    std::array<std::array<QLabel *, 6>, 3> m_rating{};
    // tsErrors
    QTabWidget *m_errors = nullptr;
    QPlainTextEdit *m_summary = nullptr;
    QPlainTextEdit *m_output = nullptr;
    QPlainTextEdit *m_errorFile = nullptr;
    QPlainTextEdit *m_bdlFile = nullptr;
    std::array<QLabel *, 3> m_counts{};
    // tsGraphs
    QTabWidget *m_graphs = nullptr;
    QTabWidget *m_zoneGraphs = nullptr;
    QTabWidget *m_hvacGraphs = nullptr;
    QComboBox *m_zones = nullptr;
    QComboBox *m_hvacs = nullptr;
    QCheckBox *m_showValues = nullptr;
    QCheckBox *m_showHVACValues = nullptr;
    QRadioButton *m_sideBySide = nullptr;
    std::array<QCheckBox *, 7> m_heatingBoxes{};
    std::array<QCheckBox *, 8> m_coolingBoxes{};
    std::array<QCheckBox *, 5> m_endUseBoxes{};
    std::vector<QChartView *> m_charts;
    std::array<QLabel *, 6> m_totalEndUses{};
    std::array<QLabel *, 12> m_totalFuels{};
    // tsSankey
    QComboBox *m_sankeyZones = nullptr;
    QLabel *m_sankeyZone = nullptr;
    QTabWidget *m_sankey = nullptr;
    TZorvEBalance *m_sankeyHeating = nullptr;
    TZorvEBalance *m_sankeyCooling = nullptr;
    std::array<QLabel *, 8> m_heatingValues{};
    std::array<QLabel *, 7> m_coolingValues{};
};

} // namespace calv::gui
