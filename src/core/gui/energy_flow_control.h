#pragma once
// The energy-flow diagram as a control: it takes eleven numbers and paints the house with its
// bands (reports/energy_flow.h computes the picture); it knows nothing of buildings.
#include "reports/energy_flow.h"

#include <QBrush>
#include <QPen>
#include <QWidget>

#include <functional>

namespace calv::gui {

class TZorvEBalance : public QWidget {
public:
    explicit TZorvEBalance(QWidget *parent = nullptr);

    // Indexes 0-2 and 5-10 (others ignored); a negative value stores 0. Repaints and fires
    // OnChange.
    void SetValue(int index, long double value);
    // The stored value, or the derived one for 3 and 4.
    long double Value(int index) const { return m_values.Get(index); }
    void SetOptions(unsigned options);
    unsigned Options() const { return m_values.Options(); }
    const TEnergyFlowValues &Values() const { return m_values; }

    void SetPenHouse(const QPen &pen) { Restyle(m_penHouse, pen); }
    void SetPenEnergies(const QPen &pen) { Restyle(m_penEnergies, pen); }
    void SetBrushEnergies(const QBrush &brush) { Restyle(m_brushEnergies, brush); }
    void SetPenHeater(const QPen &pen) { Restyle(m_penHeater, pen); }
    void SetBrushHeater(const QBrush &brush) { Restyle(m_brushHeater, brush); }
    // False paints the background in the control's colour first.
    void SetTransparent(bool transparent);
    bool Transparent() const { return m_transparent; }

    std::function<void()> OnChange;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    template <class T> void Restyle(T &own, const T &given) {
        own = given;
        update();
    }
    void Changed();

    TEnergyFlowValues m_values;
    QPen m_penHouse{QColor(0xA0, 0xA0, 0xA0)};
    QPen m_penEnergies;
    QBrush m_brushEnergies{Qt::lightGray};
    QPen m_penHeater{Qt::black};
    QBrush m_brushHeater;
    bool m_transparent = true;
};

} // namespace calv::gui
