// The desktop program: the data module, the main window, and the start-up once the window shows.
#include "core/gui/widget_translator.h"
#include "core/services.h"
#include "datamodule/datamodule.h"
#include "datamodule/paths.h"
#include "refdata/gui/reference_windows.h"
#include "reports/gui/result_windows.h"
#include "sbem/gui/sbem_windows.h"
#include "sbem/sbem_engine.h"
#include "sbem/sbem_reader.h"
#include "sbem/sbem_report.h"
#include "ui/batch_window.h"
#include "ui/file_type.h"
#include "ui/gui_services.h"
#include "ui/main_window.h"
#include "ui/startup.h"

#include <QApplication>

#include <exception>
#include <iostream>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Calvane"));
    QApplication::setOrganizationName(QStringLiteral("Zorv"));
    try {
        calv::ui::TGuiServices services;
        // The windows closed on the way out are deleted before the services that made them.
        struct TDeleteClosedWindows {
            ~TDeleteClosedWindows() {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
        } deleteClosedWindows;
        calv::TdmCalvane dm(calv::TDataModuleSettings::FromSystem(), services);
        calv::TServicesInstaller installer(dm);
        dm.SBEMImporter = calv::ImportSBEMProject;
        // The UK engine: CALVANE_SBEM_ENGINE, else the one chosen in the Options menu.
        const calv::TSBEMEngineSource engine = [] {
            return calv::ConfiguredSBEMEngine(calv::ui::DefaultSettingsFile());
        };
        // The report steps and the packages' parts and tables.
        calv::TProgramReportSteps reportSteps(engine);
        dm.SetReportSteps(&reportSteps);
        calv::ui::TfmMain window(dm, services, calv::ui::DefaultSettingsFile());
        calv::refgui::TReferenceWindows referenceWindows(dm, calv::ui::DefaultSettingsFile(),
                                                         [&window] { return &window; });
        services.SetReferenceWindows(&referenceWindows);
        calv::gui::TResultWindows resultWindows(dm, [&window] { return &window; });
        services.SetResultWindows(&resultWindows);
        calv::gui::TSBEMWindows sbemWindows(dm, engine, [&window] { return &window; });
        services.SetSBEMWindows(&sbemWindows);
        // Standard buttons of message boxes and dialogs in the program's language.
        calv::gui::TStandardTextTranslator standardTexts(dm.Translator());
        QCoreApplication::installTranslator(&standardTexts);
        calv::ui::TAboutSplash splash(&dm.Translator(), services);

        std::vector<std::string> parameters;
        const QStringList arguments = QApplication::arguments();
        for (qsizetype i = 1; i < arguments.size(); ++i)
            parameters.push_back(arguments[i].toStdString());
        calv::ui::TStartupContext startup{
            .Dm = dm,
            .Window = window,
            .Splash = &splash,
            .Clock = calv::ui::SteadyClockNow,
            .Arguments = calv::ui::ParseStartupArguments(std::move(parameters)),
            .ShowBatch =
                [&dm, &window](const std::string &listFile) {
                    calv::ui::ShowBatchCalc(dm, listFile, &window);
                },
            .RegisterFileType =
                [&dm] {
                    calv::ui::TAssociationUi questions = calv::ui::DataModuleAssociationUi(dm);
                    calv::ui::CheckFileAssociation(
                        calv::ui::TXdgFolders::FromEnvironment(), calv::ui::RunningProgram(),
                        calv::InFolder(dm.DataFolder(), calv::ui::IconFileName),
                        calv::ui::DefaultSettingsFile(), questions);
                }};
        window.SetStartup([&startup] { calv::ui::RunStartup(startup); });

        // A strip along the top of the screen, as wide as the screen.
        window.showMaximized();
        return QApplication::exec();
    } catch (const std::exception &e) {
        std::cerr << "calvane: " << e.what() << '\n';
        return 1;
    }
}
