#pragma once
// Numbers written with a fixed count of decimals, byte for byte as std::to_chars writes them
// (fixed notation, the exact value rounded to nearest, ties to even), at a fraction of its cost.
#include <charconv>

namespace calv {

// The largest count of decimals the quick path takes; beyond it, std::to_chars alone.
inline constexpr int QuickFixedMaxDecimals = 15;

// The room the quick path needs at first: it writes its text (at most 18 characters) in one
// move of 32 bytes.
inline constexpr int QuickFixedRoom = 32;

// value with `decimals` decimals into [first, last), as std::to_chars(first, last, value,
// std::chars_format::fixed, decimals) writes it. The quick path scales by a power of ten,
// rounds and keeps its answer only when the rounding cannot have gone the other way; every
// other case (ties and values near them, large or non-finite values) goes to std::to_chars.
// Unlike std::to_chars it may change the bytes after the text, up to QuickFixedRoom from first.
std::to_chars_result FixedChars(char *first, char *last, long double value, int decimals);

// The quick path alone: the end of the text written at first (QuickFixedRoom bytes of room), or
// nullptr when it cannot be sure of the result and std::to_chars must answer.
char *QuickFixedChars(char *first, long double value, int decimals);

// 10 to the power decimals (0 to QuickFixedMaxDecimals), exact.
long double PowerOfTen(int decimals);

} // namespace calv
