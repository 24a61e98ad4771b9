#pragma once
// The packager's commands of calvane-cli:
//   update-pack DEST --version M.m.b --key SECRET [--min-build N] [--beta] [--info LANG=TEXT]...
//               [--base DIR] FILE...
//   update-list CATALOGUE [--running M.m.b] [--beta] [--all] [--lang fr|de|en|it]
//   update-edit DEST INDEX --key SECRET (--remove | --info LANG=TEXT...)
//   update-keygen SECRET PUBLIC
// Exit status 0 on success, 1 with a message on failure (catalogue and packages as they were),
// CliBadUsage for arguments a command does not take (the caller prints the usage).
#include "update/packager.h"

#include <functional>
#include <ostream>
#include <string>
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

bool IsUpdateCommand(const std::string &name);
// args[0] is the command's name.
int RunUpdateCommand(const std::vector<std::string> &args, const TUpdateCliContext &context,
                     std::ostream &out, std::ostream &err);

} // namespace calv
