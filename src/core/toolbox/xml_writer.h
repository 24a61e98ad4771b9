#pragma once
// A small writer of XML text in ISO-8859-1: elements nested two blanks deep, one per line,
// attributes and texts escaped, characters beyond Latin-1 written as numeric references.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace calv {

using TXmlAttributes = std::vector<std::pair<std::string, std::string>>;

class TXmlWriter {
public:
    // Starts the text with the declaration of version 1.0 and encoding "iso-8859-1".
    TXmlWriter();

    // An element holding further elements; closed by Close.
    void Open(std::string_view name, const TXmlAttributes &attributes = {});
    void Close();
    // An element holding text only, on one line.
    void Leaf(std::string_view name, const TXmlAttributes &attributes, std::string_view text);

    // Closes what is still open; the bytes of the document.
    std::string Finish();

private:
    void StartTag(std::string_view name, const TXmlAttributes &attributes);

    std::string m_text;
    std::vector<std::string> m_open;
};

// UTF-8 text as ISO-8859-1 character data: "&", "<", ">" and '"' escaped, a character above
// U+00FF as "&#N;" (decimal); a byte that starts no UTF-8 sequence, and a character XML 1.0
// cannot carry (controls but tab, line feed and carriage return; U+FFFE, U+FFFF), as U+FFFD.
std::string XmlEscapeLatin1(std::string_view utf8);

} // namespace calv
