// The seed of the uncertainty command: every seed it prints is one it takes back.
#include "commands/uncertainty_command.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace calv {
namespace {

TEST(UncertaintySeed, TakesEveryUnsignedSixtyFourBitValueAndNothingElse) {
    struct TCase {
        const char *Text;
        std::optional<std::uint64_t> Seed;
    };
    const TCase cases[] = {
        {"0", 0},
        {"7", 7},
        {"007", 7},
        // 2^63 and 2^64 - 1: twenty digits, about half of all the seeds drawn.
        {"9223372036854775808", 9223372036854775808ull},
        {"18446744073709551615", 18446744073709551615ull},
        {"18446744073709551616", std::nullopt}, // 2^64
        {"99999999999999999999", std::nullopt},
        {"184467440737095516150", std::nullopt},
        {"", std::nullopt},
        {"-1", std::nullopt},
        {"+1", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"12abc", std::nullopt},
        {"0x10", std::nullopt},
        {"1e3", std::nullopt},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(ParseSeed(c.Text), c.Seed) << '"' << c.Text << '"';
}

} // namespace
} // namespace calv
