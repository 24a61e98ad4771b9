/*
 * Opens a project under the UK standard and exports it as the engine's input. OpenUkProject
 * returns the calculation context as its sign of success, and RunSbem keeps it alive while the
 * export runs.
 */
#include "commands/sbem_command.h"

#include "commands/calc_command.h"
#include "datamodule/datamodule.h"
#include "datamodule/zone_calculation.h"
#include "sbem/sbem_report.h"

#include <ostream>

namespace calv {

namespace {

constexpr int SbemNormIndex = 6; // "SBEMComp"

} // namespace

std::unique_ptr<TCalcPass> OpenUkProject(TdmCalvane &dm, const std::string &fileName,
                                         std::ostream &err) {
    if (!OpenForCommand(dm, fileName, err))
        return nullptr;
    // Opened before the readiness check so that the check applies the UK rules. The early return
    // below destroys it again.
    std::unique_ptr<TCalcPass> context = OpenNormContext(dm, SbemNormIndex);
    if (!dm.IsReadyForCalculus(false)) {
        for (const auto &m : dm.CheckMessages())
            err << m << '\n';
        err << "calvane-cli: " << fileName << ": Not ready for calculus\n";
        return nullptr;
    }
    return context;
}

int RunSbem(TdmCalvane &dm, const std::string &fileName, const std::string &outName,
            std::ostream &out, std::ostream &err) {
    if (RefusesOutputOverInput(outName, {fileName}, err))
        return 2;
    const std::unique_ptr<TCalcPass> context = OpenUkProject(dm, fileName, err);
    // The reason is already on err, so only the status is left to give.
    if (!context)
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
