#pragma once
// The plan and profile of a glazed component's shading geometry as shapes in pixels: the plan
// seen from above (outside at the top) with the side fins, the profile as a vertical section
// (outside to the right) with the overhang and the horizon. The shading frame paints them on
// screen while the values are typed; the window's printed sheet paints them at 500 × 300.
#include <vector>

namespace calv::ui {

// The geometry in metres (the horizon angle in degrees), as stored.
struct TShadingGeometry {
    long double LFinLength = 0, RFinLength = 0, DeltaLFin = 0, DeltaRFin = 0, WinWidth = 0;
    long double DeltaH = 0, OverhangLength = 0, WinHeight = 0, HorizonAngle = 0;
};

// The input whose dimension is drawn in red (the one that has the focus).
enum class TShadingInput {
    None,
    LFinLength,
    RFinLength,
    DeltaLFin,
    DeltaRFin,
    WinWidth,
    DeltaH,
    OverhangLength,
    WinHeight,
    HorizonAngle,
};

struct TPixel {
    int X = 0, Y = 0;
    bool operator==(const TPixel &) const = default;
};

enum class TShapeFill { None, Hatched, Glazing, Obstacle };
enum class TShapeColor { Black, DarkGrey, Red };

// A rectangle between two corners, a quarter arc, or a line through its points.
struct TShape {
    enum Kind { Rect, Arc, Line } Kind = Rect;
    TPixel A, B;                // rectangle corners; arc centre (A) and radius (B.X)
    int StartDegrees = 0;       // arc: start angle, counter-clockwise from 3 o'clock
    int SpanDegrees = 0;        // arc: counter-clockwise span
    std::vector<TPixel> Points; // line
    TShapeFill Fill = TShapeFill::None;
    TShapeColor Color = TShapeColor::Black;
    int PenWidth = 1;
};

struct TShadingDrawing {
    long double Scale = 0;      // pixels per metre
    std::vector<TShape> Shapes; // in painting order, over a white background
};

// A width or height of 0 or below is drawn as 1.5 m; a total of distances that is not positive
// (negative values from a file) falls back on the window alone, so nothing divides by zero.
TShadingDrawing PlanDrawing(const TShadingGeometry &g, int width, int height,
                            TShadingInput highlight);
TShadingDrawing ProfileDrawing(const TShadingGeometry &g, int width, int height,
                               TShadingInput highlight);

} // namespace calv::ui
