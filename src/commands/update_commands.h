#pragma once
// The packager's commands of calvane-cli:
//   update-pack DEST --version M.m.b --key SECRET [--min-build N] [--beta] [--info LANG=TEXT]...
//               [--base DIR] FILE...
//   update-list CATALOGUE [--running M.m.b] [--beta] [--all] [--lang fr|de|en|it]
//   update-edit DEST INDEX --key SECRET (--remove | --info LANG=TEXT...)
//   update-keygen SECRET PUBLIC
// Exit status 0 on success, 1 with a message on failure (catalogue and packages as they were),
// CliBadUsage for a value a command does not take (the caller prints the usage). The options and
// operands a command takes are read by its declaration first.
#include "update/packager.h"

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace calv {

inline constexpr int CliBadUsage = 2;

struct TUpdateCliContext {
    // update-pack's files are stored relative to this folder unless --base names another.
    std::string DefaultBase;
    // The version update-list compares with unless --running gives one.
    TUpgradeVersion Running;
    std::function<TDateTime()> Clock = NowDateTime;
};

// A command line as its declaration read it: the operands, and the options with their values
// in the order given (a repeated option's last value counts, --info adds one text each).
struct TUpdateArguments {
    std::string Command;
    std::vector<std::string> Operands;
    std::vector<std::pair<std::string, std::string>> Options;
};

int RunUpdateCommand(const TUpdateArguments &args, const TUpdateCliContext &context,
                     std::ostream &out, std::ostream &err);

} // namespace calv
