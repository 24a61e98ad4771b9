#pragma once
// The project files' type on the desktop, for this user only (never system-wide): a
// shared-mime-info package that names "*.bld" a Calvane project, so that file dialogs and file
// managers stop taking projects for scripts, a desktop entry that opens them with this program,
// the program's and the type's icon, and this program as the type's default application when
// no other is, or when the user agrees to take the type over from another. The start-up checks
// it once per run.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace calv {
class TdmCalvane;
}

namespace calv::ui {

inline constexpr const char *ProjectMimeType = "application/x-calvane-project";
inline constexpr const char *ProjectDesktopId = "calvane.desktop";
// The icon names: the program's, and the type's as shared-mime-info derives it from the type.
inline constexpr const char *ProgramIconName = "calvane";
inline constexpr const char *ProjectIconName = "application-x-calvane-project";
// The icon's file in the data folder.
inline constexpr const char *IconFileName = "calvane.svg";

// The folders of the freedesktop base-directory rules, and the names of the running desktop.
struct TXdgFolders {
    std::string DataHome;                // $XDG_DATA_HOME, else ~/.local/share
    std::string ConfigHome;              // $XDG_CONFIG_HOME, else ~/.config
    std::vector<std::string> DataDirs;   // $XDG_DATA_DIRS, else /usr/local/share, /usr/share
    std::vector<std::string> ConfigDirs; // $XDG_CONFIG_DIRS, else /etc/xdg
    std::vector<std::string> Desktops;   // $XDG_CURRENT_DESKTOP, lower-cased, in order

    // Relative entries are ignored, as the rules ask.
    static TXdgFolders FromEnvironment();
};

// The package's XML, with the type's name in the program's four languages.
std::string ProjectMimePackage();
// The desktop entry of the program at that path.
std::string ProjectDesktopEntry(const std::string &program);

// The file of the running program, read from /proc/self/exe without the kernel's
// " (deleted)" mark; empty when it cannot be read.
std::string RunningProgram();
// The program file exists, so that an entry naming it can open projects.
bool IsComplete(const std::string &program);

// ---- the default application ------------------------------------------------------------------

// Every mimeapps.list in the order they are read: per folder, the desktop-specific lists first.
std::vector<std::string> MimeAppsLists(const TXdgFolders &folders);
// The file of an installed desktop entry: the first one found under the data folders'
// "applications", a "-" in the identifier standing also for a subfolder; empty when there is
// none, or when the first one found is hidden (removed by the user).
std::string FindDesktopEntry(const TXdgFolders &folders, const std::string &desktopId);
// The program of a desktop entry's Exec value, unquoted by the desktop-entry rules; empty when
// there is none.
std::string ExecProgram(std::string_view exec);

struct TAssociatedApplication {
    std::string DesktopId;
    std::string File;
    // Its Name, else its identifier.
    std::string Name;
    // What Exec starts, looked up on PATH when it is not a path; empty without Exec.
    std::string Program;
};
// The type's default application: the first installed entry named under "Default
// Applications" of the lists in their order; nullopt when no list names an installed one.
std::optional<TAssociatedApplication> GetAssociatedApplication(const TXdgFolders &folders,
                                                               std::string_view mimeType);

// The text of a mimeapps.list with the type's default set to the entry alone: its line in the
// first "Default Applications" group replaced (or added at the group's end, or the group added
// at the file's end), further lines of the type in such groups dropped, every other byte kept.
std::string WithDefaultApplication(std::string_view text, std::string_view mimeType,
                                   std::string_view desktopId);

// ---- registration -----------------------------------------------------------------------------

// Writes the package, the entry and the icons (from iconSource, when it exists) under
// folders.DataHome where they differ from what is there, through a temporary file each, then
// has the desktop's databases rebuilt with the system's own tools where they are installed.
// False when a file could not be written.
bool RegisterProjectFileType(const TXdgFolders &folders, const std::string &program,
                             const std::string &iconSource);
// Makes this program's entry the type's default in $XDG_CONFIG_HOME/mimeapps.list, through a
// temporary file; false when it could not be written (then the file is as it was).
bool WriteDefaultApplication(const TXdgFolders &folders);

// What the check asks of the person.
struct TAssociationUi {
    // The warning question naming the other application; true for Yes.
    std::function<bool(const std::string &otherName)> AskTakeOver;
    std::function<void(const std::string &text)> ShowMessage;
};

enum class TAssociationOutcome {
    ProgramNotFound, // nothing written
    AlreadyOurs,     // this program is the default
    MadeDefault,     // there was none: this program became it
    TakenOver,       // another was, and the user agreed
    Declined,        // another is, and the user said no now
    DeclinedBefore,  // another is, the one the user kept before: not asked again
    NotWritten,      // a file could not be written; the association is as it was
};

// The settings key that remembers the entry the user chose to keep.
inline constexpr const char *AssociationSection = "FileAssociation";
inline constexpr const char *DeclinedDefaultKey = "DeclinedDefault";

// The start-up's check: registers the type and its entry, then compares the default
// application's program with this one: equal, nothing more; none, this one becomes the
// default; another, the user is asked unless the settings file remembers that this very entry
// was kept before. A program file that is gone is said so and nothing is written.
TAssociationOutcome CheckFileAssociation(const TXdgFolders &folders, const std::string &program,
                                         const std::string &iconSource,
                                         const std::string &settingsFile, TAssociationUi &ui);

// The question and the message through the data module's windows, in its language.
TAssociationUi DataModuleAssociationUi(TdmCalvane &dm);
// "FileAlreadyAssociated" formatted with "bld" and the other application's name.
std::string FileAlreadyAssociatedText(TdmCalvane &dm, const std::string &otherName);

} // namespace calv::ui
