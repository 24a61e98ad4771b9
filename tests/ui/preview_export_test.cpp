// The report preview's PDF export next to the project the report is of: never over it.
#include "reports/gui/report_preview.h"
#include "support/test_support.h"

#include <QToolButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace calv::test {
namespace {

namespace fs = std::filesystem;

TEST(ReportPreviewExport, APdfOverTheOpenProjectIsRefusedAndTheProjectKept) {
    TempFolder tmp("preview-over-project");
    const fs::path project = tmp / "villa.bld";
    std::ofstream(project, std::ios::binary) << "BEGIN BUILDING\r\nEND\r\n";
    fs::create_directory(tmp / "sub");
    fs::create_symlink(project, tmp / "link.pdf");
    TReportDocument doc;
    doc.Name = "Villa";
    doc.Parts.push_back({"a", {Heading("Part A"), Paragraph("one")}});
    gui::TfmPreviewReport window(nullptr);
    window.SetReport(doc);
    window.ProjectFile = project.string();
    QStringList errors;
    window.ShowError = [&](const QString &m) { errors << m; };
    auto *exportButton = window.findChild<QToolButton *>(QStringLiteral("tb__ExportToPDF"));
    ASSERT_NE(exportButton, nullptr);
    // The project by its name, through "..", through a link: refused, the project as it was.
    for (const fs::path &chosen : {project, tmp / "sub" / ".." / "villa.bld", tmp / "link.pdf"}) {
        window.AskPdfFile = [&](const QString &) { return QString::fromStdString(chosen); };
        exportButton->click();
        ASSERT_EQ(errors.size(), 1) << chosen;
        EXPECT_EQ(errors.takeFirst(), QString::fromStdString("Le fichier " + chosen.string() +
                                                             " est le projet ouvert : rien n'a "
                                                             "été écrit"));
        EXPECT_EQ(ReadBytes(project), "BEGIN BUILDING\r\nEND\r\n");
    }
    // Beside it the PDF is written.
    window.AskPdfFile = [&](const QString &) {
        return QString::fromStdString((tmp / "villa.pdf").string());
    };
    exportButton->click();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QStringLiteral("; ")).toStdString();
    EXPECT_EQ(ReadBytes(tmp / "villa.pdf").substr(0, 5), "%PDF-");
}

} // namespace
} // namespace calv::test
