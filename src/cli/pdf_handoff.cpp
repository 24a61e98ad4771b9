/*
 * Passes a PDF request from calvane-cli to its sibling by replacing the running process, and lets
 * the sibling check who called it. The two sides share one environment variable: the caller stores
 * its ToolVersion() there, and HandOverRefusal() in the new process compares that text with its
 * own. Control comes back from the hand-over only when the sibling did not start.
 */
#include "cli/pdf_handoff.h"

#include "calv_version.h"
#include "core/toolbox/helpers.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

extern char **environ;

namespace calv::cli {

namespace {

// Where calvane-cli tells its sibling which version handed over.
constexpr const char *VersionVariable = "CALVANE_CLI_VERSION";

} // namespace

std::string ToolVersion() {
    return std::string(version::Text) + " (" + ProgramVersionText() + ")";
}

TPdfProgramFailure HandOverToPdfProgram(char *argv[]) {
    // Only the folder of this very program is looked at: neither PATH nor the working folder
    // can choose what runs.
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return {"calvane-cli-pdf", error.message()};
    const std::string sibling = (self.parent_path() / "calvane-cli-pdf").string();
    const std::string prefix = std::string(VersionVariable) + "=";
    const std::string own = prefix + ToolVersion();
    std::vector<char *> environment;
    for (char **e = environ; e && *e; ++e)
        if (std::strncmp(*e, prefix.c_str(), prefix.size()) != 0)
            environment.push_back(*e);
    environment.push_back(const_cast<char *>(own.c_str()));
    environment.push_back(nullptr);
    // A successful execve discards this process's memory, so text still buffered in the two
    // streams would be lost without these flushes.
    std::cout.flush();
    std::cerr.flush();
    ::execve(sibling.c_str(), argv, environment.data());
    return {sibling, std::strerror(errno)};
}

std::string HandOverRefusal() {
    const char *caller = std::getenv(VersionVariable);
    // With no variable set the program was started directly, and the empty result lets it go on.
    if (!caller || ToolVersion() == caller)
        return {};
    return "calvane-cli-pdf " + ToolVersion() + " does not paint for calvane-cli " + caller +
           ": install both programs from the same build";
}

} // namespace calv::cli
