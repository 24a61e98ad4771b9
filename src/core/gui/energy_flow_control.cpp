/*
 * Paints the energy-flow picture from stored numbers. A value or option setter changes m_values,
 * Changed queues a repaint and tells the owner, and paintEvent has EnergyFlowGeometry compute the
 * shapes afresh for the present width and height. No geometry is kept between paints. The house is
 * drawn first, the bands over it, the heater last.
 */
#include "core/gui/energy_flow_control.h"

#include <QPainter>
#include <QPolygon>

namespace calv::gui {

namespace {

QPolygon Polygon(const std::vector<TPixel> &points) {
    QPolygon polygon;
    polygon.reserve(static_cast<qsizetype>(points.size()));
    for (const TPixel &p : points)
        polygon << QPoint(p.X, p.Y);
    return polygon;
}

QPoint Point(const TPixel &p) {
    return {p.X, p.Y};
}

} // namespace

TZorvEBalance::TZorvEBalance(QWidget *parent) : QWidget(parent) {
    // Taken from the palette as it is at construction; a palette changed later does not reach this
    // brush.
    m_brushHeater = QBrush(palette().color(QPalette::Button));
    resize(345, 281);
}

void TZorvEBalance::SetValue(int index, long double value) {
    m_values.Set(index, value);
    Changed();
}

void TZorvEBalance::SetOptions(unsigned options) {
    m_values.SetOptions(options);
    Changed();
}

void TZorvEBalance::SetTransparent(bool transparent) {
    m_transparent = transparent;
    update();
}

void TZorvEBalance::Changed() {
    // update queues the paint, so OnChange runs before it, and several values set in a row
    // normally share one repaint.
    update();
    if (OnChange)
        OnChange();
}

void TZorvEBalance::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    if (!m_transparent)
        painter.fillRect(rect(), palette().color(QPalette::Window));
    const TEnergyFlowPicture picture = EnergyFlowGeometry(m_values, width(), height());
    if (!picture.Drawn)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(m_penHouse);
    painter.setBrush(Qt::NoBrush);
    for (const auto &line : picture.House)
        painter.drawPolyline(Polygon(line));
    painter.setPen(m_penEnergies);
    painter.setBrush(m_brushEnergies);
    for (const auto &band : picture.Bands)
        painter.drawPolygon(Polygon(band));
    if (!picture.HeaterShown)
        return;
    const TEnergyFlowHeater &h = picture.Heater;
    painter.setPen(m_penHeater);
    painter.setBrush(m_brushHeater);
    painter.drawRect(QRect(Point(h.TopLeft), Point(h.BottomRight)));
    painter.drawLine(h.TopLeft.X, h.LineY, h.BottomRight.X, h.LineY);
    for (const TPixel &end : h.Needles)
        painter.drawLine(Point(h.Centre), Point(end));
    // The circle is an outline: with the heater's brush still set it would cover the needles.
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(Point(h.Centre), h.Radius, h.Radius);
}

} // namespace calv::gui
