#include "reports/gui/report_layout.h"

#include "core/gui/widget_translator.h"
#include "core/toolbox/error.h"
#include "core/toolbox/text_file.h"
#include "reports/report_output.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>
#include <QUrl>

namespace calv::gui {

namespace {

// Layout units are 1/96 inch; A4 is 210 × 297 mm.
constexpr double Dpi = 96;
constexpr double MmToUnits = Dpi / 25.4;
constexpr double Margin = 15 * MmToUnits;
constexpr double HeaderHeight = 14 * MmToUnits;
constexpr double FooterHeight = 10 * MmToUnits;

QString ImageUrl(std::size_t index) {
    return QStringLiteral("calvimg:%1").arg(static_cast<qulonglong>(index));
}

QFont ReportFont(double points) {
    // DejaVu Sans carries ☒, ☐ and θ.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(points);
    return font;
}

// The same in layout units, for what the page loop paints itself: a point size would follow
// the resolution of the device and the painter's scale both.
QFont PaintFont(double points) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(static_cast<int>(points * Dpi / 72 + 0.5));
    return font;
}

QSizeF BodySize() {
    const QSizeF page = TReportLayout::PageSize();
    return {page.width() - 2 * Margin, page.height() - 2 * Margin - HeaderHeight - FooterHeight};
}

void AddImages(QTextDocument &doc, const std::vector<TBlock> &blocks, std::size_t &index) {
    for (const TBlock &b : blocks) {
        if (b.Kind == TBlockKind::Image) {
            QImage image = QImage::fromData(reinterpret_cast<const uchar *>(b.Png.data()),
                                            static_cast<int>(b.Png.size()));
            doc.addResource(QTextDocument::ImageResource, QUrl(ImageUrl(index)), image);
            ++index;
        } else if (b.Kind == TBlockKind::Conditional && b.Show) {
            AddImages(doc, b.Children, index);
        }
    }
}

} // namespace

QSizeF TReportLayout::PageSize() {
    return {210 * MmToUnits, 297 * MmToUnits};
}

TReportLayout::TReportLayout(const TReportDocument &document)
    : m_document(document), m_device(8, 8, QImage::Format_RGB32) {
    // The layout's own resolution, whatever device paints it later.
    m_device.setDotsPerMeterX(static_cast<int>(Dpi / 0.0254 + 0.5));
    m_device.setDotsPerMeterY(static_cast<int>(Dpi / 0.0254 + 0.5));
    const QSizeF body = BodySize();
    for (std::size_t p = 0; p < m_document.Parts.size(); ++p) {
        auto doc = std::make_unique<QTextDocument>();
        doc->documentLayout()->setPaintDevice(&m_device);
        doc->setDefaultFont(ReportFont(8.5));
        doc->setDocumentMargin(0);
        doc->setDefaultStyleSheet(QStringLiteral(
            "h1{font-size:14pt;} h2{font-size:11pt;} h3{font-size:9.5pt;} p{margin:2px 0;}"));
        // The page size first: the text is laid out once, when it is set.
        doc->setPageSize(body);
        std::size_t index = 0;
        AddImages(*doc, m_document.Parts[p].Blocks, index);
        doc->setHtml(ToQ(PartHtml(m_document.Parts[p], [](const TBlock &, std::size_t i) {
            return ImageUrl(i).toStdString();
        })));
        const int count = std::max(1, doc->pageCount());
        for (int i = 0; i < count; ++i)
            m_pages.push_back({p, i});
        m_parts.push_back(std::move(doc));
    }
}

TReportLayout::~TReportLayout() = default;

QString TReportLayout::PlainText() const {
    QString text;
    for (const auto &part : m_parts)
        text += part->toPlainText() + QLatin1Char('\n');
    return text;
}

void TReportLayout::PaintPage(QPainter &painter, int page) const {
    if (page < 0 || page >= PageCount())
        return;
    const TPage &where = m_pages[static_cast<std::size_t>(page)];
    const QSizeF size = PageSize();
    const QSizeF body = BodySize();
    painter.save();
    painter.fillRect(QRectF(QPointF(0, 0), size), Qt::white);
    painter.setPen(Qt::black);

    // Header.
    painter.setFont(PaintFont(7));
    const QRectF header(Margin, Margin, size.width() - 2 * Margin, HeaderHeight);
    painter.drawText(header, Qt::AlignLeft | Qt::AlignTop, ToQ(m_document.ProgramLine));
    painter.drawText(header, Qt::AlignRight | Qt::AlignTop, ToQ(m_document.DateText));
    painter.drawText(header, Qt::AlignLeft | Qt::AlignVCenter, ToQ(m_document.FileLine));
    painter.drawLine(QPointF(header.left(), header.bottom() - 4),
                     QPointF(header.right(), header.bottom() - 4));

    // Body: the part's page.
    painter.save();
    painter.translate(Margin, Margin + HeaderHeight - where.PageInPart * body.height());
    const QRectF clip(0, where.PageInPart * body.height(), body.width(), body.height());
    painter.setClipRect(clip);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = clip;
    context.palette.setColor(QPalette::Text, Qt::black);
    m_parts[where.Part]->documentLayout()->draw(&painter, context);
    painter.restore();

    // Footer.
    painter.setFont(PaintFont(7));
    const QRectF footer(Margin, size.height() - Margin - FooterHeight, size.width() - 2 * Margin,
                        FooterHeight);
    painter.drawLine(QPointF(footer.left(), footer.top() + 2),
                     QPointF(footer.right(), footer.top() + 2));
    painter.drawText(footer, Qt::AlignLeft | Qt::AlignBottom, ToQ(m_document.Name));
    painter.drawText(footer, Qt::AlignRight | Qt::AlignBottom,
                     ToQ(PageNumberText(m_document.PageText, page + 1, PageCount())));
    painter.restore();
}

void TReportLayout::Paint(QPagedPaintDevice &device, QPainter &painter) const {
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
    char *m_argv[4] = {m_name, m_option, m_platform, nullptr};
    std::unique_ptr<QGuiApplication> m_app;
};

} // namespace

QByteArray ReportPdf(const TReportDocument &document) {
    TApplicationGuard app;
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        writer.setResolution(300);
        writer.setTitle(ToQ(document.Name));
        writer.setCreator(ToQ(document.ProgramLine));
        const TReportLayout layout(document);
        QPainter painter(&writer);
        layout.Paint(writer, painter);
        painter.end();
    }
    return bytes;
}

bool ExportReportPdf(const TReportDocument &document, const QString &fileName, QString *error) {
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

QString ProposedPdfName(const std::string &reportName) {
    QString name = ToQ(reportName);
    for (const QChar c : {QLatin1Char(':'), QLatin1Char('*'), QLatin1Char('\\'), QLatin1Char('/'),
                          QLatin1Char('?'), QLatin1Char('<'), QLatin1Char('>'), QLatin1Char('"')})
        name.replace(c, QLatin1Char('_'));
    return name + QStringLiteral(".pdf");
}

} // namespace calv::gui

namespace calv {

std::string RenderReportPdf(const TReportDocument &document) {
    return gui::ReportPdf(document).toStdString();
}

} // namespace calv
