// Settings files: read, every value read as text, number and list, and written back.
#include "core/toolbox/error.h"
#include "core/toolbox/ini_file.h"
#include "fuzz_support.h"

#include <array>

using namespace calv;

// Walks each section and key of the input through the typed reads, whose results are dropped: only
// the parsing matters. An Error ends the input quietly, while any other exception leaves the
// function.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string file = fuzz::WriteScratchFile("input.ini", data, size);
    try {
        TMemIniFileEx ini(file);
        for (const auto &section : ini.ReadSections()) {
            const TAString keys = ini.ReadSection(section);
            ini.ReadSectionValues(section);
            for (const auto &key : keys) {
                ini.ReadString(section, key, "");
                ini.ReadInteger(section, key, 0);
                ini.ReadBool(section, key, false);
                ini.ReadFloat(section, key, 0);
            }
            // Numbered lists, as the climate files hold them, under the first key's stem.
            if (!keys.empty()) {
                // Trailing digits are cut to get the stem: "Temp12" gives "Temp", and a key of
                // digits alone gives an empty stem, which is still tried.
                std::string stem = keys.front();
                while (!stem.empty() && stem.back() >= '0' && stem.back() <= '9')
                    stem.pop_back();
                std::array<long double, 12> values{};
                ini.TryReadFloatArray(1, section, stem, values, 0);
                // Caught here so that an Error from the list leaves the later sections and the
                // write-back to run.
                try {
                    ini.TryReadFloatList(1, section, stem, values, false);
                } catch (const Error &) {
                }
            }
        }
        TMemIniFileEx copy((fuzz::ScratchFolder() / "copy.ini").string());
        copy.SetStrings(ini.GetStrings());
        copy.UpdateFile();
    } catch (const Error &) {
    }
    return 0;
}
