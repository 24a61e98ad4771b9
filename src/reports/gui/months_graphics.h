#pragma once
// The monthly balance chart: the heated zones' losses, utilised gains, heating energy and active
// solar production month by month, per m² or for the building, in one of four units.
#include "core/gui/widget_translator.h"
#include "reports/result_tables.h"
#include "reports/result_units.h"

#include <QDialog>
#include <QImage>

#include <array>

class QCheckBox;
class QLabel;
class QRadioButton;
class QWidget;

QT_BEGIN_NAMESPACE
class QChartView;
QT_END_NAMESPACE

namespace calv {
class TElemBuilding;
class TTranslater;
} // namespace calv

namespace calv::gui {

inline constexpr int MonthSeriesCount = 10;

class TfmMonthsGraphics : public QDialog, public ITranslatedWindow {
public:
    TfmMonthsGraphics(const TElemBuilding &building, int normIndex, TTranslater *translator,
                      QWidget *parent = nullptr);

    // Computes the months and rebuilds the chart. Throws Error when the station is unknown.
    void FillMonths();
    void SetUnit(TResultUnit unit);
    // The value of series s (0-9) in month m (1-12) in the unit shown.
    long double Value(int series, int month) const;
    bool SeriesShown(int series) const;
    // The chart's panel painted on white, for printing.
    QImage RenderPanel() const;

protected:
    // The month names and the minimum size follow the language.
    void AfterTranslate(int language) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void RebuildChart();
    // Twelve month names side by side under a wide plot, upright under a narrow one.
    void FitMonthNames();

    const TElemBuilding &m_building;
    int m_normIndex;
    TTranslater *m_translator;
    TResultUnit m_unit = TResultUnit::MJPerM2;
    long double m_area = 0;
    std::array<std::array<long double, 12>, MonthSeriesCount> m_values{};
    std::array<QCheckBox *, MonthSeriesCount> m_boxes{};
    QCheckBox *m_allLosses = nullptr;
    QCheckBox *m_allGains = nullptr;
    QCheckBox *m_showValues = nullptr;
    QRadioButton *m_sideBySide = nullptr;
    std::array<QRadioButton *, 4> m_units{};
    QLabel *m_areaLabel = nullptr;
    QWidget *m_panel = nullptr;
    QChartView *m_view = nullptr;
};

} // namespace calv::gui
