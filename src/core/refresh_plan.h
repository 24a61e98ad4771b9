#pragma once
// Which tree nodes, editors and menus refresh after a change, in which order and each once:
// plain planning functions, checked without any window, and ApplyRefreshPlan, which carries a
// plan out against the element list window and the editors.
#include "core/change_hub.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace calv {

// ---- refresh plans ------------------------------------------------------------------------------

enum class TRefreshStep {
    AddNode,            // a node for Element (and its subtree) under Parent's node, selected
    UpdateNode,         // text, search entry, state images of Element and its ancestors
    DeleteNode,         // Element's node and search entry; its parent's node selected
    SuspendTree,        // stop repainting the element tree
    ResumeTree,         // always follows a SuspendTree, even when a step between fails
    RefreshCaption,     // Element's open editor refreshes its caption only
    ReloadEditor,       // Element's open editor reloads every control
    UpdateAllEditors,   // every open editor re-evaluates its dependent controls
    SetNormFamily,      // the list window now shows Family
    RebuildLibraryTree, // the model library tree again, for the family the window shows
    RefreshStateImages, // the check-state image of every element node
    AddModelNode,       // Element under its kind's library node, selected
    RemoveModelNode,    // Element's library node
    UpdateMenus,        // the main window re-evaluates its menus
};

struct TRefreshAction {
    TRefreshStep Step = TRefreshStep::UpdateMenus;
    TElement *Element = nullptr;
    TElement *Parent = nullptr;
    bool Select = false; // UpdateNode: make the node visible and selected
    int Family = 0;      // SetNormFamily, RebuildLibraryTree

    friend bool operator==(const TRefreshAction &, const TRefreshAction &) = default;
};

using TRefreshPlan = std::vector<TRefreshAction>;

// The changed element's node and caption, then every ancestor's editor from the parent up;
// for a library model, each derived element and its ancestors once (derived first, in the
// model's order) with the tree's repainting suspended; the menus last.
TRefreshPlan PlanElementChanged(TElement &element);
TRefreshPlan PlanElementAdded(TElement *parent, TElement &element);
TRefreshPlan PlanElementRemoved(TElement &element);
// shownFamily: the family the list window shows (nullopt when it is closed). The library tree
// is rebuilt only when the family changes; the state images refresh in every case.
TRefreshPlan PlanNormChanged(int normIndex, std::optional<int> shownFamily);
TRefreshPlan PlanModelAdded(TElement &model);
TRefreshPlan PlanModelRemoved(TElement &model);
TRefreshPlan PlanModelsReloaded();
TRefreshPlan PlanFormsRefresh();
// The plan of any event (the norm and reload plans need the list window's family).
TRefreshPlan PlanRefresh(const TChangeEvent &event, std::optional<int> shownFamily);

// ---- what a plan is carried out on --------------------------------------------------------------

// The element list window as the data module drives it; the GUI implements it. Elements
// without a node (a root, an element whose parent is not shown) are skipped silently.
class IElementListView {
public:
    virtual ~IElementListView() = default;
    virtual void AddElementNode(TElement &parent, TElement &element) = 0;
    virtual void UpdateElementNode(TElement &element, bool select) = 0;
    virtual void DeleteElementNode(TElement &element) = 0;
    virtual void SuspendTree() = 0;
    virtual void ResumeTree() = 0;
    // The norm family whose kinds the library tree shows.
    virtual int NormFamily() const = 0;
    virtual void SetNormFamily(int family) = 0;
    virtual void RebuildLibraryTree() = 0;
    virtual void RefreshStateImages() = 0;
    virtual void AddModelNode(TElement &model) = 0;
    virtual void RemoveModelNode(TElement &model) = 0;
    // The model of the selected library node below a kind node; nullptr otherwise.
    virtual TElement *SelectedModel() const = 0;
    virtual void Show() = 0;
    virtual void BringToFront() = 0;
};

struct TRefreshTargets {
    IElementListView *ListView = nullptr; // null while the list window is closed
    std::function<void()> UpdateMenus;
    std::function<void()> UpdateAllEditors;
};

// Runs the plan in order. Node steps need the list window, editor steps an open editor; both
// are skipped otherwise. Errors of an editor go to the caller, after the tree is resumed.
void ApplyRefreshPlan(const TRefreshPlan &plan, const TRefreshTargets &targets);

} // namespace calv
