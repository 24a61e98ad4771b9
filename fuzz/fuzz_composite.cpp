// The composite stream: read into a list holding the shipped library materials, written again
// and read back, and the composites carried through a project block.
#include "core/toolbox/error.h"
#include "core/toolbox/text_file.h"
#include "fuzz_support.h"
#include "refdata/material.h"

#include <memory>

using namespace calv;

namespace {

// The shipped material table, read once; every input starts from a fresh list of it.
const TMemTable &LibraryTable() {
    static const TMemTable table = [] {
        TMemTable t(MaterialTableFields());
        LoadTableFile(fuzz::ShippedData() + "/MCT/matfile.mt2", t);
        return t;
    }();
    return table;
}

std::unique_ptr<TMaterialList> FreshList() {
    auto list = std::make_unique<TMaterialList>();
    TMemTable table = LibraryTable();
    list->CreateFromTable(table, true);
    return list;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    auto list = FreshList();
    try {
        list->LoadCompositeBytes(bytes, true);
    } catch (const Error &) {
        return 0;
    }
    auto again = FreshList();
    again->LoadCompositeBytes(list->CompositeFileBytes(true), true);

    TAString ids;
    for (int i = 0; i < list->Count(); ++i)
        ids.push_back(list->Item(i).uqId);
    TextFileWriter out;
    list->WriteToProject(out, ids);
    const std::vector<std::string> lines = SplitLines(out.Text());
    if (!lines.empty()) {
        std::size_t pos = 1; // after "BEGIN MATERIALS"
        auto other = FreshList();
        try {
            other->ReadFromProject(lines, pos, nullptr, {});
        } catch (const Error &) {
        }
    }
    return 0;
}
