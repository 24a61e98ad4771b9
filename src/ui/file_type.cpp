#include "ui/file_type.h"

#include "core/toolbox/text_file.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace calv::ui {

namespace fs = std::filesystem;

namespace {

// An argument of a desktop entry's Exec key: quoted, with the characters the desktop-entry
// format reserves inside quotes escaped.
std::string ExecArgument(const std::string &argument) {
    std::string quoted = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

std::string Contents(const fs::path &file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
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

// Runs a tool of the desktop when it is installed (an argument vector, no shell) and gives what
// it printed; its failure changes nothing of ours.
QString RunIfInstalled(const QString &tool, const QStringList &arguments) {
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return {};
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

} // namespace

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
           "MimeType=" +
           ProjectMimeType +
           ";\n"
           "Terminal=false\n"
           "Categories=Science;Engineering;\n";
}

std::string UserDataHome() {
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    if (!xdg.isEmpty() && fs::path(xdg.toStdString()).is_absolute())
        return xdg.toStdString();
    return qEnvironmentVariable("HOME").toStdString() + "/.local/share";
}

bool RegisterProjectFileType(const std::string &dataHome, const std::string &program) {
    const fs::path home(dataHome);
    bool mimeChanged = false;
    bool desktopChanged = false;
    const bool written = WriteIfChanged(home / "mime" / "packages" / "calvane.xml",
                                        ProjectMimePackage(), mimeChanged) &&
                         WriteIfChanged(home / "applications" / "calvane.desktop",
                                        ProjectDesktopEntry(program), desktopChanged);
    if (mimeChanged)
        RunIfInstalled(QStringLiteral("update-mime-database"),
                       {QString::fromStdString((home / "mime").string())});
    if (desktopChanged)
        RunIfInstalled(QStringLiteral("update-desktop-database"),
                       {QString::fromStdString((home / "applications").string())});
    // The program opens its projects unless the user chose another one for them.
    const QString type = QString::fromLatin1(ProjectMimeType);
    if (written && RunIfInstalled(QStringLiteral("xdg-mime"),
                                  {QStringLiteral("query"), QStringLiteral("default"), type})
                       .isEmpty())
        RunIfInstalled(QStringLiteral("xdg-mime"),
                       {QStringLiteral("default"), QStringLiteral("calvane.desktop"), type});
    return written;
}

} // namespace calv::ui
