#pragma once
// The link of a glazed component to a glazing of the reference list, written as one key line
// ("glz_type", "glz_type2"): the glazing's identifier, or "." while the link follows the model
// element's. The component never owns the glazing.
//
// A project's own glazings reach the list only once the whole file has been read, after its
// elements: the text read is therefore kept and looked up when the glazing is asked for, and
// written back unchanged while no glazing list could resolve it. The link holds the identifier,
// never the record: each ask looks it up in the reference data installed now, so a new revision
// of the library (an edit) is read at once and a record of an old one is never kept.
#include "core/element.h"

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
    // identifier or name. While the list does not know the text, the link gives the default
    // glazing (none when the list lacks it too) and the text is the replaced identifier, so a
    // check can name it.
    void Read(const std::string &value);
    std::string ReplacedId() const;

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
    // The identifier or name read, or the identifier of the glazing set; empty for none.
    std::string m_id;
    bool m_followModel = false;
};

} // namespace calv
