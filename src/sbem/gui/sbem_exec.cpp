/*
 * Runs the SBEM engine on a worker thread, or takes the results an earlier run left, and shows the
 * outcome in a dialog of five stacked pages. The first show starts RunEngine; its worker reports
 * to the window only through queued calls, the last of which is RunFinished. That joins the
 * worker, moves the tables read into m_module.Tables and lets AfterRun choose the page from the
 * run's state and m_mode. The charts, ratings and flow diagrams are all drawn from those tables,
 * and they stay idle until m_finished is set. Stopping goes through the flag m_abort, which the
 * worker reads.
 */
#include "sbem/gui/sbem_exec.h"

#include "commands/calc_command.h"
#include "core/gui/energy_flow_control.h"
#include "core/services.h"
#include "core/toolbox/codepage.h"
#include "core/toolbox/error.h"
#include "core/toolbox/helpers.h"
#include "core/toolbox/text_file.h"
#include "datamodule/datamodule.h"
#include "refdata/ref_files.h"
#include "sbem/gui/html_report_frame.h"
#include "sbem/sbem_charts.h"
#include "sbem/sbem_report.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedBarSeries>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <filesystem>
#include <optional>

namespace calv::gui {

namespace {

namespace fs = std::filesystem;

// What the log box and the "SBEM Output" page keep of the engine's output: enough to read, not
// so much that a runaway engine stalls the window.
constexpr std::size_t ShownOutputLimit = 256 * 1024;

// The bytes are taken as UTF-8, so text in another code page has to be converted before it comes
// here.
QString Q(const std::string &text) {
    return QString::fromStdString(text);
}

// A widget of the class, named, with a text when it has one.
template <class W> W *Named(QWidget *parent, const char *name, const QString &text = {}) {
    // The text is dropped silently for a class without setText, such as QTabWidget or
    // QPlainTextEdit; the check is made at compile time, so one helper serves all of them.
    auto *w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    if constexpr (requires { w->setText(text); })
        if (!text.isEmpty())
            w->setText(text);
    return w;
}

// A tab's index is its place in the order of these calls. AfterRun and ShowErrors select and hide
// tabs by fixed index, so a page added in between shifts the numbers they use.
QWidget *Page(QTabWidget &tabs, const char *name, const QString &caption) {
    auto *page = new QWidget(&tabs);
    page->setObjectName(QString::fromLatin1(name));
    tabs.addTab(page, caption);
    return page;
}

QPlainTextEdit *TextBox(QWidget *parent, const char *name) {
    auto *box = Named<QPlainTextEdit>(parent, name);
    box->setReadOnly(true);
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    return box;
}

// The object name is more than a label here: Chart finds the view by it when the charts are
// redrawn.
QChartView *ChartView(QWidget *parent, const char *name) {
    auto *view = new QChartView(parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(420, 260);
    view->chart()->legend()->setAlignment(Qt::AlignBottom);
    return view;
}

// A text file of the engine, at most what can be read comfortably.
QString ShownFile(const std::string &file) {
    try {
        // One byte more than the limit is asked for, which tells a full file from a cut one:
        // 262144 bytes are shown whole, while 262145 are cut back to 262144 and marked.
        std::string text = ReadFileHead(file, ShownOutputLimit + 1);
        const bool cut = text.size() > ShownOutputLimit;
        if (cut)
            text.resize(ShownOutputLimit);
        // The engine ends its lines with CR LF.
        QString shown = Q(IsValidUtf8(text) ? text : Cp1252ToUtf8(text));
        shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        if (cut)
            shown += QStringLiteral("\n[...]");
        return shown;
    } catch (const std::exception &e) {
        // A file that cannot be read puts the reason in the text box in place of its contents, so
        // the callers need no error handling of their own.
        return Q(e.what());
    }
}

QString Rated(long double value) {
    return Q(FixedText(RoundDecimals(2, value), 2));
}

QString OneDecimal(double value) {
    return Q(FixedText(value, 1));
}

// The series of a month chart as bars, side by side or stacked, with the fields shown. The axes
// stay from one drawing to the next: axes made again on a hidden chart are laid out over the
// old ones.
void DrawBars(QChartView &view, const TMonthChart &data, const std::vector<QString> &names,
              const std::vector<bool> &shown, bool stacked, bool labels, const QString &axis) {
    // Names and shown are indexed by series, so they must follow the order of data.Series, and no
    // series may hold more values than there are months.
    QChart *chart = view.chart();
    QBarCategoryAxis *months = nullptr;
    QValueAxis *values = nullptr;
    // Looks for the axes an earlier drawing left on the chart, told apart by their class; they are
    // made only when there are none, which is on the first drawing.
    for (QAbstractAxis *a : chart->axes()) {
        if (auto *m = qobject_cast<QBarCategoryAxis *>(a))
            months = m;
        if (auto *v = qobject_cast<QValueAxis *>(a))
            values = v;
    }
    if (!months) {
        months = new QBarCategoryAxis;
        chart->addAxis(months, Qt::AlignBottom);
    }
    if (!values) {
        values = new QValueAxis;
        chart->addAxis(values, Qt::AlignLeft);
    }
    // Removes and deletes the old bars but leaves the axes, which belong to the chart and not to
    // the series.
    chart->removeAllSeries();
    QAbstractBarSeries *series = stacked ? static_cast<QAbstractBarSeries *>(new QStackedBarSeries)
                                         : static_cast<QAbstractBarSeries *>(new QBarSeries);
    // Both start at 0 for each month, so the value axis reaches down or up to 0 even when the bars
    // all lie on one side of it.
    std::vector<double> low(data.Months.size()), high(data.Months.size());
    for (std::size_t s = 0; s < data.Series.size(); ++s) {
        if (!shown[s])
            continue;
        auto *set = new QBarSet(names[s]);
        for (std::size_t m = 0; m < data.Series[s].Values.size(); ++m) {
            const double v = data.Series[s].Values[m];
            *set << v;
            // Stacked bars pile up separately above and below zero. For 10, 5 and -3 in one month
            // the stacked range is -3 to 15, whereas side by side it is -3 to 10.
            if (stacked)
                (v < 0 ? low[m] : high[m]) += v;
            else {
                low[m] = std::min(low[m], v);
                high[m] = std::max(high[m], v);
            }
        }
        series->append(set);
    }
    series->setLabelsVisible(labels);
    chart->addSeries(series);
    QStringList categories;
    for (const std::string &m : data.Months)
        categories << Q(m);
    // Categories are set only when the months differ, so a redraw after a mere switch leaves the
    // axis alone.
    if (months->categories() != categories)
        months->setCategories(categories);
    // A series can be attached to an axis only once it is on the chart, hence after addSeries.
    series->attachAxis(months);
    series->attachAxis(values);
    // With no months there is no smallest element to read, so the range falls back to 0. If all
    // bars are 0 or hidden the range becomes 0 to 1, as an axis needs some height;
    // applyNiceNumbers then rounds it to even ticks.
    const double bottom = low.empty() ? 0 : *std::min_element(low.begin(), low.end());
    const double top = high.empty() ? 0 : *std::max_element(high.begin(), high.end());
    values->setRange(bottom, top > bottom ? top : bottom + 1);
    values->applyNiceNumbers();
    values->setTitleText(axis);
}

void DrawPie(QChartView &view, const std::vector<TPieSlice> &slices, TdmCalvane &dm) {
    QChart *chart = view.chart();
    chart->removeAllSeries();
    auto *pie = new QPieSeries;
    // Zero slices are left out, since they would take no room in the pie and still fill an entry
    // of the legend.
    for (const TPieSlice &s : slices)
        if (s.Value != 0)
            pie->append(Q(dm.TranslateKey(s.Key, s.Name)), s.Value);
    chart->addSeries(pie);
}

// The order is that of the rows in RatingPanel, and ShowRating fills them by the same index: 0 to
// 4 are figures, 5 is the pass or fail answer.
constexpr const char *RatingKeys[6] = {"la__SBEMBER", "la__SBEMNotional",
                                       "la__SBEMTER", "la__SBEMImprovement",
                                       "la__SBEMLZC", "la__SBEMPassCO2"};
constexpr const char *RatingTexts[6] = {"Building CO2 Emission Rate (BER)",
                                        "Calculated CO2 emission rate from notional building",
                                        "Target CO2 Emission Rate (TER)",
                                        "Improvement factor",
                                        "LZC benchmark",
                                        "Pass CO2"};

// The LD_H chart's series and the LD_C chart's, with their check boxes in the same order.
const std::vector<std::string_view> HeatingFields{"Qi",    "Qsunt", "Qsunnt", "Qdem",
                                                  "Qvent", "Qtr",   "Qgain"};
// Qgain is at index 3 here but at index 6 in the heating list, and the handlers that react to the
// gains boxes use those indexes. The first three fields are the parts of the gains in both lists;
// GainsChecked relies on that.
const std::vector<std::string_view> CoolingFields{"Qi",    "Qsunt", "Qsunnt", "Qgain",
                                                  "Qvent", "Qtr",   "Qloss",  "Qdem"};
constexpr std::pair<const char *, const char *> HeatingBoxes[7] = {
    {"cb__LD_HQi", "Internes"},
    {"cb__LD_HQsunt", "Solaires (transparent)"},
    {"cb__LD_HQsunnt", "Solaires (Non transparent)"},
    {"cb__LD_HQdem", "Chauffage"},
    {"cb__LD_HQvent", "Aération"},
    {"cb__LD_HQTr", "Parois"},
    {"cb__LD_HQgains", "Gains"}};
constexpr std::pair<const char *, const char *> CoolingBoxes[8] = {
    {"cb__LD_HQi__1", "Internes"},
    {"cb__LD_HQsunt__1", "Solaires (transparent)"},
    {"cb__LD_HQsunnt__1", "Solaires (Non transparent)"},
    {"cb__LD_HQgains__1", "Gains"},
    {"cb__LD_HQvent__1", "Aération"},
    {"cb__LD_HQTr__1", "Parois"},
    {"cb__LD_HQpertes__1", "Pertes"},
    {"cb__LD_HQdem__1", "Chauffage"}};
// Each field is matched by position with the box in EndUseBoxes that shows or hides it, so the two
// lists change together.
const std::vector<std::string_view> EndUseFields{"Heating", "Cooling", "AuxEnergy", "Lighting",
                                                 "Equipment"};
constexpr std::pair<const char *, const char *> EndUseBoxes[5] = {
    {"la__SBEMHeati__1", "Heating"},
    {"la__SBEMCool__1", "Cooling"},
    {"la__SBEMAux__1", "AuxEnergy"},
    {"la__SBEMLighting__1", "Lighting"},
    {"la__SBEMEquip__1", "Equipment"}};
// The first name of a pair is the table column RefreshCharts reads and also the label's first
// caption; the second is the label's object name. The value labels are stored in this same order.
constexpr std::pair<const char *, const char *> TotalEndUseLabels[6] = {
    {"All", "la__SBEMAll"},          {"Equipment", "la__SBEMEquip__2"},
    {"Heating", "la__SBEMHeati__2"}, {"Cooling", "la__SBEMCool__2"},
    {"AuxEnergy", "la__SBEMAux__2"}, {"Lighting", "la__SBEMLighting__2"}};
constexpr std::pair<const char *, const char *> TotalFuelLabels[12] = {
    {"All", "la__SBEMAll__1"},
    {"WasteHeat", "la__SBEMFuelWaste"},
    {"NatGas", "la__SBEMFuelNatGas"},
    {"LPG", "la__SBEMFuelLPG"},
    {"BioGas", "la__SBEMFuelBiogas"},
    {"Oil", "la__SBEMFuelOil"},
    {"Coal", "la__SBEMFuelCoal"},
    {"Anthracite", "la__SBEMFuelAnthracite"},
    {"Smokeless", "la__SBEMFuelSmokeless"},
    {"DuelFuel", "la__SBEMFuelDual"},
    {"Biomass", "la__SBEMFuelBiomass"},
    {"GridSupElec", "la__SBEMFuelGrid"}};
// These are column names in both flow tables as well as captions. The cooling side uses only the
// first seven, so qRejets has to stay last.
constexpr const char *HeatingValueNames[8] = {"Qi",   "Qsunt", "Qsunnt", "Qsun",
                                              "Qdem", "Qtr",   "Qvent",  "qRejets"};

} // namespace

// ---- building the pages -------------------------------------------------------------------------

TfmSBEMExec::TfmSBEMExec(TdmCalvane &dm, TdmReportSBEM &module, std::string engine,
                         std::string inputFile, int mode, bool run, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_module(module), m_engine(std::move(engine)),
      m_inputFile(std::move(inputFile)), m_mode(mode), m_run(run) {
    setObjectName(QStringLiteral("fmSBEMExec"));
    setWindowTitle(QStringLiteral("SBEM calculus"));
    resize(1040, 720);
    auto *layout = new QVBoxLayout(this);
    // Above the pages: the log while the engine runs, then its errors or its results.
    m_outcome = new QLabel(this);
    m_outcome->setObjectName(QStringLiteral("laSBEMRunOutcome"));
    m_outcome->setWordWrap(true);
    m_outcome->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont bold = m_outcome->font();
    bold.setBold(true);
    m_outcome->setFont(bold);
    m_outcome->hide();
    layout->addWidget(m_outcome);
    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("pcMain"));
    layout->addWidget(m_pages);
    // The order of these five calls fixes the page indexes used later: 0 calculation, 1 results, 2
    // errors, 3 graphs, 4 flow diagrams.
    BuildCalculationPage();
    BuildResultsPage();
    BuildErrorsPage();
    BuildGraphsPage();
    BuildSankeyPage();
    m_pages->setCurrentIndex(0);
    // Comes after the pages are built, so that their widgets exist when the form is translated.
    TranslateForm(m_dm.Translator(), *this);
}

TfmSBEMExec::~TfmSBEMExec() {
    // The worker uses this object, so it must be gone before the members are. The flag is raised
    // first to let the run end early, and the join is needed because destroying a joinable
    // std::thread ends the program. Calls still queued for the dialog are dropped by Qt along with
    // it.
    m_abort = true;
    if (m_worker.joinable())
        m_worker.join();
}

void TfmSBEMExec::BuildCalculationPage() {
    auto *page = Named<QWidget>(m_pages, "tsCalculation");
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(
        Named<QLabel>(page, "la__SBEMExecProgress", QStringLiteral("Progression du calcul SBEM")));
    m_progress = Named<QProgressBar>(page, "progressBar");
    m_progress->setRange(0, 100);
    m_progress->setTextVisible(false);
    m_progress->hide();
    layout->addWidget(m_progress);
    m_rendering = Named<QLabel>(page, "laHTMLRendering");
    m_rendering->hide();
    layout->addWidget(m_rendering);
    m_log = TextBox(page, "reExecError");
    layout->addWidget(m_log, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_abortButton = Named<QPushButton>(page, "bb__abort", QStringLiteral("&Annuler"));
    // The click only raises the flag. The dialog stays up until the worker has noticed it and
    // RunFinished has run.
    connect(m_abortButton, &QPushButton::clicked, this, [this] { AskToStop(); });
    buttons->addWidget(m_abortButton);
    layout->addLayout(buttons);
    m_pages->addWidget(page);
}

// Three copies exist: 0 on the main report, 1 beside the zone charts and 2 beside the flow
// diagrams. Copy 2 names its first caption la__SBEMBER__2 and its value laSBEMRating0_2; copy 0
// has no suffix on the caption. The value labels are kept in m_rating[copy][row], so ShowRating
// can fill every copy in one pass.
QWidget *TfmSBEMExec::RatingPanel(QWidget *parent, int copy) {
    auto *panel = new QWidget(parent);
    auto *grid = new QGridLayout(panel);
    for (int r = 0; r < 6; ++r) {
        std::string name = RatingKeys[r];
        if (copy > 0)
            name += "__" + std::to_string(copy);
        auto *caption = new QLabel(QString::fromUtf8(RatingTexts[r]), panel);
        caption->setObjectName(Q(name));
        auto *value = new QLabel(QStringLiteral("---"), panel);
        value->setObjectName(Q("laSBEMRating" + std::to_string(r) + "_" + std::to_string(copy)));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setMinimumWidth(80);
        QFont bold = value->font();
        bold.setBold(true);
        value->setFont(bold);
        grid->addWidget(caption, r, 0);
        grid->addWidget(value, r, 1);
        // Only the first three rows are emission rates and carry the unit; the rest are plain
        // numbers or an answer.
        if (r < 3)
            grid->addWidget(new QLabel(QStringLiteral("[kg CO2/m²]"), panel), r, 2);
        m_rating[static_cast<std::size_t>(copy)][static_cast<std::size_t>(r)] = value;
    }
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(6, 1);
    return panel;
}

void TfmSBEMExec::BuildResultsPage() {
    auto *page = Named<QWidget>(m_pages, "tsResults");
    auto *layout = new QVBoxLayout(page);
    m_results = Named<QTabWidget>(page, "pcResults");
    // This tab is made first and so keeps index 0; ShowHtmlReports appends one tab per report
    // behind it and returns to it at the end.
    QWidget *main = Page(*m_results, "ts__SBEMMainReport", QStringLiteral("Rapport principal"));
    auto *mainLayout = new QVBoxLayout(main);
    mainLayout->addWidget(RatingPanel(main, 0));
    mainLayout->addWidget(
        Named<QLabel>(main, "la__SBEMSelectReports", QStringLiteral("Rapports à imprimer")));
    // Row i of this list stands for m_reports[i], so entries must be added to both together and in
    // the same order.
    m_toPrint = Named<QListWidget>(main, "cklToPrint");
    mainLayout->addWidget(m_toPrint, 1);
    auto *print = Named<QPushButton>(main, "bb__Print", QStringLiteral("&Imprimer"));
    connect(print, &QPushButton::clicked, this, [this] {
        QPrinter printer;
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() == QDialog::Accepted)
            PrintCheckedReports(printer);
    });
    auto *row = new QHBoxLayout;
    row->addWidget(print);
    row->addStretch();
    mainLayout->addLayout(row);
    layout->addWidget(m_results, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *close = Named<QPushButton>(page, "bbReport__Close", QStringLiteral("&Fermer"));
    // Closing from the results gives the caller Accepted, while the errors page closes through
    // reject.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    m_pages->addWidget(page);
}

void TfmSBEMExec::BuildErrorsPage() {
    auto *page = Named<QWidget>(m_pages, "tsErrors");
    auto *layout = new QVBoxLayout(page);
    m_errors = Named<QTabWidget>(page, "pcErrors");
    QWidget *summary = Page(*m_errors, "ts__SBEMSummary", QStringLiteral("Résumé"));
    auto *summaryLayout = new QVBoxLayout(summary);
    auto *counts = new QGridLayout;
    // The order is errors, warnings, C warnings, and ShowErrors fills m_counts from an array in
    // that same order.
    constexpr std::pair<const char *, const char *> countLabels[3] = {
        {"la__SBEMNumErrors", "Nombre d'erreurs :"},
        {"la__SBEMNumWarnings", "Nombre d'avertissements :"},
        {"la__SBEMNumCWarnings", "Nombre d'avertissements C :"}};
    constexpr const char *countNames[3] = {"laerrNumErrors", "laErrNumWarnings",
                                           "laerrNumCWarnings"};
    for (int i = 0; i < 3; ++i) {
        counts->addWidget(
            Named<QLabel>(summary, countLabels[i].first, QString::fromUtf8(countLabels[i].second)),
            i, 0);
        m_counts[static_cast<std::size_t>(i)] =
            Named<QLabel>(summary, countNames[i], QStringLiteral("---"));
        counts->addWidget(m_counts[static_cast<std::size_t>(i)], i, 1);
    }
    counts->setColumnStretch(2, 1);
    summaryLayout->addLayout(counts);
    m_summary = TextBox(summary, "meerrSummary");
    summaryLayout->addWidget(m_summary, 1);
    // Adds a tab holding one read-only box and returns the box. The summary tab already has index
    // 0, so the three calls below produce 1 for the output, 2 for the error file and 3 for the BDL
    // file, the numbers ShowErrors hides or selects.
    const auto textPage = [this](const char *name, const char *caption, const char *box) {
        QWidget *p = Page(*m_errors, name, QString::fromUtf8(caption));
        auto *l = new QVBoxLayout(p);
        QPlainTextEdit *edit = TextBox(p, box);
        l->addWidget(edit);
        return edit;
    };
    m_output = textPage("ts__SBEMOutput", "Sortie SBEM", "meerrSBEMOutput");
    m_errorFile = textPage("ts__SBEMErrorFile", "Fichier d'erreurs SBEM", "meErrSBEMError");
    m_bdlFile = textPage("ts__SBEMBdlFile", "Fichier BDL SBEM", "meErrSBEMBdl");
    layout->addWidget(m_errors, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *close = Named<QPushButton>(page, "bbErrors__Close", QStringLiteral("&Fermer"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    m_pages->addWidget(page);
}

void TfmSBEMExec::BuildGraphsPage() {
    auto *page = Named<QWidget>(m_pages, "tsGraphs");
    auto *layout = new QVBoxLayout(page);
    m_graphs = Named<QTabWidget>(page, "pgGraphs");

    // Demand Zone: the zone, its switches, the rating and its two monthly charts.
    QWidget *zone = Page(*m_graphs, "ts__SBEMDemandZone", QStringLiteral("Demande par zone"));
    auto *zoneLayout = new QVBoxLayout(zone);
    auto *zoneBar = new QHBoxLayout;
    zoneBar->addWidget(Named<QLabel>(zone, "la__SBEMZone", QStringLiteral("Zone :")));
    m_zones = Named<QComboBox>(zone, "cbZoneNavigator");
    m_zones->setMinimumWidth(240);
    // Reacts to the list on this page, and ZoneChosen passes the choice on to the list on the flow
    // page. Signals sent while the pages are being built do no harm, because the drawing methods
    // return until m_finished is set.
    connect(m_zones, &QComboBox::currentIndexChanged, this, [this](int i) { ZoneChosen(i); });
    zoneBar->addWidget(m_zones);
    m_showValues = Named<QCheckBox>(zone, "cb__SBEMShowValues", QStringLiteral("Montrer valeurs"));
    connect(m_showValues, &QCheckBox::toggled, this, [this] { RefreshCharts(); });
    zoneBar->addWidget(m_showValues);
    // The charts have no 3D view.
    auto *threeD = Named<QCheckBox>(zone, "cb__SBEM3D", QStringLiteral("Graphique 3D"));
    threeD->setChecked(true);
    threeD->hide();
    auto *barLayout = Named<QGroupBox>(zone, "rg__SBEMBarLayout");
    barLayout->setTitle(QStringLiteral("position des barres dans le graphique"));
    auto *barRow = new QHBoxLayout(barLayout);
    m_sideBySide = new QRadioButton(QStringLiteral("Côte à côte"), barLayout);
    auto *total = new QRadioButton(QStringLiteral("Total"), barLayout);
    // Stacked bars are the default. Checking the button before the connection below avoids a
    // redraw.
    total->setChecked(true);
    barRow->addWidget(m_sideBySide);
    barRow->addWidget(total);
    // One connection is enough for the pair: the two buttons exclude each other, so choosing
    // either one toggles this one.
    connect(m_sideBySide, &QRadioButton::toggled, this, [this] { RefreshCharts(); });
    zoneBar->addWidget(barLayout);
    zoneBar->addStretch();
    zoneLayout->addLayout(zoneBar);
    m_zoneGraphs = Named<QTabWidget>(zone, "pgZoneGraphs");
    QWidget *rating =
        Page(*m_zoneGraphs, "ts__SBEMBuildingRating", QStringLiteral("Classement du bâtiment"));
    (new QVBoxLayout(rating))->addWidget(RatingPanel(rating, 1));

    // A monthly chart's panel: the chart, its switches and its print button.
    const auto chartPanel = [this](QWidget *tab, const char *panelName, const char *chartName,
                                   const auto &boxes, auto &boxArray, const char *printName,
                                   std::function<QString()> title) {
        // Used for three charts with differing boxes, so the box list and the array that receives
        // the boxes are generic; the array must have room for every entry of the list.
        auto *panel = Named<QWidget>(tab, panelName);
        auto *l = new QHBoxLayout(panel);
        QChartView *view = ChartView(panel, chartName);
        // Registers the view for Chart. A chart missing from this list would not be found by
        // RefreshCharts.
        m_charts.push_back(view);
        l->addWidget(view, 1);
        auto *side = new QVBoxLayout;
        std::size_t i = 0;
        for (const auto &[name, text] : boxes) {
            auto *box = Named<QCheckBox>(panel, name, QString::fromUtf8(text));
            boxArray[i++] = box;
            side->addWidget(box);
        }
        side->addStretch();
        auto *print = Named<QPushButton>(panel, printName, QStringLiteral("&Imprimer"));
        // The title is a function asked at the click, not a text made now, because it names the
        // zone or system chosen at that moment and the tab's caption in the current language.
        connect(print, &QPushButton::clicked, this,
                [this, panel, print, title] { PrintPanel(*panel, *print, title()); });
        side->addWidget(print);
        l->addLayout(side);
        (new QVBoxLayout(tab))->addWidget(panel);
        return panel;
    };
    QWidget *heating = Page(*m_zoneGraphs, "ts__SBEMHeatingLDH", QStringLiteral("Chauffage LD_H"));
    QWidget *cooling =
        Page(*m_zoneGraphs, "ts__SBEMCoolingLDC", QStringLiteral("Refroidissement LD_C"));
    // Returns a function that joins the tab's caption and the chosen zone, for example "Chauffage
    // LD_H : Zone 1". The & that marks a keyboard shortcut is taken out, as it would be printed.
    const auto zoneTitle = [this](QWidget *tab) {
        return [this, tab] {
            return m_zoneGraphs->tabText(m_zoneGraphs->indexOf(tab)).remove(u'&') +
                   QStringLiteral(" : ") + m_zones->currentText();
        };
    };
    chartPanel(heating, "paSBEMLD_H", "teeChartLD_H", HeatingBoxes, m_heatingBoxes, "bb__Print__2",
               zoneTitle(heating));
    chartPanel(cooling, "paSBEMLD_C", "teeChartLD_C", CoolingBoxes, m_coolingBoxes, "bb__Print__1",
               zoneTitle(cooling));
    // Starts with the three parts of the gains checked and everything else off. This is done
    // before the boxes are connected, so no drawing is asked for.
    for (std::size_t i = 0; i < 3; ++i) {
        m_heatingBoxes[i]->setChecked(true);
        m_coolingBoxes[i]->setChecked(true);
    }
    for (QCheckBox *box : m_heatingBoxes)
        connect(box, &QCheckBox::toggled, this, [this] { RefreshCharts(); });
    for (QCheckBox *box : m_coolingBoxes)
        connect(box, &QCheckBox::toggled, this, [this] { RefreshCharts(); });
    // Only switching the gains on clears their parts; switching them off does not bring the parts
    // back. This connection comes after the general one, so the chart is drawn with the gains
    // first and again as each checked part goes off.
    connect(m_heatingBoxes[6], &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            GainsChecked(true);
    });
    connect(m_coolingBoxes[3], &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            GainsChecked(false);
    });
    zoneLayout->addWidget(m_zoneGraphs, 1);

    // HVAC consumption: the system, by end use and by fuel.
    QWidget *hvac = Page(*m_graphs, "ts__SBEMHVACConsumption", QStringLiteral("Consommation CVC"));
    auto *hvacLayout = new QVBoxLayout(hvac);
    auto *hvacBar = new QHBoxLayout;
    hvacBar->addWidget(Named<QLabel>(hvac, "la__SBEMHVAC", QStringLiteral("Système CVC :")));
    m_hvacs = Named<QComboBox>(hvac, "cbHVACNavigator");
    m_hvacs->setMinimumWidth(240);
    connect(m_hvacs, &QComboBox::currentIndexChanged, this, [this](int i) { HVACChosen(i); });
    hvacBar->addWidget(m_hvacs);
    m_showHVACValues =
        Named<QCheckBox>(hvac, "cb__SBEMShowValues__1", QStringLiteral("Montrer valeurs"));
    connect(m_showHVACValues, &QCheckBox::toggled, this, [this] { RefreshCharts(); });
    hvacBar->addWidget(m_showHVACValues);
    hvacBar->addStretch();
    hvacLayout->addLayout(hvacBar);
    m_hvacGraphs = Named<QTabWidget>(hvac, "pgHVACGraphs");
    QWidget *byUse = Page(*m_hvacGraphs, "ts__SBEMByEndUse", QStringLiteral("par usage"));
    QWidget *byFuel = Page(*m_hvacGraphs, "ts__SBEMByFuels", QStringLiteral("par combustible"));
    const auto hvacTitle = [this](QWidget *tab) {
        return [this, tab] {
            return m_hvacGraphs->tabText(m_hvacGraphs->indexOf(tab)).remove(u'&') +
                   QStringLiteral(" : ") + m_hvacs->currentText();
        };
    };
    chartPanel(byUse, "paHVACEConsByUse", "teeHVACEndUses", EndUseBoxes, m_endUseBoxes,
               "bb__Print__3", hvacTitle(byUse));
    for (QCheckBox *box : m_endUseBoxes) {
        box->setChecked(true);
        connect(box, &QCheckBox::toggled, this, [this] { RefreshCharts(); });
    }
    // The fuel chart has no boxes, but the shared builder wants a list and an array; with both
    // empty its loop body never runs.
    std::array<QCheckBox *, 0> none{};
    chartPanel(byFuel, "paHVACEConsByFuels", "teeHVACByFuels",
               std::array<std::pair<const char *, const char *>, 0>{}, none, "bb__Print__4",
               hvacTitle(byFuel));
    hvacLayout->addWidget(m_hvacGraphs, 1);

    // The building's totals: a pie and the figures beside it.
    const auto totalPage = [&](const char *name, const char *caption, const char *panelName,
                               const char *chartName, const char *printName, const auto &labels,
                               auto &values) {
        // Builds a tab with a pie and a column of figures. The values are stored in the order of
        // the labels, which is the order RefreshCharts writes them in.
        QWidget *tab = Page(*m_graphs, name, QString::fromUtf8(caption));
        auto *panel = Named<QWidget>(tab, panelName);
        auto *l = new QHBoxLayout(panel);
        QChartView *view = ChartView(panel, chartName);
        m_charts.push_back(view);
        l->addWidget(view, 1);
        auto *grid = new QGridLayout;
        std::size_t i = 0;
        for (const auto &[field, key] : labels) {
            auto *fieldLabel = new QLabel(QString::fromLatin1(field), panel);
            fieldLabel->setObjectName(QString::fromLatin1(key));
            auto *value = new QLabel(QStringLiteral("---"), panel);
            value->setObjectName(QString::fromLatin1(panelName) + u'_' +
                                 QString::fromLatin1(field));
            value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->addWidget(fieldLabel, static_cast<int>(i), 0);
            grid->addWidget(value, static_cast<int>(i), 1);
            values[i++] = value;
        }
        // After the loop i is the number of labels, so the unit lands in the row just under the
        // last figure, then comes a stretching row, then the print button.
        grid->addWidget(new QLabel(QStringLiteral("[MJ/m2]"), panel), static_cast<int>(i), 1);
        grid->setRowStretch(static_cast<int>(i) + 1, 1);
        auto *print = Named<QPushButton>(panel, printName, QStringLiteral("&Imprimer"));
        grid->addWidget(print, static_cast<int>(i) + 2, 0, 1, 2);
        // The pointers are captured by value because this handler outlives the enclosing function,
        // whose own locals the outer lambda takes by reference.
        connect(print, &QPushButton::clicked, this, [this, panel, print, tab] {
            PrintPanel(*panel, *print, m_graphs->tabText(m_graphs->indexOf(tab)).remove(u'&'));
        });
        l->addLayout(grid);
        (new QVBoxLayout(tab))->addWidget(panel);
    };
    totalPage("ts__SBEMTotalEndUses", "Total par usage", "paTotalEConsEndUses",
              "teeChartTotalbyEndUses", "bb__Print__5", TotalEndUseLabels, m_totalEndUses);
    totalPage("ts__SBEMTotalFuels", "Total par combustible", "paTotalHVACEConsByFuels",
              "teeChartTotalbyFuels", "bb__Print__6", TotalFuelLabels, m_totalFuels);
    layout->addWidget(m_graphs, 1);

    auto *buttons = new QHBoxLayout;
    auto *toSankey =
        Named<QPushButton>(page, "bb__SBEMToSankey", QStringLiteral("Vers le &diagramme de flux"));
    // The diagrams are refreshed before the page is turned, so the page opens on the zone and
    // values now chosen.
    connect(toSankey, &QPushButton::clicked, this, [this] {
        UpdateSankey();
        m_pages->setCurrentIndex(4);
    });
    buttons->addWidget(toSankey);
    buttons->addStretch();
    auto *close = Named<QPushButton>(page, "bbGraphs__Close", QStringLiteral("&Fermer"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    m_pages->addWidget(page);
}

void TfmSBEMExec::BuildSankeyPage() {
    auto *page = Named<QWidget>(m_pages, "tsSankey");
    auto *layout = new QVBoxLayout(page);
    auto *bar = new QHBoxLayout;
    bar->addWidget(Named<QLabel>(page, "la__SBEMZone__1", QStringLiteral("Zone :")));
    m_sankeyZones = Named<QComboBox>(page, "cbSankeyZoneNavigator");
    m_sankeyZones->setMinimumWidth(240);
    connect(m_sankeyZones, &QComboBox::currentIndexChanged, this, [this](int i) { ZoneChosen(i); });
    bar->addWidget(m_sankeyZones);
    bar->addStretch();
    layout->addLayout(bar);
    m_sankeyZone = Named<QLabel>(page, "laSankeyZoneName");
    QFont big = m_sankeyZone->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    m_sankeyZone->setFont(big);
    layout->addWidget(m_sankeyZone);
    m_sankey = Named<QTabWidget>(page, "pgSankey");
    QWidget *rating =
        Page(*m_sankey, "ts__SBEMBuildingRating__1", QStringLiteral("Classement du bâtiment"));
    (new QVBoxLayout(rating))->addWidget(RatingPanel(rating, 2));
    const auto diagramPage = [this](const char *name, const char *caption, const char *diagram,
                                    int count, auto &values) {
        // Builds the diagram's tab with the first count names of HeatingValueNames beside it, and
        // hands back the diagram so that UpdateSankey can set its values.
        QWidget *tab = Page(*m_sankey, name, QString::fromUtf8(caption));
        auto *l = new QHBoxLayout(tab);
        auto *control = new TZorvEBalance(tab);
        control->setObjectName(QString::fromLatin1(diagram));
        // The engine gives no roof, walls or floor of its own: their bands would be lines.
        control->SetOptions(eboShowHeater | eboHideZero);
        control->setMinimumSize(460, 360);
        l->addWidget(control, 1);
        auto *grid = new QGridLayout;
        for (int i = 0; i < count; ++i) {
            grid->addWidget(new QLabel(QString::fromLatin1(HeatingValueNames[i]), tab), i, 0);
            auto *value = new QLabel(QStringLiteral("---"), tab);
            // The diagram's name is part of each label's name, which keeps the heating and cooling
            // labels apart: laSankeySankeySBEMHeatingQi against laSankeySankeySBEMCoolingQi.
            value->setObjectName(QStringLiteral("laSankey") + QString::fromLatin1(diagram) +
                                 QString::fromLatin1(HeatingValueNames[i]));
            value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            value->setMinimumWidth(70);
            grid->addWidget(value, i, 1);
            values[static_cast<std::size_t>(i)] = value;
        }
        grid->addWidget(new QLabel(QStringLiteral("[MJ/m2]"), tab), count, 1);
        grid->setRowStretch(count + 1, 1);
        l->addLayout(grid);
        return control;
    };
    m_sankeyHeating =
        diagramPage("ts__SBEMSankeyHeating", "Chauffage", "SankeySBEMHeating", 8, m_heatingValues);
    // The cooling values are the heating ones without qRejets.
    m_sankeyCooling = diagramPage("ts__SBEMSankeyCooling", "Refroidissement", "SankeySBEMCooling",
                                  7, m_coolingValues);
    layout->addWidget(m_sankey, 1);
    auto *buttons = new QHBoxLayout;
    auto *toGraph =
        Named<QPushButton>(page, "bb__SBEMToGraph", QStringLiteral("Vers les &graphiques"));
    connect(toGraph, &QPushButton::clicked, this, [this] {
        RefreshCharts();
        m_pages->setCurrentIndex(3);
    });
    buttons->addWidget(toGraph);
    buttons->addStretch();
    auto *close = Named<QPushButton>(page, "bbSankey__Close", QStringLiteral("&Fermer"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    m_pages->addWidget(page);
}

// Gives nullptr for an unknown name. RefreshCharts dereferences the result directly, so the names
// it asks for must match those given in BuildGraphsPage exactly.
QChartView *TfmSBEMExec::Chart(const QString &name) const {
    for (QChartView *view : m_charts)
        if (view->objectName() == name)
            return view;
    return nullptr;
}

// ---- the run ------------------------------------------------------------------------------------

void TfmSBEMExec::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // A dialog can be shown more than once, for instance after being hidden; the flag keeps the
    // engine from being started again.
    if (m_started)
        return;
    m_started = true;
    // The work starts once the dialog is on the screen.
    QTimer::singleShot(0, this, [this] { WMStartRun(); });
}

void TfmSBEMExec::AskToStop() {
    // The exchange returns the former value, so a second click or close finds the flag already up
    // and the message is logged once. Nothing is stopped here: the worker sees the flag the next
    // time the runner calls Abort.
    if (m_abort.exchange(true))
        return;
    AddLog("Abort sent to calcualtion process");
}

void TfmSBEMExec::closeEvent(QCloseEvent *event) {
    // While the engine runs, closing stops it; the dialog closes once it has.
    if (m_worker.joinable()) {
        // The worker stays joinable until RunFinished joins it, so this test also covers the
        // moment when the engine has ended but its result is still in the queue.
        AskToStop();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Escape and the errors page's button arrive here without a close event, so the same guard is
// needed as in closeEvent. AfterRun calls QDialog::reject itself when the dialog really is to
// close.
void TfmSBEMExec::reject() {
    if (m_worker.joinable()) {
        AskToStop();
        return;
    }
    QDialog::reject();
}

void TfmSBEMExec::WMStartRun() {
    // Clears the figures of an earlier run first, so that a run that fails leaves empty tables and
    // not old results.
    m_module.Tables.Clear();
    RunEngine();
}

void TfmSBEMExec::RunEngine() {
    m_runState = -1;
    m_abort = false;
    m_engineOutput.clear();
    m_outputSize = 0;
    // The engine reports no percentage, so the bar starts at 30 and is only kept moving by
    // StepProgress.
    m_progress->setValue(30);
    m_progress->show();
    TSBEMRunCallbacks callbacks;
    // Called on the worker: what the window shows goes to it as queued calls.
    callbacks.Log = [this](const std::string &line) {
        // The text is copied into the queued call, because the reference is no longer valid when
        // the window gets round to it.
        QMetaObject::invokeMethod(
            this, [this, line] { AddLog(line); }, Qt::QueuedConnection);
    };
    callbacks.Output = [this](const std::string &piece) {
        QMetaObject::invokeMethod(
            this, [this, piece] { AddOutput(piece); }, Qt::QueuedConnection);
    };
    // Does two jobs each time the runner asks: it posts one step of the progress bar and answers
    // with the flag. The flag is read directly on the worker, which is why it has to be atomic.
    callbacks.Abort = [this] {
        QMetaObject::invokeMethod(
            this, [this] { StepProgress(); }, Qt::QueuedConnection);
        return m_abort.load();
    };
    // Fetched on the window's thread before the worker starts. It may be null when no project is
    // open; the worker turns that into a read error further down.
    TElement *building = m_dm.Building();
    // The callbacks and the pointer are copied into the thread, since RunEngine returns at once
    // and its locals go with it.
    m_worker = std::thread([this, callbacks, building] {
        // The project's names are looked up here while the dialog, modal, keeps it unchanged.
        TServicesInstaller services(m_dm);
        TSBEMRunResult result;
        if (m_run) {
            try {
                result = RunSBEMEngine(m_engine, m_inputFile, m_module.TimeoutSeconds, callbacks);
            } catch (const std::exception &e) {
                // An exception that left the thread's function would end the program, so it is
                // turned into a failed result and a line of the log. Done is not set here, and
                // without it no results are read.
                result.End = TSBEMRunEnd::Failed;
                result.Error = e.what();
                callbacks.Log(e.what());
            }
        } else {
            // The results an earlier run left.
            result.End = TSBEMRunEnd::Exited;
            result.Done = true;
        }
        // Read here, not on the window's thread: a result file may be large or damaged.
        auto tables = std::make_shared<TSBEMResultTables>();
        std::string readError;
        // Results are read only after a run that completed and was not asked to stop; an aborted
        // dialog closes without showing them anyway.
        if (result.Done && !m_abort) {
            try {
                if (!building)
                    throw Error("No project is open");
                FillSBEMResults(*building, m_inputFile, *tables);
            } catch (const std::exception &e) {
                readError = e.what();
            }
        }
        // Posted last, and Qt delivers queued calls to one receiver in order, so the log and
        // output lines sent before it are already in place when RunFinished runs.
        QMetaObject::invokeMethod(
            this, [this, result, tables, readError] { RunFinished(result, tables, readError); },
            Qt::QueuedConnection);
    });
}

void TfmSBEMExec::AddLog(const std::string &line) {
    // Counts bytes over the whole run. The line that crosses the limit is replaced by a single
    // [...] mark, and those after it return here, so a flood of output costs the text box nothing
    // more.
    if (m_logShown > ShownOutputLimit)
        return;
    m_logShown += line.size();
    if (m_logShown > ShownOutputLimit) {
        m_log->appendPlainText(QStringLiteral("[...]"));
        return;
    }
    // A piece of output ending its last line is one line of the log.
    m_log->appendPlainText(Q(line.ends_with('\n') ? line.substr(0, line.size() - 1) : line));
}

void TfmSBEMExec::AddOutput(const std::string &piece) {
    // The total goes on counting after the kept text is full. With pieces of 200000 and 100000
    // bytes, 62144 of the second are kept and the total is 300000; ShowErrors compares the two
    // sizes to know that something was cut.
    m_outputSize += piece.size();
    if (m_engineOutput.size() < ShownOutputLimit)
        m_engineOutput += piece.substr(0, ShownOutputLimit - m_engineOutput.size());
}

void TfmSBEMExec::StepProgress() {
    // Steps through 30, 34 and so on up to 98; the next would be 102, so the bar goes back to 30.
    // The movement shows that the run is alive, not how far it is.
    int value = m_progress->value() + 4;
    if (value > 100)
        value = 30;
    m_progress->setValue(value);
}

void TfmSBEMExec::RunFinished(const TSBEMRunResult &result,
                              std::shared_ptr<TSBEMResultTables> tables,
                              const std::string &readError) {
    // Posting this call was the worker's last act, so the join is short. From here on the thread
    // is no longer joinable, and closing the dialog is allowed again.
    if (m_worker.joinable())
        m_worker.join();
    m_result = result;
    m_readError = readError;
    m_progress->hide();
    // Success needs both a completed run and readable results. Otherwise the tables stay as
    // WMStartRun left them, empty, and the state sends AfterRun to the errors page.
    if (result.Done && readError.empty()) {
        m_module.Tables = std::move(*tables);
        m_runState = 1;
    } else {
        if (!readError.empty())
            AddLog(readError);
        m_runState = -1;
    }
    AfterRun();
}

void TfmSBEMExec::AfterRun() {
    // Set before anything is drawn, because RefreshCharts, UpdateSankey and AfterTranslate do
    // nothing without it.
    m_finished = true;
    // An abort closes the dialog as rejected whatever the engine delivered, with no errors page,
    // since the user asked for it.
    if (m_abort) {
        QDialog::reject();
        return;
    }
    ShowOutcome();
    if (m_runState != 1) {
        ShowErrors();
        return;
    }
    ShowRating();
    // Mode 1 shows the reports, 2 the graphs and 3 the flow diagrams; any other value closes the
    // dialog as accepted, with the results left in m_module.Tables for the caller.
    switch (m_mode) {
    case 1:
        ShowHtmlReports();
        break;
    case 2:
        CopyResultTables();
        // Opens on the zone page and its heating chart; index 0 of the inner tabs is the rating.
        m_graphs->setCurrentIndex(0);
        m_zoneGraphs->setCurrentIndex(1);
        m_pages->setCurrentIndex(3);
        break;
    case 3:
        // The charts are drawn here too, although the flow page comes first, and the call fills
        // the zone list that UpdateSankey reads, so it has to come before it.
        CopyResultTables();
        UpdateSankey();
        m_sankey->setCurrentIndex(1);
        m_pages->setCurrentIndex(4);
        break;
    default:
        QDialog::accept();
    }
}

void TfmSBEMExec::ShowOutcome() {
    // Built anew from m_result and m_readError on each call, so AfterTranslate can repeat it in
    // another language without a new run.
    std::string text =
        SBEMRunOutcome(m_result, [this](const std::string &key, const std::string &french) {
            return m_dm.Translate(key, french);
        });
    if (!m_readError.empty())
        text += (text.empty() ? "" : "\n") +
                FormatPercentS(m_dm.Translate("SBEMResultsUnreadable",
                                              "Les résultats du moteur SBEM n'ont pas pu être "
                                              "lus : %s"),
                               {m_readError});
    m_outcome->setText(Q(text));
    // An empty style sheet takes the red away again. With no text the label is hidden, so a plain
    // success leaves no gap above the pages.
    m_outcome->setStyleSheet(m_runState == 1 ? QString() : QStringLiteral("color: #b00000"));
    m_outcome->setVisible(!text.empty());
}

// ---- errors -------------------------------------------------------------------------------------

void TfmSBEMExec::ShowErrors() {
    m_pages->setCurrentIndex(2);
    // What the engine wrote, with the runner's messages among it: a missing engine says so.
    QString output = m_log->toPlainText();
    // The kept output is smaller than the total only when AddOutput had to cut, so the mark tells
    // the reader that the engine wrote more.
    if (m_outputSize > m_engineOutput.size())
        output += QStringLiteral("\n[...]");
    m_output->setPlainText(output);
    for (QLabel *count : m_counts)
        count->setText(QStringLiteral("---"));
    const std::string errFile = SBEMOutputFile(m_inputFile, ".err");
    const std::string bdlFile = SBEMOutputFile(m_inputFile, ".bdl");
    // With an error code the file checks do not throw: a missing or unreachable file simply counts
    // as absent.
    std::error_code ec;
    const bool err = fs::is_regular_file(errFile, ec);
    const bool bdl = fs::is_regular_file(bdlFile, ec);
    // Hides the pages that have nothing to show. The summary at index 0 depends on the .err file
    // too, because its counts and text are read from it.
    m_errors->setTabVisible(2, err);
    m_errors->setTabVisible(3, bdl);
    m_errors->setTabVisible(0, err);
    if (bdl)
        m_bdlFile->setPlainText(ShownFile(bdlFile));
    // Without an error file the output page is the one left that can explain the failure, for
    // instance an engine that never started.
    if (!err) {
        m_errors->setCurrentIndex(1);
        return;
    }
    m_errorFile->setPlainText(ShownFile(errFile));
    m_errors->setCurrentIndex(0);
    try {
        // The whole file: its counts come last.
        const TSBEMErrorSummary summary =
            ReadSBEMErrorFile(m_inputFile).value_or(TSBEMErrorSummary{});
        // A negative count means that the figure was not found, and its label keeps the dashes set
        // above; a real 0 is shown as 0.
        const int found[3] = {summary.Errors, summary.Warnings, summary.CWarnings};
        for (std::size_t i = 0; i < 3; ++i)
            if (found[i] >= 0)
                m_counts[i]->setText(QString::number(found[i]));
        m_summary->setPlainText(Q(summary.Text()));
    } catch (const std::exception &e) {
        m_summary->setPlainText(Q(e.what()));
    }
}

// ---- results ------------------------------------------------------------------------------------

void TfmSBEMExec::ShowRating() {
    const TSBEMRating &r = m_module.Tables.Rating;
    // Same order as the first five rows of RatingPanel, so the index of a value is the row of its
    // label.
    const std::optional<long double> values[5] = {r.BER, r.NotionalRate, r.TER, r.ImprovementFactor,
                                                  r.LZCBenchmark};
    for (auto &copy : m_rating) {
        // A figure the engine did not give is unknown, never 0.
        for (std::size_t i = 0; i < 5; ++i)
            copy[i]->setText(values[i] ? Rated(*values[i]) : QStringLiteral("---"));
        QLabel *pass = copy[5];
        // An engine that did not say whether the building passes has not said that it fails.
        if (!r.PassCO2) {
            pass->setText(QStringLiteral("---"));
            // Also clears the green or red that an earlier call may have left on the label.
            pass->setStyleSheet({});
        } else {
            pass->setText(
                Q(*r.PassCO2 ? m_dm.Translate("Yes", "Yes") : m_dm.Translate("No", "No")));
            pass->setStyleSheet(*r.PassCO2 ? QStringLiteral("color: green")
                                           : QStringLiteral("color: red"));
        }
    }
}

void TfmSBEMExec::ShowHtmlReports() {
    m_rendering->clear();
    m_rendering->show();
    m_progress->setValue(0);
    m_progress->show();
    try {
        // Each report gets a tab, a line in the print list and an entry in m_reports. The last two
        // are added only after LoadReport has succeeded, so a report that cannot be read leaves
        // the list and the vector paired.
        for (const std::string &file : SBEMHtmlReports(m_inputFile)) {
            auto *tab = new QWidget(m_results);
            // The counter is raised a few lines below, when the frame is named, so a tab and its
            // frame carry the same number: tsSBEMReport1 holds frmSBEMExecHTMLReport1.
            tab->setObjectName(QStringLiteral("tsSBEMReport") + QString::number(m_reportCount + 1));
            auto *l = new QVBoxLayout(tab);
            l->setContentsMargins(0, 0, 0, 0);
            m_rendering->setText(Q(file));
            auto *frame = new TfrmSBEMExecHTMLReport(tab);
            frame->setObjectName(QStringLiteral("frmSBEMExecHTMLReport") +
                                 QString::number(++m_reportCount));
            l->addWidget(frame);
            // Made after the window was translated: its own texts in the user's language.
            TranslateFrame(m_dm.Translator(), *frame);
            // Added without a caption, because the title is known only once the report has been
            // loaded.
            m_results->addTab(tab, QString());
            frame->LoadReport(file, [this](int percent) { m_progress->setValue(percent); });
            QString caption = frame->Title();
            // A report without a title is called after its file, minus the last extension:
            // a.b.html gives a.b.
            if (caption.isEmpty())
                caption = QFileInfo(Q(file)).completeBaseName();
            m_results->setTabText(m_results->indexOf(tab), caption);
            auto *item = new QListWidgetItem(caption, m_toPrint);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Checked);
            m_reports.push_back(frame);
        }
    } catch (const std::exception &) {
        // The reports rendered so far stay.
    }
    m_progress->hide();
    m_rendering->hide();
    m_results->setCurrentIndex(0);
    m_pages->setCurrentIndex(1);
}

QStringList TfmSBEMExec::PrintCheckedReports(QPrinter &printer) {
    QStringList printed;
    // Row i of the list is m_reports[i]; the second bound keeps the access inside the vector
    // should the list ever be longer. The captions of the printed reports are returned to the
    // caller.
    for (int i = 0; i < m_toPrint->count() && i < static_cast<int>(m_reports.size()); ++i)
        if (m_toPrint->item(i)->checkState() == Qt::Checked) {
            m_reports[static_cast<std::size_t>(i)]->PrintReport(printer);
            printed << m_toPrint->item(i)->text();
        }
    return printed;
}

void TfmSBEMExec::CopyResultTables() {
    // The lists come first, since the charts are drawn for whatever zone and system is current in
    // them.
    FillNavigators();
    RefreshCharts();
}

void TfmSBEMExec::FillNavigators() {
    const TSBEMResultTables &t = m_module.Tables;
    // Both zone lists are filled from the same rows in the same order, so an index taken from one
    // is valid in the other. Each entry carries the zone's ElemRef, by which the charts find their
    // rows; names may repeat. Qt makes the first entry current on its own.
    for (QComboBox *box : {m_zones, m_sankeyZones}) {
        const QSignalBlocker blocker(box);
        box->clear();
        for (std::size_t r = 0; r < t.kbmZoneList.RowCount(); ++r)
            box->addItem(Q(t.kbmZoneList.AsString(r, "ZoneName")),
                         QVariant::fromValue<qlonglong>(t.kbmZoneList.AsInteger(r, "ElemRef")));
    }
    // Without the blocker, clearing and filling the list would redraw the charts for a half-filled
    // list; the caller draws them once at the end.
    const QSignalBlocker blocker(m_hvacs);
    m_hvacs->clear();
    for (std::size_t r = 0; r < t.kbmHVACList.RowCount(); ++r)
        m_hvacs->addItem(Q(t.kbmHVACList.AsString(r, "HVACName")),
                         QVariant::fromValue<qlonglong>(t.kbmHVACList.AsInteger(r, "ElemRef")));
}

void TfmSBEMExec::ZoneChosen(int index) {
    // Sets both lists to the same zone, whichever was used. The blocked signals prevent the other
    // list from calling back here without end.
    for (QComboBox *box : {m_zones, m_sankeyZones}) {
        const QSignalBlocker blocker(box);
        box->setCurrentIndex(index);
    }
    UpdateSankey();
    RefreshCharts();
}

void TfmSBEMExec::HVACChosen(int) {
    RefreshCharts();
}

void TfmSBEMExec::GainsChecked(bool heating) {
    // The gains stand for their three parts.
    if (heating)
        for (std::size_t i = 0; i < 3; ++i)
            m_heatingBoxes[i]->setChecked(false);
    else
        for (std::size_t i = 0; i < 3; ++i)
            m_coolingBoxes[i]->setChecked(false);
}

void TfmSBEMExec::RefreshCharts() {
    if (!m_finished)
        return;
    const TSBEMResultTables &t = m_module.Tables;
    const bool stacked = !m_sideBySide->isChecked();
    // The choice is the ElemRef stored with the entry. With nothing chosen, as when there are no
    // zones, -1 is looked up instead.
    const std::int64_t zone =
        m_zones->currentIndex() >= 0 ? m_zones->currentData().toLongLong() : -1;
    const std::int64_t hvac =
        m_hvacs->currentIndex() >= 0 ? m_hvacs->currentData().toLongLong() : -1;
    const auto shown = [](const auto &boxes) {
        std::vector<bool> on;
        for (const QCheckBox *b : boxes)
            on.push_back(b->isChecked());
        return on;
    };
    // The legend takes its names from the check boxes, so it follows the user's language; the
    // shortcut mark is removed from a copy of the text.
    const auto names = [](const auto &boxes) {
        std::vector<QString> texts;
        for (const QCheckBox *b : boxes)
            texts.push_back(b->text().remove(u'&'));
        return texts;
    };
    DrawBars(*Chart(QStringLiteral("teeChartLD_H")),
             SBEMMonthChart(t.kbmZoneHeatingLD_H, zone, HeatingFields), names(m_heatingBoxes),
             shown(m_heatingBoxes), stacked, m_showValues->isChecked(), QStringLiteral("[MJ]"));
    DrawBars(*Chart(QStringLiteral("teeChartLD_C")),
             SBEMMonthChart(t.kbmZoneCoolingLD_C, zone, CoolingFields), names(m_coolingBoxes),
             shown(m_coolingBoxes), stacked, m_showValues->isChecked(), QStringLiteral("[MJ]"));
    // End uses are always drawn side by side: the choice of stacked bars belongs to the zone page
    // only.
    DrawBars(*Chart(QStringLiteral("teeHVACEndUses")),
             SBEMMonthChart(t.kbmHVACEndUses, hvac, EndUseFields), names(m_endUseBoxes),
             shown(m_endUseBoxes), false, m_showHVACValues->isChecked(), QStringLiteral("[MJ/m2]"));
    // A system may have no row in the fuel table; the pie is then emptied rather than left with
    // the previous system's slices.
    const auto hvacRow = t.kbmHVACByFuelType.Locate("ElemRef", hvac);
    DrawPie(*Chart(QStringLiteral("teeHVACByFuels")),
            hvacRow ? SBEMFuelSlices(t.kbmHVACByFuelType, *hvacRow) : std::vector<TPieSlice>{},
            m_dm);
    DrawPie(*Chart(QStringLiteral("teeChartTotalbyEndUses")),
            SBEMEndUseSlices(t.kbmTotalEndUses, 0), m_dm);
    DrawPie(*Chart(QStringLiteral("teeChartTotalbyFuels")), SBEMFuelSlices(t.kbmTotalFuelTypes, 0),
            m_dm);
    // The totals are read from row 0, which exists only when the table is not empty; otherwise the
    // labels show dashes, not zeros.
    const bool endUses = !t.kbmTotalEndUses.Empty();
    for (std::size_t i = 0; i < m_totalEndUses.size(); ++i)
        m_totalEndUses[i]->setText(
            endUses ? OneDecimal(t.kbmTotalEndUses.AsFloat(0, TotalEndUseLabels[i].first))
                    : QStringLiteral("---"));
    const bool fuels = !t.kbmTotalFuelTypes.Empty();
    for (std::size_t i = 0; i < m_totalFuels.size(); ++i)
        m_totalFuels[i]->setText(
            fuels ? OneDecimal(t.kbmTotalFuelTypes.AsFloat(0, TotalFuelLabels[i].first))
                  : QStringLiteral("---"));
    m_sankeyHeating->update();
    m_sankeyCooling->update();
}

void TfmSBEMExec::UpdateSankey() {
    if (!m_finished)
        return;
    const TSBEMResultTables &t = m_module.Tables;
    const std::int64_t zone =
        m_sankeyZones->currentIndex() >= 0 ? m_sankeyZones->currentData().toLongLong() : -1;
    m_sankeyZone->setText(m_sankeyZones->currentText());
    // One routine serves both diagrams, with the function that turns a table row into the eleven
    // diagram values passed in, since that differs between heating and cooling.
    const auto show = [](TZorvEBalance &diagram, const TMemTable &table,
                         std::optional<std::size_t> row, auto &labels,
                         std::array<double, 11> (*values)(const TMemTable &, std::size_t)) {
        // A zone without a row gives eleven zeros, which clears the diagram of the zone shown
        // before, while its labels go to dashes.
        const std::array<double, 11> v = row ? values(table, *row) : std::array<double, 11>{};
        // Values 3 and 4 are not passed on, so the diagram keeps what it has for them.
        for (const int i : {0, 1, 2, 5, 6, 7, 8, 9, 10})
            diagram.SetValue(i, v[static_cast<std::size_t>(i)]);
        // Runs over the labels and not over the names, so the cooling side stops after its seven
        // and never asks its table for qRejets.
        for (std::size_t i = 0; i < labels.size(); ++i)
            labels[i]->setText(row ? OneDecimal(table.AsFloat(*row, HeatingValueNames[i]))
                                   : QStringLiteral("---"));
    };
    show(*m_sankeyHeating, t.kbmSankeyHeating, t.kbmSankeyHeating.Locate("ElemRef", zone),
         m_heatingValues, SBEMSankeyHeatingValues);
    show(*m_sankeyCooling, t.kbmSankeyCooling, t.kbmSankeyCooling.Locate("ElemRef", zone),
         m_coolingValues, SBEMSankeyCoolingValues);
}

void TfmSBEMExec::PrintPanel(QWidget &panel, QPushButton &button, const QString &title) {
    // The picture shows the panel without its button and on white, whatever happens after.
    struct TRestore {
        // Holds the panel's look as it was when the structure was filled, just before the changes
        // below. The destructor puts it back on every way out, so the button returns only after
        // printing has ended.
        QWidget &Panel;
        QPushButton &Button;
        bool Fill;
        QPalette Palette;
        ~TRestore() {
            Panel.setAutoFillBackground(Fill);
            Panel.setPalette(Palette);
            Button.show();
        }
    } restore{panel, button, panel.autoFillBackground(), panel.palette()};
    button.hide();
    QPalette white = panel.palette();
    white.setColor(QPalette::Window, Qt::white);
    panel.setPalette(white);
    panel.setAutoFillBackground(true);
    QImage picture(panel.size(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        // The inner block ends the painter before the picture is saved. Only the children are
        // drawn, so the background of the picture is the white it was filled with.
        QPainter painter(&picture);
        panel.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    QByteArray png;
    // The picture is encoded as PNG in memory, with no temporary file, and png holds the bytes
    // that are handed to the printing call.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    try {
        m_dm.DataModuleUi().PrintPicture(png.toStdString(), title.toStdString());
    } catch (const std::exception &e) {
        m_dm.DataModuleUi().ShowError(e.what());
    }
}

void TfmSBEMExec::AfterTranslate(int) {
    // While the engine is still running there is nothing to write again. Later the outcome, the
    // pass answer and the chart legends are rebuilt, because their texts are made in code from
    // translated parts; after a failed run only the outcome is.
    if (!m_finished)
        return;
    ShowOutcome();
    if (m_runState != 1)
        return;
    ShowRating();
    RefreshCharts();
}

} // namespace calv::gui
