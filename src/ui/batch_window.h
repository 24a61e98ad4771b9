#pragma once
// The batch calculation window: the projects of a batch list, each with the standard it is
// calculated under, run one after the other on a worker thread with a data module of its own,
// so that the window stays responsive and the stop button answers during a long project. The
// worker runs what the program runs: its report steps (a UK line runs the engine) over its
// reference library, as the reference windows show it; its messages come in the program's
// language. The result files are those calvane-cli batch writes.
//
// Q_OBJECT headers name engine types only by declaration: moc cannot read the C++20 standard
// headers the engine includes. Qt's header comes first: moc then reads the rest.
#include <QDialog>

#include "core/gui/widget_translator.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace calv {
class TdmCalvane;
class TTranslater;
struct TBatchLine;
struct TBatchResult;
} // namespace calv

namespace calv::ui {

class TfmBatchCalc : public QDialog, public gui::ITranslatedWindow {
    Q_OBJECT
public:
    // What a row shows as its state picture; NotRun: a run ended (stopped) before it.
    enum TState { Waiting = 0, Running = 1, Done = 2, Failed = 3, NotRun = 4 };
    // Columns of the list: the project, the norm's name, the norm number (hidden), the result.
    enum TColumn { ColFile = 0, ColNorm = 1, ColNormValue = 2, ColResult = 3 };
    // The norm column's narrowest width.
    static constexpr int NormColumnWidth = 75;
    static constexpr int ResultColumnWidth = 150;

    // The window over the program's data module, whose settings, library, report steps and
    // language the runs take; translated at once.
    explicit TfmBatchCalc(TdmCalvane &dm, QWidget *parent = nullptr);
    // A run still going is stopped after its current project and waited for.
    ~TfmBatchCalc() override;
    TfmBatchCalc(const TfmBatchCalc &) = delete;
    TfmBatchCalc &operator=(const TfmBatchCalc &) = delete;

    // Fills the list from the list file, one row per line. A missing or unreadable file leaves
    // the list empty and says so in the log.
    void LoadList(const std::string &listFile);
    // Runs every row in order on the worker thread; nothing while a run is going.
    void bbGoClick();
    // The run stops once its current project is done; the log says after which line, and the
    // rows not run are marked so.
    void bbStopClick();
    // Appends a line to the log.
    void Log(const std::string &text);
    bool IsRunning() const { return m_running; }

    void AfterTranslate(int language) override;

    QTreeWidget *Files() const { return m_files; }
    QPlainTextEdit *Info() const { return m_info; }
    QPushButton *GoButton() const { return m_go; }
    QPushButton *StopButton() const { return m_stop; }
    QPushButton *CloseButton() const { return m_close; }
    TState RowState(int row) const;
    // The log's lines, the last empty line included.
    std::vector<std::string> LogLines() const;

    // Called on the worker thread when a line starts, before it runs (tests hold a project
    // there to act during it).
    void SetWorkerLineHook(std::function<void(const TBatchLine &)> hook);

signals:
    void RunFinished();

protected:
    void showEvent(QShowEvent *event) override;
    // Refused while a run is going: the window manager's close and Escape.
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void SetRowState(int row, TState state);
    void LineStarted(int row);
    void LineFinished(int row, bool done, const std::string &result);
    void Finished();
    // The texts of the rows that follow the language: norm names, done and not run.
    void ShowRowTexts();
    void ShowRunning(bool running);
    void FitNormColumn();

    TdmCalvane &m_dm;
    TTranslater &m_translator;
    QTreeWidget *m_files;
    QPlainTextEdit *m_info;
    QPushButton *m_go;
    QPushButton *m_stop;
    QPushButton *m_close;
    std::vector<TBatchLine> m_lines;
    bool m_running = false;
    std::function<void(const TBatchLine &)> m_hook;
    // The worker thread and its stop flag.
    struct TWorker;
    std::unique_ptr<TWorker> m_worker;
};

// The batch mode of the program: closes the open project, asking to save it when it is
// modified; when that is refused, nothing is shown and false comes back. Otherwise the window
// is filled from the list file and shown modally over parent until the user closes it.
bool ShowBatchCalc(TdmCalvane &dm, const std::string &listFile, QWidget *parent = nullptr);

} // namespace calv::ui
