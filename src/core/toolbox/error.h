#pragma once
#include <stdexcept>
#include <string>
#include <utility>

namespace calv {

// The engine's one error type: carries a message already translated for the user.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string &message) : std::runtime_error(message) {}
};

// A file that could not be written: the file the user asked for and the system's error number,
// so that a caller can say it in the user's language. The message itself is the toolbox's.
class FileWriteError : public Error {
public:
    FileWriteError(const std::string &message, std::string path, int code)
        : Error(message), Path(std::move(path)), Code(code) {}
    std::string Path;
    int Code; // errno value; 0 when the system gave none
};

// Raised where an operation is abandoned on purpose and the caller shows nothing.
class SilentAbort : public Error {
public:
    SilentAbort() : Error("") {}
};

} // namespace calv
