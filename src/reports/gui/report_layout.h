#pragma once
// The one paginated layout of a report document, shared by the preview, the printer and the
// PDF file, so that the preview's pages are the PDF's: each part starts a page; its blocks are
// set on A4 portrait pages by our own page maker, and each page gets the header (program line,
// file line, date) and the footer ("page n / N"). The layout can be made part by part, so that
// a preview shows the first pages before the last ones are laid out.
#include "reports/gui/report_pages.h"
#include "reports/report_document.h"

#include <QImage>
#include <QSizeF>
#include <QString>

#include <memory>
#include <vector>

class QPagedPaintDevice;
class QPainter;

namespace calv::gui {

class TReportLayout {
public:
    // Lays out the whole document.
    explicit TReportLayout(const TReportDocument &document);
    // Lays out nothing yet: LayOutMore lays out the pages one after the other.
    struct TDeferred {};
    TReportLayout(const TReportDocument &document, TDeferred);
    ~TReportLayout();
    TReportLayout(const TReportLayout &) = delete;
    TReportLayout &operator=(const TReportLayout &) = delete;

    // Lays out at most `pages` more pages; false when the layout is finished.
    bool LayOutMore(int pages);
    void LayOutAll();
    bool Finished() const { return m_nextPart >= m_document.Parts.size() && !m_maker; }

    // The pages laid out so far.
    int PageCount() const { return static_cast<int>(m_pages.size()); }
    // A4 in the units of PaintPage (1/96 inch).
    static QSizeF PageSize();
    // Paints page (0-based) with its header and footer; the painter's coordinates are 1/96 inch
    // (the caller scales to its device). Until the layout is finished the footer cannot know
    // the page count and shows "…" in its place.
    void PaintPage(QPainter &painter, int page) const;
    // The footer of page (0-based): the report's name, cut short where it would reach the page
    // number, and "page n / N"; baselines in 1/720 inch from the page's top left corner.
    std::vector<TPageText> FooterTexts(int page) const;
    // What the page maker set on page (0-based): the body's texts, lines and pictures.
    const TPageContent &Content(int page) const {
        return m_pages[static_cast<std::size_t>(page)].Content;
    }
    // Every page onto a device already begun by painter (a printer or PDF writer), a new page
    // before each but the first; lays out what was not yet.
    void Paint(QPagedPaintDevice &device, QPainter &painter);
    const TReportDocument &Document() const { return m_document; }
    // The texts of the pages laid out so far, one a line, page after page.
    QString PlainText() const;

private:
    struct TPage {
        std::size_t Part = 0;
        TPageContent Content;
    };
    TReportDocument m_document;
    std::unique_ptr<TReportFonts> m_fonts;
    std::vector<QImage> m_images;
    std::vector<std::size_t> m_firstImage; // of each part
    std::vector<TPage> m_pages;
    std::size_t m_nextPart = 0;
    std::unique_ptr<TPageMaker> m_maker; // of the part being laid out
};

// The PDF of the document with embedded TrueType fonts (the text can be extracted).
QByteArray ReportPdf(const TReportDocument &document);
// Writes the PDF through a temporary file renamed at the end; false with the reason in error.
bool ExportReportPdf(const TReportDocument &document, const QString &fileName, QString *error);

// The proposed PDF name: the report's name with each of : * \ / ? < > " replaced by "_",
// then ".pdf".
QString ProposedPdfName(const std::string &reportName);

} // namespace calv::gui
