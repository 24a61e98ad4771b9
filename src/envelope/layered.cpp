/*
 * Works out the U-value and heat capacity of a layered construction from its stored identifiers
 * and thicknesses, or answers the fixed values while the element is not calculated. Build turns
 * the two lists into the definition that U, capacity and the material collection share.
 * LayersUValue asks the memo first, and the memo answers only when the material list, both layer
 * lists and all conditions are the same as when the value was kept. The free functions at the end
 * change an element's lists: they store the editor's result, turn old numbers into identifiers and
 * keep the two lists paired.
 */
#include "envelope/layered.h"

#include "building/calc_reference.h"
#include "core/toolbox/helpers.h"
#include "refdata/construction.h"

#include <algorithm>
#include <cmath>

namespace calv {

namespace {

// Old material numbers: whole numbers above this, written in at most five characters.
constexpr std::int32_t FirstOldMaterialNumber = 1550;
constexpr std::size_t MaxOldNumberLength = 5;

// Without a material list the definition is empty. The callers test Empty() and answer -1, so a
// missing list looks the same as an element without a usable layer.
TMaterialsDef Build(const TElement &e, const TLayerHandles &h) {
    const TMaterialList *materials = CalcMaterials();
    if (materials == nullptr)
        return {};
    return TMaterialsDef::CreateFromLists(*materials, e.Get(h.Types), e.Get(h.Widths));
}

// The value a getter reads: the model's while the property follows it. A value that is not
// stored (null) reads the declaration's fallback, the same for every element of the class.
template <class Tag> const Variant &StoredValue(const TElement &e, PropId<Tag> id) {
    // Climbs until an element holds a value of its own or has no model. The answer is a reference
    // into that element, so it holds only while the stored value stays in place.
    const TElement *at = &e;
    while (at->Model() && at->Prop(id).Inherited)
        at = at->Model();
    return at->Prop(id).Value;
}

// Equal bit for bit as far as a calculation can tell: -0 is not 0, a NaN never equal.
bool SameReal(long double a, long double b) {
    // 0 == -0 is true in floating point, so the signs are compared as well. A NaN fails the first
    // test, so an input holding one is worked out again on each ask.
    return a == b && std::signbit(a) == std::signbit(b);
}

bool SameStored(const Variant &a, const Variant &b) {
    if (a.IsReal() && b.IsReal())
        return SameReal(a.Real(), b.Real());
    // Arrays come back through this same function item by item, so {0.2, 0} and {0.2, -0} differ.
    // The sizes are tested first because std::equal reads as many items of y as x has.
    if (a.IsArray() && b.IsArray()) {
        const auto &x = a.Items();
        const auto &y = b.Items();
        return x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin(), SameStored);
    }
    return a == b;
}

bool SameConditions(const TConstructionConditions &a, const TConstructionConditions &b) {
    return a.ExteriorKind == b.ExteriorKind && a.SurfaceClass == b.SurfaceClass &&
           a.Ventilated == b.Ventilated && a.RsiNull == b.RsiNull &&
           SameReal(a.TempInt, b.TempInt) && SameReal(a.TempExt, b.TempExt) &&
           SameReal(a.HRInt, b.HRInt) && SameReal(a.HRExt, b.HRExt);
}

bool IsOldMaterialNumber(const std::string &entry) {
    std::int32_t number = 0;
    // "1551" passes, "1550" is not above the limit and "123456" is too long. The text is read as a
    // number before the limit is tested, so an ordinary identifier fails there.
    return entry.size() <= MaxOldNumberLength && TryTextToInt(entry, number) &&
           number > FirstOldMaterialNumber;
}

} // namespace

long double TLayeredConstruction::LayersUValue(int exteriorKind, int surfaceClass) const {
    TConstructionConditions c;
    c.ExteriorKind = exteriorKind;
    c.SurfaceClass = surfaceClass;
    c.RsiNull = m_element.Get(m_h.RsiNull);
    c.Ventilated = m_element.Get(m_h.Ventilated);
    c.TempInt = m_element.Get(m_h.TempInt);
    c.TempExt = m_element.Get(m_h.TempExt);
    c.HRInt = m_element.Get(m_h.HRInt);
    c.HRExt = m_element.Get(m_h.HRExt);
    const TMaterialList *materials = CalcMaterials();
    const Variant &types = StoredValue(m_element, m_h.Types);
    const Variant &widths = StoredValue(m_element, m_h.Widths);
    if (m_memo && materials)
        if (const std::optional<long double> kept = m_memo->Find(*materials, types, widths, c))
            return *kept;
    TMaterialsDef def = Build(m_element, m_h);
    // -1 is kept like any other result, so an element without a usable layer is also answered from
    // the memo next time.
    long double u = -1;
    if (!def.Empty()) {
        TConstructionResult result;
        u = def.Calculate(c, result);
    }
    // Kept after the working-out, which may have loaded the list.
    if (m_memo && materials)
        m_memo->Keep(*materials, types, widths, c, u);
    return u;
}

std::optional<long double> TLayersUMemo::Find(const TMaterialList &materials, const Variant &types,
                                              const Variant &widths,
                                              const TConstructionConditions &conditions) const {
    const std::shared_ptr<const TKept> k = m_kept.load(std::memory_order_acquire);
    // The single identity test comes first and the item-by-item list comparisons last, so a
    // changed list or climate is noticed cheaply. Only nullopt means "not kept"; a found -1 is a
    // valid answer.
    if (k == nullptr || k->MaterialList != materials.Identity() ||
        !SameConditions(k->Conditions, conditions) || !SameStored(k->Types, types) ||
        !SameStored(k->Widths, widths))
        return std::nullopt;
    return k->U;
}

void TLayersUMemo::Keep(const TMaterialList &materials, const Variant &types, const Variant &widths,
                        const TConstructionConditions &conditions, long double u) {
    m_kept.store(
        std::make_shared<const TKept>(TKept{materials.Identity(), types, widths, conditions, u}),
        std::memory_order_release);
}

long double TLayeredConstruction::LayersCm() const {
    const TMaterialsDef def = Build(m_element, m_h);
    if (def.Empty())
        return -1;
    const TMaterial *noStorage = nullptr;
    return def.GetHeatCapacity(noStorage);
}

long double TLayeredConstruction::EffectiveUValue(int exteriorKind, int surfaceClass) const {
    return IsCalculated() ? LayersUValue(exteriorKind, surfaceClass) : m_element.Get(m_h.UValue);
}

long double TLayeredConstruction::EffectiveCm() const {
    if (IsCalculated())
        return LayersCm();
    // An element that stores no capacity has no handle here and answers -1, the same value as
    // layers that give none.
    return m_h.Cm ? m_element.Get(*m_h.Cm) : -1;
}

long double TLayeredConstruction::EffectiveCm2() const {
    if (IsCalculated())
        return LayersCm();
    return m_h.Cm2 ? m_element.Get(*m_h.Cm2) : -1;
}

TMaterialEditInfo TLayeredConstruction::GetMaterialEditInfo() const {
    TMaterialEditInfo info;
    // Without a material list the sections stay empty, while the climate values below are still
    // filled in.
    if (const TMaterialList *materials = CalcMaterials())
        materials->ArraysToSections(TextList::Store(m_element.Get(m_h.Types)),
                                    RealList::Store(m_element.Get(m_h.Widths)), info.Sections);
    info.HRInt = m_element.Get(m_h.HRInt);
    info.HRExt = m_element.Get(m_h.HRExt);
    info.TempInt = m_element.Get(m_h.TempInt);
    info.TempExt = m_element.Get(m_h.TempExt);
    return info;
}

void TLayeredConstruction::CollectMaterials(TMaterialRefs &list) const {
    // Every identifier named, even one the calculation skips (a layer without thickness, an
    // unknown material): a saved project must keep what its layer lists name.
    const TMaterialList *materials = CalcMaterials();
    // Without a material list each entry carries a null material, so whoever reads the references
    // must allow for one.
    for (const auto &id : m_element.Get(m_h.Types))
        if (!TrimBlanks(id).empty())
            list.emplace_back(id, materials ? materials->Find(id) : nullptr);
    Build(m_element, m_h).CollectMaterials(list);
}

void SetMaterialEditInfo(TElement &element, const TLayerHandles &handles,
                         const TMaterialEditInfo &info) {
    Variant identifiers, thicknesses;
    SectionsToArrays(info.Sections, identifiers, thicknesses);
    element.SetPropertyVariant(handles.Types.Index, identifiers);
    element.SetPropertyVariant(handles.Widths.Index, thicknesses);
    element.Set(handles.HRInt, info.HRInt);
    element.Set(handles.HRExt, info.HRExt);
    element.Set(handles.TempInt, info.TempInt);
    // Notification waits for this last value, so whoever is told reads the new lists and climate
    // together and not a half-stored construction.
    element.Set(handles.TempExt, info.TempExt, TSet::Modified | TSet::Notify);
}

bool ConvertLegacyLayerCodes(TElement &element, const TLayerHandles &handles) {
    const TZorvProperty &p = element.Prop(handles.Types);
    const TMaterialList *materials = CalcMaterials();
    // A list that follows the model is left alone: writing it here would give the element a list
    // of its own and cut it off from the model.
    if ((element.Model() && p.Inherited) || materials == nullptr)
        return false;
    // Read after every element: a list of texts without an old number (the usual case) is
    // answered without its copy.
    if (p.Value.IsArray() && std::ranges::all_of(p.Value.Items(), [](const Variant &item) {
            return item.IsText() && !IsOldMaterialNumber(item.Text());
        }))
        return false;
    TAString entries = element.Get(handles.Types);
    if (entries.size() < 2)
        return false;
    bool changed = false;
    for (auto &entry : entries) {
        if (!IsOldMaterialNumber(entry))
            continue;
        // A number the list does not know keeps its text, and the element is written only if at
        // least one entry was replaced.
        if (const TMaterial *m = materials->FindByOldNumber(entry)) {
            entry = m->uqId;
            changed = true;
        }
    }
    if (changed)
        element.Set(handles.Types, entries);
    return changed;
}

void KeepLayerListsTogether(TElement &element, const TLayerHandles &handles) {
    // The lists pair by position, so own identifiers against the model's thicknesses would give
    // layers nobody entered. The opposite case, own thicknesses with followed identifiers, is left
    // as it is.
    if (element.Model() && element.Prop(handles.Widths).Inherited &&
        !element.Prop(handles.Types).Inherited)
        element.Set(handles.Types, {}, TSet::FromModel | TSet::Modified);
}

} // namespace calv
