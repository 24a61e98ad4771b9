#include "reports/gui/report_preview.h"

#include "core/gui/widget_translator.h"
#include "core/toolbox/domain_codes.h"
#include "datamodule/datamodule.h"

#include <QBuffer>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>

namespace calv::gui {

namespace {

QToolButton *Button(QToolBar *bar, const char *name, const QString &caption) {
    auto *button = new QToolButton(bar);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    button->setAutoRaise(true);
    bar->addWidget(button);
    return button;
}

void FullPage(QPrinter &printer) {
    printer.setFullPage(true);
    printer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
}

} // namespace

TfmPreviewReport::TfmPreviewReport(TTranslater *translator, QWidget *parent)
    : QDialog(parent), m_translator(translator) {
    setObjectName(QStringLiteral("fmPreviewReport"));
    setWindowTitle(QStringLiteral("Aperçu avant impression"));
    setWindowFlags(Qt::Window | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::WindowSystemMenuHint);
    setSizeGripEnabled(true);

    m_printer = new QPrinter(QPrinter::HighResolution);
    FullPage(*m_printer);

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
    m_toolBar->addSeparator();
    m_pageBox = new QSpinBox(m_toolBar);
    m_pageBox->setObjectName(QStringLiteral("sePageNum"));
    // Any number may be typed; PageBoxChanged clamps it.
    m_pageBox->setRange(-99999, 99999);
    m_pageBox->setValue(1);
    m_toolBar->addWidget(m_pageBox);

    m_preview = new QPrintPreviewWidget(m_printer, this);
    m_preview->setObjectName(QStringLiteral("frPreview"));
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter *printer) { Paint(printer); });
    connect(m_preview, &QPrintPreviewWidget::previewChanged, this, [this] { UpdatePageBox(); });

    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("sbarReport"));
    status->setSizeGripEnabled(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_preview, 1);
    layout->addWidget(status);

    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    connect(print, &QToolButton::clicked, this, [this] { Print(); });
    connect(pdf, &QToolButton::clicked, this, [this] { ExportToPdf(); });
    connect(onePage, &QToolButton::clicked, m_preview, &QPrintPreviewWidget::fitInView);
    connect(pageWidth, &QToolButton::clicked, m_preview, &QPrintPreviewWidget::fitToWidth);
    connect(first, &QToolButton::clicked, this, [this] { GoToPage(1); });
    connect(previous, &QToolButton::clicked, this, [this] { GoToPage(CurrentPage() - 1); });
    connect(next, &QToolButton::clicked, this, [this] { GoToPage(CurrentPage() + 1); });
    connect(last, &QToolButton::clicked, this, [this] { GoToPage(PageCount()); });
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int page) { PageBoxChanged(page); });

    AskPdfFile = [this](const QString &proposed) {
        const std::unique_ptr<QFileDialog> dialog = PdfFileDialog(this, windowTitle(), proposed);
        return dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty()
                   ? dialog->selectedFiles().front()
                   : QString();
    };
    AskPrinter = [this](QPrinter &printer) {
        QPrintDialog dialog(&printer, this);
        return dialog.exec() == QDialog::Accepted;
    };
    ShowError = [this](const QString &message) {
        QMessageBox::critical(this, windowTitle(), message);
    };

    resize(900, 800);
    if (m_translator)
        TranslateForm(*m_translator, *this);
}

TfmPreviewReport::~TfmPreviewReport() {
    // The preview pane paints through the printer until it goes.
    delete m_preview;
    m_preview = nullptr;
    delete m_printer;
}

void TfmPreviewReport::SetReport(const TReportDocument &document) {
    m_loading = true;
    m_document = document;
    m_layout = std::make_unique<TReportLayout>(m_document);
    m_preview->updatePreview();
}

int TfmPreviewReport::ShowReport(const TReportDocument &document) {
    SetReport(document);
    return exec();
}

int TfmPreviewReport::PageCount() const {
    return m_layout ? m_layout->PageCount() : 0;
}

int TfmPreviewReport::CurrentPage() const {
    return m_preview->currentPage();
}

void TfmPreviewReport::PageBoxChanged(int page) {
    if (m_loading || PageCount() == 0)
        return;
    GoToPage(page);
}

void TfmPreviewReport::GoToPage(int page) {
    if (PageCount() == 0)
        return;
    m_preview->setCurrentPage(std::clamp(page, 1, PageCount()));
    UpdatePageBox();
}

void TfmPreviewReport::UpdatePageBox() {
    const QSignalBlocker block(m_pageBox);
    m_pageBox->setValue(CurrentPage());
}

QString TfmPreviewReport::ProposedFileName() const {
    const QString name = ProposedPdfName(m_document.Name);
    return m_folder.isEmpty() ? name : QDir(m_folder).filePath(name);
}

std::unique_ptr<QFileDialog> PdfFileDialog(QWidget *parent, const QString &title,
                                           const QString &proposed) {
    const QFileInfo file(proposed);
    auto dialog = std::make_unique<QFileDialog>(parent, title, file.absolutePath(),
                                                QStringLiteral("PDF (*.pdf)"));
    // The program's own dialog: the platform's would not follow the program's language.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setDefaultSuffix(QStringLiteral("pdf"));
    // Given as the name in the folder, not as a path: the dialog then takes the name whole
    // (a path is split, and the dots of a version read as a file's suffix).
    dialog->selectFile(file.fileName());
    return dialog;
}

void TfmPreviewReport::Paint(QPrinter *printer) {
    if (!m_layout || !printer)
        return;
    QPainter painter(printer);
    m_layout->Paint(*printer, painter);
}

void TfmPreviewReport::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // After the first layout: page width, then the page box takes part.
    QTimer::singleShot(0, this, [this] {
        m_preview->fitToWidth();
        UpdatePageBox();
        m_loading = false;
    });
}

void TfmPreviewReport::ExportToPdf() {
    if (!m_layout)
        return;
    const QString file = AskPdfFile ? AskPdfFile(ProposedFileName()) : QString();
    if (file.isEmpty())
        return;
    QString error;
    if (!ExportReportPdf(m_document, file, &error) && ShowError)
        ShowError(error);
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
    if (!painter.begin(&printer)) {
        if (ShowError)
            ShowError(ToQ(m_document.Name));
        return;
    }
    m_layout->Paint(printer, painter);
}

// ---- with the workbook buttons ------------------------------------------------------------------

TfmPreviewReportWithMinergie::TfmPreviewReportWithMinergie(TTranslater *translator, int normIndex,
                                                           bool exportE2A, bool composedReport,
                                                           QWidget *parent)
    : TfmPreviewReport(nullptr, parent) {
    ToolBar()->addSeparator();
    auto *minergie = Button(ToolBar(), "bbMinergie", QString());
    minergie->setIcon(style()->standardIcon(QStyle::SP_DriveHDIcon));
    auto *e2a = Button(ToolBar(), "bbE2A", QStringLiteral(" E2A / RechNach "));
    const TNorm norm = NormOf(normIndex);
    // Only a composed report has the tables the workbooks are written from. A tool bar shows
    // its widgets through their actions.
    for (QAction *action : ToolBar()->actions()) {
        if (ToolBar()->widgetForAction(action) == minergie)
            action->setVisible(composedReport && IsMinergieNorm(normIndex));
        if (ToolBar()->widgetForAction(action) == e2a)
            action->setVisible(composedReport && norm == NormSiaProof && exportE2A);
    }
    const QString notYet =
        translator
            ? ToQ(translator->Translate("WorkbookNotAvailable",
                                        "L'export vers le classeur n'est pas encore disponible"))
            : QStringLiteral("L'export vers le classeur n'est pas encore "
                             "disponible");
    for (QToolButton *b : {minergie, e2a}) {
        b->setEnabled(false);
        b->setToolTip(notYet);
    }
    if (translator)
        TranslateForm(*translator, *this);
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
    if (picture.width() > w && picture.width() > 0) {
        const int h = static_cast<int>(
            std::lround(static_cast<double>(w) * picture.height() / picture.width()));
        image = picture.scaled(static_cast<int>(std::lround(1.7 * w)),
                               static_cast<int>(std::lround(1.7 * h)), Qt::IgnoreAspectRatio,
                               Qt::SmoothTransformation);
        shownWidth = w;
        shownHeight = h;
    }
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
    std::snprintf(date, sizeof date, "%02d.%02d.%04d", now.day, now.month, now.year);
    const TReportDocument doc = PictureReport(picture, title.toStdString(), dm.SoftwareLine(-1),
                                              dm.ProjectFileLine(-1), date);
    TfmPreviewReportWithMinergie window(&dm.Translator(), dm.NormIndex(),
                                        dm.ReportOptions.ExportE2A, false, parent);
    window.SetFolder(ReportFolder(dm));
    window.ShowReport(doc);
}

QString ReportFolder(const TdmCalvane &dm) {
    const std::string &project = dm.ProjectPath();
    if (!project.empty())
        return QFileInfo(QString::fromStdString(project)).absolutePath();
    // A project never saved: where its first save proposes it.
    return QDir(QString::fromStdString(dm.UserFolder())).filePath(QStringLiteral("bld"));
}

void ShowReportPreview(TdmCalvane &dm, const TReportDocument &document, QWidget *parent) {
    TfmPreviewReportWithMinergie window(
        &dm.Translator(), dm.NormIndex(), dm.ReportOptions.ExportE2A,
        !document.Parts.empty() && document.Parts.front().Name != "frModels", parent);
    window.SetFolder(ReportFolder(dm));
    window.ShowReport(document);
}

} // namespace calv::gui
