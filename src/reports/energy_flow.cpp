/*
 * Turns eleven energy figures into pixel coordinates for a section through a house with its energy
 * streams. TEnergyFlowValues stores nine figures and derives the other two; their visible values
 * feed EnergyFlowAnchors, which gives unrounded thicknesses and levels, and EnergyFlowGeometry
 * joins those into polylines, polygons and the heater's points. Rounding waits until a point is
 * written, so neighbouring bands are placed from the same exact levels. Y grows downwards: a
 * smaller y is higher in the picture.
 */
#include "reports/energy_flow.h"

#include <algorithm>
#include <cmath>

namespace calv {

namespace {

// Indexes 2 and 3 share one bit, since 3 is a part of 2, while 4 to 10 map to the output bits 0 to
// 6. The index must lie within 0 to 10, which Visible checks first.
unsigned HideOption(int index) {
    if (index <= 1)
        return index == 0 ? eboHideInput0 : eboHideInput1;
    if (index <= 3)
        return eboHideInput2;
    return EnergyFlowHideOutput(index - 4);
}

// Whole pixels, halves to even (the default rounding mode).
int Px(double v) {
    return static_cast<int>(std::nearbyint(v));
}

} // namespace

TEnergyFlowValues::TEnergyFlowValues() {
    // With these defaults index 3 comes to 536 - 51 - 197 = 288 and index 4 to 360 - 288 = 72, so
    // inputs and outputs both add up to 608.
    const std::array<long double, EnergyFlowIndexes> defaults{51, 197, 360, 0,  0, 37,
                                                              71, 105, 173, 90, 60};
    m_values = defaults;
}

void TEnergyFlowValues::Set(int index, long double value) {
    if (index < 0 || index >= EnergyFlowIndexes || index == 3 || index == 4)
        return;
    m_values[static_cast<std::size_t>(index)] = std::max(value, 0.0L);
}

// Index 3 is what the visible outputs need beyond the two gains, index 4 the rest of the final
// energy, both floored at 0. With the losses hidden, index 3 takes the whole final energy so that
// nothing is left over. Calls lead from 4 to 3 to stored indexes, so the recursion through
// VisibleValue ends.
long double TEnergyFlowValues::Get(int index) const {
    if (index == 3) {
        if (m_options & eboHideOutput0)
            return VisibleValue(2);
        long double outputs = 0;
        for (int i = 5; i <= 10; ++i)
            outputs += VisibleValue(i);
        return std::max(outputs - VisibleValue(0) - VisibleValue(1), 0.0L);
    }
    if (index == 4)
        return (m_options & eboHideOutput0) ? 0 : std::max(VisibleValue(2) - Get(3), 0.0L);
    if (index < 0 || index >= EnergyFlowIndexes)
        return 0;
    return m_values[static_cast<std::size_t>(index)];
}

bool TEnergyFlowValues::Visible(int index) const {
    if (index < 0 || index >= EnergyFlowIndexes || (m_options & HideOption(index)))
        return false;
    return !(m_options & eboHideZero) || Get(index) > 0.000001L;
}

TEnergyFlowAnchors EnergyFlowAnchors(const TEnergyFlowValues &v, int width, int height) {
    TEnergyFlowAnchors a;
    const double W = width, H = height;
    double inputs = 0, outputs = 0;
    // Index 3 stays out of both sums because it is already contained in index 2.
    for (int i = 0; i <= 2; ++i)
        inputs += static_cast<double>(v.VisibleValue(i));
    for (int i = 4; i <= 10; ++i)
        outputs += static_cast<double>(v.VisibleValue(i));
    for (int i = 0; i < EnergyFlowIndexes; ++i) {
        const double value = static_cast<double>(v.VisibleValue(i));
        // A side that sums to 0 gets equal shares instead of a division by zero. Otherwise, at a
        // height of 400, a value of 360 out of 608 becomes 360 / 608 x 110, about 65 pixels.
        const double share = i <= 3 ? (inputs == 0 ? 0.25 : value / inputs)
                                    : (outputs == 0 ? 1.0 / 7 : value / outputs);
        a.T[static_cast<std::size_t>(i)] = share * 0.275 * H;
    }
    const auto t = [&](int i) { return a.T[static_cast<std::size_t>(i)]; };
    auto &P = a.P;
    a.G = H - t(10) - 0.035 * H;
    a.XL = 0.137 * W;
    a.XR = 0.822 * W;
    a.XC = 0.378 * W;
    a.XEL = 0.082 * W;
    a.XER = 0.877 * W;
    a.YR = t(4) + 0.1023 * H;
    a.YEL = a.YR + (a.XC - a.XEL) * 0.3798;
    a.YER = a.YR + (a.XER - a.XC) * 0.3083;
    a.YR2 = a.YR + 0.01778 * H;
    a.XO = a.XR - 0.0593 * W - (v.Visible(10) ? t(10) : 0);
    a.Y0 = (H - 1) * 0.6934;
    P[0] = a.Y0 - t(3) - t(1) - t(0);
    P[1] = P[0] + t(0);
    P[2] = a.G - 0.035 * H - t(2);
    P[3] = a.G - 0.035 * H - t(3);
    P[4] = t(4);
    P[6] = a.YR + (a.XO - a.XC) * 0.3083 - 0.03556 * H;
    P[8] = a.Y0 - t(10) - t(9);
    // This lower edge centres the band in the gap between P[4] and the top of band 6, and the next
    // line does the same between bands 6 and 8. P[6] and P[8] must therefore be set first.
    P[5] = std::max((P[4] + (P[6] - t(6)) + t(5)) / 2, 0.0);
    P[7] = std::max((P[6] + (P[8] - t(8)) + t(7)) / 2, 0.0);
    P[9] = (a.Y0 - t(10) + a.G) / 2;
    P[10] = H - 1;
    return a;
}

TEnergyFlowPicture EnergyFlowGeometry(const TEnergyFlowValues &v, int width, int height) {
    TEnergyFlowPicture pic;
    if (width <= 10 || height <= 10)
        return pic;
    pic.Drawn = true;
    const TEnergyFlowAnchors a = EnergyFlowAnchors(v, width, height);
    const double W = width, H = height;
    const auto t = [&](int i) { return a.T[static_cast<std::size_t>(i)]; };
    const auto P = [&](int i) { return a.P[static_cast<std::size_t>(i)]; };
    const auto pt = [](double x, double y) { return TPixel{Px(x), Px(y)}; };

    // The house.
    const double inner = 0.01778 * H;
    pic.House.push_back({pt(0, a.G), pt(0.98 * W, a.G)});
    pic.House.push_back({pt(a.XEL, a.YEL), pt(a.XC, a.YR), pt(a.XER, a.YER)});
    pic.House.push_back({pt(a.XEL, a.YEL + inner), pt(a.XC, a.YR2), pt(a.XER, a.YER + inner)});
    pic.House.push_back({pt(a.XL, a.G), pt(a.XL, a.YR2 + (a.XC - a.XL) * 0.3798)});
    pic.House.push_back({pt(a.XR, a.G), pt(a.XR, a.YR2 + (a.XR - a.XC) * 0.3083)});
    const double x1 = a.XC - 0.0333 * W, x2 = x1 - 0.1185 * W, top = t(4) + 0.0756 * H;
    pic.House.push_back({pt(x1, a.YR + (a.XC - x1) * 0.3798), pt(x1, top), pt(x2, top),
                         pt(x2, a.YR + (a.XC - x2) * 0.3798)});

    // The bands.
    double inputs = 0, outputs = 0;
    for (int i = 0; i <= 2; ++i)
        inputs += static_cast<double>(v.VisibleValue(i));
    for (int i = 4; i <= 10; ++i)
        outputs += static_cast<double>(v.VisibleValue(i));
    // With one side at 0 its thicknesses are mere equal shares with no energy behind them, so no
    // band is drawn. The heater further down still takes its place from them.
    if (inputs > 0 && outputs > 0) {
        std::vector<TPixel> poly;
        // q is the level where the outline stands. The walk climbs the right side from the floor
        // band to the rejected gains, then descends the left side through the inputs. A hidden
        // band leaves q as it was, so the blocks depend on this order.
        double q = a.Y0;
        const auto add = [&](double x, double y) { poly.push_back(pt(x, y)); };
        // An arrow from level y with thickness th; inputs give a negative one.
        const auto arrow = [&](double x, double y, double th) {
            add(x, y);
            add(x + 0.02 * W - 1, y - th / 2);
            add(x, y - th);
            q = y - th;
        };
        const double xA = W - 0.02 * W, xB = a.XR - 0.0259 * W, xD = 0.9519 * W,
                     xE = a.XO + 0.01 * W, xO = a.XO;
        add(xO, a.Y0);
        if (v.Visible(10)) {
            add(xO, H - 1);
            arrow(xA, H - 1, t(10));
            add(xO + t(10), q);
            q = a.Y0 - t(10);
            add(xO + t(10), q);
        }
        add(xE, q);
        if (v.Visible(9)) {
            add(xB, q);
            add(xD, P(9));
            arrow(xA, P(9), t(9));
            add(xD, P(9) - t(9));
            q = P(8);
            add(xB, q);
            add(xE, q);
        }
        if (v.Visible(8)) {
            arrow(xA, P(8), t(8));
            q = P(8) - t(8);
            add(xE, q);
        }
        if (v.Visible(7)) {
            // The band comes back to the wall one thickness above where it left it.
            const double level = q;
            add(xB, q);
            add(xD, P(7));
            arrow(xA, P(7), t(7));
            add(xD, P(7) - t(7));
            q = level - t(7);
            add(xB, q);
            add(xE, q);
        }
        if (v.Visible(6)) {
            const double level = q;
            add(xO + t(6), q);
            add(xO + t(6), P(6));
            arrow(xA, P(6), t(6));
            add(xO, P(6) - t(6));
            q = level - t(6);
            add(xO, q);
        }
        if (v.Visible(5)) {
            const double x = a.XC + 0.0741 * W;
            const double x5 = x + t(5);
            add(x5, q);
            add(x5, P(5));
            arrow(x5 + 0.0852 * W, P(5), t(5));
            add(x, P(5) - t(5));
            // When inputs and outputs balance, P(0) lies exactly t(5) above the level where this
            // band left the stream, so the outline meets the top of the gains.
            q = P(0);
            add(x, q);
        }
        if (v.Visible(0)) {
            arrow(a.XL + 0.0259 * W, P(0), -t(0));
            add(a.XL + 0.0259 * W + 0.04 * W, q);
        }
        if (v.Visible(1))
            arrow(a.XEL, P(1), -t(1));
        const double xK = xO - 0.13 * W;
        add(xK, q);
        if (v.Visible(2)) {
            add(xK - 0.0444 * W, q);
            q = P(3);
            add(a.XC + 0.0444 * W, q);
            const double xT = a.XC - 0.134025 * W;
            const double foot = q;
            add(xT, q);
            // The band is t(3) thick up to here and t(2) thick beyond; the step between P(3) and
            // P(2) is where the technical losses branch off upwards.
            q = P(2);
            add(xT, q);
            arrow(a.XEL, q, -t(2));
            add(a.XC + 0.0888 * W, q);
            add(xK, a.Y0);
            pic.Bands.push_back(std::move(poly));
            // Clearing gives the moved-from vector a known empty state, ready for the losses' own
            // polygon; if that one is hidden, the last check skips the empty outline.
            poly.clear();
            if (v.Visible(4)) {
                add(xT, foot);
                add(xT + t(4), foot);
                add(xT + t(4), P(4));
                arrow(xT + t(4) + 0.0852 * W, P(4), t(4));
                add(xT, 0);
            }
        }
        if (!poly.empty())
            pic.Bands.push_back(std::move(poly));
    }

    // The heater.
    if (v.Options() & eboShowHeater) {
        pic.HeaterShown = true;
        const double left = a.XC - 0.1518 * W, right = a.XC;
        const double topY = (P(1) + t(1) + P(2)) / 2, bottom = a.G - 0.0267 * H;
        const double line = topY + (bottom - topY) / 3;
        const double cx = (left + right) / 2, cy = (line + bottom) / 2;
        const double r = std::min((right - left) / 2, (bottom - line) / 2);
        const double needle = 2 * (r / 4);
        TEnergyFlowHeater &h = pic.Heater;
        h.TopLeft = pt(left, topY);
        h.BottomRight = pt(right, bottom);
        h.LineY = Px(line);
        h.Centre = pt(cx, cy);
        h.Radius = Px(r / 4);
        // The outer needles lean 30 degrees to either side of the vertical one, hence the sine 0.5
        // and the cosine √3/2.
        const double s = needle * 0.5, c = needle * std::sqrt(3.0) / 2;
        h.Needles = {pt(cx, cy - needle), pt(cx - s, cy - c), pt(cx + s, cy - c)};
    }
    return pic;
}

} // namespace calv
