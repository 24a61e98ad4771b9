#pragma once
// "calvane-cli sbem PROJECT OUT": the project as the UK SBEM engine's input file.
#include <iosfwd>
#include <memory>
#include <string>

namespace calv {

class TCalcPass;
class TdmCalvane;

// Opens the project, checks it under the UK standard whatever its own, and writes OUT; prints
// "Written OUT". A project not ready prints its check messages and writes nothing; a text the
// engine could not read, or a file that cannot be written, prints the reason. 0 on success.
int RunSbem(TdmCalvane &dm, const std::string &fileName, const std::string &outName,
            std::ostream &out, std::ostream &err);

// Opens the project for a UK command and checks it under the UK standard whatever its own; a
// project that cannot be opened or is not ready prints why on err. Gives the calculation context
// under the UK standard the command runs in; none then.
std::unique_ptr<TCalcPass> OpenUkProject(TdmCalvane &dm, const std::string &fileName,
                                         std::ostream &err);

} // namespace calv
