#pragma once
// The packager: zips a list of program files into a package named after the program, its
// version and the newest file's date, writes it into the destination folder and appends its
// entry to the catalogue kept there, signed anew after every change. The developer's window and
// the commands update-pack and update-edit are faces of these functions.
#include "update/upgrades_xml.h"
#include "update/zip_file.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace calv {

// The file name of the program whose updates these are: "<name>-upgrades.xml",
// "<name>.M.m.b.yyyymmdd.hhnnss.zip".
inline constexpr const char *UpdateProgramName = "calvane";
// Texts of a package: French, German, English, Italian.
inline constexpr int UpgradeLanguageCount = 4;
inline constexpr const char *UpgradeLanguageCodes[UpgradeLanguageCount] = {"fr", "de", "en", "it"};
// Throws Error naming the language of the first text the catalogue cannot carry.
void CheckUpgradeInfos(const TAUpgradesInfo &infos);

struct TUpgradeVersion {
    std::int32_t Major = 0;
    std::int32_t Minor = 0;
    std::int32_t Build = 0;
    friend bool operator==(const TUpgradeVersion &, const TUpgradeVersion &) = default;
};
// "M.m.b", three numbers of 0 to 2^31 - 1; false for anything else.
bool ParseUpgradeVersion(std::string_view text, TUpgradeVersion &version);
std::string UpgradeVersionText(const TUpgradeVersion &version);

// One file of a new package: where it lies here and where it goes below the install folder
// ("bin/", empty for the folder itself).
struct TUpgradeFileRow {
    std::string LocalFilePath;
    std::string DestinationRPath;
    std::string DestinationFilename;
};

// The files of a new package, each relative to the program folder.
class TUpgradeFileList {
public:
    // Stored absolute, without "." or "..".
    void SetProgramFolder(const std::string &folder);
    const std::string &ProgramFolder() const { return m_folder; }
    // Adds the file; false when it is listed already. Throws Error for a file that is not a
    // regular file, lies outside the program folder, or whose name there the update's
    // extraction refuses (a line break, a backslash...).
    bool AddFile(const std::string &path);
    const std::vector<TUpgradeFileRow> &Rows() const { return m_rows; }
    // By local path, ASCII letters folded, as the package stores them.
    std::vector<TUpgradeFileRow> SortedRows() const;
    void Clear() { m_rows.clear(); }

private:
    std::string m_folder;
    std::vector<TUpgradeFileRow> m_rows;
};

// The local time a file was last written.
TDateTime FileWriteTime(const std::string &fileName);
// "<program>.M.m.b.yyyymmdd.hhnnss.zip".
std::string PackageFileName(const std::string &program, const TUpgradeVersion &version,
                            const TDateTime &newest);

struct TNewUpgrade {
    std::string Destination;
    std::string ProgramName = UpdateProgramName;
    TUpgradeVersion Version;
    std::int32_t MinBuild = 0;
    bool Beta = false;
    TAUpgradesInfo Infos;
    std::string SecretKey; // 64 bytes
    // "now": the entry's date, and the package's when no file gives one.
    std::function<TDateTime()> Clock = NowDateTime;
    // Passed to the archive while it is written.
    TNotifyCompressing OnCompressing;
    std::atomic<bool> *Cancel = nullptr;
};

// Writes the package of rows into the destination folder, then appends its entry (with its
// SHA-256 and size) to the catalogue there and signs it. The package path. Throws Error; the
// catalogue and the folder's packages are then as they were.
std::string CreateUpgradePackage(const TNewUpgrade &upgrade,
                                 const std::vector<TUpgradeFileRow> &rows);

// The catalogue file and its signature in a folder.
std::string CatalogueFile(const std::string &folder, const std::string &program);
// Saves the catalogue and its signature (each through a temporary file). Throws Error; on
// failure both stay as they were.
void SaveSignedCatalogue(const TUpgradesXML &catalogue, const std::string &folder,
                         const std::string &program, const std::string &secretKey);
// The entry's info texts (changed, saved, signed).
void SetUpgradeInfosSigned(const std::string &folder, const std::string &program, int index,
                           const TAUpgradesInfo &infos, const std::string &secretKey);
// Removes the entry and its package; the catalogue is saved and signed first, so that a failure
// never leaves it listing a package that is gone.
void RemoveUpgradeSigned(const std::string &folder, const std::string &program, int index,
                         const std::string &secretKey);

} // namespace calv
