#pragma once
// The program's small windows: the big message window (long texts with buttons the caller
// names), the about window that also serves as splash screen, and the contact dialog that
// composes a mail to the support.
//
// Q_OBJECT headers name engine types only by declaration: moc cannot read the C++20 standard
// headers the engine includes.
#include "ui/url_opener.h"

#include <QDialog>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QWidget;

namespace calv {
class TTranslater;
struct TContactRecord;
} // namespace calv

namespace calv::ui {

// ---- big message ------------------------------------------------------------------------------

// Finds a text in the big message (letter case counts).
class TfmFindText : public QDialog {
    Q_OBJECT
public:
    TfmFindText(TTranslater *translator, QWidget *parent);
    QLineEdit *FindText() const { return m_text; }
signals:
    void FindNext(const QString &text);

private:
    QLineEdit *m_text;
};

class TfmBigMessage : public QDialog {
    Q_OBJECT
public:
    // Narrowest width of a button's text.
    static constexpr int MinButtonTextWidth = 56;

    // Translated at once when a translator is given.
    explicit TfmBigMessage(TTranslater *translator = nullptr, QWidget *parent = nullptr);

    // Modal: the index of the pressed button (the first caption is the rightmost button), -1
    // when the window was closed otherwise. Enter presses the default button, Escape the
    // cancel button; -1 for either means none.
    int ShowMessageBox(const QString &caption, const QString &text, const QStringList &buttons,
                       int defaultIndex, int cancelIndex);
    // The steps of ShowMessageBox before the modal run.
    void Prepare(const QString &caption, const QString &text, const QStringList &buttons,
                 int defaultIndex, int cancelIndex);
    int Result() const { return m_result; }

    // Selects the next match after the selection (from the start when nothing is selected)
    // and focuses the text; false when there is none.
    bool FindNext(const QString &text);
    void CopySelection();

    QPlainTextEdit *Text() const { return m_info; }
    QWidget *ButtonPanel() const { return m_buttons; }
    // In caption order.
    const std::vector<QPushButton *> &Buttons() const { return m_buttonList; }
    QMenu *TextMenu() const { return m_menu; }
    void OpenFind();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    TTranslater *m_translator;
    QPlainTextEdit *m_info;
    QWidget *m_buttons;
    QStatusBar *m_status;
    QMenu *m_menu;
    TfmFindText *m_find = nullptr;
    std::vector<QPushButton *> m_buttonList;
    int m_cancelIndex = -1;
    int m_result = -1;
};

// The data module's big message (same arguments): a window for the one call, translated,
// modal over parent.
int ShowBigMessage(TTranslater *translator, const std::string &caption, const std::string &text,
                   int cancelIndex, int defaultIndex, const std::vector<std::string> &buttons,
                   QWidget *parent = nullptr);

// ---- about and splash -------------------------------------------------------------------------

// Names, mail and web addresses the about window shows.
struct TAboutSettings {
    QString ManagerName = QStringLiteral("Calvane project team");
    QString ManagerMail = QStringLiteral("team@calvane.invalid");
    QString AuthorNames = QStringLiteral("Calvane contributors");
    QString AuthorMail = QStringLiteral("authors@calvane.invalid");
    QString Web = QStringLiteral("https://calvane.invalid/");
};

class TfmAbout : public QDialog {
    Q_OBJECT
public:
    // The splash stays at least this long.
    static constexpr int SplashMilliseconds = 3000;

    TfmAbout(TTranslater *translator, IUrlOpener &opener = DesktopUrlOpener(),
             TAboutSettings settings = {}, QWidget *parent = nullptr);

    // Non-modal as splash screen, modal for the About command.
    void ShowAbout(bool nonModal);
    // Closes at once when the splash has been shown SplashMilliseconds, else when that time
    // is up.
    void CloseAfter(int elapsedMilliseconds);
    const QTimer &CloseTimer() const { return m_closeDelayed; }
    QLabel *VersionLabel() const { return m_version; }

protected:
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    IUrlOpener &m_opener;
    TAboutSettings m_settings;
    QString m_versionPrefix;
    QLabel *m_version;
    QTimer m_closeDelayed;
    // The mail or web address each link label opens.
    std::vector<std::pair<QObject *, QUrl>> m_links;
};

// ---- contact ----------------------------------------------------------------------------------

// The support mail: subject the program title and the reason, body the version line, the
// platform and a place for the comment.
QUrl ContactMailUrl(const QString &email, const QString &programTitle, const QString &reason,
                    const QString &versionLine, const QString &platform);

class TfmContact : public QDialog {
    Q_OBJECT
public:
    TfmContact(TTranslater *translator, const TContactRecord &contact,
               IUrlOpener &opener = DesktopUrlOpener(), QWidget *parent = nullptr);
    ~TfmContact() override;

    // Opens the mail link and closes the dialog.
    void Send();
    QUrl MailUrl() const;

    QComboBox *Platform() const { return m_platform; }
    QComboBox *Reason() const { return m_reason; }
    QLabel *VersionLabel() const { return m_version; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    IUrlOpener &m_opener;
    std::unique_ptr<const TContactRecord> m_contact;
    QString m_versionPrefix;
    QLabel *m_applicationName;
    QLabel *m_version;
    QComboBox *m_platform;
    QComboBox *m_reason;
    QLabel *m_subtitle, *m_title, *m_address, *m_web, *m_mail, *m_faxLabel, *m_fax, *m_telLabel,
        *m_tel;
};

} // namespace calv::ui
