// The glazing search dialog and the glazing database window over the shipped glazings.
#include "refdata/gui/glazing_windows.h"
#include "refdata/gui/reference_windows.h"
#include "refdata_gui/reference_fixture.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>

namespace calv::refgui::test {

namespace {

using GlazingSearch = ReferenceFixture;
using GlazingDatabase = ReferenceFixture;

} // namespace

// The expected row count is counted from the shipped glazings themselves, so the test holds when
// glazings are added to or removed from them.
TEST_F(GlazingSearch, MaskFixesTheTypeBoxesAndListsOnlyItsKind) {
    std::size_t collectors = 0;
    // GlzType is a set of bits, so a glazing of several kinds counts here as soon as its collector
    // bit is set, whatever its other bits are.
    for (std::size_t i = 0; i < dm->Glazings().Count(); ++i)
        collectors += (dm->Glazings().Item(i).GlzType & GlzCollectorCover) != 0;
    // The two asserts make the row count below meaningful: with no collector cover an empty list
    // would pass, and with nothing but collector covers a dialog that ignored the mask would pass
    // as well.
    ASSERT_GT(collectors, 0u);
    ASSERT_LT(collectors, dm->Glazings().Count());

    TfmSearchGlazing dialog(*dm, nullptr, GlzCollectorCover);
    EXPECT_EQ(static_cast<std::size_t>(dialog.View().rowCount()), collectors);
    // View rows are numbered after filtering. TableRow turns such a row into its row in the
    // unfiltered source table, where the type column is read.
    for (int r = 0; r < dialog.View().rowCount(); ++r)
        EXPECT_TRUE(dialog.View().Source().Table().AsBoolean(dialog.View().TableRow(r), "TGLZ4"));
    // With a mask the boxes only display it: all three are disabled, and just the kind in the mask
    // is checked.
    const std::array<std::pair<int, bool>, 3> boxes{
        {{GlzWindow, false}, {GlzTranslucentInsulation, false}, {GlzCollectorCover, true}}};
    for (const auto &[kind, checked] : boxes) {
        EXPECT_FALSE(dialog.TypeBox(kind)->isEnabled()) << kind;
        EXPECT_EQ(dialog.TypeBox(kind)->isChecked(), checked) << kind;
    }

    // Mask 0 means no restriction rather than no kind: every glazing is listed, and the boxes are
    // checked and open to the user.
    TfmSearchGlazing every(*dm, nullptr, 0);
    EXPECT_EQ(static_cast<std::size_t>(every.View().rowCount()), dm->Glazings().Count());
    for (const int kind : {GlzWindow, GlzTranslucentInsulation, GlzCollectorCover}) {
        EXPECT_TRUE(every.TypeBox(kind)->isEnabled());
        EXPECT_TRUE(every.TypeBox(kind)->isChecked());
    }
}

TEST_F(GlazingSearch, SupplierChoicesAndNameFilterActTogether) {
    // Two suppliers, every glazing with one: no "unknown supplier" entry.
    for (std::size_t i = 0; i < dm->Glazings().Count(); ++i)
        dm->Glazings().Item(i).Supplier = i % 2 == 0 ? "Alpha" : "Beta";
    TfmSearchGlazing dialog(*dm, nullptr, 0);
    // Three entries: the one for all suppliers, then Alpha and Beta.
    ASSERT_EQ(dialog.Suppliers()->count(), 3);
    EXPECT_EQ(dialog.Suppliers()->itemText(0), QStringLiteral("Tous les fournisseurs"));
    EXPECT_EQ(dialog.Suppliers()->itemText(1), QStringLiteral("Alpha"));

    dialog.Suppliers()->setCurrentIndex(1);
    // Alpha has the even indexes, so an odd count is rounded up: of 5 glazings it gets 0, 2 and 4,
    // and (5 + 1) / 2 = 3; of 4 it gets 0 and 2, and 5 / 2 = 2.
    const std::size_t alpha = (dm->Glazings().Count() + 1) / 2;
    EXPECT_EQ(static_cast<std::size_t>(dialog.View().rowCount()), alpha);

    // The text acts within the supplier: a name of Beta's is not found under Alpha.
    const std::string betaName = dm->Glazings().Item(1).Name();
    // Item 1 has an odd index and so belongs to Beta. The list need not become empty, as an Alpha
    // name could contain the same text; what counts is that no row of another supplier appears.
    dialog.FilterText()->setText(QString::fromStdString(betaName));
    for (int r = 0; r < dialog.View().rowCount(); ++r)
        EXPECT_EQ(dialog.View().Source().Table().AsString(dialog.View().TableRow(r), "Supplier"),
                  "Alpha");
    // The text stays in the filter while the supplier changes to Beta, so the glazing it was taken
    // from has to appear now.
    dialog.Suppliers()->setCurrentIndex(2);
    EXPECT_GE(dialog.View().rowCount(), 1);
    // Letter case is ignored.
    dialog.FilterText()->setText(QString::fromStdString(LowerCase(betaName)));
    EXPECT_GE(dialog.View().rowCount(), 1);

    // With a glazing without supplier the second entry keeps exactly those.
    dm->Glazings().Item(0).Supplier.clear();
    // A new dialog is built after the supplier was cleared. Its unknown entry stands at index 1,
    // where Alpha stood before, and matches one row because only item 0 lost its supplier.
    TfmSearchGlazing unknown(*dm, nullptr, 0);
    EXPECT_EQ(unknown.Suppliers()->itemText(1), QStringLiteral("Fournisseur inconnu"));
    unknown.Suppliers()->setCurrentIndex(1);
    EXPECT_EQ(unknown.View().rowCount(), 1);
}

TEST_F(GlazingSearch, OkTakesTheRowAndCancelNothingEvenAfterAChoice) {
    TGlazing &wanted = dm->Glazings().Item(2);
    for (const bool ok : {true, false}) {
        TGlazing *result = &wanted;
        // Execute does not return until the dialog closes, so the click is queued beforehand and
        // runs in the dialog's own event loop. The captured references stay valid because Execute
        // returns within the same pass of the loop.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto *search = dynamic_cast<TfmSearchGlazing *>(dialog);
            ASSERT_NE(search, nullptr);
            EXPECT_EQ(search->CurrentGlazing(), &wanted);
            (ok ? search->OkButton() : search->CancelButton())->click();
        });
        result = TfmSearchGlazing::Execute(*dm, &wanted, 0);
        // The dialog opens on the wanted glazing in both passes, so a null result after Cancel
        // shows that the current row was dropped, not that none was selected.
        EXPECT_EQ(result, ok ? &wanted : nullptr) << ok;
    }
}

// ---- database window ----------------------------------------------------------------------------

TEST_F(GlazingDatabase, LibraryGlazingsCannotBeModified) {
    TfmGlazings window(*dm, SettingsFile());
    window.SetCurrentGlazing(&dm->Glazings().Item(0));
    ASSERT_EQ(window.GetCurrentGlazing(), &dm->Glazings().Item(0));
    EXPECT_FALSE(window.Button("Modify")->isEnabled());
    EXPECT_TRUE(window.Button("Add")->isEnabled());
    // Calling the method directly goes past the disabled button: Modify itself has to refuse a
    // library glazing.
    window.Modify();
    EXPECT_FALSE(window.Editing());
}

TEST_F(GlazingDatabase, AddedGlazingIsFoundListedAndWrittenToTheUserFile) {
    TfmGlazings window(*dm, SettingsFile());
    window.Add();
    ASSERT_TRUE(window.Editing());
    EXPECT_FALSE(window.Button("Close")->isVisible() && window.isVisible());
    const QStringList names{QStringLiteral("Triple Argon F"), QStringLiteral("Dreifach Argon D"),
                            QStringLiteral("Triple argon E"), QStringLiteral("Triplo argon I")};
    // OK stays disabled while one name is empty or blank.
    for (int r = 0; r < 3; ++r)
        window.Names()->item(r, 1)->setText(names[r]);
    EXPECT_FALSE(window.Button("Ok")->isEnabled());
    window.Names()->item(3, 1)->setText(QStringLiteral("   "));
    EXPECT_FALSE(window.Button("Ok")->isEnabled());
    window.Names()->item(3, 1)->setText(names[3]);
    EXPECT_TRUE(window.Button("Ok")->isEnabled());

    window.ValueField("U")->SetValue(0.6L);
    window.ValueField("Gg")->SetValue(0.5L);
    window.PaneCount()->SetValue(3);
    window.Gas()->setText(QStringLiteral("Argon"));
    window.Supplier()->setText(QStringLiteral("Vitrex"));
    ASSERT_TRUE(window.Post());
    EXPECT_FALSE(window.Editing());

    TGlazing *added = window.GetCurrentGlazing();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(dm->Glazings().Find(added->uqId), added);
    EXPECT_EQ(added->NbGlz, 3);
    EXPECT_EQ(added->Gas, "Argon");
    EXPECT_EQ(added->GetName(1), "Dreifach Argon D");
    const std::string file = calv::test::ReadBytes(UserFile("GLZ/customs.GL3"));
    // The search skips the first character of the id and takes the next 36, so it does not depend
    // on what encloses them in the file.
    EXPECT_NE(file.find(added->uqId.substr(1, 36)), std::string::npos);
    EXPECT_NE(file.find("Triple Argon F"), std::string::npos);
    EXPECT_NE(file.find("Argon"), std::string::npos);
    // A user glazing may be modified again.
    EXPECT_TRUE(window.Button("Modify")->isEnabled());
}

TEST_F(GlazingDatabase, ValuesOutsideTheirRangesAreRefusedAndTheRowStaysInEdit) {
    // U 0 to 100, the three transmittances 0 to 1.
    const std::array<std::pair<const char *, long double>, 4> bad{
        {{"U", 100.5L}, {"Gg", 1.2L}, {"Gp", -0.1L}, {"TLum", 2}}};
    for (const auto &[field, value] : bad) {
        // Each case gets its own window, since the refused edit stays open and would otherwise
        // carry its bad value into the next one.
        TfmGlazings window(*dm, SettingsFile());
        window.Add();
        // All names are filled so that a blank one cannot be the reason for the refusal.
        for (int r = 0; r < window.Names()->rowCount(); ++r)
            window.Names()->item(r, 1)->setText(QStringLiteral("X"));
        window.ValueField(field)->SetValue(value);
        const std::size_t before = dm->Glazings().Count();
        // The messages collect over the whole loop, so they are cleared to let each case count
        // exactly one, which must contain the field's name.
        ui.Messages.clear();
        EXPECT_FALSE(window.Post()) << field;
        EXPECT_TRUE(window.Editing()) << field;
        EXPECT_EQ(dm->Glazings().Count(), before) << field;
        ASSERT_EQ(ui.Messages.size(), 1u) << field;
        EXPECT_NE(ui.Messages[0].find(field), std::string::npos) << ui.Messages[0];
    }
}

TEST_F(GlazingDatabase, AFailedUserFileWriteKeepsTheEditAndTheList) {
    // A folder where the user file should be: the write fails.
    std::filesystem::create_directories(UserFile("GLZ/customs.GL3"));
    TfmGlazings window(*dm, SettingsFile());
    window.Add();
    for (int r = 0; r < window.Names()->rowCount(); ++r)
        window.Names()->item(r, 1)->setText(QStringLiteral("Y"));
    // Both counts are taken after Add, so they measure Post alone. The glazing list and the table
    // are separate stores, and a failed write must leave neither with an extra entry.
    const std::size_t before = dm->Glazings().Count();
    const std::size_t rows = dm->GlazingTable().RowCount();
    EXPECT_FALSE(window.Post());
    EXPECT_TRUE(window.Editing());
    EXPECT_EQ(dm->Glazings().Count(), before);
    EXPECT_EQ(dm->GlazingTable().RowCount(), rows);
    EXPECT_EQ(ui.Messages.size(), 1u);
}

TEST_F(GlazingDatabase, PickerReturnsTheRowOnlyWhenClosedWithItsCloseButton) {
    TReferenceWindows windows(*dm, SettingsFile());
    TGlazing &start = dm->Glazings().Item(1);
    for (const bool close : {true, false}) {
        QTimer::singleShot(0, [&] {
            auto *window = dynamic_cast<TfmGlazings *>(QApplication::activeModalWidget());
            ASSERT_NE(window, nullptr);
            // The picker opens on the glazing it is given.
            EXPECT_EQ(window->GetCurrentGlazing(), &start);
            if (close)
                window->Button("Close")->click();
            else
                window->reject();
        });
        // The current row is the same in both passes; only the way of closing decides. Rejecting
        // the window gives null even though a glazing was passed in.
        EXPECT_EQ(windows.PickGlazing(&start, 0), close ? &start : nullptr) << close;
    }
}

TEST_F(GlazingDatabase, MaskListsItsKindsAndANewGlazingTakesThem) {
    TfmGlazings window(*dm, SettingsFile(), GlzTranslucentInsulation);
    const auto *view = window.Grid()->model();
    ASSERT_GT(view->rowCount(), 0);
    // The new glazing starts with the type boxes set from the window's mask, not from a fixed
    // default.
    window.Add();
    EXPECT_FALSE(window.TypeBox(GlzWindow)->isChecked());
    EXPECT_TRUE(window.TypeBox(GlzTranslucentInsulation)->isChecked());
}

TEST_F(GlazingDatabase, EveryWindowTranslatesAndIsPhotographedInEveryLanguage) {
    TfmGlazings database(*dm, SettingsFile());
    database.resize(1000, 700);
    TfmSearchGlazing search(*dm, nullptr, 0);
    for (QWidget *window : std::initializer_list<QWidget *>{&database, &search})
        EXPECT_TRUE(calv::test::TranslatesInEveryLanguage(*window, dm->Translator()));
    // The same two windows are kept through all four languages, so each switch has to retranslate
    // windows that are already built.
    for (int language = 0; language < 4; ++language) {
        gui::SwitchLanguage(dm->Translator(), language);
        const std::string code = dm->Translator().LanguageCode(language);
        WriteScreenshot(database, "glazings_" + code);
        WriteScreenshot(search, "glazing_search_" + code);
    }
    // Back to language 0, the French in which the other tests' expected texts are written.
    gui::SwitchLanguage(dm->Translator(), 0);
}

} // namespace calv::refgui::test
