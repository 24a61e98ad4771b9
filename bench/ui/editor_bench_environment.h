#pragma once
// The offscreen program's environment shared by the editor benchmarks: the application, a data
// module whose editors are the real windows, and a generated project of 1,000 elements, made
// once for the run.
#include "bench_settings.h"
#include "project_generator.h"
#include "support/headless_datamodule_ui.h"

#include "core/element.h"
#include "core/toolbox/error.h"
#include "core/toolbox/text_file.h"
#include "datamodule/datamodule.h"
#include "datamodule/project_file.h"
#include "ui/editor/editor_context.h"
#include "ui/editor/form_classes.h"
#include "ui/element_list/element_list_window.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace calv::bench {

namespace fs = std::filesystem;

// The data module's windows: the real editors, recording stand-ins for the rest.
class TEditorUi : public THeadlessDataModuleUi {
public:
    IEditorForm *CreateEditorForm(const std::string &formClass, TElement &element) override {
        return ui::CreateEditorForm(Context, formClass, element);
    }
    void ProcessMessages() override {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::vector<IEditorForm *> OpenEditorForms() override { return Context.OpenEditorForms(); }
    // The real element list window once RealListWindow is set, a recording stand-in before.
    IElementListView *CreateElementListWindow() override {
        if (!RealListWindow)
            return THeadlessDataModuleUi::CreateElementListWindow();
        m_realList = ui::CreateElementListWindow(*Dm, nullptr);
        return m_realList;
    }
    void DestroyElementListWindow(IElementListView &window) override {
        if (&window != m_realList)
            return THeadlessDataModuleUi::DestroyElementListWindow(window);
        m_realList = nullptr;
        ui::DestroyElementListWindow(window);
    }
    ui::TEditorContext Context;
    TdmCalvane *Dm = nullptr;
    bool RealListWindow = false;

private:
    IElementListView *m_realList = nullptr;
};

// The application, data module and generated project of the run.
class TEnvironment {
public:
    TEnvironment();
    ~TEnvironment();
    TdmCalvane &Dm() { return m_dm; }
    TEditorUi &Ui() { return m_ui; }
    // The editors closed meanwhile are deleted.
    void Release() { m_ui.ProcessMessages(); }
    // The run's scratch folder: the generated project and the user folder.
    const fs::path &Folder() const { return m_folder; }
    fs::path ProjectFile() const { return m_folder / "generated_1000.bld"; }

private:
    static QApplication &App() {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "calv_bench_ui";
        static char *argv[] = {name, nullptr};
        // Never destroyed: at exit Qt's own globals may be gone before a static application,
        // and the one with the element list window shown crashed there.
        static QApplication *app = new QApplication(argc, argv);
        return *app;
    }
    bool m_app;
    fs::path m_folder;
    TEditorUi m_ui;
    TdmCalvane m_dm;
    TServicesInstaller m_installer;
};

inline TEnvironment::TEnvironment()
    : m_app((App(), true)),
      m_folder(fs::temp_directory_path() / ("calv_bench_ui_" + std::to_string(::getpid()))),
      m_dm(BenchSettings(m_folder), m_ui), m_installer(m_dm) {
    m_ui.Context.UseDataModule(m_dm);
    m_ui.Dm = &m_dm;
    for (const auto &m : m_dm.LoadReferenceData())
        std::fprintf(stderr, "calv_bench_ui: %s\n", m.c_str());
    TextFileWriter out;
    TProjectWriteInfo info;
    info.Clock = FixedDate;
    GenerateProject(out, 1000, {m_dm.Glazings(), m_dm.Materials(), m_dm.Stations()}, info);
    const std::string file = ProjectFile().string();
    out.Commit(file);
    if (!m_dm.OpenProject(file, 0) || !m_dm.Building())
        throw Error("The data module did not open " + file);
}
inline TEnvironment::~TEnvironment() {
    m_dm.CloseAllEditors();
    m_ui.ProcessMessages();
    m_dm.CloseProject(false);
    std::error_code ec;
    fs::remove_all(m_folder, ec);
}

// One for the whole run, made at the first benchmark.
inline TEnvironment &Run() {
    static TEnvironment env;
    return env;
}

} // namespace calv::bench
