// The envelope's inputs, file keys, adjacency, construction, net area and checks.
#include "envelope/envelope.h"

#include "building/italian.h"
#include "core/element_io.h"
#include "core/toolbox/helpers.h"
#include "envelope/surroundings.h"

#include <algorithm>
#include <cmath>

namespace calv {

namespace {

// Below this share of the gross area a remainder is rounding noise.
constexpr long double NetAreaNoise = 0.00001L;

// The default stands in both for a missing key and for text that is not a number.
long double NumberOf(const TElement &e, std::string_view key, long double def) {
    std::string text;
    return e.PropertyTextOf(key, text) ? TextToFloatDef(TrimBlanks(text), def) : def;
}

} // namespace

// Area a component takes out of its envelope: with everyObject that of all its identical objects,
// otherwise that of one.
long double ComponentArea(const TElement &c, bool everyObject) {
    if (const IZoneItem *item = AsItem(&c))
        return everyObject ? item->TotalArea() : item->ItemArea();
    // A component kept as its key lines: its stored area and number of objects.
    const long double area = NumberOf(c, "Area_B", 0);
    // Only windows and doors carry a count here. A window with Area_B 1.5 and NbObjects 4 gives 6
    // with everyObject and 1.5 without; a missing count is taken as 1.
    if (everyObject && (c.IsA(eltElemItemWindow) || c.IsA(eltElemItemDoor)))
        return area * NumberOf(c, "NbObjects", 1);
    return area;
}

// ---- reading and writing ---------------------------------------------------------------------

void TElemEnveloppe::InitExtra(bool followModel) {
    TElement::InitExtra(followModel);
    // 0 marks an air change that was not read; AfterLoadResolve converts only values above 0.
    m_legacyAirChange.fill(0);
}

// Takes the keys of older files. What cannot be settled while reading is parked: a neighbour's
// name as the pending reference and air changes in m_legacyAirChange, both used up by
// AfterLoadResolve.
bool TElemEnveloppe::ReadLegacyProperty(const std::string &key, const std::string &text) {
    if (TElement::ReadLegacyProperty(key, text) ||
        ReadAgainstLegacy(Prop(Against_P), Prop(Against_S), key, text))
        return true;
    if (SameText(key, "g_area")) {
        SetPropertyFromText(Prop(Area_B), text);
        return true;
    }
    if (SameText(key, "floor_adj") || SameText(key, "elem_adj") || SameText(key, "zone_adj")) {
        // The first name that is not empty wins; a later one of these three keys is accepted but
        // changes nothing.
        if (PendingReference().empty())
            SetPendingReference(text);
        return true;
    }
    // Same order as the flows array in AfterLoadResolve, which pairs the two by index.
    static constexpr std::array<std::string_view, 4> airKeys{"air_change_day", "air_change_min",
                                                             "air_change_mean", "air_change_night"};
    for (std::size_t i = 0; i < airKeys.size(); ++i)
        if (SameText(key, airKeys[i])) {
            m_legacyAirChange[i] = TextToFloatDef(text, 0);
            return true;
        }
    return false;
}

void TElemEnveloppe::WriteLinks(const std::string &indent, TextFileWriter &file) const {
    // Only the name of the referenced element is stored, under "elem_adj" whichever of the three
    // keys it was read from; AfterLoadResolve finds the element again by that name.
    TElement::WriteLinks(indent, file);
    if (Reference())
        WriteKeyLine(file, "elem_adj", Reference()->Name(), indent);
}

// Turns what was read into a consistent envelope in three steps: old air changes become flows per
// floor area, the pending name becomes a reference, and Against_P is brought into line with what
// was found. The elements a name may point at must already be loaded.
void TElemEnveloppe::AfterLoadResolve() {
    KeepLayerListsTogether(*this, Layers);

    // The zone's floor area and volume are wanted only by an older file's air changes.
    const bool legacyFlows = std::any_of(m_legacyAirChange.begin(), m_legacyAirChange.end(),
                                         [](long double v) { return v > 0; });
    try {
        if (TElement *zone = Parent(); legacyFlows && zone && zone->IsA(eltElemZone)) {
            long double area = 0, volume = 0;
            envctx::FloorAreaAndVolume(*zone, area, volume);
            // Guards the division below by the floor area.
            if (area > 0) {
                static constexpr std::array<PropId<Real>, 4> flows{
                    SAir_Change_Day, SAir_Change_Min, SAir_Change_Mean, SAir_Change_Night};
                // Air change × volume / floor area: 0.5 in a zone of 250 m³ and 100 m² gives 0.5 ×
                // 250 / 100 = 1.25. A value of 0 leaves the flow as it is.
                for (std::size_t i = 0; i < flows.size(); ++i)
                    if (m_legacyAirChange[i] > 0)
                        Set(flows[i], m_legacyAirChange[i] * volume / area);
            }
        }
    } catch (...) {
        // An old flow that cannot be converted keeps its value as read.
    }

    TElement *target = nullptr;
    if (!PendingReference().empty())
        if (TElement *building = HasServices() ? Services().Building() : nullptr) {
            // A name alone is not enough: the element found must also be one this envelope may
            // reference, otherwise it counts as not found.
            target = FindPendingReference(*building, PendingReference());
            if (target && !CanReference(*target))
                target = nullptr;
        }
    // The name is spent whether or not it was found. Running this again without a new name would
    // leave target empty and turn a zone boundary into outside air.
    SetPendingReference({});
    const int against = Get(Against_P);
    // A zone boundary without a usable target falls through to the last branch and becomes outside
    // air, while unheated, neighbour and fixed-b boundaries need no target and stay as read.
    if (against == adjZone && target) {
        SetReference(target);
    } else if (against == adjGround) {
        // A wall against the ground without its floor stays against the ground. A floor that
        // exists but cannot be referenced counts as none: it is not written back, so the next
        // reading must find the same envelope.
        SetReference(target);
    } else if (against != adjUnheated && against != adjNeighbour && against != adjFixedB) {
        // Outside air. Only values that are not already 0 are replaced, so a derived envelope
        // keeps following its model.
        if (against != 0)
            SetPropertyFromText(Prop(Against_P), "0");
        if (Get(Against_S) != 0)
            SetPropertyFromText(Prop(Against_S), "0");
    }

    TElement::AfterLoadResolve();
}

// ---- adjacency -------------------------------------------------------------------------------

TElementList TElemEnveloppe::ListFloorCandidates() const {
    // Candidates are the floors under the same parent, never the envelope itself.
    TElementList list;
    if (const TElement *parent = Parent())
        for (const auto &c : parent->Children())
            if (c.get() != this && c->IsA(eltElemEnvFloor))
                list.push_back(c.get());
    return list;
}

// Only an envelope of a heated zone can face another zone. The candidates are the building's
// direct child zones, without the one this envelope lies in.
TElementList TElemEnveloppe::ListZoneCandidates() const {
    TElementList list;
    const TElement *parent = Parent();
    TElement *building = HasServices() ? Services().Building() : nullptr;
    if (!parent || !parent->IsA(eltElemZoneHeated) || !building)
        return list;
    for (const auto &c : building->Children())
        if (c->IsA(eltElemZone) && !IsWithin(*c))
            list.push_back(c.get());
    return list;
}

long double TElemEnveloppe::ItalianULimit() const {
    return ItalianULimitOrNone(*this);
}

// Must accept exactly the elements the two candidate lists would hold; a condition changed in one
// place has to change in the other.
bool TElemEnveloppe::CanReference(const TElement &element) const {
    // What a look in ListFloorCandidates and ListZoneCandidates answers, without building them:
    // a project's envelopes would each list every zone of the building.
    const TElement *parent = Parent();
    if (!parent)
        return false;
    // Compares addresses, so another element of the same name does not match.
    const auto isChildOf = [&element](const TElement &holder) {
        return std::any_of(holder.Children().begin(), holder.Children().end(),
                           [&element](const auto &c) { return c.get() == &element; });
    };
    if (&element != this && element.IsA(eltElemEnvFloor) && isChildOf(*parent))
        return true;
    const TElement *building = HasServices() ? Services().Building() : nullptr;
    return building && parent->IsA(eltElemZoneHeated) && element.IsA(eltElemZone) &&
           !IsWithin(element) && isChildOf(*building);
}

// The adjacency is adjusted to the reference the base actually holds afterwards, and that one is
// returned, not the argument.
TElement *TElemEnveloppe::SetReference(TElement *element) {
    TElement::SetReference(element);
    AdjustAdjacencyToReference(Reference());
    return Reference();
}

// Makes Against_P follow the reference: a zone implies adjZone, a floor adjGround. Without a
// reference a ground boundary stays, since a wall may stand against the ground with no floor
// named.
void TElemEnveloppe::AdjustAdjacencyToReference(TElement *reference) {
    const int against = Get(Against_P);
    int implied = 0;
    if (reference)
        implied = reference->IsA(eltElemZone)       ? adjZone
                  : reference->IsA(eltElemEnvFloor) ? adjGround
                                                    : 0;
    else if (against == adjGround)
        implied = adjGround;
    constexpr TSet flags = TSet::Modified | TSet::Notify;
    if (implied == 0) {
        // Only the two kinds that depend on a reference fall back to 0. Unheated, neighbour and
        // fixed-b boundaries survive the loss of a reference.
        if (against == adjGround || against == adjZone) {
            Set(Against_P, 0, flags);
            Set(Against_S, 0, flags);
        }
    } else {
        // Written only on a difference, so an envelope that already agrees is not marked modified.
        if (against != implied)
            Set(Against_P, implied, flags);
        // Against_S selects among the unheated kinds and has no meaning beside a reference.
        if (Get(Against_S) != 0)
            Set(Against_S, 0, flags);
        if (reference)
            reference->RefreshEditor();
    }
    RefreshEditor();
}

// Condenses Against_P, Against_S and the kind of the referenced zone into one code. Models, and
// zone boundaries without a reference, count as outside.
int TElemEnveloppe::ComputedAdjacencyCode() const {
    if (IsModel())
        return AdjCodeOutside;
    switch (Get(Against_P)) {
    case adjGround:
        return AdjCodeGround;
    case adjUnheated: {
        // Indexed by Against_S: 2 gives 41 and 8 gives 46. A value outside 0 to 8 gives the
        // outside code.
        static constexpr std::array<int, 9> codes{
            AdjCodeUnheated, AdjCodeUnheated2, 41, 42, 43, AdjCodeUnheated6, 44, 45, 46};
        const int s = Get(Against_S);
        return s >= 0 && s < static_cast<int>(codes.size()) ? codes[static_cast<std::size_t>(s)]
                                                            : AdjCodeOutside;
    }
    case adjZone: {
        const TElement *r = Reference();
        if (!r)
            return AdjCodeOutside;
        if (r->IsA(eltElemZoneHeated))
            return AdjCodeHeated;
        // The double skin is a kind of sunspace: asked first.
        if (r->IsA(eltElemZoneDblSkin))
            return AdjCodeDoubleSkin;
        if (r->IsA(eltElemZoneSerre))
            return AdjCodeSunspace;
        return AdjCodeUnheatedZone;
    }
    case adjNeighbour:
        // A neighbour gets the code of a heated zone without any reference being asked.
        return AdjCodeHeated;
    case adjFixedB:
        return AdjCodeUnheated;
    default:
        return AdjCodeOutside;
    }
}

// Boundary class from 1 to 3. Here a neighbour reaches 3 only with a heated zone as reference;
// without one it gets 2, unlike in ComputedAdjacencyCode.
int TElemEnveloppe::BoundaryClass() const {
    const TElement *r = Reference();
    switch (Get(Against_P)) {
    case adjOutside:
        return 1;
    case adjGround:
        // The limit belongs to the deeper class: a depth of 1.9 gives 1, a depth of 2 gives 2.
        return Get(Depth) < 2 ? 1 : 2;
    case adjUnheated:
    case adjFixedB:
        return 2;
    case adjZone:
    case adjNeighbour:
        return r && r->IsA(eltElemZoneHeated) ? 3 : 2;
    default:
        return 3;
    }
}

int TElemEnveloppe::SurfaceClass() const {
    return KindSurfaceClass();
}

// Whatever is neither roof nor floor counts as a wall. The U values below ask this function and
// not SurfaceClass, so they follow the element's kind.
int TElemEnveloppe::KindSurfaceClass() const {
    if (IsA(eltElemEnvRoof))
        return SurfaceClassRoof;
    if (IsA(eltElemEnvFloor))
        return SurfaceClassFloor;
    return SurfaceClassWall;
}

// ---- construction and area -------------------------------------------------------------------

long double TElemEnveloppe::LayersUValue() const {
    // The boundary and the surface class go in with the layers, so the result has to be asked
    // again after Against_P changes.
    return Construction().LayersUValue(Get(Against_P), KindSurfaceClass());
}

long double TElemEnveloppe::LayersCm() const {
    return Construction().LayersCm();
}

long double TElemEnveloppe::EffectiveUValue() const {
    return Construction().EffectiveUValue(Get(Against_P), KindSurfaceClass());
}

long double TElemEnveloppe::EffectiveCm() const {
    return Construction().EffectiveCm();
}

long double TElemEnveloppe::EffectiveCm2() const {
    return Construction().EffectiveCm2();
}

std::string TElemEnveloppe::ConstructionModelName() const {
    // The model's name stands for the construction only while U, Cm and cladding are all
    // inherited; one value of the envelope's own gives an empty name.
    if (Model() && Prop(U_Value).Inherited && Prop(Cm).Inherited &&
        Prop(SBEMMETAL_CLADDING).Inherited)
        return Model()->Name();
    return {};
}

TMaterialEditInfo TElemEnveloppe::GetMaterialEditInfo() const {
    return Construction().GetMaterialEditInfo();
}

void TElemEnveloppe::SetMaterialEditInfo(const TMaterialEditInfo &info) {
    // The qualifier is needed: inside the class the plain name finds this member, which hides the
    // free function.
    calv::SetMaterialEditInfo(*this, Layers, info);
}

void TElemEnveloppe::CollectMaterials(TMaterialRefs &list, bool activeOnly) {
    // activeOnly is passed to the base call only.
    Construction().CollectMaterials(list);
    TElement::CollectMaterials(list, activeOnly);
}

void TElemEnveloppe::ConvertLegacyMaterialCodes() {
    ConvertLegacyLayerCodes(*this, Layers);
    TElement::ConvertLegacyMaterialCodes();
}

// Gross area less every component with all its objects: 20 m² with two windows of 1.5 m² and a
// door of 2 m² leaves 15 m². A negative result is returned as it is, for CheckEnvelope to report.
long double TElemEnveloppe::ComputedNetArea() const {
    const long double gross = Get(Area_B);
    long double net = gross;
    for (const auto &c : Children())
        net -= ComponentArea(*c, true);
    // For 20 m² gross the limit is 0.0002 m², so a remainder of 0.0001 or −0.0001 becomes 0. With
    // a gross area of 0 the comparison is false and net is returned unchanged.
    return NetAreaNoise * std::fabs(gross) > std::fabs(net) ? 0 : net;
}

// ---- checks ----------------------------------------------------------------------------------

bool TElemEnveloppe::CheckEnvelope(int normIndex, TMessageList *messages, bool groundChecks,
                                   bool perimeterCheck) const {
    bool failed = false;
    const bool sbem = normIndex == NormSbem;
    const long double absorption = Get(Absorption);
    if (AddCheckMessage(sbem && EffectiveCm() <= 0, failed, messages, "Cm", "Cm <= 0 dans %s") ||
        AddCheckMessage(sbem && absorption <= 0, failed, messages, "Absorption",
                        "Absorption <= 0 dans %s") ||
        AddCheckMessage(Get(Area_B) <= 0, failed, messages, "StdArea_B", "Surface <= 0 dans %s"))
        return failed;
    const long double net = NetArea();
    const bool calculated = Get(U_Element_calculated) != 0;
    // The small tolerance keeps rounding from being reported as components larger than the
    // envelope. U is demanded only while some area remains: a wall of 10 m² filled by 10 m² of
    // windows needs none.
    if (AddCheckMessage(net < -0.000001L, failed, messages, "StdArea_E",
                        "Surface restante < 0 dans %s") ||
        AddCheckMessage(Get(B_Radiatif) != 0 && (absorption <= 0 || Get(Emissivity) <= 0), failed,
                        messages, "StdB_radiatif",
                        "\"Bilan radiatif\" et \"Emissivité\" ou \"Coeff d'absorption\" <= 0 %s") ||
        AddCheckMessage(calculated && net > 0 && LayersUValue() <= 0, failed, messages,
                        "StdU_Element_calculated", "Coefficient U calculé <= 0 dans %s") ||
        AddCheckMessage(!calculated && net > 0 && Get(U_Value) <= 0, failed, messages,
                        "StdU_Element_fixe", "Coefficient U fixe <= 0 dans %s"))
        return failed;
    const bool onGround = Get(Against_P) == adjGround;
    const int groundCalc = Get(GroundCalc);
    // Method 0 needs both thickness and perimeter, method 1 the perimeter alone; other values of
    // GroundCalc are not checked here.
    if (groundChecks && !sbem &&
        (AddCheckMessage(
             onGround && groundCalc == 0 && (Get(Thickness) == 0 || Get(Perimeter) == 0), failed,
             messages, "StdGroundCEN", "Pertes par le sol à compléter dans %s") ||
         AddCheckMessage(onGround && groundCalc == 1 && Get(Perimeter) == 0, failed, messages,
                         "StdGroundSIA", "Pertes par le sol à compléter dans %s")))
        return failed;
    // Separate from the ground checks above and tied to the building's norm family, not to
    // normIndex. Walls and roofs against the ground need a perimeter whatever GroundCalc says, a
    // floor only with method 0.
    if (perimeterCheck) {
        const int family = envctx::NormFamily();
        AddCheckMessage(UsesCenMethod(family) && onGround && Get(Perimeter) <= 0 &&
                            (!IsA(eltElemEnvFloor) || groundCalc == 0),
                        failed, messages, "StdPerimeter",
                        "Avec CEN : \"Contre Terre\" et \"périmètre\" <= 0 dans %s");
    }
    return failed;
}

} // namespace calv
