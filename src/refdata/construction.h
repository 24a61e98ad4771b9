#pragma once
// A construction ready for calculation: a stack of material layers from the interior to the
// exterior, with its surface resistances, U value, temperature and vapour-pressure profile
// (Glaser), condensation test, effective heat capacity, drawing layout and result rows.
#include "core/toolbox/domain_codes.h"
#include "core/toolbox/variant.h"
#include "refdata/material.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace calv {

class TMemTable;

// Exterior kinds (an envelope's adjacency; only the low seven bits carry the value).
inline constexpr int ExteriorAir = 0;
inline constexpr int ExteriorGround = 1;

// Below this conductivity a layer counts as insulation for the heat capacity.
inline constexpr long double InsulationConductivity = 0.06L;

// Where the construction sits and the climate of its profile.
struct TConstructionConditions {
    int ExteriorKind = ExteriorAir;
    int SurfaceClass = SurfaceClassWall;
    long double TempInt = 20;  // °C
    long double TempExt = -10; // °C
    long double HRInt = 0.5;   // relative humidity, fraction
    long double HRExt = 0.7;   // relative humidity, fraction
    int Ventilated = 0;        // 1: strongly ventilated air space outside
    int RsiNull = 0;           // 1: no interior surface resistance
};

// What Calculate returns besides the U value; pressures in Pa, temperatures in °C.
struct TConstructionResult {
    long double U = -1;           // W/(m²K), rounded to 2 decimals; -1 when not computable
    long double Rsi = 0, Rse = 0; // m²K/W, always set
    long double TotalResistance = 0;
    long double Tsi = 0;            // interior surface temperature
    long double SaturationSi = 0;   // saturation pressure at Tsi
    long double VapourInt = 0;      // interior vapour pressure
    long double Tse = 0;            // exterior surface temperature
    long double VapourLast = 0;     // vapour pressure at the last layer's exterior face
    long double SaturationLast = 0; // saturation pressure there
};

// One row of the per-layer result table; temperatures and pressures rounded to 1 decimal.
struct TLayerResultRow {
    std::string Name;
    long double Conductance = 0; // W/(m²K) for the surface rows, W/(m K) for a layer
    long double Thickness = 0;   // m
    long double Temperature = 0;
    long double VapourPressure = 0;
    long double SaturationPressure = 0;
    long double Depth = 0; // m from the interior surface
};

// Polyline of the drawing, in canvas pixels.
struct TDrawPoint {
    long double X = 0, Y = 0;
};

// Everything a canvas needs to draw a calculated construction; the widget paints it.
struct TConstructionDrawing {
    // Left x of each layer, then the right end: one entry more than the layers.
    std::vector<int> Positions;
    std::vector<int> Widths;
    std::vector<std::uint32_t> Colors; // 0xBBGGRR
    std::vector<int> BrushStyles;
    // Empty when the two temperatures are equal.
    std::vector<TDrawPoint> Temperature;
    std::vector<TDrawPoint> Saturation;
    std::vector<TDrawPoint> Vapour;
};

// Resistance of one layer in m²K/W. An air layer combines convection (by surface class) and
// radiation between its two bounding emissivities at meanTemperature (°C).
long double GetThermalResistance(const TMaterial &material, int surfaceClass, long double thickness,
                                 long double emissivity1, long double emissivity2,
                                 long double meanTemperature);

// kJ/(m²K) of one layer down to the remaining depth; a composite walks its own layers and stops
// at the first one without specific heat, which it names in noStorage.
long double GetHeatCapacity(const TMaterial &material, const TMaterial *&noStorage,
                            long double thickness, long double remaining);

// Where a layer lies in editable sections: its section and its index in that section.
struct TLayerPos {
    std::size_t Section = 0;
    std::size_t Index = 0;
    friend bool operator==(const TLayerPos &, const TLayerPos &) = default;
};

// A layer the calculation keeps, with the thickness it is calculated with (m).
struct TCalculatedLayer {
    TLayerPos Pos;
    long double Thickness = 0;
};

// The layers of the sections that the calculation keeps, interior side first: those with a
// material and a positive thickness (the material's own thickness winning), less air layers at
// either end.
std::vector<TCalculatedLayer> CalculatedLayers(const TMatSections &sections);

class TMaterialsDef {
public:
    TMaterialsDef() = default;

    // Unknown identifiers are skipped; see CreateFromSections for the layer rules.
    static TMaterialsDef CreateFromArrays(const TMaterialList &list, const Variant &identifiers,
                                          const Variant &thicknesses);
    // The same over the lists as an element holds them.
    static TMaterialsDef CreateFromLists(const TMaterialList &list, const TAString &identifiers,
                                         const std::vector<long double> &thicknesses);
    // A material's own thickness wins; layers without material or without positive thickness
    // are dropped, as are air layers at either end.
    static TMaterialsDef CreateFromSections(const TMatSections &sections);

    // Appends a layer as given, when the material is given.
    void AddLayer(TMaterial *material, long double thickness);

    int Count() const { return static_cast<int>(m_layers.size()); }
    bool Empty() const { return m_layers.empty(); }
    const TMaterialRef &Layer(int index) const;
    const std::vector<TMaterialRef> &Layers() const { return m_layers; }
    long double TotalThickness() const;

    // Fills the face values of every layer; U rounded half away from zero to 2 decimals, or
    // -1 when there is no layer or the total resistance is not positive.
    long double Calculate(const TConstructionConditions &conditions, TConstructionResult &result);
    // Resistance of a layer in the last Calculate; 0 before.
    long double LayerResistance(int index) const;

    // After Calculate.
    bool HasCondensationRisk(long double tempExt, long double hrExt, long double saturationSi,
                             long double vapourInt) const;
    bool HasCondensationRisk(const TConstructionConditions &conditions,
                             const TConstructionResult &result) const;

    // kJ/(m²K) over the active depth; noStorage: the last material met that stores no heat.
    long double GetHeatCapacity(const TMaterial *&noStorage) const;

    void LayoutWidths(int totalWidth);
    int LayerWidth(int index) const { return Layer(index).DrawWidth; }
    std::uint32_t LayerColor(int index) const;
    int LayerBrushStyle(int index) const;

    // Layout of the section and its three profiles on a canvas, after Calculate.
    TConstructionDrawing DrawGeometry(int width, int height,
                                      const TConstructionConditions &conditions,
                                      const TConstructionResult &result);

    // Runs Calculate and gives the interior, boundary-layer, per-layer and exterior rows; no
    // row when the construction has no layer (result 0) or cannot be calculated.
    long double FillResultTable(const TConstructionConditions &conditions,
                                const TMaterialList &list, std::vector<TLayerResultRow> &rows);
    // The same rows appended by position to a table of columns: automatic key, row key, name,
    // conductance, thickness, temperature, vapour pressure, saturation pressure, depth.
    long double FillResultTable(std::int64_t rowKey, const TConstructionConditions &conditions,
                                const TMaterialList &list, TMemTable &table);

    // (uqId, material) of every material used, the layers of composites included; duplicates
    // are kept for the caller to drop.
    void CollectMaterials(std::vector<std::pair<std::string, const TMaterial *>> &list) const;

private:
    std::vector<TMaterialRef> m_layers;
    std::vector<long double> m_resistances; // of the last Calculate
};

} // namespace calv
