#pragma once
// One of the engine's HTML reports on a tab of the run dialog: the report in a viewer that runs
// no script and follows only the report's own links (others open in the user's browser), back
// and forward over the positions links were followed from, the file in the user's browser, and
// printing.
#include "sbem/html_report.h"

#include <QWidget>

#include <functional>
#include <string>

class QPrinter;
class QTextBrowser;
class QToolButton;
class QUrl;

namespace calv::gui {

class TfrmSBEMExecHTMLReport : public QWidget {
public:
    explicit TfrmSBEMExecHTMLReport(QWidget *parent = nullptr);

    // Reads the file, mends it for the viewer and shows it; progress is told 0 to 100. Throws
    // Error when the file cannot be read.
    void LoadReport(const std::string &file, const std::function<void(int)> &progress = {});
    // The document's title, trimmed.
    QString Title() const;
    const std::string &ReportFile() const { return m_reportFile; }
    // All pages, with margins of 15 mm.
    void PrintReport(QPrinter &printer);

    QTextBrowser *Viewer() const { return m_viewer; }
    QToolButton *BackButton() const { return m_prev; }
    QToolButton *ForwardButton() const { return m_next; }
    // Where the reader is: the shown file and the scroll position.
    std::string Position() const;
    void GoTo(const std::string &position);
    // A link of the report clicked: its position recorded, then followed.
    void LinkClicked(const QUrl &url);
    // What opens a link that leaves the report (the desktop's browser unless replaced).
    std::function<bool(const QUrl &)> OpenExternal;

private:
    void UpdateButtons();

    std::string m_reportFile;
    THtmlHistory m_history;
    QTextBrowser *m_viewer = nullptr;
    QToolButton *m_prev = nullptr;
    QToolButton *m_next = nullptr;
};

} // namespace calv::gui
