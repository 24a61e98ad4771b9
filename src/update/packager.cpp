/*
 * Publishes updates in a folder: packs files into a zip, lists it in a catalogue and signs that
 * catalogue, and later edits or removes entries. CreateUpgradePackage, SetUpgradeInfosSigned and
 * RemoveUpgradeSigned follow one path: try the secret key, load the catalogue from disk, change it
 * in memory, and save through SaveSignedCatalogue. That function treats catalogue and signature as
 * a pair and puts both old files back when a write fails. TUpgradeFileList builds the rows for a
 * package and needs SetProgramFolder before AddFile, since the names in the package are relative
 * to that folder.
 */
#include "update/packager.h"

#include "core/toolbox/error.h"
#include "core/toolbox/helpers.h"
#include "core/toolbox/text_file.h"
#include "update/signature.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace calv {

namespace fs = std::filesystem;

namespace {

// exists tells a missing file from an empty one, as both give an empty string. Restore needs the
// difference.
std::string ReadWholeFile(const std::string &fileName, bool &exists) {
    std::error_code ec;
    exists = fs::exists(fileName, ec);
    if (!exists)
        return {};
    std::size_t size = 0;
    const auto bytes = ReadFileBuffer(fileName, size);
    return std::string(bytes.get(), size);
}

// Puts back what a failed save replaced: the old bytes, or no file where there was none.
void Restore(const std::string &fileName, bool existed, const std::string &bytes) noexcept {
    // Runs while another exception is being handled, so its own failures are swallowed and the
    // first error reaches the caller.
    try {
        if (existed)
            WriteFileAtomic(fileName, bytes, false);
        else
            fs::remove(fileName);
    } catch (...) {
    }
}

// Refuses, before anything is packed, a name the update's extraction would refuse.
void CheckEntryName(const std::string &local, const std::string &stored) {
    if (const std::string why = ZipEntryNameProblem(stored); !why.empty())
        throw Error("\"" + QuoteForMessage(local) +
                    "\" cannot be published: updates refuse its name \"" + QuoteForMessage(stored) +
                    "\" (" + why + ")");
}

} // namespace

void CheckUpgradeInfos(const TAUpgradesInfo &infos) {
    // A text beyond the known languages is checked too, and named "?" instead of reading past the
    // table of codes.
    for (std::size_t i = 0; i < infos.size(); ++i)
        if (const std::string why = CatalogueTextProblem(infos[i]); !why.empty())
            throw Error("The information text \"" +
                        std::string(i < UpgradeLanguageCount ? UpgradeLanguageCodes[i] : "?") +
                        "\" cannot be published: " + why);
}

// "5.2.1410" gives {5, 2, 1410}; "5.2", "5.2.1410.1" and " 5.2.1410" are refused. version is
// assigned only on success.
bool ParseUpgradeVersion(std::string_view text, TUpgradeVersion &version) {
    std::int32_t parts[3] = {};
    const char *p = text.data();
    const char *const end = text.data() + text.size();
    for (int i = 0; i < 3; ++i) {
        // from_chars would accept a minus sign, so the first character must be a digit.
        if (p == end || *p < '0' || *p > '9')
            return false;
        // A number above 2147483647 sets ec and is refused instead of wrapping.
        const auto [next, ec] = std::from_chars(p, end, parts[i]);
        if (ec != std::errc() || parts[i] < 0)
            return false;
        p = next;
        if (i < 2) {
            if (p == end || *p != '.')
                return false;
            ++p;
        }
    }
    // Anything left after the third number makes the text invalid.
    if (p != end)
        return false;
    version = {parts[0], parts[1], parts[2]};
    return true;
}

// Writes the form that ParseUpgradeVersion reads.
std::string UpgradeVersionText(const TUpgradeVersion &version) {
    return std::to_string(version.Major) + "." + std::to_string(version.Minor) + "." +
           std::to_string(version.Build);
}

// "/opt/app/" and "/opt/app" end up as the same text, while the root keeps its slash. Rows added
// earlier keep the destinations worked out from the previous folder.
void TUpgradeFileList::SetProgramFolder(const std::string &folder) {
    m_folder = fs::absolute(folder).lexically_normal().string();
    while (m_folder.size() > 1 && m_folder.back() == '/')
        m_folder.pop_back();
}

// False means that the file is already listed. Paths are compared after normalizing, so
// "/opt/app/./a" equals "/opt/app/a". Each throw comes before the list is changed.
bool TUpgradeFileList::AddFile(const std::string &path) {
    const fs::path file = fs::absolute(path).lexically_normal();
    const std::string local = file.string();
    for (const TUpgradeFileRow &row : m_rows)
        if (row.LocalFilePath == local)
            return false;
    std::error_code ec;
    if (!fs::is_regular_file(file, ec))
        throw Error("\"" + local + "\" is not a regular file");
    const fs::path relative = file.lexically_relative(m_folder);
    // Against "/opt/app", the file "/opt/other/a" becomes "../other/a", and the leading ".." shows
    // that it lies outside. An empty m_folder means that no program folder was set.
    if (m_folder.empty() || relative.empty() || *relative.begin() == ".." || relative.is_absolute())
        throw Error("\"" + local + "\" lies outside the program folder \"" + m_folder + "\"");
    CheckEntryName(local, relative.generic_string());
    TUpgradeFileRow row;
    row.LocalFilePath = local;
    // For "share/calvane/a.txt" the name is "a.txt" and the path "share/calvane/".
    // CreateUpgradePackage joins the two directly, so the path carries its own slash and is empty
    // for a file at the top.
    row.DestinationFilename = relative.filename().string();
    const std::string folder = relative.parent_path().string();
    row.DestinationRPath = folder.empty() ? "" : folder + "/";
    m_rows.push_back(std::move(row));
    return true;
}

// Sorts a copy; m_rows stays in the order of adding. Rows that LessText finds equal also keep that
// order.
std::vector<TUpgradeFileRow> TUpgradeFileList::SortedRows() const {
    std::vector<TUpgradeFileRow> rows = m_rows;
    std::stable_sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) {
        return LessText(a.LocalFilePath, b.LocalFilePath);
    });
    return rows;
}

// stat follows links, so a link reports its target's date. The result is in local time.
TDateTime FileWriteTime(const std::string &fileName) {
    struct stat st {};
    if (::stat(fileName.c_str(), &st) != 0)
        throw Error("Cannot read the date of \"" + fileName + "\": " + std::strerror(errno));
    std::tm tm{};
    ::localtime_r(&st.st_mtime, &tm);
    // struct tm counts years from 1900 and months from 0.
    return TDateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                     tm.tm_hour,        tm.tm_min,     tm.tm_sec};
}

std::string PackageFileName(const std::string &program, const TUpgradeVersion &version,
                            const TDateTime &newest) {
    char stamp[32];
    // Zero padding gives each field a fixed width, so for one program and version the names sort
    // by time.
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d.%02d%02d%02d", newest.year, newest.month,
                  newest.day, newest.hour, newest.minute, newest.second);
    return program + "." + UpgradeVersionText(version) + "." + stamp + ".zip";
}

std::string CatalogueFile(const std::string &folder, const std::string &program) {
    return (fs::path(folder) / UpgradeCatalogueName(program)).string();
}

// Signing comes before any file is touched, so a failure there changes nothing. The signature
// covers the same string that is written.
void SaveSignedCatalogue(const TUpgradesXML &catalogue, const std::string &folder,
                         const std::string &program, const std::string &secretKey) {
    const std::string file = CatalogueFile(folder, program);
    const std::string signatureFile = file + SignatureSuffix;
    const std::string text = catalogue.Text();
    const std::string signature = SignDetached(text, secretKey);
    bool catalogueExisted = false;
    bool signatureExisted = false;
    // Read before the first write, since these copies are all that the catch below can restore
    // from.
    const std::string oldCatalogue = ReadWholeFile(file, catalogueExisted);
    const std::string oldSignature = ReadWholeFile(signatureFile, signatureExisted);
    try {
        // Two separate writes: if the second fails, the new catalogue would stand beside the old
        // signature, which does not match it. Hence both files are put back.
        WriteFileAtomic(file, text, false);
        WriteFileAtomic(signatureFile, signature, false);
    } catch (...) {
        Restore(file, catalogueExisted, oldCatalogue);
        Restore(signatureFile, signatureExisted, oldSignature);
        throw;
    }
}

// Key, texts and entry names are all checked before the package is written, so a refusal leaves
// the folder as it was.
std::string CreateUpgradePackage(const TNewUpgrade &upgrade,
                                 const std::vector<TUpgradeFileRow> &rows) {
    PublicKeyOfSecret(upgrade.SecretKey);
    if (rows.empty())
        throw Error(zipmsg::NoFile);
    CheckUpgradeInfos(upgrade.Infos);
    for (const TUpgradeFileRow &row : rows)
        CheckEntryName(row.LocalFilePath, row.DestinationRPath + row.DestinationFilename);
    TUpgradesXML catalogue =
        TUpgradesXML::FromFile(CatalogueFile(upgrade.Destination, upgrade.ProgramName));
    catalogue.Clock = upgrade.Clock;

    tZipFile zip;
    zip.OnCompressing = upgrade.OnCompressing;
    zip.Cancel = upgrade.Cancel;
    bool anyTime = false;
    TDateTime newest;
    for (const TUpgradeFileRow &row : rows) {
        const TDateTime written = FileWriteTime(row.LocalFilePath);
        // The first row is taken as it is, because newest holds no file's date yet.
        if (!anyTime || written > newest)
            newest = written;
        anyTime = true;
        const int index = zip.AddFile(row.LocalFilePath);
        if (index < 0)
            throw Error("Cannot open file \"" + row.LocalFilePath + "\": " + std::strerror(errno));
        // The entry gets its path below the program folder in place of the local path it was added
        // from.
        zip.SetEntryName(index, row.DestinationRPath + row.DestinationFilename);
    }
    if (!anyTime)
        newest = upgrade.Clock();
    const std::string package = (fs::path(upgrade.Destination) /
                                 PackageFileName(upgrade.ProgramName, upgrade.Version, newest))
                                    .string();
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link also counts as an existing package.
    // The same name arises when the version and the newest file date are the same as before.
    if (fs::exists(fs::symlink_status(package, ec)))
        throw Error("The package \"" + package + "\" exists already");

    // The entry is added, and the catalogue signed, only once the package is complete: a
    // catalogue never names a package that is not all there.
    zip.SaveAs(package);
    // From here on the package is on disk, and any failure must take it away again.
    try {
        std::int64_t size = 0;
        // Hash and size come from the finished file. This call also fills size, so it must precede
        // AddUpgrade.
        const std::string sha256 = FileSha256Hex(package, size);
        TAUpgradesInfo infos = upgrade.Infos;
        // Gives one text for each language: missing ones become empty, surplus ones are dropped.
        infos.resize(UpgradeLanguageCount);
        catalogue.AddUpgrade(package, upgrade.Version.Major, upgrade.Version.Minor,
                             upgrade.Version.Build, upgrade.MinBuild, newest, upgrade.Beta, infos,
                             sha256, size);
        SaveSignedCatalogue(catalogue, upgrade.Destination, upgrade.ProgramName, upgrade.SecretKey);
    } catch (...) {
        fs::remove(package, ec);
        throw;
    }
    return package;
}

// index refers to the catalogue as it is on disk now, because it is loaded afresh here.
void SetUpgradeInfosSigned(const std::string &folder, const std::string &program, int index,
                           const TAUpgradesInfo &infos, const std::string &secretKey) {
    // The result is dropped: the call stands first so that a key it rejects stops the work before
    // any file is read.
    PublicKeyOfSecret(secretKey);
    CheckUpgradeInfos(infos);
    TUpgradesXML catalogue = TUpgradesXML::FromFile(CatalogueFile(folder, program));
    catalogue.SetInfos(index, infos);
    SaveSignedCatalogue(catalogue, folder, program, secretKey);
}

void RemoveUpgradeSigned(const std::string &folder, const std::string &program, int index,
                         const std::string &secretKey) {
    PublicKeyOfSecret(secretKey);
    TUpgradesXML catalogue = TUpgradesXML::FromFile(CatalogueFile(folder, program));
    // Copied before the removal, after which index no longer leads to this entry.
    const std::string name = catalogue.GetUpgrade(index).Name;
    // The package steps aside under another name until the catalogue no longer lists it, and
    // comes back when the catalogue cannot be saved.
    const std::string package = (fs::path(folder) / name).string();
    const std::string aside = package + ".removing";
    bool moved = false;
    // With an empty name, package would be the folder itself, so only the entry is removed. A
    // package file that is already gone (ENOENT) is no obstacle either.
    if (!name.empty()) {
        if (::rename(package.c_str(), aside.c_str()) == 0)
            moved = true;
        else if (errno != ENOENT)
            throw Error("Cannot delete \"" + package + "\": " + std::strerror(errno));
    }
    try {
        catalogue.RemoveUpgrade(folder, index);
        SaveSignedCatalogue(catalogue, folder, program, secretKey);
    } catch (...) {
        if (moved)
            ::rename(aside.c_str(), package.c_str());
        throw;
    }
    // The file is deleted only after the signed catalogue is saved. If this fails, a ".removing"
    // file stays behind that the catalogue does not list.
    if (moved)
        ::unlink(aside.c_str());
}

} // namespace calv
