#include "core/toolbox/xml_writer.h"

#include <cstddef>

namespace calv {

namespace {

constexpr std::string_view Indent = "  ";

// The code point starting at text[i] and its length; an invalid sequence gives its first byte.
std::pair<char32_t, std::size_t> DecodeAt(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b0 = byte(i);
    std::size_t length = 0;
    char32_t cp = 0;
    if (b0 < 0x80)
        return {b0, 1};
    if ((b0 & 0xE0) == 0xC0) {
        length = 2;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4;
        cp = b0 & 0x07;
    } else {
        return {b0, 1};
    }
    if (i + length > text.size())
        return {b0, 1};
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return {b0, 1};
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    static constexpr char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < Smallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return {b0, 1};
    return {cp, length};
}

} // namespace

std::string XmlEscapeLatin1(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto [cp, length] = DecodeAt(utf8, i);
        i += length;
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
            if (cp <= 0xFF)
                out += static_cast<char>(static_cast<unsigned char>(cp));
            else
                out += "&#" + std::to_string(static_cast<unsigned long>(cp)) + ';';
        }
    }
    return out;
}

TXmlWriter::TXmlWriter() : m_text("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n") {}

void TXmlWriter::StartTag(std::string_view name, const TXmlAttributes &attributes) {
    for (std::size_t k = 0; k < m_open.size(); ++k)
        m_text += Indent;
    m_text += '<';
    m_text += name;
    for (const auto &[key, value] : attributes)
        m_text += ' ' + key + "=\"" + XmlEscapeLatin1(value) + '"';
}

void TXmlWriter::Open(std::string_view name, const TXmlAttributes &attributes) {
    StartTag(name, attributes);
    m_text += ">\n";
    m_open.emplace_back(name);
}

void TXmlWriter::Close() {
    if (m_open.empty())
        return;
    const std::string name = std::move(m_open.back());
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
    m_text += XmlEscapeLatin1(text);
    m_text += "</";
    m_text += name;
    m_text += ">\n";
}

std::string TXmlWriter::Finish() {
    while (!m_open.empty())
        Close();
    return std::move(m_text);
}

} // namespace calv
