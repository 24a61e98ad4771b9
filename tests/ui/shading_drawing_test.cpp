// The plan and profile of the shading geometry, in pixels worked by hand from the drawing
// rules, and their limits: sizes of 0 or below, negative distances from a file, a horizon at
// the zenith.
#include "ui/editor/envelope/shading_drawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace calv::ui {
namespace {

const TShape *RectAt(const TShadingDrawing &d, std::size_t i) {
    return i < d.Shapes.size() && d.Shapes[i].Kind == TShape::Rect ? &d.Shapes[i] : nullptr;
}

// Shapes in painting order: 0, 1 walls; 2 glazing; 3 left leaf; 4 its hinge; 5 right leaf;
// 6 its hinge; 7, 8 fins; 9 the highlighted distance.
TEST(ShadingPlan, ScaleAndPositionsFromWidthOrFins) {
    // w 232, h 230: 200 pixels across the drawable span and 200 above the wall face.
    struct Row {
        const char *what;
        TShadingGeometry g;
        double scale;
        int xL, xR, lp;
    };
    const Row rows[] = {
        // T = 0.5 + 1 + 0.5 = 2 m → 100 px/m; fins 0.45 m allow 200/0.45 = 444: the width wins.
        // xL = 0.5·100 + 16 = 66; xR = 216 − 50 = 166; fin 45 px.
        {"width", {0.45L, 0.45L, 0.5L, 0.5L, 1}, 100, 66, 166, 45},
        // Fins of 4 m: 200/4 = 50 px/m < 100. xL = 25 + 16 = 41; xR = 216 − 25 = 191; fin 200.
        {"fins", {4, 1, 0.5L, 0.5L, 1}, 50, 41, 191, 200},
        // No fins: the width alone.
        {"no fins", {0, 0, 0.5L, 0.5L, 1}, 100, 66, 166, 0},
        // Width 0 drawn as 1.5 m: T = 2.5 → 80 px/m; xL = 40 + 16 = 56; xR = 216 − 40 = 176.
        {"width 0", {0, 0, 0.5L, 0.5L, 0}, 80, 56, 176, 0},
        {"width below 0", {0, 0, 0.5L, 0.5L, -3}, 80, 56, 176, 0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        const TShadingDrawing d = PlanDrawing(r.g, 232, 230, TShadingInput::None);
        EXPECT_NEAR(static_cast<double>(d.Scale), r.scale, 1e-9);
        ASSERT_EQ(d.Shapes.size(), 9u);
        const TShape *glazing = RectAt(d, 2);
        ASSERT_NE(glazing, nullptr);
        EXPECT_EQ(glazing->A, (TPixel{r.xL - 1, 200}));
        EXPECT_EQ(glazing->B, (TPixel{r.xR + 1, 208}));
        EXPECT_EQ(d.Shapes[0].B, (TPixel{r.xL, 216})); // left wall up to the window
        EXPECT_EQ(d.Shapes[1].A, (TPixel{r.xR, 200}));
        // The leaves: radius half the opening, toward zero.
        EXPECT_EQ(d.Shapes[3].Kind, TShape::Arc);
        EXPECT_EQ(d.Shapes[3].B.X, (r.xR - r.xL) / 2);
        EXPECT_EQ(d.Shapes[3].StartDegrees, 270);
        EXPECT_EQ(d.Shapes[5].StartDegrees, 180);
        // Left fin from the wall face outwards (up).
        EXPECT_EQ(d.Shapes[7].A, (TPixel{8, 201}));
        EXPECT_EQ(d.Shapes[7].B, (TPixel{16, 200 - r.lp}));
    }
}

TEST(ShadingPlan, TheFocusedDimensionIsRed) {
    const TShadingGeometry g{0.45L, 0.45L, 0.5L, 0.5L, 1};
    const auto red = [&](TShadingInput input) {
        std::vector<std::size_t> shapes;
        const TShadingDrawing d = PlanDrawing(g, 232, 230, input);
        for (std::size_t i = 0; i < d.Shapes.size(); ++i)
            if (d.Shapes[i].Color == TShapeColor::Red)
                shapes.push_back(i);
        return shapes;
    };
    EXPECT_EQ(red(TShadingInput::None), std::vector<std::size_t>{});
    EXPECT_EQ(red(TShadingInput::WinWidth), std::vector<std::size_t>{2});
    EXPECT_EQ(red(TShadingInput::LFinLength), std::vector<std::size_t>{7});
    EXPECT_EQ(red(TShadingInput::RFinLength), std::vector<std::size_t>{8});
    // A profile input changes nothing in the plan.
    EXPECT_EQ(red(TShadingInput::WinHeight), std::vector<std::size_t>{});
    // The distance: a line 2 pixels wide along the wall face, 16 to xL = 66.
    const TShadingDrawing d = PlanDrawing(g, 232, 230, TShadingInput::DeltaLFin);
    ASSERT_EQ(d.Shapes.size(), 10u);
    EXPECT_EQ(d.Shapes[9].Points, (std::vector<TPixel>{{16, 201}, {66, 201}}));
    EXPECT_EQ(d.Shapes[9].PenWidth, 2);
    const TShadingDrawing right = PlanDrawing(g, 232, 230, TShadingInput::DeltaRFin);
    EXPECT_EQ(right.Shapes[9].Points, (std::vector<TPixel>{{166, 201}, {216, 201}}));
}

// Shapes: 0, 1 walls; 2 overhang; 3 glazing; 4 obstacle; 5 horizon line; 6 highlighted distance.
TEST(ShadingProfile, ScaleFromHeightOrOverhangAndTheHorizon) {
    // w 250, h 400: ¾h = 300 px for overhang distance + window height; sill at 400 − 50 = 350.
    struct Row {
        const char *what;
        TShadingGeometry g;
        double scale;
        int yt, yo, xo, yh;
    };
    const Row rows[] = {
        // 300 / (0.5 + 1) = 200 px/m; no overhang: yt = 350 − 200 = 150, yo = 150 − 100 = 50,
        // xo = 24. Horizon 45°: tan = 1, yh = 350 − (250 − 40) = 140.
        {"height", {0, 0, 0, 0, 0, 0.5L, 0, 1, 45}, 200, 150, 50, 24, 140},
        // Overhang 1 m: 3·250/5 / 1 = 150 < 200. yt = 350 − 150 = 200, yo = 200 − 75 = 125,
        // xo = 150 + 24 = 174. Horizon 0: the obstacle's top on the sill line.
        {"overhang", {0, 0, 0, 0, 0, 0.5L, 1, 1, 0}, 150, 200, 125, 174, 350},
        // Height 0 drawn as 1.5 m: 300 / 2 = 150; yt = 350 − 225 = 125, yo = 125 − 75 = 50.
        // Horizon 90°: cos below 0.01, the obstacle over the whole height.
        {"height 0, zenith", {0, 0, 0, 0, 0, 0.5L, 0, 0, 90}, 150, 125, 50, 24, -1},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        const TShadingDrawing d = ProfileDrawing(r.g, 250, 400, TShadingInput::None);
        EXPECT_NEAR(static_cast<double>(d.Scale), r.scale, 1e-9);
        ASSERT_EQ(d.Shapes.size(), 6u);
        EXPECT_EQ(d.Shapes[0].B, (TPixel{24, r.yt}));
        EXPECT_EQ(d.Shapes[1].A, (TPixel{8, 350}));
        EXPECT_EQ(d.Shapes[2].A, (TPixel{24, r.yo - 8}));
        EXPECT_EQ(d.Shapes[2].B, (TPixel{r.xo, r.yo}));
        EXPECT_EQ(d.Shapes[3].A, (TPixel{16, r.yt - 1}));
        EXPECT_EQ(d.Shapes[4].A, (TPixel{234, r.yh}));
        EXPECT_EQ(d.Shapes[4].Fill, TShapeFill::Obstacle);
    }
    // The ray of 45°: D = √(400² + 250²) = 471.70; cos·D = sin·D = 333.54 → 334.
    const TShadingDrawing d =
        ProfileDrawing({0, 0, 0, 0, 0, 0.5L, 0, 1, 45}, 250, 400, TShadingInput::DeltaH);
    EXPECT_EQ(d.Shapes[5].Points, (std::vector<TPixel>{{234, 350}, {24, 350}, {358, 16}}));
    EXPECT_EQ(d.Shapes[5].Color, TShapeColor::DarkGrey);
    ASSERT_EQ(d.Shapes.size(), 7u);
    EXPECT_EQ(d.Shapes[6].Points, (std::vector<TPixel>{{24, 150}, {24, 50}}));
    EXPECT_EQ(d.Shapes[6].Color, TShapeColor::Red);
}

// Values read from a file may be anything: no division by zero, no pixel out of an int.
TEST(ShadingDrawings, NegativeAndExtremeValuesStayDrawable) {
    const long double huge = std::numeric_limits<long double>::max();
    const TShadingGeometry rows[] = {
        {-1, -1, -5, -5, -1, -5, -1, -1, -30},                          // every distance negative
        {0, 0, -0.75L, -0.75L, 1.5L, -1.5L, 0, 1.5L, 0},                // totals exactly 0
        {0, 0, -0.7499999L, -0.75L, 1.5L, -1.4999999L, 0, 1.5L, 89.9L}, // totals near 0
        {huge, 0, huge, 0, huge, huge, huge, huge, 1e30L},
        {std::nanl(""), 0, 0, 0, 1, std::nanl(""), 0, 1, std::nanl("")},
    };
    for (const TShadingGeometry &g : rows)
        for (int size : {0, 1, 300}) {
            const TShadingDrawing plan = PlanDrawing(g, size, size, TShadingInput::DeltaLFin);
            const TShadingDrawing profile = ProfileDrawing(g, size, size, TShadingInput::DeltaH);
            // Positions are held within a million pixels (a few more for the borders drawn
            // around them), far inside an int.
            constexpr int limit = 1000000 + 100;
            for (const TShadingDrawing *d : {&plan, &profile})
                for (const TShape &s : d->Shapes) {
                    EXPECT_LE(std::abs(s.A.X), limit);
                    EXPECT_LE(std::abs(s.A.Y), limit);
                    EXPECT_LE(std::abs(s.B.X), limit);
                    EXPECT_LE(std::abs(s.B.Y), limit);
                }
        }
}

} // namespace
} // namespace calv::ui
