/*
 * Turns an RTF text into a small HTML subset and into plain text, in two steps. The scan goes once
 * over the characters, keeps the current formatting on a stack that follows the braces, and
 * gathers stretches of equally formatted text into paragraphs; the second step writes both outputs
 * from those paragraphs. Colour and font tables are read by the same scan, so they act only on
 * text that comes after them. Formatting is looked up at the moment text is added, not when it is
 * written out.
 */
#include "reports/rtf_html.h"

#include "core/toolbox/codepage.h"
#include "reports/report_document.h"

#include <cctype>
#include <cstdio>
#include <map>
#include <vector>

namespace calv {

namespace {

// Saved whole at each '{' and put back at the matching '}', so a change made inside a group ends
// with it. What must outlive a group, such as the tables read, belongs in the reader instead.
struct TState {
    bool Bold = false;
    bool Italic = false;
    bool Super = false;
    int Color = 0;
    int Font = 0;
    bool Skip = false; // a destination whose text is not shown
    int UnicodeSkip = 1;
};

struct TRun {
    std::string Text;
    bool Bold = false, Italic = false, Super = false;
    std::string Color; // "#rrggbb", empty for the default
};

struct TParagraph {
    std::vector<TRun> Runs;
    bool Bullet = false;
};

// Encodes a 16-bit code in one to three bytes. 0x3B8 (θ) takes the second branch: 0x3B8 >> 6 is
// 0x0E and gives CE, the low six bits 0x38 give B8.
std::string Utf8Of(unsigned code) {
    std::string out;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

class TRtfReader {
public:
    // One paragraph exists from the start, so back() is valid even for text before the first \par
    // and for empty input.
    explicit TRtfReader(std::string_view rtf) : m_in(rtf) { m_paragraphs.emplace_back(); }

    TRtfConversion Convert() {
        Read();
        return Emit();
    }

private:
    // Joins the text to the last run when all formatting agrees, otherwise opens a new one.
    // Colours are compared as resolved strings, so two table entries with the same colour do not
    // split a run.
    void Add(const std::string &text) {
        if (m_state.Skip || text.empty())
            return;
        TParagraph &p = m_paragraphs.back();
        const std::string color = ColorOf(m_state.Color);
        if (!p.Runs.empty()) {
            TRun &last = p.Runs.back();
            if (last.Bold == m_state.Bold && last.Italic == m_state.Italic &&
                last.Super == m_state.Super && last.Color == color) {
                last.Text += text;
                return;
            }
        }
        p.Runs.push_back({text, m_state.Bold, m_state.Italic, m_state.Super, color});
    }

    std::string ColorOf(int index) const {
        // Entry 0 stands for the default colour and is never looked up; an index past the table
        // also gives the default.
        if (index <= 0 || static_cast<std::size_t>(index) >= m_colors.size())
            return {};
        return m_colors[static_cast<std::size_t>(index)];
    }

    bool SymbolFont() const {
        const auto it = m_symbolFonts.find(m_state.Font);
        // Fragments without a font table write their θ in font 2.
        return it != m_symbolFonts.end() ? it->second
                                         : (m_fontTableSeen ? false : m_state.Font == 2);
    }

    void AddByte(unsigned char byte) {
        if (SymbolFont()) {
            // The symbol font's θ: "q", or the double-byte pair a1 c2 of the fragments.
            if (byte == 'q') {
                Add("\u03B8");
                return;
            }
            if (byte == 0xA1) {
                m_pendingLead = true;
                return;
            }
            if (m_pendingLead) {
                // A byte other than C2 ends the wait for the pair and goes on to be written as
                // ordinary text.
                m_pendingLead = false;
                if (byte == 0xC2) {
                    Add("\u03B8");
                    return;
                }
            }
        }
        const char c = static_cast<char>(byte);
        Add(Cp1252ToUtf8(std::string_view(&c, 1)));
    }

    // Every branch moves m_pos forward, which ends the loop. groupStart is true only for the token
    // directly behind a '{', where a control word can name a destination.
    void Read() {
        std::vector<TState> stack;
        bool groupStart = false;
        while (m_pos < m_in.size()) {
            const char ch = m_in[m_pos];
            if (ch == '{') {
                stack.push_back(m_state);
                ++m_pos;
                groupStart = true;
                continue;
            }
            if (ch == '}') {
                // Compared before the pop: the depth was noted with the group's own state on the
                // stack, so the inner groups of {\fonttbl{\f0 Arial;}} close at depth + 1 and
                // leave the table open.
                if (m_inColorTable && stack.size() == m_colorTableDepth)
                    m_inColorTable = false;
                if (m_inFontTable && stack.size() == m_fontTableDepth)
                    m_inFontTable = false;
                if (!stack.empty()) {
                    m_state = stack.back();
                    stack.pop_back();
                }
                ++m_pos;
                groupStart = false;
                continue;
            }
            if (ch == '\\') {
                ControlWord(groupStart, stack.size());
                groupStart = false;
                continue;
            }
            groupStart = false;
            ++m_pos;
            // Raw line ends only wrap the RTF source; visible breaks come from \par and \line.
            if (ch == '\r' || ch == '\n')
                continue;
            if (m_inColorTable) {
                if (ch == ';')
                    EndColor();
                continue;
            }
            if (m_inFontTable) {
                if (ch == ';')
                    m_fontName.clear();
                else
                    m_fontName += ch;
                if (m_fontName.find("Symbol") != std::string::npos)
                    m_symbolFonts[m_fontNumber] = true;
                continue;
            }
            AddByte(static_cast<unsigned char>(ch));
        }
    }

    // \red255\green0\blue0; becomes "#ff0000". An entry without components, like the usual leading
    // ';', still takes a place as an empty string, or every later \cfN would be off by one.
    void EndColor() {
        char buf[8];
        std::snprintf(buf, sizeof buf, "#%02x%02x%02x", m_red & 0xFF, m_green & 0xFF,
                      m_blue & 0xFF);
        m_colors.push_back(m_colorSet ? buf : "");
        m_red = m_green = m_blue = 0;
        m_colorSet = false;
    }

    // Expects m_pos on the backslash and leaves it behind the whole control word, including its
    // number and the one space that ends it.
    void ControlWord(bool groupStart, std::size_t depth) {
        ++m_pos; // the backslash
        if (m_pos >= m_in.size())
            return;
        const char c = m_in[m_pos];
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            ++m_pos;
            if (c == '\'') {
                if (m_pos + 2 <= m_in.size()) {
                    const std::string hex(m_in.substr(m_pos, 2));
                    m_pos += 2;
                    char *end = nullptr;
                    const unsigned long v = std::strtoul(hex.c_str(), &end, 16);
                    // end shows that both digits were hex; otherwise the pair is consumed without
                    // output.
                    if (end == hex.c_str() + 2 && !m_inColorTable && !m_inFontTable)
                        AddByte(static_cast<unsigned char>(v));
                }
            } else if (c == '*') {
                // \* marks a destination a reader may ignore; Skip lasts until the group closes
                // and its saved state returns.
                m_state.Skip = true;
            } else if (c == '~') {
                Add("\u00A0");
            } else if (c == '\\' || c == '{' || c == '}') {
                AddByte(static_cast<unsigned char>(c));
            }
            return;
        }
        std::string word;
        while (m_pos < m_in.size() && std::isalpha(static_cast<unsigned char>(m_in[m_pos])))
            word += m_in[m_pos++];
        bool hasParam = false;
        long param = 0;
        bool negative = false;
        if (m_pos < m_in.size() && m_in[m_pos] == '-') {
            negative = true;
            ++m_pos;
        }
        while (m_pos < m_in.size() && std::isdigit(static_cast<unsigned char>(m_in[m_pos]))) {
            hasParam = true;
            // Stops growing at seven digits, so param cannot overflow; further digits are still
            // consumed.
            if (param < 1000000)
                param = param * 10 + (m_in[m_pos] - '0');
            ++m_pos;
        }
        if (negative)
            param = -param;
        // Only this one space belongs to the word: "\i0 30" prints "30", a second space would be
        // printed.
        if (m_pos < m_in.size() && m_in[m_pos] == ' ')
            ++m_pos;
        Apply(word, hasParam, param, groupStart, depth);
    }

    void Apply(const std::string &w, bool hasParam, long param, bool groupStart,
               std::size_t depth) {
        const bool on = !hasParam || param != 0;
        if (w == "b") {
            m_state.Bold = on;
        } else if (w == "i") {
            m_state.Italic = on;
        } else if (w == "super" || w == "up") {
            m_state.Super = w == "super" || (hasParam && param > 0);
        } else if (w == "nosupersub" || w == "sub" || w == "dn") {
            m_state.Super = false;
        } else if (w == "plain") {
            m_state.Bold = m_state.Italic = m_state.Super = false;
            m_state.Color = 0;
        } else if (w == "cf") {
            m_state.Color = static_cast<int>(param);
        } else if (w == "f") {
            if (m_inFontTable) {
                m_fontNumber = static_cast<int>(param);
                m_fontName.clear();
            } else {
                m_state.Font = static_cast<int>(param);
                m_pendingLead = false;
            }
        } else if (w == "fcharset") {
            if (m_inFontTable && param == 2)
                m_symbolFonts[m_fontNumber] = true;
        } else if (w == "colortbl" && groupStart) {
            m_inColorTable = true;
            // depth counts the group's own '{'; Read compares it at the closing '}'.
            m_colorTableDepth = depth;
            m_state.Skip = true;
        } else if (w == "fonttbl" && groupStart) {
            m_inFontTable = true;
            m_fontTableSeen = true;
            m_fontTableDepth = depth;
            m_state.Skip = true;
        } else if (w == "red" || w == "green" || w == "blue") {
            (w == "red" ? m_red : w == "green" ? m_green : m_blue) = static_cast<int>(param);
            m_colorSet = true;
        } else if (groupStart && (w == "stylesheet" || w == "info" || w == "pict" ||
                                  w == "header" || w == "footer" || w == "listtable" ||
                                  w == "listoverridetable" || w == "generator")) {
            m_state.Skip = true;
        } else if (w == "pntext" || w == "pn") {
            // The bullet of a list paragraph: marked, its own glyph not shown.
            m_paragraphs.back().Bullet = true;
            // Ends with the group, while the Bullet mark stays on the paragraph.
            m_state.Skip = true;
        } else if (w == "bullet") {
            if (m_paragraphs.back().Runs.empty())
                m_paragraphs.back().Bullet = true;
            else
                Add("\u2022");
        } else if (w == "par") {
            m_paragraphs.emplace_back();
        } else if (w == "line") {
            Add("\n");
        } else if (w == "tab") {
            Add(" ");
        } else if (w == "uc") {
            m_state.UnicodeSkip = static_cast<int>(param);
        } else if (w == "u") {
            // N is a signed 16-bit number: 952 is θ, and -3913 stands for 61623.
            Add(Utf8Of(static_cast<unsigned>(param < 0 ? param + 65536 : param)));
            // The fallback characters after \uN are not shown.
            for (int k = 0; k < m_state.UnicodeSkip && m_pos < m_in.size(); ++k) {
                // A \'xx counts as one fallback character though it takes four; a brace is left
                // for Read, or the groups would lose their balance.
                if (m_in[m_pos] == '\\' && m_pos + 3 < m_in.size() && m_in[m_pos + 1] == '\'')
                    m_pos += 4;
                else if (m_in[m_pos] != '{' && m_in[m_pos] != '}')
                    ++m_pos;
            }
        } else if (w == "emdash") {
            Add("\u2014");
        } else if (w == "endash") {
            Add("\u2013");
        } else if (w == "lquote" || w == "rquote") {
            Add("'");
        }
    }

    TRtfConversion Emit() const {
        TRtfConversion out;
        // Trailing empty paragraphs (the final \par) print nothing.
        std::size_t count = m_paragraphs.size();
        while (count > 0 && m_paragraphs[count - 1].Runs.empty() && !m_paragraphs[count - 1].Bullet)
            --count;
        bool inList = false;
        for (std::size_t i = 0; i < count; ++i) {
            const TParagraph &p = m_paragraphs[i];
            std::string html, plain;
            for (const TRun &r : p.Runs) {
                // Escaped before the tags are put round it, or the tags would be escaped too.
                std::string t = HtmlEscape(r.Text);
                if (r.Super)
                    t = "<sup>" + t + "</sup>";
                if (r.Italic)
                    t = "<i>" + t + "</i>";
                if (r.Bold)
                    t = "<b>" + t + "</b>";
                if (!r.Color.empty())
                    t = "<span style=\"color:" + r.Color + "\">" + t + "</span>";
                html += t;
                plain += r.Text;
            }
            // Neighbouring bullet paragraphs share one ul; the next ordinary paragraph closes it,
            // or the end of the loop does.
            if (p.Bullet) {
                if (!inList)
                    out.Html += "<ul>";
                inList = true;
                out.Html += "<li>" + html + "</li>";
                plain = "\u2022 " + plain;
            } else {
                if (inList)
                    out.Html += "</ul>";
                inList = false;
                // A lone paragraph goes without p tags, so a one-line entry stays inline.
                out.Html += count == 1 ? html : "<p>" + html + "</p>";
            }
            out.Plain += (i ? "\n" : "") + plain;
        }
        if (inList)
            out.Html += "</ul>";
        return out;
    }

    std::string_view m_in;
    std::size_t m_pos = 0;
    TState m_state;
    std::vector<TParagraph> m_paragraphs;
    std::vector<std::string> m_colors;
    bool m_inColorTable = false;
    std::size_t m_colorTableDepth = 0;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colorSet = false;
    bool m_inFontTable = false;
    // Stays true after the table closes, which turns off the font 2 rule in SymbolFont.
    bool m_fontTableSeen = false;
    std::size_t m_fontTableDepth = 0;
    int m_fontNumber = 0;
    std::string m_fontName;
    std::map<int, bool> m_symbolFonts;
    bool m_pendingLead = false;
};

} // namespace

TRtfConversion RtfToHtml(std::string_view rtf) {
    return TRtfReader(rtf).Convert();
}

bool LooksLikeRtf(std::string_view text) {
    if (text.starts_with("{\\rtf"))
        return true;
    // i + 1 < size() holds for no index in an empty text, where size() - 1 would wrap around.
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '\\' &&
            (std::isalpha(static_cast<unsigned char>(text[i + 1])) || text[i + 1] == '\''))
            return true;
    return false;
}

} // namespace calv
