/*
 * Exports a project from the command line as an SBEM input file. RunSbem opens the project through
 * OpenUkProject, which switches it to the UK norm and checks it is ready, then lets
 * ExportSBEMInput write and save it. An exception from the export becomes a line on err and exit
 * status 1.
 */
#include "sbem/sbem_command.h"

#include "datamodule/cli_commands.h"
#include "datamodule/datamodule.h"
#include "sbem/sbem_writer.h"

#include <ostream>

namespace calv {

namespace {

constexpr int SbemNormIndex = 6; // "SBEMComp"

} // namespace

std::string ExportSBEMInput(TdmCalvane &dm, const std::string &outName) {
    TElement *building = dm.Building();
    if (!building)
        throw Error("No project is open");
    TSBEMDataWriter writer;
    writer.Clock = dm.Clock();
    building->WriteSBEM(nullptr, writer);
    return writer.SaveToFile(
        outName.empty() ? DefaultInputFileName(dm.UserFolder(), dm.ProjectPath()) : outName);
}

bool OpenUkProject(TdmCalvane &dm, const std::string &fileName, std::ostream &err) {
    if (!OpenForCommand(dm, fileName, err))
        return false;
    // The norm is set before the readiness check, so the check and its messages concern the
    // project under the UK norm.
    dm.SetNorm(SbemNormIndex);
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
    if (!OpenUkProject(dm, fileName, err))
        return 1;
    try {
        out << "Written " << ExportSBEMInput(dm, outName) << '\n';
    } catch (const std::exception &e) {
        err << "calvane-cli: " << e.what() << '\n';
        return 1;
    }
    return 0;
}

} // namespace calv
