#include "ui/file_type.h"

#include "core/services.h"
#include "core/toolbox/ini_file.h"
#include "core/toolbox/text_file.h"
#include "datamodule/datamodule.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace calv::ui {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view DefaultGroup = "Default Applications";

// An argument of a desktop entry's Exec key. Two rules apply one after the other when it is
// read: first the string escapes of every value (a backslash doubled), then the Exec quoting
// (inside double quotes, a backslash before '"', '`', '$' and '\\'); a literal "%" is "%%". Only
// an argument with a reserved character is quoted: the simplest readers of Exec (xdg-open
// without a desktop) take its first word as it stands, quotes included.
std::string ExecArgument(const std::string &argument) {
    if (argument.find_first_of(" \t\n\r\"'\\><~|&;$*?#()`") == std::string::npos) {
        std::string plain;
        for (char c : argument)
            plain += c == '%' ? std::string("%%") : std::string(1, c);
        return plain;
    }
    std::string quoted = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
        if (c == '%')
            quoted += '%';
    }
    quoted += '"';
    std::string value;
    for (char c : quoted) {
        switch (c) {
        case '\\':
            value += "\\\\";
            break;
        case '\n':
            value += "\\n";
            break;
        case '\t':
            value += "\\t";
            break;
        case '\r':
            value += "\\r";
            break;
        default:
            value += c;
        }
    }
    return value;
}

// The desktop's lists and entries are small; a larger file is not one of them.
constexpr std::uintmax_t MaxFileSize = 4 << 20;

// The bytes of a regular file (never a pipe, which would block); nullopt when it cannot be read
// or is larger than such files are.
std::optional<std::string> Contents(const fs::path &file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec) || fs::file_size(file, ec) > MaxFileSize || ec)
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return std::move(text).str();
}

// Writes the file unless it already holds the text; true when it holds it afterwards.
bool WriteIfChanged(const fs::path &file, const std::string &text, bool &changed) {
    std::error_code ec;
    if (fs::is_regular_file(file, ec) && Contents(file) == text)
        return true;
    fs::create_directories(file.parent_path(), ec);
    try {
        WriteFileAtomic(file.string(), text, false);
    } catch (const std::exception &) {
        return false;
    }
    changed = true;
    return true;
}

// Runs a tool of the desktop when it is installed (an argument vector, no shell); its failure
// changes nothing of ours.
void RunIfInstalled(const QString &tool, const QStringList &arguments) {
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return;
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
}

std::string Environment(const char *name) {
    const char *value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// The absolute entries of a colon-separated list, or the fallback when none is.
std::vector<std::string> FolderList(const std::string &value, std::vector<std::string> fallback) {
    std::vector<std::string> folders;
    std::size_t start = 0;
    while (start <= value.size()) {
        const std::size_t end = std::min(value.find(':', start), value.size());
        const std::string folder = value.substr(start, end - start);
        if (!folder.empty() && folder.front() == '/')
            folders.push_back(folder);
        start = end + 1;
    }
    return folders.empty() ? fallback : folders;
}

std::string_view Trimmed(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

// One line of a key file: a group header, a key with its value, or anything else (blank,
// comment, or a line no reader understands, kept as it is).
struct TKeyLine {
    enum { Other, Group, Key } Kind = Other;
    std::string_view Name; // the group's or the key's
    std::string_view Value;
};

TKeyLine ParseKeyLine(std::string_view line) {
    const std::string_view t = Trimmed(line);
    TKeyLine l;
    if (t.empty() || t.front() == '#')
        return l;
    if (t.front() == '[') {
        if (t.back() == ']') {
            l.Kind = TKeyLine::Group;
            l.Name = t.substr(1, t.size() - 2);
        }
        return l;
    }
    const std::size_t eq = t.find('=');
    if (eq == std::string_view::npos || eq == 0)
        return l;
    l.Kind = TKeyLine::Key;
    l.Name = Trimmed(t.substr(0, eq));
    l.Value = Trimmed(t.substr(eq + 1));
    return l;
}

// The lines of a text, each with its line end, so that joining them gives the text back.
std::vector<std::string_view> LinesWithEnds(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::size_t length = end == std::string_view::npos ? text.size() : end + 1;
        lines.push_back(text.substr(0, length));
        text.remove_prefix(length);
    }
    return lines;
}

std::string_view WithoutEnd(std::string_view line) {
    if (!line.empty() && line.back() == '\n')
        line.remove_suffix(1);
    return line;
}

// The value of the key in a group of a key file; duplicate groups count as one and a later
// line of the key overrides an earlier one, as the desktop's own readers take them.
std::optional<std::string> KeyValue(std::string_view text, std::string_view group,
                                    std::string_view key) {
    std::optional<std::string> value;
    bool inGroup = false;
    for (std::string_view line : LinesWithEnds(text)) {
        const TKeyLine l = ParseKeyLine(WithoutEnd(line));
        if (l.Kind == TKeyLine::Group)
            inGroup = l.Name == group;
        else if (l.Kind == TKeyLine::Key && inGroup && l.Name == key)
            value = std::string(l.Value);
    }
    return value;
}

// A desktop entry's string value with its escapes (\s, \n, \t, \r, \\) undone.
std::string UnescapedValue(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (value[++i]) {
        case 's':
            out += ' ';
            break;
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case '\\':
            out += '\\';
            break;
        default:
            // Not a string escape: left for the Exec rules to read.
            out += '\\';
            out += value[i];
            break;
        }
    }
    return out;
}

std::vector<std::string> SplitList(std::string_view value) {
    std::vector<std::string> items;
    std::size_t start = 0;
    while (start < value.size()) {
        const std::size_t end = std::min(value.find(';', start), value.size());
        const std::string_view item = Trimmed(value.substr(start, end - start));
        if (!item.empty())
            items.emplace_back(item);
        start = end + 1;
    }
    return items;
}

// The entry under one "applications" folder: the identifier's file, or with a "-" read as a
// subfolder ("vendor-app.desktop" in "vendor/app.desktop").
std::optional<fs::path> EntryUnder(const fs::path &folder, const std::string &id) {
    std::error_code ec;
    if (fs::is_regular_file(folder / id, ec))
        return folder / id;
    for (std::size_t dash = id.find('-'); dash != std::string::npos;
         dash = id.find('-', dash + 1)) {
        const fs::path sub = folder / id.substr(0, dash);
        if (fs::is_directory(sub, ec))
            if (auto found = EntryUnder(sub, id.substr(dash + 1)))
                return found;
    }
    return std::nullopt;
}

std::string SettingsText(const std::string &settingsFile) {
    try {
        return TMemIniFileEx(settingsFile).ReadString(AssociationSection, DeclinedDefaultKey, "");
    } catch (const std::exception &) {
        return {};
    }
}

// Remembers the entry the user kept (empty: forgets it); a settings file that cannot be
// written only means the question comes again.
void RememberDeclined(const std::string &settingsFile, const std::string &desktopId) {
    try {
        TMemIniFileEx ini(settingsFile);
        if (ini.ReadString(AssociationSection, DeclinedDefaultKey, "") == desktopId)
            return;
        if (desktopId.empty())
            ini.DeleteKey(AssociationSection, DeclinedDefaultKey);
        else
            ini.WriteString(AssociationSection, DeclinedDefaultKey, desktopId);
        std::error_code ec;
        fs::create_directories(fs::path(settingsFile).parent_path(), ec);
        ini.UpdateFile();
    } catch (const std::exception &) {
    }
}

} // namespace

TXdgFolders TXdgFolders::FromEnvironment() {
    TXdgFolders f;
    const std::string home = Environment("HOME");
    const auto absoluteOr = [](const std::string &value, const std::string &fallback) {
        return !value.empty() && value.front() == '/' ? value : fallback;
    };
    f.DataHome = absoluteOr(Environment("XDG_DATA_HOME"), home + "/.local/share");
    f.ConfigHome = absoluteOr(Environment("XDG_CONFIG_HOME"), home + "/.config");
    f.DataDirs = FolderList(Environment("XDG_DATA_DIRS"), {"/usr/local/share", "/usr/share"});
    f.ConfigDirs = FolderList(Environment("XDG_CONFIG_DIRS"), {"/etc/xdg"});
    const std::string desktops = Environment("XDG_CURRENT_DESKTOP");
    std::size_t start = 0;
    while (start < desktops.size()) {
        const std::size_t end = std::min(desktops.find(':', start), desktops.size());
        std::string name = desktops.substr(start, end - start);
        for (char &c : name)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        if (!name.empty())
            f.Desktops.push_back(name);
        start = end + 1;
    }
    return f;
}

std::string ProjectMimePackage() {
    return std::string(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
               "  <mime-type type=\"") +
           ProjectMimeType +
           "\">\n"
           "    <comment>Calvane project</comment>\n"
           "    <comment xml:lang=\"fr\">Projet Calvane</comment>\n"
           "    <comment xml:lang=\"de\">Calvane-Projekt</comment>\n"
           "    <comment xml:lang=\"it\">Progetto Calvane</comment>\n"
           "    <glob pattern=\"*.bld\" weight=\"80\"/>\n"
           "  </mime-type>\n"
           "</mime-info>\n";
}

std::string ProjectDesktopEntry(const std::string &program) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Calvane\n"
           "Comment=Building heat balance and heating demand\n"
           "Exec=" +
           ExecArgument(program) +
           " %f\n"
           "Icon=" +
           ProgramIconName +
           "\n"
           "MimeType=" +
           ProjectMimeType +
           ";\n"
           "Terminal=false\n"
           "Categories=Science;Engineering;\n";
}

std::string RunningProgram() {
    std::error_code ec;
    std::string path = fs::read_symlink("/proc/self/exe", ec).string();
    if (ec)
        return {};
    // The kernel marks a program file removed while it runs.
    constexpr std::string_view deleted = " (deleted)";
    if (path.size() > deleted.size() && path.ends_with(deleted))
        path.resize(path.size() - deleted.size());
    return path;
}

bool IsComplete(const std::string &program) {
    std::error_code ec;
    return !program.empty() && fs::is_regular_file(program, ec);
}

std::vector<std::string> MimeAppsLists(const TXdgFolders &folders) {
    std::vector<std::string> lists;
    const auto add = [&](const std::string &folder) {
        for (const std::string &desktop : folders.Desktops)
            lists.push_back(folder + "/" + desktop + "-mimeapps.list");
        lists.push_back(folder + "/mimeapps.list");
    };
    add(folders.ConfigHome);
    for (const std::string &d : folders.ConfigDirs)
        add(d);
    add(folders.DataHome + "/applications");
    for (const std::string &d : folders.DataDirs)
        add(d + "/applications");
    return lists;
}

std::string FindDesktopEntry(const TXdgFolders &folders, const std::string &desktopId) {
    if (desktopId.empty() || desktopId.find('/') != std::string::npos)
        return {};
    std::vector<std::string> roots{folders.DataHome};
    roots.insert(roots.end(), folders.DataDirs.begin(), folders.DataDirs.end());
    for (const std::string &root : roots) {
        if (const auto file = EntryUnder(fs::path(root) / "applications", desktopId)) {
            const auto text = Contents(*file);
            if (!text)
                continue;
            // The first one found stands for the identifier, hidden or not.
            if (KeyValue(*text, "Desktop Entry", "Hidden") == "true")
                return {};
            return file->string();
        }
    }
    return {};
}

std::string ExecProgram(std::string_view exec) {
    const std::string value = UnescapedValue(exec);
    std::size_t i = 0;
    while (i < value.size() && value[i] == ' ')
        ++i;
    std::string program;
    const bool quoted = i < value.size() && value[i] == '"';
    for (i += quoted ? 1 : 0; i < value.size(); ++i) {
        const char c = value[i];
        if (quoted ? c == '"' : c == ' ')
            break;
        if (quoted && c == '\\' && i + 1 < value.size())
            program += value[++i];
        else if (c == '%' && i + 1 < value.size() && value[i + 1] == '%')
            program += value[i++];
        else
            program += c;
    }
    return program;
}

std::optional<TAssociatedApplication> GetAssociatedApplication(const TXdgFolders &folders,
                                                               std::string_view mimeType) {
    for (const std::string &list : MimeAppsLists(folders)) {
        const auto text = Contents(list);
        if (!text)
            continue;
        const auto ids = KeyValue(*text, DefaultGroup, mimeType);
        if (!ids)
            continue;
        for (const std::string &id : SplitList(*ids)) {
            const std::string file = FindDesktopEntry(folders, id);
            if (file.empty())
                continue;
            TAssociatedApplication app;
            app.DesktopId = id;
            app.File = file;
            const std::string entry = Contents(file).value_or("");
            const auto name = KeyValue(entry, "Desktop Entry", "Name");
            app.Name = name && !name->empty() ? UnescapedValue(*name) : id;
            if (const auto exec = KeyValue(entry, "Desktop Entry", "Exec")) {
                app.Program = ExecProgram(*exec);
                if (!app.Program.empty() && app.Program.find('/') == std::string::npos) {
                    const QString found =
                        QStandardPaths::findExecutable(QString::fromStdString(app.Program));
                    if (!found.isEmpty())
                        app.Program = found.toStdString();
                }
            }
            return app;
        }
    }
    return std::nullopt;
}

std::string WithDefaultApplication(std::string_view text, std::string_view mimeType,
                                   std::string_view desktopId) {
    const std::string ours = std::string(mimeType) + "=" + std::string(desktopId) + ";\n";
    const std::vector<std::string_view> lines = LinesWithEnds(text);
    std::string out;
    bool inDefault = false;
    bool placed = false;
    int defaultGroups = 0;
    // Where the line goes when no group has it: after the first default group's last key.
    std::optional<std::size_t> insertAt;
    for (std::string_view line : lines) {
        const TKeyLine l = ParseKeyLine(WithoutEnd(line));
        const bool inFirst = inDefault && defaultGroups == 1;
        if (l.Kind == TKeyLine::Group) {
            inDefault = l.Name == DefaultGroup;
            if (inDefault && ++defaultGroups == 1)
                insertAt = out.size() + line.size();
        } else if (inDefault && l.Kind == TKeyLine::Key && l.Name == mimeType) {
            if (!placed)
                out += ours;
            placed = true;
            continue;
        } else if (inFirst && l.Kind == TKeyLine::Key) {
            insertAt = out.size() + line.size();
        }
        out += line;
    }
    if (placed)
        return out;
    // A last line without its end gets one before anything follows it.
    const bool endsOpen = !out.empty() && out.back() != '\n';
    if (insertAt) {
        std::string before = out.substr(0, *insertAt);
        if (!before.empty() && before.back() != '\n')
            before += '\n';
        return before + ours + out.substr(*insertAt);
    }
    if (endsOpen)
        out += '\n';
    if (!out.empty())
        out += '\n';
    return out + "[" + std::string(DefaultGroup) + "]\n" + ours;
}

bool RegisterProjectFileType(const TXdgFolders &folders, const std::string &program,
                             const std::string &iconSource) {
    const fs::path home(folders.DataHome);
    bool mimeChanged = false;
    bool desktopChanged = false;
    bool iconChanged = false;
    bool written = WriteIfChanged(home / "mime" / "packages" / "calvane.xml", ProjectMimePackage(),
                                  mimeChanged) &&
                   WriteIfChanged(home / "applications" / ProjectDesktopId,
                                  ProjectDesktopEntry(program), desktopChanged);
    const fs::path hicolor = home / "icons" / "hicolor";
    if (const auto icon = Contents(iconSource); written && icon) {
        const fs::path scalable = hicolor / "scalable";
        written = WriteIfChanged(scalable / "apps" / (std::string(ProgramIconName) + ".svg"), *icon,
                                 iconChanged) &&
                  WriteIfChanged(scalable / "mimetypes" / (std::string(ProjectIconName) + ".svg"),
                                 *icon, iconChanged);
    }
    if (mimeChanged)
        RunIfInstalled(QStringLiteral("update-mime-database"),
                       {QString::fromStdString((home / "mime").string())});
    if (desktopChanged)
        RunIfInstalled(QStringLiteral("update-desktop-database"),
                       {QString::fromStdString((home / "applications").string())});
    if (iconChanged) {
        // A newer theme folder tells icon readers to look again. A cache is only refreshed
        // where one exists: one made here would hide the icons other programs add later
        // without refreshing it.
        std::error_code ec;
        fs::last_write_time(hicolor, fs::file_time_type::clock::now(), ec);
        if (fs::is_regular_file(hicolor / "icon-theme.cache", ec))
            RunIfInstalled(QStringLiteral("gtk-update-icon-cache"),
                           {QStringLiteral("--quiet"), QStringLiteral("--force"),
                            QStringLiteral("--ignore-theme-index"),
                            QString::fromStdString(hicolor.string())});
    }
    return written;
}

bool WriteDefaultApplication(const TXdgFolders &folders) {
    const fs::path list = fs::path(folders.ConfigHome) / "mimeapps.list";
    std::error_code ec;
    std::string text;
    if (fs::exists(list, ec)) {
        const auto read = Contents(list);
        if (!read)
            return false; // never replace a list that could not be read
        text = *read;
    }
    try {
        fs::create_directories(list.parent_path(), ec);
        WriteFileAtomicIfChanged(
            list.string(), WithDefaultApplication(text, ProjectMimeType, ProjectDesktopId), false);
    } catch (const std::exception &) {
        return false;
    }
    return true;
}

TAssociationOutcome CheckFileAssociation(const TXdgFolders &folders, const std::string &program,
                                         const std::string &iconSource,
                                         const std::string &settingsFile, TAssociationUi &ui) {
    if (!IsComplete(program)) {
        if (ui.ShowMessage)
            ui.ShowMessage("Error: Program not found: " + program);
        return TAssociationOutcome::ProgramNotFound;
    }
    // The type and the entry are written whatever the default: a moved program is
    // registered again, and the entry is offered among the programs that open projects.
    if (!RegisterProjectFileType(folders, program, iconSource))
        return TAssociationOutcome::NotWritten;
    const auto current = GetAssociatedApplication(folders, ProjectMimeType);
    if (current && current->Program == program) {
        RememberDeclined(settingsFile, {});
        return TAssociationOutcome::AlreadyOurs;
    }
    if (!current) {
        if (!WriteDefaultApplication(folders))
            return TAssociationOutcome::NotWritten;
        RememberDeclined(settingsFile, {});
        return TAssociationOutcome::MadeDefault;
    }
    if (SettingsText(settingsFile) == current->DesktopId)
        return TAssociationOutcome::DeclinedBefore;
    if (!ui.AskTakeOver || !ui.AskTakeOver(current->Name)) {
        RememberDeclined(settingsFile, current->DesktopId);
        return TAssociationOutcome::Declined;
    }
    if (!WriteDefaultApplication(folders))
        return TAssociationOutcome::NotWritten;
    RememberDeclined(settingsFile, {});
    return TAssociationOutcome::TakenOver;
}

std::string FileAlreadyAssociatedText(TdmCalvane &dm, const std::string &otherName) {
    return FormatText(dm.Translate("FileAlreadyAssociated",
                                   "Les fichiers .%s sont déjà associés à :\n%s\n"
                                   "Voulez-vous les associer à ce programme ?"),
                      {Variant("bld"), Variant(otherName)});
}

TAssociationUi DataModuleAssociationUi(TdmCalvane &dm) {
    TAssociationUi ui;
    ui.AskTakeOver = [&dm](const std::string &otherName) {
        return dm.DataModuleUi().AskYesNo(FileAlreadyAssociatedText(dm, otherName));
    };
    ui.ShowMessage = [&dm](const std::string &text) { dm.DataModuleUi().ShowMessage(text); };
    return ui;
}

} // namespace calv::ui
