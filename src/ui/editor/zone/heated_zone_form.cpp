/*
 * Edits a heated zone: its use, typology, storeys, heating and the SBEM pages. The constructor
 * builds the pages and binds most inputs to properties; the storeys go through TLevelsModel
 * instead, whose posted signal makes StoreLevels write both storey lists to the zone.
 * LoadOwnControls fills what the bindings do not cover. UpdateDependent turns the norm and a few
 * zone values into a TZoneUsageView, which decides the pages and widgets shown, and then refreshes
 * the calculated figures. TUpdatingGuard marks the form's own writes so that they are not stored
 * as user entries.
 */
#include "ui/editor/zone/heated_zone_form.h"

#include "building/heated_zone.h"
#include "building/post_calc.h"
#include "core/plausible.h"
#include "core/services.h"
#include "core/toolbox/helpers.h"
#include "core/toolbox/physics.h"
#include "refdata/meteo.h"
#include "ui/editor/form_widgets.h"
#include "ui/editor/numeric_delegate.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace calv::ui {

using namespace forms;
using H = TElemZoneHeated;

namespace {

// Shortest decimal text of a value rounded half away from zero.
QString Shown(long double value, int decimals) {
    return QString::fromStdString(RoundToText(value, decimals));
}
QString ShownFull(long double value) {
    return QString::fromStdString(FloatToText(value));
}

// "#,###.##": two decimals at most, thousands grouped.
QString Grouped(long double value) {
    // Commas are inserted from right to left, so the positions still to come do not shift.
    // 1234567.891 is first rounded to 1234567.89; the point is at 7, commas go in at 4 and then at
    // 1, and the result is 1,234,567.89.
    QString text = Shown(value, 2);
    const qsizetype dot = text.indexOf(u'.');
    qsizetype end = dot < 0 ? text.size() : dot;
    // The sign does not count as a digit: in -123 the first candidate position is 1, which is not
    // beyond begin, so the text does not become -,123.
    const qsizetype begin = text.startsWith(u'-') ? 1 : 0;
    for (qsizetype i = end - 3; i > begin; i -= 3)
        text.insert(i, u',');
    return text;
}

// The dictionary's text of a key as it stands; the French text without a data module.
std::string Translated(const std::string &key, const char *french) {
    return HasServices() ? Services().TranslateKey(key, french) : std::string(french);
}

// Turns a pointer to any widget class into a QWidget pointer. A braced list in a range-based for
// needs one common element type, which labels, fields and buttons mixed together would not give.
QWidget *W(QWidget *w) {
    return w;
}

// The position decides the stored code: the combo numbers these from 1, so "habitat collectif" is
// 1 and "piscine couverte" is 12. Inserting or reordering entries would change the meaning of
// codes already stored in zones.
constexpr std::array<const char *, 12> Categories{
    "habitat collectif",     "habitat individuel",    "administration", "école",     "commerce",
    "restauration",          "lieu de rassemblement", "hôpital",        "industrie", "dépôt",
    "installation sportive", "piscine couverte"};

// Numbered from 1 to 15 by position, like the categories above, so the order is tied to the values
// stored in DLGTypeBat.
constexpr std::array<const char *, 15> ItalianClasses{
    "E.1 (1) abitazioni adibite a residenza con carattere continuativo, quali abitazioni civili "
    "e rurali",
    "E.1 (1) abitazioni adibite a residenza con carattere continuativo, quali collegi, conventi, "
    "case di pena, caserme;",
    "E.1 (2) abitazioni adibite a residenza con occupazione saltuaria, quali case per vacanze, "
    "fine settimana e simili;",
    "E.1 (3) edifici adibiti ad albergo, pensione ed attività similari;",
    "E.2 Edifici adibiti a uffici e assimilabili: pubblici o privati, indipendenti o contigui a "
    "costruzioni adibite anche ad attività industriali o artigianali, purché siano da tali "
    "costruzioni scorporabili agli effetti dell'isolamento termico;",
    "E.3 Edifici adibiti a ospedali, cliniche o case di cura e assimilabili ivi compresi quelli "
    "adibiti a ricovero o cura di minori o anziani nonché le strutture protette per l'assistenza "
    "ed il recupero dei tossico - dipendenti e di altri soggetti affidati a servizi sociali "
    "pubblici;",
    "E.4 (1) quali cinema e teatri, sale di riunione per congressi;",
    "E.4 (2) quali mostre, musei e biblioteche, luoghi di culto;",
    "E.4 (3) quali bar, ristoranti, sale da ballo;",
    "E.5 Edifici adibiti ad attività commerciali e assimilabili: quali negozi, magazzini di "
    "vendita all'ingrosso o al minuto, supermercati, esposizioni;",
    "E.6 (1) piscine, saune e assimilabili;",
    "E.6 (2) palestre e assimilabili;",
    "E.6 (3) servizi di supporto alle attività sportive;",
    "E.7 Edifici adibiti ad attività scolastiche a tutti i livelli e assimilabili;",
    "E.8 Edifici adibiti ad attività industriali ed artigianali e assimilabili."};

// French fallback texts, used by LoadOwnControls when no services are there to translate them.
// Position 0 goes with code 1.
constexpr std::array<const char *, 3> HeatingControls{"Régulation centrale", "Régulation par pièce",
                                                      "Régulation par pièce avec optimisation"};

// A group of three radio buttons with the codes 1 to 3 in a panel.
QButtonGroup *ThreeClasses(QWidget *panel, const char *prefix) {
    auto *group = new QButtonGroup(panel);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    for (int code = 1; code <= 3; ++code) {
        auto *b = new QRadioButton(panel);
        // The object name ends in the code, for example rbTightness1 to rbTightness3. The buttons
        // have no caption of their own; the headings in the grid above them name the three
        // classes.
        b->setObjectName(QString::fromLatin1(prefix) + QString::number(code));
        group->addButton(b, code);
        row->addWidget(b);
    }
    return group;
}

// A combo of fixed items whose data are the codes first, first + 1, …
template <std::size_t N>
QComboBox *CodeCombo(QWidget *parent, const char *name, const std::array<const char *, N> &items,
                     int first) {
    auto *c = Named(new QComboBox(parent), name);
    for (std::size_t i = 0; i < N; ++i)
        c->addItem(Q(items[i]), first + static_cast<int>(i));
    return c;
}

// A real property that holds a code 1 to 3, shown by a group of three buttons.
TIndexGetter CodeGetter(PropId<Real> id) {
    // The comparison is exact, which holds for small whole numbers in a long double. A value such
    // as 0, 2.5 or NaN matches none of the three and is reported as not found, so it is not
    // silently rounded to a neighbouring class.
    return [id](const TElement &e, bool &notFound) {
        const long double v = e.Get(id);
        notFound = !(v == 1 || v == 2 || v == 3);
        return notFound ? 0 : static_cast<int>(v);
    };
}
TIndexSetter CodeSetter(PropId<Real> id) {
    return [id](TElement &e, int code, TSet flags) { e.Set(id, code, flags); };
}

} // namespace

// ---- storey rows --------------------------------------------------------------------------------

TStoredLevels StoredLevels(const std::vector<TLevelsModel::TLevel> &levels) {
    // Splits the rows into two parallel lists in which the same position means the same storey.
    // Rows of 2.5 m with 100 m² and 3 m with 80 m² become the heights 2.5, 3 and the areas 100,
    // 80.
    TStoredLevels s;
    for (const TLevelsModel::TLevel &l : levels) {
        s.Heights.push_back(l.Height);
        s.Areas.push_back(l.Area);
    }
    // The zone never keeps empty storey lists after an edit here.
    if (levels.empty()) {
        // Both lists get one entry, so they stay equally long: removing the last row stores a
        // single storey of height 0 and area 0.
        s.Heights.push_back(0);
        s.Areas.push_back(0);
    }
    return s;
}

void TLevelsModel::SetLevels(std::vector<TLevel> levels, TLevelFactors factors) {
    // A full reset, for loading: attached views drop their current cell and read everything again.
    // posted is not emitted, so filling the table from the zone does not write back to the zone.
    beginResetModel();
    m_levels = std::move(levels);
    m_factors = factors;
    endResetModel();
}

void TLevelsModel::SetFactors(TLevelFactors factors) {
    // UpdateDependent calls this on every refresh of a zone; unchanged factors end here without
    // repainting the table.
    if (factors.Area == m_factors.Area && factors.Volume == m_factors.Volume)
        return;
    m_factors = factors;
    // The factors enter the two calculated columns, 2 and 3, and nothing else. An empty table is
    // left out because its last row index would be -1.
    if (!m_levels.empty())
        emit dataChanged(index(0, 2), index(rowCount() - 1, 3));
}

void TLevelsModel::InsertLevel(int row) {
    // A row equal to rowCount() appends. posted is not emitted here: the new storey reaches the
    // zone when one of its cells is accepted, when the user posts the table, or along with another
    // stored change.
    row = std::clamp(row, 0, rowCount());
    beginInsertRows({}, row, row);
    m_levels.insert(m_levels.begin() + row, TLevel{});
    endInsertRows();
}

void TLevelsModel::RemoveLevel(int row) {
    if (row < 0 || row >= rowCount())
        return;
    beginRemoveRows({}, row, row);
    m_levels.erase(m_levels.begin() + row);
    endRemoveRows();
    // Emitted after endRemoveRows, so that StoreLevels, which reads the rows back from the model,
    // finds the storey already gone.
    emit posted();
}

void TLevelsModel::Post() {
    // Stores the rows as they stand. This is how a storey that was inserted and left unedited gets
    // into the zone.
    emit posted();
}

int TLevelsModel::rowCount(const QModelIndex &parent) const {
    // Qt asks table models for the children of a cell as well; they must answer 0 for a valid
    // parent, or a view could take the table for a tree.
    return parent.isValid() ? 0 : static_cast<int>(m_levels.size());
}

int TLevelsModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : 4;
}

QVariant TLevelsModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const TLevel &l = m_levels[static_cast<std::size_t>(index.row())];
    // Grey marks the two calculated columns, which flags() leaves without the editable flag.
    if (role == Qt::BackgroundRole && index.column() >= 2)
        return QColor(240, 240, 240);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (index.column()) {
    case 0:
        // Height and area are given unrounded for display and editing alike, so opening a cell and
        // accepting it does not lose decimals.
        return ShownFull(l.Height);
    case 1:
        return ShownFull(l.Area);
    case 2:
        return Grouped(l.Area * m_factors.Area);
    default:
        // The calculated volume of a storey. With a height of 2.5, an area of 100 and a volume
        // factor of 0.8 the cell shows 200.
        return Grouped(l.Height * l.Area * m_factors.Volume);
    }
}

bool TLevelsModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                                 int role) {
    // Both the edit and the display role are accepted. Sections beyond the four columns are
    // refused, which also protects the index into Headers below.
    if (orientation != Qt::Horizontal || (role != Qt::EditRole && role != Qt::DisplayRole) ||
        section < 0 || section >= 4)
        return false;
    Headers[static_cast<std::size_t>(section)] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

QVariant TLevelsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    // Text comes from Headers, which setHeaderData fills; vertical headers need no storage, as the
    // storeys are simply counted from 1.
    return section >= 0 && section < 4 ? Headers[static_cast<std::size_t>(section)] : QVariant();
}

Qt::ItemFlags TLevelsModel::flags(const QModelIndex &index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.column() < 2)
        f |= Qt::ItemIsEditable;
    return f;
}

std::string TLevelsModel::PlausibleKey(int column) {
    // These keys select the plausible range of a column. setData and the cell delegate both use
    // this function, so the editor and the model apply the same limits. The differing capitals
    // follow the property names and have to stay as they are.
    return column == 0 ? "AlevelsHeight" : column == 1 ? "ALevelsArea_B" : "";
}

bool TLevelsModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (role != Qt::EditRole || !index.isValid() || index.column() > 1 || index.row() >= rowCount())
        return false;
    // Starts at 0, the value kept for an emptied cell, because CellNumber is then not called.
    long double v = 0;
    const QString text = value.toString().trimmed();
    // An emptied cell counts as 0; "," is a decimal point as in every field.
    if (!text.isEmpty() && !CellNumber(text, v))
        return false;
    // Written as a negated "inside the range", so NaN is refused too. An emptied cell passes
    // through the same test: its 0 is refused where the range begins above 0. A column without a
    // range accepts any number read.
    if (const TPlausibleRange *r = PlausibleRangeOf(PlausibleKey(index.column()));
        r && !(v >= r->Min && v <= r->Max))
        return false;
    TLevel &l = m_levels[static_cast<std::size_t>(index.row())];
    (index.column() == 0 ? l.Height : l.Area) = v;
    // The whole row is announced, not just the edited cell, because the area and volume in columns
    // 2 and 3 follow from the height and area typed.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), 3));
    // Comes after the row has its new value, since StoreLevels copies the model's rows as soon as
    // it receives the signal.
    emit posted();
    return true;
}

// ---- the form -----------------------------------------------------------------------------------

TfmZoneHeated::TfmZoneHeated(TEditorContext &context, QWidget *parent) : TfmZone(context, parent) {
    setObjectName(QStringLiteral("fmZoneHeated"));
    setMinimumSize(630, 470);
    resize(680, 560);
    // The general page comes first; it sets enInt_Temp to null while listing the use inputs, and
    // the typology page then creates that field. In the reverse order the pointer to the field
    // would be lost.
    BuildGeneralPage();
    BuildTypologyPage();
    BuildStoreyPage();
    BuildHeatingPage();
    BuildSBEMGeneralPage();
    BuildSBEMVentilationPage();
    BuildSBEMLightPage();
    BuildSBEMJunctionPage();
    // The selected systems are listed with the envelopes.
    tsElements->Model().AlsoListed = SelectedSystems;
    // Order: General, typology, storeys, children, heating.
    pcInfo->removeTab(pcInfo->indexOf(tsElements));
    // removeTab takes the page out without deleting it, so it can be inserted again. The target
    // index is looked up after the removal, because taking out an earlier tab shifts the following
    // ones.
    pcInfo->insertTab(pcInfo->indexOf(ts__VolumeSurface) + 1, tsElements, Q("&Inventaire"));
    // Removing and inserting tabs can change the current one, so the form is put back on its first
    // page.
    pcInfo->setCurrentIndex(0);
}

TElemZoneHeated *TfmZoneHeated::Zone() const {
    // Null without an element or with one of another class. The load and refresh entry points test
    // for this; ShowInfiltration, ShowIntermittentHeating and ShowHeatingPower rely on their
    // caller having done so.
    return dynamic_cast<TElemZoneHeated *>(Element());
}

void TfmZoneHeated::BuildGeneralPage() {
    // The page and its grid come from the base form. Taking the parent of an inherited field adds
    // the new rows to the same page.
    QWidget *content = enEl_Cons->parentWidget();
    QGridLayout &grid = *GeneralGrid();
    grid.setColumnMinimumWidth(1, 200);

    // Creates a label in the very grid cell of an input. The label shows the standard's value when
    // the norm fixes it, and ApplyView later shows one or the other. It starts hidden so that the
    // two do not overlap before the first refresh.
    const auto fixedLabel = [&](const char *name, QWidget *input) {
        auto *l = MakeLabel(input->parentWidget(), name, "");
        // The air change fields may sit in a group with a grid of its own; the label has to go
        // into that grid, and the page's grid serves when the parent has none.
        auto *g = qobject_cast<QGridLayout *>(input->parentWidget()->layout());
        if (!g)
            g = &grid;
        int row = 0, column = 0, rs = 0, cs = 0;
        g->getItemPosition(g->indexOf(input), &row, &column, &rs, &cs);
        g->addWidget(l, row, column, Qt::AlignLeft);
        l->hide();
        return l;
    };
    auto *laHeat =
        MakeLabel(content, "la__Heat_People", "Chaleur moyenne dégagée \npar une personne [W/p]");
    enHeat_People = MakeNumber(content, "enHeat_People", -1);
    AddRow(grid, laHeat, enHeat_People, MakeLabel(content, "laUnitHeat_People", "[W/p]"));
    Bind(H::Heat_People, enHeat_People).Label(laHeat);
    auto *laFact = MakeLabel(content, "la__Fact_Elect",
                             "Facteur de réduction des apports de chaleur des installations "
                             "électriques [%]");
    laFact->setWordWrap(true);
    enFact_Elect = MakeNumber(content, "enFact_Elect", 0, TValueRange::vrPositiveOrNull);
    enFact_Elect->SetScaleValue(100);
    enFact_Elect->SetMaxValue(100);
    AddRow(grid, laFact, enFact_Elect, MakeLabel(content, "laUnitFact_Elect", "[%]"));
    Bind(H::Fact_Elect, enFact_Elect).Label(laFact).Unrounded();

    // Brings inherited and new fields to the same width and right edge. The column width is set on
    // the grid of each field, as the fields do not share one parent.
    for (TNumericField *e :
         {enEl_Cons, enPeople, enOcc_People, enHeat_People, enFact_Elect, enSAir_Change_Day,
          enSAir_Change_Night, enSAir_Change_Min, enSAir_Change_Mean}) {
        e->setFixedWidth(100);
        if (auto *g = qobject_cast<QGridLayout *>(e->parentWidget()->layout())) {
            g->setAlignment(e, Qt::AlignRight);
            g->setColumnMinimumWidth(1, 200);
        }
    }
    laFixedEl_Cons = fixedLabel("laFixedEl_Cons", enEl_Cons);
    laFixedPeople = fixedLabel("laFixedPeople", enPeople);
    laFixedOcc_People = fixedLabel("laFixedOcc_People", enOcc_People);
    laFixedHeat_People = fixedLabel("laFixedHeat_People", enHeat_People);
    laFixedFact_Elect = fixedLabel("laFixedFact_Elect", enFact_Elect);
    laFixedAir_Change_Day = fixedLabel("laFixedAir_Change_Day", enSAir_Change_Day);
    laFixedAir_Change_Night = fixedLabel("laFixedAir_Change_Night", enSAir_Change_Night);
    gb__AirRenewWithExt->setTitle(Q("Débit d'air neuf [m³/(h·m²)]"));

    // Hot water.
    gb__BesoinsdeECS =
        Named(new QGroupBox(Q("Besoins Eau Chaude Sanitaire"), content), "gb__BesoinsdeECS");
    auto *water = new QGridLayout(gb__BesoinsdeECS);
    water->setColumnStretch(0, 1);
    water->setColumnMinimumWidth(1, 200);
    // Adds a hot water row and returns its field, caption and unit, because some callers need all
    // three later to hide or move them. With full set, the binding is marked as unrounded, which
    // the efficiencies and other Italian values use.
    const auto waterRow = [&](const char *labelName, const char *caption, const char *name,
                              const char *unitName, const char *unit, int decimal, PropId<Real> id,
                              bool full) {
        auto *label = MakeLabel(gb__BesoinsdeECS, labelName, caption);
        auto *edit = MakeNumber(gb__BesoinsdeECS, name, decimal);
        edit->setFixedWidth(100);
        auto *unitLabel = MakeLabel(gb__BesoinsdeECS, unitName, unit);
        AddRow(*water, label, edit, unitLabel);
        water->setAlignment(edit, Qt::AlignRight);
        TBinding &b = Bind(id, edit).Label(label);
        if (full)
            b.Unrounded();
        return std::tuple{edit, label, unitLabel};
    };
    QLabel *laWater = nullptr;
    std::tie(enWater_Needs, laWater, laUnitWater_Needs) =
        waterRow("la__Water_Needs", "Besoin d'eau [litres/jour]:", "enWater_Needs",
                 "laUnitWater_Needs", "[l/j]", 0, H::Water_Needs, false);
    enWater_Needs->SetValueRange(TValueRange::vrPositiveOrNull);
    QLabel *laCW = nullptr, *laCWUnit = nullptr, *laWW = nullptr, *laWWUnit = nullptr;
    std::tie(enTemp_CW, laCW, laCWUnit) =
        waterRow("la__Temp_CW", "Température eau froide [°C]:", "enTemp_CW", "laUnitTemp_CW",
                 "[°C]", -1, H::Temp_CW, false);
    std::tie(enTemp_WW, laWW, laWWUnit) =
        waterRow("la__Temp_WW", "Température eau chaude [°C]:", "enTemp_WW", "laUnitTemp_WW",
                 "[°C]", -1, H::Temp_WW, false);
    std::vector<QWidget *> italian;
    const auto italianRow = [&](const char *labelName, const char *caption, const char *name,
                                const char *unitName, const char *unit, PropId<Real> id) {
        auto [edit, label, unitLabel] =
            waterRow(labelName, caption, name, unitName, unit, -1, id, true);
        // Collects the three widgets of the row, so that the marking below covers the caption and
        // the unit as well as the field.
        italian.insert(italian.end(), {edit, label, unitLabel});
        return edit;
    };
    enUNIRendProdEau =
        italianRow("la__UNIRendProdEau", "Rendimento di produzione", "enUNIRendProdEau",
                   "laUnitUNIRendProdEau", "[-]", H::UNIRendProd);
    enUNIRendDistrEau =
        italianRow("la__UNIRendDistrEau", "Rendimento di distribuzione", "enUNIRendDistrEau",
                   "laUnitUNIRendDistrEau", "[-]", H::UNIRendMedioEau);
    enUNIVolumeEau = italianRow("la__UNIVolumeEau", "Volume di accumulo", "enUNIVolumeEau",
                                "laUnitUNIVolumeEau", "[l]", H::UNIVolumeEau);
    enUNIRenewableEau =
        italianRow("la__UNIRenewableEau", "Contributo da fonti rinnovabili", "enUNIRenewableEau",
                   "laUnitUNIRenewableEau", "[kWh]", H::UNIRenewableEau);
    // This mark is how ApplyView finds the Italian rows among the children of the group. A row
    // added through italianRow is shown and hidden with the others without further code.
    for (QWidget *w : italian)
        w->setProperty("italian", true);
    la__Qww = MakeLabel(gb__BesoinsdeECS, "la__Qww",
                        "Besoins de chaleur pour l'ECS par année et par SRE0 [MJ/m2]");
    laFixedQww = MakeLabel(gb__BesoinsdeECS, "laFixedQww", "");
    // The row is remembered because the unit label of the water need moves here when the
    // standard's value is shown. It is added without a unit so that the place is free.
    m_qwwRow = AddRow(*water, la__Qww, laFixedQww, nullptr);
    m_water = water;
    {
        int column = 0, rs = 0, cs = 0;
        // Looks up the row in which the water unit stands with user values, the counterpart of
        // m_qwwRow. The column and the spans are required by the call but not used.
        water->getItemPosition(water->indexOf(laUnitWater_Needs), &m_waterRow, &column, &rs, &cs);
    }
    auto *column = qobject_cast<QVBoxLayout *>(content->layout());
    // Inserting at count() - 1 puts the group before the last item of the column, which therefore
    // remains at the bottom; the comment label below goes in the same way, after this group.
    column->insertWidget(column->count() - 1, gb__BesoinsdeECS);
    la__Comment__0 = MakeLabel(content, "laComment0", "");
    column->insertWidget(column->count() - 1, la__Comment__0);

    // The inputs that ApplyView shows, enables and colours as one set. enInt_Temp belongs to the
    // typology page and does not exist yet, so its entry is null and is erased below; ApplyView
    // would otherwise dereference it. That method treats the field separately.
    m_useInputs = {enInt_Temp = nullptr,
                   enHeat_People,
                   enOcc_People,
                   enPeople,
                   enEl_Cons,
                   enFact_Elect,
                   enWater_Needs,
                   enSAir_Change_Min,
                   enSAir_Change_Mean,
                   enTemp_CW,
                   enTemp_WW};
    m_useInputs.erase(m_useInputs.begin());
    // These two labels are received just to complete the std::tie calls; ApplyView finds them by
    // object name.
    std::ignore = laCWUnit;
    std::ignore = laWWUnit;
}

void TfmZoneHeated::BuildTypologyPage() {
    ts__typologie = AddPage(*pcInfo, "ts__typologie", "&Typologie");
    auto *column = new QVBoxLayout(ts__typologie);

    gbTypology1 = Named(new QGroupBox(ts__typologie), "gbTypology1");
    auto *g1 = new QGridLayout(gbTypology1);
    g1->setColumnStretch(0, 1);
    g1->setColumnMinimumWidth(1, 200);
    auto *laInt = MakeLabel(gbTypology1, "la__Int_Temp", "Température [°C]");
    enInt_Temp = MakeNumber(gbTypology1, "enInt_Temp", -1);
    enInt_Temp->setFixedWidth(100);
    AddRow(*g1, laInt, enInt_Temp, MakeLabel(gbTypology1, "laUnitInt_Temp", "[°C]"));
    g1->setAlignment(enInt_Temp, Qt::AlignRight);
    Bind(H::Int_Temp, enInt_Temp).Label(laInt);
    laFixedInt_Temp = MakeLabel(gbTypology1, "laFixedInt_Temp", "");
    // Goes into the row just added, in the cell of the temperature field, since either the typed
    // or the standard's temperature is shown. ApplyView sets which.
    g1->addWidget(laFixedInt_Temp, g1->rowCount() - 1, 1, Qt::AlignLeft);
    auto *laCapa = MakeLabel(gbTypology1, "la__Capa_Th", "Capacité thermique [kJ/m²K]");
    laCapa->setToolTip(Q("construction très massive 1000\nconstruction massive 500\n"
                         "construction en bois massif 300\nconstruction légère en bois 100"));
    enCapa_Th = MakeNumber(gbTypology1, "enCapa_Th", -2, TValueRange::vrPositiveOrNull);
    enCapa_Th->setFixedWidth(100);
    AddRow(*g1, laCapa, enCapa_Th, MakeLabel(gbTypology1, "laUnitCapa_Th", "[kJ/m²K]"));
    g1->setAlignment(enCapa_Th, Qt::AlignRight);
    Bind(H::Capa_Th, enCapa_Th).Label(laCapa);

    auto *laCat = MakeLabel(gbTypology1, "la__Cat_Building", "&Catégorie d'ouvrage:");
    cb__Cat_Building = CodeCombo(gbTypology1, "cb__Cat_Building", Categories, 1);
    cbDLGTypeBat = CodeCombo(gbTypology1, "cbDLGTypeBat", ItalianClasses, 1);
    cbDLGTypeBat->setMinimumContentsLength(30);
    gui::ShowLongItems(*cbDLGTypeBat);
    const int catRow = AddRow(*g1, laCat, cb__Cat_Building, nullptr);
    // Laid over the category combo in the same row, but spanning the unit column too because its
    // texts are long. ApplyView shows one of the two, depending on whether the Italian classes
    // apply.
    g1->addWidget(cbDLGTypeBat, catRow, 1, 1, 2);
    laCat->setBuddy(cb__Cat_Building);
    Bind(H::Cat_Building, cb__Cat_Building);
    Bind(H::DLGTypeBat, cbDLGTypeBat);
    FitComboDropWidth(*cbDLGTypeBat);

    la__Htg_Reg = MakeLabel(gbTypology1, "la__Htg_Reg", "&Régulation du chauffage:");
    cbHtg_Reg = Named(new QComboBox(gbTypology1), "cbHtg_Reg");
    // Its items are filled again in each language: sized to them each time.
    cbHtg_Reg->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    AddRow(*g1, la__Htg_Reg, cbHtg_Reg, nullptr);
    la__Htg_Reg->setBuddy(cbHtg_Reg);
    // The combo is still empty when it is bound. LoadOwnControls adds the three items and then
    // selects the zone's value, and it does so again after a change of language.
    Bind(H::Htg_Reg, cbHtg_Reg);
    column->addWidget(gbTypology1);

    ck__Ventilation =
        Named(new QCheckBox(Q("Installation de ventilation"), ts__typologie), "ck__Ventilation");
    Bind(H::Ventilation, ck__Ventilation);
    column->addWidget(ck__Ventilation);

    gbTypology2 = Named(new QGroupBox(ts__typologie), "gbTypology2");
    auto *g2 = new QGridLayout(gbTypology2);
    g2->setColumnStretch(0, 1);
    // Makes a row whose field takes no negative values and whose binding is unrounded. The
    // ventilation inputs share it; the recovery efficiency gets its percent scale and upper end
    // afterwards.
    const auto number = [&](const char *labelName, const char *caption, const char *name,
                            const char *unitName, const char *unit, int decimal, PropId<Real> id) {
        auto *label = MakeLabel(gbTypology2, labelName, caption);
        auto *edit = MakeNumber(gbTypology2, name, decimal, TValueRange::vrPositiveOrNull);
        edit->setFixedWidth(100);
        AddRow(*g2, label, edit, MakeLabel(gbTypology2, unitName, unit));
        Bind(id, edit).Label(label).Unrounded();
        return edit;
    };
    enVent_On = number("la__Vent_On", "Fonctionnement [h/d]", "enVent_On", "laUnitVent_On", "[h/d]",
                       -2, H::Vent_On);
    enAir_Flow_E = number("la__Air_Flow_E", "Débit extrait [m³/h]", "enAir_Flow_E",
                          "laUnitAir_Flow_E", "[m³/h]", -2, H::Air_Flow_E);
    enAir_Flow_S = number("la__Air_Flow_S", "Débit pulsé [m³/h]", "enAir_Flow_S",
                          "laUnitAir_Flow_S", "[m³/h]", -2, H::Air_Flow_S);
    enRecovery_Eff = number("la__Recovery_Eff", "Rend. de récupération [%]", "enRecovery_Eff",
                            "laUnitRecovery_Eff", "[%]", 0, H::Recovery_Eff);
    enRecovery_Eff->SetScaleValue(100);
    enRecovery_Eff->SetMaxValue(100);

    auto *classes = new QGridLayout;
    // The three headings stand in columns 1 to 3 of row 0. The button panels below span the same
    // columns, so a button is read under its heading: code 1 is low, 2 medium, 3 high.
    classes->addWidget(MakeLabel(gbTypology2, "la__Low", "Faible"), 0, 1);
    classes->addWidget(MakeLabel(gbTypology2, "la__Medium", "Moyenne"), 0, 2);
    classes->addWidget(MakeLabel(gbTypology2, "la__High", "Elevée"), 0, 3);
    pa__Tightness_1 = Named(new QWidget(gbTypology2), "pa__Tightness_1");
    pa__Tightness_1->setToolTip(Q("n50 maison individuelle: 3, 7, 15 [1/h]\n"
                                  "n50 autres bâtiments: 1.5, 3.5, 7.5 [1/h]"));
    grTightness = ThreeClasses(pa__Tightness_1, "rbTightness");
    pa__Shielding_1 = Named(new QWidget(gbTypology2), "pa__Shielding_1");
    pa__Shielding_1->setToolTip(Q("Faible: bâtiment abrité (centre-ville, forêt)\n"
                                  "Moyenne: campagne avec arbres ou bâtiments voisins\n"
                                  "Elevée: bâtiment isolé, bord de mer, sommet"));
    grShielding = ThreeClasses(pa__Shielding_1, "rbShielding");
    classes->addWidget(MakeLabel(gbTypology2, "la__Tightness", "Etanchéité"), 1, 0);
    classes->addWidget(pa__Tightness_1, 1, 1, 1, 3);
    classes->addWidget(MakeLabel(gbTypology2, "la__Shielding", "Exposition au vent"), 2, 0);
    classes->addWidget(pa__Shielding_1, 2, 1, 1, 3);
    g2->addLayout(classes, g2->rowCount(), 0, 1, 3);
    // Both properties are real numbers although they hold class codes, so they are bound through
    // CodeGetter and CodeSetter, which convert between the number and the button's code.
    BindIndex(H::Tightness.Index, grTightness, CodeGetter(H::Tightness), CodeSetter(H::Tightness));
    BindIndex(H::Shielding.Index, grShielding, CodeGetter(H::Shielding), CodeSetter(H::Shielding));

    const auto figure = [&](const char *captionName, const char *caption, const char *name,
                            const char *unit) {
        auto *value = MakeLabel(gbTypology2, name, "");
        // The unit label gets its name from the value's, as in lan50Unit. The temporary string
        // lives until the whole statement has run, so the pointer from c_str() is valid during the
        // call.
        AddRow(*g2, MakeLabel(gbTypology2, captionName, caption), value,
               unit ? MakeLabel(gbTypology2, (std::string(name) + "Unit").c_str(), unit) : nullptr);
        return value;
    };
    // These five labels start empty. ShowInfiltration writes them on a refresh and clears them
    // together if the calculation fails.
    lan50 = figure("lan50Caption", "n50:", "lan50", "[1/h]");
    lae = figure("laeCaption", "e:", "lae", nullptr);
    laf = figure("lafCaption", "f:", "laf", nullptr);
    laVx = figure("laVxCaption", "Vx:", "laVx", "[m³/h]");
    LaVa4 = figure("LaVa4Caption", "Va4:", "LaVa4", "[m³/(h m²)]");
    column->addWidget(gbTypology2);
    la__Comment__2 = MakeLabel(ts__typologie, "laComment2", "");
    column->addWidget(la__Comment__2);
    column->addStretch(1);
}

void TfmZoneHeated::BuildStoreyPage() {
    ts__VolumeSurface = AddPage(*pcInfo, "ts__VolumeSurface", "&Volume et Surfaces");
    auto *column = new QVBoxLayout(ts__VolumeSurface);
    auto *laFloor =
        MakeLabel(ts__VolumeSurface, "la__Floor", "Hauteur et surface de chaque étage:");
    laFloor->setToolTip(Q("\"Hauteur d'étage\": Hauteur d'étage de plancher à plancher"));
    column->addWidget(laFloor);

    auto *nav = Named(new QWidget(ts__VolumeSurface), "nav__levels");
    auto *buttons = new QHBoxLayout(nav);
    buttons->setContentsMargins(0, 0, 0, 0);
    const auto navButton = [&](const char *name, const char *text, const char *hint) {
        auto *b = Named(new QPushButton(Q(text), nav), name);
        b->setToolTip(Q(hint));
        b->setAutoDefault(false);
        b->setFixedWidth(36);
        buttons->addWidget(b);
        return b;
    };
    QPushButton *insert = navButton("bb__LevelInsert", "+", "Insérer enregistrement");
    QPushButton *remove = navButton("bb__LevelDelete", "-", "Supprimer enregistrement");
    QPushButton *edit = navButton("bb__LevelEdit", "...", "Modifier enregistrement");
    QPushButton *post = navButton("bb__LevelPost", "OK", "Valider modifications");
    QPushButton *cancel = navButton("bb__LevelCancel", "X", "Annuler modifications");
    buttons->addStretch(1);
    column->addWidget(nav);

    ta__Levels = new TLevelsModel(this);
    gr__Levels = Named(new QTableView(ts__VolumeSurface), "gr__Levels");
    gr__Levels->setModel(ta__Levels);
    gr__Levels->setToolTip(Q("\"Hauteur d'étage\": Hauteur d'étage de plancher à plancher\n"
                             "\"SRE0\": Surface brute de plancher chauffé, murs compris, selon "
                             "SIA 416\n\"Volume net\": 80% du volume brut"));
    gr__Levels->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // The delegate receives the model's own key function, so that typing in a cell is judged by
    // the range that setData applies when the value arrives.
    gr__Levels->setItemDelegate(
        new TNumericCellDelegate(-2, &TLevelsModel::PlausibleKey, gr__Levels));
    column->addWidget(gr__Levels, 1);
    // The single path from the table to the zone: accepted cells, removed rows and the post button
    // all emit posted.
    connect(ta__Levels, &TLevelsModel::posted, this, &TfmZoneHeated::StoreLevels);
    // Without a current cell the answer is one past the last row, which makes the insert button
    // append a storey.
    const auto currentRow = [this] {
        const QModelIndex i = gr__Levels->currentIndex();
        return i.isValid() ? i.row() : ta__Levels->rowCount();
    };
    connect(insert, &QPushButton::clicked, this, [this, currentRow] {
        const int row = currentRow();
        ta__Levels->InsertLevel(row);
        // The cursor goes to the height of the new storey, ready for typing. The row is the one
        // passed to InsertLevel, which stays valid because currentRow lies between 0 and
        // rowCount().
        gr__Levels->setCurrentIndex(ta__Levels->index(row, 0));
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        const QModelIndex i = gr__Levels->currentIndex();
        if (i.isValid())
            ta__Levels->RemoveLevel(i.row());
    });
    connect(edit, &QPushButton::clicked, this, [this] {
        const QModelIndex i = gr__Levels->currentIndex();
        // Columns 2 and 3 are calculated and have no editor, so the button does nothing there.
        if (i.isValid() && i.column() < 2)
            gr__Levels->edit(i);
    });
    connect(post, &QPushButton::clicked, ta__Levels, &TLevelsModel::Post);
    // Back to what the zone holds.
    connect(cancel, &QPushButton::clicked, this, [this] {
        // Reloading replaces the table's rows and refills a bound combo. Under the guard these
        // changes are not taken for entries of the user. A storey inserted but not yet stored
        // disappears here.
        TUpdatingGuard guard(*this);
        LoadOwnControls();
    });

    auto *figures = new QGridLayout;
    // Makes a result row: caption, optional symbol, value, optional unit in columns 0 to 3. The
    // values are written by ShowAreas.
    const auto display = [&](const char *captionName, const char *caption, const char *symbol,
                             const char *name, const char *unit) {
        auto *value = MakeDisplay(ts__VolumeSurface, name, -2);
        // The row count is read before adding, which gives the next free row. An empty QGridLayout
        // already counts one row, so the first figure stands in row 1.
        const int row = figures->rowCount();
        figures->addWidget(MakeLabel(ts__VolumeSurface, captionName, caption), row, 0);
        if (symbol)
            figures->addWidget(
                MakeLabel(ts__VolumeSurface, (std::string("laSymbol") + name).c_str(), symbol), row,
                1);
        figures->addWidget(value, row, 2);
        if (unit)
            figures->addWidget(
                MakeLabel(ts__VolumeSurface, (std::string("laUnit") + name).c_str(), unit), row, 3);
        return value;
    };
    envolume_net = display("la__ZoneNetVolume",
                           "Volume net\nzone chauffée [m³]:", "Vn [m³]:", "envolume_net", nullptr);
    envolume_brut = display("la__volume_brut", "Volume brut\nzone chauffée [m³]:", nullptr,
                            "envolume_brut", nullptr);
    enArea_E = display("la__SREArea",
                       "Surface de référence énergétique \navec correction de hauteur SRE [m²]",
                       "An", "enArea_E", "[m²]");
    enArea_B = display("la__SRE0Area",
                       "Surface de référence énergétique \nsans correction de hauteur SRE0 [m²]",
                       "Agf", "enArea_B", "[m²]");
    figures->setColumnStretch(0, 1);
    column->addLayout(figures);
}

void TfmZoneHeated::BuildHeatingPage() {
    ts__IntermittentHeating = AddPage(*pcInfo, "ts__Heating", "Chauffage");
    auto *outer = new QVBoxLayout(ts__IntermittentHeating);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = Named(new QScrollArea(ts__IntermittentHeating), "sbHeating");
    // The content follows the width and height of the page and scroll bars appear when the page is
    // smaller than the content needs.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget(scroll);
    auto *column = new QHBoxLayout(content);
    scroll->setWidget(content);
    outer->addWidget(scroll);

    gb__HeatingPower =
        Named(new QGroupBox(Q("Puissance chauffage (selon EN12831)"), content), "gb__HeatingPower");
    auto *p = new QGridLayout(gb__HeatingPower);
    // Adds a caption with an empty, right-aligned value label and returns both. Most callers keep
    // the value and leave the caption to the layout; the reheat lines keep both because they are
    // hidden together.
    const auto value = [&](const char *captionName, const char *caption, const char *hint,
                           const char *name) {
        auto *label = MakeLabel(gb__HeatingPower, captionName, caption);
        if (hint)
            label->setToolTip(Q(hint));
        auto *v = MakeLabel(gb__HeatingPower, name, "");
        v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        v->setMinimumWidth(60);
        const int row = p->rowCount();
        p->addWidget(label, row, 0);
        p->addWidget(v, row, 1);
        return std::pair{label, v};
    };
    enHVentilation =
        value("la__HeatingVentilation", "H vent [W/K]:", "Pertes par ventilation", "enHVentilation")
            .second;
    enHTie = value("la__HeatingHTie", "HT,ie [W/K]:", "ek et ei = 1", "enHTie").second;
    enHTiue = value("la__HeatingHTiue", "HT,iue [W/K]:", "fg1= 1.45 , Gw=1", "enHTiue").second;
    enHTig = value("la__HeatingHTig", "HT,ig [W/K]:", "Valeur b calculée", "enHTig").second;
    enHTij = value("la__HeatingHTij", "HT,ij [W/K]:",
                   "Facteur de correction calculé par rapport à la température interne", "enHTij")
                 .second;
    enHTmin = value("Label1", "T min [°C]:", nullptr, "enHTmin").second;
    auto *laRe = MakeLabel(gb__HeatingPower, "la__IntREHours", "Reheat Hours:");
    laRe->setToolTip(Q("Méthode simplifiée: boost de +2 °C (habitat) ou +3 °C (autres)"));
    coIntREHours = Named(new QComboBox(gb__HeatingPower), "coIntREHours");
    coIntREHours->setMaximumWidth(60);
    // Item text and item data are the same number of hours, 0 to 4, and the data is what the
    // binding works with.
    for (int i = 0; i <= 4; ++i)
        coIntREHours->addItem(QString::number(i), i);
    {
        const int row = p->rowCount();
        p->addWidget(laRe, row, 0);
        p->addWidget(coIntREHours, row, 1);
    }
    Bind(H::IntREHours, coIntREHours).Fallback(0);
    auto [lafRH, fRH] = value("lafRH", "fRH:", "Table D 10 (En 12831)", "enlafRH");
    enlafRH = fRH;
    auto [laBoost2, boost2] =
        value("la__ReheatPower", "Puissance \nboost [kW]:", nullptr, "enIntBoostPower2");
    enIntBoostPower2 = boost2;
    en__HeatingPower =
        value("la__HeatingPowerTotal", "Puissance totale [kW]:",
              "(HT,ie + HT,iue + HT,ig + HT,ij) × (température de la zone - température "
              "extérieure)\nChauffage intermittent, méthode simplifiée: boost de +2 °C (habitat), "
              "+3 °C (autres bâtiments)\nFacteur 1.15 pour les pertes de distribution",
              "en__HeatingPower")
            .second;
    enWaterPower = value("la__HeatingWater", "Puissance ECS [kW]:", nullptr, "enWaterPower").second;
    EnVentilationHeating =
        value("la__VentilationHeating", "Ventilation [1/h]:", nullptr, "EnVentilationHeating")
            .second;
    p->setRowStretch(p->rowCount(), 1);
    // Captions and values of the reheat lines, switched as one by UpdateDependent. A widget of
    // these lines missing here would stay visible when the others are hidden.
    m_reheatWidgets = {laRe, coIntREHours, lafRH, enlafRH, laBoost2, enIntBoostPower2};
    column->addWidget(gb__HeatingPower);

    gb__IntermittentHeating =
        Named(new QGroupBox(Q("Chauffage intermittent "), content), "gb__IntermittentHeating");
    auto *g = new QGridLayout(gb__IntermittentHeating);
    grInterHeating = new QButtonGroup(gb__IntermittentHeating);
    auto *paInter = Named(new QWidget(gb__IntermittentHeating), "paInterHeating");
    auto *radios = new QVBoxLayout(paInter);
    radios->setContentsMargins(0, 0, 0, 0);
    grInterHeating->setParent(paInter);
    // The position in the list gives the code: 0 for no intermittent heating, 1 for heating off, 2
    // for reduced power and 3 for reduced temperature. The same number ends the object name, so
    // the order must not change.
    int code = 0;
    for (const char *caption : {"Pas de chauffage intermittent", "Arrêt du chauffage",
                                "Puissance réduite", "Température réduite"}) {
        auto *b = new QRadioButton(Q(caption), paInter);
        b->setObjectName(QStringLiteral("rb__IntermittentHeating%1").arg(code));
        grInterHeating->addButton(b, code++);
        radios->addWidget(b);
    }
    g->addWidget(paInter, 0, 0, 1, 5);
    Bind(H::InterHeating, grInterHeating);

    auto *laDay = MakeLabel(gb__IntermittentHeating, "la__IntDay", "Jour de la semaine \n(24h)");
    auto *laWE = MakeLabel(gb__IntermittentHeating, "La__IntWE", "Weekend \n(62h)");
    laWE->setToolTip(Q("égal aux jour de la semaine\nsi température et période égale à 0"));
    g->addWidget(laDay, 1, 1, 1, 2);
    g->addWidget(laWE, 1, 3, 1, 2);
    // Adds one row with a week day and a weekend field, both made by the caller. The caption and
    // the two units are returned so that they can be put in the visibility sets at the end of this
    // method.
    const auto pairRow = [&](const char *captionName, const char *caption, const char *hint,
                             TNumericField *day, TNumericField *we, const char *unit1,
                             const char *unit2, const char *unit) {
        auto *label = MakeLabel(gb__IntermittentHeating, captionName, caption);
        if (hint)
            label->setToolTip(Q(hint));
        // Each value with its unit after it: week day, then weekend.
        const int row = g->rowCount();
        auto *u1 = MakeLabel(gb__IntermittentHeating, unit1, unit);
        auto *u2 = MakeLabel(gb__IntermittentHeating, unit2, unit);
        day->setFixedWidth(70);
        we->setFixedWidth(70);
        g->addWidget(label, row, 0);
        g->addWidget(day, row, 1);
        g->addWidget(u1, row, 2);
        g->addWidget(we, row, 3);
        g->addWidget(u2, row, 4);
        return std::tuple{label, u1, u2};
    };
    enIntT0Day =
        MakeNumber(gb__IntermittentHeating, "enIntT0Day", -2, TValueRange::vrPositiveOrNull);
    // The reduced period cannot be longer than the span it lies in: 24 hours for a week day and,
    // below, 62 hours for the weekend, as the two column captions state.
    enIntT0Day->SetMaxValue(24);
    enIntT0WE = MakeNumber(gb__IntermittentHeating, "enIntT0WE", -2, TValueRange::vrPositiveOrNull);
    enIntT0WE->SetMaxValue(62);
    auto [laT0, l6, l9] = pairRow("la__IntT0", "Longueur de la période\nréduite:",
                                  "Période de temps avec température ou puissance réduite [h]",
                                  enIntT0Day, enIntT0WE, "Label6", "Label9", "[h]");
    Bind(H::IntToDay, enIntT0Day).Unrounded();
    Bind(H::IntToWE, enIntT0WE).Unrounded();
    enIntTRedDay =
        MakeNumber(gb__IntermittentHeating, "enIntTRedDay", -2, TValueRange::vrPositiveOrNull);
    enIntTRedWE =
        MakeNumber(gb__IntermittentHeating, "enIntTRedWE", -2, TValueRange::vrPositiveOrNull);
    // Entries end at 32 °C, while the warning limit is lower, at 26 °C.
    for (TNumericField *e : {enIntTRedDay, enIntTRedWE}) {
        e->SetMaxValue(32);
        e->SetMaxWarningValue(26);
    }
    auto [laRed, l4, l5] =
        pairRow("la__IntTRed", "Température minimale /\ntempérature de consigne:",
                "La température minimale nocturne doit être inférieure à la \ntempérature "
                "interne fixée",
                enIntTRedDay, enIntTRedWE, "Label4", "Label5", "[°C]");
    Bind(H::IntTRedDay, enIntTRedDay).Unrounded();
    Bind(H::IntTRedWE, enIntTRedWE).Unrounded();
    // Makes a display for a calculated value; ShowIntermittentHeating fills these fields.
    const auto computed = [&](const char *name) {
        auto *e = MakeDisplay(gb__IntermittentHeating, name, -1);
        e->SetFloatFormat(TFloatFormat::ffGeneral);
        return e;
    };
    enTintDay = computed("enTintDay");
    enTintWE = computed("enTintWE");
    auto [laTint, l2, l3] =
        pairRow("la__inttempint", "Température interne\n de calcul, janvier [°C]:", nullptr,
                enTintDay, enTintWE, "Label2", "Label3", "[°C]");
    enPuissRedDay = computed("enPuissRedDay");
    enPuissRedWeek = computed("enPuissRedWeek");
    auto [laRedP, l8, l10] = pairRow("La__IntermittentHeating2__1", "Puissance réduite", nullptr,
                                     enPuissRedDay, enPuissRedWeek, "Label8", "Label10", "[kW]");
    enBoost = computed("enBoost");
    enBoost->SetValueRange(TValueRange::vrPositiveOrNull);
    auto *laBoost =
        MakeLabel(gb__IntermittentHeating, "la__IntBoostPower", "Puissance \nde boost [kW]:");
    int row = g->rowCount();
    g->addWidget(laBoost, row, 0);
    g->addWidget(enBoost, row, 1);
    auto *laHics = MakeLabel(gb__IntermittentHeating, "la__Hics", "Classe d'inertie:");
    cb__Hics = Named(new QComboBox(gb__IntermittentHeating), "cb__Hics");
    // The inertia classes are numbered from 0, unlike the building categories, so the codes run
    // from 0 for "Très légère" to 4 for "Très Lourde".
    int inertia = 0;
    for (const char *c : {"Très légère", "Légère", "Moyenne", "Lourde", "Très Lourde"})
        cb__Hics->addItem(Q(c), inertia++);
    row = g->rowCount();
    g->addWidget(laHics, row, 0);
    g->addWidget(cb__Hics, row, 1, 1, 3);
    // With codes from 0, the fallback 2 is the middle class, "Moyenne".
    Bind(H::IntHics, cb__Hics).Fallback(2);
    auto *laHic = MakeLabel(gb__IntermittentHeating, "la__Hic", "Hic [W/K m²]:");
    enHic = computed("enHic");
    row = g->rowCount();
    g->addWidget(laHic, row, 0);
    g->addWidget(enHic, row, 1);
    ck__IntOptHeat =
        Named(new QCheckBox(Q("Relance du \nchauffage optimisée"), gb__IntermittentHeating),
              "ck__IntOptHeat");
    ck__IntElectHeat = Named(new QCheckBox(Q("Chauffage électrique"), gb__IntermittentHeating),
                             "ck__IntElectHeat");
    row = g->rowCount();
    g->addWidget(ck__IntOptHeat, row, 0);
    g->addWidget(ck__IntElectHeat, row, 1, 1, 4);
    Bind(H::IntOptHeat, ck__IntOptHeat);
    Bind(H::IntElectHeat, ck__IntElectHeat);
    auto *laExt = MakeLabel(gb__IntermittentHeating, "LaExtTemp", "Calc. Text [°C]:");
    enExtTemp = computed("enExtTemp");
    enExtTemp->SetValueRange(TValueRange::vrPositiveOrNull);
    row = g->rowCount();
    g->addWidget(laExt, row, 0);
    g->addWidget(enExtTemp, row, 1);
    g->setRowStretch(g->rowCount(), 1);
    column->addWidget(gb__IntermittentHeating, 1);

    for (TNumericField *e : {enBoost, enHic, enExtTemp})
        e->setFixedWidth(70);
    // Three sets that ShowIntermittentHeating shows or hides as wholes: periods and inertia,
    // set-back temperatures, reduced power. Captions and units are listed with their fields, since
    // Qt does not hide them along with a field beside them.
    m_periodWidgets = {cb__Hics,   laHics,    enHic,    laHic, ck__IntOptHeat, ck__IntElectHeat,
                       enIntT0Day, enIntT0WE, laT0,     l6,    laDay,          laWE,
                       laTint,     enTintDay, enTintWE, l2,    laBoost,        enBoost,
                       laExt,      enExtTemp, l9,       l3};
    m_setBackWidgets = {enIntTRedDay, enIntTRedWE, laRed, l4, l5};
    m_reducedWidgets = {enPuissRedDay, enPuissRedWeek, laRedP, l8, l10};
}

// ---- loading ------------------------------------------------------------------------------------

TLevelFactors TfmZoneHeated::Factors() const {
    const TElemZoneHeated *zone = Zone();
    // The factors depend on the norm family and on the zone's thermal capacity; without a zone the
    // capacity counts as 0. Both can change while the form is open, so the factors are asked for
    // again on each refresh.
    return LevelFactors(zonectx::NormFamily(), zone ? zone->Get(H::Capa_Th) : 0);
}

void TfmZoneHeated::LoadControls() {
    // A counter instead of a flag, so that a nested load does not end the outer one.
    // UpdateDependent reads it to tell the SBEM refresh that it runs during a load.
    ++m_loading;
    try {
        TfmZone::LoadControls();
    } catch (...) {
        // The count has to come down on a failure as well; otherwise the form would count as
        // loading for the rest of its life.
        --m_loading;
        throw;
    }
    --m_loading;
}

void TfmZoneHeated::LoadOwnControls() {
    TfmZone::LoadOwnControls();
    TElemZoneHeated *zone = Zone();
    if (!zone)
        return;
    // The heating-control texts come from the dictionary on every load.
    cbHtg_Reg->clear();
    // Item i takes the text of the key Htg_Reg_items_i and the code i + 1, so Htg_Reg_items_0
    // describes code 1.
    for (int i = 0; i < 3; ++i)
        cbHtg_Reg->addItem(
            QString::fromStdString(Translated("Htg_Reg_items_" + std::to_string(i),
                                              HeatingControls[static_cast<std::size_t>(i)])),
            i + 1);
    // Clearing the combo dropped its selection, so the zone's code is looked up again among the
    // new items.
    SelectByObject(*cbHtg_Reg, zone->Get(H::Htg_Reg), -1);

    const std::vector<long double> heights = zone->Get(H::AlevelsHeight);
    const std::vector<long double> areas = zone->Get(H::ALevelsArea_B);
    std::vector<TLevelsModel::TLevel> levels;
    // The heights decide the number of storeys. A missing area counts as 0 and surplus areas are
    // left out: heights 2.5, 2.5 with the single area 100 give a second storey of 2.5 m and 0 m².
    for (std::size_t i = 0; i < heights.size(); ++i)
        levels.push_back({heights[i], i < areas.size() ? areas[i] : 0});
    // Rows and factors arrive in one reset, so the calculated columns are right the first time
    // they are drawn.
    ta__Levels->SetLevels(std::move(levels), Factors());
    ShowAreas();
    LoadSBEMControls();
}

void TfmZoneHeated::ShowAreas() {
    const TElemZoneHeated *zone = Zone();
    if (!zone)
        return;
    // Writing the four displays is the form's own doing and must not be handled as an entry. The
    // figures are calculated by the zone, so they reflect the stored storeys and not rows still
    // waiting in the table.
    TUpdatingGuard guard(*this);
    enArea_E->SetValue(zone->EnergyReferenceArea());
    enArea_B->SetValue(zone->GrossFloorArea());
    envolume_net->SetValue(zone->NetVolume());
    envolume_brut->SetValue(zone->GrossVolume());
}

void TfmZoneHeated::StoreLevels() {
    // Ignores posts that arrive while the form itself is writing its controls.
    if (Updating())
        return;
    const TStoredLevels stored = StoredLevels(ta__Levels->Levels());
    // The heights quietly, the areas marked and told: one notification for the storey.
    SetProps([&](TElement &e) {
        e.Set(H::AlevelsHeight, stored.Heights, TSet::None);
        // Written second, so that whoever reacts to this change already finds the new heights
        // beside the new areas. In the reverse order the reaction could combine new areas with old
        // heights.
        e.Set(H::ALevelsArea_B, stored.Areas, UserChange);
    });
    // Has to follow the storing, because the zone calculates these figures from its own lists.
    ShowAreas();
}

// ---- dependent display --------------------------------------------------------------------------

void TfmZoneHeated::SetPageShown(QWidget *page, bool shown) {
    // Hiding a tab leaves the page in the widget with its index, so it can be found by indexOf and
    // shown again later.
    pcInfo->setTabVisible(pcInfo->indexOf(page), shown);
}

void TfmZoneHeated::UpdateDependent() {
    TfmZone::UpdateDependent();
    TElemZoneHeated *zone = Zone();
    if (!zone)
        return;
    const int norm = zonectx::NormIndex();
    const int family = zonectx::NormFamily();
    // The decisions about visible, enabled and coloured inputs are gathered here in one value;
    // ApplyView carries them out. A new dependence on the norm belongs in ZoneUsageView.
    const TZoneUsageView v = ZoneUsageView(norm, family, zone->Get(H::Ventilation),
                                           zone->Get(H::Air_Change), zone->Get(H::InterHeating));
    // Read before the guard is created, because under the guard Updating() would be true in every
    // case and an ordinary refresh would look like a load.
    const bool loading = Updating() || m_loading > 0;
    TUpdatingGuard guard(*this);
    // The SBEM pages and these three exclude each other; the storey and inventory pages are not
    // touched here.
    SetPageShown(ts__typologie, !v.SBEMPages);
    SetPageShown(ts__General, !v.SBEMPages);
    SetPageShown(ts__IntermittentHeating, !v.SBEMPages);
    for (QWidget *page :
         {tsSBEM__General, tsSBEM__Ventilation, ts__SBEMLight, tsSBEM__ThermalBridges})
        SetPageShown(page, v.SBEMPages);
    // Comes after the tabs are switched, since the page on display may just have been hidden.
    ShowFirstVisiblePage(*pcInfo, true);
    ShowInfiltration();
    ApplyView(v);
    ShowStandardValues();
    // With values fixed by the standard the periods are not calculated; the group keeps what it
    // last showed.
    if (v.UserValues)
        ShowIntermittentHeating(v);
    for (QWidget *w : m_reheatWidgets)
        w->setVisible(v.ReheatLines);
    ShowHeatingPower();
    // A new thermal capacity or norm changes the calculated storey columns without any storey
    // being edited.
    ta__Levels->SetFactors(Factors());
    SetTextColor(*gr__Levels, PropertyColor(zone->Property(H::AlevelsHeight.Index)));
    if (v.SBEMPages)
        UpdateSBEMDependent(loading);
}

void TfmZoneHeated::ApplyView(const TZoneUsageView &v) {
    // Use inputs or the standard's values in their place.
    for (QWidget *w : m_useInputs) {
        // Typed inputs and the standard's labels share their cells, so these are hidden, not
        // merely disabled, when the standard decides.
        w->setEnabled(v.UserValues);
        w->setVisible(v.UserValues);
        SetBackground(*w, v.InputColour);
    }
    // Handled apart from the loop because the temperature field is not in m_useInputs.
    enInt_Temp->setEnabled(v.UserValues);
    enInt_Temp->setVisible(v.UserValues);
    SetBackground(*enInt_Temp, v.InputColour);
    SetBackground(*enVent_On, v.InputColour);
    for (QWidget *w :
         {W(rb__Air_Change1), W(rb__Air_Change2), W(la__SAir_Change_Min), W(la__SAir_Change_Mean),
          W(laUnitSAir_Change_Min), W(laUnitSAir_Change_Mean)}) {
        w->setEnabled(v.UserValues);
        w->setVisible(v.UserValues);
    }
    for (QWidget *w : {W(enWater_Needs), W(enTemp_CW), W(enTemp_WW)})
        w->setVisible(v.UserValues);
    // These captions and units are not kept as members, so they are found by object name; a name
    // not found is skipped.
    for (const char *name :
         {"la__Water_Needs", "la__Temp_CW", "la__Temp_WW", "laUnitTemp_CW", "laUnitTemp_WW"})
        if (auto *w = findChild<QWidget *>(QString::fromLatin1(name)))
            w->setVisible(v.UserValues);
    enSAir_Change_Day->setVisible(v.DayRateShown);
    enSAir_Change_Day->setEnabled(v.DayRateEnabled);
    enSAir_Change_Night->setVisible(v.NightRateShown);
    enSAir_Change_Night->setEnabled(v.NightRateEnabled);
    // The minimum and mean rates are also in m_useInputs, where the loop above has already shown
    // or hidden them. This later setting is the one that counts, so it has to stay below the loop.
    enSAir_Change_Min->setVisible(v.MinMeanShown);
    enSAir_Change_Mean->setVisible(v.MinMeanShown);
    enSAir_Change_Min->setEnabled(v.MinMeanEnabled);
    enSAir_Change_Mean->setEnabled(v.MinMeanEnabled);
    SetBackground(*enSAir_Change_Day, v.RateColour);
    SetBackground(*enSAir_Change_Night, v.RateColour);
    // The exact opposite of the inputs: the standard's figures appear when the user's values do
    // not apply.
    for (QWidget *w :
         {W(laFixedPeople), W(laFixedHeat_People), W(laFixedOcc_People), W(laFixedEl_Cons),
          W(laFixedFact_Elect), W(laFixedInt_Temp), W(laFixedAir_Change_Day),
          W(laFixedAir_Change_Night), W(laUnitSAir_Change_Night), W(la__Qww), W(laFixedQww)})
        w->setVisible(!v.UserValues);
    // The list above has just hidden this unit in the case of user values. It is shown again here,
    // so it stays visible in both cases.
    laUnitSAir_Change_Night->setVisible(true);
    // The litres a day are the user's language's ("[l/j]" is French).
    laUnitWater_Needs->setText(QString::fromStdString(
        v.WaterUnit == "[l/j]" ? TElement::Translate("UnitLitresPerDay", "[l/j]") : v.WaterUnit));
    // The unit stands beside the need shown: the typed one or the standard's.
    m_water->removeWidget(laUnitWater_Needs);
    // Column 2 is the unit column. Both rows were noted in BuildGeneralPage, and the standard's
    // row was left without a unit for this label. Taking the label out of the layout first does
    // not delete it.
    m_water->addWidget(laUnitWater_Needs, v.UserValues ? m_waterRow : m_qwwRow, 2);
    const QString comment = v.StandardComment
                                ? QString::fromStdString(TElement::Translate(
                                      "TagStandard", "Les cases colorées sont fixées par la norme"))
                                : QString();
    // The same remark stands on the general and the typology page, as both have coloured cells. An
    // empty text clears it when no standard applies.
    la__Comment__0->setText(comment);
    la__Comment__2->setText(comment);

    // Italian class and hot water, or the building category.
    cbDLGTypeBat->setVisible(v.ItalianClass);
    cb__Cat_Building->setVisible(!v.ItalianClass);
    // A widget without the mark returns an invalid property, which reads as false, so the ordinary
    // hot water rows keep their visibility.
    for (QWidget *w : gb__BesoinsdeECS->findChildren<QWidget *>())
        if (w->property("italian").toBool())
            w->setVisible(v.ItalianClass);
    gb__IntermittentHeating->setVisible(v.IntermittentGroup);
    // The control type and the intermittent heating group replace each other: one of the two is
    // offered, depending on the norm.
    la__Htg_Reg->setVisible(!v.IntermittentGroup);
    cbHtg_Reg->setVisible(!v.IntermittentGroup);

    // Ventilation.
    gbTypology2->setVisible(v.VentilationGroup);
    gbTypology2->setEnabled(v.VentilationInputs);
    ck__Ventilation->setVisible(v.VentilationGroup);
    ck__Ventilation->setEnabled(v.UserValues);
    // Qt lets a child take input only while its parents are enabled. An input enabled here
    // therefore stays inactive as long as gbTypology2 is disabled.
    enVent_On->setEnabled(v.VentOnEnabled);
    for (QWidget *w : {W(pa__Tightness_1), W(pa__Shielding_1), W(enAir_Flow_E), W(enAir_Flow_S)})
        w->setEnabled(v.VentilationInputs);
    for (QAbstractButton *b : grTightness->buttons() + grShielding->buttons())
        b->setEnabled(v.VentilationInputs);
    enRecovery_Eff->setEnabled(v.RecoveryEnabled);
}

void TfmZoneHeated::ShowInfiltration() {
    const TElemZoneHeated *zone = Zone();
    // The infiltration calculation may throw. The five labels are then emptied together, so no
    // figure of an earlier state remains beside new ones. The zone must not be null here;
    // UpdateDependent has checked it.
    try {
        const H::TInfiltration i = zone->InfiltrationParams();
        lan50->setText(Shown(i.n50, 3));
        lae->setText(ShownFull(i.e));
        laf->setText(ShownFull(i.f));
        laVx->setText(Shown(zone->InfiltrationFlow(), 1));
        LaVa4->setText(Shown(i.q, 1));
    } catch (const std::exception &) {
        for (QLabel *l : {lan50, lae, laf, laVx, LaVa4})
            l->clear();
    }
}

void TfmZoneHeated::ShowStandardValues() {
    const TElemZoneHeated *zone = Zone();
    if (!zone)
        return;
    const int norm = zonectx::NormIndex();
    // The floor area is handed over because some standard values depend on it. The zone's own air
    // change is passed for Luxembourg, and -1 in its place otherwise.
    const TStandardUseValues s =
        StandardUseValues(norm, zone->Get(H::Cat_Building), zone->GrossFloorArea(),
                          zonectx::Luxembourg() ? zone->LuxembourgAirChange() : -1);
    // With set 0 the labels keep their text.
    if (s.Set == 0)
        return;
    laFixedInt_Temp->setText(ShownFull(s.RoomTemperature));
    laFixedHeat_People->setText(ShownFull(s.HeatPerPerson));
    laFixedFact_Elect->setText(ShownFull(s.ElectricityPercent));
    laFixedAir_Change_Day->setText(ShownFull(s.AirChangeDay));
    laFixedAir_Change_Night->setText(ShownFull(s.AirChangeNight));
    laFixedOcc_People->setText(ShownFull(s.PresenceHours));
    laFixedEl_Cons->setText(ShownFull(s.Electricity));
    // The number of persons may be unknown while the others are known. A placeholder then tells
    // the user, through its hint, to enter the floor area; the hint is cleared as soon as the
    // number is known, because the label is the same.
    if (s.PersonsKnown) {
        laFixedPeople->setText(ShownFull(s.Persons));
        laFixedPeople->setToolTip(QString());
    } else {
        laFixedPeople->setText(QStringLiteral("###.##"));
        laFixedPeople->setToolTip(QString::fromStdString(
            TElement::Translate("FixedPeople_hint", "Si ###.## il faut introduire la SRE0")));
    }
    laFixedQww->setText(ShownFull(s.HotWater));
}

void TfmZoneHeated::ShowIntermittentHeating(const TZoneUsageView &v) {
    TElemZoneHeated *zone = Zone();
    const int inter = zone->Get(H::InterHeating);
    // A code outside 0 to 3 matches no choice of the group, so the widgets keep the visibility
    // they had.
    if (inter >= 0 && inter <= 3) {
        for (QWidget *w : m_periodWidgets)
            w->setVisible(v.InertiaAndPeriods);
        for (QWidget *w : m_setBackWidgets)
            w->setVisible(v.SetBackTemperatures);
        for (QWidget *w : m_reducedWidgets)
            w->setVisible(v.ReducedPower);
    }
    // Stays 0 if neither period is calculated. Each calculated period overwrites it, so with both
    // the value of the weekend, the second call, is displayed.
    long double boost = 0;
    // One reduced period of January: its mean temperature and reduced power; a period of
    // length 0 is no period, the room keeps its set temperature.
    const auto period = [&](PropId<Real> length, PropId<Real> setBack, TNumericField *tint,
                            TNumericField *power, QLabel *unit) {
        // Without a reduced period there is no reduced power to show. Hiding has to come after the
        // loops above, which may have made the field and its unit visible; on the next refresh
        // they decide afresh.
        if (zone->Get(length) == 0) {
            tint->SetValue(zone->Get(H::Int_Temp));
            power->hide();
            unit->hide();
            return;
        }
        try {
            // The set-back temperature and the length belong to the same period, week day or
            // weekend; the arguments of period() must therefore be kept in matching pairs.
            const TIntermittentResult r = zone->IntermittentPeriodTemperature(
                TFigureContext(*zone), 1, zone->Get(setBack), zone->Get(length));
            tint->SetValue(RoundTo(r.MeanTemperature, 2));
            // From watts to kilowatts with one decimal: 2345 W is shown as 2.3 kW.
            power->SetValue(RoundTo(r.ReducedPower / 1000, 1));
            boost = r.Power;
        } catch (const std::exception &) {
            // Empty texts show that this period could not be calculated. The other period is
            // handled by its own call and is not affected.
            tint->setText(QString());
            power->setText(QString());
        }
    };
    // These names are given in BuildHeatingPage. period() hides the labels without testing for
    // null, so the names have to agree.
    auto *l8 = findChild<QLabel *>(QStringLiteral("Label8"));
    auto *l10 = findChild<QLabel *>(QStringLiteral("Label10"));
    period(H::IntToDay, H::IntTRedDay, enTintDay, enPuissRedDay, l8);
    period(H::IntToWE, H::IntTRedWE, enTintWE, enPuissRedWeek, l10);
    // The same index 1 as in the period calculation, so the outside temperature shown belongs to
    // the same month. Without a station the field keeps its value.
    if (const TMeteo *station = zonectx::Station())
        enExtTemp->SetValue(station->Te_Mth[1]);
    enHic->SetValue(InertiaCoefficient(zone->Get(H::IntHics)));
    enBoost->SetValue(RoundTo(boost / 1000, 1));
}

void TfmZoneHeated::ShowHeatingPower() {
    TElemZoneHeated *zone = Zone();
    try {
        // One calculation supplies nearly all labels below, so they describe the same state of the
        // zone. The heat loss coefficients are shown in full, the powers converted from watts to
        // kilowatts with one decimal.
        const TAHeatingPower p = zone->CalcHeatingPower(TFigureContext(*zone));
        enHVentilation->setText(ShownFull(p.HVentilation));
        enHTie->setText(ShownFull(p.HTie));
        enHTiue->setText(ShownFull(p.HTiue));
        enHTig->setText(ShownFull(p.HTig));
        enHTij->setText(ShownFull(p.HTij));
        enlafRH->setText(ShownFull(p.fRH));
        enHTmin->setText(ShownFull(p.DesignTemperature));
        enIntBoostPower2->setText(Shown(p.BoostPower / 1000, 1));
        en__HeatingPower->setText(Shown(p.TotalPower / 1000, 1));
        enWaterPower->setText(Shown(p.WaterPower / 1000, 1));
        // Converts the ventilation loss back into an air change rate. With a loss of 34, a heat
        // capacity of 0.34 and a volume of 200 it is 34 / 0.34 = 100, then 100 / 200 = 0.5 per
        // hour. A zone without volume shows 0, which avoids a division by zero.
        const long double volume = zone->NetVolume();
        EnVentilationHeating->setText(
            volume != 0
                ? Shown(p.HVentilation / AirHeatCapacity(zonectx::CalcAltitude()) / volume, 2)
                : QStringLiteral("0"));
    } catch (const std::exception &) {
        // A project that cannot be calculated yet (no station) shows no power.
        for (QLabel *l : {enHVentilation, enHTie, enHTiue, enHTig, enHTij, enlafRH, enHTmin,
                          enIntBoostPower2, en__HeatingPower, enWaterPower, EnVentilationHeating})
            l->clear();
    }
}

void TfmZoneHeated::AfterTranslate(int language) {
    // The base goes first, so that the texts read from the category combo below are already in the
    // new language.
    TfmZone::AfterTranslate(language);
    // The use inputs' hints: the standard's value of every building category, named as the
    // category list names them in the language shown.
    std::vector<std::string> categories;
    // The names are taken in combo order, which is the order of the category codes 1 to 12.
    for (int i = 0; i < cb__Cat_Building->count(); ++i)
        categories.push_back(cb__Cat_Building->itemText(i).toStdString());
    const std::string heading =
        TElement::Translate("UsageHintHeading", "Valeurs standard (SIA 380/1) par catégorie :");
    // Pairs a caption with the column of standard values its hint lists. Captions found by name
    // may be null, which the loop below tests for.
    const std::pair<QWidget *, TUseColumn> hints[] = {
        {la__El_Cons, TUseColumn::Electricity},
        {la__People, TUseColumn::AreaPerPerson},
        {la__Occ_People, TUseColumn::PresenceHours},
        {findChild<QLabel *>(QStringLiteral("la__Heat_People")), TUseColumn::HeatPerPerson},
        {findChild<QLabel *>(QStringLiteral("la__Fact_Elect")), TUseColumn::ElectricityPercent},
        {la__Qww, TUseColumn::HotWater},
        {findChild<QLabel *>(QStringLiteral("la__Int_Temp")), TUseColumn::RoomTemperature},
        {la__SAir_Change_Day, TUseColumn::AirChangeDay},
    };
    for (const auto &[label, column] : hints)
        if (label)
            label->setToolTip(QString::fromStdString(UsageHint(column, heading, categories)));
    // Labels without a key of their own.
    if (auto *ext = findChild<QLabel *>(QStringLiteral("LaExtTemp")))
        ext->setText(
            QString::fromStdString(TElement::Translate("LaExtTemp", "T ext. de calcul [°C] :")));
    if (auto *fRH = findChild<QLabel *>(QStringLiteral("lafRH")))
        fRH->setToolTip(
            QString::fromStdString(TElement::Translate("lafRH_hint", "Tableau D 10 (EN 12831)")));
    // The texts of the form's own making, in the new language.
    if (Zone()) {
        // Texts set by code are made anew: the heating controls in LoadOwnControls, the remark on
        // coloured cells and the water unit in UpdateDependent. The guard covers both calls, so a
        // change of language is not stored as a change of the zone.
        TUpdatingGuard guard(*this);
        LoadOwnControls();
        UpdateDependent();
    }
}

} // namespace calv::ui
