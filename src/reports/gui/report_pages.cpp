#include "reports/gui/report_pages.h"

#include "core/gui/widget_translator.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

namespace calv::gui {

// ---- fonts -------------------------------------------------------------------------------------

std::uint16_t TReportFonts::Font(int size, bool bold, bool italic) {
    for (std::size_t i = 0; i < m_fonts.size(); ++i)
        if (m_fonts[i]->Size == size && m_fonts[i]->Bold == bold && m_fonts[i]->Italic == italic)
            return static_cast<std::uint16_t>(i);
    auto e = std::make_unique<TEntry>();
    e->Size = size;
    e->Bold = bold;
    e->Italic = italic;
    // DejaVu Sans carries ☒, ☐ and θ. Without shaping the text has no ligatures, so the PDF's
    // text holds plain letters ("fi", never "ﬁ") that a search finds; without kerning or
    // hinting a text is as wide as the sum of its characters at every size.
    e->Font = QFont(QStringLiteral("DejaVu Sans"));
    e->Font.setPixelSize(size);
    e->Font.setBold(bold);
    e->Font.setItalic(italic);
    e->Font.setKerning(false);
    e->Font.setStyleStrategy(QFont::PreferNoShaping);
    e->Font.setHintingPreference(QFont::PreferNoHinting);
    e->Raw = QRawFont::fromFont(e->Font);
    const QFontMetricsF metrics(e->Font);
    e->Ascent = metrics.ascent();
    e->LineSpacing = metrics.lineSpacing();
    for (int c = 0; c < 256; ++c)
        e->Latin[static_cast<std::size_t>(c)] = Measure(*e, static_cast<char16_t>(c));
    m_fonts.push_back(std::move(e));
    return static_cast<std::uint16_t>(m_fonts.size() - 1);
}

TReportFonts::TGlyph TReportFonts::Measure(const TEntry &e, char16_t c) {
    TGlyph g;
    g.Width = static_cast<float>(QFontMetricsF(e.Font).horizontalAdvance(QChar(c)));
    const QChar ch(c);
    const QList<quint32> index = e.Raw.glyphIndexesForString(QString(ch));
    g.Index = index.isEmpty() ? 0 : index.front();
    return g;
}

const TReportFonts::TGlyph &TReportFonts::Char(TEntry &e, char16_t c) {
    if (c < 256)
        return e.Latin[c];
    const auto it = std::lower_bound(e.Other.begin(), e.Other.end(), c,
                                     [](const auto &p, char16_t k) { return p.first < k; });
    if (it != e.Other.end() && it->first == c)
        return it->second;
    return e.Other.insert(it, {c, Measure(e, c)})->second;
}

double TReportFonts::Width(std::uint16_t font, QStringView text) {
    TEntry &e = *m_fonts[font];
    double w = 0;
    for (const QChar c : text)
        w += Char(e, c.unicode()).Width;
    return w;
}

// ---- page content ------------------------------------------------------------------------------

void TPageContent::Append(const TPageContent &piece, double dy) {
    for (const TPageText &t : piece.Texts)
        Texts.push_back({t.Baseline + QPointF(0, dy), t.Font, t.Color, t.Text});
    for (const QLineF &l : piece.Lines)
        Lines.push_back(l.translated(0, dy));
    for (const auto &[r, c] : piece.Fills)
        Fills.emplace_back(r.translated(0, dy), c);
    for (const auto &[r, i] : piece.Images)
        Images.emplace_back(r.translated(0, dy), i);
}

void PaintContent(QPainter &painter, const TPageContent &content, TReportFonts &fonts,
                  const std::vector<QImage> &images) {
    for (const auto &[rect, color] : content.Fills)
        painter.fillRect(rect, QColor::fromRgb(color));
    if (!content.Lines.empty()) {
        // Half a point, grey, as the cells' borders.
        painter.setPen(QPen(QColor(0x80, 0x80, 0x80), 5));
        painter.drawLines(content.Lines.data(), static_cast<int>(content.Lines.size()));
    }
    // The page's texts go out as one run of glyphs for each font and colour, placed where the
    // layout measured them: a PDF writer then handles a few runs a page instead of a call for
    // every cell, and nothing is shaped again.
    struct TRun {
        QList<quint32> Glyphs;
        QList<QPointF> Positions;
    };
    std::map<std::pair<std::uint16_t, QRgb>, TRun> runs;
    for (const TPageText &t : content.Texts) {
        TRun &run = runs[{t.Font, t.Color}];
        double x = t.Baseline.x();
        for (const QChar c : t.Text) {
            const TReportFonts::TGlyph &g = fonts.Glyph(t.Font, c.unicode());
            run.Glyphs.push_back(g.Index);
            run.Positions.push_back(QPointF(x, t.Baseline.y()));
            x += g.Width;
        }
    }
    for (auto &[key, run] : runs) {
        QGlyphRun glyphs;
        glyphs.setRawFont(fonts.Raw(key.first));
        glyphs.setGlyphIndexes(run.Glyphs);
        glyphs.setPositions(run.Positions);
        painter.setPen(QColor::fromRgba(key.second));
        painter.drawGlyphRun(QPointF(0, 0), glyphs);
    }
    for (const auto &[rect, index] : content.Images)
        if (index < images.size())
            painter.drawImage(rect, images[index]);
}

// ---- lines -------------------------------------------------------------------------------------

namespace {

// Cuts a word too wide for the width between characters, appending the pieces to lines; returns
// what is left for the next line.
QString CutWord(TReportFonts &fonts, std::uint16_t font, QStringView word, double width,
                std::vector<QString> &lines) {
    QStringView rest = word;
    while (rest.size() > 1 && fonts.Width(font, rest) > width) {
        qsizetype n = 1;
        double w = fonts.Width(font, rest.left(1));
        while (n < rest.size() && w + fonts.Width(font, rest.mid(n, 1)) <= width) {
            w += fonts.Width(font, rest.mid(n, 1));
            ++n;
        }
        lines.push_back(rest.left(n).toString());
        rest = rest.mid(n);
    }
    return rest.toString();
}

// Calls word for each word of a line (a text without line breaks) with the width of what comes
// before it on the line when it is the first word: the line's leading blanks.
template <typename TWord>
void Words(TReportFonts &fonts, std::uint16_t font, QStringView line, TWord &&word) {
    qsizetype i = 0;
    while (i < line.size() && line[i] == u' ')
        ++i;
    const double indent = i > 0 ? fonts.Width(font, line.left(i)) : 0;
    bool first = true;
    while (i < line.size()) {
        if (line[i] == u' ') {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < line.size() && line[end] != u' ')
            ++end;
        word(line.mid(i, end - i), first ? indent : 0.0);
        first = false;
        i = end;
    }
}

// Calls each for every line of a text, without its line break.
template <typename TLine> void Lines(QStringView text, TLine &&each) {
    qsizetype start = 0;
    for (;;) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        each(text.mid(start, end - start));
        if (end >= text.size())
            return;
        start = end + 1;
    }
}

} // namespace

std::vector<QString> WrapText(TReportFonts &fonts, std::uint16_t font, const QString &text,
                              double width) {
    // Most cells are one short word.
    if (!text.contains(u'\n') && !text.startsWith(u' ') && !text.endsWith(u' ') &&
        !text.contains(QStringLiteral("  ")) && fonts.Width(font, text) <= width)
        return {text};
    std::vector<QString> lines;
    const double space = fonts.Width(font, u" ");
    Lines(text, [&](QStringView paragraph) {
        qsizetype lead = 0;
        while (lead < paragraph.size() && paragraph[lead] == u' ')
            ++lead;
        QString line = paragraph.left(lead).toString();
        double used = -1; // the first word decides
        Words(fonts, font, paragraph, [&](QStringView word, double indent) {
            const double w = fonts.Width(font, word);
            if (used < 0) {
                used = indent;
            } else if (used + space + w <= width) {
                line += u' ';
                line += word;
                used += space + w;
                return;
            } else {
                lines.push_back(line);
                line.clear();
                used = 0;
            }
            if (used + w <= width) {
                line += word;
                used += w;
            } else {
                if (!line.isEmpty())
                    lines.push_back(line);
                line = CutWord(fonts, font, word, width, lines);
                used = fonts.Width(font, line);
            }
        });
        lines.push_back(line);
    });
    return lines;
}

QString ElidedText(TReportFonts &fonts, std::uint16_t font, const QString &text, double width) {
    if (fonts.Width(font, text) <= width)
        return text;
    const QString ellipsis = QStringLiteral("\u2026");
    double used = fonts.Width(font, ellipsis);
    qsizetype n = 0;
    while (n < text.size() && used + fonts.Width(font, text.mid(n, 1)) <= width)
        used += fonts.Width(font, text.mid(n++, 1));
    // No blank before the ellipsis: it shows that the text goes on.
    return QStringView(text).left(n).trimmed().toString() + ellipsis;
}

// ---- pieces ------------------------------------------------------------------------------------

namespace {

// Sizes in layout units (tenths of a point).
constexpr int BodySize = 85;
constexpr int TableSizes[] = {70, 65, 60, 55, 50};
constexpr int HeadingSizes[] = {140, 110, 95};
constexpr double Paragraph = 30;  // space before a paragraph, a grid or a check box
constexpr double Caption = 70;    // before a bold paragraph naming what follows
constexpr double TableSpace = 30; // before a table
constexpr double CellPadX = 22;   // inside a cell, left and right
constexpr double CellPadY = 10;   // inside a cell, above and below
constexpr double GridGap = 40;    // between a grid's key and value
constexpr QRgb HeadFill = 0xffe0e0e0;
constexpr QRgb SumsFill = 0xfff0f0f0;
constexpr QRgb Black = 0xff000000;

} // namespace

struct TPageMaker::TPiece {
    double Height = 0;
    double SpaceBefore = 0; // dropped at the top of a page
    bool KeepWithNext = false;
    bool PageBreak = false;
    std::ptrdiff_t Head = -1; // a table row: its table's head piece, shown again on a new page
    TPageContent Content;
};

namespace {

void Flatten(const std::vector<TBlock> &blocks, std::size_t &image,
             std::vector<std::pair<const TBlock *, std::size_t>> &out) {
    for (const TBlock &b : blocks) {
        // A hidden picture is not numbered: the layout does not load it.
        if (b.Kind == TBlockKind::Conditional) {
            if (b.Show)
                Flatten(b.Children, image, out);
            continue;
        }
        out.emplace_back(&b, image);
        if (b.Kind == TBlockKind::Image)
            ++image;
    }
}

} // namespace

TPageMaker::TPageMaker(TReportFonts &fonts, const std::vector<QImage> &images, double bodyWidth,
                       double bodyHeight, const TReportPart &part, std::size_t firstImage)
    : m_fonts(fonts), m_images(images), m_width(bodyWidth), m_height(bodyHeight) {
    Flatten(part.Blocks, firstImage, m_blocks);
}

TPageMaker::~TPageMaker() = default;

bool TPageMaker::Ensure(std::size_t index) {
    while (m_pieces.size() <= index && m_nextBlock < m_blocks.size()) {
        const auto &[block, image] = m_blocks[m_nextBlock++];
        BlockPieces(*block, image);
    }
    return index < m_pieces.size();
}

void TPageMaker::BlockPieces(const TBlock &b, std::size_t image) {
    const std::size_t first = m_pieces.size();
    KindPieces(b, image);
    if (m_pieces.size() == first)
        return;
    if (b.KeepTogether)
        for (std::size_t i = first; i + 1 < m_pieces.size(); ++i)
            m_pieces[i].KeepWithNext = true;
    if (b.KeepWithPrevious && first > 0)
        m_pieces[first - 1].KeepWithNext = true;
}

void TPageMaker::KindPieces(const TBlock &b, std::size_t image) {
    switch (b.Kind) {
    case TBlockKind::Heading:
        HeadingPieces(b);
        break;
    case TBlockKind::Paragraph:
        if (!b.Html.empty())
            RichPieces(b);
        else
            // A bold paragraph names what follows it (a zone's tables): it stays with it, apart
            // from what comes before.
            TextPieces(ToQ(b.Text), m_fonts.Font(BodySize, b.Bold), 0, b.Bold ? Caption : Paragraph,
                       b.Bold);
        break;
    case TBlockKind::Grid:
        GridPieces(b);
        break;
    case TBlockKind::Table:
        TablePieces(b.Table);
        break;
    case TBlockKind::CheckBox:
        TextPieces(ToQ(std::string(b.Checked ? "\u2612 " : "\u2610 ") + b.Text),
                   m_fonts.Font(BodySize), 0, Paragraph / 2, false);
        break;
    case TBlockKind::Image: {
        // The picture's size is given in 1/96 inch; it is made smaller to fit the body.
        double w = b.ImageWidth * UnitsPerInch / 96, h = b.ImageHeight * UnitsPerInch / 96;
        const double scale = std::min({1.0, w > 0 ? m_width / w : 1.0, h > 0 ? m_height / h : 1.0});
        TPiece p;
        p.Height = h * scale;
        p.SpaceBefore = Paragraph;
        p.Content.Images.emplace_back(QRectF(0, 0, w * scale, h * scale), image);
        m_pieces.push_back(std::move(p));
        break;
    }
    case TBlockKind::Conditional:
        break;
    case TBlockKind::PageBreak: {
        TPiece p;
        p.PageBreak = true;
        m_pieces.push_back(std::move(p));
        break;
    }
    }
}

void TPageMaker::HeadingPieces(const TBlock &b) {
    const int level = std::clamp(b.Level, 1, 3);
    const std::uint16_t font = m_fonts.Font(HeadingSizes[level - 1], true);
    const double ls = m_fonts.LineSpacing(font);
    TPiece p;
    double y = 0;
    for (const QString &line : WrapText(m_fonts, font, ToQ(b.Text), m_width)) {
        p.Content.Texts.push_back({QPointF(0, y + m_fonts.Ascent(font)), font, Black, line});
        y += ls;
    }
    // The space above a heading is as high as its own line; below, a third of it.
    p.SpaceBefore = ls * (level == 3 ? 0.7 : 1.0);
    p.Height = y + ls / 3;
    p.KeepWithNext = true;
    m_pieces.push_back(std::move(p));
}

void TPageMaker::TextPieces(const QString &text, std::uint16_t font, double indent,
                            double spaceBefore, bool keepLast) {
    const double ls = m_fonts.LineSpacing(font);
    const std::vector<QString> lines = WrapText(m_fonts, font, text, m_width - indent);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        TPiece p;
        p.Height = ls;
        p.SpaceBefore = i == 0 ? spaceBefore : 0;
        // A short paragraph is not split; a long one may be, between any two lines.
        p.KeepWithNext = i + 1 < lines.size() ? lines.size() <= 4 : keepLast;
        p.Content.Texts.push_back({QPointF(indent, m_fonts.Ascent(font)), font, Black, lines[i]});
        m_pieces.push_back(std::move(p));
    }
}

void TPageMaker::GridPieces(const TBlock &b) {
    const std::uint16_t font = m_fonts.Font(BodySize);
    const double ls = m_fonts.LineSpacing(font);
    const double keyWidth = m_width * 0.45 - GridGap;
    const double valueX = m_width * 0.45;
    bool first = true;
    for (const auto &[key, value] : b.Grid) {
        const auto keys = WrapText(m_fonts, font, ToQ(key), keyWidth);
        const auto values = WrapText(m_fonts, font, ToQ(value), m_width - valueX);
        TPiece p;
        p.SpaceBefore = first ? Paragraph : 0;
        first = false;
        for (std::size_t i = 0; i < keys.size(); ++i)
            p.Content.Texts.push_back(
                {QPointF(0, i * ls + m_fonts.Ascent(font)), font, Black, keys[i]});
        for (std::size_t i = 0; i < values.size(); ++i)
            if (!values[i].isEmpty())
                p.Content.Texts.push_back(
                    {QPointF(valueX, i * ls + m_fonts.Ascent(font)), font, Black, values[i]});
        p.Height = static_cast<double>(std::max(keys.size(), values.size())) * ls + ls * 0.15;
        m_pieces.push_back(std::move(p));
    }
}

// ---- rich paragraphs ---------------------------------------------------------------------------

namespace {

struct TRun {
    QString Text;
    bool Bold = false, Italic = false, Sup = false, SpaceBefore = false;
    QRgb Color = Black;
};

struct TRichParagraph {
    bool Bullet = false;
    std::vector<TRun> Words;
};

QString Unescape(QStringView text) {
    QString out = text.toString();
    out.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    out.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    out.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    out.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
    out.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return out;
}

// The markup the program's own RTF converter writes: b, i, sup, span with a colour, p, ul/li,
// br. Its words, each with its style and whether a blank stands before it.
std::vector<TRichParagraph> ParseRich(const QString &html) {
    std::vector<TRichParagraph> out(1);
    int bold = 0, italic = 0, sup = 0;
    std::vector<QRgb> colors{Black};
    bool space = false;
    const auto newParagraph = [&](bool bullet) {
        if (!out.back().Words.empty() || out.back().Bullet)
            out.emplace_back();
        out.back().Bullet = bullet;
        space = false;
    };
    qsizetype i = 0;
    while (i < html.size()) {
        if (html[i] == QLatin1Char('<')) {
            const qsizetype end = html.indexOf(QLatin1Char('>'), i);
            if (end < 0)
                break;
            const QString tag = html.mid(i + 1, end - i - 1).trimmed();
            const QString name =
                tag.section(QLatin1Char(' '), 0, 0).toLower().remove(QLatin1Char('/'));
            const bool closing = tag.startsWith(QLatin1Char('/'));
            if (name == QLatin1String("b"))
                bold += closing ? -1 : 1;
            else if (name == QLatin1String("i"))
                italic += closing ? -1 : 1;
            else if (name == QLatin1String("sup"))
                sup += closing ? -1 : 1;
            else if (name == QLatin1String("span")) {
                if (closing) {
                    if (colors.size() > 1)
                        colors.pop_back();
                } else {
                    const qsizetype hash = tag.indexOf(QLatin1Char('#'));
                    colors.push_back(hash >= 0 ? QColor(tag.mid(hash, 7)).rgba() : colors.back());
                }
            } else if (name == QLatin1String("br") || (name == QLatin1String("p") && !closing))
                newParagraph(false);
            else if (name == QLatin1String("li") && !closing)
                newParagraph(true);
            else if (name == QLatin1String("ul") || (name == QLatin1String("li") && closing) ||
                     (name == QLatin1String("p") && closing))
                space = false;
            i = end + 1;
            continue;
        }
        qsizetype end = html.indexOf(QLatin1Char('<'), i);
        if (end < 0)
            end = html.size();
        const QString text = Unescape(QStringView(html).mid(i, end - i));
        qsizetype k = 0;
        while (k < text.size()) {
            if (text[k].isSpace()) {
                space = true;
                ++k;
                continue;
            }
            qsizetype e = k;
            while (e < text.size() && !text[e].isSpace())
                ++e;
            out.back().Words.push_back({text.mid(k, e - k), bold > 0, italic > 0, sup > 0,
                                        space && !out.back().Words.empty(), colors.back()});
            space = false;
            k = e;
        }
        i = end;
    }
    return out;
}

} // namespace

void TPageMaker::RichPieces(const TBlock &b) {
    const double ls = m_fonts.LineSpacing(m_fonts.Font(BodySize));
    const double bulletIndent = m_fonts.Width(m_fonts.Font(BodySize), u"\u2022  ");
    bool first = true;
    for (const TRichParagraph &para : ParseRich(ToQ(b.Html))) {
        const double indent = para.Bullet ? bulletIndent : 0;
        std::vector<TPiece> lines;
        const auto newLine = [&] {
            TPiece p;
            p.Height = ls;
            lines.push_back(std::move(p));
        };
        newLine();
        if (para.Bullet)
            lines.back().Content.Texts.push_back(
                {QPointF(0, m_fonts.Ascent(m_fonts.Font(BodySize))), m_fonts.Font(BodySize), Black,
                 QStringLiteral("\u2022")});
        double x = indent;
        for (const TRun &w : para.Words) {
            const std::uint16_t font =
                m_fonts.Font(w.Sup ? BodySize * 7 / 10 : BodySize, w.Bold, w.Italic);
            const double width = m_fonts.Width(font, w.Text);
            const double space = w.SpaceBefore ? m_fonts.Width(font, u" ") : 0;
            if (x > indent && x + space + width > m_width) {
                newLine();
                x = indent;
            } else {
                x += x > indent ? space : 0;
            }
            const double ascent = m_fonts.Ascent(m_fonts.Font(BodySize));
            const double raise = w.Sup ? ascent * 0.4 : 0;
            lines.back().Content.Texts.push_back(
                {QPointF(x, ascent - raise), font, w.Color, w.Text});
            x += width;
        }
        for (std::size_t i = 0; i < lines.size(); ++i) {
            lines[i].SpaceBefore = i == 0 && first ? Paragraph : 0;
            lines[i].KeepWithNext = i + 1 < lines.size() && lines.size() <= 4;
            m_pieces.push_back(std::move(lines[i]));
        }
        first = false;
    }
}

// ---- tables ------------------------------------------------------------------------------------

namespace {

// The widest word of a text.
double WidestWord(TReportFonts &fonts, std::uint16_t font, const QString &text) {
    double widest = 0;
    Lines(text, [&](QStringView line) {
        // A leading indent stays with the first word.
        Words(fonts, font, line, [&](QStringView word, double indent) {
            widest = std::max(widest, indent + fonts.Width(font, word));
        });
    });
    return widest;
}

double Aligned(TAlign align, double x, double width, double textWidth) {
    switch (align) {
    case TAlign::Left:
        return x;
    case TAlign::Center:
        return x + (width - textWidth) / 2;
    case TAlign::Right:
        return x + width - textWidth;
    }
    return x;
}

} // namespace

void TPageMaker::TablePieces(const TTable &t) {
    const std::size_t n = t.Columns.size();
    if (n == 0)
        return;
    std::vector<QString> heads(n);
    for (std::size_t c = 0; c < n; ++c)
        heads[c] = ToQ(t.Columns[c].Header);
    std::vector<std::vector<QString>> cells(t.Rows.size());
    for (std::size_t r = 0; r < t.Rows.size(); ++r) {
        cells[r].resize(t.Rows[r].Kind == TRowKind::Heading ? 1 : n);
        for (std::size_t c = 0; c < cells[r].size() && c < t.Rows[r].Cells.size(); ++c)
            cells[r][c] = ToQ(t.Rows[r].Cells[c]);
    }

    // The largest of the table's sizes at which every column holds its longest word.
    std::uint16_t plain = 0, bold = 0;
    std::vector<double> least(n);
    for (const int size : TableSizes) {
        plain = m_fonts.Font(size);
        bold = m_fonts.Font(size, true);
        for (std::size_t c = 0; c < n; ++c)
            least[c] = WidestWord(m_fonts, bold, heads[c]);
        for (std::size_t r = 0; r < t.Rows.size(); ++r) {
            if (t.Rows[r].Kind == TRowKind::Heading)
                continue;
            const std::uint16_t f = t.Rows[r].Kind == TRowKind::Data ? plain : bold;
            for (std::size_t c = 0; c < n; ++c)
                least[c] = std::max(least[c], WidestWord(m_fonts, f, cells[r][c]));
        }
        for (double &w : least)
            w += 2 * CellPadX + 1;
        if (std::accumulate(least.begin(), least.end(), 0.0) <= m_width)
            break;
    }
    // The columns' shares of the width, each widened to its longest word at the expense of the
    // columns with room to spare.
    double shares = 0;
    for (const TTableColumn &c : t.Columns)
        shares += std::max(0.0, c.Width);
    std::vector<double> width(n);
    for (std::size_t c = 0; c < n; ++c)
        width[c] = shares > 0 ? m_width * std::max(0.0, t.Columns[c].Width) / shares
                              : m_width / static_cast<double>(n);
    // Then, where room is left, the cells' texts unbroken (a zone's name on one line).
    std::vector<double> natural = least;
    for (std::size_t r = 0; r < t.Rows.size(); ++r) {
        if (t.Rows[r].Kind == TRowKind::Heading)
            continue;
        const std::uint16_t f = t.Rows[r].Kind == TRowKind::Data ? plain : bold;
        for (std::size_t c = 0; c < n; ++c)
            natural[c] = std::max(natural[c], m_fonts.Width(f, cells[r][c]) + 2 * CellPadX + 1);
    }
    for (const std::vector<double> *goal : {&least, &natural}) {
        if (std::accumulate(least.begin(), least.end(), 0.0) > m_width)
            break;
        const std::vector<double> &g = *goal;
        double missing = 0, spare = 0;
        for (std::size_t c = 0; c < n; ++c) {
            if (width[c] < g[c])
                missing += g[c] - width[c];
            else
                spare += width[c] - g[c];
        }
        if (missing <= 1e-6 || spare <= 0)
            continue;
        // Those below the goal get what the others can spare, in proportion to what each lacks.
        const double take = std::min(1.0, missing / spare), give = std::min(1.0, spare / missing);
        for (std::size_t c = 0; c < n; ++c)
            width[c] = width[c] < g[c] ? width[c] + (g[c] - width[c]) * give
                                       : width[c] - (width[c] - g[c]) * take;
    }
    std::vector<double> left(n + 1, 0);
    for (std::size_t c = 0; c < n; ++c)
        left[c + 1] = left[c] + width[c];

    const double ls = m_fonts.LineSpacing(plain);
    const double ascent = m_fonts.Ascent(plain);
    // One row: its cells broken into lines at blanks, set from the top so that the first lines
    // of all cells share one baseline; borders around every cell.
    const auto row = [&](const std::vector<QString> &texts, std::uint16_t font, QRgb fill,
                         bool spanning) {
        TPiece p;
        std::size_t lines = 1;
        for (std::size_t c = 0; c < texts.size(); ++c) {
            const double inner = (spanning ? left[n] : width[c]) - 2 * CellPadX;
            const auto wrapped = WrapText(m_fonts, font, texts[c], inner);
            lines = std::max(lines, wrapped.size());
            const TAlign align = spanning ? TAlign::Left : t.Columns[c].Align;
            for (std::size_t l = 0; l < wrapped.size(); ++l) {
                if (wrapped[l].isEmpty())
                    continue;
                const double x =
                    Aligned(align, left[c] + CellPadX, inner, m_fonts.Width(font, wrapped[l]));
                p.Content.Texts.push_back(
                    {QPointF(x, CellPadY + l * ls + ascent), font, Black, wrapped[l]});
            }
        }
        p.Height = static_cast<double>(lines) * ls + 2 * CellPadY;
        if (fill)
            p.Content.Fills.emplace_back(QRectF(0, 0, left[n], p.Height), fill);
        p.Content.Lines.emplace_back(0, 0, left[n], 0);
        p.Content.Lines.emplace_back(0, p.Height, left[n], p.Height);
        for (std::size_t c = 0; c <= n; ++c)
            if (!spanning || c == 0 || c == n)
                p.Content.Lines.emplace_back(left[c], 0, left[c], p.Height);
        return p;
    };

    TPiece head = row(heads, bold, HeadFill, false);
    head.SpaceBefore = TableSpace;
    head.KeepWithNext = true;
    const auto headIndex = static_cast<std::ptrdiff_t>(m_pieces.size());
    m_pieces.push_back(std::move(head));
    for (std::size_t r = 0; r < t.Rows.size(); ++r) {
        const TRowKind kind = t.Rows[r].Kind;
        TPiece p = kind == TRowKind::Heading ? row(cells[r], bold, 0, true)
                   : kind == TRowKind::Data  ? row(cells[r], plain, 0, false)
                                             : row(cells[r], bold, SumsFill, false);
        p.Head = headIndex;
        // A zone's heading row stays with its first row, a row with the sums that follow it.
        const bool sumsNext = r + 1 < t.Rows.size() && t.Rows[r + 1].Kind != TRowKind::Data &&
                              t.Rows[r + 1].Kind != TRowKind::Heading;
        p.KeepWithNext = kind == TRowKind::Heading || sumsNext;
        m_pieces.push_back(std::move(p));
    }
    // A short table is read at one glance: it goes to the next page whole rather than split.
    double height = 0;
    for (std::size_t i = static_cast<std::size_t>(headIndex); i < m_pieces.size(); ++i)
        height += m_pieces[i].Height;
    if (height <= m_height / 3)
        for (std::size_t i = static_cast<std::size_t>(headIndex); i + 1 < m_pieces.size(); ++i)
            m_pieces[i].KeepWithNext = true;
}

// ---- pages -------------------------------------------------------------------------------------

namespace {

// The borders of a table's cells meet and continue one another: each run of them becomes one
// line, which the PDF then strokes once.
void MergeLines(std::vector<QLineF> &lines) {
    constexpr double Near = 0.01;
    std::vector<QLineF> across, down, other;
    for (const QLineF &l : lines) {
        if (std::abs(l.y1() - l.y2()) < Near)
            across.push_back(l.x1() <= l.x2() ? l : QLineF(l.p2(), l.p1()));
        else if (std::abs(l.x1() - l.x2()) < Near)
            down.push_back(l.y1() <= l.y2() ? l : QLineF(l.p2(), l.p1()));
        else
            other.push_back(l);
    }
    lines.clear();
    // along: the coordinate that varies along a line; at: the one that stays.
    const auto merge = [&](std::vector<QLineF> &v, auto at, auto from, auto to, auto make) {
        std::sort(v.begin(), v.end(), [&](const QLineF &a, const QLineF &b) {
            return at(a) != at(b) ? at(a) < at(b) : from(a) < from(b);
        });
        std::size_t first = lines.size();
        for (const QLineF &l : v) {
            if (lines.size() > first && std::abs(at(lines.back()) - at(l)) < Near &&
                from(l) <= to(lines.back()) + Near)
                lines.back() = make(at(l), from(lines.back()), std::max(to(lines.back()), to(l)));
            else
                lines.push_back(l);
        }
    };
    merge(
        across, [](const QLineF &l) { return l.y1(); }, [](const QLineF &l) { return l.x1(); },
        [](const QLineF &l) { return l.x2(); },
        [](double y, double a, double b) { return QLineF(a, y, b, y); });
    merge(
        down, [](const QLineF &l) { return l.x1(); }, [](const QLineF &l) { return l.y1(); },
        [](const QLineF &l) { return l.y2(); },
        [](double x, double a, double b) { return QLineF(x, a, x, b); });
    lines.insert(lines.end(), other.begin(), other.end());
}

} // namespace

bool TPageMaker::NextPage(TPageContent &page) {
    const bool made = MakePage(page);
    if (made)
        MergeLines(page.Lines);
    return made;
}

bool TPageMaker::MakePage(TPageContent &page) {
    if (m_done)
        return false;
    page = {};
    double y = 0;
    bool empty = true;
    const auto place = [&](const TPiece &p) {
        if (!empty)
            y += p.SpaceBefore;
        page.Append(p.Content, y);
        y += p.Height;
        empty = false;
    };
    for (;;) {
        if (!Ensure(m_nextPiece)) {
            m_done = true;
            // A part makes one page at least; a page break at its end makes none.
            if (empty && m_pagesMade > 0)
                return false;
            ++m_pagesMade;
            return true;
        }
        const TPiece &p = m_pieces[m_nextPiece];
        if (p.PageBreak) {
            ++m_nextPiece;
            if (empty)
                continue;
            ++m_pagesMade;
            return true;
        }
        // This piece with those it keeps with.
        double group = p.Height;
        // The next piece is made before the question: a block kept with what comes before it
        // marks that when its pieces are made.
        for (std::size_t j = m_nextPiece;
             Ensure(j + 1) && m_pieces[j].KeepWithNext && !m_pieces[j + 1].PageBreak; ++j)
            group += m_pieces[j + 1].SpaceBefore + m_pieces[j + 1].Height;
        const TPiece &piece = m_pieces[m_nextPiece]; // Ensure may have moved the pieces
        const double head =
            piece.Head >= 0 ? m_pieces[static_cast<std::size_t>(piece.Head)].Height : 0;
        // The group goes to a new page when it does not fit here but fits there whole (the
        // table's head again above it); a group that no page holds whole fills this one first.
        if (!empty && y + piece.SpaceBefore + group > m_height &&
            (head + group <= m_height || y + piece.SpaceBefore + piece.Height > m_height)) {
            ++m_pagesMade;
            return true;
        }
        if (empty && piece.Head >= 0)
            place(m_pieces[static_cast<std::size_t>(piece.Head)]);
        place(piece);
        ++m_nextPiece;
    }
}

} // namespace calv::gui
