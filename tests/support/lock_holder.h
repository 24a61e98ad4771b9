#pragma once
// Another process holding the updater's lock: a child that takes the flock, says so and waits
// until it is killed. The child only makes system calls that are safe after a fork.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace calv::test {

class TLockHolder {
public:
    explicit TLockHolder(const std::string &file) {
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        m_pid = ::fork();
        if (m_pid == 0) {
            const int fd = ::open(file.c_str(), O_RDWR | O_CREAT, 0644);
            ::flock(fd, LOCK_EX);
            [[maybe_unused]] const ssize_t n = ::write(ready[1], "x", 1);
            for (;;)
                ::pause();
        }
        char c = 0;
        [[maybe_unused]] const ssize_t n = ::read(ready[0], &c, 1);
        ::close(ready[0]);
        ::close(ready[1]);
    }
    ~TLockHolder() { Stop(); }
    TLockHolder(const TLockHolder &) = delete;
    TLockHolder &operator=(const TLockHolder &) = delete;

    void Stop() {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
};

} // namespace calv::test
