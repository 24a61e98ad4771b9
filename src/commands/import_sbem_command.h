#pragma once
// calvane-cli import-sbem: a UK SBEM input file into a new project file.
#include <iosfwd>
#include <string>

namespace calv {

class TdmCalvane;

// The import's messages one per line on out, then the project written to projectFile through
// a temporary file and "Written " + projectFile; 0. A failed import prints its messages and its
// error on err and leaves projectFile untouched; 1.
int RunImportSbem(TdmCalvane &dm, const std::string &inputFile, const std::string &projectFile,
                  std::ostream &out, std::ostream &err);

} // namespace calv
