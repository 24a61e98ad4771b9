#pragma once
// The layered construction of an opaque element: two parallel stored lists (material
// identifiers and layer thicknesses) with the climate of the vapour profile and two surface
// flags, evaluated through the reference material list. Envelopes, partial surfaces, doors,
// roller-blind boxes and transparent-insulation walls all store it under the same keys; each
// class names its own handles once in a TLayerHandles and uses the operations below.
#include "core/element.h"
#include "core/toolbox/not_copied.h"
#include "refdata/construction.h"
#include "refdata/material.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

namespace calv {

// The declarations of the construction's lists and climate, in file order ("U_Element_calculated"
// to "U_Element_Width"), placed into each layered component's table.
constexpr std::array<PropDecl, 7> LayerDecls() {
    return {
        Int("U_Element_calculated", "0"), Real("U_Element_HRExt", "0.7"),
        Real("U_Element_HRInt", "0.5"),   Real("U_Element_TempExt", "-10"),
        Real("U_Element_TempInt", "20"),  TextList("U_Element_Type", ""),
        RealList("U_Element_Width", "0"),
    };
}

// The handles of one class's layered-construction properties.
struct TLayerHandles {
    PropId<TextList> Types;  // "U_Element_Type"
    PropId<RealList> Widths; // "U_Element_Width", m
    PropId<Int> Calculated;  // "U_Element_calculated": 1 from the layers, 0 the fixed values
    PropId<Int> RsiNull;     // "RsiNull"
    PropId<Int> Ventilated;  // "VentilatedWall"
    PropId<Real> TempInt, TempExt, HRInt, HRExt;
    PropId<Real> UValue; // fixed "U_Value"
    // Fixed "Cm" and "Cm2", kJ/(m²K); none for an element that stores no capacity.
    std::optional<PropId<Real>> Cm;
    std::optional<PropId<Real>> Cm2;
};

// The layers' U of one element, kept from one calculation to the next (the readiness check, the
// passes of the calculation and the report each ask it) with everything it was worked out from:
// the two stored lists (the model's while they follow it), the conditions, and the material list
// (a list never changes once shared: an edit makes another). Anything different and it is worked
// out anew. Empty until first kept (an
// element that is never calculated pays a pointer); a copied element starts empty.
class TLayersUMemo {
public:
    // The kept U when every input is the same, bit for bit.
    std::optional<long double> Find(const TMaterialList &materials, const Variant &types,
                                    const Variant &widths,
                                    const TConstructionConditions &conditions) const;
    void Keep(const TMaterialList &materials, const Variant &types, const Variant &widths,
              const TConstructionConditions &conditions, long double u);

private:
    struct TKept {
        std::uint64_t MaterialList = 0; // its Identity()
        Variant Types, Widths;
        TConstructionConditions Conditions;
        long double U = -1;
    };
    TNotCopied<std::unique_ptr<TKept>> m_kept;
};

// An element's layered construction, read through its getters (so a model's layers while the
// lists follow the model).
class TLayeredConstruction {
public:
    // memo: where the element keeps its layers' U between asks; none works it out every time.
    TLayeredConstruction(const TElement &element, const TLayerHandles &handles,
                         TLayersUMemo *memo = nullptr)
        : m_element(element), m_h(handles), m_memo(memo) {}

    // U in W/(m²K) rounded to 2 decimals for the given exterior (0 outside air, 1 ground, other
    // values neither) and heat-flow direction (surface class 1 roof, 2 floor, 3 wall); -1
    // without a usable layer.
    long double LayersUValue(int exteriorKind, int surfaceClass) const;
    // Effective heat capacity in kJ/(m²K); -1 without a usable layer.
    long double LayersCm() const;
    bool IsCalculated() const { return m_element.Get(m_h.Calculated) != 0; }
    // The layers' value when calculated (-1 passes through), else the fixed one.
    long double EffectiveUValue(int exteriorKind, int surfaceClass) const;
    long double EffectiveCm() const;
    long double EffectiveCm2() const;

    TMaterialEditInfo GetMaterialEditInfo() const;
    // The identifiers of the layer list, then the materials of the calculated layers with the
    // layers of composites; duplicates are left to the caller.
    void CollectMaterials(TMaterialRefs &list) const;

private:
    const TElement &m_element;
    const TLayerHandles &m_h;
    TLayersUMemo *m_memo;
};

// Stores what the editor returns: the two lists, the humidities and the indoor temperature
// quietly, the outdoor temperature last with marking and notification (one refresh).
void SetMaterialEditInfo(TElement &element, const TLayerHandles &handles,
                         const TMaterialEditInfo &info);

// Older files named materials by a number above 1550 of at most five characters; those found
// in the material list become identifiers. Only an own list of two or more entries is touched;
// anything that is not such a number stays as it is. True when an entry changed.
bool ConvertLegacyLayerCodes(TElement &element, const TLayerHandles &handles);

// The two layer lists follow the model together: a thickness list that follows it takes the
// identifier list along (after a project was read).
void KeepLayerListsTogether(TElement &element, const TLayerHandles &handles);

} // namespace calv
