#pragma once
// Rich dictionary entries of the reports hold RTF; the report pages take a small HTML subset.
// This converter knows what those entries use: bold, italic, the colour table and \cfN,
// \'xx bytes (Windows-1252), \uN, superscript, the symbol font's θ, bullet paragraphs, \par,
// \line and \tab. Every other control word and destination is skipped; text is escaped.
#include <string>
#include <string_view>

namespace calv {

struct TRtfConversion {
    std::string Html;  // b, i, sup, span style="color:#rrggbb", p, ul/li, br
    std::string Plain; // paragraphs on lines, bullets as "• "
};

TRtfConversion RtfToHtml(std::string_view rtf);

// A text that starts with "{\rtf" or holds a control word: a fragment such as " max \i0 30".
bool LooksLikeRtf(std::string_view text);

} // namespace calv
