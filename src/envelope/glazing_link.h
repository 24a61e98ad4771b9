#pragma once
// The link of a glazed component to a glazing of the reference list, written as one key line
// ("glz_type", "glz_type2"): the glazing's identifier, or "." while the link follows the model
// element's. The component never owns the glazing.
#include <string>
#include <string_view>

namespace calv {

class TGlazing;
class TextFileWriter;

class TGlazingLink {
public:
    // The own reference; none while the link follows the model.
    const TGlazing *Glazing() const { return m_glazing; }
    bool FollowsModel() const { return m_followModel; }
    // With followModel the own reference becomes none.
    void Set(const TGlazing *glazing, bool followModel);
    void Clear() { Set(nullptr, false); }

    // A link line's value: "." follows the model; otherwise the glazing of that identifier or
    // name, else the default glazing (none when the list lacks it too), the text then being
    // kept as the replaced identifier so a check can name it.
    void Read(const std::string &value);
    const std::string &ReplacedId() const { return m_replacedId; }

    // The effective glazing: the own reference, or the model's own reference while following.
    const TGlazing *Effective(const TGlazingLink *modelLink) const;

    // One key line: "." while following, else the identifier; none without either.
    void Write(TextFileWriter &file, std::string_view key, const std::string &indent) const;

private:
    const TGlazing *m_glazing = nullptr;
    bool m_followModel = false;
    std::string m_replacedId;
};

} // namespace calv
