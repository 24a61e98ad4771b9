#pragma once
// The report tables: 25 in-memory tables whose names, field order and types are read by the
// printed reports, the workbook exports and the batch result file.
#include "core/toolbox/mem_table.h"

#include <array>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace calv {

enum class TReportTable {
    InformationSheet,
    ZoneArea,
    EnveloppeArea,
    BFactor,
    SurfaceHeight,
    MonthThermalBalance,
    EnveloppeElements,
    ThermaLinearbridge,
    ThermalPonctuelBridge,
    SpecialEntry,
    ThermalBalance,
    ThermalBalanceMinergie,
    Comparaison,
    MinergieP,
    MinergiePInformation,
    Minergie,
    MinergieValLimite,
    ActifSolar_1,
    ActifSolar_2,
    SolarInfo,
    Intermittent,
    E1,
    ModelsWall,
    ModelWallsCouches,
    ModelsWindow,
};
inline constexpr std::size_t ReportTableCount = 25;

// "kbmZoneArea" and so on.
std::string_view ReportTableName(TReportTable table);
// The columns of a table in their order; a text column declared without a size holds 20.
std::vector<FieldDef> ReportTableFields(TReportTable table);
// The tables as the batch result file lists them (the storeys are not in it).
extern const std::array<TReportTable, 24> BatchTableOrder;

// "name[Type;size]" of every column joined by ",", sizes as the batch file counts them: a text
// its width + 1, integers 4, reals 8, Booleans 2, pictures 0.
std::string ColumnsText(const TMemTable &table);

// Cuts a UTF-8 text to at most size characters, never inside a character.
std::string CutText(std::string_view text, std::size_t size);

using TRowValues = std::vector<std::pair<std::string_view, FieldValue>>;

// The unrounded values behind a table's rounded numbers, by column: one value per row, NaN where
// none was kept. Totals are taken from them and rounded once, so that a total agrees with the
// calculation's own figure.
using TExactColumns = std::map<std::string, std::vector<double>, std::less<>>;

class TReportTables {
public:
    TReportTables();

    TMemTable &operator[](TReportTable table) { return m_tables[Index(table)]; }
    const TMemTable &operator[](TReportTable table) const { return m_tables[Index(table)]; }

    // Appends a row holding the named values (the others null, AutoInc columns numbered unless
    // given); texts are cut to their column's width. Returns the row index.
    std::size_t Append(TReportTable table, const TRowValues &values);
    // Sets one value of a row, a text cut to its column's width.
    void Set(TReportTable table, std::size_t row, std::string_view field, FieldValue value);

    // Keeps the unrounded value behind a rounded one of a row.
    void SetExact(TReportTable table, std::size_t row, std::string_view field, double value);
    const TExactColumns &Exact(TReportTable table) const { return m_exact[Index(table)]; }

    // A table of a later report package, read by its own parts by name and, unless it serves
    // the printed report only, written to the batch file after the standard tables, in the
    // order added. Throws Error for a name already there.
    TMemTable &AddTable(std::string name, const std::vector<FieldDef> &fields,
                        bool inBatchFile = true);
    // Whether the added table of that name goes into the batch file.
    bool InBatchFile(std::string_view name) const;
    // The added table of that name ("kbmItalie"); nullptr when none was added.
    const TMemTable *AddedTable(std::string_view name) const;
    TMemTable *AddedTable(std::string_view name);
    const std::vector<std::pair<std::string, TMemTable>> &AddedTables() const { return m_added; }

    // Empties every table, the added ones too, except the Minergie pass's own (those:
    // ClearMinergie).
    void ClearForFilling();
    void ClearMinergie();

    // The texts of the derived verdict "txt28" (respected, not respected).
    void SetVerdictTexts(std::string respected, std::string notRespected);
    // Recomputes the derived fields of the information sheet from the others; readers call it
    // before they read the sheet.
    void RefreshDerived();

private:
    static std::size_t Index(TReportTable table) { return static_cast<std::size_t>(table); }

    std::array<TMemTable, ReportTableCount> m_tables;
    std::array<TExactColumns, ReportTableCount> m_exact;
    // Each table's columns by their names as declared: the fillers name them exactly so, and
    // a filling appends many rows.
    struct TColumnHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const {
            return std::hash<std::string_view>{}(name);
        }
    };
    std::array<std::unordered_map<std::string, std::size_t, TColumnHash, std::equal_to<>>,
               ReportTableCount>
        m_columns;
    std::size_t Column(TReportTable table, std::string_view field) const;
    // Append's general way: the row gathered first, then converted and checked as a whole.
    std::size_t AppendChecked(TReportTable table, const TRowValues &values);
    std::vector<std::pair<std::string, TMemTable>> m_added;
    std::vector<std::string> m_reportOnly; // added tables kept out of the batch file
    std::string m_respected = "respectée";
    std::string m_notRespected = "non respectée";
};

} // namespace calv
