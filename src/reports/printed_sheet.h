#pragma once
// What the printed sheets of the editors (a window's, a construction's) share.
#include "core/toolbox/mem_table.h"

#include <string>

namespace calv {

// The sheets' date line: the caption ("imprimé le:"), then "dd.mm.yyyy hh:mm".
std::string PrintedAtLine(const std::string &caption, const TDateTime &at);

} // namespace calv
