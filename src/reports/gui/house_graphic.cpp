/*
 * Builds and runs the dialog that shows the energy balance one result row at a time, beside a flow
 * diagram, a limit with its smiley and a panel for trying out variations. The constructor lays out
 * the widgets and records the value labels; the figures arrive with FillResults, which computes
 * them in MJ/m² and converts them to the chosen unit. ShowRow then writes the row at m_row and
 * feeds the diagram. CalculateVariation fills a second table, index for index with the first,
 * whose figures appear beside the project's own. Rows, limits and variation rows are converted in
 * place, so they must stay in the unit that m_unit names.
 */
#include "reports/gui/house_graphic.h"

#include "building/building.h"
#include "building/post_calc.h"
#include "core/gui/energy_flow_control.h"
#include "core/kinds.h"
#include "core/toolbox/domain_codes.h"
#include "core/toolbox/helpers.h"
#include "reports/gui/result_widgets.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>

namespace calv::gui {

namespace {

const QColor ResultColour(128, 0, 128); // purple
const QColor WhatIfColour(128, 0, 0);   // maroon
const QColor LimitColour(0, 128, 0);    // green

// Joins the two parts with a double underscore: Key("lb", "HouseWAI") gives lb__HouseWAI. Widgets
// whose text carries no key are named without it, such as lbNorm or cbVarBuild0.
QString Key(const char *prefix, const char *key) {
    return QString::fromLatin1(prefix) + QStringLiteral("__") + QString::fromLatin1(key);
}

// An infinite or undefined result is shown as 0 rather than as text such as "nan". The value is
// narrowed first because QString::number takes a double.
QString Number(long double value, int decimals) {
    const double v = static_cast<double>(value);
    return QString::number(std::isfinite(v) ? v : 0.0, 'f', decimals);
}

QLabel *Coloured(QWidget *parent, const QColor &colour, const QString &name) {
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A QLabel draws its text with the WindowText role, so changing that one role colours the
    // figure and leaves the background alone.
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// A round face, smiling or frowning.
QPixmap SmileyPicture(bool yes) {
    constexpr int size = 48;
    QPixmap pixmap(size, size);
    // A new pixmap has undefined contents, so it is cleared first; the corners outside the circle
    // then let the panel show through.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 2));
    painter.setBrush(yes ? QColor(255, 220, 0) : QColor(255, 120, 80));
    painter.drawEllipse(2, 2, size - 4, size - 4);
    painter.setBrush(Qt::black);
    painter.drawEllipse(QPointF(16, 18), 3, 3);
    painter.drawEllipse(QPointF(32, 18), 3, 3);
    painter.setBrush(Qt::NoBrush);
    QPainterPath mouth;
    if (yes) {
        mouth.moveTo(13, 29);
        // Y grows downwards: a control point at 42, below the ends at 29, bends the mouth into a
        // smile, and one at 26, above the ends at 37, into a frown.
        mouth.quadTo(24, 42, 35, 29);
    } else {
        mouth.moveTo(13, 37);
        mouth.quadTo(24, 26, 35, 37);
    }
    painter.drawPath(mouth);
    return pixmap;
}

// The items of the U choices: "inchangé", then 0.10 to 0.60 by 0.05.
QStringList UItems() {
    QStringList items{QStringLiteral("inchangé")};
    // The position in the list is the choice number handed to the calculation, so k = 1 must stay
    // 0.05 x 2 = 0.10 and k = 11 must stay 0.05 x 12 = 0.60.
    for (int k = 1; k <= WhatIfUItems; ++k)
        items << QString::number(0.05 * (k + 1), 'f', 2);
    return items;
}

// Every energy of the rows from the unit from to the unit to, each row by its own area.
void ConvertRows(TBalanceTable &table, TResultUnit from, TResultUnit to) {
    for (TBalanceRow &row : table) {
        // The factor depends on the row's area, which is not an energy column and so is not
        // changed by the loop below. The values are overwritten, so "from" must be the unit they
        // are really in; converting twice would scale them twice.
        const long double factor = ResultUnitFactor(from, to, row.Values[bcWSR]);
        for (std::size_t c = 0; c < BalanceColumnCount; ++c)
            if (IsEnergyColumn(static_cast<TBalanceColumn>(c)))
                row.Values[c] *= factor;
    }
}

} // namespace

// Keeps a reference to the building, which must outlive the dialog. The order of construction
// matters: the cells need m_panel as their parent, and the settings by standard near the end need
// the choices and unit labels that the cells and the panel have registered.
TfmHouseGraphic::TfmHouseGraphic(TElemBuilding &building, int normIndex, TTranslater *translator,
                                 QWidget *parent)
    : QDialog(parent), m_building(building), m_normIndex(normIndex), m_translator(translator) {
    setObjectName(QStringLiteral("fmHouseGraphic"));
    setWindowTitle(QStringLiteral("Bilan énergétique:"));
    // Starts from the project's own figures: a record left switched on would carry variation
    // values into the first results.
    m_building.Variation.Active = false;

    auto *menuBar = new QMenuBar(this);
    auto *view = menuBar->addMenu(QStringLiteral("&Affichage"));
    view->setObjectName(Key("me", "HouseView"));
    m_smileAction = view->addAction(QStringLiteral("&Smile"));
    m_smileAction->setObjectName(Key("me", "HouseSmile"));
    m_smileAction->setCheckable(true);
    // Checked before the signal is connected, since the slot reaches the smiley picture and the
    // diagram, which are created further down.
    m_smileAction->setChecked(true);
    connect(m_smileAction, &QAction::toggled, this, [this](bool on) { SetSmileOption(on); });
    m_variationsAction = view->addAction(QStringLiteral("Variations"));
    m_variationsAction->setObjectName(Key("me", "HouseVariationsMenu"));
    m_variationsAction->setCheckable(true);
    // The same order as above: the slot shows or hides the variations panel, which does not exist
    // yet at this point.
    m_variationsAction->setChecked(true);
    connect(m_variationsAction, &QAction::toggled, this,
            [this](bool on) { SetVariationsOption(on); });

    // Heading: standard, station, rotation, heating period.
    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("lbNorm"));
    QFont headingFont = m_heading->font();
    headingFont.setBold(true);
    m_heading->setFont(headingFont);
    auto *stationCaption = new QLabel(QStringLiteral("Station météo:"), this);
    stationCaption->setObjectName(Key("lb", "HouseStation"));
    auto *station =
        new QLabel(QString::fromStdString(TrimBlanks(building.Get(TElemBuilding::Station))), this);
    station->setObjectName(QStringLiteral("lbStation"));
    auto *rotationCaption = new QLabel(QStringLiteral("Rotation:"), this);
    rotationCaption->setObjectName(Key("lb", "HouseRotation"));
    auto *rotation = new QLabel(
        QString::number(static_cast<double>(building.Get(TElemBuilding::Rotation))), this);
    rotation->setObjectName(QStringLiteral("lbRotation"));
    auto *periodCaption = new QLabel(QStringLiteral("Période de chauffage:"), this);
    periodCaption->setObjectName(Key("lb", "HousePeriod"));
    m_period = new QLabel(this);
    m_period->setObjectName(QStringLiteral("lbPeriod"));
    auto *heading = new QGridLayout;
    heading->addWidget(m_heading, 0, 0, 1, 4);
    heading->addWidget(stationCaption, 1, 0);
    heading->addWidget(station, 1, 1);
    heading->addWidget(rotationCaption, 1, 2);
    heading->addWidget(rotation, 1, 3);
    heading->addWidget(periodCaption, 2, 0);
    heading->addWidget(m_period, 2, 1, 1, 3);
    heading->setColumnStretch(1, 1);
    heading->setColumnStretch(3, 1);

    // The drawing panel: gains on the left, losses on the right, rejected gains and technical
    // losses at the top, demand, limit and powers below the diagram.
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("pnDrawing"));
    // Makes the panel paint its background with the Window colour of its palette, which
    // RenderPanel relies on when it turns that colour white.
    m_panel->setAutoFillBackground(true);
    auto *grid = new QGridLayout(m_panel);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setVerticalSpacing(2);
    auto *zoneCaption = new QLabel(QStringLiteral("Nom Zone:"), m_panel);
    zoneCaption->setObjectName(Key("lb", "HouseZoneName"));
    m_zoneName = new QLabel(m_panel);
    m_zoneName->setObjectName(QStringLiteral("lbvZoneName"));
    m_zoneName->setFont(headingFont);
    auto *zone = new QHBoxLayout;
    zone->addWidget(zoneCaption);
    zone->addWidget(m_zoneName, 1);
    grid->addLayout(zone, 0, 0, 1, 3);
    auto *top = new QHBoxLayout;
    top->addStretch(1);
    // Wide enough for their captions on one or two lines in every language.
    for (QWidget *cell : {ValueCell("HouseWTE", "Pertes techniques", bcWTE, true, 1, 1),
                          ValueCell("HouseWRE", "Rejets", bcWRE, true, 1, 1)}) {
        cell->setMinimumWidth(170);
        top->addWidget(cell);
    }
    top->addStretch(1);
    grid->addLayout(top, 1, 0, 1, 3);

    auto *gains = new QVBoxLayout;
    gains->addStretch(1);
    gains->addWidget(ValueCell("HouseWAI", "Internes", bcWAI, true, 1, 1));
    gains->addWidget(ValueCell("HouseWAS", "Solaires", bcWAS, true, 1, 1));
    gains->addWidget(ValueCell("HouseWEF", "Energie finale Chauffage", bcWEF, true, 1, 1));
    gains->addWidget(ValueCell("HouseWIN", "Total des apports", bcWIN, true, 1, 0));
    gains->addStretch(1);
    grid->addLayout(gains, 2, 0);

    m_diagram = new TZorvEBalance(m_panel);
    m_diagram->setObjectName(QStringLiteral("zeBalance"));
    m_diagram->setMinimumSize(360, 250);
    for (int i : {0, 1, 2})
        m_diagram->SetValue(i, 25.0L * (i + 1));
    // Indexes 3 and 4 are left out because they are derived. By the rule of TEnergyFlowValues
    // these samples need 120 in all, the gains bring 25 + 50, so 45 of the heater's 75 covers the
    // demand and 30 is lost. Real figures replace them once a row is fed to the diagram.
    for (int i = 5; i <= 10; ++i)
        m_diagram->SetValue(i, std::array{10, 10, 20, 20, 50, 10}[static_cast<std::size_t>(i - 5)]);
    m_diagram->SetPenHouse(QPen(QColor(0, 84, 227)));
    m_diagram->SetBrushEnergies(QBrush(QColor(58, 110, 165)));
    m_diagram->SetPenHeater(QPen(QColor(0, 0, 128)));
    grid->addWidget(m_diagram, 2, 1);

    auto *losses = new QVBoxLayout;
    losses->addStretch(1);
    losses->addWidget(ValueCell("HouseWPT", "Toit", bcWPT, true, 1, 1));
    losses->addWidget(ValueCell("HouseWPE", "Parois", bcWPE, true, 1, 1));
    losses->addWidget(ValueCell("HouseWPF", "Fenêtres", bcWPF, true, 1, 1));
    losses->addWidget(ValueCell("HouseWPA", "Aération", bcWPA, true, 1, 1));
    losses->addWidget(ValueCell("HouseWPR", "Plancher", bcWPR, true, 1, 1));
    losses->addWidget(ValueCell("HouseWTO", "Total des pertes", bcWTO, true, 1, 1));
    losses->addStretch(1);
    grid->addLayout(losses, 2, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(2, 1);

    // The middle: demand, limit and smiley, then the other figures.
    auto *middle = new QGridLayout;
    QWidget *demand =
        ValueCell("HouseWAU", "Besoins de chaleur pour le chauffage :", bcWAU, true, 1, 0);
    // ValueCell appends its item last, so back() is the demand cell just built; another cell
    // created in between would put the wrong label here. The pointer is kept because this label is
    // hidden under the Italian family.
    m_demandWhatIf = m_items.back().WhatIf;
    middle->addWidget(demand, 0, 0);
    m_primaryCell = ValueCell("HousePrimary",
                              "Besoins de chaleur primaire pour le chauffage :", bcWEF, true, 1, 1);
    middle->addWidget(m_primaryCell, 0, 1);

    m_limitCell = new QWidget(m_panel);
    // Laid out as the value cells beside it: the caption wraps within its column, the figure
    // stands apart from its unit.
    auto *limitLayout = new QVBoxLayout(m_limitCell);
    limitLayout->setContentsMargins(2, 0, 2, 0);
    limitLayout->setSpacing(0);
    m_limitCaption = new QLabel(m_limitCell);
    m_limitCaption->setObjectName(QStringLiteral("lbLimitCaption"));
    m_limitCaption->setWordWrap(true);
    m_limitValue = Coloured(m_limitCell, LimitColour, QStringLiteral("lbvLimit"));
    auto *limitUnit = new QLabel(m_limitCell);
    limitUnit->setObjectName(QStringLiteral("lbuLimit"));
    // Joining the list of unit labels lets SetUnit relabel the limit together with the energies.
    m_unitLabels.push_back(limitUnit);
    auto *limitValues = new QHBoxLayout;
    limitValues->setSpacing(8);
    limitValues->addWidget(m_limitValue);
    limitValues->addWidget(limitUnit);
    limitValues->addStretch(1);
    limitLayout->addWidget(m_limitCaption);
    limitLayout->addLayout(limitValues);
    middle->addWidget(m_limitCell, 0, 2);
    m_smileyPicture = new QLabel(m_panel);
    m_smileyPicture->setObjectName(QStringLiteral("imSmiley"));
    m_smileyPicture->setFixedSize(48, 48);
    // Hidden until SetSmiley has a verdict, as a standard without limit rows gets none.
    m_smileyPicture->hide();
    middle->addWidget(m_smileyPicture, 0, 3);

    // The utilisation of the gains, not the heat generation's efficiency, which has its own
    // cell beside the final energies.
    middle->addWidget(ValueCell("HouseWFU", "Frac. utile", bcWFU, false, 2, 2), 1, 0);
    middle->addWidget(ValueCell("HouseWSR", "Surface An", bcWSR, false, 1, 1), 1, 1);
    middle->addWidget(ValueCell("HouseWSOLAR", "Dont solaire active:", bcWSOLAR, true, 1, 1), 1, 2);
    middle->addWidget(ValueCell("HouseWEC2", "ECS", bcWEC2, true, 1, 0), 1, 3);
    middle->addWidget(ValueCell("HouseWEC", "Energie finale ECS", bcWEC, true, 1, 0), 2, 0);
    // The boilers: kW and W/m² on one line.
    QWidget *power = ValueCell(
        "HousePowerNeeds", "Pré-dimensionnement chaudière chauffage:", bcPowerNeeds, false, 1, 1);
    // Adds a second figure to the line that ValueCell has just built, so one caption serves both
    // kW and W/m².
    AddPerArea(power, bcPowerNeedsm2);
    power->setToolTip(QStringLiteral(
        "Pour estimer les pertes par les conduites, multipliez le résultat par 1.15"));
    // The cell itself gets a keyed name because the tooltip sits on it and not on its caption;
    // ValueCell leaves the cell unnamed.
    power->setObjectName(Key("pn", "HousePowerHint"));
    middle->addWidget(power, 2, 1);
    QWidget *powerEcs = ValueCell(
        "HousePowerNeedsECS", "Pré-dimensionnement chaudière ECS:", bcPowerNeedsECS, false, 1, 1);
    AddPerArea(powerEcs, bcPowerNeedsECSm2);
    powerEcs->setToolTip(QStringLiteral("Chaudière + accumulateur pour l'eau chaude, avec la "
                                        "capacité d'une journée de consommation"));
    powerEcs->setObjectName(Key("pn", "HousePowerEcsHint"));
    middle->addWidget(powerEcs, 2, 2);
    middle->addWidget(
        ValueCell("HouseEfficiency", "Rendement de la production de chaleur", bcWET, false, 2, 2),
        2, 3);
    for (int c = 0; c < 4; ++c)
        middle->setColumnStretch(c, 1);
    grid->addLayout(middle, 3, 0, 1, 3);
    // The cast holds because WhatIfPanel creates a QGroupBox and returns it as a plain widget. The
    // call also fills m_choices, m_meanValues and m_calculate, which later code uses without a
    // check.
    m_whatIfPanel = static_cast<QGroupBox *>(WhatIfPanel());
    grid->addWidget(m_whatIfPanel, 4, 0, 1, 3);

    // Navigator beside the heading; units and buttons below the panel.
    auto *navigator = new QHBoxLayout;
    m_navigator = NavigatorButtons(this, *navigator);
    // The buttons are taken in the order first, prior, next, last, and ShowRow enables and
    // disables them by the same positions.
    connect(m_navigator[0], &QPushButton::clicked, this, [this] { First(); });
    connect(m_navigator[1], &QPushButton::clicked, this, [this] { Prior(); });
    connect(m_navigator[2], &QPushButton::clicked, this, [this] { Next(); });
    connect(m_navigator[3], &QPushButton::clicked, this, [this] { Last(); });
    heading->addLayout(navigator, 0, 4, 3, 1, Qt::AlignRight | Qt::AlignTop);
    QGroupBox *units =
        UnitButtons(this, Qt::Horizontal, m_units, [this](TResultUnit unit) { SetUnit(unit); });
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(units);
    bottom->addStretch(1);
    PrintAndCloseButtons(*this, *bottom, "House");

    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    layout->addLayout(heading);
    layout->addWidget(m_panel, 1);
    layout->addLayout(bottom);

    // Which limit and demand figures the standard shows.
    const bool italian = NormFamilyOf(normIndex) == FamilyItalian;
    const bool limits = HasLimitRows(normIndex);
    m_limitCell->setVisible(limits);
    m_primaryCell->setVisible(italian);
    m_demandWhatIf->setVisible(!italian);
    // The ventilation choice is open just for standards that have no limit row and are not
    // Italian; elsewhere its combo box is greyed out.
    m_choices[3].Combo->setEnabled(!limits && !italian);
    // The labels get their first text here because SetUnit returns at once when asked for the unit
    // already set.
    for (QLabel *unit : m_unitLabels)
        unit->setText(UnitText(m_unit));
    // Heading, period and limit caption are composed in AfterTranslate, so without a translator it
    // has to be called directly or they would stay empty.
    if (translator)
        TranslateForm(*translator, *this);
    else
        AfterTranslate(0);
    // Comes after the texts are in place, since the size hint depends on their lengths.
    resize(sizeHint().expandedTo(minimumSize()));
}

TfmHouseGraphic::~TfmHouseGraphic() {
    // The building lives on after the dialog closes, so the record must not stay switched on in
    // it.
    m_building.Variation.Active = false;
}

// Builds a caption above a line of figures and registers the labels in m_items, through which
// ShowRow fills them by column. An energy cell also gets a variation label and a unit label that
// follows SetUnit; other cells have a fixed unit or none. For the key HouseWAI the labels are
// lb__HouseWAI, lbvHouseWAI, lbwHouseWAI and lbuHouseWAI. AddPerArea counts on the line of figures
// being the second entry of the layout.
QWidget *TfmHouseGraphic::ValueCell(const char *key, const char *caption, TBalanceColumn column,
                                    bool energy, int decimals, int whatIfDecimals) {
    auto *cell = new QWidget(m_panel);
    auto *layout = new QVBoxLayout(cell);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(0);
    auto *label = new QLabel(QString::fromUtf8(caption), cell);
    label->setObjectName(Key("lb", key));
    label->setWordWrap(true);
    layout->addWidget(label);
    auto *values = new QHBoxLayout;
    // The what-if figure stands apart from the project's, in every language.
    values->setSpacing(8);
    TValueItem item{column};
    item.Value = Coloured(cell, ResultColour, QStringLiteral("lbv") + QString::fromLatin1(key));
    item.Decimals = decimals;
    item.WhatIfDecimals = whatIfDecimals;
    values->addWidget(item.Value);
    if (energy) {
        item.WhatIf =
            Coloured(cell, WhatIfColour, QStringLiteral("lbw") + QString::fromLatin1(key));
        values->addWidget(item.WhatIf);
    }
    auto *unit = new QLabel(cell);
    unit->setObjectName(QStringLiteral("lbu") + QString::fromLatin1(key));
    if (energy)
        m_unitLabels.push_back(unit);
    else if (column == bcWSR)
        unit->setText(QStringLiteral("[m2]"));
    else if (column == bcPowerNeeds || column == bcPowerNeedsECS)
        unit->setText(QStringLiteral("[kW]"));
    values->addWidget(unit);
    values->addStretch(1);
    layout->addLayout(values);
    // The item is stored as a copy, so its labels and decimals must be set before this line.
    m_items.push_back(item);
    return cell;
}

void TfmHouseGraphic::AddPerArea(QWidget *cell, TBalanceColumn column) {
    // Entry 0 of a value cell's layout is the caption and entry 1 the line of figures, as
    // ValueCell adds them; the cell must come from there.
    auto *values = qobject_cast<QHBoxLayout *>(cell->layout()->itemAt(1)->layout());
    TValueItem item{column};
    item.Value = Coloured(cell, ResultColour, QStringLiteral("lbvColumn%1").arg(column));
    auto *unit = new QLabel(QStringLiteral("[W/m2]"), cell);
    // Before the stretch that ends the line.
    values->insertSpacing(values->count() - 1, 8);
    values->insertWidget(values->count() - 1, item.Value);
    values->insertWidget(values->count() - 1, unit);
    // This item has no variation label, so ShowRow writes just its project figure.
    m_items.push_back(item);
}

// Lays out five choices, each with a hidden label for printing, then the project's means and the
// button that starts the calculation. It needs m_panel and fills the members that Choices,
// ShowMeans and SetPrintForm work on.
QWidget *TfmHouseGraphic::WhatIfPanel() {
    auto *panel = new QGroupBox(QStringLiteral("Variations:"), m_panel);
    panel->setObjectName(Key("gb", "HouseVariations"));
    panel->setToolTip(QStringLiteral("Utilitaires pour tester des améliorations globales."));
    auto *grid = new QGridLayout(panel);
    grid->setVerticalSpacing(1);
    struct TChoiceLook {
        const char *Name;
        const char *CaptionKey;
        const char *Caption;
        const char *Hint;
    };
    // The U items are numbers: their combo boxes carry no key and only "inchangé" is
    // translated, in AfterTranslate.
    static constexpr std::array<TChoiceLook, 5> looks{{
        {"cbVarBuild0", "VarWalls",
         "Parois U:", "Uniquement les parois contre l'extérieur sont corrigées"},
        {"cbVarBuild1", "VarRoof",
         "Toit U:", "Uniquement les toits contre l'extérieur sont corrigés"},
        {"cbVarBuild2", "VarFloor", "Plancher U:",
         "Tous les planchers contre l'extérieur, contre une zone non chaufée et contre le terrain "
         "sont corrigés"},
        {"cb__VarBuildVent", "VarVentilation", "Aération:", "Uniquement dans le cas comparaison"},
        {"cb__VarBuildGlz", "VarGlazing", "Vitrages:", "Tous les vitrages sont remplacés"},
    }};
    // A choice reaches the calculation as a position and not as text: 1 stands for 0.25 x and 3
    // for 0.75 x. Reordering these items or the glazings below would make the caption disagree
    // with the values used, and their counts must match WhatIfVentilationItems and
    // WhatIfGlazingItems.
    const QStringList ventilation{QStringLiteral("inchangé"), QStringLiteral("0.25 x la donnée"),
                                  QStringLiteral("0.50 x la donnée"),
                                  QStringLiteral("0.75 x la donnée")};
    const QStringList glazing{QStringLiteral("inchangé"),
                              QStringLiteral("Double vitr. air 2.9 0.69"),
                              QStringLiteral("Double vitr. IR air 1.6 0.62"),
                              QStringLiteral("Double vitr. IR antisol 1.6 0.2"),
                              QStringLiteral("Double vitr. IR arg. 1.3 0.62"),
                              QStringLiteral("Double vitr. IR argon antisol 1.3 0.2"),
                              QStringLiteral("Triple vitr. IR IR air 1.1 0.43"),
                              QStringLiteral("Triple vitr. IR IR arg. 0.9 0.43")};
    // The rows follow the order of TWhatIfChoices: walls, roof, floor, ventilation, glazing.
    // Choices and SetWhatIfChoices rely on it, and the constructor greys out entry 3 as the
    // ventilation.
    for (std::size_t i = 0; i < looks.size(); ++i) {
        const TChoiceLook &look = looks[i];
        auto *caption = new QLabel(QString::fromUtf8(look.Caption), panel);
        caption->setObjectName(Key("lb", look.CaptionKey));
        auto *combo = new QComboBox(panel);
        combo->setObjectName(QString::fromLatin1(look.Name));
        combo->addItems(i < 3 ? UItems() : i == 3 ? ventilation : glazing);
        // As wide as its longest item: a glazing's name ends with its U and g, which must show.
        combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        // The hint sits on the caption: a keyless combo box has no hint row of its own.
        caption->setToolTip(QString::fromUtf8(look.Hint));
        auto *print = new QLabel(panel);
        print->setObjectName(QStringLiteral("lbPrint%1").arg(i));
        print->hide();
        // Connected after the items are added: the first item moves the current index from -1 to 0
        // and emits this signal, while m_calculate is not created until further down.
        connect(combo, &QComboBox::currentIndexChanged, this,
                [this] { m_calculate->setEnabled(true); });
        m_choices[i] = {combo, print};
        const int row = static_cast<int>(i);
        grid->addWidget(caption, row, 0);
        grid->addWidget(combo, row, 1);
        // Shares the grid cell of its combo box; SetPrintForm shows one and hides the other, so
        // the two do not overlap.
        grid->addWidget(print, row, 1);
    }

    // The project's own means beside the choices they replace: walls, roof, floor, g, U.
    struct TMeanLook {
        int Row;
        int Column;
        const char *Key;
        const char *Caption;
        const char *Hint;
    };
    static constexpr std::array<TMeanLook, 5> means{{
        {0, 2, "VarMeanWalls", "Valeur moyenne U :", "Valeur de votre bâtiment de référence"},
        {1, 2, "VarMeanRoof", "Valeur moyenne U:", "Valeur de votre bâtiment"},
        {2, 2, "VarMeanFloor", "Valeur moyenne U:", ""},
        {4, 2, "VarMeanWindowsU", "Valeur moyenne U:", ""},
        {4, 5, "VarMeanWindowsG", "Gg moyen: ", ""},
    }};
    // The table lists the glazing's U before its g, as they stand on screen, but ShowMeans writes
    // g to slot 3 and U to slot 4. This maps table entry 3 to slot 4 and entry 4 to slot 3.
    const std::array<std::size_t, 5> meanIndex{0, 1, 2, 4, 3};
    for (std::size_t i = 0; i < means.size(); ++i) {
        const TMeanLook &look = means[i];
        auto *caption = new QLabel(QString::fromUtf8(look.Caption), panel);
        caption->setObjectName(QStringLiteral("lb__") + QString::fromLatin1(look.Key));
        caption->setToolTip(QString::fromUtf8(look.Hint));
        auto *value =
            Coloured(panel, ResultColour, QStringLiteral("lbv") + QString::fromLatin1(look.Key));
        // Entry 4 is g, a ratio without a unit; the label stays empty but keeps its column.
        auto *unit = new QLabel(i == 4 ? QString() : QStringLiteral("[W/m²K]"), panel);
        unit->setObjectName(QStringLiteral("lbu") + QString::fromLatin1(look.Key));
        // A mean takes three columns: the U values use 2 to 4 and g uses 5 to 7 on the glazing's
        // row. Row 3 has no mean, as ventilation has none.
        grid->addWidget(caption, look.Row, look.Column);
        grid->addWidget(value, look.Row, look.Column + 1);
        grid->addWidget(unit, look.Row, look.Column + 2);
        m_meanValues[meanIndex[i]] = value;
    }
    m_calculate = new QPushButton(QStringLiteral("Calculer Variation"), panel);
    m_calculate->setObjectName(Key("bt", "VarCalculate"));
    // Nothing has been chosen yet; a changed combo box enables the button.
    m_calculate->setEnabled(false);
    connect(m_calculate, &QPushButton::clicked, this, [this] {
        // Qt does not support exceptions that leave a slot, so a failed calculation is caught and
        // shown here. The button was already disabled by then, and earlier variation rows stay,
        // because the assignment is not reached.
        try {
            CalculateVariation();
        } catch (const std::exception &e) {
            QMessageBox::critical(this, windowTitle(), QString::fromStdString(e.what()));
        }
    });
    grid->addWidget(m_calculate, 0, 5, 2, 3);
    grid->setColumnStretch(8, 1);
    return panel;
}

// Writes the texts that are composed from data: title, heading, period and limit caption. The
// building's name is appended to the title as it stands, so the title must hold the bare caption
// on entry.
void TfmHouseGraphic::AfterTranslate(int) {
    const auto tr = [this](const char *key, const char *fr) {
        return m_translator ? QString::fromStdString(m_translator->TranslateManual(key, fr))
                            : QString::fromUtf8(fr);
    };
    setWindowTitle(windowTitle() + QLatin1Char(' ') + QString::fromStdString(m_building.Name()));
    const TNormText &norm = NormTable[NormOf(m_normIndex)];
    const auto text = [&](const std::string &key, std::string_view fr) {
        return m_translator ? m_translator->TranslateManual(key, std::string(fr)) : std::string(fr);
    };
    m_heading->setText(
        QString::fromStdString(text("NormName" + std::string(norm.Key), norm.NormName) + " " +
                               text("NormPerf" + std::string(norm.Key), norm.PerfName)));
    // A heating period that runs past December has a last month above 12: 17 becomes 17 - 12 = 5,
    // May.
    int last = m_building.CalcLastMonth();
    if (last > 12)
        last -= 12;
    const auto month = [&](int m) {
        return QString::fromStdString(text("Month" + std::to_string(m), MonthName(m)));
    };
    m_period->setText(month(m_building.CalcFirstMonth()) + QStringLiteral(" - ") + month(last));
    // Under NormSiaProof alone the caption also depends on the building's performance type: 2, 3
    // and 4 have their own captions and other values fall back to the limit value. The last case
    // also catches standards without a limit, whose cell is hidden anyway.
    switch (NormOf(m_normIndex)) {
    case NormSiaProof:
        switch (m_building.Get(TElemBuilding::Type_Perf)) {
        case 2:
            m_limitCaption->setText(tr("siacible", "Valeur-cible SIA380/1:"));
            break;
        case 3:
            m_limitCaption->setText(tr("siaLimit80", "Valeur Vaud:"));
            break;
        case 4:
            m_limitCaption->setText(tr("siaLimitmopec", "Valeur MoPEC:"));
            break;
        default:
            m_limitCaption->setText(tr("sialimit", "Valeur-limite SIA380/1:"));
            break;
        }
        break;
    case NormMinergie:
        m_limitCaption->setText(QStringLiteral("Limite Minergie"));
        break;
    case NormMinergieP:
        m_limitCaption->setText(QStringLiteral("Limite Minergie P"));
        break;
    default:
        m_limitCaption->setText(tr("DLGlimit", "Valeur-limite DLGs 192:"));
        break;
    }
    const QString unchanged = tr("WhatIfUnchanged", "inchangé");
    // The first three lists hold numbers apart from item 0, so just that text is replaced.
    // Changing an item's text leaves the current index alone and does not enable the calculate
    // button.
    for (std::size_t i = 0; i < 3; ++i)
        m_choices[i].Combo->setItemText(0, unchanged);
    HoldLayoutMinimum(*this, {770, 650});
}

// Computes everything afresh and starts on the totals row. FillEnergyBalance throws on an unknown
// station; as it runs first, the rows already held stay untouched in that case. Earlier variation
// rows are dropped, since they belong to the previous calculation.
void TfmHouseGraphic::FillResults() {
    TEnergyBalance balance = FillEnergyBalance(m_building, m_normIndex);
    m_results = std::move(balance.Results);
    m_limits = std::move(balance.Limits);
    m_means = balance.Means;
    m_whatIf.clear();
    // The figures are computed in MJ/m²: shown in the unit chosen.
    const TResultUnit shown = m_unit;
    // Declaring the fresh rows as MJ/m² makes SetUnit below convert from the right unit; with the
    // old value still in m_unit it would return at once and leave the figures unconverted.
    m_unit = TResultUnit::MJPerM2;
    ShowMeans();
    // The totals are the last row. An empty table gives -1, which ShowRow treats as no row. This
    // must precede SetUnit, which already displays the row.
    m_row = static_cast<int>(m_results.size()) - 1;
    if (shown != m_unit)
        SetUnit(shown);
    // Needed for the case where the unit was MJ/m² already and SetUnit was not called.
    ShowRow();
    SetSmiley();
}

// Converts the stored rows in place from the present unit, then redisplays them. The early return
// keeps a repeated request from doing the work again.
void TfmHouseGraphic::SetUnit(TResultUnit unit) {
    if (unit == m_unit)
        return;
    const TResultUnit from = m_unit;
    ConvertRows(m_results, from, unit);
    // A limit row has no column for the area, so its own Area gives the factor; the means are not
    // energies and stay as they are.
    for (TLimitRow &limit : m_limits)
        limit.Limit *= ResultUnitFactor(from, unit, limit.Area);
    ConvertRows(m_whatIf, from, unit);
    // Set before the button is checked, so that a call back into this method from the button would
    // end at the early return.
    m_unit = unit;
    m_units[static_cast<std::size_t>(unit)]->setChecked(true);
    for (QLabel *label : m_unitLabels)
        label->setText(UnitText(unit));
    ShowRow();
    SetSmiley();
}

void TfmHouseGraphic::MoveTo(int row) {
    if (m_results.empty())
        return;
    // Steps beyond either end stop there: with four rows, 7 becomes 3 and -1 becomes 0. An empty
    // table has returned above, as clamp needs an upper bound not below the lower one.
    m_row = std::clamp(row, 0, static_cast<int>(m_results.size()) - 1);
    ShowRow();
}

// Writes the current row into the registered labels, blanks whatever has no data, sets the
// navigator and feeds the diagram. It changes no figures, so it can be repeated freely.
void TfmHouseGraphic::ShowRow() {
    const bool hasRow = m_row >= 0 && m_row < static_cast<int>(m_results.size());
    const TBalanceRow *row = hasRow ? &m_results[static_cast<std::size_t>(m_row)] : nullptr;
    // The variation table has the same order, zones then totals, so the same index fits. It is
    // empty until a calculation has run, and the pointer then stays null.
    const TBalanceRow *whatIf = hasRow && m_row < static_cast<int>(m_whatIf.size())
                                    ? &m_whatIf[static_cast<std::size_t>(m_row)]
                                    : nullptr;
    m_zoneName->setText(row ? QString::fromStdString(row->ZoneName) : QString());
    // The building's demand is a whole number (the totals round it so).
    const bool totals = hasRow && m_row + 1 == static_cast<int>(m_results.size());
    for (const TValueItem &item : m_items) {
        // The other columns, and the demand on a zone's row, keep the decimals given when the cell
        // was built.
        const int decimals = totals && item.Column == bcWAU ? 0 : item.Decimals;
        item.Value->setText(row ? Number(row->Values[item.Column], decimals) : QString());
        if (item.WhatIf)
            item.WhatIf->setText(whatIf
                                     ? QStringLiteral("\u2192 ") +
                                           Number(whatIf->Values[item.Column], item.WhatIfDecimals)
                                     : QString());
    }
    // Limits run parallel to the results, so the totals row meets the total limit. Without limit
    // rows the table is empty and the figure is blank.
    const TLimitRow *limit = hasRow && m_row < static_cast<int>(m_limits.size())
                                 ? &m_limits[static_cast<std::size_t>(m_row)]
                                 : nullptr;
    m_limitValue->setText(limit ? Number(std::round(limit->Limit), 0) : QString());
    // With no row both flags are true and the four buttons are disabled, as they are when a single
    // row is both first and last.
    const bool atEnd = !hasRow || m_row + 1 >= static_cast<int>(m_results.size());
    const bool atStart = !hasRow || m_row == 0;
    m_navigator[0]->setEnabled(!atStart);
    m_navigator[1]->setEnabled(!atStart);
    m_navigator[2]->setEnabled(!atEnd);
    m_navigator[3]->setEnabled(!atEnd);
    FeedDiagram();
}

// Draws the project's row; variation figures do not reach the diagram. Without a valid row it
// keeps what it showed before.
void TfmHouseGraphic::FeedDiagram() {
    if (m_row < 0 || m_row >= static_cast<int>(m_results.size()))
        return;
    const TDiagramFeed feed = DiagramFeed(m_results[static_cast<std::size_t>(m_row)]);
    for (int i = 0; i < 3; ++i)
        m_diagram->SetValue(i, feed.Inputs[static_cast<std::size_t>(i)]);
    // Output 1, the rejected gains, goes to diagram index 5 and output 6, the floor, to index 10;
    // indexes 3 and 4 between inputs and outputs are derived.
    for (int i = 1; i <= 6; ++i)
        m_diagram->SetValue(i + 4, feed.Outputs[static_cast<std::size_t>(i)]);
}

void TfmHouseGraphic::SetSmiley() {
    // Cleared first, so that a missing row or limit hides the picture instead of leaving an old
    // verdict.
    m_smiley.reset();
    if (m_row >= 0 && m_row < static_cast<int>(m_results.size()) &&
        m_row < static_cast<int>(m_limits.size()))
        m_smiley = Smiley(m_normIndex, m_smileOption,
                          m_results[static_cast<std::size_t>(m_row)].Values[bcWAU],
                          m_limits[static_cast<std::size_t>(m_row)].Limit);
    m_smileyPicture->setVisible(m_smiley.has_value());
    if (m_smiley)
        m_smileyPicture->setPixmap(SmileyPicture(*m_smiley));
}

void TfmHouseGraphic::SetSmileOption(bool on) {
    m_smileOption = on;
    // Called from code, this keeps the menu entry in step. The change emits toggled and enters the
    // method again, where the states agree and the chain ends.
    if (m_smileAction->isChecked() != on)
        m_smileAction->setChecked(on);
    SetSmiley();
    FeedDiagram();
}

void TfmHouseGraphic::SetVariationsOption(bool on) {
    if (m_variationsAction->isChecked() != on)
        m_variationsAction->setChecked(on);
    m_whatIfPanel->setVisible(on);
}

void TfmHouseGraphic::ShowMeans() {
    // This order is the slot order of m_meanValues set up in WhatIfPanel; changing one side alone
    // would swap captions and figures. A mean without area shows as 0.00.
    const std::array<long double, 5> values{m_means.WallsU, m_means.RoofU, m_means.FloorU,
                                            m_means.WindowsG, m_means.WindowsU};
    for (std::size_t i = 0; i < values.size(); ++i)
        m_meanValues[i]->setText(Number(values[i], 2));
}

// Position 0 is "inchangé". A combo box with no selection gives -1, which WhatIfRecord counts as
// "inchangé" too.
TWhatIfChoices TfmHouseGraphic::Choices() const {
    return {m_choices[0].Combo->currentIndex(), m_choices[1].Combo->currentIndex(),
            m_choices[2].Combo->currentIndex(), m_choices[3].Combo->currentIndex(),
            m_choices[4].Combo->currentIndex()};
}

// Sets the combo boxes without calculating. Just an index that really changes emits the signal, so
// choices equal to the present ones leave the button as it is.
void TfmHouseGraphic::SetWhatIfChoices(const TWhatIfChoices &choices) {
    const std::array<int, 5> values{choices.Walls, choices.Roof, choices.Floor, choices.Ventilation,
                                    choices.Glazing};
    for (std::size_t i = 0; i < values.size(); ++i)
        m_choices[i].Combo->setCurrentIndex(values[i]);
}

// Computes the rows with the current choices. The project's rows are not touched, so a variation
// is measured against the project and not against the variation before it.
void TfmHouseGraphic::CalculateVariation() {
    // Disabled before the work starts; the same choices would give the same rows, and a new choice
    // enables it again.
    m_calculate->setEnabled(false);
    m_whatIf = CalculateWhatIf(m_building, m_normIndex, Choices());
    // Computed in MJ/m²: brought to the unit shown like the other rows.
    ConvertRows(m_whatIf, TResultUnit::MJPerM2, m_unit);
    Last();
}

// Swaps the combo boxes for plain labels with the same text and hides the button, since controls
// make no sense on paper. The text is copied at each call, so the label shows the choice as it
// stands now; a call with false restores the screen form.
void TfmHouseGraphic::SetPrintForm(bool on) {
    for (const TChoice &choice : m_choices) {
        choice.PrintLabel->setText(choice.Combo->currentText());
        choice.PrintLabel->setVisible(on);
        choice.Combo->setVisible(!on);
    }
    m_calculate->setVisible(!on);
    m_whatIfPanel->setFlat(on);
}

// Puts the panel into its print form with a white background, takes the picture and restores both.
// The image is held by value, so restoring the panel does not affect it.
QImage TfmHouseGraphic::RenderPanel() {
    SetPrintForm(true);
    // Saved before the change, so that the panel gets back exactly the palette it had.
    QPalette saved = m_panel->palette();
    QPalette white = saved;
    white.setColor(QPalette::Window, Qt::white);
    m_panel->setPalette(white);
    const QImage image = RenderOnWhite(*m_panel);
    m_panel->setPalette(saved);
    SetPrintForm(false);
    return image;
}

} // namespace calv::gui
