/*
 * Keeps a list of building materials with their groups, and derives the thickness, conductivity
 * and look of composites from their layers. A list stands alone or is an overlay on one shared
 * base: the base's entries and groups come first, the overlay's own follow, and a base material
 * edited through the overlay is answered for by a private copy. Layers hold plain pointers to
 * materials, so copying or deleting has to redirect or remove them. Loading may be deferred;
 * lookups such as Find() trigger it through EnsureLoaded(). Constructions are converted between
 * sections of layers and parallel arrays of identifiers and thicknesses.
 */
#include "refdata/material.h"

#include "core/toolbox/error.h"
#include "core/toolbox/text_file.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>

namespace calv {

namespace {

constexpr std::array<std::uint32_t, 16> Palette = {
    0x808080, 0xFF8080, 0x80FF80, 0xFFFF80, 0x8080FF, 0xFF80FF, 0x80FFFF, 0xD0D0D0,
    0xC0C0C0, 0xFFA0A0, 0xA0FFA0, 0xFFFFA0, 0xA0A0FF, 0xFFA0FF, 0xA0FFFF, 0xFFFFFF};

struct GroupDefault {
    const char *name;
    int color;
    int fill;
};

// The colour is an index for PaletteColor() and the fill one for HatchBrushStyle(), not final
// values: "_Concrete" has 2 and 5, thus 0x80FF80 and brush style 6.
constexpr std::array<GroupDefault, 19> GroupDefaults = {{
    {"_Min_Ins", 14, -4}, {"_Metal", 9, 0},      {"_Nat_Ins", 14, -1},   {"_Org_Ins", 16, -6},
    {"_air", 15, 0},      {"_Masonry", 12, 4},   {"_Covering", 4, -4},   {"_Wood", 4, 2},
    {"_Stone", 6, -1},    {"_Concrete", 2, 5},   {"_Mortar", 5, -5},     {"_Gypsum", 5, -6},
    {"_Misc", 8, 6},      {"_WaterProof", 0, 0}, {"_Vapour_B", 0, -2},   {"_Plastics", 11, 0},
    {"_MyWalls", 1, 0},   {"_Composite", 2, 0},  {"_Trans_Ins", 14, -5},
}};

// Composites nest a few levels at most; the cycle check on layers keeps this an upper bound
// that is never met, so a damaged list cannot exhaust the stack.
constexpr int MaxNesting = 64;

// Mean weighted by thickness, as for layers in series: total thickness over the sum of d / value.
// Layers of 0.1 at 0.04 and 0.2 at 2 give 0.3 / (2.5 + 0.1), about 0.115. Layers without a
// material are left out of both sums, and a composite with no thickness yields 0 instead of a
// division by zero.
template <typename F> long double HarmonicMean(const TMaterial &m, F valueOf, int depth) {
    long double sumD = 0, sumR = 0;
    for (const auto &layer : m.Layers) {
        if (layer.Material == nullptr)
            continue;
        const long double d = layer.GetLayerThickness();
        sumD += d;
        sumR += d / valueOf(*layer.Material, depth + 1);
    }
    if (sumD <= 0 || sumR <= 0)
        return 0;
    return sumD / sumR;
}

// Calls itself through HarmonicMean() for composites within composites; beyond MaxNesting the
// stored field ends the recursion. The two functions after it follow the same pattern.
long double ConductivityAt(const TMaterial &m, int depth) {
    if (!m.IsComposite() || depth > MaxNesting)
        return m.Conductivity;
    return HarmonicMean(m, ConductivityAt, depth);
}

long double MuMinAt(const TMaterial &m, int depth) {
    if (!m.IsComposite() || depth > MaxNesting)
        return m.Mu_Min;
    return HarmonicMean(m, MuMinAt, depth);
}

long double MuMaxAt(const TMaterial &m, int depth) {
    if (!m.IsComposite() || depth > MaxNesting)
        return m.Mu_Max;
    return HarmonicMean(m, MuMaxAt, depth);
}

long double ThicknessAt(const TMaterial &m, int depth);

// A composite's thickness follows from its own layers, so the figure stored with the reference
// counts only for simple materials. This function and ThicknessAt() call each other, and the depth
// test here is what stops them.
long double LayerThicknessAt(const TMaterialRef &layer, int depth) {
    if (layer.Material != nullptr && layer.Material->IsComposite() && depth <= MaxNesting)
        return ThicknessAt(*layer.Material, depth + 1);
    return layer.Thickness;
}

long double ThicknessAt(const TMaterial &m, int depth) {
    if (!m.IsComposite())
        return m.FixedThickness;
    long double sum = 0;
    for (const auto &layer : m.Layers)
        sum += LayerThicknessAt(layer, depth);
    return sum;
}

// A material depends on itself, which lets AddLayer() refuse direct and indirect cycles with one
// test.
bool DependsOnAt(const TMaterial &m, const TMaterial *other, int depth) {
    if (&m == other)
        return true;
    if (depth > MaxNesting)
        return true; // treat as a cycle: refuse rather than recurse further
    for (const auto &layer : m.Layers)
        if (layer.Material != nullptr && DependsOnAt(*layer.Material, other, depth + 1))
            return true;
    return false;
}

} // namespace

// An index outside 0 to 15 gets entry 7, 0xD0D0D0.
std::uint32_t PaletteColor(int index) {
    if (index < 0 || index >= static_cast<int>(Palette.size()))
        return Palette[7];
    return Palette[static_cast<std::size_t>(index)];
}

// The sign is dropped: -4 and 4 both give style 5, and 0 gives 1. Anything outside -6 to 6 is
// clear.
int HatchBrushStyle(int index) {
    if (index < -6 || index > 6)
        return bsClear;
    return std::abs(index) + 1;
}

const TAString &DefaultLanguageCodes() {
    static const TAString codes = {"fr", "de", "en", "it"};
    return codes;
}

// The order matters: a stand-alone list starts with these names, and a material's idGroup is a
// position in it. Reordering them would move materials to other groups.
const TAString &FixedGroupNames() {
    static const TAString names = {
        "_air",     "_Vapour_B", "_Concrete",  "_Wood",     "_Misc",      "_WaterProof", "_Min_Ins",
        "_Nat_Ins", "_Org_Ins",  "_Trans_Ins", "_Masonry",  "_Composite", "_MyWalls",    "_Metal",
        "_Mortar",  "_Gypsum",   "_Plastics",  "_Covering", "_Stone"};
    return names;
}

int GroupDefaultColor(std::string_view groupName) {
    for (const auto &g : GroupDefaults)
        if (SameText(g.name, groupName))
            return g.color;
    return 0;
}

int GroupDefaultFillStyle(std::string_view groupName) {
    for (const auto &g : GroupDefaults)
        if (SameText(g.name, groupName))
            return g.fill;
    return 0;
}

// ---- TMaterialRef ------------------------------------------------------------------------------

long double TMaterialRef::GetLayerThickness() const {
    return LayerThicknessAt(*this, 0);
}

// ---- TMaterial ---------------------------------------------------------------------------------

TMaterial::TMaterial(TMaterialList *owner) : Owner(owner) {
    // One empty name for each language of the owner; without an owner there are no names at all.
    Names.assign(owner != nullptr ? static_cast<std::size_t>(owner->LanguageCount()) : 0u, "");
}

// Layers and idGroup are copied as they stand, so they still refer to the source list. The caller
// has to redirect them, as Clone() and RebasedOn() do.
std::unique_ptr<TMaterial> TMaterial::CopyFor(TMaterialList *owner) const {
    std::unique_ptr<TMaterial> copy(new TMaterial(*this));
    copy->Owner = owner;
    return copy;
}

std::string TMaterial::GetName(int language) const {
    if (language < 0 || language >= static_cast<int>(Names.size()))
        return "";
    return Names[static_cast<std::size_t>(language)];
}

// True for a name in any language. A blank text matches an empty name, so callers should rule it
// out first, as Find() does.
bool TMaterial::HasName(std::string_view text) const {
    const std::string t = TrimBlanks(text);
    return std::any_of(Names.begin(), Names.end(),
                       [&](const std::string &n) { return SameText(n, t); });
}

bool TMaterial::IsAir() const {
    return Owner != nullptr && idGroup == Owner->GroupIndex("_air");
}

long double TMaterial::GetThickness() const {
    return ThicknessAt(*this, 0);
}

long double TMaterial::GetConductivity() const {
    return ConductivityAt(*this, 0);
}

long double TMaterial::GetMuMin() const {
    return MuMinAt(*this, 0);
}

long double TMaterial::GetMuMax() const {
    return MuMaxAt(*this, 0);
}

long double TMaterial::GetEmissivity() const {
    // Only the first layer counts, and one level deep: if it is itself a composite, its stored
    // Emissivity is used. Layers.front() relies on IsComposite() being false for a material
    // without layers.
    if (IsComposite() && Layers.front().Material != nullptr)
        return Layers.front().Material->Emissivity;
    return Emissivity;
}

std::uint32_t TMaterial::GetColor() const {
    if (!IsComposite())
        return PaletteColor(BackQBColor);
    // A composite's look depends on its computed conductivity, not on its stored colour.
    // GetBrushStyle() tests the same limit, so colour and hatch change together; above it they are
    // 12 and 4, the defaults of "_Masonry".
    return PaletteColor(GetConductivity() <= CompositeInsulationLimit ? 7 : 12);
}

int TMaterial::GetBrushStyle() const {
    if (!IsComposite())
        return HatchBrushStyle(FillCStyle);
    return HatchBrushStyle(GetConductivity() <= CompositeInsulationLimit ? -6 : 4);
}

bool TMaterial::DependsOn(const TMaterial *other) const {
    return DependsOnAt(*this, other, 0);
}

bool TMaterial::AddLayer(TMaterial *material, long double thickness) {
    // If A already contains B, adding A to B is refused, and so is adding B to itself. The
    // recursive getters count on this.
    if (material == nullptr || material->DependsOn(this))
        return false;
    Layers.emplace_back(material, thickness);
    return true;
}

// ---- sections ----------------------------------------------------------------------------------

void SectionsToArrays(const TMatSections &sections, Variant &identifiers, Variant &thicknesses) {
    identifiers = Variant();
    thicknesses = Variant();
    if (sections.empty())
        return;
    Variant::Array ids, ths;
    for (const auto &layer : sections.front()) {
        if (layer.Material == nullptr)
            continue;
        ids.emplace_back(layer.Material->uqId);
        ths.emplace_back(layer.Thickness);
    }
    if (ids.empty())
        return;
    identifiers = Variant(std::move(ids));
    thicknesses = Variant(std::move(ths));
}

void CopySections(const TMatSections &source, TMatSections &copy) {
    // The layers' material pointers are copied, not the materials: both constructions name the
    // same entries.
    copy = source;
}

void ClearSections(TMatSections &sections) {
    for (auto &s : sections)
        s.clear();
    sections.clear();
}

std::string ConstructionKeyText(const Variant &identifiers, const Variant &thicknesses) {
    if (!identifiers.IsArray() || !thicknesses.IsArray())
        return "";
    return StringArrayToText(identifiers) + ";" + FloatArrayToColonText(thicknesses);
}

// Empty places are kept: "a, ,b" gives "a", "", "b", and "a," gives "a" and "". Only a wholly
// blank text gives an empty list.
TAString SplitCommaList(std::string_view text) {
    TAString out;
    if (TrimBlanks(text).empty())
        return out;
    for (;;) {
        const auto comma = text.find(',');
        out.push_back(TrimBlanks(text.substr(0, comma)));
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
    }
    return out;
}

// ---- TMaterialList: entries --------------------------------------------------------------------

namespace {

// Numbers start at 1. Relaxed order is enough, since the counter only has to be unique and guards
// no other data.
std::uint64_t NextListIdentity() {
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

} // namespace

TMaterialList::TMaterialList(TAString languageCodes, TranslateFunc translate)
    : m_languageCodes(std::move(languageCodes)), m_translate(std::move(translate)),
      m_groups(FixedGroupNames()), m_identity(NextListIdentity()) {}

// m_groups stays empty, because the fixed groups are already the base's. base must not be null.
TMaterialList::TMaterialList(std::shared_ptr<const TMaterialList> base)
    : m_languageCodes(base->m_languageCodes), m_translate(base->m_translate), m_warn(base->m_warn),
      m_currentLanguage(base->m_currentLanguage), m_base(base),
      m_completeUserFolder(base->m_completeUserFolder),
      m_userFilesRefusalShown(base->m_userFilesRefusalShown),
      m_userFilesWritable(base->m_userFilesWritable), m_identity(NextListIdentity()) {
    // One level only: shadow copies are looked up for the direct base alone.
    if (m_base->m_base)
        throw Error("A material overlay cannot serve as the base of another");
}

TMaterialList::~TMaterialList() = default;

std::unique_ptr<TMaterialList> TMaterialList::Clone() const {
    EnsureLoaded();
    auto copy = std::make_unique<TMaterialList>(m_languageCodes, m_translate);
    copy->m_warn = m_warn;
    copy->m_currentLanguage = m_currentLanguage;
    // The base's and the overlay's groups become one list in the same order, so the copied idGroup
    // values stay right.
    copy->m_groups = Groups();
    copy->m_completeUserFolder = m_completeUserFolder;
    copy->m_userFilesRefusalShown = m_userFilesRefusalShown;
    copy->m_userFilesWritable = m_userFilesWritable;
    // Maps each source material to its copy. Layers are redirected only after the whole list is
    // copied, since a layer may name a material further down.
    std::unordered_map<const TMaterial *, TMaterial *> copied;
    for (int i = 0; i < Count(); ++i) {
        const TMaterial &m = Item(i);
        copied.emplace(&m, &copy->Add(m.CopyFor(copy.get())));
    }
    // A base composite's layer may name a base material the overlay answers for with a copy
    // of its own: found by identifier, so that no layer names a material of another list.
    for (const auto &m : copy->m_items) {
        for (auto &layer : m->Layers)
            if (const auto it = copied.find(layer.Material); it != copied.end())
                layer.Material = it->second;
            else if (layer.Material != nullptr)
                layer.Material = copy->FindId(UpperCase(layer.Material->uqId));
        // Layers whose material could not be found in the copy are dropped, so no null layer
        // remains.
        std::erase_if(m->Layers, [](const TMaterialRef &l) { return l.Material == nullptr; });
    }
    return copy;
}

std::unique_ptr<TMaterialList>
TMaterialList::RebasedOn(std::shared_ptr<const TMaterialList> base) const {
    auto overlay = std::make_unique<TMaterialList>(std::move(base));
    std::vector<TMaterial *> copies;
    // Of an edited base material only the layers are carried over; its other fields come from the
    // new base. If the new base lacks the identifier, the edit is dropped.
    for (const auto &[replaced, shadow] : m_shadowOf)
        if (TMaterial *now = overlay->FindId(UpperCase(replaced->uqId))) {
            TMaterial &own = overlay->Own(*now);
            own.Layers = shadow->Layers;
            copies.push_back(&own);
        }
    // An own material whose identifier the new base already holds is not added; the base's entry
    // wins.
    for (const auto &m : m_items)
        if (overlay->FindId(UpperCase(m->uqId)) == nullptr) {
            TMaterial &copy = overlay->Add(m->CopyFor(overlay.get()));
            // Groups are places in a list: the new base may hold more than the old one.
            copy.idGroup = overlay->GroupId(GroupName(m->idGroup));
            copies.push_back(&copy);
        }
    // Until here the copied layers still point into the old list. They are matched by identifier
    // last, when every material they could name is in the overlay.
    for (TMaterial *m : copies) {
        for (auto &layer : m->Layers)
            layer.Material =
                layer.Material ? overlay->FindId(UpperCase(layer.Material->uqId)) : nullptr;
        std::erase_if(m->Layers, [](const TMaterialRef &l) { return l.Material == nullptr; });
    }
    return overlay;
}

std::string TMaterialList::Translate(const std::string &key,
                                     const std::string &frenchDefault) const {
    return m_translate ? m_translate(key, frenchDefault) : frenchDefault;
}

void TMaterialList::SetWarningHandler(std::function<void(const std::string &)> handler) {
    m_warn = std::move(handler);
}

void TMaterialList::Warn(const std::string &message) const {
    if (m_warn)
        m_warn(message);
}

// Positions below BaseCount() are the base's, each answered by its private copy if there is one.
// With 200 base entries, index 203 is m_items[3]; at() throws past the end.
TMaterial &TMaterialList::Item(int index) const {
    EnsureLoaded();
    const int below = BaseCount();
    if (index < below)
        return OwnOr(m_base->Item(index));
    return *m_items.at(static_cast<std::size_t>(index - below));
}

// Compares addresses: once a base material has a private copy, the base's original is no longer
// found and gives -1.
int TMaterialList::IndexOf(const TMaterial *material) const {
    EnsureLoaded();
    for (int i = 0; i < Count(); ++i)
        if (&Item(i) == material)
            return i;
    return -1;
}

TMaterial &TMaterialList::Add(std::unique_ptr<TMaterial> material) {
    EnsureLoaded();
    material->Owner = this;
    // emplace() keeps the first entry of an identifier: a later duplicate is listed but not found
    // by FindId(). The pointer stays valid when m_items grows, because the material itself does
    // not move.
    m_index.emplace(UpperCase(material->uqId), material.get());
    m_items.push_back(std::move(material));
    return *m_items.back();
}

TMaterial &TMaterialList::OwnOr(TMaterial &material) const {
    if (m_shadowOf.empty())
        return material;
    const auto it = m_shadowOf.find(&material);
    return it == m_shadowOf.end() ? material : *it->second;
}

// Call this before changing a material and write only through the returned reference: Item() and
// Find() may hand out the shared base's own object. A second call returns the same copy. The
// copy's layers still name the base's materials.
TMaterial &TMaterialList::Own(TMaterial &material) {
    if (material.Owner == this)
        return material;
    TMaterial &own = OwnOr(material);
    if (&own != &material)
        return own;
    // A base material: the overlay answers for it with a copy of its own from now on.
    m_shadows.push_back(material.CopyFor(this));
    m_shadowOf.emplace(&material, m_shadows.back().get());
    return *m_shadows.back();
}

// An empty function cancels a waiting load.
void TMaterialList::LoadOnFirstUse(std::function<void()> loader) {
    const std::lock_guard lock(m_loadLock);
    m_loader = std::move(loader);
    m_loadPending.store(static_cast<bool>(m_loader), std::memory_order_release);
}

bool TMaterialList::LoadPending() const {
    return m_loadPending.load(std::memory_order_acquire) || (m_base && m_base->LoadPending());
}

void TMaterialList::EnsureLoaded() const {
    // The base is loaded first, because the overlay's positions and groups are counted from the
    // end of the base's.
    if (m_base)
        m_base->EnsureLoaded();
    if (!m_loadPending.load(std::memory_order_acquire))
        return;
    // The load itself uses the list: the same thread comes back here and finds no loader.
    const std::lock_guard lock(m_loadLock);
    if (!m_loader)
        return;
    // The loader is taken out before it runs, so a nested call returns at the test above; the lock
    // must be one that the same thread can take again. The flag falls only after load(), so other
    // threads wait at the lock and do not see a half-filled list.
    const std::function<void()> load = std::move(m_loader);
    m_loader = nullptr;
    load();
    m_loadPending.store(false, std::memory_order_release);
}

void TMaterialList::Clear() {
    {
        // A waiting load is cancelled first, or the next lookup would fill the list again. Groups
        // are kept.
        const std::lock_guard lock(m_loadLock);
        m_loader = nullptr;
        m_loadPending.store(false, std::memory_order_release);
    }
    m_index.clear();
    m_items.clear();
    m_shadows.clear();
    m_shadowOf.clear();
    // An emptied list must never be written over the user's files; an overlay keeps its base.
    if (!m_base)
        m_completeUserFolder.clear();
}

// Removes own entries only; an index in the base or out of range is ignored.
void TMaterialList::Delete(int index) {
    EnsureLoaded();
    const int below = BaseCount();
    if (index < below || index >= Count())
        return;
    const TMaterial *gone = m_items[static_cast<std::size_t>(index - below)].get();
    // Layers naming the material go before it is destroyed, in own entries and private copies
    // alike. Sections held by callers are not updated.
    for (auto &m : m_items)
        std::erase_if(m->Layers, [&](const TMaterialRef &l) { return l.Material == gone; });
    for (auto &m : m_shadows)
        std::erase_if(m->Layers, [&](const TMaterialRef &l) { return l.Material == gone; });
    m_items.erase(m_items.begin() + (index - below));
    Reindex();
}

// Drops own entries from the end; count must not be below BaseCount(). Layers are not checked, so
// no remaining material may use a dropped one.
void TMaterialList::TruncateTo(int count) {
    if (count >= Count())
        return;
    m_items.resize(static_cast<std::size_t>(count - BaseCount()));
    Reindex();
}

// Needed whenever entries leave or change places, as the index holds plain pointers and the first
// of two equal identifiers must win.
void TMaterialList::Reindex() {
    m_index.clear();
    for (const auto &m : m_items)
        m_index.emplace(UpperCase(m->uqId), m.get());
}

// Only own entries move; the base keeps its positions. Identifiers compare as text, so "100" comes
// before "20".
void TMaterialList::Sort() {
    EnsureLoaded();
    std::stable_sort(m_items.begin(), m_items.end(), [](const auto &a, const auto &b) {
        return UpperCase(a->uqId) < UpperCase(b->uqId);
    });
    Reindex();
}

// Expects an identifier in upper case and does not trigger the load; callers do both. The base is
// asked first, so its entry wins over an own one with the same identifier.
TMaterial *TMaterialList::FindId(std::string_view upperId) const {
    if (m_base)
        if (TMaterial *m = m_base->FindId(upperId))
            return &OwnOr(*m);
    const auto it = m_index.find(upperId);
    return it == m_index.end() ? nullptr : it->second;
}

// An identifier wins over a name. Names are searched in list order, in all languages, and the
// first match is returned.
TMaterial *TMaterialList::Find(std::string_view text) const {
    EnsureLoaded();
    const std::string_view t = TrimBlanksView(text);
    // An empty text would otherwise match the first material lacking a name in some language.
    if (t.empty())
        return nullptr;
    // Identifiers are written in upper case: most need no upper-cased copy.
    const bool upper = std::all_of(t.begin(), t.end(), [](char c) { return UpperAscii(c) == c; });
    if (TMaterial *m = upper ? FindId(t) : FindId(UpperCase(t)))
        return m;
    for (int i = 0; i < Count(); ++i)
        if (TMaterial &m = Item(i); m.HasName(t))
            return &m;
    return nullptr;
}

TMaterial *TMaterialList::FindById(std::string_view id) const {
    EnsureLoaded();
    return FindId(UpperCase(TrimBlanks(id)));
}

TMaterial *TMaterialList::FindByOldNumber(std::string_view text) const {
    EnsureLoaded();
    const std::string t = TrimBlanks(text);
    for (int i = 0; i < Count(); ++i)
        if (TMaterial &m = Item(i); m.OldNumber == t)
            return &m;
    return nullptr;
}

// ---- groups ------------------------------------------------------------------------------------

TAString TMaterialList::Groups() const {
    EnsureLoaded();
    TAString groups = m_base ? m_base->Groups() : TAString{};
    groups.insert(groups.end(), m_groups.begin(), m_groups.end());
    return groups;
}

int TMaterialList::GroupCount() const {
    EnsureLoaded();
    return BaseGroupCount() + static_cast<int>(m_groups.size());
}

int TMaterialList::BaseGroupCount() const {
    return m_base ? m_base->GroupCount() : 0;
}

int TMaterialList::GroupIndex(std::string_view name) const {
    EnsureLoaded();
    if (m_base)
        if (const int i = m_base->GroupIndex(name); i >= 0)
            return i;
    for (std::size_t i = 0; i < m_groups.size(); ++i)
        if (SameText(m_groups[i], name))
            return BaseGroupCount() + static_cast<int>(i);
    return -1;
}

// Adds the name when it is unknown: in a fresh stand-alone list with its 19 fixed groups, the
// first new one gets 19.
int TMaterialList::GroupId(std::string_view name) {
    EnsureLoaded();
    const int i = GroupIndex(name);
    if (i >= 0)
        return i;
    m_groups.emplace_back(name);
    return GroupCount() - 1;
}

std::string TMaterialList::GroupName(int index) const {
    EnsureLoaded();
    const int below = BaseGroupCount();
    if (index < 0)
        return "";
    if (index < below)
        return m_base->GroupName(index);
    if (index - below >= static_cast<int>(m_groups.size()))
        return "";
    return m_groups[static_cast<std::size_t>(index - below)];
}

bool TMaterialList::IsCompositeGroup(int idGroup) const {
    // GroupIndex() gives -1 for an absent group; without this test a material with idGroup -1
    // would match it.
    return idGroup >= 0 &&
           (idGroup == GroupIndex("_Composite") || idGroup == GroupIndex("_MyWalls"));
}

std::string TMaterialList::TranslatedGroupName(int index) const {
    const std::string name = GroupName(index);
    // The stored name is both the dictionary key and the fallback, so a user's own group shows as
    // it was typed.
    return Translate(name, name);
}

// ---- identifiers -------------------------------------------------------------------------------

std::string TMaterialList::NewMaterialId() {
    return "{" + NewGuidText() + "}";
}

// Does not touch the index, so the identifier must be set before Add(), or Reindex() must follow.
void TMaterialList::ApplyIdentifier(TMaterial &material, const std::string &id) {
    // Longer than five characters: taken as it is, with OldNumber and Locked left alone.
    if (id.size() > 5) {
        material.uqId = id;
        return;
    }
    std::int32_t code = 0;
    if (!TryTextToInt(id, code))
        throw Error("'" + QuoteForMessage(id) + "' is not a valid integer value");
    // "1550" keeps its number and is locked; "1551" gets a new identifier, remembers "1551" in
    // OldNumber and stays editable.
    if (code > 1550) {
        // Made by a user of the old data: it gets an identity of its own.
        material.uqId = NewMaterialId();
        material.OldNumber = id;
        material.Locked = false;
    } else {
        material.uqId = id;
        material.OldNumber = id;
        material.Locked = true;
    }
}

// ---- constructions -----------------------------------------------------------------------------

namespace {

// One section of the layers named in identifiers with their thicknesses, pairs up to the
// shorter list: unknown materials skipped, a material's own thickness winning.
template <class Ids, class Thicknesses, class Id, class Thickness>
TMatSection LayersOf(const TMaterialList &list, const Ids &ids, const Thicknesses &ths, Id id,
                     Thickness thickness) {
    // Identifiers A, X, B with thicknesses 10, 5, 20 and X unknown give A 10 and B 20: a skipped
    // material takes its thickness with it.
    const std::size_t n = std::min(ids.size(), ths.size());
    TMatSection section;
    for (std::size_t i = 0; i < n; ++i) {
        TMaterial *m = list.Find(id(ids[i]));
        if (m == nullptr)
            continue;
        long double d = thickness(ths[i]);
        // A material with a thickness of its own, fixed or summed from its layers, overrides the
        // given one; 0 means it has none.
        if (const long double fixed = m->GetThickness(); fixed > 0)
            d = fixed;
        section.push_back({m, d});
    }
    return section;
}

} // namespace

void TMaterialList::ArraysToSections(const Variant &identifiers, const Variant &thicknesses,
                                     TMatSections &sections) const {
    EnsureLoaded();
    sections.clear();
    // Without two arrays there is no section at all, whereas two empty arrays give one empty
    // section.
    if (!identifiers.IsArray() || !thicknesses.IsArray())
        return;
    sections.push_back(LayersOf(
        *this, identifiers.Items(), thicknesses.Items(),
        [](const Variant &v) { return VariantToStrDef(v, ""); },
        [](const Variant &v) { return VariantToFloatDef(v, 0); }));
}

void TMaterialList::ListsToSections(const TAString &identifiers,
                                    const std::vector<long double> &thicknesses,
                                    TMatSections &sections) const {
    EnsureLoaded();
    sections.clear();
    // The view returned by the first function points into identifiers, which lives through the
    // whole call, so no text is copied.
    sections.push_back(LayersOf(
        *this, identifiers, thicknesses, [](const std::string &s) -> std::string_view { return s; },
        [](long double d) { return d; }));
}

} // namespace calv
