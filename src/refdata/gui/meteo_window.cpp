/*
 * Lets the user browse the climate stations and read the figures of the selected one. The
 * constructor fills a table with the stations, lays a model and a sorting view over it, and builds
 * a list, two grids and a column of labelled values. Each change of the list's current row leads
 * to ShowStation, which finds the station through the row's "obj" number and rewrites the figures
 * in place. Titles are written apart from the figures, by AfterTranslate, so both sides rely on
 * the order of the constant arrays below.
 */
#include "refdata/gui/meteo_window.h"

#include "core/gui/widget_translator.h"
#include "core/toolbox/helpers.h"
#include "core/toolbox/numeric_text.h"
#include "datamodule/datamodule.h"
#include "refdata/gui/window_support.h"
#include "refdata/meteo_view.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace calv::refgui {

namespace {

// RestorePlacement and SavePlacement must be given the same name, or the saved placement would not
// be found again.
constexpr const char *ClassName = "TfmMeteos";

// Entry r titles grid row r + 1, which ShowStation fills from MonthArrays()[r]: the two orders
// must stay the same.
constexpr std::array<const char *, 12> MonthRows{"Te_Mth", "GH_Mth",  "GS_Mth",  "GE_Mth",
                                                 "GN_Mth", "GW_Mth",  "JC10",    "JC12",
                                                 "JC14",   "DJ18_10", "DJ20_12", "DJ22_14"};
// Translation key and the text given with it. Entry i titles column i + 1, filled from element i
// of each direction array, so "Hor" stands for element 8.
constexpr std::array<std::pair<const char *, const char *>, 9> DirectionColumns{
    {{"DirectionN", "N"},
     {"DirectionNE", "NE"},
     {"DirectionE", "E"},
     {"DirectionSE", "SE"},
     {"DirectionS", "S"},
     {"DirectionSW", "SW"},
     {"DirectionW", "W"},
     {"DirectionNW", "NW"},
     {"DirectionHor", "Hor"}}};
constexpr std::array<std::pair<const char *, const char *>, 4> StationTitles{
    {{"Country", "Pays"}, {"state", "Canton"}, {"name", "Station"}, {"reference", "Référence"}}};
// Same order as the array of pointers built in ShowStation, which is matched to these titles by
// position alone.
constexpr std::array<const char *, 4> DirectionRows{"GMaxSum", "DMaxSum", "GMaxAut", "DMaxAut"};

// Caption key, French caption, unit (empty: none), value label's name.
struct TValueRow {
    // Names the caption label, while the name below names the value and the unit. They can differ:
    // the altitude has "lb__StationAltitude" but "va_Altitude".
    const char *key;
    const char *caption;
    const char *unit;
    const char *name;
    // A hidden row still gets its labels and its figures; only their visibility is turned off.
    bool hidden;
};
constexpr std::array<TValueRow, 13> ValueRows{{
    {"MinTemp", "Température minimum", "[°C]", "MinTemp", false},
    {"MeanTemp", "Température moyenne", "[°C]", "MeanTemp", false},
    {"Region", "Region", "", "Region", false},
    {"Situation", "Situation", "", "Situation", false},
    {"Latitude", "Latitude", "", "Latitude", false},
    {"Longitude", "Longitude", "", "Longitude", false},
    {"StationAltitude", "Altitude", "", "Altitude", false},
    {"TeSum", "TeSum", "[°C]", "TeSum", true},
    {"DTeSum", "DTeSum", "[°C]", "DTeSum", true},
    {"XeSum", "XeSum", "[g/Kg]", "XeSum", true},
    {"TeAut", "TeAut", "[°C]", "TeAut", true},
    {"DTeAut", "DTeAut", "[°C]", "DTeAut", true},
    {"XeAut", "XeAut", "[g/Kg]", "XeAut", true},
}};

QString Number(long double value) {
    return Q(numeric::FormatFloat(value, numeric::TFloatFormat::ffGeneral, 15, 0));
}

// The rounding is done on the number itself; the formatting takes the same arguments as in Number
// and knows nothing of the decimals wanted.
QString Rounded(long double value, int decimals) {
    return Q(
        numeric::FormatFloat(RoundTo(value, decimals), numeric::TFloatFormat::ffGeneral, 15, 0));
}

// Creates the item at the first write and reuses it afterwards; the grid owns it. With
// ItemIsEnabled as its only flag, a cell can be neither selected nor edited, which is what keeps
// the directions grid read-only.
void SetCell(QTableWidget &grid, int row, int column, const QString &text) {
    auto *item = grid.item(row, column);
    if (item == nullptr) {
        item = new QTableWidgetItem;
        item->setFlags(Qt::ItemIsEnabled);
        grid.setItem(row, column, item);
    }
    item->setText(text);
}

} // namespace

TfmMeteos::TfmMeteos(TdmCalvane &dm, const std::string &settingsFile, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_settingsFile(settingsFile) {
    setObjectName(QStringLiteral("fmMeteos"));
    setWindowTitle(QStringLiteral("Climats"));
    setModal(true);

    FillStationTable(dm.Stations(), m_table);
    m_model = std::make_unique<gui::TMemTableModel>(m_table);
    m_view = std::make_unique<gui::TMemTableFilterModel>(*m_model);
    m_view->setSortCaseSensitivity(Qt::CaseInsensitive);

    m_list = new QTableView(this);
    m_list->setObjectName(QStringLiteral("grStations"));
    SetUpGrid(*m_list, *m_view, {"Country", "state", "name", "reference"});

    // One title row and the 12 of MonthRows; one title column, 12 months and a last column for
    // element 0 of each array.
    m_monthly = new QTableWidget(13, 14, this);
    m_monthly->setObjectName(QStringLiteral("grMonthly"));
    m_monthly->horizontalHeader()->hide();
    m_monthly->verticalHeader()->hide();
    m_monthly->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_monthly->setWordWrap(false);
    m_monthly->setColumnWidth(0, 230);
    for (int c = 1; c < 14; ++c)
        m_monthly->setColumnWidth(c, 62);
    m_directions = new QTableWidget(5, 10, this);
    m_directions->setObjectName(QStringLiteral("grDirections"));
    m_directions->horizontalHeader()->hide();
    m_directions->verticalHeader()->hide();
    m_directions->hide();

    auto *values = new QGridLayout;
    for (std::size_t i = 0; i < ValueRows.size(); ++i) {
        const TValueRow &row = ValueRows[i];
        auto *caption = new QLabel(Q(row.caption), this);
        caption->setObjectName(Q(std::string("lb__") + row.key));
        auto *value = new QLabel(this);
        value->setObjectName(Q(std::string("va_") + row.name));
        value->setMinimumWidth(80);
        auto *unit = new QLabel(Q(row.unit), this);
        unit->setObjectName(Q(std::string("un_") + row.name));
        const int r = static_cast<int>(i);
        values->addWidget(caption, r, 0);
        values->addWidget(value, r, 1);
        values->addWidget(unit, r, 2);
        for (QLabel *l : {caption, value, unit})
            l->setVisible(!row.hidden);
    }
    // The empty row after the last value takes the spare height, so the values stay packed at the
    // top.
    values->setRowStretch(static_cast<int>(ValueRows.size()), 1);

    m_close = new QPushButton(QStringLiteral("&Fermer"), this);
    m_close->setObjectName(QStringLiteral("bt__Close"));
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);

    auto *top = new QHBoxLayout;
    top->addWidget(m_list, 3);
    top->addLayout(values, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(m_monthly, 1);
    layout->addWidget(m_directions);
    layout->addLayout(buttons);

    // Comes after the widgets are built and named, since the translator reaches them through their
    // object names.
    gui::TranslateForm(dm.Translator(), *this);

    // The list has a selection model only once its own model is set, so this must follow
    // SetUpGrid; another setModel later would drop the connection.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { ShowStation(); });
    resize(1150, 640);
    RestorePlacement(*this, m_settingsFile, ClassName);
    if (m_view->rowCount() > 0)
        m_list->selectRow(0);
    // Needed for an empty list, where no row change is signalled: the cells and values are then
    // created blank.
    ShowStation();
}

TfmMeteos::~TfmMeteos() = default;

void TfmMeteos::AfterTranslate(int) {
    // Texts the translator cannot reach through object names.
    for (int month = 1; month <= 12; ++month)
        SetCell(*m_monthly, 0, month, Q(m_dm.MonthName(month)));
    for (std::size_t i = 0; i < MonthRows.size(); ++i)
        SetCell(*m_monthly, static_cast<int>(i) + 1, 0,
                Q(m_dm.Translate(MonthRows[i], MonthRows[i])));
    for (std::size_t i = 0; i < DirectionColumns.size(); ++i)
        SetCell(*m_directions, 0, static_cast<int>(i) + 1,
                Q(m_dm.Translate(DirectionColumns[i].first, DirectionColumns[i].second)));
    for (std::size_t i = 0; i < DirectionRows.size(); ++i)
        SetCell(*m_directions, static_cast<int>(i) + 1, 0,
                Q(m_dm.Translate(DirectionRows[i], DirectionRows[i])));
    for (const auto &[field, title] : StationTitles)
        SetColumnTitle(*m_model, field, m_dm.Translate(std::string("fldStation_") + field, title));
    // The widths are fitted last because they depend on the texts just written.
    FitMonthColumns();
    FitStationColumns();
}

void TfmMeteos::FitStationColumns() {
    // Country, canton and name as wide as their titles and texts; the reference, last, takes
    // the rest of the list's width (the stretch given again: the grid's columns were hidden
    // and moved after it was first set).
    const TMemTable &table = m_model->Table();
    // The field's number serves as the column's number. It is a logical index, so columns moved on
    // screen do not disturb it.
    for (const char *field : {"Country", "state", "name"})
        if (const auto column = table.FindField(field))
            m_list->resizeColumnToContents(static_cast<int>(*column));
    QHeaderView &header = *m_list->horizontalHeader();
    header.setStretchLastSection(false);
    header.setStretchLastSection(true);
}

void TfmMeteos::FitMonthColumns() {
    // The month names of the language shown and the figures, whole: never narrower than 62.
    for (int c = 1; c < m_monthly->columnCount(); ++c) {
        m_monthly->resizeColumnToContents(c);
        // Fitting alone could make a column too narrow: a width of 48 is brought back to 62, while
        // 75 is kept.
        m_monthly->setColumnWidth(c, std::max(62, m_monthly->columnWidth(c)));
    }
}

// Null when no label bears the name.
QLabel *TfmMeteos::Value(const char *name) const {
    return findChild<QLabel *>(Q(std::string("va_") + name));
}

// Null when no row is current, when the row has no "obj" number or when that number is out of
// range. The station belongs to the data module, not to the caller.
const TMeteo *TfmMeteos::CurrentStation() const {
    const auto row = CurrentTableRow(*m_list, *m_view);
    if (!row || m_table.IsNull(*row, "obj"))
        return nullptr;
    // A negative number becomes a very large one here, so the single test below refuses it too.
    const auto index = static_cast<std::size_t>(m_table.AsInteger(*row, "obj"));
    if (index >= m_dm.Stations().Count())
        return nullptr;
    return &m_dm.Stations().GetMeteo(index);
}

void TfmMeteos::ShowStation() {
    const TMeteo *m = CurrentStation();
    // Without a station these are 12 null pointers; the test on m in the loop keeps them from
    // being followed.
    const auto arrays = m != nullptr ? m->MonthArrays() : std::array<const MonthArray *, 12>{};
    for (int r = 0; r < 12; ++r)
        for (int c = 1; c <= 13; ++c) {
            // Columns 1 to 12 show the elements of the same number, and column 13 shows element 0.
            const auto index = static_cast<std::size_t>(c == 13 ? 0 : c);
            SetCell(*m_monthly, r + 1, c,
                    m != nullptr ? Rounded((*arrays[static_cast<std::size_t>(r)])[index], 2)
                                 : QString());
        }
    FitMonthColumns();
    const std::array<const DirectionArray *, 4> directions{
        m ? &m->GMaxSum : nullptr, m ? &m->DMaxSum : nullptr, m ? &m->GMaxAut : nullptr,
        m ? &m->DMaxAut : nullptr};
    for (int r = 0; r < 4; ++r)
        for (int c = 1; c <= 9; ++c) {
            const DirectionArray *a = directions[static_cast<std::size_t>(r)];
            // The direction arrays count from 0, unlike the months: column 1 shows element 0.
            SetCell(*m_directions, r + 1, c,
                    a != nullptr ? Rounded((*a)[static_cast<std::size_t>(c - 1)], 2) : QString());
        }
    auto set = [this, m](const char *name, const QString &text) {
        if (QLabel *label = Value(name))
            label->setText(m != nullptr ? text : QString());
    };
    // The return is needed as well as the test inside set: the arguments further down read the
    // station before set is entered.
    if (m == nullptr) {
        for (const TValueRow &row : ValueRows)
            set(row.name, {});
        return;
    }
    set("MinTemp", Number(m->Te_min));
    set("MeanTemp", Rounded(m->AnnualMeanTemperature(), 1));
    set("Region", Q(m->Region));
    set("Situation", Q(m->Situation));
    set("Latitude", Number(m->Latitude));
    set("Longitude", Number(m->Longitude));
    set("Altitude", Number(m->Altitude));
    set("TeSum", Number(m->TeSum));
    set("DTeSum", Number(m->DTeSum));
    set("XeSum", Number(m->XeSum));
    set("TeAut", Number(m->TeAut));
    set("DTeAut", Number(m->DTeAut));
    set("XeAut", Number(m->XeAut));
}

// Both accept and reject end here, so the placement is saved however the dialog is closed, and
// before the base class hides it.
void TfmMeteos::done(int result) {
    SavePlacement(*this, m_settingsFile, ClassName);
    QDialog::done(result);
}

} // namespace calv::refgui
