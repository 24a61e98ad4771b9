/*
 * Keeps the update catalogue as an XML document in memory and reads or changes its entries in
 * place. An entry is an element child of the root, addressed by its position, with its data in
 * attributes and its texts in child elements. Loading checks only size and XML form; attributes
 * are checked when ReadUpgrade turns an entry into a TUpgradeInfo. Changes stay in memory until
 * Save, except that RemoveUpgrade deletes the package file at once. Texts are checked before the
 * document is touched, so a refused one leaves it unchanged.
 */
#include "update/upgrades_xml.h"

#include "core/toolbox/codepage.h"
#include "core/toolbox/error.h"
#include "core/toolbox/helpers.h"
#include "core/toolbox/text_file.h"

#include <pugixml.hpp>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace calv {

namespace fs = std::filesystem;

namespace {

constexpr const char *RootName = "upgrades";
constexpr const char *EntryName = "upgrade";
constexpr const char *InfoName = "info";

std::string Number(std::int64_t value) {
    return std::to_string(value);
}

// Absent: def; present and not a 32-bit decimal number: a conversion error.
std::int32_t IntAttribute(const pugi::xml_node &node, const char *name, std::int32_t def) {
    const pugi::xml_attribute a = node.attribute(name);
    if (!a)
        return def;
    std::int32_t value = 0;
    const std::string_view text = a.value();
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        throw Error("\"" + std::string(text) + "\" is not a valid integer value (" + name + ")");
    return value;
}

// "-1" (any number but 0) true, "0" false, "true"/"false" in any case; def for anything else.
bool BoolAttribute(const pugi::xml_node &node, const char *name, bool def) {
    const pugi::xml_attribute a = node.attribute(name);
    if (!a)
        return def;
    const std::string text = TrimBlanks(a.value());
    if (SameText(text, "true"))
        return true;
    if (SameText(text, "false"))
        return false;
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        return def;
    return value != 0;
}

// True for an empty text; the caller tests the length. Upper-case digits are refused, matching the
// lower-case digests TSha256 produces.
bool IsLowerHex(std::string_view text) {
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

// An entry's attributes with their defaults; throws Error on one that cannot be read.
TUpgradeInfo ReadUpgrade(const pugi::xml_node &e) {
    TUpgradeInfo info;
    info.Name = e.attribute("name").value();
    // A missing name reads as an empty string, which passes here.
    if (!IsPlainPackageName(info.Name))
        throw Error("The package name \"" + info.Name + "\" has a folder part");
    // A missing version part counts as -1. With the three parts missing, UpgradeVersionNumber
    // gives -10'010'001, below the number of a version without negative parts.
    info.V1 = IntAttribute(e, "v1", -1);
    info.V2 = IntAttribute(e, "v2", -1);
    info.Bld = IntAttribute(e, "bld", -1);
    info.MinBld = IntAttribute(e, "minbld", 0);
    // Both stamps are required: a missing attribute reads as an empty text, which
    // UpgradeStampFromText refuses.
    info.LastWrite = UpgradeStampFromText(e.attribute("lastWrite").value());
    info.Beta = BoolAttribute(e, "beta", true);
    info.Date = UpgradeStampFromText(e.attribute("date").value());
    // The checksum may be absent, but once present it must be complete; an empty attribute fails
    // the length test.
    if (const pugi::xml_attribute a = e.attribute("sha256")) {
        info.Sha256 = a.value();
        if (info.Sha256.size() != 64 || !IsLowerHex(info.Sha256))
            throw Error("\"" + info.Sha256 + "\" is not a SHA-256 checksum");
    }
    if (const pugi::xml_attribute a = e.attribute("size")) {
        const std::string_view text = a.value();
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), info.Size);
        if (ec != std::errc() || end != text.data() + text.size() || text.empty() || info.Size < 0)
            throw Error("\"" + std::string(text) + "\" is not a valid size");
    }
    return info;
}

// The texts of the entry's child elements, in order.
TAUpgradesInfo ReadInfos(const pugi::xml_node &e) {
    TAUpgradesInfo infos;
    // Element names are not looked at. An empty element still adds an empty text, so the ones
    // after it keep their position, which ListUpgrades uses as the language number.
    for (pugi::xml_node n = e.first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_element)
            infos.emplace_back(n.child_value());
    return infos;
}

// Refuses texts the document would write as XML no parser reads.
void CheckTexts(const std::string &name, const TAUpgradesInfo &infos) {
    if (const std::string why = CatalogueTextProblem(name); !why.empty())
        throw Error("The package name \"" + QuoteForMessage(name) + "\" cannot be listed: " + why);
    for (std::size_t i = 0; i < infos.size(); ++i)
        if (const std::string why = CatalogueTextProblem(infos[i]); !why.empty())
            throw Error("The information text " + Number(static_cast<std::int64_t>(i) + 1) +
                        " cannot be listed: " + why);
}

} // namespace

struct TUpgradesXML::TDoc {
    pugi::xml_document Doc;
    // A null node when the document has no element; walking its children then finds nothing, and
    // Entries returns an empty list.
    pugi::xml_node Root() const { return Doc.document_element(); }
    // The entries: every element child of the root, whatever its name.
    std::vector<pugi::xml_node> Entries() const {
        // These are light handles into the document: changing a node through one changes the
        // catalogue. The list is built anew on each call, so positions follow additions and
        // removals.
        std::vector<pugi::xml_node> entries;
        for (pugi::xml_node n = Root().first_child(); n; n = n.next_sibling())
            if (n.type() == pugi::node_element)
                entries.push_back(n);
        return entries;
    }
};

// Folds a version into one number for comparing: 2.5.123 gives 20'000'000 + 50'000 + 123 =
// 20'050'123. The order holds while v2 stays below 1000 and bld below 10'000. The 64-bit casts
// matter, as a v1 of 215 would already overflow 32 bits.
std::int64_t UpgradeVersionNumber(std::int32_t v1, std::int32_t v2, std::int32_t bld) {
    return static_cast<std::int64_t>(v1) * 10'000'000 + static_cast<std::int64_t>(v2) * 10'000 +
           bld;
}

std::string UpgradeCatalogueName(const std::string &programName) {
    return programName + "-upgrades.xml";
}

// Zero padding gives each part a fixed width, which UpgradeStampFromText relies on to cut the text
// apart: 7 hours, 8 minutes and 9 seconds end it as "070809".
std::string UpgradeStampText(const TDateTime &stamp) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", stamp.year, stamp.month, stamp.day,
                  stamp.hour, stamp.minute, stamp.second);
    return text;
}

TDateTime UpgradeStampFromText(std::string_view text) {
    TDateTime stamp;
    bool digits = text.size() == 14;
    for (const char c : text)
        digits = digits && c >= '0' && c <= '9';
    const std::string s(text);
    // The digits test must come first: it guarantees 14 characters, without which substr would
    // throw std::out_of_range on a short text. The parts are then joined as "yyyy-mm-dd hh:nn:ss"
    // for the conversion.
    if (!digits ||
        !TryTextToDateTime(s.substr(0, 4) + "-" + s.substr(4, 2) + "-" + s.substr(6, 2) + " " +
                               s.substr(8, 2) + ":" + s.substr(10, 2) + ":" + s.substr(12, 2),
                           stamp))
        throw Error("\"" + s + "\" is not a valid date and time");
    return stamp;
}

// Keeps a name from leading out of the folder it is joined to, as "../x" would. An empty name
// passes, so callers that build a path must handle it themselves.
bool IsPlainPackageName(std::string_view name) {
    if (name == "." || name == "..")
        return false;
    for (const char c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20)
            return false;
    return true;
}

// Returns the reason as the end of a sentence, or an empty string when the text can be stored.
std::string CatalogueTextProblem(std::string_view text) {
    if (!IsValidUtf8(text))
        return "it is not UTF-8 text";
    // NextUtf8CodePoint moves i forward itself, hence no step in the loop header. It runs only on
    // text already found to be valid UTF-8.
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = NextUtf8CodePoint(text, i);
        const bool xmlChar = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
                             (c >= 0xE000 && c <= 0xFFFD) || c >= 0x10000;
        // Most control characters end up here: a vertical tab is reported as U+000B, while tab,
        // line feed and carriage return pass.
        if (!xmlChar) {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
            return std::string("it holds the character ") + code + ", which XML cannot carry";
        }
    }
    return {};
}

// Starts with an empty root, so that AddUpgrade has a node to append to.
TUpgradesXML::TUpgradesXML() : m_doc(std::make_unique<TDoc>()) {
    m_doc->Doc.append_child(RootName);
}

TUpgradesXML::~TUpgradesXML() = default;
// A moved-from catalogue has no document left; it may only be destroyed or assigned to.
TUpgradesXML::TUpgradesXML(TUpgradesXML &&) noexcept = default;
TUpgradesXML &TUpgradesXML::operator=(TUpgradesXML &&) noexcept = default;

TUpgradesXML TUpgradesXML::FromFile(const std::string &fileName) {
    std::error_code ec;
    const auto size = fs::file_size(fileName, ec);
    // A file whose size cannot be had, such as one not yet created, gives an empty catalogue, so
    // the first package can be added without a special case.
    if (ec)
        return TUpgradesXML();
    // Tested before reading, so an oversized file is not loaded into memory. FromText repeats the
    // test for texts handed to it directly.
    if (size > MaxCatalogueSize)
        throw Error("The update catalogue \"" + fileName + "\" is larger than 1 MiB");
    std::ifstream in(fileName, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in && !in.eof())
        return TUpgradesXML();
    try {
        return FromText(text.str());
    } catch (const Error &e) {
        throw Error("\"" + fileName + "\": " + e.what());
    }
}

TUpgradesXML TUpgradesXML::FromText(std::string_view text) {
    if (text.size() > MaxCatalogueSize)
        throw Error("The update catalogue is larger than 1 MiB");
    TUpgradesXML catalogue;
    // An empty text keeps the root made by the constructor; the parser would report it as an
    // error.
    if (text.empty())
        return catalogue;
    catalogue.m_doc->Doc.reset();
    // parse_default drops comments and processing instructions, so they do not survive a load
    // followed by a save.
    const pugi::xml_parse_result result = catalogue.m_doc->Doc.load_buffer(
        text.data(), text.size(), pugi::parse_default, pugi::encoding_auto);
    if (!result)
        throw Error(std::string(result.description()) + " at offset " + Number(result.offset));
    if (!catalogue.m_doc->Root())
        throw Error("No root element");
    return catalogue;
}

int TUpgradesXML::Count() const {
    return static_cast<int>(m_doc->Entries().size());
}

// The vector subscripts in the methods below are unchecked and rely on this call coming first.
void TUpgradesXML::CheckIndex(int index) const {
    if (index < 0 || index >= Count())
        throw Error("List index out of bounds (" + Number(index) + ")");
}

// The new entry goes last, at index Count() - 1, and is not compared with those already listed.
// Pass sha256 as TSha256 gives it, since ReadUpgrade refuses anything but 64 lower-case hex
// digits.
void TUpgradesXML::AddUpgrade(const std::string &packagePath, std::int32_t v1, std::int32_t v2,
                              std::int32_t bld, std::int32_t minBld, const TDateTime &lastWrite,
                              bool beta, const TAUpgradesInfo &infos, const std::string &sha256,
                              std::int64_t size) {
    // Only the file name is stored; RemoveUpgrade joins it to the folder it is given.
    const std::string name = fs::path(packagePath).filename().string();
    CheckTexts(name, infos);
    pugi::xml_node e = m_doc->Root().append_child(EntryName);
    e.append_attribute("name") = name.c_str();
    e.append_attribute("v1") = Number(v1).c_str();
    e.append_attribute("v2") = Number(v2).c_str();
    e.append_attribute("bld") = Number(bld).c_str();
    e.append_attribute("minbld") = Number(minBld).c_str();
    e.append_attribute("lastWrite") = UpgradeStampText(lastWrite).c_str();
    e.append_attribute("beta") = beta ? "-1" : "0";
    // The moment the entry is made, taken from Clock, whereas lastWrite comes from the caller.
    e.append_attribute("date") = UpgradeStampText(Clock()).c_str();
    e.append_attribute("sha256") = sha256.c_str();
    e.append_attribute("size") = Number(size).c_str();
    // An empty text gets its element too, which keeps the later languages in place.
    for (const std::string &info : infos)
        e.append_child(InfoName).text() = info.c_str();
}

TUpgradeInfo TUpgradesXML::GetUpgrade(int index) const {
    CheckIndex(index);
    return ReadUpgrade(m_doc->Entries()[static_cast<std::size_t>(index)]);
}

TAUpgradesInfo TUpgradesXML::GetInfos(int index) const {
    CheckIndex(index);
    return ReadInfos(m_doc->Entries()[static_cast<std::size_t>(index)]);
}

void TUpgradesXML::SetInfos(int index, const TAUpgradesInfo &infos) {
    CheckIndex(index);
    CheckTexts({}, infos);
    pugi::xml_node e = m_doc->Entries()[static_cast<std::size_t>(index)];
    // Clears the children whatever their kind or name; the attributes, checksum and size among
    // them, stay as they are.
    while (pugi::xml_node child = e.first_child())
        e.remove_child(child);
    for (const std::string &info : infos)
        e.append_child(InfoName).text() = info.c_str();
}

void TUpgradesXML::RemoveUpgrade(const std::string &folder, int index) {
    CheckIndex(index);
    pugi::xml_node e = m_doc->Entries()[static_cast<std::size_t>(index)];
    // Read directly instead of through ReadUpgrade, so an entry with an unreadable date or number
    // can still be removed. The name is checked again because a loaded catalogue may hold one that
    // AddUpgrade never wrote.
    const std::string name = e.attribute("name").value();
    if (!IsPlainPackageName(name))
        throw Error("The package name \"" + name + "\" has a folder part");
    if (!name.empty()) {
        const std::string path = (fs::path(folder) / name).string();
        // A package already gone is no obstacle. Another failure throws before the entry is taken
        // out, so the catalogue goes on listing a file that is still there.
        if (::unlink(path.c_str()) != 0 && errno != ENOENT)
            throw Error("Cannot delete \"" + path + "\": " + std::strerror(errno));
    }
    // Later entries move down by one, so indexes obtained earlier no longer fit.
    m_doc->Root().remove_child(e);
}

TAUpgradeInfo2 TUpgradesXML::ListUpgrades(bool showBeta, bool showAll, int language,
                                          std::int32_t major, std::int32_t minor,
                                          std::int32_t build) const {
    const std::int64_t running = UpgradeVersionNumber(major, minor, build);
    TAUpgradeInfo2 list;
    // One walk over the entries: looking each up by its index would walk them again each time.
    for (const pugi::xml_node &e : m_doc->Entries()) {
        TUpgradeInfo2 item;
        // Runs before the filters, so one unreadable entry makes the whole listing throw, even if
        // it would have been skipped.
        item.Upgrade = ReadUpgrade(e);
        const TUpgradeInfo &u = item.Upgrade;
        item.VersionNumber = UpgradeVersionNumber(u.V1, u.V2, u.Bld);
        // The running version itself is not offered: 2.5.123 against an entry 2.5.123 compares
        // 20'050'123 with itself and is skipped, while build 124 stays.
        if (!showAll && running >= item.VersionNumber)
            continue;
        if (!showBeta && u.Beta)
            continue;
        char date[32];
        std::snprintf(date, sizeof date, "%04d.%02d.%02d %02d:%02d", u.Date.year, u.Date.month,
                      u.Date.day, u.Date.hour, u.Date.minute);
        // Version 2.5.123 marked beta ends the caption with ": v. 2.5 build 123 (beta)".
        item.Caption = std::string(date) + ": v. " + Number(u.V1) + "." + Number(u.V2) + " build " +
                       Number(u.Bld) + (u.Beta ? " (beta)" : "");
        const TAUpgradesInfo infos = ReadInfos(e);
        // A language the entry has no text for, or a negative one, leaves Info as it was created;
        // the entry is listed all the same.
        if (language >= 0 && static_cast<std::size_t>(language) < infos.size())
            item.Info = infos[static_cast<std::size_t>(language)];
        list.push_back(std::move(item));
    }
    return list;
}

// Written as UTF-8 whatever encoding was loaded. Save hands on this same string.
std::string TUpgradesXML::Text() const {
    std::ostringstream out;
    m_doc->Doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    return out.str();
}

void TUpgradesXML::Save(const std::string &fileName) const {
    WriteFileAtomic(fileName, Text(), false);
}

} // namespace calv
