// The construction editor on a three-layer wall of shipped materials, its layer material dialog
// and its result window.
#include "refdata/gui/construction_editor.h"
#include "refdata/gui/reference_windows.h"
#include "refdata_gui/reference_fixture.h"
#include "reports/construction_sheet.h"
#include "reports/gui/report_layout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

namespace calv::refgui::test {

namespace {

class ConstructionEditor : public ReferenceFixture {
protected:
    void SetUp() override {
        ReferenceFixture::SetUp();
        plaster = Material("Enduit de plâtre");
        brick = Material("Brique pleine en terre cuite");
        eps = Material("Polystyrène expansé (EPS)");
        air = Material("Lame d'air non ventilée");
        barrier = Material("Pare-vapeur polyéthylène 0.2 mm");
        // Interior side first: 1.5 cm plaster, 15 cm brick, 12 cm EPS.
        wall.Sections = {{{plaster, 0.015L}, {brick, 0.15L}, {eps, 0.12L}}};
    }

    TMaterial *Material(const std::string &name) {
        TMaterial *m = dm->Materials().Find(name);
        EXPECT_NE(m, nullptr) << name;
        return m;
    }

    std::unique_ptr<TfmConstruction> Editor(int exteriorKind = 0, int ventilated = 0) {
        auto editor =
            std::make_unique<TfmConstruction>(*dm, SettingsFile(), "Mur nord", 0, SurfaceClassWall,
                                              exteriorKind, ventilated, 0, wall);
        editor->resize(900, 640);
        editor->show();
        QApplication::processEvents();
        return editor;
    }

    std::vector<TMaterial *> ListedMaterials(const TfmConstruction &editor) const {
        std::vector<TMaterial *> listed;
        for (const TLayerPos &p : ListedLayers(editor.Sections()))
            listed.push_back(editor.Sections()[p.Section][p.Index].Material);
        return listed;
    }

    TMaterial *plaster = nullptr, *brick = nullptr, *eps = nullptr, *air = nullptr,
              *barrier = nullptr;
    TMaterialEditInfo wall;
};

} // namespace

TEST_F(ConstructionEditor, ShowsTheUValueAndTheSurfaceResistancesOfTheWall) {
    auto editor = Editor();
    // R = Rsi 0.13 + 0.015/0.4 + 0.15/0.8 + 0.12/0.038 + Rse 0.04
    //   = 0.13 + 0.0375 + 0.1875 + 3.157895 + 0.04 = 3.552895 m²K/W; U = 1/R = 0.2815 -> 0.28.
    EXPECT_EQ(editor->UValue()->text(), QStringLiteral("0.28"));
    EXPECT_EQ(editor->RsiLabel()->text(), QStringLiteral("0.13"));
    EXPECT_EQ(editor->RseLabel()->text(), QStringLiteral("0.04"));
    EXPECT_EQ(editor->LayerList()->rowCount(), 3);
    EXPECT_EQ(editor->LayerList()->item(1, 0)->text(), QStringLiteral("15.00"));
    // Conductivities to the third decimal: EPS's 0.038 is not shown as 0.04.
    EXPECT_EQ(editor->LayerList()->item(2, 2)->text(), QStringLiteral("0.038"));
    EXPECT_EQ(editor->ExteriorCaption()->text(), QStringLiteral("contre extérieur"));
    EXPECT_TRUE(editor->VentilatedBox()->isVisible());
    EXPECT_FALSE(editor->CondensationLabel()->isVisible());
    EXPECT_EQ(editor->Drawing().Positions.size(), 4u);
}

TEST_F(ConstructionEditor, LayerListShowsEachConductivityAsTheMaterialHoldsIt) {
    auto editor = Editor();
    // Three decimals at least, a fourth where the material has one: EPS's 0.038 is not 0.04.
    const struct {
        int Row;
        const char *Shown;
    } cases[] = {{0, "0.400"}, {1, "0.800"}, {2, "0.038"}};
    for (const auto &c : cases)
        EXPECT_EQ(editor->LayerList()->item(c.Row, 2)->text(), QString::fromLatin1(c.Shown))
            << c.Row;
    const std::unique_ptr<TMaterial> fine = eps->CopyFor(eps->Owner);
    fine->Conductivity = 0.0325L;
    wall.Sections = {{{fine.get(), 0.1L}}};
    EXPECT_EQ(Editor()->LayerList()->item(0, 2)->text(), QStringLiteral("0.0325"));
}

TEST_F(ConstructionEditor, ExteriorKindAndVentilationSetTheExteriorResistance) {
    auto ground = Editor(ExteriorGround);
    EXPECT_EQ(ground->ExteriorCaption()->text(), QStringLiteral("contre terre"));
    EXPECT_FALSE(ground->VentilatedBox()->isVisible());
    EXPECT_EQ(ground->RseLabel()->text(), QStringLiteral("0"));

    auto exterior = Editor();
    exterior->VentilatedBox()->click();
    EXPECT_EQ(exterior->Ventilated(), 1);
    // A strongly ventilated air space outside: Rse = Rsi = 0.13 for a wall.
    EXPECT_EQ(exterior->RseLabel()->text(), QStringLiteral("0.13"));
    // R = 3.552895 - 0.04 + 0.13 = 3.642895; U = 0.2745 -> 0.27.
    EXPECT_EQ(exterior->UValue()->text(), QStringLiteral("0.27"));
    exterior->VentilatedBox()->click();
    EXPECT_EQ(exterior->Ventilated(), 0);
    EXPECT_EQ(exterior->RseLabel()->text(), QStringLiteral("0.04"));
    exterior->RsiNullBox()->click();
    EXPECT_EQ(exterior->RsiNull(), 1);
    EXPECT_EQ(exterior->RsiLabel()->text(), QStringLiteral("0"));
}

TEST_F(ConstructionEditor, LayerCommandsKeepTheSelectionWhereTheUserExpectsIt) {
    auto editor = Editor();
    ASSERT_EQ(editor->Selected(), (TLayerPos{0, 0}));
    // The first layer moved inwards becomes the last.
    editor->Button("TowardsInterior")->click();
    EXPECT_EQ(ListedMaterials(*editor), (std::vector<TMaterial *>{brick, eps, plaster}));
    EXPECT_EQ(editor->Selected(), (TLayerPos{0, 2}));
    // And moved outwards from there it is the first again.
    editor->Button("TowardsExterior")->click();
    EXPECT_EQ(ListedMaterials(*editor), (std::vector<TMaterial *>{plaster, brick, eps}));

    // The dialog's answers: a vapour barrier inserted before the brick, then brick made thicker.
    std::vector<std::pair<TMaterial *, long double>> answers{{barrier, 0.05L}, {brick, 0.2L}};
    std::vector<std::pair<const TMaterial *, long double>> asked;
    editor->SetLayerPicker([&](int flags, TMaterial *&m, long double &t) {
        EXPECT_EQ(flags, 0);
        asked.emplace_back(m, t);
        std::tie(m, t) = answers[asked.size() - 1];
        return true;
    });
    editor->Select(TLayerPos{0, 1});
    editor->Button("InsertLayer")->click();
    EXPECT_EQ(ListedMaterials(*editor), (std::vector<TMaterial *>{plaster, barrier, brick, eps}));
    EXPECT_EQ(editor->Selected(), (TLayerPos{0, 1}));
    // The barrier's own thickness, 0.0002 m, is listed in cm and in italics.
    EXPECT_EQ(editor->LayerList()->item(1, 0)->text(), QStringLiteral("0.02"));
    EXPECT_TRUE(editor->LayerList()->item(1, 0)->font().italic());
    editor->Select(TLayerPos{0, 2});
    editor->Button("ModifyLayer")->click();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].first, brick);
    EXPECT_EQ(asked[1].second, 0.15L);
    EXPECT_EQ(editor->Sections()[0][2].Thickness, 0.2L);

    // Deleting the last layer selects the one before it; with nothing selected nothing happens.
    editor->Select(TLayerPos{0, 3});
    editor->Button("DeleteLayer")->click();
    EXPECT_EQ(editor->Selected(), (TLayerPos{0, 2}));
    editor->Select(std::nullopt);
    editor->Button("DeleteLayer")->click();
    editor->Button("InsertLayer")->click();
    EXPECT_EQ(ListedLayers(editor->Sections()).size(), 3u);
    EXPECT_EQ(asked.size(), 2u);
}

TEST_F(ConstructionEditor, MouseInTheDrawingSelectsTheLayerUnderIt) {
    auto editor = Editor();
    const std::vector<int> &x = editor->Drawing().Positions;
    ASSERT_EQ(x.size(), 4u);
    EXPECT_EQ(editor->SelectDrawnLayerAt((x[2] + x[3]) / 2), 2);
    EXPECT_EQ(editor->Selected(), (TLayerPos{0, 2}));
    // On a boundary no layer is chosen and the selection stays.
    EXPECT_EQ(editor->SelectDrawnLayerAt(x[1]), -1);
    EXPECT_EQ(editor->Selected(), (TLayerPos{0, 2}));
}

TEST_F(ConstructionEditor, CondensationLabelFollowsTheInteriorHumidity) {
    auto editor = Editor();
    EXPECT_FALSE(editor->CondensationLabel()->isVisible());
    // 100 % inside: the vapour pressure inside equals psat(20 °C) while the interior surface
    // is colder than 20 °C, so its saturation pressure lies below it.
    editor->Field("HRInt")->SetValue(1);
    editor->Recalculate();
    EXPECT_TRUE(editor->CondensationLabel()->isVisible());
    EXPECT_EQ(editor->CondensationLabel()->text(),
              QStringLiteral("Dans l'élément il y a des risques de condensation."));
    editor->Field("HRInt")->SetValue(0.5L);
    editor->Recalculate();
    EXPECT_FALSE(editor->CondensationLabel()->isVisible());
}

TEST_F(ConstructionEditor, AnAirLayerFirstIsListedButNeitherCalculatedNorDrawn) {
    wall.Sections[0].insert(wall.Sections[0].begin(), TMatSectionLayer{air, 0.03L});
    auto editor = Editor();
    EXPECT_EQ(editor->LayerList()->rowCount(), 4);
    EXPECT_EQ(editor->CalculatedLayerCount(), 3);
    EXPECT_EQ(editor->Drawing().Positions.size(), 4u);
    EXPECT_EQ(editor->UValue()->text(), QStringLiteral("0.28"));
}

TEST_F(ConstructionEditor, OkWritesBackAndCancelChangesNothing) {
    TReferenceWindows windows(*dm, SettingsFile());
    for (const bool ok : {false, true}) {
        TMaterialEditInfo info = wall;
        int ventilated = 0, rsiNull = 0;
        QTimer::singleShot(0, [&] {
            auto *editor = dynamic_cast<TfmConstruction *>(QApplication::activeModalWidget());
            ASSERT_NE(editor, nullptr);
            editor->Button("TowardsInterior")->click();
            editor->VentilatedBox()->click();
            editor->Field("TempExt")->SetValue(-5);
            editor->Field("HRInt")->SetValue(0.4L);
            editor->Button(ok ? "Ok" : "Cancel")->click();
        });
        EXPECT_EQ(
            windows.EditConstruction("Mur", 0, SurfaceClassWall, 0, ventilated, rsiNull, info), ok);
        if (!ok) {
            EXPECT_EQ(info.Sections[0][0].Material, plaster);
            EXPECT_EQ(ventilated, 0);
            EXPECT_EQ(info.TempExt, -10);
            continue;
        }
        EXPECT_EQ(info.Sections[0][0].Material, brick);
        EXPECT_EQ(info.Sections[0][2].Material, plaster);
        EXPECT_EQ(ventilated, 1);
        EXPECT_EQ(info.TempExt, -5);
        EXPECT_NEAR(static_cast<double>(info.HRInt), 0.4, 1e-12);
    }
}

TEST_F(ConstructionEditor, ResultWindowListsInteriorBoundaryLayersAndExterior) {
    TMaterialsDef def = TMaterialsDef::CreateFromSections(wall.Sections);
    std::vector<TLayerResultRow> rows;
    TConstructionConditions c;
    def.FillResultTable(c, dm->Materials(), rows);
    TfmLayerResults results(*dm, rows);
    ASSERT_EQ(results.Grid()->rowCount(), 6);
    // Interior: 20 °C; psat(20) = 1.40974e10 · exp(-3928.5 / (20 + 231.667))
    //   = 1.40974e10 · exp(-15.60992) = 2343.4 Pa, half of it 1171.7 Pa.
    EXPECT_EQ(results.Grid()->item(0, 1)->text(), QStringLiteral("20.0"));
    EXPECT_EQ(results.Grid()->item(0, 2)->text(), QStringLiteral("1171.7"));
    EXPECT_EQ(results.Grid()->item(0, 3)->text(), QStringLiteral("2343.4"));
    EXPECT_EQ(results.Grid()->item(5, 1)->text(), QStringLiteral("-10.0"));
}

TEST_F(ConstructionEditor, NumericFieldsRefuseOrClampBadTexts) {
    auto editor = Editor();
    // Temperatures -273 to 200 °C; humidities 0 to 100 % shown, held as fractions. Letters
    // are refused, and so is the minus sign where no negative value is allowed; a float field
    // reads "1e1" as 10.
    const struct {
        const char *field;
        const char *typed;
        long double held;
    } cases[] = {
        {"TempInt", "999", 200}, {"TempInt", "-500", -273}, {"TempExt", "1e1", 10},
        {"TempExt", "x-4y", -4}, {"HRInt", "150", 1},       {"HRInt", "-20", 0.2L},
        {"HRExt", "8a0", 0.8L},
    };
    for (const auto &c : cases) {
        gui::TNumericEdit *field = editor->Field(c.field);
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, QString::fromUtf8(c.typed));
        field->Validate();
        editor->Recalculate();
        EXPECT_NEAR(static_cast<double>(field->Value()), static_cast<double>(c.held), 1e-9)
            << c.field << " " << c.typed << " shows " << field->text().toStdString();
    }
    // Whatever was typed, the wall is still calculated.
    EXPECT_FALSE(editor->UValue()->text().isEmpty());
}

// ---- layer material dialog ----------------------------------------------------------------------

TEST_F(ConstructionEditor, LayerDialogTakesTheThicknessOrTheMaterialsOwn) {
    TfmLayerMaterial dialog(*dm, 0, brick, 0.15L);
    EXPECT_EQ(dialog.CurrentMaterial(), brick);
    EXPECT_TRUE(dialog.Thickness()->isEnabled());
    EXPECT_EQ(dialog.ChosenThickness(), 0.15L);
    dialog.Thickness()->SetValue(12);
    EXPECT_EQ(dialog.ChosenThickness(), 0.12L);

    // A fixed thickness is shown in cm, the field disabled, and forced whatever was typed.
    dialog.SetCurrentMaterial(barrier);
    EXPECT_FALSE(dialog.Thickness()->isEnabled());
    EXPECT_EQ(dialog.Thickness()->text(), QStringLiteral("0.02"));
    EXPECT_EQ(dialog.ChosenThickness(), barrier->GetThickness());
    EXPECT_NEAR(static_cast<double>(dialog.ChosenThickness()), 0.0002, 1e-12);
    // Back on a plain material the last typed thickness returns.
    dialog.SetCurrentMaterial(eps);
    EXPECT_TRUE(dialog.Thickness()->isEnabled());
    EXPECT_EQ(dialog.ChosenThickness(), 0.12L);
}

TEST_F(ConstructionEditor, LayerDialogFiltersByReferenceAndConductivity) {
    TfmLayerMaterial dialog(*dm, 0, nullptr, 0);
    ASSERT_GE(dialog.References()->count(), 2);
    const int reference = dialog.References()->itemData(1).toInt();
    dialog.References()->setCurrentIndex(1);
    dialog.MaxConductivity()->SetValue(0.05L);
    const auto &table = dialog.Data().Table;
    ASSERT_GT(dialog.View().rowCount(), 0);
    for (int r = 0; r < dialog.View().rowCount(); ++r) {
        const std::size_t row = dialog.View().TableRow(r);
        EXPECT_EQ(table.AsInteger(row, "idReference"), reference);
        EXPECT_LT(table.AsFloat(row, "Conductivity"), 0.05);
    }
}

// The search finds a material by any part of its name, accents and letter case aside; a search
// that finds nothing says so; Enter there selects what was found and never adds a layer.
TEST_F(ConstructionEditor, TheLayerSearchFindsAPartOfTheNameAndEnterAddsNothing) {
    TfmLayerMaterial dialog(*dm, 0, nullptr, 0);
    dialog.show();
    QApplication::processEvents();
    // A new layer: nothing chosen, so OK and Enter add nothing, even once the grid has the
    // focus.
    dialog.Grid()->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(dialog.ChosenMaterial(), nullptr);
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    QTest::keyClick(dialog.Grid(), Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    const struct {
        const char *typed;
        const char *found; // a part of the name of the row selected; nullptr: none
    } cases[] = {{"armé", "armé"}, {"ARME", "armé"}, {"xylophone", nullptr}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        dialog.Search()->clear();
        dialog.Search()->setFocus();
        // One key event per letter, as a keyboard sends them (accents included).
        for (const QChar letter : QString::fromUtf8(c.typed)) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(letter));
            QApplication::sendEvent(dialog.Search(), &press);
        }
        QTest::keyClick(dialog.Search(), Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible()); // Enter did not accept
        EXPECT_EQ(dialog.result(), 0);
        if (c.found) {
            ASSERT_NE(dialog.ChosenMaterial(), nullptr);
            EXPECT_TRUE(QString::fromStdString(dialog.ChosenMaterial()->GetName(0))
                            .contains(QString::fromUtf8(c.found)));
            EXPECT_TRUE(dialog.Message().isEmpty());
            EXPECT_TRUE(dialog.Grid()->hasFocus());
        } else {
            EXPECT_EQ(dialog.Message(), QStringLiteral("Aucun matériau ne contient « xylophone »"));
        }
    }
    dialog.close();
}

// A layer of 0 cm is not added silently: OK says why and waits for a thickness.
TEST_F(ConstructionEditor, ALayerWithoutThicknessIsNotAdded) {
    TfmLayerMaterial dialog(*dm, 0, nullptr, 0);
    dialog.show();
    dialog.SetCurrentMaterial(eps);
    ASSERT_EQ(dialog.CurrentMaterial(), eps);
    ASSERT_TRUE(dialog.OkButton()->isEnabled());
    dialog.OkButton()->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.Message().contains(QStringLiteral("0 cm")));
    EXPECT_TRUE(gui::RefusalShown(*dialog.Thickness()));
    // With a thickness it is taken; a material of its own thickness needs none.
    dialog.Thickness()->SetValue(10);
    dialog.OkButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.ChosenThickness(), 0.10L);
    TfmLayerMaterial own(*dm, 0, nullptr, 0);
    own.show();
    own.SetCurrentMaterial(barrier);
    own.OkButton()->click();
    EXPECT_EQ(own.result(), QDialog::Accepted);
}

// "Imprimer" shows the construction's sheet in the report preview: its name, the U value, each
// layer with its thickness, conductivity and face temperature, in the user's language.
TEST_F(ConstructionEditor, PrintShowsTheConstructionsSheetInThePreviewInEveryLanguage) {
    auto editor = Editor();
    const struct {
        int language;
        const char *button, *u;
    } languages[] = {{0, "&Imprimer", "Coefficient U [W/m²K]\t0.28"},
                     {1, "&Drucken", "U-Wert [W/m²K]\t0.28"},
                     {2, "&Print", "U value [W/m²K]\t0.28"},
                     {3, "&Stampa", "Valore U [W/m²K]\t0.28"}};
    std::string french;
    for (const auto &l : languages) {
        SCOPED_TRACE(l.language);
        gui::SwitchLanguage(dm->Translator(), l.language);
        EXPECT_EQ(editor->Button("Print")->text(), QString::fromUtf8(l.button));
        ui.Previews.clear();
        editor->Button("Print")->click();
        ASSERT_EQ(ui.Previews.size(), 1U);
        const TReportDocument &sheet = ui.Previews.front();
        EXPECT_EQ(sheet.Name, "Mur nord");
        const std::string text = DocumentText(sheet);
        EXPECT_NE(text.find("Mur nord\n"), std::string::npos) << text;
        EXPECT_NE(text.find(l.u), std::string::npos) << text;
        // q = 30 K / 3.552895 m²K/W = 8.44385 W/m²: Tsi = 20 − 0.13 q = 18.9 °C; after the
        // plaster 18.9023 − 0.0375 q = 18.6; after the brick 18.5857 − 0.1875 q = 17.0; after
        // the EPS 17.0024 − 3.157895 q = −9.7; outside −10.0.
        for (const char *row : {"\t\t\t\t18.9\t", "\t1.50\t0.400\t", "\t18.6\t", "\t15.00\t0.800\t",
                                "\t17.0\t", "\t12.00\t0.038\t", "\t-9.7\t", "\t-10.0\t"})
            EXPECT_NE(text.find(row), std::string::npos) << row << "\n" << text;
        int pictures = 0;
        for (const TBlock &block : sheet.Parts.front().Blocks)
            pictures += block.Kind == TBlockKind::Image ? 1 : 0;
        EXPECT_EQ(pictures, 1);
        // The sheet's own captions are translated: none stays French in another language.
        if (l.language == 0) {
            french = text;
        } else {
            EXPECT_EQ(text.find("Couches, de l"), std::string::npos) << text;
        }
        const gui::TReportLayout layout(sheet);
        EXPECT_EQ(layout.PageCount(), 1);
        QImage page(794, 1123, QImage::Format_RGB32);
        QPainter painter(&page);
        layout.PaintPage(painter, 0);
        painter.end();
        EXPECT_TRUE(calv::test::SaveImage(page, "construction_sheet_" +
                                                    dm->Translator().LanguageCode(l.language)));
    }
    gui::SwitchLanguage(dm->Translator(), 0);
    EXPECT_NE(french.find("Couches, de l'intérieur vers l'extérieur"), std::string::npos);
}

// The sheet stands on one A4 page with the most layers the editor takes; a layer more is
// refused, the Add and Insert buttons saying why.
TEST_F(ConstructionEditor, TheSheetOfTheMostLayersTheEditorTakesStandsOnOnePage) {
    wall.Sections.assign(1, {});
    for (std::size_t i = 0; i < ConstructionSheetMaxLayers; ++i)
        wall.Sections.front().push_back({i % 2 ? eps : brick, 0.01L + 0.001L * i});
    auto editor = Editor();
    ASSERT_EQ(editor->LayerList()->rowCount(), static_cast<int>(ConstructionSheetMaxLayers));
    const TReportDocument sheet = editor->SheetDocument();
    EXPECT_EQ(gui::TReportLayout(sheet).PageCount(), 1);
    for (const char *name : {"AddLayer", "InsertLayer"}) {
        EXPECT_FALSE(editor->Button(name)->isEnabled()) << name;
        EXPECT_TRUE(
            editor->Button(name)->toolTip().contains(QString::number(ConstructionSheetMaxLayers)))
            << name;
    }
    bool asked = false;
    editor->SetLayerPicker([&](int, TMaterial *&m, long double &t) {
        asked = true;
        m = plaster;
        t = 0.01L;
        return true;
    });
    editor->AddLayer();
    EXPECT_FALSE(asked);
    EXPECT_EQ(ListedLayers(editor->Sections()).size(), ConstructionSheetMaxLayers);
    // One layer fewer: a layer may be added again.
    editor->Select(TLayerPos{0, 0});
    editor->DeleteLayer();
    EXPECT_TRUE(editor->Button("AddLayer")->isEnabled());
    editor->AddLayer();
    EXPECT_TRUE(asked);
    EXPECT_EQ(ListedLayers(editor->Sections()).size(), ConstructionSheetMaxLayers);
}

TEST_F(ConstructionEditor, EveryWindowTranslatesAndIsPhotographedInEveryLanguage) {
    auto editor = Editor();
    TfmLayerMaterial dialog(*dm, 0, brick, 0.15L);
    TMaterialsDef def = TMaterialsDef::CreateFromSections(wall.Sections);
    std::vector<TLayerResultRow> rows;
    def.FillResultTable(TConstructionConditions{}, dm->Materials(), rows);
    TfmLayerResults results(*dm, rows);
    for (QWidget *window : std::initializer_list<QWidget *>{editor.get(), &dialog, &results})
        EXPECT_TRUE(calv::test::TranslatesInEveryLanguage(*window, dm->Translator()));
    for (int language = 0; language < 4; ++language) {
        gui::SwitchLanguage(dm->Translator(), language);
        const std::string code = dm->Translator().LanguageCode(language);
        WriteScreenshot(*editor, "construction_" + code);
        WriteScreenshot(dialog, "layer_material_" + code);
        WriteScreenshot(results, "layer_results_" + code);
    }
    gui::SwitchLanguage(dm->Translator(), 0);
}

} // namespace calv::refgui::test
