#pragma once
// The list of recently used projects: newest first, no duplicates, at most ten entries, kept in
// the settings file.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace calv {
class TCustomIniFile;
}

namespace calv::ui {

class TRecentFiles {
public:
    static constexpr std::size_t MaxEntries = 10;

    // The path at the top; an entry already listed moves there; the oldest beyond the limit
    // goes.
    void MoveToTop(const std::string &path);
    // The path at the top unless it is listed already (then it stays where it is).
    void AddIfMissing(const std::string &path);
    void Remove(const std::string &path);
    bool Contains(const std::string &path) const;
    std::optional<std::string> First() const;
    const std::vector<std::string> &Entries() const { return m_entries; }

    // Keys "File1" .. "File10" of the section; empty keys and duplicates are skipped.
    void Load(const TCustomIniFile &ini, const std::string &section);
    void Save(TCustomIniFile &ini, const std::string &section) const;

private:
    std::vector<std::string> m_entries;
};

} // namespace calv::ui
