#pragma once
// The energy-flow diagram as geometry: a house in section with the gains entering from the
// left, the losses leaving to the right and at the top, each band as thick as its share. The
// window paints what this computes; it knows nothing of buildings.
#include <array>
#include <vector>

namespace calv {

// Options of the diagram, as bits.
enum TEnergyFlowOption : unsigned {
    eboShowHeater = 1U << 0U,
    eboHideZero = 1U << 1U,
    eboHideInput0 = 1U << 2U,
    eboHideInput1 = 1U << 3U,
    eboHideInput2 = 1U << 4U,
    eboHideOutput0 = 1U << 5U, // the heater's technical losses; Output1..6 follow
};
constexpr unsigned EnergyFlowHideOutput(int n) {
    return eboHideOutput0 << static_cast<unsigned>(n);
}

inline constexpr int EnergyFlowIndexes = 11;

// Eleven values by index: 0-2 the inputs (internal gains, solar gains, heater's final energy),
// 5-10 the outputs (rejected gains, roof, walls, windows, ventilation, floor); 3 (the heater's
// part covering the demand) and 4 (its technical losses) are derived.
class TEnergyFlowValues {
public:
    TEnergyFlowValues();
    // Indexes 0-2 and 5-10; a negative value stores 0; other indexes are ignored.
    void Set(int index, long double value);
    // The stored value, or the derived one for 3 and 4.
    long double Get(int index) const;
    void SetOptions(unsigned options) { m_options = options; }
    unsigned Options() const { return m_options; }
    bool Visible(int index) const;
    long double VisibleValue(int index) const { return Visible(index) ? Get(index) : 0; }

private:
    std::array<long double, EnergyFlowIndexes> m_values{};
    unsigned m_options = eboShowHeater;
};

struct TPixel {
    int X = 0, Y = 0;
    bool operator==(const TPixel &) const = default;
};

// Unrounded anchors, for the painter's heater and for tests.
struct TEnergyFlowAnchors {
    std::array<double, EnergyFlowIndexes> T{}; // band thickness by index
    std::array<double, EnergyFlowIndexes> P{}; // band position by index
    double G = 0, XL = 0, XR = 0, XC = 0, XEL = 0, XER = 0, YR = 0, YEL = 0, YER = 0, YR2 = 0;
    double XO = 0, Y0 = 0;
};

struct TEnergyFlowHeater {
    TPixel TopLeft, BottomRight;
    int LineY = 0;                   // the horizontal line one third down
    TPixel Centre;                   // of the gauge
    int Radius = 0;                  // of the gauge's circle (t = r / 4)
    std::array<TPixel, 3> Needles{}; // ends, from the centre
};

struct TEnergyFlowPicture {
    // Nothing but the background when false (a control of 10 px or less).
    bool Drawn = false;
    std::vector<std::vector<TPixel>> House; // polylines, in the house pen
    std::vector<std::vector<TPixel>> Bands; // polygons, in the energies pen and brush
    bool HeaterShown = false;
    TEnergyFlowHeater Heater;
};

TEnergyFlowAnchors EnergyFlowAnchors(const TEnergyFlowValues &values, int width, int height);
TEnergyFlowPicture EnergyFlowGeometry(const TEnergyFlowValues &values, int width, int height);

} // namespace calv
