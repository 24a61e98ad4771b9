// The UK SBEM input file: objects collected while the building walks its tree, then written in
// one piece through a temporary file.
#include "sbem/sbem_writer.h"

#include "building/building.h"
#include "core/element.h"
#include "core/toolbox/codepage.h"
#include "core/toolbox/helpers.h"
#include "core/toolbox/text_file.h"
#include "datamodule/datamodule.h"
#include "refdata/ncm.h"
#include "sbem/sbem_blocks.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace calv {

namespace fs = std::filesystem;

namespace {

// These kinds are indexes into SBEMObjectTypes and must follow its order.
constexpr int ObjectCompliance = 1;
constexpr int ObjectConstruction = 2;
constexpr int ObjectGeneral = 6;
constexpr int ObjectGlass = 7;
constexpr std::size_t KeyColumn = 23; // three blanks and the key, padded to this width
// AppendLine puts this before a line and FileText puts it after one; the two conventions meet
// where FileText joins the object text.
const std::string LineEnd = "\r\n";
const std::string EndLine = "   ..";

// A quote inside the name is doubled, so Room "A" is written as "Room ""A""". A kind beyond the
// table gives an empty keyword instead of reading past its end.
std::string ObjectHeader(const std::string &name, int objectKind) {
    const auto kind = static_cast<std::size_t>(objectKind);
    const std::string_view keyword = kind < std::size(SBEMObjectTypes) ? SBEMObjectTypes[kind] : "";
    std::string quoted = "\"";
    for (char c : name) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\" = " + std::string(keyword);
}

// TYPE takes 3 + 4 = 7 columns and gets 16 blanks, which puts the equals sign after column 23. A
// key longer than 20 characters is not cut; its equals sign follows at once.
std::string PropertyLine(const std::string &key, const std::string &value) {
    std::string line = "   " + key;
    if (line.size() < KeyColumn)
        line.append(KeyColumn - line.size(), ' ');
    return line + "= " + value;
}

std::string ListText(const std::vector<std::string> &items) {
    std::string text = "{ ";
    for (std::size_t i = 0; i < items.size(); ++i)
        text += (i > 0 ? ", " : "") + items[i];
    return text + " }";
}

// The next code point of well-formed UTF-8 at i, which moves past it; U+FFFD for a broken
// sequence (which the code page then refuses).
char32_t NextCodePoint(const std::string &text, std::size_t &i) {
    // The lead byte gives the length. A stray continuation byte counts as length 1 and then fails
    // the validity test, so i moves on by at least one byte and the callers' loops end.
    const auto b = static_cast<unsigned char>(text[i]);
    std::size_t length = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    // A sequence cut off by the end of the text is shortened to what is left, which keeps the read
    // inside the string; the piece is then invalid.
    if (i + length > text.size())
        length = text.size() - i;
    const std::string_view piece(text.data() + i, length);
    i += length;
    if (!IsValidUtf8(piece))
        return 0xFFFD;
    if (length == 1)
        return b;
    // The mask keeps the payload bits of the lead byte and each further byte adds six. For the
    // bytes C3 A9, C3 & 1F is 3, and 3 shifted by six with 29 added gives E9.
    char32_t cp = b & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(piece[k]) & 0x3F);
    return cp;
}

std::string CodePointText(char32_t cp) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
    return buf;
}

// C0 and C1 controls and DEL: the import reads each as a blank. The undefined bytes of the
// code page (0x81, 0x8D, 0x8F, 0x90, 0x9D) are among them.
bool IsControl(char32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F);
}

// A name as a message shows it: control characters as their code, so the message stays on one
// line, and a long one cut.
std::string Shown(const std::string &text) {
    constexpr std::size_t MaxShown = 100;
    std::string out;
    std::size_t count = 0;
    // Counts characters, not bytes. A text of exactly 100 characters is shown whole; the 101st
    // makes it end in dots.
    for (std::size_t i = 0; i < text.size(); ++count) {
        if (count == MaxShown)
            return out + "...";
        const std::size_t start = i;
        const char32_t cp = NextCodePoint(text, i);
        if (IsControl(cp))
            out += "<" + CodePointText(cp) + ">";
        else
            out.append(text, start, i - start);
    }
    return out;
}

// The bytes the text takes in the file: the code page has one for each character it carries.
std::size_t FileBytes(const std::string &utf8) {
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

std::string TwoDigits(int value) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", value);
    return buf;
}

std::string DateText(const TDateTime &t) {
    return TwoDigits(t.day) + "." + TwoDigits(t.month) + "." + std::to_string(t.year) + " " +
           TwoDigits(t.hour) + ":" + TwoDigits(t.minute) + ":" + TwoDigits(t.second);
}

// An empty text gives a bare $, with no trailing blank.
std::string Comment(const std::string &text) {
    const std::string trimmed = TrimBlanks(text);
    return trimmed.empty() ? "$" : "$ " + trimmed;
}

// Returns the name under which the candidate can be referred to, adding it only when no entry
// serves. A proposed name found with the same values is reused. Found with other values, it is
// dropped and the first entry with equal values is taken, or else the candidate is added under
// defaultName. A proposed name not yet in the table is added as it is, even if another entry has
// the same values.
template <class T, class Same>
std::string FindOrAdd(std::vector<T> &table, T candidate, const std::string &proposedName,
                      const std::string &defaultName, Same same) {
    std::string result = proposedName;
    bool found = false;
    if (!result.empty()) {
        const auto named = std::find_if(table.begin(), table.end(),
                                        [&](const T &t) { return SameText(t.Name, result); });
        if (named != table.end()) {
            // The name as the table holds it: the element and the construction agree in case.
            if (same(*named, candidate)) {
                // If the table holds "Wall" at 0.3, proposing "wall" at 0.3 returns "Wall", while
                // "wall" at 0.5 goes on to the search by values.
                found = true;
                result = named->Name;
            } else {
                result.clear();
            }
        }
    }
    // Reached with an empty result either because no name was proposed or because the proposed one
    // belongs to other values.
    if (!found && result.empty()) {
        const auto equal = std::find_if(table.begin(), table.end(),
                                        [&](const T &t) { return same(t, candidate); });
        if (equal != table.end()) {
            result = equal->Name;
            found = true;
        }
    }
    if (found)
        return result;
    if (result.empty())
        result = defaultName;
    candidate.Name = result;
    table.push_back(std::move(candidate));
    return result;
}

} // namespace

// An empty text comes back empty, without a pair of quotes. Inner quotes are doubled as in
// ObjectHeader.
std::string SBEMQuoted(const std::string &text) {
    if (text.empty())
        return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

TSBEMDataWriter::TSBEMDataWriter() = default;

// Throws at the first character the file cannot hold. Positions start at 1 and count characters:
// in "aé" followed by a tab, the tab is at position 3 although it is the fourth byte.
void TSBEMDataWriter::CheckText(const std::string &text, const std::string &what,
                                const std::string &key) const {
    std::size_t position = 0;
    for (std::size_t i = 0; i < text.size();) {
        ++position;
        const std::size_t start = i;
        const char32_t cp = NextCodePoint(text, i);
        std::string problem;
        std::string bytes;
        // Control characters are tested first, so they get their own message whether or not the
        // code page could convert them.
        if (IsControl(cp))
            problem = "the control character " + CodePointText(cp);
        else if (!TryUtf8ToCp1252(std::string_view(text).substr(start, i - start), bytes))
            problem = "the character " + CodePointText(cp) + ", which Windows-1252 cannot carry,";
        if (!problem.empty())
            throw SBEMTextError("SBEM input not written: element \"" + Shown(what) + "\", " + key +
                                ": " + problem + " at position " + std::to_string(position));
    }
}

// The line end is not counted, and a line of exactly MaxLineBytes passes. The length is measured
// as file bytes, so accented letters count once.
void TSBEMDataWriter::CheckLine(const std::string &line, const std::string &what,
                                const std::string &key) const {
    const std::size_t bytes = FileBytes(line);
    if (bytes > SBEMImportLimits::MaxLineBytes)
        throw SBEMTextError("SBEM input not written: element \"" + Shown(what) + "\", " + key +
                            ": a line of " + std::to_string(bytes) + " bytes, longer than the " +
                            std::to_string(SBEMImportLimits::MaxLineBytes) + " the import reads");
}

// Gives back in name the entry the element must refer to, which may differ from the proposed one.
// The element's own name is checked as well because it can become part of the default name.
void TSBEMDataWriter::AddConstruction(const TElement &element, const std::string &proposedName,
                                      long double uValue, long double capacity1,
                                      long double capacity2, bool metalCladding,
                                      std::string &name) {
    CheckText(proposedName, element.Name(), "construction name");
    CheckText(element.Name(), element.Name(), "name");
    name = FindOrAdd(m_constructions, {{}, uValue, capacity1, capacity2, metalCladding},
                     proposedName, "construction from " + element.Name(),
                     [](const TSBEMConstruction &a, const TSBEMConstruction &b) {
                         // Values are compared exactly and rounded only when the file is written,
                         // so U-values 0.301 and 0.302 stay two constructions although both round
                         // to 0.30.
                         return a.UValue == b.UValue && a.Cm == b.Cm && a.Cm2 == b.Cm2 &&
                                a.MetalCladding == b.MetalCladding;
                     });
    // The header can be measured only now, since the lookup decides the final name.
    CheckLine(ObjectHeader(name, ObjectConstruction), element.Name(), "construction name");
}

// Works like AddConstruction on a separate table, so a glass and a construction are never matched
// with each other.
void TSBEMDataWriter::AddGlass(const TElement &element, const std::string &proposedName,
                               long double uValue, long double solarTransmittance,
                               long double lightTransmittance, std::string &name) {
    CheckText(proposedName, element.Name(), "glass name");
    CheckText(element.Name(), element.Name(), "name");
    name = FindOrAdd(m_glasses, {{}, uValue, solarTransmittance, lightTransmittance}, proposedName,
                     "glass from " + element.Name(), [](const TSBEMGlass &a, const TSBEMGlass &b) {
                         return a.UValue == b.UValue &&
                                a.TotalSolarTransmittance == b.TotalSolarTransmittance &&
                                a.LightTransmittance == b.LightTransmittance;
                     });
    CheckLine(ObjectHeader(name, ObjectGlass), element.Name(), "glass name");
}

std::string TSBEMDataWriter::OrientationName(long double azimuth) {
    return std::string(SBEMOrientationNames[OrientationIndex(azimuth)]);
}

// Counts up before returning, so successive calls on one writer give different numbers.
int TSBEMDataWriter::NextId() {
    return ++m_idCounter;
}

// An empty value writes no property at all. The text is checked before quoting, so positions refer
// to the text as given, but the line is measured after quoting because quotes add bytes. The
// stored value is final, and FileText must not quote it again.
void TSBEMDataWriter::AddProjectProperty(const std::string &key, const std::string &value,
                                         bool quoted) {
    if (value.empty())
        return;
    // This name serves only the error messages; the header in the file is fixed.
    const std::string project = m_projectName.empty() ? "SBEM-PROJECT" : m_projectName;
    CheckText(key, project, "key");
    CheckText(value, project, key);
    const std::string written = quoted ? SBEMQuoted(value) : value;
    CheckLine(PropertyLine(key, written), project, key);
    m_projectProperties.emplace_back(key, written);
}

// For an element that is not a building it returns false and leaves both outputs and the writer
// unchanged. Call it before AddProjectProperty if messages are to carry the building's name.
bool TSBEMDataWriter::ReadBuildingCompliance(const TElement &building, int &weather,
                                             int &powerFactor) {
    const auto *b = KindCast<const TElemBuilding>(&building);
    if (!b)
        return false;
    const TElemBuilding::TSBEMCodes codes = b->ResolveSBEMCodes();
    m_complianceType = codes.Compliance;
    m_buildingStage = codes.Stage;
    m_s6BuildingType = codes.S6BType;
    // Only a stored 1 counts as yes; every other value is written as no.
    m_accreditedConstruction = b->Get(TElemBuilding::SBEMBRS6AccredConst) == 1;
    m_naturalVentilationCredit = b->Get(TElemBuilding::SBEMBRS6NVCredit) == 1;
    // The project properties that follow are the building's: messages name it.
    m_projectName = b->Name();
    weather = codes.Weather;
    powerFactor = codes.PowerFactor;
    return true;
}

// The line end comes first, so the collected text starts with one and its last line stays open
// until FileText closes it.
void TSBEMDataWriter::AppendLine(const std::string &line) {
    m_objectsText += LineEnd + line;
}

// Checks key, value and finished line before appending, so a refused property leaves the collected
// text unchanged. Messages name the object begun last, so an object must be open.
void TSBEMDataWriter::AppendProperty(const std::string &key, const std::string &value) {
    CheckText(key, m_objectName, "key");
    CheckText(value, m_objectName, key);
    const std::string line = PropertyLine(key, value);
    CheckLine(line, m_objectName, key);
    AppendLine(line);
}

// A suffix separates several objects of one element: "Hall" with the suffix "N" becomes "Hall-N".
void TSBEMDataWriter::BeginObject(int objectKind, const TElement &element,
                                  const std::string &suffix) {
    BeginNamedObject(objectKind, suffix.empty() ? element.Name() : element.Name() + "-" + suffix);
}

// Sets the object name first, because the checks of later properties report under it. In the
// message for an empty name, the header of a nameless object starts with two quotes, a blank, an
// equals sign and a blank; cutting these five characters leaves the keyword.
void TSBEMDataWriter::BeginNamedObject(int objectKind, const std::string &name) {
    m_objectName = name;
    CheckText(name, name, "name");
    // The import names an unnamed block after its kind.
    if (TrimBlanks(name).empty())
        throw SBEMTextError("SBEM input not written: element \"" + name + "\" of kind " +
                            ObjectHeader("", objectKind).substr(5) +
                            ", name: empty, the import would name it after its kind");
    // The quoted header is measured, so doubled quotes and the keyword count towards the limit
    // too.
    CheckLine(ObjectHeader(name, objectKind), name, "name");
    // One empty line between two objects.
    if (!m_objectsText.empty())
        m_objectsText += LineEnd;
    AppendLine(ObjectHeader(name, objectKind));
}

void TSBEMDataWriter::WriteFloat(const std::string &key, long double value) {
    AppendProperty(key, SBEMFloatText(value));
}

void TSBEMDataWriter::WriteInteger(const std::string &key, int value) {
    AppendProperty(key, std::to_string(value));
}

void TSBEMDataWriter::WriteBool(const std::string &key, bool value) {
    AppendProperty(key, BoolToYesNo(value));
}

// An empty value still gets its line, unlike in AddProjectProperty, and stays without quotes.
void TSBEMDataWriter::WriteString(const std::string &key, const std::string &value, bool quoted) {
    CheckText(value, m_objectName, key); // positions count in the text as given
    AppendProperty(key, quoted ? SBEMQuoted(value) : value);
}

// Writes the closing mark. It does not check that an object is open, so the caller pairs it with
// BeginObject or BeginNamedObject.
void TSBEMDataWriter::EndObject() {
    AppendLine(EndLine);
}

// Assembles the whole file without changing the writer: comment head, project, compliance,
// constructions, glasses, then the objects in the order they were begun. The project and
// compliance blocks are always written, even with no property collected.
std::string TSBEMDataWriter::FileText() const {
    std::string text;
    const auto line = [&text](const std::string &l) { text += l + LineEnd; };
    const auto property = [&line](const std::string &key, const std::string &value) {
        line(PropertyLine(key, value));
    };
    line(Comment(""));
    line(Comment("Version " + TdmCalvane::ProgramTitle()));
    // Clock, when set, replaces the system time, which makes the output repeatable.
    line(Comment("Input file for SBEM created on " + DateText(Clock ? Clock() : NowDateTime())));
    line(Comment(""));

    line("");
    line(ObjectHeader("SBEM-PROJECT", ObjectGeneral));
    for (const auto &[key, value] : m_projectProperties)
        property(key, value);
    line(EndLine);

    line("");
    line(ObjectHeader("SBEM", ObjectCompliance));
    // at() throws on a code outside the table, so an unknown code stops the export instead of
    // writing a wrong keyword.
    property("TYPE",
             std::string(SBEMComplianceNames.at(static_cast<std::size_t>(m_complianceType))));
    // Type 1 writes the three BR-S6 properties and every other type writes BR-STAGE instead; the
    // two sets never appear together.
    if (m_complianceType == 1) {
        property("BR-S6-BTYPE",
                 std::string(SBEMBRS6BTypeNames.at(static_cast<std::size_t>(m_s6BuildingType))));
        property("BR-S6-NV-CREDIT", BoolToYesNo(m_naturalVentilationCredit));
        property("BR-S6-ACCRED-CONST", BoolToYesNo(m_accreditedConstruction));
    } else {
        property("BR-STAGE",
                 std::string(SBEMBRStageNames.at(static_cast<std::size_t>(m_buildingStage))));
    }
    line(EndLine);

    // Sorts a copy: the member keeps its order of arrival, on which the search by values in
    // FindOrAdd depends when several entries are equal.
    std::vector<TSBEMConstruction> sorted = m_constructions;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const TSBEMConstruction &a, const TSBEMConstruction &b) {
                         return LessText(a.Name, b.Name);
                     });
    const auto twoDecimals = [](long double v) { return SBEMFloatText(RoundTo(v, 2)); };
    for (const auto &c : sorted) {
        line("");
        line(ObjectHeader(c.Name, ObjectConstruction));
        property("TYPE", "U_VALUE");
        property("U-VALUE", twoDecimals(c.UValue));
        property("CM", ListText({twoDecimals(c.Cm), twoDecimals(c.Cm2)}));
        property("METAL-CLADDING", BoolToYesNo(c.MetalCladding));
        line(EndLine);
    }
    const auto threeDecimals = [](long double v) { return SBEMFloatText(RoundTo(v, 3)); };
    // Glasses are not sorted; they appear in the order they were added.
    for (const auto &g : m_glasses) {
        line("");
        line(ObjectHeader(g.Name, ObjectGlass));
        property("U-VALUE", threeDecimals(g.UValue));
        property("TOT-SOL-TRANS", threeDecimals(g.TotalSolarTransmittance));
        property("LIG-SOL-TRANS", threeDecimals(g.LightTransmittance));
        line(EndLine);
    }
    // The object text begins with a line end, which leaves one empty line after the block before
    // it, and the final line end closes its last line.
    return text + m_objectsText + LineEnd;
}

// Converts the complete text before touching the disk, so a refused text leaves an existing file
// as it was. The file name is remembered only after the write succeeded.
std::string TSBEMDataWriter::SaveToFile(const std::string &fileName) {
    if (fileName.empty())
        throw Error("SBEM input: no file name");
    std::string bytes;
    // Every text was checked as it came in; a failure here would be a fault of the checks.
    if (!TryUtf8ToCp1252(FileText(), bytes))
        throw SBEMTextError("SBEM input not written: a text Windows-1252 cannot carry");
    WriteFileAtomic(fileName, bytes, false);
    m_fileName = fileName;
    return fileName;
}

// Creates the folder if needed and returns a path inside it. A project at work/School.xyz gives
// School.inp; without a project path, or with an empty stem, a new GUID serves as the name, so
// each such call gives a different file.
std::string DefaultInputFileName(const std::string &userFolder, const std::string &projectPath) {
    const fs::path folder = fs::path(userFolder) / "bld" / "SBEM";
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec)
        throw Error("Cannot create the folder \"" + folder.string() + "\": " + ec.message());
    const std::string stem =
        projectPath.empty() ? std::string() : fs::path(projectPath).stem().string();
    return (folder / ((stem.empty() ? NewGuidText() : stem) + ".inp")).string();
}

} // namespace calv
