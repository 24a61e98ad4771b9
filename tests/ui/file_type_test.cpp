// The project files' type registered for the user on the desktop, and the default application
// read and written as the desktop's own tools do.
#include "support/shipped_datamodule.h"
#include "support/test_support.h"
#include "ui/file_type.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <sys/stat.h>

namespace calv::ui {
namespace {

namespace fs = std::filesystem;
using calv::test::ReadBytes;

// The key looked up in the lists by these tests. The same type is also spelled out as a literal in
// expected entries, in gio's output and, with the slash turned into a dash, in the name of the
// mimetypes icon, so a change here has to be made there too.
constexpr const char *Type = "application/x-calvane-project";

// Creates missing parent folders and replaces a file that already exists. Binary mode keeps the CR
// LF pairs and odd bytes of a test as given. The stream is a temporary, closed at the end of the
// statement, so the next line may already read the file back.
void Write(const fs::path &file, const std::string &text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// An empty name leaves the Name line out altogether, which the tests use to see what an entry is
// called without one. The text in more goes in as it is after Exec, so each line in it must bring
// its own line end, as "Hidden=true\n" does.
std::string Entry(const std::string &name, const std::string &exec, const std::string &more = {}) {
    return "[Desktop Entry]\nType=Application\n" + (name.empty() ? "" : "Name=" + name + "\n") +
           "Exec=" + exec + "\n" + more;
}

// The desktop's tools the set-up installs: a machine without one fails here rather than skipping
// what the test would have shown.
bool HasTool(const char *tool) {
    if (!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
        return true;
    // ADD_FAILURE marks the test as failed but does not leave it, so callers have to act on the
    // false themselves, usually by returning.
    ADD_FAILURE() << tool << " is not installed (scripts/setup-debian.sh installs it)";
    return false;
}

// A tool of the desktop run with the sandbox's folders; nullopt (and a failure) when it is not
// installed.
std::optional<std::string> RunTool(const QString &tool, const QStringList &arguments,
                                   const TXdgFolders &f, const char *display = nullptr) {
    // The lookup uses this process's PATH and the full path found is what gets started. HasTool
    // then repeats the lookup only to report a missing tool by name.
    const QString program = QStandardPaths::findExecutable(tool);
    if (!HasTool(tool.toLatin1().constData()))
        return std::nullopt;
    // Starting from the real environment keeps PATH and the like for the tools, which may be
    // scripts calling further programs. Only what would lead them out of the sandbox is replaced
    // or removed below.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString(f.DataHome));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(f.ConfigHome));
    // Just the first system folder is passed on, here and for the configuration. Both vectors must
    // hold at least one folder, since front() of an empty vector is undefined; a second one would
    // be used by our code but stay unknown to the tool.
    env.insert(QStringLiteral("XDG_DATA_DIRS"), QString::fromStdString(f.DataDirs.front()));
    env.insert(QStringLiteral("XDG_CONFIG_DIRS"), QString::fromStdString(f.ConfigDirs.front()));
    // The xdg tools recognise the running desktop by variables such as these and would then hand
    // the work to that desktop's own opener, or to a browser. Without them they read the lists and
    // entries of the sandbox themselves.
    for (const char *name :
         {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID",
          "XDG_SESSION_DESKTOP", "DISPLAY", "WAYLAND_DISPLAY", "BROWSER"})
        env.remove(QString::fromLatin1(name));
    // Has to follow the removal above, which would otherwise take the display away again.
    if (display)
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    // False after 30 seconds or when the tool could not be started. The expectation does not end
    // the function, so the caller still gets whatever was printed. The exit code is not looked at;
    // callers judge by the text.
    EXPECT_TRUE(process.waitForFinished(30000));
    // Standard output first, errors after it. A caller comparing the whole text therefore also
    // requires that the tool wrote nothing to its error output.
    return (process.readAllStandardOutput() + process.readAllStandardError()).toStdString();
}

// XDG folders of a scratch folder of their own: data and config of the user and of the system.
class XdgSandbox : public ::testing::Test {
protected:
    // Only the paths are set; none of the four folders is created here. Tests rely on this when
    // they check that a refused registration has left no "data" or "config" behind.
    XdgSandbox() {
        f.DataHome = (tmp / "data").string();
        f.ConfigHome = (tmp / "config").string();
        f.DataDirs = {(tmp / "sysdata").string()};
        f.ConfigDirs = {(tmp / "sysconfig").string()};
    }
    // The system's data folder as far as the file types go: its MIME database, none of the
    // applications this machine happens to have registered for other types (a text editor's
    // entry claiming plain text must not decide what a test sees).
    void UseTheSystemsTypes() {
        // A separate folder, not "sysdata", with nothing but the link in it: no applications
        // subfolder means no entries and no lists from the system. Since DataDirs is replaced and
        // RunTool passes its first folder on, this must run before the tools do.
        const fs::path data = tmp / "systypes";
        fs::create_directories(data);
        fs::create_directory_symlink("/usr/share/mime", data / "mime");
        f.DataDirs = {data.string()};
    }
    // Belongs to the base class, so it exists before the members of a derived fixture are
    // initialised; FileAssociation builds its program and settings paths from it.
    calv::test::TempFolder tmp{"xdg"};
    TXdgFolders f;
};

// ---- the desktop entry ------------------------------------------------------------------------

TEST(ProjectFileType, TheDesktopEntryQuotesTheProgramAsItsFormatAsks) {
    // A value is first unescaped as a string (a backslash doubled), then split by the Exec
    // quoting (inside quotes a backslash before " ` $ \); "%" is doubled as a field code. Only
    // a path with a reserved character is quoted.
    //   /home/a$b/"x"/c\d  -> quoted "/home/a\$b/\"x\"/c\\d" -> "/home/a\\$b/\\"x\\"/c\\\\d"
    const std::pair<const char *, const char *> cases[] = {
        {"/usr/bin/calvane", "Exec=/usr/bin/calvane %f\n"},
        {"/opt/My Apps/calvane", "Exec=\"/opt/My Apps/calvane\" %f\n"},
        {"/home/a$b/\"x\"/c\\d", "Exec=\"/home/a\\\\$b/\\\\\"x\\\\\"/c\\\\\\\\d\" %f\n"},
        {"/opt/100%/calvane", "Exec=/opt/100%%/calvane %f\n"},
        {"/opt/it's/calvane", "Exec=\"/opt/it's/calvane\" %f\n"},
    };
    // One folder serves all cases; each case writes its entry over the one before.
    calv::test::TempFolder tmp{"entry"};
    for (const auto &[program, line] : cases) {
        const std::string entry = ProjectDesktopEntry(program);
        // The expected text includes the line end, so nothing may follow the field code. It does
        // not include what stands before "Exec=".
        EXPECT_NE(entry.find(line), std::string::npos) << entry;
        EXPECT_NE(entry.find("\nMimeType=application/x-calvane-project;\n"), std::string::npos);
        EXPECT_NE(entry.find("\nIcon=calvane\n"), std::string::npos);
        // What the desktop reads back is the program itself.
        const std::size_t exec = entry.find("Exec=") + 5;
        // Five characters skip "Exec=", and the value runs up to the line end, field code
        // included. For the fourth case ExecProgram gets "/opt/100%%/calvane %f" and must give
        // back "/opt/100%/calvane": argument dropped, percent sign single again.
        EXPECT_EQ(ExecProgram(entry.substr(exec, entry.find('\n', exec) - exec)), program);
        // The desktop's own checker takes it.
        Write(tmp / "calvane.desktop", entry);
        const QString validate =
            QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        // Looked up directly instead of through HasTool, so a missing validator does not fail this
        // test; the reading back above still holds the quoting to its rules.
        if (!validate.isEmpty()) {
            QProcess p;
            p.start(validate, {QString::fromStdString(tmp.File("calvane.desktop"))});
            // Fatal, because the exit code below means nothing for a process that has not
            // finished.
            ASSERT_TRUE(p.waitForFinished(30000));
            EXPECT_EQ(p.exitCode(), 0) << program << "\n"
                                       << p.readAllStandardOutput().toStdString();
        }
    }
}

TEST(ProjectFileType, TheProgramOfOtherEntriesExecLines) {
    // The inputs are values as they stand in a file, on top of which comes the C++ escaping. In
    // the fourth case the literal's eight backslashes are four in the file, two after unescaping
    // the string and one after removing the quoting. In the fifth, \s becomes a blank in the first
    // step, before the line is split, so the program ends there.
    const std::pair<const char *, const char *> cases[] = {
        {"/usr/bin/other %U", "/usr/bin/other"},
        {"  /usr/bin/other", "/usr/bin/other"},
        {"\"/opt/An App/run\" --open %f", "/opt/An App/run"},
        {"\"/opt/a\\\\\\\\b\" %f", "/opt/a\\b"},       // four backslashes stand for one
        {"/usr/bin/with\\sblank %f", "/usr/bin/with"}, // an escaped blank still separates
        {"/opt/50%%/x", "/opt/50%/x"},
        {"", ""},
    };
    for (const auto &[exec, program] : cases)
        EXPECT_EQ(ExecProgram(exec), program) << exec;
}

TEST(ProjectFileType, TheRunningProgramIsThisTestProgram) {
    // The path is compared piecewise because the build folder differs between machines. The file
    // name checked below is that of the test executable, so renaming that target means changing
    // the expectation as well.
    const std::string self = RunningProgram();
    EXPECT_TRUE(fs::path(self).is_absolute()) << self;
    EXPECT_TRUE(IsComplete(self));
    EXPECT_EQ(fs::path(self).filename(), "calv_ui_tests");
    // An absolute path is not enough: the file has to exist. An empty path gives false like a
    // missing file.
    EXPECT_FALSE(IsComplete("/no/such/calvane"));
    EXPECT_FALSE(IsComplete(""));
}

TEST(ProjectFileType, TheFoldersComeFromTheEnvironmentAndIgnoreRelativeOnes) {
    // A null value removes the variable, which is not the same as setting it to an empty text.
    // Both the unset XDG_CONFIG_DIRS below and the restoring at the end need the difference.
    const auto set = [](const char *name, const char *value) {
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    };
    // Must name each variable the test sets, since only these are saved and put back; one left out
    // would keep its test value for the tests that run later in this process.
    const char *names[] = {"XDG_DATA_HOME",   "XDG_CONFIG_HOME",     "XDG_DATA_DIRS",
                           "XDG_CONFIG_DIRS", "XDG_CURRENT_DESKTOP", "HOME"};
    // The optional tells a variable that was unset (nullopt) from one that was set but empty,
    // which qgetenv alone would return alike.
    std::map<std::string, std::optional<QByteArray>> saved;
    for (const char *n : names)
        saved[n] = qEnvironmentVariableIsSet(n) ? std::optional(qgetenv(n)) : std::nullopt;

    set("HOME", "/home/u");
    set("XDG_DATA_HOME", "relative/data");
    set("XDG_CONFIG_HOME", "/cfg");
    set("XDG_DATA_DIRS", "rel:/a::/b");
    set("XDG_CONFIG_DIRS", nullptr);
    set("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
    // The relative data home gives way to the default below HOME. Of "rel:/a::/b" the relative and
    // the empty part are dropped, leaving /a and /b. The unset XDG_CONFIG_DIRS becomes /etc/xdg,
    // and the desktop names are split at the colon and put in lower case, as their list files are
    // named.
    const TXdgFolders f = TXdgFolders::FromEnvironment();
    EXPECT_EQ(f.DataHome, "/home/u/.local/share");
    EXPECT_EQ(f.ConfigHome, "/cfg");
    EXPECT_EQ(f.DataDirs, (std::vector<std::string>{"/a", "/b"}));
    EXPECT_EQ(f.ConfigDirs, (std::vector<std::string>{"/etc/xdg"}));
    EXPECT_EQ(f.Desktops, (std::vector<std::string>{"ubuntu", "gnome"}));
    // Folders come in the order user configuration, system configuration, user data, system data,
    // the data folders with "applications" added. Within a folder the desktops' lists precede the
    // plain one. Two desktops give three names for each of the five folders, so fifteen paths,
    // returned whether or not the files exist.
    EXPECT_EQ(
        MimeAppsLists(f),
        (std::vector<std::string>{
            "/cfg/ubuntu-mimeapps.list", "/cfg/gnome-mimeapps.list", "/cfg/mimeapps.list",
            "/etc/xdg/ubuntu-mimeapps.list", "/etc/xdg/gnome-mimeapps.list",
            "/etc/xdg/mimeapps.list", "/home/u/.local/share/applications/ubuntu-mimeapps.list",
            "/home/u/.local/share/applications/gnome-mimeapps.list",
            "/home/u/.local/share/applications/mimeapps.list",
            "/a/applications/ubuntu-mimeapps.list", "/a/applications/gnome-mimeapps.list",
            "/a/applications/mimeapps.list", "/b/applications/ubuntu-mimeapps.list",
            "/b/applications/gnome-mimeapps.list", "/b/applications/mimeapps.list"}));

    // Reached even after a failed check, because only EXPECT is used above. An ASSERT there would
    // leave the function and skip the restoring.
    for (const auto &[n, v] : saved)
        set(n.c_str(), v ? v->constData() : nullptr);
}

// ---- the default application ------------------------------------------------------------------

TEST_F(XdgSandbox, TheDefaultIsTheFirstInstalledEntryOfTheListsInTheirOrder) {
    const std::string T = Type;
    // No case creates /usr/bin/other, yet the entry counts as installed: what matters for the
    // default is that the entry's file is found, not that its program is.
    const std::string other = Entry("Other Editor", "/usr/bin/other %f");
    struct Case {
        const char *What;
        std::vector<std::pair<std::string, std::string>> Files; // below the sandbox
        // Given in lower case, the form FromEnvironment produces, since the name becomes the start
        // of a file name such as "kde-mimeapps.list".
        std::vector<std::string> Desktops;
        const char *Expected; // "": none
        // Left empty, the name is not compared; only the cases about naming fill it in.
        const char *Name = "";
    } cases[] = {
        {"no list", {{"data/applications/other.desktop", other}}, {}, ""},
        {"the user's list",
         {{"config/mimeapps.list", "[Default Applications]\n" + T + "=other.desktop;\n"},
          {"data/applications/other.desktop", other}},
         {},
         "other.desktop",
         "Other Editor"},
        {"the desktop's own list first",
         {{"config/kde-mimeapps.list", "[Default Applications]\n" + T + "=kde.desktop\n"},
          {"config/mimeapps.list", "[Default Applications]\n" + T + "=other.desktop\n"},
          {"data/applications/other.desktop", other},
          {"sysdata/applications/kde.desktop", Entry("K", "/usr/bin/k")}},
         {"kde"},
         "kde.desktop"},
        {"another desktop's list is not read",
         {{"config/kde-mimeapps.list", "[Default Applications]\n" + T + "=kde.desktop\n"},
          {"sysdata/applications/kde.desktop", Entry("K", "/usr/bin/k")}},
         {"gnome"},
         ""},
        {"an entry not installed is skipped",
         {{"config/mimeapps.list",
           "[Default Applications]\n" + T + "=gone.desktop;other.desktop;\n"},
          {"data/applications/other.desktop", other}},
         {},
         "other.desktop"},
        {"then the next list",
         {{"config/mimeapps.list", "[Default Applications]\n" + T + "=gone.desktop\n"},
          {"sysconfig/mimeapps.list", "[Default Applications]\n" + T + "=other.desktop\n"},
          {"sysdata/applications/other.desktop", other}},
         {},
         "other.desktop"},
        {"the user's list before the system's",
         {{"config/mimeapps.list", "[Default Applications]\n" + T + "=other.desktop\n"},
          {"sysconfig/mimeapps.list", "[Default Applications]\n" + T + "=k.desktop\n"},
          {"sysdata/applications/other.desktop", other},
          {"sysdata/applications/k.desktop", Entry("K", "/usr/bin/k")}},
         {},
         "other.desktop"},
        {"the data folders' lists last",
         {{"sysdata/applications/mimeapps.list",
           "[Default Applications]\n" + T + "=other.desktop\n"},
          {"sysdata/applications/other.desktop", other}},
         {},
         "other.desktop"},
        {"an entry hidden by the user hides the system's",
         {{"config/mimeapps.list", "[Default Applications]\n" + T + "=other.desktop\n"},
          {"data/applications/other.desktop", Entry("Other", "/x", "Hidden=true\n")},
          {"sysdata/applications/other.desktop", other}},
         {},
         ""},
        {"a dash stands for a subfolder",
         {{"config/mimeapps.list", "[Default Applications]\n" + T + "=vendor-app.desktop\n"},
          {"sysdata/applications/vendor/app.desktop", Entry("Vendor App", "/v")}},
         {},
         "vendor-app.desktop",
         "Vendor App"},
        {"an entry without a name is named by its file",
         {{"config/mimeapps.list", "[Default Applications]\n" + T + "=nameless.desktop\n"},
          {"data/applications/nameless.desktop", Entry("", "/n")}},
         {},
         "nameless.desktop",
         "nameless.desktop"},
        {"repeated groups are one, the later line wins",
         {{"config/mimeapps.list",
           "[Default Applications]\n" + T + "=k.desktop\n[Added Associations]\n" + T +
               "=x.desktop\n[Default Applications]\n" + T + "=other.desktop\n"},
          {"data/applications/other.desktop", other},
          {"data/applications/k.desktop", Entry("K", "/usr/bin/k")}},
         {},
         "other.desktop"},
        {"an added association is no default",
         {{"config/mimeapps.list", "[Added Associations]\n" + T + "=other.desktop\n"},
          {"data/applications/other.desktop", other}},
         {},
         ""},
    };
    for (const Case &c : cases) {
        // A fresh folder for each case, so that an entry or list of one case cannot decide the
        // next. The fixture's own folders are not used here.
        calv::test::TempFolder box{"xdgcase"};
        // Filled by position: user data, user configuration, system data, system configuration,
        // desktops. The neighbours have the same types, so swapping two of them would still
        // compile and only show as wrong results.
        TXdgFolders folders{(box / "data").string(),
                            (box / "config").string(),
                            {(box / "sysdata").string()},
                            {(box / "sysconfig").string()},
                            c.Desktops};
        for (const auto &[file, text] : c.Files)
            Write(box / file, text);
        const auto app = GetAssociatedApplication(folders, Type);
        // The DesktopId in the message is read only if the expectation fails, that is when there
        // is an application to read it from.
        if (std::string(c.Expected).empty()) {
            EXPECT_FALSE(app) << c.What << ": " << app->DesktopId;
            continue;
        }
        // Fatal, as the lines below read through app. It ends the whole test, so the cases after a
        // failing one are not run.
        ASSERT_TRUE(app) << c.What;
        EXPECT_EQ(app->DesktopId, c.Expected) << c.What;
        // The identifier and the file need not match: "vendor-app.desktop" is found as
        // vendor/app.desktop, the identifier keeping its dash.
        EXPECT_TRUE(fs::is_regular_file(app->File)) << c.What;
        if (*c.Name) {
            EXPECT_EQ(app->Name, c.Name) << c.What;
        }
    }
}

TEST_F(XdgSandbox, TheProgramOfTheDefaultIsFoundOnThePath) {
    Write(tmp / "config/mimeapps.list",
          "[Default Applications]\n" + std::string(Type) + "=sh-opener.desktop\n");
    // The program is given without a folder and with arguments of its own, so the lookup has to
    // cut off "-c true %f" before it searches the PATH for "sh".
    Write(tmp / "data/applications/sh-opener.desktop", Entry("Shell", "sh -c true %f"));
    const auto app = GetAssociatedApplication(f, Type);
    ASSERT_TRUE(app);
    // Compared with Qt's own search instead of a fixed path, because the shell's folder depends on
    // the machine.
    EXPECT_EQ(app->Program, QStandardPaths::findExecutable(QStringLiteral("sh")).toStdString());
}

// Text in, text out, no file involved. A key counts only inside [Default Applications]; the same
// type under [Added Associations] is left alone. Without that group, a blank line and the group
// are added at the end, or just the group when the text is empty. A last line lacking its line end
// gets one first, or ours would run into it.
TEST(MimeAppsList, OnlyTheTypesDefaultLineChanges) {
    const std::string T = Type;
    const std::string ours = T + "=calvane.desktop;\n";
    // Pairs of the list before and after. In the third case our line goes above the blank line
    // that separates the groups, not below it. In the last, the group has no valid key, so our
    // line comes straight after the heading; the type without "=" is no key line and is not
    // replaced. The appended lines end in LF even where the file uses CR LF.
    const std::pair<std::string, std::string> cases[] = {
        {"", "[Default Applications]\n" + ours},
        // Our line joins the group after its keys.
        {"[Default Applications]\ntext/plain=gedit.desktop\n",
         "[Default Applications]\ntext/plain=gedit.desktop\n" + ours},
        {"[Default Applications]\na/b=x.desktop\n\n[Added Associations]\nc/d=y\n",
         "[Default Applications]\na/b=x.desktop\n" + ours + "\n[Added Associations]\nc/d=y\n"},
        // An existing line of the type is replaced where it stands.
        {"[Default Applications]\n" + T + "=other.desktop;\ntext/plain=gedit.desktop\n",
         "[Default Applications]\n" + ours + "text/plain=gedit.desktop\n"},
        {"[Default Applications]\n  " + T + " = other.desktop\n",
         "[Default Applications]\n" + ours},
        // Other groups, line ends and bytes that are not UTF-8 are kept.
        {"[Added Associations]\r\ntext/x-\xff=a.desktop;\r\n",
         "[Added Associations]\r\ntext/x-\xff=a.desktop;\r\n\n[Default Applications]\n" + ours},
        {"[Added Associations]\n" + T + "=other.desktop;\n",
         "[Added Associations]\n" + T + "=other.desktop;\n\n[Default Applications]\n" + ours},
        {"[Default Applications]\ntext/plain=gedit.desktop",
         "[Default Applications]\ntext/plain=gedit.desktop\n" + ours},
        // Repeated groups: one line of the type is left, where the first one stood.
        {"[Default Applications]\na/b=x.desktop\n[Default Applications]\n" + T +
             "=y.desktop\nc/d=z.desktop\n",
         "[Default Applications]\na/b=x.desktop\n[Default Applications]\n" + ours +
             "c/d=z.desktop\n"},
        {"[Default Applications]\n" + T + "=y.desktop\n[Default Applications]\n" + T +
             "=z.desktop\n",
         "[Default Applications]\n" + ours + "[Default Applications]\n"},
        // Lines no reader understands stay as they are.
        {"garbage\n[broken\n# comment\n[Default Applications]\n=novalue\n" + T + "\n",
         "garbage\n[broken\n# comment\n[Default Applications]\n" + ours + "=novalue\n" + T + "\n"},
    };
    // The wanted text is passed first, and an empty result means that the two are equal. The input
    // is printed on failure to tell which pair it was.
    for (const auto &[before, after] : cases)
        EXPECT_EQ(calv::test::FirstDifference(after,
                                              WithDefaultApplication(before, T, "calvane.desktop")),
                  "")
            << before;
}

// ---- registration and the start-up's check ----------------------------------------------------

class FileAssociation : public XdgSandbox {
protected:
    FileAssociation() {
        // A program that notes what it was asked to open.
        Write(program, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + tmp.File("opened.txt") + "'\n");
        // A file made by Write cannot be executed, and the desktop's opener has to start this one.
        // The script puts each argument on a line of its own, so a path torn apart at a blank
        // would show as several lines.
        fs::permissions(program, fs::perms::owner_all);
        // The callbacks record instead of showing anything. They read and fill the fixture's
        // members at the time of the call, so a test may change the answer between two checks.
        ui.AskTakeOver = [this](const std::string &name) {
            asked.push_back(name);
            return answer;
        };
        ui.ShowMessage = [this](const std::string &text) { messages.push_back(text); };
    }
    // Stands for one start of the program. It takes the folders as they are at that moment, so
    // tests redirect f first and call this afterwards; calling it twice plays two starts with the
    // same settings file.
    TAssociationOutcome Check(const std::string &prog) {
        return CheckFileAssociation(f, prog, icon, settings, ui);
    }
    TAssociationOutcome Check() { return Check(program.string()); }
    std::string UserList() const { return ReadBytes(tmp / "config" / "mimeapps.list"); }
    // Every file below the sandbox with its bytes and time.
    std::map<std::string, std::pair<std::string, fs::file_time_type>> Files() const {
        // Keyed by full path, so comparing two of these maps shows a file added or removed as well
        // as one changed, or written again with the same bytes.
        std::map<std::string, std::pair<std::string, fs::file_time_type>> files;
        for (const auto &e : fs::recursive_directory_iterator(tmp.Path()))
            if (e.is_regular_file())
                files[e.path().string()] = {ReadBytes(e.path()), e.last_write_time()};
        return files;
    }
    // Replaces the user's whole list, including a default set by an earlier check. The text/plain
    // line is there so that a take-over can be seen to keep what is not ours.
    void MakeOthersDefault(const std::string &id, const std::string &entry) {
        Write(tmp / "data/applications" / id, entry);
        Write(tmp / "config/mimeapps.list", "[Added Associations]\ntext/plain=gedit.desktop;\n"
                                            "[Default Applications]\n" +
                                                std::string(Type) + "=" + id + "\n");
    }

    const fs::path program = tmp / "bin" / "calvane";
    const std::string icon = calv::test::ShippedDataFolder() + "/calvane.svg";
    // Lies below the configuration folder. A test that finds no "config" afterwards has thereby
    // shown that no settings were saved either.
    const std::string settings = (tmp / "config" / "Zorv" / "Calvane.ini").string();
    TAssociationUi ui;
    // No is the starting answer, so a test must set it to true before a take-over can happen.
    bool answer = false;
    std::vector<std::string> asked, messages;
};

TEST_F(FileAssociation, WithNothingRegisteredOurEntryBecomesTheDefaultUnasked) {
    // MadeDefault is the outcome when no other application held the type; TakenOver is kept for
    // the case where one did and the user agreed.
    EXPECT_EQ(Check(), TAssociationOutcome::MadeDefault);
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(UserList(), "[Default Applications]\n" + std::string(Type) + "=calvane.desktop;\n");
    const std::string entry = ReadBytes(tmp / "data/applications/calvane.desktop");
    // Expected without quotes, which holds as long as the sandbox's path has no character that the
    // Exec quoting reserves.
    EXPECT_NE(entry.find("\nExec=" + program.string() + " %f\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nIcon=calvane\n"), std::string::npos);
    EXPECT_EQ(ReadBytes(tmp / "data/mime/packages/calvane.xml"), ProjectMimePackage());
    // The same picture is installed twice: under apps for the entry's "Icon=calvane", and under
    // mimetypes named after the type, from which file managers take the icon of a document.
    for (const char *svg : {"apps/calvane.svg", "mimetypes/application-x-calvane-project.svg"})
        EXPECT_EQ(ReadBytes(tmp / "data/icons/hicolor/scalable" / svg), ReadBytes(icon)) << svg;
    const auto app = GetAssociatedApplication(f, Type);
    ASSERT_TRUE(app);
    EXPECT_EQ(app->DesktopId, "calvane.desktop");
    EXPECT_EQ(app->Program, program.string());

    // The desktop's own tools read what was written.
    if (const auto out = RunTool(
            QStringLiteral("xdg-mime"),
            {QStringLiteral("query"), QStringLiteral("default"), QString::fromLatin1(Type)}, f)) {
        // xdg-mime prints the bare identifier, without the semicolon that ends the line in the
        // list.
        EXPECT_EQ(*out, "calvane.desktop\n");
    }
    if (const auto out = RunTool(QStringLiteral("desktop-file-validate"),
                                 {QString::fromStdString(app->File)}, f)) {
        // The validator is silent about a correct entry, and RunTool includes the error output, so
        // hints and warnings fail this as well.
        EXPECT_EQ(*out, "");
    }
}

TEST_F(FileAssociation, ProjectsAreOfOurTypeWhateverTheLetterCase) {
    // update-mime-database turns the registered package into the database gio reads, so neither
    // tool can be spared. Of two missing tools only the first is reported.
    if (!HasTool("update-mime-database") || !HasTool("gio"))
        return;
    // The system's types too, so that ours must win over the text types.
    UseTheSystemsTypes();
    ASSERT_EQ(Check(), TAssociationOutcome::MadeDefault);
    // The content is plain text on purpose: judged by its bytes the file would be a text file, so
    // only the name pattern, matched without regard to case, can give our type.
    for (const char *name : {"house.bld", "HOUSE.BLD", "Mixed.Bld"}) {
        Write(tmp / name, "VERSION=4\nBEGIN building\n");
        const auto out = RunTool(QStringLiteral("gio"),
                                 {QStringLiteral("info"), QStringLiteral("-a"),
                                  QStringLiteral("standard::content-type"),
                                  QString::fromStdString(tmp.File(name))},
                                 f);
        ASSERT_TRUE(out);
        // Searched for instead of compared, since gio prints further lines about the file.
        EXPECT_NE(out->find("content-type: application/x-calvane-project"), std::string::npos)
            << name << ": " << *out;
    }
}

TEST_F(FileAssociation, TheDesktopsOpenerStartsTheProgramWithTheProject) {
    for (const char *tool : {"xdg-open", "update-mime-database", "gio", "mimetype"})
        if (!HasTool(tool))
            return;
    UseTheSystemsTypes();
    ASSERT_EQ(Check(), TAssociationOutcome::MadeDefault);
    // The blank tests that the path reaches the program as one argument, the capitals that the
    // pattern matches them too.
    const std::string project = tmp.File("My House.BLD");
    Write(project, "VERSION=4\n");
    // Without a desktop of its own the opener reads the lists and the entry itself; it only
    // asks that a display be named.
    const auto out =
        RunTool(QStringLiteral("xdg-open"), {QString::fromStdString(project)}, f, ":99");
    ASSERT_TRUE(out);
    // Read as soon as the opener has ended, so the program must have been started and be done by
    // then. One line with the full path means exactly one argument.
    EXPECT_EQ(ReadBytes(tmp / "opened.txt"), project + "\n") << *out;
}

TEST_F(FileAssociation, RegisteredToThisProgramNothingIsWrittenOrAsked) {
    ASSERT_EQ(Check(), TAssociationOutcome::MadeDefault);
    // Times an hour back: a file written again would show it.
    for (const auto &e : fs::recursive_directory_iterator(tmp.Path()))
        if (e.is_regular_file())
            fs::last_write_time(e.path(), e.last_write_time() - std::chrono::hours(1));
    // Taken after the times were moved, so that the comparison starts from the old times; right
    // after the first check a second write could fall within the same clock tick and go unnoticed.
    const auto before = Files();
    EXPECT_EQ(Check(), TAssociationOutcome::AlreadyOurs);
    EXPECT_EQ(Files(), before);
    EXPECT_TRUE(asked.empty());

    // A program moved since: its entry is written again, and it stays the default unasked.
    const fs::path moved = tmp / "opt" / "calvane";
    // Not made executable, and the check accepts it all the same: it needs the file to be there,
    // not to be runnable.
    Write(moved, "#!/bin/sh\n");
    // Ownership goes by the entry's identifier, which stays calvane.desktop when the path changes.
    // Hence AlreadyOurs, although this time the entry is written anew.
    EXPECT_EQ(Check(moved.string()), TAssociationOutcome::AlreadyOurs);
    EXPECT_EQ(ReadBytes(tmp / "data/applications/calvane.desktop"),
              ProjectDesktopEntry(moved.string()));
    EXPECT_TRUE(asked.empty());
}

TEST_F(FileAssociation, AnotherDefaultIsTakenOverOnlyWhenTheUserSaysYes) {
    MakeOthersDefault("other.desktop", Entry("Other Editor", "/usr/bin/other %f"));
    const std::string listBefore = UserList();

    answer = false;
    EXPECT_EQ(Check(), TAssociationOutcome::Declined);
    EXPECT_EQ(asked, (std::vector<std::string>{"Other Editor"}));
    EXPECT_EQ(UserList(), listBefore);
    // Kept: not asked at the next start.
    EXPECT_EQ(Check(), TAssociationOutcome::DeclinedBefore);
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(UserList(), listBefore);

    // Another default since: asked again, and Yes takes the type over, the other lines kept.
    MakeOthersDefault("third.desktop", Entry("", "/usr/bin/third %f"));
    // The refusal counted for other.desktop only. With third.desktop as the default the question
    // comes again, and as that entry has no Name it is shown by its file name.
    answer = true;
    EXPECT_EQ(Check(), TAssociationOutcome::TakenOver);
    EXPECT_EQ(asked, (std::vector<std::string>{"Other Editor", "third.desktop"}));
    // The type's line is replaced where it stood, and the association of text/plain in the other
    // group is still there.
    EXPECT_EQ(UserList(), "[Added Associations]\ntext/plain=gedit.desktop;\n"
                          "[Default Applications]\n" +
                              std::string(Type) + "=calvane.desktop;\n");
    EXPECT_EQ(GetAssociatedApplication(f, Type)->DesktopId, "calvane.desktop");
    EXPECT_EQ(Check(), TAssociationOutcome::AlreadyOurs);
    EXPECT_EQ(asked.size(), 2u);
}

TEST_F(FileAssociation, AProgramFileThatIsGoneIsSaidAndNothingIsWritten) {
    const std::string gone = (tmp / "bin" / "gone").string();
    // The program is checked before anything is registered, which is why neither folder exists
    // afterwards. The message carries the full path that was tried.
    EXPECT_EQ(Check(gone), TAssociationOutcome::ProgramNotFound);
    EXPECT_EQ(messages, (std::vector<std::string>{"Error: Program not found: " + gone}));
    EXPECT_FALSE(fs::exists(tmp / "data"));
    EXPECT_FALSE(fs::exists(tmp / "config"));
}

TEST_F(FileAssociation, UnwritableFoldersLeaveTheAssociationAsItWasSilently) {
    // A file where the user's configuration folder should be.
    Write(tmp / "blocker", "x");
    // A folder below a regular file cannot be created by anyone, root included, whereas taking
    // away write permission would not stop a test run as root.
    f.ConfigHome = (tmp / "blocker" / "config").string();
    // The data folder is still writable at this point; failing to write the list alone is enough
    // for NotWritten.
    EXPECT_EQ(Check(), TAssociationOutcome::NotWritten);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(asked.empty());
    EXPECT_FALSE(GetAssociatedApplication(f, Type));
    EXPECT_EQ(ReadBytes(tmp / "blocker"), "x");

    f.DataHome = (tmp / "blocker" / "data").string();
    // With the data folder blocked as well, the registration itself reports failure, and the check
    // turns that into the same silent outcome.
    EXPECT_FALSE(RegisterProjectFileType(f, program.string(), icon));
    EXPECT_EQ(Check(), TAssociationOutcome::NotWritten);
    EXPECT_TRUE(messages.empty());

    // A pipe where the list should be is neither waited on nor replaced.
    f.DataHome = (tmp / "data").string();
    f.ConfigHome = (tmp / "config").string();
    fs::create_directories(f.ConfigHome);
    // Opening a pipe for reading waits until someone writes to it, so code that simply opened the
    // list would hang here and the start of the program with it. The folder is made first because
    // mkfifo does not create parents.
    ASSERT_EQ(::mkfifo((tmp / "config" / "mimeapps.list").c_str(), 0600), 0);
    EXPECT_EQ(Check(), TAssociationOutcome::NotWritten);
    EXPECT_TRUE(fs::is_fifo(tmp / "config" / "mimeapps.list"));
}

TEST_F(FileAssociation, TheQuestionNamesTheOtherProgramInEveryLanguage) {
    calv::test::TShippedDataModule shipped("assoc_question");
    // Asks through the data module instead of the fixture's recorder, so the question ends up in
    // the module's log and not in asked.
    TAssociationUi asking = DataModuleAssociationUi(*shipped.Dm);
    MakeOthersDefault("other.desktop", Entry("Other Editor", "/usr/bin/other %f"));
    for (int language = 0; language < 4; ++language) {
        shipped.Dm->ApplyLanguage(language);
        const std::string text = FileAlreadyAssociatedText(*shipped.Dm, "Other Editor");
        EXPECT_NE(text.find(".bld"), std::string::npos) << language << ": " << text;
        EXPECT_NE(text.find("\nOther Editor\n"), std::string::npos) << text;
        EXPECT_EQ(text.find('['), std::string::npos) << text; // no "key[xx]"
    }
    shipped.Dm->ApplyLanguage(LanguageGerman);
    shipped.Ui.YesNoAnswer = true;
    // Called directly, since Check would pass the fixture's own callbacks.
    EXPECT_EQ(CheckFileAssociation(f, program.string(), icon, settings, asking),
              TAssociationOutcome::TakenOver);
    // One entry only: building the texts in the loop above asked nothing. Fatal, because the first
    // entry is read next.
    ASSERT_EQ(shipped.Ui.Log.size(), 1u);
    // The expected text is built afresh in the current language, so the language must not change
    // between the check and this line.
    EXPECT_EQ(shipped.Ui.Log[0], "Ask " + FileAlreadyAssociatedText(*shipped.Dm, "Other Editor"));
}

TEST_F(FileAssociation, TheRegisteredFilesAreWrittenOnceAndAgainWhenTheProgramMoves) {
    // No such program is created here: registering does not ask whether the file exists, that is
    // CheckFileAssociation's part.
    ASSERT_TRUE(RegisterProjectFileType(f, "/usr/bin/calvane", icon));
    const fs::path package = tmp / "data/mime/packages/calvane.xml";
    const fs::path entry = tmp / "data/applications/calvane.desktop";
    EXPECT_NE(ReadBytes(package).find("<glob pattern=\"*.bld\""), std::string::npos);
    EXPECT_EQ(ReadBytes(entry), ProjectDesktopEntry("/usr/bin/calvane"));
    if (HasTool("update-mime-database")) {
        // Written by update-mime-database from the package, so its presence shows that the
        // registration ran the tool and not just that it copied the package.
        EXPECT_TRUE(fs::is_regular_file(tmp / "data/mime/application/x-calvane-project.xml"));
    }
    if (HasTool("update-desktop-database")) {
        // The cache update-desktop-database builds from the MimeType lines of the entries; the
        // registration has to run that tool after writing the entry.
        EXPECT_NE(ReadBytes(tmp / "data/applications/mimeinfo.cache")
                      .find("application/x-calvane-project=calvane.desktop;"),
                  std::string::npos);
    }

    // Unchanged files are not written again; a moved program is.
    const auto written = fs::last_write_time(package);
    fs::last_write_time(package, written - std::chrono::hours(1));
    // Only the entry contains the program's path. The package stays the same and keeps its
    // set-back time, while the entry is replaced.
    ASSERT_TRUE(RegisterProjectFileType(f, "/opt/calvane/bin/calvane", icon));
    EXPECT_EQ(fs::last_write_time(package), written - std::chrono::hours(1));
    EXPECT_EQ(ReadBytes(entry), ProjectDesktopEntry("/opt/calvane/bin/calvane"));
    // No icon to install: the rest is still registered.
    calv::test::TempFolder other{"noicon"};
    f.DataHome = (other / "data").string();
    // A new data folder is used so that the icons installed above cannot hide the result. A
    // missing icon file does not make the registration fail, and no empty icons folder is left
    // behind.
    EXPECT_TRUE(RegisterProjectFileType(f, "/usr/bin/calvane", (other / "none.svg").string()));
    EXPECT_TRUE(fs::is_regular_file(other / "data/applications/calvane.desktop"));
    EXPECT_FALSE(fs::exists(other / "data/icons"));
}

} // namespace
} // namespace calv::ui
