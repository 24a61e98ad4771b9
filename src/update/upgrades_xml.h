#pragma once
// The update catalogue: the XML file "<program>-upgrades.xml" that lists the published update
// packages. The packager keeps it beside the packages and appends an entry for each new one; the
// update wizard downloads it and lists the entries that fit the running program.
//
//   <upgrades>
//     <upgrade name="calvane.5.2.1410.20070321.101500.zip" v1="5" v2="2" bld="1410" minbld="0"
//              lastWrite="20070321101500" beta="0" date="20070322090000"
//              sha256="…" size="…">
//       <info>…</info> (one per language: French, German, English, Italian)
//     </upgrade>
//   </upgrades>
//
// Booleans are written "-1" and "0", time stamps "yyyymmddhhnnss" in local time. "sha256" and
// "size" describe the package file; readers that do not know them ignore them. The catalogue is
// signed as a whole by a detached signature beside it (update/signature.h).
#include "core/toolbox/mem_table.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace calv {

// A larger catalogue is refused: thousands of entries take far less.
inline constexpr std::size_t MaxCatalogueSize = 1u << 20;

struct TUpgradeInfo {
    std::string Name;
    std::int32_t V1 = -1;
    std::int32_t V2 = -1;
    std::int32_t Bld = -1;
    std::int32_t MinBld = 0;
    TDateTime LastWrite;
    bool Beta = true;
    TDateTime Date;
    // Lower-case hex of the package's SHA-256 and its size in bytes; empty and -1 where the
    // entry carries none.
    std::string Sha256;
    std::int64_t Size = -1;
};

// One listed entry.
struct TUpgradeInfo2 {
    std::string Caption;
    std::string Info;
    std::int64_t VersionNumber = 0;
    TUpgradeInfo Upgrade;
};

using TAUpgradesInfo = std::vector<std::string>;
using TAUpgradeInfo2 = std::vector<TUpgradeInfo2>;

// v1 × 10,000,000 + v2 × 10,000 + bld, in 64 bits: 32 would overflow from major 215 on.
std::int64_t UpgradeVersionNumber(std::int32_t v1, std::int32_t v2, std::int32_t bld);
// "<program>-upgrades.xml".
std::string UpgradeCatalogueName(const std::string &programName);
// "yyyymmddhhnnss" and back; the reading throws Error on anything but 14 digits of a real date.
std::string UpgradeStampText(const TDateTime &stamp);
TDateTime UpgradeStampFromText(std::string_view text);
// A package name may only name a file in the catalogue's own folder.
bool IsPlainPackageName(std::string_view name);
// Why the catalogue cannot carry text (not UTF-8, or a character XML 1.0 has no place for, such
// as a control character other than tab and line breaks); empty when it can.
std::string CatalogueTextProblem(std::string_view text);

class TUpgradesXML {
public:
    // A new catalogue: the empty root "upgrades".
    TUpgradesXML();
    ~TUpgradesXML();
    TUpgradesXML(TUpgradesXML &&) noexcept;
    TUpgradesXML &operator=(TUpgradesXML &&) noexcept;

    // Reads the file; a missing or unreadable one gives a new catalogue. Throws Error when it
    // is larger than MaxCatalogueSize or cannot be parsed.
    static TUpgradesXML FromFile(const std::string &fileName);
    // The same for text already read (an empty text: a new catalogue).
    static TUpgradesXML FromText(std::string_view text);

    int Count() const;
    // Appends an entry: "name" is the file name of packagePath, "date" the clock's time. Throws
    // Error, and adds nothing, when a text cannot be carried (CatalogueTextProblem).
    void AddUpgrade(const std::string &packagePath, std::int32_t v1, std::int32_t v2,
                    std::int32_t bld, std::int32_t minBld, const TDateTime &lastWrite, bool beta,
                    const TAUpgradesInfo &infos, const std::string &sha256, std::int64_t size);
    // The entry's attributes with their defaults. Throws Error on a time stamp or number that
    // cannot be read, and on a name with a folder part.
    TUpgradeInfo GetUpgrade(int index) const;
    // The texts of the entry's child elements, in order.
    TAUpgradesInfo GetInfos(int index) const;
    // Replaces the entry's children by one "info" element per text; the same refusal.
    void SetInfos(int index, const TAUpgradesInfo &infos);
    // Deletes folder/name from disk (a missing file is no error), then the entry. Throws Error,
    // and changes nothing, when the name has a folder part or the file cannot be deleted.
    void RemoveUpgrade(const std::string &folder, int index);
    // The entries that fit a program of that version, in document order: those of a higher
    // version number (all with showAll), betas only with showBeta; info in that language.
    TAUpgradeInfo2 ListUpgrades(bool showBeta, bool showAll, int language, std::int32_t major,
                                std::int32_t minor, std::int32_t build) const;

    std::string Text() const;
    // Through a temporary file; throws FileWriteError.
    void Save(const std::string &fileName) const;

    // The time AddUpgrade writes as "date".
    std::function<TDateTime()> Clock = NowDateTime;

private:
    struct TDoc;
    void CheckIndex(int index) const;
    std::unique_ptr<TDoc> m_doc;
};

} // namespace calv
