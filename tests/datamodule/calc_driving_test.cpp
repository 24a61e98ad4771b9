// The calculation driver against recording report modules, and the report helpers.
#include "building/building.h"
#include "core/element.h"
#include "core/toolbox/error.h"
#include "datamodule/balance_table.h"
#include "datamodule/datamodule.h"
#include "datamodule/report_figures.h"
#include "support/headless_datamodule_ui.h"
#include "support/shipped_datamodule.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace calv::test {
namespace {

namespace fs = std::filesystem;

// A building whose check fails while Failing is set.
class TDriveBuilding : public TKind<TDriveBuilding, TElement, eltElemBuilding> {
public:
    // The defaults give norm 0 and rotation 0, so a test changes just the property it is about.
    // Values are set as text through ReadProperty.
    static constexpr PropDecl Decls[] = {
        Int("NormForCalculus", "0"),
        Real("Rotation", "0"),
        Text("Station", ""),
    };
    // Chains the declarations above onto the base element's own table.
    static constexpr PropTable Table{TElement::Table, Decls};
    // Static, so a test can steer the check without reaching the building instance. The value
    // outlives a test, which is why the CalcDriving constructor resets it along with Message.
    static inline bool Failing = false;
    static inline std::string Message;
    // Returns true when the check fails, not when it passes. messages may be null, and a failure
    // with an empty Message adds no text, which is how a test gets a failing check with nothing to
    // show.
    bool CheckSelf(int, TMessageList *messages) const override {
        if (Failing && messages && !Message.empty())
            messages->push_back(Message);
        return Failing;
    }
};

using TLog = std::vector<std::string>;

// Report steps that log what the driver asks of them.
class TFakeSteps final : public IReportSteps {
public:
    TLog Log;
    std::unique_ptr<const TFilledReport> FillReport(TdmCalvane &,
                                                    const TCalcRequest &request) override {
        // Logged before the possible throw, so a filling that fails still leaves its trace and a
        // test can see that nothing came after it.
        Log.push_back("fill norm " + std::to_string(request.Norm) + " mode " +
                      std::to_string(request.Mode));
        if (FailWith)
            throw Error(FailWith);
        auto report = std::make_unique<TFilledReport>();
        // The report carries its own copy of the request, and PreviewReport logs the norm from
        // there. A preview entry therefore shows which filled report was handed on, not what the
        // building holds at that moment.
        report->Request = request;
        return report;
    }
    void PreviewReport(TdmCalvane &, const TFilledReport &report) override {
        Log.push_back("preview norm " + std::to_string(report.Request.Norm));
    }
    std::string SaveCalculusXml(TdmCalvane &, const TFilledReport &,
                                const std::string &key) override {
        Log.push_back("xml " + key);
        // Only a path is made up here and no file is written. Tests compare it with what the
        // driver records in BatchOutput.Written.
        return "/tmp/" + key + ".xml";
    }
    // Reads ReportE1 while the call is running, so the log catches an option that is switched on
    // just for the duration of the call.
    void PreviewModelsReport(TdmCalvane &dm, const TCalcRequest &request) override {
        Log.push_back("models report mode " + std::to_string(request.Mode) + " E1 " +
                      (dm.ReportOptions.ReportE1 ? "on" : "off"));
    }
    // Text of the error to throw from FillReport; null lets the filling succeed. It stays set
    // after a throw, so a later call fails the same way.
    const char *FailWith = nullptr;
};

// A data module over the shipped dictionary, without reference lists.
class DmFixture : public ::testing::Test {
protected:
    // Must stay the first member: the three references below bind to its parts and need it
    // constructed before them.
    TShippedDataModule shipped{"calc"};
    TempFolder &tmp = shipped.Tmp;
    THeadlessDataModuleUi &ui = shipped.Ui;
    std::unique_ptr<TdmCalvane> &dm = shipped.Dm;
};

class CalcDriving : public DmFixture {
protected:
    // The kind is registered before the root is created, so that the root element is a
    // TDriveBuilding and obeys Failing. The static switches are reset here because a previous test
    // may have left them set.
    CalcDriving() {
        dm->KindRegistry().Register<TDriveBuilding>(eltElemBuilding);
        dm->InstallProject(TElement::CreateRoot(eltElemBuilding, "Maison"), "maison.bld");
        dm->SetReportSteps(&steps);
        TDriveBuilding::Failing = false;
        TDriveBuilding::Message.clear();
    }
    // steps belongs to this class and is destroyed before the data module in the base fixture, so
    // the module must let go of the pointer first.
    ~CalcDriving() override { dm->SetReportSteps(nullptr); }
    void Norm(int n) { dm->Building()->ReadProperty("NormForCalculus", std::to_string(n)); }
    TLog Steps() const { return steps.Log; }

    TFakeSteps steps;
};

TEST_F(CalcDriving, NormQueriesFollowTheBuilding) {
    struct Case {
        int norm, family, mode;
    };
    // Norms 0 to 3 share family 0 and use their own number as mode. Norms 4 to 6 each have a
    // family of their own, norm minus 3, and run in mode 0.
    for (const Case c : {Case{0, 0, 0}, Case{1, 0, 1}, Case{2, 0, 2}, Case{3, 0, 3}, Case{4, 1, 0},
                         Case{5, 2, 0}, Case{6, 3, 0}}) {
        Norm(c.norm);
        EXPECT_EQ(dm->NormIndex(), c.norm);
        EXPECT_EQ(dm->NormFamily(), c.family) << c.norm;
        EXPECT_EQ(dm->CalculationMode(), c.mode) << c.norm;
    }
    // Without a project the three queries fall back to 0, the same answers as for norm 0, instead
    // of failing.
    dm->CloseProject(false);
    EXPECT_EQ(dm->NormIndex(), 0);
    EXPECT_EQ(dm->NormFamily(), 0);
    EXPECT_EQ(dm->CalculationMode(), 0);
}

TEST_F(CalcDriving, NormCaptionOnlyWithTheMainWindow) {
    Norm(1);
    EXPECT_EQ(dm->NormCaption(), "");
    ui.MainWindowShown = true;
    EXPECT_EQ(dm->NormCaption(), "SIA 380/1 (CH et LU) Justificatif");
}

TEST_F(CalcDriving, ReportFillsTheProjectsStandardThenPreviewsOrWritesTheResultFile) {
    // norm, its mode, its key; the passes inside the filling are the library's.
    struct Case {
        int norm, mode;
        const char *key;
    };
    // The front of the key follows the norm and its end follows the mode: norm 3 in mode 3 gives
    // SIAMinP, while norm 4 in mode 0 gives CENComp. Norm 6 is left out because it never reaches
    // the report steps.
    for (const Case c : {Case{0, 0, "SIAComp"}, Case{1, 1, "SIAJust"}, Case{2, 2, "SIAMin"},
                         Case{3, 3, "SIAMinP"}, Case{4, 0, "CENComp"}, Case{5, 0, "DGLSComp"}}) {
        SCOPED_TRACE(c.norm);
        Norm(c.norm);
        const std::string fill =
            "fill norm " + std::to_string(c.norm) + " mode " + std::to_string(c.mode);
        steps.Log.clear();
        // A leftover text shows that a successful call clears the error argument and does not
        // merely leave it alone.
        std::string error = "stale";
        dm->PreviewReport(false, error);
        EXPECT_EQ(error, "");
        EXPECT_EQ(Steps(), (TLog{fill, "preview norm " + std::to_string(c.norm)}));

        // Batch: the result file instead, whatever the options ask to print.
        steps.Log.clear();
        dm->ReportOptions.AnnexG = dm->ReportOptions.DeclarationTicino = true;
        // Emptied so that the path from the previous round cannot pass for this round's result.
        dm->BatchOutput.Written.clear();
        dm->PreviewReport(true, error);
        // Back to the defaults, otherwise the interactive preview of the next norm would run with
        // these two options on.
        dm->ReportOptions = {};
        EXPECT_EQ(error, "");
        EXPECT_EQ(Steps(), (TLog{fill, std::string("xml ") + c.key}));
        EXPECT_EQ(dm->BatchOutput.Written, std::string("/tmp/") + c.key + ".xml");
    }
}

TEST_F(CalcDriving, ReportPassesMinergieThenProofUnderTheMinergieStandards) {
    for (int norm = 0; norm < NormCount; ++norm) {
        Norm(norm);
        const TCalcRequest request = ReportRequestOf(*dm);
        EXPECT_EQ(request.Norm, norm);
        EXPECT_EQ(request.Mode, dm->CalculationMode());
        // A Minergie norm needs two passes in this order, the label's and then the proof's. Any
        // other norm gets the single pass of its own mode.
        const std::vector<TCalcMode> expected =
            IsMinergieNorm(norm) ? std::vector<TCalcMode>{ModeMinergie, ModeProof}
                                 : std::vector<TCalcMode>{request.Mode};
        EXPECT_EQ(ReportPassModes(request), expected) << norm;
    }
}

TEST_F(CalcDriving, UkStandardTakesTheEngineRoadWhichTheLibraryAloneLacks) {
    Norm(6);
    std::string error;
    // The same refusal takes two forms: a batch call returns it as text, an interactive call
    // throws. In both cases the report steps are never called.
    dm->PreviewReport(true, error);
    EXPECT_EQ(error, "Aucun rapport pour cette norme");
    EXPECT_THROW(dm->PreviewReport(false, error), Error);
    EXPECT_TRUE(Steps().empty());
}

TEST_F(CalcDriving, BatchWithCheckErrorsIsNotReadyAndShowsNothing) {
    TDriveBuilding::Failing = true;
    TDriveBuilding::Message = "Maison: pas de station";
    std::string error;
    dm->PreviewReport(true, error);
    EXPECT_EQ(error, "Not ready for calculus");
    EXPECT_TRUE(Steps().empty());
    EXPECT_TRUE(ui.Messages.empty());
    // The batch caller gets only the general text in error. The detailed messages remain available
    // here, since no window showed them.
    EXPECT_EQ(dm->CheckMessages(), (TAString{"Maison: pas de station"}));
}

TEST_F(CalcDriving, InteractiveNotReadyShowsTheMessagesOrTheNotReadyBox) {
    TDriveBuilding::Failing = true;
    TDriveBuilding::Message = "Maison: pas de station";
    // Calls the check directly, without asking for a report, to show that the messages appear from
    // the check itself.
    EXPECT_FALSE(dm->IsReadyForCalculus(true));
    EXPECT_EQ(ui.Messages, (std::vector<std::string>{"Maison: pas de station"}));

    // A failing check without any message to show: the plain "not ready" box.
    ui.Messages.clear();
    TDriveBuilding::Message.clear();
    std::string error;
    dm->PreviewReport(false, error);
    EXPECT_EQ(error, "Not ready for calculus");
    // The user's box and the error argument carry different texts for the same condition, so both
    // are compared.
    EXPECT_EQ(ui.Messages, (std::vector<std::string>{"Le projet n'est pas prêt pour les calculs"}));
}

TEST_F(CalcDriving, CheckProjectWithoutErrorsShowsNothingUnlessAsked) {
    // The argument asks for a confirmation when all is well. With false, a project without errors
    // passes silently.
    EXPECT_TRUE(dm->CheckProject(false));
    EXPECT_TRUE(ui.Messages.empty());
    EXPECT_TRUE(dm->CheckProject(true));
    EXPECT_EQ(ui.Messages,
              (std::vector<std::string>{"Le projet est maintenant prêt pour les calculs"}));
}

TEST_F(CalcDriving, RotationIsAskedOnlyInteractively) {
    dm->Building()->ReadProperty("Rotation", "15");
    std::string error;
    dm->PreviewReport(true, error);
    EXPECT_EQ(error, "");
    // rfind with position 0 matches only at the start of the string, so this counts the log
    // entries that begin with "Ask ". A batch run must not ask, and it goes on to write its file
    // despite the rotation of 15.
    EXPECT_EQ(std::count_if(ui.Log.begin(), ui.Log.end(),
                            [](const std::string &l) { return l.rfind("Ask ", 0) == 0; }),
              0);
    EXPECT_EQ(Steps().back(), "xml SIAComp");

    // Interactively No ends the request silently, before anything is filled.
    steps.Log.clear();
    ui.YesNoAnswer = false;
    dm->PreviewReport(false, error);
    // Declining is a choice and not a failure, so error stays empty and no exception is thrown.
    EXPECT_EQ(error, "");
    EXPECT_TRUE(Steps().empty());
    // The early return must still end the busy state, so "Busy off" has to be the last thing
    // logged.
    EXPECT_EQ(ui.Log.back().rfind("Busy off", 0), 0u);
    EXPECT_NE(std::find(ui.Log.begin(), ui.Log.end(),
                        "Ask Le bâtiment subit une rotation, voulez vous continuer?"),
              ui.Log.end());
}

TEST_F(CalcDriving, CalculationErrorsBecomeTheBatchTextAndNothingIsWritten) {
    steps.FailWith = "Station inconnue";
    std::string error;
    dm->PreviewReport(true, error);
    EXPECT_EQ(error, "Station inconnue");
    // The filling was tried but no "xml" entry follows, so a failed calculation leaves no result
    // file behind.
    EXPECT_EQ(Steps(), (TLog{"fill norm 0 mode 0"}));

    steps.Log.clear();
    // FailWith is still set. Interactively the exception passes on to the caller, and the busy
    // state is ended on the way out, as the last check shows.
    EXPECT_THROW(dm->PreviewReport(false, error), Error);
    EXPECT_EQ(Steps(), (TLog{"fill norm 0 mode 0"}));
    EXPECT_EQ(ui.Log.back(), "Busy off");
}

TEST_F(CalcDriving, WithoutReportStepsTheBatchSaysSo) {
    dm->SetReportSteps(nullptr);
    std::string error;
    dm->PreviewReport(true, error);
    EXPECT_FALSE(error.empty());
    EXPECT_THROW(dm->AnnexReport(), Error);
    // The option must be off after the throw as well; otherwise a failed annex report would change
    // later reports.
    EXPECT_FALSE(dm->ReportOptions.ReportE1);
}

TEST_F(CalcDriving, AnnexReportSeesTheE1OptionOnThenRestoresIt) {
    Norm(2);
    dm->AnnexReport();
    EXPECT_EQ(Steps(), (TLog{"models report mode 2 E1 on"}));
    EXPECT_FALSE(dm->ReportOptions.ReportE1);
}

TEST_F(CalcDriving, LuxembourgWarningOnlyForAKnownLuxembourgStation) {
    dm->Building()->ReadProperty("Station", "Nowhere");
    dm->LuxembourgWarning();
    EXPECT_TRUE(ui.Messages.empty());
    // A station of the region Luxembourg among the climate files.
    std::filesystem::create_directories(tmp.Path() / "data" / "CLM");
    // The stream is a temporary, closed at the end of this statement, so the file is complete on
    // disk before LoadClimates reads it.
    std::ofstream(tmp.Path() / "data" / "CLM" / "Lux.CLM")
        << "[Findel]\nRegion climatique=Luxembourg\nTe min=-10\nTe Mth=1,2,3,4,5,6,7,8,9,10,11,12\n"
           "GH Mth=1,2,3,4,5,6,7,8,9,10,11,12\n";
    TAString errors;
    // errors.front() is evaluated only if loading fails, so the empty list of a successful load is
    // not touched.
    ASSERT_TRUE(dm->LoadClimates(errors)) << errors.front();
    dm->Building()->ReadProperty("Station", "Findel");
    dm->LuxembourgWarning();
    EXPECT_EQ(ui.Messages,
              (std::vector<std::string>{"Luxembourg: calcul officiel utilisez Calvane 5.6"}));
}

// ---- project commands -----------------------------------------------------------------------

using ProjectCommands = DmFixture;

TEST_F(ProjectCommands, NewProjectIsTheRealBuildingWithTheAuthorsAddress) {
    TAdresseBlock author;
    author.Company = "Bureau Physique SA";
    author.City = "Yverdon";
    // Stored before NewProject, which copies the author's company and city into the new building.
    dm->WriteAddress("ThermalJustAuthor", false, author);
    ASSERT_TRUE(dm->NewProject());
    // This fixture does not register TDriveBuilding, so the cast checks that the command creates
    // the program's own building kind.
    auto *building = dynamic_cast<TElemBuilding *>(dm->Building());
    ASSERT_NE(building, nullptr);
    EXPECT_FALSE(building->Name().empty());
    std::string text;
    ASSERT_TRUE(building->PropertyTextOf("Name_bureau", text));
    EXPECT_EQ(text, "Bureau Physique SA");
    ASSERT_TRUE(building->PropertyTextOf("BureauCity", text));
    EXPECT_EQ(text, "Yverdon");
    // Filling in the address must not count as an edit, or closing an untouched new project would
    // ask to save it.
    EXPECT_FALSE(dm->ProjectModified());
    EXPECT_NE(dm->ElementListWindow(), nullptr);
}

TEST_F(ProjectCommands, ImportRefusesSbemInputAndUnknownFilesBeforeTouchingTheProject) {
    ASSERT_TRUE(dm->NewProject());
    TElement *building = dm->Building();
    // Renaming marks the project as modified, which gives the import something to lose.
    building->Rename("Edited");
    // "No" to the save question would drop the edit; the refusal comes first, nothing is asked.
    ui.SaveAnswer = TSaveAnswer::No;
    ui.Log.clear();
    // Each pair holds a file name and a fragment its refusal must contain: the file's own name for
    // the .INP, the unknown type message for the .txt.
    const std::pair<const char *, const char *> cases[] = {
        {"plans.INP", "plans.INP"}, {"plans.txt", "Type de fichier inconnu"}};
    for (const auto &[file, said] : cases) {
        try {
            dm->ImportProject(tmp.File(file), 0);
            ADD_FAILURE() << "imported " << file;
        } catch (const Error &e) {
            EXPECT_NE(std::string(e.what()).find(said), std::string::npos) << e.what();
        }
        // The same pointer as before shows that the project was not closed or replaced.
        EXPECT_EQ(dm->Building(), building) << file;
        EXPECT_TRUE(dm->ProjectModified()) << file;
    }
    EXPECT_EQ(std::count_if(ui.Log.begin(), ui.Log.end(),
                            [](const std::string &l) { return l.rfind("AskToSave", 0) == 0; }),
              0);
}

TEST_F(ProjectCommands, ImportOfAProjectOpensItWithEditorAndList) {
    const std::string file = tmp.File("deux.bld");
    std::ofstream(file) << "FILE_VERSION=3\nBEGIN BUILDING\n  Name = Deux\n  BEGIN ZHABIT\n"
                           "    Name = Rez\n  END\n  BEGIN ZHABIT\n    Name = Etage\n  END\nEND\n";
    ASSERT_TRUE(dm->ImportProject(file, 0));
    ASSERT_NE(dm->Building(), nullptr);
    EXPECT_EQ(dm->Building()->Children().size(), 2u);
    EXPECT_NE(dm->ElementListWindow(), nullptr);
}

TEST_F(ProjectCommands, ModelCommandsWithoutChoiceDoNothingOrSaySo) {
    dm->OpenModels(); // dialog cancelled
    EXPECT_EQ(dm->Models().Count(), 0);
    ui.ModelFileAnswer = tmp.File("broken.mdl");
    // The WINDOW block has no END, which makes the file unreadable as a model list.
    std::ofstream(*ui.ModelFileAnswer) << "BEGIN WINDOW\n  Name = cut short\n";
    dm->OpenModels(); // unreadable: ignored silently
    EXPECT_EQ(dm->Models().Count(), 0);
    EXPECT_TRUE(ui.Messages.empty());
    dm->SaveModel(); // no project: nothing
    EXPECT_TRUE(ui.Messages.empty());
    ASSERT_TRUE(dm->NewProject());
    // Now there is a project but still no chosen model, so the command explains itself where it
    // was silent before.
    dm->SaveModel();
    EXPECT_EQ(ui.Messages, (std::vector<std::string>{"Il faut choisir un modèle avant de sauver"}));
}

// ---- report helpers ---------------------------------------------------------------------------

TEST_F(CalcDriving, LabelsAndLines) {
    // The depth is passed as a positive number and printed with a minus sign; a depth of 0 is left
    // out of the label.
    EXPECT_EQ(dm->BoundaryLabel(2, 1.5L), "Terrain -1.5 m");
    EXPECT_EQ(dm->BoundaryLabel(2, 0), "Terrain");
    EXPECT_EQ(dm->BoundaryLabel(1, 0), "Extérieure");
    EXPECT_EQ(dm->BoundaryLabel(7, 0), "Zone chauffée");
    EXPECT_EQ(dm->BoundaryLabel(4, 0), "Non chauffé");
    const std::string program = TdmCalvane::ProgramName() + " v." + TdmCalvane::VersionText();
    EXPECT_EQ(dm->SoftwareLine(2), "Software " + program);
    EXPECT_EQ(dm->SoftwareLine(1), "Computerprogramm " + program);
    // A language number without a text of its own falls back to French.
    EXPECT_EQ(dm->SoftwareLine(7), "Logiciel " + program);
    dm->ApplyLanguage(2);
    // -1 stands for the current language, here the 2 just applied, while an explicit number such
    // as 0 below overrides it.
    EXPECT_EQ(dm->SoftwareLine(-1), "Software " + program);
    EXPECT_EQ(dm->ProjectFileLine(-1), "File: maison.bld");
    EXPECT_EQ(dm->ProjectFileLine(0), "Fichier: maison.bld");
    // Months count from 1 to 12; the numbers just outside give an empty name instead of an error.
    EXPECT_EQ(dm->MonthName(0), "");
    EXPECT_EQ(dm->MonthName(13), "");
}

TEST_F(CalcDriving, QhTitleByStandard) {
    const std::vector<std::pair<int, std::string>> cases{{1, "Qh"}, {2, "Qh"}, {3, "Qh-mp"}};
    for (const auto &[norm, title] : cases) {
        Norm(norm);
        EXPECT_EQ(dm->QhTitle(), title) << norm;
    }
    Norm(4);
    // For norm 4 only the difference from the plain title is fixed, not the wording.
    EXPECT_FALSE(dm->QhTitle().empty());
    EXPECT_NE(dm->QhTitle(), "Qh");
}

TEST_F(CalcDriving, ItalianUserGetsTheFrenchThermalBridgeCatalogue) {
    dm->ApplyLanguage(3);
    // Catalogue 0 falls back to the French file for language 3, while catalogue 1 has an Italian
    // one. An unknown number such as 9 gives the same file as catalogue 0.
    EXPECT_EQ(dm->CatalogueFileName(0), "Warmebruckenkatalog_f.pdf");
    EXPECT_EQ(dm->CatalogueFileName(1), "U-Wert-Berechnung_und_Bauteilekatalog_Neubauten_i.pdf");
    EXPECT_EQ(dm->CatalogueFileName(9), "Warmebruckenkatalog_f.pdf");
    dm->ApplyLanguage(1);
    EXPECT_EQ(dm->CatalogueFileName(2), "U-Wert-Berechnung_und_Bauteilekatalog_Sanierungen_d.pdf");
}

TEST(BalanceTotals, AreaWeightedExceptAreaAndPowers) {
    TBalanceTable table;
    TBalanceValues a{}, b{};
    a[bcWSR] = 100;
    a[bcWAU] = 50;
    a[bcPowerNeeds] = 3;
    a[bcWET] = 0.9L;
    b[bcWSR] = 300;
    b[bcWAU] = 30;
    b[bcPowerNeeds] = 5;
    b[bcWET] = 0.85L;
    AppendBalanceRow(table, nullptr, "Rez", a);
    AppendBalanceRow(table, nullptr, "Etage", b);
    // The last argument is a whole-building amount, which the total row shows per unit of summed
    // area in bcWSOLAR.
    ComputeBalanceTotals(table, nullptr, 800);
    ASSERT_EQ(table.size(), 3u);
    const TBalanceRow &total = table.back();
    EXPECT_EQ(total.ZoneName, "Total");
    EXPECT_EQ(total.Values[bcWSR], 400);
    // (50 × 100 + 30 × 300) / 400 = 35
    EXPECT_EQ(total.Values[bcWAU], 35);
    // Powers add up like areas, 3 + 5, and are not weighted.
    EXPECT_EQ(total.Values[bcPowerNeeds], 8);
    // (0.9 × 100 + 0.85 × 300) / 400 = 0.8625 → 0.86
    EXPECT_NEAR(static_cast<double>(total.Values[bcWET]), 0.86, 1e-12);
    // 800 / 400
    EXPECT_EQ(total.Values[bcWSOLAR], 2);
}

TEST(BalanceTotals, NoAreaGivesZerosNotNaN) {
    TBalanceTable table;
    // Value-initialised, so the area is 0 and the weighted means would divide by zero without a
    // guard.
    TBalanceValues a{};
    a[bcWAU] = 50;
    a[bcPowerNeeds] = 2;
    AppendBalanceRow(table, nullptr, "Vide", a);
    ComputeBalanceTotals(table, nullptr, 10);
    for (long double v : table.back().Values)
        EXPECT_FALSE(std::isnan(v));
    // With no area to weight by, the zone's 50 gives a mean of 0, whereas the power of 2 is summed
    // as usual.
    EXPECT_EQ(table.back().Values[bcWAU], 0);
    EXPECT_EQ(table.back().Values[bcPowerNeeds], 2);
    TBalanceTable empty;
    // Even a table without zones gets its total row.
    ComputeBalanceTotals(empty, nullptr, 0);
    EXPECT_EQ(empty.size(), 1u);
}

} // namespace
} // namespace calv::test
