// The report under the UK standard: the input file written, the engine run in its dialog or,
// in a batch, without a window, and the commands of the main window that take this road.
#include "sbem/sbem_report.h"

#include "core/toolbox/error.h"
#include "datamodule/batch_run.h"
#include "process_probe.h"
#include "sbem/sim_reader.h"
#include "support/shipped_datamodule.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace calv;
using namespace calv::test;
namespace fs = std::filesystem;

namespace {

const std::string &StandIn = StandInEngine;

std::string Example(const std::string &name) {
    return (fs::path(ExamplesFolder()) / name).string();
}

using TBehaviour = TStandInBehaviour;

// The callback hands the report its engine path, and an empty one means that none is chosen. The
// export still leaves its input file in the user's folder, then ends with a message instead of
// opening the dialog.
TEST(SBEMReport, WithoutAnEngineTheFileIsWrittenAndTheUserToldWhereAndWhy) {
    TShippedDataModule module("sbemreport");
    module.Dm->NewProject();
    module.Dm->Building()->Rename("Office");
    TdmReportSBEM report(*module.Dm, [] { return std::string(); });
    // Filled beforehand, so that the empty string checked after the call proves that
    // ExportAndRunSBEM clears it.
    std::string error = "stale";
    report.ExportAndRunSBEM(1, false, error);
    EXPECT_EQ(error, "");
    const fs::path written = report.FileName();
    EXPECT_EQ(written.parent_path(), fs::path(module.Dm->UserFolder()) / "bld" / "SBEM");
    EXPECT_TRUE(fs::exists(written));
    // Stops the test here when the count is wrong, since the next check indexes the list.
    ASSERT_EQ(module.Ui.Messages.size(), 1u);
    EXPECT_EQ(module.Ui.Messages[0],
              "Fichier d'entrée SBEM écrit : " + written.string() +
                  "\nAucun moteur SBEM n'est choisi (Options, Moteur SBEM…).");
    EXPECT_TRUE(module.Ui.SBEMDialogInputs.empty());
}

// The dialog gets the path and the mode number unchanged. Three calls on one report object show
// that it can be reused and that the engine path is not remembered between runs.
TEST(SBEMReport, WithAnEngineTheDialogRunsItOnTheFileInTheModeAsked) {
    TShippedDataModule module("sbemreport");
    module.Dm->NewProject();
    int asked = 0;
    TdmReportSBEM report(*module.Dm, [&] {
        ++asked;
        return StandIn;
    });
    std::string error;
    // Setting up the project may log lines too, and the log is compared as a whole below.
    module.Ui.Log.clear();
    for (int mode : {1, 2, 3})
        report.ExportAndRunSBEM(mode, false, error);
    EXPECT_EQ(asked, 3) << "the engine is asked for at each run";
    EXPECT_EQ(module.Ui.Log, (std::vector<std::string>{"RunSBEMDialog 1 run", "RunSBEMDialog 2 run",
                                                       "RunSBEMDialog 3 run"}));
    ASSERT_EQ(module.Ui.SBEMDialogInputs.size(), 3u);
    EXPECT_EQ(module.Ui.SBEMDialogInputs[2], report.FileName());
    EXPECT_TRUE(module.Ui.Messages.empty());
}

// The second argument chooses how an export error travels: with false it is thrown as Error to the
// calling command, with true it comes back in the error string and nothing is thrown, so that a
// batch line can report it.
TEST(SBEMReport, AnExportErrorGoesToTheCommandOrBecomesTheBatchLinesFailure) {
    TShippedDataModule module("sbemreport");
    module.Dm->NewProject();
    // The line feed in the name is what the export refuses; the message must name it as U+000A.
    module.Dm->Building()->Rename("Bad\nname");
    TdmReportSBEM report(*module.Dm, [] { return StandIn; });
    std::string error;
    EXPECT_THROW(report.ExportAndRunSBEM(1, false, error), Error);
    // A failed export must end the command before the dialog opens.
    EXPECT_TRUE(module.Ui.SBEMDialogInputs.empty());
    report.ExportAndRunSBEM(1, true, error);
    EXPECT_NE(error.find("control character U+000A"), std::string::npos) << error;
    EXPECT_TRUE(module.Ui.Messages.empty());
}

class SBEMBatch : public ::testing::Test {
protected:
    SBEMBatch() {
        // The data module receives the address of steps, so steps must stay in place while batch
        // lines run.
        module.Dm->SetReportSteps(&steps);
        module.Dm->BatchOutput.Target = out.Path().string();
        // With a folder as target, the output names come from the project: uk_office.bld gives
        // uk_office.inp and uk_office.sim there.
        module.Dm->BatchOutput.TargetIsFolder = true;
    }
    // The UK office as a one-line list: its outcome.
    TBatchResult RunOffice() {
        TBatchLine line;
        line.Number = 1;
        line.Norm = 6;
        line.Project = Example("uk_office.bld");
        IBatchObserver quiet;
        // A list of one line gives one result, which is copied out before the temporary list goes.
        return RunBatchList(*module.Dm, {line}, quiet).front();
    }

    TReferenceDataModule module{"sbembatch"};
    TempFolder out{"sbembatch-out"};
    std::string engine = StandIn;
    // The lambda holds this and reads engine at each call, so a test can change or empty engine
    // after construction and the next run sees it.
    TProgramReportSteps steps{[this] { return engine; }};
};

TEST_F(SBEMBatch, AUkLineIsDoneWhenTheEngineLeftItsResults) {
    TBehaviour behaviour("ok");
    const TBatchResult r = RunOffice();
    EXPECT_TRUE(r.Done) << r.Failure;
    // A finished line reports the .sim file as its result; the .inp and .csv files stay beside it.
    EXPECT_EQ(r.ResultFile, out.File("uk_office.sim"));
    EXPECT_TRUE(fs::exists(out / "uk_office.inp"));
    EXPECT_TRUE(fs::exists(out / "uk_office_sim.csv"));
    EXPECT_TRUE(module.Ui.SBEMDialogInputs.empty()) << "no window in a batch";
    EXPECT_TRUE(module.Ui.Messages.empty());
}

TEST_F(SBEMBatch, AUkLineFailsSayingWhyInTheProgramsLanguage) {
    struct Case {
        const char *Behaviour;
        // In seconds: 1 keeps the hanging case short, while 60 leaves the other cases time to end
        // by themselves.
        double Timeout;
        int Language;
        std::string Failure;
    };
    const Case cases[] = {
        {"errors", 60, 2,
         "The SBEM engine ended with exit status 1 and gave no results. (errors 2, warnings 5, "
         "cwarnings ---; see " +
             out.File("uk_office.err") + ")"},
        // Whatever part of its results a stopped or killed engine left, the line is not done.
        {"results-hang", 1, 0,
         "Le moteur SBEM n'a pas répondu en 1 s et a été arrêté ; ses résultats ne sont pas "
         "utilisés."},
        {"results-killed", 60, 1,
         "Die SBEM-Engine wurde durch das Signal 9 (SIGKILL) beendet; ihre Ergebnisse werden "
         "nicht verwendet."},
    };
    for (const Case &c : cases) {
        TBehaviour behaviour(c.Behaviour);
        steps.TimeoutSeconds = c.Timeout;
        // As the expected texts show, 0 is French, 1 German and 2 English.
        module.Dm->ApplyLanguage(c.Language);
        const TBatchResult r = RunOffice();
        EXPECT_FALSE(r.Done) << c.Behaviour;
        EXPECT_EQ(r.Failure, c.Failure);
        EXPECT_EQ(r.ResultFile, "") << c.Behaviour;
    }
    // The last case left German set, and the messages expected below are English.
    module.Dm->ApplyLanguage(2);
    engine.clear();
    TBatchResult r = RunOffice();
    EXPECT_EQ(r.Failure, "no SBEM engine is configured (CALVANE_SBEM_ENGINE)");
    EXPECT_TRUE(fs::exists(out / "uk_office.inp")) << "the input is written all the same";
    // A path in the output folder that nothing creates, so the engine cannot be found and the
    // message must show this path.
    engine = out.File("no such engine");
    r = RunOffice();
    EXPECT_EQ(r.Failure, "The SBEM engine program was not found: " + engine);
    EXPECT_TRUE(module.Ui.Messages.empty());
}

TEST_F(SBEMBatch, TwoProjectsOfOneNameNeverShareTheEnginesFiles) {
    // Both would run the engine on "uk_office.inp" and leave "uk_office.sim": the second line
    // fails naming the first, the same project again runs again.
    TBehaviour behaviour("ok");
    const TempFolder other{"sbembatch-other"};
    // The copy keeps the file name but sits in another folder, so both projects lead to the same
    // output names.
    fs::copy_file(Example("uk_office.bld"), other / "uk_office.bld");
    TBatchLine first;
    first.Number = 1;
    first.Norm = 6;
    first.Project = Example("uk_office.bld");
    TBatchLine second = first;
    second.Number = 2;
    second.Project = other.File("uk_office.bld");
    TBatchLine third = first;
    third.Number = 3;
    IBatchObserver quiet;
    const std::vector<TBatchResult> r = RunBatchList(*module.Dm, {first, second, third}, quiet);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_TRUE(r[0].Done) << r[0].Failure;
    EXPECT_FALSE(r[1].Done);
    // The message must name both the file at stake and the earlier line that produced it.
    EXPECT_NE(r[1].Failure.find("\"" + out.File("uk_office.sim") +
                                "\" would replace the result of line 1"),
              std::string::npos)
        << r[1].Failure;
    EXPECT_TRUE(r[2].Done) << r[2].Failure;
    EXPECT_EQ(r[2].ResultFile, out.File("uk_office.sim"));
}

class SBEMCommands : public ::testing::Test {
protected:
    SBEMCommands() {
        module.Dm->SetReportSteps(&steps);
        // EXPECT_TRUE, since the ASSERT macros return from their function and cannot be used in a
        // constructor.
        EXPECT_TRUE(module.Dm->OpenProject(Example("uk_office.bld"), 0));
    }
    TReferenceDataModule module{"sbemcommands"};
    TProgramReportSteps steps{[] { return StandIn; }};
};

TEST_F(SBEMCommands, TheReportAndTheTwoResultWindowsRunTheEngineInTheirModes) {
    std::string error;
    module.Ui.Log.clear();
    // The report, the monthly graph and the energy flow ask for modes 1, 2 and 3, in that order.
    module.Dm->PreviewReport(false, error);
    module.Dm->ShowMonthlyGraph();
    module.Dm->ShowEnergyFlow();
    // The busy cursor of the report command is gone before its dialog opens.
    EXPECT_EQ(module.Ui.Log,
              (std::vector<std::string>{"Busy on", "Busy off", "RunSBEMDialog 1 run",
                                        "RunSBEMDialog 2 run", "RunSBEMDialog 3 run"}));
    for (const std::string &input : module.Ui.SBEMDialogInputs)
        EXPECT_EQ(input,
                  (fs::path(module.Dm->UserFolder()) / "bld" / "SBEM" / "uk_office.inp").string());
    // Writing the input file and running the engine must not mark the project as changed.
    EXPECT_FALSE(module.Dm->ProjectModified());
}

TEST_F(SBEMCommands, TheUncertaintyStaysRefusedAndAProjectNotReadyRunsNothing) {
    module.Ui.Log.clear();
    module.Dm->ShowUncertainty();
    ASSERT_EQ(module.Ui.Messages.size(), 1u);
    EXPECT_EQ(module.Ui.Messages[0], "Ce graphique demande le lien avec le moteur de calcul SBEM");
    // A new building, without station or zone, is not ready.
    module.Ui.Messages.clear();
    // This replaces the office opened by the fixture, so the norm has to be set on the new project
    // before the commands are tried.
    ASSERT_TRUE(module.Dm->NewProject());
    module.Dm->SetNorm(6);
    std::string error;
    module.Dm->ShowEnergyFlow();
    module.Dm->ShowMonthlyGraph();
    module.Dm->PreviewReport(false, error);
    EXPECT_TRUE(module.Ui.SBEMDialogInputs.empty());
    // The user must be told something about the refusal; the wording is left open here.
    EXPECT_FALSE(module.Ui.Messages.empty());
}

} // namespace
