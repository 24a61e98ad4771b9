/*
 * Fills workbook cells from the tables of one report run and writes them out as an .xlsx.
 * ReportWorkbook picks the exporter from the norm; both exporters gather cells through TCells,
 * whose ZoneAreas lays out the rows that the two sheets share. The result is a plain TWorkbook, so
 * the cells can be examined without touching a file or the workbook library. WriteWorkbook takes
 * over from there: it loads the library on first use, builds the file in a private folder under
 * the C locale, closes it, and copies the finished bytes to the target.
 */
#include "reports/workbook_export.h"

#include "core/toolbox/domain_codes.h"
#include "core/toolbox/error.h"
#include "core/toolbox/helpers.h"
#include "core/toolbox/text_file.h"
#include "reports/report_cells.h"

#include "calv_xlsx_library.h"

#include <xlsxwriter.h>

#include <dlfcn.h>

#include <array>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <locale.h>
#include <memory>
#include <system_error>

namespace calv {

namespace {

namespace fs = std::filesystem;

// Written exactly as the Minergie workbook lists them, its spellings and order included.
constexpr std::array<std::string_view, 56> MinergieStations{"Airolo",
                                                            "Altdorf",
                                                            "Arosa",
                                                            "Bad Ragaz",
                                                            "Basel - Binningen",
                                                            "Beznau",
                                                            "Beatenberg",
                                                            "Bern",
                                                            "Bever",
                                                            "Biel",
                                                            "Château-d'Oex",
                                                            "La Chaux-de-Fonds",
                                                            "Chippis",
                                                            "Chur",
                                                            "Comprovasco",
                                                            "Davos",
                                                            "Delémont",
                                                            "disentis",
                                                            "Einsiedeln",
                                                            "Engelberg",
                                                            "Fey-Nendaz",
                                                            "Fribourg",
                                                            "Genève",
                                                            "Glarus",
                                                            "Göschenen",
                                                            "Gr. St-Bernhard",
                                                            "Heiden",
                                                            "Interlaken",
                                                            "Jungfraujoch",
                                                            "Kreuzlingen",
                                                            "Langenbruck",
                                                            "Langnau i. E.",
                                                            "Lausanne",
                                                            "Leysin",
                                                            "Locarno-Monti",
                                                            "Lugano",
                                                            "Luzern",
                                                            "Marsens",
                                                            "Meiringen",
                                                            "Montana",
                                                            "Montreux",
                                                            "Mt. Soleil",
                                                            "Neuchâtel",
                                                            "Oeschberg",
                                                            "Olten",
                                                            "Rigi Kulm",
                                                            "Robbia",
                                                            "Säntis",
                                                            "Schauffhausen",
                                                            "Schuls",
                                                            "Sion",
                                                            "St. Gallen",
                                                            "St. Moritz",
                                                            "Weissfluhjoch",
                                                            "Zermatt",
                                                            "Zürich SMA"};

// The characters of a UTF-8 text with ASCII and accented Latin capitals (À to Þ) made small;
// a byte that starts no valid character stands for itself.
std::u32string Folded(std::string_view text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        // Goes through unsigned char because plain char may be signed, and a byte such as 0xC3
        // would then be negative and fail the range tests below.
        const auto c = static_cast<unsigned char>(text[i]);
        char32_t cp = c;
        std::size_t length = 1;
        // Two-byte characters start at 0xC2, as 0xC0 and 0xC1 could only encode ASCII a second
        // time. Example: "È" is C3 88, which gives (3 << 6) | 8 = 0xC8 and is lowered below to
        // 0xE8, the same value as "è" (C3 A8).
        if (c >= 0xC2 && c <= 0xDF && i + 1 < text.size() &&
            (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
            cp = (char32_t(c & 0x1F) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F);
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF && i + 2 < text.size() &&
                   (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80 &&
                   (static_cast<unsigned char>(text[i + 2]) & 0xC0) == 0x80) {
            cp = (char32_t(c & 0x0F) << 12) |
                 (char32_t(static_cast<unsigned char>(text[i + 1]) & 0x3F) << 6) |
                 (static_cast<unsigned char>(text[i + 2]) & 0x3F);
            length = 3;
        }
        // Capitals and small letters lie 0x20 apart in both ranges. 0xD7 is the multiplication
        // sign, not a letter, and the range ends at 0xDE because 0xDF is "ß", already small. A
        // lone byte passes through here too, so a Latin-1 0xC8 also becomes 0xE8.
        if ((cp >= U'A' && cp <= U'Z') || (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7))
            cp += 0x20;
        out.push_back(cp);
        i += length;
    }
    return out;
}

const TMemTable &Sheet(const TReportTables &t) {
    return t[TReportTable::InformationSheet];
}

// Collects the cells in the order of the calls and does not sort them, so an exporter must add its
// rows from top to bottom to keep TWorkbook::Cells by row. Text is a reference: the function it
// names has to outlive this object.
struct TCells {
    const TWorkbookText &Text;
    std::vector<TWorkbookCell> Cells;

    void Number(int row, double value, int decimals, std::string label) {
        // The value itself is rounded, not just its display, so the user copies the rounded figure
        // into the official workbook.
        Cells.push_back({row, static_cast<double>(RoundTo(value, decimals)), std::move(label)});
    }
    void Whole(int row, long long value, std::string label) {
        Cells.push_back({row, static_cast<double>(value), std::move(label)});
    }
    // An empty value still makes a cell: WriteWorkbook then writes the label in column A and
    // leaves column B blank.
    void Words(int row, std::string value, std::string label) {
        Cells.push_back({row, std::move(value), std::move(label)});
    }
    // A zone's label: "Zone 2: SRE [m²]".
    std::string ZoneLabel(std::size_t zone, const std::string &what) const {
        return Text("WbZone", "Zone") + " " + std::to_string(zone + 1) + ": " + what;
    }
    // The zone's category (+ 1), gross and reference areas and envelope ratio, from the row.
    void ZoneAreas(const TMemTable &zones, std::size_t z, int row) {
        // Takes the four rows from row to row + 3. Both exporters place their own zone figures
        // after them, so a fifth line here would collide with row 10 of the E2.A sheet.
        Whole(row, CellInteger(zones, z, "NbCategory") + 1,
              ZoneLabel(z, Text("Category", "Catégorie")));
        Number(row + 1, CellNumber(zones, z, "SRE0"), 1,
               ZoneLabel(z, Text("WbGrossArea", "Surface brute [m²]")));
        Number(row + 2, CellNumber(zones, z, "SRE"), 1, ZoneLabel(z, Text("SRE", "SRE [m²]")));
        Number(row + 3, CellNumber(zones, z, "ASRE"), 3, ZoneLabel(z, Text("ASRE", "Ath/AE [-]")));
    }
};

TWorkbookText FrenchWhenNone(const TWorkbookText &text) {
    // Calling an empty std::function throws std::bad_function_call, so a caller without
    // translations gets a function that returns the French default.
    if (text)
        return text;
    return [](const std::string &, const std::string &french) { return french; };
}

} // namespace

// Both sides are folded because the list has its own spellings, such as the small "disentis".
// Blanks around the given name are dropped, but inner blanks and punctuation must match.
int MinergieStationIndex(std::string_view station) {
    const std::u32string wanted = Folded(TrimBlanks(station));
    // The number comes from the place in the list, so inserting, removing or sorting entries would
    // shift the numbers of those behind. "Airolo" at index 0 gives 2, "Bern" at index 7 gives 9
    // and "Zürich SMA" at index 55 gives 57.
    for (std::size_t i = 0; i < MinergieStations.size(); ++i)
        if (Folded(MinergieStations[i]) == wanted)
            return static_cast<int>(i) + 2;
    return 1;
}

int MinergieAreaClass(double referenceArea) {
    // Tested from the largest limit down, so the first match decides: 2000 gives 4, 1999.9 gives 3
    // and 499.9 gives 2. An area of 0 also ends in class 2.
    if (referenceArea >= 5000)
        return 5;
    if (referenceArea >= 2000)
        return 4;
    if (referenceArea >= 500)
        return 3;
    return 2;
}

std::string JoinedNames(const std::string &first, const std::string &second) {
    // Exactly one blank counts as no second name; a text of two blanks would still be joined. The
    // first name is not tested, so an empty one leaves the separator in front.
    if (second.empty() || second == " ")
        return first;
    return first + " / " + second;
}

TWorkbook ExportMinergie(const TReportTables &tables, const TWorkbookProject &project,
                         const TWorkbookText &translate) {
    // T is declared before c because c refers to it while labels are being built.
    const TWorkbookText T = FrenchWhenNone(translate);
    const TMemTable &s = Sheet(tables);
    // The information sheet is read as a single record: row 0, with its fields named by number.
    const auto info = [&](const char *field) { return CellText(s, 0, field); };
    TCells c{T, {}};
    const bool minergie = NormOf(project.Norm) == NormMinergie;
    // Row numbers are fixed by the official sheet. Rows that are skipped here, such as 3, 4 and
    // 10, get neither label nor value, so their absence must not be closed up by renumbering.
    c.Whole(1, minergie ? 1 : 2, T("WbStandard", "Label (1 Minergie, 2 Minergie-P)"));
    c.Words(2, info("1"), T("ProjectName", "Projet"));
    c.Words(5, info("3"), T("Place", "Localité"));
    c.Words(6, JoinedNames(info("4"), info("5")), T("Owner", "Maître de l'ouvrage"));
    c.Words(7, info("6"), T("Address", "Adresse"));
    c.Words(8, info("7"), T("Phone", "Téléphone"));
    c.Words(9, info("8"), T("Fax", "Fax"));
    c.Words(11, JoinedNames(info("10"), info("11")), T("ProjectAuthor", "Auteur du projet"));
    c.Words(12, info("12"), T("Address", "Adresse"));
    c.Words(13, info("13"), T("Phone", "Téléphone"));
    c.Words(14, info("14"), T("Fax", "Fax"));
    c.Words(16, JoinedNames(info("16"), info("17")), T("Office", "Bureau"));
    c.Words(17, info("18"), T("Address", "Adresse"));
    c.Words(18, info("19"), T("Phone", "Téléphone"));
    c.Words(19, info("20"), T("Fax", "Fax"));
    // The area is read back from its text, as the sheet holds it.
    long double area = 0;
    // Going through the text makes the class agree with the figure as printed, should rounding in
    // the text carry it across a limit. The area starts at 0, which belongs to class 2.
    TryTextToFloat(FloatToText(CellNumber(s, 0, "24")), area);
    c.Whole(21, MinergieAreaClass(static_cast<double>(area)),
            T("WbAreaClass", "Classe de surface de référence"));
    c.Whole(27, MinergieStationIndex(project.Station), T("WbStation", "Station météo (numéro)"));
    c.Number(28, project.Altitude, 0, T("Altitude", "Altitude [m]"));
    const TMemTable &zones = tables[TReportTable::ZoneArea];
    c.Whole(29, static_cast<long long>(zones.RowCount()), T("WbZones", "Nombre de zones"));
    const TMemTable &balance = tables[TReportTable::ThermalBalance];
    const TMemTable &minergiePass = tables[TReportTable::ThermalBalanceMinergie];
    const TMemTable &p = tables[TReportTable::MinergieP];
    // The row index z is the only link between the tables: row z of the balance tables and of the
    // Minergie P table must describe the same zone as row z of ZoneArea.
    for (std::size_t z = 0; z < zones.RowCount(); ++z) {
        // Each zone has a block of 11 rows. The first zone starts at row 31 and the second at 42,
        // so the proof demand stands in row 37 and then in row 48.
        const int at = static_cast<int>(11 * z);
        c.ZoneAreas(zones, z, 31 + at);
        // Rows 37 and 40 carry the same labels in both cases but come from different tables and
        // with different decimals. Row 38, the heating power, is filled only in the other branch.
        if (minergie) {
            c.Number(37 + at, CellNumber(balance, z, "Qh"), 3,
                     c.ZoneLabel(z, T("WbProofDemand", "Qh du justificatif [MJ/m²]")));
            c.Number(40 + at, CellNumber(minergiePass, z, "Qh"), 1,
                     c.ZoneLabel(z, T("WbMinergieDemand", "Qh Minergie [MJ/m²]")));
        } else {
            c.Number(37 + at, CellNumber(p, z, "Qmp"), 1,
                     c.ZoneLabel(z, T("WbProofDemand", "Qh du justificatif [MJ/m²]")));
            c.Number(38 + at, CellNumber(p, z, "Power"), 1,
                     c.ZoneLabel(z, T("WbPower", "Puissance de chauffage [W/m²]")));
            c.Number(40 + at, CellNumber(p, z, "Qeff"), 3,
                     c.ZoneLabel(z, T("WbMinergieDemand", "Qh Minergie [MJ/m²]")));
        }
    }
    return {TWorkbookKind::Minergie, "Schnittstelle380", std::move(c.Cells)};
}

TWorkbook ExportE2A(const TReportTables &tables, const TWorkbookProject &project,
                    const TWorkbookText &translate) {
    const TWorkbookText T = FrenchWhenNone(translate);
    const TMemTable &s = Sheet(tables);
    TCells c{T, {}};
    c.Words(1, CellText(s, 0, "1"), T("ProjectName", "Projet"));
    // Rows follow the target sheet, not the field numbers: field 3 goes to row 2 and field 2 to
    // row 3.
    c.Words(2, CellText(s, 0, "3"), T("Place", "Localité"));
    c.Words(3, CellText(s, 0, "2"), T("PermitNumber", "N° de permis"));
    c.Whole(4, MinergieStationIndex(project.Station), T("WbStation", "Station météo (numéro)"));
    const TMemTable &zones = tables[TReportTable::ZoneArea];
    const TMemTable &balance = tables[TReportTable::ThermalBalance];
    for (std::size_t z = 0; z < zones.RowCount(); ++z) {
        // Zone blocks are 19 rows apart here: the first zone fills rows 6 to 10, the second rows
        // 25 to 29.
        const int at = static_cast<int>(19 * z);
        c.ZoneAreas(zones, z, 6 + at);
        c.Number(10 + at, CellNumber(balance, z, "Qh"), 3,
                 c.ZoneLabel(z, T("WbProofDemand", "Qh du justificatif [MJ/m²]")));
    }
    return {TWorkbookKind::E2A, "Eingabe", std::move(c.Cells)};
}

std::optional<TWorkbook> ReportWorkbook(const TReportTables &tables,
                                        const TWorkbookProject &project, bool exportE2A,
                                        const TWorkbookText &text) {
    // The Minergie norms are tested first, so exportE2A has no effect under them.
    if (IsMinergieNorm(project.Norm))
        return ExportMinergie(tables, project, text);
    if (NormOf(project.Norm) == NormSiaProof && exportE2A)
        return ExportE2A(tables, project, text);
    // No value means that there is no workbook to offer for this report; it is not an error.
    return std::nullopt;
}

namespace {

// A folder of its own for libxlsxwriter's file and its scratch files, removed when done.
class TPrivateFolder {
public:
    TPrivateFolder() {
        // mkdtemp replaces the six X in place, so it needs a modifiable string, and creates the
        // folder for the current user alone. If it fails, the path stays empty, which
        // WriteWorkbook checks.
        std::string pattern = (fs::temp_directory_path() / "calvane-xlsx-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~TPrivateFolder() {
        // The error_code overload keeps a failed removal from throwing out of the destructor,
        // which could end the program while another exception is under way.
        std::error_code ignore;
        if (!m_path.empty())
            fs::remove_all(m_path, ignore);
    }
    // A copy would remove the folder a second time, possibly while the other object still uses it.
    TPrivateFolder(const TPrivateFolder &) = delete;
    TPrivateFolder &operator=(const TPrivateFolder &) = delete;
    const fs::path &Path() const { return m_path; }

private:
    fs::path m_path;
};

// The C locale on this thread while it lives (uselocale leaves the other threads and the
// process's locale alone). The whole C locale, not its numbers alone: that one glibc hands out
// without reading the locale path.
class TCLocale {
public:
    // If newlocale fails, m_c is null and the thread keeps the locale it had; the destructor then
    // does nothing.
    TCLocale()
        : m_c(::newlocale(LC_ALL_MASK, "C", locale_t{})),
          m_previous(m_c ? ::uselocale(m_c) : nullptr) {}
    // The previous locale is put back before the C locale is freed, since a locale in use must not
    // be freed. This has to happen on the thread that created the object, because uselocale acts
    // on the calling thread.
    ~TCLocale() {
        if (m_c) {
            ::uselocale(m_previous);
            ::freelocale(m_c);
        }
    }
    TCLocale(const TCLocale &) = delete;
    TCLocale &operator=(const TCLocale &) = delete;

private:
    // Must stay declared before m_previous: members are initialised in this order, and m_previous
    // is computed from m_c.
    locale_t m_c;
    locale_t m_previous;
};

// The workbook library, loaded when the first workbook is written: it brings a cryptography
// library with it whose start-up every other command would pay for.
struct TXlsxLibrary {
    // decltype takes the signatures from the library's header without calling or linking the
    // functions, so a changed signature shows up when compiling the calls.
    decltype(&::workbook_new_opt) NewOpt = nullptr;
    decltype(&::workbook_add_worksheet) AddWorksheet = nullptr;
    decltype(&::worksheet_write_string) WriteString = nullptr;
    decltype(&::worksheet_write_number) WriteNumber = nullptr;
    decltype(&::worksheet_set_column) SetColumn = nullptr;
    decltype(&::workbook_close) Close = nullptr;
    decltype(&::lxw_strerror) ErrorText = nullptr;
    std::string Missing; // why it could not be loaded; empty once loaded
};

// Looks up one function and records only the first name not found, leaving that pointer null.
// Callers therefore test Missing before they use any pointer.
template <class F> void Bind(void *handle, const char *name, F &function, std::string &missing) {
    function = reinterpret_cast<F>(::dlsym(handle, name));
    if (!function && missing.empty())
        missing = std::string("the workbook library has no ") + name;
}

// Loaded once for the process and never unloaded; thread-safe as a function-local static.
const TXlsxLibrary &XlsxLibrary() {
    // A failed load is kept as well: later calls get the same Missing text, with no second attempt
    // in this process.
    static const TXlsxLibrary library = [] {
        TXlsxLibrary l;
        // RTLD_NOW resolves the library's symbols at once, so an unresolved one fails here with a
        // message instead of in the middle of writing. RTLD_LOCAL keeps its symbols from serving
        // libraries loaded later.
        void *handle = ::dlopen(CALV_XLSXWRITER_SONAME, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            // dlerror clears its message when read, so it is called once and the result kept; it
            // may be null.
            const char *why = ::dlerror();
            l.Missing =
                std::string("the workbook library " CALV_XLSXWRITER_SONAME " could not be loaded") +
                (why ? std::string(" (") + why + ")" : std::string());
            // Returns before any Bind, because dlsym with a null handle would search the symbols
            // already loaded in the process.
            return l;
        }
        Bind(handle, "workbook_new_opt", l.NewOpt, l.Missing);
        Bind(handle, "workbook_add_worksheet", l.AddWorksheet, l.Missing);
        Bind(handle, "worksheet_write_string", l.WriteString, l.Missing);
        Bind(handle, "worksheet_write_number", l.WriteNumber, l.Missing);
        Bind(handle, "worksheet_set_column", l.SetColumn, l.Missing);
        Bind(handle, "workbook_close", l.Close, l.Missing);
        Bind(handle, "lxw_strerror", l.ErrorText, l.Missing);
        return l;
    }();
    return library;
}

} // namespace

void WriteWorkbook(const TWorkbook &book, const std::string &path) {
    // Only builds the Error; the throw stays at the place of use.
    const auto fail = [&](const std::string &why) {
        return Error("The workbook \"" + path + "\" could not be written: " + why);
    };
    const TXlsxLibrary &xlsx = XlsxLibrary();
    if (!xlsx.Missing.empty())
        throw fail(xlsx.Missing);
    // Declared ahead of the steps that use the folder, so it is removed after them on every way
    // out, exceptions included.
    TPrivateFolder folder;
    if (folder.Path().empty())
        throw fail("no temporary folder");
    // The library prints numbers with printf, which follows the locale: under a German one the
    // cells would read "2,176", which no spreadsheet reads back as a number.
    const TCLocale cLocale;
    const std::string built = (folder.Path() / "workbook.xlsx").string();
    std::string scratch = folder.Path().string();
    lxw_workbook_options options{};
    // tmpdir is a plain char pointer, hence the modifiable string, which lives until after Close.
    // The remaining options are zeroed by the braces above.
    options.tmpdir = scratch.data();
    lxw_workbook *workbook = xlsx.NewOpt(built.c_str(), &options);
    if (!workbook)
        throw fail("the library could not start it");
    lxw_worksheet *sheet = xlsx.AddWorksheet(workbook, book.SheetName.c_str());
    // A missing sheet becomes an error code instead of a throw: from here until Close nothing may
    // leave the function early, or the workbook would not be freed.
    lxw_error error = sheet ? LXW_NO_ERROR : LXW_ERROR_MEMORY_MALLOC_FAILED;
    for (const TWorkbookCell &cell : book.Cells) {
        if (error != LXW_NO_ERROR)
            break;
        // The library counts rows from 0, so row 37 is passed as 36. Row must be at least 1, as
        // lxw_row_t is unsigned.
        const auto row = static_cast<lxw_row_t>(cell.Row - 1);
        error = xlsx.WriteString(sheet, row, 0, cell.Label.c_str(), nullptr);
        if (error != LXW_NO_ERROR)
            break;
        if (const auto *number = std::get_if<double>(&cell.Value))
            error = xlsx.WriteNumber(sheet, row, 1, *number, nullptr);
        else if (const auto &text = std::get<std::string>(cell.Value); !text.empty())
            error = xlsx.WriteString(sheet, row, 1, text.c_str(), nullptr);
    }
    if (sheet && error == LXW_NO_ERROR)
        xlsx.SetColumn(sheet, 0, 0, 40, nullptr);
    // Closing writes the file and frees the workbook, also after an error.
    const lxw_error closed = xlsx.Close(workbook);
    // An error met while filling the cells came first and explains more, so the result of closing
    // counts only when there was none.
    if (error == LXW_NO_ERROR)
        error = closed;
    if (error != LXW_NO_ERROR)
        throw fail(xlsx.ErrorText(error));
    std::size_t size = 0;
    // The file is complete only after Close, and the private folder still exists at this point.
    const std::unique_ptr<char[]> bytes = ReadFileBuffer(built, size);
    // The size is passed explicitly because an .xlsx is a zip archive and contains zero bytes, at
    // which a string built from the pointer alone would stop.
    WriteFileAtomic(path, std::string(bytes.get(), size), false);
}

} // namespace calv
