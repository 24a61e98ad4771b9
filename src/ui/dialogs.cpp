/*
 * Builds four dialogs in code: a scrollable message box with buttons chosen by the caller, its
 * find window, an about window that can also serve as a timed splash, and a contact form that
 * composes a mail. Each constructor creates and names its widgets and ends by passing the form to
 * the translator when there is one; texts filled in later, by Prepare or on showing, come after
 * that pass. The message box reports the pressed button through m_result, which Prepare must reset
 * before each run. The about and contact windows hand their links to the IUrlOpener they were
 * given instead of opening them themselves.
 */
#include "ui/dialogs.h"

#include "core/gui/widget_translator.h"
#include "datamodule/datamodule.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrlQuery>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>

namespace calv::ui {

namespace {

// Creates a widget and gives it its object name in one step. Ownership follows the constructor
// arguments: a widget made without a parent must be handed to an owner by the caller, as the
// contact pages are to their tab widget.
template <class W, class... Args> W *Named(const char *name, Args &&...args) {
    auto *w = new W(std::forward<Args>(args)...);
    w->setObjectName(QString::fromUtf8(name));
    return w;
}

// Without a translator the form keeps the captions written in its constructor. Constructors call
// this last, when the child widgets exist.
void TranslateIfGiven(TTranslater *translator, QWidget &form) {
    if (translator)
        gui::TranslateForm(*translator, form);
}

// The caption as shown: a single "&" marks the mnemonic, "&&" shows one "&".
QString ShownCaption(const QString &caption) {
    // "&Copier" gives "Copier" and "A && B" gives "A & B": each "&" is skipped and the character
    // after it taken as it is. An "&" at the very end has nothing to mark and is kept.
    QString shown;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&' && i + 1 < caption.size())
            ++i;
        shown += caption[i];
    }
    return shown;
}

// The prefix is passed in rather than read from the label, so that a window shown twice does not
// add the version twice.
QString VersionLine(const QString &prefix) {
    return prefix + u' ' + QString::fromStdString(TdmCalvane::VersionText());
}

} // namespace

// ---- big message ------------------------------------------------------------------------------

TfmFindText::TfmFindText(TTranslater *translator, QWidget *parent) : QDialog(parent) {
    // The find window holds only the text to look for. It emits FindNext with that text and stays
    // open; the search itself is done by whoever is connected, here TfmBigMessage.
    setObjectName(QStringLiteral("fmFindText"));
    setWindowTitle(QStringLiteral("Rechercher"));
    auto *layout = new QHBoxLayout(this);
    auto *label = Named<QLabel>("la__FindWhat", QStringLiteral("&Rechercher:"), this);
    m_text = Named<QLineEdit>("edFindText", this);
    label->setBuddy(m_text);
    auto *next = Named<QPushButton>("bt__FindNext", QStringLiteral("&Suivant"), this);
    // Enter in the text field presses this button, so repeated Enter steps through the matches.
    next->setDefault(true);
    layout->addWidget(label);
    layout->addWidget(m_text, 1);
    layout->addWidget(next);
    connect(next, &QPushButton::clicked, this, [this] { emit FindNext(m_text->text()); });
    TranslateIfGiven(translator, *this);
}

// Builds the parts that stay the same from one message to the next. The button panel is left
// without a layout; Prepare gives it one for each message.
TfmBigMessage::TfmBigMessage(TTranslater *translator, QWidget *parent)
    : QDialog(parent), m_translator(translator) {
    setObjectName(QStringLiteral("fmBigMessage"));
    setWindowTitle(QStringLiteral("Attention"));
    setSizeGripEnabled(false);
    resize(520, 360);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_info = Named<QPlainTextEdit>("meInfo", this);
    m_info->setReadOnly(true);
    m_info->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Replaces the text field's own context menu by pmText, which is opened from the
    // customContextMenuRequested signal below.
    m_info->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(m_info, 1);
    m_buttons = Named<QWidget>("paButtons", this);
    layout->addWidget(m_buttons);
    m_status = Named<QStatusBar>("sbStatus", this);
    layout->addWidget(m_status);

    m_menu = Named<QMenu>("pmText", this);
    QAction *find = m_menu->addAction(QStringLiteral("Che&rcher..."));
    find->setObjectName(QStringLiteral("mi__BigMessageFind"));
    QAction *copy = m_menu->addAction(QStringLiteral("&Copier..."));
    copy->setObjectName(QStringLiteral("mi__BigMessageCopy"));
    connect(find, &QAction::triggered, this, &TfmBigMessage::OpenFind);
    connect(copy, &QAction::triggered, this, &TfmBigMessage::CopySelection);
    connect(m_info, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_menu->popup(m_info->mapToGlobal(at)); });
    // Runs before any Prepare, so the caption, text and buttons of a message are shown as the
    // caller passed them.
    TranslateIfGiven(translator, *this);
}

// Loads one message into the window and clears what the previous one left. Both indices count
// positions in buttons, from 0; a default index outside the list leaves no button as default, and
// a cancel index outside it leaves Escape to QDialog.
void TfmBigMessage::Prepare(const QString &caption, const QString &text, const QStringList &buttons,
                            int defaultIndex, int cancelIndex) {
    setWindowTitle(caption);
    m_info->setPlainText(text);
    m_info->moveCursor(QTextCursor::Start);

    // The old buttons go first, then their list, which would otherwise hold dangling pointers,
    // then the layout: a widget that still has a layout does not accept a new one. On the first
    // call the list is empty and the layout null, and both deletions do nothing.
    qDeleteAll(m_buttonList);
    m_buttonList.clear();
    delete m_buttons->layout();
    // First caption rightmost; 8 pixels between buttons and to the right edge, each button 8
    // wider than its text (at least MinButtonTextWidth).
    auto *row = new QHBoxLayout(m_buttons);
    row->setContentsMargins(0, 8, 8, 8);
    row->setSpacing(8);
    // The stretch keeps index 0 and takes the spare width on the left. Each button is then
    // inserted at index 1, pushing the earlier ones to the right: captions A, B, C read C, B, A
    // from left to right.
    row->addStretch(1);
    int minimumWidth = 0;
    for (int i = 0; i < buttons.size(); ++i) {
        auto *button = new QPushButton(buttons[i], m_buttons);
        // Measured in the font the button will show (the style may give buttons their own).
        button->ensurePolished();
        // The mnemonic's "&" is not drawn, so it is left out of the measurement.
        const int w = std::max(MinButtonTextWidth,
                               button->fontMetrics().horizontalAdvance(ShownCaption(buttons[i])));
        // The 16 are the button's own 8 extra pixels plus one gap of 8. Three texts 100 wide, if
        // that is above the minimum, add up to 348: three buttons of 108, two gaps of 8 and the
        // right margin of 8.
        minimumWidth += w + 16;
        button->setFixedWidth(w + 8);
        // In a QDialog an auto-default button becomes the default when it gets the focus. Turning
        // this off keeps Enter on the button chosen by defaultIndex.
        button->setAutoDefault(false);
        button->setDefault(i == defaultIndex);
        // The index is captured by value, as i changes with the loop. The result is stored before
        // accept() ends the modal loop.
        connect(button, &QPushButton::clicked, this, [this, i] {
            m_result = i;
            accept();
        });
        m_buttonList.push_back(button);
        row->insertWidget(1, button);
    }
    // The panel spans the window less the margins of the window's layout.
    const QMargins margins = layout()->contentsMargins();
    setMinimumWidth(minimumWidth + margins.left() + margins.right());
    m_cancelIndex = cancelIndex;
    // Stays -1 when the window is closed without one of the buttons, so callers must expect -1
    // besides the valid indices.
    m_result = -1;
    m_info->setFocus();
}

// The value of exec() is not used: every button calls accept(), so only m_result tells which one
// was pressed.
int TfmBigMessage::ShowMessageBox(const QString &caption, const QString &text,
                                  const QStringList &buttons, int defaultIndex, int cancelIndex) {
    Prepare(caption, text, buttons, defaultIndex, cancelIndex);
    exec();
    return m_result;
}

// Escape clicks the cancel button, so the caller gets its index just as with the mouse. Without a
// valid cancel index QDialog handles the key and rejects the window, and the result stays -1.
void TfmBigMessage::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape && m_cancelIndex >= 0 &&
        m_cancelIndex < static_cast<int>(m_buttonList.size())) {
        m_buttonList[static_cast<std::size_t>(m_cancelIndex)]->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The selection is the only memory of the search: it goes on from the selection's end, or from the
// start of the text when nothing is selected, wherever the cursor stands. In "abab", looking for
// "ab" selects 0 to 2, then 2 to 4, then returns false. A failed search leaves the selection as it
// is and does not wrap round. Case must match.
bool TfmBigMessage::FindNext(const QString &text) {
    if (text.isEmpty())
        return false;
    const QTextCursor current = m_info->textCursor();
    const int from = current.hasSelection() ? current.selectionEnd() : 0;
    const QTextCursor found =
        m_info->document()->find(text, from, QTextDocument::FindCaseSensitively);
    if (found.isNull())
        return false;
    m_info->setTextCursor(found);
    m_info->setFocus();
    return true;
}

// Qt separates the lines of selectedText() with the Unicode paragraph separator, which other
// programs may not show as a line break, hence the replacement. With nothing selected the
// clipboard keeps its content.
void TfmBigMessage::CopySelection() {
    QString selected = m_info->textCursor().selectedText();
    if (!selected.isEmpty())
        QApplication::clipboard()->setText(selected.replace(QChar::ParagraphSeparator, u'\n'));
}

// The find window is made at the first use and kept as a child of this one. The connection belongs
// inside the test: made at every opening, it would run several searches for one click.
void TfmBigMessage::OpenFind() {
    if (!m_find) {
        m_find = new TfmFindText(m_translator, this);
        connect(m_find, &TfmFindText::FindNext, this, &TfmBigMessage::FindNext);
    }
    // Sizes the window before its width is used below to place it.
    m_find->adjustSize();
    // Inside the text's top right corner, so that it stays on the screen.
    const QPoint corner = m_info->mapToGlobal(QPoint(m_info->width(), 0));
    m_find->move(corner.x() - m_find->frameGeometry().width(), corner.y());
    // Shown without a modal loop, so the text stays usable beside it. As a child of the message
    // box it also takes input while the box runs modally.
    m_find->show();
    m_find->raise();
    m_find->activateWindow();
}

// Mind the order: cancelIndex comes before defaultIndex here, but after it in ShowMessageBox. Both
// are int, so the compiler does not notice a swap. Returns the position of the pressed button in
// buttons, or -1 when none was pressed.
int ShowBigMessage(TTranslater *translator, const std::string &caption, const std::string &text,
                   int cancelIndex, int defaultIndex, const std::vector<std::string> &buttons,
                   QWidget *parent) {
    QStringList captions;
    for (const std::string &b : buttons)
        captions << QString::fromStdString(b);
    TfmBigMessage box(translator, parent);
    return box.ShowMessageBox(QString::fromStdString(caption), QString::fromStdString(text),
                              captions, defaultIndex, cancelIndex);
}

// ---- about and splash -------------------------------------------------------------------------

namespace {

// The program's emblem: a house with its heat-loss arrows.
QPixmap Emblem() {
    // All points below are absolute pixels within this 96 by 96 square; another size needs new
    // points.
    QPixmap pixmap(96, 96);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x2a, 0x4d, 0x69), 4));
    p.setBrush(QColor(0xe8, 0xf0, 0xf6));
    const QPolygon house(
        {QPoint(18, 44), QPoint(48, 16), QPoint(78, 44), QPoint(78, 84), QPoint(18, 84)});
    p.drawPolygon(house);
    p.setPen(QPen(QColor(0xc8, 0x3c, 0x1e), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(40, 60, 56, 60);
    p.drawLine(48, 52, 48, 68);
    return pixmap;
}

} // namespace

// The settings are moved into m_settings, so the body must read that member and not the emptied
// parameter.
TfmAbout::TfmAbout(TTranslater *translator, IUrlOpener &opener, TAboutSettings settings,
                   QWidget *parent)
    : QDialog(parent), m_opener(opener), m_settings(std::move(settings)) {
    setObjectName(QStringLiteral("fmAbout"));
    setWindowTitle(QStringLiteral("About"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *panel = Named<QFrame>("paClient", this);
    panel->setFrameShape(QFrame::StyledPanel);
    outer->addWidget(panel);
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(8);

    auto *logo = Named<QLabel>("imLogo", panel);
    logo->setPixmap(Emblem());
    logo->setCursor(Qt::PointingHandCursor);
    grid->addWidget(logo, 0, 0, 4, 1, Qt::AlignTop);

    auto *title =
        Named<QLabel>("laTitle", QString::fromStdString(TdmCalvane::ProgramTitle()), panel);
    QFont big = title->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    title->setFont(big);
    grid->addWidget(title, 0, 1, 1, 2);

    m_version = Named<QLabel>("laPrgVer", QStringLiteral("Prg Ver:"), panel);
    // Keeps the bare prefix; showEvent builds the whole line from it at each showing.
    m_versionPrefix = m_version->text();
    grid->addWidget(m_version, 1, 1, 1, 2);

    auto *credits =
        Named<QLabel>("la__DataAbout", QStringLiteral("Chef de projet:\nAuteurs:"), panel);
    credits->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(credits, 2, 1);
    auto *names = new QVBoxLayout;
    names->setSpacing(0);
    auto *manager = Named<QLabel>("laManager", m_settings.ManagerName, panel);
    auto *authors = Named<QLabel>("laAuthors", m_settings.AuthorNames, panel);
    names->addWidget(manager);
    names->addWidget(authors);
    grid->addLayout(names, 2, 2, Qt::AlignTop);

    auto *translation = Named<QLabel>("la__Traduction", QStringLiteral("Traduction"), panel);
    grid->addWidget(translation, 3, 1, 1, 2);
    auto *web = Named<QLabel>("laWeb", m_settings.Web, panel);
    grid->addWidget(web, 4, 1, 1, 2);
    grid->setColumnStretch(2, 1);

    // QLabel has no clicked signal, so the presses are caught by eventFilter. A label needs both
    // the filter and an entry in m_links: without the entry its press would go on to the window
    // and close it.
    for (QLabel *link : {manager, authors, web, logo}) {
        link->setCursor(Qt::PointingHandCursor);
        link->installEventFilter(this);
    }
    // The mail settings are bare addresses that get their scheme here. The web address is used as
    // written, so it must bring its own scheme.
    m_links = {{manager, QUrl(QStringLiteral("mailto:") + m_settings.ManagerMail)},
               {authors, QUrl(QStringLiteral("mailto:") + m_settings.AuthorMail)},
               {web, QUrl(m_settings.Web)},
               {logo, QUrl(m_settings.Web)}};
    m_closeDelayed.setSingleShot(true);
    m_closeDelayed.setObjectName(QStringLiteral("tmCloseDelayed"));
    connect(&m_closeDelayed, &QTimer::timeout, this, [this] {
        m_closeDelayed.stop();
        close();
    });
    TranslateIfGiven(translator, *this);
}

void TfmAbout::showEvent(QShowEvent *event) {
    m_version->setText(VersionLine(m_versionPrefix));
    QDialog::showEvent(event);
}

// The non-modal form returns at once, so the caller must keep the object alive while it shows;
// CloseAfter can then end it. The modal form returns only when the window is closed.
void TfmAbout::ShowAbout(bool nonModal) {
    if (nonModal) {
        setModal(false);
        show();
        raise();
    } else {
        exec();
    }
}

// Takes the time already spent and waits only for the rest of SplashMilliseconds: after 300 ms the
// timer runs for SplashMilliseconds - 300. When the time is used up the window closes at once, so
// the interval is always above zero. The wait needs a running event loop.
void TfmAbout::CloseAfter(int elapsedMilliseconds) {
    if (elapsedMilliseconds >= SplashMilliseconds) {
        close();
        return;
    }
    m_closeDelayed.setInterval(SplashMilliseconds - elapsedMilliseconds);
    m_closeDelayed.start();
}

void TfmAbout::mousePressEvent(QMouseEvent *event) {
    close();
    event->accept();
}

// A press on a link opens it; a press anywhere else reaches the window (labels and the panel
// pass it on) and closes it.
bool TfmAbout::eventFilter(QObject *watched, QEvent *event) {
    // Only the event type is tested, so any mouse button counts. Returning true ends the press
    // here; otherwise it would reach mousePressEvent and close the window along with opening the
    // link.
    if (event->type() == QEvent::MouseButtonPress)
        for (const auto &[widget, url] : m_links)
            if (widget == watched) {
                m_opener.OpenUrl(url);
                return true;
            }
    return QDialog::eventFilter(watched, event);
}

// ---- contact ----------------------------------------------------------------------------------

QUrl ContactMailUrl(const QString &email, const QString &programTitle, const QString &reason,
                    const QString &versionLine, const QString &platform) {
    // Mail links take CR LF line breaks; QUrlQuery encodes "&", "=", blanks and accents.
    const QString crlf = QStringLiteral("\r\n");
    // The body reads: version line, platform line, an empty line, "Commentaire:", then an empty
    // line before the user's text. A reason "Bugs" puts the program title, a blank and "Bugs" in
    // the subject.
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), programTitle + u' ' + reason);
    query.addQueryItem(QStringLiteral("body"), versionLine + crlf + QStringLiteral("Platform: ") +
                                                   platform + crlf + crlf +
                                                   QStringLiteral("Commentaire:") + crlf + crlf);
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    // In a mailto URL the address is the path, not a host; subject and body follow as the query.
    url.setPath(email);
    url.setQuery(query);
    return url;
}

// Keeps its own copy of the contact record, so the caller's may change or go away while the dialog
// is open. The labels that depend on the record stay empty until showEvent.
TfmContact::TfmContact(TTranslater *translator, const TContactRecord &contact, IUrlOpener &opener,
                       QWidget *parent)
    : QDialog(parent), m_opener(opener), m_contact(std::make_unique<TContactRecord>(contact)) {
    setObjectName(QStringLiteral("fmContact"));
    setWindowTitle(QStringLiteral("E-mail Contact"));
    auto *layout = new QVBoxLayout(this);
    m_applicationName = Named<QLabel>("laApplicationName", this);
    QFont big = m_applicationName->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    m_applicationName->setFont(big);
    layout->addWidget(m_applicationName);
    m_version = Named<QLabel>("laPrgVer", QStringLiteral("Prg Ver:"), this);
    m_versionPrefix = m_version->text();
    layout->addWidget(m_version);

    auto *pages = Named<QTabWidget>("pcContact", this);
    layout->addWidget(pages, 1);

    // Made without a parent; addTab below takes ownership of the page.
    auto *questions = Named<QWidget>("ts__Questionnaire");
    pages->addTab(questions, QStringLiteral("Questionnaire"));
    auto *form = new QFormLayout(questions);
    m_platform = Named<QComboBox>("cb__ContactPlatform", questions);
    // The first entry is selected from the start. The mail takes the shown text and not the index,
    // so entries can be added or reordered freely.
    m_platform->addItems({QStringLiteral("Windows 95"), QStringLiteral("Windows 98"),
                          QStringLiteral("Windows Millenium"), QStringLiteral("Windows NT"),
                          QStringLiteral("Windows 2000"), QStringLiteral("Windows XP"),
                          QStringLiteral("Emulator Windows")});
    m_reason = Named<QComboBox>("cb__ReasonCB", questions);
    m_reason->addItems({QStringLiteral("Commercial"), QStringLiteral("Commentaire"),
                        QStringLiteral("Bugs"), QStringLiteral("Autre")});
    auto *platformLabel = Named<QLabel>("la__ContactPlatform",
                                        QString::fromUtf8("Système d'exploitation:"), questions);
    auto *reasonLabel =
        Named<QLabel>("la__ReasonCB", QStringLiteral("Raison du message:"), questions);
    platformLabel->setBuddy(m_platform);
    reasonLabel->setBuddy(m_reason);
    form->addRow(platformLabel, m_platform);
    form->addRow(reasonLabel, m_reason);

    auto *support = Named<QWidget>("ts__Support");
    pages->addTab(support, QStringLiteral("Support"));
    auto *grid = new QGridLayout(support);
    m_subtitle = Named<QLabel>("laSubTitle", support);
    m_title = Named<QLabel>("laCompany", support);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_address = Named<QLabel>("laAddress", support);
    m_web = Named<QLabel>("laWeb", support);
    // The address is set as an HTML anchor, which has to be read as rich text. Opening of external
    // links is left off in the label, so a click emits linkActivated and goes through m_opener.
    m_web->setTextFormat(Qt::RichText);
    m_web->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(m_web, &QLabel::linkActivated, this,
            [this](const QString &link) { m_opener.OpenUrl(QUrl(link)); });
    m_mail = Named<QLabel>("laEMail", support);
    m_faxLabel = Named<QLabel>("la__Fax", QStringLiteral("Fax:"), support);
    m_fax = Named<QLabel>("laFax", support);
    m_telLabel = Named<QLabel>("la__Tel", QString::fromUtf8("Tél:"), support);
    m_tel = Named<QLabel>("laTel", support);
    // The next free grid row. The five labels take rows 0 to 4, fax row 5 and telephone row 6;
    // only the second widget of a pair advances the count. Row 7 then takes the stretch that keeps
    // the lines at the top.
    int line = 0;
    for (QLabel *l : {m_title, m_subtitle, m_address, m_web, m_mail})
        grid->addWidget(l, line++, 0, 1, 2);
    grid->addWidget(m_faxLabel, line, 0);
    grid->addWidget(m_fax, line++, 1);
    grid->addWidget(m_telLabel, line, 0);
    grid->addWidget(m_tel, line++, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(line, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *send = Named<QPushButton>("bt__ContactSend", QStringLiteral("&Envoyer"), this);
    auto *cancel = Named<QPushButton>("bt__ContactCancel", QStringLiteral("Annuler"), this);
    send->setDefault(true);
    buttons->addWidget(send);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(send, &QPushButton::clicked, this, &TfmContact::Send);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    TranslateIfGiven(translator, *this);
}

// Defined here because the unique_ptr needs the complete TContactRecord to delete it.
TfmContact::~TfmContact() = default;

void TfmContact::showEvent(QShowEvent *event) {
    m_applicationName->setText(QString::fromStdString(TdmCalvane::ProgramTitle()));
    m_version->setText(VersionLine(m_versionPrefix));
    // Title, subtitle, address lines, web address (also the link), e-mail, fax, telephone.
    m_title->setText(QString::fromStdString(m_contact->Company));
    m_subtitle->setText(QString::fromStdString(m_contact->Contact));
    QStringList address;
    for (const std::string &lineText : m_contact->Address)
        address << QString::fromStdString(lineText);
    m_address->setText(address.join(u'\n'));
    const QString web = QString::fromStdString(m_contact->Web);
    // Both values are escaped because they become HTML, one inside a quoted attribute. The
    // two-argument arg() fills both places in one pass; chained calls would take a "%20" inside
    // the address for a place marker.
    m_web->setText(
        QStringLiteral("<a href=\"%1\">%2</a>").arg(web.toHtmlEscaped(), web.toHtmlEscaped()));
    m_mail->setText(QString::fromStdString(m_contact->EMail));
    // The fax line shows the record's field Other.
    m_fax->setText(QString::fromStdString(m_contact->Other));
    m_tel->setText(QString::fromStdString(m_contact->Telephone));
    // No fax: the label goes with the value, as it does for the telephone.
    m_fax->setVisible(!m_contact->Other.empty());
    m_faxLabel->setVisible(!m_contact->Other.empty());
    m_tel->setVisible(!m_contact->Telephone.empty());
    m_telLabel->setVisible(!m_contact->Telephone.empty());
    QDialog::showEvent(event);
}

// Reads the two lists at the moment of the call. The version line is rebuilt from the prefix and
// not taken from the label, so the URL is complete even before the first showing.
QUrl TfmContact::MailUrl() const {
    return ContactMailUrl(QString::fromStdString(m_contact->EMail),
                          QString::fromStdString(TdmCalvane::ProgramTitle()),
                          m_reason->currentText(), VersionLine(m_versionPrefix),
                          m_platform->currentText());
}

void TfmContact::Send() {
    // A link the system cannot open closes the dialog all the same, without a message.
    m_opener.OpenUrl(MailUrl());
    // Ends the dialog as accepted, while the cancel button rejects it; accepted therefore means
    // that a mail was requested, not that it was sent.
    accept();
}

} // namespace calv::ui
