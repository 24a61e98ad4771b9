/*
 * Shows a report on screen page by page and sends it to a printer, a PDF file or a workbook. The
 * window holds the document and the layout made from it; the pane only points to that layout,
 * paints its pages through a small cache of images and tells page moves through PageChanged, which
 * keeps the page box in step. SetReport lays out the first pages, and timer calls add the rest
 * while the window already answers. Questions, errors and the opening of a workbook go through
 * replaceable function members that the constructors fill with real dialogs. The functions at the
 * end build a one-picture report and run the window for a project.
 */
#include "reports/gui/report_preview.h"

#include "core/gui/widget_translator.h"
#include "core/services.h"
#include "core/toolbox/domain_codes.h"
#include "core/toolbox/text_file.h"
#include "datamodule/datamodule.h"
#include "reports/workbook_export.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>

namespace calv::gui {

namespace {

// The bar is the button's parent and destroys it, so callers keep plain pointers. Buttons stand on
// the bar in the order of the calls.
QToolButton *Button(QToolBar *bar, const char *name, const QString &caption) {
    auto *button = new QToolButton(bar);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    button->setAutoRaise(true);
    bar->addWidget(button);
    return button;
}

// Puts the origin at the corner of an A4 portrait sheet instead of the corner of the printable
// area. Print calls it before the dialog, which therefore starts from these settings.
void FullPage(QPrinter &printer) {
    printer.setFullPage(true);
    printer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
}

} // namespace

// ---- the pages ---------------------------------------------------------------------------------

namespace {

// Left once above the first page and once below each page: the page of index n starts at PageGap +
// n * (page height + PageGap).
constexpr int PageGap = 12; // pixels around the pages

} // namespace

// The scroll bars count pixels, so the step is raised from Qt's default of 1, which would hardly
// move a page.
TReportPagesView::TReportPagesView(QWidget *parent) : QAbstractScrollArea(parent) {
    viewport()->setAutoFillBackground(true);
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    viewport()->setPalette(palette);
    verticalScrollBar()->setSingleStep(40);
}

// The layout is not owned and must stay alive as long as the pane may paint from it. The cache is
// keyed by page number alone, so the images of an earlier report have to go, or they would be
// shown for the new one.
void TReportPagesView::SetLayout(const TReportLayout *layout) {
    m_layout = layout;
    m_current = 1;
    m_cache.clear();
    UpdateScrollBars();
    m_moving = true;
    verticalScrollBar()->setValue(0);
    m_moving = false;
    viewport()->update();
}

// Called after each batch of pages. Until the layout is finished the cached images stay, since new
// pages come after them.
void TReportPagesView::LayoutGrew() {
    // The footers of the pages shown so far learn the page count once it is known.
    if (m_layout && m_layout->Finished())
        m_cache.clear();
    // The range only gets longer here and the scroll value is left alone, so the view does not
    // jump while the user reads.
    UpdateScrollBars();
    viewport()->update();
}

int TReportPagesView::PageCount() const {
    return m_layout ? m_layout->PageCount() : 0;
}

// Logical pixels per unit of the page size, worked out afresh from the viewport at each call. The
// floor of 0.05 keeps it positive: a viewport less than 24 pixels wide would otherwise give a
// negative zoom, and the page height that other methods divide by could come to nothing.
double TReportPagesView::Zoom() const {
    const QSizeF page = TReportLayout::PageSize();
    const double byWidth = (viewport()->width() - 2.0 * PageGap) / page.width();
    if (!m_wholePage)
        return std::max(0.05, byWidth);
    return std::max(0.05,
                    std::min(byWidth, (viewport()->height() - 2.0 * PageGap) / page.height()));
}

// Rounded up to whole pixels. Scrolling, painting and the search for the page in view all build
// their step from this height, so they agree on where a page starts.
double TReportPagesView::PageHeightPx() const {
    return std::ceil(TReportLayout::PageSize().height() * Zoom());
}

// To be called after any change of zoom, viewport size or page count. Example: with pages 1000
// pixels high the step is 1012, and three pages take 3048. In a viewport 1100 high the plain range
// would end at 1948, but page 3 starts at 2024, so the range goes up to 2024 and SetCurrentPage(3)
// is not cut short.
void TReportPagesView::UpdateScrollBars() {
    const double step = PageHeightPx() + PageGap;
    const int total = static_cast<int>(PageGap + PageCount() * step);
    verticalScrollBar()->setPageStep(viewport()->height());
    // The last page can come to the top of the view, as any other.
    verticalScrollBar()->setRange(
        0, std::max({0, total - viewport()->height(),
                     static_cast<int>((std::max(1, PageCount()) - 1) * step)}));
    // Both zooms make the page and its two gaps fit the viewport's width, so the horizontal range
    // stays 0 unless the floor in Zoom applies.
    const int width = static_cast<int>(TReportLayout::PageSize().width() * Zoom()) + 2 * PageGap;
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
}

// Counted from 1, and 0 when there is no page. This is the page last chosen or scrolled to, kept
// apart from the scroll position so that it survives a change of zoom.
int TReportPagesView::CurrentPage() const {
    return PageCount() == 0 ? 0 : std::clamp(m_current, 1, PageCount());
}

int TReportPagesView::PageInView() const {
    if (PageCount() == 0)
        return 0;
    const double step = PageHeightPx() + PageGap;
    // The page at the top of the view, or the next one once most of it has gone by.
    const double y = verticalScrollBar()->value() + step / 2;
    // With a step of 1012, a scroll value of 505 gives 1011 / 1012 and so page 1, while 506 gives
    // exactly 1 and so page 2. The clamp covers the stretch below the last page.
    return std::clamp(static_cast<int>(y / step) + 1, 1, PageCount());
}

// Takes a number counted from 1 and clamps it. The page's top gap comes to the top of the view:
// page 3 with a step of 1012 scrolls to 2024 and is drawn at y = 12.
void TReportPagesView::SetCurrentPage(int page) {
    if (PageCount() == 0)
        return;
    m_current = std::clamp(page, 1, PageCount());
    // setValue calls scrollContentsBy before it returns. The flag stops that call from working out
    // the current page again and telling the move a second time.
    m_moving = true;
    verticalScrollBar()->setValue(static_cast<int>((m_current - 1) * (PageHeightPx() + PageGap)));
    m_moving = false;
    // Told even when the page is the same as before, unlike in scrollContentsBy.
    if (PageChanged)
        PageChanged();
}

void TReportPagesView::FitToWidth() {
    SetWholePage(false);
}

void TReportPagesView::FitInView() {
    SetWholePage(true);
}

// The page is read before anything changes, because a new scroll range can move the scroll value
// and with it the current page.
void TReportPagesView::SetWholePage(bool whole) {
    // The page shown stays in view at the new size.
    const int page = CurrentPage();
    m_wholePage = whole;
    m_cache.clear();
    // The range of the new zoom has to be in place before the page is set, or the new position
    // would be clamped to the old range.
    UpdateScrollBars();
    SetCurrentPage(page);
    viewport()->update();
}

// Here the page counts from 0, as in paintEvent, while the current page counts from 1. The
// reference holds until a later call drops the image, so it is to be used at once.
const QImage &TReportPagesView::PageImage(int page) {
    const auto it = m_cache.find(page);
    if (it != m_cache.end())
        return it->second;
    // A few pages around those in view are kept.
    while (m_cache.size() > 8) {
        // The cache is sorted by page, so the page farthest from the one asked for is at one of
        // its ends. With pages 0 to 8 kept and page 9 asked for, the distances are 9 and 1, and
        // page 0 goes.
        const auto far = std::abs(m_cache.begin()->first - page) >
                                 std::abs(std::prev(m_cache.end())->first - page)
                             ? m_cache.begin()
                             : std::prev(m_cache.end());
        m_cache.erase(far);
    }
    // The image is sized in device pixels but drawn in logical ones. At a ratio of 2, a page 600
    // pixels wide gets an image of 1200 that still covers 600 on screen, with sharp text.
    const double zoom = Zoom() * devicePixelRatioF();
    const QSizeF size = TReportLayout::PageSize() * zoom;
    QImage image(size.toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(devicePixelRatioF());
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Zoom alone, without the device ratio: the painter already applies the ratio set on the
    // image, and scaling by both would draw the page too large.
    painter.scale(Zoom(), Zoom());
    m_layout->PaintPage(painter, page);
    // The painter must let go of the image before it is moved into the cache.
    painter.end();
    return m_cache.emplace(page, std::move(image)).first->second;
}

void TReportPagesView::paintEvent(QPaintEvent *) {
    QPainter painter(viewport());
    if (!m_layout || PageCount() == 0)
        return;
    const double step = PageHeightPx() + PageGap;
    const int top = verticalScrollBar()->value();
    const int pageWidth = static_cast<int>(TReportLayout::PageSize().width() * Zoom());
    // Centred when there is room, otherwise one gap from the left edge, then shifted by the
    // horizontal scroll.
    const int x =
        std::max(PageGap, (viewport()->width() - pageWidth) / 2) - horizontalScrollBar()->value();
    // Index of the page cut by the top edge. With a step of 1012 and a scroll value of 1500, 1488
    // / 1012 gives 1, drawn from y = -476. The loop stops at the first page that starts below the
    // viewport, so pages out of view are not rendered.
    const int first = std::max(0, static_cast<int>((top - PageGap) / step));
    for (int page = first; page < PageCount(); ++page) {
        const int y = static_cast<int>(PageGap + page * step) - top;
        if (y > viewport()->height())
            break;
        painter.drawImage(QPoint(x, y), PageImage(page));
    }
}

// The zoom follows the viewport, so the images have the wrong size after a resize. The current
// page is then turned into a scroll position again, since the step has changed too.
void TReportPagesView::resizeEvent(QResizeEvent *event) {
    QAbstractScrollArea::resizeEvent(event);
    m_cache.clear();
    UpdateScrollBars();
    if (PageCount() > 0)
        SetCurrentPage(CurrentPage());
}

// Runs on each change of a scroll bar's value, whether by the user or by the program. The repaint
// is needed in both cases and so comes before the test of m_moving.
void TReportPagesView::scrollContentsBy(int, int) {
    viewport()->update();
    // The user scrolled: the page in view becomes the current one.
    if (m_moving)
        return;
    const int page = PageInView();
    if (page != m_current) {
        // Set directly and not through SetCurrentPage, which would pull the view back to the top
        // of the page while the user scrolls.
        m_current = page;
        if (PageChanged)
            PageChanged();
    }
}

// ---- the window ---------------------------------------------------------------------------------

TfmPreviewReport::TfmPreviewReport(TTranslater *translator, QWidget *parent)
    : QDialog(parent), m_translator(translator) {
    setObjectName(QStringLiteral("fmPreviewReport"));
    setWindowTitle(QStringLiteral("Aperçu avant impression"));
    setWindowFlags(Qt::Window | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::WindowSystemMenuHint);
    setSizeGripEnabled(true);

    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    auto *close = Button(m_toolBar, "tb__Close", QStringLiteral("Fermer"));
    m_toolBar->addSeparator();
    auto *print = Button(m_toolBar, "tb__Print", QStringLiteral("Imprimer"));
    auto *pdf = Button(m_toolBar, "tb__ExportToPDF", QStringLiteral("Exporter en PDF"));
    m_toolBar->addSeparator();
    auto *onePage = Button(m_toolBar, "tb__onePage", QStringLiteral("Page entière"));
    auto *pageWidth = Button(m_toolBar, "tb__PageWidth", QStringLiteral("Largeur de page"));
    m_toolBar->addSeparator();
    auto *first = Button(m_toolBar, "tb__First", QStringLiteral("Première"));
    auto *previous = Button(m_toolBar, "tb__Previous", QStringLiteral("Précédente"));
    auto *next = Button(m_toolBar, "tb__Next", QStringLiteral("Suivante"));
    auto *last = Button(m_toolBar, "tb__last", QStringLiteral("Dernière"));
    // The page moves as arrows, their words in their hints: the tool bar then holds every button
    // at the window's opening width in every language, the workbook buttons included.
    for (const auto &[button, icon] : {std::pair{first, QStyle::SP_MediaSkipBackward},
                                       {previous, QStyle::SP_MediaSeekBackward},
                                       {next, QStyle::SP_MediaSeekForward},
                                       {last, QStyle::SP_MediaSkipForward}}) {
        button->setIcon(style()->standardIcon(icon));
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setToolTip(button->text());
    }
    m_toolBar->addSeparator();
    m_pageBox = new QSpinBox(m_toolBar);
    m_pageBox->setObjectName(QStringLiteral("sePageNum"));
    // Any number may be typed; PageBoxChanged clamps it.
    m_pageBox->setRange(-99999, 99999);
    m_pageBox->setValue(1);
    m_toolBar->addWidget(m_pageBox);

    m_preview = new TReportPagesView(this);
    m_preview->setObjectName(QStringLiteral("frPreview"));
    // Runs for scrolling as well as for the page buttons, so the box follows either.
    m_preview->PageChanged = [this] { UpdatePageBox(); };

    m_status = new QStatusBar(this);
    m_status->setObjectName(QStringLiteral("sbarReport"));
    m_status->setSizeGripEnabled(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_preview, 1);
    layout->addWidget(m_status);

    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    connect(print, &QToolButton::clicked, this, [this] { Print(); });
    connect(pdf, &QToolButton::clicked, this, [this] { ExportToPdf(); });
    connect(onePage, &QToolButton::clicked, this, [this] { m_preview->FitInView(); });
    connect(pageWidth, &QToolButton::clicked, this, [this] { m_preview->FitToWidth(); });
    // The moves need no disabling at either end, because GoToPage clamps: Previous on page 1 asks
    // for 0 and stays on 1.
    connect(first, &QToolButton::clicked, this, [this] { GoToPage(1); });
    connect(previous, &QToolButton::clicked, this, [this] { GoToPage(CurrentPage() - 1); });
    connect(next, &QToolButton::clicked, this, [this] { GoToPage(CurrentPage() + 1); });
    connect(last, &QToolButton::clicked, this, [this] { GoToPage(PageCount()); });
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int page) { PageBoxChanged(page); });

    // An empty answer means that the user gave up. The title is read from the button at the time
    // of asking, so it has the translated caption, without the mark of its shortcut key.
    AskPdfFile = [this, pdf](const QString &proposed) {
        const std::unique_ptr<QFileDialog> dialog =
            PdfFileDialog(this, pdf->text().remove(QLatin1Char('&')), proposed);
        return dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty()
                   ? dialog->selectedFiles().front()
                   : QString();
    };
    // The dialog writes the user's choices into the printer passed in, which Print then paints on.
    AskPrinter = [this](QPrinter &printer) {
        const std::unique_ptr<QPrintDialog> dialog = PrintDialog(printer, ProposedFileName(), this);
        return dialog->exec() == QDialog::Accepted;
    };
    ShowError = [this](const QString &message) {
        QMessageBox::critical(this, windowTitle(), message);
    };

    resize(900, 800);
    // Comes last so that the widgets exist when the form is translated. Without a translator the
    // French captions stay; the derived window passes none here and translates the whole form
    // after adding its buttons.
    if (m_translator)
        TranslateForm(*m_translator, *this);
}

QString TfmPreviewReport::Text(const char *key, const char *french) const {
    return m_translator ? ToQ(m_translator->Translate(key, french)) : QString::fromUtf8(french);
}

// Only sets what later calls of Text use. Captions already on the widgets do not change until
// TranslateForm is run.
void TfmPreviewReport::UseTexts(TTranslater *translator) {
    m_translator = translator;
}

// Shown without a time limit, so the message stays until another one takes its place.
void TfmPreviewReport::TellWritten(const QString &file) {
    m_status->showMessage(Text("ReportFileWritten", "Fichier écrit : %1").arg(file));
}

QString TfmPreviewReport::StatusText() const {
    return m_status->currentMessage();
}

// The members are destroyed before QDialog deletes its child widgets. Left to that order, the pane
// would outlive m_layout and keep a pointer to a destroyed layout.
TfmPreviewReport::~TfmPreviewReport() {
    // The pane paints from the layout until it goes.
    delete m_preview;
    m_preview = nullptr;
}

namespace {

// The pages laid out before the window shows, then at each turn of the event loop: a long
// report shows its first pages at once and stays responsive while the others are laid out.
constexpr int PagesAtOnce = 10;

} // namespace

void TfmPreviewReport::SetReport(const TReportDocument &document) {
    // Makes PageBoxChanged ignore the box; the timer set by the first showEvent lifts this.
    m_loading = true;
    m_document = document;
    // Built from the member and not from the argument, so that the layout does not depend on how
    // long the caller keeps its document.
    m_layout = std::make_unique<TReportLayout>(m_document, TReportLayout::TDeferred{});
    m_layout->LayOutMore(PagesAtOnce);
    m_preview->SetLayout(m_layout.get());
    if (!m_layout->Finished())
        QTimer::singleShot(0, this, [this] { LayOutMore(); });
    // Comes once the document is in place, because the derived window decides from it which
    // workbook button to enable.
    ReportSet();
}

// One batch for each turn of the event loop: a report of 35 pages has 10 before it shows, then 20,
// 30 and 35. If SetReport has put in another layout meanwhile, a pending call goes on with that
// one, and the test at the top ends the chain when it is finished.
void TfmPreviewReport::LayOutMore() {
    if (!m_layout || m_layout->Finished())
        return;
    m_layout->LayOutMore(PagesAtOnce);
    m_preview->LayoutGrew();
    if (!m_layout->Finished())
        QTimer::singleShot(0, this, [this] { LayOutMore(); });
}

// Returns only when the window is closed, with the dialog's result.
int TfmPreviewReport::ShowReport(const TReportDocument &document) {
    SetReport(document);
    return exec();
}

int TfmPreviewReport::PageCount() const {
    return m_layout ? m_layout->PageCount() : 0;
}

int TfmPreviewReport::CurrentPage() const {
    return m_preview->CurrentPage();
}

void TfmPreviewReport::PageBoxChanged(int page) {
    if (m_loading || PageCount() == 0)
        return;
    GoToPage(page);
}

// Example: 50 typed in a report of 7 pages becomes 7, the pane goes there and the box is set back
// to 7. While pages are still being added, the limit is the number laid out so far.
void TfmPreviewReport::GoToPage(int page) {
    if (PageCount() == 0)
        return;
    m_preview->SetCurrentPage(std::clamp(page, 1, PageCount()));
    UpdatePageBox();
}

void TfmPreviewReport::UpdatePageBox() {
    // Without the blocker the new value would come back through PageBoxChanged and GoToPage, and
    // each page reached by scrolling would snap to its top.
    const QSignalBlocker block(m_pageBox);
    m_pageBox->setValue(CurrentPage());
}

// A bare file name when no folder was set, otherwise a full path in that folder.
QString TfmPreviewReport::ProposedFileName() const {
    const QString name = ProposedPdfName(m_document.Name);
    return m_folder.isEmpty() ? name : QDir(m_folder).filePath(name);
}

// The dialog keeps a pointer to the printer, which must therefore outlive it. Where the platform's
// dialog has no field of that name, the proposal is simply left out.
std::unique_ptr<QPrintDialog> PrintDialog(QPrinter &printer, const QString &proposed,
                                          QWidget *parent) {
    auto dialog = std::make_unique<QPrintDialog>(&printer, parent);
    // Qt proposes the document's name cut at its last dot in the home folder; an output file
    // set on the printer would select printing to a file. The dialog's own field takes it.
    if (auto *file = dialog->findChild<QLineEdit *>(QStringLiteral("filename")))
        file->setText(proposed);
    return dialog;
}

std::unique_ptr<QFileDialog> PdfFileDialog(QWidget *parent, const QString &title,
                                           const QString &proposed) {
    // A bare name is taken as lying in the current folder, which the dialog then opens.
    const QFileInfo file(proposed);
    auto dialog = std::make_unique<QFileDialog>(parent, title, file.absolutePath(),
                                                QStringLiteral("PDF (*.pdf)"));
    // The program's own dialog: the platform's would not follow the program's language.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // Added to a name typed without any suffix.
    dialog->setDefaultSuffix(QStringLiteral("pdf"));
    // Given as the name in the folder, not as a path: the dialog then takes the name whole
    // (a path is split, and the dots of a version read as a file's suffix).
    dialog->selectFile(file.fileName());
    return dialog;
}

void TfmPreviewReport::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Show events can come again, for instance when a minimized window is restored. They must not
    // undo the size and zoom the user has chosen since.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // Wide enough for every tool button, within the screen.
    const int needed = m_toolBar->sizeHint().width();
    // If the buttons need 1040, a window of 900 is widened to 1040, or to 1000 on a screen with
    // only 1000 available. A window already wide enough is left as it is.
    if (width() < needed) {
        const QScreen *screen = this->screen();
        resize(screen ? std::min(needed, screen->availableGeometry().width()) : needed, height());
    }
    // After the first layout: page width, then the page box takes part.
    QTimer::singleShot(0, this, [this] {
        m_preview->FitToWidth();
        UpdatePageBox();
        m_loading = false;
    });
}

// True means that the caller must stop. It is asked before anything is written, since the export
// would replace the user's open project. Without a project path nothing is refused, and the
// refusal stands even when ShowError is not set.
bool TfmPreviewReport::RefusesOpenProject(const QString &file) const {
    if (ProjectFile.empty() || !IsSameExistingFile(file.toStdString(), ProjectFile))
        return false;
    const std::string french = "Le fichier %s est le projet ouvert : rien n'a été écrit";
    const std::string text =
        FormatText(m_translator ? m_translator->Translate("FileIsOpenProject", french) : french,
                   {Variant(file.toStdString())});
    if (ShowError)
        ShowError(QString::fromStdString(text));
    return true;
}

void TfmPreviewReport::ExportToPdf() {
    if (!m_layout)
        return;
    const QString file = AskPdfFile ? AskPdfFile(ProposedFileName()) : QString();
    if (file.isEmpty())
        return;
    if (RefusesOpenProject(file))
        return;
    QString error;
    // Written from the document and not from the pane's layout, which may still be growing. The
    // status bar names the file only after success.
    if (!ExportReportPdf(m_document, file, &error)) {
        if (ShowError)
            ShowError(error);
        return;
    }
    TellWritten(file);
}

void TfmPreviewReport::Print() {
    if (!m_layout)
        return;
    QPrinter printer(QPrinter::HighResolution);
    FullPage(printer);
    printer.setDocName(ToQ(m_document.Name));
    if (!AskPrinter || !AskPrinter(printer))
        return;
    QPainter painter;
    // Begun apart from its construction so that a failure can be seen, for example when the output
    // file cannot be opened.
    if (!painter.begin(&printer)) {
        if (ShowError)
            ShowError(ToQ(m_document.Name));
        return;
    }
    m_layout->Paint(printer, painter);
    // Ends the print job, so the file is complete before the status bar names it.
    painter.end();
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        TellWritten(printer.outputFileName());
}

// ---- with the workbook buttons ------------------------------------------------------------------

TfmPreviewReportWithMinergie::TfmPreviewReportWithMinergie(TTranslater *translator, int normIndex,
                                                           bool exportE2A, bool composedReport,
                                                           QWidget *parent)
    : TfmPreviewReport(nullptr, parent), m_composed(composedReport) {
    // Translated once its own buttons are there.
    UseTexts(translator);
    // The base was given no translator, so its captions are still French here. UseTexts comes
    // first because the hints set below already go through Text.
    ToolBar()->addSeparator();
    m_minergie = Button(ToolBar(), "bbMinergie", QString());
    m_minergie->setIcon(style()->standardIcon(QStyle::SP_DriveHDIcon));
    m_e2a = Button(ToolBar(), "bbE2A", QStringLiteral(" E2A / RechNach "));
    const TNorm norm = NormOf(normIndex);
    // Only a composed report has the tables the workbooks are written from. A tool bar shows
    // its widgets through their actions.
    for (QAction *action : ToolBar()->actions()) {
        if (ToolBar()->widgetForAction(action) == m_minergie)
            action->setVisible(composedReport && IsMinergieNorm(normIndex));
        if (ToolBar()->widgetForAction(action) == m_e2a)
            action->setVisible(composedReport && norm == NormSiaProof && exportE2A);
    }
    m_minergie->setToolTip(
        Text("WorkbookMinergieHint", "Exporter les valeurs vers un classeur Minergie (.xlsx)"));
    m_e2a->setToolTip(
        Text("WorkbookE2AHint", "Exporter les valeurs vers un classeur E2.A (.xlsx)"));
    // Whether a button is visible depends on the norm and the options, known now; whether it can
    // be used depends on the document, so both wait for ReportSet.
    for (QToolButton *b : {m_minergie, m_e2a})
        b->setEnabled(false);
    connect(m_minergie, &QToolButton::clicked, this,
            [this] { ExportWorkbook(TWorkbookKind::Minergie); });
    connect(m_e2a, &QToolButton::clicked, this, [this] { ExportWorkbook(TWorkbookKind::E2A); });

    AskWorkbookFile = [this](TWorkbookKind kind, const QString &proposed) {
        QFileDialog dialog(this);
        const bool minergie = kind == TWorkbookKind::Minergie;
        dialog.setObjectName(minergie ? QStringLiteral("dlgOpenMinergie")
                                      : QStringLiteral("dlgOpenE2A"));
        dialog.setWindowTitle(minergie ? Text("WorkbookMinergie", "Classeur Minergie")
                                       : Text("WorkbookE2A", "Classeur E2.A"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilter(QStringLiteral("Excel (*.xlsx)"));
        dialog.setDefaultSuffix(QStringLiteral("xlsx"));
        // The program's own dialog, in the program's language; the name given apart from its
        // folder, so that the dots of a version stay in it.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        const QFileInfo file(proposed);
        dialog.setDirectory(file.absolutePath());
        dialog.selectFile(file.fileName());
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
                   ? dialog.selectedFiles().front()
                   : QString();
    };
    // Replaceable like the questions, so the export can run without starting another program; left
    // empty, the file is just written.
    OpenWorkbook = [this](const QString &file, std::function<void()> failed) {
        OpenInDesktopProgram(file, this, std::move(failed));
    };
    // Covers the base window's widgets too, which have not been translated before.
    if (translator)
        TranslateForm(*translator, *this);
}

// Relies on the proposed name ending in ".pdf". Cutting four characters instead of cutting at a
// dot keeps a version whole: "House 7.1.pdf" gives "House 7.1.xlsx".
QString TfmPreviewReportWithMinergie::ProposedWorkbookName() const {
    QString name = ProposedFileName();
    name.chop(4); // ".pdf"
    return name + QStringLiteral(".xlsx");
}

// Runs for each report set. A workbook has a single kind, so at most one of the two buttons is
// enabled, and neither without a workbook.
void TfmPreviewReportWithMinergie::ReportSet() {
    const std::optional<TWorkbook> &workbook = Document().Workbook;
    m_minergie->setEnabled(m_composed && workbook && workbook->Kind == TWorkbookKind::Minergie);
    m_e2a->setEnabled(m_composed && workbook && workbook->Kind == TWorkbookKind::E2A);
}

// Repeats the conditions of the buttons, so a call by another way cannot write a workbook of the
// wrong kind.
void TfmPreviewReportWithMinergie::ExportWorkbook(TWorkbookKind kind) {
    const std::optional<TWorkbook> &workbook = Document().Workbook;
    if (!m_composed || !workbook || workbook->Kind != kind || !AskWorkbookFile)
        return;
    const QString file = AskWorkbookFile(kind, ProposedWorkbookName());
    if (file.isEmpty() || RefusesOpenProject(file))
        return;
    try {
        // Reports failure by an exception, which is shown here and ends the export: neither the
        // status message nor the opening may follow a file that was not written.
        WriteWorkbook(*workbook, file.toStdString());
    } catch (const std::exception &e) {
        if (ShowError)
            ShowError(QString::fromStdString(e.what()));
        return;
    }
    TellWritten(file);
    // The workbook stays open in its program; the user copies its column B. A desktop without
    // a program for it is told in a box, the file kept.
    if (!OpenWorkbook)
        return;
    // The callback may run long after this method has returned, so it holds its own copy of the
    // file name.
    OpenWorkbook(file, [this, file] {
        if (ShowError)
            ShowError(Text("WorkbookNotOpened",
                           "Le classeur a été écrit, mais aucun programme ne l'a ouvert :") +
                      QStringLiteral(" ") + file);
    });
}

// Returns without waiting for the program. The callback may run before the return, when there is
// no xdg-open and Qt fails to open the file, or later from the event loop; it may also be empty.
void OpenInDesktopProgram(const QString &file, QObject *context, std::function<void()> failed) {
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(file)) && failed)
            failed();
        return;
    }
    // The opener's exit status tells whether a program took the file; it may wait for that
    // program, so it is watched, never waited for. It outlives the window that started it.
    auto *process = new QProcess;
    process->setProgram(opener);
    process->setArguments({file});
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    // Becomes null when the context is destroyed. A failure that comes after that is dropped
    // instead of calling into a window that is gone.
    const QPointer<QObject> guard(context);
    const auto fail = [guard, failed] {
        if (guard && failed)
            failed();
    };
    QObject::connect(process, &QProcess::finished, process,
                     [process, fail](int code, QProcess::ExitStatus status) {
                         if (status != QProcess::NormalExit || code != 0)
                             fail();
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, fail](QProcess::ProcessError error) {
                         // The finished signal does not come when the start fails, so that case is
                         // handled here. A crash also sends finished, with an abnormal status, and
                         // would be told twice if it were not left to the handler above.
                         if (error != QProcess::FailedToStart)
                             return;
                         fail();
                         process->deleteLater();
                     });
    // Started after both connections, so that an immediate failure to start is not missed.
    process->start();
}

// ---- the picture report
// ---------------------------------------------------------------------------

TReportDocument PictureReport(const QImage &picture, const std::string &title,
                              const std::string &programLine, const std::string &fileLine,
                              const std::string &date) {
    TReportDocument doc;
    doc.Name = title;
    doc.ProgramLine = programLine;
    doc.FileLine = fileLine;
    doc.DateText = date;
    TReportPart part{"frBitmapReport", {}};
    part.Blocks.push_back(Paragraph(programLine));
    part.Blocks.push_back(Paragraph(date));
    part.Blocks.push_back(Heading(title));
    part.Blocks.push_back(Paragraph(fileLine));
    // The width of the page's text in layout units.
    const int w = static_cast<int>((210.0 - 30.0) * 96.0 / 25.4);
    QImage image = picture;
    int shownWidth = picture.width();
    int shownHeight = picture.height();
    // Only a picture wider than the text is reduced. With w = 680, one of 1360 x 1000 is shown at
    // 680 x 500 but stored at 1156 x 850, so that it keeps more detail than its shown size when
    // printed or enlarged. A narrower picture keeps its own size and pixels.
    if (picture.width() > w && picture.width() > 0) {
        const int h = static_cast<int>(
            std::lround(static_cast<double>(w) * picture.height() / picture.width()));
        image = picture.scaled(static_cast<int>(std::lround(1.7 * w)),
                               static_cast<int>(std::lround(1.7 * h)), Qt::IgnoreAspectRatio,
                               Qt::SmoothTransformation);
        shownWidth = w;
        shownHeight = h;
    }
    // The picture is encoded in memory, since the report holds its bytes and not a file; the size
    // to show goes beside them because it can differ from the size in pixels.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    part.Blocks.push_back(Image(png.toStdString(), shownWidth, shownHeight));
    doc.Parts.push_back(std::move(part));
    return doc;
}

void PrintBitmapReport(TdmCalvane &dm, const QImage &picture, const QString &title,
                       QWidget *parent) {
    const TDateTime now = dm.Now();
    char date[32];
    // Day and month are padded: 5 March 2024 gives 05.03.2024.
    std::snprintf(date, sizeof date, "%02d.%02d.%04d", now.day, now.month, now.year);
    const TReportDocument doc = PictureReport(picture, title.toStdString(), dm.SoftwareLine(-1),
                                              dm.ProjectFileLine(-1), date);
    // The false says that the report is not composed, which hides both workbook buttons.
    TfmPreviewReportWithMinergie window(&dm.Translator(), dm.NormIndex(),
                                        dm.ReportOptions.ExportE2A, false, parent);
    // The project and the folder have to be set before ShowReport, which returns only once the
    // window is closed: the first guards the open project against being overwritten, the second is
    // where the file dialogs start.
    window.ProjectFile = dm.ProjectPath();
    window.SetFolder(ReportFolder(dm));
    window.ShowReport(doc);
}

// The folder is only named here, not created.
QString ReportFolder(const TdmCalvane &dm) {
    const std::string &project = dm.ProjectPath();
    if (!project.empty())
        return QFileInfo(QString::fromStdString(project)).absolutePath();
    // A project never saved: where its first save proposes it.
    return QDir(QString::fromStdString(dm.UserFolder())).filePath(QStringLiteral("bld"));
}

void ShowReportPreview(TdmCalvane &dm, const TReportDocument &document, QWidget *parent) {
    // A document counts as composed when it has parts and the first one is not "frModels"; for an
    // empty document the workbook buttons stay hidden.
    TfmPreviewReportWithMinergie window(
        &dm.Translator(), dm.NormIndex(), dm.ReportOptions.ExportE2A,
        !document.Parts.empty() && document.Parts.front().Name != "frModels", parent);
    window.ProjectFile = dm.ProjectPath();
    window.SetFolder(ReportFolder(dm));
    window.ShowReport(document);
}

} // namespace calv::gui
