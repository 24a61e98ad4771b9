/*
 * Draws a building's monthly heat balance as a bar chart, with check boxes choosing the series and
 * radio buttons the unit and the bar layout. FillMonths computes the months into one table of
 * values by series and month, which SetUnit rescales in place and RebuildChart reads to draw the
 * whole chart afresh. One series number, 0 to 9, indexes the looks, the check boxes and the values
 * alike, so the three must keep the same order. The constructor leaves the values at zero, so
 * FillMonths has to run before the chart shows figures.
 */
#include "reports/gui/months_graphics.h"

#include "building/building.h"
#include "core/gui/widget_translator.h"
#include "core/toolbox/helpers.h"
#include "datamodule/datamodule.h"
#include "reports/gui/result_widgets.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedBarSeries>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <string>

namespace calv::gui {

namespace {

// Key ends the check box's object name, Caption is its text until translated, and Colour paints
// both the bars and the ticked box.
struct TSeriesLook {
    const char *Key;
    const char *Caption;
    QColor Colour;
};
// Ordered by series number: 0-4 are the losses, 5-7 heating and gains, 8-9 active solar. The
// constructor's loops and the row built in FillMonths rely on these ranges, so moving an entry
// means changing them too.
const std::array<TSeriesLook, MonthSeriesCount> &Looks() {
    static const std::array<TSeriesLook, MonthSeriesCount> looks{{
        {"MonthRoof", "Toit", QColor(255, 0, 0)},
        {"MonthWalls", "Parois", QColor(0, 128, 0)},
        {"MonthWindows", "Fenêtres", QColor(0, 255, 0)},
        {"MonthVentilation", "Aération", QColor(0, 0, 255)},
        {"MonthFloor", "Plancher", QColor(255, 128, 0)},
        {"MonthHeating", "Chauffage", QColor(128, 128, 128)},
        {"MonthSolarGains", "Solaires", QColor(255, 128, 255)},
        {"MonthInternalGains", "Internes", QColor(255, 0, 255)},
        {"MonthSolarTotal", "Prod. solaire totale", QColor(255, 255, 128)},
        {"MonthSolarUsed", "Prod. solaire utilisée", QColor(255, 255, 0)},
    }};
    return looks;
}

// Joins prefix and key with two underscores: "cb" and "MonthRoof" give "cb__MonthRoof".
QString Name(const char *prefix, const char *key) {
    return QString::fromLatin1(prefix) + QStringLiteral("__") + QString::fromLatin1(key);
}

// The short names of the months, so that twelve fit under the bars.
constexpr std::array<const char *, 12> ShortMonths{"janv.", "févr.", "mars",  "avr.",
                                                   "mai",   "juin",  "juil.", "août",
                                                   "sept.", "oct.",  "nov.",  "déc."};

// One decimal at most on the bars and their marks: the figures are whole MJ/m² to start with.
double Shown(long double value) {
    return static_cast<double>(RoundTo(value, 1));
}

} // namespace

// The building is kept by reference and read again by each FillMonths, so it must outlive the
// window.
TfmMonthsGraphics::TfmMonthsGraphics(const TElemBuilding &building, int normIndex,
                                     TTranslater *translator, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      m_building(building), m_normIndex(normIndex), m_translator(translator) {
    setObjectName(QStringLiteral("TitreMonthGraphic"));
    setWindowTitle(QStringLiteral("Bilan Energétique Mensuel"));
    setMinimumSize(800, 550);

    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("pnChart"));
    auto *panelLayout = new QVBoxLayout(m_panel);
    auto *heading = new QHBoxLayout;
    auto *areaTitle = new QLabel(QStringLiteral("Surface SRE"), m_panel);
    areaTitle->setObjectName(Name("lb", "MonthAreaTitle"));
    m_areaLabel = new QLabel(m_panel);
    m_areaLabel->setObjectName(QStringLiteral("lbArea"));
    auto *project = new QLabel(QString::fromStdString(building.Name()), m_panel);
    project->setObjectName(QStringLiteral("lbProject"));
    heading->addWidget(project, 1);
    heading->addWidget(areaTitle);
    heading->addWidget(m_areaLabel);
    panelLayout->addLayout(heading);
    m_view = new QChartView(m_panel);
    m_view->setObjectName(QStringLiteral("chMonths"));
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->chart()->legend()->hide();
    // The plot's width decides whether the month names fit, so they are checked again at each
    // change of the plot area. A signal that comes while the chart has no axes is harmless, as
    // FitMonthNames then returns at once.
    connect(m_view->chart(), &QChart::plotAreaChanged, this, [this] { FitMonthNames(); });
    panelLayout->addWidget(m_view, 1);

    // Makes the check box of series s inside the given group and stores it in m_boxes, where
    // SeriesShown and RebuildChart look it up. Any change of its state redraws the chart.
    const auto box = [this](int s, QWidget *group) {
        const TSeriesLook &look = Looks()[static_cast<std::size_t>(s)];
        auto *b = new QCheckBox(QString::fromUtf8(look.Caption), group);
        b->setObjectName(Name("cb", look.Key));
        b->setStyleSheet(QStringLiteral("QCheckBox::indicator:checked { background: %1; }")
                             .arg(look.Colour.name()));
        connect(b, &QCheckBox::toggled, this, [this] { RebuildChart(); });
        m_boxes[static_cast<std::size_t>(s)] = b;
        return b;
    };
    auto *losses = new QGroupBox(QStringLiteral("Pertes thermiques"), this);
    losses->setObjectName(Name("gb", "MonthLosses"));
    auto *lossesLayout = new QVBoxLayout(losses);
    m_allLosses = new QCheckBox(QStringLiteral("Tous"), losses);
    m_allLosses->setObjectName(Name("cb", "MonthAllLosses"));
    lossesLayout->addWidget(m_allLosses);
    for (int s = 0; s <= 4; ++s)
        lossesLayout->addWidget(box(s, losses));
    auto *gains = new QGroupBox(QStringLiteral("Apports thermiques"), this);
    gains->setObjectName(Name("gb", "MonthGains"));
    auto *gainsLayout = new QVBoxLayout(gains);
    m_allGains = new QCheckBox(QStringLiteral("Tous"), gains);
    m_allGains->setObjectName(Name("cb", "MonthAllGains"));
    // Ticked before its signal is connected, so the boxes it governs stay unticked here;
    // FillMonths ticks them.
    m_allGains->setChecked(true);
    gainsLayout->addWidget(m_allGains);
    for (int s = 5; s <= 7; ++s)
        gainsLayout->addWidget(box(s, gains));
    auto *solar = new QGroupBox(QStringLiteral("Solaire actif"), this);
    solar->setObjectName(Name("gb", "MonthSolar"));
    auto *solarLayout = new QVBoxLayout(solar);
    for (int s = 8; s <= 9; ++s)
        solarLayout->addWidget(box(s, solar));
    // Passes its state on to boxes 0-4, each box that changes redrawing the chart by its own
    // signal. Nothing goes the other way: unticking a single box leaves "Tous" as it was.
    connect(m_allLosses, &QCheckBox::toggled, this, [this](bool on) {
        for (int s = 0; s <= 4; ++s)
            m_boxes[static_cast<std::size_t>(s)]->setChecked(on);
    });
    connect(m_allGains, &QCheckBox::toggled, this, [this](bool on) {
        for (int s = 5; s <= 7; ++s)
            m_boxes[static_cast<std::size_t>(s)]->setChecked(on);
    });
    // Without active solar, boxes 8 and 9 cannot be ticked by the user. They start unticked, and
    // neither "Tous" box nor FillMonths touches them.
    const bool hasSolar = MonthChartHasSolar(building, normIndex);
    for (int s = 8; s <= 9; ++s)
        m_boxes[static_cast<std::size_t>(s)]->setEnabled(hasSolar);

    m_showValues = new QCheckBox(QStringLiteral("Montrer valeurs"), this);
    m_showValues->setObjectName(Name("cb", "MonthShowValues"));
    connect(m_showValues, &QCheckBox::toggled, this, [this] { RebuildChart(); });
    auto *position = new QGroupBox(QStringLiteral("position des barres dans le graphique"), this);
    position->setObjectName(Name("gb", "MonthBarPosition"));
    auto *positionLayout = new QVBoxLayout(position);
    m_sideBySide = new QRadioButton(QStringLiteral("Côte à côte"), position);
    m_sideBySide->setObjectName(Name("rb", "MonthSideBySide"));
    auto *stacked = new QRadioButton(QStringLiteral("Total"), position);
    stacked->setObjectName(Name("rb", "MonthStacked"));
    stacked->setChecked(true);
    positionLayout->addWidget(m_sideBySide);
    positionLayout->addWidget(stacked);
    // The two radio buttons exclude each other, so choosing either one toggles this one: a single
    // connection serves both.
    connect(m_sideBySide, &QRadioButton::toggled, this, [this] { RebuildChart(); });
    QGroupBox *units =
        UnitButtons(this, Qt::Vertical, m_units, [this](TResultUnit unit) { SetUnit(unit); });

    auto *side = new QVBoxLayout;
    for (QWidget *w :
         std::initializer_list<QWidget *>{losses, gains, solar, m_showValues, position, units})
        side->addWidget(w);
    side->addStretch(1);
    PrintAndCloseButtons(*this, *side, "Month");
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_panel, 1);
    layout->addLayout(side);
    resize(960, 760);
    // Comes last because AfterTranslate builds a first chart, which needs the boxes, the buttons
    // and the view to exist. Without a translator it is called directly, so that the minimum size
    // and the empty chart are still set up.
    if (translator)
        TranslateForm(*translator, *this);
    else
        AfterTranslate(0);
}

void TfmMonthsGraphics::FillMonths() {
    // Computed before any member changes: if it throws, the window keeps its former values and
    // unit.
    const TMonthChart chart = FillMonthChart(m_building, m_normIndex);
    m_area = chart.ReferenceArea;
    // The fresh values are per m², so the unit goes back with them. It is set before the button,
    // so that a call to SetUnit caused by the check would find nothing to convert.
    m_unit = TResultUnit::MJPerM2;
    m_units[0]->setChecked(true);
    for (std::size_t m = 0; m < 12; ++m) {
        const TMonthChartRow &r = chart.Months[m];
        // The order must be that of Looks(), since the position here becomes the series number.
        const std::array<long double, MonthSeriesCount> row{
            r.Roof,    r.Walls,      r.Windows,       r.Ventilation,     r.Floor,
            r.Heating, r.SolarGains, r.InternalGains, r.SolarProduction, r.SolarUsed};
        for (std::size_t s = 0; s < MonthSeriesCount; ++s)
            m_values[s][m] = row[s];
    }
    m_areaLabel->setText(QString::number(static_cast<double>(std::round(m_area)), 'f', 0));
    // Signals are held back while the boxes return to their starting state, losses off and series
    // 5-7 on. Otherwise each box would redraw the chart; the one call at the end does it instead.
    const QSignalBlocker blockLosses(m_allLosses), blockGains(m_allGains);
    for (int s = 0; s < 8; ++s) {
        const QSignalBlocker block(m_boxes[static_cast<std::size_t>(s)]);
        m_boxes[static_cast<std::size_t>(s)]->setChecked(s >= 5);
    }
    m_allLosses->setChecked(false);
    m_allGains->setChecked(true);
    RebuildChart();
}

void TfmMonthsGraphics::SetUnit(TResultUnit unit) {
    // The factor leads from the unit now shown to the new one, not from a fixed base, because
    // m_values holds figures already converted. Values and area both come from FillMonths, which
    // must have run before.
    const long double factor = ResultUnitFactor(m_unit, unit, m_area);
    if (unit == m_unit)
        return;
    for (auto &series : m_values)
        for (long double &v : series)
            v *= factor;
    // Stored before the button is checked: should that call SetUnit again, the equal units end it
    // there and the values are not scaled twice.
    m_unit = unit;
    m_units[static_cast<std::size_t>(unit)]->setChecked(true);
    RebuildChart();
}

long double TfmMonthsGraphics::Value(int series, int month) const {
    // Months count from 1 and columns from 0: month 1 reads column 0, month 12 column 11.
    return m_values[static_cast<std::size_t>(series)][static_cast<std::size_t>(month - 1)];
}

bool TfmMonthsGraphics::SeriesShown(int series) const {
    return m_boxes[static_cast<std::size_t>(series)]->isChecked();
}

void TfmMonthsGraphics::RebuildChart() {
    QChart *chart = m_view->chart();
    chart->removeAllSeries();
    // The chart deletes the series it removes, not the axes.
    for (QAbstractAxis *axis : chart->axes()) {
        // removeAxis hands the axis back to the caller, so it must be deleted here or each redraw
        // would leave two behind.
        chart->removeAxis(axis);
        delete axis;
    }
    QAbstractBarSeries *series = nullptr;
    if (m_sideBySide->isChecked())
        series = new QBarSeries;
    else
        series = new QStackedBarSeries;
    for (int s = 0; s < MonthSeriesCount; ++s) {
        if (!SeriesShown(s))
            continue;
        const TSeriesLook &look = Looks()[static_cast<std::size_t>(s)];
        auto *set = new QBarSet(m_boxes[static_cast<std::size_t>(s)]->text());
        set->setColor(look.Colour);
        // Rounding touches only the bars; m_values keeps full precision for later unit changes.
        for (long double v : m_values[static_cast<std::size_t>(s)])
            *set << Shown(v);
        series->append(set);
    }
    series->setLabelsVisible(m_showValues->isChecked());
    // The precision counts significant digits. With Qt's default of 6, a total such as 1234567.8
    // would appear as 1.23457e+06.
    series->setLabelsPrecision(12);
    if (m_sideBySide->isChecked()) {
        // Side by side, each mark stands upright on its bar, no wider than the bar: the marks
        // of neighbouring bars never run into each other.
        series->setBarWidth(0.9);
        series->setLabelsAngle(-90);
        series->setLabelsPosition(QAbstractBarSeries::LabelsInsideBase);
        // At least 1, so that the division below holds when no series is ticked.
        const int bars = std::max<int>(1, static_cast<int>(series->count()));
        const qreal plot = m_view->chart()->plotArea().width() > 0
                               ? m_view->chart()->plotArea().width()
                               : m_view->width() * 0.8;
        // A month takes a twelfth of the plot, its bars 0.9 of that. A plot of 900 pixels with 3
        // bars gives 22 each, and the font is held at 12; with 8 bars it gives 8, and the font is
        // 6.
        const int barWidth = static_cast<int>(plot * 0.9 / 12 / bars);
        QFont font = m_view->font();
        font.setPixelSize(std::clamp(barWidth - 2, 6, 12));
        for (QBarSet *set : series->barSets())
            set->setLabelFont(font);
    }
    chart->addSeries(series);
    auto *months = new QBarCategoryAxis;
    for (int m = 1; m <= 12; ++m)
        months->append(QString::fromStdString(
            m_translator
                ? m_translator->TranslateManual("MonthShort" + std::to_string(m),
                                                ShortMonths[static_cast<std::size_t>(m - 1)])
                : std::string(ShortMonths[static_cast<std::size_t>(m - 1)])));
    auto *values = new QValueAxis;
    values->setTitleText(UnitText(m_unit));
    // Both the series and the axes must belong to the chart before they can be attached to each
    // other.
    chart->addAxis(months, Qt::AlignBottom);
    chart->addAxis(values, Qt::AlignLeft);
    series->attachAxis(months);
    series->attachAxis(values);
    // Widens the range the axis took from the series to round limits, so it follows the attaching.
    // The label format is chosen from the widened range: 0 to 8 gets one decimal, 0 to 50 none.
    values->applyNiceNumbers();
    values->setLabelFormat(values->max() - values->min() < 10 ? QStringLiteral("%.1f")
                                                              : QStringLiteral("%.0f"));
    FitMonthNames();
}

void TfmMonthsGraphics::FitMonthNames() {
    const auto axes = m_view->chart()->axes(Qt::Horizontal);
    auto *months = axes.isEmpty() ? nullptr : qobject_cast<QBarCategoryAxis *>(axes.front());
    if (!months)
        return;
    const QFontMetrics metrics(months->labelsFont());
    int widest = 0;
    for (const QString &name : months->categories())
        widest = std::max(widest, metrics.horizontalAdvance(name));
    // The plot is not laid out before the window first shows: the view's width less the value
    // axis stands for it then.
    const qreal plot = m_view->chart()->plotArea().width() > 0 ? m_view->chart()->plotArea().width()
                                                               : m_view->width() - 100;
    // Qt cuts a name that does not fit its month's width less its padding down to "..." or a
    // letter; upright it needs only its height.
    const int angle = widest + 12 > plot / 12 ? -90 : 0;
    // Setting the angle can change the plot area, which calls this method again; skipping an equal
    // angle ends that round.
    if (months->labelsAngle() != angle)
        months->setLabelsAngle(angle);
}

void TfmMonthsGraphics::AfterTranslate(int) {
    HoldLayoutMinimum(*this, {800, 550});
    // The month names are translated while the axis is built, so a new language needs a full
    // redraw.
    RebuildChart();
}

void TfmMonthsGraphics::resizeEvent(QResizeEvent *event) {
    QDialog::resizeEvent(event);
    // The marks of bars side by side are sized to the bars.
    if (m_sideBySide->isChecked() && m_showValues->isChecked())
        RebuildChart();
}

QImage TfmMonthsGraphics::RenderPanel() const {
    // Only the panel with heading and chart is painted; the column of boxes and buttons lies
    // outside it.
    return RenderOnWhite(*m_panel);
}

} // namespace calv::gui
