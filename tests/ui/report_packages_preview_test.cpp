// The preview's workbook buttons on composed reports, and the pages of the cantonal, Italian
// and models parts in the four languages, as pictures in the build folder.
#include "building/building.h"
#include "reports/gui/report_layout.h"
#include "reports/gui/report_preview.h"
#include "reports/report_compose.h"
#include "reports/report_fill.h"
#include "shots.h"
#include "support/shipped_datamodule.h"
#include "support/test_support.h"
#include "translation_check.h"

#include <QPainter>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <tuple>

namespace calv::test {
namespace {

namespace fs = std::filesystem;

QToolButton *Tool(QWidget &w, const char *name) {
    return w.findChild<QToolButton *>(QString::fromLatin1(name));
}

class PackagesPreview : public ::testing::Test {
protected:
    // Language, project, norm and options are all set on the data module before ReportRequestOf
    // reads it, so the request reflects them. Any project still open is closed first without
    // keeping changes in view, which lets one test call this several times with different files.
    TReportDocument Compose(const std::string &file, int norm, TReportOptions options,
                            int language = LanguageFrench) {
        dm->ApplyLanguage(language);
        dm->CloseProject(false);
        EXPECT_TRUE(dm->OpenProject(file, 0));
        dm->SetNorm(norm);
        dm->ReportOptions = options;
        const TCalcRequest request = ReportRequestOf(*dm);
        const TReportPartRegistry parts;
        // The fill is held by the fixture, so the tables that the document is composed from
        // outlive this call. The next call replaces them.
        fill = FillReport(ReportProjectOf(*dm), request, parts);
        return ComposeReportDocument(fill->Tables, ComposeChoiceOf(*dm, request),
                                     ComposeTextsOf(*dm), parts);
    }
    static std::string Fixture(const std::string &name) {
        return (fs::path(TestDataFolder()) / "reports" / name).string();
    }

    // The members are initialised in this order: dm is a plain pointer taken from data, which owns
    // the data module, so data has to stand first.
    TReferenceDataModule data{"packages-preview"};
    TdmCalvane *dm = data.Dm.get();
    std::optional<TReportFill> fill;
};

TEST_F(PackagesPreview, MinergieButtonWritesTheWorkbookAndOpensIt) {
    TReportOptions none;
    const TReportDocument doc = Compose(Fixture("one_zone.bld"), 2, none);
    ASSERT_TRUE(doc.Workbook.has_value());
    // The arguments after the translator are the norm, the E2A option and whether the report is a
    // composed one: here norm 2, option off, composed.
    gui::TfmPreviewReportWithMinergie window(&dm->Translator(), 2, false, true);
    QStringList asked, opened, errors;
    const QString target = QString::fromStdString((data.Tmp.Path() / "villa.xlsx").string());
    QString answer = target;
    // The three hooks stand in for the file dialog, the desktop and the message box. They capture
    // by reference, so giving answer a new value steers the next click without setting the hook
    // again.
    window.AskWorkbookFile = [&](TWorkbookKind kind, const QString &proposed) {
        EXPECT_EQ(kind, TWorkbookKind::Minergie);
        asked << proposed;
        return answer;
    };
    window.OpenWorkbook = [&](const QString &file, const std::function<void()> &) {
        opened << file;
    };
    window.ShowError = [&](const QString &message) { errors << message; };
    window.SetReport(doc);
    EXPECT_TRUE(Tool(window, "bbMinergie")->isEnabled());
    EXPECT_FALSE(Tool(window, "bbE2A")->isEnabled());
    // The workbook takes the name of the PDF with the four characters ".pdf" replaced by ".xlsx".
    EXPECT_EQ(window.ProposedWorkbookName(),
              window.ProposedFileName().chopped(4) + QStringLiteral(".xlsx"));

    Tool(window, "bbMinergie")->click();
    ASSERT_EQ(asked, QStringList{window.ProposedWorkbookName()});
    EXPECT_EQ(opened, QStringList{target});
    EXPECT_TRUE(errors.isEmpty());
    // The status bar names the file written, whole.
    EXPECT_TRUE(window.StatusText().contains(target)) << window.StatusText().toStdString();
    // An .xlsx file is a ZIP archive, and those begin with the letters PK. Two bytes are enough to
    // show that a real workbook was written.
    std::ifstream written(target.toStdString(), std::ios::binary);
    std::string bytes(2, '\0');
    written.read(bytes.data(), 2);
    EXPECT_EQ(bytes, "PK");

    // Cancelled: nothing written, nothing opened.
    answer.clear();
    // An empty answer stands for the cancelled dialog. The lists are not cleared between clicks,
    // so a size of 1 means that only the first click opened a file.
    Tool(window, "bbMinergie")->click();
    EXPECT_EQ(opened.size(), 1);
    // A folder that does not exist: the message names the file, nothing opened.
    answer = QString::fromStdString((data.Tmp.Path() / "missing" / "w.xlsx").string());
    Tool(window, "bbMinergie")->click();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.front().contains(answer)) << errors.front().toStdString();
    EXPECT_EQ(opened.size(), 1);
    // The desktop has no program for it: the file is there, the user is told.
    answer = QString::fromStdString((data.Tmp.Path() / "other.xlsx").string());
    // This hook calls the failure callback at once, as an opener would that finds no program.
    window.OpenWorkbook = [](const QString &, const std::function<void()> &failed) { failed(); };
    Tool(window, "bbMinergie")->click();
    // One message comes from the missing folder and one from this click.
    ASSERT_EQ(errors.size(), 2);
    EXPECT_TRUE(errors.back().contains(answer));
    EXPECT_TRUE(fs::exists(answer.toStdString()));
    EXPECT_TRUE(window.StatusText().contains(answer)) << window.StatusText().toStdString();
    // The project the report is of, by its name or through "..": refused, the project kept.
    const fs::path project = data.Tmp.Path() / "villa.bld";
    fs::copy_file(Fixture("one_zone.bld"), project);
    // The folder has to exist, since the system resolves "sub/.." only through a real directory.
    fs::create_directory(data.Tmp.Path() / "sub");
    const std::string before = ReadBytes(project);
    // The window compares the chosen file with this one. Both paths in the loop lead to the same
    // file, though their texts differ, so comparing strings alone would let the second through.
    window.ProjectFile = project.string();
    for (const fs::path &chosen : {project, data.Tmp.Path() / "sub" / ".." / "villa.bld"}) {
        answer = QString::fromStdString(chosen.string());
        Tool(window, "bbMinergie")->click();
        ASSERT_EQ(errors.size(), 3);
        // Taking the message out brings the list back to two, so the count of three holds on the
        // second pass as well.
        EXPECT_TRUE(errors.takeLast().contains(QStringLiteral("est le projet ouvert")));
        EXPECT_EQ(ReadBytes(project), before);
    }
}

TEST_F(PackagesPreview, E2AButtonOnTheProofWithItsOption) {
    // The starting options have ExportE2A on, which with norm 1 gives the document an E2A
    // workbook. The end of the test turns off just this option and the workbook is gone.
    TReportOptions start = TReportOptions::AtStart();
    const TReportDocument doc = Compose(Fixture("one_zone.bld"), 1, start);
    ASSERT_TRUE(doc.Workbook.has_value());
    EXPECT_EQ(doc.Workbook->Kind, TWorkbookKind::E2A);
    gui::TfmPreviewReportWithMinergie window(&dm->Translator(), 1, true, true);
    window.SetReport(doc);
    EXPECT_TRUE(Tool(window, "bbE2A")->isEnabled());
    EXPECT_FALSE(Tool(window, "bbMinergie")->isEnabled());
    // The same report shown as not composed (the picture report's window): no export.
    gui::TfmPreviewReportWithMinergie picture(&dm->Translator(), 1, true, false);
    picture.SetReport(doc);
    EXPECT_FALSE(Tool(picture, "bbE2A")->isEnabled());
    // Without the option the report carries no workbook.
    start.ExportE2A = false;
    EXPECT_FALSE(Compose(Fixture("one_zone.bld"), 1, start).Workbook.has_value());
}

// The pages of the packages' parts in each language: no text without its translation (the
// Ticino form prints its own Italian), and their pictures for a person to look at.
TEST_F(PackagesPreview, NewPagesInEveryLanguage) {
    TShippedTranslator shipped;
    // The array is indexed by the language number, so its order must follow the language
    // constants.
    const char *codes[] = {"fr", "de", "en", "it"};
    // Two sets of options are needed because the parts belong to different norms: the Swiss ones
    // are composed with norm 1 on the models project, the Italian annex with norm 5 on the two
    // zones.
    TReportOptions swiss;
    swiss.ReportE1 = swiss.ReportE2 = swiss.DeclarationTicino = swiss.AnnexG = true;
    TReportOptions italy;
    italy.AnnexItaly = true;
    const std::string models = Fixture("models.bld");
    const std::string italian = (fs::path(ExamplesFolder()) / "two_zones.bld").string();
    for (int language = LanguageFrench; language <= LanguageItalian; ++language) {
        for (const auto &[file, norm, options] :
             {std::tuple{models, 1, swiss}, std::tuple{italian, 5, italy}}) {
            const TReportDocument doc = Compose(file, norm, options, language);
            const std::string text = DocumentText(doc);
            // A text left as its key would show the prefix "RPT_". The search covers the whole
            // document, not just the parts painted below.
            EXPECT_EQ(text.find("RPT_"), std::string::npos) << codes[language] << " " << norm;
            for (const TReportPart &part : doc.Parts) {
                // Only these parts get a picture; the others in the document are passed over.
                static const std::set<std::string> shown = {"frE1Tessin",
                                                            "frE22008",
                                                            "frE1EastCantons",
                                                            "frModels",
                                                            "frFirstCompareItaly2007",
                                                            "frRelazionetecnica",
                                                            "frEItalieAnnex",
                                                            "frLabel"};
                if (!shown.count(part.Name))
                    continue;
                // The copy keeps the document's name and head lines but holds a single part, so
                // page 0 of its layout is the first page of that part.
                TReportDocument alone = doc;
                alone.Parts = {part};
                const gui::TReportLayout layout(alone);
                ASSERT_GT(layout.PageCount(), 0) << part.Name;
                QImage image(794, 1123, QImage::Format_RGB32);
                QPainter painter(&image);
                layout.PaintPage(painter, 0);
                // The painter must let go of the image before it is saved.
                painter.end();
                EXPECT_TRUE(
                    image.save(ShotFolder() + QStringLiteral("/%1_%2.png")
                                                  .arg(QString::fromStdString(part.Name))
                                                  .arg(QString::fromLatin1(codes[language]))));
            }
        }
    }
    // The preview window around them translates itself too.
    const TReportDocument doc = Compose(models, 1, swiss, LanguageGerman);
    gui::TfmPreviewReportWithMinergie window(&dm->Translator(), 1, true, true);
    window.SetReport(doc);
    window.resize(1000, 900);
    window.show();
    // The layout runs from the event loop after the window is shown, so the test turns the loop
    // until loading is over. A picture taken earlier could lack the pages.
    QTRY_VERIFY(!window.Loading());
    EXPECT_TRUE(TranslatesInEveryLanguage(window, dm->Translator()));
    EXPECT_TRUE(SaveShot(window, "report_preview_e2a_de"));
    window.close();
    dm->ApplyLanguage(LanguageFrench);
}

} // namespace
} // namespace calv::test
