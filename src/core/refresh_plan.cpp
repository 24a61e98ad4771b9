/*
 * Turns a change event into an ordered list of refresh steps, then carries that list out on the
 * element list window, the editors and the menus. PlanRefresh picks the planning function for the
 * event's kind, and the planning functions build plain data without calling a view or a callback.
 * ApplyRefreshPlan hands the steps one by one to ApplyAction, which skips a step whose target is
 * absent. A plan holds bare element pointers, so its elements must stay alive until it has been
 * carried out.
 */
#include "core/refresh_plan.h"

#include "core/element.h"
#include "core/kinds.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace calv {

// ---- plans --------------------------------------------------------------------------------------

namespace {

// The braces fill TRefreshAction by position, so this argument order must stay that of the
// struct's fields.
TRefreshAction Action(TRefreshStep step, TElement *element = nullptr, TElement *parent = nullptr,
                      bool select = false, int family = 0) {
    return TRefreshAction{step, element, parent, select, family};
}

} // namespace

TRefreshPlan PlanElementChanged(TElement &element) {
    TRefreshPlan plan;
    plan.push_back(Action(TRefreshStep::UpdateNode, &element, nullptr, true));
    // The editor that made the change keeps its controls: only its caption follows.
    plan.push_back(Action(TRefreshStep::RefreshCaption, &element));
    // The climb starts at the parent: reloading the element's own editor would replace the
    // controls being edited.
    for (TElement *a = element.Parent(); a; a = a->Parent())
        plan.push_back(Action(TRefreshStep::ReloadEditor, a));

    if (element.IsModel() && !element.Derived().empty()) {
        // An ancestor shared by several derived elements is refreshed once.
        std::vector<TElement *> touched;
        // Takes each derived element, then its chain up to the root. With d1 and d2 both under P
        // under R, touched becomes d1, P, R, d2, which gives eight steps between suspend and
        // resume.
        for (TElement *d : element.Derived()) {
            AddOnce(touched, d);
            for (TElement *a = d->Parent(); a; a = a->Parent())
                AddOnce(touched, a);
        }
        plan.push_back(Action(TRefreshStep::SuspendTree));
        for (TElement *e : touched) {
            // Not selected, so the selection stays on the changed model rather than moving through
            // its derived elements.
            plan.push_back(Action(TRefreshStep::UpdateNode, e, nullptr, false));
            plan.push_back(Action(TRefreshStep::ReloadEditor, e));
        }
        plan.push_back(Action(TRefreshStep::ResumeTree));
    }
    plan.push_back(Action(TRefreshStep::UpdateMenus));
    return plan;
}

TRefreshPlan PlanElementAdded(TElement *parent, TElement &element) {
    TRefreshPlan plan;
    // An element without a parent has no node to hang under, so only the menus follow.
    if (parent)
        plan.push_back(Action(TRefreshStep::AddNode, &element, parent));
    plan.push_back(Action(TRefreshStep::UpdateMenus));
    return plan;
}

// The DeleteNode step dereferences the element, so the plan has to run before the element is
// destroyed.
TRefreshPlan PlanElementRemoved(TElement &element) {
    return {Action(TRefreshStep::DeleteNode, &element), Action(TRefreshStep::UpdateMenus)};
}

TRefreshPlan PlanNormChanged(int normIndex, std::optional<int> shownFamily) {
    TRefreshPlan plan;
    // With the list window closed there is nothing to bring up to date, so the plan is empty,
    // without even a menu step.
    if (!shownFamily)
        return plan;
    const int family = NormFamilyOf(normIndex);
    plan.push_back(Action(TRefreshStep::SetNormFamily, nullptr, nullptr, false, family));
    // Comes after SetNormFamily because RebuildLibraryTree is called without a family and relies
    // on the one the window already holds. With family 1 shown and a norm of family 2, the plan is
    // set, rebuild, state images; with a norm of family 1 the rebuild drops out.
    if (family != *shownFamily)
        plan.push_back(Action(TRefreshStep::RebuildLibraryTree, nullptr, nullptr, false, family));
    plan.push_back(Action(TRefreshStep::RefreshStateImages));
    return plan;
}

TRefreshPlan PlanModelAdded(TElement &model) {
    return {Action(TRefreshStep::AddModelNode, &model), Action(TRefreshStep::UpdateMenus)};
}

TRefreshPlan PlanModelRemoved(TElement &model) {
    return {Action(TRefreshStep::RemoveModelNode, &model), Action(TRefreshStep::UpdateMenus)};
}

TRefreshPlan PlanModelsReloaded() {
    return {Action(TRefreshStep::RebuildLibraryTree), Action(TRefreshStep::UpdateMenus)};
}

TRefreshPlan PlanFormsRefresh() {
    return {Action(TRefreshStep::UpdateAllEditors)};
}

// An event of an element kind that carries no element gives an empty plan; shownFamily matters to
// NormChanged alone.
TRefreshPlan PlanRefresh(const TChangeEvent &event, std::optional<int> shownFamily) {
    switch (event.Kind) {
    case TChangeKind::ElementAdded:
        return event.Element ? PlanElementAdded(event.Parent, *event.Element) : TRefreshPlan{};
    case TChangeKind::ElementChanged:
        return event.Element ? PlanElementChanged(*event.Element) : TRefreshPlan{};
    case TChangeKind::ElementRemoved:
        return event.Element ? PlanElementRemoved(*event.Element) : TRefreshPlan{};
    case TChangeKind::NormChanged:
        return PlanNormChanged(event.NormIndex, shownFamily);
    case TChangeKind::ModelAdded:
        return event.Element ? PlanModelAdded(*event.Element) : TRefreshPlan{};
    case TChangeKind::ModelRemoved:
        return event.Element ? PlanModelRemoved(*event.Element) : TRefreshPlan{};
    case TChangeKind::ModelsReloaded:
        return PlanModelsReloaded();
    case TChangeKind::FormsRefresh:
        return PlanFormsRefresh();
    }
    return {};
}

// ---- carrying a plan out ------------------------------------------------------------------------

namespace {

void ApplyAction(const TRefreshAction &a, const TRefreshTargets &t) {
    IElementListView *view = t.ListView;
    switch (a.Step) {
    case TRefreshStep::AddNode:
        if (view && a.Parent && a.Element)
            view->AddElementNode(*a.Parent, *a.Element);
        break;
    case TRefreshStep::UpdateNode:
        if (view && a.Element)
            view->UpdateElementNode(*a.Element, a.Select);
        break;
    case TRefreshStep::DeleteNode:
        if (view && a.Element)
            view->DeleteElementNode(*a.Element);
        break;
    case TRefreshStep::SuspendTree:
        if (view)
            view->SuspendTree();
        break;
    case TRefreshStep::ResumeTree:
        if (view)
            view->ResumeTree();
        break;
    // The two single-editor steps don't look at the list window, so editors still follow a change
    // while it is closed.
    case TRefreshStep::RefreshCaption:
        if (a.Element)
            a.Element->RefreshEditorCaption();
        break;
    case TRefreshStep::ReloadEditor:
        if (a.Element)
            a.Element->RefreshEditor();
        break;
    case TRefreshStep::UpdateAllEditors:
        // Calling an empty std::function throws std::bad_function_call, so a callback that was not
        // set is skipped.
        if (t.UpdateAllEditors)
            t.UpdateAllEditors();
        break;
    case TRefreshStep::SetNormFamily:
        if (view)
            view->SetNormFamily(a.Family);
        break;
    case TRefreshStep::RebuildLibraryTree:
        if (view)
            view->RebuildLibraryTree();
        break;
    case TRefreshStep::RefreshStateImages:
        if (view)
            view->RefreshStateImages();
        break;
    case TRefreshStep::AddModelNode:
        if (view && a.Element)
            view->AddModelNode(*a.Element);
        break;
    case TRefreshStep::RemoveModelNode:
        if (view && a.Element)
            view->RemoveModelNode(*a.Element);
        break;
    case TRefreshStep::UpdateMenus:
        if (t.UpdateMenus)
            t.UpdateMenus();
        break;
    }
}

} // namespace

void ApplyRefreshPlan(const TRefreshPlan &plan, const TRefreshTargets &targets) {
    // Set only once the SuspendTree step has returned, so a failure before or during it triggers
    // no resume. It is also set when the list window is closed, hence the second test in the
    // handler.
    bool suspended = false;
    try {
        for (const TRefreshAction &a : plan) {
            ApplyAction(a, targets);
            if (a.Step == TRefreshStep::SuspendTree)
                suspended = true;
            else if (a.Step == TRefreshStep::ResumeTree)
                suspended = false;
        }
    } catch (...) {
        // A tree left suspended would never repaint again.
        if (suspended && targets.ListView)
            targets.ListView->ResumeTree();
        throw;
    }
}

} // namespace calv
