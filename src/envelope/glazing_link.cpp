/*
 * Keeps a glazing choice as text plus a follow flag and resolves it against the installed
 * reference list on every request. Set and Read fill the two fields; Glazing does the lookup, on
 * which Effective, Write and Collect build.
 */
#include "envelope/glazing_link.h"

#include "core/element_io.h"
#include "core/services.h"
#include "refdata/glazing.h"
#include "refdata/ref_data.h"

namespace calv {

void TGlazingLink::Set(const TGlazing *glazing, bool followModel) {
    // Following drops the identifier, so a link never holds both states at once.
    m_id = !followModel && glazing ? glazing->uqId : std::string();
    m_followModel = followModel;
}

void TGlazingLink::Read(const std::string &value) {
    // Resets both fields first, so a second read leaves nothing of the earlier one; an empty value
    // therefore means no glazing.
    Clear();
    if (value == ".")
        m_followModel = true;
    else
        m_id = value;
}

const TGlazing *TGlazingLink::Glazing() const {
    const TGlazingList *list = RefData().Glazings();
    if (m_followModel || m_id.empty() || !list)
        return nullptr;
    if (const TGlazing *g = list->Find(m_id))
        return g;
    // An unknown or deleted glazing: the default one stands for it while it is unknown.
    return list->Find(DefaultGlazingId);
}

std::string TGlazingLink::ReplacedId() const {
    const TGlazingList *list = RefData().Glazings();
    if (m_followModel || m_id.empty() || !list || list->Find(m_id))
        return {};
    return m_id;
}

const TGlazing *TGlazingLink::Effective(const TGlazingLink *modelLink) const {
    // Goes one level up only: a model link that itself follows gives none.
    if (m_followModel)
        return modelLink ? modelLink->Glazing() : nullptr;
    return Glazing();
}

void TGlazingLink::Write(TextFileWriter &file, std::string_view key,
                         const std::string &indent) const {
    // Text the list does not know is written as the default glazing's identifier, because
    // Glazing() has already substituted it; the text itself goes out only when that lookup gives
    // nothing.
    if (m_followModel)
        WriteKeyLine(file, key, ".", indent);
    else if (const TGlazing *g = Glazing())
        WriteKeyLine(file, key, g->uqId, indent);
    else if (!m_id.empty())
        WriteKeyLine(file, key, m_id, indent);
}

void TGlazingLink::Collect(TGlazingRefs &list) const {
    if (m_followModel)
        return;
    // The null pointer marks an identifier that could not be resolved.
    if (const TGlazing *g = Glazing())
        list.emplace_back(g->uqId, g);
    else if (!m_id.empty())
        list.emplace_back(m_id, nullptr);
}

void TGlazingLink::CollectEffective(const TGlazing *effective, TGlazingRefs &list) const {
    if (effective)
        list.emplace_back(effective->uqId, effective);
    else
        Collect(list); // an identifier no glazing list resolved
}

void TGlazingLink::SetOf(TElement &element, TGlazingLink &link, const TGlazing *glazing,
                         bool followModel, TSet flags) {
    link.Set(glazing, followModel);
    if (HasFlag(flags, TSet::Modified))
        element.MarkModified();
    if (HasFlag(flags, TSet::Notify))
        Services().ElementChanged(element);
}

} // namespace calv
