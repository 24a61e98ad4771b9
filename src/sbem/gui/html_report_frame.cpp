/*
 * Shows one HTML report in a text browser and keeps a history of the places its links were
 * followed from. LoadReport reads and mends the text, then hands it to the viewer, and
 * m_reportFile names what is on show. A clicked link records the current Position first and then
 * moves; the arrow buttons pass recorded positions back to GoTo. A link that does not lead to a
 * local file goes to OpenExternal instead.
 */
#include "sbem/gui/html_report_frame.h"

#include "core/toolbox/codepage.h"
#include "core/toolbox/text_file.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPrinter>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace calv::gui {

namespace {

QString Q(const std::string &text) {
    return QString::fromStdString(text);
}

// The report's bytes as text: UTF-8 when they are, else Windows-1252 like the engine's input.
std::string ReportText(const std::string &bytes) {
    return IsValidUtf8(bytes) ? bytes : Cp1252ToUtf8(bytes);
}

} // namespace

TfrmSBEMExecHTMLReport::TfrmSBEMExecHTMLReport(QWidget *parent) : QWidget(parent) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *top = new QWidget(this);
    top->setObjectName(QStringLiteral("paTop"));
    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(4, 4, 4, 0);
    m_prev = new QToolButton(top);
    m_prev->setObjectName(QStringLiteral("bbPrev"));
    m_prev->setArrowType(Qt::LeftArrow);
    m_next = new QToolButton(top);
    m_next->setObjectName(QStringLiteral("bbNext"));
    m_next->setArrowType(Qt::RightArrow);
    auto *see = new QToolButton(top);
    see->setObjectName(QStringLiteral("la__SBEMSeeFile"));
    see->setText(QStringLiteral("See file in default browser"));
    see->setAutoRaise(true);
    see->setCursor(Qt::PointingHandCursor);
    see->setStyleSheet(
        QStringLiteral("QToolButton { color: #1f3f9f; text-decoration: underline; }"));
    row->addWidget(m_prev);
    row->addWidget(m_next);
    row->addSpacing(12);
    row->addWidget(see);
    row->addStretch();
    m_viewer = new QTextBrowser(this);
    m_viewer->setObjectName(QStringLiteral("HTMLViewer"));
    // Links are followed here, and only those of the report itself.
    m_viewer->setOpenLinks(false);
    m_viewer->setOpenExternalLinks(false);
    layout->addWidget(top);
    layout->addWidget(m_viewer, 1);

    OpenExternal = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    connect(m_viewer, &QTextBrowser::anchorClicked, this,
            [this](const QUrl &url) { LinkClicked(url); });
    connect(see, &QToolButton::clicked, this, [this] {
        // No report is named until the first load succeeds, and OpenExternal can be replaced by an
        // empty function; in both cases the click does nothing.
        if (!m_reportFile.empty() && OpenExternal)
            OpenExternal(QUrl::fromLocalFile(Q(m_reportFile)));
    });
    connect(m_prev, &QToolButton::clicked, this, [this] {
        if (const auto position = m_history.Back())
            GoTo(*position);
        UpdateButtons();
    });
    connect(m_next, &QToolButton::clicked, this, [this] {
        if (const auto position = m_history.Forward())
            GoTo(*position);
        UpdateButtons();
    });
    UpdateButtons();
}

void TfrmSBEMExecHTMLReport::LoadReport(const std::string &file,
                                        const std::function<void(int)> &progress) {
    if (progress)
        progress(0);
    // Reading comes before m_reportFile is set, so when the file cannot be read the earlier report
    // and its name stay in step.
    const std::string text = PrepareEngineReport(ReportText(ReadTextFile(file)));
    m_reportFile = file;
    const QString path = Q(file);
    // The viewer looks for the report's relative images in this folder: for /a/out.html it is /a.
    m_viewer->setSearchPaths({QFileInfo(path).absolutePath()});
    m_viewer->document()->setBaseUrl(QUrl::fromLocalFile(path));
    m_viewer->setHtml(Q(text));
    if (progress)
        progress(100);
}

QString TfrmSBEMExecHTMLReport::Title() const {
    return m_viewer->documentTitle().trimmed();
}

void TfrmSBEMExecHTMLReport::PrintReport(QPrinter &printer) {
    printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    // From 0 to 0 is Qt's way of setting no page limit, so the whole document prints.
    printer.setFromTo(0, 0);
    m_viewer->document()->print(&printer);
}

std::string TfrmSBEMExecHTMLReport::Position() const {
    return m_reportFile + "\n" + std::to_string(m_viewer->verticalScrollBar()->value());
}

void TfrmSBEMExecHTMLReport::GoTo(const std::string &position) {
    // The scroll value stands after the last newline: a position made of /a/out.html, a newline
    // and 340 loads that file only when another one is shown, then scrolls to 340. A text without
    // a newline is ignored.
    const std::size_t split = position.rfind('\n');
    if (split == std::string::npos)
        return;
    const std::string file = position.substr(0, split);
    if (file != m_reportFile)
        LoadReport(file);
    m_viewer->verticalScrollBar()->setValue(std::stoi(position.substr(split + 1)));
}

void TfrmSBEMExecHTMLReport::LinkClicked(const QUrl &url) {
    const QUrl base = QUrl::fromLocalFile(Q(m_reportFile));
    // A bare #part resolves to the shown file plus a fragment, so it counts as local and only
    // scrolls, without a new load.
    const QUrl target = base.resolved(url);
    if (!target.isLocalFile()) {
        if (OpenExternal)
            OpenExternal(url);
        return;
    }
    // Must come before any load, because Position reads the file and scroll value still on show.
    m_history.LinkFollowed(Position());
    const std::string file = target.toLocalFile().toStdString();
    if (file != m_reportFile)
        LoadReport(file);
    if (target.hasFragment())
        m_viewer->scrollToAnchor(target.fragment());
    else
        m_viewer->verticalScrollBar()->setValue(0);
    UpdateButtons();
}

void TfrmSBEMExecHTMLReport::UpdateButtons() {
    m_prev->setEnabled(m_history.CanGoBack());
    m_next->setEnabled(m_history.CanGoForward());
}

} // namespace calv::gui
