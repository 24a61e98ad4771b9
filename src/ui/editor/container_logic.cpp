/*
 * Holds the rules behind the children list of a container: which kinds get buttons, what is listed
 * and in what order, and what creating, dropping, renaming and deleting do. A drop is first
 * classified by DropActionFor and then carried out by ApplyDrop, with the container's CanAddChild
 * deciding what may enter. Renaming and deleting from the list pass through IsChildOf, so
 * referrers shown beside the children stay untouched. No state is kept here; the answers come from
 * the arguments and the element tree.
 */
#include "ui/editor/container_logic.h"

#include "core/model_list.h"
#include "core/services.h"
#include <QString>

#include <algorithm>

namespace calv::ui {

// The order of the kinds also ranks the list when it is sorted by type, counted on through both
// toolbars: eltElemZoneHeated is 0 and eltElemSolarCaptor is 6.
TElemToolbars BuildingToolbars() {
    return {{"TopToolBuilding",
             "Eléments du volume",
             2,
             2,
             {eltElemZoneHeated, eltElemZoneRoof, eltElemZoneSerre, eltElemZoneNotHeated,
              eltElemZoneDblSkin, eltElemZoneBassment}},
            {"ToolElemSystems",
             "Systèmes",
             1,
             2,
             {eltElemSolarCaptor, eltElemSolarStock, eltElemSysHotWater, eltElemSysHVAC,
              eltElemSysPhotoV, eltElemSysWind, eltElemSysCHP}}};
}

TElemToolbars ZoneToolbars() {
    return {{"TopToolZone", "Enveloppe", 1, 1, {eltElemEnvRoof, eltElemEnvWalls, eltElemEnvFloor}}};
}

TElemToolbars EnvelopeToolbars() {
    return {{"TopToolEnv",
             "Eléments d'enveloppe",
             2,
             2,
             {eltElemItemWindow, eltElemItemPartSurf, eltElemItemStoreBox, eltElemItemIsolatedWall,
              eltElemItemWinColl, eltElemItemDoor, eltElemItemThermLin, eltElemItemThermPt}}};
}

TElemToolbars ToolbarsOfElement(const TElement &element) {
    if (element.IsA(eltElemBuilding))
        return BuildingToolbars();
    if (element.IsA(eltElemZone))
        return ZoneToolbars();
    if (element.IsA(eltElemEnveloppe))
        return EnvelopeToolbars();
    return {};
}

std::vector<TElementType> ButtonKinds(const TElemToolbars &toolbars) {
    std::vector<TElementType> kinds;
    for (const TElemToolbar &t : toolbars)
        kinds.insert(kinds.end(), t.Kinds.begin(), t.Kinds.end());
    return kinds;
}

TKindButtonState KindButtonState(const TElement &container, TElementType kind, int normFamily) {
    // The two answers are independent: a kind the norm family has but the container refuses shows
    // as a disabled button.
    return {KindAvailable(kind, normFamily), container.CanAddChild(ClassOfKind(kind))};
}

// ---- what the list shows ------------------------------------------------------------------------

bool IsChildOf(const TElement &container, const TElement &element) {
    // An element in the trash does not count, even if its parent is still this container.
    return element.Parent() == &container && !element.IsInTrash();
}

bool BelongsInList(const TElement &container, const TElement &element) {
    if (IsChildOf(container, element))
        return true;
    const TElementList &referrers = container.Referrers();
    return std::find(referrers.begin(), referrers.end(), &element) != referrers.end();
}

std::vector<TElement *> ListedElements(const TElement &container) {
    std::vector<TElement *> list;
    for (const auto &c : container.Children())
        list.push_back(c.get());
    // An element that is both child and referrer appears once, at its place among the children.
    for (TElement *r : container.Referrers())
        if (std::find(list.begin(), list.end(), r) == list.end())
            list.push_back(r);
    return list;
}

namespace {

int ButtonPosition(const std::vector<TElementType> &buttonKinds, TElementType kind) {
    const auto it = std::find(buttonKinds.begin(), buttonKinds.end(), kind);
    // The -1 sorts ahead of position 0, which puts kinds without a button first.
    return it == buttonKinds.end() ? -1 : static_cast<int>(it - buttonKinds.begin());
}

} // namespace

bool ListsBefore(const std::vector<TElementType> &buttonKinds, bool sortByType, const TElement &a,
                 const TElement &b) {
    // Two different kinds without a button both get -1 and fall through to the names. With the
    // building toolbars, eltElemZoneRoof (1) precedes eltElemSolarCaptor (6) whatever they are
    // called. Equal names answer false both ways, as the standard sort requires of a comparison.
    if (sortByType && a.ElementType() != b.ElementType()) {
        const int pa = ButtonPosition(buttonKinds, a.ElementType());
        const int pb = ButtonPosition(buttonKinds, b.ElementType());
        if (pa != pb)
            return pa < pb;
    }
    // Names are shown to people: letter case folded beyond ASCII too.
    return QString::fromStdString(a.Name()).compare(QString::fromStdString(b.Name()),
                                                    Qt::CaseInsensitive) < 0;
}

// ---- creating children --------------------------------------------------------------------------

TElement *CreateChildOfKind(TElement &container, TElementType kind) {
    // Asked before anything is created, so a refusal leaves the container as it was.
    if (!container.CanAddChild(ClassOfKind(kind)))
        return nullptr;
    TElement &child = TElement::CreateDefault(ClassOfKind(kind), container);
    // True asks the hook for defaults; children made from a model or by duplication pass false, as
    // their content comes from the source.
    child.AfterInsert(true);
    return &child;
}

TElement *CreateChildFromModel(TElement &container, TElement &model) {
    if (!container.CanAddChild(model.ElementClass()))
        return nullptr;
    TElement &child = TElement::CreateFromModel(container, model);
    child.AfterInsert(false);
    return &child;
}

std::vector<TElement *> ModelsOfKind(const TModelList *models, TElementType kind) {
    std::vector<TElement *> list;
    if (!models)
        return list;
    // Empty entries are skipped, and the kind must match exactly: a model of an inheriting kind is
    // not offered.
    for (int i = 0; i < models->Count(); ++i)
        if (TModelElement *entry = models->GetEntry(i))
            if (entry->Model().ElementType() == kind)
                list.push_back(&entry->Model());
    return list;
}

// ---- drag and drop ------------------------------------------------------------------------------

bool AcceptsDrag(const TElement &container, const TDragPayload &payload) {
    // Besides refusing the drop, this protects DropActionFor, which dereferences Element in the
    // copy and model cases.
    if (payload.Mode != TDragMode::Kind && !payload.Element)
        return false;
    return container.CanAddChild(payload.Class);
}

TDropAction DropActionFor(const TElement &container, const TDragPayload &payload) {
    if (!AcceptsDrag(container, payload))
        return TDropAction::Refuse;
    switch (payload.Mode) {
    case TDragMode::Kind:
        return TDropAction::CreateDefault;
    case TDragMode::Copy:
        // Dropping an element onto its own container's list would otherwise leave an unwanted copy
        // beside it.
        return payload.Element->Parent() == &container ? TDropAction::Nothing
                                                       : TDropAction::Duplicate;
    case TDragMode::Model:
        return payload.Element->IsModel() ? TDropAction::CreateFromModel : TDropAction::Refuse;
    }
    return TDropAction::Refuse;
}

TElement *ApplyDrop(TElement &container, const TDragPayload &payload) {
    switch (DropActionFor(container, payload)) {
    case TDropAction::CreateDefault:
        return CreateChildOfKind(container, payload.Class);
    case TDropAction::Duplicate: {
        // The source stays where it is, so dragging between containers copies and does not move.
        TElement &copy = payload.Element->Duplicate(container);
        copy.AfterInsert(false);
        return &copy;
    }
    case TDropAction::CreateFromModel:
        return CreateChildFromModel(container, *payload.Element);
    case TDropAction::Refuse:
    case TDropAction::Nothing:
        break;
    }
    return nullptr;
}

// ---- renaming and deleting ----------------------------------------------------------------------

std::string RenameResult(TElement &element, const std::string &wanted) {
    const std::string name = wanted.empty() ? element.DisplayName() : wanted;
    TElement &root = element.Root();
    // The search starts at the root, so names are compared across the whole tree. Passing the
    // element leaves it out; otherwise confirming an unchanged name would find it taken and alter
    // it.
    if (!TElement::NameExists(root, name, &element))
        return name;
    return TElement::UniqueName(root, name, &element);
}

std::string RenameFromList(const TElement &container, TElement &element,
                           const std::string &wanted) {
    // Answers the name still in force, so the caller can use the result for a referrer as well.
    if (!IsChildOf(container, element))
        return element.Name();
    const std::string name = RenameResult(element, wanted);
    element.Rename(name);
    return name;
}

bool CanDeleteFromList(const TElement &container, const TElement &element) {
    return IsChildOf(container, element);
}

bool DeleteFromList(const TElement &container, TElement &element) {
    if (!CanDeleteFromList(container, element))
        return false;
    element.MoveToTrash();
    return true;
}

} // namespace calv::ui
