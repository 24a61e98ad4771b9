#include "envelope/glazing_link.h"

#include "core/element_io.h"
#include "refdata/glazing.h"
#include "refdata/ref_data.h"

namespace calv {

void TGlazingLink::Set(const TGlazing *glazing, bool followModel) {
    m_glazing = followModel ? nullptr : glazing;
    m_followModel = followModel;
    m_replacedId.clear();
}

void TGlazingLink::Read(const std::string &value) {
    Clear();
    if (value == ".") {
        m_followModel = true;
        return;
    }
    const TGlazingList *list = RefData().Glazings;
    m_glazing = list ? list->Find(value) : nullptr;
    if (m_glazing)
        return;
    m_glazing = list ? list->Find(DefaultGlazingId) : nullptr;
    m_replacedId = value;
}

const TGlazing *TGlazingLink::Effective(const TGlazingLink *modelLink) const {
    if (m_followModel)
        return modelLink ? modelLink->m_glazing : nullptr;
    return m_glazing;
}

void TGlazingLink::Write(TextFileWriter &file, std::string_view key,
                         const std::string &indent) const {
    if (m_followModel)
        WriteKeyLine(file, key, ".", indent);
    else if (m_glazing)
        WriteKeyLine(file, key, m_glazing->uqId, indent);
}

} // namespace calv
