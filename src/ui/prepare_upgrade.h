#pragma once
// The developer's window that publishes a version: it packs a list of program files into the
// destination folder and appends the package's entry to the catalogue there, and lists, edits
// and deletes the catalogue's entries, signing the catalogue anew after each change. It is a
// face of the packager's engine functions (update/packager.h). Its texts are English and not
// translated.
#ifndef Q_MOC_RUN
#include "update/packager.h"
#endif
#include "ui/url_opener.h"

#include <QDialog>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QThread;
class QTreeWidget;

namespace calv::ui {

class TfmPrepareUpgrade : public QDialog {
    Q_OBJECT
public:
    explicit TfmPrepareUpgrade(QWidget *parent = nullptr, IUrlOpener *opener = nullptr);
    ~TfmPrepareUpgrade() override;

    // The program name, its version and the number of info texts, each with its memo on both
    // pages.
    void Setup(const std::string &programName, int major, int minor, int build, int languages);
    void SetProgramFolder(const std::string &folder);
    void SetDestination(const std::string &folder);
    void SetSecretKeyFile(const std::string &file);
    // One row per file; a file outside the program folder is refused, as the status bar says.
    void AddFile(const std::string &path);
    // The catalogue of the destination folder read anew and listed.
    void Reload();

    // Writes the package on a worker; the list is refilled when it is done.
    void CreatePackage();
    void ApplyInfos();
    void DeleteUpgrade();
    bool Creating() const { return m_worker != nullptr; }

    QTabWidget *Pages() const { return m_pages; }
    QTableWidget *FileGrid() const { return m_files; }
    QTreeWidget *UpgradeList() const { return m_upgrades; }
    QSpinBox *MinBuildEdit() const { return m_minBuild; }
    QCheckBox *BetaBox() const { return m_beta; }
    QLabel *DestinationFileLabel() const { return m_destinationFile; }
    QPushButton *CreateButton() const { return m_create; }
    QPushButton *ExplorerButton() const { return m_explorer; }
    const std::vector<QPlainTextEdit *> &NewInfos() const { return m_newInfos; }
    const std::vector<QPlainTextEdit *> &UpgradeInfos() const { return m_upgradeInfos; }
    // The status bar's three panels.
    QLabel *StatusPanel(int index) const { return m_panels[static_cast<std::size_t>(index)]; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void RefillFiles();
    void RefillList();
    void SelectUpgrade();
    void OpenExplorer();
    void Report(const QString &text);
    std::string SecretKey();
    std::vector<QPlainTextEdit *> AddMemos(QWidget *box, int languages);

    IUrlOpener &m_opener;
    std::string m_programName = UpdateProgramName;
    TUpgradeVersion m_version;
    TUpgradeFileList m_fileList;
    std::unique_ptr<TUpgradesXML> m_catalogue;
    QThread *m_worker = nullptr;
    std::atomic<bool> m_cancel{false};

    QTabWidget *m_pages;
    QLineEdit *m_destination;
    QLineEdit *m_secretKey;
    QPushButton *m_explorer;
    QTableWidget *m_files;
    QLabel *m_destinationFile;
    QSpinBox *m_minBuild;
    QCheckBox *m_beta;
    QPushButton *m_create;
    QWidget *m_newBox;
    QTreeWidget *m_upgrades;
    QPushButton *m_delete;
    QPushButton *m_apply;
    QWidget *m_upgradeBox;
    std::vector<QPlainTextEdit *> m_newInfos;
    std::vector<QPlainTextEdit *> m_upgradeInfos;
    std::vector<QLabel *> m_panels;
};

} // namespace calv::ui
