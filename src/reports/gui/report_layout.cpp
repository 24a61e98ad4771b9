/*
 * Turns a report document into pages and paints them on a painter, a paged device or into PDF
 * bytes. The constructor loads the pictures of all parts; LayOutMore then runs one TPageMaker
 * after another and collects their pages. PaintPage frames a collected body with header and
 * footer, and Paint repeats that for a whole device once the layout is complete. ReportPdf drives
 * this chain on a PDF writer, and the export functions wrap its bytes.
 */
#include "reports/gui/report_layout.h"

#include "core/gui/widget_translator.h"
#include "core/toolbox/error.h"
#include "core/toolbox/text_file.h"
#include "reports/report_output.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace calv::gui {

namespace {

// Page geometry in layout units (1/720 inch); A4 is 210 × 297 mm.
constexpr double PageWidth = 210 * UnitsPerMm;
constexpr double PageHeight = 297 * UnitsPerMm;
constexpr double Margin = 15 * UnitsPerMm;
constexpr double HeaderHeight = 14 * UnitsPerMm;
constexpr double FooterHeight = 10 * UnitsPerMm;
// Between the body's last line and the footer's rule.
constexpr double FooterGap = 3 * UnitsPerMm;
constexpr double BodyWidth = PageWidth - 2 * Margin;
// In millimetres: 297 - 30 - 14 - 10 - 3 = 240, on a body 210 - 30 = 180 wide.
constexpr double BodyHeight = PageHeight - 2 * Margin - HeaderHeight - FooterHeight - FooterGap;
constexpr int HeaderSize = 70; // 7 pt
// Between the report's name and the page number in the footer.
constexpr double FooterSpace = 5 * UnitsPerMm;
// From the units of PaintPage (1/96 inch) to the layout's.
constexpr double PaintScale = 96 / UnitsPerInch;

// Must visit pictures in the same order as Flatten in the page maker, which numbers them, and skip
// hidden conditionals as it does. A picture that cannot be decoded still adds a null image, so the
// later numbers stay right.
void LoadImages(const std::vector<TBlock> &blocks, std::vector<QImage> &images) {
    for (const TBlock &b : blocks) {
        if (b.Kind == TBlockKind::Image)
            images.push_back(QImage::fromData(reinterpret_cast<const uchar *>(b.Png.data()),
                                              static_cast<int>(b.Png.size())));
        else if (b.Kind == TBlockKind::Conditional && b.Show)
            LoadImages(b.Children, images);
    }
}

} // namespace

QSizeF TReportLayout::PageSize() {
    return {PageWidth * PaintScale, PageHeight * PaintScale};
}

TReportLayout::TReportLayout(const TReportDocument &document, TDeferred)
    : m_document(document), m_fonts(std::make_unique<TReportFonts>()) {
    for (const TReportPart &part : m_document.Parts) {
        // The number of pictures before this part: parts with 2, 0 and 3 visible pictures start at
        // 0, 2 and 2.
        m_firstImage.push_back(m_images.size());
        LoadImages(part.Blocks, m_images);
    }
}

TReportLayout::TReportLayout(const TReportDocument &document)
    : TReportLayout(document, TDeferred{}) {
    LayOutAll();
}

TReportLayout::~TReportLayout() = default;

// Counts pages, not parts, so one call may cross several parts. After true, a later call may still
// add no page, when all that remained was a page break at the end of the last part.
bool TReportLayout::LayOutMore(int pages) {
    for (int made = 0; made < pages;) {
        if (!m_maker) {
            if (m_nextPart >= m_document.Parts.size())
                return false;
            const std::size_t p = m_nextPart++;
            // The maker keeps pointers to the part's blocks, so they must point into m_document,
            // which lives as long as the layout.
            m_maker = std::make_unique<TPageMaker>(*m_fonts, m_images, BodyWidth, BodyHeight,
                                                   m_document.Parts[p], m_firstImage[p]);
        }
        TPageContent content;
        if (m_maker->NextPage(content)) {
            // m_nextPart was advanced when the maker was created, so the current part is the one
            // before it.
            m_pages.push_back({m_nextPart - 1, std::move(content)});
            ++made;
        }
        // Checked even when no page came out: the maker is then done, and the loop goes on with
        // the next part.
        if (m_maker->Done())
            m_maker.reset();
    }
    return !Finished();
}

void TReportLayout::LayOutAll() {
    while (LayOutMore(1 << 20)) {
    }
}

// Body texts only, without header and footer; a wrapped text gives one line for each of its
// printed lines.
QString TReportLayout::PlainText() const {
    QString text;
    for (const TPage &page : m_pages)
        for (const TPageText &t : page.Content.Texts)
            text += t.Text + QLatin1Char('\n');
    return text;
}

void TReportLayout::PaintPage(QPainter &painter, int page) const {
    if (page < 0 || page >= PageCount())
        return;
    const TPage &where = m_pages[static_cast<std::size_t>(page)];
    painter.save();
    // From here on, coordinates are layout units: 720 of them become 96 of the caller's.
    painter.scale(PaintScale, PaintScale);
    painter.fillRect(QRectF(0, 0, PageWidth, PageHeight), Qt::white);
    painter.setPen(QPen(Qt::black, 5));

    // Header.
    const std::uint16_t small = m_fonts->Font(HeaderSize);
    painter.setFont(m_fonts->Get(small));
    const double ascent = m_fonts->Ascent(small);
    const double ls = m_fonts->LineSpacing(small);
    const QString date = ToQ(m_document.DateText);
    painter.drawText(QPointF(Margin, Margin + ascent), ToQ(m_document.ProgramLine));
    painter.drawText(QPointF(PageWidth - Margin - m_fonts->Width(small, date), Margin + ascent),
                     date);
    painter.drawText(QPointF(Margin, Margin + ls + ascent), ToQ(m_document.FileLine));
    const double rule = Margin + HeaderHeight - 40;
    painter.drawLine(QPointF(Margin, rule), QPointF(PageWidth - Margin, rule));

    // Body.
    painter.save();
    // The body's coordinates start at its own top left corner; the restore below brings back the
    // page's origin for the footer.
    painter.translate(Margin, Margin + HeaderHeight);
    PaintContent(painter, where.Content, *m_fonts, m_images);
    painter.restore();

    // Footer.
    painter.setPen(QPen(Qt::black, 5));
    painter.setFont(m_fonts->Get(small));
    const double top = PageHeight - Margin - FooterHeight;
    painter.drawLine(QPointF(Margin, top + 20), QPointF(PageWidth - Margin, top + 20));
    for (const TPageText &t : FooterTexts(page))
        painter.drawText(t.Baseline, t.Text);
    painter.restore();
}

std::vector<TPageText> TReportLayout::FooterTexts(int page) const {
    const std::uint16_t small = m_fonts->Font(HeaderSize);
    QString number = ToQ(PageNumberText(m_document.PageText, page + 1, PageCount()));
    if (!Finished()) {
        // The count is not known yet: the page number and "…".
        const QString count = QString::number(PageCount());
        // With 12 pages so far, "page 3 / 12" becomes "page 3 / …". Only the ending is cut, so a
        // page number equal to the count is kept.
        if (number.endsWith(count))
            number = number.left(number.size() - count.size()) + QStringLiteral("\u2026");
    }
    // Places the bottom of the text line, not its baseline, on the bottom margin.
    const double baseline =
        PageHeight - Margin - (m_fonts->LineSpacing(small) - m_fonts->Ascent(small));
    // A long name is cut short before the page number, which stays whole.
    const double numberWidth = m_fonts->Width(small, number);
    QString name =
        ElidedText(*m_fonts, small, ToQ(m_document.Name), BodyWidth - numberWidth - FooterSpace);
    return {{QPointF(Margin, baseline), small, 0xff000000, std::move(name)},
            {QPointF(PageWidth - Margin - numberWidth, baseline), small, 0xff000000,
             std::move(number)}};
}

void TReportLayout::Paint(QPagedPaintDevice &device, QPainter &painter) {
    // Must precede painting, so that the footers show the final page count.
    LayOutAll();
    // The device's page is A4 without margins: its width in pixels gives the scale.
    const double scale = device.width() / PageSize().width();
    for (int page = 0; page < PageCount(); ++page) {
        if (page > 0)
            device.newPage();
        painter.save();
        painter.scale(scale, scale);
        PaintPage(painter, page);
        painter.restore();
    }
}

namespace {

// QPdfWriter needs a GUI application: the command-line tool makes one for the time of the
// rendering, on the offscreen platform whatever QT_QPA_PLATFORM names, since a command may run
// where no display is (Qt aborts the process when the platform it names cannot start).
class TApplicationGuard {
public:
    TApplicationGuard() {
        if (QCoreApplication::instance())
            return;
        m_app = std::make_unique<QGuiApplication>(m_argc, m_argv);
    }

private:
    int m_argc = 3;
    char m_name[16] = "calvane-cli";
    char m_option[16] = "-platform";
    char m_platform[16] = "offscreen";
    // QGuiApplication keeps using argc and argv while it lives. These members are declared before
    // m_app, so they are destroyed after it.
    char *m_argv[4] = {m_name, m_option, m_platform, nullptr};
    std::unique_ptr<QGuiApplication> m_app;
};

} // namespace

QByteArray ReportPdf(const TReportDocument &document) {
    // Declared first so that it outlives the writer, the painter and the layout's fonts.
    TApplicationGuard app;
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        // No device margins, since the layout adds its own and Paint takes the device's width as
        // the full page width.
        writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        writer.setResolution(300);
        writer.setTitle(ToQ(document.Name));
        writer.setCreator(ToQ(document.ProgramLine));
        TReportLayout layout(document);
        QPainter painter(&writer);
        layout.Paint(writer, painter);
        // Ends the PDF while the buffer is still open; bytes is read only after the block has
        // closed both.
        painter.end();
    }
    return bytes;
}

bool ExportReportPdf(const TReportDocument &document, const QString &fileName, QString *error) {
    // Failures in rendering and in writing both end up here as a false result; error may be null.
    try {
        const QByteArray bytes = ReportPdf(document);
        WriteFileAtomic(fileName.toStdString(), bytes.toStdString(), false);
        return true;
    } catch (const std::exception &e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
}

// "Zone: A/B" gives "Zone_ A_B.pdf".
QString ProposedPdfName(const std::string &reportName) {
    QString name = ToQ(reportName);
    for (const QChar c : {QLatin1Char(':'), QLatin1Char('*'), QLatin1Char('\\'), QLatin1Char('/'),
                          QLatin1Char('?'), QLatin1Char('<'), QLatin1Char('>'), QLatin1Char('"')})
        name.replace(c, QLatin1Char('_'));
    return name + QStringLiteral(".pdf");
}

} // namespace calv::gui

namespace calv {

// The string holds raw PDF bytes, which may include zeros: use its size, not a terminator.
std::string RenderReportPdf(const TReportDocument &document) {
    return gui::ReportPdf(document).toStdString();
}

} // namespace calv
