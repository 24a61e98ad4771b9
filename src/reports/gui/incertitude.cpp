/*
 * Runs a series of uncertainty calculations of the heating demand and shows how the results spread
 * over classes, as bars with a cumulative curve and as a table of single results. RunUncertainty
 * does the work on a second thread while a small progress window shows the count and takes the
 * cancel; the means then go to ShowResults, which sorts them into classes and selects the first.
 * Selecting a class rewrites the limit and its two probabilities and redraws the chart.
 * RebuildChart draws from members alone, so a new run, another class or the value check box ends
 * in the same redraw.
 */
#include "reports/gui/incertitude.h"

#include "building/building.h"
#include "core/kinds.h"
#include "datamodule/datamodule.h"
#include "reports/gui/result_widgets.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>

#include <atomic>
#include <exception>
#include <random>
#include <thread>
#include <utility>

namespace calv::gui {

namespace {

// Joins the two parts with a double underscore: "bt" and "IncertCancel" give "bt__IncertCancel".
QString Key(const char *prefix, const char *key) {
    return QString::fromLatin1(prefix) + QStringLiteral("__") + QString::fromLatin1(key);
}

// Two 32-bit draws make one 64-bit seed, the first shifted into the upper half. RunUncertainty
// clears the top bit afterwards.
std::uint64_t SystemSeed() {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32U) ^ device();
}

} // namespace

// ---- progress -----------------------------------------------------------------------------------

TfmIncertProgress::TfmIncertProgress(TTranslater *translator, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("fmIncertProgress"));
    setWindowTitle(QStringLiteral("Calcul en cours"));
    setModal(true);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("pbRuns"));
    m_bar->setTextVisible(false);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("lbCount"));
    m_count->setAlignment(Qt::AlignCenter);
    auto *cancel = new QPushButton(QStringLiteral("&Annuler"), this);
    cancel->setObjectName(Key("bt", "IncertCancel"));
    // reject is virtual, so the click reaches the override below, which only notes the wish to
    // stop. The Escape key of a QDialog ends there too.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_bar);
    layout->addWidget(m_count);
    layout->addWidget(cancel, 0, Qt::AlignCenter);
    setMinimumWidth(320);
    if (translator)
        TranslateForm(*translator, *this);
    // Comes after the bar and the label are created, since Reset writes to both.
    Reset();
}

// Brings the bar back to an empty 0 to 1000 range and forgets an earlier cancel. m_showCount stays
// as it was; SetMaximum decides it.
void TfmIncertProgress::Reset() {
    m_bar->setRange(0, 1000);
    m_bar->setValue(0);
    m_count->clear();
    m_cancelled = false;
}

// Sets the end of the bar and whether SetPosition writes the count. The old count is cleared
// because it names the former maximum; the next SetPosition writes a fresh one.
void TfmIncertProgress::SetMaximum(int maximum, bool showCount) {
    m_bar->setMaximum(maximum);
    m_showCount = showCount;
    m_count->clear();
}

// With a maximum of 200 and the count switched on, position 12 reads "12/200".
void TfmIncertProgress::SetPosition(int position) {
    m_bar->setValue(position);
    if (m_showCount)
        m_count->setText(QStringLiteral("%1/%2").arg(position).arg(m_bar->maximum()));
}

// QDialog::reject is deliberately not called, as it would hide the window. RunUncertainty polls
// the flag, passes it to the workers and hides the window itself once they have ended.
void TfmIncertProgress::reject() {
    // The window stays until the workers stop: the runs under way finish first.
    m_cancelled = true;
}

// ---- the window ---------------------------------------------------------------------------------

TfmIncertitude::TfmIncertitude(TdmCalvane &dm, TTranslater *translator, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      m_dm(dm), m_translator(translator) {
    setObjectName(QStringLiteral("fmIncertitude"));
    setWindowTitle(
        QStringLiteral("distribution de probabilité de la demande d'énergie de chauffage"));

    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("lbHeading"));
    // The same bold font serves again below for the chosen limit and its two probabilities.
    QFont bold = m_heading->font();
    bold.setBold(true);
    m_heading->setFont(bold);
    auto *balance = new QLabel(QStringLiteral("Bilan thermique"), this);
    balance->setObjectName(Key("lb", "IncertBalance"));
    // The name is read once, here; with no building loaded the label stays empty.
    auto *project =
        new QLabel(dm.Building() ? QString::fromStdString(dm.Building()->Name()) : QString(), this);
    project->setObjectName(QStringLiteral("lbProject"));
    auto *heading = new QHBoxLayout;
    heading->addWidget(m_heading);
    heading->addWidget(balance);
    heading->addWidget(project, 1);

    auto *tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("pcIncert"));
    // Holds the run information, the chart and its controls, and is the part RenderPanel paints.
    // It is created without a parent because addTab takes it over.
    m_panel = new QWidget;
    m_panel->setObjectName(Key("ts", "IncertGraph"));
    tabs->addTab(m_panel, QStringLiteral("Graphique"));
    auto *panelLayout = new QVBoxLayout(m_panel);
    m_runInfo = new QLabel(m_panel);
    m_runInfo->setObjectName(QStringLiteral("lbRunInfo"));
    m_runInfo->setWordWrap(true);
    m_runInfo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    panelLayout->addWidget(m_runInfo);
    m_view = new QChartView(m_panel);
    m_view->setObjectName(QStringLiteral("chIncertitude"));
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->chart()->legend()->hide();
    panelLayout->addWidget(m_view, 1);
    auto *controls = new QVBoxLayout;
    auto *navigatorRow = new QHBoxLayout;
    m_showValues = new QCheckBox(QStringLiteral("Afficher valeurs"), m_panel);
    m_showValues->setObjectName(Key("cb", "IncertShowValues"));
    connect(m_showValues, &QCheckBox::toggled, this, [this](bool on) { SetShowValues(on); });
    navigatorRow->addWidget(m_showValues);
    navigatorRow->addSpacing(24);
    auto *navigator = new QHBoxLayout;
    m_navigator = NavigatorButtons(m_panel, *navigator);
    connect(m_navigator[0], &QPushButton::clicked, this, [this] { SelectClass(0); });
    // Stops at class 0, also when nothing is selected yet. The next button needs no such limit of
    // its own, as SelectClass clamps the index at the last class.
    connect(m_navigator[1], &QPushButton::clicked, this,
            [this] { SelectClass(std::max(m_selected - 1, 0)); });
    connect(m_navigator[2], &QPushButton::clicked, this, [this] { SelectClass(m_selected + 1); });
    connect(m_navigator[3], &QPushButton::clicked, this,
            [this] { SelectClass(static_cast<int>(UncertaintyClassCount) - 1); });
    navigatorRow->addLayout(navigator);
    navigatorRow->addStretch(1);
    controls->addLayout(navigatorRow);
    auto *choice = new QLabel(QStringLiteral("Choix de la valeur limite:"), m_panel);
    choice->setObjectName(Key("lb", "IncertChoice"));
    m_bound = new QLabel(m_panel);
    m_bound->setObjectName(QStringLiteral("lbBound"));
    m_bound->setFont(bold);
    auto *unit = new QLabel(QStringLiteral("[MJ/m²]"), m_panel);
    unit->setObjectName(QStringLiteral("lbUnit"));
    auto *demand = new QLabel(QStringLiteral("Besoins de chaleur pour le chauffage"), m_panel);
    demand->setObjectName(Key("lb", "IncertDemand"));
    auto *choiceRow = new QHBoxLayout;
    choiceRow->addWidget(choice);
    choiceRow->addWidget(m_bound);
    choiceRow->addWidget(unit);
    choiceRow->addSpacing(12);
    choiceRow->addWidget(demand);
    choiceRow->addStretch(1);
    controls->addLayout(choiceRow);
    auto *belowCaption =
        new QLabel(QStringLiteral("Probabilité d'avoir des besoins de chaleur pour le chauffage "
                                  "inférieure à la limite choisie [%]:"),
                   m_panel);
    belowCaption->setObjectName(Key("lb", "IncertBelow"));
    m_below = new QLabel(m_panel);
    m_below->setObjectName(QStringLiteral("lbBelow"));
    m_below->setFont(bold);
    auto *aboveCaption =
        new QLabel(QStringLiteral("Probabilité d'avoir des besoins de chaleur pour le chauffage "
                                  "supérieurs à la limite choisie [%]:"),
                   m_panel);
    aboveCaption->setObjectName(Key("lb", "IncertAbove"));
    m_above = new QLabel(m_panel);
    m_above->setObjectName(QStringLiteral("lbAbove"));
    m_above->setFont(bold);
    for (const auto &[caption, value] :
         {std::pair{belowCaption, m_below}, {aboveCaption, m_above}}) {
        caption->setWordWrap(true);
        value->setMinimumWidth(40);
        auto *row = new QHBoxLayout;
        row->addWidget(caption, 1);
        row->addWidget(value);
        controls->addLayout(row);
    }
    panelLayout->addLayout(controls);

    auto *results = new QWidget;
    results->setObjectName(Key("ts", "IncertResults"));
    tabs->addTab(results, QStringLiteral("Résultats"));
    m_table = new QTableWidget(0, 2, results);
    m_table->setObjectName(QStringLiteral("grResults"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("id"), QStringLiteral("MJ/m2")});
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    auto *resultsLayout = new QVBoxLayout(results);
    resultsLayout->addWidget(m_table);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    PrintAndCloseButtons(*this, *buttons, "Incert");

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(heading);
    layout->addWidget(tabs, 1);
    layout->addLayout(buttons);
    resize(760, 620);
    // Must follow the creation of the widgets, because AfterTranslate writes to the heading, the
    // run information and the chart. Without a translator it is called directly, so that the
    // French heading and axis title are still set.
    if (translator)
        TranslateForm(*translator, *this);
    else
        AfterTranslate(0);
    // Follows the translation step because the new vertical axis takes its title from m_axisTitle,
    // which AfterTranslate fills.
    RebuildChart();
}

// Sets again the texts that are put together in code: the heading from the name of the norm and of
// its performance figure, the run information and the axis title.
void TfmIncertitude::AfterTranslate(int) {
    const TNormText &norm = NormTable[NormOf(m_dm.NormIndex())];
    const auto text = [this](const std::string &key, std::string_view fr) {
        return m_translator ? m_translator->TranslateManual(key, std::string(fr)) : std::string(fr);
    };
    m_heading->setText(
        QString::fromStdString(text("NormName" + std::string(norm.Key), norm.NormName) + " " +
                               text("NormPerf" + std::string(norm.Key), norm.PerfName)));
    // Passing the stored values back in rewrites the sentence in the new language without a new
    // run.
    ShowRunInfo(m_seed, m_done, m_asked);
    // Kept in a member because RebuildChart deletes the axes and has to title the new one.
    m_axisTitle = QString::fromStdString(text("IncertAxisCumulative", "Probabilité cumulée"));
    // The axis shown keeps its place: only its title changes language.
    for (QAbstractAxis *axis : m_view->chart()->axes(Qt::Vertical))
        if (axis->alignment() == Qt::AlignLeft)
            axis->setTitleText(m_axisTitle);
    HoldLayoutMinimum(*this, {540, 500});
}

// Stores its arguments before anything else, so that AfterTranslate can repeat the call. With no
// runs asked the label is emptied.
void TfmIncertitude::ShowRunInfo(std::uint64_t seed, int done, int asked) {
    m_seed = seed;
    m_done = done;
    m_asked = asked;
    if (asked <= 0) {
        m_runInfo->clear();
        return;
    }
    const auto text = [this](const char *key, const char *fr) {
        return m_translator ? QString::fromStdString(m_translator->TranslateManual(key, fr))
                            : QString::fromUtf8(fr);
    };
    QString info;
    // Fewer results than asked puts the interruption first: 120 of 500 gives "Interrompu après 120
    // de 500 calculs." ahead of the seed.
    if (done < asked)
        info = text("IncertCancelled", "Interrompu après %1 de %2 calculs.").arg(done).arg(asked) +
               QLatin1Char(' ');
    // The seed stands twice in the text as %1, and a single arg call fills both places. Seed 42,
    // 500 runs and norm 1 give "--seed 42 --runs 500 --norm 1". The number of runs is the one
    // asked, also after an interruption.
    info += text("IncertSeed", "Graine des tirages : %1 (calvane-cli uncertainty PROJET --seed %1 "
                               "--runs %2 --norm %3 les refait).")
                .arg(QString::number(seed))
                .arg(asked)
                .arg(m_dm.NormIndex());
    m_runInfo->setText(info);
}

QString TfmIncertitude::RunInfoText() const {
    return m_runInfo->text();
}

// Returns true once new results are shown, and false when no run was completed, in which case the
// earlier results stay on display. An exception of the analysis is thrown again from here, on the
// window's thread.
bool TfmIncertitude::RunUncertainty(int runs, unsigned threads) {
    TUncertaintySource source{m_dm.Settings(), m_dm.ProjectPath(), m_dm.NormIndex(),
                              m_dm.ProjectSnapshot()};
    // A project without a file path is identified by the name of its building instead.
    if (source.ProjectFile.empty() && m_dm.Building())
        source.ProjectFile = m_dm.Building()->Name();
    // The copies are read only: nothing of the user's folder is rewritten by them.
    source.Settings.WriteUserFiles = false;
    // These three are shared between the threads while the runs go on, hence atomic. They live on
    // this stack frame, so the thread has to be joined before the method returns.
    std::atomic<int> done{0};
    std::atomic<bool> cancel{false};
    std::atomic<bool> finished{false};
    TUncertaintyOptions options;
    options.Runs = runs;
    options.Threads = threads;
    // A seed given in the settings wins over a random one, which makes a run repeatable. The mask
    // below clears the top bit, so the largest seed is 9223372036854775807.
    options.Seed = m_dm.Settings().OverrideSeed ? *m_dm.Settings().OverrideSeed : SystemSeed();
    // The command-line tool takes the seed as a decimal number: one it reads the same.
    options.Seed &= 0x7FFFFFFFFFFFFFFFULL;
    options.Cancel = &cancel;
    // Only stores the number: widgets may be touched from the window's thread alone, so the timer
    // below carries it to the bar.
    options.Progress = [&done](int count, int) { done = count; };

    TfmIncertProgress progress(m_translator, parentWidget());
    progress.SetMaximum(runs, true);
    progress.show();
    if (OnProgressShown)
        OnProgressShown(progress);

    // Cancelled before the runs start: none is started.
    cancel = progress.Cancelled();
    // Neither result nor failure is atomic: the runner writes them, and this thread reads them
    // only after join.
    TUncertaintyResult result;
    std::exception_ptr failure;
    // The workers need no window: the window thread only watches them and passes the cancel.
    std::thread runner([&] {
        // An exception leaving a thread's function would end the program, so it is kept and thrown
        // again after the join.
        try {
            result = RunUncertaintyAnalysis(source, options);
        } catch (...) {
            failure = std::current_exception();
        }
        // Set after success and failure alike; otherwise the event loop below would never be told
        // to quit.
        finished = true;
    });
    // A local event loop keeps the progress window painting and its button answering while this
    // method waits.
    QEventLoop loop;
    QTimer timer;
    timer.setInterval(40);
    // Runs on the window's thread every 40 ms: moves the bar, hands a cancel on to the workers and
    // leaves the loop when the runner is done. A cancel alone does not quit, since runs under way
    // still have to end.
    connect(&timer, &QTimer::timeout, &loop, [&] {
        progress.SetPosition(done);
        if (progress.Cancelled())
            cancel = true;
        if (finished)
            loop.quit();
    });
    timer.start();
    // Very short runs may be over already, and then the loop is skipped. If the runner ends
    // between this test and exec, the next tick of the timer still quits the loop.
    if (!finished)
        loop.exec();
    // Has to come before result and failure are read and before the locals used by the thread go
    // out of scope.
    runner.join();
    progress.SetMaximum(done, false);
    progress.hide();
    // Thrown only after the progress window is hidden, so that it does not stay open behind the
    // caller's handling of the error.
    if (failure)
        std::rethrow_exception(failure);

    std::vector<long double> means;
    means.reserve(result.Runs.size());
    for (const TUncertaintyRun &run : result.Runs)
        means.push_back(run.Mean);
    // Happens for instance when the cancel came before the first run was finished. Returning here
    // leaves the table, the classes and the run information untouched.
    if (means.empty())
        return false;
    ShowResults(means);
    // The count comes from the results received, so a cancelled series is reported as interrupted
    // with the number of means really shown.
    ShowRunInfo(options.Seed, static_cast<int>(means.size()), runs);
    return true;
}

// Replaces the previous results. The classes are computed before SelectClass is called, because it
// reads them.
void TfmIncertitude::ShowResults(const std::vector<long double> &means) {
    m_means = means;
    m_classes = UncertaintyClasses(m_means);
    // A shorter series than the last one drops the surplus rows here; in the rows that remain,
    // setItem deletes the item it replaces.
    m_table->setRowCount(static_cast<int>(m_means.size()));
    for (std::size_t i = 0; i < m_means.size(); ++i) {
        const int row = static_cast<int>(i);
        m_table->setItem(row, 0, new QTableWidgetItem(QString::number(row + 1)));
        m_table->setItem(
            row, 1, new QTableWidgetItem(QString::number(static_cast<double>(m_means[i]), 'f', 1)));
    }
    // The first class chosen from the start: its bound beside its two probabilities.
    SelectClass(0);
}

// Accepts any index and clamps it to the existing classes, so the navigator may step past either
// end.
void TfmIncertitude::SelectClass(int index) {
    m_selected = std::clamp(index, 0, static_cast<int>(UncertaintyClassCount) - 1);
    const TUncertaintyClass &c = m_classes[static_cast<std::size_t>(m_selected)];
    // The second figure is derived from the rounded first one, so that the two always add up to
    // 100: 37 below gives 63 above.
    const int below = ProbabilityBelow(c.Cumulative);
    m_bound->setText(QString::number(static_cast<double>(c.Bound), 'f', 0));
    m_below->setText(QString::number(below));
    m_above->setText(QString::number(100 - below));
    RebuildChart();
}

QString TfmIncertitude::ProbabilityBelowText() const {
    return m_below->text();
}

QString TfmIncertitude::ProbabilityAboveText() const {
    return m_above->text();
}

// Serves both callers and the check box. setChecked emits toggled, which calls this method again;
// that nested call finds the box already equal and goes no deeper. After a click the box has
// changed beforehand and only the chart is redrawn.
void TfmIncertitude::SetShowValues(bool on) {
    if (m_showValues->isChecked() != on)
        m_showValues->setChecked(on);
    RebuildChart();
}

// Throws away all series and axes and builds them anew from the classes, the check box, the axis
// title and the selection.
void TfmIncertitude::RebuildChart() {
    QChart *chart = m_view->chart();
    chart->removeAllSeries();
    // The chart deletes the series it removes, not the axes.
    for (QAbstractAxis *axis : chart->axes()) {
        // removeAxis hands the ownership back to the caller, hence the delete.
        chart->removeAxis(axis);
        delete axis;
    }
    auto *classes = new QBarCategoryAxis;
    auto *shares = new QBarSet(QString());
    shares->setColor(Qt::red);
    auto *cumulative = new QLineSeries;
    cumulative->setPen(QPen(Qt::blue, 2));
    for (std::size_t k = 0; k < UncertaintyClassCount; ++k) {
        // A category axis ignores a label it already has, and bounds of 251.6 and 252.3 both read
        // "252". Class k therefore gets k zero-width spaces appended: the labels look the same but
        // differ as strings, and each class keeps its place.
        classes->append(QString::number(static_cast<double>(m_classes[k].Bound), 'f', 0) +
                        QString(static_cast<qsizetype>(k), QChar(0x200B)));
        // The bars in percent on a hidden axis of their own, so that their marks read as such.
        *shares << static_cast<double>(m_classes[k].Share) * 100;
        // The line uses the class index as x, which puts its points at the middle of the bars. A
        // share of 0.125 is drawn as a bar of 12.5, while the cumulative value stays a fraction
        // from 0 to 1.
        cumulative->append(static_cast<double>(k), static_cast<double>(m_classes[k].Cumulative));
    }
    auto *bars = new QBarSeries;
    bars->append(shares);
    bars->setLabelsVisible(m_showValues->isChecked());
    bars->setLabelsFormat(QStringLiteral("@value %"));
    bars->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    shares->setLabelColor(Qt::black);
    chart->addSeries(bars);
    chart->addSeries(cumulative);
    auto *values = new QValueAxis;
    values->setRange(0, 1);
    // Eleven ticks from 0 to 1 give steps of 0.1, which the single decimal of the label format
    // shows exactly.
    values->setTickCount(11);
    values->setLabelFormat(QStringLiteral("%.1f"));
    values->setTitleText(m_axisTitle);
    chart->addAxis(classes, Qt::AlignBottom);
    chart->addAxis(values, Qt::AlignLeft);
    auto *percent = new QValueAxis;
    percent->setRange(0, 100);
    percent->setVisible(false);
    chart->addAxis(percent, Qt::AlignRight);
    // Series and axes must both belong to the chart before they are attached. Bars and curve share
    // the category axis but have a vertical axis each, percent for the bars and 0 to 1 for the
    // curve.
    bars->attachAxis(classes);
    bars->attachAxis(percent);
    cumulative->attachAxis(classes);
    cumulative->attachAxis(values);
    // Marks the selected class with a vertical line over the full height of the cumulative axis. A
    // negative index means no selection, and no line is drawn.
    if (m_selected >= 0) {
        auto *line = new QLineSeries;
        line->setPen(QPen(Qt::blue, 2));
        line->append(m_selected, 0);
        line->append(m_selected, 1);
        chart->addSeries(line);
        line->attachAxis(classes);
        line->attachAxis(values);
    }
}

// Paints the graph tab only; the results table and the buttons at the bottom of the window lie
// outside m_panel.
QImage TfmIncertitude::RenderPanel() const {
    return RenderOnWhite(*m_panel);
}

} // namespace calv::gui
