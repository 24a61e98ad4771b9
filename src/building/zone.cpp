/*
 * Shared workings of the zone kinds: default values, old air-change figures, envelope tests,
 * element counts and means over windows. A kind calls ApplyDefaults while its properties are set
 * up; ReadLegacyProperty then parks old air changes in m_legacyAirChange, and
 * ResolveLegacyAirChanges converts them once volume and floor area are known. The window means all
 * run through WindowMean, which walks Descendants and weights by window area. Parsed defaults are
 * the one state shared between zones, and a mutex guards them.
 */
#include "building/zone.h"

#include "core/toolbox/helpers.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

namespace calv {

// The kind is tested before the accessor is asked, so null or an element of another kind gives
// nullptr. Callers can therefore pass each descendant straight in and test only the result.
const IZoneEnvelope *AsEnvelope(const TElement *element) {
    if (!element || !element->IsA(eltElemEnveloppe))
        return nullptr;
    return element->ZoneEnvelope();
}

const IZoneWindow *AsWindow(const TElement *element) {
    if (!element || !element->IsA(eltElemItemWindow))
        return nullptr;
    return element->ZoneWindow();
}

const IZoneItem *AsItem(const TElement *element) {
    if (!element || !element->IsA(eltElemItem))
        return nullptr;
    return element->ZoneItem();
}

// ---- properties ------------------------------------------------------------------------------

void TElemZone::ApplyDefaults(std::span<const TDefault> defaults, bool allInherited) {
    // Each kind passes a table of its own that lives as long as the program: its values are
    // parsed and shared once, not at every zone. The table is compared entry by entry, so a
    // table at the same place with other entries is parsed again.
    struct TParsed {
        std::vector<TDefault> Entries;
        std::vector<const Variant *> Values;
    };
    static std::mutex lock;
    static std::map<const TDefault *, TParsed> parsedTables;
    // Held until the properties are set, not just while parsing: another thread could otherwise
    // refill the same record while its Values are being read.
    const std::lock_guard<std::mutex> guard(lock);
    TParsed &parsed = parsedTables[defaults.data()];
    // Texts are compared by address and length, not by character. Equal text at another address
    // merely causes a fresh parse.
    const auto same = [](const TDefault &a, const TDefault &b) {
        return a.Index == b.Index && a.Text.data() == b.Text.data() &&
               a.Text.size() == b.Text.size();
    };
    // The four-iterator form also compares lengths, so a record just created, with no entries,
    // differs from any table that has some and gets parsed.
    if (!std::equal(defaults.begin(), defaults.end(), parsed.Entries.begin(), parsed.Entries.end(),
                    same)) {
        parsed.Entries.assign(defaults.begin(), defaults.end());
        parsed.Values.clear();
        for (const TDefault &d : defaults)
            parsed.Values.push_back(&SharedDefault(DeclValue(Props().At(d.Index).Type, d.Text)));
    }
    for (std::size_t i = 0; i < defaults.size(); ++i) {
        const int index = defaults[i].Index;
        InitSharedProperty(Property(index), Props().At(index).Type, *parsed.Values[i],
                           allInherited);
    }
}

// The legacy figures are a plain member outside the property table, so they are cleared here; 0
// means that the file gave none.
void TElemZone::InitExtra(bool followModel) {
    TElement::InitExtra(followModel);
    m_legacyAirChange.fill(0);
}

bool TElemZone::ReadLegacyProperty(const std::string &key, const std::string &text) {
    if (TElement::ReadLegacyProperty(key, text))
        return true;
    // The order here, in the LegacyDay enum and in the targets of ResolveLegacyAirChanges must
    // agree, since the position alone links a key to its property.
    static constexpr std::string_view keys[] = {"air_change_day", "air_change_min",
                                                "air_change_mean", "air_change_night"};
    for (std::size_t i = 0; i < std::size(keys); ++i)
        if (SameText(key, keys[i])) {
            m_legacyAirChange[i] = TextToFloatDef(TrimBlanks(text), 0);
            return true;
        }
    return false;
}

// Changes per hour become a flow per floor area: 0.4 per hour in 250 m³ over 100 m² gives 250 ×
// 0.4 / 100 = 1. Figures of 0 or less leave the property as loaded.
void TElemZone::ResolveLegacyAirChanges(long double volume, long double area) {
    if (!(area > 0))
        return;
    static constexpr PropId<Real> targets[] = {SAir_Change_Day, SAir_Change_Min, SAir_Change_Mean,
                                               SAir_Change_Night};
    for (std::size_t i = 0; i < std::size(targets); ++i)
        if (m_legacyAirChange[i] > 0)
            Set(targets[i], volume * m_legacyAirChange[i] / area);
}

// ---- tree ------------------------------------------------------------------------------------

bool TElemZone::AcceptsChildKind(int normIndex, TElementType kind) const {
    // Roof, walls and floor envelopes are accepted under every norm. For any other kind only the
    // norm's family decides; the kind itself is not looked at again.
    if (kind == eltElemEnvRoof || kind == eltElemEnvWalls || kind == eltElemEnvFloor)
        return true;
    const int family = NormFamilyOf(normIndex);
    return family == FamilySia || family == FamilyCen;
}

TElementList TElemZone::Descendants() const {
    TElementList list;
    CollectDescendants(list);
    return list;
}

bool TElemZone::HasOwnEnvelope() const {
    return std::any_of(Children().begin(), Children().end(),
                       [](const auto &c) { return c->IsA(eltElemEnveloppe); });
}

bool TElemZone::HasEnvelope() const {
    return HasOwnEnvelope() || std::any_of(Referrers().begin(), Referrers().end(),
                                           [](TElement *r) { return r->IsA(eltElemEnveloppe); });
}

// Counts what lies below the zone, not the zone itself. A referring envelope is added only when
// its parent is not in the list, because a listed parent already counts it among its own children.
int TElemZone::CountZoneElements(const TElementList &zones) {
    const auto listed = [&zones](const TElement *e) {
        return std::find(zones.begin(), zones.end(), e) != zones.end();
    };
    if (!listed(this))
        return 0;
    int count = 0;
    for (const auto &c : Children())
        count += 1 + c->CountDescendants();
    for (TElement *r : Referrers())
        if (r->IsA(eltElemEnveloppe) && r->Parent() && !listed(r->Parent()))
            count += 1 + r->CountDescendants();
    return count;
}

// ---- window means ----------------------------------------------------------------------------

long double TElemZone::WindowMean(const TElement *excluded,
                                  long double (*value)(TElement &, const IZoneWindow &, int),
                                  int month) const {
    // Example: 2 m² at 0.6 and 6 m² at 0.4 give (1.2 + 2.4) / 8 = 0.45. Without windows, or with a
    // total area of 0, the mean is 0.
    long double sumW = 0;
    long double sumWX = 0;
    for (TElement *e : Descendants()) {
        const IZoneWindow *window = AsWindow(e);
        if (!window || e->Parent() == excluded)
            continue;
        const long double w = window->TotalArea_B();
        sumW += w;
        sumWX += w * value(*e, *window, month);
    }
    return sumW != 0 ? sumWX / sumW : 0;
}

long double TElemZone::MeanWindowG(const TElement *excluded) const {
    return WindowMean(
        excluded, [](TElement &, const IZoneWindow &w, int) { return w.CalcGValue(); }, 0);
}

long double TElemZone::MeanWindowShadedFraction(const TElement *excluded, int month) const {
    return WindowMean(
        excluded, [](TElement &e, const IZoneWindow &, int m) { return e.ShadedFraction(m); },
        month);
}

long double TElemZone::MeanWindowFrameFraction(const TElement *excluded) const {
    return WindowMean(
        excluded, [](TElement &, const IZoneWindow &w, int) { return w.GetFrm_Fraction(); }, 0);
}

long double TElemZone::MeanWindowCurtainFraction(const TElement *excluded) const {
    return WindowMean(
        excluded, [](TElement &, const IZoneWindow &w, int) { return w.GetCrtn_Fraction(); }, 0);
}

// ---- check -----------------------------------------------------------------------------------

bool TElemZone::CheckSelf(int /*normIndex*/, TMessageList *messages) const {
    bool failed = false;
    // Fails when exactly one of the two is 0, for example 3 people with 0 hours. Both 0, an
    // unoccupied zone, passes.
    AddCheckMessage((Get(People) == 0) != (Get(Occ_People) == 0), failed, messages, "OccPeople",
                    "\xC2\xB7\t\"Nombre de personnes\" et \"chaleur moyenne...\" = 0 dans %s");
    return failed;
}

} // namespace calv
