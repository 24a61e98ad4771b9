/*
 * Keeps four tables of efficiencies as constant arrays and shows one of them as a grid of flat
 * buttons. PickEfficiency looks the table up by kind, preloads the current value, runs the dialog
 * modally and reads PickedValue back. A click goes through Pick, which turns the cell's hundredths
 * into a fraction and closes the dialog. The dialog refers to its table without copying it, so a
 * table must outlive the picker. Rows, columns and cells are tied together only by position.
 */
#include "ui/editor/building/efficiency_picker.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace calv::ui {

namespace {

// The order is tied to ProductionCells: row r owns the six cells from index r * 6, so a row moved
// here needs its cells moved too. Row 1 owns indices 6 to 11, which run from 79 down to 75.
constexpr std::array<const char *, 7> ProductionRows{
    "Pn > 35 kW: caldaia a condensazione",
    "Pn > 35 kW: caldaia standard",
    "Pn > 35 kW: caldaia standard ad alto rendimento",
    "Pn > 35 kW: caldaia a temperatura scorrevole",
    "Pn < 35 kW: caldaia standard ad alto rendimento",
    "Pn < 35 kW: caldaia a temperatura scorrevole",
    "Pn < 35 kW: caldaia standard",
};
constexpr std::array<const char *, 6> ProductionColumns{"3,5 (1,0)", "3,9 (1,1)", "4,3 (1,2)",
                                                        "4,7 (1,3)", "5 (1,4)",   "5,4 (1,5)"};
// The picture shows 0,775 and 0,765 in the standard-boiler rows; the cells give 0.77, 0.76.
constexpr std::array<int, 42> ProductionCells{
    105, 105, 105, 106, 106, 106, 79, 78, 77, 77, 76, 75, 93, 92, 92, 92, 92, 91, 92, 93, 94,
    94,  94,  95,  91,  91,  91,  90, 90, 89, 91, 91, 92, 92, 92, 92, 78, 77, 76, 76, 75, 74};

constexpr std::array<const char *, 10> RegulationRows{
    "Regolazione manuale (termostato di caldaia)",
    "Regolatore climatico centralizzato",
    "Singolo ambiente senza preregolazione: on-off",
    "Singolo ambiente senza preregolazione: modulante",
    "Singolo ambiente con preregolazione: on-off",
    "Singolo ambiente con preregolazione: modulante",
    "Zona senza preregolazione: on-off",
    "Zona senza preregolazione: modulante",
    "Zona con preregolazione: on-off",
    "Zona con preregolazione: modulante",
};
constexpr std::array<const char *, 3> RegulationColumns{
    "Radiatori, convettori", "Pannelli radianti isolati", "Pannelli radianti annegati"};
// Three cells to a row, although the line breaks do not follow the rows: row 2, column 1 is index
// 2 * 3 + 1 = 7, the value 92.
constexpr std::array<int, 30> RegulationCells{84, 82, 78, 88, 86, 82, 94, 92, 88, 97,
                                              95, 91, 97, 95, 93, 99, 98, 96, 93, 91,
                                              87, 96, 95, 91, 96, 94, 92, 98, 97, 95};

constexpr std::array<const char *, 5> DistributionRows{"1 000 m3", "5 000 m3", "10 000 m3",
                                                       "15 000 m3", "20 000 m3"};
constexpr std::array<const char *, 3> DistributionColumns{"A", "B", "C"};
constexpr std::array<int, 15> DistributionCells{94, 93, 96, 94, 93, 96, 95, 92,
                                                97, 95, 90, 97, 96, 87, 98};

constexpr std::array<const char *, 5> EmissionRows{
    "Termoconvettori (*)", "Ventilconvettori", "Radiatori (*)", "Pannelli isolati dalle strutture",
    "Pannelli annegati nelle strutture"};
constexpr std::array<const char *, 1> EmissionColumns{"ηe"};
constexpr std::array<int, 5> EmissionCells{99, 98, 96, 97, 95};

// The order must match TEfficiencyKind, whose enumerators serve as indices. The spans only point
// at the arrays above.
const std::array<TEfficiencyTable, 4> Tables{{
    {"fmProduzione", "Rendimento di produzione medi stagionali", ProductionRows, ProductionColumns,
     ProductionCells, "Pn / Pmedia (Pns / Pn)"},
    {"fmRegolazione", "Rendimenti di regolazione", RegulationRows, RegulationColumns,
     RegulationCells, ""},
    {"fmDistribuzione", "Rendimento di distribuzione", DistributionRows, DistributionColumns,
     DistributionCells,
     "A: montanti e collegamenti ai corpi scaldanti interamente in ambienti riscaldati, "
     "tubazioni dalla centrale ai montanti in cantina e isolate.\nB: montanti e collegamenti "
     "non isolati, in tracce del paramento interno delle pareti esterne, tubazioni orizzontali "
     "in cantina.\nC: montanti in tracce o intercapedini, isolati secondo il regolamento e "
     "all'interno dell'isolamento termico delle pareti."},
    {"fmEmissione", "Rendimento di emissione", EmissionRows, EmissionColumns, EmissionCells,
     "(*) Con caldaie a bassa temperatura sottrarre 0,02 al valore della tabella."},
}};

} // namespace

const TEfficiencyTable &EfficiencyTable(TEfficiencyKind kind) {
    // A number cast to the enum that lies outside the four kinds makes at() throw
    // std::out_of_range.
    return Tables.at(static_cast<std::size_t>(kind));
}

TfmEfficiencyPicker::TfmEfficiencyPicker(const TEfficiencyTable &table, QWidget *parent)
    : QDialog(parent), m_table(table) {
    setObjectName(QString::fromLatin1(table.Name));
    setWindowTitle(QString::fromUtf8(table.Caption));
    auto *layout = new QVBoxLayout(this);
    auto *hint = new QLabel(QStringLiteral("Cliccate sul valore scelto"), this);
    layout->addWidget(hint);
    auto *grid = new QGridLayout;
    layout->addLayout(grid);
    // Headings fill grid row 0 and are shifted by one, because grid column 0 holds the row
    // captions; cell (r, c) therefore sits at (r + 1, c + 1).
    for (int c = 0; c < ColumnCount(); ++c)
        grid->addWidget(
            new QLabel(QString::fromUtf8(table.Columns[static_cast<std::size_t>(c)]), this), 0,
            c + 1, Qt::AlignCenter);
    for (int r = 0; r < RowCount(); ++r) {
        grid->addWidget(
            new QLabel(QString::fromUtf8(table.Rows[static_cast<std::size_t>(r)]), this), r + 1, 0);
        for (int c = 0; c < ColumnCount(); ++c) {
            // In the production table, row 3, column 2 is index 3 * 6 + 2 = 20, the value 94,
            // shown as 0.94.
            const int tag = table.Cells[static_cast<std::size_t>(r * ColumnCount() + c)];
            auto *cell = new QPushButton(QString::number(tag / 100.0, 'f', 2), this);
            cell->setObjectName(QStringLiteral("cell_%1_%2").arg(r).arg(c));
            cell->setFlat(true);
            cell->setCursor(Qt::PointingHandCursor);
            // Push buttons in a QDialog are auto-default, so without this the Enter key could pick
            // a cell nobody clicked.
            cell->setAutoDefault(false);
            // Row and column are captured by value, since the loop variables are gone when the
            // click comes.
            connect(cell, &QPushButton::clicked, this, [this, r, c] { Pick(r, c); });
            grid->addWidget(cell, r + 1, c + 1);
        }
    }
    // Tests the first character, so Note must point to a string; an empty one adds no label.
    if (*table.Note) {
        auto *note = new QLabel(QString::fromUtf8(table.Note), this);
        note->setWordWrap(true);
        layout->addWidget(note);
    }
}

void TfmEfficiencyPicker::Pick(int row, int column) {
    // A position outside the table leaves both the value and the window as they are.
    if (row < 0 || row >= RowCount() || column < 0 || column >= ColumnCount())
        return;
    // The cast comes before the division: in integers, 94 / 100 would give 0.
    PickedValue = static_cast<long double>(
                      m_table.Cells[static_cast<std::size_t>(row * ColumnCount() + column)]) /
                  100;
    accept();
}

long double PickEfficiency(TEfficiencyKind kind, long double value, QWidget *parent) {
    TfmEfficiencyPicker picker(EfficiencyTable(kind), parent);
    // Set before exec(), so closing the window without a pick hands this same value back.
    picker.PickedValue = value;
    picker.exec();
    return picker.PickedValue;
}

} // namespace calv::ui
