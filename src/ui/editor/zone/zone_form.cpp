/*
 * Builds the zone windows' widgets in code, one label, input and unit per grid row, and passes
 * most inputs to Bind together with the element property they edit. The constructors run base
 * first, so the unheated zone's constructor can append its rows to the grid its base has already
 * laid out. Whatever depends on the element's current state is left to UpdateDependent: which air
 * rates can be edited, and the January temperature. Each override calls its base version before
 * adding its own part.
 */
#include "ui/editor/zone/zone_form.h"

#include "building/zone.h"
#include "building/zone_other.h"
#include "core/toolbox/helpers.h"
#include "ui/editor/form_widgets.h"

#include <QPalette>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace calv::ui {

using namespace forms;
using Z = TElemZone;

// The tab widget is the page's parent and so deletes it. The page comes back without a layout,
// which the caller has to install.
QWidget *AddPage(QTabWidget &pages, const char *name, const char *caption) {
    auto *page = Named(new QWidget(&pages), name);
    pages.addTab(page, Q(caption));
    return page;
}

// A QGridLayout reports one row even when empty, so the first row added to a fresh grid lands in
// row 1 and row 0 stays empty and without height. Any of the three pointers may be null, which
// leaves that column blank. If all are null nothing is added and the next call gets the same row
// number.
int TfmZone::AddRow(QGridLayout &grid, QLabel *label, QWidget *input, QLabel *unit) {
    const int row = grid.rowCount();
    if (label)
        grid.addWidget(label, row, 0);
    if (input)
        grid.addWidget(input, row, 1);
    if (unit)
        grid.addWidget(unit, row, 2);
    return row;
}

TfmZone::TfmZone(TEditorContext &context, QWidget *parent) : TfmElementContainer(context, parent) {
    setObjectName(QStringLiteral("fmZone"));
    setWindowTitle(Q("Zone"));
    setMinimumHeight(407);
    resize(600, 470);

    // The General page comes first, the children's list second.
    // Its own name: the envelopes' general page is translated "Données Générales", this one not.
    ts__General = Named(new QWidget(pcInfo), "ts__ZoneGeneral");
    // Inserting at 0 moves the pages pcInfo already has one place to the right. Qt keeps the page
    // that was current selected in that case, hence the explicit switch to index 0 afterwards.
    pcInfo->insertTab(0, ts__General, Q("&Générales"));
    pcInfo->setCurrentIndex(0);
    auto *outer = new QVBoxLayout(ts__General);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = Named(new QScrollArea(ts__General), "sbGeneral");
    // Lets the content widget follow the width of the window; otherwise it would keep its own
    // preferred size inside the scroll area.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget(scroll);
    auto *column = new QVBoxLayout(content);
    // The content must have its layout before this call, since Qt does not show a widget whose
    // layout is added later. The scroll area owns the content from here on.
    scroll->setWidget(content);
    outer->addWidget(scroll);

    // Created without a parent; addLayout below gives it to the content's column. Only the label
    // column stretches, so inputs and units stay lined up at the right edge.
    m_general = new QGridLayout;
    m_general->setColumnStretch(0, 1);
    column->addLayout(m_general);
    // The label, edit and unit parameters are references to pointers, so each call fills the
    // members named in its arguments. UpdateDependent and the derived constructor use these
    // members and rely on them being set here.
    const auto row = [&](QLabel *&label, const char *labelName, const char *caption,
                         TNumericField *&edit, const char *editName, QLabel *&unit,
                         const char *unitName, const char *unitText, PropId<Real> id) {
        label = MakeLabel(content, labelName, caption);
        edit = MakeNumber(content, editName, -2);
        unit = MakeLabel(content, unitName, unitText);
        AddRow(*m_general, label, edit, unit);
        Bind(id, edit).Label(label);
    };
    row(la__El_Cons, "la__El_Cons", "Consommation annuelle d'électricité [MJ/m²]", enEl_Cons,
        "enEl_Cons", laUnitEl_Cons, "laUnitEl_Cons", "[MJ/m²]", Z::El_Cons);
    row(la__People, "la__People", "Nombre de personnes [-]", enPeople, "enPeople", laUnitPeople,
        "laUnitPeople", "[-]", Z::People);
    row(la__Occ_People, "la__Occ_People", "Durée d'utilisation [h/d]", enOcc_People, "enOcc_People",
        laUnitOcc_People, "laUnitOcc_People", "[h/d]", Z::Occ_People);
    // The row helper takes no range, so this field receives its own afterwards; the air rates
    // below pass theirs directly to MakeNumber.
    enOcc_People->SetValueRange(TValueRange::vrPositiveOrNull);

    gb__AirRenewWithExt =
        Named(new QGroupBox(Q("Débit d'air neuf  "), content), "gb__AirRenewWithExt");
    m_air = new QGridLayout(gb__AirRenewWithExt);
    m_air->setColumnStretch(0, 1);
    auto *paAir_Change = Named(new QWidget(gb__AirRenewWithExt), "paAir_Change");
    auto *radios = new QVBoxLayout(paAir_Change);
    radios->setContentsMargins(0, 0, 0, 0);
    rb__Air_Change1 = Named(new QRadioButton(Q("Fixes"), paAir_Change), "rb__Air_Change1");
    rb__Air_Change2 = Named(
        new QRadioButton(Q("Variable mensuellement avec la température extérieure"), paAir_Change),
        "rb__Air_Change2");
    radios->addWidget(rb__Air_Change1);
    radios->addWidget(rb__Air_Change2);
    grAir_Change = new QButtonGroup(paAir_Change);
    // The button ids are the codes that UpdateDependent compares Air_Change with: 1 for the fixed
    // rates, 2 for the monthly variable one. Changing an id here means changing the test there.
    grAir_Change->addButton(rb__Air_Change1, 1);
    grAir_Change->addButton(rb__Air_Change2, 2);
    // Takes row 0 across all three columns, so the first rate added through AddRow goes to row 1.
    m_air->addWidget(paAir_Change, 0, 0, 1, 3);
    Bind(Z::Air_Change, grAir_Change);
    // Same pattern as the row helper, but in the air grid and with one unit and one value range
    // shared by all four rates.
    const auto rate = [&](QLabel *&label, const char *labelName, const char *caption,
                          TNumericField *&edit, const char *editName, QLabel *&unit,
                          const char *unitName, PropId<Real> id) {
        label = MakeLabel(gb__AirRenewWithExt, labelName, caption);
        edit = MakeNumber(gb__AirRenewWithExt, editName, -2, TValueRange::vrPositiveOrNull);
        unit = MakeLabel(gb__AirRenewWithExt, unitName, "[m³/(h·m²)]");
        AddRow(*m_air, label, edit, unit);
        Bind(id, edit).Label(label);
    };
    rate(la__SAir_Change_Day, "la__SAir_Change_Day", "Pendant l'utilisation", enSAir_Change_Day,
         "enSAir_Change_Day", laUnitSAir_Change_Day, "laUnitSAir_Change_Day", Z::SAir_Change_Day);
    rate(la__SAir_Change_Night, "la__SAir_Change_Night", "Hors utilisation", enSAir_Change_Night,
         "enSAir_Change_Night", laUnitSAir_Change_Night, "Label11", Z::SAir_Change_Night);
    rate(la__SAir_Change_Min, "la__SAir_Change_Min", "Limite inférieure", enSAir_Change_Min,
         "enSAir_Change_Min", laUnitSAir_Change_Min, "laUnitSAir_Change_Min", Z::SAir_Change_Min);
    rate(la__SAir_Change_Mean, "la__SAir_Change_Mean", "Valeur moyenne désirée", enSAir_Change_Mean,
         "enSAir_Change_Mean", laUnitSAir_Change_Mean, "laUnitSAir_Change_Mean",
         Z::SAir_Change_Mean);
    // Typical values by building category.
    la__El_Cons->setToolTip(Q("Villa 50\nImmeuble à appartements 30\nFoyer 30\n"
                              "Bât. administratif 20\nEcole 20\nIndustrie 20"));
    // These are areas per person while the field takes a head count, so the user has to divide:
    // 200 m² at 50 m² per person gives 4.
    la__People->setToolTip(Q("Surface allouée par personne (SIA) [m²/P]:\nVilla (50)\n"
                             "Immeuble à appartements (30)\nFoyer (30)\nBât. administratif (20)\n"
                             "Ecole (20)\nIndustrie (20)"));
    la__Occ_People->setToolTip(Q("Temps d'utilisation    (SIA380/1 ; MODO)\nVilla (12 ; 12)\n"
                                 "Immeuble à appartements (12 ; 12)\nFoyer (16 ; 16)\n"
                                 "Bât. administratif (12 ; 8)\nEcole (8 ; 6)\nIndustrie (12 ; 8)\n"
                                 "MODO: Modèle d'ordonnance"));
    la__SAir_Change_Day->setToolTip(Q("Villa 0.4\nImmeuble à appartements 0.6\nFoyer 0.6\n"
                                      "Bât. administratif 0.8\nEcole 0.6\nIndustrie 0.6"));
    la__SAir_Change_Night->setToolTip(Q("Usuellement    0.4"));
    la__SAir_Change_Min->setToolTip(Q("Minimum admissible pour des raisons d'hygiène 0.3"));
    column->addWidget(gb__AirRenewWithExt);
    // Takes up the spare height, so the rows stay together at the top of a tall window.
    column->addStretch(1);
}

// Each toolbar is handed over by move, so t must not be read after the call.
void TfmZone::DefineToolbars() {
    for (TElemToolbar &t : ZoneToolbars())
        DefineToolbar(std::move(t));
}

void TfmZone::UpdateDependent() {
    TfmElementContainer::UpdateDependent();
    if (!Element())
        return;
    // Fixed rates for the day and the night, or a monthly rate between a floor and a mean;
    // any other code leaves all four off.
    const int mode = Element()->Get(Z::Air_Change);
    // Both pairs are set on every call, on as well as off, so going from mode 1 to mode 2 disables
    // day and night and enables minimum and mean. The values in the disabled fields are not
    // cleared here.
    for (QWidget *w :
         {static_cast<QWidget *>(enSAir_Change_Day), static_cast<QWidget *>(enSAir_Change_Night)})
        w->setEnabled(mode == 1);
    for (QWidget *w :
         {static_cast<QWidget *>(enSAir_Change_Min), static_cast<QWidget *>(enSAir_Change_Mean)})
        w->setEnabled(mode == 2);
}

// ---- unheated zone ------------------------------------------------------------------------------

TfmZoneOther::TfmZoneOther(TEditorContext &context, QWidget *parent) : TfmZone(context, parent) {
    // Replaces the object name and minimum height that the base constructor has just set.
    setObjectName(QStringLiteral("fmZoneOther"));
    setMinimumHeight(460);
    // The content widget is a local of the base constructor, so it is found again as the parent of
    // one of its fields. This holds only while enEl_Cons sits directly on that widget.
    QWidget *content = enEl_Cons->parentWidget();
    // Rows appended to this grid appear above the fresh-air box although they are created after
    // it, because the grid comes first in the column.
    QGridLayout &grid = *GeneralGrid();
    using O = TElemZoneOther;

    auto *laVolume = MakeLabel(content, "la__Volume_net", "Volume net [m³]");
    // The 80% is only advice to the user; this form does not calculate it. A gross volume of 500
    // m³ would be typed in as 400.
    laVolume->setToolTip(Q("Le volume net est le 80% du volume brut."));
    enVolume_net = MakeNumber(content, "enVolume_net", -2);
    AddRow(grid, laVolume, enVolume_net, MakeLabel(content, "laUnitVolume_net", "[m³]"));
    Bind(O::Volume_net, enVolume_net).Label(laVolume);

    auto *laArea = MakeLabel(content, "la__Area_B", "Surface brute de plancher [m²]");
    laArea->setToolTip(Q("Total de toutes les surfaces brutes\n"
                         "de plancher des locaux chauffés (SIA 416)."));
    enArea_B = MakeNumber(content, "enArea_B", -2);
    AddRow(grid, laArea, enArea_B, MakeLabel(content, "laUnitArea_B", "[m²]"));
    Bind(O::Area_B, enArea_B).Label(laArea);

    auto *laTint = MakeLabel(content, "la__Tint", "Température int. janvier [°C]");
    laTint->setToolTip(Q("En ISO 13789"));
    // A result, not an input: it has no Bind call, and its value is written by UpdateDependent.
    enTint = MakeDisplay(content, "enTint", -1);
    enTint->SetFloatFormat(TFloatFormat::ffGeneral);
    enTint->SetValueRange(TValueRange::vrPositiveOrNull);
    AddRow(grid, laTint, enTint, nullptr);
}

void TfmZoneOther::UpdateDependent() {
    TfmZone::UpdateDependent();
    // The early return in the base method does not end this one, so the element is tested again.
    // The cast gives null both for a missing element and for one of another type.
    auto *zone = dynamic_cast<TElemZoneOther *>(Element());
    if (!zone)
        return;
    // Follows every change, made here or elsewhere; a project that cannot be calculated yet
    // (no station) shows nothing rather than stopping the window.
    TUpdatingGuard guard(*this);
    // The guard above lives until the end of the function, so it covers the write in the handler
    // too.
    try {
        enTint->SetValue(RoundTo(zone->MonthTemperature(1), 1));
    } catch (const std::exception &) {
        // Clears the field so that a temperature from an earlier successful calculation does not
        // stay on display.
        enTint->setText(QString());
    }
}

} // namespace calv::ui
