/*
 * Decides whether the folder the program runs from may be replaced, reads which server offers
 * updates, and builds the tree for the swap. ClassifyInstall yields a TInstallPlace, and
 * PrepareStaging accepts it only as a UserInstall, then copies the install folder beside itself
 * and extracts the package over the copy. The install folder itself is only read. ReadUpdateServer
 * passes both addresses through IsAllowedUpdateUrl and marks the server as configured only after
 * the key has been decoded too.
 */
#include "update/install.h"

#include "core/toolbox/error.h"
#include "core/toolbox/helpers.h"
#include "core/toolbox/ini_file.h"
#include "update/signature.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace calv {

namespace fs = std::filesystem;

namespace {

// lstat does not follow links, so a link to a folder is no real folder here.
bool IsRealFolder(const fs::path &path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The folder holds only the program: "bin" with its programs, "share" with "calvane".
std::string ForeignEntry(const fs::path &install) {
    // Returns the first entry that does not belong, as a path below the install folder, or an
    // empty string.
    std::error_code ec;
    for (const auto &entry : fs::directory_iterator(install, ec)) {
        const std::string name = entry.path().filename().string();
        if (name != "bin" && name != "share")
            return name;
    }
    // Programs are judged by prefix: "calvane-cli" passes, "python" comes back as "bin/python".
    // The contents of share/calvane are not looked at.
    for (const auto &entry : fs::directory_iterator(install / "bin", ec))
        if (!entry.path().filename().string().starts_with("calvane"))
            return "bin/" + entry.path().filename().string();
    for (const auto &entry : fs::directory_iterator(install / "share", ec))
        if (entry.path().filename() != "calvane")
            return "share/" + entry.path().filename().string();
    return {};
}

// A build folder of CMake holds its cache at its top, a level or two above the program.
bool InBuildTree(fs::path folder) {
    // Looks in the folder itself and up to three levels above it.
    for (int level = 0; level < 4 && !folder.empty(); ++level) {
        std::error_code ec;
        if (fs::exists(folder / "CMakeCache.txt", ec))
            return true;
        // The root is its own parent, so going on would test it again.
        if (folder == folder.parent_path())
            break;
        folder = folder.parent_path();
    }
    return false;
}

// Expects the host without a port and an IPv6 address still in its brackets, as IsAllowedUpdateUrl
// cuts it.
bool IsLoopbackHost(std::string host) {
    host = LowerCase(host);
    if (host == "localhost" || host == "[::1]")
        return true;
    // 127.0.0.0/8, written as four numbers.
    if (!host.starts_with("127."))
        return false;
    int parts = 0;
    std::size_t start = 0;
    // The bound includes size(), so "127.0.0.1." yields an empty fifth part and is refused.
    // "127.1" ends with two parts and fails the count, and "127.0.0.1.example.org" fails at
    // "example".
    while (start <= host.size()) {
        auto end = host.find('.', start);
        if (end == std::string::npos)
            end = host.size();
        const std::string part = host.substr(start, end - start);
        std::int32_t value = -1;
        if (part.empty() || part.size() > 3 || !AllCharsIn(part, "0123456789", true) ||
            !TryTextToInt(part, value) || value > 255)
            return false;
        ++parts;
        start = end + 1;
    }
    return parts == 4;
}

} // namespace

// The path is made absolute and normalized as text; links in it are not resolved. The first test
// that fails supplies the Reason.
TInstallPlace ClassifyInstall(const std::string &programFile, uid_t user) {
    TInstallPlace place;
    const fs::path program = fs::absolute(programFile).lexically_normal();
    const fs::path folder = program.parent_path();
    place.InstallFolder = folder.string();
    // "/opt/x/bin/calvane" needs a real folder "/opt/x/share/calvane" to count as an install
    // layout.
    if (folder.filename() != "bin" || !IsRealFolder(folder.parent_path() / "share" / "calvane")) {
        place.Kind = InBuildTree(folder) ? TInstallKind::BuildTree : TInstallKind::Unknown;
        place.Reason = place.Kind == TInstallKind::BuildTree
                           ? "the program runs from its build folder"
                           : "the program lies in no bin/ beside a share/calvane/";
        return place;
    }
    const fs::path install = folder.parent_path();
    place.InstallFolder = install.string();
    // Assumed until the chain below finds no objection; only its last branch turns the kind into
    // UserInstall.
    place.Kind = TInstallKind::PackageCopy;
    const std::string text = install.string();
    struct stat st {};
    // The slash in the prefix keeps "/usrdata" out while "/usr/local" is caught. "/" is the result
    // for a program in "/bin".
    if (text == "/" || text == "/usr" || text.starts_with("/usr/")) {
        place.Reason = "the package manager's folder";
    } else if (::lstat(install.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        place.Reason = "the install folder is a link or cannot be read";
    } else if (st.st_uid != user) {
        place.Reason = "the install folder belongs to another user";
    } else if (::access(install.c_str(), W_OK) != 0 ||
               ::access(install.parent_path().c_str(), W_OK) != 0) {
        // The folder above must be writable too: the staging folder is created in it, and the swap
        // changes names there.
        place.Reason = "the install folder or the one holding it cannot be written";
    } else if (const std::string foreign = ForeignEntry(install); !foreign.empty()) {
        place.Reason = "the install folder holds other things than the program (" + foreign + ")";
    } else {
        place.Kind = TInstallKind::UserInstall;
    }
    return place;
}

// The reason is written only when the result is false.
bool IsAllowedUpdateUrl(const std::string &url, std::string &reason) {
    const auto colon = url.find("://");
    const std::string scheme = colon == std::string::npos ? "" : LowerCase(url.substr(0, colon));
    if (scheme != "https" && scheme != "http") {
        reason = "the address must start with https://";
        return false;
    }
    // colon is a real position here, because an address without "://" got an empty scheme and was
    // refused above.
    const std::string rest = url.substr(colon + 3);
    std::string authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.find('@') != std::string::npos) {
        reason = "the address may not carry a user name";
        return false;
    }
    std::string host = authority;
    // Brackets go first because an IPv6 address has colons of its own: cutting "[::1]" at the last
    // one would leave "[:". Without a closing bracket, npos + 1 wraps to 0 and the empty host is
    // refused below.
    if (host.starts_with("[")) {
        host = host.substr(0, host.find(']') + 1);
    } else if (const auto port = host.rfind(':'); port != std::string::npos) {
        host = host.substr(0, port);
    }
    if (host.empty()) {
        reason = "the address names no server";
        return false;
    }
    if (scheme == "http" && !IsLoopbackHost(host)) {
        reason = "plain http is taken only from this computer: the address must start with "
                 "https://";
        return false;
    }
    return true;
}

// No file leaves Configured false and Problem empty; a file that cannot be used leaves Configured
// false with Problem set. Callers can tell the two apart.
TUpdateServer ReadUpdateServer(const std::string &dataFolder) {
    TUpdateServer server;
    const std::string file = (fs::path(dataFolder) / UpdateServerFileName).string();
    std::error_code ec;
    if (dataFolder.empty() || !fs::is_regular_file(file, ec))
        return server;
    try {
        const TMemIniFileEx ini(file);
        std::string url = TrimBlanks(ini.ReadString("update", "url", ""));
        const std::string key = TrimBlanks(ini.ReadString("update", "publickey", ""));
        if (url.empty() || key.empty()) {
            server.Problem = "\"" + file + "\" lacks the url or the publickey of [update]";
            return server;
        }
        if (std::string reason; !IsAllowedUpdateUrl(url, reason)) {
            server.Problem = "\"" + file + "\": " + reason;
            return server;
        }
        // The url is known to be non-empty here, which back() needs.
        if (url.back() != '/')
            url += '/';
        const std::string news = TrimBlanks(ini.ReadString("update", "news", ""));
        // The news page may be left out, but a refused address for it makes the whole file
        // unusable.
        if (std::string reason; !news.empty() && !IsAllowedUpdateUrl(news, reason)) {
            server.Problem = "\"" + file + "\": news: " + reason;
            return server;
        }
        // Configured comes last: if decoding the key throws, the catch below records the problem
        // and the server stays unconfigured.
        server.NewsUrl = news;
        server.PublicKey = PublicKeyFromText(key);
        server.BaseUrl = url;
        server.Configured = true;
    } catch (const std::exception &e) {
        server.Problem = "\"" + file + "\": " + e.what();
    }
    return server;
}

// Throws for a place that is not a UserInstall, before anything on disk is touched.
void PrepareStaging(const TInstallPlace &place, const std::string &packageFile,
                    const TStagingHooks &hooks) {
    if (place.Kind != TInstallKind::UserInstall)
        throw Error("Updates do not apply here: " + place.Reason);
    const fs::path staging = place.StagingFolder();
    std::error_code ec;
    // A staged folder of an earlier attempt, or the old tree a swap left behind.
    fs::remove_all(staging, ec);
    if (ec)
        throw Error("Cannot remove \"" + staging.string() + "\": " + ec.message());
    tZipFile zip;
    zip.Open(packageFile);
    // Checked before the copy starts, so a package without the swap program is refused while there
    // is no staged folder to clean up.
    if (zip.IndexOf("bin/", "calvane-update") < 0)
        throw Error("The package holds no " + std::string(UpdateProgramEntry));
    try {
        // Files that the package does not bring carry over from the install. Links are copied as
        // links, not as what they point to.
        fs::copy(place.InstallFolder, staging,
                 fs::copy_options::recursive | fs::copy_options::copy_symlinks);
        // The copy already holds earlier versions of the package's files, so extraction must be
        // able to replace them.
        zip.Overwrite = true;
        zip.UsePaths = true;
        zip.OnExtracting = hooks.OnExtracting;
        zip.Cancel = hooks.Cancel;
        for (int i = 0; i < zip.Count(); ++i)
            zip.Extract(i, "", staging.string());
    } catch (const fs::filesystem_error &e) {
        // An error from this cleanup is ignored, so that the copy's own error is the one reported.
        fs::remove_all(staging, ec);
        throw Error("Cannot copy \"" + place.InstallFolder + "\": " + e.code().message());
    } catch (...) {
        // A half-extracted tree must not remain, as it would mix files of two versions.
        fs::remove_all(staging, ec);
        throw;
    }
}

} // namespace calv
