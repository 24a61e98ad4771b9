/*
 * Loads the table of Italian towns from a file, sorted by town name, and leaves an empty table
 * with the same fields if reading fails.
 */
#include "refdata/comuni.h"

#include "core/toolbox/table_file.h"

#include <exception>

namespace calv {

std::vector<FieldDef> ItalianTownFields() {
    return {
        MakeField("Provincia", FieldType::String, 4), MakeField("comune", FieldType::String, 50),
        MakeField("Latitudine", FieldType::Float),    MakeField("Longitudine", FieldType::Float),
        MakeField("Altitudine", FieldType::Float),    MakeField("GG", FieldType::Float)};
}

bool LoadItalianTowns(const std::string &fileName, TMemTable &table) {
    try {
        // Reading and sorting use a separate table, so the caller's is replaced only once both
        // have succeeded.
        TMemTable loaded(ItalianTownFields());
        ReadTableFile(fileName, loaded);
        loaded.Sort("comune");
        table = std::move(loaded);
        return true;
    } catch (const std::exception &) {
        table = TMemTable(ItalianTownFields());
        return false;
    }
}

} // namespace calv
