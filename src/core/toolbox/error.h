#pragma once
#include <stdexcept>
#include <string>

namespace calv {

// The engine's one error type: carries a message already translated for the user.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string &message) : std::runtime_error(message) {}
};

// Raised where an operation is abandoned on purpose and the caller shows nothing.
class SilentAbort : public Error {
public:
    SilentAbort() : Error("") {}
};

} // namespace calv
