// calvane-cli: the headless face of the engine.
#include "calv_version.h"
#include "core/error.h"
#include "core/helpers.h"
#include "core/text_file.h"

#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

int Usage() {
    std::cerr << "usage: calvane-cli --version\n"
                 "       calvane-cli info PROJECT.bld\n";
    return 2;
}

// Lists what a project file holds: its version and how many blocks of each kind.
int Info(const std::string &fileName) {
    const auto lines = calv::ReadTextFileLines(fileName);
    std::string fileVersion = "(none)";
    std::map<std::string, int> kinds;
    std::vector<std::string> order;
    for (const auto &raw : lines) {
        std::string line = calv::TrimBlanks(raw);
        if (calv::StartsWithText(line, "FILE_VERSION=")) {
            fileVersion = line.substr(13);
            continue;
        }
        std::string rest = line;
        if (calv::UpperCase(calv::CutToken(rest, " \t")) != "BEGIN")
            continue;
        std::string keyword = calv::UpperCase(calv::TrimBlanks(calv::CutToken(rest, "=")));
        if (kinds[keyword]++ == 0)
            order.push_back(keyword);
    }
    std::cout << "Project: " << fileName << "\n"
              << "File version: " << fileVersion << "\n"
              << "Blocks:\n";
    for (const auto &k : order)
        std::cout << "  " << calv::PadRight(k, 18) << kinds[k] << "\n";
    return 0;
}

} // namespace

int main(int argc, char *argv[]) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.size() == 1 && (args[0] == "--version" || args[0] == "-v")) {
            std::cout << "calvane-cli " << calv::version::Text << " (" << calv::ProgramVersionText()
                      << ")\n";
            return 0;
        }
        if (args.size() == 2 && args[0] == "info")
            return Info(args[1]);
        return Usage();
    } catch (const calv::Error &e) {
        std::cerr << "calvane-cli: " << e.what() << "\n";
        return 1;
    }
}
