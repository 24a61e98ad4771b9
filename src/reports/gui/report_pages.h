#pragma once
// The pages of a report document: each block measured with the report's fonts and set on A4
// pages as texts, lines, fills and pictures that a painter replays. A table's header row comes
// again at the top of every page the table continues on, a heading stays with what follows it,
// a block kept together or with what comes before it is moved to the next page as a whole, no
// row is cut, and a column is made wide enough for the longest word of its head and cells.
#include "reports/report_document.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QRawFont>
#include <QRectF>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class QPainter;

namespace calv::gui {

// Layout units: 1/720 inch, a tenth of a point, so that every font size of the report is a whole
// number of units.
inline constexpr double UnitsPerInch = 720;
inline constexpr double UnitsPerMm = UnitsPerInch / 25.4;

// The fonts of the report, each measured once: character widths are kept per character, which
// is all the measuring needs since the report's text is neither kerned nor shaped.
class TReportFonts {
public:
    // size: in layout units (a point is 10).
    std::uint16_t Font(int size, bool bold = false, bool italic = false);
    const QFont &Get(std::uint16_t font) const { return m_fonts[font]->Font; }
    const QRawFont &Raw(std::uint16_t font) const { return m_fonts[font]->Raw; }
    double Width(std::uint16_t font, QStringView text);
    double Ascent(std::uint16_t font) const { return m_fonts[font]->Ascent; }
    double LineSpacing(std::uint16_t font) const { return m_fonts[font]->LineSpacing; }

    struct TGlyph {
        float Width = 0;
        quint32 Index = 0; // in the font
    };
    const TGlyph &Glyph(std::uint16_t font, char16_t c) { return Char(*m_fonts[font], c); }

private:
    struct TEntry {
        int Size = 0;
        bool Bold = false, Italic = false;
        QFont Font;
        QRawFont Raw;
        double Ascent = 0, LineSpacing = 0;
        std::array<TGlyph, 256> Latin{};
        std::vector<std::pair<char16_t, TGlyph>> Other; // sorted
    };
    static TGlyph Measure(const TEntry &e, char16_t c);
    const TGlyph &Char(TEntry &e, char16_t c);
    std::vector<std::unique_ptr<TEntry>> m_fonts;
};

// What a page shows, in layout units from the top left corner of the page's body.
struct TPageText {
    QPointF Baseline;
    std::uint16_t Font = 0;
    QRgb Color = 0xff000000;
    QString Text;
};

struct TPageContent {
    std::vector<TPageText> Texts;
    std::vector<QLineF> Lines;                          // table borders
    std::vector<std::pair<QRectF, QRgb>> Fills;         // head and totals rows
    std::vector<std::pair<QRectF, std::size_t>> Images; // index in the layout's pictures

    bool Empty() const { return Texts.empty() && Lines.empty() && Fills.empty() && Images.empty(); }
    void Append(const TPageContent &piece, double dy);
};

// Sets the blocks of one part on pages of the given body size, a page at a time: the blocks are
// measured only as far as the page being made needs them.
class TPageMaker {
public:
    // The part's pictures are numbered from firstImage in the part's order.
    TPageMaker(TReportFonts &fonts, const std::vector<QImage> &images, double bodyWidth,
               double bodyHeight, const TReportPart &part, std::size_t firstImage);
    ~TPageMaker();
    TPageMaker(const TPageMaker &) = delete;
    TPageMaker &operator=(const TPageMaker &) = delete;

    // The part's next page; false when the part has no more (a part makes one page at least).
    bool NextPage(TPageContent &page);
    // The part's last page was made.
    bool Done() const { return m_done; }

private:
    struct TPiece;
    bool MakePage(TPageContent &page);
    // Makes pieces until the one at index exists; false when the part has no more.
    bool Ensure(std::size_t index);
    // The pieces of a block, kept together or with what comes before as the block asks.
    void BlockPieces(const TBlock &b, std::size_t image);
    void KindPieces(const TBlock &b, std::size_t image);
    void HeadingPieces(const TBlock &b);
    void TextPieces(const QString &text, std::uint16_t font, double indent, double spaceBefore,
                    bool keepLast);
    void RichPieces(const TBlock &b);
    void GridPieces(const TBlock &b);
    void TablePieces(const TTable &t);

    TReportFonts &m_fonts;
    const std::vector<QImage> &m_images;
    double m_width, m_height;
    // The part's blocks in their order, shown conditional blocks opened, each with the number of
    // its picture.
    std::vector<std::pair<const TBlock *, std::size_t>> m_blocks;
    std::size_t m_nextBlock = 0;
    std::vector<TPiece> m_pieces;
    std::size_t m_nextPiece = 0;
    int m_pagesMade = 0;
    bool m_done = false;
};

// The lines of a text within a width, broken at blanks; a word wider than the width alone is cut
// between characters. Line breaks of the text are kept, and so are its leading blanks (the
// indent of a component under its envelope).
std::vector<QString> WrapText(TReportFonts &fonts, std::uint16_t font, const QString &text,
                              double width);

// The text cut to the width, its end replaced by "…" when it is wider (the report's name in the
// footer beside the page number).
QString ElidedText(TReportFonts &fonts, std::uint16_t font, const QString &text, double width);

// Paints a page's content; the painter's coordinates are layout units with the body's top left
// corner at the origin.
void PaintContent(QPainter &painter, const TPageContent &content, TReportFonts &fonts,
                  const std::vector<QImage> &images);

} // namespace calv::gui
