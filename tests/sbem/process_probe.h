#pragma once
// The stand-in engine's behaviour for a test, and whether a process it started is gone.
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include <sys/types.h>

namespace calv::test {

inline const std::string StandInEngine = std::string(CALV_TEST_DATA_DIR) + "/sbem/stand-in-engine";

// CALVANE_STANDIN_BEHAVIOUR while the object lives.
class TStandInBehaviour {
public:
    explicit TStandInBehaviour(const std::string &behaviour) {
        if (const char *before = std::getenv(Name))
            m_before = before;
        ::setenv(Name, behaviour.c_str(), 1);
    }
    // A behaviour set inside another gives the outer one back.
    ~TStandInBehaviour() {
        if (m_before)
            ::setenv(Name, m_before->c_str(), 1);
        else
            ::unsetenv(Name);
    }
    TStandInBehaviour(const TStandInBehaviour &) = delete;
    TStandInBehaviour &operator=(const TStandInBehaviour &) = delete;

private:
    static constexpr const char *Name = "CALVANE_STANDIN_BEHAVIOUR";
    std::optional<std::string> m_before;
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
