// calvane-update: started by the update wizard from the staged new version, it waits until the
// program that staged it has ended, then puts the new version in place and starts it.
//   calvane-update LOCK PROGRAM STAGING VERSION
// Its log goes to the "update" folder beside the lock file (the user folder's).
#include "update/hand_over.h"
#include "update/install.h"

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char *argv[]) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    calv::TUpdateRequest request;
    std::string error;
    if (!calv::ParseUpdateArguments(args, request, error)) {
        std::cerr << "calvane-update: " << error << "\n";
        return 2;
    }
    const std::filesystem::path log = std::filesystem::path(request.LockFile).parent_path() /
                                      calv::UpdateFolderName / calv::UpdateLogFileName;
    calv::TSystemUpdateOps ops(log.string());
    try {
        return calv::RunUpdateSwap(request, ops);
    } catch (const std::exception &e) {
        ops.Log(std::string("failed: ") + e.what());
        return 1;
    }
}
