#pragma once
// The change hub: elements and the model library report what changed (element added, changed,
// removed, norm changed, model added or removed, library reloaded, editors to re-evaluate);
// subscribers are told in order. Which tree nodes, editors and menus refresh, in which order and
// each once, is decided by the plain planning functions below, so it can be checked without
// any window; ApplyRefreshPlan carries a plan out against the element list window and editors.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace calv {

class TElement;

// Appends item unless the list already holds it; true when appended.
template <class T> bool AddOnce(std::vector<T> &list, const T &item) {
    for (const T &x : list)
        if (x == item)
            return false;
    list.push_back(item);
    return true;
}

// ---- events -------------------------------------------------------------------------------------

enum class TChangeKind {
    ElementAdded,   // Element joined Parent (Parent null for a root)
    ElementChanged, // Element's values or name changed
    ElementRemoved, // Element left the tree (trash or deletion); still alive while told
    NormChanged,    // NormIndex is the new norm row
    ModelAdded,     // Element is the model entered into the library
    ModelRemoved,   // Element is the model leaving the library; still alive while told
    ModelsReloaded, // the whole library was replaced
    FormsRefresh,   // every open editor re-evaluates its dependent controls
};

struct TChangeEvent {
    TChangeKind Kind = TChangeKind::ElementChanged;
    TElement *Element = nullptr;
    TElement *Parent = nullptr;
    int NormIndex = -1;
};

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

// A list window that only records what it was asked ("UpdateNode Mur select", ...).
class THeadlessElementListView : public IElementListView {
public:
    explicit THeadlessElementListView(std::vector<std::string> &log, int family = 0)
        : m_log(log), m_family(family) {}
    void AddElementNode(TElement &parent, TElement &element) override;
    void UpdateElementNode(TElement &element, bool select) override;
    void DeleteElementNode(TElement &element) override;
    void SuspendTree() override;
    void ResumeTree() override;
    int NormFamily() const override { return m_family; }
    void SetNormFamily(int family) override;
    void RebuildLibraryTree() override;
    void RefreshStateImages() override;
    void AddModelNode(TElement &model) override;
    void RemoveModelNode(TElement &model) override;
    TElement *SelectedModel() const override { return Selected; }
    void Show() override;
    void BringToFront() override;

    TElement *Selected = nullptr;

private:
    void Log(const std::string &what);
    std::vector<std::string> &m_log;
    int m_family;
};

struct TRefreshTargets {
    IElementListView *ListView = nullptr; // null while the list window is closed
    std::function<void()> UpdateMenus;
    std::function<void()> UpdateAllEditors;
};

// Runs the plan in order. Node steps need the list window, editor steps an open editor; both
// are skipped otherwise. Errors of an editor go to the caller, after the tree is resumed.
void ApplyRefreshPlan(const TRefreshPlan &plan, const TRefreshTargets &targets);

// ---- the hub ------------------------------------------------------------------------------------

using TChangeHandler = std::function<void(const TChangeEvent &)>;

class TChangeHub;

// Keeps a subscription alive; disconnects when it goes (also after the hub went).
class TChangeConnection {
public:
    TChangeConnection() = default;
    TChangeConnection(TChangeConnection &&) noexcept = default;
    TChangeConnection &operator=(TChangeConnection &&other) noexcept;
    TChangeConnection(const TChangeConnection &) = delete;
    TChangeConnection &operator=(const TChangeConnection &) = delete;
    ~TChangeConnection();
    void Disconnect();
    bool Connected() const;

private:
    friend class TChangeHub;
    struct Slot;
    explicit TChangeConnection(std::weak_ptr<Slot> slot) : m_slot(std::move(slot)) {}
    std::weak_ptr<Slot> m_slot;
};

class TChangeHub {
public:
    TChangeHub();
    ~TChangeHub();
    TChangeHub(const TChangeHub &) = delete;
    TChangeHub &operator=(const TChangeHub &) = delete;

    // Handlers are called in subscription order; one subscribed while an event is delivered
    // hears only later events.
    [[nodiscard]] TChangeConnection Subscribe(TChangeHandler handler);

    void ElementAdded(TElement *parent, TElement &element);
    // Inside a batch the element is told once, when the outermost batch ends.
    void ElementChanged(TElement &element);
    void ElementRemoved(TElement &element);
    void SetNorm(int normIndex);
    void ModelAdded(TElement &model);
    void ModelRemoved(TElement &model);
    void ModelsReloaded();
    void RefreshElementForms();

    bool InBatch() const { return m_batchDepth > 0; }
    // Elements whose change waits for the end of the batch, in first-change order.
    const std::vector<TElement *> &PendingChanges() const { return m_pending; }

private:
    friend class TChangeBatch;
    void Publish(const TChangeEvent &event);
    void EndBatch();
    void DropPendingWithin(TElement &removed);

    std::vector<std::shared_ptr<TChangeConnection::Slot>> m_slots;
    int m_batchDepth = 0;
    std::vector<TElement *> m_pending;
};

// Holds back ElementChanged while it lives: a form setting several properties notifies once.
// Batches nest; the outermost one delivers, at Commit or when it goes.
class TChangeBatch {
public:
    explicit TChangeBatch(TChangeHub &hub);
    // Ends the batch now; errors of the subscribers reach the caller.
    void Commit();
    // Ends the batch unless committed; errors of the subscribers are dropped here, as a
    // destructor may run while another error unwinds.
    ~TChangeBatch();
    TChangeBatch(const TChangeBatch &) = delete;
    TChangeBatch &operator=(const TChangeBatch &) = delete;

private:
    TChangeHub &m_hub;
    bool m_open = true;
};

} // namespace calv
