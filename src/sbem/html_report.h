#pragma once
// The engine's HTML reports as the run dialog's frame shows them, and the frame's history of
// positions, both without the viewer.
#include <optional>
#include <string>
#include <vector>

namespace calv {

// The report's text for the viewer: every "<object" given a size of 500 × 300, every square-metre
// superscript "<sup>2</p>" closed before its paragraph ends, every width="107" made "77" (letter
// case ignored); then the embedded objects themselves left out, since the viewer shows none.
std::string PrepareEngineReport(const std::string &html);

// The positions the back and forward buttons return to. A followed link records where the
// reader was; back goes to the last recorded position, forward to the one after it.
class THtmlHistory {
public:
    // Before a link is followed: entries after the current one go, the position is appended.
    void LinkFollowed(const std::string &position);
    // The position to go to; nothing when the button is off.
    std::optional<std::string> Back();
    std::optional<std::string> Forward();
    bool CanGoBack() const { return m_index >= 0; }
    bool CanGoForward() const { return m_index < static_cast<int>(m_entries.size()) - 1; }

private:
    std::vector<std::string> m_entries;
    int m_index = -1;
};

} // namespace calv
