#pragma once
// calc and check over many projects in one run: the reference data is loaded once and shared by
// the threads, and each project is read, calculated and closed before the next, so that a study
// of a thousand variants pays the start-up once.
#include "commands/calc_command.h"
#include "datamodule/datamodule.h"
#include "datamodule/plain_ui.h"

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace calv {

// A data module of the calling thread's own, its reference data loaded and installed as the
// elements' services while it lives. Start-up problems only mean fewer known entries: they go,
// one "calvane-cli: " line each, to messages when given.
class TCliSession {
public:
    TCliSession(TDataModuleSettings settings, std::ostream *messages);

    TPlainDataModuleUi ui;
    TdmCalvane dm;
    TServicesInstaller installer;
};

enum class TCliCommand { Calc, Check };

struct TProjectRun {
    TCliCommand Command = TCliCommand::Calc;
    TCalcOptions Options; // check reads only its report options
    std::vector<std::string> Projects;
    int Jobs = 1; // threads, each with a data module of its own
};

// The projects of a list file, one path a line; blank lines are skipped. Nullopt when the file
// cannot be read.
std::optional<std::vector<std::string>> ReadProjectList(const std::string &fileName);

// Runs the command on every project in the order given. One project prints exactly what the
// command prints alone. With more than one, every line a project prints starts with an extra
// column: "Project" on the header lines of calc (the first line and each after a blank line),
// the project's path on the others; its messages on err carry its path the same way. A project
// that fails does not stop the run. The exit status is the highest of the projects'. Each thread
// makes its data module from settings (the first one's start-up messages go to err), over the
// one library the first read; what a project brings stays in its own overlay and no user file
// is written, so that what a project prints never depends on the projects before it.
int RunProjects(const TDataModuleSettings &settings, const TProjectRun &run, std::ostream &out,
                std::ostream &err);

} // namespace calv
