/*
 * Keeps a list of paths with the newest in front and copies it to and from numbered keys of an ini
 * section. MoveToTop keeps it free of duplicates and within MaxEntries; Load fills the list
 * through its own checks, in key order.
 */
#include "ui/recent_files.h"

#include "core/toolbox/ini_file.h"

#include <algorithm>

namespace calv::ui {

namespace {

std::string Key(std::size_t i) {
    return "File" + std::to_string(i + 1);
}

} // namespace

void TRecentFiles::MoveToTop(const std::string &path) {
    Remove(path);
    m_entries.insert(m_entries.begin(), path);
    if (m_entries.size() > MaxEntries)
        m_entries.resize(MaxEntries);
}

void TRecentFiles::AddIfMissing(const std::string &path) {
    if (!Contains(path))
        MoveToTop(path);
}

void TRecentFiles::Remove(const std::string &path) {
    std::erase(m_entries, path);
}

bool TRecentFiles::Contains(const std::string &path) const {
    return std::find(m_entries.begin(), m_entries.end(), path) != m_entries.end();
}

std::optional<std::string> TRecentFiles::First() const {
    if (m_entries.empty())
        return std::nullopt;
    return m_entries.front();
}

void TRecentFiles::Load(const TCustomIniFile &ini, const std::string &section) {
    m_entries.clear();
    for (std::size_t i = 0; i < MaxEntries; ++i) {
        const std::string path = ini.ReadString(section, Key(i), "");
        if (!path.empty() && !Contains(path))
            m_entries.push_back(path);
    }
}

void TRecentFiles::Save(TCustomIniFile &ini, const std::string &section) const {
    // Goes over all ten keys, not just the entries: with three entries File4 to File10 are
    // deleted, so a shortened list leaves no old paths behind.
    for (std::size_t i = 0; i < MaxEntries; ++i) {
        if (i < m_entries.size())
            ini.WriteString(section, Key(i), m_entries[i]);
        else
            ini.DeleteKey(section, Key(i));
    }
}

} // namespace calv::ui
