/*
 * Drives the message, about and contact dialogs with real key presses and clicks, and checks their
 * layout, results, texts and links. Links go to an opener that merely records them, so no browser
 * or mail program starts. A modal call returns only when its dialog closes, so the tests queue the
 * user's action on a timer before making the call. The translation tests share one translator
 * within a test; those for German and for the pictures set its language before building a dialog,
 * and French is put back at the end.
 */
#include "datamodule/datamodule.h"
#include "shots.h"
#include "translation_check.h"
#include "ui/dialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>
#include <gtest/gtest.h>

#include <functional>

using namespace calv;
using namespace calv::ui;

namespace {

// Keeps the addresses in the order they were opened and answers with succeeds, so a test can also
// play a system that cannot open them.
class TRecordingOpener : public IUrlOpener {
public:
    bool OpenUrl(const QUrl &url) override {
        urls.push_back(url);
        return succeeds;
    }
    std::vector<QUrl> urls;
    bool succeeds = true;
};

// Returns void because ASSERT_TRUE needs it. A failed assertion leaves this helper only; the
// calling test goes on.
void ShowAndWait(QWidget &w) {
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
}

// Runs action once the modal loop of dialog runs.
void WhenModal(QDialog &dialog, std::function<void()> action) {
    // A zero timer fires when an event loop next runs, which is the dialog's own once it is modal,
    // so this is called before the modal run. With the dialog as context the call is dropped if
    // the dialog is destroyed first. The action is moved into the closure because the parameter is
    // gone by then.
    QTimer::singleShot(0, &dialog, [&dialog, action = std::move(action)] {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        action();
    });
}

// ---- big message ------------------------------------------------------------------------------

class BigMessage : public ::testing::Test {
protected:
    // An index of -1 means that there is no such button. The same box can be prepared again after
    // it has closed, which the tests rely on.
    void Prepare(int defaultIndex, int cancelIndex) {
        box.Prepare(QStringLiteral("Erreurs"), QStringLiteral("ligne 1\nligne 2"),
                    {QStringLiteral("A"), QStringLiteral("a long caption"), QStringLiteral("C")},
                    defaultIndex, cancelIndex);
        ShowAndWait(box);
    }
    TfmBigMessage box;
};

TEST_F(BigMessage, ButtonsRunRightToLeftWithTheGivenWidths) {
    Prepare(-1, -1);
    const auto &buttons = box.Buttons();
    ASSERT_EQ(buttons.size(), 3u);
    const QFontMetrics metrics = buttons[1]->fontMetrics();
    // Each button: its text width, at least 56, plus 8; "A" and "C" are narrower than 56.
    const int longWidth = std::max(56, metrics.horizontalAdvance(QStringLiteral("a long caption")));
    EXPECT_EQ(buttons[0]->width(), 64);
    EXPECT_EQ(buttons[1]->width(), longWidth + 8);
    EXPECT_EQ(buttons[2]->width(), 64);
    // The first caption at the right edge less 8, each next one 8 further left.
    const int panelWidth = box.ButtonPanel()->width();
    // QRect::right() is the last pixel inside, hence the + 1. In a panel 400 wide the first button
    // runs from 328 to 392 and the second ends at 320.
    EXPECT_EQ(buttons[0]->geometry().right() + 1, panelWidth - 8);
    EXPECT_EQ(buttons[1]->geometry().right() + 1, buttons[0]->x() - 8);
    EXPECT_EQ(buttons[2]->geometry().right() + 1, buttons[1]->x() - 8);
    for (QPushButton *b : buttons)
        EXPECT_EQ(b->y(), 8);
    // The window cannot be made narrower than the buttons and their gaps.
    // Each button needs its text width and 16 (the button is 8 wider, and 8 apart).
    const int needed = (56 + 16) + (longWidth + 16) + (56 + 16);
    // The difference between window and panel width is added because the minimum is set on the
    // window. A long caption of 100 pixels needs 72 + 116 + 72 = 260 for the buttons.
    EXPECT_EQ(box.minimumWidth(), needed + box.width() - panelWidth);
    box.resize(box.minimumWidth() + 200, box.height());
    // Lets the resize reach the panel before the positions are read again.
    QTest::qWait(10);
    EXPECT_EQ(buttons[0]->geometry().right() + 1, box.ButtonPanel()->width() - 8)
        << "the buttons stay at the right edge";
}

TEST_F(BigMessage, EachButtonGivesItsIndex) {
    for (int i = 0; i < 3; ++i) {
        // Prepared anew in each round, since the click closes the box.
        Prepare(-1, -1);
        QTest::mouseClick(box.Buttons()[static_cast<std::size_t>(i)], Qt::LeftButton);
        EXPECT_EQ(box.Result(), i);
        EXPECT_FALSE(box.isVisible());
    }
}

TEST_F(BigMessage, EnterAndEscapeChooseTheDefaultAndCancelButtons) {
    Prepare(1, 2);
    EXPECT_TRUE(box.Buttons()[1]->isDefault());
    // The key goes to the text, not to a button, so the default has to work wherever the focus is.
    QTest::keyClick(box.Text(), Qt::Key_Return);
    EXPECT_EQ(box.Result(), 1);
    Prepare(1, 2);
    QTest::keyClick(box.Text(), Qt::Key_Escape);
    EXPECT_EQ(box.Result(), 2);
    EXPECT_FALSE(box.isVisible());
}

TEST_F(BigMessage, WithoutDefaultAndCancelNoKeyChoosesAButton) {
    Prepare(-1, -1);
    QTest::keyClick(box.Text(), Qt::Key_Return);
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(box.Result(), -1);
    QTest::keyClick(box.Text(), Qt::Key_Escape);
    // Only the result is checked after Escape, not whether the box is still open.
    EXPECT_EQ(box.Result(), -1);
    Prepare(0, 2);
    // Escape would give 2 here, so the caller can tell closing the window from pressing cancel.
    box.close();
    EXPECT_EQ(box.Result(), -1) << "closing the window is no button, even with a cancel button";
}

TEST_F(BigMessage, ShowMessageBoxReturnsThePressedIndexFromTheModalRun) {
    WhenModal(box, [this] { QTest::mouseClick(box.Buttons()[2], Qt::LeftButton); });
    EXPECT_EQ(box.ShowMessageBox(
                  QStringLiteral("Titre"), QStringLiteral("Texte"),
                  {QStringLiteral("Oui"), QStringLiteral("Non"), QStringLiteral("Annuler")}, 0, 2),
              2);
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Titre"));
    EXPECT_EQ(box.Text()->toPlainText(), QStringLiteral("Texte"));
    // The same box runs a second time with two buttons: the result must come from this run, 1, and
    // not be the 2 left by the first.
    WhenModal(box, [this] { QTest::keyClick(box.Text(), Qt::Key_Escape); });
    EXPECT_EQ(box.ShowMessageBox(QStringLiteral("Titre"), QStringLiteral("Texte"),
                                 {QStringLiteral("Oui"), QStringLiteral("Annuler")}, 0, 1),
              1);
}

TEST(BigMessageCall, TakesTheDataModuleArgumentsAndGivesTheIndex) {
    // The box is made inside the call, so it has to be looked up among the top-level windows once
    // its modal loop runs the timer.
    QTimer::singleShot(0, [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<TfmBigMessage *>(w); box && box->isVisible()) {
                EXPECT_EQ(box->windowTitle(), QStringLiteral("Titre"));
                EXPECT_EQ(box->Buttons()[1]->text(), QStringLiteral("Annuler"));
                QTest::keyClick(box->Text(), Qt::Key_Escape);
            }
    });
    // The 1 after the texts is the cancel index, which Escape gives back; Prepare takes the
    // default index first.
    EXPECT_EQ(ShowBigMessage(nullptr, "Titre", "Texte", 1, 0, {"Quitter", "Annuler"}), 1);
}

TEST_F(BigMessage, FindGoesOnFromTheSelectionAndRespectsLetterCase) {
    box.Prepare(QStringLiteral("x"), QStringLiteral("Mur mur MUR mur"), {QStringLiteral("OK")}, 0,
                0);
    auto selectionStart = [this] { return box.Text()->textCursor().selectionStart(); };
    // The words start at 0, 4, 8 and 12. With letter case respected "mur" matches at 4 and 12
    // only.
    EXPECT_TRUE(box.FindNext(QStringLiteral("mur")));
    EXPECT_EQ(selectionStart(), 4);
    EXPECT_TRUE(box.FindNext(QStringLiteral("mur")));
    EXPECT_EQ(selectionStart(), 12);
    // The search does not wrap round to the match at 4.
    EXPECT_FALSE(box.FindNext(QStringLiteral("mur"))) << "no further match";
    EXPECT_EQ(selectionStart(), 12) << "the selection stays";
    // Nothing selected: from the start, whatever the caret.
    QTextCursor caret = box.Text()->textCursor();
    // Setting the position without an anchor drops the selection. A search from the caret at 10
    // would miss the only "Mur", at 0.
    caret.setPosition(10);
    box.Text()->setTextCursor(caret);
    EXPECT_TRUE(box.FindNext(QStringLiteral("Mur")));
    EXPECT_EQ(selectionStart(), 0);
}

TEST_F(BigMessage, CopyTakesTheSelectedLines) {
    box.Prepare(QStringLiteral("x"), QStringLiteral("un\ndeux\ntrois"), {QStringLiteral("OK")}, 0,
                0);
    QTextCursor selection = box.Text()->textCursor();
    // "deux" starts at 3 and its line break is at 7, so 3 to 10 takes "deux", the break and "tr".
    selection.setPosition(3);
    selection.setPosition(10, QTextCursor::KeepAnchor);
    box.Text()->setTextCursor(selection);
    box.CopySelection();
    // QTextCursor's selected text separates paragraphs by U+2029; the clipboard has to hold a
    // plain line feed.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("deux\ntr"));
}

// ---- about and splash -------------------------------------------------------------------------

TEST(AboutWindow, SplashClosesWhenThreeSecondsAreUp) {
    TRecordingOpener opener;
    TfmAbout about(nullptr, opener);
    about.ShowAbout(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    // The argument is the time already spent in milliseconds, and the timer gets the rest of the
    // 3000: 200 here, 1800 for 1200 below.
    about.CloseAfter(2800);
    EXPECT_TRUE(about.CloseTimer().isActive());
    EXPECT_EQ(about.CloseTimer().interval(), 200);
    EXPECT_TRUE(about.isVisible());
    // The limit is well above the 200 ms so that a slow machine does not fail the test.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !about.isVisible(); }, 2000));
    EXPECT_FALSE(about.CloseTimer().isActive());

    about.ShowAbout(true);
    about.CloseAfter(1200);
    EXPECT_EQ(about.CloseTimer().interval(), 1800);
    // The bounds of the rest: exactly nothing left at 3000, and less than nothing at 4500. Both
    // close the window within the call.
    for (int elapsed : {3000, 4500}) {
        about.ShowAbout(true);
        about.CloseAfter(elapsed);
        EXPECT_FALSE(about.isVisible()) << elapsed << " ms: at once";
    }
}

TEST(AboutWindow, ShowsTheVersionAndOpensLinksOrCloses) {
    TRecordingOpener opener;
    // The same settings go to the window and into the expected addresses, so the test does not
    // depend on their defaults.
    TAboutSettings settings;
    TfmAbout about(nullptr, opener, settings);
    about.ShowAbout(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    EXPECT_EQ(about.VersionLabel()->text(),
              QStringLiteral("Prg Ver: ") + QString::fromStdString(TdmCalvane::VersionText()));
    // The labels are found by object name and act as links; a click on the version label further
    // down closes the window instead.
    QTest::mouseClick(about.findChild<QLabel *>(QStringLiteral("laManager")), Qt::LeftButton);
    QTest::mouseClick(about.findChild<QLabel *>(QStringLiteral("laWeb")), Qt::LeftButton);
    ASSERT_EQ(opener.urls.size(), 2u);
    EXPECT_EQ(opener.urls[0], QUrl(QStringLiteral("mailto:") + settings.ManagerMail));
    EXPECT_EQ(opener.urls[1], QUrl(settings.Web));
    EXPECT_TRUE(about.isVisible()) << "a link keeps the window";
    QTest::mouseClick(about.VersionLabel(), Qt::LeftButton);
    EXPECT_FALSE(about.isVisible());
}

// ---- contact ----------------------------------------------------------------------------------

TEST(ContactMail, SubjectAndBodyArePercentEncoded) {
    // The subject is the title and the reason joined by a blank. The body's own lines end in CR
    // LF, while the line feed inside the platform text stays a lone %0A.
    const QUrl url =
        ContactMailUrl(QStringLiteral("support@calvane.invalid"), QStringLiteral("Calvane 5.7"),
                       QString::fromUtf8("Idées & remarques"),
                       QStringLiteral("Prg Ver: 5.7 (build 3)"), QStringLiteral("Linux\nDebian"));
    // é is C3 A9 in UTF-8; & %26, blank %20, line feed %0A, carriage return %0D.
    EXPECT_EQ(url.toString(QUrl::FullyEncoded),
              QStringLiteral("mailto:support@calvane.invalid"
                             "?subject=Calvane%205.7%20Id%C3%A9es%20%26%20remarques"
                             "&body=Prg%20Ver:%205.7%20(build%203)%0D%0A"
                             "Platform:%20Linux%0ADebian%0D%0A%0D%0A"
                             "Commentaire:%0D%0A%0D%0A"));
    // Read back, the texts are whole again.
    const QUrlQuery query(url);
    // An unencoded & would end the subject there, and it would read back as "Calvane 5.7 Idées "
    // without the rest.
    EXPECT_EQ(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
              QString::fromUtf8("Calvane 5.7 Idées & remarques"));
}

class ContactDialog : public ::testing::Test {
protected:
    // A record with every field these tests use filled in; a test that needs a gap empties the
    // field before it builds the dialog.
    ContactDialog() {
        contact.Company = "Calvane";
        contact.Contact = "Support";
        contact.Address = {"Rue du Pont 1", "1000 Lausanne"};
        contact.Web = "https://calvane.invalid/";
        contact.EMail = "support@calvane.invalid";
        contact.Other = "+41 00 000 00 01";
        contact.Telephone = "+41 00 000 00 00";
    }
    TContactRecord contact;
    TRecordingOpener opener;
};

TEST_F(ContactDialog, SendOpensTheMailWithTheChosenReasonAndPlatformAndCloses) {
    TfmContact dialog(nullptr, contact, opener);
    ShowAndWait(dialog);
    dialog.Reason()->setCurrentIndex(2);   // Bugs
    dialog.Platform()->setCurrentIndex(6); // Emulator Windows
    opener.succeeds = false;               // no mail program: closed all the same
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("bt__ContactSend")),
                      Qt::LeftButton);
    ASSERT_EQ(opener.urls.size(), 1u);
    // The expected address is built from the parts the dialog should have used, the version being
    // read from its own label. The encoding itself is checked in the ContactMail test.
    EXPECT_EQ(opener.urls[0], ContactMailUrl(QStringLiteral("support@calvane.invalid"),
                                             QString::fromStdString(TdmCalvane::ProgramTitle()),
                                             QStringLiteral("Bugs"), dialog.VersionLabel()->text(),
                                             QStringLiteral("Emulator Windows")));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(ContactDialog, MissingTelephoneAndFaxHideTheirLines) {
    // The fax number is kept in Other. The cases are neither number, fax only and telephone only,
    // so a line that followed the wrong field would show.
    const struct { std::string fax, telephone; } cases[] = {{"", ""}, {"+41 1", ""}, {"", "+41 2"}};
    for (const auto &c : cases) {
        contact.Other = c.fax;
        contact.Telephone = c.telephone;
        TfmContact dialog(nullptr, contact, opener);
        ShowAndWait(dialog);
        auto visible = [&](const char *name) {
            // isHidden() looks at the label alone; isVisible() would also be false for a label on
            // a tab page that is not in front.
            return !dialog.findChild<QLabel *>(QString::fromUtf8(name))->isHidden();
        };
        // Each number has two labels, and both have to go, or a caption would stand without its
        // number.
        EXPECT_EQ(visible("laTel"), !c.telephone.empty());
        EXPECT_EQ(visible("la__Tel"), !c.telephone.empty());
        EXPECT_EQ(visible("laFax"), !c.fax.empty());
        EXPECT_EQ(visible("la__Fax"), !c.fax.empty());
    }
}

// ---- every text in every language, and the pictures ----------------------------------------

class DialogTranslations : public ::testing::Test {
protected:
    test::TShippedTranslator shipped;
    TRecordingOpener opener;
    // The program's own record, not a sample, so the dialogs are checked with the data they really
    // show.
    TContactRecord contact = TdmCalvane::GetContactRecord();
};

TEST_F(DialogTranslations, NoDialogShowsAMissingText) {
    TTranslater &tr = shipped.Translator();
    TfmBigMessage box(&tr);
    box.Prepare(QStringLiteral("x"), QStringLiteral("y"), {QStringLiteral("OK")}, 0, 0);
    // Opens the find window, which findChild looks up below; without this the list would hold a
    // null pointer.
    box.OpenFind();
    TfmAbout about(&tr, opener);
    TfmContact contactDialog(&tr, contact, opener);
    for (QWidget *w : std::initializer_list<QWidget *>{&box, box.findChild<TfmFindText *>(), &about,
                                                       &contactDialog}) {
        w->show();
        EXPECT_TRUE(test::TranslatesInEveryLanguage(*w, tr));
    }
    // The check goes through the languages, so French is set again at the end.
    gui::SwitchLanguage(tr, LanguageFrench);
}

TEST_F(DialogTranslations, GermanDialogsSpeakGerman) {
    TTranslater &tr = shipped.Translator();
    // Set before the dialogs are built, as they take their texts on construction; no translation
    // call follows here.
    tr.Language = LanguageGerman;
    TfmContact dialog(&tr, contact, opener);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("E-Mail-Kontakt"));
    EXPECT_EQ(dialog.Reason()->itemText(0), QStringLiteral("Kommerziell"));
    TfmAbout about(&tr, opener);
    EXPECT_EQ(about.findChild<QLabel *>(QStringLiteral("la__DataAbout"))->text(),
              QStringLiteral("Projektleitung:\nAutoren:"));
    EXPECT_EQ(about.findChild<QLabel *>(QStringLiteral("la__Traduction"))->text(),
              QString::fromUtf8("Übersetzungen: Calvane-Team"));
    tr.Language = LanguageFrench;
}

// Every dialog in the four languages.
TEST_F(DialogTranslations, Screenshots) {
    TTranslater &tr = shipped.Translator();
    // Fills in a number so that the telephone line appears in the pictures whatever the record
    // holds.
    contact.Telephone = "+41 00 000 00 00";
    for (int language = 0; language < 4; ++language) {
        tr.Language = language;
        const std::string code = tr.LanguageCode(language);
        // Waits until the window is exposed and then a little longer for its painting, so the
        // picture does not show a half-drawn window. The language code ends the name, keeping the
        // four sets apart.
        auto save = [&](QWidget &w, const char *name) {
            ShowAndWait(w);
            QTest::qWait(20);
            EXPECT_TRUE(test::SaveShot(w, std::string(name) + "_" + code));
        };
        // The dialogs are built inside the loop so that each set starts in the current language.
        TfmBigMessage box(&tr);
        QString text;
        for (int i = 1; i <= 40; ++i)
            text +=
                QStringLiteral("Ligne %1 : le fichier de matériaux contient une erreur.\n").arg(i);
        // The standard texts are dereferenced unchecked, so the dictionary must hold all three
        // keys. The third caption is a literal and stays French in each picture.
        box.Prepare(QString::fromStdString(*tr.StandardText("Warning")), text,
                    {QString::fromStdString(*tr.StandardText("OK")),
                     QString::fromStdString(*tr.StandardText("Cancel")),
                     QStringLiteral("Quitter le programme")},
                    0, 1);
        save(box, "big_message");
        box.OpenFind();
        save(*box.findChild<TfmFindText *>(), "find_text");
        TfmAbout about(&tr, opener);
        save(about, "about");
        TfmContact dialog(&tr, contact, opener);
        save(dialog, "contact_questionnaire");
        // The same dialog gives two pictures: the first page above, the support page after this
        // switch.
        dialog.findChild<QTabWidget *>()->setCurrentIndex(1);
        save(dialog, "contact_support");
    }
    tr.Language = LanguageFrench;
}

} // namespace
