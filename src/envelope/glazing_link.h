#pragma once
// The link of a glazed component to a glazing of the reference list, written as one key line
// ("glz_type", "glz_type2"): the glazing's identifier, or "." while the link follows the model
// element's. The component never owns the glazing.
//
// A project's own glazings reach the list only once the whole file has been read, after its
// elements: the text read is therefore kept and looked up when the glazing is first asked for,
// and written back unchanged while no glazing list could resolve it. The link holds the
// identifier, not the record: a glazing list that frees records (reloaded, an entry deleted)
// makes the link look its identifier up again, so it never reads a freed glazing.
#include "core/element.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace calv {

class TGlazing;
class TextFileWriter;

class TGlazingLink {
public:
    // The own reference; none while the link follows the model.
    const TGlazing *Glazing() const;
    bool FollowsModel() const { return m_followModel; }
    // With followModel the own reference becomes none.
    void Set(const TGlazing *glazing, bool followModel);
    void Clear() { Set(nullptr, false); }

    // A link line's value: "." follows the model; any other text names the glazing by
    // identifier or name. A text the list does not know links the default glazing (none when
    // the list lacks it too) and is kept as the replaced identifier, so a check can name it.
    void Read(const std::string &value);
    const std::string &ReplacedId() const;

    // The effective glazing: the own reference, or the model's own reference while following.
    const TGlazing *Effective(const TGlazingLink *modelLink) const;

    // One key line: "." while following, else the identifier; none without either.
    void Write(TextFileWriter &file, std::string_view key, const std::string &indent) const;
    // The identifier (and glazing, once known) for the project's glazing block.
    void Collect(TGlazingRefs &list) const;
    // The effective glazing when there is one, else what Collect gives.
    void CollectEffective(const TGlazing *effective, TGlazingRefs &list) const;

    // The effective glazing of a link of an element of class T, with its model's link of the
    // same member.
    template <class T>
    static const TGlazing *EffectiveOf(const T &element, TGlazingLink T::*member) {
        const auto *model = dynamic_cast<const T *>(element.Model());
        return (element.*member).Effective(model ? &(model->*member) : nullptr);
    }
    // Sets the link of an element: marks it modified and notifies as the flags ask.
    static void SetOf(TElement &element, TGlazingLink &link, const TGlazing *glazing,
                      bool followModel, TSet flags);

private:
    // Looks the identifier up when it was never looked up, or when a glazing list freed records
    // since; without a glazing list the link has no record and keeps the identifier.
    void Resolve() const;

    // The identifier or name read, or the identifier of the glazing set; empty for none.
    mutable std::string m_id;
    mutable const TGlazing *m_glazing = nullptr;
    // TGlazingList::Generation() when m_glazing was found; none while it must be looked up.
    mutable std::optional<std::uint64_t> m_generation;
    bool m_followModel = false;
    mutable std::string m_replacedId;
};

} // namespace calv
