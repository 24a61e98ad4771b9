/*
 * Declares an abstract settings store and one implementation that holds the whole file in memory.
 * Callers use the typed reads and writes of the base class, which reduce to the virtual ReadString
 * and WriteString, so a new kind of store supplies text access and inherits the conversions. The
 * free Ini functions take such a store by base reference and, unlike the plain reads, can signal
 * failure instead of falling back silently. Changes outlast the object only if UpdateFile is
 * called before it goes.
 */
#pragma once
// Settings files of sections and "key=value" lines, and the typed reads used on them.
#include "core/toolbox/helpers.h"

#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace calv {

// The reads and writes every settings file offers.
class TCustomIniFile {
public:
    virtual ~TCustomIniFile() = default;
    virtual std::string ReadString(const std::string &section, const std::string &key,
                                   const std::string &def) const = 0;
    virtual void WriteString(const std::string &section, const std::string &key,
                             const std::string &value) = 0;
    virtual TAString ReadSection(const std::string &section) const = 0;
    virtual TAString ReadSections() const = 0;
    virtual TAString ReadSectionValues(const std::string &section) const = 0;
    virtual void DeleteKey(const std::string &section, const std::string &key) = 0;
    virtual void EraseSection(const std::string &section) = 0;
    virtual void UpdateFile() = 0;

    // Virtual so that a store can answer from its own data; this version copies the section's keys
    // through ReadSection.
    virtual bool ValueExists(const std::string &section, const std::string &key) const;
    std::int32_t ReadInteger(const std::string &section, const std::string &key,
                             std::int32_t def) const;
    void WriteInteger(const std::string &section, const std::string &key, std::int32_t value);
    bool ReadBool(const std::string &section, const std::string &key, bool def) const;
    void WriteBool(const std::string &section, const std::string &key, bool value);
    long double ReadFloat(const std::string &section, const std::string &key,
                          long double def) const;
    void WriteFloat(const std::string &section, const std::string &key, long double value);
};

// A settings file read whole into memory at creation; writes stay in memory until UpdateFile.
class TMemIniFileEx : public TCustomIniFile {
public:
    explicit TMemIniFileEx(std::string fileName);

    const std::string &FileName() const { return m_fileName; }
    // Replaces the content in memory, unsaved writes included, with what the file holds now, or
    // with nothing if there is no regular file.
    void LoadValues();
    void SetStrings(const TAString &lines);
    TAString GetStrings() const;
    void UpdateFile() override;

    std::string ReadString(const std::string &section, const std::string &key,
                           const std::string &def) const override;
    void WriteString(const std::string &section, const std::string &key,
                     const std::string &value) override;
    TAString ReadSection(const std::string &section) const override;
    bool ValueExists(const std::string &section, const std::string &key) const override;
    TAString ReadSections() const override;
    TAString ReadSectionValues(const std::string &section) const override;
    void DeleteKey(const std::string &section, const std::string &key) override;
    void EraseSection(const std::string &section) override;
    // Adds without checking for the name: a repeated name shows twice in ReadSections while
    // lookups stay with the first.
    void AddSection(const std::string &name);
    // Empties memory only; the file keeps its text until UpdateFile.
    void Clear();

    bool TryReadFloat(const std::string &section, const std::string &key, long double &value,
                      bool abortOnError) const;
    bool TryReadInteger(const std::string &section, const std::string &key, std::int32_t &value,
                        bool abortOnError) const;
    // Returns nothing, so with abortOnError false a caller can't tell a short or broken list from
    // a full one.
    void TryReadFloatList(int first, const std::string &section, const std::string &key,
                          std::span<long double> values, bool abortOnError) const;
    bool TryReadFloatArray(int first, const std::string &section, const std::string &key,
                           std::span<long double> values, long double def) const;

private:
    struct Line {
        std::string key, value;
    };
    struct Section {
        std::string name;
        // A vector and not a map, so keys keep file order and repeated keys survive a load and
        // save.
        std::vector<Line> lines;
    };
    // The result points into m_sections and is valid until a section is added or removed; null
    // means no such section.
    const Section *FindSection(const std::string &name) const;
    Section *FindSection(const std::string &name);

    void AppendSection(const std::string &name);
    void Reindex();

    std::string m_fileName;
    std::vector<Section> m_sections;
    // Upper-cased name -> position of the first section of that name, so reading a file of many
    // sections stays linear.
    std::unordered_map<std::string, std::size_t> m_index;
};

bool IniTryReadFloat(const TCustomIniFile &ini, const std::string &section, const std::string &key,
                     long double &value, bool abortOnError);
bool IniTryReadInteger(const TCustomIniFile &ini, const std::string &section,
                       const std::string &key, std::int32_t &value, bool abortOnError);
void IniTryReadFloatList(const TCustomIniFile &ini, int first, const std::string &section,
                         const std::string &key, std::span<long double> values, bool abortOnError);
// checkCount decides how strict the read is: when set, the number of items must equal the slots
// from first on, and a failure leaves all of values at def.
bool IniTryReadFloatArray(const TCustomIniFile &ini, int first, const std::string &section,
                          const std::string &key, std::span<long double> values, long double def,
                          bool checkCount);
void FillArrayDefault(std::span<long double> values, long double def);

} // namespace calv
