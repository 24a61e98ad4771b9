/*
 * Turns a shading geometry into lists of shapes in pixels, one for the plan and one for the
 * vertical profile, without painting anything. Each function picks the largest scale at which both
 * directions fit, converts lengths through Px and appends its shapes. The highlighted input shows
 * in red, either as the colour of its own shape or, for an offset, as an extra line.
 */
#include "ui/editor/envelope/shading_drawing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace calv::ui {

namespace {

// Any value typed or read from a file stays a pixel a painter can take.
constexpr long double PixelLimit = 1e6L;

// Infinity and NaN become 0, and the clamp comes before the rounding so that the result fits an
// int: 12.5 gives 13 and 1e12 gives 1000000. The limit also leaves room for the sums made with
// these pixels later.
int Px(long double v) {
    if (!std::isfinite(v))
        return 0;
    return static_cast<int>(std::lround(std::clamp(v, -PixelLimit, PixelLimit)));
}

// The points are opposite corners, not a corner and a size, and b may lie above a, as it does for
// the fins.
TShape Rect(TPixel a, TPixel b, TShapeFill fill, bool red = false) {
    TShape s;
    s.Kind = TShape::Rect;
    s.A = a;
    s.B = b;
    s.Fill = fill;
    s.Color = red ? TShapeColor::Red : TShapeColor::Black;
    return s;
}

TShape Line(std::vector<TPixel> points, TShapeColor color, int width = 1) {
    TShape s;
    s.Kind = TShape::Line;
    s.Points = std::move(points);
    s.Color = color;
    s.PenWidth = width;
    return s;
}

// B holds the two radii here, not a corner.
TShape Arc(TPixel centre, int radius, int start, int span) {
    TShape s;
    s.Kind = TShape::Arc;
    s.A = centre;
    s.B = {radius, radius};
    s.StartDegrees = start;
    s.SpanDegrees = span;
    return s;
}

// A zero, negative or NaN size becomes 1.5, so the callers can divide by it when nothing has been
// entered yet.
long double OrDefault(long double size) {
    return size > 0 ? size : 1.5L;
}

} // namespace

TShadingDrawing PlanDrawing(const TShadingGeometry &g, int w, int h, TShadingInput highlight) {
    TShadingDrawing d;
    const long double b = OrDefault(g.WinWidth);
    long double total = g.DeltaLFin + b + g.DeltaRFin;
    // Negative offsets can cancel the width; b is positive, so the division below stays valid.
    if (total <= 0)
        total = b;
    // The width leaves 16 pixels at either side. With w = 232, h = 130 and a total of 2 the scale
    // is 100; a fin of length 2 then lowers it to 100 / 2 = 50.
    long double s = (w - 32) / total;
    const long double longest = std::max(g.LFinLength, g.RFinLength);
    if (longest > 0 && (h - 30) / longest < s)
        s = (h - 30) / longest;
    d.Scale = s;
    const int lp = Px(g.LFinLength * s);
    const int rp = Px(g.RFinLength * s);
    // The offsets are measured inwards from the two margins and the window takes what lies between
    // them.
    const int xL = Px(g.DeltaLFin * s + 16);
    const int xR = Px((w - 16) - g.DeltaRFin * s);
    auto &out = d.Shapes;
    // The wall runs one pixel past the picture on both sides, so its end edges stay out of sight.
    out.push_back(Rect({-1, h - 30}, {xL, h - 14}, TShapeFill::Hatched));
    out.push_back(Rect({xR, h - 30}, {w + 1, h - 14}, TShapeFill::Hatched));
    out.push_back(Rect({xL - 1, h - 30}, {xR + 1, h - 22}, TShapeFill::Glazing,
                       highlight == TShadingInput::WinWidth));
    // The two casement leaves opening inwards, each a quarter circle from its hinge.
    const int u = (xR - xL) / 2;
    // Angles count counter-clockwise from three o'clock: this arc goes from straight below the
    // left hinge round to its right, and the other from the left of the right hinge to below it.
    out.push_back(Arc({xL, h - 30}, u, 270, 90));
    out.push_back(Line({{xL - 1, h - 14}, {xL - 1, h - 30 + u}}, TShapeColor::Black));
    out.push_back(Arc({xR, h - 30}, u, 180, 90));
    out.push_back(Line({{xR, h - 14}, {xR, h - 30 + u}}, TShapeColor::Black));
    out.push_back(Rect({8, h - 29}, {16, h - 30 - lp}, TShapeFill::Hatched,
                       highlight == TShadingInput::LFinLength));
    out.push_back(Rect({w - 16, h - 29}, {w - 8, h - 30 - rp}, TShapeFill::Hatched,
                       highlight == TShadingInput::RFinLength));
    // An offset has no shape of its own, so it appears just while its input is highlighted.
    if (highlight == TShadingInput::DeltaLFin)
        out.push_back(Line({{16, h - 29}, {xL, h - 29}}, TShapeColor::Red, 2));
    if (highlight == TShadingInput::DeltaRFin)
        out.push_back(Line({{xR, h - 29}, {w - 16, h - 29}}, TShapeColor::Red, 2));
    return d;
}

TShadingDrawing ProfileDrawing(const TShadingGeometry &g, int w, int h, TShadingInput highlight) {
    TShadingDrawing d;
    const long double a = OrDefault(g.WinHeight);
    long double total = g.DeltaH + a;
    if (total <= 0)
        total = a;
    // Heights take three quarters of h, and the overhang at most three fifths of w. With w = 200,
    // h = 160, a total of 2 and an overhang of 3, the scale falls from 60 to 120 / 3 = 40.
    long double s = (h / 4.0L * 3) / total;
    const long double o = g.OverhangLength;
    if (o > 0 && s > (3.0L * w / 5) / o)
        s = (3.0L * w / 5) / o;
    d.Scale = s;
    // The sill lies an eighth of h above the bottom. In that example, with a window height of 1.5,
    // ys is 140, yt is 80 and yo is 60.
    const int ys = Px(h - h / 8.0L);
    const int yt = ys - Px(s * a);
    const int yo = yt - Px(g.DeltaH * s);
    const int xo = Px(o * s) + 24;
    const int xb = w - 16;
    const long double phi = g.HorizonAngle * std::numbers::pi_v<long double> / 180;
    // The obstacle stands w - 40 pixels from the wall face, so its top rises by that distance
    // times sine over cosine: 160 pixels at 45 degrees and w = 200. A cosine below 0.01, from
    // about 89.4 degrees, skips the division.
    const long double c = std::cos(phi);
    const long double sn = std::sin(phi);
    // A horizon at the zenith: the obstacle fills the whole height.
    const int yh = c < 0.01L ? -1 : ys - Px(sn * (w - 40) / c);
    // The picture's diagonal is long enough for the sight line to reach the edge at any angle.
    const long double ray =
        std::sqrt(static_cast<long double>(h) * h + static_cast<long double>(w) * w);
    const int xr = Px(c * ray) + 24;
    const int yr = ys - Px(sn * ray);
    auto &out = d.Shapes;
    out.push_back(Rect({8, -1}, {24, yt}, TShapeFill::Hatched));
    out.push_back(Rect({8, ys}, {24, h + 1}, TShapeFill::Hatched));
    out.push_back(Rect({24, yo - 8}, {xo, yo}, TShapeFill::Hatched,
                       highlight == TShadingInput::OverhangLength));
    out.push_back(Rect({16, yt - 1}, {24, ys + 1}, TShapeFill::Glazing,
                       highlight == TShadingInput::WinHeight));
    out.push_back(Rect({xb, yh}, {w + 1, h + 1}, TShapeFill::Obstacle));
    // The line runs from the obstacle back to the sill and out again along the sight line, so the
    // two legs enclose the horizon angle.
    out.push_back(Line({{xb, ys}, {24, ys}, {xr, yr}}, highlight == TShadingInput::HorizonAngle
                                                           ? TShapeColor::Red
                                                           : TShapeColor::DarkGrey));
    if (highlight == TShadingInput::DeltaH)
        out.push_back(Line({{24, yt}, {24, yo}}, TShapeColor::Red, 2));
    return d;
}

} // namespace calv::ui
