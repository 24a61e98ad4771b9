/*
 * Turns a stack of material layers, interior side first, into resistances, a U value, temperature
 * and vapour profiles, a condensation test, heat capacity, pixel geometry and result rows.
 * Editable sections are first reduced to the layers that count. Calculate then keeps the
 * resistances beside the layers and writes the exterior-face temperature and pressures into the
 * layers themselves. The condensation test, the drawing and the per-layer resistance read that
 * stored state, so Calculate must run before them, and again after a layer is added. Filling the
 * result rows runs it by itself; heat capacity and total thickness need only the layers.
 */
#include "refdata/construction.h"

#include "core/toolbox/helpers.h"
#include "core/toolbox/mem_table.h"
#include "core/toolbox/physics.h"

#include <algorithm>
#include <cmath>

namespace calv {

namespace {

// Surface resistances in m²K/W: the interior one follows the surface class, the exterior one what
// adjoins the construction.
constexpr long double RsiRoof = 0.10L;
constexpr long double RsiFloor = 0.17L;
constexpr long double RsiWall = 0.13L;
constexpr long double RseAir = 0.04L;
constexpr long double RseOther = 0.13L;
// Stands in when a neighbouring layer gives no positive emissivity, or when there is no neighbour.
constexpr long double UnknownEmissivity = 0.9L;
constexpr long double RadiationFactor = 2.268e-7L; // 4 σ, W/(m²K⁴)
constexpr long double KelvinOffset = 273.15L;
constexpr long double MaxActiveDepth = 0.1L; // m
constexpr int MinDrawWidth = 4;
constexpr int DrawMargin = 20;
// Composites nest a level or two; the bound only keeps a damaged layer list from recursing
// without end.
constexpr int MaxNesting = 64;

// Any class other than roof or floor takes the wall value, so an unlisted code still yields a
// positive resistance.
long double SurfaceRsi(int surfaceClass) {
    switch (surfaceClass) {
    case SurfaceClassRoof:
        return RsiRoof;
    case SurfaceClassFloor:
        return RsiFloor;
    default:
        return RsiWall;
    }
}

// Nearest integer, ties to the even one.
int RoundHalfEven(long double x) {
    // The floor alone rounds ties up; the correction takes an odd result back by one. 2.5 gives 3,
    // which is odd, so 2; 3.5 gives 4, which stays.
    long double r = std::floor(x + 0.5L);
    if (r - x == 0.5L && std::fmod(r, 2.0L) != 0)
        r -= 1;
    return static_cast<int>(r);
}

// Sums density × specific heat × depth over the part of the material that lies within remaining;
// the division by 1000 turns J into kJ. A layer of 1800 kg/m³ and 840 J/(kg K), 0.2 m thick with
// 0.1 m remaining, gives 151.2 kJ/(m²K). noStorage and stopped are shared by the whole recursion,
// while remaining is a copy at each level.
long double HeatCapacityAt(const TMaterial &m, const TMaterial *&noStorage, long double thickness,
                           long double remaining, int depth, bool &stopped) {
    if (!m.IsComposite())
        return m.Density * m.Spec_Heat * std::min(thickness, remaining) / 1000;
    long double sum = 0;
    for (const auto &layer : m.Layers) {
        // Once stopped is set in a nested composite, the enclosing walks end here too, keeping the
        // heat summed so far.
        if (remaining <= 0 || stopped)
            break;
        const long double d = layer.GetLayerThickness();
        const TMaterial *sub = layer.Material;
        if (sub != nullptr) {
            if (sub->IsComposite() && depth < MaxNesting) {
                // A nested composite holds no heat data of its own: walk its layers instead.
                sum += HeatCapacityAt(*sub, noStorage, d, remaining, depth + 1, stopped);
            } else if (sub->Spec_Heat == 0) {
                // Zero specific heat ends the walk instead of being skipped: layers behind this
                // one are not counted.
                noStorage = sub;
                stopped = true;
            } else {
                sum += sub->Density * sub->Spec_Heat * std::min(d, remaining) / 1000;
            }
        }
        // The layer uses up its full thickness even without a material, and a nested composite is
        // charged here because its own walk only changed a copy.
        remaining -= d;
    }
    return sum;
}

// Sorts the sub-materials of a composite by nesting depth, with levels[0] holding its direct
// layers. For a composite of B and Z, where B is made of X and Y, the levels are {B, Z} and {X,
// Y}. Materials met twice are entered twice.
void CollectLevels(const TMaterial &m, int depth,
                   std::vector<std::vector<const TMaterial *>> &levels) {
    if (depth >= MaxNesting)
        return;
    for (const auto &layer : m.Layers) {
        if (layer.Material == nullptr)
            continue;
        // The level is created only when a material is found for it, so a composite without usable
        // layers leaves no empty level behind.
        if (levels.size() <= static_cast<std::size_t>(depth))
            levels.resize(static_cast<std::size_t>(depth) + 1);
        levels[static_cast<std::size_t>(depth)].push_back(layer.Material);
    }
    for (const auto &layer : m.Layers)
        if (layer.Material != nullptr && layer.Material->IsComposite())
            CollectLevels(*layer.Material, depth + 1, levels);
}

} // namespace

// ---- one layer ---------------------------------------------------------------------------------

long double GetThermalResistance(const TMaterial &material, int surfaceClass, long double thickness,
                                 long double emissivity1, long double emissivity2,
                                 long double meanTemperature) {
    // Written as a negation so that NaN is turned away along with zero and negative values; the
    // divisions below rely on a positive thickness.
    if (!(thickness > 0))
        return 0;
    if (!material.IsAir()) {
        // Without a conductivity the layer adds no resistance rather than an infinite one.
        const long double lambda = material.GetConductivity();
        return lambda > 0 ? thickness / lambda : 0;
    }
    // Convection part in W/(m²K). The term 0.025 / thickness is conduction through still air and
    // wins in narrow gaps: at 0.01 m it gives 2.5, above the wall's 1.25, while at 0.05 m it gives
    // 0.5 and the 1.25 holds. An unlisted class keeps 0 and is left with radiation alone.
    long double ha = 0;
    switch (surfaceClass) {
    case SurfaceClassRoof:
        ha = std::max(1.95L, 0.025L / thickness);
        break;
    case SurfaceClassFloor:
        ha = std::max(0.12L * std::pow(thickness, -0.44L), 0.025L / thickness);
        break;
    case SurfaceClassWall:
        ha = std::max(1.25L, 0.025L / thickness);
        break;
    default:
        break;
    }
    long double e = 0;
    // Effective emissivity of two parallel faces; two faces of 0.9 give 1 / (1.111 + 1.111 - 1),
    // about 0.818. A face without a positive emissivity switches radiation off here, so a caller
    // who wants a default must put it in first, as Calculate does.
    if (emissivity1 > 0 && emissivity2 > 0) {
        const long double denominator = 1 / emissivity1 + 1 / emissivity2 - 1;
        if (denominator > 0)
            e = 1 / denominator;
    }
    // Radiation grows with the cube of the absolute temperature, hence the change to kelvin. For a
    // 0.05 m wall gap at 15 °C between faces of 0.9, radiation adds about 4.44 to the 1.25 of
    // convection, so h is about 5.69 and the resistance about 0.176 m²K/W.
    const long double tm = meanTemperature + KelvinOffset;
    const long double h = ha + e * tm * tm * tm * RadiationFactor;
    return h > 0 ? 1 / h : 0;
}

// For a plain material without specific heat the result is 0 and noStorage stays null: only a
// composite's walk names a culprit. Callers must test both to find out which material stores
// nothing.
long double GetHeatCapacity(const TMaterial &material, const TMaterial *&noStorage,
                            long double thickness, long double remaining) {
    noStorage = nullptr;
    bool stopped = false;
    return HeatCapacityAt(material, noStorage, thickness, remaining, 0, stopped);
}

// ---- building a construction ---------------------------------------------------------------

TMaterialsDef TMaterialsDef::CreateFromArrays(const TMaterialList &list, const Variant &identifiers,
                                              const Variant &thicknesses) {
    TMatSections sections;
    list.ArraysToSections(identifiers, thicknesses, sections);
    return CreateFromSections(sections);
}

TMaterialsDef TMaterialsDef::CreateFromLists(const TMaterialList &list, const TAString &identifiers,
                                             const std::vector<long double> &thicknesses) {
    TMatSections sections;
    list.ListsToSections(identifiers, thicknesses, sections);
    return CreateFromSections(sections);
}

// Keeps the positions in the sections next to the thicknesses, so a calculated layer can be traced
// back to the one being edited. The positions hold only as long as the sections are not changed.
std::vector<TCalculatedLayer> CalculatedLayers(const TMatSections &sections) {
    std::vector<TCalculatedLayer> kept;
    const auto materialOf = [&](const TLayerPos &p) {
        return sections[p.Section][p.Index].Material;
    };
    for (std::size_t s = 0; s < sections.size(); ++s) {
        for (std::size_t i = 0; i < sections[s].size(); ++i) {
            const TMatSectionLayer &layer = sections[s][i];
            if (layer.Material == nullptr)
                continue;
            long double d = layer.Thickness;
            // The thickness given in the section counts only when the material has none of its
            // own.
            if (const long double own = layer.Material->GetThickness(); own > 0)
                d = own;
            // Air is refused while nothing has been kept, which drops leading air layers however
            // many there are. Air, brick, air, plaster, air therefore becomes brick, air, plaster,
            // the last air being removed below.
            if (d > 0 && (!kept.empty() || !layer.Material->IsAir()))
                kept.push_back({{s, i}, d});
        }
    }
    // The first kept layer is never air, so this stops there at the latest.
    while (!kept.empty() && materialOf(kept.back().Pos)->IsAir())
        kept.pop_back();
    return kept;
}

TMaterialsDef TMaterialsDef::CreateFromSections(const TMatSections &sections) {
    TMaterialsDef def;
    for (const TCalculatedLayer &layer : CalculatedLayers(sections))
        def.AddLayer(sections[layer.Pos.Section][layer.Pos.Index].Material, layer.Thickness);
    return def;
}

// The only way into m_layers; turning null away here is what lets the other methods use
// layer.Material without a test.
void TMaterialsDef::AddLayer(TMaterial *material, long double thickness) {
    if (material != nullptr)
        m_layers.emplace_back(material, thickness);
}

// at() throws std::out_of_range for a bad index; a negative one becomes a huge unsigned value and
// throws as well.
const TMaterialRef &TMaterialsDef::Layer(int index) const {
    return m_layers.at(static_cast<std::size_t>(index));
}

long double TMaterialsDef::TotalThickness() const {
    long double sum = 0;
    for (const auto &layer : m_layers)
        sum += layer.Thickness;
    return sum;
}

// ---- U value and profiles --------------------------------------------------------------------

long double TMaterialsDef::Calculate(const TConstructionConditions &c, TConstructionResult &r) {
    // Resets the caller's result first, so the early returns below hand back U = -1 and no values
    // of an earlier run.
    r = TConstructionResult{};
    r.Rsi = SurfaceRsi(c.SurfaceClass);
    // Only the masked bits choose the case. A strongly ventilated air space takes the interior
    // resistance on the outside too.
    switch (c.ExteriorKind & AdjacencyMask) {
    case ExteriorAir:
        r.Rse = c.Ventilated == 1 ? r.Rsi : RseAir;
        break;
    case ExteriorGround:
        r.Rse = 0;
        break;
    default:
        r.Rse = RseOther;
        break;
    }
    // Must follow the switch: the ventilated case copies Rsi into Rse and needs the value from
    // before it is zeroed.
    if (c.RsiNull == 1)
        r.Rsi = 0;

    const std::size_t n = m_layers.size();
    // Sized before the empty check, so that LayerResistance never reports values of a former
    // stack.
    m_resistances.assign(n, 0);
    if (n == 0)
        return r.U;

    const long double dT = c.TempInt - c.TempExt;
    // Air layers are evaluated at (Ti - Te)/2 °C, not at the mean; stored U values rely on it.
    const long double airTemperature = dT / 2;
    std::vector<long double> vapour(n, 0);
    long double sumR = 0, sumS = 0, sumD = 0;
    for (std::size_t j = 0; j < n; ++j) {
        const TMaterialRef &layer = m_layers[j];
        const TMaterial &m = *layer.Material;
        // An air layer radiates between the faces of its neighbours, so the emissivities come from
        // the layers on either side and not from the layer itself.
        long double e1 = j > 0 ? m_layers[j - 1].Material->GetEmissivity() : 0;
        long double e2 = j + 1 < n ? m_layers[j + 1].Material->GetEmissivity() : 0;
        if (!(e1 > 0))
            e1 = UnknownEmissivity;
        if (!(e2 > 0))
            e2 = UnknownEmissivity;
        m_resistances[j] =
            GetThermalResistance(m, c.SurfaceClass, layer.Thickness, e1, e2, airTemperature);
        // Vapour resistance as an equivalent air thickness: 0.2 m with factors 5 and 10 counts as
        // 1.5 m.
        vapour[j] = layer.Thickness * (m.GetMuMin() + m.GetMuMax()) / 2;
        sumR += m_resistances[j];
        sumS += vapour[j];
        sumD += layer.Thickness;
    }
    r.TotalResistance = sumR + r.Rsi + r.Rse;
    // On this exit the layers' face values are left as they were, so U = -1 also means that the
    // profile must not be used.
    if (!(r.TotalResistance > 0))
        return r.U;
    const long double rt = r.TotalResistance;

    // Layers without any vapour resistance share the pressure drop by thickness, as equal
    // small factors would; with no thickness either, in equal parts.
    if (!(sumS > 0)) {
        for (std::size_t j = 0; j < n; ++j)
            vapour[j] = sumD > 0 ? m_layers[j].Thickness : 1;
        sumS = sumD > 0 ? sumD : static_cast<long double>(n);
    }

    // Temperature falls in proportion to resistance. With 20 °C inside, -10 °C outside, Rsi 0.13,
    // Rse 0.04 and one layer of 2.83, the total is 3.00: Tsi is 20 - 30 × 0.13 / 3 = 18.7 °C, Tse
    // is -9.6 °C and U is rounded to 0.33.
    r.Tsi = c.TempInt - dT * r.Rsi / rt;
    r.VapourInt = c.HRInt * SaturationVapourPressure(c.TempInt);
    r.SaturationSi = SaturationVapourPressure(r.Tsi);
    const long double vapourExt = c.HRExt * SaturationVapourPressure(c.TempExt);
    const long double dP = r.VapourInt - vapourExt;
    // Both running values start at the interior surface and step through the layers. The
    // temperature ends at Tse, since Rse is still to come; the vapour pressure ends at the
    // exterior value, because surface resistances take no share of its drop.
    long double t = r.Tsi, p = r.VapourInt;
    for (std::size_t j = 0; j < n; ++j) {
        t -= dT * m_resistances[j] / rt;
        p -= dP * vapour[j] / sumS;
        m_layers[j].FaceTemperature = t;
        m_layers[j].FaceVapourPressure = p;
        m_layers[j].FaceSaturationPressure = SaturationVapourPressure(t);
    }
    r.Tse = c.TempExt + dT * r.Rse / rt;
    r.VapourLast = m_layers.back().FaceVapourPressure;
    r.SaturationLast = m_layers.back().FaceSaturationPressure;
    r.U = RoundTo(1 / rt, 2);
    return r.U;
}

// Checked against the stored resistances and not against the layers, so a layer added since the
// last Calculate also gives 0.
long double TMaterialsDef::LayerResistance(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= m_resistances.size())
        return 0;
    return m_resistances[static_cast<std::size_t>(index)];
}

// Compares the pressures at the interior surface, then at the exterior face of each layer, then in
// the outside air. It looks at faces only, not at points within a layer, and equal pressures are
// not a risk.
bool TMaterialsDef::HasCondensationRisk(long double tempExt, long double hrExt,
                                        long double saturationSi, long double vapourInt) const {
    if (m_layers.empty())
        return false;
    if (vapourInt > saturationSi)
        return true;
    for (const auto &layer : m_layers)
        if (layer.FaceVapourPressure > layer.FaceSaturationPressure)
            return true;
    // As saturation pressure is positive, this amounts to asking whether the exterior humidity
    // exceeds 1.
    const long double psatExt = SaturationVapourPressure(tempExt);
    return hrExt * psatExt > psatExt;
}

bool TMaterialsDef::HasCondensationRisk(const TConstructionConditions &conditions,
                                        const TConstructionResult &result) const {
    return HasCondensationRisk(conditions.TempExt, conditions.HRExt, result.SaturationSi,
                               result.VapourInt);
}

// ---- heat capacity -------------------------------------------------------------------------

long double TMaterialsDef::GetHeatCapacity(const TMaterial *&noStorage) const {
    // insulationDepth is the distance from the interior to the start of an insulating layer; with
    // several of them, the one nearest the exterior sets it.
    long double total = 0, insulationDepth = 0;
    for (const auto &layer : m_layers) {
        if (layer.Material->GetConductivity() < InsulationConductivity)
            insulationDepth = total;
        total += layer.Thickness;
    }
    // Heat is counted down to the insulation, to 0.1 m or, in thin constructions, to the middle.
    // With 0.07 m before 0.03 m of insulation, half is 0.05 m and becomes the limit; with 0.22 m
    // before 0.10 m, half is 0.16 m and the limit is 0.1 m.
    const long double half = total / 2;
    long double active = 0;
    if (half < MaxActiveDepth && insulationDepth > half)
        active = half;
    else
        active = std::min(insulationDepth, MaxActiveDepth);

    noStorage = nullptr;
    long double sum = 0, remaining = active;
    for (const auto &layer : m_layers) {
        if (!(remaining > 0))
            break;
        // sub stays null for a plain material, so a zero result is what identifies one that stores
        // nothing. Later layers overwrite noStorage.
        const TMaterial *sub = nullptr;
        const long double cj =
            calv::GetHeatCapacity(*layer.Material, sub, layer.Thickness, remaining);
        remaining -= layer.Thickness;
        // A composite whose walk stopped names its sub-material even when it stored some heat.
        if (sub != nullptr)
            noStorage = sub;
        else if (cj == 0)
            noStorage = layer.Material;
        sum += cj;
    }
    return sum;
}

// ---- drawing -------------------------------------------------------------------------------

void TMaterialsDef::LayoutWidths(int totalWidth) {
    // Widths are shared out in two passes: layers that would be too thin to see get the minimum,
    // then the others divide what is left by thickness. For 0.01 m and 0.29 m on 100 pixels, the
    // first comes to 3 and is raised to 4, and the second gets 96.
    const long double total = TotalThickness();
    if (!(total > 0)) {
        for (auto &layer : m_layers)
            layer.DrawWidth = MinDrawWidth;
        return;
    }
    long double restThickness = total;
    long double restWidth = totalWidth;
    std::vector<bool> thin(m_layers.size(), false);
    for (std::size_t i = 0; i < m_layers.size(); ++i) {
        const int w = RoundHalfEven(m_layers[i].Thickness / total * totalWidth);
        if (w < MinDrawWidth) {
            thin[i] = true;
            m_layers[i].DrawWidth = MinDrawWidth;
            restThickness -= m_layers[i].Thickness;
            restWidth -= MinDrawWidth;
        }
    }
    for (std::size_t i = 0; i < m_layers.size(); ++i) {
        if (thin[i])
            continue;
        // More minimum-width layers than the canvas can hold make restWidth negative; the clamp
        // below then gives 0. Separate rounding means the widths need not add up exactly to
        // totalWidth.
        const int w = restThickness > 0
                          ? RoundHalfEven(m_layers[i].Thickness / restThickness * restWidth)
                          : 0;
        m_layers[i].DrawWidth = std::max(w, 0);
    }
}

std::uint32_t TMaterialsDef::LayerColor(int index) const {
    return Layer(index).Material->GetColor();
}

int TMaterialsDef::LayerBrushStyle(int index) const {
    return Layer(index).Material->GetBrushStyle();
}

TConstructionDrawing TMaterialsDef::DrawGeometry(int width, int height,
                                                 const TConstructionConditions &c,
                                                 const TConstructionResult &r) {
    TConstructionDrawing g;
    if (m_layers.empty())
        return g;
    // The ends of both curves are enough for the scale, as the pressures run steadily from the
    // interior surface to the last face.
    const long double pressures[] = {r.SaturationSi, r.VapourInt, r.VapourLast, r.SaturationLast};
    const long double pMin = *std::min_element(std::begin(pressures), std::end(pressures));
    const long double pMax = *std::max_element(std::begin(pressures), std::end(pressures));
    const long double h = height;
    // Equal pressures have no scale: every pressure lies at its bottom.
    auto yP = [&](long double p) { return pMax > pMin ? h - h * (p - pMin) / (pMax - pMin) : h; };
    const long double dT = c.TempInt - c.TempExt;
    // yT divides by dT, so it may be called only under this flag.
    const bool temperatureLine = dT != 0;
    // The warmer side is at the top.
    auto yT = [&](long double t) {
        const long double y = h * (c.TempInt - t) / dT;
        return dT > 0 ? y : h - y;
    };

    // Writes DrawWidth into the layers, which the loop below reads; this is why the method is not
    // const.
    LayoutWidths(width - 2 * DrawMargin);
    int x = DrawMargin;
    if (temperatureLine) {
        g.Temperature.push_back({0, yT(c.TempInt)});
        g.Temperature.push_back({static_cast<long double>(x), yT(r.Tsi)});
    }
    g.Saturation.push_back({static_cast<long double>(x), yP(r.SaturationSi)});
    g.Vapour.push_back({static_cast<long double>(x), yP(r.VapourInt)});
    for (std::size_t i = 0; i < m_layers.size(); ++i) {
        const TMaterialRef &layer = m_layers[i];
        const int w = layer.DrawWidth;
        // Widths of 4 and 96 starting at 20 give the positions 20, 23 and, after the loop, 118.
        g.Positions.push_back(x);
        g.Widths.push_back(w);
        g.Colors.push_back(layer.Material->GetColor());
        g.BrushStyles.push_back(layer.Material->GetBrushStyle());
        const long double right = static_cast<long double>(x) + w;
        if (temperatureLine)
            g.Temperature.push_back({right, yT(layer.FaceTemperature)});
        g.Saturation.push_back({right, yP(layer.FaceSaturationPressure)});
        g.Vapour.push_back({right, yP(layer.FaceVapourPressure)});
        // Neighbouring layers share their border.
        x += w - 1;
    }
    g.Positions.push_back(x);
    if (temperatureLine)
        g.Temperature.push_back({static_cast<long double>(width), yT(c.TempExt)});
    return g;
}

// ---- result rows ---------------------------------------------------------------------------

long double TMaterialsDef::FillResultTable(const TConstructionConditions &c,
                                           const TMaterialList &list,
                                           std::vector<TLayerResultRow> &rows) {
    if (m_layers.empty())
        return 0;
    // Calculate must run before the rows are built, since they read the face values and
    // resistances it stores.
    TConstructionResult r;
    const long double u = Calculate(c, r);
    if (u < 0)
        return u;
    auto round1 = [](long double v) { return RoundTo(v, 1); };
    const long double psatInt = SaturationVapourPressure(c.TempInt);
    const long double psatExt = SaturationVapourPressure(c.TempExt);
    // Rows are appended after those the caller already has. The order is interior air, interior
    // surface, the layers, then exterior air.
    rows.push_back({list.Translate("MatRes1", "Intérieur"), 0, 0, round1(c.TempInt),
                    round1(c.HRInt * psatInt), round1(psatInt), 0});
    // The conductance is the reciprocal of the surface resistance, with 0 where that resistance is
    // switched off.
    rows.push_back({list.Translate("MatRes2", "Couche limite"), r.Rsi != 0 ? 1 / r.Rsi : 0, 0,
                    round1(r.Tsi), round1(r.VapourInt), round1(r.SaturationSi), 0});
    long double depth = 0;
    for (std::size_t j = 0; j < m_layers.size(); ++j) {
        const TMaterialRef &layer = m_layers[j];
        const TMaterial &m = *layer.Material;
        depth += layer.Thickness;
        // The equivalent value, so that a composite shows what the calculation used.
        long double conductance = m.GetConductivity();
        // Air has a resistance that depends on its surroundings, so its value is worked back from
        // the last calculation: 0.05 m at 0.176 m²K/W shows about 0.28 W/(m K).
        if (m.IsAir())
            conductance = m_resistances[j] > 0 ? layer.Thickness / m_resistances[j] : 0;
        rows.push_back({m.GetName(list.CurrentLanguage()), conductance, layer.Thickness,
                        round1(layer.FaceTemperature), round1(layer.FaceVapourPressure),
                        round1(layer.FaceSaturationPressure), depth});
    }
    rows.push_back({list.Translate("MatRes3", "Extérieur"), r.Rse != 0 ? 1 / r.Rse : 0, 0,
                    round1(c.TempExt), round1(c.HRExt * psatExt), round1(psatExt), depth});
    return u;
}

long double TMaterialsDef::FillResultTable(std::int64_t rowKey, const TConstructionConditions &c,
                                           const TMaterialList &list, TMemTable &table) {
    // Rows are collected first, so the table is untouched when there is nothing to report. The
    // values go in by position, with the empty first one leaving the key to the table.
    std::vector<TLayerResultRow> rows;
    const long double u = FillResultTable(c, list, rows);
    for (const auto &row : rows)
        table.AppendValues(
            {std::monostate{}, rowKey, row.Name, static_cast<double>(row.Conductance),
             static_cast<double>(row.Thickness), static_cast<double>(row.Temperature),
             static_cast<double>(row.VapourPressure), static_cast<double>(row.SaturationPressure),
             static_cast<double>(row.Depth)});
    return u;
}

// ---- materials used --------------------------------------------------------------------------

void TMaterialsDef::CollectMaterials(
    std::vector<std::pair<std::string, const TMaterial *>> &list) const {
    for (const auto &layer : m_layers) {
        // Deepest layers of composites first, then the shallower ones, then the layer's own.
        std::vector<std::vector<const TMaterial *>> levels;
        // A plain material normally yields no levels and adds only itself. For a composite A of B
        // and Z, with B made of X and Y, the order is X, Y, B, Z, A.
        CollectLevels(*layer.Material, 0, levels);
        for (auto level = levels.rbegin(); level != levels.rend(); ++level)
            for (const TMaterial *m : *level)
                list.emplace_back(m->uqId, m);
        list.emplace_back(layer.Material->uqId, layer.Material);
    }
}

} // namespace calv
