// Number texts: the quick decimals and integers, ParseFloats and the comma lists answer as the
// full conversions they stand in for, whatever the text.
#include "support/toolbox_equivalence.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    // Numbers and lists of them are short: longer texts only slow the search down.
    if (size > 512)
        return 0;
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    if (const std::string m = calv::equivalence::NumberTextMismatch(text); !m.empty()) {
        std::fprintf(stderr, "number text: %s\n", m.c_str());
        std::abort();
    }
    return 0;
}
