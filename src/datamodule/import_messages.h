#pragma once
// The messages of an SBEM import in the user's language. The reader writes its messages in
// English, as the engine's files are; the program shows them translated, a message of its own
// kind found by its fixed words and its values kept as they were read.
#include <functional>
#include <string>

namespace calv {

// translate(key, french default): the dictionary's text of the key in the user's language, with
// "%1", "%2", "%3" where the message's values go. A line of no known kind comes back unchanged.
std::string TranslateImportMessage(
    const std::string &line,
    const std::function<std::string(const std::string &, const std::string &)> &translate);

} // namespace calv
