/*
 * Carries an SBEM import through the data module into a saved project, stopping at the first step
 * that fails.
 */
#include "commands/import_sbem_command.h"

#include "commands/calc_command.h"
#include "datamodule/datamodule.h"
#include "sbem/sbem_reader.h"

#include <ostream>

namespace calv {

int RunImportSbem(TdmCalvane &dm, const std::string &inputFile, const std::string &projectFile,
                  std::ostream &out, std::ostream &err) {
    // Runs before the import because the save below would otherwise replace the input file.
    if (RefusesOutputOverInput(projectFile, {inputFile}, err))
        return 2;
    TImportedProject imported = ImportSBEMProject(inputFile, dm.Glazings());
    for (const std::string &line : imported.Messages)
        (imported.Ok ? out : err) << line << "\n";
    if (!imported.Ok) {
        err << "calvane-cli: " << imported.ErrorText << "\n";
        return 1;
    }
    // SaveProject is given only a path, so the imported project must be in the module first.
    dm.InstallImportedProject(imported, {});
    if (!dm.SaveProject(projectFile)) {
        err << "calvane-cli: nothing to save\n";
        return 1;
    }
    out << "Written " << projectFile << "\n";
    return 0;
}

} // namespace calv
