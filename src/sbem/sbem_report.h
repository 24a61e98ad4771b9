#pragma once
// The report command under the UK standard until the engine itself is run: the project becomes
// its input file in the user folder's bld/SBEM, and the user is told where.
#include "core/toolbox/error.h"
#include "reports/report_steps.h"

#include <memory>
#include <string>

namespace calv {

class TdmCalvane;

class TSBEMExportModule {
public:
    explicit TSBEMExportModule(TdmCalvane &dm) : m_dm(dm) {}
    // Writes the file; interactive: says where (or shows why not); batch: nothing is shown and
    // only a failure comes back, as errorText.
    void ExportAndRunSBEM(int mode, bool batch, std::string &errorText);
    const std::string &FileName() const { return m_fileName; }

private:
    TdmCalvane &m_dm;
    std::string m_fileName;
};

// The program's report steps: those of the report library, and under the UK standard the
// writer of the engine's input file.
class TProgramReportSteps : public TReportSteps {
public:
    void ExportAndRunSBEM(TdmCalvane &dm, int mode, bool batch, std::string &errorText) override {
        TSBEMExportModule(dm).ExportAndRunSBEM(mode, batch, errorText);
    }
};

} // namespace calv
