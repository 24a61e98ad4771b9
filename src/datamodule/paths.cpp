/*
 * Works out where the program reads its shipped data, where it writes the user's files, and the
 * user's account name. One function gathers the raw facts from the system into a struct, and the
 * two resolvers choose from that struct in a fixed order of preference, so they can also be run on
 * values made up by a caller. Folders are only named here, not created.
 */
#include "datamodule/paths.h"

#include "calv_version.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace calv {

namespace fs = std::filesystem;

namespace {

// A variable set to an empty text counts as unset, so the next choice in the order applies.
std::optional<std::string> NonEmptyEnv(const TFolderSources &s, const std::string &name) {
    if (!s.Environment)
        return std::nullopt;
    auto value = s.Environment(name);
    if (!value || value->empty())
        return std::nullopt;
    return value;
}

bool IsFolder(const std::string &path) {
    std::error_code ec;
    // With the error code overload an unreadable path gives false instead of an exception.
    return !path.empty() && fs::is_directory(path, ec);
}

// The account record of the effective user; false when the system has none.
bool OwnAccount(std::string &name, std::string &home) {
    // sysconf may give -1 for no fixed limit, hence the fallback size.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd record{};
    passwd *result = nullptr;
    // ERANGE means the record did not fit. The buffer doubles up to 1 MiB: from 16384 bytes that
    // takes six doublings.
    while (getpwuid_r(geteuid(), &record, buffer.data(), buffer.size(), &result) == ERANGE &&
           buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    if (!result)
        return false;
    // The record's pointers lead into the local buffer, so the texts are copied out before it
    // goes.
    name = record.pw_name ? record.pw_name : "";
    home = record.pw_dir ? record.pw_dir : "";
    return true;
}

} // namespace

TFolderSources SystemFolderSources() {
    TFolderSources s;
    s.Environment = [](const std::string &name) -> std::optional<std::string> {
        if (const char *v = std::getenv(name.c_str()))
            return std::string(v);
        return std::nullopt;
    };
    std::error_code ec;
    // The link names the running binary on Linux; if it cannot be read, both program fields stay
    // empty.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        s.ProgramFile = exe.string();
        s.ExecutableFolder = exe.parent_path().string();
    }
    s.SourceDataFolder = version::SourceDataDir;
    std::string name;
    OwnAccount(name, s.HomeFolder);
    return s;
}

std::string ResolveDataFolder(const TFolderSources &sources) {
    if (auto env = NonEmptyEnv(sources, "CALVANE_DATA"))
        return *env;
    if (!sources.ExecutableFolder.empty()) {
        // A program in /opt/app/bin gives /opt/app/share/calvane, the ".." being removed by text
        // alone.
        const std::string installed =
            (fs::path(sources.ExecutableFolder) / ".." / "share" / "calvane")
                .lexically_normal()
                .string();
        // With no source folder to fall back on, the installed path is returned even if it does
        // not exist.
        if (IsFolder(installed) || sources.SourceDataFolder.empty())
            return installed;
    }
    return sources.SourceDataFolder;
}

std::string ResolveUserFolder(const TFolderSources &sources) {
    if (auto env = NonEmptyEnv(sources, "CALVANE_USER"))
        return *env;
    // A relative XDG_DATA_HOME is invalid and must be ignored.
    if (auto xdg = NonEmptyEnv(sources, "XDG_DATA_HOME"); xdg && fs::path(*xdg).is_absolute())
        return (fs::path(*xdg) / "calvane").string();
    // HOME wins over the account record's folder.
    std::string home = NonEmptyEnv(sources, "HOME").value_or(sources.HomeFolder);
    return (fs::path(home) / ".local" / "share" / "calvane").string();
}

std::string SystemUserName() {
    std::string name, home;
    return OwnAccount(name, home) ? name : std::string();
}

std::string InFolder(const std::string &folder, const std::string &name) {
    if (folder.empty())
        return name;
    // An absolute name replaces the folder, as the path operator does.
    return (fs::path(folder) / name).string();
}

} // namespace calv
