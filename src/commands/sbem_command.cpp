#include "commands/sbem_command.h"

#include "commands/calc_command.h"
#include "datamodule/datamodule.h"
#include "sbem/sbem_report.h"

#include <ostream>

namespace calv {

namespace {

constexpr int SbemNormIndex = 6; // "SBEMComp"

} // namespace

bool OpenUkProject(TdmCalvane &dm, const std::string &fileName, std::ostream &err) {
    if (!OpenForCommand(dm, fileName, err))
        return false;
    dm.SetRunNorm(SbemNormIndex);
    if (!dm.IsReadyForCalculus(false)) {
        for (const auto &m : dm.CheckMessages())
            err << m << '\n';
        err << "calvane-cli: " << fileName << ": Not ready for calculus\n";
        return false;
    }
    return true;
}

int RunSbem(TdmCalvane &dm, const std::string &fileName, const std::string &outName,
            std::ostream &out, std::ostream &err) {
    if (RefusesOutputOverInput(outName, {fileName}, err))
        return 2;
    if (!OpenUkProject(dm, fileName, err))
        return 1;
    try {
        // Said only once the file is in place.
        const std::string written = ExportSBEMInput(dm, outName);
        out << "Written " << written << '\n';
    } catch (const std::exception &e) {
        err << "calvane-cli: " << e.what() << '\n';
        return 1;
    }
    return 0;
}

} // namespace calv
