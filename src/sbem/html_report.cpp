/*
 * Rewrites the engine's HTML by plain text replacement, without parsing it, and keeps the viewer's
 * back and forward positions as a list with an index. Searches run on a lower-case copy while the
 * output is cut from the original, so the letter case of the remaining text survives.
 */
#include "sbem/html_report.h"

#include "core/toolbox/helpers.h"

#include <string_view>

namespace calv {

namespace {

// Every occurrence of what, ASCII case folded, replaced by with.
std::string ReplaceAllText(const std::string &text, std::string_view what, std::string_view with) {
    // Offsets found in the folded copy are used on the original, which works because ASCII folding
    // keeps the length.
    const std::string lower = LowerCase(text);
    const std::string key = LowerCase(what);
    std::string out;
    out.reserve(text.size());
    std::size_t from = 0;
    for (std::size_t at = lower.find(key); at != std::string::npos; at = lower.find(key, from)) {
        out.append(text, from, at - from);
        out.append(with);
        // The search goes on in the source, not in what was appended, so a replacement that itself
        // contains the key is not matched again. An empty key would never advance.
        from = at + key.size();
    }
    out.append(text, from, std::string::npos);
    return out;
}

// Removes each <object …>…</object> (or an unclosed one to the end).
std::string WithoutObjects(const std::string &text) {
    const std::string lower = LowerCase(text);
    std::string out;
    std::size_t from = 0;
    for (std::size_t at = lower.find("<object"); at != std::string::npos;
         at = lower.find("<object", from)) {
        out.append(text, from, at - from);
        const std::size_t close = lower.find("</object>", at);
        // 9 is the length of "</object>".
        from = close == std::string::npos ? text.size() : close + 9;
    }
    out.append(text, from, std::string::npos);
    return out;
}

} // namespace

std::string PrepareEngineReport(const std::string &html) {
    std::string text = ReplaceAllText(html, "<object", "<object width=\"500\" height=\"300\"");
    text = ReplaceAllText(text, "<sup>2</p>", "<sup>2</sup></p>");
    text = ReplaceAllText(text, "width=\"107\"", "width=\"77\"");
    return WithoutObjects(text);
}

void THtmlHistory::LinkFollowed(const std::string &position) {
    // After going back from B in A, B the index is 0; following C makes it 1, the resize keeps
    // only A, and the list becomes A, C.
    ++m_index;
    m_entries.resize(static_cast<std::size_t>(m_index));
    m_entries.push_back(position);
    m_index = static_cast<int>(m_entries.size()) - 1;
}

std::optional<std::string> THtmlHistory::Back() {
    if (!CanGoBack())
        return std::nullopt;
    // With A and B recorded the index is 1: the first call gives B and leaves 0, the second gives
    // A and leaves -1, which turns the button off.
    return m_entries[static_cast<std::size_t>(m_index--)];
}

std::optional<std::string> THtmlHistory::Forward() {
    if (!CanGoForward())
        return std::nullopt;
    return m_entries[static_cast<std::size_t>(++m_index)];
}

} // namespace calv
