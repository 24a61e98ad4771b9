/*
 * Keeps a settings file in memory as an ordered list of sections, each an ordered list of key and
 * value text, and turns that text into numbers and flags on request. Loading runs through
 * SetStrings and saving through GetStrings; both work on the shared m_sections list, with m_index
 * beside it to find a section by upper-cased name. A step that adds or removes a section must keep
 * the two in agreement. The base class builds its typed reads and writes on ReadString and
 * WriteString, while the Ini functions at the end add reads that can report or throw on failure.
 */
#include "core/toolbox/ini_file.h"

#include "core/toolbox/error.h"
#include "core/toolbox/text_file.h"

#include <algorithm>
#include <filesystem>
#include <utility>

namespace calv {

// ---- TCustomIniFile ---------------------------------------------------------------------------

bool TCustomIniFile::ValueExists(const std::string &section, const std::string &key) const {
    const TAString keys = ReadSection(section);
    return std::any_of(keys.begin(), keys.end(),
                       [&](const std::string &k) { return SameText(k, TrimControls(key)); });
}

std::int32_t TCustomIniFile::ReadInteger(const std::string &section, const std::string &key,
                                         std::int32_t def) const {
    return TextToIntDef(ReadString(section, key, ""), def);
}

void TCustomIniFile::WriteInteger(const std::string &section, const std::string &key,
                                  std::int32_t value) {
    WriteString(section, key, IntToText(value));
}

bool TCustomIniFile::ReadBool(const std::string &section, const std::string &key, bool def) const {
    // Goes through the integer read: def becomes 1 or 0, and a stored number other than 0 counts
    // as true, so 2 reads as true.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const std::string &section, const std::string &key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

long double TCustomIniFile::ReadFloat(const std::string &section, const std::string &key,
                                      long double def) const {
    return TextToFloatDef(ReadString(section, key, ""), def);
}

void TCustomIniFile::WriteFloat(const std::string &section, const std::string &key,
                                long double value) {
    WriteString(section, key, FloatToText(value));
}

// ---- TMemIniFileEx ----------------------------------------------------------------------------

TMemIniFileEx::TMemIniFileEx(std::string fileName) : m_fileName(std::move(fileName)) {
    LoadValues();
}

void TMemIniFileEx::LoadValues() {
    std::error_code ec;
    // The error_code overload keeps a failed file check from throwing; a name that is empty or is
    // not a regular file leaves an empty object instead.
    if (!m_fileName.empty() && std::filesystem::is_regular_file(m_fileName, ec))
        SetStrings(ReadTextFileLines(m_fileName));
    else
        Clear();
}

// Parses the lines in one pass, filing each key under the latest section header seen. Blank lines,
// lines starting with ';', lines without '=' and keys ahead of the first header are not stored, so
// GetStrings and UpdateFile won't bring them back.
void TMemIniFileEx::SetStrings(const TAString &lines) {
    Clear();
    Section *current = nullptr;
    for (const auto &raw : lines) {
        const std::string line = TrimControls(raw);
        if (line.empty() || line[0] == ';')
            continue;
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            AppendSection(line.substr(1, line.size() - 2));
            // Refreshed after each append, because growing m_sections can move its elements and
            // leave the old pointer dangling.
            current = &m_sections.back();
            continue;
        }
        // Only the first '=' splits the line: "path=a=b" gives key "path" and value "a=b".
        const auto eq = line.find('=');
        if (current == nullptr || eq == std::string::npos)
            continue;
        current->lines.push_back(
            {TrimControls(line.substr(0, eq)), TrimControls(line.substr(eq + 1))});
    }
}

TAString TMemIniFileEx::GetStrings() const {
    TAString out;
    for (const auto &s : m_sections) {
        out.push_back("[" + s.name + "]");
        for (const auto &l : s.lines)
            out.push_back(l.key + "=" + l.value);
        out.emplace_back();
    }
    return out;
}

void TMemIniFileEx::UpdateFile() {
    TextFileWriter w;
    for (const auto &line : GetStrings())
        w.WriteLine(line);
    w.Commit(m_fileName);
}

const TMemIniFileEx::Section *TMemIniFileEx::FindSection(const std::string &name) const {
    const auto it = m_index.find(UpperCase(name));
    return it == m_index.end() ? nullptr : &m_sections[it->second];
}

void TMemIniFileEx::AppendSection(const std::string &name) {
    m_sections.push_back({name, {}});
    // emplace leaves an existing entry alone, so when a name occurs twice the index keeps pointing
    // at the first section.
    m_index.emplace(UpperCase(name), m_sections.size() - 1);
}

void TMemIniFileEx::Reindex() {
    m_index.clear();
    for (std::size_t i = 0; i < m_sections.size(); ++i)
        m_index.emplace(UpperCase(m_sections[i].name), i);
}

TMemIniFileEx::Section *TMemIniFileEx::FindSection(const std::string &name) {
    // as_const picks the const overload; without it this method would call itself without end.
    // Casting the const away is allowed because the object isn't const here.
    return const_cast<Section *>(std::as_const(*this).FindSection(name));
}

// Walks the keys in stored order, so of two equal keys the first one answers.
std::string TMemIniFileEx::ReadString(const std::string &section, const std::string &key,
                                      const std::string &def) const {
    if (const Section *s = FindSection(section))
        for (const auto &l : s->lines)
            if (SameText(l.key, key))
                return l.value;
    return def;
}

void TMemIniFileEx::WriteString(const std::string &section, const std::string &key,
                                const std::string &value) {
    Section *s = FindSection(section);
    if (s == nullptr) {
        AppendSection(section);
        s = &m_sections.back();
    }
    for (auto &l : s->lines)
        if (SameText(l.key, key)) {
            // Replaces the key text as well, so the stored spelling becomes the caller's while the
            // line keeps its position.
            l = {key, value};
            return;
        }
    s->lines.push_back({key, value});
}

TAString TMemIniFileEx::ReadSection(const std::string &section) const {
    TAString out;
    if (const Section *s = FindSection(section))
        for (const auto &l : s->lines)
            out.push_back(TrimControls(l.key));
    return out;
}

bool TMemIniFileEx::ValueExists(const std::string &section, const std::string &key) const {
    // ReadSection's test without its copy of every key.
    const Section *s = FindSection(section);
    if (s == nullptr)
        return false;
    const std::string_view wanted = TrimControlsView(key);
    return std::any_of(s->lines.begin(), s->lines.end(),
                       [&](const Line &l) { return SameText(TrimControlsView(l.key), wanted); });
}

TAString TMemIniFileEx::ReadSections() const {
    TAString out;
    for (const auto &s : m_sections)
        out.push_back(s.name);
    return out;
}

TAString TMemIniFileEx::ReadSectionValues(const std::string &section) const {
    TAString out;
    if (const Section *s = FindSection(section))
        for (const auto &l : s->lines)
            out.push_back(l.key + "=" + l.value);
    return out;
}

// Removes the first match only; a later line with the same key then becomes the one ReadString
// finds.
void TMemIniFileEx::DeleteKey(const std::string &section, const std::string &key) {
    if (Section *s = FindSection(section)) {
        auto it = std::find_if(s->lines.begin(), s->lines.end(),
                               [&](const Line &l) { return SameText(l.key, key); });
        if (it != s->lines.end())
            s->lines.erase(it);
    }
}

void TMemIniFileEx::EraseSection(const std::string &section) {
    auto it = std::find_if(m_sections.begin(), m_sections.end(),
                           [&](const Section &s) { return SameText(s.name, section); });
    if (it != m_sections.end()) {
        m_sections.erase(it);
        // Erasing shifts later sections down, so their stored positions are stale: with A, B, C,
        // removing B moves C from 2 to 1. The rebuild also brings up a second section of the
        // erased name, if there is one.
        Reindex();
    }
}

void TMemIniFileEx::AddSection(const std::string &name) {
    AppendSection(name);
}

void TMemIniFileEx::Clear() {
    m_sections.clear();
    m_index.clear();
}

bool TMemIniFileEx::TryReadFloat(const std::string &section, const std::string &key,
                                 long double &value, bool abortOnError) const {
    return IniTryReadFloat(*this, section, key, value, abortOnError);
}

bool TMemIniFileEx::TryReadInteger(const std::string &section, const std::string &key,
                                   std::int32_t &value, bool abortOnError) const {
    return IniTryReadInteger(*this, section, key, value, abortOnError);
}

void TMemIniFileEx::TryReadFloatList(int first, const std::string &section, const std::string &key,
                                     std::span<long double> values, bool abortOnError) const {
    IniTryReadFloatList(*this, first, section, key, values, abortOnError);
}

bool TMemIniFileEx::TryReadFloatArray(int first, const std::string &section, const std::string &key,
                                      std::span<long double> values, long double def) const {
    return IniTryReadFloatArray(*this, first, section, key, values, def, true);
}

// ---- typed reads ------------------------------------------------------------------------------

namespace {
// Gives the Ini functions one failure path: it either throws SilentAbort or yields false, so the
// flag decides whether a caller has to test the result.
bool Fail(bool abortOnError) {
    if (abortOnError)
        throw SilentAbort();
    return false;
}
} // namespace

bool IniTryReadFloat(const TCustomIniFile &ini, const std::string &section, const std::string &key,
                     long double &value, bool abortOnError) {
    if (!ini.ValueExists(section, key))
        return Fail(abortOnError);
    // Parsing goes into a local, so value keeps its old content unless the whole read succeeds.
    long double v = 0;
    if (!TryTextToFloat(ini.ReadString(section, key, ""), v))
        return Fail(abortOnError);
    value = v;
    return true;
}

bool IniTryReadInteger(const TCustomIniFile &ini, const std::string &section,
                       const std::string &key, std::int32_t &value, bool abortOnError) {
    if (!ini.ValueExists(section, key))
        return Fail(abortOnError);
    std::int32_t v = 0;
    if (!TryTextToInt(ini.ReadString(section, key, ""), v))
        return Fail(abortOnError);
    value = v;
    return true;
}

void IniTryReadFloatList(const TCustomIniFile &ini, int first, const std::string &section,
                         const std::string &key, std::span<long double> values, bool abortOnError) {
    if (!ini.ValueExists(section, key)) {
        Fail(abortOnError);
        return;
    }
    std::string text = TrimBlanks(ini.ReadString(section, key, ""));
    // Stops at whichever runs out first, the slots or the text, and relies on CutToken to shorten
    // text. With first 1, four slots and "5, 7", values[1] becomes 5 and values[2] becomes 7 while
    // the other two stay as they were. A negative first counts as 0.
    for (std::size_t i = static_cast<std::size_t>(std::max(first, 0));
         i < values.size() && !text.empty(); ++i) {
        long double v = 0;
        if (!TryTextToFloat(TrimBlanks(CutToken(text, ",")), v)) {
            // Numbers stored before the bad token stay in values.
            Fail(abortOnError);
            return;
        }
        values[i] = v;
    }
}

bool IniTryReadFloatArray(const TCustomIniFile &ini, int first, const std::string &section,
                          const std::string &key, std::span<long double> values, long double def,
                          bool checkCount) {
    // Filling first means that a missing key, and the slots below first, leave def behind.
    FillArrayDefault(values, def);
    if (!ini.ValueExists(section, key))
        return false;
    const TAString items = SplitCommaText(TrimBlanks(ini.ReadString(section, key, "")));
    // Signed arithmetic lets a first beyond the end give a negative count, which no list size
    // equals. Five values with first 2 leave 3 slots, so "1,2,3" passes the count check and "1,2"
    // is refused.
    const auto slots = static_cast<std::ptrdiff_t>(values.size()) - first;
    if (checkCount && static_cast<std::ptrdiff_t>(items.size()) != slots)
        return false;
    for (std::size_t k = 0; k < items.size(); ++k) {
        const auto idx = static_cast<std::ptrdiff_t>(first) + static_cast<std::ptrdiff_t>(k);
        long double v = 0;
        if (idx < 0 || idx >= static_cast<std::ptrdiff_t>(values.size()) ||
            !TryTextToFloat(items[k], v)) {
            // With the count checked the result is all or nothing; without it, values read before
            // the failure remain, and a list shorter than the slots is accepted.
            if (checkCount)
                FillArrayDefault(values, def);
            return false;
        }
        values[static_cast<std::size_t>(idx)] = v;
    }
    return true;
}

void FillArrayDefault(std::span<long double> values, long double def) {
    std::fill(values.begin(), values.end(), def);
}

} // namespace calv
