/*
 * Runs the engine dialog modally over result tables made for this call and reduces its final
 * state, or an exception, to true or false.
 */
#include "sbem/gui/sbem_windows.h"

#include "sbem/gui/sbem_exec.h"

#include <exception>

namespace calv::gui {

bool TSBEMWindows::RunSBEMDialog(const std::string &inputFile, int mode, bool run) {
    try {
        // Declared before the dialog, which keeps a reference to it and so must be destroyed
        // first.
        TdmReportSBEM module(m_dm, m_engine);
        TfmSBEMExec dialog(m_dm, module, m_engine ? m_engine() : std::string(), inputFile, mode,
                           run, m_owner ? m_owner() : nullptr);
        dialog.exec();
        return dialog.RunState() == 1;
    } catch (const std::exception &e) {
        m_dm.DataModuleUi().ShowError(e.what());
        return false;
    }
}

} // namespace calv::gui
