#pragma once
// A window showing one published table of seasonal efficiencies: a click on a value cell picks
// that value (the cell's hundredths / 100) and closes the window; closing it otherwise keeps
// the value it was opened with.
#include <QDialog>

#include <array>
#include <span>

namespace calv::ui {

struct TEfficiencyTable {
    const char *Name;    // object name of the window
    const char *Caption; // window title
    std::span<const char *const> Rows;
    std::span<const char *const> Columns;
    std::span<const int> Cells; // hundredths, row by row
    const char *Note;           // under the table; may be empty
};

// The four tables: production, regulation, distribution, emission.
enum class TEfficiencyKind { Production, Regulation, Distribution, Emission };
const TEfficiencyTable &EfficiencyTable(TEfficiencyKind kind);

class TfmEfficiencyPicker : public QDialog {
    Q_OBJECT
public:
    TfmEfficiencyPicker(const TEfficiencyTable &table, QWidget *parent = nullptr);
    long double PickedValue = 0;
    // Picks the cell (row, column) as a click on it does.
    void Pick(int row, int column);
    int RowCount() const { return static_cast<int>(m_table.Rows.size()); }
    int ColumnCount() const { return static_cast<int>(m_table.Columns.size()); }

private:
    const TEfficiencyTable &m_table;
};

// Opens the picker modally on the value; returns the value picked, or the value given when the
// window was closed without a pick.
long double PickEfficiency(TEfficiencyKind kind, long double value, QWidget *parent);

} // namespace calv::ui
