#pragma once
// Weather stations: the station record, the station list, the climate files (".CLM") and the
// METEO block of a project file.
#include "core/toolbox/helpers.h"
#include "core/toolbox/text_blocks.h"
#include "refdata/ref_files.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace calv {

class TMemIniFileEx;
class TextFileWriter;

// Key and French default text in, translated text out.
using TranslateFn = std::function<std::string(const std::string &key, const std::string &fr)>;

// Index 1..12 January..December, index 0 the year (carried only by project files).
using MonthArray = std::array<long double, 13>;
// N, NE, E, SE, S, SW, W, NW, horizontal.
using DirectionArray = std::array<long double, 9>;

class TMeteo {
public:
    long double Te_min = 0;
    long double Te_avr = 0;
    MonthArray Te_Mth{};
    MonthArray GH_Mth{};
    MonthArray GS_Mth{};
    MonthArray GE_Mth{};
    MonthArray GN_Mth{};
    MonthArray GW_Mth{};
    MonthArray JC10{};
    MonthArray JC12{};
    MonthArray JC14{};
    MonthArray DJ18_10{};
    MonthArray DJ20_12{};
    MonthArray DJ22_14{};
    long double TeSum = 0;
    long double DTeSum = 0;
    long double XeSum = 0;
    long double TeAut = 0;
    long double DTeAut = 0;
    long double XeAut = 0;
    DirectionArray GMaxSum{};
    DirectionArray DMaxSum{};
    DirectionArray GMaxAut{};
    DirectionArray DMaxAut{};
    std::string Reference;
    std::string Country;
    long double Latitude = 0;
    long double Longitude = 0;
    std::string Canton;
    long double Altitude = 0;
    // Under the Italian standard: the climate zone letter "A" to "F".
    std::string Region;
    // Under the Italian standard: the degree-day number.
    std::string Situation;

    // Fills the record from one climate-file section; throws Error when the station is rejected.
    void LoadFromIni(const TMemIniFileEx &ini, const std::string &section);
    // Reads a METEO block body from pos (the line after "BEGIN METEO") through its "END"; pos is
    // left after "END". name is empty when the block has no "station" key. Throws Error naming
    // the BEGIN line when "END" is missing; the record is then unchanged.
    void ReadFromProject(TLinesView lines, std::size_t &pos, std::string &name);
    // Moves pos past the block's "END" as ReadFromProject does, converting nothing; throws the
    // same Error when "END" is missing.
    static void SkipProjectBlock(TLinesView lines, std::size_t &pos);
    // The data lines of the block only (no BEGIN, "station" or END).
    void WriteToProject(TextFileWriter &out) const;
    // Day-weighted mean of the monthly temperatures, unrounded.
    long double AnnualMeanTemperature() const;
    // Global irradiation of a month (1 to 12) on a vertical plane (ipEast, ipSouth, ipNorth,
    // any other plane west), MJ/m² rounded to a whole number: the station's own figure, or its
    // horizontal one times the standard ratio where the station gives none; 0 for another month.
    long double VerticalIrradiation(int month, int plane) const;

    // The twelve monthly arrays in file order, for the comparisons and the readers.
    std::array<MonthArray *, 12> MonthArrays();
    std::array<const MonthArray *, 12> MonthArrays() const;
};

// Te_min, Te_avr and every entry of the twelve monthly arrays exactly equal.
bool SameMeteoData(const TMeteo &a, const TMeteo &b);

// The one station list: names compare case-insensitively; the list owns its records. A list may
// be an overlay on a base list: the base's stations come first, in its order, then the overlay's
// own, and what is added goes to the overlay alone, so a project's station never reaches a list
// other projects share.
class TMeteoList {
public:
    explicit TMeteoList(TranslateFn translate = {});
    ~TMeteoList();
    TMeteoList(const TMeteoList &) = delete;
    TMeteoList &operator=(const TMeteoList &) = delete;

    // ---- overlays and copies ----
    // An empty overlay on base, which is a list of its own (never an overlay).
    explicit TMeteoList(std::shared_ptr<const TMeteoList> base);
    // Null for a list of its own.
    const std::shared_ptr<const TMeteoList> &Base() const { return m_base; }
    // The stations the list holds itself: an overlay's own, or all of a list without base
    // (every pending station parsed first).
    std::size_t OwnCount() const;
    // A list of its own with every station of this one in order, the records copied, its file
    // regions those of this list.
    std::unique_ptr<TMeteoList> Clone() const;
    // An overlay on another base with copies of this overlay's own stations, but for those whose
    // name the new base knows.
    std::unique_ptr<TMeteoList> RebasedOn(std::shared_ptr<const TMeteoList> base) const;

    // Every operation that counts, lists or reorders the stations (Count, Name, GetMeteo, Delete,
    // Sort, the regions) first parses every station still pending (see IndexClimates). The
    // parsing is done under a lock: a library's list is shared by threads.
    std::size_t Count() const;
    const std::string &Name(std::size_t index) const;
    // Throws Error for an index outside the list.
    TMeteo &GetMeteo(std::size_t index) const;
    // -1 when no station has that name.
    int IndexOf(std::string_view name) const;
    // nullptr for an unknown name: a building may name a station this machine lacks.
    TMeteo *Find(std::string_view name) const;

    // Appends the record under its name; returns false (record dropped) when the name is taken.
    bool Add(const std::string &name, std::unique_ptr<TMeteo> meteo);
    // The list's own stations: an overlay keeps its base.
    void Clear();
    // Throws Error for an index outside the own stations.
    void Delete(std::size_t index);
    // The own stations by name, letter case of ASCII letters ignored; equal names keep their
    // order.
    void Sort();

    // One climate file; true when every section loaded and no differing duplicate was met.
    // Error lines are appended to log.
    bool LoadClimateFile(const std::string &fileName, TAString &log);
    // Start-up load of a folder: clears the list, reads every ".CLM" file (extension in any
    // letter case) in file-name order, appends the new regions to regions, sorts the list.
    bool LoadClimates(const std::string &folder, TAString &log, TAString &regions);
    // The cheaper start-up of a program that needs only the stations its project names: clears
    // the list and reads the ".CLM" files of the folder as LoadClimates does, but parses a
    // station only when it is first looked up (Find, IndexOf, Add under its name) and all of
    // them when the whole list is asked for. The list then holds what LoadClimates gives, the
    // stations a project added after it. An unreadable or empty file is told in log now; a
    // damaged station, with LoadClimates' message, to lateLog when it is parsed (a station never
    // looked up is never told).
    void IndexClimates(const std::string &folder, TAString &log,
                       std::function<void(const std::string &)> lateLog);
    // Whether stations of IndexClimates wait to be parsed.
    bool HasPending() const;
    // The distinct regions of the stations of the climate files in file order (what
    // LoadClimates appends), every pending station parsed first; an overlay's are its base's.
    TAString FileRegions() const;

    // The distinct non-empty regions of the stations in list order, appended to regions when
    // not yet there (case-insensitive); regions is not emptied first.
    void CollectRegions(TAString &regions) const;
    // Names of the stations whose region, trimmed, equals the given one without regard to case.
    TAString StationsOfRegion(std::string_view region) const;

    // One METEO block, pos on the line after "BEGIN METEO"; the station is added only when it
    // has a name not yet in the list.
    void ReadFromProject(TLinesView lines, std::size_t &pos);
    // The whole METEO section for the building's station; nothing when the trimmed name is
    // empty or not in the list.
    void WriteToProject(TextFileWriter &out, std::string_view stationName) const;

private:
    // A section of a climate file, parsed or waiting to be.
    struct TPendingStation {
        std::shared_ptr<const TMemIniFileEx> Ini;
        std::string Section;
        bool Parsed = false;
    };
    using TItems = std::vector<std::pair<std::string, std::unique_ptr<TMeteo>>>;

    std::string Tr(const std::string &key, const std::string &fr) const;
    std::string ReadFailure(const std::string &fileName, const std::exception &e) const;
    // The sections of one file appended to m_pending; false, with the reason in log, when the
    // file is unreadable or empty.
    bool IndexClimateFile(const std::string &fileName, TAString &log);
    // The station of one pending section, marked parsed; nullptr, told in log, when damaged.
    std::unique_ptr<TMeteo> ParseSection(std::size_t index, TAString &log) const;
    // The pending sections from index first on, in file order, as a start-up load reads them:
    // a damaged station is left out, the first of equal names stays. False when a station was
    // damaged or a later one of the same name differs.
    bool ParsePendingFrom(std::size_t first, TAString &log) const;
    // The pending sections of that name (letter case ignored), then Finish when none is left.
    void ParsePendingOf(std::string_view name) const;
    // Every pending section, then Finish.
    void ParseAllPending() const;
    // After the last pending section of IndexClimates: the stations of the files stand first,
    // sorted as LoadClimates leaves them, then those added since; FileRegions is set.
    void Finish() const;
    void TellLate(const TAString &messages) const;
    // IndexOf among the own stations, without parsing.
    int ListedIndexOf(std::string_view name) const;
    // The own station of that name, parsed when it waits to be; the lock held while lazy.
    TMeteo *FindOwn(std::string_view name) const;
    // The distinct regions of the own stations, appended as CollectRegions does, no parsing.
    void CollectOwnRegions(TAString &regions) const;
    std::size_t BaseCount() const { return m_base ? m_base->Count() : 0; }

    std::shared_ptr<const TMeteoList> m_base;
    TranslateFn m_translate;
    // Parsing on first look-up fills the list behind the const look-ups.
    mutable TItems m_items;
    // The sections of the climate files in file order while any waits to be parsed.
    mutable std::vector<TPendingStation> m_pending;
    mutable std::size_t m_unparsed = 0;
    // The climate-file stations parsed so far, with their section's place in m_pending.
    mutable std::unordered_map<const TMeteo *, std::size_t> m_fileOrder;
    // Stations of IndexClimates wait to be parsed; set last, once every station is in m_items.
    mutable std::atomic<bool> m_lazy{false};
    // Held while stations are parsed or looked up before they all are.
    mutable std::recursive_mutex m_lazyLock;
    mutable TAString m_fileRegions;
    std::function<void(const std::string &)> m_lateLog;
};

} // namespace calv
