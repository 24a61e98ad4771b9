#pragma once
// The change hub: elements and the model library report what changed (element added, changed,
// removed, norm changed, model added or removed, library reloaded, editors to re-evaluate);
// subscribers are told in order. What each event refreshes on the screen is planned in
// core/refresh_plan.h.
#include <functional>
#include <memory>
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
