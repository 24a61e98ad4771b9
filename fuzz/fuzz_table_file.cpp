// Table files (dictionary, glazing and material tables): read, written back, and read as a
// material table into a material list whose user file is then saved.
#include "core/toolbox/error.h"
#include "core/toolbox/table_file.h"
#include "fuzz_support.h"
#include "refdata/material.h"

using namespace calv;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string file = fuzz::WriteScratchFile("input.kbm", data, size);
    try {
        TMemTable table;
        ReadTableFile(file, table);
        TMemTable again;
        ParseTableText(TableToText(table), "again", again);
    } catch (const Error &) {
    }
    try {
        TMaterialList list;
        TMemTable table(MaterialTableFields());
        LoadTableFile(file, table);
        list.CreateFromTable(table, false);
        TMemTable filled(MaterialTableFields());
        list.FillTable(filled);
        list.SaveMaterialFile(filled, (fuzz::ScratchFolder() / "out.mt2").string(), true);
    } catch (const Error &) {
    }
    return 0;
}
