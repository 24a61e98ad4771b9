#include "reports/gui/result_windows.h"

#include "reports/gui/recapitulation.h"

namespace calv::gui {

void TResultWindows::ShowRecapitulation() {
    TfmRecapitulation window(m_dm.Building(), &m_dm.Translator(), m_owner ? m_owner() : nullptr);
    window.exec();
}

} // namespace calv::gui
