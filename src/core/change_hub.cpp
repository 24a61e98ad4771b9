#include "core/change_hub.h"

#include "core/element.h"
#include "core/kinds.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace calv {

// ---- plans --------------------------------------------------------------------------------------

namespace {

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
    for (TElement *a = element.Parent(); a; a = a->Parent())
        plan.push_back(Action(TRefreshStep::ReloadEditor, a));

    if (element.IsModel() && !element.Derived().empty()) {
        // An ancestor shared by several derived elements is refreshed once.
        std::vector<TElement *> touched;
        for (TElement *d : element.Derived()) {
            AddOnce(touched, d);
            for (TElement *a = d->Parent(); a; a = a->Parent())
                AddOnce(touched, a);
        }
        plan.push_back(Action(TRefreshStep::SuspendTree));
        for (TElement *e : touched) {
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
    if (parent)
        plan.push_back(Action(TRefreshStep::AddNode, &element, parent));
    plan.push_back(Action(TRefreshStep::UpdateMenus));
    return plan;
}

TRefreshPlan PlanElementRemoved(TElement &element) {
    return {Action(TRefreshStep::DeleteNode, &element), Action(TRefreshStep::UpdateMenus)};
}

TRefreshPlan PlanNormChanged(int normIndex, std::optional<int> shownFamily) {
    TRefreshPlan plan;
    if (!shownFamily)
        return plan;
    const int family = NormFamilyOf(normIndex);
    plan.push_back(Action(TRefreshStep::SetNormFamily, nullptr, nullptr, false, family));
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
    case TRefreshStep::RefreshCaption:
        if (a.Element)
            a.Element->RefreshEditorCaption();
        break;
    case TRefreshStep::ReloadEditor:
        if (a.Element)
            a.Element->RefreshEditor();
        break;
    case TRefreshStep::UpdateAllEditors:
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

// ---- headless list window -----------------------------------------------------------------------

void THeadlessElementListView::Log(const std::string &what) {
    m_log.push_back(what);
}

void THeadlessElementListView::AddElementNode(TElement &parent, TElement &element) {
    Log("AddNode " + element.Name() + " under " + parent.Name());
}

void THeadlessElementListView::UpdateElementNode(TElement &element, bool select) {
    Log("UpdateNode " + element.Name() + (select ? " select" : ""));
}

void THeadlessElementListView::DeleteElementNode(TElement &element) {
    Log("DeleteNode " + element.Name());
}

void THeadlessElementListView::SuspendTree() {
    Log("SuspendTree");
}

void THeadlessElementListView::ResumeTree() {
    Log("ResumeTree");
}

void THeadlessElementListView::SetNormFamily(int family) {
    m_family = family;
    Log("SetNormFamily " + std::to_string(family));
}

void THeadlessElementListView::RebuildLibraryTree() {
    Log("RebuildLibraryTree");
}

void THeadlessElementListView::RefreshStateImages() {
    Log("RefreshStateImages");
}

void THeadlessElementListView::AddModelNode(TElement &model) {
    Log("AddModelNode " + model.Name());
}

void THeadlessElementListView::RemoveModelNode(TElement &model) {
    Log("RemoveModelNode " + model.Name());
}

void THeadlessElementListView::Show() {
    Log("ShowList");
}

void THeadlessElementListView::BringToFront() {
    Log("BringListToFront");
}

// ---- connections --------------------------------------------------------------------------------

struct TChangeConnection::Slot {
    TChangeHandler Handler;
    bool Active = true;
};

TChangeConnection &TChangeConnection::operator=(TChangeConnection &&other) noexcept {
    if (this != &other) {
        Disconnect();
        m_slot = std::move(other.m_slot);
    }
    return *this;
}

TChangeConnection::~TChangeConnection() {
    Disconnect();
}

void TChangeConnection::Disconnect() {
    if (auto slot = m_slot.lock())
        slot->Active = false;
    m_slot.reset();
}

bool TChangeConnection::Connected() const {
    const auto slot = m_slot.lock();
    return slot && slot->Active;
}

// ---- hub ----------------------------------------------------------------------------------------

TChangeHub::TChangeHub() = default;
TChangeHub::~TChangeHub() = default;

TChangeConnection TChangeHub::Subscribe(TChangeHandler handler) {
    std::erase_if(m_slots, [](const auto &s) { return !s->Active; });
    auto slot = std::make_shared<TChangeConnection::Slot>();
    slot->Handler = std::move(handler);
    m_slots.push_back(slot);
    return TChangeConnection(slot);
}

void TChangeHub::Publish(const TChangeEvent &event) {
    // A copy: handlers may subscribe or disconnect while the event goes round.
    const auto slots = m_slots;
    for (const auto &slot : slots)
        if (slot->Active && slot->Handler)
            slot->Handler(event);
}

void TChangeHub::ElementAdded(TElement *parent, TElement &element) {
    Publish({TChangeKind::ElementAdded, &element, parent, -1});
}

void TChangeHub::ElementChanged(TElement &element) {
    if (m_batchDepth > 0) {
        AddOnce(m_pending, &element);
        return;
    }
    Publish({TChangeKind::ElementChanged, &element, element.Parent(), -1});
}

void TChangeHub::DropPendingWithin(TElement &removed) {
    // A deleted element goes with its subtree: none of it may be told about later.
    std::erase_if(m_pending, [&](TElement *e) {
        for (TElement *a = e; a; a = a->Parent())
            if (a == &removed)
                return true;
        return false;
    });
}

void TChangeHub::ElementRemoved(TElement &element) {
    DropPendingWithin(element);
    Publish({TChangeKind::ElementRemoved, &element, element.Parent(), -1});
}

void TChangeHub::SetNorm(int normIndex) {
    Publish({TChangeKind::NormChanged, nullptr, nullptr, normIndex});
}

void TChangeHub::ModelAdded(TElement &model) {
    Publish({TChangeKind::ModelAdded, &model, nullptr, -1});
}

void TChangeHub::ModelRemoved(TElement &model) {
    DropPendingWithin(model);
    Publish({TChangeKind::ModelRemoved, &model, nullptr, -1});
}

void TChangeHub::ModelsReloaded() {
    // The models of the old library are gone.
    std::erase_if(m_pending, [](TElement *e) { return e->IsModel(); });
    Publish({TChangeKind::ModelsReloaded, nullptr, nullptr, -1});
}

void TChangeHub::RefreshElementForms() {
    Publish({TChangeKind::FormsRefresh, nullptr, nullptr, -1});
}

void TChangeHub::EndBatch() {
    if (m_batchDepth == 0 || --m_batchDepth > 0)
        return;
    const std::vector<TElement *> pending = std::exchange(m_pending, {});
    std::exception_ptr first;
    for (TElement *e : pending) {
        try {
            Publish({TChangeKind::ElementChanged, e, e->Parent(), -1});
        } catch (...) {
            if (!first)
                first = std::current_exception();
        }
    }
    if (first)
        std::rethrow_exception(first);
}

// ---- batch --------------------------------------------------------------------------------------

TChangeBatch::TChangeBatch(TChangeHub &hub) : m_hub(hub) {
    ++m_hub.m_batchDepth;
}

void TChangeBatch::Commit() {
    if (!m_open)
        return;
    m_open = false;
    m_hub.EndBatch();
}

TChangeBatch::~TChangeBatch() {
    try {
        Commit();
    } catch (...) {
        // See the declaration: a destructor must not throw.
    }
}

} // namespace calv
