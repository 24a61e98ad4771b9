#pragma once
// The uncertainty analysis window: the building's heating demand computed many times off the
// window thread, every uncertain input drawn anew each time, shown as a histogram with its
// cumulative curve; picking a class shows the probabilities of a demand below and above it.
#include "core/gui/widget_translator.h"
#include "reports/uncertainty.h"

#include <QDialog>
#include <QImage>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QWidget;

QT_BEGIN_NAMESPACE
class QChartView;
QT_END_NAMESPACE

namespace calv {
class TdmCalvane;
} // namespace calv

namespace calv::gui {

// The progress of the runs with its cancel button (also Escape).
class TfmIncertProgress : public QDialog {
public:
    explicit TfmIncertProgress(TTranslater *translator, QWidget *parent = nullptr);
    // Position 0, maximum 1000, empty label, not cancelled.
    void Reset();
    // showCount: the label shows "position/maximum".
    void SetMaximum(int maximum, bool showCount);
    void SetPosition(int position);
    bool Cancelled() const { return m_cancelled; }

protected:
    void reject() override;

private:
    QProgressBar *m_bar = nullptr;
    QLabel *m_count = nullptr;
    bool m_showCount = false;
    bool m_cancelled = false;
};

class TfmIncertitude : public QDialog, public ITranslatedWindow {
public:
    // dm: the open project (it must have one). translator: the window translates itself.
    TfmIncertitude(TdmCalvane &dm, TTranslater *translator, QWidget *parent = nullptr);

    // Runs the analysis on a copy of the project as it stands in memory, with a progress
    // window whose cancel stops the runs not yet started; threads 0: one per core. The seed is
    // the data module's when set, else drawn from the system. False when no run completed;
    // errors of the runs are thrown once the workers are done.
    bool RunUncertainty(int runs = DefaultUncertaintyRuns, unsigned threads = 0);
    // Fills the window from the runs' area-weighted means.
    void ShowResults(const std::vector<long double> &means);
    // Beside the histogram: the seed the runs were drawn from (so that the command-line tool
    // repeats them) and, when fewer runs were done than asked, that the analysis was cancelled.
    void ShowRunInfo(std::uint64_t seed, int done, int asked);
    QString RunInfoText() const;

    const std::vector<long double> &Means() const { return m_means; }
    const TUncertaintyHistogram &Classes() const { return m_classes; }
    // The navigator: selects a class (0-14), draws its line and shows its probabilities.
    void SelectClass(int index);
    int SelectedClass() const { return m_selected; }
    QString ProbabilityBelowText() const;
    QString ProbabilityAboveText() const;
    void SetShowValues(bool on);
    // Called by RunUncertainty with the progress window before the runs start (tests press
    // its cancel button here).
    std::function<void(TfmIncertProgress &)> OnProgressShown;

    // The chart's panel painted on white, for printing.
    QImage RenderPanel() const;

protected:
    void AfterTranslate(int language) override;

private:
    void RebuildChart();

    TdmCalvane &m_dm;
    TTranslater *m_translator;
    std::vector<long double> m_means;
    TUncertaintyHistogram m_classes{};
    int m_selected = -1;
    QWidget *m_panel = nullptr;
    QChartView *m_view = nullptr;
    QCheckBox *m_showValues = nullptr;
    QLabel *m_heading = nullptr;
    QLabel *m_bound = nullptr;
    QLabel *m_below = nullptr;
    QLabel *m_above = nullptr;
    QLabel *m_runInfo = nullptr;
    std::uint64_t m_seed = 0;
    int m_done = 0, m_asked = 0;
    QTableWidget *m_table = nullptr;
    QString m_axisTitle;
    std::array<QPushButton *, 4> m_navigator{};
};

} // namespace calv::gui
