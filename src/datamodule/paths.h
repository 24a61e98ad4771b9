#pragma once
// The program's two folders: the read-only data folder of the shipped reference data and
// dictionary, and the writable user folder of everything the program writes for itself
// (settings files, the user's reference files, the dictionary write-back). And the user's name,
// which names the personal settings file.
#include <functional>
#include <optional>
#include <string>

namespace calv {

// What the folder resolution looks at; the system's values come from SystemFolderSources.
struct TFolderSources {
    // An environment variable's value; nullopt when unset.
    std::function<std::optional<std::string>(const std::string &name)> Environment;
    std::string ProgramFile;      // the running program; empty when unknown
    std::string ExecutableFolder; // its folder
    std::string SourceDataFolder; // the source tree's data/ (built-in programs run from there)
    std::string HomeFolder;       // the user's home when HOME is unset
};

TFolderSources SystemFolderSources();

// $CALVANE_DATA, else <program folder>/../share/calvane when it exists, else the source tree's
// data folder.
std::string ResolveDataFolder(const TFolderSources &sources);
// $CALVANE_USER, else $XDG_DATA_HOME/calvane (an absolute XDG_DATA_HOME only), else
// <home>/.local/share/calvane.
std::string ResolveUserFolder(const TFolderSources &sources);

// The logged-on user's name from the account database; empty when it cannot be had.
std::string SystemUserName();

// folder + "/" + name, without doubling a separator; name alone for an empty folder.
std::string InFolder(const std::string &folder, const std::string &name);

} // namespace calv
