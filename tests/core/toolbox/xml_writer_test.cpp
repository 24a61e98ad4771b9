// The XML writer of the batch result file: Latin-1 bytes, escapes, references beyond Latin-1,
// and the one layout it writes.
#include "core/toolbox/xml_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace calv {
namespace {

TEST(XmlWriter, EscapesMarkupAndWritesLatin1OrReferences) {
    struct Case {
        const char *Utf8;
        std::string Expected;
    } cases[] = {
        {"A & B <1>", "A &amp; B &lt;1&gt;"},
        {"say \"x\", y", "say &quot;x&quot;, y"}, // commas stay as they are
        {"caf\xC3\xA9", "caf\xE9"},               // é: its Latin-1 byte
        {"\xE2\x82\xAC 5", "&#8364; 5"},          // € lies beyond Latin-1
        {"\xF0\x9F\x99\x82", "&#128578;"},        // four UTF-8 bytes, one reference
        {"\xC2\xA0|\xC3\xBF", "\xA0|\xFF"},       // the first and last Latin-1 letters
        {"bad \xFF byte", "bad &#65533; byte"},   // not UTF-8: the replacement character
        {"cut \xC3", "cut &#65533;"},             // a sequence cut short likewise
        {"it's", "it's"},
        // What XML 1.0 cannot carry, not even as a reference: the replacement character.
        {"a\x01"
         "b\x1F"
         "c\x7F"
         "d",
         "a&#65533;b&#65533;c\x7F"
         "d"},
        {"\xEF\xBF\xBE|\xEF\xBF\xBF|\xEF\xBF\xBD", "&#65533;|&#65533;|&#65533;"},
        {"tab\tline\nret\r", "tab\tline\nret\r"},
        {"\xC2\x85 \xED\x9F\xBF \xEE\x80\x80", "\x85 &#55295; &#57344;"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(XmlEscapeLatin1(c.Utf8), c.Expected) << c.Utf8;
}

TEST(XmlWriter, NestsTwoBlanksDeepOneElementALine) {
    TXmlWriter xml;
    xml.Open("Root", {{"ver", "1"}});
    xml.Open("ta", {{"name", "A&B"}, {"count", "0"}});
    xml.Leaf("cols", {{"count", "2"}}, "x[Float;8],y[String;21]");
    xml.Leaf("row", {{"id", "1"}}, "");
    xml.Close();
    xml.Open("ta", {});
    // Finish closes what is still open.
    EXPECT_EQ(xml.Finish(), "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n"
                            "<Root ver=\"1\">\n"
                            "  <ta name=\"A&amp;B\" count=\"0\">\n"
                            "    <cols count=\"2\">x[Float;8],y[String;21]</cols>\n"
                            "    <row id=\"1\"/>\n"
                            "  </ta>\n"
                            "  <ta>\n"
                            "  </ta>\n"
                            "</Root>\n");
}

} // namespace
} // namespace calv
