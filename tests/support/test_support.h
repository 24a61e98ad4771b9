#pragma once

// Helpers shared by every test executable: a scratch folder, a text comparison that names the
// first differing line, and where the shipped data, the examples and the test fixtures lie.

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <locale>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <spawn.h>
#include <stdlib.h> // mkdtemp
#include <sys/wait.h>
#include <unistd.h>

namespace calv::test {

// A fresh folder under the system's temporary folder, removed with everything in it on
// destruction. The tag only makes a left-over folder recognisable.
class TempFolder {
public:
    explicit TempFolder(std::string_view tag = "test") {
        std::string pattern =
            (std::filesystem::temp_directory_path() / ("calv_" + std::string(tag) + "_XXXXXX"))
                .string();
        // mkdtemp creates the folder atomically, so parallel test processes never share one.
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
        m_path = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        // A test may have taken the write right away to provoke a failure.
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(m_path, ec);
    }
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;

    const std::filesystem::path &Path() const { return m_path; }
    std::string File(const std::filesystem::path &name) const { return (m_path / name).string(); }
    std::filesystem::path operator/(const std::filesystem::path &name) const {
        return m_path / name;
    }

private:
    std::filesystem::path m_path;
};

// The whole file as bytes; empty when it cannot be read.
inline std::string ReadBytes(const std::filesystem::path &file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes the bytes as the whole file.
inline void WriteBytes(const std::filesystem::path &file, std::string_view bytes) {
    std::ofstream(file, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The permission bits of the file, links followed.
inline unsigned FileMode(const std::filesystem::path &file) {
    return static_cast<unsigned>(std::filesystem::status(file).permissions()) & 07777u;
}

// The lines of a text, without their line ends; a last line without one counts.
inline std::vector<std::string> TextLines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        lines.emplace_back(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return lines;
}

// Empty when both texts are equal; else the first line that differs, 1-based, with both sides.
// Lines end at LF or CR LF, so a text that differs only in its line ends is named as such.
inline std::string FirstDifference(const std::string &expected, const std::string &actual) {
    if (expected == actual)
        return {};
    const auto split = [](const std::string &text) {
        std::vector<std::string> lines;
        for (std::size_t start = 0; start < text.size();) {
            std::size_t end = std::min(text.find('\n', start), text.size());
            const std::size_t next = end + 1;
            if (end > start && text[end - 1] == '\r')
                --end;
            lines.emplace_back(text, start, end - start);
            start = next;
        }
        return lines;
    };
    const auto a = split(expected), b = split(actual);
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        const std::string x = i < a.size() ? a[i] : "<none>";
        const std::string y = i < b.size() ? b[i] : "<none>";
        if (x != y)
            return "line " + std::to_string(i + 1) + ":\n expected: " + x + "\n actual:   " + y;
    }
    const std::size_t at = static_cast<std::size_t>(
        std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end()).first -
        expected.begin());
    const auto line = std::count(expected.begin(), expected.begin() + at, '\n') + 1;
    return "line " + std::to_string(line) + ": the line ends differ";
}

// How many times slower than a plain build the code may run: AddressSanitizer's checks make the
// same work several times slower, so time limits of tests are multiplied by it.
// GCC names the sanitizer with a macro, clang through __has_feature.
// The name of a German C locale, whose numbers have a decimal comma: the system's, or else one
// made once with localedef (glibc's "locales" data) into a folder of the temporary directory
// that LOCPATH then names; empty when neither can be had.
inline std::string GermanLocale() {
    static const std::string name = [] {
        const char *old = std::setlocale(LC_ALL, nullptr);
        const std::string oldName = old ? old : "C";
        const auto exists = [&](const char *candidate) {
            const bool found = std::setlocale(LC_ALL, candidate) != nullptr;
            std::setlocale(LC_ALL, oldName.c_str());
            return found;
        };
        for (const char *system : {"de_DE.UTF-8", "de_CH.UTF-8"})
            if (exists(system))
                return std::string(system);
        namespace fs = std::filesystem;
        std::error_code ec;
        const fs::path folder = fs::temp_directory_path(ec) / "calv-locales";
        const fs::path made = folder / "de_DE.UTF-8";
        if (!fs::exists(made / "LC_NUMERIC", ec)) {
            // Made aside and moved in whole: test programs running at once may make it too.
            const fs::path aside = folder / ("making-" + std::to_string(::getpid()));
            fs::create_directories(aside, ec);
            const std::string target = (aside / "de_DE.UTF-8").string();
            const char *argv[] = {"localedef", "-i",           "de_DE", "-f",
                                  "UTF-8",     target.c_str(), nullptr};
            pid_t child = 0;
            int status = -1;
            if (::posix_spawnp(&child, "localedef", nullptr, nullptr,
                               const_cast<char *const *>(argv), environ) == 0)
                ::waitpid(child, &status, 0);
            fs::rename(aside / "de_DE.UTF-8", made, ec);
            fs::remove_all(aside, ec);
        }
        if (!fs::exists(made / "LC_NUMERIC", ec))
            return std::string();
        ::setenv("LOCPATH", folder.c_str(), 1);
        return exists("de_DE.UTF-8") ? std::string("de_DE.UTF-8") : std::string();
    }();
    return name;
}

// Runs f with a German C locale (GermanLocale) and a global C++ locale whose decimal separator is
// ",", then puts both back: what machines read must not change.
template <class F> void InCommaLocale(F f) {
    const char *old = std::setlocale(LC_ALL, nullptr);
    const std::string oldName = old ? old : "C";
    const std::string german = GermanLocale();
    if (german.empty())
        throw std::runtime_error("no German locale could be made (localedef and the Debian "
                                 "package \"locales\")");
    std::setlocale(LC_ALL, german.c_str());
    struct Comma : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    const std::locale previous =
        std::locale::global(std::locale(std::locale::classic(), new Comma));
    try {
        f();
    } catch (...) {
        std::locale::global(previous);
        std::setlocale(LC_ALL, oldName.c_str());
        throw;
    }
    std::locale::global(previous);
    std::setlocale(LC_ALL, oldName.c_str());
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CALV_TEST_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(CALV_TEST_UNDER_ASAN)
inline constexpr double TimeAllowance = 6;
#else
inline constexpr double TimeAllowance = 1;
#endif

// The reference data shipped with the program: $CALVANE_DATA (ctest sets it), else the source
// tree's data/.
inline std::string ShippedDataFolder() {
    const char *env = std::getenv("CALVANE_DATA");
    return env != nullptr && *env != '\0' ? std::string(env)
                                          : std::string(CALV_SOURCE_DIR) + "/data";
}

// The fixtures under tests/data.
inline std::string TestDataFolder() {
    return CALV_TEST_DATA_DIR;
}

// The sample projects shipped beside the program.
inline std::string ExamplesFolder() {
    return std::string(CALV_SOURCE_DIR) + "/examples";
}

} // namespace calv::test
