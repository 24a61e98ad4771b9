#pragma once
// Every command of calvane-cli, declared once: its operands, its options and what runs it.
#include "cli/arguments.h"
#include "commands/update_commands.h"
#include "reports/report_output.h"

#include <functional>
#include <span>
#include <string>
#include <vector>

namespace calv {
class TdmCalvane;
}

namespace calv::cli {

std::span<const TCommand> Commands();
// The declared command named so; nullptr for none.
const TCommand *FindCommand(std::string_view name);

// What an update command's declaration read, as the packager's commands take it.
TUpdateArguments UpdateArguments(const TCommand &command, const TArguments &arguments);

// How `report --pdf` gets its pages: painted in this program, or handed to the PDF sibling
// (argv: this program's own arguments).
using TPdfPainter = std::function<TPdfRenderer(TdmCalvane &dm, char *argv[])>;

// The command line after the program's name; the exit status. A command line no declaration
// takes prints the usage on std::cerr (after the option a command does not take) and gives 2.
int RunCommandLine(const std::vector<std::string> &args, char *argv[], const TPdfPainter &pdf);

} // namespace calv::cli
