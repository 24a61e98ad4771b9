/*
 * Holds climate stations: one record of monthly, design and directional values per station, and a
 * named list of such records. Stations come from the sections of CLM files or from METEO blocks in
 * a project's lines, and blocks are written back in a form the reader takes. A list either parses
 * its files at once (LoadClimates) or only queues their sections (IndexClimates). In the second
 * case a lookup by name parses just that name, a request by position parses the rest, and Finish
 * then ends the lazy state, which m_lazy and m_lazyLock guard. A list may also lie over a shared
 * base, whose stations come first in the numbering and win on equal names.
 */
#include "refdata/meteo.h"

#include "core/toolbox/error.h"
#include "core/toolbox/ini_file.h"
#include "core/toolbox/physics_tables.h"
#include "core/toolbox/text_file.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

namespace calv {

namespace {

// The keys shared by the climate file (with blanks) and the project block (with "_"), in
// MonthArrays order.
constexpr std::string_view MonthIniKeys[12] = {"Te Mth", "GH Mth",  "GS Mth",  "GE Mth",
                                               "GN Mth", "GW Mth",  "JC10",    "JC12",
                                               "JC14",   "DJ18/10", "DJ20/12", "DJ22/14"};
// Paired by index with MonthIniKeys and MonthArrays(): entry k must mean the same quantity in all
// three, or values land in the wrong array without any error.
constexpr std::string_view MonthProjectKeys[12] = {"Te_Mth", "GH_Mth",  "GS_Mth",  "GE_Mth",
                                                   "GN_Mth", "GW_Mth",  "JC10",    "JC12",
                                                   "JC14",   "DJ18_10", "DJ20_12", "DJ22_14"};
// Entry k names the value that DesignValues returns at k.
constexpr std::string_view DesignKeys[6] = {"TeSum", "DTeSum", "XeSum", "TeAut", "DTeAut", "XeAut"};
// Entry k names the array that DirectionArrays returns at k.
constexpr std::string_view DirectionKeys[4] = {"GMaxSum", "DMaxSum", "GMaxAut", "DMaxAut"};

// Lets the loops over DesignKeys reach the fields by index. The pointers lead into m, so they are
// valid only as long as the record is.
std::array<long double *, 6> DesignValues(TMeteo &m) {
    return {&m.TeSum, &m.DTeSum, &m.XeSum, &m.TeAut, &m.DTeAut, &m.XeAut};
}
std::array<const long double *, 6> DesignValues(const TMeteo &m) {
    return {&m.TeSum, &m.DTeSum, &m.XeSum, &m.TeAut, &m.DTeAut, &m.XeAut};
}
std::array<DirectionArray *, 4> DirectionArrays(TMeteo &m) {
    return {&m.GMaxSum, &m.DMaxSum, &m.GMaxAut, &m.DMaxAut};
}
std::array<const DirectionArray *, 4> DirectionArrays(const TMeteo &m) {
    return {&m.GMaxSum, &m.DMaxSum, &m.GMaxAut, &m.DMaxAut};
}

// The keys of a METEO block in the order the writer puts them ("Référence" is read, not
// written). Files list them in this order, so the key after the last one found is tried first.
enum TBlockKey : std::size_t {
    bkStation,
    bkCountry,
    bkLatitude,
    bkLongitude,
    bkCanton,
    bkAltitude,
    bkRegion,
    bkSituation,
    bkTeMin,
    bkTeAvr,
    // The groups take consecutive slots: design 10 to 15, directions 16 to 19, months 20 to 31,
    // then reference 32, which makes bkCount 33. A longer key group needs its offset here changed
    // with it.
    bkDesign,                    // DesignKeys, 6
    bkDirections = bkDesign + 6, // DirectionKeys, 4
    bkMonths = bkDirections + 4, // MonthProjectKeys, 12
    bkReference = bkMonths + 12,
    bkCount
};

// Filled by enum value, so the order of these assignments doesn't matter. The grouped keys are
// copied from the arrays the writer uses, which keeps the spelling read and the spelling written
// the same.
constexpr auto BlockKeys = [] {
    std::array<std::string_view, bkCount> keys{};
    keys[bkStation] = "station";
    keys[bkCountry] = "Pays";
    keys[bkLatitude] = "Latitude";
    keys[bkLongitude] = "Longitude";
    keys[bkCanton] = "Canton";
    keys[bkAltitude] = "Altitude";
    keys[bkRegion] = "Région climatique";
    keys[bkSituation] = "Situation";
    keys[bkTeMin] = "Te_min";
    keys[bkTeAvr] = "Te_avr";
    for (std::size_t k = 0; k < 6; ++k)
        keys[bkDesign + k] = DesignKeys[k];
    for (std::size_t k = 0; k < 4; ++k)
        keys[bkDirections + k] = DirectionKeys[k];
    for (std::size_t k = 0; k < 12; ++k)
        keys[bkMonths + k] = MonthProjectKeys[k];
    keys[bkReference] = "Référence";
    return keys;
}();

// The values of one METEO block by key, views into the lines read; the first of repeated keys
// wins, a missing key reads as empty text.
using TBlockViews = std::array<std::string_view, bkCount>;

// Reads a METEO block body from pos through its "END" (pos left after it), every key line
// taken as ReadBlockValues takes it; throws naming the BEGIN line when the lines run out.
void ReadMeteoBlock(TLinesView lines, std::size_t &pos, TBlockViews *views) {
    const std::size_t beginLine = pos; // 1-based number of the "BEGIN METEO" line
    // One bit per key already stored. The highest slot is 32, so 32 bits would not be enough.
    std::uint64_t seen = 0;
    std::size_t next = 0;
    while (pos < lines.size()) {
        const TLineToken line = lines.Token(pos++);
        if (line.Kind == TLineKind::End)
            return;
        // With null views the loop only looks for the END line and stores nothing.
        if (!line.HasEq || views == nullptr)
            continue;
        // Tries the expected key first: after "Latitude" (slot 2) slot 3, "Longitude", is
        // compared. Only a miss, or a guess past the last slot, costs a search from the start. A
        // key found nowhere is ignored and leaves the guess as it was.
        std::size_t k = next;
        if (k >= bkCount || !SameText(line.Key, BlockKeys[k])) {
            k = 0;
            while (k < bkCount && !SameText(line.Key, BlockKeys[k]))
                ++k;
            if (k == bkCount)
                continue;
        }
        // Set before the test for repeats, so that the guess follows the file's order even when
        // this value is dropped.
        next = k + 1;
        if ((seen >> k & 1) != 0)
            continue;
        seen |= std::uint64_t{1} << k;
        (*views)[k] = line.Value;
    }
    throw Error("The METEO block begun at line " +
                std::to_string(std::max<std::size_t>(beginLine, 1)) + " has no END");
}

// A missing key is an empty view here, and 0 is passed as the fallback, so a number left out of a
// project block doesn't reject the station as "Te min" does in a climate file.
long double BlockNumber(const TBlockViews &views, std::size_t key) {
    return TextToFloatDef(views[key], 0);
}

// Ends the loading of a station with one uniform message. Being noreturn, it needs no return after
// it at the calls.
[[noreturn]] void Reject(const std::string &section, std::string_view key) {
    throw Error("Station \"" + QuoteForMessage(section) + "\": missing or invalid value \"" +
                std::string(key) + "\"");
}

} // namespace

// ---- TMeteo ---------------------------------------------------------------------------------

std::array<MonthArray *, 12> TMeteo::MonthArrays() {
    // The order is a contract with the key arrays. LoadFromIni also relies on the split at 6: the
    // temperature and the irradiations before it are read one by one, the rest in a loop.
    return {&Te_Mth, &GH_Mth, &GS_Mth, &GE_Mth,  &GN_Mth,  &GW_Mth,
            &JC10,   &JC12,   &JC14,   &DJ18_10, &DJ20_12, &DJ22_14};
}

std::array<const MonthArray *, 12> TMeteo::MonthArrays() const {
    return {&Te_Mth, &GH_Mth, &GS_Mth, &GE_Mth,  &GN_Mth,  &GW_Mth,
            &JC10,   &JC12,   &JC14,   &DJ18_10, &DJ20_12, &DJ22_14};
}

// Fills the record from one section and throws through Reject at the first value that fails. The
// record is then only partly filled, so the caller has to discard it, as ParseSection does.
void TMeteo::LoadFromIni(const TMemIniFileEx &ini, const std::string &section) {
    Reference = ini.ReadString(section, "Référence", "");
    Country = ini.ReadString(section, "Pays", "CH");
    Latitude = ini.ReadFloat(section, "Latitude", 0);
    Longitude = ini.ReadFloat(section, "Longitude", 0);
    Canton = ini.ReadString(section, "Canton", "");
    Altitude = ini.ReadFloat(section, "Altitude", 0);
    Region = ini.ReadString(section, "Region climatique", "");
    Situation = ini.ReadString(section, "Situation", "");

    // "Te min" is preferred and "Ta min" is the fallback. When neither is there, the error names
    // "Ta min".
    const std::string minKey = ini.ValueExists(section, "Te min") ? "Te min" : "Ta min";
    if (!ini.TryReadFloat(section, minKey, Te_min, false))
        Reject(section, minKey);
    Te_avr = ini.ReadFloat(section, "Te avr", 0);

    // The error of the list reader is replaced by one that names the station and the key. Months
    // are stored from index 1, so slot 0 of the array is not a month.
    auto requiredList = [&](std::string_view key, MonthArray &values) {
        try {
            ini.TryReadFloatList(1, section, std::string(key), values, true);
        } catch (const Error &) {
            Reject(section, key);
        }
    };
    // An absent key leaves the array as it was, but a key that is present and faulty rejects the
    // whole station.
    auto optionalList = [&](std::string_view key, std::span<long double> values, int first) {
        if (!ini.ValueExists(section, std::string(key)))
            return;
        try {
            ini.TryReadFloatList(first, section, std::string(key), values, true);
        } catch (const Error &) {
            Reject(section, key);
        }
    };

    requiredList(MonthIniKeys[0], Te_Mth);
    // The vertical irradiations are all-or-nothing: a faulty list leaves the orientation at 0.
    ini.TryReadFloatArray(1, section, std::string(MonthIniKeys[2]), GS_Mth, 0);
    ini.TryReadFloatArray(1, section, std::string(MonthIniKeys[3]), GE_Mth, 0);
    ini.TryReadFloatArray(1, section, std::string(MonthIniKeys[4]), GN_Mth, 0);
    ini.TryReadFloatArray(1, section, std::string(MonthIniKeys[5]), GW_Mth, 0);
    requiredList(MonthIniKeys[1], GH_Mth);

    const auto months = MonthArrays();
    // Starts at 6 because the first six arrays were read above under rules of their own.
    for (std::size_t k = 6; k < 12; ++k)
        optionalList(MonthIniKeys[k], *months[k], 1);

    const auto design = DesignValues(*this);
    for (std::size_t k = 0; k < 6; ++k) {
        const std::string key(DesignKeys[k]);
        // An absent design value keeps what the record already held. Only a present one that can't
        // be read rejects the station.
        if (ini.ValueExists(section, key) && !ini.TryReadFloat(section, key, *design[k], false))
            Reject(section, key);
    }
    const auto directions = DirectionArrays(*this);
    // The directional lists are stored from index 0, unlike the monthly ones.
    for (std::size_t k = 0; k < 4; ++k)
        optionalList(DirectionKeys[k], *directions[k], 0);
}

namespace {

// The record from a block's values, the station's name aside.
void FillFromBlock(TMeteo &m, const TBlockViews &views) {
    m.Reference = views[bkReference];
    m.Country = views[bkCountry];
    m.Canton = views[bkCanton];
    m.Region = views[bkRegion];
    m.Situation = views[bkSituation];
    m.Latitude = BlockNumber(views, bkLatitude);
    m.Longitude = BlockNumber(views, bkLongitude);
    m.Altitude = BlockNumber(views, bkAltitude);
    m.Te_min = BlockNumber(views, bkTeMin);
    m.Te_avr = BlockNumber(views, bkTeAvr);
    // The slot is the group's offset plus k: for k = 2 it is 10 + 2 = 12, the key "XeSum", which
    // goes to the third pointer.
    const auto design = DesignValues(m);
    for (std::size_t k = 0; k < 6; ++k)
        *design[k] = BlockNumber(views, bkDesign + k);
    const auto directions = DirectionArrays(m);
    for (std::size_t k = 0; k < 4; ++k)
        ParseFloats(*directions[k], 8, views[bkDirections + k], 0);
    const auto months = m.MonthArrays();
    for (std::size_t k = 0; k < 12; ++k)
        ParseFloats(*months[k], 12, views[bkMonths + k], 0);
}

} // namespace

// Replaces the fields of the record and hands the station's name back separately, since the record
// doesn't hold it. A missing country becomes empty text here, whereas LoadFromIni puts "CH".
void TMeteo::ReadFromProject(TLinesView lines, std::size_t &pos, std::string &name) {
    TBlockViews views{};
    ReadMeteoBlock(lines, pos, &views);
    name = views[bkStation];
    FillFromBlock(*this, views);
}

// Moves pos past the END without keeping a value. A block that has no END throws here as well.
void TMeteo::SkipProjectBlock(TLinesView lines, std::size_t &pos) {
    ReadMeteoBlock(lines, pos, nullptr);
}

// Writes only the body. The BEGIN, station and END lines come from TMeteoList::WriteToProject.
// Keeping the order of TBlockKey lets the reader find each key at its first guess.
void TMeteo::WriteToProject(TextFileWriter &out) const {
    // Values pass through SingleLine because the reader takes the block line by line, and a value
    // spread over two lines would be cut.
    auto line = [&](std::string_view key, const std::string &value) {
        out.WriteLine("  " + std::string(key) + "=" + SingleLine(value));
    };
    line("Pays", Country);
    line("Latitude", FloatToText(Latitude));
    line("Longitude", FloatToText(Longitude));
    line("Canton", Canton);
    line("Altitude", FloatToText(Altitude));
    line("Région climatique", Region);
    line("Situation", Situation);
    line("Te_min", FloatToText(Te_min));
    line("Te_avr", FloatToText(Te_avr));
    const auto design = DesignValues(*this);
    for (std::size_t k = 0; k < 6; ++k)
        line(DesignKeys[k], FloatToText(*design[k]));
    const auto directions = DirectionArrays(*this);
    for (std::size_t k = 0; k < 4; ++k)
        line(DirectionKeys[k], FloatArrayToText(*directions[k], 8));
    const auto months = MonthArrays();
    for (std::size_t k = 0; k < 12; ++k)
        line(MonthProjectKeys[k], FloatArrayToText(*months[k], 12));
}

// Gives the stored monthly figure of an orientation, or an estimate from the horizontal one,
// rounded to a whole number. A month outside 1 to 12 gives 0.
long double TMeteo::VerticalIrradiation(int month, int plane) const {
    if (month < 1 || month > 12)
        return 0;
    const auto m = static_cast<std::size_t>(month);
    long double value = 0;
    switch (plane) {
    case ipSouth:
        value = GS_Mth[m];
        break;
    case ipEast:
        value = GE_Mth[m];
        break;
    case ipNorth:
        value = GN_Mth[m];
        break;
    default:
        // An unlisted plane counts as west. It is overwritten so that the ratio lookup below uses
        // the west column and not an index out of range.
        plane = ipWest;
        value = GW_Mth[m];
        break;
    }
    // 0 stands for "no figure", which is also what LoadFromIni leaves for a faulty list. With
    // GH_Mth of 200 and a ratio of 0.456, the estimate is 91.2 and 91 is returned.
    if (value == 0)
        value = GH_Mth[m] * VerticalIrradiationRatios[m][plane];
    return RoundTo(value, 0);
}

// Weights each month by its days. Slot 0 of DaysPerMonth serves as the divisor, so it has to hold
// the total of slots 1 to 12 for the result to be a mean.
long double TMeteo::AnnualMeanTemperature() const {
    long double sum = 0;
    for (int m = 1; m <= 12; ++m)
        sum += DaysPerMonth[m] * Te_Mth[static_cast<std::size_t>(m)];
    return sum / DaysPerMonth[0];
}

// Exact comparison of Te_min, Te_avr and the twelve monthly arrays. Location, region, design and
// directional values don't count, so two records that differ only in altitude are the same here.
bool SameMeteoData(const TMeteo &a, const TMeteo &b) {
    if (a.Te_min != b.Te_min || a.Te_avr != b.Te_avr)
        return false;
    const auto ma = a.MonthArrays();
    const auto mb = b.MonthArrays();
    for (std::size_t k = 0; k < ma.size(); ++k)
        if (*ma[k] != *mb[k])
            return false;
    return true;
}

// ---- TMeteoList -----------------------------------------------------------------------------

TMeteoList::TMeteoList(TranslateFn translate) : m_translate(std::move(translate)) {}

// Makes an empty list over base. The base must not be null, as its translator is taken at once.
TMeteoList::TMeteoList(std::shared_ptr<const TMeteoList> base)
    : m_base(std::move(base)), m_translate(m_base->m_translate) {
    // Keeps the stack at two levels, a base and one overlay.
    if (m_base->m_base)
        throw Error("A station overlay cannot serve as the base of another");
}

TMeteoList::~TMeteoList() = default;

// Gives an independent, flat list: the base's stations first, then the own ones, each record
// copied. Asking for the stations by position parses what is pending, so the copy has nothing left
// to parse.
std::unique_ptr<TMeteoList> TMeteoList::Clone() const {
    auto copy = std::make_unique<TMeteoList>(m_translate);
    const std::size_t count = Count();
    copy->m_items.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        copy->m_items.emplace_back(Name(i), std::make_unique<TMeteo>(GetMeteo(i)));
    copy->m_fileRegions = FileRegions();
    return copy;
}

// Copies only the own stations onto another base. Add refuses those whose name the new base
// already has, and they are dropped on purpose without a message.
std::unique_ptr<TMeteoList> TMeteoList::RebasedOn(std::shared_ptr<const TMeteoList> base) const {
    auto overlay = std::make_unique<TMeteoList>(std::move(base));
    ParseAllPending();
    for (const auto &[name, meteo] : m_items)
        overlay->Add(name, std::make_unique<TMeteo>(*meteo));
    return overlay;
}

// Without a translator the French text itself is used.
std::string TMeteoList::Tr(const std::string &key, const std::string &fr) const {
    return m_translate ? m_translate(key, fr) : fr;
}

std::size_t TMeteoList::OwnCount() const {
    ParseAllPending();
    return m_items.size();
}

std::size_t TMeteoList::Count() const {
    ParseAllPending();
    return BaseCount() + m_items.size();
}

// Positions count the base first: with 3 base stations and 2 own ones, index 4 is own entry 1 and
// index 5 throws.
const std::string &TMeteoList::Name(std::size_t index) const {
    ParseAllPending();
    const std::size_t below = BaseCount();
    if (index < below)
        return m_base->Name(index);
    if (index - below >= m_items.size())
        throw Error("List index out of bounds (" + std::to_string(index) + ")");
    return m_items[index - below].first;
}

// Hands out a modifiable record even from a const list. Below BaseCount() it is the base's own
// record, so a change to it shows in every list that shares that base.
TMeteo &TMeteoList::GetMeteo(std::size_t index) const {
    ParseAllPending();
    const std::size_t below = BaseCount();
    if (index < below)
        return m_base->GetMeteo(index);
    if (index - below >= m_items.size())
        throw Error("List index out of bounds (" + std::to_string(index) + ")");
    return *m_items[index - below].second;
}

// Looks only at stations already parsed and gives a position among the own ones, not in the whole
// list. It must not start parsing, since ParsePendingOf calls it in the middle of its work.
int TMeteoList::ListedIndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (SameText(m_items[i].first, name))
            return static_cast<int>(i);
    return -1;
}

// Parses everything first because Finish sorts the list, which would make a position found earlier
// wrong.
int TMeteoList::IndexOf(std::string_view name) const {
    // An index is a place in the whole list.
    ParseAllPending();
    if (m_base)
        if (const int i = m_base->IndexOf(name); i >= 0)
            return i;
    const int i = ListedIndexOf(name);
    return i < 0 ? -1 : static_cast<int>(BaseCount()) + i;
}

// While the list is lazy the caller must hold m_lazyLock, as this may append to m_items or reorder
// it. That is also why the name is searched again after parsing: the last pending section triggers
// Finish and moves the entries.
TMeteo *TMeteoList::FindOwn(std::string_view name) const {
    int i = ListedIndexOf(name);
    if (i < 0 && m_lazy.load(std::memory_order_relaxed)) {
        ParsePendingOf(name);
        i = ListedIndexOf(name);
    }
    return i < 0 ? nullptr : m_items[static_cast<std::size_t>(i)].second.get();
}

// Returns the base's station before an own one, or null. The pointer survives later parsing and
// sorting, because those move the owning pointers and not the records.
TMeteo *TMeteoList::Find(std::string_view name) const {
    if (m_base)
        if (TMeteo *meteo = m_base->Find(name))
            return meteo;
    // The acquire pairs with the release at the end of Finish: whoever reads false here also sees
    // the finished m_items and needs no lock. If the state ends while this thread waits for the
    // lock, FindOwn tests the flag again.
    if (m_lazy.load(std::memory_order_acquire)) {
        const std::lock_guard lock(m_lazyLock);
        return FindOwn(name);
    }
    return FindOwn(name);
}

// Refuses a null record and a name known here or in the base; the record passed in is then
// destroyed. Find also parses a pending section of that name, so a station from the files wins
// over an added one. New entries go to the end, unsorted.
bool TMeteoList::Add(const std::string &name, std::unique_ptr<TMeteo> meteo) {
    if (!meteo || Find(name) != nullptr)
        return false;
    m_items.emplace_back(name, std::move(meteo));
    return true;
}

// Empties the own part and ends the lazy state. Stations of a base stay visible.
void TMeteoList::Clear() {
    m_items.clear();
    m_pending.clear();
    m_fileOrder.clear();
    m_fileRegions.clear();
    m_unparsed = 0;
    m_lazy.store(false, std::memory_order_release);
}

// The index counts the whole list, but only own stations can go: an index within the base throws
// like one past the end.
void TMeteoList::Delete(std::size_t index) {
    ParseAllPending();
    const std::size_t below = BaseCount();
    if (index < below || index - below >= m_items.size())
        throw Error("List index out of bounds (" + std::to_string(index) + ")");
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index - below));
}

// Sorts only the own stations, so the base's positions stay as they are.
void TMeteoList::Sort() {
    ParseAllPending();
    std::stable_sort(m_items.begin(), m_items.end(), [](const auto &a, const auto &b) {
        return LowerCase(a.first) < LowerCase(b.first);
    });
}

// Only asks, without setting off any parsing.
bool TMeteoList::HasPending() const {
    return m_lazy.load(std::memory_order_acquire) || (m_base && m_base->HasPending());
}

std::string TMeteoList::ReadFailure(const std::string &fileName, const std::exception &e) const {
    return Tr("MeteoReadException", "Erreur grave de lecture sur le fichier \"") + fileName +
           "\" : " + e.what();
}

// Reads the file and queues one entry per section without converting values. An empty or
// unreadable file is logged and gives false, so the caller can go on with the next one.
bool TMeteoList::IndexClimateFile(const std::string &fileName, TAString &log) {
    try {
        auto ini = std::make_shared<const TMemIniFileEx>(fileName);
        const TAString sections = ini->ReadSections();
        if (sections.empty()) {
            log.push_back(FormatPercentS(
                Tr("MeteoReadEmpty", "Le fichier \"%s\" est vide ou incompréhensible"),
                {fileName}));
            return false;
        }
        // The entries share one ini object, which lives until the last of them is dropped.
        for (const auto &section : sections)
            m_pending.push_back({ini, section});
        m_unparsed += sections.size();
    } catch (const std::exception &e) {
        log.push_back(ReadFailure(fileName, e));
        return false;
    }
    return true;
}

// Loads one queued section, or logs it and returns null when its data are rejected. Exceptions
// other than Error pass to the caller.
std::unique_ptr<TMeteo> TMeteoList::ParseSection(std::size_t index, TAString &log) const {
    TPendingStation &pending = m_pending[index];
    // Marked before loading, so that a faulty section is counted and logged once and not tried
    // again at the next lookup.
    pending.Parsed = true;
    --m_unparsed;
    auto meteo = std::make_unique<TMeteo>();
    try {
        meteo->LoadFromIni(*pending.Ini, pending.Section);
    } catch (const Error &) {
        log.push_back(FormatPercentS(
            Tr("MeteoDataError", "Erreur de donnée sur le fichier \"%s\" pour l'élément %s"),
            {pending.Ini->FileName(), pending.Section}));
        return nullptr;
    }
    return meteo;
}

// Parses the queued sections from first on and appends the new stations. The result is false when
// a section was rejected or repeats a name with different data.
bool TMeteoList::ParsePendingFrom(std::size_t first, TAString &log) const {
    bool result = true;
    // Stations by lower-cased name, so that a long file costs no search of the list per
    // section.
    std::unordered_map<std::string, std::size_t> byName;
    for (std::size_t i = 0; i < m_items.size(); ++i)
        byName.emplace(LowerCase(m_items[i].first), i);
    for (std::size_t i = first; i < m_pending.size(); ++i) {
        if (m_pending[i].Parsed)
            continue;
        auto meteo = ParseSection(i, log);
        if (!meteo) {
            result = false;
            continue;
        }
        const std::string &section = m_pending[i].Section;
        // The size is the position the station will get if its name is new. If the name is known,
        // the entry keeps the first station's position, which the comparison below uses.
        const auto [known, added] = byName.emplace(LowerCase(section), m_items.size());
        if (!added) {
            // The first definition stays; only a differing one makes the file's result false.
            if (!SameMeteoData(*m_items[known->second].second, *meteo))
                result = false;
            continue;
        }
        // Must come before the move, which leaves meteo null. Only Finish needs this order, so it
        // is kept only for a lazy list.
        if (m_lazy.load(std::memory_order_relaxed))
            m_fileOrder.emplace(meteo.get(), i);
        m_items.emplace_back(section, std::move(meteo));
    }
    return result;
}

// Passes on messages that arise after IndexClimates has returned. The callback runs while the
// lookup that caused them still holds m_lazyLock.
void TMeteoList::TellLate(const TAString &messages) const {
    if (m_lateLog)
        for (const auto &m : messages)
            m_lateLog(m);
}

// Parses every queued section of that name, not just the first, so that duplicates are also marked
// done and m_unparsed can reach 0. The first one that loads is kept. Failures go to the log and
// don't break the lookup.
void TMeteoList::ParsePendingOf(std::string_view name) const {
    TAString log;
    for (std::size_t i = 0; i < m_pending.size(); ++i) {
        if (m_pending[i].Parsed || !SameText(m_pending[i].Section, name))
            continue;
        try {
            auto meteo = ParseSection(i, log);
            // A later section of a name already parsed is a duplicate.
            if (!meteo || ListedIndexOf(name) >= 0)
                continue;
            m_fileOrder.emplace(meteo.get(), i);
            m_items.emplace_back(m_pending[i].Section, std::move(meteo));
        } catch (const std::exception &e) {
            log.push_back(ReadFailure(m_pending[i].Ini->FileName(), e));
        }
    }
    // After the last section the list can leave the lazy state. This waits until the loop is over
    // because Finish empties m_pending.
    if (m_unparsed == 0)
        Finish();
    TellLate(log);
}

// Tests the flag without the lock for the common case, then again under it, so that only one
// thread does the work.
void TMeteoList::ParseAllPending() const {
    if (!m_lazy.load(std::memory_order_acquire))
        return;
    const std::lock_guard lock(m_lazyLock);
    if (!m_lazy.load(std::memory_order_relaxed))
        return; // another thread parsed them meanwhile
    TAString log;
    try {
        ParsePendingFrom(0, log);
    } catch (const std::exception &e) {
        log.push_back(e.what());
    }
    // Runs even after an exception: the sections not reached are dropped and the list becomes an
    // ordinary one.
    Finish();
    TellLate(log);
}

// Brings a lazily parsed list into the order of one loaded at once, whatever the order of the
// lookups. It needs the lock, or a list no other thread uses yet. Stations put in by Add come
// after those from the files.
void TMeteoList::Finish() const {
    TItems fromFiles, added;
    // Stations from files are told apart by the address of their record, which doesn't change when
    // the entries move.
    for (auto &item : m_items)
        (m_fileOrder.count(item.second.get()) != 0 ? fromFiles : added).push_back(std::move(item));
    // If the section queued as 7 was looked up before the one queued as 2, the list holds them as
    // 7, 2; this puts them back as 2, 7.
    std::sort(fromFiles.begin(), fromFiles.end(), [&](const auto &a, const auto &b) {
        return m_fileOrder.at(a.second.get()) < m_fileOrder.at(b.second.get());
    });
    m_items = std::move(fromFiles);
    m_fileRegions.clear();
    // Has to run while m_items holds just the file stations in file order, before the sort by
    // name, because the regions are listed in the order they are met.
    CollectOwnRegions(m_fileRegions);
    std::stable_sort(m_items.begin(), m_items.end(), [](const auto &a, const auto &b) {
        return LowerCase(a.first) < LowerCase(b.first);
    });
    for (auto &item : added)
        m_items.push_back(std::move(item));
    // Also releases the ini objects that the entries shared.
    m_pending.clear();
    m_pending.shrink_to_fit();
    m_fileOrder.clear();
    m_unparsed = 0;
    // Last: a thread that finds the list no longer lazy reads it without the lock.
    m_lazy.store(false, std::memory_order_release);
}

bool TMeteoList::LoadClimateFile(const std::string &fileName, TAString &log) {
    // Marks where this file's sections begin in the queue, so that only those are parsed.
    const std::size_t first = m_pending.size();
    if (!IndexClimateFile(fileName, log))
        return false;
    bool result = true;
    try {
        result = ParsePendingFrom(first, log);
    } catch (const std::exception &e) {
        log.push_back(ReadFailure(fileName, e));
        result = false;
    }
    // Once parsed, the queue has no further use in an ordinary list. A lazy one keeps it, since
    // sections may still wait and m_fileOrder refers to positions in it.
    if (!m_lazy.load(std::memory_order_relaxed)) {
        m_pending.clear();
        m_fileOrder.clear();
        m_unparsed = 0;
    }
    return result;
}

bool TMeteoList::LoadClimates(const std::string &folder, TAString &log, TAString &regions) {
    bool result = true;
    Clear();
    // The call stands left of && so that a file is still loaded after an earlier one has failed.
    for (const auto &file : ListFilesWithExtension(folder, "CLM"))
        result = LoadClimateFile(file, log) && result;
    // Before Sort, so that the regions follow the files' order and not the stations' names. Those
    // the caller's list lacks are appended to it; what it already holds stays.
    CollectOwnRegions(m_fileRegions);
    for (const auto &region : m_fileRegions)
        if (std::none_of(regions.begin(), regions.end(),
                         [&](const std::string &r) { return SameText(r, region); }))
            regions.push_back(region);
    Sort();
    return result;
}

// Clears the list and queues the sections of the folder's files. Faults found now go to log, those
// met while parsing later go to lateLog.
void TMeteoList::IndexClimates(const std::string &folder, TAString &log,
                               std::function<void(const std::string &)> lateLog) {
    Clear();
    m_lateLog = std::move(lateLog);
    for (const auto &file : ListFilesWithExtension(folder, "CLM"))
        IndexClimateFile(file, log);
    // Set only when the queue is complete. With nothing queued, Finish ends the state at once.
    m_lazy.store(true, std::memory_order_release);
    if (m_unparsed == 0)
        Finish();
}

// The regions as found when the files were read, without those of stations added afterwards. An
// overlay answers with its base's.
TAString TMeteoList::FileRegions() const {
    if (m_base)
        return m_base->FileRegions();
    ParseAllPending();
    return m_fileRegions;
}

// Unlike FileRegions, this looks at the present stations, added ones included, the base's first.
void TMeteoList::CollectRegions(TAString &regions) const {
    if (m_base)
        m_base->CollectRegions(regions);
    ParseAllPending();
    CollectOwnRegions(regions);
}

// Skips empty regions and keeps the first spelling of names that SameText finds equal. What
// regions already holds counts as well.
void TMeteoList::CollectOwnRegions(TAString &regions) const {
    for (const auto &item : m_items) {
        const std::string &region = item.second->Region;
        if (region.empty())
            continue;
        if (std::none_of(regions.begin(), regions.end(),
                         [&](const std::string &r) { return SameText(r, region); }))
            regions.push_back(region);
    }
}

// Both sides are trimmed before comparing. An empty region therefore gives the stations that have
// none.
TAString TMeteoList::StationsOfRegion(std::string_view region) const {
    TAString names = m_base ? m_base->StationsOfRegion(region) : TAString{};
    ParseAllPending();
    const std::string wanted = TrimControls(region);
    for (const auto &item : m_items)
        if (SameText(TrimControls(item.second->Region), wanted))
            names.push_back(item.first);
    return names;
}

// The block is read through its END before anything is decided, so pos is right for the next block
// even when the station is dropped for having no name or a known one.
void TMeteoList::ReadFromProject(TLinesView lines, std::size_t &pos) {
    TBlockViews views{};
    ReadMeteoBlock(lines, pos, &views);
    const std::string name(views[bkStation]);
    // A station of that name already loaded wins over the project's copy: the copy's figures
    // are then not even converted.
    if (name.empty() || Find(name) != nullptr)
        return;
    auto meteo = std::make_unique<TMeteo>();
    FillFromBlock(*meteo, views);
    Add(name, std::move(meteo));
}

// Writes one complete block, or nothing at all when the name is blank or unknown. The station line
// carries the trimmed name as asked for, not the list's spelling.
void TMeteoList::WriteToProject(TextFileWriter &out, std::string_view stationName) const {
    const std::string name = TrimBlanks(stationName);
    if (name.empty())
        return;
    const TMeteo *meteo = Find(name);
    if (meteo == nullptr)
        return;
    out.WriteLine("BEGIN METEO");
    out.WriteLine("  station=" + SingleLine(name));
    meteo->WriteToProject(out);
    out.WriteLine("END");
}

} // namespace calv
