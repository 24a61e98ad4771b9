/*
 * Writes the report tables as one XML text and saves it to a file. CalculusXmlText first goes
 * through the tables in BatchTableOrder, where a detail table shows the rows belonging to its
 * master's last row, then through the added tables accepted for the batch file, with all their
 * rows. TableToXml gives each table its title, columns and rows, and RowText turns a row into
 * comma-separated text through CalculusValueText.
 */
#include "reports/batch_file.h"

#include "core/toolbox/error.h"
#include "core/toolbox/helpers.h"
#include "core/toolbox/text_file.h"
#include "core/toolbox/xml_writer.h"

#include <filesystem>
#include <optional>
#include <system_error>

namespace calv {

namespace {

namespace fs = std::filesystem;

constexpr const char *VersionPlaceholder = "suppressed version dependant text";
constexpr const char *BinaryPlaceholder = "suppressed binary";

// "kbmZoneArea" → "ZoneArea"; a leading "ta" goes too.
std::string TableTitle(std::string_view name) {
    // The first prefix that matches is cut, letter case ignored, and the search stops there: one
    // prefix at most goes.
    for (std::string_view prefix : {"kbm", "ta"})
        if (name.size() >= prefix.size() && SameText(name.substr(0, prefix.size()), prefix))
            return std::string(name.substr(prefix.size()));
    return std::string(name);
}

// The master a detail table follows, and the key field both share.
struct TMasterLink {
    TReportTable Master;
    const char *Key;
};

// A table without an entry here has no master and is written with all its rows.
std::optional<TMasterLink> MasterOf(TReportTable table) {
    switch (table) {
    case TReportTable::BFactor:
    case TReportTable::EnveloppeArea:
    case TReportTable::MonthThermalBalance:
        return TMasterLink{TReportTable::ZoneArea, "idHeatedZone"};
    case TReportTable::ModelWallsCouches:
        return TMasterLink{TReportTable::ModelsWall, "idModel"};
    default:
        return std::nullopt;
    }
}

std::vector<std::size_t> AllRows(const TMemTable &t);

// The rows a table shows when the file is written: a detail table those of its master's last
// row (none when the master is empty).
std::vector<std::size_t> ShownRows(const TReportTables &tables, TReportTable table) {
    const TMemTable &t = tables[table];
    if (const auto link = MasterOf(table)) {
        const TMemTable &master = tables[link->Master];
        // Must come before the last row is taken, as RowCount() - 1 would wrap round on an empty
        // master.
        if (master.Empty())
            return {};
        // With three rows in the master, the key value of row 2 selects the detail rows; those of
        // rows 0 and 1 are not written.
        return t.DetailRows(link->Key, master.Value(master.RowCount() - 1, link->Key));
    }
    return AllRows(t);
}

std::string RowText(const TMemTable &t, std::size_t row) {
    std::string text;
    for (std::size_t f = 0; f < t.FieldCount(); ++f) {
        if (f > 0)
            text += ',';
        const FieldDef &field = t.Field(f);
        // The name is tested before the type, so these two fields get the version placeholder
        // whatever they hold.
        if (SameText(field.name, "ApplicationNameVersion") ||
            SameText(field.name, "projectfilename"))
            text += VersionPlaceholder;
        else if (field.type == FieldType::Blob)
            text += BinaryPlaceholder;
        else
            text += CalculusValueText(t.Value(row, f));
    }
    return text;
}

void TableToXml(TXmlWriter &xml, std::string_view name, const TMemTable &t,
                const std::vector<std::size_t> &rows) {
    // The count is that of the rows written, not of the table's rows, so it agrees with the row
    // elements below.
    xml.Open("ta", {{"name", TableTitle(name)}, {"count", std::to_string(rows.size())}});
    xml.Leaf("cols", {{"count", std::to_string(t.FieldCount())}}, ColumnsText(t));
    // Numbers the rows written from 1, independent of their place in the table: rows 4 and 7 get
    // the ids 1 and 2.
    std::size_t id = 0;
    for (std::size_t r : rows)
        xml.Leaf("row", {{"id", std::to_string(++id)}}, RowText(t, r));
    xml.Close();
}

std::vector<std::size_t> AllRows(const TMemTable &t) {
    std::vector<std::size_t> rows(t.RowCount());
    for (std::size_t r = 0; r < rows.size(); ++r)
        rows[r] = r;
    return rows;
}

} // namespace

// Doubles and booleans get their own text form here; other kinds of value take the table's usual
// one.
std::string CalculusValueText(const FieldValue &value) {
    if (const auto *d = std::get_if<double>(&value))
        return FloatToText(*d);
    if (const auto *b = std::get_if<bool>(&value))
        return *b ? "True" : "False";
    return TMemTable::ValueToText(value);
}

std::string CalculusXmlText(const TReportTables &tables) {
    TXmlWriter xml;
    xml.Open("CalvaneCalculus", {{"ver", "1"}});
    for (TReportTable table : BatchTableOrder)
        TableToXml(xml, ReportTableName(table), tables[table], ShownRows(tables, table));
    // The other reports' tables (Italian, cantonal forms) follow, in the order they were
    // registered; the cantonal forms' tables serve the printed report only.
    for (const auto &[name, table] : tables.AddedTables())
        if (tables.InBatchFile(name))
            TableToXml(xml, name, table, AllRows(table));
    return xml.Finish();
}

void WriteCalculusXml(const TReportTables &tables, const std::string &path) {
    // Built in full before the disk is touched, so an exception while building leaves no folder or
    // file behind.
    const std::string text = CalculusXmlText(tables);
    const fs::path folder = fs::path(path).parent_path();
    std::error_code ec;
    // A bare file name has no parent folder, and ec then stays clear. A folder that already exists
    // is no error either.
    if (!folder.empty())
        fs::create_directories(folder, ec);
    if (ec)
        throw Error("The folder \"" + folder.string() + "\" could not be made: " + ec.message());
    WriteFileAtomic(path, text, false);
}

} // namespace calv
