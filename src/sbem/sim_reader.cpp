/*
 * Turns the engine's result files into the program's result tables in two stages. LoadResults
 * empties the kept sections, then has ReadFile search each existing file for section headers;
 * ReadTable cuts the lines after a wanted header into a fixed grid of texts, kept by building
 * element or as a whole-building table. The Fill methods and ReadRating then only read those grids
 * by fixed row and column numbers, so LoadResults must come first, and before it they give empty
 * tables. Grid sizes, row constants and column lists must agree, because a cell outside its grid
 * silently reads as empty or 0. Kept tables point at elements of the building, which must outlive
 * their use.
 */
#include "sbem/sim_reader.h"

#include "core/element.h"
#include "core/toolbox/codepage.h"
#include "core/toolbox/error.h"
#include "core/toolbox/helpers.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace calv {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view SectionStart = "REPORT- ";

// Text is the beginning of a section title, not the whole of it, so words after it in the file do
// not stop a match.
struct TTitle {
    std::string_view Text;
    TSBEMSection Kind;
};

// The first match wins, so an entry that is the beginning of another would have to stand after it.
// No entry is so now: "HVAC Energy consumption by Fuel Type" and "Energy consumption by Fuel Type"
// differ from their first letter.
constexpr std::array<TTitle, 11> Titles{{
    {"LD-I Details of Internal heat production for zone", TSBEMSection::InternalHeat},
    {"LD-C Details of Cooling demand for zone", TSBEMSection::ZoneCooling},
    {"LD-H Details of Heating demand for zone", TSBEMSection::ZoneHeating},
    {"HVAC Energy consumption by End Uses (MJ/m2)", TSBEMSection::HVACEndUses},
    {"HVAC Energy demand by End Uses (MJ/m2)", TSBEMSection::HVACDemand},
    {"HVAC Energy consumption by Fuel Type (MJ/m2)", TSBEMSection::HVACFuels},
    {"Energy consumption by Fuel Type (MJ/m2)", TSBEMSection::BuildingFuels},
    {"Energy consumption by End Uses (MJ/m2)", TSBEMSection::BuildingEndUses},
    {"KG CO2 Displaced.", TSBEMSection::CO2Displaced},
    {"RENEWABLES.", TSBEMSection::Renewables},
    {"BR CHECK CO2 TER", TSBEMSection::CO2Check},
}};

// The columns of a section read into the fields of a table.
using TColumns = std::initializer_list<std::pair<std::size_t, const char *>>;

// Column numbers count from 0, and column 0 is the row's label. Gaps are columns that are not
// taken over, here 7. The highest number must stay below the column count ReadFile passes for the
// section: 9 of 11 here.
constexpr TColumns HeatingColumns{{1, "Qi"},    {2, "Qsunt"}, {3, "Qsunnt"}, {4, "Qtr"},
                                  {5, "Qvent"}, {6, "Qinf"},  {8, "Qgain"},  {9, "Qdem"}};
// The order differs from the heating section: Qgain is column 4 here and 8 there, so the two lists
// cannot be shared. Columns 8 and 10 are left out.
constexpr TColumns CoolingColumns{{1, "Qi"},    {2, "Qsunt"}, {3, "Qsunnt"},
                                  {4, "Qgain"}, {5, "Qtr"},   {6, "Qvent"},
                                  {7, "Qinf"},  {9, "Qloss"}, {11, "Qdem"}};
constexpr TColumns EndUseColumns{{1, "Heating"},   {2, "Cooling"},  {3, "AuxEnergy"},
                                 {4, "Equipment"}, {5, "Lighting"}, {6, "All"}};
// Serves both the HVAC systems' and the building's fuel sections, whose columns 1 to 12 are read
// alike; a change here affects both tables.
constexpr TColumns FuelColumns{{1, "NatGas"},       {2, "LPG"},        {3, "BioGas"},
                               {4, "Oil"},          {5, "Coal"},       {6, "Anthracite"},
                               {7, "Smokeless"},    {8, "DuelFuel"},   {9, "Biomass"},
                               {10, "GridSupElec"}, {11, "WasteHeat"}, {12, "All"}};
// Columns only the building's fuel section is read for. They are why its grid is 16 columns wide,
// while the HVAC one has 13.
constexpr TColumns BuildingFuelExtra{{14, "Displaced"}, {15, "AllDisplaced"}};
constexpr TColumns BuildingEndUseColumns{{1, "Heating"},   {2, "Cooling"},     {3, "AuxEnergy"},
                                         {4, "Lighting"},  {5, "DHW"},         {6, "All"},
                                         {8, "Equipment"}, {9, "EquipmentALL"}};

// Rows are counted as ReadTable stores them, from 0 after the section header, without blank lines
// and dashed rules. The twelve months are rows 2 to 13 and the year is row 14, so a grid needs 15
// rows for its year figures to be read.
constexpr std::size_t YearRow = 14;
constexpr std::size_t FirstMonthRow = 2;

std::int64_t ElemRef(const TElement &element) {
    return static_cast<std::int64_t>(element.Serial());
}

// Appends a row and sets the fields one by one.
class TRowFill {
public:
    // The row is appended at once, so even a fill that sets nothing more leaves a row in the
    // table.
    explicit TRowFill(TMemTable &table) : m_table(table), m_row(table.Append()) {}
    // Returning the object lets calls be chained on a temporary, which lives until the end of the
    // full statement.
    TRowFill &Set(const char *field, FieldValue value) {
        m_table.SetValue(m_row, field, std::move(value));
        return *this;
    }
    // Copies one grid row into the fields the list names. Cells that hold no number arrive as 0,
    // so the table cannot tell them from a true zero.
    TRowFill &Numbers(const TTextTable &source, std::size_t sourceRow, TColumns columns) {
        for (const auto &[column, field] : columns)
            m_table.SetValue(m_row, field, source.Number(sourceRow, column));
        return *this;
    }
    std::size_t Row() const { return m_row; }

private:
    TMemTable &m_table;
    std::size_t m_row;
};

// Only the last extension goes: "house.v2.inp" becomes "house.v2", and a name without one is
// unchanged.
std::string WithoutExtension(const std::string &inputFile) {
    fs::path path(inputFile);
    path.replace_extension();
    return path.string();
}

} // namespace

// ---- text tables --------------------------------------------------------------------------------

TTextTable::TTextTable(std::size_t rows, std::size_t columns)
    : m_rows(rows), m_columns(columns), m_cells(rows * columns) {}

// Cells lie row after row: in a grid of 12 columns, row 2 column 3 is index 2 * 12 + 3 = 27. The
// static empty string gives positions outside the grid something to refer to after the call
// returns.
const std::string &TTextTable::Cell(std::size_t row, std::size_t column) const {
    static const std::string none;
    return row < m_rows && column < m_columns ? m_cells[row * m_columns + column] : none;
}

// Text for a position outside the grid is dropped; the grid never grows.
void TTextTable::SetCell(std::size_t row, std::size_t column, std::string text) {
    if (row < m_rows && column < m_columns)
        m_cells[row * m_columns + column] = std::move(text);
}

double TTextTable::Number(std::size_t row, std::size_t column) const {
    return ResultNumber(Cell(row, column));
}

// The number must use up the whole trimmed text: "12.5" gives 12.5, while "12.5 kWh", "+3" and an
// empty text give none. from_chars ignores the locale, so a decimal comma set on the machine
// changes nothing. It does accept "inf" and "nan", which is why isfinite is tested as well.
std::optional<double> ReadResultNumber(std::string_view text) {
    text = TrimBlanksView(text);
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec == std::errc() && end == text.data() + text.size() && std::isfinite(value))
        return value;
    return std::nullopt;
}

// Loses the difference between a zero and no number; ReadRating calls ReadResultNumber directly to
// keep it.
double ResultNumber(std::string_view text) {
    return ReadResultNumber(text).value_or(0);
}

// Expects the title already trimmed, as ReadFile passes it, because the comparison starts at the
// first character.
TSBEMSection SBEMSectionOf(std::string_view title) {
    for (const TTitle &t : Titles)
        if (StartsWithText(title, t.Text))
            return t.Kind;
    return TSBEMSection::Unknown;
}

std::string SimFileName(const std::string &inputFile) {
    return WithoutExtension(inputFile) + ".sim";
}

std::string SimCsvFileName(const std::string &inputFile) {
    return WithoutExtension(inputFile) + "_sim.csv";
}

// ---- the file, line by line ---------------------------------------------------------------------

// Lines without their CR LF, as UTF-8: the engine writes Windows-1252 like the input it was
// given, unless the file starts with a UTF-8 byte-order mark.
class TSBEMSimReader::TLineFile {
public:
    explicit TLineFile(std::string name) : m_name(std::move(name)) {
        // Opened without waiting for a writer (a pipe) or a line (a terminal): what is no regular
        // file is refused before a byte is read.
        m_fd = ::open(m_name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (m_fd < 0)
            Fail(std::strerror(errno));
        struct stat info {};
        if (::fstat(m_fd, &info) != 0)
            Fail(std::strerror(errno));
        if (!S_ISREG(info.st_mode))
            Fail(S_ISDIR(info.st_mode) ? "it is a folder" : "it is no regular file");
        if (static_cast<std::uintmax_t>(info.st_size) > MaxResultFileSize)
            TooLarge();
    }
    ~TLineFile() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    TLineFile(const TLineFile &) = delete;
    TLineFile &operator=(const TLineFile &) = delete;

    // Gives the next line, or false once no byte is left. A last line without a line feed still
    // counts as a line, an empty line returns true, and a file that ends in a line feed yields no
    // extra empty line after it. Lines may span several buffer fills, so the text is gathered
    // piece by piece.
    bool Next(std::string &line) {
        line.clear();
        // Tells an empty line from the end of the file, since both leave the text empty.
        bool any = false;
        for (;;) {
            if (m_pos == m_size) {
                if (m_end)
                    break;
                m_size = Read();
                m_pos = 0;
                if (m_size == 0) {
                    m_end = true;
                    break;
                }
            }
            any = true;
            const char *start = m_buffer.data() + m_pos;
            const auto *newline =
                static_cast<const char *>(std::memchr(start, '\n', m_size - m_pos));
            const std::size_t take =
                newline ? static_cast<std::size_t>(newline - start) : m_size - m_pos;
            // The CR before the line feed is not part of the line.
            if (line.size() + take > MaxResultLineLength + 1)
                TooLong();
            line.append(start, take);
            m_pos += take;
            if (newline) {
                // Steps over the line feed, which was not appended; otherwise the next call would
                // find it again and return an empty line.
                ++m_pos;
                break;
            }
        }
        if (!any)
            return false;
        ++m_number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Measured in the file's own bytes, before the conversion to UTF-8 can lengthen the text.
        if (line.size() > MaxResultLineLength)
            TooLong();
        // The mark counts only at the start of the first line. It is removed so that a section
        // header on that line is still recognised, and the flag it sets holds for the rest of the
        // file.
        if (m_number == 1 && line.starts_with("\xEF\xBB\xBF")) {
            m_utf8 = true;
            line.erase(0, 3);
        }
        if (!m_utf8)
            line = Cp1252ToUtf8(line);
        return true;
    }

private:
    // The next bytes, 0 at the end; a file that grew past the limit while it was read fails.
    std::size_t Read() {
        ssize_t n = 0;
        // A read interrupted by a signal before it got any data is no failure and is tried again.
        do {
            n = ::read(m_fd, m_buffer.data(), m_buffer.size());
        } while (n < 0 && errno == EINTR);
        // Must come before the count is added: a result of -1 cast to an unsigned size would
        // become a huge number.
        if (n < 0)
            Fail(std::strerror(errno));
        m_total += static_cast<std::size_t>(n);
        if (m_total > MaxResultFileSize)
            TooLarge();
        return static_cast<std::size_t>(n);
    }
    [[noreturn]] void Fail(const std::string &reason) const {
        throw Error("The result file \"" + m_name + "\" cannot be read: " + reason);
    }
    [[noreturn]] void TooLarge() const {
        Fail("larger than " + std::to_string(MaxResultFileSize) + " bytes");
    }
    [[noreturn]] void TooLong() const {
        throw Error("The result file \"" + m_name + "\", line " + std::to_string(m_number + 1) +
                    ": longer than " + std::to_string(MaxResultLineLength) + " bytes");
    }

    std::string m_name;
    int m_fd = -1;
    std::array<char, 65536> m_buffer{};
    // m_pos and m_size bound the unread part of the buffer, and are equal when it is used up.
    // m_total counts the bytes read from the whole file.
    std::size_t m_pos = 0, m_size = 0, m_total = 0;
    bool m_end = false;
    bool m_utf8 = false;
    std::size_t m_number = 0;
};

// ---- reading ------------------------------------------------------------------------------------

void TSBEMSimReader::LoadResults(const std::string &inputFile) {
    // Emptied before any file is opened, so a missing file leaves its sections empty instead of
    // showing an earlier run's. If reading throws, what was read up to then stays.
    ZoneCooling.clear();
    ZoneHeating.clear();
    HVACEndUses.clear();
    HVACFuels.clear();
    BuildingFuels.reset();
    BuildingEndUses.reset();
    CO2Check.reset();
    // One index of the building's names for all the sections' objects, not a walk each.
    TNameIndexScope names(m_building);
    for (const auto &[name, co2Only] :
         {std::pair{SimFileName(inputFile), false}, std::pair{SimCsvFileName(inputFile), true}}) {
        // Set before the file is opened, so that after an Error it still names the file concerned.
        FileName = name;
        // A link to nothing is passed over like a missing file; anything else is opened, and
        // refused unless it is, or leads to, a regular file.
        std::error_code ec;
        if (fs::exists(name, ec))
            ReadFile(name, co2Only);
    }
}

// Alternates between searching for a header and reading the section under it. ReadTable may run
// into the next header; it cannot put the line back into the file, so it leaves it in
// m_pendingLine, and the search takes that line before reading on.
void TSBEMSimReader::ReadFile(const std::string &fileName, bool co2CheckOnly) {
    TLineFile file(fileName);
    // A header left waiting belongs to the file it came from and must not be taken for the first
    // line of this one.
    m_pending = false;
    m_pendingLine.clear();
    std::string line;
    for (;;) {
        bool found = false;
        for (;;) {
            if (m_pending) {
                line = std::move(m_pendingLine);
                m_pending = false;
            } else if (!file.Next(line)) {
                break;
            }
            if (StartsWithText(line, SectionStart)) {
                found = true;
                break;
            }
        }
        if (!found)
            return;
        // rest is a view into line, so the title and object are copied out. Only the first colon
        // divides them: "REPORT- LD-H Details of Heating demand for zone: A:B" gives the object
        // "A:B". Without a colon the whole rest is the title and the object is empty.
        const std::string_view rest = std::string_view(line).substr(SectionStart.size());
        const std::size_t colon = rest.find(':');
        const std::string title = TrimBlanks(rest.substr(0, colon));
        const std::string object =
            colon == std::string_view::npos ? std::string() : TrimBlanks(rest.substr(colon + 1));
        const TSBEMSection kind = SBEMSectionOf(title);
        // The section's lines need no skipping here: the search passes over whatever does not
        // begin like a header.
        if (co2CheckOnly && kind != TSBEMSection::CO2Check)
            continue;
        // A section of an object the building lacks is passed over by the next search.
        const auto objectTable = [&](std::vector<TSBEMObjectTable> &list, std::size_t rows,
                                     std::size_t columns) {
            TElement *element =
                object.empty() ? nullptr : TNameIndexScope::Find(m_building, object);
            if (element)
                Keep(list, *element, ReadTable(file, rows, columns));
        };
        // The sizes are rows and columns from 0, and must cover the highest row and column the
        // Fill methods ask for. Building sections are simply assigned, so a later one replaces an
        // earlier one; a CO2 check in the "_sim.csv" file thus replaces one from the ".sim" file.
        switch (kind) {
        case TSBEMSection::ZoneCooling:
            objectTable(ZoneCooling, 15, 12);
            break;
        case TSBEMSection::ZoneHeating:
            objectTable(ZoneHeating, 15, 11);
            break;
        case TSBEMSection::HVACEndUses:
            // 14 rows end with the last month, row 13, because FillHVACEndUses reads no year row.
            // Lines after it are passed over by the search.
            objectTable(HVACEndUses, 14, 7);
            break;
        case TSBEMSection::HVACFuels:
            objectTable(HVACFuels, 15, 13);
            break;
        case TSBEMSection::BuildingFuels:
            BuildingFuels = ReadTable(file, 15, 16);
            break;
        case TSBEMSection::BuildingEndUses:
            BuildingEndUses = ReadTable(file, 15, 10);
            break;
        case TSBEMSection::CO2Check:
            CO2Check = ReadTable(file, 3, 8);
            break;
        default:
            break;
        }
    }
}

// Elements are compared by address, so two elements count as different even if their names are
// equal. A replaced table keeps its place, which leaves the list, and the rows filled from it, in
// the order the objects first appeared.
void TSBEMSimReader::Keep(std::vector<TSBEMObjectTable> &list, TElement &element,
                          TTextTable table) {
    for (TSBEMObjectTable &kept : list)
        if (kept.Element == &element) {
            kept.Table = std::move(table);
            return;
        }
    list.push_back({&element, std::move(table)});
}

// Takes lines until the grid is full, the next header comes or the file ends; rows not reached
// stay empty. Blank lines and dashed rules take no row, since the Fill methods rely on fixed row
// numbers.
TTextTable TSBEMSimReader::ReadTable(TLineFile &file, std::size_t rows, std::size_t columns) {
    TTextTable table(rows, columns);
    std::size_t row = 0;
    std::string line;
    while (row < rows && file.Next(line)) {
        // Tested before the line is stored, otherwise a short section would swallow the next
        // header and that whole section would be lost.
        if (StartsWithText(line, SectionStart)) {
            m_pendingLine = std::move(line);
            m_pending = true;
            break;
        }
        if (line.starts_with("----------"))
            continue;
        std::string_view rest = TrimBlanksView(line);
        if (rest.empty())
            continue;
        // Cuts at each comma and trims the pieces: "Jan, 1.5,,3" fills columns 0 to 3 with "Jan",
        // "1.5", an empty text and "3". Pieces beyond the last column are dropped, and columns a
        // short line lacks stay empty.
        for (std::size_t column = 0; column < columns; ++column) {
            const std::size_t comma = rest.find(',');
            table.SetCell(row, column, TrimBlanks(rest.substr(0, comma)));
            if (comma == std::string_view::npos)
                break;
            rest.remove_prefix(comma + 1);
        }
        ++row;
    }
    return table;
}

// ---- filling ------------------------------------------------------------------------------------

void TSBEMSimReader::FillZoneList(TMemTable &table) const {
    // The heating sections decide which zones are listed; a zone with only a cooling section gets
    // no row.
    table.Clear();
    for (const TSBEMObjectTable &zone : ZoneHeating)
        TRowFill(table)
            .Set("ElemRef", ElemRef(*zone.Element))
            .Set("ZoneName", zone.Element->Name());
}

namespace {

// Shared by heating and cooling, which differ in their columns and in the function that completes
// the year row. Month m, from 0, is read from grid row m + 2 and numbered m + 1, so January's
// place is row 2 with iMonths 1. The month's name is the text in column 0.
void FillZoneMonths(const std::vector<TSBEMObjectTable> &zones, TColumns columns, TMemTable &months,
                    TMemTable &year, void (*calcFields)(TMemTable &, std::size_t)) {
    months.Clear();
    year.Clear();
    for (const TSBEMObjectTable &zone : zones) {
        const std::int64_t ref = ElemRef(*zone.Element);
        for (std::size_t m = 0; m < 12; ++m)
            TRowFill(months)
                .Set("ElemRef", ref)
                .Set("ZoneName", zone.Element->Name())
                .Set("Months", zone.Table.Cell(FirstMonthRow + m, 0))
                .Set("iMonths", static_cast<std::int64_t>(m + 1))
                .Numbers(zone.Table, FirstMonthRow + m, columns);
        TRowFill row(year);
        row.Set("ElemRef", ref).Set("ZoneName", zone.Element->Name());
        row.Numbers(zone.Table, YearRow, columns);
        // Runs last, when the figures of the year row are already in the table, and gets the row
        // by its index.
        calcFields(year, row.Row());
    }
}

} // namespace

void TSBEMSimReader::FillZoneHeating(TMemTable &months, TMemTable &year) const {
    FillZoneMonths(ZoneHeating, HeatingColumns, months, year, kbmSankeyHeatingCalcFields);
}

void TSBEMSimReader::FillZoneCooling(TMemTable &months, TMemTable &year) const {
    FillZoneMonths(ZoneCooling, CoolingColumns, months, year, kbmSankeyHeatingCoolingCalcFields);
}

void TSBEMSimReader::FillHVACEndUses(TMemTable &table) const {
    table.Clear();
    for (const TSBEMObjectTable &hvac : HVACEndUses)
        for (std::size_t m = 0; m < 12; ++m)
            TRowFill(table)
                .Set("ElemRef", ElemRef(*hvac.Element))
                .Set("HVACName", hvac.Element->Name())
                .Set("Months", hvac.Table.Cell(FirstMonthRow + m, 0))
                .Set("iMonths", static_cast<std::int64_t>(m))
                .Numbers(hvac.Table, FirstMonthRow + m, EndUseColumns);
}

void TSBEMSimReader::FillHVACList(TMemTable &table) const {
    // Lists the systems that have a fuel section, the same ones FillHVACByFuelType gives figures
    // for; end uses alone do not bring a system into the list.
    table.Clear();
    for (const TSBEMObjectTable &hvac : HVACFuels)
        TRowFill(table)
            .Set("ElemRef", ElemRef(*hvac.Element))
            .Set("HVACName", hvac.Element->Name());
}

void TSBEMSimReader::FillHVACByFuelType(TMemTable &table) const {
    table.Clear();
    for (const TSBEMObjectTable &hvac : HVACFuels)
        TRowFill(table)
            .Set("ElemRef", ElemRef(*hvac.Element))
            .Set("HVACName", hvac.Element->Name())
            .Numbers(hvac.Table, YearRow, FuelColumns);
}

void TSBEMSimReader::FillTotalEndUses(TMemTable &table) const {
    table.Clear();
    if (BuildingEndUses)
        TRowFill(table).Numbers(*BuildingEndUses, YearRow, BuildingEndUseColumns);
}

void TSBEMSimReader::FillTotalFuelTypes(TMemTable &table) const {
    // Cleared even when there is no section, so that figures from an earlier run do not remain.
    // Both column lists go into the same single row.
    table.Clear();
    if (BuildingFuels)
        TRowFill(table)
            .Numbers(*BuildingFuels, YearRow, FuelColumns)
            .Numbers(*BuildingFuels, YearRow, BuildingFuelExtra);
}

void TSBEMSimReader::ReadRating(TSBEMRating &rating) const {
    // Resets the figures and the pass mark first, so a rating used before carries nothing over
    // when there is no CO2 check.
    rating = {};
    if (!CO2Check)
        return;
    const TTextTable &t = *CO2Check;
    rating.Present = true;
    // The figures stand in grid row 2, the last of the three kept. A cell with "0" gives 0, while
    // an empty cell or a word gives no value.
    const auto figure = [&](std::size_t column) -> std::optional<long double> {
        if (const auto value = ReadResultNumber(t.Cell(2, column)))
            return *value;
        return std::nullopt;
    };
    rating.BER = figure(1);
    rating.NotionalRate = figure(2);
    rating.ImprovementFactor = figure(3);
    rating.LZCBenchmark = figure(4);
    rating.TER = figure(6);
    // Compared without regard to case; any other text leaves PassCO2 as the reset above made it.
    const std::string pass = TrimBlanks(t.Cell(2, 7));
    if (SameText(pass, "yes"))
        rating.PassCO2 = true;
    else if (SameText(pass, "no"))
        rating.PassCO2 = false;
}

void TSBEMSimReader::FillAll(TSBEMResultTables &tables) const {
    FillHVACList(tables.kbmHVACList);
    FillHVACByFuelType(tables.kbmHVACByFuelType);
    FillHVACEndUses(tables.kbmHVACEndUses);
    FillZoneList(tables.kbmZoneList);
    FillZoneHeating(tables.kbmZoneHeatingLD_H, tables.kbmSankeyHeating);
    FillZoneCooling(tables.kbmZoneCoolingLD_C, tables.kbmSankeyCooling);
    FillTotalFuelTypes(tables.kbmTotalFuelTypes);
    FillTotalEndUses(tables.kbmTotalEndUses);
    ReadRating(tables.Rating);
}

} // namespace calv
