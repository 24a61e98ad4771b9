#include "cli/pdf_handoff.h"

#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include <unistd.h>

namespace calv::cli {

void HandOverToPdfProgram(char *argv[]) {
    // Only the folder of this very program is looked at: neither PATH nor the working folder
    // can choose what runs.
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return;
    const std::string sibling = (self.parent_path() / "calvane-cli-pdf").string();
    std::cout.flush();
    std::cerr.flush();
    ::execv(sibling.c_str(), argv);
}

} // namespace calv::cli
