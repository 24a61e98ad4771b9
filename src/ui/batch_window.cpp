/*
 * Runs a list of projects on a worker thread while a dialog shows each row's state, its result and
 * the log. bbGoClick copies what the run needs, then starts the thread with an observer. The
 * observer collects updates under a mutex, and the window's thread applies them in batches to the
 * table and log. Stop goes the other way: the window sets it and the run polls it. The thread's
 * last act queues Finished, which joins it and gives the buttons back. The thread must be joined
 * before another starts or the window goes.
 */
#include "ui/batch_window.h"

#include "commands/batch_command.h"
#include "commands/project_runs.h"
#include "core/toolbox/error.h"
#include "datamodule/batch_run.h"
#include "datamodule/datamodule.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTextBlock>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <exception>
#include <filesystem>
#include <mutex>
#include <thread>

namespace calv::ui {

namespace {

namespace fs = std::filesystem;

QString Q(const std::string &text) {
    return QString::fromStdString(text);
}

// The state pictures: a grey ring waiting, a blue arrow running, a green tick done, a red
// cross failed, a grey dash not run; drawn here so that every platform theme shows the same.
QIcon StateIcon(TfmBatchCalc::TState state) {
    // Built on the first call and kept, since a QPixmap needs the running application. The index
    // is the state's own value, so the enumeration must stay within 0 to 4; a new state needs a
    // larger array and its own case.
    static const std::array<QIcon, 5> icons = [] {
        std::array<QIcon, 5> made;
        for (int s = 0; s < 5; ++s) {
            QPixmap pixmap(16, 16);
            pixmap.fill(Qt::transparent);
            QPainter p(&pixmap);
            p.setRenderHint(QPainter::Antialiasing);
            switch (s) {
            case TfmBatchCalc::Waiting:
                p.setPen(QPen(QColor(128, 128, 128), 1.5));
                p.drawEllipse(QRectF(3, 3, 10, 10));
                break;
            case TfmBatchCalc::Running: {
                QPainterPath arrow;
                arrow.moveTo(4, 2);
                arrow.lineTo(13, 8);
                arrow.lineTo(4, 14);
                arrow.closeSubpath();
                p.fillPath(arrow, QColor(30, 100, 200));
                break;
            }
            case TfmBatchCalc::NotRun:
                p.setPen(QPen(QColor(128, 128, 128), 2, Qt::SolidLine, Qt::RoundCap));
                p.drawLine(QPointF(4, 8), QPointF(12, 8));
                break;
            case TfmBatchCalc::Done:
                p.setPen(QPen(QColor(20, 140, 40), 2.5, Qt::SolidLine, Qt::RoundCap));
                p.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
                break;
            // Failed is the one state left for the default.
            default:
                p.setPen(QPen(QColor(200, 30, 30), 2.5, Qt::SolidLine, Qt::RoundCap));
                p.drawLine(QPointF(4, 4), QPointF(12, 12));
                p.drawLine(QPointF(12, 4), QPointF(4, 12));
                break;
            }
            made[static_cast<std::size_t>(s)] = QIcon(pixmap);
        }
        return made;
    }();
    return icons[static_cast<std::size_t>(state)];
}

QPushButton *Button(QWidget *parent, const char *name) {
    auto *b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    // In a dialog, push buttons are auto-default, so Enter could otherwise start or stop a run.
    b->setAutoDefault(false);
    return b;
}

// The worker's data module calculates with the program's library (the settings carry it), as
// the reference windows show it, and writes nothing but the result files: what a project of the
// list brings stays in its own overlay.
TDataModuleSettings WorkerSettings(TDataModuleSettings settings) {
    // The settings come by value, so the program's own copy keeps its flag.
    settings.WriteUserFiles = false;
    return settings;
}

// One thing the run tells the window.
struct TUpdate {
    enum TKind { LogLine, Started, Finished } Kind = LogLine;
    // Row counts from 0; a log line belongs to no row and has -1. Done matters only for Finished,
    // and Text is the log line or the failure message.
    int Row = -1;
    bool Done = false;
    std::string Text;
};

// Hands what the run on the worker thread tells to the window as queued calls on the window's
// thread; the window being gone drops them. What comes within a refresh interval is shown at
// once, so that a fast run repaints the window a few times a second, not once per log line.
class TQueuedObserver final : public IBatchObserver,
                              public std::enable_shared_from_this<TQueuedObserver> {
public:
    // The stop flag is held by reference: it lives in the window's TWorker, which joins the thread
    // before it is destroyed.
    TQueuedObserver(TfmBatchCalc &window, std::atomic<bool> &stop,
                    std::function<void(const TBatchLine &)> hook,
                    std::function<void(const std::vector<TUpdate> &)> apply)
        : m_window(&window), m_stop(stop), m_hook(std::move(hook)), m_apply(std::move(apply)) {}

    void Log(const std::string &line) override { Add({TUpdate::LogLine, -1, false, line}); }
    void LineStarted(const TBatchLine &line) override {
        Add({TUpdate::Started, line.Number - 1, false, {}});
        // The hook runs at once on the worker thread, while the row's new state waits for the next
        // flush.
        if (m_hook)
            m_hook(line);
    }
    void LineFinished(const TBatchLine &line, const TBatchResult &result) override {
        Add({TUpdate::Finished, line.Number - 1, result.Done, result.Failure});
    }
    bool StopRequested() override { return m_stop.load(); }

    // A call after everything told so far.
    template <class F> void Post(F &&f) {
        // A queued call only posts an event and returns, so the worker does not wait for the
        // window. Qt drops the event if the window is destroyed first.
        QMetaObject::invokeMethod(m_window.data(), std::forward<F>(f), Qt::QueuedConnection);
    }
    // Shows what was told so far; on the window's thread.
    void Flush() {
        std::vector<TUpdate> updates;
        {
            // The lock covers only the swap, so the worker can add updates while the widgets are
            // being changed. Clearing m_scheduled under the same lock makes the next update ask
            // for a new flush, so none is left behind.
            const std::lock_guard lock(m_mutex);
            updates.swap(m_pending);
            m_scheduled = false;
        }
        m_apply(updates);
    }

private:
    void Add(TUpdate update) {
        bool schedule = false;
        {
            const std::lock_guard lock(m_mutex);
            m_pending.push_back(std::move(update));
            // Only the first update since the last flush asks for a new one: of 100 log lines told
            // within 40 ms, one schedules and 99 just join the queue.
            schedule = !m_scheduled;
            m_scheduled = true;
        }
        if (schedule)
            Post([self = shared_from_this()] {
                // The timer is started from a queued call because it needs the event loop of the
                // window's thread. The lambdas hold a shared pointer, so the observer outlives the
                // worker until the flush has run.
                QTimer::singleShot(RefreshInterval, self->m_window.data(),
                                   [self] { self->Flush(); });
            });
    }

    // At 40 ms there are at most about 25 timed flushes a second.
    static constexpr std::chrono::milliseconds RefreshInterval{40};

    QPointer<TfmBatchCalc> m_window;
    std::atomic<bool> &m_stop;
    std::function<void(const TBatchLine &)> m_hook;
    std::function<void(const std::vector<TUpdate> &)> m_apply;
    std::mutex m_mutex;
    std::vector<TUpdate> m_pending;
    // True from the first queued update until Flush takes the queue; guarded by m_mutex, like
    // m_pending.
    bool m_scheduled = false;
};

} // namespace

struct TfmBatchCalc::TWorker {
    // Asked after each project; set by the stop button and when the window goes.
    std::atomic<bool> Stop{false};
    // Must be joined before it is assigned again or destroyed: a std::thread still joinable at
    // that point ends the program.
    std::thread Thread;

    void Join() {
        // The test allows repeated calls: Finished, the next bbGoClick and the destructor each
        // join, whether or not a thread is left.
        if (Thread.joinable())
            Thread.join();
    }
};

TfmBatchCalc::TfmBatchCalc(TdmCalvane &dm, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_translator(dm.Translator()), m_files(new QTreeWidget(this)),
      m_info(new QPlainTextEdit(this)), m_go(Button(this, "bbGo")), m_stop(Button(this, "bbStop")),
      m_close(Button(this, "bbClose")), m_worker(std::make_unique<TWorker>()) {
    setObjectName(QStringLiteral("fmBatchCalc"));
    setWindowTitle(QStringLiteral("Calcul par lots"));
    setSizeGripEnabled(true);

    m_files->setObjectName(QStringLiteral("lvFiles"));
    m_files->setColumnCount(4);
    m_files->setRootIsDecorated(false);
    m_files->setUniformRowHeights(true);
    m_files->setSelectionMode(QAbstractItemView::SingleSelection);
    m_files->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_files->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_files->setIconSize(QSize(16, 16));
    QHeaderView *header = m_files->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(ColFile, QHeaderView::Stretch);
    header->setSectionResizeMode(ColNorm, QHeaderView::Interactive);
    header->setSectionResizeMode(ColResult, QHeaderView::Interactive);
    m_files->setColumnWidth(ColNorm, NormColumnWidth);
    m_files->setColumnWidth(ColResult, ResultColumnWidth);
    // Holds the norm as a number, from which ShowRowTexts finds the name again when the language
    // changes.
    m_files->setColumnHidden(ColNormValue, true);
    // No result to show before the first run.
    m_files->setColumnHidden(ColResult, true);

    m_info->setObjectName(QStringLiteral("meInfo"));
    m_info->setReadOnly(true);
    m_info->setLineWrapMode(QPlainTextEdit::NoWrap);

    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("spBatch"));
    splitter->addWidget(m_files);
    splitter->addWidget(m_info);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    splitter->setChildrenCollapsible(false);

    connect(m_go, &QPushButton::clicked, this, [this] { bbGoClick(); });
    connect(m_stop, &QPushButton::clicked, this, [this] { bbStopClick(); });
    connect(m_close, &QPushButton::clicked, this, [this] { reject(); });
    // Start and stop take turns in the same place; ShowRunning swaps them.
    m_stop->setVisible(false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_go);
    buttons->addWidget(m_stop);
    buttons->addStretch(1);
    buttons->addWidget(m_close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);
    resize(720, 520);

    // Comes last, when the widgets exist: the buttons were made without captions, and
    // AfterTranslate fills them in.
    gui::TranslateForm(m_translator, *this);
}

TfmBatchCalc::~TfmBatchCalc() {
    // Stop is set before the join so that the run can end early; the join still waits for the
    // project in progress. Without it the thread would go on using the flag and window being
    // destroyed.
    m_worker->Stop = true;
    m_worker->Join();
}

void TfmBatchCalc::AfterTranslate(int /*language*/) {
    const auto text = [this](const char *key, const char *french) {
        return Q(m_translator.TranslateKey(key, french));
    };
    m_go->setText(text("bbGo", "&Calculer"));
    m_stop->setText(text("bbStop", "&Arrêter"));
    m_close->setText(text("Close", "&Fermer"));
    // The hidden column keeps its name: nobody sees it.
    m_files->setHeaderLabels({text("filename", "Fichier"), text("norm", "Norme"),
                              QStringLiteral("NormValue"), text("result", "Résultat")});
    ShowRowTexts();
}

void TfmBatchCalc::ShowRowTexts() {
    for (int row = 0; row < m_files->topLevelItemCount(); ++row) {
        QTreeWidgetItem *item = m_files->topLevelItem(row);
        item->setText(ColNorm, Q(BatchNormName(m_dm, item->text(ColNormValue).toInt())));
        const TState state = RowState(row);
        // Only these two states have fixed words that can be translated again. A failed row keeps
        // the message of its run, which is stored nowhere but in the cell and its tooltip.
        if (state == Done || state == NotRun) {
            const QString result = Q(state == Done ? m_dm.Translate("BatchDone", "terminé")
                                                   : m_dm.Translate("BatchNotRun", "non calculé"));
            item->setText(ColResult, result);
            item->setToolTip(ColResult, result);
        }
    }
    FitNormColumn();
}

void TfmBatchCalc::FitNormColumn() {
    // At least its usual width, wider where "project default" or a title would be cut.
    const int title = m_files->header()->sectionSizeHint(ColNorm);
    // The cast reaches sizeHintForColumn through the base class, where it is public; QTreeView
    // makes it protected.
    m_files->setColumnWidth(
        ColNorm,
        std::max({NormColumnWidth, title,
                  static_cast<const QAbstractItemView *>(m_files)->sizeHintForColumn(ColNorm)}));
}

void TfmBatchCalc::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (const QScreen *s = screen()) {
        const QRect area = s->availableGeometry();
        // Centres the window on its screen: 720 wide on an area of 1920 puts it 600 from the left.
        // The 0 keeps the top left corner visible when the window is larger than the area.
        move(area.x() + std::max(0, (area.width() - width()) / 2),
             area.y() + std::max(0, (area.height() - height()) / 2));
    }
}

void TfmBatchCalc::closeEvent(QCloseEvent *event) {
    // A run must be stopped or finish before the window can close. The same holds in reject, which
    // Escape and the close button reach.
    if (m_running)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void TfmBatchCalc::reject() {
    if (!m_running)
        QDialog::reject();
}

void TfmBatchCalc::SetWorkerLineHook(std::function<void(const TBatchLine &)> hook) {
    m_hook = std::move(hook);
}

// Fills m_lines and the table together, so row n shows m_lines[n]. A missing or unreadable list
// leaves both empty and a message in the log.
void TfmBatchCalc::LoadList(const std::string &listFile) {
    m_files->clear();
    m_lines.clear();
    std::error_code ec;
    if (!fs::exists(listFile, ec)) {
        Log(m_dm.Translate("BatchNoList", "pas de liste de calcul par lots :") + " " + listFile);
        return;
    }
    try {
        m_lines = ReadBatchList(listFile);
    } catch (const std::exception &e) {
        Log(e.what());
        return;
    }
    for (const TBatchLine &line : m_lines) {
        auto *item = new QTreeWidgetItem(m_files);
        item->setText(ColFile, Q(line.Project));
        item->setToolTip(ColFile, Q(line.Project));
        item->setText(ColNormValue, QString::number(line.Norm));
        // The state is set once the item is in the tree, because SetRowState finds it by its row.
        SetRowState(m_files->indexOfTopLevelItem(item), Waiting);
    }
    ShowRowTexts();
}

void TfmBatchCalc::Log(const std::string &text) {
    m_info->appendPlainText(Q(text));
}

std::vector<std::string> TfmBatchCalc::LogLines() const {
    std::vector<std::string> lines;
    // An empty document still has one block, which would otherwise come back as an empty line.
    if (m_info->document()->isEmpty())
        return lines;
    for (QTextBlock b = m_info->document()->begin(); b.isValid(); b = b.next())
        lines.push_back(b.text().toStdString());
    return lines;
}

TfmBatchCalc::TState TfmBatchCalc::RowState(int row) const {
    const QTreeWidgetItem *item = m_files->topLevelItem(row);
    // The state is kept as item data on the file column; a row that does not exist counts as
    // waiting.
    return item ? static_cast<TState>(item->data(ColFile, Qt::UserRole).toInt()) : Waiting;
}

void TfmBatchCalc::SetRowState(int row, TState state) {
    QTreeWidgetItem *item = m_files->topLevelItem(row);
    if (!item)
        return;
    item->setData(ColFile, Qt::UserRole, static_cast<int>(state));
    item->setIcon(ColFile, StateIcon(state));
}

void TfmBatchCalc::ShowRunning(bool running) {
    m_running = running;
    // bbStopClick greys the button, so it is enabled again here for the next run.
    m_stop->setEnabled(true);
    m_stop->setVisible(running);
    m_go->setVisible(!running);
    m_close->setVisible(!running);
}

void TfmBatchCalc::bbGoClick() {
    if (m_running)
        return;
    // The earlier thread must be gone before Stop is cleared and Thread is assigned again below.
    m_worker->Join();
    for (int row = 0; row < m_files->topLevelItemCount(); ++row) {
        SetRowState(row, Waiting);
        m_files->topLevelItem(row)->setText(ColResult, {});
        m_files->topLevelItem(row)->setToolTip(ColResult, {});
    }
    // The results show from the first run on.
    m_files->setColumnHidden(ColResult, false);
    m_files->setColumnWidth(ColResult, ResultColumnWidth);
    m_worker->Stop = false;
    ShowRunning(true);

    auto observer = std::make_shared<TQueuedObserver>(
        *this, m_worker->Stop, m_hook, [this](const std::vector<TUpdate> &updates) {
            std::string log;
            // A flag is needed because a log line may itself be empty: an empty line followed by
            // "b" must give "\nb", which testing log for emptiness would lose.
            bool logging = false;
            const auto flushLog = [&] {
                if (logging)
                    Log(log);
                log.clear();
                logging = false;
            };
            for (const TUpdate &u : updates) {
                if (u.Kind == TUpdate::LogLine) {
                    // Lines in a row go to the log in one piece.
                    log += (logging ? "\n" : "") + u.Text;
                    logging = true;
                    continue;
                }
                // Pending log lines are shown before a row changes, so the updates keep the order
                // in which the run told them.
                flushLog();
                if (u.Kind == TUpdate::Started)
                    LineStarted(u.Row);
                else
                    LineFinished(u.Row, u.Done, u.Text);
            }
            flushLog();
        });
    // The captures are evaluated here, on the window's thread, so the worker runs on its own
    // lines, settings and texts and does not read m_dm. It uses the window pointer only inside the
    // call it posts back.
    m_worker->Thread = std::thread(
        [this, observer, lines = m_lines, settings = WorkerSettings(m_dm.Settings()),
         output = m_dm.BatchOutput, steps = m_dm.ReportSteps(), language = m_translator.Language,
         failed = m_dm.Translate("BatchException", "ERREUR : ")] {
            // An exception leaving a thread's function would end the program, so it becomes a log
            // line, and Finished is still queued after it.
            try {
                // A data module of the thread's own: the elements' services belong to the
                // thread that installs them.
                TCliSession session(settings, nullptr);
                session.dm.ApplyLanguage(language);
                session.dm.CommandMessagesTranslated = true;
                // The program's steps: a UK line runs the engine the program would run.
                if (steps)
                    session.dm.SetReportSteps(steps);
                RunBatchWithReports(session.dm, lines, output, *observer);
            } catch (const std::exception &e) {
                observer->Log(failed + e.what());
            }
            observer->Post([this, observer] {
                // Shows the last updates without waiting for the timer. Finished marks waiting
                // rows as not run, so a row whose end was still in the queue would be marked
                // wrongly. The timer may fire later and find nothing to show.
                observer->Flush();
                Finished();
            });
        });
}

void TfmBatchCalc::bbStopClick() {
    // The worker sees this through StopRequested; the buttons change back only in Finished.
    m_worker->Stop = true;
    // Taken: the run ends after the current project.
    m_stop->setEnabled(false);
}

void TfmBatchCalc::LineStarted(int row) {
    SetRowState(row, Running);
    if (QTreeWidgetItem *item = m_files->topLevelItem(row)) {
        m_files->setCurrentItem(item);
        m_files->scrollToItem(item);
    }
}

void TfmBatchCalc::LineFinished(int row, bool done, const std::string &failure) {
    SetRowState(row, done ? Done : Failed);
    if (QTreeWidgetItem *item = m_files->topLevelItem(row)) {
        // Replaces the state's word with the failure message when the project failed.
        const QString result = Q(done ? m_dm.Translate("BatchDone", "terminé") : failure);
        item->setText(ColResult, result);
        // A failure is often longer than its column.
        item->setToolTip(ColResult, result);
    }
}

void TfmBatchCalc::Finished() {
    // A short wait, since posting this call was the last thing the thread did.
    m_worker->Join();
    // A stopped run leaves rows that never started: they say so rather than seem to wait.
    for (int row = 0; row < m_files->topLevelItemCount(); ++row)
        if (RowState(row) == Waiting)
            SetRowState(row, NotRun);
    ShowRowTexts();
    // Comes before the signal, so whoever receives it finds a window that can be closed or started
    // again.
    ShowRunning(false);
    emit RunFinished();
}

bool ShowBatchCalc(TdmCalvane &dm, const std::string &listFile, QWidget *parent) {
    // The open project is closed first; if that is refused, no window appears. True means that the
    // window was shown, not that a run took place or succeeded.
    if (!dm.CloseProject(true))
        return false;
    TfmBatchCalc window(dm, parent);
    window.LoadList(listFile);
    window.exec();
    return true;
}

} // namespace calv::ui
