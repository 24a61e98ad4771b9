/*
 * Builds a dialog that shows a caption and a count for each row of ElementSummary, sorted into
 * four group boxes. The constructor does the work once: it fills a panel with the project's name
 * and the boxes, puts the buttons below that panel, then translates the finished form. RowKeys
 * links the summary's rows to their box and to the object names made by Key. RenderPanel later
 * paints the same panel, so the buttons stay out of the picture.
 */
#include "reports/gui/recapitulation.h"

#include "core/element.h"
#include "core/gui/widget_translator.h"
#include "reports/gui/result_widgets.h"
#include "reports/result_tables.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>

namespace calv::gui {

namespace {

// The dictionary key of each row's caption, in the summary's order, and the group it goes to.
struct TRowKey {
    TElementType Kind;
    const char *Key;
    int Group; // 0 zones, 1 envelope, 2 components, 3 systems
};
// Entry i belongs to row i of ElementSummary, so a row added or moved there needs the same change
// here. Group is an index into the constructor's groups and grids.
constexpr std::array<TRowKey, 23> RowKeys{{
    {eltElemZoneHeated, "RecapZoneHeated", 0},
    {eltElemZoneRoof, "RecapZoneRoof", 0},
    {eltElemZoneNotHeated, "RecapZoneNotHeated", 0},
    {eltElemZoneBassment, "RecapZoneBasement", 0},
    {eltElemZoneSerre, "RecapZoneGreenhouse", 0},
    {eltElemZoneDblSkin, "RecapZoneDoubleSkin", 0},
    {eltElemEnvWalls, "RecapEnvWalls", 1},
    {eltElemEnvFloor, "RecapEnvFloor", 1},
    {eltElemEnvRoof, "RecapEnvRoof", 1},
    {eltElemSolarCaptor, "RecapSolarCollector", 3},
    {eltElemSolarStock, "RecapSolarStorage", 3},
    {eltElemItemDoor, "RecapItemDoor", 2},
    {eltElemItemPartSurf, "RecapItemPartSurf", 2},
    {eltElemItemWindow, "RecapItemWindow", 2},
    {eltElemItemIsolatedWall, "RecapItemTiWall", 2},
    {eltElemItemStoreBox, "RecapItemRollerBox", 2},
    {eltElemItemWinColl, "RecapItemAirCollector", 2},
    {eltElemItemThermLin, "RecapItemLinearBridge", 2},
    {eltElemItemThermPt, "RecapItemPointBridge", 2},
    {eltElemSysHotWater, "RecapSysHotWater", 3},
    {eltElemSysHVAC, "RecapSysHVAC", 3},
    {eltElemSysPhotoV, "RecapSysPV", 3},
    {eltElemSysWind, "RecapSysWind", 3},
}};

// Key("lb", "RecapZoneRoof") gives "lb__RecapZoneRoof".
QString Key(const char *prefix, const char *key) {
    return QString::fromLatin1(prefix) + QStringLiteral("__") + QString::fromLatin1(key);
}

} // namespace

TfmRecapitulation::TfmRecapitulation(const TElement *building, TTranslater *translator,
                                     QWidget *parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("FormRecapitulation"));
    setWindowTitle(QStringLiteral("Récapitulation"));

    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("pnRecapitulation"));
    auto *panelLayout = new QVBoxLayout(m_panel);

    auto *nameRow = new QHBoxLayout;
    auto *nameTitle = new QLabel(QStringLiteral("Nom du projet:"), m_panel);
    nameTitle->setObjectName(Key("lb", "RecapProjectName"));
    auto *name = new QLabel(m_panel);
    name->setObjectName(QStringLiteral("lbProjectName"));
    if (building)
        name->setText(QString::fromStdString(building->Name()));
    nameRow->addWidget(nameTitle);
    nameRow->addWidget(name, 1);
    panelLayout->addLayout(nameRow);

    // A group's position here is the Group number used in RowKeys: another order would send the
    // rows to other boxes.
    const std::array<std::pair<const char *, const char *>, 4> groups{{
        {"RecapZones", "Zones:"},
        {"RecapEnvelope", "Enveloppe:"},
        {"RecapItems", "Elements:"},
        {"RecapSystems", "Eléments systèmes:"},
    }};
    std::array<QGridLayout *, 4> grids{};
    auto *columns = new QHBoxLayout;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        auto *box = new QGroupBox(QString::fromUtf8(groups[g].second), m_panel);
        box->setObjectName(Key("gb", groups[g].first));
        grids[g] = new QGridLayout(box);
        // The groups hold from 3 to 8 rows; aligned to the top, a short box keeps its own height
        // instead of being stretched.
        columns->addWidget(box, 0, Qt::AlignTop);
    }
    panelLayout->addLayout(columns);

    const std::vector<TSummaryRow> rows = ElementSummary(building);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const TRowKey &key = RowKeys[i];
        QGridLayout *grid = grids[static_cast<std::size_t>(key.Group)];
        const int line = grid->rowCount();
        auto *caption = new QLabel(
            QString::fromUtf8(std::string(rows[i].Caption).c_str()).remove(QLatin1Char('\r')),
            m_panel);
        caption->setObjectName(Key("lb", key.Key));
        auto *count = new QLabel(QString::number(rows[i].Count), m_panel);
        // The name carries the element kind's number, so renumbering the enumeration changes it.
        count->setObjectName(QStringLiteral("lbCount%1").arg(static_cast<int>(rows[i].Kind)));
        count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(caption, line, 0);
        grid->addWidget(count, line, 1);
    }

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    PrintAndCloseButtons(*this, *buttons, "Recap");

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_panel, 1);
    layout->addLayout(buttons);
    // Comes last, when the labels, boxes and buttons exist under their object names.
    if (translator)
        TranslateForm(*translator, *this);
}

QImage TfmRecapitulation::RenderPanel() const {
    return RenderOnWhite(*m_panel);
}

} // namespace calv::gui
