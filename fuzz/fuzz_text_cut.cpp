// A file's text cut into lines: through vectors and byte by byte, the tokens of each line cut
// alone; read from its bytes, the text decoded byte by byte through the code-page table; read
// from a file, decoded where it was read, the same as from its bytes.
#include "fuzz_support.h"
#include "support/toolbox_equivalence.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Expect(const std::string &mismatch, const char *how) {
    if (!mismatch.empty()) {
        std::fprintf(stderr, "%s: %s\n", how, mismatch.c_str());
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    using namespace calv::equivalence;
    // The cut's edges lie within a line's first 64 bytes: the first 16 KiB of a project file
    // hold them all, and shorter inputs keep the search quick (lines past the table's 64 KiB
    // reach are the unit tests' cases).
    const std::string_view bytes(reinterpret_cast<const char *>(data),
                                 std::min<std::size_t>(size, 16384));
    Expect(FromBytesMismatch(bytes), "read from bytes");
    const std::string file = calv::fuzz::WriteScratchFile("cut.bld", data, bytes.size());
    Expect(SameReadMismatch(calv::TBlockText::FromFile(file), calv::TBlockText::FromBytes(bytes)),
           "read from a file");
    Expect(CutMismatch(bytes, calv::TCutWidth::Vectors), "cut through vectors");
    Expect(CutMismatch(bytes, calv::TCutWidth::Plain), "cut byte by byte");
    return 0;
}
