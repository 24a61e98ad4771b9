#pragma once
// What an object works out and keeps for itself: a copy of the object starts without it (a
// value-initialised T), so that nothing kept for one object is read as another's.
namespace calv {

template <class T> struct TNotCopied {
    TNotCopied() = default;
    TNotCopied(const TNotCopied &) {}
    TNotCopied &operator=(const TNotCopied &) {
        Value = T{};
        return *this;
    }
    T Value{};
};

} // namespace calv
