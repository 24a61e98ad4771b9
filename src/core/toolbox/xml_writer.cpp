/*
 * Builds an XML document by appending to one string, while a stack of open element names gives
 * both the indentation and the closing tags. Open pushes a name, Close pops it, and Leaf writes a
 * whole element without touching the stack. Attribute values and texts pass through the escaping;
 * element and attribute names are written as given, so they must already be valid XML names.
 */
#include "core/toolbox/xml_writer.h"

#include "core/toolbox/codepage.h"

#include <cstddef>

namespace calv {

namespace {

constexpr std::string_view Indent = "  ";

} // namespace

namespace {

// The characters an XML 1.0 document may hold at all, even as references: a reader refuses the
// whole document for one control character.
bool IsXmlChar(char32_t cp) {
    return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) ||
           (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
}

void AppendEscaped(std::string &out, std::string_view utf8) {
    for (std::size_t i = 0; i < utf8.size();) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        // ASCII is taken directly; for other bytes NextUtf8CodePoint must move i on, since the
        // loop has no step of its own.
        char32_t cp = byte < 0x80 ? utf8[i++] : NextUtf8CodePoint(utf8, i);
        if (!IsXmlChar(cp))
            cp = 0xFFFD;
        switch (cp) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            // Latin-1 characters become one byte, larger ones a reference: U+00E9 is written as
            // byte 0xE9, U+20AC as "&#8364;".
            if (cp <= 0xFF)
                out += static_cast<char>(static_cast<unsigned char>(cp));
            else
                out += "&#" + std::to_string(static_cast<unsigned long>(cp)) + ';';
        }
    }
}

} // namespace

std::string XmlEscapeLatin1(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    AppendEscaped(out, utf8);
    return out;
}

TXmlWriter::TXmlWriter() : m_text("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n") {}

void TXmlWriter::StartTag(std::string_view name, const TXmlAttributes &attributes) {
    for (std::size_t k = 0; k < m_open.size(); ++k)
        m_text += Indent;
    m_text += '<';
    m_text += name;
    for (const auto &[key, value] : attributes) {
        m_text += ' ';
        m_text += key;
        m_text += "=\"";
        AppendEscaped(m_text, value);
        m_text += '"';
    }
}

void TXmlWriter::Open(std::string_view name, const TXmlAttributes &attributes) {
    StartTag(name, attributes);
    m_text += ">\n";
    // Pushed only after the start tag is written, because StartTag indents by the number of
    // elements already open.
    m_open.emplace_back(name);
}

void TXmlWriter::Close() {
    if (m_open.empty())
        return;
    const std::string name = std::move(m_open.back());
    // Popped before indenting, so that the end tag lines up with its start tag.
    m_open.pop_back();
    for (std::size_t k = 0; k < m_open.size(); ++k)
        m_text += Indent;
    m_text += "</" + name + ">\n";
}

void TXmlWriter::Leaf(std::string_view name, const TXmlAttributes &attributes,
                      std::string_view text) {
    StartTag(name, attributes);
    if (text.empty()) {
        m_text += "/>\n";
        return;
    }
    m_text += '>';
    AppendEscaped(m_text, text);
    m_text += "</";
    m_text += name;
    m_text += ">\n";
}

std::string TXmlWriter::Finish() {
    while (!m_open.empty())
        Close();
    // The text is moved out and the declaration comes from the constructor alone, so one writer
    // serves one document.
    return std::move(m_text);
}

} // namespace calv
