#pragma once
// The project files' type on the desktop, for this user only (never system-wide): a
// shared-mime-info package that names "*.bld" a Calvane project, so that file dialogs and file
// managers stop taking projects for scripts, and a desktop entry that opens them with this
// program. The start-up registers it once per run.
#include <string>

namespace calv::ui {

inline constexpr const char *ProjectMimeType = "application/x-calvane-project";

// The package's XML, with the type's name in the program's four languages.
std::string ProjectMimePackage();
// The desktop entry of the program at that path.
std::string ProjectDesktopEntry(const std::string &program);
// $XDG_DATA_HOME when absolute, else $HOME/.local/share.
std::string UserDataHome();

// Writes both under dataHome (mime/packages/calvane.xml, applications/calvane.desktop) where they
// differ from what is there, through a temporary file each, then has the desktop's databases
// rebuilt with the system's own tools where they are installed. False when a file could not be
// written.
bool RegisterProjectFileType(const std::string &dataHome, const std::string &program);

} // namespace calv::ui
