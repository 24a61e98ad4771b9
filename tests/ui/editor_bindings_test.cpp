// Bindings of inputs to properties: a form that only lays out and binds its inputs loads, writes
// back, colours and shows them under their norms without code of its own.
#include "editor_fixture.h"
#include "editor_test_form.h"

#include "ui/editor/property_grid_form.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

namespace calv::test {
namespace {

// Checks that an input bound to a property loads it, writes user edits back once, takes its colour
// from inheritance and hides by norm. The fixture builds a small project with one door and opens
// its editor, either the hand-laid form or, once that form class is deregistered, the property
// grid. A test then drives the widgets as a user would and compares the door's stored values, its
// modified flag, the log of the recording data module and the form's own counter. A second form
// binds the same door through other kinds of input. The last tests call the form helpers directly,
// without a project.
const QColor Green(0, 128, 0);
const QColor Black(0, 0, 0);

class BindingTest : public EditorTest {
protected:
    // Building B > heated zone Z > walls W > door D, under norm 0.
    BindingTest() {
        // The kind and the form class are registered before the door is created and opened, since
        // both are looked up by their code or name.
        dm->KindRegistry().Register<TTestDoor>(eltElemItemDoor);
        ui.Context.FormClasses.Register<TfmTestDoor>("TfmTestDoor");
        auto building = TElement::CreateRoot(eltElemBuilding, "B");
        TElement &zone = TElement::Create(eltElemZoneHeated, *building, "Z");
        wall = &TElement::Create(eltElemEnvWalls, zone, "W");
        door = &TElement::Create(eltElemItemDoor, *wall, "D");
        door->Set(TTestDoor::Width, 1.25L);
        door->Set(TTestDoor::Frame, 2);
        door->Set(TTestDoor::Description, std::string("Entrée"));
        // Only the owning pointer moves here. The elements stay at their addresses, so wall and
        // door remain usable while the project holds the tree.
        dm->InstallProject(std::move(building), (tmp.Path() / "p.bld").string());
        // The flags and the log are emptied last, so that what a test finds in them comes from its
        // own actions and not from the set-up.
        dm->Building()->ClearModifiedTree();
        ui.Log.clear();
    }
    // The cast gives null when the editor that opened is of another class, such as the property
    // grid, so this also checks that the registered form was chosen.
    TfmTestDoor &OpenDoor() {
        door->OpenEditor();
        auto *form = dynamic_cast<TfmTestDoor *>(door->EditorForm());
        EXPECT_NE(form, nullptr);
        return *form;
    }
    // Reads the palette's text role, where inherited and own values differ; nothing has to be
    // painted for it.
    static QColor TextColor(const QWidget *w) { return w->palette().color(QPalette::Text); }

    TElement *wall = nullptr;
    TElement *door = nullptr;
};

// Width, frame and description come from the fixture; the single leaf and the checked box were
// never set there, so they show the door's defaults.
TEST_F(BindingTest, LoadingShowsEveryBoundValueAndWritesNothingBack) {
    TfmTestDoor &f = OpenDoor();
    EXPECT_EQ(f.edDescription->text(), QStringLiteral("Entrée"));
    EXPECT_EQ(f.neWidth->text(), QStringLiteral("1.25"));
    EXPECT_EQ(f.neLeaves->text(), QStringLiteral("1"));
    EXPECT_TRUE(f.cbInsulated->isChecked());
    EXPECT_EQ(f.cbFrame->currentText(), QStringLiteral("Plastique"));
    // The second load fills controls that already hold values. Their change signals must not be
    // taken for edits, or the door would be marked and the menu told.
    f.LoadControls();
    EXPECT_FALSE(door->Modified());
    EXPECT_FALSE(f.Updating());
    EXPECT_EQ(Count("UpdateMenuState"), 0);
}

// The cases run in order on one form. Each pairs a user action with a check of the stored value,
// and the loop adds the checks common to all: door marked, menu told once, dependents updated
// once.
TEST_F(BindingTest, EachUserChangeGoesThroughTheSetterOnce) {
    TfmTestDoor &f = OpenDoor();
    struct Case {
        const char *what;
        std::function<void()> act;
        std::function<bool()> stored;
    };
    const std::vector<Case> cases = {
        {"text", [&] { QTest::keyClick(f.edDescription, Qt::Key_S); },
         [&] { return door->Get(TTestDoor::Description) == "Entrées"; }},
        {"number",
         [&] {
             // With the old text selected the digit replaces it, giving 2. Otherwise it would be
             // added to the digits of 1.25.
             f.neWidth->selectAll();
             QTest::keyClick(f.neWidth, Qt::Key_2);
         },
         [&] { return door->Get(TTestDoor::Width) == 2.0L; }},
        {"integer",
         [&] {
             f.neLeaves->selectAll();
             QTest::keyClick(f.neLeaves, Qt::Key_3);
         },
         [&] { return door->Get(TTestDoor::Leaves) == 3; }},
        {"check box", [&] { f.cbInsulated->click(); },
         [&] { return door->Get(TTestDoor::Insulated) == 0; }},
        {"combo", [&] { QTest::keyClick(f.cbFrame, Qt::Key_Up); },
         [&] { return door->Get(TTestDoor::Frame) == 1; }},
    };
    for (const Case &c : cases) {
        // The flag and the log are reset for each case, or the traces of the case before would
        // hide a missing or doubled notification. The dependents counter only grows, so it is
        // compared with its value just before the action.
        door->SetModified(false);
        ui.Log.clear();
        const int dependents = f.Dependents;
        c.act();
        EXPECT_TRUE(c.stored()) << c.what;
        EXPECT_TRUE(door->Modified()) << c.what;
        EXPECT_EQ(Count("UpdateMenuState"), 1) << c.what;
        EXPECT_EQ(f.Dependents, dependents + 1) << c.what;
    }
}

TEST_F(BindingTest, AnActionSettingSeveralValuesTellsTheChangeOnce) {
    TfmTestDoor &f = OpenDoor();
    // A second open editor, that of the door's parent, must not add to the count of menu updates
    // expected below.
    wall->OpenEditor();
    const int dependents = f.Dependents;
    f.SetStandardSize();
    EXPECT_EQ(door->Get(TTestDoor::Width), 0.9L);
    EXPECT_EQ(door->Get(TTestDoor::Leaves), 1);
    EXPECT_EQ(Count("UpdateMenuState"), 1);
    EXPECT_EQ(f.Dependents, dependents + 1);
    // Nothing is written while the window loads.
    {
        // The guard marks the form as loading until the brace closes. The flag is cleared inside
        // it, so the check after the block concerns the second call only and not the one above.
        ui::TfmElement::TUpdatingGuard loading(f);
        door->SetModified(false);
        f.SetStandardSize();
    }
    EXPECT_FALSE(door->Modified());
}

// Linking to the model replaces the door's own values: the width goes from 1.25 to 0.8, and the
// description set by the fixture turns green as well.
TEST_F(BindingTest, InheritedValuesAreGreenUntilTheUserGivesTheirOwn) {
    TElement &model = dm->Models().NewModel(eltElemItemDoor, "MD").Model();
    model.Set(TTestDoor::Width, 0.8L);
    ASSERT_TRUE(door->SetModel(&model));
    TfmTestDoor &f = OpenDoor();
    EXPECT_EQ(f.neWidth->text(), QStringLiteral("0.80"));
    EXPECT_EQ(TextColor(f.neWidth), Green);
    EXPECT_EQ(TextColor(f.edDescription), Green);

    // Inheritance is kept for each property: typing a width makes that value the door's own and
    // black, while the untouched description stays green.
    f.neWidth->selectAll();
    QTest::keyClick(f.neWidth, Qt::Key_1);
    EXPECT_FALSE(door->Prop(TTestDoor::Width).Inherited);
    EXPECT_EQ(TextColor(f.neWidth), Black);
    EXPECT_EQ(TextColor(f.edDescription), Green);

    // Back to the model: every value inherited and green again, the window reloaded.
    QTest::mouseClick(f.findChild<QPushButton *>(QStringLiteral("bb__ResetModel")), Qt::LeftButton);
    // The same form object is read again, so the reset must have refreshed the open window.
    EXPECT_EQ(f.neWidth->text(), QStringLiteral("0.80"));
    EXPECT_EQ(TextColor(f.neWidth), Green);
}

TEST_F(BindingTest, InputsShowOnlyUnderTheNormsOfTheirProperty) {
    TfmTestDoor &f = OpenDoor();
    // Qt also reports a child as hidden while its window has never been shown, so the window is
    // shown before isHidden is asked.
    f.show();
    EXPECT_TRUE(f.neFactor->isHidden());
    EXPECT_TRUE(f.laFactor->isHidden());
    EXPECT_FALSE(f.neWidth->isHidden()); // no norm set: every norm

    // The norm is set first, then the open forms are refreshed so that they follow it.
    dm->SetNorm(6);
    dm->RefreshElementForms();
    EXPECT_FALSE(f.neFactor->isHidden());
    EXPECT_FALSE(f.laFactor->isHidden());

    // The grid hides the row.
    ui.Context.FormClasses.Register("TfmTestDoor", nullptr);
    // An open editor would be brought forward instead of built anew, so the window is closed and
    // its deferred deletion run before the door is opened again. The reference f must not be used
    // after that.
    f.close();
    ui.ProcessMessages();
    door->OpenEditor();
    auto *grid = dynamic_cast<ui::TfmPropertyGrid *>(door->EditorForm());
    ASSERT_NE(grid, nullptr);
    // The row is hidden, not removed, so the index found under norm 6 still holds under norm 0.
    const int row = grid->Page()->RowOf("SbemFactor");
    ASSERT_GE(row, 0);
    EXPECT_FALSE(grid->Grid()->isRowHidden(row));
    dm->SetNorm(0);
    dm->RefreshElementForms();
    EXPECT_TRUE(grid->Grid()->isRowHidden(row));
}

TEST_F(BindingTest, TheGridBindsTheNameAndEveryPropertyInTableOrder) {
    ui.Context.FormClasses.Register("TfmTestDoor", nullptr);
    door->OpenEditor();
    auto *grid = dynamic_cast<ui::TfmPropertyGrid *>(door->EditorForm());
    ASSERT_NE(grid, nullptr);
    QTableWidget *t = grid->Grid();
    // Row 0 is the element's name, hence one row more than there are properties. RowOf counts that
    // row too: Width, second in the table, is at row 2.
    ASSERT_EQ(t->rowCount(), door->PropertyCount() + 1);
    EXPECT_EQ(t->item(0, 0)->text(), QStringLiteral("Nom"));
    EXPECT_EQ(static_cast<QLineEdit *>(t->cellWidget(0, 1))->text(), QStringLiteral("D"));
    EXPECT_EQ(t->item(2, 0)->text(), QStringLiteral("Width"));
    EXPECT_EQ(grid->Page()->RowOf("Width"), 2);
    EXPECT_EQ(static_cast<QLineEdit *>(grid->Page()->Input("Width"))->text(),
              QStringLiteral("1.25"));
    auto *list = static_cast<QLineEdit *>(grid->Page()->Input("Monthly"));
    EXPECT_EQ(list->text(), QStringLiteral("1,2,3"));
    EXPECT_FALSE(door->Modified());
}

// The cases build on each other: the refused "4,x" must leave the "4,5.5" stored by the case
// before it, both in the door and in the input.
TEST_F(BindingTest, AListIsTakenAsItsTextWhenTheTextIsAListOfItsType) {
    ui.Context.FormClasses.Register("TfmTestDoor", nullptr);
    door->OpenEditor();
    auto *grid = dynamic_cast<ui::TfmPropertyGrid *>(door->EditorForm());
    ASSERT_NE(grid, nullptr);
    auto *list = static_cast<QLineEdit *>(grid->Page()->Input("Monthly"));
    const struct {
        const char *typed, *stored;
        bool refused;
    } cases[] = {{"4,5.5", "4,5.5", false}, {"4,x", "4,5.5", true}, {" 7 ", "7", false}};
    for (const auto &c : cases) {
        // Ends the refusal left by the case before, so the last check sees only what this entry
        // caused.
        ui::EndRefusal(*list);
        list->setFocus();
        list->selectAll();
        QTest::keyClicks(list, QString::fromLatin1(c.typed));
        // The list is taken on Return and not key by key: on the way to "4,x" the text is a valid
        // "4", which would otherwise have replaced the stored "4,5.5".
        QTest::keyClick(list, Qt::Key_Return);
        std::string stored;
        ASSERT_TRUE(door->PropertyTextOf("Monthly", stored));
        EXPECT_EQ(stored, c.stored) << c.typed;
        EXPECT_EQ(list->text().toStdString(), c.stored) << c.typed;
        EXPECT_EQ(ui::RefusalShown(*list), c.refused) << c.typed;
    }
    EXPECT_TRUE(door->Modified());
}

// ---- helpers ------------------------------------------------------------------------------------

// The door's values through the other kinds of input a form may bind.
class TfmDoorKinds : public ui::TfmElement {
public:
    // The inputs are created and laid out first, then bound. Frame and Description each get two
    // inputs, so one property can be checked through different kinds of binding.
    TfmDoorKinds(ui::TEditorContext &context) : TfmElement(context, nullptr) {
        auto *form = new QFormLayout(Body());
        box = new QGroupBox(Body());
        frames = new QButtonGroup(box);
        // The button ids are the frame codes themselves, 1 to 3, so checkedId can be compared with
        // the property directly.
        for (int code = 1; code <= 3; ++code) {
            auto *b = new QRadioButton(QString::number(code), box);
            frames->addButton(b, code);
        }
        memo = new QPlainTextEdit(Body());
        typed = new ui::TNumericField(Body());
        typed->SetValueType(ui::TValueType::vtFloat);
        typed->SetDecimal(-2);
        monthly = new ui::TNumericField(Body());
        monthly->SetValueType(ui::TValueType::vtFloat);
        width = new ui::TNumericField(Body());
        width->SetValueType(ui::TValueType::vtFloat);
        width->SetDecimal(1);
        insulated = new QCheckBox(Body());
        byIndex = new QComboBox(Body());
        for (int i = 0; i < 3; ++i)
            byIndex->addItem(QString::number(i), i);
        for (QWidget *w :
             std::initializer_list<QWidget *>{box, memo, typed, monthly, width, insulated, byIndex})
            form->addRow(w);
        Bind(TTestDoor::Frame, frames);
        Bind(TTestDoor::Description, memo);
        BindText(TTestDoor::Description, typed);
        // Item 4, counted from 0, of a list written with six items. The door's list is 1,2,3, so
        // the item reads as 0 until a write fills the gap with zeros.
        BindItem(TTestDoor::Table.Id<RealList>("Monthly"), 4, 6, monthly);
        // The field shows one decimal, but Unrounded makes the binding store what was typed. The
        // rule enables the field only for a door with one leaf.
        Bind(TTestDoor::Width, width).Unrounded().EnabledWhen([](const TElement &e) {
            return e.Get(TTestDoor::Leaves) == 1;
        });
        Bind(TTestDoor::Insulated, insulated).ShownWhen([](const TElement &e) {
            return e.Get(TTestDoor::Width) < 2;
        });
        // The frame code as a 0-based index; a code above 3 is unknown.
        BindIndex(
            TTestDoor::Frame.Index, byIndex,
            [](const TElement &e, bool &notFound) {
                // Code 2 gives index 1. Code 9 gives index 8 but sets notFound, and the combo then
                // shows no selection.
                const int code = e.Get(TTestDoor::Frame);
                notFound = code < 1 || code > 3;
                return code - 1;
            },
            [](TElement &e, int index, TSet flags) { e.Set(TTestDoor::Frame, index + 1, flags); });
    }
    QGroupBox *box;
    QButtonGroup *frames;
    QPlainTextEdit *memo;
    ui::TNumericField *typed, *monthly, *width;
    QCheckBox *insulated;
    QComboBox *byIndex;
};

TEST_F(BindingTest, RadioGroupsMemosTypedTextsListItemsIndexesAndRules) {
    // A value other than 0 and 1 must show as unchecked, and loading it must not write anything
    // back.
    door->Set(TTestDoor::Insulated, 2); // checked only for 1
    TfmDoorKinds f(ui.Context);
    f.SetElement(*door);
    f.Show();
    EXPECT_EQ(f.frames->checkedId(), 2);
    EXPECT_EQ(f.memo->toPlainText(), QStringLiteral("Entrée"));
    EXPECT_EQ(f.typed->text(), QStringLiteral("Entrée"));
    EXPECT_EQ(f.monthly->Value(), 0) << "past the list's end";
    EXPECT_FALSE(f.insulated->isChecked());
    EXPECT_EQ(f.byIndex->currentIndex(), 1);
    EXPECT_TRUE(f.width->isEnabled());
    EXPECT_FALSE(f.insulated->isHidden());
    EXPECT_FALSE(door->Modified());

    // From here each input is changed in turn and the door read at once, with no load between, so
    // the value must have come through the binding.
    f.frames->button(3)->click();
    EXPECT_EQ(door->Get(TTestDoor::Frame), 3);
    f.memo->setPlainText(QStringLiteral("Porte\nde service"));
    EXPECT_EQ(door->Get(TTestDoor::Description), "Porte\nde service");
    // The text typed is what the property keeps.
    f.typed->selectAll();
    QTest::keyClicks(f.typed, QStringLiteral("3.5"));
    EXPECT_EQ(door->Get(TTestDoor::Description), "3.5");
    // One item written: the list is written whole, six items long.
    f.monthly->SetValue(7.5L);
    // The value was set by code, so the change signal is sent by hand to stand for the user's
    // edit.
    emit f.monthly->OnChange();
    EXPECT_EQ(door->Get(TTestDoor::Table.Id<RealList>("Monthly")),
              (std::vector<long double>{1, 2, 3, 0, 7.5L, 0}));
    // The full value typed, not the one decimal shown; the rule hides the box beyond 2 m.
    f.width->selectAll();
    QTest::keyClicks(f.width, QStringLiteral("2.25"));
    EXPECT_EQ(door->Get(TTestDoor::Width), 2.25L);
    // The rule asks for a width below 2, and 2.25 fails it. It is applied again after the edit
    // itself, without LoadControls.
    EXPECT_TRUE(f.insulated->isHidden());
    // This value changes on the element and not through an input, so the form is loaded before the
    // rule is checked.
    door->Set(TTestDoor::Leaves, 2);
    f.LoadControls();
    EXPECT_FALSE(f.width->isEnabled());
    // An unknown code: no selection and no radio button checked.
    door->Set(TTestDoor::Frame, 9);
    f.LoadControls();
    // Both inputs held a choice for code 3 until now, so this also shows that loading clears an
    // earlier selection; -1 means none in either.
    EXPECT_EQ(f.byIndex->currentIndex(), -1);
    EXPECT_EQ(f.frames->checkedId(), -1);
    // Chosen by index: the code is the index + 1.
    f.byIndex->setCurrentIndex(0);
    // Qt sends activated only when a user chooses an entry, not for setCurrentIndex, so the test
    // sends it itself.
    emit f.byIndex->activated(0);
    EXPECT_EQ(door->Get(TTestDoor::Frame), 1);
    f.close();
}

// The fallback is an index, not a code, and counts only when the code is missing. With two
// entries, 30 with fallback 0 selects the first, while fallback 5 lies past the end and selects
// nothing. Code 10 is found, so its fallback 1 is ignored.
TEST(FormHelpers, SelectByObjectFindsTheCodeOrFallsBack) {
    QComboBox combo;
    combo.addItem(QStringLiteral("a"), 10);
    combo.addItem(QStringLiteral("b"), 20);
    struct Case {
        int code, fallback, index;
    } cases[] = {{20, -1, 1}, {30, -1, -1}, {30, 0, 0}, {30, 5, -1}, {10, 1, 0}};
    for (const Case &c : cases) {
        // Starts from a selected entry, so a result of -1 proves that the old selection was
        // cleared.
        combo.setCurrentIndex(1);
        EXPECT_EQ(ui::SelectByObject(combo, c.code, c.fallback), c.index) << c.code;
        EXPECT_EQ(combo.currentIndex(), c.index) << c.code;
    }
}

// The set has one bit for each norm, bit n for norm n: 0b0110 holds norms 1 and 2. An empty set
// means no restriction, not no norm.
TEST(FormHelpers, ShowForNormWithAnEmptySetAlwaysShows) {
    QWidget a, b;
    for (int norm = 0; norm < NormCount; ++norm) {
        EXPECT_TRUE(ui::ShowForNorm(norm, 0, {&a, &b}));
        EXPECT_FALSE(a.isHidden());
    }
    // A null entry in the widget list is skipped, and the others are still hidden.
    EXPECT_FALSE(ui::ShowForNorm(0, SbemOnly, {&a, nullptr}));
    EXPECT_TRUE(a.isHidden());
    EXPECT_TRUE(ui::ShowForNorm(6, SbemOnly, {&a}));
    EXPECT_TRUE(ui::ShowForNorm(1, 0b0110, {&a}));
}

// The first fill finds nothing selected and leaves it so. The second rebuilds the list in sorted
// order and must find the selection again by its code, kept as item data, not by its position.
TEST(FormHelpers, FillComboFromEnumKeepsTheSelectedCode) {
    QComboBox combo;
    ui::FillComboFromEnum(combo, FrameNames, FrameDefaults, false);
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.currentIndex(), -1);
    combo.setCurrentIndex(1);
    ui::FillComboFromEnum(combo, FrameNames, FrameDefaults, true);
    // Sorted: Bois, Métal, Plastique stay in order; the code 1 (Métal) is still selected.
    EXPECT_EQ(combo.currentData().toInt(), 1);
    EXPECT_EQ(combo.currentText(), QString::fromUtf8("Métal"));
}

// The flag decides whether a visible current page may stay. With true, page 2 stays; with false
// and page 0 hidden, the first visible page, 1, is taken; once page 1 is hidden too, only page 2
// is left.
TEST(FormHelpers, ShowFirstVisiblePageKeepsAVisibleActivePage) {
    QTabWidget pages;
    for (int i = 0; i < 3; ++i)
        pages.addTab(new QWidget, QString::number(i));
    pages.setCurrentIndex(2);
    ui::ShowFirstVisiblePage(pages, true);
    EXPECT_EQ(pages.currentIndex(), 2);
    pages.setTabVisible(0, false);
    ui::ShowFirstVisiblePage(pages, false);
    EXPECT_EQ(pages.currentIndex(), 1);
    pages.setTabVisible(1, false);
    ui::ShowFirstVisiblePage(pages, true);
    EXPECT_EQ(pages.currentIndex(), 2);
}

} // namespace
} // namespace calv::test
