// Collects every dictionary key the translators of this test program look up, with its French
// default and the test that asked, and appends them to "keys.txt" in the folder named by
// CALV_KEY_RECORD_DIR when the program ends; the dictionary check reads them. Without that
// variable (a test program run by hand) nothing is recorded.
#include "support/key_record.h"

#include "core/translator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <tuple>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace calv::test {
namespace {

class TKeyRecorder : public ITextKeyObserver, public ::testing::Environment {
public:
    void SetUp() override {
        const char *dir = std::getenv("CALV_KEY_RECORD_DIR");
        if (!dir || !*dir)
            return;
        m_file = std::filesystem::path(dir) / "keys.txt";
        m_previous = SetTextKeyObserver(this);
    }

    void TearDown() override {
        if (m_file.empty())
            return;
        SetTextKeyObserver(m_previous);
        std::string text;
        {
            const std::lock_guard lock(m_mutex);
            for (const auto &r : m_records)
                text += FormatKeyRecord(r);
        }
        Append(text);
    }

    void KeyLookedUp(std::string_view key, std::string_view frenchDefault) override {
        const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string asker;
        if (test)
            asker = std::string(test->test_suite_name()) + "." + test->name();
        const std::lock_guard lock(m_mutex);
        m_records.insert({std::string(key), std::string(frenchDefault), std::move(asker)});
    }

private:
    // Test programs of one ctest run write at the same time: each appends its lines whole.
    void Append(const std::string &text) const {
        std::error_code ec;
        std::filesystem::create_directories(m_file.parent_path(), ec);
        const int fd = ::open(m_file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0) {
            ADD_FAILURE() << "cannot record the looked-up keys in " << m_file;
            if (fd >= 0)
                ::close(fd);
            return;
        }
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        ::close(fd);
        if (done != text.size())
            ADD_FAILURE() << "cannot record the looked-up keys in " << m_file;
    }

    std::filesystem::path m_file;
    ITextKeyObserver *m_previous = nullptr;
    std::mutex m_mutex; // calculations may look up texts from several threads
    std::set<TKeyRecord> m_records;
};

[[maybe_unused]] const auto *const registered =
    ::testing::AddGlobalTestEnvironment(new TKeyRecorder);

} // namespace
} // namespace calv::test
