#pragma once
// The weather-station window: the loaded stations, read only, and the climate of the chosen one.
#include "core/gui/mem_table_model.h"
#include "core/gui/widget_translator.h"
#include "core/toolbox/mem_table.h"

#include <QDialog>

#include <memory>
#include <string>

class QLabel;
class QTableView;
class QTableWidget;
class QPushButton;

namespace calv {
class TdmCalvane;
class TMeteo;
} // namespace calv

namespace calv::refgui {

class TfmMeteos : public QDialog, public gui::ITranslatedWindow {
public:
    TfmMeteos(TdmCalvane &dm, const std::string &settingsFile, QWidget *parent = nullptr);
    ~TfmMeteos() override;

    QTableView *List() const { return m_list; }
    QTableWidget *Monthly() const { return m_monthly; }
    QTableWidget *Directions() const { return m_directions; }
    const TMemTable &Table() const { return m_table; }
    // The value label of a quantity: "MinTemp", "MeanTemp", "Region", "Situation", "Latitude",
    // "Longitude", "Altitude".
    QLabel *Value(const char *name) const;
    // The station of the current row; null when there is none.
    const TMeteo *CurrentStation() const;

    void AfterTranslate(int language) override;

protected:
    void done(int result) override;

private:
    void ShowStation();
    void FitMonthColumns();
    void FitStationColumns();

    TdmCalvane &m_dm;
    std::string m_settingsFile;
    TMemTable m_table;
    std::unique_ptr<gui::TMemTableModel> m_model;
    std::unique_ptr<gui::TMemTableFilterModel> m_view;
    QTableView *m_list = nullptr;
    QTableWidget *m_monthly = nullptr;
    QTableWidget *m_directions = nullptr;
    QPushButton *m_close = nullptr;
};

} // namespace calv::refgui
