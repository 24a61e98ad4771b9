#include "sbem/sbem_report.h"

#include "datamodule/datamodule.h"
#include "sbem/sbem_command.h"

namespace calv {

void TSBEMExportModule::ExportAndRunSBEM(int /*mode*/, bool batch, std::string &errorText) {
    errorText.clear();
    try {
        m_fileName = ExportSBEMInput(m_dm, "");
    } catch (const Error &e) {
        if (!batch)
            throw;
        errorText = e.what();
        return;
    }
    if (!batch)
        m_dm.DataModuleUi().ShowMessage(
            m_dm.Translate("SBEMInputWritten", "Fichier d'entrée SBEM écrit :") + " " + m_fileName);
}

} // namespace calv
