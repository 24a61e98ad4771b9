#pragma once
// The stand-in engine's behaviour for a test, and whether a process it started is gone.
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>

#include <sys/types.h>

namespace calv::test {

inline const std::string StandInEngine = std::string(CALV_TEST_DATA_DIR) + "/sbem/stand-in-engine";

// CALVANE_STANDIN_BEHAVIOUR while the object lives.
class TStandInBehaviour {
public:
    explicit TStandInBehaviour(const std::string &behaviour) {
        ::setenv("CALVANE_STANDIN_BEHAVIOUR", behaviour.c_str(), 1);
    }
    ~TStandInBehaviour() { ::unsetenv("CALVANE_STANDIN_BEHAVIOUR"); }
    TStandInBehaviour(const TStandInBehaviour &) = delete;
    TStandInBehaviour &operator=(const TStandInBehaviour &) = delete;
};

// No such process, or a zombie waiting for a parent that is not ours to reap it.
inline bool ProcessGone(pid_t pid) {
    if (::kill(pid, 0) != 0)
        return errno == ESRCH;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

} // namespace calv::test
