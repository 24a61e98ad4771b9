#pragma once
// Where updates apply, and what the update wizard prepares there.
//
// Updates replace only an install folder the user owns and that holds nothing but this program:
// "<X>/bin/calvane…" and "<X>/share/calvane/", as `cmake --install` lays it out. A copy from the
// package manager (in /usr, or any folder the user cannot write) is updated by the package
// manager, and a build tree by building it again: the wizard lists what is published there and
// replaces nothing.
//
// The new version is staged beside the install folder, in "<X>.new": a copy of the install
// folder with the package extracted over it, so that the swap by calvane-update exchanges two
// whole trees.
#include "update/packager.h"

#include <atomic>
#include <functional>
#include <string>
#include <sys/types.h>

namespace calv {

enum class TInstallKind {
    UserInstall, // updates apply
    PackageCopy, // the package manager's, or a folder the user cannot write
    BuildTree,   // the program runs where it was built
    Unknown,     // a layout that is none of these
};

struct TInstallPlace {
    TInstallKind Kind = TInstallKind::Unknown;
    // <X> of an install layout; the program's own folder otherwise.
    std::string InstallFolder;
    // Why updates do not apply, for the log and the tests; empty for a user install.
    std::string Reason;
    std::string StagingFolder() const { return InstallFolder + ".new"; }
};

// Where the program file lies, seen by the user of that id.
TInstallPlace ClassifyInstall(const std::string &programFile, uid_t user);

// The update server of this installation: the data folder's "update.ini",
//   [update]
//   url=https://updates.example.org/calvane/
//   publickey=<the team's public key, base64>
//   news=https://www.example.org/calvane/news   (optional: the page the wizard links to)
// None ships: without it the program has no server.
struct TUpdateServer {
    bool Configured = false;
    std::string BaseUrl;   // ends with "/"
    std::string PublicKey; // 32 bytes
    std::string NewsUrl;   // empty when none is given
    std::string Problem;   // why a file that is there cannot be used
};
inline constexpr const char *UpdateServerFileName = "update.ini";
TUpdateServer ReadUpdateServer(const std::string &dataFolder);
// "https://…" anywhere; "http://…" only to this machine (localhost, 127.0.0.0/8, [::1]).
// False with the reason for anything else, or an address carrying a user name.
bool IsAllowedUpdateUrl(const std::string &url, std::string &reason);

// Files of the user folder's "update" folder.
inline constexpr const char *UpdateFolderName = "update";
inline constexpr const char *DownloadFileName = "update.bin";
inline constexpr const char *UpdateLogFileName = "calvane-update.log";
inline constexpr const char *UpdateLockFileName = "calvane-upgrade.lock";
// The program that swaps the folders, below the staged tree.
inline constexpr const char *UpdateProgramEntry = "bin/calvane-update";

struct TStagingHooks {
    TNotifyCompressing OnExtracting;
    std::atomic<bool> *Cancel = nullptr;
};

// Makes "<X>.new" (a leftover one is removed first): a copy of the install folder with the
// package extracted over it. A package without bin/calvane-update, or one that cannot be
// extracted whole, is refused with Error and no staged folder is left.
void PrepareStaging(const TInstallPlace &place, const std::string &packageFile,
                    const TStagingHooks &hooks = {});

} // namespace calv
