// Climate files: every station read, written as a project block and read back.
#include "core/toolbox/error.h"
#include "core/toolbox/text_file.h"
#include "fuzz_support.h"
#include "refdata/meteo.h"

using namespace calv;

// Each input goes through a scratch file because the loader takes a file name. An Error from the
// load or from one station ends the whole input, so the stations after it are not tried.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string file = fuzz::WriteScratchFile("input.CLM", data, size);
    try {
        TMeteoList list;
        TAString log;
        list.LoadClimateFile(file, log);
        for (std::size_t i = 0; i < list.Count(); ++i) {
            TextFileWriter out;
            list.WriteToProject(out, list.Name(i));
            const std::vector<std::string> lines = SplitLines(out.Text());
            std::size_t pos = 1; // after "BEGIN METEO"
            // A new list for each station, so no block meets what an earlier one left.
            TMeteoList other;
            if (!lines.empty())
                other.ReadFromProject(lines, pos);
        }
    } catch (const Error &) {
    }
    return 0;
}
