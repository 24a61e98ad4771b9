// The energy-flow control paints the geometry it is given: background, house, bands, heater.
#include "core/gui/energy_flow_control.h"
#include "shots.h"

#include <QImage>
#include <gtest/gtest.h>

namespace calv::test {
namespace {

QImage Paint(gui::TZorvEBalance &control) {
    QImage image(control.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    control.render(&image);
    return image;
}

int CountColour(const QImage &image, const QColor &colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y) == colour ? 1 : 0;
    return n;
}

TEST(EnergyFlowControl, ValuesChangeRepaintAndNotify) {
    gui::TZorvEBalance control;
    EXPECT_EQ(control.size(), QSize(345, 281));
    int changes = 0;
    control.OnChange = [&changes] { ++changes; };
    control.SetValue(0, -5);
    EXPECT_EQ(static_cast<double>(control.Value(0)), 0.0);
    control.SetOptions(eboShowHeater | EnergyFlowHideOutput(0));
    // With the technical losses hidden the demand part is input 2 itself.
    EXPECT_EQ(static_cast<double>(control.Value(3)), 360.0);
    EXPECT_EQ(changes, 2);
}

TEST(EnergyFlowControl, PaintsBandsInTheirBrushAndNothingButTheBackgroundWhenTiny) {
    const QColor band(10, 200, 30), background(250, 240, 100);
    gui::TZorvEBalance control;
    control.SetBrushEnergies(QBrush(band));
    control.SetTransparent(false);
    QPalette p = control.palette();
    p.setColor(QPalette::Window, background);
    control.setPalette(p);
    const QImage drawn = Paint(control);
    EXPECT_GT(CountColour(drawn, band), 2000);
    EXPECT_TRUE(SaveImage(drawn, "energy_flow_control"));
    // Every output 0 (the heater's energy too, else its technical losses are one): the house
    // only.
    for (int i : {2, 5, 6, 7, 8, 9, 10})
        control.SetValue(i, 0);
    EXPECT_EQ(CountColour(Paint(control), band), 0);
    // 10 × 10 px: the background alone.
    control.resize(10, 10);
    const QImage tiny = Paint(control);
    EXPECT_EQ(CountColour(tiny, background), 100);
}

} // namespace
} // namespace calv::test
