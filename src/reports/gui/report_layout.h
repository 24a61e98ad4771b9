#pragma once
// The one paginated layout of a report document, shared by the preview, the printer and the
// PDF file, so that the preview's pages are the PDF's: each part is a text document laid out
// on A4 portrait pages, each page gets the header (program line, file line, date) and the
// footer ("page n / N") painted by our own page loop.
#include "reports/report_document.h"

#include <QImage>
#include <QSizeF>
#include <QString>

#include <memory>
#include <vector>

class QPagedPaintDevice;
class QPainter;
class QTextDocument;

namespace calv::gui {

class TReportLayout {
public:
    explicit TReportLayout(const TReportDocument &document);
    ~TReportLayout();
    TReportLayout(const TReportLayout &) = delete;
    TReportLayout &operator=(const TReportLayout &) = delete;

    int PageCount() const { return static_cast<int>(m_pages.size()); }
    // A4 in layout units (1/96 inch).
    static QSizeF PageSize();
    // Paints page (0-based) with its header and footer; the painter's coordinates are layout
    // units (the caller scales to its device).
    void PaintPage(QPainter &painter, int page) const;
    // Every page onto a device already begun by painter (a printer or PDF writer), a new page
    // before each but the first.
    void Paint(QPagedPaintDevice &device, QPainter &painter) const;
    const TReportDocument &Document() const { return m_document; }
    // What the laid-out parts show as text, part after part.
    QString PlainText() const;

private:
    struct TPage {
        std::size_t Part = 0;
        int PageInPart = 0;
    };
    TReportDocument m_document;
    // The paint device of the text layouts: its resolution is the layout's.
    QImage m_device;
    std::vector<std::unique_ptr<QTextDocument>> m_parts;
    std::vector<TPage> m_pages;
};

// The PDF of the document with embedded TrueType fonts (the text can be extracted).
QByteArray ReportPdf(const TReportDocument &document);
// Writes the PDF through a temporary file renamed at the end; false with the reason in error.
bool ExportReportPdf(const TReportDocument &document, const QString &fileName, QString *error);

// The proposed PDF name: the report's name with each of : * \ / ? < > " replaced by "_",
// then ".pdf".
QString ProposedPdfName(const std::string &reportName);

} // namespace calv::gui
