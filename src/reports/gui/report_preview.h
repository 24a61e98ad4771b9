#pragma once
// The report preview: the pages of the report's one layout in a print-preview pane, with
// buttons to close, print, export to PDF, zoom and move between pages.
#include "reports/gui/report_layout.h"
#include "reports/report_document.h"

#include <QAbstractScrollArea>
#include <QDialog>
#include <QImage>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QPrinter;
class QPrintDialog;
class QFileDialog;
class QStatusBar;
class QSpinBox;
class QToolBar;
class QToolButton;

namespace calv {
class TdmCalvane;
class TTranslater;
} // namespace calv

namespace calv::gui {

// The pages of a report one below the other, each painted from the layout when it comes into
// view, at the page width or whole.
class TReportPagesView : public QAbstractScrollArea {
public:
    explicit TReportPagesView(QWidget *parent = nullptr);

    // The layout shown (not owned); LayoutGrew when it laid out more pages.
    void SetLayout(const TReportLayout *layout);
    void LayoutGrew();
    int PageCount() const;
    // 1-based: the page last gone to, or scrolled to the top of the view.
    int CurrentPage() const;
    void SetCurrentPage(int page);
    void FitToWidth();
    void FitInView();
    // Called when the page at the top of the view changes.
    std::function<void()> PageChanged;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // Pixels per 1/96 inch.
    double Zoom() const;
    double PageHeightPx() const;
    void UpdateScrollBars();
    void SetWholePage(bool whole);
    int PageInView() const;
    const QImage &PageImage(int page);

    const TReportLayout *m_layout = nullptr;
    bool m_wholePage = false;
    int m_current = 1;
    bool m_moving = false;         // the view is being moved to a page
    std::map<int, QImage> m_cache; // pages painted at the present zoom
};

class TfmPreviewReport : public QDialog {
public:
    // translator: the window translates itself (nullptr: French).
    explicit TfmPreviewReport(TTranslater *translator, QWidget *parent = nullptr);
    ~TfmPreviewReport() override;

    // Keeps a copy of the report and lays out its first pages; the others are laid out while
    // the window shows the first ones. The page box stays inert until the window was shown once.
    void SetReport(const TReportDocument &document);
    bool LayoutFinished() const { return m_layout && m_layout->Finished(); }
    // SetReport, then modal.
    int ShowReport(const TReportDocument &document);

    int PageCount() const;
    // 1-based.
    int CurrentPage() const;
    bool Loading() const { return m_loading; }
    // The page box's value: clamped to 1 .. the page count; ignored while loading.
    void PageBoxChanged(int page);
    // Clamped to 1 .. the page count; the page box follows.
    void GoToPage(int page);
    // The report's whole name as a PDF file in the folder set (none: the name alone).
    QString ProposedFileName() const;
    // Where the PDF dialog starts: the project's folder.
    void SetFolder(const QString &folder) { m_folder = folder; }

    // Asks for the PDF file, proposing a name; empty: cancelled. Replaced by tests.
    std::function<QString(const QString &proposed)> AskPdfFile;
    // The print dialog; false: cancelled. Replaced by tests.
    std::function<bool(QPrinter &printer)> AskPrinter;
    // Errors of the export and the print; replaced by tests.
    std::function<void(const QString &message)> ShowError;
    // The project the report is of: the exports refuse to write over it.
    std::string ProjectFile;

    void ExportToPdf();
    void Print();
    // The status bar's message: the file last written, named whole.
    QString StatusText() const;

protected:
    void showEvent(QShowEvent *event) override;
    QToolBar *ToolBar() const { return m_toolBar; }
    TTranslater *Translator() const { return m_translator; }
    const TReportDocument &Document() const { return m_document; }
    // Called once a report was set.
    virtual void ReportSet() {}
    // True, the error shown, when file is the project the report is of.
    bool RefusesOpenProject(const QString &file) const;
    // The window's texts from the translator (nullptr: French).
    QString Text(const char *key, const char *french) const;
    void UseTexts(TTranslater *translator);
    // The status bar names the file written.
    void TellWritten(const QString &file);

private:
    void UpdatePageBox();
    void LayOutMore();

    TTranslater *m_translator;
    std::unique_ptr<TReportLayout> m_layout;
    TReportDocument m_document;
    TReportPagesView *m_preview = nullptr;
    QToolBar *m_toolBar = nullptr;
    QSpinBox *m_pageBox = nullptr;
    QStatusBar *m_status = nullptr;
    bool m_loading = true;
    bool m_shownOnce = false;
    QString m_folder;
};

// The print dialog over the printer, its print-to-file name the proposed file (the export's
// whole name in the project's folder).
std::unique_ptr<QPrintDialog> PrintDialog(QPrinter &printer, const QString &proposed,
                                          QWidget *parent);

// Opens the file in the desktop's program for its type; failed is called later, in the window
// thread and while context lives, when no program took it.
void OpenInDesktopProgram(const QString &file, QObject *context, std::function<void()> failed);

// The dialog that asks for the PDF file, in the proposed file's folder with its whole name
// proposed (the program's own file dialog, so that it follows the program's language).
std::unique_ptr<QFileDialog> PdfFileDialog(QWidget *parent, const QString &title,
                                           const QString &proposed);

// The preview the data module shows: with the Minergie workbook button under Minergie and
// Minergie P, and the E2A button under the proof norm with its export option, on composed
// reports only. A button works when the report carries the cells of its workbook: it asks for
// a new .xlsx file, proposing the report's name, writes it and opens it in the desktop's
// program for workbooks, which the user copies the figures from.
class TfmPreviewReportWithMinergie : public TfmPreviewReport {
public:
    TfmPreviewReportWithMinergie(TTranslater *translator, int normIndex, bool exportE2A,
                                 bool composedReport, QWidget *parent = nullptr);

    // The save dialog of the workbook (dlgOpenMinergie or dlgOpenE2A); empty: cancelled.
    // Replaced by tests.
    std::function<QString(TWorkbookKind kind, const QString &proposed)> AskWorkbookFile;
    // Opens the written workbook, calling failed (at once or later) when the desktop has no
    // program for it. Replaced by tests.
    std::function<void(const QString &file, std::function<void()> failed)> OpenWorkbook;

    // The report's name with ".xlsx", by the PDF name's rule.
    QString ProposedWorkbookName() const;
    void ExportWorkbook(TWorkbookKind kind);

protected:
    void ReportSet() override;

private:
    bool m_composed;
    QToolButton *m_minergie = nullptr;
    QToolButton *m_e2a = nullptr;
};

// The picture report: program line, date, title, file line and the picture; a picture wider
// than the page's text is kept at 1.7 times that width (smooth scaling) and printed across it.
TReportDocument PictureReport(const QImage &picture, const std::string &title,
                              const std::string &programLine, const std::string &fileLine,
                              const std::string &date);

// Prints a window's picture through the picture report in the preview, modal over parent.
void PrintBitmapReport(TdmCalvane &dm, const QImage &picture, const QString &title,
                       QWidget *parent = nullptr);

// The folder of the open project's file; the folder a first save proposes for a project never
// saved.
QString ReportFolder(const TdmCalvane &dm);

// Shows a composed report in the data module's preview, modal over parent.
void ShowReportPreview(TdmCalvane &dm, const TReportDocument &document, QWidget *parent = nullptr);

} // namespace calv::gui
