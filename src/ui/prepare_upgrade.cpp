/*
 * Builds a dialog that packs program files into a destination folder and maintains the catalogue
 * of upgrades there. Files reach the list by drag and drop or AddFile; CreatePackage copies the
 * form's contents and the sorted list to a worker thread, whose result comes back through the
 * finished signal. Changing or deleting an entry runs directly on the window's thread. Each
 * successful change ends in Reload, which reads the catalogue again and refills the list, so the
 * rows shown match the catalogue's indexes. m_worker is non-null from the start of a package until
 * its finished handler has run, and m_cancel is the flag shared with that thread. Setup must come
 * first, because it creates the info memos.
 */
#include "ui/prepare_upgrade.h"

#include "update/signature.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QThread>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <cstdio>

namespace calv::ui {

namespace {

// std::string is taken as UTF-8, which is also what toStdString() produces on the way back, so
// accented paths and texts survive the round trip.
QString Q(const std::string &text) {
    return QString::fromStdString(text);
}

// "yyyy.mm.dd hh:nn:ss".
QString StampText(const TDateTime &t) {
    // The usual result has 19 characters, such as "2024.05.07 09:03:00", and fits with its
    // terminator; snprintf cuts anything longer at the buffer's end.
    char text[32];
    std::snprintf(text, sizeof text, "%04d.%02d.%02d %02d:%02d:%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return QString::fromLatin1(text);
}

// One text per memo, in memo order and including empty ones, so that a text's position remains its
// language number.
TAUpgradesInfo MemoTexts(const std::vector<QPlainTextEdit *> &memos) {
    TAUpgradesInfo texts;
    for (const QPlainTextEdit *memo : memos)
        texts.push_back(memo->toPlainText().toStdString());
    return texts;
}

} // namespace

// A given opener is held by reference and not owned, so it must outlive the dialog; with null the
// desktop's opener is used. The catalogue starts as an empty object and is replaced, never reset,
// so the other methods can use it without a null test.
TfmPrepareUpgrade::TfmPrepareUpgrade(QWidget *parent, IUrlOpener *opener)
    : QDialog(parent), m_opener(opener ? *opener : DesktopUrlOpener()),
      m_catalogue(std::make_unique<TUpgradesXML>()) {
    setObjectName(QStringLiteral("fmPrepareUpgrade"));
    setWindowTitle(QStringLiteral("Prepare upgrade"));
    auto *layout = new QVBoxLayout(this);
    auto *settings = new QFormLayout;
    m_destination = new QLineEdit(this);
    m_destination->setObjectName(QStringLiteral("edDestination"));
    settings->addRow(QStringLiteral("Destination folder"), m_destination);
    auto *keyRow = new QHBoxLayout;
    m_secretKey = new QLineEdit(this);
    m_secretKey->setObjectName(QStringLiteral("edSecretKey"));
    auto *browse = new QPushButton(QStringLiteral("..."), this);
    browse->setObjectName(QStringLiteral("bbSecretKey"));
    keyRow->addWidget(m_secretKey, 1);
    keyRow->addWidget(browse);
    settings->addRow(QStringLiteral("Secret key (signs the catalogue)"), keyRow);
    layout->addLayout(settings);
    // editingFinished comes on Return or when the field loses focus, so the catalogue is not read
    // at every keystroke.
    connect(m_destination, &QLineEdit::editingFinished, this, [this] { Reload(); });
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Secret key"));
        if (!file.isEmpty())
            m_secretKey->setText(file);
    });

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pcInfo"));
    layout->addWidget(m_pages, 1);

    // "New upgrade".
    auto *newPage = new QWidget(m_pages);
    newPage->setObjectName(QStringLiteral("tsNewUpgrade"));
    auto *n = new QVBoxLayout(newPage);
    m_explorer = new QPushButton(QStringLiteral("Open Explorer"), newPage);
    m_explorer->setObjectName(QStringLiteral("bbExplorer"));
    n->addWidget(m_explorer, 0, Qt::AlignLeft);
    m_files = new QTableWidget(0, 3, newPage);
    m_files->setObjectName(QStringLiteral("grFileToUpgrade"));
    m_files->setHorizontalHeaderLabels({QStringLiteral("Local file"),
                                        QStringLiteral("Destination relative path"),
                                        QStringLiteral("Destination filename")});
    m_files->horizontalHeader()->setStretchLastSection(true);
    m_files->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_files->setAcceptDrops(true);
    m_files->viewport()->setAcceptDrops(true);
    // In a Qt scroll area the drag and drop events arrive at the viewport, not at the table
    // itself, hence the filter and the second setAcceptDrops there.
    m_files->viewport()->installEventFilter(this);
    n->addWidget(m_files, 1);
    auto *newForm = new QFormLayout;
    m_destinationFile = new QLabel(newPage);
    m_destinationFile->setObjectName(QStringLiteral("laDestinationFilename"));
    m_destinationFile->setTextInteractionFlags(Qt::TextSelectableByMouse);
    newForm->addRow(QStringLiteral("Destination filename"), m_destinationFile);
    m_minBuild = new QSpinBox(newPage);
    m_minBuild->setObjectName(QStringLiteral("edMinBldForUpdate"));
    // The spin box's default maximum is 99, to which larger build numbers would be clamped.
    m_minBuild->setRange(0, INT32_MAX);
    newForm->addRow(QStringLiteral("Minimum build for update to this one (0 if none)"), m_minBuild);
    m_beta = new QCheckBox(QStringLiteral("Beta upgrade"), newPage);
    m_beta->setObjectName(QStringLiteral("ckBetaUpgrade"));
    newForm->addRow(m_beta);
    n->addLayout(newForm);
    auto *newScroll = new QScrollArea(newPage);
    newScroll->setObjectName(QStringLiteral("sbNew"));
    newScroll->setWidgetResizable(true);
    newScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_newBox = new QWidget(newScroll);
    // AddMemos casts this box's layout to QVBoxLayout, so its type must not change without
    // changing the cast. The same holds for m_upgradeBox.
    new QVBoxLayout(m_newBox);
    newScroll->setWidget(m_newBox);
    n->addWidget(newScroll, 1);
    m_create = new QPushButton(QStringLiteral("Create it"), newPage);
    m_create->setObjectName(QStringLiteral("bbNewGo"));
    n->addWidget(m_create, 0, Qt::AlignRight);
    m_pages->addTab(newPage, QStringLiteral("New upgrade"));
    connect(m_explorer, &QPushButton::clicked, this, [this] { OpenExplorer(); });
    connect(m_create, &QPushButton::clicked, this, [this] { CreatePackage(); });

    // "Upgrades".
    auto *listPage = new QWidget(m_pages);
    listPage->setObjectName(QStringLiteral("tsUpgrades"));
    auto *l = new QVBoxLayout(listPage);
    m_upgrades = new QTreeWidget(listPage);
    m_upgrades->setObjectName(QStringLiteral("lvUpgrades"));
    m_upgrades->setRootIsDecorated(false);
    m_upgrades->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_upgrades->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_upgrades->setHeaderLabels({QStringLiteral("version"), QStringLiteral("Build"),
                                 QStringLiteral("Last file date"),
                                 QStringLiteral("Date of creation")});
    l->addWidget(m_upgrades, 1);
    auto *buttons = new QHBoxLayout;
    m_delete = new QPushButton(QStringLiteral("Delete"), listPage);
    m_delete->setObjectName(QStringLiteral("bbDelete"));
    m_apply = new QPushButton(QStringLiteral("Apply"), listPage);
    m_apply->setObjectName(QStringLiteral("bbApply"));
    buttons->addWidget(m_delete);
    buttons->addWidget(m_apply);
    buttons->addStretch();
    l->addLayout(buttons);
    auto *upgradeScroll = new QScrollArea(listPage);
    upgradeScroll->setObjectName(QStringLiteral("sbUpgrades"));
    upgradeScroll->setWidgetResizable(true);
    upgradeScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_upgradeBox = new QWidget(upgradeScroll);
    new QVBoxLayout(m_upgradeBox);
    upgradeScroll->setWidget(m_upgradeBox);
    l->addWidget(upgradeScroll, 1);
    m_pages->addTab(listPage, QStringLiteral("Upgrades"));
    connect(m_upgrades, &QTreeWidget::itemSelectionChanged, this, [this] { SelectUpgrade(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { DeleteUpgrade(); });
    connect(m_apply, &QPushButton::clicked, this, [this] { ApplyInfos(); });

    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("sbStatus"));
    // The panels are addressed by position: 0 the activity, 1 the byte count passed by the
    // packager's progress call, 2 messages and file names. The size is tested before the push, so
    // size 1 means the second panel, whose number is right-aligned. The widest panel takes the
    // remaining space.
    for (const int width : {100, 100, 500}) {
        auto *panel = new QLabel(status);
        panel->setMinimumWidth(width);
        if (m_panels.size() == 1)
            panel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        status->addWidget(panel, width == 500 ? 1 : 0);
        m_panels.push_back(panel);
    }
    layout->addWidget(status);
    resize(820, 640);
}

// The worker uses m_cancel and this dialog, so it must have ended before the members go.
// Disconnecting first keeps the finished handler from running on a dialog being destroyed; as that
// handler would have released the thread object, it is deleted here instead.
TfmPrepareUpgrade::~TfmPrepareUpgrade() {
    if (m_worker) {
        m_cancel = true;
        m_worker->disconnect(this);
        m_worker->wait();
        delete m_worker;
    }
}

// Adds a label and a memo per language to the box and returns the memos in language order. The box
// owns them; the vector merely refers to them. Object names repeat on the two pages (meInfo0
// exists on both), so a search by name has to start from the right page.
std::vector<QPlainTextEdit *> TfmPrepareUpgrade::AddMemos(QWidget *box, int languages) {
    std::vector<QPlainTextEdit *> memos;
    auto *layout = static_cast<QVBoxLayout *>(box->layout());
    for (int i = 0; i < languages; ++i) {
        layout->addWidget(
            new QLabel(QStringLiteral("Information of update for langage n°%1").arg(i), box));
        auto *memo = new QPlainTextEdit(box);
        memo->setObjectName(QStringLiteral("meInfo%1").arg(i));
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        memo->setFixedHeight(60);
        layout->addWidget(memo);
        memos.push_back(memo);
    }
    // Pushes the memos to the top when the scroll area is taller than they are.
    layout->addStretch();
    return memos;
}

// Call it once: AddMemos appends to the boxes, so a second call would leave the first memos on
// screen but no longer in the vectors.
void TfmPrepareUpgrade::Setup(const std::string &programName, int major, int minor, int build,
                              int languages) {
    m_programName = programName;
    m_version = {major, minor, build};
    m_newInfos = AddMemos(m_newBox, languages);
    m_upgradeInfos = AddMemos(m_upgradeBox, languages);
    // There is no selected entry yet for these texts to belong to; SelectUpgrade enables them.
    for (QPlainTextEdit *memo : m_upgradeInfos)
        memo->setEnabled(false);
}

void TfmPrepareUpgrade::SetProgramFolder(const std::string &folder) {
    m_fileList.SetProgramFolder(folder);
}

// Setting the text from code does not emit editingFinished, so the list is not refreshed here.
// Showing the window does it, or an explicit Reload.
void TfmPrepareUpgrade::SetDestination(const std::string &folder) {
    m_destination->setText(Q(folder));
}

void TfmPrepareUpgrade::SetSecretKeyFile(const std::string &file) {
    m_secretKey->setText(Q(file));
}

void TfmPrepareUpgrade::Report(const QString &text) {
    m_panels[2]->setText(text);
}

void TfmPrepareUpgrade::AddFile(const std::string &path) {
    try {
        // The grid is rebuilt only if the list returns true. A refusal arrives as an exception and
        // becomes a status message, leaving the rows as they were.
        if (m_fileList.AddFile(path))
            RefillFiles();
    } catch (const std::exception &e) {
        Report(Q(e.what()));
    }
}

// Rebuilds the whole grid from the list. setItem takes ownership of the new item and deletes the
// one it replaces, so repeated refills do not accumulate items. The rows appear in the list's own
// order, whereas the package is written from SortedRows.
void TfmPrepareUpgrade::RefillFiles() {
    const auto &rows = m_fileList.Rows();
    m_files->setRowCount(static_cast<int>(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int r = static_cast<int>(i);
        m_files->setItem(r, 0, new QTableWidgetItem(Q(rows[i].LocalFilePath)));
        m_files->setItem(r, 1, new QTableWidgetItem(Q(rows[i].DestinationRPath)));
        m_files->setItem(r, 2, new QTableWidgetItem(Q(rows[i].DestinationFilename)));
    }
}

bool TfmPrepareUpgrade::eventFilter(QObject *watched, QEvent *event) {
    // Files dropped on the grid join the list.
    if (watched == m_files->viewport()) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            // Drag enter and drag move events both derive from QDropEvent, which makes the one
            // cast valid for the two types. Returning true keeps the table's own drag handling
            // from seeing the event and refusing it.
            static_cast<QDropEvent *>(event)->acceptProposedAction();
            return true;
        }
        if (event->type() == QEvent::Drop) {
            auto *drop = static_cast<QDropEvent *>(event);
            // The files are added one by one: a refused file does not stop those after it, and the
            // status bar keeps the last refusal. URLs that are not local files are skipped.
            for (const QUrl &url : drop->mimeData()->urls())
                if (url.isLocalFile())
                    AddFile(url.toLocalFile().toStdString());
            drop->acceptProposedAction();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfmPrepareUpgrade::OpenExplorer() {
    const QString folder = Q(m_fileList.ProgramFolder());
    if (!m_opener.OpenUrl(QUrl::fromLocalFile(folder)))
        Report(QStringLiteral("Unable to start the file manager on %1.").arg(folder));
}

// Reads the catalogue at each showing, which picks up a destination set from code and changes made
// on disk in the meantime.
void TfmPrepareUpgrade::showEvent(QShowEvent *event) {
    Reload();
    QDialog::showEvent(event);
}

void TfmPrepareUpgrade::closeEvent(QCloseEvent *event) {
    // The package being written is left unfinished and removed.
    if (m_worker) {
        m_cancel = true;
        // Blocks until the worker has noticed the flag and ended. m_worker stays set afterwards:
        // the finished handler is queued to this thread and clears it once the event loop runs
        // again.
        m_worker->wait();
    }
    QDialog::closeEvent(event);
}

// Replaces the catalogue by the one in the folder now entered. If reading fails, an empty
// catalogue takes its place, so that entries of the previous folder do not stay listed under the
// new one; the list is refilled in both cases.
void TfmPrepareUpgrade::Reload() {
    try {
        m_catalogue = std::make_unique<TUpgradesXML>(TUpgradesXML::FromFile(
            CatalogueFile(m_destination->text().toStdString(), m_programName)));
    } catch (const std::exception &e) {
        m_catalogue = std::make_unique<TUpgradesXML>();
        Report(Q(e.what()));
    }
    RefillList();
}

// Emptying the list also drops the selection, so the memos are cleared and disabled with it.
void TfmPrepareUpgrade::RefillList() {
    for (QPlainTextEdit *memo : m_upgradeInfos) {
        memo->clear();
        memo->setEnabled(false);
    }
    m_upgrades->clear();
    for (int i = 0; i < m_catalogue->Count(); ++i) {
        // The item is created before the entry is read, so an unreadable entry still gets a row,
        // showing its error text. Without that row the following ones would move up, and the row
        // index would no longer be the catalogue index used by selecting, applying and deleting.
        auto *item = new QTreeWidgetItem(m_upgrades);
        try {
            const TUpgradeInfo u = m_catalogue->GetUpgrade(i);
            item->setText(0, QStringLiteral("%1.%2").arg(u.V1).arg(u.V2));
            item->setText(1, QString::number(u.Bld));
            item->setText(2, StampText(u.LastWrite));
            item->setText(3, StampText(u.Date));
            // The mark is inverted with respect to the field: Beta true gives an empty box.
            item->setCheckState(0, u.Beta ? Qt::Unchecked : Qt::Checked);
        } catch (const std::exception &e) {
            item->setText(0, Q(e.what()));
        }
        // The check mark shows the entry is no beta; it is not edited here.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }
    for (int column = 0; column < m_upgrades->columnCount(); ++column)
        m_upgrades->resizeColumnToContents(column);
}

// Shows the texts of the selected entry, or empties and disables the memos when nothing is
// selected. The number of texts may differ from the number of memos: with 2 texts and 3 memos the
// third is empty but enabled, and texts beyond the last memo are not shown.
void TfmPrepareUpgrade::SelectUpgrade() {
    const QList<QTreeWidgetItem *> selected = m_upgrades->selectedItems();
    TAUpgradesInfo infos;
    if (!selected.isEmpty())
        infos = m_catalogue->GetInfos(m_upgrades->indexOfTopLevelItem(selected.front()));
    for (std::size_t i = 0; i < m_upgradeInfos.size(); ++i) {
        m_upgradeInfos[i]->setPlainText(i < infos.size() ? Q(infos[i]) : QString());
        m_upgradeInfos[i]->setEnabled(!selected.isEmpty());
    }
}

// The key file is read anew for each operation and its contents are not kept in the dialog. The
// callers do this inside their try blocks, so a read error ends up in the status bar.
std::string TfmPrepareUpgrade::SecretKey() {
    return ReadSecretKeyFile(m_secretKey->text().toStdString());
}

void TfmPrepareUpgrade::CreatePackage() {
    // Disabling the button does not cover direct calls of this public method, and a second run
    // would overwrite m_worker and share its cancel flag.
    if (m_worker)
        return;
    TNewUpgrade upgrade;
    try {
        // Reading the key first means that a bad key file ends the attempt before a thread is
        // started.
        upgrade.SecretKey = SecretKey();
    } catch (const std::exception &e) {
        Report(Q(e.what()));
        return;
    }
    upgrade.Destination = m_destination->text().toStdString();
    upgrade.ProgramName = m_programName;
    upgrade.Version = m_version;
    upgrade.MinBuild = m_minBuild->value();
    upgrade.Beta = m_beta->isChecked();
    upgrade.Infos = MemoTexts(m_newInfos);
    // The worker polls the dialog's own flag through this pointer, which stays valid because the
    // destructor waits for the thread.
    upgrade.Cancel = &m_cancel;
    // Runs on the worker: the status bar is reached through the window's event queue.
    upgrade.OnCompressing = [this](tZipFile &, tZipFileEntry &entry, std::uint64_t done) {
        // The name is copied now, since the entry is a reference that need not outlive this call.
        // The queued call does not wait for the window's thread; a blocking one would deadlock
        // while closeEvent or the destructor waits for the worker.
        const QString name = Q(entry.FileName);
        QMetaObject::invokeMethod(
            this,
            [this, name, done] {
                m_panels[0]->setText(QStringLiteral("Compressing"));
                m_panels[1]->setText(QString::number(done));
                m_panels[2]->setText(name);
            },
            Qt::QueuedConnection);
    };
    const std::vector<TUpgradeFileRow> rows = m_fileList.SortedRows();
    // Cleared before each start, because a run cancelled by closing the window leaves it true and
    // the next package would be cancelled at once.
    m_cancel = false;
    // Carries the outcome between the threads: first is the path created, second the error text.
    // The worker writes it before it finishes and the handler reads it afterwards, so no lock is
    // needed; shared ownership keeps it alive for both.
    auto result = std::make_shared<std::pair<std::string, std::string>>();
    // The settings and rows are captured by value, so editing the form or dropping more files does
    // not alter a package in progress. The exception is caught inside, as one leaving the thread
    // function would end the program.
    m_worker = QThread::create([upgrade, rows, result] {
        try {
            result->first = CreateUpgradePackage(upgrade, rows);
        } catch (const std::exception &e) {
            result->second = e.what();
        }
    });
    // With this dialog as context the handler runs on the window's thread and may touch the
    // widgets. It releases the thread and clears m_worker before looking at the result, so a new
    // package can be started after a failure too.
    connect(m_worker, &QThread::finished, this, [this, result] {
        m_worker->deleteLater();
        m_worker = nullptr;
        m_create->setEnabled(true);
        m_panels[0]->clear();
        m_panels[1]->clear();
        if (!result->second.empty()) {
            Report(Q(result->second));
            return;
        }
        m_destinationFile->setText(Q(result->first));
        Report(QStringLiteral("Created ") + Q(result->first));
        // Comes after the success message, so an error in reading the catalogue replaces that
        // message.
        Reload();
    });
    // The button is disabled and the finished signal connected before the thread starts, so even a
    // very short run is handled.
    m_create->setEnabled(false);
    m_worker->start();
}

// Writes the texts of all memos to the selected entry. On failure it returns without Reload, which
// would clear the memos, so the edits remain and can be applied again. After success the list is
// refilled and the selection is gone.
void TfmPrepareUpgrade::ApplyInfos() {
    const QList<QTreeWidgetItem *> selected = m_upgrades->selectedItems();
    if (selected.isEmpty())
        return;
    try {
        SetUpgradeInfosSigned(m_destination->text().toStdString(), m_programName,
                              m_upgrades->indexOfTopLevelItem(selected.front()),
                              MemoTexts(m_upgradeInfos), SecretKey());
    } catch (const std::exception &e) {
        Report(Q(e.what()));
        return;
    }
    Reload();
}

// The row index names the entry to remove, so it must come from a list in step with the catalogue.
// Reload restores this after the removal: once entry 1 of four is deleted, the former entry 2 has
// index 1.
void TfmPrepareUpgrade::DeleteUpgrade() {
    const QList<QTreeWidgetItem *> selected = m_upgrades->selectedItems();
    if (selected.isEmpty())
        return;
    try {
        RemoveUpgradeSigned(m_destination->text().toStdString(), m_programName,
                            m_upgrades->indexOfTopLevelItem(selected.front()), SecretKey());
    } catch (const std::exception &e) {
        Report(Q(e.what()));
        return;
    }
    Reload();
}

} // namespace calv::ui
