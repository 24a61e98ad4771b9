/*
 * Delivers change events synchronously to the subscribed handlers and can hold element changes
 * back until a batch ends. The hub shares ownership of each slot while a connection has only a
 * weak pointer to it, so either side may go first. ElementChanged alone is queued, as raw
 * pointers, which is why removals purge the queue before they are published. The end of the
 * outermost batch empties the queue and publishes what is left in it.
 */
#include "core/change_hub.h"

#include "core/element.h"
#include "core/kinds.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace calv {

// ---- connections --------------------------------------------------------------------------------

struct TChangeConnection::Slot {
    TChangeHandler Handler;
    // Cleared by Disconnect; the slot itself stays in the hub's list until the next Subscribe
    // sweeps it out.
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
    // Null once the hub is gone, and for a default-built or moved-from connection.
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
    // Active is read just before each call, so a handler disconnected by an earlier one in the
    // same round is skipped. An exception ends the round.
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
    // The purge climbs the parent links, so they must still be whole here.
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
    // With two nested batches the first end lowers the depth to 1 and returns, the second reaches
    // 0 and delivers.
    if (m_batchDepth == 0 || --m_batchDepth > 0)
        return;
    // The queue is emptied first, so changes reported by handlers do not alter the list being
    // walked.
    const std::vector<TElement *> pending = std::exchange(m_pending, {});
    std::exception_ptr first;
    for (TElement *e : pending) {
        try {
            Publish({TChangeKind::ElementChanged, e, e->Parent(), -1});
        } catch (...) {
            // A failing handler must not keep the remaining elements from being told; the first
            // error is thrown again after the loop.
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
    // Closed before EndBatch, which may throw: the destructor's Commit must not lower the depth a
    // second time.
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
