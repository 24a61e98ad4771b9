// The materials window and the composite window over the shipped materials.
#include "refdata/gui/material_windows.h"
#include "refdata/gui/reference_windows.h"
#include "refdata_gui/reference_fixture.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>

namespace calv::refgui::test {

namespace {

using MaterialsWindow = ReferenceFixture;
using CompositeWindow = ReferenceFixture;

// One name per row of the names table, in the order of the language indexes: GetName(0) gives
// "Feutre", GetName(2) gives "Felt".
const QStringList FeltNames{QStringLiteral("Feutre"), QStringLiteral("Filz"),
                            QStringLiteral("Felt"), QStringLiteral("Feltro")};

// Sends real key presses, so the field's own checks see every character, which setText would
// bypass. The old text is selected first, so the first accepted key replaces it; if every key is
// refused, the old text stays.
void Type(QLineEdit &field, const char *text) {
    field.setFocus();
    field.selectAll();
    QTest::keyClicks(&field, QString::fromUtf8(text));
}

// A new material with every value OK needs: four names, a group, conductivity and both
// vapour factors.
void FillComplete(TfmMaterials &window) {
    // Column 1 holds the editable name. The row number also indexes FeltNames, so the table may
    // not have more rows than that list has names.
    for (int r = 0; r < window.Names()->rowCount(); ++r)
        window.Names()->item(r, 1)->setText(FeltNames[r]);
    window.Group()->setCurrentIndex(0);
    Type(*window.ValueField("Conductivity"), "0.05");
    Type(*window.ValueField("Mu_Min"), "1");
    Type(*window.ValueField("Mu_Max"), "2");
}

// Searches by the name at language index 0 and returns null if there is none. The pointer leads
// into the materials as they are now; a later save makes a new revision, so look the record up
// again rather than keep it.
TMaterial *ByName(TdmCalvane &dm, const std::string &name) {
    for (int i = 0; i < dm.Materials().Count(); ++i)
        if (dm.Materials().Item(i).GetName(0) == name)
            return &dm.Materials().Item(i);
    return nullptr;
}

} // namespace

TEST_F(MaterialsWindow, ListsOnlyPlainMaterialsAndLibraryRowsAreLocked) {
    TfmMaterials window(*dm, SettingsFile());
    const int composites = dm->Materials().CompositeGroupId();
    const int walls = dm->Materials().MyWallsGroupId();
    const TMemTable &table = dm->MaterialTable();
    ASSERT_GT(window.View().rowCount(), 0);
    for (int r = 0; r < window.View().rowCount(); ++r) {
        // The window shows only part of the material table, so a row of the view is not a row of
        // the table; TableRow translates between them.
        const auto group = table.AsInteger(window.View().TableRow(r), "idGroup");
        EXPECT_NE(group, composites);
        EXPECT_NE(group, walls);
    }
    // The first row is a library material: shaded, not to be modified.
    ASSERT_NE(window.GetCurrentMaterial(), nullptr);
    ASSERT_TRUE(window.GetCurrentMaterial()->Locked);
    // The view's columns follow the table's fields, so the field index serves as the column
    // number.
    const QModelIndex locked = window.View().index(0, static_cast<int>(table.FieldIndex("Locked")));
    EXPECT_EQ(locked.data(Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 208, 208));
    EXPECT_FALSE(window.Button("Modify")->isEnabled());
    // Called directly, past the disabled button: Modify itself has to refuse a locked record.
    window.Modify();
    EXPECT_FALSE(window.Editing());
    EXPECT_TRUE(window.Button("Add")->isEnabled());
}

TEST_F(MaterialsWindow, OkNeedsEveryNameAGroupAndTheThreeValues) {
    TfmMaterials window(*dm, SettingsFile());
    // Each entry breaks one requirement of a complete material. Spaces alone count as a missing
    // name, index -1 means no group, and for conductivity both an empty field and 0 are refused.
    const std::function<void(TfmMaterials &)> spoil[] = {
        [](TfmMaterials &w) { w.Names()->item(2, 1)->setText(QStringLiteral("  ")); },
        [](TfmMaterials &w) { w.Group()->setCurrentIndex(-1); },
        [](TfmMaterials &w) { w.ValueField("Conductivity")->clear(); },
        [](TfmMaterials &w) { Type(*w.ValueField("Conductivity"), "0"); },
        [](TfmMaterials &w) { Type(*w.ValueField("Mu_Min"), "0"); },
        [](TfmMaterials &w) { w.ValueField("Mu_Max")->clear(); },
    };
    for (std::size_t i = 0; i < std::size(spoil); ++i) {
        // Every round adds its own row and cancels it at the end, so a value spoiled in one case
        // cannot be the reason OK is disabled in the next.
        window.Add();
        ASSERT_TRUE(window.Editing());
        EXPECT_FALSE(window.Button("Ok")->isEnabled()) << "new row, case " << i;
        FillComplete(window);
        EXPECT_TRUE(window.Button("Ok")->isEnabled()) << "case " << i;
        spoil[i](window);
        EXPECT_FALSE(window.Button("Ok")->isEnabled()) << "case " << i;
        const int before = dm->Materials().Count();
        // Post is called although OK is disabled, to show that it checks the values itself. A
        // refusal keeps the edit open and adds nothing to the materials.
        EXPECT_FALSE(window.Post()) << "case " << i;
        EXPECT_TRUE(window.Editing());
        EXPECT_EQ(dm->Materials().Count(), before);
        window.Cancel();
    }
}

TEST_F(MaterialsWindow, NumberFieldsRefuseTheLetterEAndOtherBadTexts) {
    TfmMaterials window(*dm, SettingsFile());
    window.Add();
    // Typed key by key: refused keys leave the rest. Only positive values; "," is the
    // decimal point.
    const struct {
        // For "1e5" the e is refused and the keys around it are kept, giving "15"; "2.5e-3" loses
        // both the e and the minus and gives "2.53". With "abc" no key is accepted, so the
        // selected "0.0" is never replaced.
        const char *field;
        const char *typed;
        const char *shown;
    } cases[] = {
        {"Conductivity", "1e5", "15"}, {"Conductivity", "4E1", "41"},
        {"Density", "2.5e-3", "2.53"}, {"Mu_Min", "-12", "12"},
        {"Spec_Heat", "abc", "0.0"},   {"FixedThickness", "0,015", "0.015"},
    };
    for (const auto &c : cases) {
        gui::TNumericEdit *field = window.ValueField(c.field);
        Type(*field, c.typed);
        EXPECT_EQ(field->text(), QString::fromUtf8(c.shown)) << c.field << " " << c.typed;
    }
    // A pasted exponent is refused too.
    QGuiApplication::clipboard()->setText(QStringLiteral("3e2"));
    gui::TNumericEdit *density = window.ValueField("Density");
    // Emptied first, so that an empty text afterwards can only mean the paste was refused as a
    // whole. Filtering it as typed keys are filtered would have left "32".
    density->clear();
    density->setFocus();
    QTest::keySequence(density, QKeySequence::Paste);
    EXPECT_EQ(density->text(), QString());
}

TEST_F(MaterialsWindow, FixedThicknessSurvivesARestartAndTheFileIsWrittenAtClose) {
    {
        // The window has a block of its own so that it is gone before Build sets up the data
        // again.
        TfmMaterials window(*dm, SettingsFile());
        window.Add();
        FillComplete(window);
        // Not one of the values OK asks for, which is why FillComplete leaves it out and it is set
        // separately here.
        Type(*window.ValueField("FixedThickness"), "0.015");
        ASSERT_TRUE(window.Post());
        TMaterial *felt = window.GetCurrentMaterial();
        ASSERT_NE(felt, nullptr);
        EXPECT_EQ(felt->GetName(2), "Felt");
        EXPECT_EQ(felt->Code2, UserCode2);
        EXPECT_FALSE(window.Editing());
        // Written once, at close.
        EXPECT_EQ(calv::test::ReadBytes(UserFile("MCT/matcust.mt2")).find("Feltro"),
                  std::string::npos);
        window.Button("Close")->click();
        EXPECT_NE(calv::test::ReadBytes(UserFile("MCT/matcust.mt2")).find("Feltro"),
                  std::string::npos);
    }
    Build(calv::test::ShippedDataFolder());
    // The earlier felt pointer belongs to the data before the restart, so the material is searched
    // for again by name.
    const TMaterial *felt = ByName(*dm, "Feutre");
    ASSERT_NE(felt, nullptr);
    // The file holds doubles.
    EXPECT_EQ(felt->GetThickness(), static_cast<long double>(0.015));
    EXPECT_EQ(felt->Conductivity, static_cast<long double>(0.05));
    // A user material may be modified again.
    TfmMaterials window(*dm, SettingsFile());
    window.SetCurrentMaterial(felt);
    EXPECT_TRUE(window.Button("Modify")->isEnabled());
}

TEST_F(MaterialsWindow, AFailedWriteAtCloseIsShownAndTheMaterialStays) {
    // A folder where the user file should be: the write fails.
    std::filesystem::remove(UserFile("MCT/matcust.mt2"));
    std::filesystem::create_directories(UserFile("MCT/matcust.mt2"));
    TfmMaterials window(*dm, SettingsFile());
    window.Add();
    FillComplete(window);
    // Posting succeeds even though the file cannot be written, because the materials file is not
    // touched until Close.
    ASSERT_TRUE(window.Post());
    // Cleared so that the count below covers only what closing the window reports.
    ui.Messages.clear();
    window.Button("Close")->click();
    // The report may come as a short or a big message; together there must be exactly one.
    EXPECT_EQ(ui.Messages.size() + ui.BigMessages.size(), 1u);
    EXPECT_NE(ByName(*dm, "Feutre"), nullptr);
}

TEST_F(MaterialsWindow, PickersOpenOnTheirRowAndAnswerOnlyWhenClosed) {
    TReferenceWindows windows(*dm, SettingsFile());
    // A wall of the user's, made through the composite window's logic: a new revision of the
    // materials, whose records are looked up afterwards.
    TMemTable layers;
    FillCompositeLayers(nullptr, 0, layers);
    // The returned reference already belongs to the new revision. The test saves nothing more, so
    // both wall and brick stay valid to the end.
    const TMaterial *wall = &dm->SaveComposite("Mur test", "", layers, "", false);
    TMaterial *brick = dm->Materials().Find("Brique pleine en terre cuite");
    ASSERT_NE(brick, nullptr);
    for (const bool close : {true, false}) {
        // The picker blocks until its window is closed, so the check and the closing are queued
        // beforehand and run inside the window's event loop.
        QTimer::singleShot(0, [&] {
            auto *window = dynamic_cast<TfmMaterials *>(QApplication::activeModalWidget());
            ASSERT_NE(window, nullptr);
            EXPECT_EQ(window->GetCurrentMaterial(), brick);
            close ? window->Button("Close")->click() : window->reject();
        });
        // Close answers with the current row, here the material the picker was opened on;
        // rejecting the window answers null, even though a row was selected.
        EXPECT_EQ(windows.PickMaterial(brick), close ? brick : nullptr) << close;
        QTimer::singleShot(0, [&] {
            auto *window = dynamic_cast<TfmMatComposite *>(QApplication::activeModalWidget());
            ASSERT_NE(window, nullptr);
            EXPECT_FALSE(window->CompositeMode());
            EXPECT_EQ(window->windowTitle(), QStringLiteral("Mes murs"));
            EXPECT_EQ(window->GetCurrentMaterial(), wall);
            close ? window->Button("Close")->click() : window->reject();
        });
        EXPECT_EQ(windows.PickComposite(wall, false), close ? wall : nullptr) << close;
    }
}

// ---- composite window ---------------------------------------------------------------------------

TEST_F(CompositeWindow, ListsOnlyItsGroupWithTheLayersOfTheCurrentRow) {
    TfmMatComposite composites(*dm, SettingsFile(), true);
    EXPECT_EQ(composites.windowTitle(), QStringLiteral("Composites"));
    const int group = dm->Materials().CompositeGroupId();
    ASSERT_GT(composites.View().rowCount(), 0);
    for (int r = 0; r < composites.View().rowCount(); ++r)
        EXPECT_EQ(dm->MaterialTable().AsInteger(composites.View().TableRow(r), "idGroup"), group);
    const TMaterial *current = composites.GetCurrentMaterial();
    ASSERT_NE(current, nullptr);
    // The grid holds one row per layer of the current composite, in the same order, so row 0 can
    // be compared with Layers[0] below.
    ASSERT_EQ(composites.Layers().RowCount(), current->Layers.size());
    // Thicknesses in centimetres.
    EXPECT_DOUBLE_EQ(composites.Layers().AsFloat(0, "Thickness"),
                     static_cast<double>(current->Layers[0].GetLayerThickness() * 100));
    EXPECT_EQ(composites.NameField()->text().toStdString(), current->GetName(0));
    // The name can be read at any time but typed only during an edit.
    EXPECT_FALSE(composites.NameField()->isEnabled());

    // No wall of the user's yet.
    TfmMatComposite walls(*dm, SettingsFile(), false);
    EXPECT_EQ(walls.View().rowCount(), 0);
    EXPECT_FALSE(walls.Button("Modify")->isEnabled());
}

// The layer grid is filled anew for every composite shown and for a new one: its titles stay
// in the window's language.
TEST_F(CompositeWindow, LayerTitlesStayInTheLanguageWhateverCompositeIsShown) {
    TfmMatComposite composites(*dm, SettingsFile(), true);
    auto *layers = composites.findChild<QTableView *>(QStringLiteral("grLayers"));
    ASSERT_NE(layers, nullptr);
    // The loop below switches between rows 0 and 1, so at least two composites are needed.
    ASSERT_GE(composites.View().rowCount(), 2);
    // Reads the titles from the view's model, as the user would see them. The columns are looked
    // up by field name on each call, because the grid may have been filled again since the last
    // one.
    const auto titles = [&] {
        QStringList shown;
        for (const char *field : {"Thickness", "matName"})
            shown << layers->model()
                         ->headerData(static_cast<int>(*composites.Layers().FindField(field)),
                                      Qt::Horizontal)
                         .toString();
        return shown;
    };
    // Indexed by the translator's language number: French, German, English, Italian.
    const QStringList expected[] = {
        {QStringLiteral("Epaisseur [cm]"), QStringLiteral("Matériel")},
        {QStringLiteral("Dicke [cm]"), QStringLiteral("Material")},
        {QStringLiteral("Thickness [cm]"), QStringLiteral("Material")},
        {QStringLiteral("Spessore [cm]"), QStringLiteral("Materiale")},
    };
    for (int language = 0; language < 4; ++language) {
        gui::SwitchLanguage(dm->Translator(), language);
        EXPECT_EQ(titles(), expected[language]) << language << " after the switch";
        // Rows 1, 0, 1, 0: each a composite other than the one shown.
        composites.findChild<QTableView *>(QStringLiteral("grComposites"))
            ->selectRow((language + 1) % 2);
        EXPECT_EQ(titles(), expected[language]) << language << " at another composite";
    }
    // The loop ends with language 3 still active, so a new composite has to show the Italian
    // titles.
    composites.Add();
    EXPECT_EQ(titles(), expected[3]) << "a new composite";
    gui::SwitchLanguage(dm->Translator(), 0);
}

TEST_F(CompositeWindow, ANameIsRequiredAndANewWallIsSavedWithItsEditedLayers) {
    // Every save is a new revision of the materials: they are looked up when needed.
    const auto brick = [&] { return dm->Materials().Find("Brique pleine en terre cuite"); };
    const auto barrier = [&] { return dm->Materials().Find("Pare-vapeur polyéthylène 0.2 mm"); };
    ASSERT_NE(brick(), nullptr);
    ASSERT_NE(barrier(), nullptr);
    TfmMatComposite window(*dm, SettingsFile(), false);
    std::string editedTitle;
    TMaterialEditInfo seen;
    // Stands in for the construction editor: it notes what the window passes, puts its own layers
    // in place and returns true, as a confirmed edit would. The layers form a single section,
    // listed with their thicknesses in metres.
    window.SetLayerEditor([&](const std::string &title, TMaterialEditInfo &info) {
        editedTitle = title;
        seen.HRInt = info.HRInt;
        seen.HRExt = info.HRExt;
        seen.TempInt = info.TempInt;
        seen.TempExt = info.TempExt;
        // 20 cm brick, then a barrier typed 5 cm: it keeps its own 0.0002 m.
        info.Sections = {{{brick(), 0.2L}, {barrier(), 0.05L}}};
        return true;
    });
    window.Add();
    ASSERT_TRUE(window.Editing());
    // The window is never shown in this test, so isVisible would be false for every widget.
    // isVisibleTo asks whether the widget would appear if the window did.
    EXPECT_FALSE(window.Button("Close")->isVisibleTo(&window));
    EXPECT_TRUE(window.Note()->isVisibleTo(&window));
    EXPECT_FALSE(window.Grid()->isEnabled());
    window.EditLayers();
    ASSERT_EQ(window.Layers().RowCount(), 2u);
    // The barrier's own 0.0002 m is 0.02 cm; had the typed 0.05 m been taken, the grid would show
    // 5.
    EXPECT_DOUBLE_EQ(window.Layers().AsFloat(1, "Thickness"), 0.02);
    // The values the window had filled in before it called the editor, as noted in seen.
    EXPECT_DOUBLE_EQ(static_cast<double>(seen.HRInt), 0.5);
    EXPECT_DOUBLE_EQ(static_cast<double>(seen.HRExt), 0.7);
    EXPECT_EQ(seen.TempInt, 20);
    EXPECT_EQ(seen.TempExt, -10);

    const int before = dm->Materials().Count();
    // An empty name and one of spaces are refused alike: one message, the edit still open and no
    // material added. The messages are cleared each round so that the count of one holds for both.
    for (const char *blank : {"", "   "}) {
        window.NameField()->setText(QString::fromUtf8(blank));
        ui.Messages.clear();
        EXPECT_FALSE(window.Post());
        EXPECT_TRUE(window.Editing());
        ASSERT_EQ(ui.Messages.size(), 1u);
        EXPECT_EQ(ui.Messages[0], "Le nom est obbligatoire");
        EXPECT_EQ(dm->Materials().Count(), before);
    }

    window.NameField()->setText(QStringLiteral("Mur est"));
    window.Reference()->setText(QStringLiteral("Moi"));
    ASSERT_TRUE(window.Post());
    EXPECT_FALSE(window.Editing());
    const TMaterial *wall = window.GetCurrentMaterial();
    ASSERT_NE(wall, nullptr);
    // Copied as a string, because the second save below makes a new revision and the record behind
    // wall does not outlast it.
    const std::string wallId = wall->uqId;
    // The window has a single name field, yet the name is also found under language index 1.
    EXPECT_EQ(wall->GetName(1), "Mur est");
    EXPECT_EQ(wall->idGroup, dm->Materials().MyWallsGroupId());
    ASSERT_EQ(wall->Layers.size(), 2u);
    // 0.2 m + 0.0002 m.
    EXPECT_NEAR(static_cast<double>(wall->GetThickness()), 0.2002, 1e-12);
    // Written at the confirmation, before the window closes.
    EXPECT_NE(calv::test::ReadBytes(UserFile("MCT/compcust.cmt")).find("Mur est"),
              std::string::npos);

    // Modified, it keeps its identifier; the layers go to the construction editor under its
    // name.
    ASSERT_TRUE(window.Button("Modify")->isEnabled());
    window.Modify();
    window.EditLayers();
    EXPECT_EQ(editedTitle, "Mur est");
    window.NameField()->setText(QStringLiteral("Mur ouest"));
    ASSERT_TRUE(window.Post());
    ASSERT_NE(window.GetCurrentMaterial(), nullptr);
    // Compared by identifier and not by pointer, since the record is a new object after each save.
    EXPECT_EQ(window.GetCurrentMaterial()->uqId, wallId);
    EXPECT_EQ(window.GetCurrentMaterial()->GetName(0), "Mur ouest");
    // Only the first Post added a material; the second replaced it, so the count is one above the
    // start and not two.
    EXPECT_EQ(dm->Materials().Count(), before + 1);
}

TEST_F(CompositeWindow, LayersGoToTheConstructionEditorWithoutWallsAndComposites) {
    TfmMatComposite window(*dm, SettingsFile(), true);
    window.Modify();
    EXPECT_FALSE(window.Editing()); // library composites are locked
    window.Add();
    window.NameField()->setText(QStringLiteral("Nouveau"));
    // Cleared so that the single entry expected below can only come from EditLayers.
    ui.Log.clear();
    window.EditLayers();
    // The headless program confirms nothing; the layers stay.
    ASSERT_EQ(ui.Log.size(), 1u);
    EXPECT_EQ(ui.Log[0], "EditConstruction Nouveau 3");
    // A new composite starts without layers, and an editor that is not confirmed must not add any.
    EXPECT_EQ(window.Layers().RowCount(), 0u);
    window.Cancel();
    EXPECT_FALSE(window.Editing());
}

TEST_F(CompositeWindow, EveryWindowTranslatesAndIsPhotographedInEveryLanguage) {
    TfmMaterials materials(*dm, SettingsFile());
    TfmMatComposite composites(*dm, SettingsFile(), true);
    TfmMatComposite walls(*dm, SettingsFile(), false);
    // The user has no walls yet, so a new one is begun: this window is then checked and pictured
    // in its editing state.
    walls.Add();
    // The list type is spelled out because the pointers are of two different window classes, from
    // which no common type would be deduced.
    for (QWidget *window : std::initializer_list<QWidget *>{&materials, &composites, &walls})
        EXPECT_TRUE(calv::test::TranslatesInEveryLanguage(*window, dm->Translator()));
    for (int language = 0; language < 4; ++language) {
        gui::SwitchLanguage(dm->Translator(), language);
        // The language code goes into the file name, so the pictures of one language do not
        // overwrite those of another.
        const std::string code = dm->Translator().LanguageCode(language);
        WriteScreenshot(materials, "materials_" + code);
        WriteScreenshot(composites, "composites_" + code);
        WriteScreenshot(walls, "my_walls_" + code);
    }
    gui::SwitchLanguage(dm->Translator(), 0);
}

} // namespace calv::refgui::test
