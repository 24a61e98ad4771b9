#pragma once
// What the children page of a container editor decides, apart from any widget: the kind
// toolbars of each container form, what a drop onto the list does, the name a rename gives,
// which listed elements may be deleted, and the order of the list.
#include "core/element.h"
#include "core/kinds.h"
#include "ui/editor/container_drag.h"

#include <optional>
#include <string>
#include <vector>

namespace calv {
class TModelList;
}

namespace calv::ui {

// One kind toolbar: its key is also the translation key of its title.
struct TElemToolbar {
    std::string Key;
    std::string DefaultTitle;
    int HeaderLines = 1;
    int Columns = 1;
    std::vector<TElementType> Kinds;
};
using TElemToolbars = std::vector<TElemToolbar>;

// The toolbars the container forms declare, in order.
TElemToolbars BuildingToolbars();
TElemToolbars ZoneToolbars();
TElemToolbars EnvelopeToolbars();
// Those of the form class an element names (TfmBuilding, TfmZone and its heirs, TfmEnveloppe);
// none for any other element.
TElemToolbars ToolbarsOfElement(const TElement &element);

// Every kind of the toolbars, in button order.
std::vector<TElementType> ButtonKinds(const TElemToolbars &toolbars);

// A kind button is shown when its kind exists under the norm family and enabled when the
// container accepts a child of that kind.
struct TKindButtonState {
    bool Visible = false;
    bool Enabled = false;
};
TKindButtonState KindButtonState(const TElement &container, TElementType kind, int normFamily);

// ---- what the list shows ----------------------------------------------------------------------

// A child of the container (renamed, dragged and deleted from its list); its referrers are
// listed too, but only children may be touched.
bool IsChildOf(const TElement &container, const TElement &element);
bool BelongsInList(const TElement &container, const TElement &element);
// Children in their order, then referrers in theirs.
std::vector<TElement *> ListedElements(const TElement &container);

// The list's order: by kind button position when sorting by kind and the kinds differ (kinds
// without a button come first), then by name ignoring letter case.
bool ListsBefore(const std::vector<TElementType> &buttonKinds, bool sortByType, const TElement &a,
                 const TElement &b);

// ---- creating children --------------------------------------------------------------------------

// A default child of the kind (unique translated kind name), its after-insert hook run with
// defaults; nullptr when the container refuses the kind.
TElement *CreateChildOfKind(TElement &container, TElementType kind);
// A child linked to the model; nullptr when the container refuses the model's class.
TElement *CreateChildFromModel(TElement &container, TElement &model);
// The models of the library whose class is the kind, in library order.
std::vector<TElement *> ModelsOfKind(const TModelList *models, TElementType kind);

// ---- drag and drop ------------------------------------------------------------------------------

enum class TDropAction {
    Refuse,          // the container takes no child of that class
    CreateDefault,   // a default child of the class
    Duplicate,       // a deep copy of the dragged element and its subtree
    CreateFromModel, // a child linked to the dragged model
    Nothing,         // an element dropped onto its own container's list
};

bool AcceptsDrag(const TElement &container, const TDragPayload &payload);
TDropAction DropActionFor(const TElement &container, const TDragPayload &payload);
// Carries the drop out; the element made, or nullptr.
TElement *ApplyDrop(TElement &container, const TDragPayload &payload);

// ---- renaming and deleting ----------------------------------------------------------------------

// The name a child renamed in its container's list takes: an empty text gives the translated
// kind name; a name held by another element of the tree (trash included) is made unique. The
// element's own name does not count against it.
std::string RenameResult(TElement &element, const std::string &wanted);
// Renames a child to RenameResult and answers the name given; a referrer keeps its name.
std::string RenameFromList(const TElement &container, TElement &element, const std::string &wanted);

bool CanDeleteFromList(const TElement &container, const TElement &element);
// Moves a child to the container's trash; false (nothing done) for anything else.
bool DeleteFromList(const TElement &container, TElement &element);

} // namespace calv::ui
