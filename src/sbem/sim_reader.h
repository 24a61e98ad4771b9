#pragma once
// The UK engine's result files: "<input>.sim" and "<input>_sim.csv", each a series of sections
// that begin with a line "REPORT- title[: object]" and hold comma-separated tables. The reader
// keeps the sections the program shows, each as a table of texts of fixed size, and fills the
// result tables (sbem/sbem_results.h) from them. A zone or HVAC system counts only when the
// building has an element of its name.
#include "sbem/sbem_results.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace calv {

class TElement;

// A longer line is refused: no table of the engine comes near it, and a damaged file must not
// make the reader hold it whole.
inline constexpr std::size_t MaxResultLineLength = 1024 * 1024;
// A larger result file is refused: the engine's results for the largest building stay far below,
// and reading one must not take the time a file without end would.
inline constexpr std::size_t MaxResultFileSize = 64u * 1024u * 1024u;

// Rows × columns of texts, all there from the start: what a short section leaves is empty.
class TTextTable {
public:
    TTextTable() = default;
    TTextTable(std::size_t rows, std::size_t columns);
    std::size_t Rows() const { return m_rows; }
    std::size_t Columns() const { return m_columns; }
    // Empty outside the table.
    const std::string &Cell(std::size_t row, std::size_t column) const;
    void SetCell(std::size_t row, std::size_t column, std::string text);
    // The cell as a number with "." for decimals; anything else, and an empty cell, is 0.
    double Number(std::size_t row, std::size_t column) const;

private:
    std::size_t m_rows = 0, m_columns = 0;
    std::vector<std::string> m_cells;
};

// The number a result cell holds: the whole text, trimmed, read locale-free; else none (or 0).
std::optional<double> ReadResultNumber(std::string_view text);
double ResultNumber(std::string_view text);

// The kinds of section, in the order their titles are tried.
enum class TSBEMSection {
    InternalHeat,    // read over
    ZoneCooling,     // LD-C, 15 × 12
    ZoneHeating,     // LD-H, 15 × 11
    HVACEndUses,     // 14 × 7
    HVACDemand,      // read over
    HVACFuels,       // 15 × 13
    BuildingFuels,   // 15 × 16
    BuildingEndUses, // 15 × 10
    CO2Displaced,    // read over
    Renewables,      // read over
    CO2Check,        // "_sim.csv", 3 × 8
    Unknown
};
// The first kind whose title starts the given title, ASCII case folded.
TSBEMSection SBEMSectionOf(std::string_view title);

struct TSBEMObjectTable {
    TElement *Element = nullptr;
    TTextTable Table;
};

// "<input without extension>.sim" and "<input without extension>_sim.csv".
std::string SimFileName(const std::string &inputFile);
std::string SimCsvFileName(const std::string &inputFile);

class TSBEMSimReader {
public:
    // The building whose elements the sections name.
    explicit TSBEMSimReader(TElement &building) : m_building(building) {}

    // Reads the ".sim" file of the input, then its "_sim.csv" file (only its CO2 check); a file
    // that does not exist is not read. A section given again for the same object replaces the
    // one read before it, so that what is kept grows with the building, not with the file.
    // Throws Error naming the file, at once, when one is no regular file (a pipe, a device, a
    // folder, or a link to one) or cannot be read, is larger than MaxResultFileSize or has a
    // line longer than MaxResultLineLength.
    void LoadResults(const std::string &inputFile);

    // Each empties its tables and fills them from what LoadResults kept.
    void FillZoneList(TMemTable &table) const;
    // 12 month rows per zone, and its year row with the calculated fields.
    void FillZoneHeating(TMemTable &months, TMemTable &year) const;
    void FillZoneCooling(TMemTable &months, TMemTable &year) const;
    void FillHVACEndUses(TMemTable &table) const;
    void FillHVACList(TMemTable &table) const;
    void FillHVACByFuelType(TMemTable &table) const;
    // One row, only when the engine gave the building's section.
    void FillTotalEndUses(TMemTable &table) const;
    void FillTotalFuelTypes(TMemTable &table) const;
    // Absent (Present false, no figure) when the engine gave no CO2 check; a figure whose cell
    // holds no number, and a pass that is neither "yes" nor "no", stay unknown.
    void ReadRating(TSBEMRating &rating) const;
    // Every table and the rating in the order the run dialog fills them.
    void FillAll(TSBEMResultTables &tables) const;

    // The file being read.
    std::string FileName;
    std::vector<TSBEMObjectTable> ZoneCooling, ZoneHeating, HVACEndUses, HVACFuels;
    std::optional<TTextTable> BuildingFuels, BuildingEndUses, CO2Check;

private:
    class TLineFile;
    void ReadFile(const std::string &fileName, bool co2CheckOnly);
    TTextTable ReadTable(TLineFile &file, std::size_t rows, std::size_t columns);
    // The table read for the element: in the place of the one read before for it, if any.
    void Keep(std::vector<TSBEMObjectTable> &list, TElement &element, TTextTable table);

    TElement &m_building;
    std::string m_pendingLine;
    bool m_pending = false;
};

} // namespace calv
